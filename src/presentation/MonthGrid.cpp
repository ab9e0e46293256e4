#include "presentation/MonthGrid.h"

#include "util/DateTexts.h"
#include "util/PeriodBounds.h"
#include "util/WorkingCalendar.h"

#include <algorithm>

namespace {

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

// 0 Monday ... 6 Sunday.
int columnOf(QDate day)
{
    return day.dayOfWeek() - 1;
}

} // namespace

MonthGrid::MonthGrid(QDate picked, QDate today)
    : shownMonth_(firstOfMonth(picked))
    , picked_(picked)
    , today_(today)
{
}

int MonthGrid::leadCount() const
{
    return columnOf(shownMonth_);
}

int MonthGrid::trailCount() const
{
    // Up to the end of the week of the month's last day; a month that ends on a Sunday is followed
    // by the whole next week, so the grid never ends on the month's own last day.
    return 7 - columnOf(shownMonth_.addMonths(1));
}

std::vector<MonthGrid::Cell> MonthGrid::cells(const std::vector<bool> &recordDays) const
{
    const int lead = leadCount();
    const int days = shownMonth_.daysInMonth();
    const int count = lead + days + trailCount();
    std::vector<Cell> grid;
    grid.reserve(std::size_t(count));
    const QDate first = shownMonth_.addDays(-lead);
    for (int index = 0; index < count; ++index) {
        const QDate date = first.addDays(index);
        const Belongs belongs = index < lead ? Belongs::previousMonth
            : index < lead + days            ? Belongs::shownMonth
                                             : Belongs::nextMonth;
        const std::size_t dayIndex = std::size_t(date.day() - 1);
        grid.push_back({date, belongs, index / 7, index % 7, date == today_, date == picked_,
            belongs == Belongs::shownMonth && dayIndex < recordDays.size() && recordDays[dayIndex],
            std::find(marked_.begin(), marked_.end(), date) != marked_.end()});
    }
    return grid;
}

void MonthGrid::stepMonths(int months)
{
    shownMonth_ = shownMonth_.addMonths(months);
}

void MonthGrid::pick(QDate day)
{
    picked_ = day;
    shownMonth_ = firstOfMonth(day);
}

Timestamp MonthGrid::startOf(QDate day)
{
    return WorkingCalendar::timestampFrom({day.year(), day.month(), day.day()});
}

QDate MonthGrid::dayOf(Timestamp moment)
{
    const LocalDateTime local = WorkingCalendar::components(moment);
    return QDate(local.year, local.month, local.day);
}

Timestamp MonthGrid::shownMonthStart() const
{
    return startOf(shownMonth_);
}

Timestamp MonthGrid::shownMonthEnd() const
{
    return endOfTheMonth(shownMonthStart());
}

QString MonthGrid::title() const
{
    return standaloneMonthNameAndYearString(shownMonthStart());
}

QStringList MonthGrid::weekdayTitles()
{
    // Any week will do; 2024-01-01 was a Monday. Noon keeps clear of any change of the clocks.
    QStringList titles;
    for (int day = 1; day <= 7; ++day)
        titles.append(narrowDayName(WorkingCalendar::timestampFrom({2024, 1, day, 12})));
    return titles;
}
