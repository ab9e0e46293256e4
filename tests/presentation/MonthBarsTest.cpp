#include "presentation/MonthBars.h"

#include "model/ModelBuilders.h"
#include "model/OLEintrag.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

namespace {

class MonthBarsTest : public ModelTest {
protected:
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
};

// Records on the 3rd and the 10th make two bars in date order; names stack case ignored (so
// "apple" lies below "Banana"), a record without a task under the empty name at the bottom, and
// each part starts where the parts below it end.
TEST_F(MonthBarsTest, DaysWithRecordsStackTheirTasksByName)
{
    OLAufgabe *banana = task(QStringLiteral("Banana"), site);
    OLAufgabe *apple = task(QStringLiteral("apple"), site);
    // Newest first, as the store hands them over.
    const std::vector<OLEintrag *> records{
        record(site, banana, localTime(2024, 3, 10, 9), localTime(2024, 3, 10, 12)),
        record(site, apple, localTime(2024, 3, 10, 8), localTime(2024, 3, 10, 9)),
        record(site, nullptr, localTime(2024, 3, 3, 23), localTime(2024, 3, 4, 1)),
        record(site, apple, localTime(2024, 3, 3, 14), localTime(2024, 3, 3, 15, 30)),
    };
    const MonthBars bars = MonthBars::of(records, style);
    EXPECT_EQ(bars.days(), (std::vector<QDate>{{2024, 3, 3}, {2024, 3, 10}}));
    EXPECT_EQ(bars.taskNames(), QStringList({"", "apple", "Banana"}));
    struct Part {
        std::size_t day;
        std::size_t task;
        double base;
        double tip;
    };
    const Part parts[] = {
        {0, 0, 0, 2}, // the record without a task counts on the day it starts
        {0, 1, 2, 3.5},
        {0, 2, 3.5, 3.5},
        {1, 0, 0, 0},
        {1, 1, 0, 1},
        {1, 2, 1, 4},
    };
    for (const Part &part : parts) {
        EXPECT_DOUBLE_EQ(bars.base(part.day, part.task), part.base) << part.day << "/" << part.task;
        EXPECT_DOUBLE_EQ(bars.tip(part.day, part.task), part.tip) << part.day << "/" << part.task;
    }
    EXPECT_EQ(bars.legendRows(), 1);
    EXPECT_TRUE(MonthBars::of({}, style).empty());
}

// The thirty colours: the five hues at one strength before the next, again after the thirtieth.
TEST_F(MonthBarsTest, NamesTakeThePaletteInTurn)
{
    const std::pair<std::size_t, const char *> cases[] = {{0, "red03"}, {1, "yellow03"}, {4, "blue03"},
        {5, "red05"}, {10, "red01"}, {29, "blue06"}, {30, "red03"}};
    for (const auto &[index, name] : cases)
        EXPECT_EQ(MonthBars::colour(index, style), ColorSet::shipped().color(name, Appearance::light).value())
            << name;
}

} // namespace
