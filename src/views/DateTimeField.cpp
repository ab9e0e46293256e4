#include "views/DateTimeField.h"

#include "util/Localization.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

DateTimeField::DateTimeField(TimeInput::Precision precision, const QString &accessibleName, QWidget *parent)
    : QWidget(parent)
    , precision_(precision)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(accessibleName);
    row->addWidget(edit_);
    calendarButton_ = new QToolButton(this);
    calendarButton_->setText(QStringLiteral("…"));
    calendarButton_->setAccessibleName(
        accessibleName + QStringLiteral(": ") + Localization::text("TIME_INPUT_CALENDAR"));
    calendarButton_->setToolTip(calendarButton_->accessibleName());
    row->addWidget(calendarButton_);
    setFocusProxy(edit_);
    setAccessibleName(accessibleName);

    connect(edit_, &QLineEdit::editingFinished, this, &DateTimeField::finishEditing);
    connect(calendarButton_, &QToolButton::clicked, this, &DateTimeField::openCalendar);
    display(shown_);
}

// Made when first opened: a window holds several fields, and a calendar is costly to build. It
// closes like a menu: on a pick, on Escape, or on a click elsewhere.
QCalendarWidget *DateTimeField::calendar()
{
    if (calendar_)
        return calendar_;
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setAccessibleName(calendarButton_->accessibleName());
    // Weeks begin on the working calendar's first day, as the week filter's do.
    calendar_->setFirstDayOfWeek(TimeInput::firstDayOfWeek());
    // A click picks a day; Enter on the keyboard does too.
    connect(calendar_, &QCalendarWidget::clicked, this, &DateTimeField::dayPicked);
    connect(calendar_, &QCalendarWidget::activated, this, &DateTimeField::dayPicked);
    return calendar_;
}

void DateTimeField::openCalendar()
{
    QCalendarWidget *days = calendar();
    {
        const QSignalBlocker quiet(days);
        days->setSelectedDate(TimeInput::dayOf(shown_));
    }
    days->move(mapToGlobal(QPoint(0, height())));
    days->show();
    days->setFocus();
}

void DateTimeField::setTimestamp(Timestamp t)
{
    shown_ = t;
    display(t);
}

void DateTimeField::display(Timestamp t)
{
    const QSignalBlocker quiet(edit_);
    edit_->setText(TimeInput::textOf(t, precision_));
    edit_->setModified(false);
}

bool DateTimeField::isBeingEdited() const
{
    return edit_->isModified();
}

// Leaving the field also ends an edit; an untouched text is no edit.
void DateTimeField::finishEditing()
{
    if (!edit_->isModified())
        return;
    edit_->setModified(false);
    const Result<Timestamp> typed = TimeInput::read(edit_->text(), precision_);
    if (!typed) {
        display(shown_);
        Q_EMIT refused(typed.error());
        return;
    }
    shown_ = typed.value();
    display(shown_);
    Q_EMIT editedByUser(shown_);
}

void DateTimeField::dayPicked(QDate day)
{
    calendar_->hide();
    shown_ = TimeInput::onDay(day, shown_, precision_);
    display(shown_);
    Q_EMIT editedByUser(shown_);
}
