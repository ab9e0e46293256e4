#include "util/WorkingCalendar.h"

#include "util/CivilDays.h"
#include "util/IcuText.h"
#include "util/UserLocale.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace WorkingCalendar {
namespace {

std::unique_ptr<icu::GregorianCalendar> makeCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createDefault(), IcuText::locale(UserLocale::name()), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createDefault(), icu::Locale::getRoot(), status);
    }
    calendar->setLenient(true);
    calendar->setFirstDayOfWeek(UCAL_MONDAY);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

constexpr double millisecondsPerDay = 86400000.0;

// The zone's offset from UTC and the span of time, from one transition to the next, in which it holds.
struct OffsetSpan {
    double fromMs = 0;
    double toMs = 0; // empty until the first lookup
    double offsetMs = 0;

    bool contains(double ms) const { return fromMs <= ms && ms < toMs; }
};

// ICU calendars are costly to create and not thread-safe: one per thread, kept until the locale changes.
struct Cache {
    int generation = -1;
    std::unique_ptr<icu::GregorianCalendar> calendar;
    // Every span met so far, in time order: a store's records cover a few dozen transitions at most,
    // but totals visit them job by job, so the times jump back and forth across years.
    std::vector<OffsetSpan> spans;
    std::size_t lastHit = 0;
    // Times from which on the wall clock can be computed without the calendar: after the change from
    // the Julian calendar (which ICU keeps and the civil arithmetic does not) and before year 10000.
    double fastFromMs = 0;
    double fastToMs = 253402300800000.0;
};

Cache &cache()
{
    thread_local Cache cache;
    const int generation = UserLocale::generation();
    if (!cache.calendar || cache.generation != generation) {
        cache.calendar = makeCalendar();
        cache.generation = generation;
        cache.spans.clear();
        cache.lastHit = 0;
        cache.fastFromMs = cache.calendar->getGregorianChange() + 2 * millisecondsPerDay;
    }
    return cache;
}

icu::GregorianCalendar &calendar()
{
    return *cache().calendar;
}

// The offset the calendar itself would apply at ms (Calendar::computeFields asks the zone the same
// question), or nothing where only the calendar knows the answer. Records cluster in time, so one zone
// lookup serves every time until the next change of daylight saving.
std::optional<double> utcOffsetMs(Cache &c, double ms)
{
    if (!(ms >= c.fastFromMs && ms < c.fastToMs))
        return std::nullopt; // also NaN
    if (c.lastHit < c.spans.size() && c.spans[c.lastHit].contains(ms))
        return c.spans[c.lastHit].offsetMs;
    auto after = std::upper_bound(
        c.spans.begin(), c.spans.end(), ms, [](double t, const OffsetSpan &span) { return t < span.fromMs; });
    if (after != c.spans.begin() && std::prev(after)->contains(ms)) {
        c.lastHit = std::size_t(std::prev(after) - c.spans.begin());
        return std::prev(after)->offsetMs;
    }
    const icu::TimeZone &zone = c.calendar->getTimeZone();
    const auto *transitions = dynamic_cast<const icu::BasicTimeZone *>(&zone);
    if (!transitions)
        return std::nullopt;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(ms, false, rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        return std::nullopt;
    OffsetSpan span{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        double(rawOffset) + double(dstOffset)};
    icu::TimeZoneTransition transition;
    if (transitions->getPreviousTransition(ms, true, transition))
        span.fromMs = transition.getTime();
    if (transitions->getNextTransition(ms, false, transition))
        span.toMs = transition.getTime();
    // Spans between transitions never overlap, so the new one goes where the search ended.
    c.lastHit = std::size_t(c.spans.insert(after, span) - c.spans.begin());
    return span.offsetMs;
}

icu::GregorianCalendar &calendarAt(Timestamp t)
{
    icu::GregorianCalendar &result = calendar();
    UErrorCode status = U_ZERO_ERROR;
    result.setTime(t.millisecondsSinceEpoch(), status);
    return result;
}

struct LocalMoment {
    std::int64_t days; // since 1970-01-01 on the local wall clock
    int secondOfDay;
};

std::optional<LocalMoment> localMoment(Timestamp t)
{
    Cache &c = cache();
    const double ms = t.millisecondsSinceEpoch();
    const std::optional<double> offset = utcOffsetMs(c, ms);
    if (!offset)
        return std::nullopt;
    const auto localMs = std::int64_t(std::floor(ms + *offset));
    const std::int64_t msPerDay = std::int64_t(millisecondsPerDay);
    const std::int64_t days = (localMs >= 0 ? localMs : localMs - (msPerDay - 1)) / msPerDay;
    return LocalMoment{days, int((localMs - days * msPerDay) / 1000)};
}

int field(icu::Calendar &calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(which, status);
}

} // namespace

LocalDateTime components(Timestamp t)
{
    LocalDateTime local;
    if (const std::optional<LocalMoment> moment = localMoment(t)) {
        const CivilDays::Date date = CivilDays::fromDays(moment->days);
        local.year = int(date.year);
        local.month = date.month;
        local.day = date.day;
        local.hour = moment->secondOfDay / 3600;
        local.minute = moment->secondOfDay / 60 % 60;
        local.second = moment->secondOfDay % 60;
        return local;
    }
    icu::GregorianCalendar &c = calendarAt(t);
    local.year = field(c, UCAL_EXTENDED_YEAR);
    local.month = field(c, UCAL_MONTH) + 1;
    local.day = field(c, UCAL_DATE);
    local.hour = field(c, UCAL_HOUR_OF_DAY);
    local.minute = field(c, UCAL_MINUTE);
    local.second = field(c, UCAL_SECOND);
    return local;
}

int weekday(Timestamp t)
{
    if (const std::optional<LocalMoment> moment = localMoment(t))
        return CivilDays::weekday(moment->days);
    return field(calendarAt(t), UCAL_DAY_OF_WEEK);
}

int firstWeekday()
{
    UErrorCode status = U_ZERO_ERROR;
    const UCalendarDaysOfWeek first = calendar().getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? int(first) : int(UCAL_MONDAY);
}

Timestamp timestampFrom(const LocalDateTime &local)
{
    icu::GregorianCalendar &c = calendar();
    c.clear();
    c.set(UCAL_EXTENDED_YEAR, local.year);
    c.set(UCAL_MONTH, local.month - 1);
    c.set(UCAL_DATE, local.day);
    c.set(UCAL_HOUR_OF_DAY, local.hour);
    c.set(UCAL_MINUTE, local.minute);
    c.set(UCAL_SECOND, local.second);
    UErrorCode status = U_ZERO_ERROR;
    return Timestamp::fromMillisecondsSinceEpoch(c.getTime(status));
}

} // namespace WorkingCalendar
