#pragma once

#include "util/Timestamp.h"

// Rounding rules of clients, jobs and tasks: a rounding mode (rundungsModus, 0 to 7) and an increment
// index (rundungsInterval, 0 to 10). Records keep their exact times; these give the rounded ones.
//
// Mode  start    stop
//  0    as is    as is
//  1    up       up
//  2    down     down
//  3    down     rounded start + duration rounded up to whole intervals (at least one)
//  4    down     rounded start + duration rounded down to whole intervals (at least one)
//  5    up       down
//  6    down     up
//  7    nearest  nearest (half an interval goes up)
//
// Only the minute of the local time is rounded, so intervals of 60 minutes and more count from the full
// hour (10:20 up to 75 minutes is 11:15). Seconds are kept and fractions of a second dropped.

// The interval in minutes of an increment index: 5, 10, 15, 20, 30, 40, 45, 60, 75 or 90 for 1 to 10;
// 0 (no rounding) for any other index.
int retrieveRundungsIntervallForIncrement(int increment);

// Mode 0, or an index without an interval, leaves the time exactly as it is.
Timestamp roundBeginDateWithRoundingMode(Timestamp begin, int roundingMode, int increment);

// beginDate is the record's unrounded start, which the duration modes 3 and 4 measure from. Rounding
// never turns a record around: a stop at or after its start rounds to no earlier than the rounded
// start, a stop before it to no later (in the duration modes, at least one interval earlier).
Timestamp roundEndDateWithBeginDate(Timestamp end, Timestamp beginDate, int roundingMode, int increment);
