/*
 * Checks the duration texts made from a number of seconds. These are the display form, whose shape
 * depends on an accuracy setting, the hours:minutes export form, decimal hours as a Decimal, and
 * two-decimal hour texts in the user's locale. Negative and NaN inputs show as a zero duration,
 * and partial minutes are dropped rather than rounded. The locale test restores en_US in its
 * fixture's TearDown, since each of its rows switches the locale.
 */
#include "util/DurationTexts.h"
#include "support/DecimalLiteral.h"
#include "util/UserLocale.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct DurationCase {
    double seconds;
    int accuracy;
    const char *expected;
};

// Used through PrintToString in SCOPED_TRACE, so a failing row shows its seconds and accuracy.
std::ostream &operator<<(std::ostream &out, const DurationCase &c)
{
    return out << c.seconds << " s, accuracy " << c.accuracy;
}

TEST(DurationTextsTest, FormOfTheTextFollowsTheAccuracy)
{
    // 59.9 s still shows 00h 00m and 3599 s shows 00h 59m, so seconds are cut to whole minutes.
    // Hours are totals, so 90000 s in the general form is 25h, not a day.
    const DurationCase cases[] = {
        // General form: total hours and minutes.
        {0, 0, "00h 00m"},
        {59, 0, "00h 00m"},
        {59.9, 0, "00h 00m"},
        {60, 0, "00h 01m"},
        {3599, 0, "00h 59m"},
        {90000, 0, "25h 00m"},
        {99000, MINUTES_ACCURACY, "27h 30m"},
        {-60, 0, "00h 00m"},
        {-90061, 0, "00h 00m"},
        {std::nan(""), 0, "00h 00m"},
        // Out of range is clamped, not undefined.
        {1e12, 0, "596523h 14m"},
        // Hours: whole hours from one hour on, the general form below it.
        {3600, HOURS_ACCURACY, "01h"},
        {7199, HOURS_ACCURACY, "01h"},
        {442800, HOURS_ACCURACY, "123h"},
        {1800, HOURS_ACCURACY, "00h 30m"},
        {-7200, HOURS_ACCURACY, "00h 00m"},
        // Days: as many units as are present, the general form below one minute.
        {90061, DAYS_ACCURACY, "01d 01h 01m"},
        {172800, DAYS_ACCURACY, "02d 00h 00m"},
        {86700, DAYS_ACCURACY, "01d 00h 05m"},
        {3660, DAYS_ACCURACY, "01h 01m"},
        {3600, DAYS_ACCURACY, "01h 00m"},
        {120, DAYS_ACCURACY, "02m"},
        {30, DAYS_ACCURACY, "00h 00m"},
        {-90061, DAYS_ACCURACY, "00h 00m"},
    };
    for (const DurationCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_EQ(formatNSTimeIntervalAsNSString(c.seconds, c.accuracy), QString::fromLatin1(c.expected));
    }
}

TEST(DurationTextsTest, ExportFormIsTotalHoursColonMinutes)
{
    // The export form ignores the accuracy: 5400 s is 01:30 both with DAYS_ACCURACY and with 0.
    const DurationCase cases[] = {
        {5400, 0, "01:30"},
        {97500, 0, "27:05"},
        {0, 0, "00:00"},
        {59.9, 0, "00:00"},
        {-5400, 0, "00:00"},
        {5400, DAYS_ACCURACY, "01:30"},
        {7200, HOURS_ACCURACY, "02:00"},
    };
    for (const DurationCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_EQ(
            formatNSTimeIntervalAsNSStringForExport(c.seconds, c.accuracy), QString::fromLatin1(c.expected));
    }
}

TEST(DurationTextsTest, DecimalHoursOfWholeSeconds)
{
    // Fractions of a second are dropped before dividing by 3600: 5400.9 s gives exactly 1.5, and
    // -5400.9 gives -1.5.
    const struct {
        double seconds;
        const char *hours;
    } cases[] = {
        {5400, "1.5"},
        {5400.9, "1.5"},
        {-5400.9, "-1.5"},
        {0, "0"},
        {90, "0.025"},
        {4443300, "1234.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatNSTimeIntervalAsDecimalNumber(c.seconds), dec(c.hours));
    }
}

class DurationTextsInLocaleTest : public testing::Test {
protected:
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

TEST_F(DurationTextsInLocaleTest, TwoDecimalsInTheLocalesStyle)
{
    const struct {
        const char *locale;
        double seconds;
        const char *text;
    } cases[] = {
        {"en_US", 5400, "1.50"},
        {"de_DE", 5400, "1,50"},
        {"en_US", 0, "0.00"},
        // 0.025 hours: a tie, rounded to the even digit.
        {"en_US", 90, "0.02"},
        {"de_DE", 150, "0,04"},
        {"en_US", 4443300, "1,234.25"},
        {"de_DE", 4443300, "1.234,25"},
        {"en_US", -5400, "-1.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.seconds));
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(formatNSTimeIntervalAsDecimalString(c.seconds), QString::fromLatin1(c.text));
        EXPECT_EQ(
            formatNSTimeIntervalAsDecimalStringWithSymbol(c.seconds), QString::fromLatin1(c.text) + "h");
    }
}

} // namespace
