/*
 * Parses the dates, times of day, durations and compact UTC stamps of imported files with small
 * digit readers that ignore locale. Wall-clock values become timestamps through the working
 * calendar. LocalTimes caches each day's UTC offset by Julian day: when midnight and 23:59:59
 * share an offset, later times that day are converted by arithmetic alone; otherwise every time
 * asks the calendar.
 */
#include "import/FileDates.h"

#include "util/WorkingCalendar.h"

#include <QDate>

#include <array>

namespace {

// The digits of text[from, from + count) as a number; nothing if any of them is no digit.
std::optional<int> digits(QStringView text, qsizetype from, qsizetype count)
{
    if (from < 0 || count <= 0 || from + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Splits "a<sep>b<sep>c" into numbers; every part one to four digits.
template <std::size_t N> std::optional<std::array<int, N>> numbers(QStringView text, char16_t separator)
{
    std::array<int, N> parts{};
    qsizetype from = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // The last part runs to the end of the text, so trailing characters fail the digit check.
        // A missing separator gives -1, and a part longer than four characters is refused; an
        // empty part fails in digits().
        qsizetype to = i + 1 < N ? text.indexOf(QChar(separator), from) : text.size();
        if (to < 0 || to - from > 4)
            return std::nullopt;
        const std::optional<int> part = digits(text, from, to - from);
        if (!part)
            return std::nullopt;
        parts[i] = *part;
        from = to + 1;
    }
    return parts;
}

std::optional<QDate> date(QStringView text)
{
    text = text.trimmed();
    std::optional<QDate> result;
    // Dashes are read year-month-day and dots day.month.year. Slashes are read month/day/year
    // unless the first part exceeds 31, so 2024/03/15 is read year first.
    if (auto iso = numbers<3>(text, u'-'))
        result = QDate((*iso)[0], (*iso)[1], (*iso)[2]);
    else if (auto us = numbers<3>(text, u'/'))
        result = (*us)[0] > 31 ? QDate((*us)[0], (*us)[1], (*us)[2]) : QDate((*us)[2], (*us)[0], (*us)[1]);
    else if (auto european = numbers<3>(text, u'.'))
        result = QDate((*european)[2], (*european)[1], (*european)[0]);
    // QDate marks impossible days such as 2024-02-30 invalid. Years below 1000 are refused, which
    // also excludes two-digit years.
    if (!result || !result->isValid() || result->year() < 1000)
        return std::nullopt;
    return result;
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

std::optional<TimeOfDay> timeOfDay(QStringView text)
{
    text = text.trimmed();
    std::optional<bool> afternoon;
    if (text.endsWith(u"AM", Qt::CaseInsensitive) || text.endsWith(u"PM", Qt::CaseInsensitive)) {
        afternoon = text.endsWith(u"PM", Qt::CaseInsensitive);
        text = text.chopped(2).trimmed();
    }
    TimeOfDay time;
    // Three parts are tried before two, because a two-part read of 08:30:00 fails on its over-long
    // last part.
    if (auto hms = numbers<3>(text, u':'))
        time = {(*hms)[0], (*hms)[1], (*hms)[2]};
    else if (auto hm = numbers<2>(text, u':'))
        time = {(*hm)[0], (*hm)[1], 0};
    else
        return std::nullopt;
    if (afternoon) {
        if (time.hour < 1 || time.hour > 12)
            return std::nullopt;
        // This maps 12 AM to 0, keeps 12 PM as 12, and turns 8 PM into 20.
        time.hour = time.hour % 12 + (*afternoon ? 12 : 0);
    }
    if (time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

constexpr qint64 secondsPerDay = 86400;

// The wall clock's fields read as if they were UTC.
qint64 asIfUtc(const QDate &day, int hour, int minute, int second)
{
    // Counts days since 1970-01-01 times 86400, then adds the clock fields with no zone applied,
    // so 1970-01-02 01:00:00 gives 90000.
    return (day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * secondsPerDay + hour * 3600 + minute * 60
        + second;
}

qint64 offsetAt(const QDate &day, int hour, int minute, int second)
{
    const Timestamp moment = WorkingCalendar::timestampFrom(
        LocalDateTime{day.year(), day.month(), day.day(), hour, minute, second});
    // The offset is the as-if-UTC value minus the real timestamp; a wall clock one hour ahead of
    // UTC gives 3600.
    return asIfUtc(day, hour, minute, second) - qint64(moment.secondsSinceEpoch());
}

} // namespace

namespace FileDates {

std::optional<Timestamp> LocalTimes::dateAndTime(QStringView dateText, QStringView timeText)
{
    const std::optional<QDate> day = date(dateText);
    const std::optional<TimeOfDay> time = timeOfDay(timeText);
    if (!day || !time)
        return std::nullopt;
    auto offset = steadyOffsets_.constFind(day->toJulianDay());
    if (offset == steadyOffsets_.cend()) {
        const qint64 first = offsetAt(*day, 0, 0, 0);
        const qint64 last = offsetAt(*day, 23, 59, 59);
        // On a day whose offsets run from 3600 to 7200, nullopt is cached and every time that day
        // goes through the calendar.
        offset
            = steadyOffsets_.insert(day->toJulianDay(), first == last ? std::optional(first) : std::nullopt);
    }
    if (*offset)
        return Timestamp::fromSecondsSinceEpoch(
            double(asIfUtc(*day, time->hour, time->minute, time->second) - **offset));
    return WorkingCalendar::timestampFrom(
        LocalDateTime{day->year(), day->month(), day->day(), time->hour, time->minute, time->second});
}

std::optional<Timestamp> LocalTimes::dateAndTime(QStringView dateAndTime)
{
    dateAndTime = dateAndTime.trimmed();
    // Only the first blank splits the text, so the time may hold a blank itself, as in 2024-03-15
    // 8:30 AM.
    const qsizetype blank = dateAndTime.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    return this->dateAndTime(dateAndTime.left(blank), dateAndTime.mid(blank + 1));
}

std::optional<Timestamp> compactUtc(QStringView text)
{
    // The fixed layout YYYYMMDDTHHMMSSZ is checked by position before any digit is read.
    if (text.size() != 16 || text[8] != u'T' || text[15] != u'Z')
        return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 4, 2), day = digits(text, 6, 2);
    const auto hour = digits(text, 9, 2), minute = digits(text, 11, 2), second = digits(text, 13, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const QDate calendarDay(*year, *month, *day);
    // Seconds up to 60 pass; asIfUtc then adds 60 seconds, which gives the same instant as second
    // 0 of the next minute.
    if (!calendarDay.isValid() || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    return Timestamp::fromSecondsSinceEpoch(double(asIfUtc(calendarDay, *hour, *minute, *second)));
}

std::optional<double> durationSeconds(QStringView text)
{
    text = text.trimmed();
    // Minutes and seconds must be below 60, but hours have no bound, so 125:00:00 gives 450000
    // seconds.
    if (auto hms = numbers<3>(text, u':'))
        return (*hms)[1] < 60 && (*hms)[2] < 60
            ? std::optional<double>((*hms)[0] * 3600.0 + (*hms)[1] * 60.0 + (*hms)[2])
            : std::nullopt;
    if (auto hm = numbers<2>(text, u':'))
        return (*hm)[1] < 60 ? std::optional<double>((*hm)[0] * 3600.0 + (*hm)[1] * 60.0) : std::nullopt;
    bool ok = false;
    // Anything else is read as decimal hours with a comma or a dot, so 1,5 gives 5400 seconds;
    // negatives are refused.
    const double hours = text.toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || hours < 0)
        return std::nullopt;
    return hours * 3600.0;
}

} // namespace FileDates
