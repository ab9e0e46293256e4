/*
 * Tests the presenters of the clients, jobs and tasks list pages: filter dropdowns, the archived
 * and marked boxes, sorting, new, duplicate and delete, child buttons and per-row actions. Each
 * test builds model objects with the ModelTest helpers, constructs a presenter over the context,
 * settings and scripted dialogs, and calls pageWillAppear to fill the list before driving it as
 * the window would. Results are read from the arranged list, the entities, the context's counts
 * and save state, the alerts the scripted dialogs recorded, and a RecordingNavigation that notes
 * which editors would open. Alerts without a scripted answer are cancelled, so a delete only
 * happens once an answer is pushed.
 */
#include "presentation/ClientsViewPresenter.h"
#include "presentation/EditorNavigation.h"
#include "presentation/JobsViewPresenter.h"
#include "presentation/TasksViewPresenter.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "model/SortTags.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/Localization.h"

#include <QTemporaryDir>

#include <set>
#include <vector>

namespace {

using Filter = LevelViewPresenter::FilterLevel;
using Child = LevelViewPresenter::ChildAction;
using RowAction = LevelViewPresenter::RowAction;

// What the window would do for the child buttons: here only noted.
struct RecordingNavigation final : EditorNavigation {
    // Each vector keeps the objects passed to the matching show call, in call order, so a test can
    // check what the child buttons hand on.
    std::vector<OLAuftrag *> jobs;
    std::vector<OLAufgabe *> tasks;
    std::vector<OLEintrag *> records;
    void showJob(OLAuftrag *job) override { jobs.push_back(job); }
    void showTask(OLAufgabe *task) override { tasks.push_back(task); }
    void showRecord(OLEintrag *record) override { records.push_back(record); }
};

// Sort keys as text, "key up ci", to compare the list's keys with the shared tables.
QStringList keysOf(const std::vector<SortDescriptor> &keys)
{
    // Each key becomes its path followed by "up" or "down" and by "ci" when case-insensitive, so
    // two key lists compare equal only if paths, directions and case flags match in the same
    // order.
    QStringList texts;
    for (const SortDescriptor &key : keys)
        texts << key.keyPath + (key.ascending ? " up" : " down") + (key.caseInsensitive ? " ci" : "");
    return texts;
}

// Casts every object to OLLevelEntity, so callers must pass only lists of clients, jobs or tasks.
QStringList namesOf(const std::vector<ManagedObject *> &objects)
{
    QStringList names;
    for (const ManagedObject *object : objects)
        names << static_cast<const OLLevelEntity *>(object)->name();
    return names;
}

class LevelViewPresenterTest : public ModelTest {
protected:
    // Fixes the clock for every test, so anything that reads the current time sees the same value
    // on every run.
    LevelViewPresenterTest() { Clock::fix(localTime(2024, 3, 7, 10, 15)); }

    QStringList listed(const LevelViewPresenter &view) const
    {
        return namesOf(view.list().arrangedObjects());
    }
    // Counts the context's did-save notifications while the action runs; the observer is removed
    // before returning, so the counter captured by reference is never touched after this call.
    int savesDuring(const std::function<void()> &action)
    {
        int saves = 0;
        const ObjectContext::Token token
            = context->addDidSaveObserver([&](const SaveNotification &) { ++saves; });
        action();
        context->removeDidSaveObserver(token);
        return saves;
    }

    QTemporaryDir folder;
    // Declared after folder, because its initializer takes a path inside that folder.
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    RecordingNavigation navigation;
};

// Picks the item of `object` in a filter dropdown, as the user would.
void choose(LevelViewPresenter &view, Filter filter, ManagedObject *object)
{
    // updateView first, so the dropdown items are current; the dropdown index is one more than the
    // position in arrangedObjects because index 0 is the any entry. A failed ASSERT here returns
    // only from choose, not from the test.
    view.updateView();
    const std::vector<ManagedObject *> &items = view.filterList(filter).arrangedObjects();
    const auto found = std::ranges::find(items, object);
    ASSERT_NE(found, items.end()) << "no item of the dropdown is the object";
    view.filterChosenByUser(filter, int(found - items.begin()) + 1);
}

// One case of the boxes test: the two settings and the client names expected in the list.
struct BoxesCase {
    bool hideArchived;
    bool onlyMarked;
    QStringList listed;
};

class ClientsBoxesTest : public LevelViewPresenterTest, public testing::WithParamInterface<BoxesCase> { };

// Only-marked wins over hide-archived: with both on, marked archived clients are listed too.
TEST_P(ClientsBoxesTest, ListTheClientsTheBoxesLetThrough)
{
    // Four clients cover every combination of archived and marked.
    client(QStringLiteral("Plain"));
    client(QStringLiteral("Old"))->setArchiviert(true);
    client(QStringLiteral("Starred"))->setMarkiert(true);
    OLAuftraggeber *both = client(QStringLiteral("Starred old"));
    both->setArchiviert(true);
    both->setMarkiert(true);
    settings.setVersteckeArchivierteObjekte(GetParam().hideArchived);
    ClientsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    view.onlyMarkedChangedByUser(GetParam().onlyMarked);
    EXPECT_EQ(listed(view), GetParam().listed);
}

// The cases run neither box, hide archived only, only marked, and both; the last shows that
// only-marked still lists the archived marked client.
INSTANTIATE_TEST_SUITE_P(Boxes, ClientsBoxesTest,
    testing::Values(BoxesCase{false, false, {"Old", "Plain", "Starred", "Starred old"}},
        BoxesCase{true, false, {"Plain", "Starred"}}, BoxesCase{false, true, {"Starred", "Starred old"}},
        BoxesCase{true, true, {"Starred", "Starred old"}}));

// Two clients named "Acme" are one choice; "Acme Corp" is another name; the boxes narrow as well.
TEST_F(LevelViewPresenterTest, JobsOfAChosenClientAreThoseOfEveryClientOfThatNameAndTheBoxes)
{
    // "Acme" and "acme" differ only in letter case, so they count as one name while "Acme Corp"
    // stays separate; hide-archived keeps "Old site" out of every list below.
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftraggeber *otherAcme = client(QStringLiteral("acme"));
    job(QStringLiteral("Website"), acme);
    job(QStringLiteral("Shop"), otherAcme);
    job(QStringLiteral("Old site"), acme)->setArchiviert(true);
    job(QStringLiteral("Portal"), client(QStringLiteral("Acme Corp")));
    settings.setVersteckeArchivierteObjekte(true);
    JobsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    EXPECT_EQ(view.filterTitles(Filter::client),
        QStringList(
            {Localization::text("DROPDOWN_DEFAULT_JOBS_OF_ANY_CLIENT"), "Acme", "acme", "Acme Corp"}));

    view.filterChosenByUser(Filter::client, 1);
    EXPECT_EQ(view.filterIndex(Filter::client), 1);
    // Index 1 lists Shop from the second Acme together with Website, while Portal, under Acme
    // Corp, is left out.
    EXPECT_EQ(listed(view), QStringList({"Shop", "Website"}));
    EXPECT_EQ(view.selectedEntity(), view.list().arrangedObjects().front()) << "the first row is shown";

    view.filterChosenByUser(Filter::client, 0);
    // With any client, Portal joins the list, but the archived "Old site" is still hidden.
    EXPECT_EQ(listed(view), QStringList({"Portal", "Shop", "Website"}));
}

TEST_F(LevelViewPresenterTest, AJobChosenUnderAnyClientMovesTheClientFilterToItsClient)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    job(QStringLiteral("Shop"), acme);
    job(QStringLiteral("Intranet"), client(QStringLiteral("Globex")));
    task(QStringLiteral("Design"), site);
    task(QStringLiteral("Hosting"), job(QStringLiteral("Website"), client(QStringLiteral("Initech"))));
    TasksViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    // Four jobs, two of them named Website, plus the any entry make five titles.
    ASSERT_EQ(view.filterTitles(Filter::job).size(), 5); // any and the four jobs

    choose(view, Filter::job, site);
    // Choosing a job while any client is chosen moves the client filter to that job's client and
    // narrows the job dropdown to Acme's jobs.
    EXPECT_EQ(view.chosenObject(Filter::client), acme);
    EXPECT_EQ(view.filterTitles(Filter::job),
        QStringList({Localization::text("DROPDOWN_DEFAULT_TASKS_OF_ANY_JOB"), "Shop", "Website"}));
    EXPECT_EQ(view.chosenObject(Filter::job), site);
    EXPECT_EQ(listed(view), QStringList({"Design"})) << "Initech's Website is another client's job";

    // A new client resets the job filter to any.
    view.filterChosenByUser(Filter::client, 0);
    EXPECT_EQ(view.filterIndex(Filter::job), 0);
    // With any client and any job, the tasks of both Website jobs are listed.
    EXPECT_EQ(listed(view), QStringList({"Design", "Hosting"}));
}

// The job filter lists the jobs of every client named "Acme", in name order; the other Acme's job
// comes first there, and must not receive a task made under the chosen client.
TEST_F(LevelViewPresenterTest, ANewTaskUnderAChosenClientTakesTheFirstJobOfThatClientItself)
{
    // "Acme" and "ACME" count as one client name, so the job dropdown for that choice lists Alpha,
    // ACME's job, before Beta.
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftraggeber *otherAcme = client(QStringLiteral("ACME"));
    job(QStringLiteral("Alpha"), otherAcme);
    OLAuftrag *beta = job(QStringLiteral("Beta"), acme);
    job(QStringLiteral("Gamma"), acme);
    TasksViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    choose(view, Filter::client, acme);
    // Choosing a client leaves the job filter at any, so the new task must pick its job itself.
    ASSERT_EQ(view.filterIndex(Filter::job), 0);

    view.newButtonPressed();
    auto *made = static_cast<OLAufgabe *>(view.selectedEntity());
    ASSERT_NE(made, nullptr);
    // The task goes to Beta, the first job by name of the chosen client itself, not to Alpha from
    // the other client of that name.
    EXPECT_EQ(made->auftrag(), beta);
    EXPECT_EQ(listed(view), QStringList({made->name()})) << "the new task stays listed";
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(LevelViewPresenterTest, ANewTaskGoesIntoTheChosenJobAndANewJobToTheChosenClient)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    job(QStringLiteral("Alpha"), acme);
    OLAuftrag *beta = job(QStringLiteral("Beta"), acme);
    TasksViewPresenter tasks(*context, settings, dialogs);
    tasks.pageWillAppear();
    choose(tasks, Filter::job, beta);
    tasks.newButtonPressed();
    // With the job filter set to Beta, the new task is made inside Beta.
    EXPECT_EQ(static_cast<OLAufgabe *>(tasks.selectedEntity())->auftrag(), beta);

    JobsViewPresenter jobs(*context, settings, dialogs);
    jobs.pageWillAppear();
    choose(jobs, Filter::client, acme);
    jobs.newButtonPressed();
    auto *made = static_cast<OLAuftrag *>(jobs.selectedEntity());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->auftraggeber(), acme);
    // The new job is under the chosen client, carries the default job name and is already saved.
    EXPECT_EQ(made->name(), Localization::text("DEFAULTNAME_AUFTRAG"));
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(LevelViewPresenterTest, ANewClientIsSelectedAndTheCommandsWaitForTypedTextThatIsTaken)
{
    ClientsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    bool typedTextTaken = false;
    // The handler stands for the fields giving up their typed text; while it returns false,
    // commands such as new do nothing.
    view.setTypedTextHandler([&] { return typedTextTaken; });
    view.newButtonPressed();
    EXPECT_EQ(count<OLAuftraggeber>(), 0u) << "a field refused its text: nothing happens";

    typedTextTaken = true;
    view.newButtonPressed();
    ASSERT_EQ(count<OLAuftraggeber>(), 1u);
    EXPECT_EQ(view.selectedEntity()->name(), Localization::text("DEFAULTNAME_AUFTRAGGEBER"));
    // The new client is both selected and loaded into the form, which is why entity actions become
    // available.
    EXPECT_EQ(view.form().entity(), view.selectedEntity());
    EXPECT_TRUE(view.entityActionsOffered());
}

TEST_F(LevelViewPresenterTest, DuplicatingAClientCopiesItsJobsAndTasksUnderCopyNamesAndShowsTheCopy)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    acme->setStundensatz(Decimal::fromInt(80));
    for (const char *name : {"Website", "Shop"}) {
        OLAuftrag *made = job(QString::fromLatin1(name), acme);
        task(QStringLiteral("Design"), made);
        task(QStringLiteral("Build"), made);
    }
    // One record under Acme's first job, to show that duplicating leaves records alone.
    record(*acme->auftraege().begin(), nullptr, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 10));
    ClientsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    // Selecting Acme first makes it the object the duplicate button copies.
    view.selectAndShow(acme);
    view.duplicateButtonPressed();

    auto *copy = static_cast<OLAuftraggeber *>(view.selectedEntity());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, acme);
    // Every copied level gets the " Kopie" suffix, and amounts such as the rate are carried over.
    EXPECT_EQ(copy->name(), "Acme Kopie");
    EXPECT_EQ(copy->stundensatz(), Decimal::fromInt(80));
    QStringList copies;
    for (OLAuftrag *copiedJob : copy->auftraege())
        for (OLAufgabe *copiedTask : copiedJob->aufgaben())
            copies << copiedJob->name() + "/" + copiedTask->name();
    copies.sort();
    EXPECT_EQ(copies,
        QStringList({"Shop Kopie/Build Kopie", "Shop Kopie/Design Kopie", "Website Kopie/Build Kopie",
            "Website Kopie/Design Kopie"}));
    EXPECT_EQ(count<OLEintrag>(), 1u) << "records are not copied";
    EXPECT_EQ(listed(view), QStringList({"Acme", "Acme Kopie"}));
}

// Deleting never cascades, and the question says what stays: counted, summed over the selection.
TEST_F(LevelViewPresenterTest, DeleteSaysWhatStaysBehindAndCancelChangesNothing)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftraggeber *globex = client(QStringLiteral("Globex"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    job(QStringLiteral("Shop"), acme);
    OLAuftrag *intranet = job(QStringLiteral("Intranet"), globex);
    record(site);
    record(site, task(QStringLiteral("Design"), site));
    record(intranet);
    OLEintrag *filed = record(nullptr);
    // Acme's count of 3 records comes from two on Website plus this one filed under Acme directly;
    // its 2 jobs are Website and Shop.
    filed->setAuftraggeber(acme); // filed under the client without a job
    ASSERT_TRUE(context->save());
    ClientsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    view.selectAndShow(acme);
    view.deleteButtonPressed(); // the unscripted alert is cancelled
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_TRUE(dialogs.alerts[0].text.endsWith("Its 2 jobs and 3 records stay, without a client."))
        << dialogs.alerts[0].text.toStdString();
    EXPECT_EQ(count<OLAuftraggeber>(), 2u);
    EXPECT_FALSE(context->hasChanges());

    ManagedObject *both[] = {acme, globex};
    view.rowsSelectedByUser(both);
    EXPECT_TRUE(
        view.deleteAlertForSelection().text.endsWith("Their 3 jobs and 4 records stay, without a client."));
    // The scripted answer 0 makes the next alert confirm, so this press deletes both clients.
    dialogs.alertAnswers.push_back(0);
    view.deleteButtonPressed();
    EXPECT_EQ(count<OLAuftraggeber>(), 0u);
    EXPECT_EQ(count<OLAuftrag>(), 3u);
    EXPECT_EQ(count<OLEintrag>(), 4u);
    // Jobs stay after their client is deleted, with the client link cleared.
    EXPECT_EQ(site->auftraggeber(), nullptr);
    EXPECT_FALSE(context->hasChanges()) << "the delete is saved";
    // With the selection deleted, nothing is selected and entity actions are off.
    EXPECT_FALSE(view.entityActionsOffered());
}

TEST_F(LevelViewPresenterTest, DeleteQuestionsOfJobsAndTasksCountTheirTasksAndRecords)
{
    // A job without a client; its delete question counts one task and two records.
    OLAuftrag *site = job(QStringLiteral("Website"));
    OLAufgabe *design = task(QStringLiteral("Design"), site);
    record(site, design);
    record(site);
    JobsViewPresenter jobs(*context, settings, dialogs);
    jobs.pageWillAppear();
    jobs.selectAndShow(site);
    EXPECT_TRUE(
        jobs.deleteAlertForSelection().text.endsWith("Its 1 task and 2 records stay, without a job."));
    TasksViewPresenter tasks(*context, settings, dialogs);
    tasks.pageWillAppear();
    tasks.selectAndShow(design);
    // With a single record the question uses the singular form.
    EXPECT_TRUE(tasks.deleteAlertForSelection().text.endsWith("Its 1 record stays, without a task."));
    OLAufgabe *empty = task(QStringLiteral("Empty"), site);
    tasks.selectAndShow(empty);
    // With nothing left behind, the question is the plain delete text.
    EXPECT_EQ(tasks.deleteAlertForSelection().text, Localization::text("ALERT_TEXT_DELETE"));
}

// One case of the sort test: the list page, the sort tag chosen, and the rows expected in order.
struct SortCase {
    LevelViewPresenter::Level level;
    int tag;
    QStringList order; // the listed names, "client/job/task" as far as the level goes
};

class LevelSortTest : public LevelViewPresenterTest, public testing::WithParamInterface<SortCase> { };

// Names compare without letter case; amounts sort highest first. Task rows read "job/task".
TEST_P(LevelSortTest, ListsInTheOrderOfTheTag)
{
    // Clients, jobs and tasks differ in name case, notes, rates and surcharge, so each tag in the
    // table below yields a distinct order.
    OLAuftraggeber *beta = client(QStringLiteral("beta"));
    beta->setNotiz(QStringLiteral("a note"));
    beta->setStundensatz(Decimal::fromInt(50));
    OLAuftraggeber *alpha = client(QStringLiteral("Alpha"));
    alpha->setNotiz(QStringLiteral("b note"));
    alpha->setStundensatz(Decimal::fromInt(90));
    alpha->setZuschlag(Decimal::fromInt(5));
    OLAuftrag *zeta = job(QStringLiteral("zeta"), alpha);
    OLAuftrag *eta = job(QStringLiteral("Eta"), beta);
    eta->setStundensatz(Decimal::fromInt(100));
    task(QStringLiteral("b"), zeta);
    task(QStringLiteral("A"), eta)->setNotiz(QStringLiteral("z"));

    std::unique_ptr<LevelViewPresenter> view;
    switch (GetParam().level) {
    case LevelViewPresenter::Level::client:
        view = std::make_unique<ClientsViewPresenter>(*context, settings, dialogs);
        break;
    case LevelViewPresenter::Level::job:
        view = std::make_unique<JobsViewPresenter>(*context, settings, dialogs);
        break;
    case LevelViewPresenter::Level::task:
        view = std::make_unique<TasksViewPresenter>(*context, settings, dialogs);
        break;
    }
    view->pageWillAppear();
    view->sortChosenByUser(GetParam().tag);
    EXPECT_EQ(view->sortTag(), GetParam().tag);
    // The presenter's sort descriptors must equal the shared SortTags keys for that tag, so the
    // check covers the keys used, not only the order they produce.
    EXPECT_EQ(keysOf(view->list().sortDescriptors()),
        keysOf(SortTags::sortKeys(view->list().entityName(), GetParam().tag)));
    QStringList order;
    for (ManagedObject *object : view->list().arrangedObjects()) {
        const auto *level = static_cast<OLLevelEntity *>(object);
        // Task rows are labelled by their job, job rows by their client, and client rows by name
        // alone.
        if (const auto *onTask = dynamic_cast<const OLAufgabe *>(level))
            order << onTask->auftrag()->name() + "/" + onTask->name();
        else if (const auto *onJob = dynamic_cast<const OLAuftrag *>(level))
            order << onJob->auftraggeber()->name() + "/" + onJob->name();
        else
            order << level->name();
    }
    EXPECT_EQ(order, GetParam().order);
}

using L = LevelViewPresenter::Level;
// Tag 99 on clients still reads back as 99 from sortTag and lists Alpha before beta.
INSTANTIATE_TEST_SUITE_P(Tags, LevelSortTest,
    testing::Values(SortCase{L::client, 1, {"Alpha", "beta"}}, SortCase{L::client, 2, {"beta", "Alpha"}},
        SortCase{L::client, 3, {"Alpha", "beta"}}, SortCase{L::client, 4, {"Alpha", "beta"}},
        SortCase{L::client, 99, {"Alpha", "beta"}}, SortCase{L::job, 1, {"Alpha/zeta", "beta/Eta"}},
        SortCase{L::job, 2, {"beta/Eta", "Alpha/zeta"}}, SortCase{L::job, 3, {"beta/Eta", "Alpha/zeta"}},
        SortCase{L::job, 5, {"beta/Eta", "Alpha/zeta"}}, SortCase{L::job, 6, {"Alpha/zeta", "beta/Eta"}},
        SortCase{L::task, 1, {"Eta/A", "zeta/b"}}, SortCase{L::task, 2, {"Eta/A", "zeta/b"}},
        SortCase{L::task, 3, {"zeta/b", "Eta/A"}}, SortCase{L::task, 4, {"Eta/A", "zeta/b"}},
        SortCase{L::task, 5, {"zeta/b", "Eta/A"}}));

TEST_F(LevelViewPresenterTest, SortChoicesAreTitledTaggedOnceAndStartAtTheListsFirstOrder)
{
    ClientsViewPresenter clients(*context, settings, dialogs);
    JobsViewPresenter jobs(*context, settings, dialogs);
    TasksViewPresenter tasks(*context, settings, dialogs);
    for (const LevelViewPresenter *view : {static_cast<LevelViewPresenter *>(&clients),
             static_cast<LevelViewPresenter *>(&jobs), static_cast<LevelViewPresenter *>(&tasks)}) {
        // Collects the tags seen; insert returning false means two choices share a tag.
        std::set<int> tags;
        for (const LevelViewPresenter::SortChoice &choice : view->sortChoices()) {
            // A title key that Localization returns unchanged has no text of its own.
            EXPECT_NE(Localization::text(choice.titleKey), QString::fromLatin1(choice.titleKey));
            EXPECT_TRUE(tags.insert(choice.tag).second) << choice.tag;
        }
        EXPECT_TRUE(tags.contains(view->sortTag()));
        // Before any choice, each list sorts by the initial keys that SortTags gives for its
        // entity.
        EXPECT_EQ(keysOf(view->list().sortDescriptors()),
            keysOf(SortTags::initialSortKeys(view->list().entityName())));
    }
}

TEST_F(LevelViewPresenterTest, ChildButtonsMakeTheChildOfTheSelectionAndShowIt)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    ASSERT_TRUE(context->save());
    ClientsViewPresenter clients(*context, settings, dialogs);
    clients.setNavigation(&navigation);
    clients.pageWillAppear();
    EXPECT_EQ(clients.childActions(), std::vector<Child>{Child::newJob});
    // No client was chosen, so the new job goes under the first row, Acme, and is saved before
    // navigation shows it.
    clients.childActionPressed(Child::newJob);
    ASSERT_EQ(navigation.jobs.size(), 1u);
    EXPECT_EQ(navigation.jobs[0]->auftraggeber(), acme);
    EXPECT_FALSE(context->hasChanges());

    JobsViewPresenter jobs(*context, settings, dialogs);
    jobs.setNavigation(&navigation);
    jobs.pageWillAppear();
    jobs.selectAndShow(site);
    EXPECT_EQ(jobs.childActions(), std::vector<Child>({Child::newTask, Child::newRecord}));
    jobs.childActionPressed(Child::newTask);
    ASSERT_EQ(navigation.tasks.size(), 1u);
    EXPECT_EQ(navigation.tasks[0]->auftrag(), site);
    // The new record is made in one save, carries both the job and its client, and is left
    // running.
    EXPECT_EQ(savesDuring([&] { jobs.childActionPressed(Child::newRecord); }), 1);
    ASSERT_EQ(navigation.records.size(), 1u);
    EXPECT_EQ(navigation.records[0]->auftrag(), site);
    EXPECT_EQ(navigation.records[0]->auftraggeber(), acme);
    EXPECT_FALSE(navigation.records[0]->stopZeit()) << "the new record runs";
}

// Single-record mode ends the running record first; the new one is made in one save.
TEST_F(LevelViewPresenterTest, ANewRecordForATaskWhoseJobHasNoClientHasTheJobAndTaskButNoClient)
{
    OLAuftrag *site = job(QStringLiteral("Website"));
    OLAufgabe *design = task(QStringLiteral("Design"), site);
    OLEintrag *running = record(site, nullptr, localTime(2024, 3, 7, 9));
    ASSERT_TRUE(context->save());
    // Single-record mode is switched on in the shared settings instance, not in the fixture's
    // settings.
    OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(true);
    TasksViewPresenter view(*context, settings, dialogs);
    view.setNavigation(&navigation);
    view.pageWillAppear();
    view.selectAndShow(design);
    EXPECT_EQ(savesDuring([&] { view.childActionPressed(Child::newRecord); }), 1);
    ASSERT_EQ(navigation.records.size(), 1u);
    const OLEintrag *made = navigation.records[0];
    EXPECT_EQ(made->aufgabe(), design);
    EXPECT_EQ(made->auftrag(), site);
    EXPECT_EQ(made->auftraggeber(), nullptr);
    // The same single save both stops the record that was running and starts the new one.
    EXPECT_TRUE(running->stopZeit());
    EXPECT_FALSE(made->stopZeit());
}

TEST_F(LevelViewPresenterTest, ActionsNeedASelectionAndRowActionsActOnTheirRowOnly)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftraggeber *globex = client(QStringLiteral("Globex"));
    ASSERT_TRUE(context->save());
    ClientsViewPresenter view(*context, settings, dialogs);
    view.pageWillAppear();
    // On appearing, the first row is selected and reported as the row to show.
    EXPECT_EQ(view.selectedEntity(), acme) << "the first row is shown";
    EXPECT_EQ(view.rowToShow(), 0u);

    view.markButtonPressed();
    EXPECT_TRUE(acme->getMarkiert());
    view.archiveButtonPressed();
    EXPECT_TRUE(acme->getArchiviert());
    EXPECT_TRUE(context->hasChanges()) << "the buttons leave the save to the next one";

    // Row actions take a list index: row 1 is Globex.
    view.rowActionChosen(RowAction::archive, 1);
    EXPECT_TRUE(globex->getArchiviert());
    EXPECT_FALSE(context->hasChanges()) << "a row's action saves at once";
    view.rowActionChosen(RowAction::duplicate, 1);
    EXPECT_EQ(count<OLAuftraggeber>(), 3u);
    // The copy made from a row is not selected, so Acme stays selected.
    EXPECT_EQ(view.selectedEntity(), acme) << "a row's copy is not selected";
    view.rowActionChosen(RowAction::mark, 7);
    // Row 7 lies past the three rows, so mark and remove do nothing and raise no alert.
    view.rowActionChosen(RowAction::remove, 7);
    EXPECT_EQ(count<OLAuftraggeber>(), 3u);
    EXPECT_TRUE(dialogs.alerts.empty()) << "a row past the list does nothing";

    view.rowActionChosen(RowAction::remove, 1); // asks, and the unscripted answer cancels
    // Remove on a row selects that row before asking, so Globex stays selected after the cancel.
    EXPECT_EQ(view.selectedEntity(), globex);
    EXPECT_EQ(count<OLAuftraggeber>(), 3u);

    context->deleteObject(acme);
    context->deleteObject(globex);
    ASSERT_TRUE(context->save());
    for (ManagedObject *left : context->fetch(OLAuftraggeber::entityName))
        context->deleteObject(left);
    ASSERT_TRUE(context->save());
    view.updateView();
    // With every client deleted and saved, the refreshed page has no row to show and offers no
    // entity actions.
    EXPECT_FALSE(view.entityActionsOffered());
    EXPECT_EQ(view.rowToShow(), std::nullopt);
}

} // namespace
