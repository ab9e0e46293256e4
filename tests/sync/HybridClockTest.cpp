/*
 * Tests HybridClock, which makes Stamps from wall milliseconds, a counter and the device, read
 * from an injected wall clock and raised by stamps observed from other devices. One table drives a
 * single clock through its ticks in order, each step starting from the state the previous one
 * left. Every stamp must equal the expected one, exceed the previous stamp and exceed any stamp
 * observed just before it. A second test checks how Stamps compare.
 */
#include "sync/HybridClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// One tick of the table: wallMs is what the injected clock returns for it.
struct Step {
    const char *name;
    std::int64_t wallMs;
    std::optional<Stamp> seen; // a stamp of another device taken in before this tick
    Stamp expected;
};

TEST(HybridClockTest, StampsFollowTheWallClockAndNeverGoBack)
{
    const QString device = QStringLiteral("b");
    const QString other = QStringLiteral("a");
    const std::vector<Step> steps = {
        {"first tick reads the wall clock", 1000, {}, {1000, 0, device}},
        {"same millisecond counts up", 1000, {}, {1000, 1, device}},
        {"wall clock moves on", 1005, {}, {1005, 0, device}},
        {"wall clock stepped back: stays ahead", 900, {}, {1005, 1, device}},
        {"a stamp from a clock an hour ahead is followed", 1010, Stamp{3'601'000, 7, other},
            {3'601'000, 8, device}},
        {"a stamp behind changes nothing", 1020, Stamp{500, 99, other}, {3'601'000, 9, device}},
        {"wall clock passes the seen stamp", 3'700'000, {}, {3'700'000, 0, device}},
        {"a counter beyond what this clock counts moves on to the next millisecond", 3'700'000,
            Stamp{3'700'000, std::numeric_limits<std::int64_t>::max(), other}, {3'700'001, 0, device}},
        {"a counter at the end of its own range does too", 3'700'000,
            Stamp{3'700'001, Stamp::maxCounter, other}, {3'700'002, 0, device}},
        {"nothing wraps around at the end of every range", 3'800'000,
            Stamp{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), other},
            {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), device}},
    };
    // wall is captured by reference, so setting it before each tick sets what the clock reads.
    std::int64_t wall = 0;
    HybridClock clock(device, [&wall] { return wall; });
    // The first step's EXPECT_GT compares against a default Stamp.
    Stamp previous;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        wall = step.wallMs;
        // For example, the step observing {3'601'000, 7} at wall 1010 keeps the observed
        // millisecond because the wall is behind it, and counts up to 8.
        if (step.seen)
            clock.observe(*step.seen);
        const Stamp stamp = clock.tick();
        EXPECT_EQ(stamp, step.expected);
        EXPECT_GT(stamp, previous);
        if (step.seen) {
            EXPECT_GT(stamp, *step.seen);
        }
        previous = stamp;
    }
}

// Wall 101 beats any counter at 100; counter 6 beats 5; with wall and counter equal, the device
// text decides, "l" < "m" < "n".
TEST(HybridClockTest, StampsOrderByWallThenCounterThenDevice)
{
    const Stamp base{100, 5, QStringLiteral("m")};
    EXPECT_LT(base, (Stamp{101, 0, QStringLiteral("a")}));
    EXPECT_LT(base, (Stamp{100, 6, QStringLiteral("a")}));
    EXPECT_LT(base, (Stamp{100, 5, QStringLiteral("n")}));
    EXPECT_GT(base, (Stamp{100, 5, QStringLiteral("l")}));
    EXPECT_EQ(base, (Stamp{100, 5, QStringLiteral("m")}));
}

} // namespace
