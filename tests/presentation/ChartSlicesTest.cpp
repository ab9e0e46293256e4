#include "presentation/ChartSlices.h"

#include "model/ModelBuilders.h"
#include "model/OLEintrag.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

namespace {

using ChartSlices::Level;

class ChartSlicesTest : public ModelTest {
protected:
    // A task with records of `hours` whole hours in all.
    OLLevelEntity *taskOf(const QString &name, int hours)
    {
        OLAufgabe *made = task(name, site);
        if (hours > 0)
            record(site, made, localTime(2024, 3, 4, 8), localTime(2024, 3, 4, 8 + hours));
        return made;
    }
    QColor shade(const char *name) const
    {
        return ColorSet::shipped().color(name, Appearance::light).value();
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
};

// Among twelve slices, one of 2 % of the hours is too thin for a label but keeps its legend; the
// others carry their hours.
TEST_F(ChartSlicesTest, AThinSliceAmongManyHasNoLabel)
{
    std::vector<OLLevelEntity *> tasks{taskOf(QStringLiteral("Thin"), 1)};
    for (int i = 1; i <= 10; ++i)
        tasks.push_back(taskOf(QStringLiteral("Task %1").arg(i), 4));
    tasks.push_back(taskOf(QStringLiteral("Big"), 9));

    const std::vector<ChartSlices::Slice> slices = ChartSlices::of(Level::tasks, tasks, style);
    ASSERT_EQ(slices.size(), 12U);
    EXPECT_EQ(slices[0].label, QString());
    EXPECT_EQ(slices[0].legend, "Thin (2.0 %)");
    EXPECT_EQ(slices[1].label, "4.00 h");
    EXPECT_EQ(slices[11].legend, "Big (18.0 %)");
    EXPECT_DOUBLE_EQ(slices[11].share, 0.18);
}

// Slices without hours have no share, and with few slices still their label.
TEST_F(ChartSlicesTest, SlicesWithoutHoursShowZero)
{
    const std::vector<OLLevelEntity *> tasks{taskOf(QStringLiteral("A"), 0), taskOf(QStringLiteral("B"), 0)};
    for (const ChartSlices::Slice &slice : ChartSlices::of(Level::tasks, tasks, style)) {
        EXPECT_EQ(slice.share, 0);
        EXPECT_EQ(slice.label, "0.00 h");
        EXPECT_TRUE(slice.legend.endsWith(" (0.0 %)")) << slice.legend.toStdString();
    }
}

// Each level runs through the 35 shades in its own order of hues, and starts again after them.
TEST_F(ChartSlicesTest, EachLevelHasItsPalette)
{
    struct Case {
        Level level;
        std::size_t index;
        const char *shade;
    };
    const Case cases[] = {
        {Level::clients, 0, "green01"},
        {Level::clients, 6, "green07"},
        {Level::clients, 7, "blue01"},
        {Level::clients, 34, "yellow07"},
        {Level::clients, 35, "green01"},
        {Level::jobs, 0, "red01"},
        {Level::jobs, 8, "cyan02"},
        {Level::tasks, 0, "yellow01"},
        {Level::tasks, 30, "cyan03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChartSlices::colour(c.level, c.index, style), shade(c.shade)) << c.shade;
}

} // namespace
