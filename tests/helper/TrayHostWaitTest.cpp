/*
 * Checks TrayHostWait, which asks a given predicate whether a tray host exists: at start(), on
 * each recheck(), and on a poll timer. The pair passed in reads as give-up limit then poll
 * interval, as the tests use it. Each wait emits hostFound or gaveUp at most once, and either ends
 * it.
 */
#include "helper/TrayHostWait.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The spies connect when constructed, so an Outcome must exist before start() to count a signal
// emitted inside start().
struct Outcome {
    QSignalSpy found;
    QSignalSpy gaveUp;
    explicit Outcome(TrayHostWait &wait)
        : found(&wait, &TrayHostWait::hostFound)
        , gaveUp(&wait, &TrayHostWait::gaveUp)
    {
    }
};

TEST(TrayHostWait, AHostThereAtTheStartIsFoundAtOnce)
{
    // Both durations are an hour, so neither timer can fire during the test. Only start() itself
    // can find the host.
    TrayHostWait wait([] { return true; }, {1h, 1h});
    Outcome outcome(wait);
    wait.start();
    EXPECT_EQ(outcome.found.count(), 1);
    EXPECT_FALSE(wait.waiting());
}

TEST(TrayHostWait, AWatcherAnnouncedOnTheBusIsAskedAtOnceWithoutWaitingForThePoll)
{
    bool host = false;
    TrayHostWait wait([&host] { return host; }, {1h, 1h});
    Outcome outcome(wait);
    wait.start();
    wait.recheck(); // a watcher without a host yet
    EXPECT_TRUE(wait.waiting());
    host = true;
    wait.recheck();
    // A further recheck after the host was found must not emit hostFound a second time.
    wait.recheck();
    EXPECT_EQ(outcome.found.count(), 1);
    EXPECT_EQ(outcome.gaveUp.count(), 0);
}

TEST(TrayHostWait, AHostThatComesLaterIsFoundByThePoll)
{
    int asked = 0;
    TrayHostWait wait([&asked] { return ++asked >= 3; }, {1h, 5ms});
    Outcome outcome(wait);
    wait.start();
    // wait() runs the event loop for up to ten seconds. Three questions means one at start() plus
    // two polls.
    EXPECT_TRUE(outcome.found.wait(10000));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(outcome.gaveUp.count(), 0);
}

TEST(TrayHostWait, GivesUpOnceWhenNoHostComesInTime)
{
    int asked = 0;
    TrayHostWait wait(
        [&asked] {
            ++asked;
            return false;
        },
        {30ms, 5ms});
    Outcome outcome(wait);
    wait.start();
    EXPECT_TRUE(outcome.gaveUp.wait(10000));
    EXPECT_FALSE(wait.waiting());
    const int askedWhenGivingUp = asked;
    // Neither a recheck nor 30 ms of polling time after giving up may call the predicate again.
    wait.recheck();
    QTest::qWait(30);
    EXPECT_EQ(asked, askedWhenGivingUp) << "asked again after the wait ended";
    EXPECT_EQ(outcome.gaveUp.count(), 1);
    EXPECT_EQ(outcome.found.count(), 0);
}

} // namespace
