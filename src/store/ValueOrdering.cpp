/*
 * Gives the total order that sort keys use. Each value first gets a rank by its kind, and ranks
 * compare by their order in the enum. Only values of the same rank compare by content. Numbers of
 * mixed kinds meet as decimals. Case-insensitive texts go through a collator that each thread
 * caches and rebuilds when the user's locale generation changes.
 */
#include "store/ValueOrdering.h"

#include "store/ManagedObject.h"
#include "util/UserLocale.h"

#include <QCollator>
#include <QLocale>

#include <cmath>
#include <memory>

namespace ValueOrdering {
namespace {

// The declaration order is the sort order between kinds, so reordering the enumerators reorders
// every sort.
enum class Rank { Absent, Number, Text, Time, Flag, Object };

Rank rankOf(const Value &value)
{
    struct Visitor {
        Rank operator()(std::monostate) const { return Rank::Absent; }
        Rank operator()(bool) const { return Rank::Flag; }
        Rank operator()(std::int64_t) const { return Rank::Number; }
        Rank operator()(double) const { return Rank::Number; }
        Rank operator()(const Decimal &) const { return Rank::Number; }
        Rank operator()(const QString &) const { return Rank::Text; }
        Rank operator()(Timestamp) const { return Rank::Time; }
        Rank operator()(ManagedObject *) const { return Rank::Object; }
    };
    return std::visit(Visitor{}, value);
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

Decimal asDecimal(const Value &number)
{
    if (const auto *decimal = std::get_if<Decimal>(&number))
        return *decimal;
    if (const auto *integer = std::get_if<std::int64_t>(&number))
        return Decimal::fromInt64(*integer);
    return Decimal::fromDouble(std::get<double>(number));
}

int compareNumbers(const Value &a, const Value &b)
{
    // The common cases stay in their own type; only mixed kinds meet as decimals, which hold
    // every integer and every double we store exactly enough to order them.
    if (const auto *x = std::get_if<std::int64_t>(&a))
        if (const auto *y = std::get_if<std::int64_t>(&b))
            return threeWay(*x, *y);
    if (const auto *x = std::get_if<double>(&a))
        if (const auto *y = std::get_if<double>(&b))
            if (!std::isnan(*x) && !std::isnan(*y))
                return threeWay(*x, *y);
    // Reached for mixed kinds, and for two doubles when either is NaN.
    const Decimal x = asDecimal(a);
    const Decimal y = asDecimal(b);
    // A NaN sorts before every number and ties with another NaN. With x NaN and y equal to 3, 0 -
    // 1 gives -1; with both NaN the result is 0.
    if (x.isNaN() || y.isNaN())
        return int(y.isNaN()) - int(x.isNaN());
    return threeWay(x, y);
}

// Objects of different entities order by entity name, and within one entity by store id.
int compareObjects(const ManagedObject *a, const ManagedObject *b)
{
    if (int byEntity = a->entityName().compare(b->entityName()))
        return byEntity;
    return threeWay(a->storeId(), b->storeId());
}

struct CachedCollator {
    // With no collator yet, the first call builds one whatever generation is reported.
    int generation = -1;
    std::unique_ptr<QCollator> collator;
};

} // namespace

int compareTextsIgnoringCase(const QString &a, const QString &b)
{
    // Each thread keeps its own collator, built on first use and again after each change of the
    // locale generation.
    thread_local CachedCollator cache;
    const int generation = UserLocale::generation();
    if (!cache.collator || cache.generation != generation) {
        cache.collator = std::make_unique<QCollator>(QLocale(UserLocale::name()));
        cache.collator->setCaseSensitivity(Qt::CaseInsensitive);
        cache.generation = generation;
    }
    return cache.collator->compare(a, b);
}

int compare(const Value &a, const Value &b, bool caseInsensitive)
{
    const Rank rank = rankOf(a);
    // When the kinds differ the rank alone decides: an absent value sorts before a number, and a
    // number before a text.
    if (int byRank = threeWay(int(rank), int(rankOf(b))))
        return byRank;
    switch (rank) {
    case Rank::Absent:
        return 0;
    case Rank::Number:
        return compareNumbers(a, b);
    case Rank::Text: {
        const QString &x = std::get<QString>(a);
        const QString &y = std::get<QString>(b);
        return caseInsensitive ? compareTextsIgnoringCase(x, y) : x.compare(y);
    }
    case Rank::Time:
        return threeWay(std::get<Timestamp>(a), std::get<Timestamp>(b));
    case Rank::Flag:
        return threeWay(std::get<bool>(a), std::get<bool>(b));
    case Rank::Object:
        return compareObjects(std::get<ManagedObject *>(a), std::get<ManagedObject *>(b));
    }
    // Not reached while every rank has its case above.
    return 0;
}

} // namespace ValueOrdering
