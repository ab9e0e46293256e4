/*
 * Checks the provider of rounding-interval and rounding-mode titles. The shared instance gives 11
 * interval titles and 8 mode titles in the language of the current UserLocale, and falls back to
 * English for a language it has no titles for. A provider built on its own path pattern gives no
 * lists while its file is missing or malformed, and reads the file again on the next call.
 */
#include "util/OLRundungUtil.h"
#include "util/UserLocale.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class OLRundungUtilTest : public testing::Test {
protected:
    // UserLocale is process-wide state, so a test that switches to German or French would
    // otherwise leave its language set for every later test.
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

TEST_F(OLRundungUtilTest, ShipsElevenIntervalAndEightModeTitlesInTheUsersLanguage)
{
    // Each row checks one interval title and one mode title by index. Indexes count from 0, so
    // interval 3 is the fourth of the eleven titles.
    const struct {
        const char *locale;
        int interval;
        const char *intervalTitle;
        int mode;
        const char *modeTitle;
    } cases[] = {
        {"en_US", 0, "No rounding", 7, "Nearest"},
        {"en_US", 3, "15 minutes", 3, "Duration up"},
        {"en_GB", 10, "90 minutes", 5, "Start up, stop down"},
        {"de_DE", 0, "Keine Rundung", 1, "Aufrunden"},
        {"de_AT", 9, "75 Minuten", 4, "Dauer abrunden"},
        // A language without its own titles shows the English ones.
        {"fr_FR", 1, "5 minutes", 2, "Round down"},
    };
    OLRundungUtil &titles = OLRundungUtil::sharedInstance();
    // The same instance serves every locale below, so the titles must follow the locale at each
    // call rather than being fixed when the instance is first made.
    ASSERT_EQ(&titles, &OLRundungUtil::sharedInstance());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        UserLocale::set(QString::fromLatin1(c.locale));

        const std::optional<QStringList> intervalle = titles.rundungsIntervalle();
        const std::optional<QStringList> modi = titles.rundungsModi();

        // This is asserted first because reading size() or at() through an empty optional is
        // undefined.
        ASSERT_TRUE(intervalle && modi);
        ASSERT_EQ(intervalle->size(), 11);
        ASSERT_EQ(modi->size(), 8);
        EXPECT_EQ(intervalle->at(c.interval), QString::fromUtf8(c.intervalTitle));
        EXPECT_EQ(modi->at(c.mode), QString::fromUtf8(c.modeTitle));
    }
}

TEST_F(OLRundungUtilTest, AMissingOrMalformedFileGivesNoTitlesAndIsReadAgainAtTheNextUse)
{
    // A null entry means no file is written at all. The others are not JSON, an array with one
    // list only, a second list holding a number, and an object in place of an array.
    const char *unusable[] = {nullptr, "not json", R"([["No rounding"]])",
        R"([["No rounding"], ["No rounding", 5]])", R"({"intervals": [], "modes": []})"};
    for (const char *content : unusable) {
        SCOPED_TRACE(content ? content : "missing");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("en.json"));
        // %1 in the pattern is filled per language; only en.json is ever written and it is found,
        // so %1 resolves to en here.
        OLRundungUtil titles(dir.filePath(QStringLiteral("%1.json")));
        if (content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        // nullopt rather than an empty list, so "could not read" stays distinct from "read, but no
        // titles".
        EXPECT_EQ(titles.rundungsIntervalle(), std::nullopt);
        EXPECT_EQ(titles.rundungsModi(), std::nullopt);

        // The valid file replaces the broken one under the same provider object, so a failed read
        // must not be remembered.
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The accepted form is an array of two string lists, intervals then modes. Lists of 2 and
        // 1 titles are taken as they are, so the loader does not require 11 and 8.
        file.write(R"([["No rounding", "5 minutes"], ["No rounding"]])");
        file.close();
        EXPECT_EQ(titles.rundungsIntervalle(), (QStringList{"No rounding", "5 minutes"}));
        EXPECT_EQ(titles.rundungsModi(), QStringList{"No rounding"});
    }
}

} // namespace
