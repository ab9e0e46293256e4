// What a PDF export from the window costs the main thread before the report is drawn on a worker:
// copying the listed records, with the tasks, jobs and clients they link to, into a context of
// their own (DetachedRecords), for 10,000 and 100,000 records of a generated store.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "PDF export from the
// window".

#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "model/OLEintrag.h"
#include "presentation/DetachedRecords.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_DetachedRecords(benchmark::State &state)
{
    std::vector<OLEintrag *> records;
    for (ManagedObject *object :
        GeneratedStore::ofSize(int(state.range(0))).context->fetch(OLEintrag::entityName))
        records.push_back(static_cast<OLEintrag *>(object));
    for (auto _ : state) {
        const DetachedRecords copies(records);
        benchmark::DoNotOptimize(copies.records().data());
    }
    state.counters["records"] = double(records.size());
}

} // namespace

BENCHMARK(BM_DetachedRecords)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
