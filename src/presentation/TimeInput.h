#pragma once

#include "util/Result.h"
#include "util/Timestamp.h"

#include <QDate>
#include <QString>

// Dates and times as the user reads and writes them in the pickers: the locale's short forms, the
// same the lists and reports show, in the user's time zone. A day stands for its first moment.
namespace TimeInput {

enum class Precision { day, minute };

QString textOf(Timestamp t, Precision precision);

// The moment a typed text names. Refused with a message to show: a text that is no date (and time)
// of the locale's short form, and a time the clocks skip at a change to daylight-saving time, which
// a lenient reading would silently move by an hour.
Result<Timestamp> read(const QString &text, Precision precision);

// The moment a day picked in a calendar gives: the day's first moment, or, to the minute, the day at
// the time of day the field shows now (the first moment after the gap when that time is skipped).
Timestamp onDay(QDate day, Timestamp shown, Precision precision);

// The day a moment falls on, for the calendar to show.
QDate dayOf(Timestamp t);

// The day the calendar's weeks begin on: the working calendar's.
Qt::DayOfWeek firstDayOfWeek();

} // namespace TimeInput
