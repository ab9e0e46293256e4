#pragma once

#include "util/Decimal.h"
#include "util/Result.h"
#include "util/Timestamp.h"

#include <QString>

// The values a user types on the command line, read strictly: a text that is not wholly one value is
// refused with a message that names the option and shows the expected form. Dates are local time.
namespace InputValues {

// A typed date or date and time: "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS".
struct Date {
    Timestamp moment; // the given time, or the day's first moment
    bool hasTimeOfDay;
};
Result<Date> date(const QString &text, const QString &option);
Result<Timestamp> timestamp(const QString &text, const QString &option);

// The canonical decimal form: digits with an optional point ("45.5", "-3", "NaN"), nothing else.
Result<Decimal> decimal(const QString &text, const QString &option);

Result<bool> yesNo(const QString &text, const QString &option);

// A whole number from `minimum` to `maximum`.
Result<int> integer(const QString &text, const QString &option, int minimum, int maximum);

// The type of an amount: "money" 0, "time" 1.
Result<int> amountType(const QString &text, const QString &option);

// "none": the attribute is to be made absent.
bool isNone(const QString &text);

} // namespace InputValues
