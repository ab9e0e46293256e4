/*
 * Checks the functions that map a Timestamp to the first and last second of its local day, week,
 * month and year, their shifted and fixed-shift forms, and two helpers that merge or truncate
 * times. All expected values are built with localTime, so the cases on 31 March and 27 October
 * 2024 expect a 23-hour and a 25-hour day. An end is always the last whole second, 23:59:59, with
 * any fraction of the input dropped. Weeks start on Monday under both en_US and de_DE, and the
 * fixture puts UserLocale back to en_US after each test.
 */
#include "util/PeriodBounds.h"
#include "util/UserLocale.h"

#include "support/LocalTime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The week must begin on Monday whatever the locale's own first weekday (Sunday in en_US).
const char *const weekLocales[] = {"en_US", "de_DE"};

// Only the week test switches locales, but the reset runs after every test.
class PeriodBoundsTest : public testing::Test {
protected:
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

// The truncation test fills only begin as its expected value and leaves end empty.
struct BoundsCase {
    const char *name;
    Timestamp given;
    Timestamp begin;
    Timestamp end;
};

TEST_F(PeriodBoundsTest, DayIsLocalMidnightToTheSecondBeforeTheNext)
{
    // Inputs with fractions (30.5 and 59.999 seconds) check that begin drops the fraction and that
    // end stays at 23:59:59 of the same day rather than moving into the next one.
    const BoundsCase cases[] = {
        {"ordinary day", localTime(2024, 3, 5, 14, 7, 30.5), localTime(2024, 3, 5),
            localTime(2024, 3, 5, 23, 59, 59)},
        {"at midnight", localTime(2024, 3, 5), localTime(2024, 3, 5), localTime(2024, 3, 5, 23, 59, 59)},
        {"last second", localTime(2024, 3, 5, 23, 59, 59.999), localTime(2024, 3, 5),
            localTime(2024, 3, 5, 23, 59, 59)},
        {"23 hours, summer time begins", localTime(2024, 3, 31, 12), localTime(2024, 3, 31),
            localTime(2024, 3, 31, 23, 59, 59)},
        {"25 hours, summer time ends", localTime(2024, 10, 27, 12), localTime(2024, 10, 27),
            localTime(2024, 10, 27, 23, 59, 59)},
    };
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(beginOfTheDay(c.given), c.begin);
        EXPECT_EQ(endOfTheDay(c.given), c.end);
    }
    // The gap between begin and end is 23 × 3600 − 1 = 82799 seconds on the day summer time begins
    // and 25 × 3600 − 1 = 89999 when it ends. The bounds must therefore follow the calendar day,
    // not add a fixed 86400 seconds.
    EXPECT_EQ(endOfTheDay(localTime(2024, 3, 31, 12)).secondsSince(beginOfTheDay(localTime(2024, 3, 31, 12))),
        23 * 3600 - 1);
    EXPECT_EQ(
        endOfTheDay(localTime(2024, 10, 27, 12)).secondsSince(beginOfTheDay(localTime(2024, 10, 27, 12))),
        25 * 3600 - 1);
}

TEST_F(PeriodBoundsTest, WeekRunsFromMondayToSundayInEveryLocale)
{
    // Sunday 10 March belongs to the week that starts on Monday 4 March, not to one starting on
    // that Sunday. 1 March 2024 and 1 January 2025 check weeks that reach back into the previous
    // month and the previous year.
    const BoundsCase cases[] = {
        {"Sunday", localTime(2024, 3, 10, 18), localTime(2024, 3, 4), localTime(2024, 3, 10, 23, 59, 59)},
        {"Monday at midnight", localTime(2024, 3, 4), localTime(2024, 3, 4),
            localTime(2024, 3, 10, 23, 59, 59)},
        {"Wednesday", localTime(2024, 3, 6, 9), localTime(2024, 3, 4), localTime(2024, 3, 10, 23, 59, 59)},
        {"across a month end", localTime(2024, 3, 1, 9), localTime(2024, 2, 26),
            localTime(2024, 3, 3, 23, 59, 59)},
        {"across a year end", localTime(2025, 1, 1, 9), localTime(2024, 12, 30),
            localTime(2025, 1, 5, 23, 59, 59)},
        {"week in which summer time begins", localTime(2024, 3, 31, 12), localTime(2024, 3, 25),
            localTime(2024, 3, 31, 23, 59, 59)},
        {"week in which summer time ends", localTime(2024, 10, 23, 12), localTime(2024, 10, 21),
            localTime(2024, 10, 27, 23, 59, 59)},
    };
    // The locale is switched before each pass over the same cases. Since en_US starts weeks on
    // Sunday, a begin that followed the locale would give 10 March for the Sunday case.
    for (const char *locale : weekLocales) {
        UserLocale::set(QString::fromLatin1(locale));
        for (const BoundsCase &c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            EXPECT_EQ(beginOfTheWeek(c.given), c.begin);
            EXPECT_EQ(endOfTheWeek(c.given), c.end);
        }
    }
}

TEST_F(PeriodBoundsTest, MonthAndYearEndOnTheirLastSecond)
{
    // The 2024 February ends on the 29th and the 2023 one on the 28th. An input already at
    // 23:59:59 checks that the last second still counts inside its month.
    const BoundsCase cases[] = {
        {"February of a leap year", localTime(2024, 2, 14, 10), localTime(2024, 2, 1),
            localTime(2024, 2, 29, 23, 59, 59)},
        {"February of a common year", localTime(2023, 2, 28, 23, 59, 59), localTime(2023, 2, 1),
            localTime(2023, 2, 28, 23, 59, 59)},
        {"month in which summer time ends", localTime(2024, 10, 31, 23), localTime(2024, 10, 1),
            localTime(2024, 10, 31, 23, 59, 59)},
    };
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(beginOfTheMonth(c.given), c.begin);
        EXPECT_EQ(endOfTheMonth(c.given), c.end);
    }
    EXPECT_EQ(beginOfTheYear(localTime(2024, 7, 15, 12)), localTime(2024, 1, 1));
    EXPECT_EQ(endOfTheYear(localTime(2024, 7, 15, 12)), localTime(2024, 12, 31, 23, 59, 59));
}

// The operation is held as std::function so that one table can mix the day, week, month and year
// forms, which all take (Timestamp, int).
struct ShiftCase {
    const char *name;
    std::function<Timestamp(Timestamp, int)> operation;
    Timestamp given;
    int shift;
    Timestamp expected;
};

TEST_F(PeriodBoundsTest, ShiftsCarryAcrossMonthAndYearEnds)
{
    // A positive shift moves forward and a negative one back. From 31 January, one month on ends
    // at 29 February 23:59:59, so the month moves as a whole rather than keeping day 31, which
    // would run into March. −13 months from January 2024 crosses two year ends and lands on
    // December 2022.
    const ShiftCase cases[] = {
        {"next day after a month end", beginOfTheDayWithDayShift, localTime(2024, 1, 31, 12), 1,
            localTime(2024, 2, 1)},
        {"previous day before March in a leap year", beginOfTheDayWithDayShift, localTime(2024, 3, 1, 12), -1,
            localTime(2024, 2, 29)},
        {"end of the day after the summer-time day", endOfTheDayWithDayShift, localTime(2024, 3, 30, 12), 1,
            localTime(2024, 3, 31, 23, 59, 59)},
        {"previous week across a year end", beginOfTheWeekWithWeekShift, localTime(2024, 1, 3), -1,
            localTime(2023, 12, 25)},
        {"end of the next week", endOfTheWeekWithWeekShift, localTime(2024, 12, 25), 1,
            localTime(2025, 1, 5, 23, 59, 59)},
        {"previous month in January", beginOfTheMonthWithMonthShift, localTime(2024, 1, 15), -1,
            localTime(2023, 12, 1)},
        {"next month in December", beginOfTheMonthWithMonthShift, localTime(2024, 12, 31, 23), 1,
            localTime(2025, 1, 1)},
        {"thirteen months back", beginOfTheMonthWithMonthShift, localTime(2024, 1, 15), -13,
            localTime(2022, 12, 1)},
        {"end of the month after 31 January", endOfTheMonthWithMonthShift, localTime(2024, 1, 31, 12), 1,
            localTime(2024, 2, 29, 23, 59, 59)},
        {"end of the previous month in January", endOfTheMonthWithMonthShift, localTime(2024, 1, 10), -1,
            localTime(2023, 12, 31, 23, 59, 59)},
        {"end of the month two after November", endOfTheMonthWithMonthShift, localTime(2024, 11, 30), 2,
            localTime(2025, 1, 31, 23, 59, 59)},
        {"previous year", beginOfTheYearWithYearShift, localTime(2024, 2, 29, 12), -1, localTime(2023, 1, 1)},
        {"end of the next year", endOfTheYearWithYearShift, localTime(2024, 6, 1), 1,
            localTime(2025, 12, 31, 23, 59, 59)},
    };
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation(c.given, c.shift), c.expected);
    }
}

TEST_F(PeriodBoundsTest, ConvenienceFormsUseTheirFixedShift)
{
    // 5 March 2024 is a Tuesday, since 4 March is the Monday in the week test. So the next week
    // begins on 11 March, the previous week ended on Sunday 3 March, and the previous month ended
    // on 29 February.
    const Timestamp t = localTime(2024, 3, 5, 14, 7);
    EXPECT_EQ(beginOfThePreviousDay(t), localTime(2024, 3, 4));
    EXPECT_EQ(endOfTheNextDay(t), localTime(2024, 3, 6, 23, 59, 59));
    EXPECT_EQ(beginOfTheNextWeek(t), localTime(2024, 3, 11));
    EXPECT_EQ(endOfThePreviousWeek(t), localTime(2024, 3, 3, 23, 59, 59));
    EXPECT_EQ(beginOfTheNextMonth(t), localTime(2024, 4, 1));
    EXPECT_EQ(endOfThePreviousMonth(t), localTime(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(beginOfThePreviousYear(t), localTime(2023, 1, 1));
    EXPECT_EQ(endOfTheNextYear(t), localTime(2025, 12, 31, 23, 59, 59));
}

TEST_F(PeriodBoundsTest, DateWithTimeFromTakesTheDateOfOneAndTheTimeOfTheOther)
{
    // The date comes from the first argument and the clock time from the second. The .75 of a
    // second is dropped, which gives 22:15:30.
    EXPECT_EQ(dateWithTimeFrom(localTime(2024, 3, 5, 9, 1, 2), localTime(2023, 11, 20, 22, 15, 30.75)),
        localTime(2024, 3, 5, 22, 15, 30));
    // The source's time is summer time, the date's is not: the wall-clock time is what carries over.
    EXPECT_EQ(dateWithTimeFrom(localTime(2024, 1, 10), localTime(2024, 7, 1, 8, 30)),
        localTime(2024, 1, 10, 8, 30));
}

TEST_F(PeriodBoundsTest, DateWithoutSecondsTruncatesAndNeverRoundsUp)
{
    const BoundsCase cases[] = {
        {"seconds and a fraction", localTime(2024, 3, 5, 14, 7, 59.9), localTime(2024, 3, 5, 14, 7), {}},
        {"already whole minute", localTime(2024, 3, 5, 14, 7), localTime(2024, 3, 5, 14, 7), {}},
        {"before 1970", localTime(1969, 12, 31, 23, 59, 30.5), localTime(1969, 12, 31, 23, 59), {}},
        // 02:30 occurs twice on 27 October 2024; each occurrence keeps its own hour.
        {"repeated hour, summer time", Timestamp::fromSecondsSinceEpoch(1729989045.5),
            Timestamp::fromSecondsSinceEpoch(1729989000), {}},
        {"repeated hour, standard time", Timestamp::fromSecondsSinceEpoch(1729992645.5),
            Timestamp::fromSecondsSinceEpoch(1729992600), {}},
    };
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dateWithoutSeconds(c.given), c.begin);
    }
}

} // namespace
