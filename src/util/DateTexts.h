#pragma once

#include "util/Timestamp.h"

#include <QDate>
#include <QString>

#include <optional>

class QTimeZone;

// Texts of timestamps in the user's locale (UserLocale) and the process's default time zone, and the
// parsing of such texts. Safe to call from any thread; each thread keeps its own formatters, rebuilt
// when the user's locale changes.

// The locale's short date ("3/5/24", "05.03.24").
QString formattedShortDateString(Timestamp t);
// The locale's short time ("2:07 PM", "14:07").
QString formattedShortTimestampStringLocalFormat(Timestamp t);
// "14:07" in every locale.
QString formattedShortTimestampString24hFormat(Timestamp t);
// One of the two above, on the 24-hour clock or the locale's.
QString formattedShortTimestampString(Timestamp t, bool clock24h);
// The locale's short date and time together ("3/5/24, 2:07 PM", "05.03.24, 14:07").
QString formattedShortDateAndTimeStringLocalFormat(Timestamp t);
// "2024-03-05 14:07" for every user: for exports and file names, which must not depend on the locale.
QString formattedShortDateAndTimeString(Timestamp t);

// Month name and year in the locale's form ("March 2024", "März 2024"); an invalid zone counts as UTC.
QString monthYearStringWithTimeZone(Timestamp t, const QTimeZone &timeZone);
QString monthYearString(Timestamp t);
// The full month name, a blank and the four-digit calendar year, in every locale ("March 2024",
// "März 2024"): reports head their month groups with it.
QString monthNameAndYearString(Timestamp t);

// The date in the locale's fullest form, weekday included ("Sunday, December 13, 2026"): what a
// screen reader says of a day.
QString fullDateString(Timestamp t);
// The month's name as it stands alone, a blank and the year ("December 2026"; in languages that
// inflect a month inside a date, the nominative): the title of a month calendar.
QString standaloneMonthNameAndYearString(Timestamp t);
// The narrowest name of t's weekday ("M", "D"): a month calendar's column heads.
QString narrowDayName(Timestamp t);

// The localised name of t's weekday.
QString localizedDayName(Timestamp t);

// A text in the locale's short date and time form, as a user would type it (plain spaces for no-break
// ones, a four-digit year); nothing unless the whole text is a date and time that exists.
std::optional<Timestamp> dateForShortDateTimeString(const QString &text);
// Whether a text that gives no timestamp names a date and time the user's clocks skip: the hour a
// change to daylight-saving time leaves out.
bool isSkippedShortDateTimeString(const QString &text);
// The calendar day a text in the locale's short date form names, also on a day whose midnight the
// time zone skips.
std::optional<QDate> civilDateForShortDateString(const QString &text);
// The localised weekday name of a text in the locale's short date form; empty when it does not parse.
QString dayNameForDateString(const QString &text);

// Two-digit day, month, hour (00 to 23) and minute; four-digit year.
QString dayComponentForDate(Timestamp t);
QString monthComponentForDate(Timestamp t);
QString yearComponentForDate(Timestamp t);
QString hourComponentForDate(Timestamp t);
QString minuteComponentForDate(Timestamp t);
