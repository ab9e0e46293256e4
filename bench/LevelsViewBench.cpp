// The jobs view's presenter and rows on a generated store of 100,000 records, without widgets: its
// first show with every job and the totals of all of them arranged, and the cells of the rows a
// table shows; choosing a row until the form's texts are read. Figures: docs/PERFORMANCE.md,
// section "Clients, jobs and tasks views".

#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "fakes/ScriptedDialogs.h"
#include "presentation/ColorSet.h"
#include "presentation/JobsViewPresenter.h"
#include "presentation/LevelsTableModel.h"
#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int records = 100000;
// The rows a table of the first window size shows.
constexpr int visibleRows = 30;

struct JobsView {
    explicit JobsView(ObjectContext &context)
        : settings(folder.filePath(QStringLiteral("chronell.conf")))
        , style(ColorSet::shipped(), settings)
        , presenter(context, settings, dialogs)
        , rows(presenter.list(), &style)
    {
        presenter.setViewObserver([this] { rows.follow(); });
    }
    // What a table paints: every cell of the visible rows, with its colour and budget icon.
    void paintVisibleRows()
    {
        for (int row = 0; row < std::min(visibleRows, rows.rowCount()); ++row) {
            for (int column = 0; column < rows.columnCount(); ++column)
                benchmark::DoNotOptimize(rows.data(rows.index(row, column), Qt::DisplayRole));
            benchmark::DoNotOptimize(rows.data(rows.index(row, 0), Qt::ForegroundRole));
            benchmark::DoNotOptimize(
                rows.data(rows.index(row, rows.budgetColumn()), LevelsTableModel::budgetStepRole));
        }
    }
    // What the form shows of the selected job.
    void readForm()
    {
        LevelFormPresenter &form = presenter.form();
        benchmark::DoNotOptimize(form.name());
        const std::vector<LevelFormPresenter::Item> parents = form.parentItems();
        benchmark::DoNotOptimize(form.parentIndex(parents));
        for (auto amount : {LevelFormPresenter::Amount::rate, LevelFormPresenter::Amount::surcharge,
                 LevelFormPresenter::Amount::deduction, LevelFormPresenter::Amount::budget}) {
            benchmark::DoNotOptimize(form.amountText(amount));
            benchmark::DoNotOptimize(form.typeSegment(amount));
        }
        benchmark::DoNotOptimize(LevelFormPresenter::roundingModeTitles());
        benchmark::DoNotOptimize(LevelFormPresenter::roundingIntervalTitles());
        benchmark::DoNotOptimize(form.roundingModeIndex());
        benchmark::DoNotOptimize(form.roundingIntervalIndex());
        benchmark::DoNotOptimize(form.note());
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings;
    OLMStyleUtil style;
    ScriptedDialogs dialogs;
    JobsViewPresenter presenter;
    LevelsTableModel rows;
};

ObjectContext &loadedStore()
{
    return *GeneratedStore::ofSize(records).context;
}

// From nothing to the visible rows painted: the presenter, its list of every job, the totals of
// all jobs in one walk, the cells of the visible rows and the selected job's form.
void BM_JobsFirstShow(benchmark::State &state)
{
    ObjectContext &context = loadedStore();
    for (auto _ : state) {
        JobsView view(context);
        view.presenter.pageWillAppear();
        view.paintVisibleRows();
        view.readForm();
        benchmark::DoNotOptimize(view.rows.rowCount());
    }
}

// A row picked: the selection, the refresh of the rows it tells, and the form's texts.
void BM_JobChosen(benchmark::State &state)
{
    JobsView view(loadedStore());
    view.presenter.pageWillAppear();
    const std::vector<ManagedObject *> jobs = view.presenter.list().arrangedObjects();
    std::size_t row = 0;
    for (auto _ : state) {
        row = (row + 7) % jobs.size();
        ManagedObject *picked[] = {jobs[row]};
        view.presenter.rowsSelectedByUser(picked);
        view.paintVisibleRows();
        view.readForm();
    }
    state.counters["jobs"] = double(jobs.size());
}

} // namespace

BENCHMARK(BM_JobsFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobChosen)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
