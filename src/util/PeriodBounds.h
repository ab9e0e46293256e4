#pragma once

#include "util/Timestamp.h"

// Boundaries of the day, week (Monday to Sunday), month and year that contain a timestamp, shifted by
// whole periods, in the working calendar (util/WorkingCalendar.h). A period begins at a local midnight
// and ends one second before the next period begins, so a day lasts 23 or 25 hours when daylight
// saving starts or ends in it.

Timestamp beginOfTheDayWithDayShift(Timestamp t, int dayShift);
Timestamp endOfTheDayWithDayShift(Timestamp t, int dayShift);
Timestamp beginOfTheWeekWithWeekShift(Timestamp t, int weekShift);
Timestamp endOfTheWeekWithWeekShift(Timestamp t, int weekShift);
Timestamp beginOfTheMonthWithMonthShift(Timestamp t, int monthShift);
Timestamp endOfTheMonthWithMonthShift(Timestamp t, int monthShift);
Timestamp beginOfTheYearWithYearShift(Timestamp t, int yearShift);
Timestamp endOfTheYearWithYearShift(Timestamp t, int yearShift);

inline Timestamp beginOfTheDay(Timestamp t)
{
    return beginOfTheDayWithDayShift(t, 0);
}
inline Timestamp endOfTheDay(Timestamp t)
{
    return endOfTheDayWithDayShift(t, 0);
}
inline Timestamp beginOfTheWeek(Timestamp t)
{
    return beginOfTheWeekWithWeekShift(t, 0);
}
inline Timestamp endOfTheWeek(Timestamp t)
{
    return endOfTheWeekWithWeekShift(t, 0);
}
inline Timestamp beginOfTheMonth(Timestamp t)
{
    return beginOfTheMonthWithMonthShift(t, 0);
}
inline Timestamp endOfTheMonth(Timestamp t)
{
    return endOfTheMonthWithMonthShift(t, 0);
}
inline Timestamp beginOfTheYear(Timestamp t)
{
    return beginOfTheYearWithYearShift(t, 0);
}
inline Timestamp endOfTheYear(Timestamp t)
{
    return endOfTheYearWithYearShift(t, 0);
}

inline Timestamp beginOfThePreviousDay(Timestamp t)
{
    return beginOfTheDayWithDayShift(t, -1);
}
inline Timestamp endOfThePreviousDay(Timestamp t)
{
    return endOfTheDayWithDayShift(t, -1);
}
inline Timestamp beginOfThePreviousWeek(Timestamp t)
{
    return beginOfTheWeekWithWeekShift(t, -1);
}
inline Timestamp endOfThePreviousWeek(Timestamp t)
{
    return endOfTheWeekWithWeekShift(t, -1);
}
inline Timestamp beginOfThePreviousMonth(Timestamp t)
{
    return beginOfTheMonthWithMonthShift(t, -1);
}
inline Timestamp endOfThePreviousMonth(Timestamp t)
{
    return endOfTheMonthWithMonthShift(t, -1);
}
inline Timestamp beginOfThePreviousYear(Timestamp t)
{
    return beginOfTheYearWithYearShift(t, -1);
}
inline Timestamp endOfThePreviousYear(Timestamp t)
{
    return endOfTheYearWithYearShift(t, -1);
}

inline Timestamp beginOfTheNextDay(Timestamp t)
{
    return beginOfTheDayWithDayShift(t, 1);
}
inline Timestamp endOfTheNextDay(Timestamp t)
{
    return endOfTheDayWithDayShift(t, 1);
}
inline Timestamp beginOfTheNextWeek(Timestamp t)
{
    return beginOfTheWeekWithWeekShift(t, 1);
}
inline Timestamp endOfTheNextWeek(Timestamp t)
{
    return endOfTheWeekWithWeekShift(t, 1);
}
inline Timestamp beginOfTheNextMonth(Timestamp t)
{
    return beginOfTheMonthWithMonthShift(t, 1);
}
inline Timestamp endOfTheNextMonth(Timestamp t)
{
    return endOfTheMonthWithMonthShift(t, 1);
}
inline Timestamp beginOfTheNextYear(Timestamp t)
{
    return beginOfTheYearWithYearShift(t, 1);
}
inline Timestamp endOfTheNextYear(Timestamp t)
{
    return endOfTheYearWithYearShift(t, 1);
}

// t's local date with the local time of day of `timeSource` (whole seconds).
Timestamp dateWithTimeFrom(Timestamp t, Timestamp timeSource);

// t truncated to its local minute: seconds and fractions are dropped, never rounded up.
Timestamp dateWithoutSeconds(Timestamp t);
