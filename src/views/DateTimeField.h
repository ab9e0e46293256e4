#pragma once

#include "presentation/TimeInput.h"
#include "util/Result.h"

#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date, or a date and time, as the user writes it in the locale's short form, with a calendar to
// pick the day from. Setting it from the program never signals; the user's finished edit gives
// either the new moment or the refusal to show, and a refused text gives way to the moment shown
// before.
class DateTimeField final : public QWidget {
    Q_OBJECT
public:
    DateTimeField(TimeInput::Precision precision, const QString &accessibleName, QWidget *parent = nullptr);

    void setTimestamp(Timestamp t);
    // Ends a typed edit now, as leaving the field does; nothing when nothing was typed.
    void finishEditing();
    // Text typed that is not finished yet.
    bool isBeingEdited() const;

    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *calendarButton() const { return calendarButton_; }
    QCalendarWidget *calendar();

Q_SIGNALS:
    void editedByUser(Timestamp t);
    void refused(const Error &error);

private:
    void openCalendar();
    void dayPicked(QDate day);
    void display(Timestamp t);

    TimeInput::Precision precision_;
    Timestamp shown_;
    QLineEdit *edit_ = nullptr;
    QToolButton *calendarButton_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
};
