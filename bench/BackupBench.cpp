// The backup archive of a store of 16 MB, and the restore of that archive (unpacking, integrity
// check, putting it in place).

#include "reports/DatabaseBackup.h"
#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseRestore.h"
#include "store/PersistentStore.h"
#include "store/sqlite/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 storeSize = 16 * 1024 * 1024;

// Records the way a freelancer writes them: times, amounts and notes from a small vocabulary,
// so the file compresses about as well as a real store.
bool fillStore(const QString &path)
{
    {
        Result<std::unique_ptr<PersistentStore>> store = PersistentStore::open(path, PersistentStore::Access::ReadWrite);
        if (!store || !store.value()->attach({}))
            return false;
    }
    Result<Database> database = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!database
        || !database->execute("CREATE TABLE records (id INTEGER PRIMARY KEY, start REAL, stop REAL, rate TEXT, "
                              "note TEXT)"))
        return false;
    Result<Statement> insert = database->prepare("INSERT INTO records (start, stop, rate, note) VALUES (?, ?, ?, ?)");
    if (!insert)
        return false;
    const QStringList words = QStringLiteral("meeting call design review invoice client draft layout fix "
                                             "travel workshop report concept budget call-back test release")
                                  .split(QLatin1Char(' '));
    QRandomGenerator random(2024);
    double start = 1.7e9;
    while (QFileInfo(path).size() < storeSize) {
        if (!database->execute("BEGIN"))
            return false;
        for (int i = 0; i < 2000; ++i) {
            const double duration = 600.0 + random.bounded(28800);
            QStringList note;
            for (int w = int(random.bounded(3, 12)); w > 0; --w)
                note.append(words[random.bounded(int(words.size()))]);
            insert->bind(0, start);
            insert->bind(1, start + duration);
            insert->bind(2, QStringLiteral("%1.%2").arg(40 + random.bounded(80)).arg(random.bounded(100)));
            insert->bind(3, note.join(QLatin1Char(' ')));
            if (!insert->run())
                return false;
            start += duration + random.bounded(3600);
        }
        if (!database->execute("COMMIT"))
            return false;
    }
    return true;
}

struct Fixture {
    QTemporaryDir root;
    QString dataFolder = root.filePath(QStringLiteral("data"));
    QString archive = root.filePath(QStringLiteral("caches/backup"));

    Fixture()
    {
        if (!QDir().mkpath(dataFolder)
            || !fillStore(QDir(dataFolder).filePath(DatabaseBackupPaths::storeFileName))) {
            std::fputs("BackupBench: the store could not be made\n", stderr);
            std::exit(1);
        }
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_BackupOfA16MegabyteStore(benchmark::State &state)
{
    Fixture &f = fixture();
    const QStringList paths = DatabaseBackupPaths::pathsForDatabaseFiles(f.dataFolder);
    for (auto _ : state) {
        if (!DatabaseBackup::writeDatabaseArchive(paths, f.archive)) {
            state.SkipWithError("backup failed");
            break;
        }
    }
    const qint64 stored = QFileInfo(paths.first()).size();
    state.SetBytesProcessed(state.iterations() * stored);
    state.counters["store MB"] = double(stored) / (1024.0 * 1024.0);
    state.counters["archive MB"] = double(QFileInfo(f.archive).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupOfA16MegabyteStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreOfThatArchive(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!DatabaseBackup::writeDatabaseArchive(DatabaseBackupPaths::pathsForDatabaseFiles(f.dataFolder), f.archive)) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        if (!DatabaseRestore::restoreDatabase(f.archive, f.dataFolder)) {
            state.SkipWithError("restore failed");
            break;
        }
    }
}
BENCHMARK(BM_RestoreOfThatArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
