/*
 * Keeps a period's kind, shift and bounds: choose resets the shift and move adds to it. For week,
 * month and year, setAroundNow derives both bounds from now plus the shift, while a free period
 * changes day by day.
 */
#include "presentation/RecordsPeriod.h"

#include "util/PeriodBounds.h"

#include <algorithm>

RecordsPeriod::RecordsPeriod(Timestamp start, Timestamp stop)
    : start_(start)
    , stop_(stop)
{
}

void RecordsPeriod::choose(Kind kind, Timestamp now)
{
    kind_ = kind;
    shift_ = 0;
    setAroundNow(now);
}

void RecordsPeriod::move(int step, Timestamp now)
{
    shift_ += step;
    // Free periods ignore now: both ends move by step whole days.
    if (kind_ == Kind::free) {
        start_ = beginOfTheDayWithDayShift(start_, step);
        stop_ = endOfTheDayWithDayShift(stop_, step);
        return;
    }
    setAroundNow(now);
}

void RecordsPeriod::editStart(Timestamp start)
{
    start_ = beginOfTheDay(start);
    stop_ = std::max(endOfTheDay(stop_), start_);
}

void RecordsPeriod::editStop(Timestamp stop)
{
    stop_ = endOfTheDay(stop);
    start_ = std::min(beginOfTheDay(start_), stop_);
}

void RecordsPeriod::setAroundNow(Timestamp now)
{
    switch (kind_) {
    case Kind::week:
        start_ = beginOfTheWeekWithWeekShift(now, shift_);
        stop_ = endOfTheWeekWithWeekShift(now, shift_);
        break;
    case Kind::month:
        start_ = beginOfTheMonthWithMonthShift(now, shift_);
        stop_ = endOfTheMonthWithMonthShift(now, shift_);
        break;
    case Kind::year:
        start_ = beginOfTheYearWithYearShift(now, shift_);
        stop_ = endOfTheYearWithYearShift(now, shift_);
        break;
    case Kind::free:
        break;
    }
}

bool RecordsPeriod::reach(Timestamp now)
{
    if (start_ <= now && now <= stop_)
        return false;
    // A free period widens to now, with an earlier now becoming its start and a later one its
    // stop; other kinds return to shift 0 around now.
    if (kind_ != Kind::free)
        choose(kind_, now);
    else if (now < start_)
        editStart(now);
    else
        editStop(now);
    return true;
}
