// The jobs view with its widgets (offscreen) on a generated store of 100,000 records: its first
// show with every job and the totals of all of them until the list is painted, and a row chosen
// with the mouse until its form shows painted. The same without widgets: LevelsViewBench. Figures:
// docs/PERFORMANCE.md, section "Clients, jobs and tasks views".

#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "fakes/ScriptedDialogs.h"
#include "presentation/ColorSet.h"
#include "presentation/JobsViewPresenter.h"
#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "views/LevelsView.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int records = 100000;

// The view as the window holds it, shown and painted.
struct ShownJobs {
    explicit ShownJobs(ObjectContext &context)
        : settings(folder.filePath(QStringLiteral("chronell.conf")))
        , style(ColorSet::shipped(), settings)
        , presenter(context, settings, dialogs)
        , view(presenter, style)
    {
        view.resize(1200, 800);
        view.show();
        presenter.pageWillAppear();
        paint();
    }
    void paint()
    {
        view.repaint();
        table()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QTableView *table() const { return view.findChild<QTableView *>(); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings;
    OLMStyleUtil style;
    ScriptedDialogs dialogs;
    JobsViewPresenter presenter;
    LevelsView view;
};

ObjectContext &loadedStore()
{
    return *GeneratedStore::ofSize(records).context;
}

void BM_JobsViewFirstShow(benchmark::State &state)
{
    ObjectContext &context = loadedStore();
    for (auto _ : state) {
        ShownJobs shown(context);
        benchmark::DoNotOptimize(shown.presenter.list().arrangedObjects().size());
    }
}

// A click on one of the first rows, each in turn, until the form of its job is painted.
void BM_JobsViewRowClicked(benchmark::State &state)
{
    ShownJobs shown(loadedStore());
    QTableView *table = shown.table();
    const int rows = std::min(20, table->model()->rowCount());
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % rows;
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 1)).center());
        shown.paint();
    }
    state.counters["jobs"] = double(shown.presenter.list().arrangedObjects().size());
}

} // namespace

BENCHMARK(BM_JobsViewFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobsViewRowClicked)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
