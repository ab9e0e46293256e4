// The CSV export of the records of a generated store (10,000 and 100,000 records), in start order as
// the records view hands them over: the text alone, and the text written to a file.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "CSV export".

#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLEintrag.h"
#include "reports/OLExportUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

struct GeneratedStore {
    QTemporaryDir dir{QStringLiteral("csvbench-XXXXXX")};
    std::unique_ptr<ObjectContext> context;
    std::vector<OLEintrag *> records;
};

GeneratedStore &store(int records)
{
    static std::map<int, std::unique_ptr<GeneratedStore>> stores;
    std::unique_ptr<GeneratedStore> &entry = stores[records];
    if (entry)
        return *entry;
    entry = std::make_unique<GeneratedStore>();
    const QString path = entry->dir.filePath(QStringLiteral("db.sqlite"));
    if (Status generated = StoreGenerator::generate(path, records); !generated)
        qFatal("generating the store failed: %s", qPrintable(generated.error().message));
    Result<std::unique_ptr<PersistentStore>> persistent
        = PersistentStore::open(path, PersistentStore::Access::ReadOnly);
    if (!persistent)
        qFatal("opening the store failed: %s", qPrintable(persistent.error().message));
    Result<std::unique_ptr<ObjectContext>> context
        = ObjectContext::open(chronellEntities(), std::move(persistent).value());
    if (!context)
        qFatal("loading the store failed: %s", qPrintable(context.error().message));
    entry->context = std::move(context).value();
    const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), true, false}};
    for (ManagedObject *object : entry->context->fetch(OLEintrag::entityName, nullptr, byStart))
        entry->records.push_back(static_cast<OLEintrag *>(object));
    return *entry;
}

// range(0): records; range(1): 1 for decimal hours (one more number text per line), 0 for clock time.
void useTimeFormat(const benchmark::State &state)
{
    OLBenutzerEinstellungen::sharedInstance().setZeitFormatDezimal(state.range(1) != 0);
}

void BM_CsvExportText(benchmark::State &state)
{
    const std::vector<OLEintrag *> &records = store(int(state.range(0))).records;
    useTimeFormat(state);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = OLExportUtil::csvExportText(records);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["records"] = double(records.size());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_CsvExportFile(benchmark::State &state)
{
    GeneratedStore &generated = store(int(state.range(0)));
    useTimeFormat(state);
    const QString target = generated.dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        if (Status written = OLExportUtil::schreibeCSVExportFuerEintraege(generated.records, target);
            !written)
            state.SkipWithError(qPrintable(written.error().message));
    }
    state.counters["records"] = double(generated.records.size());
}

} // namespace

BENCHMARK(BM_CsvExportText)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExportFile)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // The settings of the run live in a folder of their own, never in the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
