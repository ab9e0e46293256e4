/*
 * Turns durations in seconds into short texts and decimal hour values. Every public function first
 * reduces the double to whole seconds through wholeSeconds. The text forms split those seconds
 * with integer division into days, hours and minutes, each padded to two digits. The decimal forms
 * divide by 3600 as Decimal and use the locale formatter of DecimalFormatting.
 */
#include "util/DurationTexts.h"

#include "util/DecimalFormatting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int secondsPerDay = 86400;
constexpr int secondsPerHour = 3600;
constexpr int secondsPerMinute = 60;

// Truncated toward zero; durations beyond the 32-bit range never arise from records, but must not
// overflow either.
int wholeSeconds(double seconds)
{
    // Checked first because std::clamp passes NaN through unchanged, and converting NaN to int is
    // undefined.
    if (std::isnan(seconds))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return int(std::trunc(std::clamp(seconds, lowest, highest)));
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

struct HoursAndMinutes {
    int hours;
    int minutes;
};

// Negative parts count as zero, so a negative duration reads as nothing elapsed.
HoursAndMinutes totalHoursAndMinutes(int seconds)
{
    // Example: 99000 s is one day plus 12600 s, so 24 + 3 = 27 hours and 30 minutes. A negative
    // input truncates toward zero into parts of zero or less, which max turns into zero.
    const int hours = seconds / secondsPerDay * 24 + seconds % secondsPerDay / secondsPerHour;
    const int minutes = seconds % secondsPerDay % secondsPerHour / secondsPerMinute;
    return {std::max(hours, 0), std::max(minutes, 0)};
}

QString hoursAndMinutesText(int seconds)
{
    const HoursAndMinutes total = totalHoursAndMinutes(seconds);
    return twoDigits(total.hours) + QStringLiteral("h ") + twoDigits(total.minutes) + QLatin1Char('m');
}

QString daysText(int seconds)
{
    const int days = seconds / secondsPerDay;
    const int rest = seconds % secondsPerDay;
    const int hours = rest / secondsPerHour;
    const int minutes = rest % secondsPerHour / secondsPerMinute;
    // Example: 93900 s gives "01d 02h 05m". Durations under a minute, zero and negative ones
    // included, fall through to "00h 00m".
    if (seconds >= secondsPerDay)
        return twoDigits(days) + QStringLiteral("d ") + twoDigits(hours) + QStringLiteral("h ")
            + twoDigits(minutes) + QLatin1Char('m');
    if (rest >= secondsPerHour)
        return twoDigits(hours) + QStringLiteral("h ") + twoDigits(minutes) + QLatin1Char('m');
    if (rest % secondsPerHour >= secondsPerMinute)
        return twoDigits(minutes) + QLatin1Char('m');
    return hoursAndMinutesText(seconds);
}

} // namespace

QString formatNSTimeIntervalAsNSString(double seconds, int accuracy)
{
    const int s = wholeSeconds(seconds);
    // Truncated to whole hours: 5400 s gives "01h". A duration under an hour falls through to
    // hours and minutes.
    if (accuracy == HOURS_ACCURACY && s >= secondsPerHour)
        return twoDigits(s / secondsPerHour) + QLatin1Char('h');
    if (accuracy == DAYS_ACCURACY)
        return daysText(s);
    return hoursAndMinutesText(s);
}

QString formatNSTimeIntervalAsNSStringForExport(double seconds, int)
{
    const HoursAndMinutes total = totalHoursAndMinutes(wholeSeconds(seconds));
    return twoDigits(total.hours) + QLatin1Char(':') + twoDigits(total.minutes);
}

Decimal formatNSTimeIntervalAsDecimalNumber(double seconds)
{
    return Decimal::fromInt(wholeSeconds(seconds)) / Decimal::fromInt(secondsPerHour);
}

QString formatNSTimeIntervalAsDecimalString(double seconds)
{
    return decimalNumberToCurrencyStringWithoutSymbol(formatNSTimeIntervalAsDecimalNumber(seconds));
}

QString formatNSTimeIntervalAsDecimalStringWithSymbol(double seconds)
{
    return formatNSTimeIntervalAsDecimalString(seconds) + QLatin1Char('h');
}
