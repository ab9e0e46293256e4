// The four PDF report layouts over the records of a generated store (1,000 and 10,000 records), in
// the order the records view hands them to each layout, with revenue and notes shown: time per
// report and how far the resident memory rises while it is written.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "PDF reports".

#include "reports/ReportChoices.h"
#include "support/BenchmarkRun.h"
#include "support/GeneratedStore.h"
#include "support/ResidentMemory.h"

#include "model/OLEintrag.h"
#include "reports/OLPDFWriter.h"
#include "reports/OLPdfLayouts.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<OLEintrag *> recordsFor(int layout, int records)
{
    std::vector<OLEintrag *> sorted;
    for (ManagedObject *object : GeneratedStore::ofSize(records).context->fetch(
             OLEintrag::entityName, nullptr, OLPdfLayouts::sortierungFuerLayout(layout)))
        sorted.push_back(static_cast<OLEintrag *>(object));
    return sorted;
}

int pageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Qt writes each page dictionary's type on a line of its own.
    return int(file.readAll().count("/Type /Page\n"));
}

// range(0): layout number; range(1): records.
void BM_PdfLayout(benchmark::State &state)
{
    OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
    settings.setPdfExportRevenue(true);
    settings.setPdfExportNotes(true);
    settings.setZeitFormatDezimal(false);
    const int layout = int(state.range(0));
    const std::vector<OLEintrag *> records = recordsFor(layout, int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    OLPDFWriter &writer = OLPdfLayouts::writerFuerLayout(layout);

    ResidentMemory::resetPeak();
    const long before = ResidentMemory::statusKiB("VmRSS");
    for (auto _ : state) {
        if (Status written = writer.erstellePDFDateiImPfad(path, records, ReportChoices::of(settings));
            !written)
            state.SkipWithError(qPrintable(written.error().message));
    }
    state.counters["records"] = double(records.size());
    state.counters["pages"] = double(pageCount(path));
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["rss_rise_MB"] = double(ResidentMemory::peakKiB() - before) / 1024.0;
    state.counters["peak_rss_MB"] = double(ResidentMemory::peakKiB()) / 1024.0;
}

void layoutsAndSizes(benchmark::internal::Benchmark *benchmark)
{
    for (int records : {1'000, 10'000})
        for (int layout : {0, 1, 2, 3})
            benchmark->Args({layout, records});
}

} // namespace

BENCHMARK(BM_PdfLayout)->Apply(layoutsAndSizes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The settings of the run live in a folder of their own, never in the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
