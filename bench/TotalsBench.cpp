// Totals over generated stores of 10,000 and 100,000 records: the lists of clients, jobs and tasks
// show duration and both revenues of every row, and each publication of the widget data builds the
// rows of the last five days. Figures: docs/PERFORMANCE.md, section "Totals".

#include "support/BenchmarkRun.h"
#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLFilterUtil.h"
#include "model/OLMCoreDataFacade.h"
#include "model/OLSummenTabelle.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct GeneratedStore {
    std::unique_ptr<ObjectContext> context;
    std::vector<OLAuftraggeber *> clients;
    std::vector<OLAuftrag *> jobs;
    std::vector<OLAufgabe *> tasks;
    // Noon of the last day that has records.
    Timestamp lastDayNoon;
};

[[noreturn]] void fail(const Error &error)
{
    std::fprintf(stderr, "%s %s\n", qPrintable(error.message), qPrintable(error.details));
    std::exit(1);
}

template <class T> std::vector<T *> all(ObjectContext &context)
{
    std::vector<T *> objects;
    for (ManagedObject *object : context.fetch(T::entityName))
        objects.push_back(static_cast<T *>(object));
    return objects;
}

// Generated once per size and opened as the application opens a store: every object in memory.
GeneratedStore &store(int records)
{
    static QTemporaryDir folder;
    static std::map<int, GeneratedStore> stores;
    GeneratedStore &s = stores[records];
    if (s.context)
        return s;
    const QString path = folder.filePath(QStringLiteral("totals-%1.sqlite").arg(records));
    if (Status generated = StoreGenerator::generate(path, records); !generated)
        fail(generated.error());
    Result<std::unique_ptr<PersistentStore>> file
        = PersistentStore::open(path, PersistentStore::Access::ReadWrite);
    if (!file)
        fail(file.error());
    Result<std::unique_ptr<ObjectContext>> opened
        = ObjectContext::open(chronellEntities(), std::move(file).value());
    if (!opened)
        fail(opened.error());
    s.context = std::move(opened).value();
    s.clients = all<OLAuftraggeber>(*s.context);
    s.jobs = all<OLAuftrag>(*s.context);
    s.tasks = all<OLAufgabe>(*s.context);
    const int days = (records + StoreGenerator::recordsPerDay - 1) / StoreGenerator::recordsPerDay;
    s.lastDayNoon = StoreGenerator::firstDay.addingSeconds((days - 1) * 86400.0 + 12 * 3600.0);
    return s;
}

void add(const OLBillableEntity::Summen &sums, double &seconds, Decimal &revenue)
{
    seconds += sums.totalSeconds;
    revenue = revenue + sums.totalRevenue + sums.totalRevenueDecimal;
}

template <class Level>
void addTotals(
    const OLSummenTabelle &table, const std::vector<Level *> &levels, double &seconds, Decimal &revenue)
{
    for (const Level *level : levels)
        add(table.summen(level), seconds, revenue);
}

template <class Level>
void addLevelTotals(const std::vector<Level *> &levels, double &seconds, Decimal &revenue)
{
    for (const Level *level : levels)
        add(level->summen(), seconds, revenue);
}

// Duration, revenue and revenue from rounded hours of every client, every job and every task, as
// the lists read them: one table, each record computed once.
void BM_AllTotals(benchmark::State &state)
{
    GeneratedStore &s = store(int(state.range(0)));
    for (auto _ : state) {
        const OLSummenTabelle table(s.clients, s.jobs, s.tasks);
        double seconds = 0;
        Decimal revenue;
        addTotals(table, s.clients, seconds, revenue);
        addTotals(table, s.jobs, seconds, revenue);
        addTotals(table, s.tasks, seconds, revenue);
        benchmark::DoNotOptimize(seconds);
        benchmark::DoNotOptimize(revenue);
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_AllTotals)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same, each level on its own (summen() of every level): a client walks its jobs' records again.
void BM_AllTotalsLevelByLevel(benchmark::State &state)
{
    GeneratedStore &s = store(int(state.range(0)));
    for (auto _ : state) {
        double seconds = 0;
        Decimal revenue;
        addLevelTotals(s.clients, seconds, revenue);
        addLevelTotals(s.jobs, seconds, revenue);
        addLevelTotals(s.tasks, seconds, revenue);
        benchmark::DoNotOptimize(seconds);
        benchmark::DoNotOptimize(revenue);
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_AllTotalsLevelByLevel)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The records view's filtered hours of every client and job, under a current filter of one month.
void BM_FilteredTotals(benchmark::State &state)
{
    GeneratedStore &s = store(int(state.range(0)));
    Clock::fix(s.lastDayNoon);
    auto *filter = static_cast<OLFilter *>(s.context->insertNewObject(OLFilter::entityName));
    filter->setFilterZeitraum(OLFilter::monat);
    OLFilterUtil::sharedInstance().setFilter(filter);
    for (auto _ : state) {
        double seconds = 0;
        for (const OLAuftraggeber *client : s.clients)
            seconds += client->totalSecondsFiltered();
        for (const OLAuftrag *job : s.jobs)
            seconds += job->totalSecondsFiltered();
        benchmark::DoNotOptimize(seconds);
    }
    OLFilterUtil::sharedInstance().setFilter(nullptr);
    s.context->deleteObject(filter);
    Clock::reset();
}
BENCHMARK(BM_FilteredTotals)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One publication's record rows: the last five days up to the last day of the store.
void BM_FiveDayPublication(benchmark::State &state)
{
    GeneratedStore &s = store(int(state.range(0)));
    Clock::fix(s.lastDayNoon);
    qsizetype rows = 0;
    for (auto _ : state) {
        const OLMCoreDataFacade::Summaries summaries
            = OLMCoreDataFacade::holeEintraegeExtensionDataFuerAnzahlTage(5, *s.context);
        rows = summaries.size();
        benchmark::DoNotOptimize(summaries);
    }
    state.counters["rows"] = double(rows);
    Clock::reset();
}
BENCHMARK(BM_FiveDayPublication)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
