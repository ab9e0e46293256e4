#include "cli/InputValues.h"

#include "cli/CliFailure.h"
#include "util/PeriodBounds.h"
#include "util/WorkingCalendar.h"

#include <QDate>
#include <QRegularExpression>

namespace InputValues {
namespace {

bool sameWallClock(const LocalDateTime &a, const LocalDateTime &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
        && a.minute == b.minute && a.second == b.second;
}

// The whole text and nothing else: a bare "$" would also let a line end through.
QRegularExpression wholeText(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

} // namespace

Result<Date> date(const QString &text, const QString &option)
{
    static const QRegularExpression form
        = wholeText("(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?");
    const QRegularExpressionMatch match = form.match(text);
    const auto malformed = [&] {
        return CliFailure::usage(CliFailure::text("CLI_ERROR_DATE", {option, text}));
    };
    if (!match.hasMatch())
        return malformed();
    LocalDateTime local;
    local.year = match.captured(1).toInt();
    local.month = match.captured(2).toInt();
    local.day = match.captured(3).toInt();
    const bool hasTimeOfDay = match.hasCaptured(4);
    if (hasTimeOfDay) {
        local.hour = match.captured(4).toInt();
        local.minute = match.captured(5).toInt();
        local.second = match.hasCaptured(6) ? match.captured(6).toInt() : 0;
    }
    if (!QDate(local.year, local.month, local.day).isValid() || local.hour > 23 || local.minute > 59
        || local.second > 59)
        return malformed();
    // A day begins at its first moment, which is not midnight where daylight saving skips midnight
    // (8 September 2024 in Santiago begins at 01:00); its noon is always there to find the day by.
    if (!hasTimeOfDay) {
        local.hour = 12;
        return Date{beginOfTheDay(WorkingCalendar::timestampFrom(local)), false};
    }
    const Timestamp moment = WorkingCalendar::timestampFrom(local);
    // A wall time that daylight saving skips would silently become another time.
    if (!sameWallClock(WorkingCalendar::components(moment), local))
        return CliFailure::usage(CliFailure::text("CLI_ERROR_DATE_SKIPPED", {option, text}));
    return Date{moment, true};
}

Result<Timestamp> timestamp(const QString &text, const QString &option)
{
    Result<Date> parsed = date(text, option);
    if (!parsed)
        return parsed.error();
    return parsed->moment;
}

Result<Decimal> decimal(const QString &text, const QString &option)
{
    const std::string digits = text.toStdString();
    const std::optional<Decimal> number = Decimal::fromString(digits);
    if (!number)
        return CliFailure::usage(CliFailure::text("CLI_ERROR_DECIMAL", {option, text}));
    // Not-a-number is what a failed calculation leaves behind, never an amount a user means.
    if (number->isNaN())
        return CliFailure::usage(CliFailure::text("CLI_ERROR_DECIMAL_NAN", {option}));
    // A number is kept with 38 significant digits; more would be rounded without a word.
    if (!number->isExactly(digits))
        return CliFailure::usage(CliFailure::text("CLI_ERROR_DECIMAL_INEXACT", {option, text}));
    return *number;
}

Result<bool> yesNo(const QString &text, const QString &option)
{
    if (text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("no"))
        return false;
    return CliFailure::usage(CliFailure::text("CLI_ERROR_YES_NO", {option, text}));
}

Result<int> integer(const QString &text, const QString &option, int minimum, int maximum)
{
    static const QRegularExpression form = wholeText("[+-]?\\d{1,9}");
    if (form.match(text).hasMatch()) {
        const int value = text.toInt();
        if (value >= minimum && value <= maximum)
            return value;
    }
    return CliFailure::usage(CliFailure::text(
        "CLI_ERROR_INTEGER", {option, text, QString::number(minimum), QString::number(maximum)}));
}

Result<int> amountType(const QString &text, const QString &option)
{
    if (text == QLatin1String("money"))
        return 0;
    if (text == QLatin1String("time"))
        return 1;
    return CliFailure::usage(CliFailure::text("CLI_ERROR_AMOUNT_TYPE", {option, text}));
}

bool isNone(const QString &text)
{
    return text == QLatin1String("none");
}

} // namespace InputValues
