/*
 * Formats timestamps as date and time texts in the user's locale through ICU, and reads short date
 * and date-time texts back. Formatters and parse calendars live in a per-thread cache that
 * formatters() rebuilds whenever UserLocale::generation() changes. Each getter creates its
 * formatter on first use and then reuses it. Parsing reads a text leniently into a strict
 * calendar, set either to the default time zone or to UTC, so dates and times that do not exist
 * are refused.
 */
#include "util/DateTexts.h"

#include "util/IcuText.h"
#include "util/Localization.h"
#include "util/UserLocale.h"
#include "util/WorkingCalendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <map>
#include <memory>
#include <string_view>

namespace {

// The values index Formatters::styles, and StyleCount sizes that array.
enum Style { ShortDate, ShortTime, ShortDateAndTime, FullDate, StyleCount };

// Formatters are costly to create and not thread-safe: each thread keeps its own set for the locale
// it was built for, and creates each formatter on its first use.
struct Formatters {
    // Compared with UserLocale::generation(); any difference rebuilds the whole set.
    int generation = -1;
    icu::Locale locale;
    std::array<std::unique_ptr<icu::DateFormat>, StyleCount> styles;
    std::unique_ptr<icu::SimpleDateFormat> monthYear;
    std::unique_ptr<icu::SimpleDateFormat> neutral;
    std::unique_ptr<icu::TimeZone> defaultZone;
    std::unique_ptr<icu::GregorianCalendar> parseCalendar;
    std::unique_ptr<icu::GregorianCalendar> civilParseCalendar;
    // Keyed by string_view: every caller in this file passes a string literal, whose text outlives
    // the map.
    std::map<std::string_view, std::unique_ptr<icu::SimpleDateFormat>> patterns;
};

Formatters &formatters()
{
    thread_local Formatters cache;
    const int generation = UserLocale::generation();
    if (cache.generation != generation) {
        // Replacing the whole struct drops everything built for the old locale, including parse
        // calendars and cached patterns, so each is rebuilt lazily.
        cache = Formatters{};
        cache.generation = generation;
        cache.locale = IcuText::locale(UserLocale::name());
        UErrorCode status = U_ZERO_ERROR;
        // Texts follow the same Gregorian calendar as the arithmetic, whatever calendar the locale prefers.
        cache.locale.setKeywordValue("calendar", "gregorian", status);
        // The default zone is captured once per generation. The local parse calendar and
        // monthYearString use this copy.
        cache.defaultZone.reset(icu::TimeZone::createDefault());
    }
    return cache;
}

std::unique_ptr<icu::DateFormat> makeStyle(Style style, const icu::Locale &locale)
{
    switch (style) {
    case ShortDate:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    case ShortTime:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    case FullDate:
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    // ShortDateAndTime, like any other value, gets the short date and short time combined.
    default:
        return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
            icu::DateFormat::kShort, icu::DateFormat::kShort, locale));
    }
}

icu::DateFormat &styleFormatter(Style style)
{
    Formatters &f = formatters();
    if (!f.styles[style])
        f.styles[style] = makeStyle(style, f.locale);
    return *f.styles[style];
}

std::unique_ptr<icu::SimpleDateFormat> makePattern(std::string_view pattern, const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    return std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size()))), locale,
        status);
}

icu::SimpleDateFormat &patternFormatter(std::string_view pattern)
{
    Formatters &f = formatters();
    // operator[] inserts an empty slot for a pattern not seen before, and the slot is filled just
    // below.
    std::unique_ptr<icu::SimpleDateFormat> &formatter = f.patterns[pattern];
    if (!formatter)
        formatter = makePattern(pattern, f.locale);
    return *formatter;
}

icu::SimpleDateFormat &monthYearFormatter()
{
    Formatters &f = formatters();
    if (!f.monthYear) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(f.locale, status));
        // Uses the locale's preferred arrangement of year and full month name. Without a
        // generator, the fixed "MMMM y" is used instead.
        const icu::UnicodeString pattern = generator
            ? generator->getBestPattern(icu::UnicodeString(u"yMMMM"), status)
            : icu::UnicodeString(u"MMMM y");
        f.monthYear = std::make_unique<icu::SimpleDateFormat>(pattern, f.locale, status);
    }
    return *f.monthYear;
}

// Where a text is read: in the user's time zone, or on the civil calendar (UTC), where every date
// and time of day exists.
enum class Reading { local, civil };

// Lenient parsing is what accepts typed texts (plain spaces where the locale writes no-break ones,
// 4-digit years, single-digit days), but it would also roll 30 February into March. So the text is
// parsed leniently into a strict calendar, which refuses dates and times that do not exist.
icu::Calendar &parseCalendar(Reading reading)
{
    Formatters &f = formatters();
    std::unique_ptr<icu::GregorianCalendar> &calendar
        = reading == Reading::local ? f.parseCalendar : f.civilParseCalendar;
    if (!calendar) {
        UErrorCode status = U_ZERO_ERROR;
        // Each calendar owns its own zone clone: the local one copies the cached default zone, the
        // civil one copies GMT.
        icu::TimeZone *zone
            = reading == Reading::local ? f.defaultZone->clone() : icu::TimeZone::getGMT()->clone();
        calendar = std::make_unique<icu::GregorianCalendar>(zone, f.locale, status);
    }
    // Cleared so that fields left from an earlier parse cannot fill in ones the new text lacks.
    calendar->clear();
    calendar->setLenient(false);
    return *calendar;
}

std::optional<Timestamp> parse(Style style, const QString &text, Reading reading = Reading::local)
{
    const icu::UnicodeString input = IcuText::fromQString(text);
    icu::DateFormat &formatter = styleFormatter(style);
    // The shared formatter is lenient while the calendar handed to it is strict, as parseCalendar
    // explains.
    formatter.setLenient(true);
    icu::Calendar &calendar = parseCalendar(reading);
    icu::ParsePosition position(0);
    formatter.parse(input, calendar, position);
    // The parse is refused when it stopped with an error, left text unread after the date, or had
    // nothing to read.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // getTime fails on the strict calendar for a date or time that does not exist, such as 30
    // February or a local hour skipped by a clock change; that failure gives the empty result.
    const UDate parsed = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Timestamp::fromMillisecondsSinceEpoch(parsed);
}

QString format(const icu::DateFormat &formatter, Timestamp t)
{
    icu::UnicodeString text;
    formatter.format(t.millisecondsSinceEpoch(), text);
    return IcuText::toQString(text);
}

QString formatWithPattern(std::string_view pattern, Timestamp t)
{
    return format(patternFormatter(pattern), t);
}

QString weekdayName(int weekday)
{
    static constexpr std::array<std::string_view, 7> keys = {
        "WOCHENTAG_SONNTAG",
        "WOCHENTAG_MONTAG",
        "WOCHENTAG_DIENSTAG",
        "WOCHENTAG_MITTWOCH",
        "WOCHENTAG_DONNERSTAG",
        "WOCHENTAG_FREITAG",
        "WOCHENTAG_SAMSTAG",
    };
    // Numbers outside 1 to 7 give an empty text. Weekday n picks the key at index n - 1.
    if (weekday < 1 || weekday > int(keys.size()))
        return {};
    return Localization::text(keys[size_t(weekday - 1)]);
}

} // namespace

QString formattedShortDateString(Timestamp t)
{
    return format(styleFormatter(ShortDate), t);
}

QString formattedShortTimestampStringLocalFormat(Timestamp t)
{
    return format(styleFormatter(ShortTime), t);
}

QString formattedShortTimestampString24hFormat(Timestamp t)
{
    return formatWithPattern("HH:mm", t);
}

QString formattedShortTimestampString(Timestamp t, bool clock24h)
{
    return clock24h ? formattedShortTimestampString24hFormat(t) : formattedShortTimestampStringLocalFormat(t);
}

QString formattedShortDateAndTimeStringLocalFormat(Timestamp t)
{
    return format(styleFormatter(ShortDateAndTime), t);
}

QString formattedShortDateAndTimeString(Timestamp t)
{
    Formatters &f = formatters();
    // The root locale with a fixed pattern gives the same layout whatever the user's locale is.
    if (!f.neutral)
        f.neutral = makePattern("yyyy-MM-dd HH:mm", icu::Locale::getRoot());
    return format(*f.neutral, t);
}

QString monthYearStringWithTimeZone(Timestamp t, const QTimeZone &timeZone)
{
    icu::SimpleDateFormat &formatter = monthYearFormatter();
    // adoptTimeZone leaves the zone on the shared formatter until another call replaces it. That
    // is why monthYearString sets the default zone back on every call.
    formatter.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.id().constData())));
    return format(formatter, t);
}

QString monthYearString(Timestamp t)
{
    icu::SimpleDateFormat &formatter = monthYearFormatter();
    formatter.setTimeZone(*formatters().defaultZone);
    return format(formatter, t);
}

QString monthNameAndYearString(Timestamp t)
{
    return formatWithPattern("MMMM yyyy", t);
}

QString fullDateString(Timestamp t)
{
    return format(styleFormatter(FullDate), t);
}

QString standaloneMonthNameAndYearString(Timestamp t)
{
    // LLLL is ICU's standalone month name, the form used without a day next to it.
    return formatWithPattern("LLLL y", t);
}

QString narrowDayName(Timestamp t)
{
    // EEEEE is ICU's narrowest day name.
    return formatWithPattern("EEEEE", t);
}

QString localizedDayName(Timestamp t)
{
    // The name comes from the localized texts, not from ICU, numbered by WorkingCalendar::weekday.
    return weekdayName(WorkingCalendar::weekday(t));
}

std::optional<Timestamp> dateForShortDateTimeString(const QString &text)
{
    return parse(ShortDateAndTime, text);
}

bool isSkippedShortDateTimeString(const QString &text)
{
    // True when the text is a valid date and time on the civil calendar but does not exist in the
    // local zone, such as an hour skipped when the clocks go forward.
    return !parse(ShortDateAndTime, text) && parse(ShortDateAndTime, text, Reading::civil);
}

std::optional<QDate> civilDateForShortDateString(const QString &text)
{
    // Read in UTC, where every calendar date exists, so the UTC date of the result is the date as
    // typed, whatever the user's zone.
    const std::optional<Timestamp> civil = parse(ShortDate, text, Reading::civil);
    if (!civil)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(civil->millisecondsSinceEpoch()), QTimeZone::utc()).date();
}

QString dayNameForDateString(const QString &text)
{
    const std::optional<Timestamp> date = parse(ShortDate, text);
    // A text that does not read as a short date in the local zone gives an empty name.
    return date ? localizedDayName(*date) : QString();
}

QString dayComponentForDate(Timestamp t)
{
    // Fixed patterns keep the same width under every locale: two digits for day, month, hour and
    // minute, four for the year.
    return formatWithPattern("dd", t);
}

QString monthComponentForDate(Timestamp t)
{
    return formatWithPattern("MM", t);
}

QString yearComponentForDate(Timestamp t)
{
    return formatWithPattern("yyyy", t);
}

QString hourComponentForDate(Timestamp t)
{
    return formatWithPattern("HH", t);
}

QString minuteComponentForDate(Timestamp t)
{
    return formatWithPattern("mm", t);
}
