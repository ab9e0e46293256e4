#pragma once

#include "util/Decimal.h"

#include <QStringView>

#include <optional>

// Amounts as the files write them: digits with '.' or ',' as the decimal point and no grouping
// ("45.5", "7,5", "-3"), optionally after a currency sign or before a currency code.
namespace FileNumbers {

// Nothing for a text that is no such number; check `text` for emptiness first.
std::optional<Decimal> amount(QStringView text);

} // namespace FileNumbers
