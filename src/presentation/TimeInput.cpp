/*
 * Converts picker text and calendar days to timestamps and back, using the locale's short date
 * texts and the working calendar's wall-clock fields. At day precision the result is always
 * beginOfTheDay of that day's noon, so no midnight is ever built directly.
 */
#include "presentation/TimeInput.h"

#include "util/Clock.h"
#include "util/DateTexts.h"
#include "util/Localization.h"
#include "util/PeriodBounds.h"
#include "util/WorkingCalendar.h"

namespace TimeInput {

namespace {

// The first placeholder takes the typed text and the second, when given, an example in the
// expected form. The error always has code 1 in the TimeInput domain.
Error refusal(const char *key, const QString &first, const QString &second = {})
{
    QString message = Localization::text(key).arg(first);
    if (!second.isEmpty())
        message = message.arg(second);
    return Error{QStringLiteral("TimeInput"), 1, message, {}, nullptr};
}

// Noon exists on every day, also where the clocks skip midnight.
Timestamp noonOf(QDate day)
{
    LocalDateTime local;
    local.year = day.year();
    local.month = day.month();
    local.day = day.day();
    local.hour = 12;
    return WorkingCalendar::timestampFrom(local);
}

} // namespace

QString textOf(Timestamp t, Precision precision)
{
    return precision == Precision::day ? formattedShortDateString(t)
                                       : formattedShortDateAndTimeStringLocalFormat(t);
}

Result<Timestamp> read(const QString &text, Precision precision)
{
    // The trimmed text is what gets parsed, and it is also what a refusal quotes.
    const QString typed = text.trimmed();
    if (precision == Precision::day) {
        if (const std::optional<QDate> day = civilDateForShortDateString(typed))
            return beginOfTheDay(noonOf(*day));
        return refusal("TIME_INPUT_NOT_A_DATE", typed, textOf(Clock::now(), precision));
    }
    if (const std::optional<Timestamp> moment = dateForShortDateTimeString(typed))
        return *moment;
    // A text that fails to parse because it names a time the clock change skips gets its own
    // message, with no example time.
    if (isSkippedShortDateTimeString(typed))
        return refusal("TIME_INPUT_SKIPPED", typed);
    return refusal("TIME_INPUT_NOT_A_TIME", typed, textOf(Clock::now(), precision));
}

Timestamp onDay(QDate day, Timestamp shown, Precision precision)
{
    if (precision == Precision::day)
        return beginOfTheDay(noonOf(day));
    // This keeps the shown moment's time of day and replaces only year, month and day.
    LocalDateTime local = WorkingCalendar::components(shown);
    local.year = day.year();
    local.month = day.month();
    local.day = day.day();
    return WorkingCalendar::timestampFrom(local);
}

QDate dayOf(Timestamp t)
{
    const LocalDateTime local = WorkingCalendar::components(t);
    return QDate(local.year, local.month, local.day);
}

Qt::DayOfWeek firstDayOfWeek()
{
    // 1 Sunday ... 7 Saturday, to Qt's 1 Monday ... 7 Sunday.
    const int first = WorkingCalendar::firstWeekday();
    // For example, 1 (Sunday) becomes 7 and 2 (Monday) becomes 1.
    return static_cast<Qt::DayOfWeek>(first == 1 ? 7 : first - 1);
}

} // namespace TimeInput
