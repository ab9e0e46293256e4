#include "util/TimeRounding.h"

#include "util/WorkingCalendar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

enum class Direction { Up, Down, Nearest, Unchanged };

int roundedMinute(int minute, int interval, Direction direction)
{
    const int down = minute / interval * interval;
    const int up = (minute + interval - 1) / interval * interval;
    switch (direction) {
    case Direction::Up:
        return up;
    case Direction::Down:
        return down;
    case Direction::Nearest:
        return 2 * (minute % interval) >= interval ? up : down;
    case Direction::Unchanged:
        break;
    }
    return minute;
}

// The local minute is rounded, but the result moves along the time line by the minutes it changed
// rather than being rebuilt from wall-clock fields: in the hour that the end of daylight saving repeats,
// a rebuilt time could land in the other occurrence, an hour away.
Timestamp withMinuteRounded(Timestamp t, int interval, Direction direction)
{
    const Timestamp wholeSecond = Timestamp::fromSecondsSinceEpoch(std::floor(t.secondsSinceEpoch()));
    const int minute = WorkingCalendar::components(wholeSecond).minute;
    return wholeSecond.addingSeconds(60.0 * (roundedMinute(minute, interval, direction) - minute));
}

Direction beginDirection(int roundingMode)
{
    switch (roundingMode) {
    case 1:
    case 5:
        return Direction::Up;
    case 2:
    case 3:
    case 4:
    case 6:
        return Direction::Down;
    case 7:
        return Direction::Nearest;
    default:
        return Direction::Unchanged;
    }
}

Direction endDirection(int roundingMode)
{
    switch (roundingMode) {
    case 1:
    case 6:
        return Direction::Up;
    case 2:
    case 5:
        return Direction::Down;
    case 7:
        return Direction::Nearest;
    default:
        return Direction::Unchanged;
    }
}

bool isDurationMode(int roundingMode)
{
    return roundingMode == 3 || roundingMode == 4;
}

// Whole intervals of the duration; a duration that rounds to nothing counts one interval. A stop
// before its start keeps its negative duration, as unrounded records do, rather than being billed:
// its one interval counts backwards.
double roundedDurationMinutes(Timestamp end, Timestamp begin, int roundingMode, int interval)
{
    const double intervals = end.secondsSince(begin) / 60.0 / interval;
    const double minutes = (roundingMode == 3 ? std::ceil(intervals) : std::floor(intervals)) * interval;
    if (minutes != 0)
        return minutes;
    return end < begin ? -interval : interval;
}

// Start and stop round on their own, so a short record could come out with its rounded stop before
// its rounded start (start up, stop down; or up to 75 minutes across a full hour) and be billed a
// negative time. Rounding never turns a record around: the rounded stop stays on the side of the
// rounded start that the stop is of the start.
Timestamp onTheSideOfTheBegin(Timestamp roundedEnd, Timestamp roundedBegin, Timestamp end, Timestamp begin)
{
    return end < begin ? std::min(roundedEnd, roundedBegin) : std::max(roundedEnd, roundedBegin);
}

} // namespace

int retrieveRundungsIntervallForIncrement(int increment)
{
    static constexpr std::array<int, 11> minutes = {0, 5, 10, 15, 20, 30, 40, 45, 60, 75, 90};
    if (increment < 0 || increment >= int(minutes.size()))
        return 0;
    return minutes[size_t(increment)];
}

Timestamp roundBeginDateWithRoundingMode(Timestamp begin, int roundingMode, int increment)
{
    const int interval = retrieveRundungsIntervallForIncrement(increment);
    if (roundingMode == 0 || interval == 0)
        return begin;
    return withMinuteRounded(begin, interval, beginDirection(roundingMode));
}

Timestamp roundEndDateWithBeginDate(Timestamp end, Timestamp beginDate, int roundingMode, int increment)
{
    const int interval = retrieveRundungsIntervallForIncrement(increment);
    if (roundingMode == 0 || interval == 0)
        return end;
    const Timestamp roundedBegin = roundBeginDateWithRoundingMode(beginDate, roundingMode, increment);
    if (isDurationMode(roundingMode))
        return roundedBegin.addingSeconds(
            60.0 * roundedDurationMinutes(end, beginDate, roundingMode, interval));
    const Timestamp roundedEnd = withMinuteRounded(end, interval, endDirection(roundingMode));
    return onTheSideOfTheBegin(roundedEnd, roundedBegin, end, beginDate);
}
