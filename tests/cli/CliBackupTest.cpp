// Backup and restore as a user meets them at the command line: an archive aimed at the store's own
// files, a restore killed half-way, and a disk that fills up.
#include "cli/CliRunner.h"

#include "store/sqlite/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class CliBackupTest : public testing::Test {
protected:
    void SetUp() override { cli.ok({"client", "add", "Acme"}); }

    QStringList stagingFolders() const
    {
        return QDir(cli.dataFolder())
            .entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    CliRunner cli;
};

TEST_F(CliBackupTest, ABackupAimedAtTheStoresOwnFilesIsRefused)
{
    const QString link = cli.path(QStringLiteral("my data"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(cli.storeFile()).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray before = cli.storeFingerprint();

    for (const QString &target : {cli.storeFile(), cli.storeFile() + QStringLiteral("-journal"),
             cli.storeFile() + QStringLiteral(".lock"), link}) {
        SCOPED_TRACE(target.toStdString());
        const CliResult refused = cli.run({"backup", "-o", target});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("cannot be saved in the folder of the database")))
            << refused.err.toStdString();
        EXPECT_EQ(cli.storeFingerprint(), before);
    }
    // Readers and the writer still find the store and its lock as they were.
    EXPECT_FALSE(QFile::exists(cli.storeFile() + QStringLiteral("-journal")));
    cli.ok({"client", "add", "Later"});
    EXPECT_EQ(cli.ok({"show", "Acme", "--json"}).json()["name"].toString(), "Acme");
    cli.ok({"backup", "-o", cli.path(QStringLiteral("backup.zip"))});
}

TEST_F(CliBackupTest, WhatAKilledRestoreLeftIsRemovedByTheNextWriter)
{
    // Records enough that unpacking and checking their backup takes a while.
    {
        Result<Database> store = Database::open(cli.storeFile(), Database::Mode::ReadWriteCreate);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(
            store
                ->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                          "INSERT INTO \"OLEintrag\" (\"_pk\", \"uniqueIdentifier\", \"notiz\", "
                          "\"startZeit\", \"stopZeit\") SELECT i, 'record-' || i, 'an hour of work, number ' "
                          "|| i, 1.7e9 + i * 3600, 1.7e9 + i * 3600 + 1800 FROM n")
                .ok());
    }
    const QString archive = cli.path(QStringLiteral("backup.zip"));
    cli.ok({"backup", "-o", archive});
    const QByteArray before = cli.storeFingerprint();

    QProcess restore;
    cli.start(restore, {"restore", archive});
    ASSERT_TRUE(restore.waitForStarted());
    bool finished = false;
    while (stagingFolders().isEmpty() && !finished)
        finished = restore.waitForFinished(2);
    ASSERT_FALSE(finished) << "the restore ended before it could be killed";
    restore.kill();
    restore.waitForFinished();

    ASSERT_EQ(stagingFolders().size(), 1);
    EXPECT_EQ(cli.storeFingerprint(), before);
    cli.ok({"client", "add", "Later"});
    EXPECT_EQ(stagingFolders(), QStringList());
}

// A tmpfs of a few hundred kilobytes in a mount namespace of the test's own is a disk that fills up.
bool canMountSmallDisks()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
        {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", QDir::tempPath()});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

// Runs the built program with `folder` on a disk of `size`, which holds what the folder held; then
// lists the files left in `listed` on standard output.
CliResult runOnSmallDisk(const CliRunner &cli, const QString &folder, const char *size, const QString &listed,
    const QStringList &arguments)
{
    const QString script = QStringLiteral(R"(set -e
folder=$1 size=$2 listed=$3 program=$4
shift 4
mkdir -p "$folder" "$folder.before"
cp -a "$folder/." "$folder.before/"
mount -t tmpfs -o "size=$size" tmpfs "$folder"
cp -a "$folder.before/." "$folder/"
set +e
"$program" "$@"
status=$?
ls -A "$listed"
exit $status)");
    return cli.run(QStringList{"-rm", "sh", "-c", script, "sh", folder, QString::fromLatin1(size), listed,
                       QStringLiteral(CHRONELL_CLI_PATH)}
            + arguments,
        QStringLiteral("unshare"));
}

TEST_F(CliBackupTest, AFullDiskIsReportedAsSuch)
{
    if (!canMountSmallDisks())
        GTEST_SKIP() << "no mount namespace with a tmpfs (unshare -rm) on this machine";

    // A backup of notes that do not compress, larger than the small disk.
    CliRunner other;
    QRandomGenerator random(7);
    for (int i = 0; i < 4; ++i) {
        QByteArray noise(75 * 1024, Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        other.ok({"client", "add", QStringLiteral("Client %1").arg(i), "--note",
            QString::fromLatin1(noise.toBase64())});
    }
    const QString archive = other.path(QStringLiteral("backup.zip"));
    other.ok({"backup", "-o", archive});

    const QString smallDisk = other.path(QStringLiteral("small disk"));
    const CliResult backup = runOnSmallDisk(other, smallDisk, "128k", smallDisk,
        {"backup", "-o", QDir(smallDisk).filePath(QStringLiteral("backup.zip"))});
    EXPECT_EQ(backup.exitCode, 1) << backup.err.toStdString();
    EXPECT_TRUE(backup.err.contains(QStringLiteral("The disk is full."))) << backup.err.toStdString();
    EXPECT_EQ(backup.out, "");

    // The data folder on a disk that holds the current store but not the backup's.
    const CliResult restore = runOnSmallDisk(
        cli, cli.path(QStringLiteral("data")), "256k", cli.dataFolder(), {"restore", archive});
    EXPECT_EQ(restore.exitCode, 1) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains(QStringLiteral("not enough free space on the disk")))
        << restore.err.toStdString();
    EXPECT_EQ(restore.out, "db.sqlite\ndb.sqlite.lock\n");
}

} // namespace
