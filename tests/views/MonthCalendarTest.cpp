#include "views/MonthCalendar.h"

#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "support/QtPrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// August 2024 (Thursday the 1st, three leading days of July, one trailing day of September) with
// the 14th picked, today the 20th; records on the 5th of every month.
class MonthCalendarTest : public testing::Test {
protected:
    MonthCalendarTest()
    {
        calendar.resize(420, 260);
        calendar.show();
    }

    std::vector<QAbstractButton *> cells() const
    {
        std::vector<QAbstractButton *> found;
        for (QAbstractButton *button : calendar.findChildren<QAbstractButton *>())
            if (!qobject_cast<QToolButton *>(button) && !button->testAttribute(Qt::WA_WState_Hidden)
                && !button->isHidden())
                found.push_back(button);
        return found;
    }
    QAbstractButton *cellNamed(const QString &start)
    {
        for (QAbstractButton *cell : cells())
            if (cell->accessibleName().startsWith(start))
                return cell;
        ADD_FAILURE() << "no cell " << start.toStdString();
        return nullptr;
    }
    QToolButton *button(const QString &accessibleName)
    {
        for (QToolButton *found : calendar.findChildren<QToolButton *>())
            if (found->accessibleName() == accessibleName)
                return found;
        ADD_FAILURE() << "no button " << accessibleName.toStdString();
        return nullptr;
    }
    void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    MonthGrid grid{QDate(2024, 8, 14), QDate(2024, 8, 20)};
    int monthsRead = 0;
    MonthCalendar calendar{grid,
        [this](const MonthGrid &shown) {
            ++monthsRead;
            std::vector<bool> flags(std::size_t(shown.shownMonth().daysInMonth()), false);
            flags[4] = true;
            return flags;
        },
        style};
    QSignalSpy picks{&calendar, &MonthCalendar::dayPicked};
    QSignalSpy months{&calendar, &MonthCalendar::monthShown};
};

// Every day is a cell that says its full date, and whether it holds records; the title is the month.
TEST_F(MonthCalendarTest, CellsSayTheirDateAndRecords)
{
    settle();
    EXPECT_EQ(cells().size(), 35U);
    EXPECT_EQ(cellNamed("Monday, July 29, 2024")->text(), "29");
    EXPECT_EQ(cellNamed("Monday, August 5, 2024")->accessibleName(), "Monday, August 5, 2024, with records");
    EXPECT_EQ(cellNamed("Sunday, September 1, 2024")->accessibleName(), "Sunday, September 1, 2024")
        << "days of the month after carry no record dot";
    EXPECT_NE(button("August 2024"), nullptr);
}

// A click on a leading day shows its month with that day picked; the title goes back to today.
TEST_F(MonthCalendarTest, ClicksPickDaysAcrossMonths)
{
    QTest::mouseClick(cellNamed("Monday, July 29, 2024"), Qt::LeftButton);
    settle();
    EXPECT_EQ(grid.shownMonth(), QDate(2024, 7, 1));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.takeFirst().at(0).toDate(), QDate(2024, 7, 29));

    QTest::mouseClick(button("July 2024"), Qt::LeftButton);
    settle();
    EXPECT_EQ(grid.picked(), QDate(2024, 8, 20));
    EXPECT_EQ(grid.shownMonth(), QDate(2024, 8, 1));
    EXPECT_EQ(picks.size(), 1);
}

// From the picked day the keys move the pick, step months without moving it, and go home to today;
// the record days are read again only when the month changes.
TEST_F(MonthCalendarTest, KeysMoveThePickAndStepMonths)
{
    QAbstractButton *picked = cellNamed("Wednesday, August 14, 2024");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->focusPolicy(), Qt::StrongFocus) << "the picked day is the grid's Tab stop";
    QApplication::setActiveWindow(&calendar);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&calendar));
    picked->setFocus();
    const int readsBefore = monthsRead;

    struct Step {
        Qt::Key key;
        QDate picked;
        QDate shown;
    };
    const Step steps[] = {
        {Qt::Key_Right, {2024, 8, 15}, {2024, 8, 1}},
        {Qt::Key_Down, {2024, 8, 22}, {2024, 8, 1}},
        {Qt::Key_Down, {2024, 8, 29}, {2024, 8, 1}},
        {Qt::Key_Down, {2024, 9, 5}, {2024, 9, 1}},
        {Qt::Key_Up, {2024, 8, 29}, {2024, 8, 1}},
        {Qt::Key_PageDown, {2024, 8, 29}, {2024, 9, 1}},
        {Qt::Key_PageUp, {2024, 8, 29}, {2024, 8, 1}},
        {Qt::Key_Home, {2024, 8, 20}, {2024, 8, 1}},
        {Qt::Key_Left, {2024, 8, 19}, {2024, 8, 1}},
    };
    for (const Step &step : steps) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, step.key);
        settle();
        EXPECT_EQ(grid.picked(), step.picked) << QTest::toString(step.key);
        EXPECT_EQ(grid.shownMonth(), step.shown) << QTest::toString(step.key);
    }
    EXPECT_EQ(monthsRead - readsBefore, 4) << "September, August, September, August";
    EXPECT_EQ(months.size(), 2) << "Page Down and Page Up alone step without a pick";
}

} // namespace
