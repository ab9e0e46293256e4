#include "reports/DatabaseRestore.h"

#include "reports/DatabaseBackup.h"
#include "reports/DatabaseBackupFixtures.h"
#include "reports/DatabaseBackupPaths.h"
#include "store/StoreLock.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace DatabaseBackupFixtures;

const QStringList currentRows = numberedTexts(QStringLiteral("current"), 40);
const QStringList backupRows = numberedTexts(QStringLiteral("from the backup"), 25);

QByteArray gzipped(const QByteArray &bytes)
{
    return runProgram(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")}, bytes).out;
}

// The data folder holds the current store and a file of its own that a restore must not touch;
// the backup's store lives in a folder of its own.
class DatabaseRestoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        ASSERT_TRUE(QDir().mkpath(sourceFolder));
        ASSERT_TRUE(makeStore(storePath(), currentRows));
        ASSERT_TRUE(writeBytes(QDir(dataFolder).filePath(QStringLiteral("notes.txt")), "kept"));
        ASSERT_TRUE(makeStore(sourceStore(), backupRows));
    }

    QString storePath() const { return QDir(dataFolder).filePath(QStringLiteral("db.sqlite")); }
    QString sourceStore() const { return QDir(sourceFolder).filePath(QStringLiteral("db.sqlite")); }
    QString chosen(const QString &name) const { return root.filePath(name); }

    QString backUpSource() const
    {
        const QString archive = chosen(QStringLiteral("backup.zip"));
        const Status written = DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(sourceFolder), archive);
        EXPECT_TRUE(written.ok());
        return archive;
    }

    // The restored store holds the backup's rows, intact, with no companion beside it.
    void expectBackupRestored() const
    {
        EXPECT_EQ(storeTexts(storePath()), backupRows);
        EXPECT_EQ(integrityVerdict(storePath()), QStringLiteral("ok"));
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(storePath() + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(readBytes(QDir(dataFolder).filePath(QStringLiteral("notes.txt"))), "kept");
    }

    QTemporaryDir root;
    QString dataFolder = root.filePath(QStringLiteral("data"));
    QString sourceFolder = root.filePath(QStringLiteral("source"));
};

TEST_F(DatabaseRestoreTest, BackupRestoresTheRowsAndLeavesOtherFilesAlone)
{
    const QStringList namesBefore = entryNames(dataFolder);
    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
    expectBackupRestored();
    EXPECT_EQ(entryNames(dataFolder), namesBefore);
}

TEST_F(DatabaseRestoreTest, RowsThatLiveOnlyInTheWriteAheadLogAreRestored)
{
    Result<Database> holder = Database::open(sourceStore(), Database::Mode::ReadWriteCreate);
    ASSERT_TRUE(holder.ok());
    ASSERT_TRUE(holder->execute("PRAGMA journal_mode=WAL").ok());
    ASSERT_TRUE(holder->execute("PRAGMA wal_autocheckpoint=0").ok());
    ASSERT_TRUE(holder->execute("INSERT INTO fixture (text) VALUES ('only in the log')").ok());
    const QString archive = backUpSource();
    ASSERT_EQ(zipEntryNames(archive).size(), 3);

    ASSERT_TRUE(DatabaseRestore::restoreDatabase(archive, dataFolder).ok());
    EXPECT_EQ(storeTexts(storePath()), QStringList(backupRows) << QStringLiteral("only in the log"));
    for (const char *suffix : {"-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(storePath() + QLatin1String(suffix))) << suffix;
}

TEST_F(DatabaseRestoreTest, ArchivesOfTheZipProgramAndLegacyFilesAreRestored)
{
    const QByteArray store = readBytes(sourceStore());
    const struct {
        const char *name;
        QString file;
        std::function<void(const QString &)> write;
    } cases[] = {
        {"zip program", QStringLiteral("by zip.zip"),
            [&](const QString &file) {
                const ProgramRun zip = runProgram(QStringLiteral("zip"),
                    {QStringLiteral("-q"), file, QStringLiteral("db.sqlite")}, {}, sourceFolder);
                ASSERT_EQ(zip.exitCode, 0) << zip.err.toStdString();
            }},
        {"gzip program", QStringLiteral("legacy gzip.dbs"),
            [&](const QString &file) { ASSERT_TRUE(writeBytes(file, gzipped(store))); }},
        {"zlib stream", QStringLiteral("legacy zlib.dbs"),
            [&](const QString &file) { ASSERT_TRUE(writeBytes(file, qCompress(store).mid(4))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(storePath()));
        ASSERT_TRUE(makeStore(storePath(), currentRows));
        c.write(chosen(c.file));

        const Status restored = DatabaseRestore::restoreDatabase(chosen(c.file), dataFolder);
        ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
        expectBackupRestored();
    }
}

// Flips one byte in the middle of the first entry's compressed data.
QByteArray withDamagedFirstEntry(QByteArray zip)
{
    const auto little = [&](int offset, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(zip[offset + i]);
        return qsizetype(value);
    };
    const qsizetype dataStart = 30 + little(26, 2) + little(28, 2);
    const qsizetype middle = dataStart + little(18, 4) / 2;
    zip[middle] = char(zip[middle] ^ 0x5A);
    return zip;
}

TEST_F(DatabaseRestoreTest, RefusedFilesLeaveTheCurrentStoreUntouched)
{
    const QByteArray store = readBytes(sourceStore());
    const QByteArray archive = readBytes(backUpSource());
    ASSERT_FALSE(archive.isEmpty());

    const QString otherProgram = root.filePath(QStringLiteral("other.sqlite"));
    {
        Result<Database> database = Database::open(otherProgram, Database::Mode::ReadWriteCreate);
        ASSERT_TRUE(database.ok());
        ASSERT_TRUE(database->execute("CREATE TABLE things (name TEXT)").ok());
    }
    // A store whose pages no longer fit together, though its header is fine.
    const QString broken = root.filePath(QStringLiteral("broken/db.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(broken).absolutePath()));
    ASSERT_TRUE(makeStore(broken, numberedTexts(QStringLiteral("a somewhat longer row of text"), 400)));
    QByteArray brokenBytes = readBytes(broken);
    ASSERT_GT(brokenBytes.size(), 4 * 4096);
    brokenBytes.replace(2 * 4096 + 8, 400, QByteArray(400, char(0xAA)));
    ASSERT_TRUE(writeBytes(broken, brokenBytes));
    ASSERT_NE(integrityVerdict(broken), QStringLiteral("ok"));

    const auto zipOf = [&](const std::vector<ZipEntry> &entries) {
        const QString path = root.filePath(QStringLiteral("made.zip"));
        QFile::remove(path);
        EXPECT_TRUE(writeZip(path, entries));
        return readBytes(path);
    };
    const ZipEntry goodStore{"db.sqlite", store};
    // An absolute name inside this test's own folder, so that a file written there would show.
    const QString absoluteTarget = root.filePath(QStringLiteral("escaped by an absolute name"));

    const struct {
        const char *name;
        QString file;
        std::function<QByteArray()> bytes;
        DatabaseRestore::Failure failure;
        const char *messageKey;
    } cases[] = {
        {"an empty file", QStringLiteral("empty.zip"), [] { return QByteArray(); },
            DatabaseRestore::FileEmpty, "DATABASE_IMPORT_FILE_EMPTY"},
        {"a file that is not there", QStringLiteral("missing.zip"), nullptr, DatabaseRestore::FileUnreadable,
            "DATABASE_IMPORT_FILE_UNREADABLE"},
        {"a truncated zip", QStringLiteral("cut.zip"), [&] { return archive.left(archive.size() / 2); },
            DatabaseRestore::NotAnArchive, "DATABASE_IMPORT_NOT_AN_ARCHIVE"},
        {"a zip with a damaged entry", QStringLiteral("damaged.zip"),
            [&] { return withDamagedFirstEntry(archive); }, DatabaseRestore::Damaged,
            "DATABASE_IMPORT_DAMAGED"},
        {"a zip whose store is not a database", QStringLiteral("text.zip"),
            [&] {
                return zipOf({{"db.sqlite", QByteArray("just some text").repeated(500)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip whose store is empty", QStringLiteral("nothing.zip"),
            [&] {
                return zipOf({{"db.sqlite", {}}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip with another program's database", QStringLiteral("other.zip"),
            [&] {
                return zipOf({{"db.sqlite", readBytes(otherProgram)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip whose store fails the integrity check", QStringLiteral("broken.zip"),
            [&] {
                return zipOf({{"db.sqlite", brokenBytes}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip without the store file", QStringLiteral("log only.zip"),
            [&] {
                return zipOf({{"db.sqlite-wal", QByteArray("log")}});
            },
            DatabaseRestore::NoDatabase, "DATABASE_IMPORT_NO_DATABASE"},
        {"an entry named ../x", QStringLiteral("parent.zip"),
            [&] {
                return zipOf({goodStore, {"../x", "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"an entry with an absolute path", QStringLiteral("absolute.zip"),
            [&] {
                return zipOf({goodStore, {QFile::encodeName(absoluteTarget), "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"an entry named ..", QStringLiteral("dots.zip"),
            [&] {
                return zipOf({goodStore, {"..", "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"an entry with a backslash", QStringLiteral("backslash.zip"),
            [&] {
                return zipOf({goodStore, {"..\\x", "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"a symbolic link as the store", QStringLiteral("link.zip"),
            [&] {
                return zipOf({{"db.sqlite", "/etc/passwd", 0120777}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"an entry of some other file", QStringLiteral("extra.zip"),
            [&] {
                return zipOf({goodStore, {"notes.txt", "replaced"}});
            },
            DatabaseRestore::UnknownEntry, "DATABASE_IMPORT_UNKNOWN_ENTRY"},
        {"the store twice", QStringLiteral("twice.zip"),
            [&] {
                return zipOf({goodStore, goodStore});
            },
            DatabaseRestore::Damaged, "DATABASE_IMPORT_DAMAGED"},
        {"a dbs file that is no gzip stream", QStringLiteral("plain.dbs"), [&] { return store; },
            DatabaseRestore::NotCompressed, "DATABASE_IMPORT_NOT_COMPRESSED"},
        {"a truncated dbs file", QStringLiteral("cut.dbs"),
            [&] {
                const QByteArray gzip = gzipped(store);
                return gzip.left(gzip.size() - 10);
            },
            DatabaseRestore::NotCompressed, "DATABASE_IMPORT_NOT_COMPRESSED"},
        {"a dbs file that inflates to nothing", QStringLiteral("nothing.dbs"), [] { return gzipped({}); },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a DBS file in capitals, read as a zip", QStringLiteral("legacy.DBS"),
            [&] { return gzipped(store); }, DatabaseRestore::NotAnArchive, "DATABASE_IMPORT_NOT_AN_ARCHIVE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            ASSERT_TRUE(writeBytes(chosen(c.file), c.bytes()));
        }
        const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);

        const Status restored = DatabaseRestore::restoreDatabase(chosen(c.file), dataFolder);
        ASSERT_FALSE(restored.ok());
        EXPECT_EQ(restored.error().domain, DatabaseRestore::errorDomain);
        EXPECT_EQ(restored.error().code, c.failure) << restored.error().details.toStdString();
        EXPECT_EQ(restored.error().message, Localization::text(c.messageKey));
        EXPECT_TRUE(folderSnapshot(dataFolder) == before);
    }
    EXPECT_FALSE(QFile::exists(absoluteTarget));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("x"))));
    EXPECT_EQ(storeTexts(storePath()), currentRows);
}

// Companions the old store leaves behind after a crash: SQLite applies a "-journal" or a "-wal" to
// whatever file has the store's name, so they must not meet the restored store.
TEST_F(DatabaseRestoreTest, CompanionsOfTheOldStoreAreNotAppliedToTheRestoredOne)
{
    const QString scratch = root.filePath(QStringLiteral("scratch"));
    const auto scratchStore = [&] { return QDir(scratch).filePath(QStringLiteral("db.sqlite")); };
    const auto copyIntoDataFolder = [&](const QStringList &suffixes) {
        for (const QString &suffix : suffixes) {
            QFile::remove(storePath() + suffix);
            ASSERT_TRUE(writeBytes(storePath() + suffix, readBytes(scratchStore() + suffix)))
                << suffix.toStdString();
        }
    };
    const struct {
        const char *name;
        std::function<void()> leaveCompanions;
    } cases[] = {
        {"hot journal of an interrupted transaction",
            [&] {
                Result<Database> writer = Database::open(scratchStore(), Database::Mode::ReadWriteCreate);
                ASSERT_TRUE(writer.ok());
                // A tiny cache makes SQLite write changed pages into the store before the commit, after
                // it has put the originals in the journal.
                ASSERT_TRUE(writer->execute("PRAGMA cache_size=2").ok());
                ASSERT_TRUE(writer->execute("BEGIN").ok());
                ASSERT_TRUE(writer->execute("UPDATE fixture SET text = text || ' changed'").ok());
                ASSERT_TRUE(QFile::exists(scratchStore() + QStringLiteral("-journal")));
                copyIntoDataFolder({QString(), QStringLiteral("-journal")});
                ASSERT_TRUE(writer->execute("ROLLBACK").ok());
            }},
        {"write-ahead log with rows not yet in the store",
            [&] {
                Result<Database> writer = Database::open(scratchStore(), Database::Mode::ReadWriteCreate);
                ASSERT_TRUE(writer.ok());
                ASSERT_TRUE(writer->execute("PRAGMA journal_mode=WAL").ok());
                ASSERT_TRUE(writer->execute("PRAGMA wal_autocheckpoint=0").ok());
                ASSERT_TRUE(writer->execute("UPDATE fixture SET text = text || ' changed'").ok());
                copyIntoDataFolder({QString(), QStringLiteral("-wal"), QStringLiteral("-shm")});
            }},
    };
    const QString archive = backUpSource();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(scratch).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scratch));
        ASSERT_TRUE(
            makeStore(scratchStore(), numberedTexts(QStringLiteral("an old row with some length"), 2000)));
        c.leaveCompanions();

        const Status restored = DatabaseRestore::restoreDatabase(archive, dataFolder);
        ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
        expectBackupRestored();
    }
}

TEST_F(DatabaseRestoreTest, AStoreOpenForWritingIsNotReplaced)
{
    Result<std::unique_ptr<PersistentStore>> open
        = PersistentStore::open(storePath(), PersistentStore::Access::ReadWrite);
    ASSERT_TRUE(open.ok());
    const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);

    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().code, DatabaseRestore::InUse);
    EXPECT_EQ(restored.error().message, Localization::text("DATABASE_IMPORT_IN_USE"));
    EXPECT_TRUE(folderSnapshot(dataFolder) == before);
}

TEST_F(DatabaseRestoreTest, AStagedRestoreTouchesNothingUntilItReplacesTheStore)
{
    Result<std::unique_ptr<PersistentStore>> open
        = PersistentStore::open(storePath(), PersistentStore::Access::ReadWrite);
    ASSERT_TRUE(open.ok());
    const QString archive = backUpSource();
    const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);
    {
        Result<DatabaseRestore::StagedRestore> dropped = DatabaseRestore::stageRestore(archive, dataFolder);
        ASSERT_TRUE(dropped.ok());
    }
    EXPECT_TRUE(folderSnapshot(dataFolder) == before);

    Result<DatabaseRestore::StagedRestore> staged = DatabaseRestore::stageRestore(archive, dataFolder);
    ASSERT_TRUE(staged.ok());
    open.value().reset();
    ASSERT_TRUE(staged->replaceStore().ok());
    expectBackupRestored();
    EXPECT_EQ(entryNames(dataFolder),
        (QStringList{
            QStringLiteral("db.sqlite"), QStringLiteral("db.sqlite.lock"), QStringLiteral("notes.txt")}));
}

TEST_F(DatabaseRestoreTest, AFailedReplacementPutsTheOldCompanionsBack)
{
    // A folder where the store file belongs cannot be renamed over, so the last step fails after
    // the old store's journal has been moved aside.
    ASSERT_TRUE(QFile::remove(storePath()));
    ASSERT_TRUE(QDir().mkpath(QDir(storePath()).filePath(QStringLiteral("inside"))));
    ASSERT_TRUE(writeBytes(QDir(storePath()).filePath(QStringLiteral("inside/file")), "kept"));
    ASSERT_TRUE(writeBytes(storePath() + QStringLiteral("-journal"), "journal of the old store"));
    const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);

    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().code, DatabaseRestore::ReplaceFailed);
    EXPECT_TRUE(folderSnapshot(dataFolder) == before);
}

} // namespace
