#pragma once

#include "util/Timestamp.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The month calendar without its widget: which month is shown, which day is picked, and the grid of
// day cells, weeks from Monday. The month shown and the day picked are separate: stepping months
// moves only the first, picking a day of another month shows that month. Dates are calendar days,
// so the length of a day around a change of daylight saving plays no part.
class MonthGrid {
public:
    enum class Belongs { previousMonth, shownMonth, nextMonth };
    struct Cell {
        QDate date;
        Belongs belongs;
        int row;
        int column; // 0 Monday ... 6 Sunday
        bool today;
        bool picked;
        // Only days of the month shown carry the record dot.
        bool hasRecords;
        bool marked;
    };

    // Shows the picked day's month.
    MonthGrid(QDate picked, QDate today);

    // The first day of the month shown.
    QDate shownMonth() const { return shownMonth_; }
    QDate picked() const { return picked_; }
    QDate today() const { return today_; }
    // The day changes at midnight while the calendar stays open.
    void setToday(QDate today) { today_ = today; }

    // The last days of the month before that fill the first week: none when the month begins on a
    // Monday, six when it begins on a Sunday.
    int leadCount() const;
    // The first days of the next month after the last one: one when the month ends on a Saturday,
    // a whole week when it ends on a Sunday.
    int trailCount() const;
    // Every cell in grid order, leading days first. `recordDays` holds one flag per day of the
    // month shown, day 1 first (missing days count as without records).
    std::vector<Cell> cells(const std::vector<bool> &recordDays) const;

    // The month shown moves by whole months, across years; the picked day stays.
    void stepMonths(int months);
    // Picks the day and shows its month.
    void pick(QDate day);
    // Moves the pick by days (the arrow keys: one for a day, seven for a week).
    void movePick(int days) { pick(picked_.addDays(days)); }
    // The title's click and the Home key: today, picked and shown.
    void showToday() { pick(today_); }

    // The days the owner marks with a small dot of their own.
    void setMarked(std::vector<QDate> marked) { marked_ = std::move(marked); }

    // From the first moment of the month shown to its last, to read which days hold records.
    Timestamp shownMonthStart() const;
    Timestamp shownMonthEnd() const;
    // The first moment of a calendar day on the user's clock.
    static Timestamp startOf(QDate day);
    // The calendar day of a moment on the user's clock.
    static QDate dayOf(Timestamp moment);

    // The title: the month's name and the year ("December 2026").
    QString title() const;
    // The seven narrow weekday names, Monday first.
    static QStringList weekdayTitles();

private:
    QDate shownMonth_;
    QDate picked_;
    QDate today_;
    std::vector<QDate> marked_;
};
