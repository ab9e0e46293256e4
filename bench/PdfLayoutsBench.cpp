// The four PDF report layouts over the records of a generated store (1,000 and 10,000 records), in
// the order the records view hands them to each layout, with revenue and notes shown: time per
// report and how far the resident memory rises while it is written.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "PDF reports".

#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLEintrag.h"
#include "reports/OLPDFWriter.h"
#include "reports/OLPdfLayouts.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct GeneratedStore {
    QTemporaryDir dir{QStringLiteral("pdflayoutsbench-XXXXXX")};
    std::unique_ptr<ObjectContext> context;
};

ObjectContext &store(int records)
{
    static std::map<int, std::unique_ptr<GeneratedStore>> stores;
    std::unique_ptr<GeneratedStore> &entry = stores[records];
    if (entry)
        return *entry->context;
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
    return *entry->context;
}

std::vector<OLEintrag *> recordsFor(int layout, int records)
{
    std::vector<OLEintrag *> sorted;
    for (ManagedObject *object :
        store(records).fetch(OLEintrag::entityName, nullptr, OLPdfLayouts::sortierungFuerLayout(layout)))
        sorted.push_back(static_cast<OLEintrag *>(object));
    return sorted;
}

long statusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Lets getrusage's peak start again from the present resident size (Linux 4.0 and later).
void resetPeakResidentSize()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

    resetPeakResidentSize();
    const long before = statusKiB("VmRSS");
    for (auto _ : state) {
        if (Status written = writer.erstellePDFDateiImPfad(path, records); !written)
            state.SkipWithError(qPrintable(written.error().message));
    }
    state.counters["records"] = double(records.size());
    state.counters["pages"] = double(pageCount(path));
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["rss_rise_MB"] = double(peakResidentKiB() - before) / 1024.0;
    state.counters["peak_rss_MB"] = double(peakResidentKiB()) / 1024.0;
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
