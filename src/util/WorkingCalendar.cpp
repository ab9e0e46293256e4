#include "util/WorkingCalendar.h"

#include "util/IcuText.h"
#include "util/UserLocale.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <memory>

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

// ICU calendars are costly to create and not thread-safe: one per thread, kept until the locale changes.
icu::GregorianCalendar &calendar()
{
    struct Cache {
        int generation = -1;
        std::unique_ptr<icu::GregorianCalendar> calendar;
    };
    thread_local Cache cache;
    const int generation = UserLocale::generation();
    if (!cache.calendar || cache.generation != generation) {
        cache.calendar = makeCalendar();
        cache.generation = generation;
    }
    return *cache.calendar;
}

icu::GregorianCalendar &calendarAt(Timestamp t)
{
    icu::GregorianCalendar &result = calendar();
    UErrorCode status = U_ZERO_ERROR;
    result.setTime(t.millisecondsSinceEpoch(), status);
    return result;
}

int field(icu::Calendar &calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(which, status);
}

} // namespace

LocalDateTime components(Timestamp t)
{
    icu::GregorianCalendar &c = calendarAt(t);
    LocalDateTime local;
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
    return field(calendarAt(t), UCAL_DAY_OF_WEEK);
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
