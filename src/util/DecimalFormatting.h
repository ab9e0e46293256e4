#pragma once

#include "util/Decimal.h"

#include <QString>

#include <optional>

// The texts of decimal numbers in the user's locale. Every text operation gives the text of
// "DECIMAL_NULL" for an absent number; NaN shows as the locale's not-a-number text. Money goes to
// the formatter as its exact digit string, never through a double. Safe to call from any thread.

// Currency style of the locale with exactly two decimals, rounded half to even ("1.234,50 €").
QString decimalNumberToCurrencyStringWithSymbol(const std::optional<Decimal> &number);
// Decimal style of the locale with grouping and exactly two decimals, rounded half to even ("1.234,50").
QString decimalNumberToCurrencyStringWithoutSymbol(const std::optional<Decimal> &number);
// Same as decimalNumberToCurrencyStringWithSymbol; the currency is the locale's.
QString decimalNumberToStringWithCurrency(
    const std::optional<Decimal> &number, const QString &currencyUnused);
// Same as decimalNumberToCurrencyStringWithoutSymbol.
QString decimalNumberToStringRounded(const std::optional<Decimal> &number);
// Every significant digit, the locale's decimal separator, no grouping, no added zeros ("12,5").
QString decimalNumberToString(const std::optional<Decimal> &number);

// The text read as the decimal style of the locale writes it ("1.234,5" in German). Surrounding
// blanks are ignored; a text that is not wholly a number gives zero.
Decimal decimalNumberFromString(const QString &text);
// The same reading, but nothing for a text that is empty or not wholly a number, so that a form
// can refuse it instead of storing zero.
std::optional<Decimal> decimalNumberFromStringIfValid(const QString &text);

// The presence test of every stored amount: present and not NaN. A present zero is present.
bool isNotNilOrNull(const std::optional<Decimal> &number);
// True for a number that is not NaN. An absent number is no number either, so it gives false.
bool isValueADecimalNumber(const std::optional<Decimal> &number);
