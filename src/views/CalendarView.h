#pragma once

#include "presentation/ColorSet.h"

#include <QDate>
#include <QWidget>

#include <cstdint>

class CalendarViewPresenter;
class MonthBarChart;
class MonthCalendar;
class OLMStyleUtil;
class RecordFormPresenter;
class RecordListPane;

// The calendar tab: the month calendar with a dot on the days that hold records and, beside it, the
// stacked bars of the month's hours per day and task (hidden for a month without records); under
// them the picked day's records with their form, totals and actions (RecordListPane). A thin layer
// over the calendar presenter: the calendar and the chart are drawn anew only when the month, the
// pick or the month's data changed.
class CalendarView final : public QWidget {
    Q_OBJECT
public:
    CalendarView(CalendarViewPresenter &presenter, RecordFormPresenter &form, const OLMStyleUtil &style,
        QWidget *parent = nullptr);
    ~CalendarView() override;

    void refresh();

private:
    // What the calendar and the chart show: drawn anew when it differs.
    struct Drawn {
        QDate shownMonth;
        QDate picked;
        std::uint64_t monthVersion = 0;
        Appearance appearance = Appearance::light;
        bool operator==(const Drawn &) const = default;
    };
    Drawn now() const;

    CalendarViewPresenter &presenter_;
    const OLMStyleUtil &style_;
    MonthCalendar *calendar_ = nullptr;
    MonthBarChart *chart_ = nullptr;
    RecordListPane *list_ = nullptr;
    Drawn calendarDrawn_;
    Drawn chartDrawn_;
};
