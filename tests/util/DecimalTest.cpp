/*
 * Exercises the Decimal value type: canonical text in and out, scientific input, arithmetic
 * rounded to 38 significant digits, banker's rounding to a scale, three-way comparison with NaN,
 * and conversions from and to integers and doubles. Test operands go through a local dec helper
 * that reads scientific text, so edge operands such as 1E+100 can be written directly. Results are
 * mostly compared as the canonical strings from toString, which drop trailing fractional zeros and
 * print no exponent.
 */
#include "util/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Test operands may use a power of ten ("1E+100") to reach the edges of the range.
Decimal dec(std::string_view text)
{
    const std::optional<Decimal> value = Decimal::fromScientificString(text);
    // A bad operand records a non-fatal failure at this line and continues as NaN, so the rest of
    // the table still runs.
    EXPECT_TRUE(value.has_value()) << "test operand " << text;
    return value.value_or(Decimal::nan());
}

// 38 nines is the largest integer that fits in 38 significant digits, and it is used to force a
// carry into a 39th digit.
const std::string thirtyEightNines = std::string(38, '9');

// Pairs an input text with the canonical text that toString should produce for it.
struct TextCase {
    const char *text;
    const char *canonical;
};

TEST(DecimalTest, CanonicalTextRoundTrips)
{
    // The canonical form drops trailing fractional zeros, leading integer zeros and the sign of
    // zero. For the 40-digit row, the digits after the 38th are 95, so the 38th digit goes from 8
    // to 9 and the dropped places become zeros.
    const TextCase cases[] = {
        {"45.5", "45.5"},
        {"45.50", "45.5"},
        {"1500", "1500"},
        {"-0.125", "-0.125"},
        {"0.000", "0"},
        {"-0", "0"},
        {"007", "7"},
        {"NaN", "NaN"},
        {"0.00000000000000000000000000000000000001", "0.00000000000000000000000000000000000001"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        // More than 38 significant digits round half up.
        {"1234567890123456789012345678901234567895", "1234567890123456789012345678901234567900"},
        {"0.123456789012345678901234567890123456785", "0.12345678901234567890123456789012345679"},
        {"-0.123456789012345678901234567890123456784", "-0.12345678901234567890123456789012345678"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> parsed = Decimal::fromString(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->toString(), c.canonical);
        // Re-parsing the printed text must give back the same value, so for each case toString
        // output is accepted by fromString.
        EXPECT_EQ(Decimal::fromString(parsed->toString()), parsed);
    }
}

// What the command line and a change from another computer refuse: a text whose digits reading
// rounded away.
TEST(DecimalTest, ExactlyTellsATextReadWithoutRounding)
{
    // isExactly compares the value with the text it came from. 45.50, -0 and 007 count as exact
    // although they print differently, while a text whose digits past the 38th were rounded off
    // does not.
    const struct {
        const char *text;
        bool exact;
    } cases[] = {
        {"45.50", true},
        {"-0", true},
        {"007", true},
        {"NaN", true},
        {"12345678901234567890123456789012345678", true},
        {"1234567890123456789012345678901234567895", false},
        {"-0.123456789012345678901234567890123456784", false},
        {"123456789012345678901234567890123456789012", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> parsed = Decimal::fromString(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->isExactly(c.text), c.exact);
    }
}

TEST(DecimalTest, FromStringRejectsEverythingButTheCanonicalForm)
{
    // A 1 followed by 200 zeros lies beyond the exponent range, so fromString must refuse it
    // rather than round it.
    const std::string tooLarge = "1" + std::string(200, '0');
    // Only digits with an optional leading minus and a point with digits on both sides are
    // accepted: no exponent, spaces, plus sign, grouping or lowercase nan.
    for (const std::string text : {"1,5", " 1", "1 ", "1e3", "1E3", "", "-", ".", "1.", ".5", "+1", "--1",
             "nan", "1.2.3", "0x10", "1'000", tooLarge.c_str()}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::fromString(text).has_value());
    }
}

// Small and large exponents are not treated alike: 1E-200 underflows to 0, while 1E+200 is
// rejected.
TEST(DecimalTest, ScientificTextTakesAPowerOfTen)
{
    const TextCase cases[] = {
        {"1E3", "1000"},
        {"1.5E+3", "1500"},
        {"5.4e-03", "0.0054"},
        {"-1.2345678901234567890123456789012E+29", "-123456789012345678901234567890.12"},
        {"1E-200", "0"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dec(c.text).toString(), c.canonical);
    }
    for (const char *text : {"1E", "1E+", "E3", "1E3.5", "1E+200", "Infinity"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::fromScientificString(text).has_value());
    }
}

enum class Op { Add, Subtract, Multiply, Divide };

struct ArithmeticCase {
    const char *a;
    Op op;
    const char *b;
    std::string expected;
};

// Maps the Op in a table row to its operator; a value outside the four enumerators falls through
// to NaN.
Decimal apply(const Decimal &a, Op op, const Decimal &b)
{
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Subtract:
        return a - b;
    case Op::Multiply:
        return a * b;
    case Op::Divide:
        return a / b;
    }
    return Decimal::nan();
}

TEST(DecimalTest, ArithmeticRoundsHalfUpTo38Digits)
{
    // Every result is rounded to 38 significant digits, with ties away from zero. So 2/3 ends in 7
    // and 1/3 in 3, and 7/3600 keeps 38 digits after its leading zeros.
    const ArithmeticCase cases[] = {
        {"0.1", Op::Add, "0.2", "0.3"},
        {"1.50", Op::Subtract, "1.5", "0"},
        {"-2.5", Op::Add, "1", "-1.5"},
        {"1", Op::Subtract, "-1", "2"},
        {"12.5", Op::Multiply, "3", "37.5"},
        {"-12.5", Op::Multiply, "0.2", "-2.5"},
        {"10", Op::Divide, "4", "2.5"},
        {"5400", Op::Divide, "3600", "1.5"},
        {"1", Op::Divide, "3", "0.33333333333333333333333333333333333333"},
        {"2", Op::Divide, "3", "0.66666666666666666666666666666666666667"},
        {"-2", Op::Divide, "3", "-0.66666666666666666666666666666666666667"},
        {"1", Op::Divide, thirtyEightNines.c_str(), "0.00000000000000000000000000000000000001"},
        // Divisors of one limb and beyond it (2^64 - 1, 2^64), and quotients of several limbs.
        {"7", Op::Divide, "3600", "0.0019444444444444444444444444444444444444"},
        {"1", Op::Divide, "18446744073709551615",
            "0.000000000000000000054210108624275221703311375920552804341"},
        {"1", Op::Divide, "18446744073709551616",
            "0.000000000000000000054210108624275221700372640043497085571"},
        {"-98765432109876543210987654321", Op::Divide, "9999999999999999999",
            "-9876543210.9876543220864197531987654322"},
        {"123456789012345678901234567890123456.78", Op::Divide, "0.000000007",
            "17636684144620811271604938270017636683000000"},
        // A tie at the 39th digit goes away from zero.
        {thirtyEightNines.c_str(), Op::Add, "0.5", "100000000000000000000000000000000000000"},
        {"12345678901234567890123456789012345678", Op::Add, "0.5", "12345678901234567890123456789012345679"},
        {"12345678901234567890123456789012345678", Op::Add, "0.4", "12345678901234567890123456789012345678"},
        {"-12345678901234567890123456789012345678", Op::Subtract, "0.5",
            "-12345678901234567890123456789012345679"},
        {"11111111111111111111111111111111111111", Op::Multiply, "1.5",
            "16666666666666666666666666666666666667"},
        {"-11111111111111111111111111111111111111", Op::Multiply, "1.5",
            "-16666666666666666666666666666666666667"},
        {thirtyEightNines.c_str(), Op::Multiply, thirtyEightNines.c_str(),
            "9999999999999999999999999999999999999800000000000000000000000000000000000000"},
        {"12345678901234567890123456789012345678", Op::Subtract, "0.12345678901234567890123456789012345678",
            "12345678901234567890123456789012345678"},
        // Operands far apart: the smaller one only decides the rounding.
        {"1E+100", Op::Add, "1E-100", "1" + std::string(100, '0')},
        {"1E+40", Op::Subtract, "1E-100", "1" + std::string(40, '0')},
        {"1E+40", Op::Subtract, "60", std::string(38, '9') + "00"},
        {"1E+40", Op::Subtract, "4", "1" + std::string(40, '0')},
        // NaN and division by zero.
        {"NaN", Op::Add, "1", "NaN"},
        {"1", Op::Multiply, "NaN", "NaN"},
        {"1", Op::Divide, "0", "NaN"},
        {"0", Op::Divide, "0", "NaN"},
        {"0", Op::Divide, "7", "0"},
        // Beyond the exponent range: overflow is NaN, underflow rounds half up at 10^-128.
        {"1E+127", Op::Multiply, "1E+127", "NaN"},
        {"9.9999999999999999999999999999999999999E+164", Op::Add, "1E+127", "NaN"},
        {"1E-100", Op::Multiply, "1E-100", "0"},
        {"1E-128", Op::Divide, "2", "0." + std::string(127, '0') + "1"},
        {"1E-128", Op::Divide, "3", "0"},
    };
    for (const ArithmeticCase &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " op " + std::to_string(int(c.op)) + " " + c.b);
        // Both operands go through dec, so scientific operands work. The trace shows the op as its
        // int, 0 for Add up to 3 for Divide.
        EXPECT_EQ(apply(dec(c.a), c.op, dec(c.b)).toString(), c.expected);
    }
}

// Negating zero or subtracting equal values gives a zero that is not negative; negating NaN stays
// NaN.
TEST(DecimalTest, NegationAndSignOfZero)
{
    EXPECT_EQ((-dec("2.5")).toString(), "-2.5");
    EXPECT_EQ((-dec("-2.5")).toString(), "2.5");
    EXPECT_FALSE((-Decimal()).isNegative());
    EXPECT_TRUE((-Decimal::nan()).isNaN());
    EXPECT_FALSE((dec("1.5") - dec("1.5")).isNegative());
}

TEST(DecimalTest, RoundsToAScaleWithTheBankersRule)
{
    // scale counts the decimals kept, and a negative scale rounds to tens, hundreds and so on. So
    // 1250 at -2 ties to 1200 and 1350 to 1400, and 0.005 at 2 ties to 0. Rounding 9.99…E+164 at
    // -164 carries past the range to NaN, and the int extremes neither overflow nor throw.
    struct Case {
        const char *value;
        int scale;
        std::string expected;
    } cases[] = {
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"-0.125", 2, "-0.12"},
        {"-0.135", 2, "-0.14"},
        {"0.1251", 2, "0.13"},
        {"0.1349", 2, "0.13"},
        {"2.5", 0, "2"},
        {"3.5", 0, "4"},
        {"0.004", 2, "0"},
        {"-0.004", 2, "0"},
        {"0.005", 2, "0"},
        {"0.0051", 2, "0.01"},
        {"12.5", 2, "12.5"},
        {"1250", -2, "1200"},
        {"1350", -2, "1400"},
        {"NaN", 2, "NaN"},
        {"1E-128", 2, "0"},
        {"1.5E-127", 127, "0." + std::string(126, '0') + "2"},
        {"1E+127", 2, "1" + std::string(127, '0')},
        {"9.9999999999999999999999999999999999999E+164", -164, "NaN"},
        {"123.456", std::numeric_limits<int>::min(), "0"},
        {"123.456", std::numeric_limits<int>::max(), "123.456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " scale " + std::to_string(c.scale));
        EXPECT_EQ(dec(c.value).roundedBankers(c.scale).toString(), c.expected);
    }
}

// NaN equals NaN under both <=> and ==, but is unordered against a number. Each pair is also
// checked with == in both directions to catch any asymmetry.
TEST(DecimalTest, ComparesPresentNumbersByValueAndNaNOnlyWithNaN)
{
    struct Case {
        const char *a;
        const char *b;
        std::partial_ordering expected;
    } cases[] = {
        {"1.50", "1.5", std::partial_ordering::equivalent},
        {"1.5", "1.51", std::partial_ordering::less},
        {"-1", "1", std::partial_ordering::less},
        {"-2", "-1", std::partial_ordering::less},
        {"-0.001", "0", std::partial_ordering::less},
        {"0", "0.000", std::partial_ordering::equivalent},
        {"1E+10", "10000000000", std::partial_ordering::equivalent},
        {"1E+10", "9999999999.9", std::partial_ordering::greater},
        {"99", "100", std::partial_ordering::less},
        {"NaN", "NaN", std::partial_ordering::equivalent},
        {"NaN", "0", std::partial_ordering::unordered},
        {"-1", "NaN", std::partial_ordering::unordered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        EXPECT_EQ(a <=> b, c.expected);
        EXPECT_EQ(a == b, c.expected == std::partial_ordering::equivalent);
        EXPECT_EQ(b == a, c.expected == std::partial_ordering::equivalent);
    }
}

// The extreme int32 and int64 values are converted, including each minimum, whose magnitude has no
// positive counterpart in its own type.
TEST(DecimalTest, ConvertsIntegersExactly)
{
    EXPECT_EQ(Decimal::fromInt(0).toString(), "0");
    EXPECT_EQ(Decimal::fromInt(std::numeric_limits<std::int32_t>::min()).toString(), "-2147483648");
    EXPECT_EQ(Decimal::fromInt(std::numeric_limits<std::int32_t>::max()).toString(), "2147483647");
    EXPECT_EQ(
        Decimal::fromInt64(std::numeric_limits<std::int64_t>::min()).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromInt64(std::numeric_limits<std::int64_t>::max()).toString(), "9223372036854775807");
}

// A double becomes the shortest decimal that reads back as the same double: 0.1 gives 0.1 and 1/3
// gives sixteen threes. 9007199254740993 has no exact double and arrives as its neighbour ending
// in 992. Tiny values give 0, and huge, infinite or NaN values give NaN.
TEST(DecimalTest, FromDoubleKeepsTheShortestExactDigits)
{
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {5400.0, "5400"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1700000000.0, "1700000000"},
        {123456.789, "123456.789"},
        {-86399.5, "-86399.5"},
        {9007199254740993.0, "9007199254740992"},
        {1e-300, "0"},
        {1e300, "NaN"},
        {std::numeric_limits<double>::infinity(), "NaN"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), c.expected);
    }
}

TEST(DecimalTest, ConvertsToDoubleAndTruncatedInt32)
{
    EXPECT_EQ(dec("45.5").toDouble(), 45.5);
    EXPECT_EQ(dec("-0.1").toDouble(), -0.1);
    EXPECT_TRUE(std::isnan(Decimal::nan().toDouble()));

    // toInt32 truncates toward zero, clamps to the int32 range and maps NaN to 0.
    struct Case {
        const char *value;
        std::int32_t expected;
    } cases[] = {
        {"-2.9", -2},
        {"2.9", 2},
        {"0.5", 0},
        {"1500", 1500},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-3000000000", std::numeric_limits<std::int32_t>::min()},
        {"1E+20", 2147483647},
        {"NaN", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec(c.value).toInt32(), c.expected);
    }
}

} // namespace
