#include "presentation/MonthGrid.h"

#include "model/ModelBuilders.h"
#include "model/OLMCoreDataFacade.h"
#include "support/QtPrinting.h"
#include "util/UserLocale.h"

namespace {

using Belongs = MonthGrid::Belongs;

// The grid's shape for months that begin and end on each side of a week, in the daylight-saving
// months of the test's zone (Europe/Berlin: 31 March 2024, 27 October 2024) and a leap February:
// how many days lead and trail, the first and last cell, and that the month's days can be read as
// one flag per day from the store.
TEST(MonthGridTest, EachMonthFillsWholeWeeksFromMonday)
{
    struct Case {
        QDate month;
        int lead;
        int trail;
        QDate firstCell;
        QDate lastCell;
    };
    const Case cases[] = {
        {{2024, 4, 1}, 0, 5, {2024, 4, 1}, {2024, 5, 5}}, // begins on a Monday
        {{2023, 10, 1}, 6, 5, {2023, 9, 25}, {2023, 11, 5}}, // begins on a Sunday
        {{2024, 8, 1}, 3, 1, {2024, 7, 29}, {2024, 9, 1}}, // ends on a Saturday
        {{2024, 3, 1}, 4, 7, {2024, 2, 26}, {2024, 4, 7}}, // ends on a Sunday; clocks go forward
        {{2024, 10, 1}, 1, 3, {2024, 9, 30}, {2024, 11, 3}}, // clocks go back
        {{2024, 2, 1}, 3, 3, {2024, 1, 29}, {2024, 3, 3}}, // leap February
        {{2021, 2, 1}, 0, 7, {2021, 2, 1}, {2021, 3, 7}}, // four whole weeks, then a whole one more
    };
    for (const Case &c : cases) {
        const MonthGrid grid(c.month.addDays(9), QDate(2020, 1, 1));
        EXPECT_EQ(grid.shownMonth(), c.month);
        EXPECT_EQ(grid.leadCount(), c.lead) << c.month.toString().toStdString();
        EXPECT_EQ(grid.trailCount(), c.trail) << c.month.toString().toStdString();
        const std::vector<MonthGrid::Cell> cells = grid.cells({});
        ASSERT_EQ(cells.size() % 7, 0U);
        EXPECT_EQ(cells.front().date, c.firstCell);
        EXPECT_EQ(cells.back().date, c.lastCell);
        EXPECT_EQ(cells.back().row, int(cells.size() / 7) - 1);
        EXPECT_EQ(cells[std::size_t(c.lead)].date, c.month);
        EXPECT_EQ(cells[std::size_t(c.lead)].column, c.month.dayOfWeek() - 1);
    }
}

// One flag per calendar day of the month shown, also when a day of it has 23 or 25 hours.
class MonthGridDaysTest : public ModelTest { };

TEST_F(MonthGridDaysTest, TheMonthsBoundsGiveOneFlagPerDay)
{
    for (const QDate month : {QDate(2024, 3, 1), QDate(2024, 10, 1), QDate(2024, 2, 1)}) {
        const MonthGrid grid(month, month);
        EXPECT_EQ(OLMCoreDataFacade::arrayWithBoolsForRecordsFrom(
                      grid.shownMonthStart(), grid.shownMonthEnd(), *context)
                      .size(),
            std::size_t(month.daysInMonth()))
            << month.toString().toStdString();
    }
}

// Record dots only on the month's own days; today and the pick where they fall, also as leading
// or trailing days.
TEST(MonthGridTest, DotsBelongToTheMonthShownAndTodayAndThePickAreFlagged)
{
    MonthGrid grid(QDate(2024, 8, 1), QDate(2024, 9, 1));
    std::vector<bool> records(31, false);
    records[0] = true; // 1 August
    records[30] = true; // 31 August
    const std::vector<MonthGrid::Cell> cells = grid.cells(records);
    std::vector<QDate> dotted;
    for (const MonthGrid::Cell &cell : cells)
        if (cell.hasRecords)
            dotted.push_back(cell.date);
    EXPECT_EQ(dotted, (std::vector<QDate>{{2024, 8, 1}, {2024, 8, 31}}));
    EXPECT_TRUE(cells.back().today) << "1 September trails August";
    EXPECT_EQ(cells.back().belongs, Belongs::nextMonth);
    EXPECT_TRUE(cells[3].picked);
    EXPECT_EQ(cells[0].belongs, Belongs::previousMonth);
}

// Stepping moves the month alone; picking (a click, the arrow keys, Home) shows the day's month.
TEST(MonthGridTest, SteppingMovesTheMonthAndPickingFollowsTheDay)
{
    MonthGrid grid(QDate(2026, 12, 13), QDate(2026, 12, 13));
    grid.stepMonths(1);
    EXPECT_EQ(grid.shownMonth(), QDate(2027, 1, 1));
    EXPECT_EQ(grid.picked(), QDate(2026, 12, 13));
    grid.stepMonths(-2);
    EXPECT_EQ(grid.shownMonth(), QDate(2026, 11, 1));

    grid.showToday();
    EXPECT_EQ(grid.shownMonth(), QDate(2026, 12, 1));
    grid.movePick(21);
    EXPECT_EQ(grid.picked(), QDate(2027, 1, 3));
    EXPECT_EQ(grid.shownMonth(), QDate(2027, 1, 1));
    grid.movePick(-3);
    EXPECT_EQ(grid.shownMonth(), QDate(2026, 12, 1));
}

// The title names the month as it stands alone; the columns start on Monday in every locale.
TEST(MonthGridTest, TitleAndWeekdaysFollowTheLocale)
{
    const MonthGrid grid(QDate(2026, 3, 4), QDate(2026, 3, 4));
    struct Case {
        const char *locale;
        QString title;
        QStringList weekdays;
    };
    const Case cases[] = {
        {"en_US", "March 2026", {"M", "T", "W", "T", "F", "S", "S"}},
        {"de_DE", "März 2026", {"M", "D", "M", "D", "F", "S", "S"}},
    };
    for (const Case &c : cases) {
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(grid.title(), c.title);
        EXPECT_EQ(MonthGrid::weekdayTitles(), c.weekdays);
    }
    UserLocale::set(QStringLiteral("en_US"));
}

} // namespace
