/*
 * Tests restoring the data folder's store from a backup file. Each test builds a current store and
 * a separate backup store in a temporary directory. It then makes an archive or a legacy
 * compressed file, and either calls restoreDatabase or calls stageRestore and later replaceStore.
 * Successful restores are checked by reading the store's rows, running an integrity check, finding
 * no journal, log or shared-memory companion beside the store, and finding other files unchanged.
 * Refused inputs are checked by failure code, error domain, localized message and a snapshot of
 * the data folder that must equal the one taken before the call.
 */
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
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using namespace DatabaseBackupFixtures;

// Forty rows here against twenty-five in the backup, so comparing row texts alone tells which
// store is in place.
const QStringList currentRows = numberedTexts(QStringLiteral("current"), 40);
const QStringList backupRows = numberedTexts(QStringLiteral("from the backup"), 25);

QByteArray gzipped(const QByteArray &bytes)
{
    // -c sends the compressed bytes to standard output and -n leaves out the name and time stamp;
    // only the program's output is kept.
    return runProgram(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")}, bytes).out;
}

// The data folder holds the current store and a file of its own that a restore must not touch;
// the backup's store lives in a folder of its own.
class DatabaseRestoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each step asserts, so a test never runs against half-made folders.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        ASSERT_TRUE(QDir().mkpath(sourceFolder));
        ASSERT_TRUE(makeStore(storePath(), currentRows));
        // expectBackupRestored reads this file back and expects "kept", which shows a restore
        // changes only the store.
        ASSERT_TRUE(writeBytes(QDir(dataFolder).filePath(QStringLiteral("notes.txt")), "kept"));
        ASSERT_TRUE(makeStore(sourceStore(), backupRows));
    }

    QString storePath() const { return QDir(dataFolder).filePath(QStringLiteral("db.sqlite")); }
    QString sourceStore() const { return QDir(sourceFolder).filePath(QStringLiteral("db.sqlite")); }
    // Files the user picks sit in the root, outside the data folder, so writing them never shows
    // up in a snapshot of that folder.
    QString chosen(const QString &name) const { return root.filePath(name); }

    QString backUpSource() const
    {
        // The backup is made by the product's own backup code from the source folder's database
        // files, so a restore test also covers the round trip.
        const QString archive = chosen(QStringLiteral("backup.zip"));
        const Status written = DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(sourceFolder), archive);
        // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(written.ok());
        return archive;
    }

    // The restored store holds the backup's rows, intact, with no companion beside it.
    void expectBackupRestored() const
    {
        EXPECT_EQ(storeTexts(storePath()), backupRows);
        // The integrity check must return exactly "ok"; any other text means damage was found.
        EXPECT_EQ(integrityVerdict(storePath()), QStringLiteral("ok"));
        // Each companion is checked by name, and the streamed suffix tells which one was found.
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(storePath() + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(readBytes(QDir(dataFolder).filePath(QStringLiteral("notes.txt"))), "kept");
    }

    // root is declared before the two folder paths because members are initialized in declaration
    // order and both paths are built from root.
    QTemporaryDir root;
    QString dataFolder = root.filePath(QStringLiteral("data"));
    QString sourceFolder = root.filePath(QStringLiteral("source"));
};

TEST_F(DatabaseRestoreTest, BackupRestoresTheRowsAndLeavesOtherFilesAlone)
{
    // Names are taken before the restore so that the only expected difference is whatever
    // withRestoredMark adds.
    const QStringList namesBefore = entryNames(dataFolder);
    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
    expectBackupRestored();
    EXPECT_EQ(entryNames(dataFolder), withRestoredMark(namesBefore));
}

TEST_F(DatabaseRestoreTest, RowsThatLiveOnlyInTheWriteAheadLogAreRestored)
{
    // The connection stays open across the backup, so the row inserted below is never moved into
    // the store file.
    Result<Database> holder = Database::open(sourceStore(), Database::Mode::ReadWriteCreate);
    ASSERT_TRUE(holder.ok());
    ASSERT_TRUE(holder->execute("PRAGMA journal_mode=WAL").ok());
    // With automatic checkpoints off, row 26 exists only in the log and not in the store's own
    // pages.
    ASSERT_TRUE(holder->execute("PRAGMA wal_autocheckpoint=0").ok());
    ASSERT_TRUE(holder
                    ->execute("INSERT INTO \"OLAuftraggeber\" (\"_pk\", \"uniqueIdentifier\", \"name\") "
                              "VALUES (26, 'client-26', 'only in the log')")
                    .ok());
    const QString archive = backUpSource();
    // Three entries show that the archive carried files beside the store, which is the only place
    // row 26 lives.
    ASSERT_EQ(zipEntryNames(archive).size(), 3);

    ASSERT_TRUE(DatabaseRestore::restoreDatabase(archive, dataFolder).ok());
    // Expected result: 25 backup rows followed by the log-only row, 26 texts in all, in that
    // order.
    EXPECT_EQ(storeTexts(storePath()), QStringList(backupRows) << QStringLiteral("only in the log"));
    // The log's rows must end up inside the restored store rather than in companions left beside
    // it.
    for (const char *suffix : {"-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(storePath() + QLatin1String(suffix))) << suffix;
}

TEST_F(DatabaseRestoreTest, ArchivesOfTheZipProgramAndLegacyFilesAreRestored)
{
    // The backup store's bytes, read once and reused by the gzip and zlib cases.
    const QByteArray store = readBytes(sourceStore());
    const struct {
        const char *name;
        QString file;
        std::function<void(const QString &)> write;
    } cases[] = {
        {"zip program", QStringLiteral("by zip.zip"),
            [&](const QString &file) {
                // Running the program in the source folder with a bare file name gives an entry
                // named "db.sqlite" with no folder part.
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
        // The current store is rebuilt for each case; without this, an earlier case's restore
        // would already hold the backup's rows and hide a failure.
        ASSERT_TRUE(QFile::remove(storePath()));
        ASSERT_TRUE(makeStore(storePath(), currentRows));
        c.write(chosen(c.file));

        // The file extension chooses the reader: ".zip" is read as an archive and ".dbs" as a
        // compressed store.
        const Status restored = DatabaseRestore::restoreDatabase(chosen(c.file), dataFolder);
        ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
        expectBackupRestored();
    }
}

// Flips one byte in the middle of the first entry's compressed data.
QByteArray withDamagedFirstEntry(QByteArray zip)
{
    // Reads a little-endian unsigned value of 2 or 4 bytes by walking from the highest byte down.
    // For example, bytes 0x09 0x00 at offsets 26 and 27 give 9.
    const auto little = [&](int offset, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(zip[offset + i]);
        return qsizetype(value);
    };
    // A local file header has 30 fixed bytes, followed by the name (length at offset 26) and the
    // extra field (length at offset 28). This assumes the first header starts at offset 0.
    const qsizetype dataStart = 30 + little(26, 2) + little(28, 2);
    // The compressed size at offset 18 is halved. With 30 + 9 + 0 = 39 as the start and 1000
    // compressed bytes, byte 539 is flipped.
    const qsizetype middle = dataStart + little(18, 4) / 2;
    // XOR with 0x5A changes four bits of that byte, so the stored data no longer matches its
    // checksum.
    zip[middle] = char(zip[middle] ^ 0x5A);
    return zip;
}

// The archive with the central directory announcing `size` bytes for its first entry.
QByteArray announcingSize(QByteArray zip, quint32 size)
{
    // indexOf finds the first central directory header, which belongs to the first entry.
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    // The uncompressed size sits at offset 24 of a central header and is written little-endian.
    // For example, 0x01020304 becomes 04 03 02 01. The stored data keeps its real, smaller size.
    for (int i = 0; i < 4; ++i)
        zip[central + 24 + i] = char((size >> (8 * i)) & 0xFF);
    return zip;
}

TEST_F(DatabaseRestoreTest, RefusedFilesLeaveTheCurrentStoreUntouched)
{
    const QByteArray store = readBytes(sourceStore());
    const QByteArray archive = readBytes(backUpSource());
    ASSERT_FALSE(archive.isEmpty());

    const QString otherProgram = root.filePath(QStringLiteral("other.sqlite"));
    // Builds a valid SQLite file whose only table is unrelated to the store's layout.
    ASSERT_TRUE(changeStore(otherProgram, {"CREATE TABLE things (name TEXT)"}));
    const QString broken = root.filePath(QStringLiteral("broken/db.sqlite"));
    ASSERT_TRUE(makeBrokenStore(broken));
    // The backup's store as a program other than ours could have changed it.
    const auto crafted = [&](const std::vector<std::string> &statements) {
        const QString path = root.filePath(QStringLiteral("crafted.sqlite"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(sourceStore(), path));
        EXPECT_TRUE(changeStore(path, statements));
        return readBytes(path);
    };
    // A folder whose name ends in ".zip", so only its kind, and not its name, can lead to refusal.
    ASSERT_TRUE(QDir().mkpath(chosen(QStringLiteral("a folder.zip"))));
    // Nothing ever opens this pipe for writing, so a restore that opened it to read would block
    // instead of refusing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(chosen(QStringLiteral("pipe.zip"))).constData(), 0600), 0);

    // Like crafted, it reuses one path and returns the bytes at once.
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
                // Enough repeated text to look like a file of some size, yet it is not an SQLite
                // file.
                return zipOf({{"db.sqlite", QByteArray("just some text").repeated(500)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip whose store is empty", QStringLiteral("nothing.zip"),
            [&] {
                // An entry named as the store but holding zero bytes is refused as an invalid
                // database, not as an empty file.
                return zipOf({{"db.sqlite", {}}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip with another program's database", QStringLiteral("other.zip"),
            [&] {
                return zipOf({{"db.sqlite", readBytes(otherProgram)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip with an SQLite file without tables", QStringLiteral("no tables.zip"),
            [&] {
                const QString path = root.filePath(QStringLiteral("no tables.sqlite"));
                // Creating and dropping a table leaves a valid SQLite file with an empty schema.
                EXPECT_TRUE(changeStore(path, {"CREATE TABLE t (x)", "DROP TABLE t"}));
                return zipOf({{"db.sqlite", readBytes(path)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a store of ours without tables", QStringLiteral("marks only.zip"),
            [&] {
                const QString path = root.filePath(QStringLiteral("marks only.sqlite"));
                EXPECT_TRUE(
                    changeStore(path, {"PRAGMA application_id = 1128813134", "PRAGMA user_version = 1"}));
                return zipOf({{"db.sqlite", readBytes(path)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a store of a newer layout", QStringLiteral("newer.zip"),
            [&] {
                // Only the layout version field is raised; the rows and tables still match the
                // backup's.
                return zipOf({{"db.sqlite", crafted({"PRAGMA user_version = 2"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a trigger that deletes every new record", QStringLiteral("trigger.zip"),
            [&] {
                // The trigger would empty the table on every insert, so a restore that copied rows
                // into a fresh store would lose them.
                return zipOf({{"db.sqlite",
                    crafted(
                        {"CREATE TRIGGER \"keep nothing\" AFTER INSERT ON \"OLEintrag\" BEGIN DELETE FROM "
                         "\"OLEintrag\"; END"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a view in the place of a table", QStringLiteral("view.zip"),
            [&] {
                // The name still exists, but as a view, so checking names alone would not catch
                // this.
                return zipOf({{"db.sqlite",
                    crafted({"DROP TABLE \"OLAufgabe\"",
                        "CREATE VIEW \"OLAufgabe\" AS SELECT \"_pk\", \"name\" FROM \"OLAuftraggeber\""})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a table of its own", QStringLiteral("table.zip"),
            [&] {
                return zipOf({{"db.sqlite", crafted({"CREATE TABLE extra (x)"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a column of its own", QStringLiteral("column.zip"),
            [&] {
                // Adding a column keeps every existing row valid; only the extra column makes the
                // store differ from the layout.
                return zipOf(
                    {{"db.sqlite", crafted({"ALTER TABLE \"OLAuftraggeber\" ADD COLUMN extra TEXT"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"text in a number column", QStringLiteral("text number.zip"),
            [&] {
                // SQLite stores the text in a number column without complaint, so the restore's
                // own checks have to find it.
                return zipOf(
                    {{"db.sqlite", crafted({"UPDATE \"OLAuftraggeber\" SET \"zuschlagTyp\" = 'many'"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a rate that is no decimal", QStringLiteral("rate.zip"),
            [&] {
                return zipOf(
                    {{"db.sqlite", crafted({"UPDATE \"OLAuftraggeber\" SET \"stundensatz\" = '80 EUR'"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a time that is text", QStringLiteral("time.zip"),
            [&] {
                return zipOf(
                    {{"db.sqlite", crafted({"UPDATE \"OLAuftraggeber\" SET \"changedDate\" = 'today'"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a job of a client that is not there", QStringLiteral("dangling.zip"),
            [&] {
                // auftraggeber 999 refers to no row among the backup's 25 rows, so the reference
                // dangles.
                return zipOf({{"db.sqlite",
                    crafted({"INSERT INTO \"OLAuftrag\" (\"_pk\", \"uniqueIdentifier\", \"auftraggeber\") "
                             "VALUES (1, 'job-1', 999)"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a pair of rows that are not there", QStringLiteral("pair.zip"),
            [&] {
                // Both values refer to rows that do not exist.
                return zipOf(
                    {{"db.sqlite", crafted({"INSERT INTO \"_OLAuftrag_positionen\" VALUES (7, 8)"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a client and a job with one identifier", QStringLiteral("twice.zip"),
            [&] {
                // The job reuses the identifier 'client-1', which a client row already holds.
                return zipOf({{"db.sqlite",
                    crafted({"INSERT INTO \"OLAuftrag\" (\"_pk\", \"uniqueIdentifier\", \"auftraggeber\") "
                             "VALUES (1, 'client-1', 1)"})}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip whose store fails the integrity check", QStringLiteral("broken.zip"),
            [&] {
                return zipOf({{"db.sqlite", readBytes(broken)}});
            },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a zip without the store file", QStringLiteral("log only.zip"),
            [&] {
                // The log companion alone is present, with no entry named as the store.
                return zipOf({{"db.sqlite-wal", QByteArray("log")}});
            },
            DatabaseRestore::NoDatabase, "DATABASE_IMPORT_NO_DATABASE"},
        {"an entry named ../x", QStringLiteral("parent.zip"),
            [&] {
                // Each unsafe-entry case puts a good store first, so the refusal can come only
                // from the second entry.
                return zipOf({goodStore, {"../x", "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"an entry with an absolute path", QStringLiteral("absolute.zip"),
            [&] {
                // encodeName turns the path into the bytes a file system would use, as a zip entry
                // name needs.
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
        {"an entry that climbs out of a folder", QStringLiteral("climbs.zip"),
            [&] {
                // The name starts inside a harmless folder, but two ".." parts climb above the
                // target.
                return zipOf({goodStore, {"__MACOSX/../../x", "escaped"}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"a link of another name", QStringLiteral("other link.zip"),
            [&] {
                // Mode 0120777 marks the entry as a symbolic link; its data is the link's target,
                // not file content.
                return zipOf({goodStore, {"README", "/etc/passwd", 0120777}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"a symbolic link as the store", QStringLiteral("link.zip"),
            [&] {
                return zipOf({{"db.sqlite", "/etc/passwd", 0120777}});
            },
            DatabaseRestore::UnsafeEntry, "DATABASE_IMPORT_UNSAFE_ENTRY"},
        {"a store that announces more than any store of ours", QStringLiteral("huge.zip"),
            [&] {
                // One byte over the limit is enough to refuse. The compressed data stays small, so
                // the refusal must come from the announced size.
                return announcingSize(zipOf({goodStore}), quint32(DatabaseRestore::largestUnpackedSize + 1));
            },
            DatabaseRestore::TooLarge, "DATABASE_IMPORT_TOO_LARGE"},
        {"the store twice", QStringLiteral("twice.zip"),
            [&] {
                // Two entries with the same name are refused as damaged, not as unsafe.
                return zipOf({goodStore, goodStore});
            },
            DatabaseRestore::Damaged, "DATABASE_IMPORT_DAMAGED"},
        {"a dbs file that is no gzip stream", QStringLiteral("plain.dbs"), [&] { return store; },
            DatabaseRestore::NotCompressed, "DATABASE_IMPORT_NOT_COMPRESSED"},
        {"a truncated dbs file", QStringLiteral("cut.dbs"),
            [&] {
                const QByteArray gzip = gzipped(store);
                // Removing the last ten bytes cuts off the gzip trailer of eight bytes and two
                // bytes of data before it.
                return gzip.left(gzip.size() - 10);
            },
            DatabaseRestore::NotCompressed, "DATABASE_IMPORT_NOT_COMPRESSED"},
        {"a dbs file that inflates to nothing", QStringLiteral("nothing.dbs"), [] { return gzipped({}); },
            DatabaseRestore::InvalidDatabase, "DATABASE_IMPORT_INVALID_DATABASE"},
        {"a DBS file in capitals, read as a zip", QStringLiteral("legacy.DBS"),
            [&] { return gzipped(store); }, DatabaseRestore::NotAnArchive, "DATABASE_IMPORT_NOT_AN_ARCHIVE"},
        {"a folder", QStringLiteral("a folder.zip"), nullptr, DatabaseRestore::NotAFile,
            "DATABASE_IMPORT_NOT_A_FILE"},
        {"a named pipe nobody writes to", QStringLiteral("pipe.zip"), nullptr, DatabaseRestore::NotAFile,
            "DATABASE_IMPORT_NOT_A_FILE"},
        {"an endless device", QStringLiteral("/dev/zero"), nullptr, DatabaseRestore::NotAFile,
            "DATABASE_IMPORT_NOT_A_FILE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only /dev/zero is given as an absolute path; the other names are placed in the test's
        // root.
        const QString path = c.file.startsWith(u'/') ? c.file : chosen(c.file);
        if (c.bytes) {
            ASSERT_TRUE(writeBytes(path, c.bytes()));
        }
        // The snapshot is taken after the input is written, because that input lives outside the
        // data folder.
        const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);

        const Status restored = DatabaseRestore::restoreDatabase(path, dataFolder);
        ASSERT_FALSE(restored.ok());
        EXPECT_EQ(restored.error().domain, DatabaseRestore::errorDomain);
        EXPECT_EQ(restored.error().code, c.failure) << restored.error().details.toStdString();
        EXPECT_EQ(restored.error().message, Localization::text(c.messageKey));
        // The whole folder, names and bytes, must be unchanged by a refused restore.
        EXPECT_TRUE(folderSnapshot(dataFolder) == before);
    }
    EXPECT_FALSE(QFile::exists(absoluteTarget));
    // "../x" and "__MACOSX/../../x" unpacked from the data folder would both land at root/x.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("x"))));
    // After all the refusals, the original forty rows are still in place.
    EXPECT_EQ(storeTexts(storePath()), currentRows);
}

// Companions the old store leaves behind after a crash: SQLite applies a "-journal" or a "-wal" to
// whatever file has the store's name, so they must not meet the restored store.
TEST_F(DatabaseRestoreTest, CompanionsOfTheOldStoreAreNotAppliedToTheRestoredOne)
{
    const QString scratch = root.filePath(QStringLiteral("scratch"));
    const auto scratchStore = [&] { return QDir(scratch).filePath(QStringLiteral("db.sqlite")); };
    // Appends " changed" to every name, so a companion that reached the restored store would show
    // up as changed row texts.
    const char *renameAll = "UPDATE \"OLAuftraggeber\" SET \"name\" = \"name\" || ' changed'";
    // An empty suffix copies the store itself, and the other suffixes copy its companions.
    // Existing files are removed first so that each copy replaces them.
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
                ASSERT_TRUE(writer->execute(renameAll).ok());
                // The journal existing while the transaction is open shows it is hot: the store
                // already holds changed pages.
                ASSERT_TRUE(QFile::exists(scratchStore() + QStringLiteral("-journal")));
                // Copied before the rollback, so the data folder gets the mid-transaction store
                // together with the journal that would undo it.
                copyIntoDataFolder({QString(), QStringLiteral("-journal")});
                ASSERT_TRUE(writer->execute("ROLLBACK").ok());
            }},
        {"write-ahead log with rows not yet in the store",
            [&] {
                Result<Database> writer = Database::open(scratchStore(), Database::Mode::ReadWriteCreate);
                ASSERT_TRUE(writer.ok());
                ASSERT_TRUE(writer->execute("PRAGMA journal_mode=WAL").ok());
                ASSERT_TRUE(writer->execute("PRAGMA wal_autocheckpoint=0").ok());
                ASSERT_TRUE(writer->execute(renameAll).ok());
                // Copied while the writer is still open and with no checkpoint run, so the changed
                // names exist only in the copied log.
                copyIntoDataFolder({QString(), QStringLiteral("-wal"), QStringLiteral("-shm")});
            }},
    };
    // One archive serves both cases, since only the data folder's companions differ.
    const QString archive = backUpSource();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scratch folder for each case, so the first case's journal cannot leak into the
        // second.
        QDir(scratch).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scratch));
        // 2000 rows spread over far more pages than the two-page cache holds, which forces the
        // spill that produces a hot journal.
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
    // The store is held open for writing throughout, which the restore must detect and refuse.
    Result<std::unique_ptr<PersistentStore>> open
        = PersistentStore::open(storePath(), PersistentStore::Access::ReadWrite);
    ASSERT_TRUE(open.ok());
    // Compared at the end to show that the refusal left even the lock and companions as they were.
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
        // Staging works while the store is still open; letting the result go out of scope without
        // calling replaceStore must leave the data folder as it was.
        Result<DatabaseRestore::StagedRestore> dropped = DatabaseRestore::stageRestore(archive, dataFolder);
        ASSERT_TRUE(dropped.ok());
    }
    EXPECT_TRUE(folderSnapshot(dataFolder) == before);

    Result<DatabaseRestore::StagedRestore> staged = DatabaseRestore::stageRestore(archive, dataFolder);
    ASSERT_TRUE(staged.ok());
    // The open store is released before the swap, because replaceStore runs only when nothing
    // holds the store.
    open.value().reset();
    ASSERT_TRUE(staged->replaceStore().ok());
    expectBackupRestored();
    // Beside the store and notes.txt, only the lock file and whatever withRestoredMark adds
    // remain; the staging folder is gone.
    EXPECT_EQ(entryNames(dataFolder),
        withRestoredMark(
            {QStringLiteral("db.sqlite"), QStringLiteral("db.sqlite.lock"), QStringLiteral("notes.txt")}));
}

TEST_F(DatabaseRestoreTest, AFailedReplacementPutsTheOldCompanionsBack)
{
    // A folder where the store file belongs cannot be renamed over, so the last step fails after
    // the old store's journal has been moved aside.
    ASSERT_TRUE(QFile::remove(storePath()));
    // The folder holds a file, so it cannot be removed or renamed over as an empty folder could.
    ASSERT_TRUE(QDir().mkpath(QDir(storePath()).filePath(QStringLiteral("inside"))));
    ASSERT_TRUE(writeBytes(QDir(storePath()).filePath(QStringLiteral("inside/file")), "kept"));
    // The journal exists so that the restore moves it aside before its final step fails.
    ASSERT_TRUE(writeBytes(storePath() + QStringLiteral("-journal"), "journal of the old store"));
    const std::map<QString, QByteArray> before = folderSnapshot(dataFolder);

    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().code, DatabaseRestore::ReplaceFailed);
    // Equal snapshots show the journal was moved back with its bytes unchanged.
    EXPECT_TRUE(folderSnapshot(dataFolder) == before);
}

// Entries that a file manager or a person adds when they re-zip a backup.
TEST_F(DatabaseRestoreTest, PlainEntriesBesideTheStoreFilesAreSkipped)
{
    const QString archive = chosen(QStringLiteral("re-zipped.zip"));
    // Beside the real store are a note, a folder entry (mode 040755), a resource fork, a notes.txt
    // that would overwrite "kept", and a nested copy. The restore must skip all of them.
    ASSERT_TRUE(writeZip(archive,
        {{"README", "how to restore"}, {"__MACOSX/", {}, 040755}, {"__MACOSX/._db.sqlite", "resource fork"},
            {"db.sqlite", readBytes(sourceStore())}, {"notes.txt", "replaced"},
            {"backup/db.sqlite", "nested"}}));
    const QStringList namesBefore = entryNames(dataFolder);

    const Status restored = DatabaseRestore::restoreDatabase(archive, dataFolder);
    ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
    expectBackupRestored();
    // Only the top-level db.sqlite is used, so the data folder gains nothing beyond the restored
    // mark.
    EXPECT_EQ(entryNames(dataFolder), withRestoredMark(namesBefore));
}

QStringList schemaOf(const QString &path)
{
    Result<Database> database = Database::open(path, Database::Mode::ReadOnly);
    // If the open fails, the result is a one-item list holding the error, so any comparison with a
    // real schema fails and shows why.
    if (!database)
        return {database.error().message};
    Result<Statement> objects = database->prepare("SELECT type, name, sql FROM sqlite_schema ORDER BY name");
    QStringList schema;
    // Stops at the last row or at the first failed step.
    for (Result<bool> row = objects->step(); row.ok() && row.value(); row = objects->step())
        schema << objects->text(0) + u' ' + objects->text(1) + u' ' + objects->text(2);
    return schema;
}

qint64 sizeOfPages(const QString &path)
{
    Result<Database> database = Database::open(path, Database::Mode::ReadOnly);
    if (!database)
        return -1;
    // Pages times page size is the space SQLite uses. A file longer than this carries bytes that
    // are not part of the database.
    return database->queryInteger("PRAGMA page_count").value()
        * database->queryInteger("PRAGMA page_size").value();
}

// What is put in place is a store made by our own layout code from the backup's rows, whatever else
// the backup's file carried.
TEST_F(DatabaseRestoreTest, TheRestoredStoreIsMadeAfreshFromTheRowsOfTheBackup)
{
    const QString fresh = root.filePath(QStringLiteral("fresh.sqlite"));
    // An empty store made by the layout code gives the reference schema that every restored store
    // is compared with.
    ASSERT_TRUE(makeStore(fresh, {}));
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a megabyte of padding behind the pages",
            [&] {
                QFile file(sourceStore());
                ASSERT_TRUE(file.open(QIODevice::Append));
                // Padding after the last page leaves the database readable but makes the file
                // longer than its pages.
                ASSERT_EQ(file.write(QByteArray(1024 * 1024, '\0')), 1024 * 1024);
            }},
        {"a column that an older layout lacked",
            [&] {
                // The backup lacks a column the current layout has, and the restore still has to
                // produce the full layout.
                ASSERT_TRUE(changeStore(
                    sourceStore(), {"ALTER TABLE \"OLAuftraggeber\" DROP COLUMN \"adressbuchId\""}));
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The source store is rebuilt for each case so that the previous case's change does not
        // carry over.
        ASSERT_TRUE(QFile::remove(sourceStore()));
        ASSERT_TRUE(makeStore(sourceStore(), backupRows));
        c.change();

        const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
        ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
        expectBackupRestored();
        // Equal schemas show that the store was built by the layout code and not copied from the
        // backup.
        EXPECT_EQ(schemaOf(storePath()), schemaOf(fresh));
        // A file no longer than its pages shows that the padding did not come along.
        EXPECT_EQ(QFileInfo(storePath()).size(), sizeOfPages(storePath()));
    }
}

// People keep the store in a synced folder and leave a link in its place.
TEST_F(DatabaseRestoreTest, AStoreThatIsALinkIsRestoredIntoTheFileItPointsTo)
{
    const QString synced = root.filePath(QStringLiteral("synced/db.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(synced).absolutePath()));
    ASSERT_TRUE(QFile::rename(storePath(), synced));
    // A relative link from data/db.sqlite to synced/db.sqlite, resolved against the data folder.
    ASSERT_EQ(::symlink("../synced/db.sqlite", QFile::encodeName(storePath()).constData()), 0);

    const Status restored = DatabaseRestore::restoreDatabase(backUpSource(), dataFolder);
    ASSERT_TRUE(restored.ok()) << restored.error().details.toStdString();
    expectBackupRestored();
    // The link itself survives; only the file it points to is replaced.
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(storeTexts(synced), backupRows);
    // No companion, staging file or leftover is left beside the target.
    EXPECT_EQ(entryNames(QFileInfo(synced).absolutePath()), QStringList{QStringLiteral("db.sqlite")});
}

TEST_F(DatabaseRestoreTest, FoldersOfKilledRestoresAreRemovedAndThoseInUseKept)
{
    const QString archive = backUpSource();
    // This staged restore holds its own folder until it is replaced or dropped, so the cleanup
    // must see it as in use.
    Result<DatabaseRestore::StagedRestore> running = DatabaseRestore::stageRestore(archive, dataFolder);
    ASSERT_TRUE(running.ok());
    // Staging folders are found by the ".restore-" part of their names.
    const QStringList inUse = entryNames(dataFolder).filter(QStringLiteral(".restore-"));
    ASSERT_EQ(inUse.size(), 1);

    // Killed restores leave their folders unlocked: one with a half unpacked backup, one after it
    // had moved the old store's journal aside, which may be the journal's only copy now.
    const QString unpacking = QDir(dataFolder).filePath(QStringLiteral(".restore-k1Lled"));
    // About a megabyte of half-unpacked data that nothing locks, so the next restore may delete
    // it.
    ASSERT_TRUE(QDir().mkpath(unpacking + QStringLiteral("/backup")));
    ASSERT_TRUE(writeBytes(unpacking + QStringLiteral("/backup/db.sqlite"), QByteArray(1024 * 1024, 'x')));
    const QString replacing = QDir(dataFolder).filePath(QStringLiteral(".restore-m0v1ng"));
    ASSERT_TRUE(QDir().mkpath(replacing));
    // The cleanup has to keep this folder, because removing it could lose a journal that exists
    // nowhere else.
    ASSERT_TRUE(writeBytes(replacing + QStringLiteral("/replaced-db.sqlite-journal"), "journal"));

    // This restore runs the cleanup of staging folders before replacing the store.
    ASSERT_TRUE(DatabaseRestore::restoreDatabase(archive, dataFolder).ok());
    QStringList kept = withRestoredMark({QStringLiteral(".restore-m0v1ng"), inUse.first(),
        QStringLiteral("db.sqlite"), QStringLiteral("db.sqlite.lock"), QStringLiteral("notes.txt")});
    QStringList names = entryNames(dataFolder);
    // Both lists are sorted, since the order of folder listing is not fixed.
    kept.sort();
    names.sort();
    EXPECT_EQ(names, kept);

    // The staged restore made before the cleanup can still finish, because its folder was kept.
    ASSERT_TRUE(running->replaceStore().ok());
    expectBackupRestored();
}

} // namespace
