// The records view on a generated store of 100,000 records, widgets and all (offscreen): its first
// show until the totals are summed, a change of the client filter and of the period until the list
// and the totals are new, and sorting every record by revenue. Figures: docs/PERFORMANCE.md,
// section "Records view".

#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "fakes/ScriptedDialogs.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordsViewPresenter.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Clock.h"
#include "views/RecordsView.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int records = 100000;

// The view as the window holds it, over the one loaded store; the present is the last generated day.
struct ShownView {
    explicit ShownView(ObjectContext &context)
        : settings(folder.filePath(QStringLiteral("chronell.conf")))
        , presenter(context, settings, dialogs)
        , form(settings)
        , view(presenter, form)
    {
        view.resize(1200, 800);
        view.show();
        presenter.pageWillAppear();
        settle();
    }
    // Until the list is drawn and the totals, summed after that, show.
    void settle()
    {
        view.findChild<QTableView *>()->viewport()->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!presenter.knownTotals())
            qFatal("the totals did not show");
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings;
    ScriptedDialogs dialogs;
    RecordsViewPresenter presenter;
    RecordFormPresenter form;
    RecordsView view;
};

ObjectContext &loadedStore()
{
    ObjectContext &context = *GeneratedStore::ofSize(records).context;
    const int days = records / StoreGenerator::recordsPerDay;
    Clock::fix(StoreGenerator::firstDay.addingSeconds((days - 1) * 86400.0 + 12 * 3600.0));
    return context;
}

void BM_FirstShow(benchmark::State &state)
{
    ObjectContext &context = loadedStore();
    for (auto _ : state) {
        ShownView shown(context);
        benchmark::DoNotOptimize(shown.presenter.records().arrangedObjects().size());
    }
}

// Client 1 and back to every client, alternately.
void BM_ClientFilterChange(benchmark::State &state)
{
    ShownView shown(loadedStore());
    int item = 1;
    for (auto _ : state) {
        shown.presenter.filterChosenByUser(RecordsViewPresenter::FilterLevel::client, item);
        shown.settle();
        item = 1 - item;
    }
    state.counters["listed"] = double(shown.presenter.records().arrangedObjects().size());
}

// The month before and back, alternately, after choosing the month.
void BM_PeriodChange(benchmark::State &state)
{
    ShownView shown(loadedStore());
    shown.presenter.periodChosenByUser(RecordsPeriod::Kind(state.range(0)));
    int step = -1;
    for (auto _ : state) {
        shown.presenter.periodMovedByUser(step);
        shown.settle();
        step = -step;
    }
    state.counters["listed"] = double(shown.presenter.records().arrangedObjects().size());
}

// Every record listed (the first show's period), sorted by revenue, then back by start.
void BM_SortAllByRevenue(benchmark::State &state)
{
    ShownView shown(loadedStore());
    for (auto _ : state) {
        shown.presenter.sortChosenByUser(8);
        shown.settle();
        state.PauseTiming();
        shown.presenter.sortChosenByUser(1);
        shown.settle();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(shown.presenter.records().arrangedObjects().size());
}

} // namespace

BENCHMARK(BM_FirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientFilterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeriodChange)
    ->Arg(int(RecordsPeriod::Kind::month))
    ->Arg(int(RecordsPeriod::Kind::year))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAllByRevenue)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
