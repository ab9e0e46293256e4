/*
 * Places the month calendar beside its bar chart, above the record list, all fed by one calendar
 * presenter. The presenter calls refresh() through its view observer. refresh() compares a Drawn
 * snapshot of month, picked day, month version and appearance with what each part last drew, and
 * redraws only the parts whose inputs changed.
 */
#include "views/CalendarView.h"

#include "presentation/CalendarViewPresenter.h"
#include "presentation/OLMStyleUtil.h"
#include "util/Localization.h"
#include "views/MonthBarChart.h"
#include "views/MonthCalendar.h"
#include "views/RecordListPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CalendarView::CalendarView(
    CalendarViewPresenter &presenter, RecordFormPresenter &form, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , style_(style)
{
    setObjectName(QStringLiteral("calendarView"));
    // Made in the order they are read, which is the order Tab runs through them: the calendar, the
    // list, the form, the buttons.
    calendar_ = new MonthCalendar(
        presenter.grid(), [this](const MonthGrid &) { return presenter_.recordDays(); }, style, this);
    calendar_->setObjectName(QStringLiteral("monthCalendar"));
    chart_ = new MonthBarChart(this);
    chart_->setObjectName(QStringLiteral("monthBarChart"));
    list_ = new RecordListPane(presenter, form, Localization::text("CALENDAR_HELP"), this);

    // The calendar changed the grid itself and has drawn it: only the presenter follows.
    connect(calendar_, &MonthCalendar::dayPicked, this, [this](QDate day) {
        // Noted before the presenter reacts, so the refresh it triggers finds the calendar already
        // current and leaves it alone.
        calendarDrawn_ = now();
        presenter_.dayPickedByUser(day);
    });
    connect(calendar_, &MonthCalendar::monthShown, this, [this] {
        calendarDrawn_ = now();
        presenter_.followShownMonth();
    });

    auto *top = new QHBoxLayout;
    top->addWidget(calendar_);
    top->addWidget(chart_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);

    // Set last, once every part that refresh() touches exists.
    presenter_.setViewObserver([this] { refresh(); });
}

CalendarView::~CalendarView()
{
    // Cleared so that the presenter cannot call refresh() on a destroyed view.
    presenter_.setViewObserver({});
    for (QObject *part : findChildren<QObject *>())
        part->disconnect(this);
}

CalendarView::Drawn CalendarView::now() const
{
    return {presenter_.grid().shownMonth(), presenter_.grid().picked(), presenter_.monthVersion(),
        style_.appearance()};
}

void CalendarView::refresh()
{
    const MonthBars &bars = presenter_.monthBars(style_);
    const Drawn current = now();
    if (current != calendarDrawn_) {
        calendarDrawn_ = current;
        calendar_->refresh();
    }
    // The picked day is left out, so picking another day of the same month keeps the chart as it
    // was drawn.
    if (current.monthVersion != chartDrawn_.monthVersion || current.appearance != chartDrawn_.appearance
        || current.shownMonth != chartDrawn_.shownMonth) {
        chartDrawn_ = current;
        chart_->setBars(bars);
        chart_->setVisible(!bars.empty());
    }
    list_->refresh();
}
