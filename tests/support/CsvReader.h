#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <vector>

// An independent reader of RFC 4180 CSV for tests of what the program writes. Records end at CR,
// LF or CR LF outside quotes; inside quotes everything up to the closing quote is the value, and a
// doubled quote is one quote. Each field remembers whether it was quoted, so "" and nothing differ.
namespace CsvReader {

struct Field {
    QString text;
    bool quoted = false;
    bool operator==(const Field &) const = default;
};
using Record = std::vector<Field>;

struct Parsed {
    std::vector<Record> records;
    QString error; // empty when the text was well formed and valid UTF-8
};

Parsed read(const QByteArray &utf8, QChar separator);

} // namespace CsvReader
