/*
 * Tests AppDelegate's lifecycle against fakes: a store whose saves can be made to fail, a sync
 * controller that records its calls, scripted dialogs and a shell window that records requests.
 * Each test gets a fresh temporary folder holding the settings file and the shared suite file, and
 * a pinned clock. The tests drive the delegate through launch, activation, saves, command URLs and
 * the quit paths, then check what was requested, asked, synchronised and published. Published rows
 * are read back from the shared file as identifier plus stop time.
 */
#include "app/AppDelegate.h"

#include "app/FakeShellWindow.h"
#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/OLEintrag.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/OLSharedUserData.h"
#include "store/RestoreStaging.h"
#include "support/FailingStore.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/Clock.h"
#include "util/Localization.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

namespace {

class AppDelegateTest : public testing::Test {
protected:
    // Pinning the clock makes times and publications the same on every run. The destructor
    // restores the real clock for later tests.
    AppDelegateTest() { Clock::fix(localTime(2024, 3, 7, 10, 15, 40)); }
    ~AppDelegateTest() override { Clock::reset(); }

    ObjectContext &context() { return shell.mainContext(); }
    // Counts only the synchronize calls among everything the fake recorded.
    int synchronizations() const { return int(sync.calls.count(QStringLiteral("synchronize"))); }
    OLEintrag *runningRecord()
    {
        // The record gets a start time but no stop time, so it is running. It is inserted without
        // saving, so the context has changes.
        auto *record = static_cast<OLEintrag *>(context().insertNewObject(OLEintrag::entityName));
        record->setStartZeit(localTime(2024, 3, 7, 9));
        return record;
    }
    // The published record rows: identifier and stop time of each.
    QStringList published() const
    {
        QStringList rows;
        // A missing or unreadable file yields no rows, so the list is empty instead of failing.
        for (const QStringList &row :
            SharedSuite::rows(SharedSuite::read(shared.filePath()), SharedSuite::Key::eintraege)
                .value_or(SharedSuite::Rows()))
            rows << row.value(SharedSuite::RecordSummary::uniqueIdentifier) + " "
                    + row.value(SharedSuite::RecordSummary::stopTime);
        return rows;
    }
    static QString row(const OLEintrag *record, const QString &stopTime = QString())
    {
        // An empty stopTime stands for a running record, which gives the identifier followed by a
        // trailing blank.
        return record->uniqueIdentifier() + " " + stopTime;
    }

    // Members are built in declaration order, so the store, the folder and the files in it exist
    // before shell takes them. The fixture keeps the store object to switch failures with
    // setFailing.
    FailingStore store;
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLSharedUserData shared{folder.filePath(QStringLiteral("suite.json"))};
    RecordingSyncController sync;
    ScriptedDialogs dialogs;
    FakeShellWindow window;
    int quits = 0;
    // The quit callback only counts, so tests see whether the program would end without ending it.
    AppDelegate shell{store.take(), folder.path(), settings, shared, sync, dialogs, [this] { ++quits; }};
};

TEST_F(AppDelegateTest, LaunchSetsUpSynchronisationCountsTheStartThenCarriesOutWhatWaited)
{
    // Both commands arrive before launch and wait. The one without a URL still brings the window
    // to the front, as the second bringToFront shows.
    shell.receiveCommand(QStringLiteral("orlwenapps-chronell://addNewJob"));
    shell.receiveCommand(std::nullopt);
    EXPECT_TRUE(window.requests.isEmpty());

    shell.applicationDidFinishLaunching(window);
    EXPECT_EQ(sync.calls, QStringList{"setupSynchronisation"});
    // A second settings object reads the file afresh, which proves the start count was written and
    // not only held in memory.
    EXPECT_EQ(OLBenutzerEinstellungen(settings.filePath()).anzahlAppStarts(), 1);
    EXPECT_EQ(window.requests, (QStringList{"bringToFront", "addNewJob", "bringToFront"}));

    // From now on the window's indicator follows the synchronisation's work.
    window.requests.clear();
    sync.work(true);
    sync.work(false);
    EXPECT_EQ(window.requests, (QStringList{"showSyncIndicator", "hideSyncIndicator"}));
}

TEST_F(AppDelegateTest, ActivationChecksForAnUpdateAndPublishes)
{
    const OLEintrag *record = runningRecord();
    ASSERT_TRUE(context().save());
    shell.applicationDidBecomeActive();
    EXPECT_EQ(settings.appVersion(), "1.7");
    // Publishing happens later on the event loop. qWaitFor runs the loop until the row appears or
    // 5 seconds pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return published() == QStringList{row(record)}; }, 5000))
        << published().join(", ").toStdString();
}

TEST_F(AppDelegateTest, EverySaveSynchronisesAndPublishesAMomentLater)
{
    OLEintrag *record = runningRecord();
    ASSERT_TRUE(context().save());
    EXPECT_EQ(synchronizations(), 1);
    // The save synchronises at once, but publishing is deferred, so the file is still empty right
    // after it.
    EXPECT_TRUE(published().isEmpty()) << "a burst of saves is published once, after it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return published() == QStringList{row(record)}; }, 5000));

    // Stopped and saved: the widget must not go on showing it as running.
    ASSERT_TRUE(record->beendeZeitmessung());
    // Stopping saves too, hence the second synchronize, and the published row then carries a stop
    // time.
    EXPECT_EQ(synchronizations(), 2);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return published().size() == 1 && published().front() != row(record); }, 5000));
}

// The calendar reads again what a save touched, merged changes (saved like any change) included.
TEST_F(AppDelegateTest, EverySaveOfTheLaunchedShellTellsTheCalendar)
{
    shell.applicationDidFinishLaunching(window);
    // Counted from before so that only the save's own calendar update is checked.
    const int before = window.calendarUpdates;
    runningRecord();
    ASSERT_TRUE(context().save());
    EXPECT_EQ(window.calendarUpdates, before + 1);
}

// The widget that sent a command shows its outcome without waiting for the quarter second after
// the save: a command brings the window forward, and what is shown then is published then.
TEST_F(AppDelegateTest, ACommandUrlIsPublishedAtOnce)
{
    OLEintrag *record = runningRecord();
    ASSERT_TRUE(context().save());
    shell.applicationDidFinishLaunching(window);
    shell.receiveCommand(
        QStringLiteral("orlwenapps-chronell://startStop-record?") + record->uniqueIdentifier());
    ASSERT_TRUE(record->stopZeit());
    // No event loop runs here, so no timer publishes: only a publication made at once is written.
    const auto stoppedShown = [&] { return published().size() == 1 && published().front() != row(record); };
    // Polls in 5 ms sleeps for up to 5 seconds.
    for (const QDeadlineTimer deadline(5000); !stoppedShown() && !deadline.hasExpired();)
        QThread::msleep(5);
    EXPECT_TRUE(stoppedShown()) << published().join(", ").toStdString();
}

TEST_F(AppDelegateTest, WillTerminatePublishesBeforeItReturns)
{
    const OLEintrag *record = runningRecord();
    ASSERT_TRUE(context().save());
    shell.applicationWillTerminate();
    // No waiting here: the publication must already be in the file when applicationWillTerminate
    // returns.
    EXPECT_EQ(published(), QStringList{row(record)});
}

// Each way through the quit flow, with a new record pending when the case says so.
TEST_F(AppDelegateTest, QuitAsksWhileSynchronisingOrWhenEditsOrTheSaveFail)
{
    using Reply = AppDelegate::TerminateReply;
    const struct {
        const char *name;
        bool busy;
        bool editsCommit;
        bool saveFails;
        bool changes;
        // The button indices the scripted alert returns, in order: 0 is cancel and 1 is quit
        // anyway, as the alert test below shows.
        std::deque<int> answers;
        Reply reply;
        std::size_t alerts;
        std::size_t errors;
        int synchronizations; // one for the save itself, one before quitting
        // Whether the inserted record is still unsaved after the quit flow.
        bool pendingAfter;
    } cases[] = {
        {"synchronising, the user waits", true, true, false, true, {0}, Reply::cancel, 1, 0, 0, true},
        {"synchronising, quit anyway", true, true, false, true, {1}, Reply::now, 1, 0, 2, false},
        {"edits not taken, the user stays", false, false, false, true, {0}, Reply::cancel, 1, 0, 0, true},
        {"edits not taken, quit anyway", false, false, false, true, {1}, Reply::now, 1, 0, 2, false},
        {"save fails, the user stays", false, true, true, true, {0}, Reply::cancel, 1, 1, 0, true},
        {"save fails, quit anyway", false, true, true, true, {1}, Reply::now, 1, 1, 0, true},
        {"all well", false, true, false, true, {}, Reply::now, 0, 0, 2, false},
        {"nothing changed: still saved and synchronised", false, true, false, false, {}, Reply::now, 0, 0, 1,
            false},
    };
    // Launched once for all cases; each case resets the fakes it uses.
    shell.applicationDidFinishLaunching(window);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sync.busy = c.busy;
        sync.calls.clear();
        window.editsCommit = c.editsCommit;
        store.setFailing(c.saveFails);
        dialogs.alerts.clear();
        dialogs.errors.clear();
        dialogs.alertAnswers = c.answers;
        if (c.changes)
            runningRecord();

        EXPECT_EQ(shell.applicationShouldTerminate(), c.reply);
        EXPECT_EQ(dialogs.alerts.size(), c.alerts);
        EXPECT_EQ(dialogs.errors.size(), c.errors);
        EXPECT_EQ(synchronizations(), c.synchronizations);
        EXPECT_EQ(context().hasChanges(), c.pendingAfter);

        store.setFailing(false);
        // Each case ends with everything saved, so the next case starts without pending changes.
        // The case without changes relies on this.
        ASSERT_TRUE(context().save());
    }
}

TEST_F(AppDelegateTest, TheQuitAlertOffersCancelFirst)
{
    sync.busy = true;
    dialogs.alertAnswers = {0};
    shell.applicationShouldTerminate();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    // Titles and buttons are compared with the localized texts, so the test holds in any language.
    // Cancel comes first, at index 0.
    EXPECT_EQ(dialogs.alerts[0].title, Localization::text("ALERT_TITLE_DATEN_WERDEN_GESICHERT"));
    EXPECT_EQ(dialogs.alerts[0].buttons,
        (QStringList{Localization::text("BUTTON_TITLE_ABBRECHEN"),
            Localization::text("BUTTON_TITLE_TROTZDEMBEENDEN")}));
}

TEST_F(AppDelegateTest, AQuitTheUserAsksForEndsTheProgramOnlyWhenTheQuitFlowAgrees)
{
    sync.busy = true;
    dialogs.alertAnswers = {0};
    // requestQuit runs the same quit flow and calls the quit callback only when the answer lets it
    // quit.
    shell.requestQuit();
    EXPECT_EQ(quits, 0);

    dialogs.alertAnswers = {1};
    shell.requestQuit();
    EXPECT_EQ(quits, 1);
}

// A restore replaces the store once the program has let go of it: nothing of the old graph is
// saved or published on the way out.
TEST_F(AppDelegateTest, ARestoreQuitsWithoutSavingOrPublishing)
{
    runningRecord();
    Result<RestoreStaging> staging = RestoreStaging::create(folder.path());
    ASSERT_TRUE(staging);
    // Handing over a staged restore ends the program at once, with no alert.
    shell.quitAndReplaceStore(DatabaseRestore::StagedRestore(
        folder.path(), folder.filePath(QStringLiteral("db.sqlite")), std::move(staging).value()));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(dialogs.alerts.empty());
    shell.applicationWillTerminate();
    // The record inserted above is still pending: after a restore, termination neither saves it
    // nor publishes it.
    EXPECT_TRUE(context().hasChanges());
    EXPECT_TRUE(published().isEmpty());
    EXPECT_TRUE(shell.takePendingRestore());
    // The staged restore is handed out once; a second call finds none.
    EXPECT_FALSE(shell.takePendingRestore());
}

// Nobody is there to answer: no alert, no dialog, and the program ends whatever the save did.
TEST_F(AppDelegateTest, ATerminationSavesWithoutAskingAndEndsEvenWhenTheSaveFails)
{
    shell.applicationDidFinishLaunching(window);
    sync.busy = true;
    runningRecord();
    store.setFailing(true);
    // No alert even while synchronising, and the failing save leaves the changes pending, yet the
    // quit callback is called anyway.
    shell.applicationMustTerminate();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(context().hasChanges());

    store.setFailing(false);
    shell.applicationMustTerminate();
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(AppDelegateTest, SaveChangesShowsAFailureAndGoesOnWithTheChangesPending)
{
    shell.applicationDidFinishLaunching(window);
    runningRecord();
    store.setFailing(true);
    shell.saveChanges();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(context().hasChanges());
    EXPECT_TRUE(shell.saveFailureNotice().currentError());
    // One synchronize is recorded even though the save failed.
    EXPECT_EQ(synchronizations(), 1);

    store.setFailing(false);
    shell.saveChanges();
    // The successful save shows no new dialog, and it clears the notice's error.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(shell.saveFailureNotice().currentError());
}

} // namespace
