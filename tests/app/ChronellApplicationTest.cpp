/*
 * Checks how the program starts and ends. A file where the data folder belongs gives exit code 1,
 * one error dialog, no window, no sync calls and no written files. A normal start creates the
 * store, brings the window forward and then carries out its own URL. A staged restore replaces the
 * store only after the program ends, and SIGTERM saves pending changes before ending the event
 * loop with 0. Each program gets scripted dialogs, a recording sync controller, a window factory
 * that remembers the window it made, and a socket in its own temporary folder.
 */
#include "app/ChronellApplication.h"

#include "app/AppDelegate.h"
#include "app/FakeShellWindow.h"
#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAuftraggeber.h"
#include "reports/DatabaseBackup.h"
#include "store/StoreOpening.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

// Every file under the test's user folders with a fingerprint of its bytes.
std::map<QString, QByteArray> userFiles()
{
    // The map is keyed by each file's path from the iterator. An unreadable file maps to an empty
    // fingerprint, so it still counts as present. Comparing two snapshots catches any file that
    // was added, removed or changed.
    std::map<QString, QByteArray> files;
    QDirIterator it(TestEnvironment::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[file.fileName()] = file.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
            : "";
    }
    return files;
}

class ChronellApplicationTest : public testing::Test {
protected:
    // The program gets ownership of the window, while the fixture keeps only a raw pointer to it.
    // That pointer stays null if the program never asks for a window.
    ChronellApplication::WindowFactory factory()
    {
        return [this](AppDelegate &) {
            auto made = std::make_unique<FakeShellWindow>();
            window = made.get();
            return made;
        };
    }

    // Each test has its own socket path, so one program's listener never meets another test's.
    QTemporaryDir runtime;
    ScriptedDialogs dialogs;
    RecordingSyncController sync;
    FakeShellWindow *window = nullptr;
};

TEST_F(ChronellApplicationTest, AStoreThatCannotBeOpenedIsShownAndTheProgramEndsHavingWrittenNothing)
{
    const QString dataFolder = StoreLocation::databaseDirectory();
    // The parent folders are created first, so the plain file can sit exactly where the data
    // folder is expected.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dataFolder).absolutePath()));
    QFile plain(dataFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("a file where the data folder belongs");
    plain.close();
    const std::map<QString, QByteArray> before = userFiles();

    {
        ChronellApplication program(
            dialogs, sync, factory(), runtime.filePath(QStringLiteral("chronell.socket")));
        // The program lives in a scope so it is fully destroyed before the files are compared. A
        // start that cannot go on returns the exit code, here 1.
        EXPECT_EQ(program.start({QStringLiteral("orlwenapps-chronell://startChronell")}), 1);
    }
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].message, "Failed to initialize the application's saved data");
    EXPECT_EQ(dialogs.errors[0].details,
        "Expected a folder to store application data, found a file " + dataFolder + ".");
    EXPECT_FALSE(window);
    EXPECT_TRUE(sync.calls.isEmpty());
    EXPECT_EQ(userFiles(), before);
}

TEST_F(ChronellApplicationTest, AStartedProgramCarriesOutItsOwnUrlOnceTheWindowExists)
{
    QTemporaryDir data;
    ChronellApplication program(
        dialogs, sync, factory(), runtime.filePath(QStringLiteral("chronell.socket")), data.path());
    // nullopt means the program keeps running. The URL's command reaches the window only after it
    // has been brought to the front.
    EXPECT_EQ(program.start({QStringLiteral("orlwenapps-chronell://addNewClient")}), std::nullopt);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->requests, (QStringList{"bringToFront", "addNewClient"}));
    EXPECT_EQ(sync.calls, QStringList{"setupSynchronisation"});
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("db.sqlite"))));
    EXPECT_TRUE(dialogs.errors.empty());
}

// The restored store can only take the place of the open one once the program has let go of it.
TEST_F(ChronellApplicationTest, ARestoreTakesPlaceOnceTheShellHasLetGoOfTheStore)
{
    QTemporaryDir data;
    const QString backup = runtime.filePath(QStringLiteral("backup.zip"));
    {
        ChronellApplication program(
            dialogs, sync, factory(), runtime.filePath(QStringLiteral("chronell.socket")), data.path());
        ASSERT_EQ(program.start({}), std::nullopt);
        ObjectContext &context = program.shell()->mainContext();
        // The backup is taken between two new clients, so the archive holds one client while the
        // live store holds two.
        ASSERT_TRUE(OLAuftraggeber::erstellen(context));
        ASSERT_TRUE(
            DatabaseBackup::writeDatabaseArchive({data.filePath(QStringLiteral("db.sqlite"))}, backup));
        ASSERT_TRUE(OLAuftraggeber::erstellen(context));

        Result<DatabaseRestore::StagedRestore> staged = DatabaseRestore::stageRestore(backup, data.path());
        ASSERT_TRUE(staged);
        // The staged restore is handed over and the program is ended. The swap can only happen
        // once the shell has let go of the store, which is checked after the scope.
        program.shell()->quitAndReplaceStore(std::move(staged).value());
        program.end();
    }
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(dialogs.alerts.size(), 1u) << "the restore's message of success";
    Result<std::unique_ptr<ObjectContext>> restored
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadOnly, data.path());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored.value()->count(OLAuftraggeber::entityName), 1u);
}

// A session that ends sends SIGTERM: nobody is asked, the pending change is saved, the loop ends.
TEST_F(ChronellApplicationTest, ATerminationSignalSavesWhatIsPendingAndEndsTheEventLoop)
{
    QTemporaryDir data;
    {
        ChronellApplication program(
            dialogs, sync, factory(), runtime.filePath(QStringLiteral("chronell.socket")), data.path());
        ASSERT_EQ(program.start({}), std::nullopt);
        // The inserted client is left unsaved, so only the termination path can write it.
        program.shell()->mainContext().insertNewObject(OLAuftraggeber::entityName);
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        // This second timer ends the loop with 1 after ten seconds, so a missed signal fails the
        // check on exec instead of hanging the test.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); }); // the signal went unheard
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    Result<std::unique_ptr<ObjectContext>> reopened
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadOnly, data.path());
    ASSERT_TRUE(reopened);
    // One client in the reopened store means the unsaved insert was saved during termination.
    EXPECT_EQ(reopened.value()->count(OLAuftraggeber::entityName), 1u);
}

} // namespace
