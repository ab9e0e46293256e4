/*
 * A parameterised test of RecordsPeriod. Each case starts from a free period, 1 February 9:30 to 3
 * February 17:00, runs its steps (choose a kind, move, edit an end) and checks the resulting
 * start, stop and shift. The fixed Thursday now is passed to every call that needs a present
 * moment.
 */
#include "presentation/RecordsPeriod.h"

#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/PeriodBounds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Thursday 7 March 2024, 10:15, in the tests' time zone.
const Timestamp now = localTime(2024, 3, 7, 10, 15);

struct Case {
    const char *name;
    // Calls made on the period in order; start, stop and shift are the expected results.
    std::function<void(RecordsPeriod &)> steps;
    Timestamp start;
    Timestamp stop;
    int shift;
};

class RecordsPeriodTest : public testing::TestWithParam<Case> { };

TEST_P(RecordsPeriodTest, EndsAndShiftFollowTheSteps)
{
    // A free period from the pickers, as the first show leaves it.
    RecordsPeriod period(localTime(2024, 2, 1, 9, 30), localTime(2024, 2, 3, 17));
    GetParam().steps(period);
    EXPECT_EQ(period.start(), GetParam().start);
    EXPECT_EQ(period.stop(), GetParam().stop);
    EXPECT_EQ(period.shift(), GetParam().shift);
}

using Kind = RecordsPeriod::Kind;
// The last moment of a local day, as endOfTheDay gives it.
Timestamp endOfDay(int year, int month, int day)
{
    return endOfTheDay(localTime(year, month, day));
}

// Each instance is named after its case's name, so a failure shows which steps were taken.
INSTANTIATE_TEST_SUITE_P(Steps, RecordsPeriodTest,
    testing::Values(Case{"month", [](RecordsPeriod &p) { p.choose(Kind::month, now); }, localTime(2024, 3, 1),
                        endOfDay(2024, 3, 31), 0},
        Case{"yearThenNext",
            [](RecordsPeriod &p) {
                p.choose(Kind::year, now);
                // The year of now is 2024; one step forward gives all of 2025 and a shift of 1.
                p.move(+1, now);
            },
            localTime(2025, 1, 1), endOfDay(2025, 12, 31), 1},
        Case{"weekPreviousTwiceThenWeekAgain",
            [](RecordsPeriod &p) {
                p.choose(Kind::week, now);
                p.move(-1, now);
                p.move(-1, now);
                // Choosing week again starts over from the week of now, and the shift returns to 0
                // after being -2.
                p.choose(Kind::week, now);
            },
            beginOfTheWeek(now), endOfTheWeek(now), 0},
        Case{"freePeriodNextMovesBothEndsADay", [](RecordsPeriod &p) { p.move(+1, now); },
            localTime(2024, 2, 2), endOfDay(2024, 2, 4), 1},
        Case{"startEditedAfterTheStopGivesAPeriodOfNoLength",
            [](RecordsPeriod &p) { p.editStart(localTime(2024, 2, 10, 12)); }, localTime(2024, 2, 10),
            localTime(2024, 2, 10), 0},
        Case{"stopEditedBeforeTheStartPullsTheStartBack",
            [](RecordsPeriod &p) { p.editStop(localTime(2024, 1, 20, 8)); }, endOfDay(2024, 1, 20),
            endOfDay(2024, 1, 20), 0},
        Case{"editsKeepTheKindSoPreviousJumpsToAWholeMonth",
            [](RecordsPeriod &p) {
                // In month mode, editing the start to 10 March keeps the kind, so moving back
                // gives the whole of February, 1 to 29 in 2024.
                p.choose(Kind::month, now);
                p.editStart(localTime(2024, 3, 10));
                p.move(-1, now);
            },
            localTime(2024, 2, 1), endOfDay(2024, 2, 29), -1}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
