#include "reports/CsvLineWriter.h"

#include "util/DateTexts.h"
#include "util/WorkingCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

enum class Escaping { none, csv };

// Three bytes per UTF-16 unit is the most any unit needs (a pair of units is four bytes, ", " two).
constexpr qsizetype maxBytesPerUnit = 3;

char *putCodePoint(char *p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

// UTF-16 to UTF-8, escaping on the way. A lone surrogate becomes U+FFFD, as in every other UTF-8
// text the program writes.
char *putUtf8(char *p, QStringView value, Escaping escaping)
{
    const char16_t *in = value.utf16();
    const char16_t *const end = in + value.size();
    while (in != end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            if (escaping == Escaping::csv && unit == u'\n') {
                *p++ = ',';
                *p++ = ' ';
            } else if (escaping == Escaping::csv && unit == u'"') {
                *p++ = '\'';
            } else {
                *p++ = char(unit);
            }
        } else if (unit >= 0xD800 && unit < 0xDC00 && in != end && *in >= 0xDC00 && *in < 0xE000) {
            const char32_t low = *in++;
            p = putCodePoint(p, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit < 0xE000) {
            p = putCodePoint(p, 0xFFFD);
        } else {
            p = putCodePoint(p, unit);
        }
    }
    return p;
}

// At least `width` digits, zeros in front.
char *putDigits(char *p, long long value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        *p++ = '0';
    while (count > 0)
        *p++ = digits[--count];
    return p;
}

} // namespace

void appendEscapedForCsv(QByteArray &out, QStringView value)
{
    const qsizetype start = out.size();
    out.resize(start + value.size() * maxBytesPerUnit);
    out.truncate(putUtf8(out.data() + start, value, Escaping::csv) - out.constData());
}

char *CsvLineWriter::room(qsizetype bytes)
{
    const qsizetype start = out_.size();
    out_.resize(start + bytes);
    return out_.data() + start;
}

void CsvLineWriter::finishField(char *end)
{
    *end++ = separator_;
    out_.truncate(end - out_.constData());
}

void CsvLineWriter::text(QStringView value)
{
    char *p = room(value.size() * maxBytesPerUnit + 3);
    *p++ = '"';
    p = putUtf8(p, value, Escaping::csv);
    *p++ = '"';
    finishField(p);
}

void CsvLineWriter::ascii(std::string_view value)
{
    char *p = room(qsizetype(value.size()) + 3);
    *p++ = '"';
    p = std::copy(value.begin(), value.end(), p);
    *p++ = '"';
    finishField(p);
}

void CsvLineWriter::dateAndTime(Timestamp t)
{
    // Two dates on every line of a large export: the fields of the wall clock are cheap, a date
    // formatter is not. Years that do not take four plain digits go to the formatter.
    const LocalDateTime local = WorkingCalendar::components(t);
    if (local.year < 1 || local.year > 9999) {
        text(formattedShortDateAndTimeString(t));
        return;
    }
    char *p = room(19);
    *p++ = '"';
    p = putDigits(p, local.year, 4);
    *p++ = '-';
    p = putDigits(p, local.month, 2);
    *p++ = '-';
    p = putDigits(p, local.day, 2);
    *p++ = ' ';
    p = putDigits(p, local.hour, 2);
    *p++ = ':';
    p = putDigits(p, local.minute, 2);
    *p++ = '"';
    finishField(p);
}

void CsvLineWriter::durationForExport(double seconds)
{
    // Whole seconds, truncated and kept in the 32-bit range; nothing elapsed below zero.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    const long long whole
        = std::isnan(seconds) ? 0 : (long long)(std::trunc(std::clamp(seconds, lowest, highest)));
    const long long elapsed = std::max(whole, 0LL);
    char *p = room(24);
    *p++ = '"';
    p = putDigits(p, elapsed / 3600, 2);
    *p++ = ':';
    p = putDigits(p, elapsed % 3600 / 60, 2);
    *p++ = '"';
    finishField(p);
}

void CsvLineWriter::title(QStringView value)
{
    char *p = room(value.size() * maxBytesPerUnit + 1);
    finishField(putUtf8(p, value, Escaping::none));
}
