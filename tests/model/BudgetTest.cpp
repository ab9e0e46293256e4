/*
 * Tests budget evaluation on clients, jobs and tasks: whether a budget is defined, its kind, the
 * share left and the threshold tests, the icon colour and texts built from them, and the
 * notifications posted when saving a record takes a level's budget below 5 %. The Budgets fixture
 * subscribes to the three below-5 % notification names on the default center in SetUp. It collects
 * every posted notification in posted, so the save tests can read what was posted and in what
 * order. TearDown removes those observers before the base teardown. A last test checks
 * NotificationCenter on an instance of its own.
 */
#include "model/ModelBuilders.h"
#include "model/NotificationCenter.h"
#include "model/OLBudget.h"

#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <vector>

namespace {

class Budgets : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // One observer per level's name; the tokens are kept so TearDown removes exactly these,
        // otherwise they would stay on the shared default center with a captured this after the
        // fixture is gone.
        for (const char *name : {OLAuftraggeberBudgetUnter05Notification, OLAuftragBudgetUnter05Notification,
                 OLAufgabeBudgetUnter05Notification})
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                QString::fromLatin1(name), [this](const Notification &n) { posted.push_back(n); }));
    }
    void TearDown() override
    {
        for (NotificationCenter::Token token : tokens)
            NotificationCenter::defaultCenter().removeObserver(token);
        ModelTest::TearDown();
    }

    // A stopped record of the given minutes on 5 March 2024 from 08:00.
    OLEintrag *stopped(OLAuftrag *onJob, OLAufgabe *onTask, int minutes)
    {
        const Timestamp start = localTime(2024, 3, 5, 8);
        // The stop is the start plus minutes × 60 seconds, so 0 gives a record with no duration
        // and a negative count gives a stop before the start, which the threshold test uses to get
        // 110 % left.
        return record(onJob, onTask, start, start.addingSeconds(60.0 * minutes));
    }

    std::vector<QString> postedNames() const
    {
        // Names only, in posting order, for comparing the order in which the levels are checked.
        std::vector<QString> names;
        for (const Notification &n : posted)
            names.push_back(n.name);
        return names;
    }

    // These default member initializers run when the fixture is constructed, so the client, job
    // and task exist before SetUp; the task sits under the job and the job under the client.
    OLAuftraggeber *acme = client(QStringLiteral("ACME"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    std::vector<Notification> posted;
    std::vector<NotificationCenter::Token> tokens;
};

TEST_F(Budgets, DefinitionTypeAndPercentLeft)
{
    // Two hours of records on the job, worth 200 at 100 an hour.
    website->setStundensatz(dec("100"));
    stopped(website, nullptr, 120);
    // budgetSeconds is the amount times 3600 whatever the type, so 1000 gives 3600000. The share
    // left is (budget − consumption) / budget × 100 in the budget's unit: ten hours gives (36000 −
    // 7200) / 36000 = 80 %, and half an hour gives (1800 − 7200) / 1800 = −300 %. Type 0 counts as
    // money and 1 as time; any other type is neither and leaves 0 %. A zero amount is not defined,
    // and a negative one is defined but leaves 0 %.
    const struct {
        const char *name;
        std::optional<Decimal> budget;
        std::int32_t type;
        bool defined, zeit, geld;
        double seconds, percentLeft;
    } cases[] = {
        {"absent", {}, 0, false, false, true, 0, 0},
        {"zero", dec("0"), 1, false, true, false, 0, 0},
        {"ten hours", dec("10"), 1, true, true, false, 36000, 80},
        {"money 1000", dec("1000"), 0, true, false, true, 3600000, 80},
        {"below the consumption", dec("1"), 1, true, true, false, 3600, -100},
        {"negative", dec("-10"), 1, true, true, false, -36000, 0},
        {"unknown type", dec("10"), 2, true, false, false, 36000, 0},
        {"half an hour", dec("0.5"), 1, true, true, false, 1800, -300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        website->setBudget(c.budget);
        website->setBudgetTyp(c.type);
        EXPECT_EQ(website->isBudgetDefined(), c.defined);
        EXPECT_EQ(website->isZeitBudget(), c.zeit);
        EXPECT_EQ(website->isGeldBudget(), c.geld);
        EXPECT_EQ(website->budgetSeconds(), c.seconds);
        EXPECT_DOUBLE_EQ(website->restBudgetInProzent(), c.percentLeft);
        // Key-value access must return the same figure as the getter.
        EXPECT_EQ(website->value("restBudgetInProzent"), Value(website->restBudgetInProzent()));
    }
    // A NaN amount still counts as defined but leaves 0 %, like a negative one.
    website->setBudget(Decimal::nan());
    EXPECT_TRUE(website->isBudgetDefined());
    EXPECT_EQ(website->restBudgetInProzent(), 0);

    // Taking a record's share out gives the share left before it.
    website->setBudget(dec("10"));
    website->setBudgetTyp(1);
    // With 3600 of the 7200 seconds taken out, 3600 of 36000 are used, which leaves 90 %.
    EXPECT_DOUBLE_EQ(website->restBudgetInProzentVorEintragMitDauer(3600, 0), 90);
    website->setBudgetTyp(0);
    website->setBudget(dec("1000"));
    // For a money budget the second argument removes revenue instead: 200 − 100 = 100 of 1000
    // used, which leaves 90 %.
    EXPECT_DOUBLE_EQ(website->restBudgetInProzentVorEintragMitDauer(0, 100), 90);
}

TEST_F(Budgets, ThresholdsAndIconColour)
{
    // Ten hours of budget on each level; the consumption sets the share left.
    for (OLLevelEntity *level : std::initializer_list<OLLevelEntity *>{acme, website, design}) {
        level->setBudget(dec("10"));
        level->setBudgetTyp(1);
    }
    // The record is on both the job and the task, so every level's consumption is this one
    // record's duration; only its stop moves from row to row.
    OLEintrag *r = stopped(website, design, 0);
    // Against 600 budget minutes, 571 used leaves 29/600 = 4.83 % and 570 leaves exactly 5 %. The
    // rows show that Over tests hold at or above their threshold and Below tests only strictly
    // under it. The icon is red at 49.83 % and below, yellow at 50 % and green from 75 % up; −60
    // minutes used gives 110 % left.
    const struct {
        int minutesUsed;
        double left;
        bool over05, over25, below05, below25, below50, below75, below95;
        BudgetIconColor colour;
    } cases[] = {
        {600, 0, false, false, true, true, true, true, true, BudgetIconColor::rot},
        {571, 4.833333333333343, false, false, true, true, true, true, true, BudgetIconColor::rot},
        {570, 5, true, false, false, true, true, true, true, BudgetIconColor::rot},
        {450, 25, true, true, false, false, true, true, true, BudgetIconColor::rot},
        {301, 49.833333333333336, true, true, false, false, true, true, true, BudgetIconColor::rot},
        {300, 50, true, true, false, false, false, true, true, BudgetIconColor::gelb},
        {150, 75, true, true, false, false, false, false, true, BudgetIconColor::gruen},
        {30, 95, true, true, false, false, false, false, false, BudgetIconColor::gruen},
        {-60, 110, true, true, false, false, false, false, false, BudgetIconColor::gruen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutesUsed);
        r->setStopZeit(r->startZeit()->addingSeconds(60.0 * c.minutesUsed));
        for (const OLLevelEntity *level :
            std::initializer_list<const OLLevelEntity *>{acme, website, design}) {
            SCOPED_TRACE(level->name().toStdString());
            // NEAR rather than EQ because shares such as 29/600 are not exact in double.
            EXPECT_NEAR(level->restBudgetInProzent(), c.left, 1e-9);
            EXPECT_EQ(level->isBudgetOver05Percent(), c.over05);
            EXPECT_EQ(level->isBudgetOver25Percent(), c.over25);
            EXPECT_EQ(level->isBudgetBelow05Percent(), c.below05);
            EXPECT_EQ(level->isBudgetBelow25Percent(), c.below25);
            EXPECT_EQ(level->isBudgetBelow50Percent(), c.below50);
            EXPECT_EQ(level->isBudgetBelow75Percent(), c.below75);
            EXPECT_EQ(level->isBudgetBelow95Percent(), c.below95);
        }
        // The colour follows whichever level the record is asked about; all three levels agree
        // here because they share one consumption.
        for (BudgetEbene ebene : {BudgetEbene::auftraggeber, BudgetEbene::auftrag, BudgetEbene::aufgabe})
            EXPECT_EQ(budgetIconColor(r, ebene), c.colour);
    }
}

TEST_F(Budgets, WithoutABudgetEveryTestIsTrueAndTheIconNormal)
{
    // The record exists before the cases, so the job has consumption while its budget is absent or
    // zero.
    OLEintrag *r = stopped(website, design, 60);
    const struct {
        const char *name;
        std::optional<Decimal> budget;
    } cases[] = {{"absent", {}}, {"zero", dec("0")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        website->setBudget(c.budget);
        // With the budget absent or zero, every Over test and every Below test reports true at the
        // same time.
        for (bool test : {website->isBudgetOver05Percent(), website->isBudgetOver25Percent(),
                 website->isBudgetBelow05Percent(), website->isBudgetBelow25Percent(),
                 website->isBudgetBelow50Percent(), website->isBudgetBelow75Percent(),
                 website->isBudgetBelow95Percent()})
            EXPECT_TRUE(test);
        EXPECT_EQ(budgetIconColor(r, BudgetEbene::auftrag), BudgetIconColor::normal);
        EXPECT_EQ(website->budgetString(), QStringLiteral("-"));
        EXPECT_EQ(acme->budgetString(), QStringLiteral("-"));
    }
    // A level the record does not have shows the normal icon.
    EXPECT_EQ(budgetIconColor(stopped(website, nullptr, 60), BudgetEbene::aufgabe), BudgetIconColor::normal);
    EXPECT_EQ(
        budgetIconColor(stopped(nullptr, nullptr, 60), BudgetEbene::auftraggeber), BudgetIconColor::normal);
    EXPECT_EQ(budgetIconColor(nullptr, BudgetEbene::auftrag), BudgetIconColor::normal);

    // A negative budget is defined, has nothing left and shows red.
    website->setBudget(dec("-10"));
    // Unlike the all-true result without a budget, a negative budget fails Over05 and turns the
    // icon red.
    EXPECT_FALSE(website->isBudgetOver05Percent());
    EXPECT_EQ(budgetIconColor(r, BudgetEbene::auftrag), BudgetIconColor::rot);
}

TEST_F(Budgets, TextsOfClientsDifferFromThoseOfJobsAndTasks)
{
    // The locale shapes only the currency text here, with comma decimals and a no-break space
    // before the euro sign; the other texts keep a dot.
    UserLocale::set(QStringLiteral("de_DE"));
    // On jobs and tasks, amounts under one show "-", while the client still shows them (0.5 hours
    // as 00h 30m, −0.75 as −0.75). Only type 1 takes the h suffix in budgetString. The hours text
    // keeps whole hours (1500.5 becomes 1500h) and shows 00h 00m for absent or negative amounts.
    // An absent budget's currency text is an en dash, not a hyphen.
    const struct {
        const char *name;
        std::optional<Decimal> budget;
        std::int32_t type;
        const char *client, *job, *integer, *hours, *withCurrency;
    } cases[] = {
        {"absent", {}, 1, "-", "-", "-", "00h 00m", "–"},
        {"half an hour", dec("0.5"), 1, "00h 30m", "-", "0.5", "00h 30m", "0,50\u00A0€"},
        {"forty hours", dec("40"), 1, "40h", "40h", "40", "40h", "40,00\u00A0€"},
        {"money with a fraction", dec("1500.5"), 0, "1500.5", "1500.5", "1500.5", "1500h", "1.500,50\u00A0€"},
        {"money below one", dec("-0.75"), 0, "-0.75", "-", "-0.75", "00h 00m", "-0,75\u00A0€"},
        {"unknown type", dec("12"), 2, "12", "12", "12", "12h", "12,00\u00A0€"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every level gets the same budget, so the client's texts can be compared with those of
        // the job and the task.
        for (OLLevelEntity *level : std::initializer_list<OLLevelEntity *>{acme, website, design}) {
            level->setBudget(c.budget);
            level->setBudgetTyp(c.type);
        }
        EXPECT_EQ(acme->budgetString(), QString::fromUtf8(c.client));
        EXPECT_EQ(website->budgetString(), QString::fromUtf8(c.job));
        EXPECT_EQ(design->budgetString(), QString::fromUtf8(c.job));
        for (const OLLevelEntity *level : std::initializer_list<const OLLevelEntity *>{acme, website}) {
            EXPECT_EQ(level->budgetIntegerString(), QString::fromUtf8(c.integer));
            EXPECT_EQ(level->budgetStundenString(), QString::fromUtf8(c.hours));
            EXPECT_EQ(level->budgetStringMitWaehrung(), QString::fromUtf8(c.withCurrency));
        }
        EXPECT_EQ(website->value("budgetString"), Value(QString::fromUtf8(c.job)));
    }
}

TEST_F(Budgets, SavingTheRecordThatCrossesFivePercentPostsTheLevelsEvent)
{
    // Ten hours of time budget on the job only; 9 hours saved first leaves 10 %, so this first
    // save posts nothing.
    website->setBudget(dec("10"));
    website->setBudgetTyp(1);
    stopped(website, nullptr, 9 * 60);
    ASSERT_TRUE(context->save());
    ASSERT_TRUE(posted.empty());

    // 540 + 36 = 576 of 600 minutes used leaves 4 %, which crosses; 540 + 30 = 570 leaves exactly
    // 5 %, which is not strictly below.
    const struct {
        const char *name;
        int minutes;
        bool posts;
    } cases[] = {
        {"36 minutes: 10 % before, 4 % after", 36, true},
        {"30 minutes: 5 % after is not below", 30, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        OLEintrag *r = stopped(website, nullptr, c.minutes);
        ASSERT_TRUE(context->save());
        // Only the job has a budget, so a save posts at most one notification.
        ASSERT_EQ(posted.size(), c.posts ? 1u : 0u);
        if (c.posts) {
            EXPECT_EQ(posted[0].name, QStringLiteral("OLAuftragBudgetUnter05Notification"));
            // The notification's object is the saved record, and its userInfo holds only the
            // level, keyed by the level's class name.
            EXPECT_EQ(posted[0].object, r);
            EXPECT_EQ(posted[0].userInfo.at(QStringLiteral("OLAuftrag")),
                Value(static_cast<ManagedObject *>(website)));
            EXPECT_EQ(posted[0].userInfo.size(), 1u);

            // Saved again, the record still takes the budget below 5 %: posted again.
            posted.clear();
            r->setNotiz(QStringLiteral("again"));
            ASSERT_TRUE(context->save());
            EXPECT_EQ(posted.size(), 1u);
            // Another record after it finds the budget below 5 % already: nothing.
            posted.clear();
            OLEintrag *after = stopped(website, nullptr, 1);
            ASSERT_TRUE(context->save());
            EXPECT_TRUE(posted.empty());
            context->deleteObject(after);
        }
        // Deleting and saving returns the job to 540 minutes used, so the next case starts from
        // the same 10 %.
        context->deleteObject(r);
        ASSERT_TRUE(context->save());
    }
}

TEST_F(Budgets, ChecksRunForClientJobAndTaskInThatOrderOnStoppedRecordsOnly)
{
    website->setStundensatz(dec("100"));
    // Every level gets the same money budget, so one record that crosses 5 % crosses on all three
    // levels in the same save.
    for (OLLevelEntity *level : std::initializer_list<OLLevelEntity *>{acme, website, design}) {
        level->setBudget(dec("1000"));
        level->setBudgetTyp(0);
    }
    stopped(website, design, 9 * 60 + 30); // 950 of 1000 spent: 5 % left
    ASSERT_TRUE(context->save());
    ASSERT_TRUE(posted.empty());

    // A record without a stop is not checked on save, even though with the clock an hour later its
    // running hour would cost 100.
    OLEintrag *running = record(website, design, localTime(2024, 3, 5, 18));
    Clock::fix(localTime(2024, 3, 5, 19));
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(posted.empty());

    running->setStopZeit(localTime(2024, 3, 5, 18, 1)); // 1.67 more: below 5 % everywhere
    ASSERT_TRUE(context->save());
    // One notification per level, in the order client, job, task, each under its own name.
    EXPECT_EQ(postedNames(),
        (std::vector<QString>{QStringLiteral("OLAuftraggeberBudgetUnter05Notification"),
            QStringLiteral("OLAuftragBudgetUnter05Notification"),
            QStringLiteral("OLAufgabeBudgetUnter05Notification")}));
    ASSERT_EQ(posted.size(), 3u);
    // The userInfo keys are the class names: OLAuftraggeber for the client and OLAufgabe for the
    // task.
    EXPECT_EQ(
        posted[0].userInfo.at(QStringLiteral("OLAuftraggeber")), Value(static_cast<ManagedObject *>(acme)));
    EXPECT_EQ(
        posted[2].userInfo.at(QStringLiteral("OLAufgabe")), Value(static_cast<ManagedObject *>(design)));
}

TEST_F(Budgets, NoEventWithoutConsumptionOrWithoutTheLevel)
{
    // Money budget 1000 with 960 spent; a record of revenue 0 leaves 4 % before and after.
    acme->setBudget(dec("1000"));
    website->setStundensatz(dec("100"));
    stopped(website, nullptr, 9 * 60 + 36);
    ASSERT_TRUE(context->save());
    // That save takes the client from 100 % to 4 %, so whatever it posted is cleared before the
    // case under test.
    posted.clear();
    OLEintrag *free = stopped(website, nullptr, 30);
    // A rate of 0 on the record replaces the job's 100, so its revenue is 0 and the client's share
    // stays at 4 % before and after: no crossing.
    free->setStundensatz(dec("0"));
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(posted.empty());

    // Filed under the client directly but on no job: the client is not checked.
    OLAuftraggeber *other = client(QStringLiteral("Other"));
    other->setBudget(dec("1"));
    other->setBudgetTyp(1);
    OLEintrag *direct = stopped(nullptr, nullptr, 120);
    // Two hours against a one-hour time budget would cross, but the record reaches the client only
    // directly, not through a job.
    direct->setAuftraggeber(other);
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(posted.empty());
}

TEST(NotificationCenterTest, ObserversHearTheirNameOnlyAndNotAfterRemoval)
{
    // A local center, so observers registered elsewhere cannot hear these posts.
    NotificationCenter center;
    std::vector<QString> heard;
    NotificationCenter::Token second = 0;
    center.addObserver(QStringLiteral("a"), [&](const Notification &n) {
        heard.push_back(QStringLiteral("first ") + n.name);
        center.removeObserver(second); // removed while the post runs: not called
    });
    // The first lambda captures second by reference, so the token assigned here is the one it
    // removes during the post.
    second
        = center.addObserver(QStringLiteral("a"), [&](const Notification &) { heard.push_back("second"); });
    center.addObserver(QStringLiteral("b"), [&](const Notification &n) { heard.push_back("b " + n.name); });

    // "a" reaches only the first observer, which removes the second before its turn; "b" is not
    // heard for "a", and "c" has no observer at all.
    center.post({QStringLiteral("a"), nullptr, {}});
    center.post({QStringLiteral("c"), nullptr, {}});
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("first a")}));
}

} // namespace
