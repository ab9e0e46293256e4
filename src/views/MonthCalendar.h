#pragma once

#include "presentation/MonthGrid.h"

#include <QWidget>

#include <functional>
#include <vector>

class OLMStyleUtil;
class QLabel;
class QToolButton;
class DayCell;

// The month calendar control over a MonthGrid: the title (month and year in the accent colour; a
// click shows today), the back and forward buttons, the narrow weekday names from Monday and the
// day cells (the days of the months around in a paler text, a dot on the days that hold records,
// today, the picked day and the cell under the pointer in their colours). The picked day is the one
// stop of the grid in the Tab order; there the arrow keys move the pick, Page Up and Page Down step
// months and Home shows today. Each cell tells a screen reader its full date and whether it holds
// records.
class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    // Which days of the month shown hold records, one flag per day (read when the month changes and
    // when the owner asks for a refresh).
    using RecordDays = std::function<std::vector<bool>(const MonthGrid &grid)>;

    MonthCalendar(
        MonthGrid &grid, RecordDays recordDays, const OLMStyleUtil &style, QWidget *parent = nullptr);

    // Shows and picks the day, reading the record days again, and tells dayPicked.
    void showDay(QDate day);
    // Reads the record days again and draws the grid anew (after a save).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A day was picked: by a click, a key, the title, or showDay.
    void dayPicked(QDate day);
    // The month shown changed while the pick stayed (the arrow buttons, Page Up and Page Down).
    void monthShown(QDate firstDay);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepMonths(int months);
    void pickByUser(QDate day);
    void rebuild();
    void placeChildren();
    int lineHeight() const;

    MonthGrid &grid_;
    RecordDays recordDays_;
    const OLMStyleUtil &style_;
    std::vector<bool> recordFlags_;
    QToolButton *title_;
    QToolButton *back_;
    QToolButton *forward_;
    std::vector<QLabel *> weekdays_;
    std::vector<DayCell *> cells_;
};
