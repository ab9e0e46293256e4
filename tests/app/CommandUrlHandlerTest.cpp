/*
 * Checks how URL commands reach the records and the window. startStop with a record's identifier
 * stops that record if it is running, or starts a new record on a finished record's job. The four
 * view commands go to the window's ViewCommands, and anything else only brings the window forward.
 * Requests that arrive before setWindow wait and then run in order. The fixture fixes the clock
 * and saves one finished and one running record over a FailingStore, so a failing save can be
 * switched on.
 */
#include "app/CommandUrlHandler.h"

#include "app/FakeShellWindow.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"
#include "presentation/SaveFailureNotice.h"
#include "support/FailingStore.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/Clock.h"

namespace {

// The record's identifier follows a '?' after this prefix. The command name must match with this
// exact letter case.
const QString startStop = QStringLiteral("orlwenapps-chronell://startStop-record");

// A job with a record finished earlier today and one running since 10:14; the present is 10:15:40.
class CommandUrlHandlerTest : public testing::Test {
protected:
    CommandUrlHandlerTest()
    {
        // The clock is fixed before any record is made and reset in the destructor, so later tests
        // see real time again.
        Clock::fix(localTime(2024, 3, 7, 10, 15, 40));
        job = static_cast<OLAuftrag *>(context().insertNewObject(OLAuftrag::entityName));
        job->setName(QStringLiteral("Web"));
        finished = record(localTime(2024, 3, 7, 9), localTime(2024, 3, 7, 10));
        running = record(localTime(2024, 3, 7, 10, 14), std::nullopt);
        // Saving here lets every test start from a context with no changes.
        EXPECT_TRUE(context().save());
    }
    ~CommandUrlHandlerTest() override { Clock::reset(); }

    ObjectContext &context() { return store.context(); }
    OLEintrag *record(Timestamp start, std::optional<Timestamp> stop)
    {
        auto *record = static_cast<OLEintrag *>(context().insertNewObject(OLEintrag::entityName));
        record->setAuftrag(job);
        record->setStartZeit(start);
        record->setStopZeit(stop);
        return record;
    }
    // This counts every record in the context. The fixture alone leaves two.
    std::size_t recordCount() { return context().count(OLEintrag::entityName); }

    FailingStore store;
    FakeShellWindow window;
    // Members are built in declaration order, so the store exists before the handler takes its
    // context.
    CommandUrlHandler handler{context()};
    OLAuftrag *job = nullptr;
    OLEintrag *finished = nullptr;
    OLEintrag *running = nullptr;
};

TEST_F(CommandUrlHandlerTest, StartStopEndsARunningRecordNamedByItsWholeIdentifier)
{
    handler.setWindow(window);
    handler.receive(startStop + "?" + running->uniqueIdentifier());
    // The stop time is 10:15, not 10:15:40: it falls on the whole minute. It is also saved at
    // once, so no change is left pending.
    EXPECT_EQ(running->stopZeit(), localTime(2024, 3, 7, 10, 15));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(window.requests, QStringList{"bringToFront"});
}

TEST_F(CommandUrlHandlerTest, StartStopStartsANewRecordOnAFinishedOnesJobWhateverTheLetterCase)
{
    handler.setWindow(window);
    // The lower-cased identifier still finds the record. The finished record's stop time stays
    // untouched, and a third record appears.
    handler.receive(startStop + "?" + finished->uniqueIdentifier().toLower());
    ASSERT_EQ(recordCount(), 3u);
    EXPECT_EQ(finished->stopZeit(), localTime(2024, 3, 7, 10));
    const std::optional<std::vector<OLEintrag *>> runningNow
        = OLMCoreDataFacade::alleLaufendenEintraege(context());
    ASSERT_TRUE(runningNow);
    EXPECT_EQ(runningNow->front()->auftrag(), job);
    // The new record starts at the present minute, 10:15, on the finished record's job.
    EXPECT_EQ(runningNow->front()->startZeit(), localTime(2024, 3, 7, 10, 15));
    EXPECT_FALSE(context().hasChanges());
}

// Started within the present minute, the record becomes one of no length, and that is saved too:
// unsaved, the widget would go on showing it as running.
TEST_F(CommandUrlHandlerTest, StartStopOfARecordStartedThisMinuteSavesARecordOfNoLength)
{
    // This record starts at 10:15 and the present is 10:15:40, so stopping it on the whole minute
    // gives a stop equal to its start.
    OLEintrag *fresh = record(localTime(2024, 3, 7, 10, 15), std::nullopt);
    ASSERT_TRUE(context().save());
    handler.setWindow(window);
    handler.receive(startStop + "?" + fresh->uniqueIdentifier());
    EXPECT_EQ(fresh->stopZeit(), fresh->startZeit());
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(CommandUrlHandlerTest, WhatNamesNoWholeIdentifierChangesNothing)
{
    handler.setWindow(window);
    // Cases: an 8-character prefix, the identifier missing its first character, "-", an unknown
    // name, an empty query, no query, and the command name in the wrong letter case. A partial
    // identifier never matches.
    for (const QString &url : {startStop + "?" + running->uniqueIdentifier().left(8),
             startStop + "?" + running->uniqueIdentifier().mid(1), startStop + "?-",
             startStop + "?no-such-record", startStop + "?", startStop,
             QStringLiteral("orlwenapps-chronell://startstop-record?") + running->uniqueIdentifier()}) {
        SCOPED_TRACE(url.toStdString());
        handler.receive(url);
        EXPECT_FALSE(running->stopZeit());
        EXPECT_EQ(recordCount(), 2u);
        EXPECT_FALSE(context().hasChanges());
    }
}

TEST_F(CommandUrlHandlerTest, ViewCommandsGoToTheWindowsViewsAndEverythingBringsItForward)
{
    handler.setWindow(window);
    // Only exact command names reach the views. "addnewtask", an empty command and another scheme
    // still bring the window to the front.
    const struct {
        const char *url;
        QStringList requests;
    } cases[] = {
        {"orlwenapps-chronell://startChronell", {"bringToFront", "startChronell"}},
        {"orlwenapps-chronell://addNewClient", {"bringToFront", "addNewClient"}},
        {"orlwenapps-chronell://addNewJob", {"bringToFront", "addNewJob"}},
        {"orlwenapps-chronell://addNewTask", {"bringToFront", "addNewTask"}},
        {"orlwenapps-chronell://addnewtask", {"bringToFront"}},
        {"orlwenapps-chronell://", {"bringToFront"}},
        {"https://example.org", {"bringToFront"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        window.requests.clear();
        handler.receive(QString::fromLatin1(c.url));
        EXPECT_EQ(window.requests, c.requests);
    }
    window.requests.clear();
    // Receiving no URL at all only brings the window forward.
    handler.receive(std::nullopt);
    EXPECT_EQ(window.requests, QStringList{"bringToFront"});
}

TEST_F(CommandUrlHandlerTest, RequestsBeforeTheWindowWaitForItInOrder)
{
    // With no window set, all three requests are held, and the running record is not stopped yet.
    handler.receive(QStringLiteral("orlwenapps-chronell://addNewTask"));
    handler.receive(startStop + "?" + running->uniqueIdentifier());
    handler.receive(std::nullopt);
    EXPECT_FALSE(running->stopZeit());

    handler.setWindow(window);
    // Each held request brings the window forward once, and they run in the order they arrived,
    // the stop included.
    EXPECT_EQ(window.requests, (QStringList{"bringToFront", "addNewTask", "bringToFront", "bringToFront"}));
    EXPECT_EQ(running->stopZeit(), localTime(2024, 3, 7, 10, 15));
}

// What the user is typing goes to its record before a command changes the records, taken or
// refused: the command is carried out either way.
TEST_F(CommandUrlHandlerTest, EveryCommandFirstHandsOverWhatIsBeingTyped)
{
    handler.setWindow(window);
    // The command must be carried out both when the window accepts the edits it hands over and
    // when it refuses them.
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        // The previous round stopped the record, so it is set running again and saved before each
        // round.
        running->setStopZeit(std::nullopt);
        ASSERT_TRUE(context().save());
        window.editsCommit = taken;
        std::vector<bool> runningAtHandOver;
        // This records whether the record was still running when the edits were handed over. The
        // check below expects exactly one hand-over, made before the stop.
        window.whileCommitting = [&] { runningAtHandOver.push_back(!running->stopZeit()); };
        handler.receive(startStop + "?" + running->uniqueIdentifier());
        EXPECT_EQ(runningAtHandOver, std::vector<bool>{true}) << "handed over before the record stopped";
        EXPECT_TRUE(running->stopZeit());
    }
}

TEST_F(CommandUrlHandlerTest, ARecordStartedByUrlThatCannotBeSavedIsReportedAndStaysPending)
{
    // The notice watches the context for failed saves and can retry them.
    SaveFailureNotice notice(context(), store.path());
    handler.setWindow(window);
    store.setFailing(true);
    // The new record's save fails, so it stays as a pending change and the notice holds the error.
    // Once the store works again, retry saves it.
    handler.receive(startStop + "?" + finished->uniqueIdentifier());
    EXPECT_TRUE(notice.currentError());
    EXPECT_EQ(recordCount(), 3u);
    EXPECT_TRUE(context().hasChanges());

    store.setFailing(false);
    EXPECT_TRUE(notice.retry());
    EXPECT_FALSE(context().hasChanges());
}

} // namespace
