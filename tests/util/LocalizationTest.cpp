/*
 * Checks that Localization::text reads the table for the language of the current user locale:
 * de_AT uses the German table, and a language without a table falls back to English. An unknown or
 * empty key comes back unchanged. Each parameter row sets its own locale, and TearDown restores
 * en_US.
 */
#include "util/Localization.h"
#include "util/UserLocale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LookupCase {
    const char *locale;
    const char *key;
    const char *expected;
};

// Names a parameter row by locale and key in failure output.
std::ostream &operator<<(std::ostream &out, const LookupCase &c)
{
    return out << c.locale << ' ' << c.key;
}

class LocalizationTest : public testing::TestWithParam<LookupCase> {
protected:
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

TEST_P(LocalizationTest, LooksUpTheTableOfTheUsersLanguage)
{
    const LookupCase &c = GetParam();
    UserLocale::set(QString::fromLatin1(c.locale));
    EXPECT_EQ(Localization::text(c.key), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Tables, LocalizationTest,
    testing::Values(LookupCase{"en_US", "WOCHENTAG_MONTAG", "Monday"},
        LookupCase{"de_DE", "WOCHENTAG_MONTAG", "Montag"}, LookupCase{"de_AT", "NAECHSTE", "nächste "},
        // A language without a table falls back to English.
        LookupCase{"fr_FR", "WOCHENTAG_SONNTAG", "Sunday"},
        // A key in no table shows as itself.
        LookupCase{"de_DE", "NO_SUCH_KEY", "NO_SUCH_KEY"}, LookupCase{"en_US", "", ""}));

} // namespace
