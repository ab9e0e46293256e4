#pragma once

#include "import/CsvLines.h"
#include "import/ImportReading.h"

#include <functional>
#include <vector>

// The frame of the CSV readers of the import: the header gives the columns, and every later line
// that has the header's fields (and no quote left open) becomes a row with its line number, which
// `readLine(reading, fields, text, row)` fills and then refuses or takes; other lines are refused.
template <class ReadLine>
ImportFile readCsvRows(ImportKind kind, const QString &text, QChar separator,
    const std::function<void(const std::vector<QString> &header)> &readHeader, ReadLine readLine)
{
    ImportReading reading(kind);
    CsvLines lines(text, separator);
    CsvLines::Line line;
    if (!lines.next(line))
        return reading.finish();
    readHeader(line.fields);
    const std::size_t headerFields = line.fields.size();
    while (lines.next(line)) {
        const QStringView lineText = lines.textOf(line);
        if (line.brokenQuote || line.fields.size() < headerFields) {
            reading.refuse(line.number, lineText, RefusalReason::badFields);
            continue;
        }
        ImportRow row;
        row.line = line.number;
        readLine(reading, line.fields, lineText, std::move(row));
    }
    return reading.finish();
}
