/*
 * Checks the rounding of a record's start and stop. An increment index from 0 to 10 picks an
 * interval in minutes. Mode 0, index 0 or an index with no interval leaves the time exactly as
 * given, fraction included. Start rounding treats mode 1 and mode 5 as up, mode 7 as nearest, and
 * modes 2, 3, 4 and 6 as down. Stop rounding in modes 3 and 4 adds the duration, rounded to whole
 * intervals, to the rounded start, and it never moves a stop to the other side of its start.
 */
#include "util/TimeRounding.h"

#include "support/LocalTime.h"

#include <gtest/gtest.h>

namespace {

// Both −1 and 11 give 0, the same interval as index 0, so an index out of range means no rounding.
TEST(TimeRoundingTest, IncrementIndexSelectsTheInterval)
{
    const int expected[] = {0, 5, 10, 15, 20, 30, 40, 45, 60, 75, 90};
    for (int index = 0; index <= 10; ++index)
        EXPECT_EQ(retrieveRundungsIntervallForIncrement(index), expected[index]) << "index " << index;
    EXPECT_EQ(retrieveRundungsIntervallForIncrement(-1), 0);
    EXPECT_EQ(retrieveRundungsIntervallForIncrement(11), 0);
}

// increment is an index into the interval table, not a number of minutes; mode is one of the
// values listed at the top.
struct BeginCase {
    const char *name;
    Timestamp begin;
    int mode;
    int increment;
    Timestamp expected;
};

TEST(TimeRoundingTest, RoundsTheStart)
{
    // Index 3 is 15 minutes, so mode 1 takes 10:07 to 10:15, and 23:50 on 31 December carries into
    // the next year. Ties round up: with index 2 (10 minutes), 10:05 becomes 10:10. Intervals
    // count from the full hour: 90 minutes up from 10:20 is 11:30, whereas multiples counted from
    // midnight would give 10:30. The seconds are carried over and only the fraction is dropped. At
    // the skipped hour, 01:50 rounded up lands at 03:00, ten minutes later.
    const BeginCase cases[] = {
        {"up", localTime(2024, 3, 5, 10, 7), 1, 3, localTime(2024, 3, 5, 10, 15)},
        {"up, already on the interval", localTime(2024, 3, 5, 10, 15), 1, 3, localTime(2024, 3, 5, 10, 15)},
        {"up into the next hour", localTime(2024, 3, 5, 10, 50), 1, 3, localTime(2024, 3, 5, 11, 0)},
        {"up into the next day", localTime(2024, 12, 31, 23, 50), 1, 3, localTime(2025, 1, 1, 0, 0)},
        {"down", localTime(2024, 3, 5, 10, 14), 2, 3, localTime(2024, 3, 5, 10, 0)},
        {"nearest, below half", localTime(2024, 3, 5, 10, 7), 7, 3, localTime(2024, 3, 5, 10, 0)},
        {"nearest, above half", localTime(2024, 3, 5, 10, 8), 7, 3, localTime(2024, 3, 5, 10, 15)},
        {"nearest, exactly half", localTime(2024, 3, 5, 10, 5), 7, 2, localTime(2024, 3, 5, 10, 10)},
        {"mode 3 rounds down", localTime(2024, 3, 5, 10, 7), 3, 3, localTime(2024, 3, 5, 10, 0)},
        {"mode 4 rounds down", localTime(2024, 3, 5, 10, 7), 4, 3, localTime(2024, 3, 5, 10, 0)},
        {"mode 5 rounds up", localTime(2024, 3, 5, 10, 7), 5, 3, localTime(2024, 3, 5, 10, 15)},
        {"mode 6 rounds down", localTime(2024, 3, 5, 10, 7), 6, 3, localTime(2024, 3, 5, 10, 0)},
        // Intervals of an hour and more count from the full hour.
        {"75 minutes up", localTime(2024, 3, 5, 10, 20), 1, 9, localTime(2024, 3, 5, 11, 15)},
        {"75 minutes down", localTime(2024, 3, 5, 10, 20), 2, 9, localTime(2024, 3, 5, 10, 0)},
        {"75 minutes on the hour", localTime(2024, 3, 5, 10, 0), 1, 9, localTime(2024, 3, 5, 10, 0)},
        {"90 minutes up", localTime(2024, 3, 5, 10, 20), 1, 10, localTime(2024, 3, 5, 11, 30)},
        {"90 minutes nearest, below half", localTime(2024, 3, 5, 10, 44), 7, 10,
            localTime(2024, 3, 5, 10, 0)},
        {"90 minutes nearest, half", localTime(2024, 3, 5, 10, 45), 7, 10, localTime(2024, 3, 5, 11, 30)},
        {"60 minutes up", localTime(2024, 3, 5, 10, 1), 1, 8, localTime(2024, 3, 5, 11, 0)},
        // Seconds stay, fractions go.
        {"seconds kept", localTime(2024, 3, 5, 10, 7, 30.25), 1, 3, localTime(2024, 3, 5, 10, 15, 30)},
        {"unknown mode drops only the fraction", localTime(2024, 3, 5, 10, 7, 30.25), 8, 3,
            localTime(2024, 3, 5, 10, 7, 30)},
        // No rule: exactly as given.
        {"mode 0", localTime(2024, 3, 5, 10, 7, 30.25), 0, 3, localTime(2024, 3, 5, 10, 7, 30.25)},
        {"index 0", localTime(2024, 3, 5, 10, 7, 30.25), 1, 0, localTime(2024, 3, 5, 10, 7, 30.25)},
        {"index without interval", localTime(2024, 3, 5, 10, 7, 30.25), 1, 11,
            localTime(2024, 3, 5, 10, 7, 30.25)},
        // Daylight saving: the result is the next (or previous) interval on the time line.
        // 27 October 2024 02:50 CEST (the first 02:50) rounds up to 02:00 CET, ten minutes later;
        // 02:55 CET (the second 02:55) rounds down to 02:45 CET, not to the 02:45 an hour earlier.
        {"up into the skipped hour", localTime(2024, 3, 31, 1, 50), 1, 3, localTime(2024, 3, 31, 3, 0)},
        {"up in the repeated hour, first time", Timestamp::fromSecondsSinceEpoch(1729990200), 1, 3,
            Timestamp::fromSecondsSinceEpoch(1729990800)},
        {"down in the repeated hour, second time", Timestamp::fromSecondsSinceEpoch(1729994100), 2, 3,
            Timestamp::fromSecondsSinceEpoch(1729993500)},
    };
    // A failing case is reported with its name from the table.
    for (const BeginCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundBeginDateWithRoundingMode(c.begin, c.mode, c.increment), c.expected);
    }
}

// begin is needed because the duration modes measure from the rounded start, and because every
// mode compares the stop with it.
struct EndCase {
    const char *name;
    Timestamp begin;
    Timestamp end;
    int mode;
    int increment;
    Timestamp expected;
};

TEST(TimeRoundingTest, RoundsTheStop)
{
    const Timestamp begin = localTime(2024, 3, 5, 10, 7);
    // Start 10:07. Mode 3 first rounds the start down to 10:00, then rounds the duration up: 24
    // minutes becomes 30, giving 10:30; mode 4 rounds it down to 15, giving 10:15. A duration
    // under one interval, or of no time at all, becomes one interval. Seconds count: from 10:07:20
    // to 10:22:21 the start is 10:00:20 and 15:01 rounds up to 30 minutes, giving 10:30:20. A
    // negative duration rounds away from zero: −17 minutes becomes −30, so the stop is 9:30. When
    // the rounded stop would fall on the other side of the rounded start, the stop takes the
    // rounded start. Across the skipped hour, 01:00 to 04:00 is 120 real minutes and stays that.
    const EndCase cases[] = {
        {"up", begin, localTime(2024, 3, 5, 10, 52), 1, 3, localTime(2024, 3, 5, 11, 0)},
        {"down", begin, localTime(2024, 3, 5, 10, 59), 2, 3, localTime(2024, 3, 5, 10, 45)},
        {"mode 5 rounds down", begin, localTime(2024, 3, 5, 10, 52), 5, 3, localTime(2024, 3, 5, 10, 45)},
        {"mode 6 rounds up", begin, localTime(2024, 3, 5, 10, 52), 6, 3, localTime(2024, 3, 5, 11, 0)},
        {"nearest", begin, localTime(2024, 3, 5, 10, 52, 40), 7, 3, localTime(2024, 3, 5, 10, 45, 40)},
        {"75 minutes up", begin, localTime(2024, 3, 5, 10, 20), 1, 9, localTime(2024, 3, 5, 11, 15)},
        {"unknown mode", begin, localTime(2024, 3, 5, 10, 52, 40.5), 9, 3, localTime(2024, 3, 5, 10, 52, 40)},
        {"mode 0", begin, localTime(2024, 3, 5, 10, 52, 40.5), 0, 3, localTime(2024, 3, 5, 10, 52, 40.5)},
        {"index 0", begin, localTime(2024, 3, 5, 10, 52, 40.5), 3, 0, localTime(2024, 3, 5, 10, 52, 40.5)},
        // Duration modes: rounded start plus the duration in whole intervals.
        {"duration up", begin, localTime(2024, 3, 5, 10, 31), 3, 3, localTime(2024, 3, 5, 10, 30)},
        {"duration down", begin, localTime(2024, 3, 5, 10, 31), 4, 3, localTime(2024, 3, 5, 10, 15)},
        {"duration up, at least one interval", begin, localTime(2024, 3, 5, 10, 9), 3, 3,
            localTime(2024, 3, 5, 10, 15)},
        {"duration down, at least one interval", begin, localTime(2024, 3, 5, 10, 9), 4, 3,
            localTime(2024, 3, 5, 10, 15)},
        {"duration of no time", begin, begin, 3, 3, localTime(2024, 3, 5, 10, 15)},
        {"duration down, whole intervals", localTime(2024, 3, 5, 10, 0), localTime(2024, 3, 5, 10, 30), 4, 3,
            localTime(2024, 3, 5, 10, 30)},
        {"duration counts its seconds", localTime(2024, 3, 5, 10, 7, 20), localTime(2024, 3, 5, 10, 22, 21),
            3, 3, localTime(2024, 3, 5, 10, 30, 20)},
        {"duration of 75 minutes", localTime(2024, 3, 5, 10, 20), localTime(2024, 3, 5, 11, 40), 3, 9,
            localTime(2024, 3, 5, 12, 30)},
        {"stop before start keeps a negative duration", begin, localTime(2024, 3, 5, 9, 50), 4, 3,
            localTime(2024, 3, 5, 9, 30)},
        // Rounding never turns a record around: a stop before its start stays before the rounded
        // start, one at or after it stays at or after it.
        {"duration up, stop just before start is one interval back", begin, localTime(2024, 3, 5, 10, 0), 3,
            3, localTime(2024, 3, 5, 9, 45)},
        {"duration down, stop just before start is one interval back", begin, localTime(2024, 3, 5, 10, 0), 4,
            3, localTime(2024, 3, 5, 9, 45)},
        {"duration up, stop one interval before start", begin, localTime(2024, 3, 5, 9, 52), 3, 3,
            localTime(2024, 3, 5, 9, 45)},
        {"start up and stop down within one interval", localTime(2024, 3, 5, 10, 1),
            localTime(2024, 3, 5, 10, 14), 5, 3, localTime(2024, 3, 5, 10, 15)},
        {"start up and stop down across a boundary", localTime(2024, 3, 5, 10, 1),
            localTime(2024, 3, 5, 10, 16), 5, 3, localTime(2024, 3, 5, 10, 15)},
        {"75 minutes up, one minute across the hour", localTime(2024, 3, 5, 10, 59),
            localTime(2024, 3, 5, 11, 0), 1, 9, localTime(2024, 3, 5, 11, 15)},
        {"start down and stop up, stop before start", localTime(2024, 3, 5, 10, 14),
            localTime(2024, 3, 5, 10, 1), 6, 3, localTime(2024, 3, 5, 10, 0)},
        {"start up and stop down, stop before start", localTime(2024, 3, 5, 10, 14),
            localTime(2024, 3, 5, 10, 1), 5, 3, localTime(2024, 3, 5, 10, 0)},
        // Two real hours on the day summer time begins stay two hours.
        {"duration across the skipped hour", localTime(2024, 3, 31, 1, 0), localTime(2024, 3, 31, 4, 0), 3, 8,
            localTime(2024, 3, 31, 4, 0)},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The stop comes first in the argument order, then the start.
        EXPECT_EQ(roundEndDateWithBeginDate(c.end, c.begin, c.mode, c.increment), c.expected);
    }
}

} // namespace
