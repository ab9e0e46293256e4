// The calendar view on a generated store of 100,000 records, widgets and all (offscreen): a step of
// the month shown with the arrow button, until the day marks, the bar chart and the list are drawn
// anew, and a day picked with the mouse. Figures: docs/PERFORMANCE.md, section "Calendar view".

#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "fakes/ScriptedDialogs.h"
#include "presentation/CalendarViewPresenter.h"
#include "presentation/ColorSet.h"
#include "presentation/OLMStyleUtil.h"
#include "presentation/RecordFormPresenter.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Clock.h"
#include "util/Localization.h"
#include "views/CalendarView.h"
#include "views/MonthBarChart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int records = 100000;

// The view as the window holds it, over the one loaded store; the present is the last generated day.
struct ShownView {
    explicit ShownView(ObjectContext &context)
        : settings(folder.filePath(QStringLiteral("chronell.conf")))
        , style(ColorSet::shipped(), settings)
        , presenter(context, settings, dialogs)
        , form(settings)
        , view(presenter, form, style)
    {
        view.resize(1200, 700);
        view.show();
        presenter.pageWillAppear();
        settle();
    }
    QToolButton *arrow(const char *nameKey) const
    {
        for (QToolButton *found : view.findChildren<QToolButton *>())
            if (found->accessibleName() == Localization::text(nameKey))
                return found;
        qFatal("no arrow");
    }
    // Until the calendar, the chart and the list are painted.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.repaint();
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings;
    OLMStyleUtil style;
    ScriptedDialogs dialogs;
    CalendarViewPresenter presenter;
    RecordFormPresenter form;
    CalendarView view;
};

ObjectContext &loadedStore()
{
    ObjectContext &context = *GeneratedStore::ofSize(records).context;
    const int days = records / StoreGenerator::recordsPerDay;
    Clock::fix(StoreGenerator::firstDay.addingSeconds((days - 1) * 86400.0 + 12 * 3600.0));
    return context;
}

// The month before and back, alternately: each step reads its month and builds its bars.
void BM_MonthStep(benchmark::State &state)
{
    ShownView shown(loadedStore());
    QToolButton *const arrows[]
        = {shown.arrow("CALENDAR_PREVIOUS_MONTH"), shown.arrow("CALENDAR_NEXT_MONTH")};
    std::size_t next = 0;
    for (auto _ : state) {
        arrows[next]->click();
        shown.settle();
        next = 1 - next;
    }
    state.counters["monthRecords"] = double(shown.presenter.monthRecords().size());
    state.counters["bars"] = double(shown.view.findChild<MonthBarChart *>()->bars().days().size());
}

// The 10th and the 20th of the month shown, alternately, by a click on the day.
void BM_DayPick(benchmark::State &state)
{
    ShownView shown(loadedStore());
    const QString days[] = {QStringLiteral("10"), QStringLiteral("20")};
    std::size_t next = 0;
    for (auto _ : state) {
        for (QAbstractButton *cell : shown.view.findChildren<QAbstractButton *>())
            if (cell->text() == days[next] && !qobject_cast<QToolButton *>(cell) && cell->isVisible()) {
                cell->click();
                break;
            }
        shown.settle();
        next = 1 - next;
    }
    state.counters["listed"] = double(shown.presenter.records().arrangedObjects().size());
}

} // namespace

BENCHMARK(BM_MonthStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayPick)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
