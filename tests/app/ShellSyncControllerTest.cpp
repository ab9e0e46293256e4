/*
 * Checks ShellSyncController inside AppDelegate over FakeSyncOperations. Each engine the factory
 * makes is logged and remembered, and each operation is held until the test calls complete or
 * fail. The fixture turns sync on with a folder place, and launch runs the shell's
 * finished-launching step, which attaches. launchAttached completes the attach and the merge that
 * follows it, then clears the logs. The tests cover sync turned off, the indicator, merge retries,
 * failed attaches, quitting during work, the engine's own saves, place changes and password
 * keeping.
 */
#include "app/ShellSyncController.h"

#include "app/AppDelegate.h"
#include "app/FakeShellWindow.h"
#include "app/FakeSyncOperations.h"
#include "fakes/ScriptedDialogs.h"
#include "model/OLEintrag.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/OLSharedUserData.h"
#include "settings/SyncPlace.h"
#include "support/FailingStore.h"
#include "support/QtPrinting.h"
#include "sync/SecretStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The shell with its real synchronisation controller over a fake engine, the way the program wires it.
class ShellSyncControllerTest : public testing::Test {
protected:
    ShellSyncControllerTest()
    {
        // The constructor body runs after every member, controller and shell included, is built,
        // but before any test launches. Launching reads these settings.
        settings.setVerwendeiCloudSync(true);
        SyncPlace{SyncPlace::Kind::folder, folder.filePath(QStringLiteral("sync")), {}}.storeIn(settings);
    }

    void launch() { shell.applicationDidFinishLaunching(window); }
    // This returns the engine the factory made most recently.
    FakeSyncOperations &engine()
    {
        EXPECT_NE(fake, nullptr) << "no engine made";
        return *fake;
    }
    void saveARecord()
    {
        auto *record = static_cast<OLEintrag *>(shell.mainContext().insertNewObject(OLEintrag::entityName));
        record->setStartZeit(Timestamp::fromSecondsSinceEpoch(1.7e9));
        ASSERT_TRUE(shell.mainContext().save());
    }
    // Launched, attached and merged once, with nothing held.
    void launchAttached()
    {
        launch();
        // The first completion finishes the attach and marks the fake attached. The second
        // finishes the merge the controller starts right after it.
        engine().complete();
        engine().complete();
        log.calls.clear();
        window.requests.clear();
    }

    FailingStore store;
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLSharedUserData shared{folder.filePath(QStringLiteral("suite.json"))};
    ScriptedDialogs dialogs;
    FakeShellWindow window;
    FakeSyncOperations::Log log;
    FakeSyncOperations *fake = nullptr;
    SyncPlace madeFor;
    MemorySecretStore secrets;
    // The factory counts each engine made, remembers its place and keeps a raw pointer, while the
    // controller owns the engine itself.
    ShellSyncController controller{[this]() -> OLBenutzerEinstellungen & { return settings; }, dialogs,
        [this](const SyncPlace &place, ObjectContext &,
            const QString &) -> Result<std::unique_ptr<SyncOperations>> {
            ++log.made;
            madeFor = place;
            auto made = std::make_unique<FakeSyncOperations>(log);
            fake = made.get();
            return std::unique_ptr<SyncOperations>(std::move(made));
        },
        {}, &secrets};
    // The shell is declared last, so the store, settings, shared data, controller and dialogs it
    // takes already exist.
    AppDelegate shell{store.take(), folder.path(), settings, shared, controller, dialogs, [] {}};
};

TEST_F(ShellSyncControllerTest, WithSynchronisationOffSavesStartNoEngineOperation)
{
    // With sync off before launch, no engine is made, not even by saves.
    settings.setVerwendeiCloudSync(false);
    launch();
    saveARecord();
    saveARecord();
    EXPECT_EQ(log.made, 0);
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_TRUE(window.requests.isEmpty());

    // Turned off while attached: detached once, and later saves leave it detached.
    settings.setVerwendeiCloudSync(true);
    // Turning sync on and calling synchronize makes an engine and attaches it. The two completions
    // finish the attach and its merge.
    controller.synchronize();
    engine().complete();
    engine().complete();
    log.calls.clear();
    settings.setVerwendeiCloudSync(false);
    // The detach completes, so the save and synchronize that follow find sync off and add no
    // operation.
    controller.detach();
    engine().complete();
    saveARecord();
    controller.synchronize();
    EXPECT_EQ(log.calls, QStringList{"detach"});
    EXPECT_FALSE(engine().holding());
    EXPECT_EQ(controller.activity().state, SyncState::notAttached);
}

TEST_F(ShellSyncControllerTest, TurningOnAttachesThenMergesWithTheIndicatorShownDuringEach)
{
    launch();
    EXPECT_EQ(log.calls, QStringList{"attach"});
    EXPECT_EQ(controller.activity().state, SyncState::attaching);
    EXPECT_EQ(window.requests, QStringList{"showSyncIndicator"});

    // When the attach completes, the merge starts at once, with the indicator hidden and shown
    // again between the two operations.
    engine().complete(SyncReport{1, 3, 5, {}, {}});
    EXPECT_EQ(log.calls, (QStringList{"attach", "merge"}));
    EXPECT_EQ(controller.activity().state, SyncState::merging);
    EXPECT_EQ(window.requests, (QStringList{"showSyncIndicator", "hideSyncIndicator", "showSyncIndicator"}));

    engine().complete(SyncReport{0, 0, 0, {}, {}});
    EXPECT_EQ(controller.activity().state, SyncState::idle);
    EXPECT_EQ(window.requests.last(), "hideSyncIndicator");
    EXPECT_EQ(window.requests.size(), 4);
    // changesReceived follows the merge's report, not the attach's.
    EXPECT_EQ(controller.activity().changesReceived, 0);
    EXPECT_FALSE(engine().holding());

    // From now on a save merges.
    saveARecord();
    EXPECT_EQ(log.calls.last(), "merge");
}

TEST_F(ShellSyncControllerTest, AFailedMergeMergesAgainAtOnceOnlyWhenTheFailureIsWorthIt)
{
    // Rows: a failure worth retrying starts one more merge at once; a failure that is not waits
    // for the next trigger. Neither alerts the user.
    const struct {
        const char *name;
        SyncErrors::Code code;
        bool again;
    } cases[] = {
        {"a file gone while read", SyncErrors::FolderUnavailable, true},
        {"another merge ran", SyncErrors::Busy, true},
        {"the store refused the merged changes", SyncErrors::StoreNotSaved, false},
        {"the notes beside the store", SyncErrors::LocalNotes, false},
    };
    launchAttached();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.calls.clear();
        controller.synchronize();
        engine().fail(c.code);
        EXPECT_EQ(engine().holding(), c.again);
        EXPECT_EQ(log.calls, c.again ? QStringList({"merge", "merge"}) : QStringList{"merge"});
        // The retry is held, and completing it brings the controller back to idle.
        if (c.again)
            engine().complete();
        EXPECT_EQ(controller.activity().state, SyncState::idle);
        EXPECT_TRUE(dialogs.alerts.empty()) << "a failed merge waits for the next trigger without an alert";
    }

    // A failure that persists is not retried for ever.
    log.calls.clear();
    controller.synchronize();
    // The first merge and then mostImmediateMerges retries all fail. After that nothing more is
    // held, and lastFailure keeps the fake's message for the last failure.
    for (int i = 0; i <= ShellSyncController::mostImmediateMerges; ++i)
        engine().fail(SyncErrors::FolderUnavailable);
    EXPECT_FALSE(engine().holding());
    EXPECT_EQ(log.calls.size(), 1 + ShellSyncController::mostImmediateMerges);
    EXPECT_EQ(controller.activity().lastFailure, "failure 3");
}

TEST_F(ShellSyncControllerTest, AFailedAttachIsAlertedAndTheNextSaveAttachesAgain)
{
    launch();
    // A failed attach brings one alert with a single button and no retry. The next save attaches
    // again, and a success clears lastFailure.
    engine().fail(SyncErrors::FolderUnavailable);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts.front().buttons.size(), 1);
    EXPECT_EQ(controller.activity().state, SyncState::notAttached);
    EXPECT_EQ(window.requests, (QStringList{"showSyncIndicator", "hideSyncIndicator"}));
    EXPECT_FALSE(engine().holding()) << "no immediate retry of an attach";

    saveARecord();
    EXPECT_EQ(log.calls, (QStringList{"attach", "attach"}));
    engine().complete();
    EXPECT_EQ(log.calls.last(), "merge");
    EXPECT_TRUE(controller.activity().lastFailure.isEmpty());
}

TEST_F(ShellSyncControllerTest, APlaceWithoutAnEngineIsAlertedLikeAFailedAttach)
{
    // This factory returns an error instead of an engine. Setup then alerts at once, stores the
    // error's message as lastFailure, and leaves the controller not busy.
    ShellSyncController noEngine{[this]() -> OLBenutzerEinstellungen & { return settings; }, dialogs,
        [](const SyncPlace &, ObjectContext &, const QString &) -> Result<std::unique_ptr<SyncOperations>> {
            return Error{QStringLiteral("sync place"), 11, QStringLiteral("not in this build"), {}, nullptr};
        }};
    noEngine.setupSynchronisation(shell.mainContext(), folder.path());
    EXPECT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(noEngine.activity().lastFailure, "not in this build");
    EXPECT_FALSE(noEngine.isBusy());
}

TEST_F(ShellSyncControllerTest, QuittingAsksWhileAttachingMergingOrDetaching)
{
    using Reply = AppDelegate::TerminateReply;
    launch();
    ASSERT_EQ(controller.activity().state, SyncState::attaching);
    // The script answers 0, which cancels quitting. Attaching, merging and detaching each ask
    // once, so three alerts in all. Once not attached, quitting goes ahead at once without asking.
    dialogs.alertAnswers = {0};
    EXPECT_EQ(shell.applicationShouldTerminate(), Reply::cancel);
    engine().complete();
    ASSERT_EQ(controller.activity().state, SyncState::merging);
    dialogs.alertAnswers = {0};
    EXPECT_EQ(shell.applicationShouldTerminate(), Reply::cancel);
    engine().complete();
    settings.setVerwendeiCloudSync(false);
    controller.detach();
    ASSERT_EQ(controller.activity().state, SyncState::detaching);
    dialogs.alertAnswers = {0};
    EXPECT_EQ(shell.applicationShouldTerminate(), Reply::cancel);
    EXPECT_EQ(dialogs.alerts.size(), 3u);
    engine().complete();

    ASSERT_EQ(controller.activity().state, SyncState::notAttached);
    EXPECT_EQ(shell.applicationShouldTerminate(), Reply::now);
    EXPECT_EQ(dialogs.alerts.size(), 3u) << "nothing to wait for";
}

TEST_F(ShellSyncControllerTest, TheEnginesOwnSaveStartsNothingButAUsersSaveMeanwhileMergesOnceMore)
{
    launchAttached();
    controller.synchronize();
    // The engine saves what it merged: the views follow the save, and nothing is sent back.
    engine().saving = true;
    saveARecord();
    engine().saving = false;
    engine().complete();
    EXPECT_EQ(log.calls, QStringList{"merge"});
    EXPECT_FALSE(engine().holding());

    // The user saves while a merge runs: one more merge after it, however many saves.
    controller.synchronize();
    // Two saves during a running merge queue a single extra merge, which is held after the first
    // one completes.
    saveARecord();
    saveARecord();
    engine().complete();
    EXPECT_EQ(log.calls, (QStringList{"merge", "merge", "merge"}));
    engine().complete();
    EXPECT_FALSE(engine().holding());
}

TEST_F(ShellSyncControllerTest, AnotherPlaceLeavesTheOldEngineAndAttachesANewOneAfterTheRunningMerge)
{
    launchAttached();
    controller.synchronize();
    // A new place during a merge makes no engine until that merge completes. Then a second engine
    // is made and starts attaching.
    controller.placeChanged();
    EXPECT_EQ(log.made, 1) << "the running merge ends first";
    engine().complete();
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(log.calls, (QStringList{"merge", "attach"}));
    EXPECT_EQ(controller.activity().state, SyncState::attaching);
}

TEST_F(ShellSyncControllerTest, APlaceChosenWhileDetachedIsTheOneAttachedTo)
{
    launchAttached();
    settings.setVerwendeiCloudSync(false);
    controller.detach();
    engine().complete();
    // The new place is stored while detached, so the next synchronize makes an engine for this
    // place, not the old one.
    const SyncPlace other{SyncPlace::Kind::folder, folder.filePath(QStringLiteral("other")), {}};
    other.storeIn(settings);
    settings.setVerwendeiCloudSync(true);
    controller.synchronize();
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(madeFor, other);
    EXPECT_EQ(log.calls, (QStringList{"detach", "attach"}));
}

TEST_F(ShellSyncControllerTest, AServersPasswordIsKeptByAddressAndUserInTheSecretStore)
{
    const SyncPlace server{
        SyncPlace::Kind::webdav, QStringLiteral("https://dav.example.org/me"), QStringLiteral("me")};
    std::optional<Status> kept;
    // The password is kept under the place's address and user. The answer arrives asynchronously
    // on this thread, and another user at the same address gets none.
    controller.keepPassword(
        server, QStringLiteral("s3cret"), [&kept](const Status &answer) { kept = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.has_value(); }, 10000)) << "answered on this thread";
    ASSERT_TRUE(*kept);
    EXPECT_EQ(secrets.password(server.address, server.user).value(),
        std::optional<QString>(QStringLiteral("s3cret")));
    EXPECT_EQ(secrets.password(server.address, QStringLiteral("you")).value(), std::nullopt);
}

} // namespace
