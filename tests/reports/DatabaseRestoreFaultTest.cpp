// The last steps of a restore failing where a test cannot make the file system fail on its own: this
// program replaces rename() and fsync(), and fails them on the paths the test arms.
#include "reports/DatabaseBackup.h"
#include "reports/DatabaseBackupFixtures.h"
#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseRestore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Faults {
    bool renameIntoPlace = false; // the staged store onto the store's name
    bool putBack = false; // a companion of the old store from the staging folder to its place
    bool folderSync = false; // fsync of any folder
};
Faults faults;

bool armedRename(std::string_view from)
{
    const bool staged = from.find("/.restore-") != std::string_view::npos;
    return (faults.renameIntoPlace && staged && from.ends_with("/db.sqlite"))
        || (faults.putBack && staged && from.find("/replaced-") != std::string_view::npos);
}

} // namespace

extern "C" int rename(const char *from, const char *to) noexcept
{
    using Rename = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    if (armedRename(from)) {
        errno = EACCES;
        return -1;
    }
    return real(from, to);
}

extern "C" int fsync(int descriptor)
{
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat status { };
    if (faults.folderSync && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(descriptor);
}

namespace {

using namespace DatabaseBackupFixtures;

class DatabaseRestoreFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        ASSERT_TRUE(QDir().mkpath(sourceFolder));
        ASSERT_TRUE(makeStore(storePath(), {QStringLiteral("current")}));
        ASSERT_TRUE(writeBytes(storePath() + QStringLiteral("-journal"), "journal of the old store"));
        ASSERT_TRUE(makeStore(
            QDir(sourceFolder).filePath(QStringLiteral("db.sqlite")), {QStringLiteral("from the backup")}));
        ASSERT_TRUE(DatabaseBackup::writeDatabaseArchive(
            DatabaseBackupPaths::pathsForDatabaseFiles(sourceFolder), archive)
                        .ok());
    }
    void TearDown() override { faults = {}; }

    // Stages the backup without faults, then replaces the store with the faults armed.
    Status replaceWith(const Faults &armed)
    {
        Result<DatabaseRestore::StagedRestore> staged = DatabaseRestore::stageRestore(archive, dataFolder);
        if (!staged)
            return staged.error();
        faults = armed;
        Status replaced = staged->replaceStore();
        faults = {};
        return replaced;
    }

    QString storePath() const { return QDir(dataFolder).filePath(QStringLiteral("db.sqlite")); }

    QTemporaryDir root;
    const QString dataFolder = root.filePath(QStringLiteral("data"));
    const QString sourceFolder = root.filePath(QStringLiteral("source"));
    const QString archive = root.filePath(QStringLiteral("backup.zip"));
};

TEST_F(DatabaseRestoreFaultTest, ACompanionThatCannotGoBackIsKeptAndNamed)
{
    const Status restored = replaceWith({.renameIntoPlace = true, .putBack = true});
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().code, DatabaseRestore::PutBackFailed);
    EXPECT_EQ(storeTexts(storePath()), QStringList{"current"});

    // The old store's journal waits in the staging folder, which the failure names.
    const QStringList staging
        = QDir(dataFolder).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(staging.size(), 1);
    const QString kept
        = QDir(dataFolder).filePath(staging.front() + QStringLiteral("/replaced-db.sqlite-journal"));
    EXPECT_EQ(readBytes(kept), "journal of the old store");
    EXPECT_TRUE(restored.error().details.contains(kept)) << restored.error().details.toStdString();
}

TEST_F(DatabaseRestoreFaultTest, AFolderThatCannotBeSyncedIsReportedAfterTheRestore)
{
    const Status restored = replaceWith({.folderSync = true});
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().code, DatabaseRestore::NotSynced);
    EXPECT_TRUE(restored.error().details.startsWith(dataFolder)) << restored.error().details.toStdString();
    // The rename happened; only its durability is in doubt.
    EXPECT_EQ(storeTexts(storePath()), QStringList{"from the backup"});
    EXPECT_EQ(entryNames(dataFolder),
        withRestoredMark({QStringLiteral("db.sqlite"), QStringLiteral("db.sqlite.lock")}));
}

} // namespace
