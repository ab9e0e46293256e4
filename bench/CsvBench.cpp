// The CSV export of the records of a generated store (10,000 and 100,000 records), in start order as
// the records view hands them over: the text alone, and the text written to a file.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "CSV export".

#include "reports/ReportChoices.h"
#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"

#include "model/OLEintrag.h"
#include "reports/OLExportUtil.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

// The records in start order, as the records view hands them over; fetched once per size.
const std::vector<OLEintrag *> &recordsOf(int records)
{
    static std::map<int, std::vector<OLEintrag *>> fetched;
    std::vector<OLEintrag *> &list = fetched[records];
    if (list.empty()) {
        const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), true, false}};
        for (ManagedObject *object :
            GeneratedStore::ofSize(records).context->fetch(OLEintrag::entityName, nullptr, byStart))
            list.push_back(static_cast<OLEintrag *>(object));
    }
    return list;
}

// range(0): records; range(1): 1 for decimal hours (one more number text per line), 0 for clock time.
void useTimeFormat(const benchmark::State &state)
{
    OLBenutzerEinstellungen::sharedInstance().setZeitFormatDezimal(state.range(1) != 0);
}

void BM_CsvExportText(benchmark::State &state)
{
    const std::vector<OLEintrag *> &records = recordsOf(int(state.range(0)));
    useTimeFormat(state);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = OLExportUtil::csvExportText(
            records, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()));
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["records"] = double(records.size());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_CsvExportFile(benchmark::State &state)
{
    const std::vector<OLEintrag *> &records = recordsOf(int(state.range(0)));
    useTimeFormat(state);
    const QString target
        = GeneratedStore::ofSize(int(state.range(0))).dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        if (Status written = OLExportUtil::schreibeCSVExportFuerEintraege(
                records, target, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()));
            !written)
            state.SkipWithError(qPrintable(written.error().message));
    }
    state.counters["records"] = double(records.size());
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
    return runRequestedBenchmarks(argc, argv);
}
