/*
 * Splits CSV text into records with a cursor, pos_, that only moves forward. A running line count
 * tells each record where it began. next() skips blank lines, then reads characters in a quoted or
 * unquoted state until it meets an unquoted line end or the end of the text, and records where the
 * record's text lies.
 */
#include "import/CsvLines.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

CsvLines::CsvLines(QString text, QChar separator)
    : text_(std::move(text))
    , separator_(separator)
{
    // A leading byte order mark is stepped over, so it never joins the first field.
    if (text_.startsWith(QChar(0xFEFF)))
        pos_ = 1;
}

void CsvLines::skipLineEnd()
{
    // Called only with pos_ on a CR or LF.
    if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n')
        ++pos_;
    ++pos_;
    ++lineNumber_;
}

bool CsvLines::next(Line &line)
{
    const qsizetype size = text_.size();
    while (pos_ < size && isLineEnd(text_[pos_]))
        skipLineEnd();
    if (pos_ >= size)
        return false;

    line.number = lineNumber_;
    line.begin = pos_;
    line.fields.clear();
    line.brokenQuote = false;
    QString field;
    bool quoted = false;
    while (pos_ < size) {
        const QChar c = text_[pos_];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote: "a""b" reads as a"b.
                if (pos_ + 1 < size && text_[pos_ + 1] == u'"') {
                    field.append(u'"');
                    pos_ += 2;
                    continue;
                }
                quoted = false;
                ++pos_;
                continue;
            }
            if (isLineEnd(c)) {
                // A line end inside quotes belongs to the value; CR LF stays as it was written.
                if (c == u'\n' || pos_ + 1 >= size || text_[pos_ + 1] != u'\n')
                    ++lineNumber_;
            }
            field.append(c);
            ++pos_;
            continue;
        }
        if (isLineEnd(c))
            break;
        if (c == separator_) {
            line.fields.push_back(std::move(field));
            field = QString();
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else {
            field.append(c);
        }
        ++pos_;
    }
    // A quote still open at the end of the text marks the record broken, and the field keeps
    // whatever was read.
    line.brokenQuote = quoted;
    line.fields.push_back(std::move(field));
    line.end = pos_;
    if (pos_ < size)
        skipLineEnd();
    return true;
}

QStringView CsvLines::textOf(const Line &line) const
{
    return QStringView(text_).mid(line.begin, line.end - line.begin);
}

QChar CsvLines::separatorOf(QStringView headerLine)
{
    // A tie goes to the comma, so a line with neither character yields ','.
    return headerLine.count(u';') > headerLine.count(u',') ? QChar(u';') : QChar(u',');
}

QStringView CsvLines::firstLine(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    qsizetype end = 0;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    return text.left(end);
}
