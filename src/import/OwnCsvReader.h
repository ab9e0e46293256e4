#pragma once

#include "import/ImportRow.h"

#include <QString>

#include <vector>

// Our own CSV export read back, with either separator, in English or German column titles, with or
// without the columns of rates, amounts and revenue: the columns are found by their titles. Start
// and stop are the user's wall clock ("2024-03-15 08:30"); rates are canonical decimals, surcharges
// and deductions plain decimals with the locale's point; the duration and revenue columns follow
// from the rest and are not read.
namespace OwnCsvReader {

// Whether the header line is ours: it names at least the start, stop and job columns.
bool recognises(const std::vector<QString> &header);

ImportFile read(const QString &text);

} // namespace OwnCsvReader
