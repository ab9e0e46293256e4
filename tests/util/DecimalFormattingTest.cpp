/*
 * Checks that the decimal formatting helpers render and parse numbers in the style of the current
 * user locale. The fixture resets the locale to en_US before and after each test. Table cases set
 * a locale, build a Decimal from a test literal and compare every formatter's output, while the
 * absent-number test compares them with the localized null text. Parsing is expected to give zero
 * for anything that is not wholly a number. The presence helpers are checked against NaN and
 * nullopt, and a last test runs a formatter on a second thread while the main thread flips the
 * locale.
 */
#include "util/DecimalFormatting.h"

#include "support/DecimalLiteral.h"
#include "util/Localization.h"
#include "util/UserLocale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Pins the locale on both sides of each test, so a case that switches to de_DE cannot leak into
// the next test or into the tests that never set a locale.
class DecimalFormattingTest : public testing::Test {
protected:
    void SetUp() override { UserLocale::set(QStringLiteral("en_US")); }
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

// de_DE puts a no-break space between the amount and the euro sign.
const QString euro = QStringLiteral("\u00A0€");

TEST_F(DecimalFormattingTest, FormatsInTheUsersLocale)
{
    // One row checks five formatters at once: withSymbol is expected from both symbol formatters,
    // withoutSymbol from both two-decimal formatters, and plain from the unrounded one.
    struct Case {
        const char *locale;
        const char *number;
        QString withSymbol;
        QString withoutSymbol;
        QString plain;
    } cases[] = {
        {"en_US", "1234.5", "$1,234.50", "1,234.50", "1234.5"},
        {"en_US", "0", "$0.00", "0.00", "0"},
        {"en_US", "-1234567.891", "-$1,234,567.89", "-1,234,567.89", "-1234567.891"},
        {"en_US", "NaN", "$NaN", "NaN", "NaN"},
        {"de_DE", "1234.5", "1.234,50" + euro, "1.234,50", "1234,5"},
        {"de_DE", "12.5", "12,50" + euro, "12,50", "12,5"},
        {"de_DE", "0", "0,00" + euro, "0,00", "0"},
        {"de_DE", "-0.125", "-0,12" + euro, "-0,12", "-0,125"},
        {"de_DE", "NaN", "NaN" + euro, "NaN", "NaN"},
        // Every digit of a 38-digit amount survives: nothing passes through a double.
        {"en_US", "12345678901234567890123456789012345678",
            "$12,345,678,901,234,567,890,123,456,789,012,345,678.00",
            "12,345,678,901,234,567,890,123,456,789,012,345,678.00",
            "12345678901234567890123456789012345678"},
        {"en_US", "0.00000000000000000000000000000000000001", "$0.00", "0.00",
            "0.00000000000000000000000000000000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.number);
        UserLocale::set(QString::fromLatin1(c.locale));
        const std::optional<Decimal> number = dec(c.number);
        EXPECT_EQ(decimalNumberToCurrencyStringWithSymbol(number), c.withSymbol);
        // The currency code CHF is passed yet the expected text is the locale's own symbol text,
        // so in these cases the argument does not change the symbol.
        EXPECT_EQ(decimalNumberToStringWithCurrency(number, QStringLiteral("CHF")), c.withSymbol);
        EXPECT_EQ(decimalNumberToCurrencyStringWithoutSymbol(number), c.withoutSymbol);
        // The rounded text equals the two-decimal currency text without symbol; for example -0.125
        // in de_DE gives -0,12 from both.
        EXPECT_EQ(decimalNumberToStringRounded(number), c.withoutSymbol);
        // Plain text keeps every digit and only swaps the decimal separator, with no grouping:
        // 1234.5 in de_DE becomes 1234,5.
        EXPECT_EQ(decimalNumberToString(number), c.plain);
    }
}

// No locale is set here, so the fixture's en_US decides the dollar sign and the point.
TEST_F(DecimalFormattingTest, RoundsHalfToEvenOnTheExactDigits)
{
    // 0.155 and 2.675 lie just below the tie as doubles; only the exact digits round them up.
    struct Case {
        const char *number;
        const char *withoutSymbol;
        const char *withSymbol;
    } cases[] = {
        {"0.125", "0.12", "$0.12"},
        {"0.135", "0.14", "$0.14"},
        {"-0.125", "-0.12", "-$0.12"},
        {"-0.135", "-0.14", "-$0.14"},
        {"0.155", "0.16", "$0.16"},
        {"2.675", "2.68", "$2.68"},
        {"0.1251", "0.13", "$0.13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // Ties at the third decimal go to the even second digit: 0.125 gives 0.12 and 0.135 gives
        // 0.14, while 0.1251 lies past the tie and goes up to 0.13.
        EXPECT_EQ(
            decimalNumberToCurrencyStringWithoutSymbol(dec(c.number)), QString::fromLatin1(c.withoutSymbol));
        EXPECT_EQ(decimalNumberToCurrencyStringWithSymbol(dec(c.number)), QString::fromLatin1(c.withSymbol));
    }
}

TEST_F(DecimalFormattingTest, AbsentNumberShowsTheNullText)
{
    for (const char *locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        UserLocale::set(QString::fromLatin1(locale));
        const QString nullText = Localization::text("DECIMAL_NULL");
        // Guards against a lookup that falls back to the key itself, which would let every
        // formatter pass by echoing the key name.
        ASSERT_NE(nullText, QStringLiteral("DECIMAL_NULL"));
        const std::optional<Decimal> absent;
        EXPECT_EQ(decimalNumberToCurrencyStringWithSymbol(absent), nullText);
        EXPECT_EQ(decimalNumberToCurrencyStringWithoutSymbol(absent), nullText);
        // Even with an empty currency code, an absent value gives the null text.
        EXPECT_EQ(decimalNumberToStringWithCurrency(absent, QString()), nullText);
        EXPECT_EQ(decimalNumberToStringRounded(absent), nullText);
        EXPECT_EQ(decimalNumberToString(absent), nullText);
    }
}

TEST_F(DecimalFormattingTest, ParsesTheDecimalStyleOfTheLocale)
{
    struct Case {
        const char *locale;
        QString text;
        const char *expected;
    } cases[] = {
        {"en_US", "1,234.5", "1234.5"},
        {"en_US", "-0.125", "-0.125"},
        {"en_US", " 12.5 ", "12.5"},
        {"en_US", "123456789012345678901234567890.12", "123456789012345678901234567890.12"},
        {"de_DE", "1.234,5", "1234.5"},
        {"de_DE", "1,5", "1.5"},
        {"de_DE", "0,000001", "0.000001"},
        {"de_DE", "NaN", "NaN"},
        // Whatever is not wholly a number gives zero.
        {"en_US", "12abc", "0"},
        {"en_US", "abc", "0"},
        {"en_US", "", "0"},
        {"en_US", "1,5", "0"},
        {"en_US", "∞", "0"},
        {"en_US", "1E+300", "0"},
        {"de_DE", "12,50" + euro, "0"},
        {"de_DE", "1.5", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text.toStdString() + "'");
        UserLocale::set(QString::fromLatin1(c.locale));
        // The result is compared as canonical text, so en_US 1,234.5 and de_DE 1.234,5 both give
        // 1234.5. Surrounding spaces are accepted, but a trailing euro sign, misplaced grouping or
        // the other locale's separator yields 0.
        EXPECT_EQ(decimalNumberFromString(c.text).toString(), c.expected);
    }
}

TEST_F(DecimalFormattingTest, PresenceNeedsANumberThatIsNotNaN)
{
    struct Case {
        const char *name;
        // Decimal() is expected to be zero and present; only nullopt and NaN count as absent for
        // both helpers.
        std::optional<Decimal> number;
        bool present;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"NaN", Decimal::nan(), false},
        {"zero", Decimal(), true},
        {"negative", dec("-2.5"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNotNilOrNull(c.number), c.present);
        EXPECT_EQ(isValueADecimalNumber(c.number), c.present);
    }
}

// A publication formats on a background thread while the user may switch the locale: a formatter
// replaced under a running call would be a use after free, which the sanitizer reports.
TEST_F(DecimalFormattingTest, FormatsOnABackgroundThreadWhileTheLocaleChanges)
{
    const std::optional<Decimal> amount = dec("1234.5");
    const QString english = QStringLiteral("$1,234.50");
    const QString german = "1.234,50" + euro;
    // done stops the publisher loop, and unexpected counts its outputs that match neither locale's
    // text.
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    std::thread publisher([&] {
        while (!done.load()) {
            const QString text = decimalNumberToCurrencyStringWithSymbol(amount);
            // Any other text, such as one locale's digits with the other's symbol, counts as a
            // failure.
            if (text != english && text != german)
                ++unexpected;
        }
    });
    // 200 switches alternate between de_DE on even i and en_US on odd i, and the main thread's own
    // call right after each switch must already see the new locale.
    for (int i = 0; i < 200; ++i) {
        const bool inGerman = i % 2 == 0;
        UserLocale::set(QString::fromLatin1(inGerman ? "de_DE" : "en_US"));
        EXPECT_EQ(decimalNumberToCurrencyStringWithSymbol(amount), inGerman ? german : english);
    }
    done = true;
    // The publisher is joined before unexpected is read, so every one of its increments has
    // happened.
    publisher.join();
    EXPECT_EQ(unexpected.load(), 0);
}

} // namespace
