/*
 * Exercises the life of the model's billable levels (client OLAuftraggeber, job OLAuftrag, task
 * OLAufgabe) and their records (OLEintrag), using the context and builders of the ModelTest
 * fixture. The tests cover creation defaults, deep copies, deletion that keeps records, moving a
 * level or record to another parent, flags that pass down the tree, and the texts derived for
 * sections and widget rows. Most checks end with hasChanges() false, which asserts that each
 * operation leaves nothing unsaved. Some fixtures build their trees in member initializers, so the
 * order in which those members are declared matters.
 */
#include "ModelBuilders.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace {

// Adds nothing to ModelTest. It only groups the lifecycle tests under one name.
class Lifecycle : public ModelTest { };

TEST_F(Lifecycle, ErstellenNamesAndSavesLevelsButLeavesAFilterUnsavedAndFree)
{
    OLAuftraggeber *client = saved(OLAuftraggeber::erstellen(*context));
    OLAuftrag *job = saved(OLAuftrag::erstellen(*context));
    OLAufgabe *task = saved(OLAufgabe::erstellen(*context));
    ASSERT_TRUE(client && job && task);
    EXPECT_EQ(client->name(), QStringLiteral("New Client"));
    EXPECT_EQ(job->name(), QStringLiteral("New Job"));
    EXPECT_EQ(task->name(), QStringLiteral("New Task"));
    EXPECT_EQ(job->auftraggeber(), nullptr);
    EXPECT_EQ(task->auftrag(), nullptr);
    // None of the three objects leaves pending changes, and the client already has a changedDate,
    // which shows it has been saved.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(client->changedDate().has_value());

    // The default name follows the user locale. After switching to de_DE, a new task is named
    // "Neue Aufgabe" instead of "New Task".
    UserLocale::set(QStringLiteral("de_DE"));
    EXPECT_EQ(saved(OLAufgabe::erstellen(*context))->name(), QStringLiteral("Neue Aufgabe"));

    // Not wrapped in saved(), and hasChanges() is then true: a new filter stays pending in the
    // context.
    OLFilter *filter = OLFilter::erstellen(*context);
    EXPECT_TRUE(context->hasChanges());
    // The expected value is built as std::int64_t, because Value equality also compares the
    // alternative.
    EXPECT_EQ(filter->value("filterZeitraum"), Value(std::int64_t(0)));
}

// A client with two jobs of three tasks each, every level carrying values, and records on the way.
class Duplication : public ModelTest {
protected:
    // Builds a saved client with 2 jobs of 3 tasks each. Every task gets one record, every job one
    // record without a task, and one record hangs on the client alone, which makes 2 × (3 + 1) + 1
    // = 9 records.
    void SetUp() override
    {
        ModelTest::SetUp();
        source = client(QStringLiteral("Müller"));
        fillLevel(*source, 1);
        // The address book id and the archived flag are set on the source so the copy can be shown
        // not to take them (0 and false).
        source->setAdressbuchId(42);
        source->setArchiviert(true);
        for (int j = 0; j < 2; ++j) {
            OLAuftrag *sourceJob = job(QStringLiteral("Job %1").arg(j), source);
            fillLevel(*sourceJob, 2);
            for (int t = 0; t < 3; ++t) {
                OLAufgabe *sourceTask = task(QStringLiteral("Task %1.%2").arg(j).arg(t), sourceJob);
                fillLevel(*sourceTask, 3);
                record(sourceJob, sourceTask);
            }
            record(sourceJob);
        }
        record(nullptr)->setAuftraggeber(source);
        ASSERT_TRUE(context->save().ok());
    }

    // The values are derived from n so that each level differs. For n = 2 this gives note 2,
    // hourly rate 20, surcharge 2, deduction 3, budget 200, interval 2 and mode 3. A copy that
    // took another level's values would therefore fail.
    static void fillLevel(OLLevelEntity &level, int n)
    {
        level.setNotiz(QStringLiteral("note %1").arg(n));
        level.setStundensatz(Decimal::fromInt(10 * n));
        level.setZuschlag(Decimal::fromInt(n));
        level.setZuschlagTyp(1);
        level.setAbzug(Decimal::fromInt(n + 1));
        level.setAbzugTyp(1);
        level.setBudget(Decimal::fromInt(100 * n));
        level.setBudgetTyp(1);
        level.setRundungsInterval(n);
        level.setRundungsModus(n + 1);
    }

    // The name gets " Kopie" appended, and the ten listed values must match through value(). The
    // copy is never archived and always has its own identifier.
    static void expectSameValues(const OLLevelEntity &copy, const OLLevelEntity &original)
    {
        EXPECT_EQ(copy.name(), original.name() + QStringLiteral(" Kopie"));
        for (std::string_view key : {"notiz", "stundensatz", "zuschlag", "zuschlagTyp", "abzug", "abzugTyp",
                 "budget", "budgetTyp", "rundungsInterval", "rundungsModus"}) {
            SCOPED_TRACE(std::string(key));
            EXPECT_EQ(copy.value(key), original.value(key));
        }
        EXPECT_FALSE(copy.getArchiviert());
        EXPECT_NE(copy.uniqueIdentifier(), original.uniqueIdentifier());
    }

    OLAuftraggeber *source = nullptr;
};

// Copying the whole client doubles every level below it: jobs go from 2 to 4 and tasks from 6 to
// 12. The record count stays at what the fixture made, because records are not copied.
TEST_F(Duplication, ClientCopyOwnsCopiesOfAllJobsAndTasksButNoRecords)
{
    const std::size_t records = count<OLEintrag>();
    OLAuftraggeber *copy = saved(source->duplizieren(*context));
    ASSERT_NE(copy, nullptr);

    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(count<OLAuftraggeber>(), 2u);
    EXPECT_EQ(count<OLAuftrag>(), 4u);
    EXPECT_EQ(count<OLAufgabe>(), 12u);
    EXPECT_EQ(count<OLEintrag>(), records);

    expectSameValues(*copy, *source);
    EXPECT_EQ(copy->adressbuchId(), 0);
    EXPECT_TRUE(copy->eintraege().empty());
    EXPECT_EQ(source->auftraege().size(), 2u);
    ASSERT_EQ(copy->auftraege().size(), 2u);
    for (OLAuftrag *jobCopy : copy->auftraege()) {
        SCOPED_TRACE(jobCopy->name().toStdString());
        EXPECT_TRUE(jobCopy->name().endsWith(QStringLiteral(" Kopie")));
        EXPECT_TRUE(jobCopy->eintraege().empty());
        ASSERT_EQ(jobCopy->aufgaben().size(), 3u);
        for (OLAufgabe *taskCopy : jobCopy->aufgaben()) {
            EXPECT_TRUE(taskCopy->name().endsWith(QStringLiteral(" Kopie")));
            EXPECT_TRUE(taskCopy->eintraege().empty());
        }
    }
    // The originals keep their 3 tasks each, so copying took nothing away from the source.
    for (OLAuftrag *original : source->auftraege())
        EXPECT_EQ(original->aufgaben().size(), 3u);
}

// The task copy joins the same job, which raises that job's tasks from 3 to 4. The job copy then
// copies all 4 tasks, including the task copy, and the source job still has 4.
TEST_F(Duplication, JobAndTaskCopiesStayWithTheSourcesParent)
{
    OLAuftrag *sourceJob = *source->auftraege().begin();
    OLAufgabe *sourceTask = *sourceJob->aufgaben().begin();

    OLAufgabe *taskCopy = saved(sourceTask->duplizieren(*context));
    ASSERT_NE(taskCopy, nullptr);
    expectSameValues(*taskCopy, *sourceTask);
    EXPECT_EQ(taskCopy->auftrag(), sourceJob);
    EXPECT_EQ(sourceJob->aufgaben().size(), 4u);

    OLAuftrag *jobCopy = saved(sourceJob->duplizieren(*context));
    ASSERT_NE(jobCopy, nullptr);
    expectSameValues(*jobCopy, *sourceJob);
    EXPECT_EQ(jobCopy->auftraggeber(), source);
    EXPECT_EQ(jobCopy->aufgaben().size(), 4u);
    EXPECT_EQ(sourceJob->aufgaben().size(), 4u);
    EXPECT_FALSE(context->hasChanges());
}

// A task inserted without a name gives a copy whose name stays absent, rather than " Kopie" on its
// own.
TEST_F(Duplication, SourceWithoutNameGivesCopyWithoutName)
{
    OLAufgabe *unnamed = insert<OLAufgabe>();
    OLAufgabe *copy = saved(unnamed->duplizieren(*context));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(isAbsent(copy->value("name")));
}

// Each case builds a fresh client, job, task, record and filter, then deletes one level. The
// record survives with only the deleted level's link gone, and the levels above or below stay. For
// example, deleting the job keeps the task, which then has no job.
TEST_F(Lifecycle, DeletingAParentLeavesItsRecordsAndFilterWithTheLinkCleared)
{
    struct Case {
        const char *deleted;
        std::function<Status(OLAuftraggeber *, OLAuftrag *, OLAufgabe *)> remove;
        std::function<bool(const OLEintrag *)> linkCleared;
    };
    const Case cases[] = {
        {"client", [this](OLAuftraggeber *c, OLAuftrag *, OLAufgabe *) { return c->loeschen(*context); },
            [](const OLEintrag *r) {
                return !r->auftraggeber() && r->auftrag() && !r->auftrag()->auftraggeber();
            }},
        {"job", [this](OLAuftraggeber *, OLAuftrag *j, OLAufgabe *) { return j->loeschen(*context); },
            [](const OLEintrag *r) { return !r->auftrag() && r->aufgabe() && !r->aufgabe()->auftrag(); }},
        {"task", [this](OLAuftraggeber *, OLAuftrag *, OLAufgabe *t) { return t->loeschen(*context); },
            [](const OLEintrag *r) { return !r->aufgabe() && r->auftrag(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleted);
        OLAuftraggeber *someClient = client(QStringLiteral("C"));
        OLAuftrag *someJob = job(QStringLiteral("J"), someClient);
        OLAufgabe *someTask = task(QStringLiteral("T"), someJob);
        OLEintrag *someRecord = record(someJob, someTask);
        someRecord->setAuftraggeber(someClient);
        OLFilter *filter = OLFilter::erstellen(*context);
        filter->setFilterAuftraggeber(someClient);
        filter->setFilterAuftrag(someJob);
        filter->setFilterAufgabe(someTask);
        ASSERT_TRUE(context->save().ok());

        EXPECT_TRUE(c.remove(someClient, someJob, someTask).ok());
        EXPECT_FALSE(context->hasChanges());
        EXPECT_TRUE(c.linkCleared(someRecord));
        // Each negated link counts 1 when it is null. Only the deleted level's link should be
        // gone, so deleting the job gives 0 + 1 + 0 = 1.
        const int cleared
            = !filter->filterAuftraggeber() + !filter->filterAuftrag() + !filter->filterAufgabe();
        EXPECT_EQ(cleared, 1);
    }
    // One record per case remains: 3 records for 3 cases, because deletion never takes records
    // with it.
    EXPECT_EQ(count<OLEintrag>(), 3u);
}

TEST_F(Lifecycle, DeletingAFilterRemovesIt)
{
    // The filter is created unsaved. hasChanges() is false afterwards, so loeschen leaves the
    // context with nothing pending.
    EXPECT_TRUE(OLFilter::erstellen(*context)->loeschen(*context).ok());
    EXPECT_EQ(count<OLFilter>(), 0u);
    EXPECT_FALSE(context->hasChanges());
}

// The members are initialized in declaration order, and each uses the ones above it: clientA must
// exist before jobA and jobB, and those before the tasks.
class Moving : public ModelTest {
protected:
    OLAuftraggeber *clientA = client(QStringLiteral("A"));
    OLAuftrag *jobA = job(QStringLiteral("Job A"), clientA);
    OLAuftrag *jobB = job(QStringLiteral("Job B"), clientA);
    OLAufgabe *taskA = task(QStringLiteral("Task A"), jobA);
    OLAufgabe *taskB = task(QStringLiteral("Task B"), jobB);
};

// Moving taskA carries both of its records to jobB, and they keep taskA. The record without a task
// stays, and it is the one entry jobA has left.
TEST_F(Moving, TaskTakesItsRecordsToTheNewJobAndTheyKeepTheTask)
{
    OLEintrag *first = record(jobA, taskA);
    OLEintrag *second = record(jobA, taskA);
    OLEintrag *other = record(jobA);

    EXPECT_TRUE(taskA->setGewaehlterAuftrag(jobB).ok());

    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(taskA->auftrag(), jobB);
    EXPECT_FALSE(jobA->aufgaben().contains(taskA));
    for (OLEintrag *moved : {first, second}) {
        EXPECT_EQ(moved->auftrag(), jobB);
        EXPECT_EQ(moved->aufgabe(), taskA);
        EXPECT_TRUE(jobB->eintraege().contains(moved));
    }
    EXPECT_EQ(other->auftrag(), jobA);
    EXPECT_EQ(jobA->eintraege().size(), 1u);
}

// Giving the record a task of jobB moves the record's job to jobB as well, and removes it from
// taskA's and jobA's records.
TEST_F(Moving, RecordGivenATaskOfAnotherJobMovesToThatJob)
{
    OLEintrag *moved = record(jobA, taskA);
    EXPECT_TRUE(moved->setGewaehlteAufgabe(taskB).ok());
    EXPECT_EQ(moved->auftrag(), jobB);
    EXPECT_EQ(moved->aufgabe(), taskB);
    EXPECT_FALSE(taskA->eintraege().contains(moved));
    EXPECT_FALSE(jobA->eintraege().contains(moved));
    EXPECT_FALSE(context->hasChanges());

    // A task without a job leaves the record's job alone.
    OLAufgabe *loose = task(QStringLiteral("Loose"));
    EXPECT_TRUE(moved->setGewaehlteAufgabe(loose).ok());
    EXPECT_EQ(moved->auftrag(), jobB);
    EXPECT_EQ(moved->aufgabe(), loose);
}

// The same move to jobB is run with three tasks. Only a task that belonged to the old job is
// dropped. A task without a job, or one already under jobB, stays, and the client link is kept in
// every case.
TEST_F(Moving, RecordGivenAnotherJobDropsOnlyATaskOfTheOldJob)
{
    struct Case {
        const char *name;
        OLAufgabe *task;
        bool keepsTask;
    };
    OLAufgabe *loose = task(QStringLiteral("Loose"));
    const Case cases[] = {
        {"task of the old job", taskA, false},
        {"task without a job", loose, true},
        {"task of the new job", taskB, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OLEintrag *moved = record(jobA, c.task);
        moved->setAuftraggeber(clientA);
        EXPECT_TRUE(moved->setGewaehlterAuftrag(jobB).ok());
        EXPECT_EQ(moved->auftrag(), jobB);
        EXPECT_EQ(moved->aufgabe(), c.keepsTask ? c.task : nullptr);
        EXPECT_EQ(c.task->eintraege().contains(moved), c.keepsTask);
        EXPECT_EQ(moved->auftraggeber(), clientA);
        EXPECT_FALSE(context->hasChanges());
    }
}

// The context is saved first, so hasChanges() being false afterwards shows that choosing the
// record's own job touched nothing.
TEST_F(Moving, RecordGivenItsOwnJobChangesNothing)
{
    OLEintrag *kept = record(jobA, taskA);
    ASSERT_TRUE(context->save().ok());
    EXPECT_TRUE(kept->setGewaehlterAuftrag(jobA).ok());
    EXPECT_EQ(kept->aufgabe(), taskA);
    EXPECT_FALSE(context->hasChanges());
}

// The job changes client, while its task and record keep pointing at the job itself.
TEST_F(Moving, JobTakesItsTasksAndRecordsToTheNewClient)
{
    OLEintrag *booked = record(jobA, taskA);
    OLAuftraggeber *clientB = client(QStringLiteral("B"));
    EXPECT_TRUE(jobA->setGewaehlterAuftraggeber(clientB).ok());
    EXPECT_EQ(jobA->auftraggeber(), clientB);
    EXPECT_FALSE(clientA->auftraege().contains(jobA));
    EXPECT_TRUE(clientB->auftraege().contains(jobA));
    EXPECT_EQ(taskA->auftrag(), jobA);
    EXPECT_EQ(booked->auftrag(), jobA);
    EXPECT_FALSE(context->hasChanges());
}

// Archive and mark pass down the same way; the table runs both through one tree.
class Cascade : public ModelTest {
protected:
    // A flag is a setter and getter pair kept as functions, so one test body runs for both
    // archiviert and markiert.
    struct Flag {
        const char *name;
        std::function<void(OLBillableEntity *, bool)> set;
        std::function<bool(const OLBillableEntity *)> get;
    };
    static std::vector<Flag> flags()
    {
        return {
            {"archiviert", [](OLBillableEntity *o, bool v) { o->setArchiviert(v); },
                [](const OLBillableEntity *o) { return o->getArchiviert(); }},
            {"markiert", [](OLBillableEntity *o, bool v) { o->setMarkiert(v); },
                [](const OLBillableEntity *o) { return o->getMarkiert(); }},
        };
    }

    OLAuftraggeber *root = client(QStringLiteral("Root"));
    OLAuftrag *rootJob = job(QStringLiteral("Job"), root);
    OLAufgabe *rootTask = task(QStringLiteral("Task"), rootJob);
    OLEintrag *taskRecord = record(rootJob, rootTask);
    OLEintrag *jobRecord = record(rootJob);
    // An immediately called lambda lets the record be linked to root inside a member initializer.
    // root is declared above, so it already exists.
    OLEintrag *directRecord = [this] {
        OLEintrag *r = record(nullptr);
        r->setAuftraggeber(root);
        return r;
    }();
    // siblingTask is under rootJob but has no record. otherJob has no client and is the control
    // that must stay untouched.
    OLAufgabe *siblingTask = task(QStringLiteral("Sibling"), rootJob);
    OLAuftrag *otherJob = job(QStringLiteral("Other"));

    // These are everything under root: the job, both tasks and all three records, including
    // directRecord, which hangs on the client only.
    std::vector<OLBillableEntity *> below()
    {
        return {rootJob, rootTask, siblingTask, taskRecord, jobRecord, directRecord};
    }
};

TEST_F(Cascade, ClientPassesTheValueToEverythingBelowAndTakingItBackRestoresAll)
{
    // Each flag ends the loop reset to false, so the second flag starts from an untouched tree.
    for (const Flag &flag : flags()) {
        SCOPED_TRACE(flag.name);
        flag.set(root, true);
        for (OLBillableEntity *object : below())
            EXPECT_TRUE(flag.get(object));
        EXPECT_FALSE(flag.get(otherJob));

        flag.set(root, false);
        EXPECT_FALSE(flag.get(root));
        for (OLBillableEntity *object : below())
            EXPECT_FALSE(flag.get(object));
    }
}

// Setting the flag on a task reaches only that task's record. The parents, the sibling task and
// the other records keep false.
TEST_F(Cascade, TaskPassesTheValueOnlyToItsRecords)
{
    for (const Flag &flag : flags()) {
        SCOPED_TRACE(flag.name);
        flag.set(rootTask, true);
        EXPECT_TRUE(flag.get(taskRecord));
        for (OLBillableEntity *untouched :
            std::vector<OLBillableEntity *>{root, rootJob, siblingTask, jobRecord, directRecord})
            EXPECT_FALSE(flag.get(untouched));
        // Resets the flag so the next flag's run starts with everything false.
        flag.set(rootTask, false);
    }
}

TEST_F(Cascade, MarkingIsAnnouncedAndAnsweredByKeyButNeverStored)
{
    // The context is saved first, so hasChanges() being false after marking shows that the mark is
    // not stored.
    ASSERT_TRUE(context->save().ok());
    std::vector<std::string> heard;
    taskRecord->addObserver([&heard](std::string_view key) { heard.emplace_back(key); });

    root->setMarkiert(true);
    // Marking the client announces "markiert" exactly once on a record two levels down.
    EXPECT_EQ(heard, std::vector<std::string>{"markiert"});
    EXPECT_EQ(taskRecord->value("markiert"), Value(true));
    EXPECT_FALSE(context->hasChanges());

    heard.clear();
    // The record is already marked, so setting the same value again announces nothing.
    taskRecord->setMarkiert(true);
    EXPECT_TRUE(heard.empty());

    // angewaehlt is set on one record only and does not pass to its siblings.
    taskRecord->setAngewaehlt(true);
    EXPECT_EQ(taskRecord->value("angewaehlt"), Value(true));
    EXPECT_FALSE(jobRecord->angewaehlt());
}

TEST_F(Lifecycle, RecordAnnouncesItsHierarchyLinksTogether)
{
    OLAuftraggeber *someClient = client(QStringLiteral("C"));
    OLAuftrag *someJob = job(QStringLiteral("J"), someClient);
    OLEintrag *observed = record(nullptr);
    std::vector<std::string> heard;
    observed->addObserver([&heard](std::string_view key) { heard.emplace_back(key); });

    // Setting the job also announces the client and task keys, checked only for presence and not
    // as an exact list.
    observed->setAuftrag(someJob);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "auftraggeber"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "aufgabe"), heard.end());

    // A change of a parent is not announced on its records.
    heard.clear();
    // Renaming the job and the client must not reach the record's observer.
    someJob->setName(QStringLiteral("Renamed"));
    someClient->setName(QStringLiteral("Renamed"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(Lifecycle, SectionKeysGroupByTheParentsName)
{
    struct Case {
        const char *clientName;
        const char *jobName;
        QString clientKey;
        QString jobKey;
        QString taskKey;
    };
    // The client key is the first letter of the client name in upper case, the job key is the
    // client's name unchanged, and the task key is the job's name. For example, "müller" gives "M"
    // and "müller", and "Website" gives "Website". Absent names give empty keys everywhere. The
    // last case's expected client key is one code point above U+FFFF, two UTF-16 units in a
    // QString, so the first letter must be taken whole.
    const Case cases[] = {
        {"müller", "Website", QStringLiteral("M"), QStringLiteral("müller"), QStringLiteral("Website")},
        {"X", "X", QStringLiteral("X"), QStringLiteral("X"), QString()},
        {"", "Ab", QString(), QString(), QStringLiteral("Ab")},
        {nullptr, nullptr, QString(), QString(), QString()},
        {"\xF0\x9D\x90\x80pple", "", QStringLiteral("\U0001D400"), QStringLiteral("\U0001D400pple"),
            QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clientName ? c.clientName : "(absent)");
        auto *someClient = insert<OLAuftraggeber>();
        auto *someJob = insert<OLAuftrag>();
        if (c.clientName)
            someClient->setName(QString::fromUtf8(c.clientName));
        if (c.jobName)
            someJob->setName(QString::fromUtf8(c.jobName));
        someJob->setAuftraggeber(someClient);
        OLAufgabe *someTask = task(QStringLiteral("T"), someJob);
        EXPECT_EQ(someClient->sectionOrderString(), c.clientKey);
        EXPECT_EQ(someJob->sectionOrderString(), c.jobKey);
        EXPECT_EQ(someTask->sectionOrderString(), c.taskKey);
        // The same key is answered through the generic value() lookup.
        EXPECT_EQ(someTask->value("sectionOrderString"), Value(c.taskKey));
    }
    // Without a parent, a task or job has no section key.
    EXPECT_EQ(task(QStringLiteral("Orphan"))->sectionOrderString(), QString());
    EXPECT_EQ(job(QStringLiteral("Orphan"))->sectionOrderString(), QString());
}

// The client lists the records of both of its jobs (three in all), with or without a task, but not
// the record linked only to the client itself.
TEST_F(Lifecycle, ClientListsTheRecordsOfItsJobsButNotItsDirectOnes)
{
    OLAuftraggeber *someClient = client(QStringLiteral("C"));
    OLEintrag *first = record(job(QStringLiteral("1"), someClient));
    OLAuftrag *second = job(QStringLiteral("2"), someClient);
    OLEintrag *secondA = record(second, task(QStringLiteral("T"), second));
    OLEintrag *secondB = record(second);
    record(nullptr)->setAuftraggeber(someClient);

    std::vector<OLEintrag *> all = someClient->alleEintraege();
    // Both lists are sorted by pointer, so the order alleEintraege returns does not matter.
    std::sort(all.begin(), all.end());
    std::vector<OLEintrag *> expected{first, secondA, secondB};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST(ReplaceSSInName, ReplacesEverySharpS)
{
    // Every ß becomes "ss", and an empty name stays empty.
    EXPECT_EQ(OLAuftraggeber::replaceSSInName(QStringLiteral("Straße Großmann")),
        QStringLiteral("Strasse Grossmann"));
    EXPECT_EQ(OLAuftraggeber::replaceSSInName(QString()), QString());
}

TEST_F(Lifecycle, JobAndTaskRowsForTheWidgetAreFourTexts)
{
    OLAuftrag *lone = job(QStringLiteral("Lone"));
    // A row holds the identifier, the name, the parent's name and the note. A job without a client
    // has an empty third text, and a job with a client shows the client's name and its note.
    EXPECT_EQ(lone->erstelleArray(),
        (QStringList{lone->uniqueIdentifier(), QStringLiteral("Lone"), QString(), QString()}));

    OLAuftrag *withClient = job(QStringLiteral("Site"), client(QStringLiteral("ACME")));
    withClient->setNotiz(QStringLiteral("note"));
    EXPECT_EQ(withClient->erstelleArray(),
        (QStringList{withClient->uniqueIdentifier(), QStringLiteral("Site"), QStringLiteral("ACME"),
            QStringLiteral("note")}));

    OLAufgabe *someTask = task(QStringLiteral("Design"), withClient);
    // A task's third text is its job's name, and its fourth text is empty here.
    EXPECT_EQ(someTask->erstelleArray(),
        (QStringList{
            someTask->uniqueIdentifier(), QStringLiteral("Design"), QStringLiteral("Site"), QString()}));
    OLAufgabe *loose = task(QStringLiteral("Loose"));
    EXPECT_EQ(loose->erstelleArray(),
        (QStringList{loose->uniqueIdentifier(), QStringLiteral("Loose"), QString(), QString()}));
}

} // namespace
