#include "model/OLMCoreDataFacade.h"

#include "model/OLAuftrag.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLFilterUtil.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <QDebug>

#include <algorithm>
#include <span>
#include <utility>

namespace OLMCoreDataFacade {
namespace {

template <class T>
std::vector<T *> fetchTyped(
    ObjectContext &context, const Predicate *predicate, std::span<const SortDescriptor> sortKeys)
{
    const std::vector<ManagedObject *> found = context.fetch(T::entityName, predicate, sortKeys);
    std::vector<T *> result;
    result.reserve(found.size());
    for (ManagedObject *object : found)
        result.push_back(static_cast<T *>(object));
    return result;
}

// Case- and diacritic-insensitive; none for the empty text, which every identifier contains.
std::vector<OLEintrag *> recordsWhoseIdentifierContains(const QString &identifier, ObjectContext &context)
{
    if (identifier.isEmpty())
        return {};
    const Result<Predicate> matching
        = Predicate::parse(QStringLiteral("(uniqueIdentifier contains [cd] %@) "), {identifier});
    if (!matching) {
        qWarning().noquote() << matching.error().message;
        return {};
    }
    return fetchTyped<OLEintrag>(context, &matching.value(), {});
}

Timestamp startOf(const OLEintrag *record)
{
    return record->startZeit().value_or(Timestamp());
}

// The rows of `dayCount` consecutive calendar days ending with the day of `lastDay`. One query for
// all the days instead of one per day: each query tests every record of the store. The result is the
// one the per-day queries give one after another, so a start in the last second between one day's
// end and the next day's begin belongs to neither.
Summaries summariesOfDays(Timestamp lastDay, int dayCount, ObjectContext &context)
{
    std::vector<std::pair<Timestamp, Timestamp>> days;
    for (int shift = 1 - dayCount; shift <= 0; ++shift)
        days.emplace_back(beginOfTheDayWithDayShift(lastDay, shift), endOfTheDayWithDayShift(lastDay, shift));

    Summaries rows;
    const std::optional<std::vector<OLEintrag *>> records
        = eintraegeVonDatum(days.front().first, days.back().second, true, context);
    if (!records)
        return rows;
    std::size_t day = 0;
    for (const OLEintrag *record : *records) {
        const Timestamp start = startOf(record);
        while (start > days[day].second && day + 1 < days.size())
            ++day;
        if (start >= days[day].first && start <= days[day].second)
            rows.push_back(record->erstelleArray());
    }
    return rows;
}

} // namespace

std::optional<std::vector<OLAuftrag *>> alleAuftraegeInManagedObjectContext(ObjectContext &context)
{
    const SortDescriptor byNameDescending[] = {{QStringLiteral("name"), false}};
    return fetchTyped<OLAuftrag>(context, nullptr, byNameDescending);
}

Summaries holeAuftraegeExtensionDataInManagedObjectContext(ObjectContext &context)
{
    Summaries rows;
    if (const std::optional<std::vector<OLAuftrag *>> jobs = alleAuftraegeInManagedObjectContext(context))
        for (const OLAuftrag *job : *jobs)
            rows.push_back(job->erstelleArray());
    return rows;
}

std::optional<std::vector<OLEintrag *>> alleLaufendenEintraege(ObjectContext &context)
{
    static const Result<Predicate> running = Predicate::parse(QStringLiteral("stopZeit == nil"));
    if (!running) {
        qWarning().noquote() << running.error().message;
        return std::nullopt;
    }
    const SortDescriptor latestFirst[] = {{QStringLiteral("startZeit"), false}};
    std::vector<OLEintrag *> found = fetchTyped<OLEintrag>(context, &running.value(), latestFirst);
    if (found.empty())
        return std::nullopt;
    return found;
}

Predicate setFilterPredicatesCalendarDots(Timestamp marksFromDate, Timestamp toDate)
{
    return OLCoreDataPredicates::predicateFuerKalenderStartDate(
        marksFromDate, toDate, OLFilterUtil::sharedInstance().filter(), false);
}

std::optional<std::vector<OLEintrag *>> eintraegeVonDatum(
    Timestamp vonDatum, Timestamp bisDatum, bool ascending, ObjectContext &context)
{
    // The context finds the records of the range in its index of start times, without reading the
    // other records; the widget data ask for a range at every publication.
    const Predicate range = setFilterPredicatesCalendarDots(vonDatum, bisDatum);
    const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), ascending}};
    std::vector<OLEintrag *> records;
    for (ManagedObject *object : context.fetch(OLEintrag::entityName, &range, byStart))
        records.push_back(static_cast<OLEintrag *>(object));
    return records;
}

std::optional<std::vector<OLEintrag *>> eintraegeVonDatum(
    Timestamp vonDatum, Timestamp bisDatum, ObjectContext &context)
{
    return eintraegeVonDatum(vonDatum, bisDatum, false, context);
}

std::vector<bool> arrayWithBoolsForRecordsFrom(Timestamp from, Timestamp to, ObjectContext &context)
{
    const std::vector<OLEintrag *> records
        = eintraegeVonDatum(from, to, true, context).value_or(std::vector<OLEintrag *>());
    return arrayWithBoolsForRecords(records, from, to);
}

std::vector<bool> arrayWithBoolsForRecords(std::span<OLEintrag *const> records, Timestamp from, Timestamp to)
{
    std::vector<bool> marks;
    // Every record starts no earlier than `from`, so walking days and records together in start order
    // places each record on its day without asking the calendar for every record.
    std::size_t next = 0;
    Timestamp day = beginOfTheDay(from);
    for (int shift = 1; day <= to; ++shift) {
        const Timestamp nextDay = beginOfTheDayWithDayShift(from, shift);
        bool hasRecords = false;
        for (; next < records.size() && startOf(records[next]) < nextDay; ++next)
            hasRecords = true;
        marks.push_back(hasRecords);
        day = nextDay;
    }
    return marks;
}

Summaries holeEintraegeExtensionDataFuerTag(Timestamp tag, ObjectContext &context)
{
    return summariesOfDays(tag, 1, context);
}

Summaries holeEintraegeExtensionDataFuerAnzahlTage(int anzahlTage, ObjectContext &context)
{
    // Days are counted on the calendar: around a change of daylight saving a day is not 86,400
    // seconds long, and stepping back by whole days of seconds visits one day twice or skips one.
    return summariesOfDays(Clock::now(), std::max(anzahlTage, 1), context);
}

OLEintrag *eintragZuUUID(const QString &identifier, ObjectContext &context)
{
    const std::vector<OLEintrag *> found = recordsWhoseIdentifierContains(identifier, context);
    return found.empty() ? nullptr : found.front();
}

// Identifiers are compared as they stand, letter case aside: no folding of accents, no search for a
// part, which the lookup of a command URL's record needs on every click.
OLEintrag *eintragMitUUID(const QString &identifier, ObjectContext &context)
{
    if (identifier.isEmpty())
        return nullptr;
    OLEintrag *caseless = nullptr;
    for (ManagedObject *object : context.fetch(OLEintrag::entityName)) {
        auto *record = static_cast<OLEintrag *>(object);
        const QString own = record->uniqueIdentifier();
        if (own == identifier)
            return record;
        if (!caseless && own.compare(identifier, Qt::CaseInsensitive) == 0)
            caseless = record;
    }
    return caseless;
}

} // namespace OLMCoreDataFacade
