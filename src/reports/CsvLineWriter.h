#pragma once

#include "util/Timestamp.h"

#include <QByteArray>
#include <QStringView>

#include <string_view>

// Appends the fields of one line of the CSV export, as UTF-8, to a buffer the caller keeps (one
// buffer for the whole file, so nothing is copied per field). Every field is followed by the
// separator. A present value is quoted after the export's escaping: a line feed becomes ", " and a
// double quote an apostrophe; a carriage return stays. An absent value is written as nothing.
class CsvLineWriter {
public:
    CsvLineWriter(QByteArray &out, char separator)
        : out_(out)
        , separator_(separator)
    {
    }

    void absent() { out_.append(separator_); }
    void text(QStringView value);
    // A value known to hold neither quotes nor line feeds (numbers): quoted, not escaped.
    void ascii(std::string_view value);
    // The local time as "2024-03-05 14:07", the same text as formattedShortDateAndTimeString.
    void dateAndTime(Timestamp t);
    // Whole hours and minutes as "01:30", the same text as formatNSTimeIntervalAsNSStringForExport.
    void durationForExport(double seconds);
    // A header title: exactly as given, neither quoted nor escaped.
    void title(QStringView value);
    void endLine() { out_.append('\r'); }

private:
    // Space for at most `bytes` more bytes at the end of the buffer, and where writing starts.
    char *room(qsizetype bytes);
    // Ends the field at `end` (after the closing quote) with the separator and gives back the rest.
    void finishField(char *end);

    QByteArray &out_;
    char separator_;
};

// The escaped form of one value, without the quotes, appended as UTF-8.
void appendEscapedForCsv(QByteArray &out, QStringView value);
