// The tests' decimal literals: a mistyped one fails the test that wrote it, at its line, instead of
// passing on as an absent value.
#include "support/DecimalLiteral.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The line on which literal() calls dec.
int lineOfTheLiteral = 0;

// What dec gives for the text; the failures it reports are caught before they reach this test.
Decimal literal(const char *text, testing::TestPartResultArray &failures)
{
    testing::ScopedFakeTestPartResultReporter catcher(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    lineOfTheLiteral = __LINE__ + 1;
    return dec(text);
}

TEST(DecimalLiteralTest, ACanonicalTextIsItsDecimal)
{
    for (const char *text : {"87.125", "-0.5", "0", "1500"}) {
        SCOPED_TRACE(text);
        testing::TestPartResultArray failures;
        EXPECT_EQ(literal(text, failures), Decimal::fromString(text));
        EXPECT_EQ(failures.size(), 0);
    }
    testing::TestPartResultArray failures;
    EXPECT_TRUE(literal("NaN", failures).isNaN());
    EXPECT_EQ(failures.size(), 0);
}

TEST(DecimalLiteralTest, AMistypedLiteralFailsTheTestAtItsLine)
{
    for (const char *text : {"87,125", "", " 80", "1e3", "1.500,50", "eighty"}) {
        SCOPED_TRACE(text);
        testing::TestPartResultArray failures;
        EXPECT_TRUE(literal(text, failures).isNaN());
        ASSERT_EQ(failures.size(), 1);
        const testing::TestPartResult &failure = failures.GetTestPartResult(0);
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_THAT(failure.message(), testing::HasSubstr('"' + std::string(text) + '"'));
        EXPECT_EQ(failure.line_number(), lineOfTheLiteral);
    }
}

} // namespace
