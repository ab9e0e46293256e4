#pragma once

#include "util/Decimal.h"

#include <QString>

// Durations are seconds; the accuracy picks the form of the text (seconds per unit).
inline constexpr int DAYS_ACCURACY = 86400;
inline constexpr int HOURS_ACCURACY = 3600;
inline constexpr int MINUTES_ACCURACY = 60;

// Whole seconds only (59.9 s counts as 59 s); a negative duration reads as zero.
// HOURS_ACCURACY: "08h" from one hour on; DAYS_ACCURACY: "01d 02h 05m", "01h 01m" or "02m" as far as
// the larger units are present; every other accuracy, and the shorter durations of those two:
// total hours and minutes, "27h 30m", "00h 00m".
QString formatNSTimeIntervalAsNSString(double seconds, int accuracy);

// Total hours and minutes for exports, "27:05", whatever the accuracy.
QString formatNSTimeIntervalAsNSStringForExport(double seconds, int accuracy);

// Hours as a decimal: the whole seconds (truncated toward zero) divided by 3600 ("5400 s" is 1.5).
Decimal formatNSTimeIntervalAsDecimalNumber(double seconds);
// Those hours in the locale's decimal style with exactly two decimals ("1.50", "1,50").
QString formatNSTimeIntervalAsDecimalString(double seconds);
// The same with an "h" behind ("1,50h").
QString formatNSTimeIntervalAsDecimalStringWithSymbol(double seconds);
