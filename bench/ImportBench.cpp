// The import of 100,000 lines into a new store on disk, for each form of file: read, matched against
// the store and saved in one transaction; with the peak resident memory of the process.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "Import".

#include "support/BenchmarkRun.h"
#include "support/ResidentMemory.h"

#include "import/ImportPlanner.h"
#include "import/ImportReader.h"
#include "import/RecordImport.h"
#include "model/Entities.h"
#include "store/StoreOpening.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The number of lines in each generated file, one record per line.
constexpr int lines = 100'000;

// A history of 20 clients with 5 jobs of 4 tasks each, a line every 40 minutes of working days.
struct Line {
    // Indices into 20 clients, 5 jobs and 4 tasks, taken as i modulo each count.
    int client, job, task;
    // The start of the line; the stop is this plus the minutes.
    QDateTime start;
    int minutes;
};

Line lineAt(int i)
{
    const QDateTime first(QDate(2015, 1, 5), QTime(8, 0));
    // Twelve lines per calendar day, 40 minutes apart from 08:00. For example, i = 13 is day 1,
    // slot 1: 2015-01-06 08:40, client 13, job 3, task 1, 33 minutes.
    const int day = i / 12;
    return {i % 20, i % 5, i % 4, first.addDays(day).addSecs(qint64(i % 12) * 40 * 60), 20 + i % 20};
}

QByteArray ownCsv()
{
    // Each row ends with a trailing comma and a bare CR, as the header does. Duration and revenue
    // are fixed at 00:30 and 40.00 whatever the minutes are.
    QByteArray text = "Start,Stop,Surcharge (time),Deduction (time),Duration,Hourly rate,Surcharge (money),"
                      "Deduction (money),Revenue,Task,Job,Client,Address,Note,\r";
    for (int i = 0; i < lines; ++i) {
        const Line l = lineAt(i);
        // The two-string arg fills %1 and %2 together; each later arg fills the lowest placeholder
        // left, and %5 is used for both client and street.
        text += QStringLiteral(
            "\"%1\",\"%2\",,,\"00:30\",\"80\",,,\"40.00\",\"Task %3\",\"Job %4\",\"Client %5\","
            "\"Street %5\",\"Note %6\",\r")
                    .arg(l.start.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                        l.start.addSecs(l.minutes * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                    .arg(l.task)
                    .arg(l.job)
                    .arg(l.client)
                    .arg(i)
                    .toUtf8();
    }
    return text;
}

QByteArray timewJson()
{
    QByteArray text = "[\n";
    for (int i = 0; i < lines; ++i) {
        const Line l = lineAt(i);
        // The Z-suffixed timestamps are written in UTC, so the local start is converted first.
        const QDateTime start = l.start.toUTC();
        // The id counts down from 100,000 to 1 and also names the annotation. %6 adds a comma
        // after every object except the last, so the array stays valid JSON.
        text += QStringLiteral(
            "{\"id\":%1,\"start\":\"%2\",\"end\":\"%3\",\"tags\":[\"Client %4\",\"Job %5\"],"
            "\"annotation\":\"Note %1\"}%6\n")
                    .arg(lines - i)
                    .arg(start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")),
                        start.addSecs(l.minutes * 60).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))
                    .arg(l.client)
                    .arg(l.job)
                    .arg(i + 1 < lines ? QStringLiteral(",") : QString())
                    .toUtf8();
    }
    return text + "]\n";
}

QByteArray togglCsv()
{
    QByteArray text = "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,"
                      "End time,Duration,Tags,Amount (EUR)\n";
    for (int i = 0; i < lines; ++i) {
        const Line l = lineAt(i);
        const QDateTime stop = l.start.addSecs(l.minutes * 60);
        text
            += QStringLiteral(
                "Anna,anna@example.com,Client %1,Job %2,Task %3,Note %4,%5,%6,%7,%8,%9,00:30:00,,\n")
                   .arg(l.client)
                   .arg(l.job)
                   .arg(l.task)
                   .arg(i)
                   .arg(i % 7 ? QStringLiteral("Yes") : QStringLiteral("No"),
                       l.start.toString(QStringLiteral("yyyy-MM-dd")),
                       l.start.toString(QStringLiteral("HH:mm:ss")),
                       stop.toString(QStringLiteral("yyyy-MM-dd")), stop.toString(QStringLiteral("HH:mm:ss")))
                   .toUtf8();
    }
    return text;
}

// range(0): 0 our CSV, 1 Timewarrior, 2 Toggl Track.
void BM_ImportIntoNewStore(benchmark::State &state)
{
    const QByteArray content = state.range(0) == 0 ? ownCsv()
        : state.range(0) == 1                      ? timewJson()
                                                   : togglCsv();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("import"));
    // The file is written once, outside the timed loop, and every iteration reads it again.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    long peakMiB = 0;
    std::size_t imported = 0;
    for (auto _ : state) {
        // Opening a fresh store in its own temporary folder is left out of the timing, so each
        // import starts from an empty store.
        state.PauseTiming();
        QTemporaryDir storeFolder;
        Result<std::unique_ptr<ObjectContext>> context = StoreOpening::openContext(
            chronellEntities(), PersistentStore::Access::ReadWrite, storeFolder.path());
        if (!context) {
            state.SkipWithError(qPrintable(context.error().message));
            return;
        }
        // The peak is reset just before the timed part, so the figure reflects reading, planning
        // and saving.
        ResidentMemory::resetPeak();
        state.ResumeTiming();

        Result<ImportFile> read = ImportReader::readFile(path, std::nullopt, {0, 1, -1});
        const ImportPlan plan = ImportPlanner::plan(*context.value(), read.value());
        if (Status saved = RecordImport::run(*context.value(), plan); !saved)
            state.SkipWithError(qPrintable(saved.error().message));
        imported = plan.records.size();

        state.PauseTiming();
        // Integer division truncates: 250,000 KiB gives 244 MiB. The largest value across
        // iterations is kept.
        peakMiB = std::max(peakMiB, ResidentMemory::peakKiB() / 1024);
        // Closes the store while timing is paused, before its folder goes out of scope.
        context.value().reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(imported);
    state.counters["peak MiB"] = double(peakMiB);
}

} // namespace

// Each format is imported exactly once, since every import fills a new store with 100,000 records.
BENCHMARK(BM_ImportIntoNewStore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
