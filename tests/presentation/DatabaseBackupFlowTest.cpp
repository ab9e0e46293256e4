/*
 * Runs DatabaseBackupFlow's backup and restore against a store on disk in one temporary folder,
 * with ScriptedDialogs answering from queues (alert buttons, file panel answers, progress
 * cancellations) and recording the save choices, progress texts, alerts and errors shown. A backup
 * saves pending changes, builds the archive under a progress dialog, then offers a save panel; a
 * restore asks, takes a file, checks it, saves pending changes and hands the store over, and
 * finishRestore later replaces the store file. The clock is fixed for every test and reset
 * afterwards.
 */
#include "presentation/DatabaseBackupFlow.h"
#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAuftraggeber.h"
#include "presentation/StoreOnDisk.h"
#include "store/StoreErrors.h"
#include "store/StoreOpening.h"
#include "support/FailingWrites.h"
#include "util/Clock.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

class DatabaseBackupFlowTest : public testing::Test {
protected:
    // Fixing the clock keeps anything the flow derives from the time the same on every run;
    // TearDown resets it so later tests read the real clock.
    void SetUp() override { Clock::fix(Timestamp::fromSecondsSinceEpoch(1'700'000'000)); }
    void TearDown() override { Clock::reset(); }

    QString path(const char *name) const { return files.filePath(QString::fromLatin1(name)); }

    // A backup of a store that holds one client, "Kept".
    QString backupWithKept()
    {
        host.addClient(QStringLiteral("Kept"));
        // The queued path answers the save panel that follows the archive.
        dialogs.fileAnswers = {path("backup.zip")};
        flow.exportDatenbank();
        EXPECT_TRUE(QFile::exists(path("backup.zip")));
        return path("backup.zip");
    }

    // Backs up, adds a client "After the backup" and runs a restore of the backup to its end.
    void restoreAfterALaterChange()
    {
        const QString backup = backupWithKept();
        host.addClient(QStringLiteral("After the backup"));
        // Answer 0 is the first button of the question, "OK", so the restore goes on.
        dialogs.alertAnswers = {0};
        dialogs.fileAnswers = {backup};
        flow.importDatenbank();
    }

    QTemporaryDir data;
    QTemporaryDir files;
    // Built after data, since the store's folder comes from data.path().
    StoreOnDisk host{data.path()};
    ScriptedDialogs dialogs;
    DatabaseBackupFlow flow{host, dialogs};
};

TEST_F(DatabaseBackupFlowTest, ABackupSavesPendingChangesFirstAndGoesWhereTheUserChooses)
{
    backupWithKept();
    EXPECT_FALSE(host.context->hasChanges()) << "the archive holds what the store file holds";
    ASSERT_EQ(dialogs.saveChoices.size(), 1u);
    // Only the end of the proposed name is checked, since the flow may put more before it.
    EXPECT_TRUE(dialogs.saveChoices[0].proposedName.endsWith(QStringLiteral("Chronell Backup.zip")))
        << dialogs.saveChoices[0].proposedName.toStdString();
    EXPECT_EQ(dialogs.progressTexts.size(), 1u);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(DatabaseBackupFlowTest, ACancelledBackupWritesNothingWhereTheUserWouldHaveChosen)
{
    // The archive's progress dialog reports cancel, so the flow stops before the save panel; the
    // queued path is never used.
    dialogs.progressCancelled = {true};
    dialogs.fileAnswers = {path("never.zip")};
    flow.exportDatenbank();
    EXPECT_TRUE(dialogs.saveChoices.empty()) << "cancelled during the archive: no save panel";

    // With no queued answer the save panel counts as cancelled, so nothing is written to
    // never.zip.
    dialogs.fileAnswers.clear(); // the panel is cancelled
    flow.exportDatenbank();
    EXPECT_EQ(dialogs.saveChoices.size(), 1u);
    EXPECT_FALSE(QFile::exists(path("never.zip")));
}

TEST_F(DatabaseBackupFlowTest, AFailedArchiveIsToldAndOffersNoSavePanel)
{
    // Resetting the context releases the store file so it can be removed; the in-memory context
    // then leaves no store on disk to archive.
    host.context.reset();
    ASSERT_TRUE(QFile::remove(QDir(data.path()).filePath(QStringLiteral("db.sqlite"))));
    host.context = ObjectContext::inMemory(chronellEntities());
    flow.exportDatenbank();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].message, QStringLiteral("There is no database to back up."));
    EXPECT_TRUE(dialogs.saveChoices.empty());
}

// Both flows save what is pending first; when that fails, the user reads what it amounts to, never
// SQLite's own words with the statement and the table.
TEST_F(DatabaseBackupFlowTest, AFailedSaveBeforeABackupOrRestoreIsToldInTheStoresWords)
{
    const QString store = QDir(data.path()).filePath(QStringLiteral("db.sqlite"));
    sqlite3 *connection = nullptr;
    // A separate connection to the store file installs the failing INSERT on OLAuftraggeber, then
    // closes; the pending client below must then fail when the flow saves.
    ASSERT_EQ(sqlite3_open(store.toUtf8().constData(), &connection), SQLITE_OK);
    FailingWrites::set(connection, {{"OLAuftraggeber"}, {"INSERT"}, FailingWrites::Scope::File}, true,
        "raw words of the engine");
    sqlite3_close(connection);
    host.addClient(QStringLiteral("Pending"));

    const struct {
        const char *name;
        std::function<void()> run;
    } flows[] = {
        {"backup", [&] { flow.exportDatenbank(); }},
        {"restore",
            [&] {
                dialogs.alertAnswers = {0};
                dialogs.fileAnswers = {path("chosen.zip")};
                flow.importDatenbank();
            }},
    };
    for (const auto &f : flows) {
        // Errors are cleared per flow, so each run must report exactly one error of its own.
        dialogs.errors.clear();
        f.run();
        ASSERT_EQ(dialogs.errors.size(), 1u) << f.name;
        const Error &told = dialogs.errors[0];
        EXPECT_EQ(told.domain, StoreErrors::domain) << f.name;
        EXPECT_EQ(told.message, Localization::text("STORE_ERROR_STORAGE")) << f.name;
        // Neither the engine's raw message nor the statement may reach what the user reads.
        EXPECT_FALSE(told.message.contains(QStringLiteral("raw words"))
            || told.details.contains(QStringLiteral("INSERT")))
            << f.name << ": " << told.message.toStdString() << " " << told.details.toStdString();
        EXPECT_TRUE(dialogs.saveChoices.empty()) << f.name;
        // A failed save stops the restore before the store is handed over.
        EXPECT_FALSE(host.handedOver) << f.name;
    }
}

TEST_F(DatabaseBackupFlowTest, ARestoreAsksAndChecksBeforeItHandsOver)
{
    const QString backup = backupWithKept();
    QFile empty(path("empty.zip"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const struct {
        const char *name;
        std::deque<int> answers;
        std::deque<std::optional<QString>> files;
        std::deque<bool> cancelled;
        std::size_t errors;
    } declined[] = {
        {"cancelled at the question", {1}, {backup}, {}, 0},
        {"cancelled at the file panel", {0}, {std::nullopt}, {}, 0},
        {"cancelled while checking", {0}, {backup}, {true}, 0},
        {"an empty file", {0}, {path("empty.zip")}, {}, 1},
    };
    for (const auto &c : declined) {
        dialogs.errors.clear();
        dialogs.alertAnswers = c.answers;
        dialogs.fileAnswers = c.files;
        dialogs.progressCancelled = c.cancelled;
        flow.importDatenbank();
        EXPECT_FALSE(host.handedOver) << c.name;
        EXPECT_EQ(dialogs.errors.size(), c.errors) << c.name;
        // No declined restore changes the store, which still holds only the client from the
        // backup.
        EXPECT_EQ(host.clientNames(), QStringList({"Kept"})) << c.name;
    }
    // The first alert shown across the cases offers "OK" then "Cancel".
    EXPECT_EQ(dialogs.alerts.front().buttons, QStringList({"OK", "Cancel"}));
}

TEST_F(DatabaseBackupFlowTest, ARestoreReplacesTheStoreOnceTheProgramHasLetGoOfIt)
{
    restoreAfterALaterChange();
    ASSERT_TRUE(host.handedOver);
    EXPECT_FALSE(host.context->hasChanges()) << "saved before the store was let go";

    // What the shell does on quitting: drop the graph unsaved, then finish the restore.
    host.context.reset();
    DatabaseBackupFlow::finishRestore(*host.handedOver, dialogs);
    EXPECT_EQ(dialogs.alertTexts().last(), QStringLiteral("The backup has been restored."));
    host.reopen();
    // The client added after the backup is gone; the store holds the backup's contents.
    EXPECT_EQ(host.clientNames(), QStringList({"Kept"}));
}

TEST_F(DatabaseBackupFlowTest, ARestoreThatCannotTakeTheStoreLeavesItAsItWas)
{
    restoreAfterALaterChange();
    ASSERT_TRUE(host.handedOver);

    // The store is still open, and so locked: the replacement must fail and change nothing.
    DatabaseBackupFlow::finishRestore(*host.handedOver, dialogs);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    host.reopen();
    // Both clients remain, the backup's and the one added after it, so the failed restore left the
    // store unchanged.
    EXPECT_EQ(host.clientNames().size(), 2);
}

} // namespace
