/*
 * Checks how TimeInput reads typed date-and-time text in the user's locale, formats a moment for a
 * field, and moves a moment to a day picked in the calendar, at minute or day precision. Every
 * test runs with the clock fixed at 7 March 2024, 10:15, and that is the date the refusal messages
 * offer as an example. The fixture puts back the clock and the locale afterwards, because both are
 * global and later tests would otherwise see them.
 */
#include "presentation/TimeInput.h"
#include "util/Clock.h"
#include "util/UserLocale.h"

#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Precision = TimeInput::Precision;

class TimeInputTest : public testing::Test {
protected:
    // The fixed clock makes the example in a refusal message predictable: in en_US, "Write it as
    // 3/7/24" is today's date.
    TimeInputTest() { Clock::fix(localTime(2024, 3, 7, 10, 15)); }
    ~TimeInputTest() override
    {
        Clock::reset();
        // Cases set the locale row by row, so the default is restored here for the tests that
        // follow.
        UserLocale::set(QStringLiteral("en_US"));
    }
};

// Berlin time: the clocks go from 02:00 to 03:00 on 31 March 2024.
TEST_F(TimeInputTest, TypedTextsAreReadOrRefusedWithTheReason)
{
    const struct {
        const char *locale;
        Precision precision;
        const char *typed;
        std::optional<Timestamp> expected; // none: refused
        const char *message;
    } cases[] = {
        {"en_US", Precision::minute, " 3/5/24, 2:07 PM ", localTime(2024, 3, 5, 14, 7), ""},
        {"de_DE", Precision::minute, "5.3.24, 14:07", localTime(2024, 3, 5, 14, 7), ""},
        {"en_US", Precision::minute, "3/31/24, 3:00 AM", localTime(2024, 3, 31, 3), ""},
        {"en_US", Precision::minute, "3/31/24, 2:30 AM", std::nullopt, "does not exist"},
        {"de_DE", Precision::minute, "31.03.24, 02:59", std::nullopt, "gibt es nicht"},
        {"en_US", Precision::minute, "3/5/24", std::nullopt, "is not a date and time. Write it as 3/7/24"},
        {"en_US", Precision::minute, "2/30/24, 9:00 AM", std::nullopt, "is not a date and time"},
        {"en_US", Precision::day, "3/5/24", localTime(2024, 3, 5), ""},
        {"en_US", Precision::day, "3/31/24", localTime(2024, 3, 31), ""},
        {"de_DE", Precision::day, "05.03.2024", localTime(2024, 3, 5), ""},
        {"en_US", Precision::day, "2/30/24", std::nullopt, "is not a date. Write it as 3/7/24"},
        {"en_US", Precision::day, "", std::nullopt, "is not a date"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(std::string(each.locale) + " " + each.typed);
        UserLocale::set(QString::fromLatin1(each.locale));
        // The first row's leading and trailing spaces are accepted. Day precision reads a date
        // without a time as midnight. A wall time inside the 31 March gap is refused with a reason
        // in the row's language.
        const Result<Timestamp> read = TimeInput::read(QString::fromUtf8(each.typed), each.precision);
        if (each.expected) {
            ASSERT_TRUE(read) << read.error().message.toStdString();
            EXPECT_EQ(read.value(), *each.expected);
        } else {
            ASSERT_FALSE(read);
            // Only a fragment of the message is checked, so the wording around it can change
            // without breaking the test.
            EXPECT_TRUE(read.error().message.contains(QString::fromUtf8(each.message)))
                << read.error().message.toStdString();
        }
    }
}

TEST_F(TimeInputTest, WhatAFieldShowsReadsBackAsTheSameMoment)
{
    const Timestamp t = localTime(2024, 10, 27, 23, 45);
    for (const char *locale : {"en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        UserLocale::set(QString::fromLatin1(locale));
        // The minute form must come back as exactly the same moment. The day form drops the 23:45
        // and reads back as midnight of the same day.
        EXPECT_EQ(TimeInput::read(TimeInput::textOf(t, Precision::minute), Precision::minute).value(), t);
        EXPECT_EQ(TimeInput::read(TimeInput::textOf(t, Precision::day), Precision::day).value(),
            localTime(2024, 10, 27));
    }
}

TEST_F(TimeInputTest, ADayPickedInTheCalendarKeepsTheTimeOfDayShown)
{
    const Timestamp shown = localTime(2024, 3, 5, 2, 30);
    EXPECT_EQ(TimeInput::onDay(QDate(2024, 3, 8), shown, Precision::day), localTime(2024, 3, 8));
    EXPECT_EQ(TimeInput::onDay(QDate(2024, 3, 8), shown, Precision::minute), localTime(2024, 3, 8, 2, 30));
    EXPECT_EQ(TimeInput::onDay(QDate(2024, 3, 31), shown, Precision::minute), localTime(2024, 3, 31, 3))
        << "a time of day the clocks skip on the picked day becomes the first moment after the gap";
    // A moment one minute before midnight still belongs to its own calendar day, not to the next
    // one.
    EXPECT_EQ(TimeInput::dayOf(localTime(2024, 3, 31, 23, 59)), QDate(2024, 3, 31));
}

} // namespace
