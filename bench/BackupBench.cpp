// The backup archive of a store of 100,000 records, and the restore of that archive (unpacking,
// checking, copying the rows into a fresh store, putting it in place).

#include "reports/DatabaseBackup.h"
#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseRestore.h"
#include "support/StoreGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The size of the generated store; both benchmarks share the one store built with it.
constexpr int records = 100000;

// Holds a temporary root folder that is removed when the fixture is destroyed. The two paths are
// built from root, so root must stay declared first among the members.
struct Fixture {
    QTemporaryDir root;
    QString dataFolder = root.filePath(QStringLiteral("data"));
    QString archive = root.filePath(QStringLiteral("caches/backup"));

    Fixture()
    {
        // Without a store neither benchmark can measure anything, so a failure here ends the whole
        // run with status 1.
        if (!QDir().mkpath(dataFolder)
            || !StoreGenerator::generate(
                QDir(dataFolder).filePath(DatabaseBackupPaths::storeFileName), records)) {
            std::fputs("BackupBench: the store could not be made\n", stderr);
            std::exit(1);
        }
    }
};

Fixture &fixture()
{
    // Built once on first use and shared by both benchmarks, so the store is generated only once
    // per run.
    static Fixture instance;
    return instance;
}

void BM_BackupOfAStoreOf100000Records(benchmark::State &state)
{
    Fixture &f = fixture();
    const QStringList paths = DatabaseBackupPaths::pathsForDatabaseFiles(f.dataFolder);
    for (auto _ : state) {
        // Each iteration overwrites the same archive file.
        if (!DatabaseBackup::writeDatabaseArchive(paths, f.archive)) {
            state.SkipWithError("backup failed");
            break;
        }
    }
    // Bytes processed counts only the first listed file's size, once per iteration.
    const qint64 stored = QFileInfo(paths.first()).size();
    state.SetBytesProcessed(state.iterations() * stored);
    // Divides by 1,048,576, so 52,428,800 bytes shows as 50.
    state.counters["store MB"] = double(stored) / (1024.0 * 1024.0);
    state.counters["archive MB"] = double(QFileInfo(f.archive).size()) / (1024.0 * 1024.0);
}
// Wall-clock time is used because CPU time would leave out time spent waiting on the disk.
BENCHMARK(BM_BackupOfAStoreOf100000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreOfThatArchive(benchmark::State &state)
{
    Fixture &f = fixture();
    // An archive is written before the timed loop, so the restore has one even when it runs alone.
    if (!DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(f.dataFolder), f.archive)) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        // Every iteration restores the same archive into the same data folder.
        if (!DatabaseRestore::restoreDatabase(f.archive, f.dataFolder)) {
            state.SkipWithError("restore failed");
            break;
        }
    }
}
BENCHMARK(BM_RestoreOfThatArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
