#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

class OLEintrag;
class OLMStyleUtil;

// The calendar's stacked bar chart of a month: one bar per day that holds records, in date order,
// each stacked from the hours of its tasks. Tasks are stacked by name, case ignored, in the user's
// collation; records without a task count under the empty name.
class MonthBars {
public:
    // The records of the month; each counts on the day it starts.
    static MonthBars of(std::span<OLEintrag *const> records, const OLMStyleUtil &style);

    const std::vector<QDate> &days() const { return days_; }
    // Sorted, case ignored; the order of the stack from the bottom.
    const QStringList &taskNames() const { return taskNames_; }
    const std::vector<QColor> &colours() const { return colours_; }
    double hours(std::size_t day, std::size_t task) const { return hours_[day][task]; }
    // Where a task's part of a day's bar begins: the hours of the tasks below it.
    double base(std::size_t day, std::size_t task) const;
    double tip(std::size_t day, std::size_t task) const { return base(day, task) + hours(day, task); }
    bool empty() const { return days_.empty(); }

    // The value axis: a day has 24 hours.
    static constexpr double hoursShown = 24;
    // The legend's rows: six names to a row.
    int legendRows() const { return int((taskNames_.size() + 5) / 6); }

    // Thirty shades, the five hues of a strength before the next strength; names take them in the
    // stack's order and start again after the thirtieth.
    static QColor colour(std::size_t index, const OLMStyleUtil &style);

private:
    std::vector<QDate> days_;
    QStringList taskNames_;
    std::vector<QColor> colours_;
    // [day][task]
    std::vector<std::vector<double>> hours_;
};
