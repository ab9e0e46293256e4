/*
 * Tests the period bounds of saved filters: week, month and year kinds shifted from a fixed
 * present, free-period kinds that use the stored bounds, and the wording of periods in German and
 * English. It also tests the shared filter holder, which forgets a filter once it is deleted or
 * its context is gone. The fixture fixes the clock, so every relative bound is predictable.
 */
#include "ModelBuilders.h"

#include "model/OLFilterUtil.h"
#include "settings/TimestampText.h"
#include "support/LocalTime.h"
#include "util/DateTexts.h"

#include <limits>

namespace {

class SavedFilter : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Clock::fix(localTime(2024, 3, 5, 14, 7, 30)); // a Tuesday
    }

    // Creates a filter in the fixture's context with the given period kind and shift.
    OLFilter *filter(std::int32_t kind, std::int32_t shift)
    {
        OLFilter *made = OLFilter::erstellen(*context);
        made->setFilterZeitraum(kind);
        made->setFilterZeitraumShift(shift);
        return made;
    }
};

TEST_F(SavedFilter, RelativePeriodsAreBoundedAroundThePresent)
{
    struct Case {
        const char *name;
        std::int32_t kind;
        std::int32_t shift;
        Timestamp von;
        Timestamp bis;
    };
    // Kind 1 is weeks, 2 months and 3 years, and the shift counts periods away from the one
    // holding the fixed present. Each bound runs from midnight on the first day to 23:59:59 on the
    // last; a week runs Monday to Sunday, so "last week" is the Monday-to-Sunday span before the
    // current one.
    const Case cases[] = {
        {"this week", 1, 0, localTime(2024, 3, 4), localTime(2024, 3, 10, 23, 59, 59)},
        {"last week", 1, -1, localTime(2024, 2, 26), localTime(2024, 3, 3, 23, 59, 59)},
        {"three months ago", 2, -3, localTime(2023, 12, 1), localTime(2023, 12, 31, 23, 59, 59)},
        {"in two months", 2, 2, localTime(2024, 5, 1), localTime(2024, 5, 31, 23, 59, 59)},
        {"next year", 3, 1, localTime(2025, 1, 1), localTime(2025, 12, 31, 23, 59, 59)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OLFilter *saved = filter(c.kind, c.shift);
        EXPECT_EQ(saved->filterZeitraumVon(), c.von);
        EXPECT_EQ(saved->filterZeitraumBis(), c.bis);
        // The predicate builders ask for the bounds by name.
        EXPECT_EQ(saved->value("filterZeitraumVon"), Value(c.von));
        EXPECT_EQ(saved->value("filterZeitraumBis"), Value(c.bis));
    }
}

TEST_F(SavedFilter, FreePeriodIsTheStoredBoundsForEveryOtherKind)
{
    const Timestamp von = localTime(2024, 1, 10, 8);
    const Timestamp bis = localTime(2024, 1, 20, 18);
    // Every kind other than 1 to 3, including negative ones, is a free period; the shift of 2 is
    // ignored.
    for (std::int32_t kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        OLFilter *saved = filter(kind, 2);
        // A free period has no bounds until they are stored, so both bounds read absent and the
        // text is empty.
        EXPECT_EQ(saved->filterZeitraumVon(), std::nullopt);
        EXPECT_TRUE(isAbsent(saved->value("filterZeitraumBis")));
        EXPECT_EQ(saved->filterZeitraumVonString(), QString());
        saved->setFilterVon(von);
        saved->setFilterBis(bis);
        EXPECT_EQ(saved->filterZeitraumVon(), von);
        EXPECT_EQ(saved->filterZeitraumBis(), bis);
        // The text of a free bound is its short date, a space, then its short time.
        EXPECT_EQ(saved->filterZeitraumVonString(),
            formattedShortDateString(von) + QLatin1Char(' ') + formattedShortTimestampString(von));
        EXPECT_EQ(saved->filterZeitraumBisString(),
            formattedShortDateString(bis) + QLatin1Char(' ') + formattedShortTimestampString(bis));
    }
    // A new filter is of the free period.
    EXPECT_EQ(OLFilter::erstellen(*context)->filterZeitraum(), 0);
}

TEST_F(SavedFilter, RelativePeriodsAreDescribedInWords)
{
    struct Case {
        std::int32_t kind;
        std::int32_t shift;
        const char *german;
        const char *english;
    };
    // In German, shifts of -1, 0 and 1 are words and larger shifts are a count with "vor" or "in";
    // English uses a signed count. The last row checks that the smallest int32 shift prints its
    // full size, 2147483648.
    const Case cases[] = {
        {1, -2, "vor 2 Wochen", "−2 weeks"},
        {1, -1, "letzte Woche", "last week"},
        {1, 0, "diese Woche", "this week"},
        {1, 1, "nächste Woche", "next week"},
        {1, 2, "in 2 Wochen", "+2 weeks"},
        {2, -3, "vor 3 Monaten", "−3 months"},
        {2, -1, "letzten Monat", "last month"},
        {2, 0, "dieser Monat", "this month"},
        {2, 1, "nächsten Monat", "next month"},
        {2, 12, "in 12 Monaten", "+12 months"},
        {3, -10, "vor 10 Jahren", "−10 years"},
        {3, -1, "letztes Jahr", "last year"},
        {3, 0, "dieses Jahr", "this year"},
        {3, 1, "nächstes Jahr", "next year"},
        {3, 3, "in 3 Jahren", "+3 years"},
        {2, std::numeric_limits<std::int32_t>::min(), "vor 2147483648 Monaten", "−2147483648 months"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.german);
        OLFilter *saved = filter(c.kind, c.shift);
        UserLocale::set(QStringLiteral("de_DE"));
        // A relative period gives the same text for both the start and the end bound.
        EXPECT_EQ(saved->filterZeitraumVonString(), QString::fromUtf8(c.german));
        EXPECT_EQ(saved->filterZeitraumBisString(), QString::fromUtf8(c.german));
        EXPECT_EQ(saved->value("filterZeitraumVonString"), Value(QString::fromUtf8(c.german)));
        UserLocale::set(QStringLiteral("en_US"));
        EXPECT_EQ(saved->filterZeitraumVonString(), QString::fromUtf8(c.english));
    }
}

TEST(FilterUtil, HoldsNoFilterUntilOneIsSetAndNeverOneThatIsGone)
{
    OLFilterUtil &shared = OLFilterUtil::sharedInstance();
    // The shared holder is expected to start with no filter.
    EXPECT_EQ(shared.filter(), nullptr);
    EXPECT_EQ(&OLFilterUtil::sharedInstance(), &shared);

    auto context = ObjectContext::inMemory(chronellEntities());
    OLFilter *current = OLFilter::erstellen(*context);
    OLFilter *other = OLFilter::erstellen(*context);
    shared.setFilter(current);
    EXPECT_EQ(OLFilterUtil::sharedInstance().filter(), current);
    // Deleting some other filter leaves the held filter in place.
    EXPECT_TRUE(other->loeschen(*context).ok());
    EXPECT_EQ(shared.filter(), current);
    // Deleting the held filter clears the holder.
    EXPECT_TRUE(current->loeschen(*context).ok());
    EXPECT_EQ(shared.filter(), nullptr);

    shared.setFilter(OLFilter::erstellen(*context));
    // Destroying the context also clears a filter it owned.
    context.reset();
    EXPECT_EQ(shared.filter(), nullptr);
}

} // namespace
