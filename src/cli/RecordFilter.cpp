/*
 * Turns a command's filter options into a RecordFilter, and the filter into a store query.
 * fromArguments first checks which period options may be combined, then either computes a week,
 * month or year period from the present time and an optional shift, or reads free from and to
 * dates. predicate builds a name part and a period part with the records list's predicate builders
 * and joins them with and; records runs that predicate as a fetch of records with the given sort
 * keys.
 */
#include "cli/RecordFilter.h"

#include "cli/CliFailure.h"
#include "cli/InputValues.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <limits>

namespace {

const QString week = QStringLiteral("--week");
const QString month = QStringLiteral("--month");
const QString year = QStringLiteral("--year");
const QString shift = QStringLiteral("--shift");
const QString fromOption = QStringLiteral("--from");
const QString toOption = QStringLiteral("--to");

struct Period {
    Timestamp begin;
    Timestamp end;
};

// Any kind other than week or month counts as year; callers only pass one of the three. A shift of
// -1 with month gives the month before the one Clock::now falls in.
Period shiftedPeriod(const QString &kind, int by)
{
    const Timestamp now = Clock::now();
    if (kind == week)
        return {beginOfTheWeekWithWeekShift(now, by), endOfTheWeekWithWeekShift(now, by)};
    if (kind == month)
        return {beginOfTheMonthWithMonthShift(now, by), endOfTheMonthWithMonthShift(now, by)};
    return {beginOfTheYearWithYearShift(now, by), endOfTheYearWithYearShift(now, by)};
}

} // namespace

std::vector<OptionSpec> RecordFilter::options()
{
    return {
        {QStringLiteral("--client"), QStringLiteral("NAME"), "CLI_OPTION_FILTER_CLIENT"},
        {QStringLiteral("--job"), QStringLiteral("NAME"), "CLI_OPTION_FILTER_JOB"},
        {QStringLiteral("--task"), QStringLiteral("NAME"), "CLI_OPTION_FILTER_TASK"},
        {fromOption, QStringLiteral("DATE"), "CLI_OPTION_FILTER_FROM"},
        {toOption, QStringLiteral("DATE"), "CLI_OPTION_FILTER_TO"},
        {week, {}, "CLI_OPTION_FILTER_WEEK"},
        {month, {}, "CLI_OPTION_FILTER_MONTH"},
        {year, {}, "CLI_OPTION_FILTER_YEAR"},
        {shift, QStringLiteral("N"), "CLI_OPTION_FILTER_SHIFT"},
        {QStringLiteral("--hide-archived"), {}, "CLI_OPTION_FILTER_HIDE_ARCHIVED"},
    };
}

Result<RecordFilter> RecordFilter::fromArguments(const Arguments &arguments)
{
    RecordFilter filter;
    filter.clientName_ = arguments.value(QStringLiteral("--client"));
    filter.jobName_ = arguments.value(QStringLiteral("--job"));
    filter.taskName_ = arguments.value(QStringLiteral("--task"));
    filter.hideArchived_ = arguments.has(QStringLiteral("--hide-archived"));

    QStringList kinds;
    // Kinds are collected in the order week, month, year, so passing week and year reports those
    // two in that order.
    for (const QString &kind : {week, month, year})
        if (arguments.has(kind))
            kinds << kind;
    if (kinds.size() > 1)
        return CliFailure::usage(CliFailure::text("CLI_ERROR_OPTIONS_EXCLUDE", {kinds[0], kinds[1]}));
    const bool freePeriod = arguments.has(fromOption) || arguments.has(toOption);
    // A fixed period excludes free dates; the error names from when it was given, otherwise to.
    if (!kinds.isEmpty() && freePeriod)
        return CliFailure::usage(CliFailure::text(
            "CLI_ERROR_OPTIONS_EXCLUDE", {kinds[0], arguments.has(fromOption) ? fromOption : toOption}));
    if (arguments.has(shift) && kinds.isEmpty())
        return CliFailure::usage(CliFailure::text("CLI_ERROR_SHIFT_WITHOUT_PERIOD", {shift}));

    if (!kinds.isEmpty()) {
        int by = 0;
        if (const std::optional<QString> text = arguments.value(shift)) {
            // The shift is bounded to plus or minus 100000 periods; a value outside that range
            // fails the parse.
            Result<int> parsed = InputValues::integer(*text, shift, -100000, 100000);
            if (!parsed)
                return parsed.error();
            by = parsed.value();
        }
        // A fixed period sets both ends and returns at once, so the free date options are never
        // read for it.
        const Period period = shiftedPeriod(kinds.first(), by);
        filter.from_ = period.begin;
        filter.to_ = period.end;
        return filter;
    }

    // A date alone means the whole day: from its first moment, to its last.
    if (const std::optional<QString> text = arguments.value(fromOption)) {
        Result<InputValues::Date> date = InputValues::date(*text, fromOption);
        if (!date)
            return date.error();
        filter.from_ = date->hasTimeOfDay ? date->moment : beginOfTheDay(date->moment);
    }
    if (const std::optional<QString> text = arguments.value(toOption)) {
        Result<InputValues::Date> date = InputValues::date(*text, toOption);
        if (!date)
            return date.error();
        filter.to_ = date->hasTimeOfDay ? date->moment : endOfTheDay(date->moment);
    }
    // Checked only when both ends are given; the same day given as from and to without times
    // passes, since it runs from that day's first moment to its last.
    if (filter.from_ && filter.to_ && *filter.from_ > *filter.to_)
        return CliFailure::usage(CliFailure::text("CLI_ERROR_PERIOD_REVERSED", {fromOption, toOption}));
    return filter;
}

std::optional<Predicate> RecordFilter::predicate() const
{
    // The archive flag goes to the name builder as well as to the period builder below.
    const std::optional<Predicate> names = OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameGleich(
        clientName_, jobName_, taskName_, hideArchived_, false);
    std::optional<Predicate> period;
    if (from_ || to_) {
        // An open end reaches as far as any record can.
        const Timestamp begin
            = from_.value_or(Timestamp::fromSecondsSinceEpoch(-std::numeric_limits<double>::max()));
        const Timestamp end
            = to_.value_or(Timestamp::fromSecondsSinceEpoch(std::numeric_limits<double>::max()));
        period = OLCoreDataPredicates::predicateFuerFilterZeitraumVon(begin, end, hideArchived_, false);
    } else if (!names && hideArchived_) {
        // Without names and period the records list's own period carries the flag; here the
        // filter-object builder without a filter gives the flag alone.
        period = OLCoreDataPredicates::predicateFuerEintraegeMitFilter(nullptr, true);
    }
    // Both parts are joined with and; otherwise whichever part exists is returned, or none when
    // the filter has no names, no period and no archive flag.
    if (names && period)
        return Predicate::andPredicate(*names, *period);
    return names ? names : period;
}

std::vector<OLEintrag *> RecordFilter::records(
    const ObjectContext &context, std::span<const SortDescriptor> sortKeys) const
{
    const std::optional<Predicate> chosen = predicate();
    // Without a predicate the fetch gets a null pointer; the cast below relies on the fetch being
    // for OLEintrag::entityName.
    std::vector<ManagedObject *> found
        = context.fetch(OLEintrag::entityName, chosen ? &chosen.value() : nullptr, sortKeys);
    std::vector<OLEintrag *> records;
    records.reserve(found.size());
    for (ManagedObject *object : found)
        records.push_back(static_cast<OLEintrag *>(object));
    return records;
}
