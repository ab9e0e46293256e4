/*
 * Parses CSV for tests in a single pass over text that is first decoded from UTF-8. A quote opens
 * a quoted field only at the start of a field. Fields are added to the current record, and the
 * record is closed at each line break and at the end of the text. The first problem sets `error`
 * and returns at once, keeping the records already completed.
 */
#include "support/CsvReader.h"

#include <QStringDecoder>

namespace CsvReader {

namespace {

bool endsRecord(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

Parsed read(const QByteArray &utf8, QChar separator)
{
    Parsed result;
    // A byte-order mark is kept, so that it shows in the first field instead of vanishing.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // With ConvertInitialBom, a leading byte-order mark is kept as U+FEFF at the start of the
    // text.
    const QString text = decoder(utf8);
    // Invalid UTF-8 gives the error and no records at all.
    if (decoder.hasError()) {
        result.error = QStringLiteral("invalid UTF-8");
        return result;
    }

    // Empty input never enters the loop and yields zero records, not one empty record.
    const qsizetype n = text.size();
    qsizetype i = 0;
    Record record;
    while (i < n) {
        Field field;
        if (text[i] == QLatin1Char('"')) {
            field.quoted = true;
            ++i;
            for (;;) {
                if (i >= n) {
                    result.error = QStringLiteral("unterminated quoted field");
                    return result;
                }
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote inside quotes adds one quote: "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field.text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text += text[i++];
            }
        } else {
            // An unquoted field stops at the separator or a line break. Two separators in a row
            // give an empty, unquoted field.
            while (i < n && text[i] != separator && !endsRecord(text[i])) {
                if (text[i] == QLatin1Char('"')) {
                    result.error = QStringLiteral("quote inside an unquoted field at %1").arg(i);
                    return result;
                }
                field.text += text[i++];
            }
        }
        record.push_back(std::move(field));

        // The text ends right after a field, so the last record closes without a line break. "a\n"
        // therefore gives one record, because the loop ends after the break.
        if (i >= n) {
            result.records.push_back(std::move(record));
            return result;
        }
        if (text[i] == separator) {
            ++i;
            // A trailing separator means one more, empty field: "a," gives the two fields "a" and
            // "".
            if (i >= n) {
                record.push_back(Field{});
                result.records.push_back(std::move(record));
                return result;
            }
            continue;
        }
        if (endsRecord(text[i])) {
            // CR LF counts as one break, and a lone CR or LF also ends the record. A blank line in
            // the middle gives a record holding one empty field.
            i += (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            result.records.push_back(std::move(record));
            record = Record{};
            continue;
        }
        // Only a closing quote can leave the scanner on another character, as in "a"b.
        result.error = QStringLiteral("text after a closing quote at %1").arg(i);
        return result;
    }
    return result;
}

} // namespace CsvReader
