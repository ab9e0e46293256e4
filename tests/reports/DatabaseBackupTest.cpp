/*
 * Tests for writing a zip backup of the store's files and for saving a copy of it elsewhere. Each
 * test builds a store in a fresh temporary data folder with the fixtures, calls
 * DatabaseBackup::writeDatabaseArchive on the paths from
 * DatabaseBackupPaths::pathsForDatabaseFiles, and then reads the result with the outside tools
 * zipinfo and unzip rather than with the writer's own code. The failure tests check the error's
 * domain, code and localized message, and check that whatever was at the target before is left as
 * it was.
 */
#include "reports/DatabaseBackup.h"
#include "reports/DatabaseBackupPaths.h"

#include "reports/DatabaseBackupFixtures.h"
#include "support/LocalTime.h"
#include "util/Localization.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using namespace DatabaseBackupFixtures;

// Lines of unzip's own report, so the test sees the archive the way another program does.
QString zipInfoVerbose(const QString &archive)
{
    // Only standard output is kept. If unzip cannot be started the text is empty, so every
    // contains() check below fails rather than passing by accident.
    return QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-v"), archive}).out);
}

bool setModificationTime(const QString &path, const QDateTime &time)
{
    // Sets the access and the modification time to the same second. A QDateTime built without a
    // time spec is local time, so toSecsSinceEpoch converts from the local zone.
    const struct utimbuf times {
        time_t(time.toSecsSinceEpoch()), time_t(time.toSecsSinceEpoch())
    };
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

// Each test gets its own QTemporaryDir. The folder and archive paths are derived from it, which
// works only because root is declared before them.
class DatabaseBackupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder));
    }

    QString storePath() const { return QDir(dataFolder).filePath(QStringLiteral("db.sqlite")); }
    // Always writes to the same archive path, so tests that back up in a loop overwrite the
    // previous archive each time.
    Status backUp() const
    {
        return DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(dataFolder), archive);
    }

    QTemporaryDir root;
    QString dataFolder = root.filePath(QStringLiteral("data"));
    // Nothing in the fixture creates the caches folder; the successful tests pass without
    // preparing it.
    QString archive = root.filePath(QStringLiteral("caches/backup"));
};

TEST_F(DatabaseBackupTest, PathsNamesAndCachesFolder)
{
    EXPECT_EQ(DatabaseBackupPaths::pathsForDatabaseFiles(QStringLiteral("/data/Orlwen-Chronell")),
        (QStringList{QStringLiteral("/data/Orlwen-Chronell/db.sqlite"),
            QStringLiteral("/data/Orlwen-Chronell/db.sqlite-shm"),
            QStringLiteral("/data/Orlwen-Chronell/db.sqlite-wal")}));
    // If XDG_CACHE_HOME is unset this compares against an empty prefix and always holds.
    EXPECT_TRUE(
        DatabaseBackupPaths::cachesDirectoryPath().startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));

    using DatabaseBackupPaths::Source;
    const Timestamp first = localTime(2024, 3, 5, 14, 7);
    const Timestamp later = localTime(2024, 11, 30, 9, 45);
    // The two sources differ. The application menu puts the date and time before an underscore in
    // both names; the records view uses a bare temporary name and a space-separated date in the
    // proposed name.
    EXPECT_EQ(DatabaseBackupPaths::temporaryArchiveFileName(Source::ApplicationMenu, first),
        QStringLiteral("2024-03-05 14:07_Chronell Backup"));
    EXPECT_EQ(DatabaseBackupPaths::temporaryArchiveFileName(Source::RecordsView, first),
        QStringLiteral("Chronell Backup"));
    EXPECT_EQ(DatabaseBackupPaths::proposedArchiveFileName(Source::ApplicationMenu, later),
        QStringLiteral("2024-11-30 09:45_Chronell Backup"));
    EXPECT_EQ(DatabaseBackupPaths::proposedArchiveFileName(Source::RecordsView, later),
        QStringLiteral("2024-11-30 09:45 Chronell Backup"));
}

TEST_F(DatabaseBackupTest, ArchiveHoldsTheStoreFilesThatExistInTheirOrder)
{
    // A store with a rollback journal is one file; a store with a write-ahead log has both companions
    // while a connection holds it open.
    const struct {
        const char *name;
        bool writeAheadLog;
        QStringList entries;
    } cases[] = {
        {"rollback journal", false, {QStringLiteral("db.sqlite")}},
        {"write-ahead log", true,
            {QStringLiteral("db.sqlite"), QStringLiteral("db.sqlite-shm"), QStringLiteral("db.sqlite-wal")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data folder, so -shm or -wal files left by one case
        // cannot show up in another.
        QDir(dataFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        ASSERT_TRUE(makeStore(storePath(), numberedTexts(QStringLiteral("row"), 20)));
        // The open connection keeps SQLite from removing -wal and -shm when it closes. Turning off
        // autocheckpoint keeps the update in the log instead of copying it into the main file. The
        // connection closes when holder goes out of scope at the end of each iteration.
        std::optional<Database> holder;
        if (c.writeAheadLog) {
            Result<Database> opened = Database::open(storePath(), Database::Mode::ReadWriteCreate);
            ASSERT_TRUE(opened.ok());
            holder.emplace(std::move(opened).value());
            ASSERT_TRUE(holder->execute("PRAGMA journal_mode=WAL").ok());
            ASSERT_TRUE(holder->execute("PRAGMA wal_autocheckpoint=0").ok());
            ASSERT_TRUE(holder->execute("UPDATE \"OLAuftraggeber\" SET \"name\" = 'in the log'").ok());
        }

        const Status written = backUp();
        ASSERT_TRUE(written.ok()) << written.error().details.toStdString();
        // Only files that exist are archived, and in the order pathsForDatabaseFiles gives them.
        EXPECT_EQ(zipEntryNames(archive), c.entries);
        // unzip -t decompresses every entry and checks its CRC.
        const ProgramRun test = runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
        EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
        EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.toStdString();
    }
}

TEST_F(DatabaseBackupTest, EntriesAreDeflatedWithTheirDateAndPermissionsAndNoComment)
{
    // Zip dates are local time from 1980 on; an older file is dated at that beginning.
    const struct {
        const char *name;
        QDateTime modified;
        const char *shownDate;
    } cases[] = {
        {"summer time in Berlin", QDateTime(QDate(2021, 6, 15), QTime(10, 20, 30)), "2021 Jun 15 10:20:30"},
        {"before 1980", QDateTime(QDate(1975, 5, 1), QTime(8, 0)), "1980 Jan 1 00:00:00"},
    };
    ASSERT_TRUE(makeStore(storePath(), numberedTexts(QStringLiteral("row"), 3)));
    // Mode 0640 plus the regular-file type bits is what unzip prints as 100640 octal.
    ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), 0640), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case re-dates the same store and backs it up again over the previous archive. A
        // file from 1975 is expected to show as 1980 Jan 1 00:00:00.
        ASSERT_TRUE(setModificationTime(storePath(), c.modified));

        ASSERT_TRUE(backUp().ok());
        const QString report = zipInfoVerbose(archive);
        EXPECT_TRUE(report.contains(QStringLiteral("There is no zipfile comment."))) << report.toStdString();
        EXPECT_TRUE(
            report.contains(QRegularExpression(QStringLiteral("operating system of origin:\\s+Unix"))))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("compression method:\\s+deflated"))))
            << report.toStdString();
        EXPECT_TRUE(
            report.contains(QRegularExpression(QStringLiteral("file security status:\\s+not encrypted"))))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Unix file attributes (100640 octal):")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.shownDate))) << report.toStdString();
    }
}

TEST_F(DatabaseBackupTest, FailuresLeaveNoArchiveOrTheEarlierOneWhole)
{
    // An archive of an earlier backup is at the place; a failed backup must neither damage it nor
    // leave a partial file.
    const QByteArray earlier = "an earlier archive";
    // The arrange lambdas capture this so they can reach storePath(). A failing ASSERT inside a
    // lambda only returns from the lambda, so the case still goes on to back up.
    const struct {
        const char *name;
        std::function<void()> arrange;
        int failure;
        const char *messageKey;
        bool earlierArchive;
    } cases[] = {
        {"no store file", [] {}, DatabaseBackup::NoDatabase, "DATABASE_EXPORT_NO_DATABASE", true},
        {"a store that is no database",
            [this] { ASSERT_TRUE(writeBytes(storePath(), QByteArray(8192, 'x'))); },
            DatabaseBackup::DatabaseUnreadable, "DATABASE_EXPORT_DATABASE_UNREADABLE", true},
        {"a damaged store", [this] { ASSERT_TRUE(makeBrokenStore(storePath())); },
            DatabaseBackup::DatabaseDamaged, "DATABASE_EXPORT_DATABASE_DAMAGED", true},
        {"the archive's folder is a file",
            [this] {
                ASSERT_TRUE(makeStore(storePath(), {QStringLiteral("row")}));
                QFile::remove(archive);
                QDir(root.filePath(QStringLiteral("caches"))).removeRecursively();
                // Replaces the caches folder, together with the earlier archive inside it, by a
                // plain file, so the archive's folder cannot be made. Because of this the
                // earlier-archive check is off for that case.
                ASSERT_TRUE(writeBytes(root.filePath(QStringLiteral("caches")), "a file"));
            },
            DatabaseBackup::WriteFailed, "DATABASE_EXPORT_PROBLEM", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        // Clears the file a previous case may have put in place of the folder, so mkpath below can
        // succeed whatever the case order.
        QFile::remove(root.filePath(QStringLiteral("caches")));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).absolutePath()));
        ASSERT_TRUE(writeBytes(archive, earlier));
        c.arrange();

        const Status written = backUp();
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().domain, DatabaseBackup::errorDomain);
        EXPECT_EQ(written.error().code, c.failure);
        EXPECT_EQ(written.error().message, Localization::text(c.messageKey));
        if (c.earlierArchive) {
            EXPECT_EQ(readBytes(archive), earlier);
            // Besides the intact earlier archive, nothing else is left in the folder: no temporary
            // or partial file.
            EXPECT_EQ(entryNames(QFileInfo(archive).absolutePath()), QStringList{QStringLiteral("backup")});
        }
    }
}

TEST_F(DatabaseBackupTest, AWriterInTheMiddleOfATransactionIsWaitedForNotCopied)
{
    ASSERT_TRUE(makeStore(storePath(), numberedTexts(QStringLiteral("row"), 3)));
    Result<Database> writer = Database::open(storePath(), Database::Mode::ReadWriteCreate);
    ASSERT_TRUE(writer.ok());
    // The exclusive transaction keeps any other connection from reading the store until it ends.
    ASSERT_TRUE(writer->execute("BEGIN EXCLUSIVE").ok());
    ASSERT_TRUE(writer->execute("DELETE FROM \"OLAuftraggeber\"").ok());

    const Status written = backUp();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, DatabaseBackup::DatabaseUnreadable);
    // The fresh temporary folder held no archive beforehand, so this shows that a failed backup
    // creates none.
    EXPECT_FALSE(QFile::exists(archive));

    ASSERT_TRUE(writer->execute("ROLLBACK").ok());
    // Once the lock is released, the same backup succeeds.
    EXPECT_TRUE(backUp().ok());
}

TEST_F(DatabaseBackupTest, SavedCopyReplacesTheChosenFileOnlyWhenTheArchiveIsThere)
{
    const QString chosen = root.filePath(QStringLiteral("Downloads/my backup"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    ASSERT_TRUE(writeBytes(chosen, "an older backup"));

    // No backup has been written yet, so the source archive is missing. The copy fails with
    // WriteFailed and leaves the chosen file's bytes as they were.
    const Status missing = DatabaseBackup::saveDatabaseArchiveCopy(archive, chosen, storePath());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, DatabaseBackup::WriteFailed);
    EXPECT_EQ(readBytes(chosen), "an older backup");

    ASSERT_TRUE(makeStore(storePath(), {QStringLiteral("row")}));
    ASSERT_TRUE(backUp().ok());
    ASSERT_TRUE(DatabaseBackup::saveDatabaseArchiveCopy(archive, chosen, storePath()).ok());
    EXPECT_EQ(readBytes(chosen), readBytes(archive));
}

// An archive written over the store, its journal or its lock would replace the live store or break
// its readers and writer. The store here is a link into a synced folder, where its journal lives too.
TEST_F(DatabaseBackupTest, TargetsThatWouldReplaceTheStoreAreRefused)
{
    // The store lives in the synced folder, and data/db.sqlite is a symlink to it. The lock file
    // sits beside the link in the data folder.
    const QString synced = root.filePath(QStringLiteral("synced/db.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(synced).absolutePath()));
    ASSERT_TRUE(makeStore(synced, numberedTexts(QStringLiteral("row"), 3)));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(synced).constData(), QFile::encodeName(storePath()).constData()), 0);
    ASSERT_TRUE(writeBytes(storePath() + QStringLiteral(".lock"), {}));
    const QString linkToStore = root.filePath(QStringLiteral("link to the store"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(synced).constData(), QFile::encodeName(linkToStore).constData()), 0);
    const QString linkToFolder = root.filePath(QStringLiteral("link to the data folder"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(dataFolder).constData(), QFile::encodeName(linkToFolder).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).absolutePath()));
    ASSERT_TRUE(writeBytes(archive, "an archive in the caches"));

    // Targets: the store's link and its lock, a new name in the data folder, the real store file,
    // a journal name beside it that does not exist yet, a second link to the store, and a journal
    // name reached through a link to the data folder. Every one of them must be refused.
    for (const QString &target : {storePath(), storePath() + QStringLiteral(".lock"),
             QDir(dataFolder).filePath(QStringLiteral("backup.zip")), synced,
             synced + QStringLiteral("-journal"), linkToStore,
             QDir(linkToFolder).filePath(QStringLiteral("db.sqlite-journal"))}) {
        SCOPED_TRACE(target.toStdString());
        // Snapshots are taken before each attempt, so a change made by any single target is
        // caught.
        const std::map<QString, QByteArray> data = folderSnapshot(dataFolder);
        const std::map<QString, QByteArray> syncedFolder = folderSnapshot(QFileInfo(synced).absolutePath());
        const Status written = DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(dataFolder), target);
        // Copies the archive prepared in the caches folder, so the copy path is checked against
        // the same targets as the writer.
        const Status copied = DatabaseBackup::saveDatabaseArchiveCopy(archive, target, storePath());
        for (const Status &refused : {written, copied}) {
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error().code, DatabaseBackup::TargetInDataFolder);
            EXPECT_EQ(refused.error().message, Localization::text("DATABASE_EXPORT_TARGET_IN_DATA_FOLDER"));
        }
        EXPECT_TRUE(folderSnapshot(dataFolder) == data);
        EXPECT_TRUE(folderSnapshot(QFileInfo(synced).absolutePath()) == syncedFolder);
        // The link must still be a link, not replaced by a regular file.
        EXPECT_TRUE(QFileInfo(linkToStore).isSymLink());
    }

    // Beside the store's file in the synced folder is a place like any other.
    const QString besideIt = root.filePath(QStringLiteral("synced/backup.zip"));
    ASSERT_TRUE(
        DatabaseBackup::writeDatabaseArchive(DatabaseBackupPaths::pathsForDatabaseFiles(dataFolder), besideIt)
            .ok());
    // The lock is not among the paths from pathsForDatabaseFiles, and no -shm or -wal exists, so
    // db.sqlite is the only entry.
    EXPECT_EQ(zipEntryNames(besideIt), QStringList{QStringLiteral("db.sqlite")});
}

} // namespace
