/*
 * Checks that MonthBarChart and PieChart give their figures as an accessible text description and
 * that each renders a non-null picture at a set size. The bar text lists each day's task and hours
 * in date order, and the pie text lists each slice with its share and hours. The fixture adds one
 * client and one job; each test then adds the tasks and records it needs.
 */
#include "views/MonthBarChart.h"
#include "views/PieChart.h"

#include "model/ModelBuilders.h"
#include "model/OLEintrag.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

namespace {

// The charts are pictures; a screen reader reads their figures as text instead.
class ChartWidgetsTest : public ModelTest {
protected:
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
};

TEST_F(ChartWidgetsTest, TheBarChartReadsAsEachDaysHours)
{
    OLAufgabe *design = task(QStringLiteral("Design"), site);
    const std::vector<OLEintrag *> records{
        record(site, design, localTime(2024, 3, 10, 9), localTime(2024, 3, 10, 12)),
        record(site, nullptr, localTime(2024, 3, 3, 8), localTime(2024, 3, 3, 10, 30)),
    };
    MonthBarChart chart;
    chart.setBars(MonthBars::of(records, style));
    // A record with no task reads as "No task". 3 March comes before 10 March although its record
    // was added second, and 08:00 to 10:30 gives 2.50 h.
    EXPECT_EQ(chart.accessibleDescription(), "3/3/24: No task 2.50 h; 3/10/24: Design 3.00 h");
    chart.resize(520, 260);
    EXPECT_FALSE(chart.grab().isNull());
}

TEST_F(ChartWidgetsTest, ThePieReadsAsItsLegendAndHours)
{
    OLAufgabe *design = task(QStringLiteral("Design"), site);
    OLAufgabe *copy = task(QStringLiteral("Copy"), site);
    record(site, design, localTime(2024, 3, 10, 9), localTime(2024, 3, 10, 12));
    record(site, copy, localTime(2024, 3, 11, 9), localTime(2024, 3, 11, 10));
    const std::vector<OLLevelEntity *> tasks{design, copy};
    PieChart pie;
    pie.setSlices(ChartSlices::of(ChartSlices::Level::tasks, tasks, style));
    // 3 h and 1 h out of 4 give 75.0 % and 25.0 %, with one decimal, and the slices keep the order
    // of the tasks vector.
    EXPECT_EQ(pie.accessibleDescription(), "Design (75.0 %): 3.00 h; Copy (25.0 %): 1.00 h");
    pie.resize(500, 300);
    EXPECT_FALSE(pie.grab().isNull());
}

} // namespace
