#include "util/PeriodBounds.h"

#include "util/WorkingCalendar.h"

#include <cmath>

namespace {

enum class Period { Day, Week, Month, Year };

int daysSinceMonday(int weekday)
{
    return (weekday + 5) % 7;
}

Timestamp beginOfPeriod(Timestamp t, Period period, int shift)
{
    const LocalDateTime now = WorkingCalendar::components(t);
    LocalDateTime begin;
    begin.year = now.year;
    begin.month = now.month;
    begin.day = now.day;
    switch (period) {
    case Period::Day:
        begin.day += shift;
        break;
    case Period::Week:
        begin.day += 7 * shift - daysSinceMonday(WorkingCalendar::weekday(t));
        break;
    case Period::Month:
        begin.day = 1;
        begin.month += shift;
        break;
    case Period::Year:
        begin.day = 1;
        begin.month = 1;
        begin.year += shift;
        break;
    }
    return WorkingCalendar::timestampFrom(begin);
}

// The last second before the following period begins; counting back from that beginning keeps the end
// right even where the local clock skips or repeats the midnight.
Timestamp endOfPeriod(Timestamp t, Period period, int shift)
{
    return beginOfPeriod(t, period, shift + 1).addingSeconds(-1);
}

} // namespace

Timestamp beginOfTheDayWithDayShift(Timestamp t, int dayShift)
{
    return beginOfPeriod(t, Period::Day, dayShift);
}

Timestamp endOfTheDayWithDayShift(Timestamp t, int dayShift)
{
    return endOfPeriod(t, Period::Day, dayShift);
}

Timestamp beginOfTheWeekWithWeekShift(Timestamp t, int weekShift)
{
    return beginOfPeriod(t, Period::Week, weekShift);
}

Timestamp endOfTheWeekWithWeekShift(Timestamp t, int weekShift)
{
    return endOfPeriod(t, Period::Week, weekShift);
}

Timestamp beginOfTheMonthWithMonthShift(Timestamp t, int monthShift)
{
    return beginOfPeriod(t, Period::Month, monthShift);
}

Timestamp endOfTheMonthWithMonthShift(Timestamp t, int monthShift)
{
    return endOfPeriod(t, Period::Month, monthShift);
}

Timestamp beginOfTheYearWithYearShift(Timestamp t, int yearShift)
{
    return beginOfPeriod(t, Period::Year, yearShift);
}

Timestamp endOfTheYearWithYearShift(Timestamp t, int yearShift)
{
    return endOfPeriod(t, Period::Year, yearShift);
}

Timestamp dateWithTimeFrom(Timestamp t, Timestamp timeSource)
{
    LocalDateTime combined = WorkingCalendar::components(t);
    const LocalDateTime time = WorkingCalendar::components(timeSource);
    combined.hour = time.hour;
    combined.minute = time.minute;
    combined.second = time.second;
    return WorkingCalendar::timestampFrom(combined);
}

// Counted back from t instead of rebuilt from the wall clock, so a time in the hour that the end of
// daylight saving repeats keeps its occurrence.
Timestamp dateWithoutSeconds(Timestamp t)
{
    const Timestamp wholeSecond = Timestamp::fromSecondsSinceEpoch(std::floor(t.secondsSinceEpoch()));
    return wholeSecond.addingSeconds(-WorkingCalendar::components(wholeSecond).second);
}
