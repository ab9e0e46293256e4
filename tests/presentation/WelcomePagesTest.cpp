/*
 * Tests the welcome-page stepper in three ways. A parameterised table plays strings of button
 * presses and checks the page shown and the first and last flags. A second suite runs once per
 * language and checks that every page's title, text and picture description resolve to real text
 * and that no picture is used twice. A last test checks that the page indicator follows a locale
 * set after the pages were built.
 */
#include "presentation/WelcomePages.h"

#include "util/Localization.h"
#include "util/UserLocale.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The buttons pressed in order: n next, b back, f first.
struct StepCase {
    const char *name;
    const char *presses;
    std::size_t shownPage; // 1 for the first
};

std::ostream &operator<<(std::ostream &out, const StepCase &c)
{
    return out << c.name;
}

class WelcomePagesSteps : public testing::TestWithParam<StepCase> { };

TEST_P(WelcomePagesSteps, ShowThePageThePressesLeadTo)
{
    WelcomePages pages;
    // Any character other than n or b counts as a press of first.
    for (const char press : std::string(GetParam().presses)) {
        if (press == 'n')
            pages.next();
        else if (press == 'b')
            pages.back();
        else
            pages.first();
    }
    EXPECT_EQ(pages.shownIndex() + 1, GetParam().shownPage);
    EXPECT_EQ(pages.atFirst(), GetParam().shownPage == 1);
    // The table rows show count is 7 here: six nexts reach page 7, and further nexts stay there.
    EXPECT_EQ(pages.atLast(), GetParam().shownPage == WelcomePages::count);
}

// In backAfterRunningPastTheLast, the nine nexts stop at page 7, so the single back lands on 6
// rather than on 9.
INSTANTIATE_TEST_SUITE_P(Presses, WelcomePagesSteps,
    testing::Values(StepCase{"opensOnTheFirst", "", 1}, StepCase{"nextFromTheFirst", "n", 2},
        StepCase{"nextToTheLast", "nnnnnn", 7}, StepCase{"nextOnTheLastStays", "nnnnnnnn", 7},
        StepCase{"backOnTheFirstStays", "bb", 1}, StepCase{"backFromTheThird", "nnb", 2},
        StepCase{"backAfterRunningPastTheLast", "nnnnnnnnnb", 6},
        StepCase{"firstFromTheLast", "nnnnnnf", 1}));

class WelcomePagesTexts : public testing::TestWithParam<const char *> {
protected:
    void TearDown() override { UserLocale::set(QStringLiteral("en_US")); }
};

// A key without an entry would show as the key itself.
TEST_P(WelcomePagesTexts, EveryPageHasItsTextsAndItsOwnPicture)
{
    UserLocale::set(QString::fromLatin1(GetParam()));
    QStringList pictures;
    for (const WelcomePages::Page &page : WelcomePages::pages()) {
        for (const char *key : {page.titleKey, page.textKey, page.pictureDescriptionKey}) {
            const QString text = Localization::text(key);
            EXPECT_FALSE(text.isEmpty()) << key;
            EXPECT_NE(text, QString::fromLatin1(key));
        }
        // Each picture is checked against those already gathered, so two pages sharing a picture
        // fail on the second one.
        EXPECT_FALSE(pictures.contains(QLatin1String(page.picture))) << page.picture;
        pictures << QLatin1String(page.picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WelcomePagesTexts, testing::Values("en_US", "de_DE"));

TEST(WelcomePagesIndicator, SaysThePageAndHowManyInTheUsersLanguage)
{
    WelcomePages pages;
    pages.next();
    pages.next();
    EXPECT_EQ(pages.indicator(), QStringLiteral("Page 3 of 7"));
    EXPECT_EQ(pages.picturePath(), QStringLiteral(":/welcome/levels.png"));
    UserLocale::set(QStringLiteral("de_DE"));
    // The indicator is rebuilt from the current locale on each call. The locale is set back by
    // hand because this test has no fixture to do it.
    EXPECT_EQ(pages.indicator(), QStringLiteral("Seite 3 von 7"));
    UserLocale::set(QStringLiteral("en_US"));
}

} // namespace
