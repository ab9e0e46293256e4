// Opening, fetching from and saving to generated stores of 10,000 and 100,000 records.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "Store".

#include "support/GeneratedStore.h"
#include "support/ResidentMemory.h"
#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct StoreFiles {
    QTemporaryDir dir{QStringLiteral("storebench-XXXXXX")};
    QString openedByBenchmark; // opened and closed again by BM_OpenStore
    QString keptOpen; // opened once for the fetch and save benchmarks
    std::unique_ptr<ObjectContext> context;
};

// Generated once per size, in the working directory (a real disk: saves pay for their fsyncs).
StoreFiles &store(int records)
{
    static std::map<int, std::unique_ptr<StoreFiles>> stores;
    std::unique_ptr<StoreFiles> &entry = stores[records];
    if (!entry) {
        entry = std::make_unique<StoreFiles>();
        entry->openedByBenchmark = entry->dir.filePath(QStringLiteral("open.sqlite"));
        entry->keptOpen = entry->dir.filePath(QStringLiteral("db.sqlite"));
        // A child generates the store, so that neither its memory nor its profile is the benchmark's.
        const pid_t child = fork();
        if (child == 0) {
            Status generated = StoreGenerator::generate(entry->openedByBenchmark, records);
            if (!generated)
                std::fprintf(
                    stderr, "generating the store failed: %s\n", qPrintable(generated.error().message));
            std::_Exit(generated ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0)
            qFatal("generating the store failed");
        QFile::copy(entry->openedByBenchmark, entry->keptOpen);
    }
    return *entry;
}

std::unique_ptr<ObjectContext> open(const QString &path)
{
    return openGeneratedStore(path, PersistentStore::Access::ReadWrite);
}

ObjectContext &openedContext(int records)
{
    StoreFiles &generated = store(records);
    if (!generated.context)
        generated.context = open(generated.keptOpen);
    return *generated.context;
}

void BM_OpenStore(benchmark::State &state)
{
    const QString path = store(int(state.range(0))).openedByBenchmark;
    // Memory that earlier runs freed goes back to the system, so that "added" is this open's own.
    malloc_trim(0);
    ResidentMemory::resetPeak();
    const long residentBefore = ResidentMemory::statusKiB("VmRSS");
    std::size_t objects = 0;
    for (auto _ : state) {
        std::unique_ptr<ObjectContext> context = open(path);
        state.PauseTiming();
        objects = context->count(OLEintrag::entityName);
        context.reset();
        // The next open starts from a tidy heap, as in a process that has just started.
        malloc_trim(0);
        state.ResumeTiming();
    }
    const long peak = ResidentMemory::peakKiB();
    state.counters["records"] = double(objects);
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["added_MiB"] = double(peak - residentBefore) / 1024.0;
}

// The month in the middle of the generated records, as the records list asks for it.
Predicate middleMonth(int records)
{
    const QDate middle = QDateTime::fromSecsSinceEpoch(qint64(StoreGenerator::firstDay.secondsSinceEpoch())
        + qint64(records / StoreGenerator::recordsPerDay / 2) * 86400)
                             .date();
    const QDate first(middle.year(), middle.month(), 1);
    const auto seconds = [](const QDate &date) {
        return Timestamp::fromSecondsSinceEpoch(double(date.startOfDay().toSecsSinceEpoch()));
    };
    return OLCoreDataPredicates::predicateFuerFilterZeitraumVon(
        seconds(first), seconds(first.addMonths(1)).addingSeconds(-1), true, false);
}

const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), true, false}};

void BM_FetchMonth(benchmark::State &state)
{
    ObjectContext &context = openedContext(int(state.range(0)));
    const Predicate month = middleMonth(int(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<ManagedObject *> result = context.fetch(OLEintrag::entityName, &month, byStart);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = double(found);
}

// The first fetch of a period after opening reads every record once to build the index of start
// times; later fetches read only the records of the period.
void BM_FirstFetchMonth(benchmark::State &state)
{
    const QString path = store(int(state.range(0))).openedByBenchmark;
    const Predicate month = middleMonth(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ObjectContext> context = open(path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(context->fetch(OLEintrag::entityName, &month, byStart).data());
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
}

// Moving a record's start keeps the index of start times in step (the save is not timed).
void BM_MoveOneStart(benchmark::State &state)
{
    ObjectContext &context = openedContext(int(state.range(0)));
    const Predicate month = middleMonth(int(state.range(0)));
    context.fetch(OLEintrag::entityName, &month);
    const std::vector<ManagedObject *> records = context.fetch(OLEintrag::entityName);
    std::size_t next = 0;
    for (auto _ : state) {
        auto *record = static_cast<OLEintrag *>(records[next++ % records.size()]);
        record->setStartZeit(record->startZeit()->addingSeconds(60));
    }
    // Outside the timed loop.
    if (Status saved = context.save(); !saved)
        state.SkipWithError(qPrintable(saved.error().message));
}

void BM_FetchClient(benchmark::State &state)
{
    ObjectContext &context = openedContext(int(state.range(0)));
    const std::optional<Predicate> client = OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(
        StoreGenerator::clientName(7), std::nullopt, std::nullopt, false, false);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<ManagedObject *> result = context.fetch(OLEintrag::entityName, &*client, byStart);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = double(found);
}

void BM_SaveOneChange(benchmark::State &state)
{
    ObjectContext &context = openedContext(int(state.range(0)));
    const std::vector<ManagedObject *> records = context.fetch(OLEintrag::entityName);
    // Counts on across runs and repetitions, so that every iteration really changes a value.
    static std::size_t next = 0;
    for (auto _ : state) {
        auto *record = static_cast<OLEintrag *>(records[next++ % records.size()]);
        record->setNotiz(QStringLiteral("Changed %1").arg(next));
        if (Status saved = context.save(); !saved)
            state.SkipWithError(qPrintable(saved.error().message));
    }
}

} // namespace

BENCHMARK(BM_OpenStore)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchMonth)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFetchMonth)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOneStart)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchClient)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
