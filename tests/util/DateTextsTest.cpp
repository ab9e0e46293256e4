#include "util/DateTexts.h"
#include "util/UserLocale.h"

#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <ostream>

namespace {

class DateTextsTest : public testing::Test {
protected:
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

// ICU writes a narrow no-break space between the time and AM/PM in en_US.
const QString narrowSpace = QString(QChar(0x202F));

struct TextCase {
    const char *locale;
    const char *name;
    std::function<QString(Timestamp)> text;
    Timestamp t;
    QString expected;
};

std::ostream &operator<<(std::ostream &out, const TextCase &c)
{
    return out << c.locale << ' ' << c.name;
}

TEST_F(DateTextsTest, TextsFollowTheUsersLocale)
{
    const Timestamp afternoon = localTime(2024, 3, 5, 14, 7, 9.6);
    const Timestamp morning = localTime(2024, 1, 2, 9, 5);
    const TextCase cases[] = {
        {"en_US", "short date", formattedShortDateString, afternoon, "3/5/24"},
        {"de_DE", "short date", formattedShortDateString, afternoon, "05.03.24"},
        {"en_US", "short time", formattedShortTimestampStringLocalFormat, afternoon,
            "2:07" + narrowSpace + "PM"},
        {"de_DE", "short time", formattedShortTimestampStringLocalFormat, morning, "09:05"},
        {"en_US", "24-hour time", formattedShortTimestampString24hFormat, afternoon, "14:07"},
        {"en_US", "24-hour time in the morning", formattedShortTimestampString24hFormat, morning, "09:05"},
        {"en_US", "short date and time", formattedShortDateAndTimeStringLocalFormat, afternoon,
            "3/5/24, 2:07" + narrowSpace + "PM"},
        {"de_DE", "short date and time", formattedShortDateAndTimeStringLocalFormat, afternoon,
            "05.03.24, 14:07"},
        {"en_US", "neutral date and time", formattedShortDateAndTimeString, afternoon, "2024-03-05 14:07"},
        {"de_DE", "neutral date and time", formattedShortDateAndTimeString, morning, "2024-01-02 09:05"},
        {"en_US", "month and year", monthYearString, afternoon, "March 2024"},
        {"de_DE", "month and year", monthYearString, afternoon, "März 2024"},
        {"en_US", "weekday", localizedDayName, afternoon, "Tuesday"},
        {"de_DE", "weekday", localizedDayName, morning, "Dienstag"},
        {"de_DE", "weekday on a Sunday", localizedDayName, localTime(2024, 3, 10, 23, 59), "Sonntag"},
        {"de_DE", "day", dayComponentForDate, morning, "02"},
        {"de_DE", "month", monthComponentForDate, morning, "01"},
        {"de_DE", "year", yearComponentForDate, morning, "2024"},
        {"en_US", "hour", hourComponentForDate, afternoon, "14"},
        {"en_US", "hour in the morning", hourComponentForDate, morning, "09"},
        {"en_US", "minute", minuteComponentForDate, morning, "05"},
    };
    // The cases alternate between locales, so a formatter kept from the previous locale would show.
    for (const TextCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(c.text(c.t), c.expected);
    }
}

TEST_F(DateTextsTest, MonthYearTextUsesTheGivenTimeZone)
{
    // 00:30 on 1 April in Berlin is still 31 March in UTC and in New York.
    const Timestamp t = localTime(2024, 4, 1, 0, 30);
    EXPECT_EQ(monthYearStringWithTimeZone(t, QTimeZone("Europe/Berlin")), "April 2024");
    EXPECT_EQ(monthYearStringWithTimeZone(t, QTimeZone::utc()), "March 2024");
    EXPECT_EQ(monthYearStringWithTimeZone(t, QTimeZone("America/New_York")), "March 2024");
    // A zone given once does not stick to the default form.
    EXPECT_EQ(monthYearString(t), "April 2024");
}

struct ParseCase {
    const char *locale;
    QString text;
    std::optional<Timestamp> expected;
};

std::ostream &operator<<(std::ostream &out, const ParseCase &c)
{
    return out << c.locale << " \"" << c.text.toStdString() << '"';
}

TEST_F(DateTextsTest, ShortDateTimeTextsParseWholeAndValidOnly)
{
    const Timestamp afternoon = localTime(2024, 3, 5, 14, 7);
    const ParseCase cases[] = {
        {"en_US", "3/5/24, 2:07" + narrowSpace + "PM", afternoon},
        {"en_US", "3/5/24, 2:07 PM", afternoon},
        {"en_US", "3/5/2024, 2:07 PM", afternoon},
        {"de_DE", "05.03.24, 14:07", afternoon},
        {"de_DE", "5.3.24, 14:07", afternoon},
        {"en_US", "", std::nullopt},
        {"en_US", "garbage", std::nullopt},
        {"en_US", "3/5/24", std::nullopt},
        {"en_US", "3/5/24, 2:07 PM and more", std::nullopt},
        {"en_US", "2/30/24, 2:07 PM", std::nullopt},
        {"en_US", "3/5/24, 14:07 PM", std::nullopt},
        {"en_US", "05.03.24, 14:07", std::nullopt},
        {"de_DE", "3/5/24, 2:07 PM", std::nullopt},
        {"de_DE", "31.02.24, 10:00", std::nullopt},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(dateForShortDateTimeString(c.text), c.expected);
    }
}

TEST_F(DateTextsTest, FormattedDateAndTimeParsesBack)
{
    const Timestamp t = localTime(2024, 10, 27, 23, 45);
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(locale);
        UserLocale::set(QString::fromLatin1(locale));
        EXPECT_EQ(dateForShortDateTimeString(formattedShortDateAndTimeStringLocalFormat(t)), t);
    }
}

TEST_F(DateTextsTest, DayNameOfADateText)
{
    const struct {
        const char *locale;
        const char *text;
        const char *expected;
    } cases[] = {
        {"en_US", "3/5/24", "Tuesday"},
        {"de_DE", "05.03.24", "Dienstag"},
        {"de_DE", "29.02.24", "Donnerstag"},
        {"de_DE", "30.02.24", ""},
        {"de_DE", "Montag", ""},
        {"en_US", "", ""},
        {"en_US", "3/5/24, 2:07 PM", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(dayNameForDateString(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected));
    }
}

// The widget data are formatted on a background thread while the main thread formats too.
TEST_F(DateTextsTest, ThreadsFormatIndependently)
{
    UserLocale::set(QStringLiteral("de_DE"));
    const Timestamp t = localTime(2024, 3, 5, 14, 7);
    auto formatMany = [t] {
        bool allRight = true;
        for (int i = 0; i < 200; ++i)
            allRight = allRight
                && formattedShortDateAndTimeStringLocalFormat(t.addingSeconds(60.0 * i))
                    == formattedShortDateString(t) + ", "
                        + formattedShortTimestampString24hFormat(t.addingSeconds(60.0 * i));
        return allRight;
    };
    auto background = std::async(std::launch::async, formatMany);
    EXPECT_TRUE(formatMany());
    EXPECT_TRUE(background.get());
}

} // namespace
