#pragma once

#include "util/Timestamp.h"

// A date and time of day on the local wall clock. Fields may lie outside their usual range when
// building a timestamp (month 13, day 0, second -1, minute 75): they carry into the next larger field.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1 January ... 12 December
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The one calendar all date arithmetic of the system uses: Gregorian, the user's locale, the process's
// default time zone, and weeks that begin on Monday whatever the locale says.
// Safe to call from any thread; each thread keeps its own calendar, rebuilt when the user's locale changes.
namespace WorkingCalendar {

// t on the local wall clock; fractions of a second are dropped.
LocalDateTime components(Timestamp t);

// 1 Sunday, 2 Monday ... 7 Saturday.
int weekday(Timestamp t);
// The weekday weeks begin on, numbered as weekday() numbers them.
int firstWeekday();

// The moment the local wall clock shows the given date and time. A wall time that daylight saving skips
// becomes the first moment after the gap; a wall time that occurs twice is its earlier occurrence.
Timestamp timestampFrom(const LocalDateTime &local);

} // namespace WorkingCalendar
