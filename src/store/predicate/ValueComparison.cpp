/*
 * Compares predicate values: equality across kinds holds only between numbers, and ordering is
 * defined among texts, among timestamps and among numbers. bool, int64, double and Decimal are
 * first wrapped as a Number, then compared pairwise without rounding through double, and a NaN
 * gives unordered. Every other pairing of kinds is unordered, so <, <=, > and >= on the result are
 * all false.
 */
#include "store/predicate/ValueComparison.h"

#include <cmath>
#include <optional>

namespace {

// A number as the comparisons see it, whatever kind of value carries it.
struct Number {
    // Only the field named by kind is meaningful; decimal points into the Value, so a Number must
    // not outlive that value.
    enum class Kind { Integer, Double, Decimal } kind;
    std::int64_t integer = 0;
    double real = 0;
    const Decimal *decimal = nullptr;
};

std::optional<Number> asNumber(const Value &value)
{
    // A bool counts as the integer 0 or 1, so true equals 1 and false is less than 0.5.
    if (const bool *flag = std::get_if<bool>(&value))
        return Number{Number::Kind::Integer, *flag ? 1 : 0};
    if (const std::int64_t *integer = std::get_if<std::int64_t>(&value))
        return Number{Number::Kind::Integer, *integer};
    if (const double *real = std::get_if<double>(&value))
        return Number{Number::Kind::Double, 0, *real};
    if (const Decimal *decimal = std::get_if<Decimal>(&value))
        return Number{Number::Kind::Decimal, 0, 0, decimal};
    return std::nullopt;
}

// Exact, where converting the integer to a double would round above 2^53.
std::partial_ordering compareIntegerWithDouble(std::int64_t integer, double real)
{
    if (std::isnan(real))
        return std::partial_ordering::unordered;
    // 2^63 is exactly representable. Every double at or above it exceeds every int64, and every
    // double below -2^63 is beneath every int64, so the cast below stays in range.
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (real >= twoToThe63)
        return std::partial_ordering::less;
    if (real < -twoToThe63)
        return std::partial_ordering::greater;
    // The whole parts decide first; on a tie the fraction does. For 3 against 3.5 the whole parts
    // tie and 0 <=> 0.5 gives less; for -3 against -3.5 it gives greater.
    const double whole = std::trunc(real);
    const auto wholeInteger = static_cast<std::int64_t>(whole);
    if (integer != wholeInteger)
        return integer <=> wholeInteger;
    return 0.0 <=> (real - whole);
}

std::partial_ordering compareDecimalWithDouble(const Decimal &decimal, double real)
{
    if (decimal.isNaN() || std::isnan(real))
        return std::partial_ordering::unordered;
    // An infinity lies beyond every finite decimal and is settled before fromDouble sees it.
    if (std::isinf(real))
        return real > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
    return decimal <=> Decimal::fromDouble(real);
}

std::partial_ordering reversed(std::partial_ordering order)
{
    // Swaps less and greater and keeps equivalent and unordered; it is used where the double or
    // decimal argument order is reversed.
    return 0 <=> order;
}

std::partial_ordering compareNumbers(const Number &a, const Number &b)
{
    using Kind = Number::Kind;
    // A NaN decimal is settled before the pairwise switch, which handles only ordered values.
    if (a.kind == Kind::Decimal && a.decimal->isNaN())
        return std::partial_ordering::unordered;
    if (b.kind == Kind::Decimal && b.decimal->isNaN())
        return std::partial_ordering::unordered;
    switch (a.kind) {
    case Kind::Integer:
        switch (b.kind) {
        case Kind::Integer:
            return a.integer <=> b.integer;
        case Kind::Double:
            return compareIntegerWithDouble(a.integer, b.real);
        case Kind::Decimal:
            return Decimal::fromInt64(a.integer) <=> *b.decimal;
        }
        break;
    case Kind::Double:
        switch (b.kind) {
        case Kind::Integer:
            return reversed(compareIntegerWithDouble(b.integer, a.real));
        case Kind::Double:
            return a.real <=> b.real;
        case Kind::Decimal:
            return reversed(compareDecimalWithDouble(*b.decimal, a.real));
        }
        break;
    case Kind::Decimal:
        switch (b.kind) {
        case Kind::Integer:
            return *a.decimal <=> Decimal::fromInt64(b.integer);
        case Kind::Double:
            return compareDecimalWithDouble(*a.decimal, b.real);
        case Kind::Decimal:
            return *a.decimal <=> *b.decimal;
        }
        break;
    }
    // Reached only for a kind outside the enumeration.
    return std::partial_ordering::unordered;
}

} // namespace

bool predicateValuesEqual(const Value &a, const Value &b)
{
    // The same alternative uses its own equality, so two NaN doubles are unequal and two texts
    // must match exactly, case included.
    if (a.index() == b.index())
        return a == b;
    const std::optional<Number> left = asNumber(a);
    const std::optional<Number> right = asNumber(b);
    // Different kinds are equal only when both are numbers of equal value: 2 equals 2.0, but "2"
    // does not equal 2.
    return left && right && compareNumbers(*left, *right) == 0;
}

std::partial_ordering predicateValueOrder(const Value &a, const Value &b)
{
    if (const QString *left = std::get_if<QString>(&a)) {
        if (const QString *right = std::get_if<QString>(&b))
            return QString::compare(*left, *right) <=> 0;
        return std::partial_ordering::unordered;
    }
    if (const Timestamp *left = std::get_if<Timestamp>(&a)) {
        if (const Timestamp *right = std::get_if<Timestamp>(&b))
            return *left <=> *right;
        return std::partial_ordering::unordered;
    }
    const std::optional<Number> left = asNumber(a);
    const std::optional<Number> right = asNumber(b);
    if (left && right)
        return compareNumbers(*left, *right);
    return std::partial_ordering::unordered;
}
