/*
 * Drives RecordsViewPresenter as the view would. Records are built in the context, show calls
 * pageWillAppear, and user actions on filters, period, buttons and rows are then called. The tests
 * check the listed records, selection, period, filter indexes and context state. The clock is
 * fixed at Thursday 7 March 2024, 10:15, so New starts records at that moment and periods are
 * reckoned from that day. Several tests also check that actions leave nothing unsaved, that New
 * saves once, and that text typed in the form is handed over before any command acts.
 */
#include "presentation/RecordsViewPresenter.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/RecordFormPresenter.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/PeriodBounds.h"

#include <QTemporaryDir>

#include <functional>
#include <string_view>

namespace {

using Level = RecordsViewPresenter::FilterLevel;
using Kind = RecordsPeriod::Kind;

// Thursday 7 March 2024, 10:15; records are made before the view first shows.
class RecordsViewPresenterTest : public ModelTest {
protected:
    // now is a member, set before this body runs, and records built in a test already see the
    // fixed clock.
    RecordsViewPresenterTest() { Clock::fix(now); }

    void show() { view.pageWillAppear(); }
    OLEintrag *finished(OLAuftrag *onJob, Timestamp start, int minutes, OLAufgabe *onTask = nullptr)
    {
        // A finished record lasting the given minutes, converted to seconds.
        return record(onJob, onTask, start, start.addingSeconds(minutes * 60.0));
    }
    QStringList listedJobs() const
    {
        QStringList names;
        for (ManagedObject *object : view.records().arrangedObjects()) {
            // A record without a job shows as "-", so a job-less record still counts in the list.
            const OLAuftrag *onJob = static_cast<OLEintrag *>(object)->auftrag();
            names << (onJob ? onJob->name() : QStringLiteral("-"));
        }
        return names;
    }

    const Timestamp now = localTime(2024, 3, 7, 10, 15);
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    // Built last, after the settings and dialogs it takes.
    RecordsViewPresenter view{*context, settings, dialogs};
};

TEST_F(RecordsViewPresenterTest, AFirstShowWithoutRecordsCoversThePresentYearAndSelectsNothing)
{
    // With no records, a first show covers 1 January to the end of the present year. Nothing is
    // selected, so record actions are not offered and revenue totals 0.00.
    show();
    ASSERT_TRUE(view.period());
    EXPECT_EQ(view.period()->start(), localTime(2024, 1, 1));
    EXPECT_EQ(view.period()->stop(), endOfTheYear(now));
    EXPECT_FALSE(view.recordActionsOffered());
    EXPECT_EQ(view.totals().totalRevenueString, "0.00");
}

TEST_F(RecordsViewPresenterTest, AFirstShowRunsFromTheFirstStartToTheEndOfTodayAndSelectsTheLastRow)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    finished(site, localTime(2024, 2, 20, 9), 30);
    OLEintrag *last = finished(site, localTime(2024, 3, 6, 9), 30);
    show();
    // The period starts at the earliest record's start, 20 February 9:00, not at that day's
    // midnight.
    EXPECT_EQ(view.period()->start(), localTime(2024, 2, 20, 9));
    EXPECT_EQ(view.period()->stop(), endOfTheDay(now));
    // The selected record is the last row, the record of 6 March.
    EXPECT_EQ(view.selectedRecord(), last);
    EXPECT_EQ(view.records().arrangedObjects().size(), 2u);
}

// Three records of 20 minutes: decimal hours are rounded per record (0.33 each), the clock adds
// the seconds.
TEST_F(RecordsViewPresenterTest, TotalsFollowTheDecimalSettingAndTheListedRecordsOnly)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    acme->setStundensatz(Decimal::fromInt(60));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    for (int day : {4, 5, 6})
        finished(site, localTime(2024, 3, day, 9), 20);
    finished(site, localTime(2024, 2, 1, 9), 20); // outside the week chosen below
    show();
    view.periodChosenByUser(Kind::week);
    // The week of 7 March holds the records of 4, 5 and 6 March; the one of 1 February drops out.
    EXPECT_EQ(view.records().arrangedObjects().size(), 3u) << "the week of Thursday 7 March";
    // On the clock, 3 × 20 minutes give 01h 00m, and at 60 an hour the revenue is 60.00.
    EXPECT_EQ(view.totals().totalHoursString, "01h 00m");
    EXPECT_EQ(view.totals().totalRevenueString, "60.00");
    settings.setZeitFormatDezimal(true);
    // In decimal, each 20 minutes rounds to 0.33, so the total is 0.99 rather than 1.00.
    EXPECT_EQ(view.totals().totalHoursString, "0.99h");
}

// The task filter brings its job's and client's names along and narrows their lists; two clients
// of one name are one choice.
TEST_F(RecordsViewPresenterTest, ATaskChoiceSelectsItsJobAndClientByName)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    // A second client with the same name, so the client filter must treat them as one choice.
    OLAuftraggeber *twin = client(QStringLiteral("Acme"));
    OLAuftraggeber *other = client(QStringLiteral("Other"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    OLAuftrag *twinSite = job(QStringLiteral("Website"), twin);
    job(QStringLiteral("Hosting"), other);
    OLAufgabe *design = task(QStringLiteral("Design"), twinSite);
    // Two Design tasks on the two Websites, each with a record, plus a third record on site
    // without a task.
    finished(site, localTime(2024, 3, 5, 9), 30, task(QStringLiteral("Design"), site));
    finished(twinSite, localTime(2024, 3, 5, 11), 30, design);
    finished(site, localTime(2024, 3, 5, 13), 30);
    show();

    const QStringList tasks = view.filterTitles(Level::task);
    // Design is one title for both tasks, so choosing it lists the records of both.
    view.filterChosenByUser(Level::task, int(tasks.indexOf(QStringLiteral("Design"))));
    EXPECT_EQ(view.filterTitles(Level::client).value(view.filterIndex(Level::client)), "Acme");
    EXPECT_EQ(view.filterTitles(Level::job).value(view.filterIndex(Level::job)), "Website");
    // Item 0 is the "any job" item; the jobs of both Acme clients follow, and Other's Hosting is
    // left out.
    EXPECT_EQ(view.filterTitles(Level::job), QStringList({"Records of any job", "Website", "Website"}))
        << "the jobs of the clients named Acme";
    EXPECT_EQ(listedJobs(), QStringList({"Website", "Website"})) << "both Design records, not the third";

    // Client item 0 means any client.
    view.filterChosenByUser(Level::client, 0);
    EXPECT_EQ(view.filterIndex(Level::job), 0) << "a client choice resets job and task";
    EXPECT_EQ(view.filterIndex(Level::task), 0);
    EXPECT_EQ(view.records().arrangedObjects().size(), 3u);
}

TEST_F(RecordsViewPresenterTest, ANewRecordIsBookedOnTheFilterChoicesAndStaysListed)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    finished(site, localTime(2024, 3, 5, 9), 30);
    finished(job(QStringLiteral("Hosting"), client(QStringLiteral("Other"))), localTime(2024, 3, 5, 10), 30);
    show();
    // The job filter is set to Website, so Other's Hosting record drops from the list.
    view.filterChosenByUser(
        Level::job, int(view.filterTitles(Level::job).indexOf(QStringLiteral("Website"))));
    view.newButtonPressed();
    OLEintrag *made = view.selectedRecord();
    ASSERT_TRUE(made);
    // New books the running record on the chosen job, so it stays in the filtered list next to the
    // existing Website record.
    EXPECT_EQ(made->auftrag(), site);
    EXPECT_FALSE(made->stopZeit());
    EXPECT_EQ(listedJobs(), QStringList({"Website", "Website"}));
    EXPECT_FALSE(context->hasChanges());
}

// New books the record on the most specific choice, so that it is listed and selected at once, in
// one save: under a client alone it is filed under that client without a job, and the job can be
// chosen in the form afterwards.
// New makes a record that starts now: a period shown that does not hold the present moves to hold it,
// so the record made is listed and selected instead of hidden (pressing again would make more).
TEST_F(RecordsViewPresenterTest, ANewRecordIsShownWhateverPeriodWasShown)
{
    // One record on 5 March, so a first show holds now; each case then moves away from it.
    finished(job(QStringLiteral("Website"), client(QStringLiteral("Acme"))), localTime(2024, 3, 5, 9), 30);
    show();
    using Kind = RecordsPeriod::Kind;
    // The free period first: once a kind is chosen, editing the pickers keeps it.
    const struct {
        const char *name;
        std::function<void()> shown;
        Kind kind;
        std::optional<Timestamp> keptStart;
    } cases[] = {
        {"free days in the past",
            [&] {
                // 1 to 31 January, a free period that excludes 7 March.
                view.filterStartEditedByUser(localTime(2024, 1, 1));
                view.filterStopEditedByUser(localTime(2024, 1, 31));
            },
            Kind::free, localTime(2024, 1, 1)},
        {"the week before",
            [&] {
                view.periodChosenByUser(Kind::week);
                view.periodMovedByUser(-1);
            },
            Kind::week, std::nullopt},
        {"next year",
            [&] {
                view.periodChosenByUser(Kind::year);
                view.periodMovedByUser(1);
            },
            Kind::year, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.shown();
        // The shown period must exclude now; otherwise the case proves nothing.
        ASSERT_FALSE(view.period()->start() <= now && now <= view.period()->stop());
        view.newButtonPressed();
        OLEintrag *made = view.selectedRecord();
        ASSERT_TRUE(made) << "the new record is listed and selected";
        EXPECT_FALSE(made->stopZeit());
        // New makes a record that starts now, and the period has moved to hold it.
        EXPECT_TRUE(view.period()->start() <= now && now <= view.period()->stop());
        EXPECT_EQ(view.period()->kind(), c.kind) << "the kind of period stays";
        if (c.keptStart)
            EXPECT_EQ(view.period()->start(), *c.keptStart) << "a free period is widened, not replaced";
        // Stops and saves the new record, so the next case starts with nothing running and nothing
        // unsaved.
        made->setStopZeit(now);
        ASSERT_TRUE(context->save());
    }
}

// A record made in another view (a job's new record) is listed and selected however the filter
// stood; a filter that shows it already stays as it was.
TEST_F(RecordsViewPresenterTest, ARecordMadeElsewhereIsShownWhateverTheFilterShowed)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    OLAuftrag *hosting = job(QStringLiteral("Hosting"), client(QStringLiteral("Other")));
    finished(site, localTime(2024, 3, 5, 9), 30);
    finished(hosting, localTime(2024, 3, 5, 10), 30);
    show();
    const struct {
        const char *name;
        std::function<void()> shown;
        OLAuftrag *onJob;
        int clientIndexAfter; // the client filter's item afterwards
    } cases[] = {
        {"another client chosen, the week before, only marked",
            [&] {
                // Another client, last week, and only marked records: none of these would list a
                // new unmarked record on Acme's Website today.
                view.filterChosenByUser(
                    Level::client, int(view.filterTitles(Level::client).indexOf(QStringLiteral("Other"))));
                view.periodChosenByUser(Kind::week);
                view.periodMovedByUser(-1);
                view.onlyMarkedChangedByUser(true);
            },
            site, 0},
        {"its own client chosen",
            [&] {
                view.filterChosenByUser(
                    Level::client, int(view.filterTitles(Level::client).indexOf(QStringLiteral("Acme"))));
            },
            site, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.shown();
        // Made directly in the context, as another view would make it: the client, the job and no
        // task.
        Result<OLEintrag *> made = OLEintrag::erstelleNeuenEintragFuerAuftraggeber(
            c.onJob->auftraggeber(), c.onJob, nullptr, *context);
        ASSERT_TRUE(made);
        view.showRecord(made.value());
        EXPECT_EQ(view.selectedRecord(), made.value());
        // In the first case, the client filter falls back to item 0 and only marked is cleared. In
        // the second, Acme's own item 1 stays, because Acme sorts directly after the "any" item at
        // 0.
        EXPECT_EQ(view.filterIndex(Level::client), c.clientIndexAfter);
        EXPECT_FALSE(view.onlyMarkedBox());
        made.value()->setStopZeit(now);
        ASSERT_TRUE(context->save());
    }
}

TEST_F(RecordsViewPresenterTest, ANewRecordUnderEveryFilterIsListedSelectedAndSavedOnce)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme Corp"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    OLAufgabe *design = task(QStringLiteral("Design"), site);
    finished(site, localTime(2024, 3, 5, 9), 30, design);
    finished(job(QStringLiteral("Hosting"), client(QStringLiteral("Other"))), localTime(2024, 3, 5, 10), 30);
    show();
    int saves = 0;
    // Counts every save result the context reports.
    const ObjectContext::Token counting = context->addSaveResultObserver([&](const Status &) { ++saves; });

    const struct {
        Level level;
        const char *name;
        OLAuftrag *job;
        OLAufgabe *task;
    } cases[] = {
        {Level::job, "Website", site, nullptr},
        {Level::task, "Design", site, design},
        {Level::client, "Acme Corp", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from any client and then picks its level's item by title.
        view.filterChosenByUser(Level::client, 0);
        view.filterChosenByUser(c.level, int(view.filterTitles(c.level).indexOf(QString::fromUtf8(c.name))));
        const std::size_t listed = view.records().arrangedObjects().size();
        saves = 0;
        view.newButtonPressed();
        OLEintrag *made = view.selectedRecord();
        ASSERT_TRUE(made) << "the new record is listed and selected";
        EXPECT_FALSE(made->stopZeit());
        // The new record lands under Acme Corp at every level; a client-only choice leaves job and
        // task empty.
        EXPECT_EQ(made->auftraggeber(), acme);
        EXPECT_EQ(made->auftrag(), c.job);
        EXPECT_EQ(made->aufgabe(), c.task);
        EXPECT_EQ(view.records().arrangedObjects().size(), listed + 1);
        // Exactly one save per press, even though the record is made, booked and listed.
        EXPECT_EQ(saves, 1) << "one action, one save";
        EXPECT_FALSE(context->hasChanges());
    }

    // Under the client alone, the job is chosen in the form and the record stays in the list.
    view.filterChosenByUser(
        Level::client, int(view.filterTitles(Level::client).indexOf(QStringLiteral("Acme Corp"))));
    view.newButtonPressed();
    OLEintrag *made = view.selectedRecord();
    ASSERT_TRUE(made);
    RecordFormPresenter form(settings);
    form.setRecord(made);
    const std::vector<RecordFormPresenter::Item> jobs = form.jobItems();
    // Picks Acme's Website in the form; the record keeps its selection in the view, which still
    // filters on Acme Corp.
    ASSERT_TRUE(form.jobChosenByUser(jobs[std::size_t(RecordFormPresenter::indexOf(jobs, site))]));
    EXPECT_EQ(made->auftrag(), site);
    EXPECT_EQ(view.selectedRecord(), made);
    context->removeSaveResultObserver(counting);
}

// What is typed in the form belongs to the record it was typed for: every command hands it over
// first, while that record is still selected, and does nothing when it is refused.
TEST_F(RecordsViewPresenterTest, EveryCommandHandsOverWhatIsTypedFirst)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    finished(site, localTime(2024, 3, 5, 9), 30);
    // Running and started after the finished record, so it is the last row and the one a first
    // show selects.
    OLEintrag *typedFor = record(site, nullptr, localTime(2024, 3, 6, 9)); // running
    show();
    bool taken = true;
    std::vector<OLEintrag *> shownAtHandOver;
    // Notes the record selected at each hand-over and answers with taken.
    view.setTypedTextHandler([&] {
        shownAtHandOver.push_back(view.selectedRecord());
        return taken;
    });
    // Twenty alerts answered with 1, which cancels a delete, enough for every delete in both
    // loops.
    dialogs.alertAnswers = std::deque<int>(20, 1); // every delete cancelled

    // The first listed row, the finished record, for the row-picking command.
    ManagedObject *firstRow[] = {view.records().arrangedObjects().front()};
    const struct {
        const char *name;
        std::function<void()> command;
    } commands[] = {
        {"new", [&] { view.newButtonPressed(); }},
        {"duplicate", [&] { view.duplicateButtonPressed(); }},
        {"mark", [&] { view.markButtonPressed(); }},
        {"archive", [&] { view.archiveButtonPressed(); }},
        {"delete", [&] { view.deleteButtonPressed(); }},
        {"stop", [&] { view.stopButtonPressed(); }},
        {"stop at start", [&] { view.copyStartButtonPressed(); }},
        {"row button", [&] { view.rowStartStopPressed(0); }},
        {"row menu", [&] { view.rowActionChosen(RecordsViewPresenter::RowAction::duplicate, 0); }},
        {"row picked", [&] { view.rowsSelectedByUser(firstRow); }},
        {"client filter", [&] { view.filterChosenByUser(Level::client, 1); }},
        {"period", [&] { view.periodChosenByUser(Kind::week); }},
        {"period moved", [&] { view.periodMovedByUser(-1); }},
        {"sort", [&] { view.sortChosenByUser(3); }},
        {"only marked", [&] { view.onlyMarkedChangedByUser(true); }},
        {"leaving the view", [&] { view.pageWillDisappear(); }},
    };
    // Refused: nothing changes.
    taken = false;
    const std::size_t records = count<OLEintrag>();
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        // Leaving the view cannot be refused, so it is left out of the refused round.
        if (std::string_view(c.name) == "leaving the view")
            continue; // the view is left whatever was typed
        shownAtHandOver.clear();
        c.command();
        // Each refused command handed over exactly once, with typedFor selected. Afterwards
        // nothing changes: the selection, the record count, the running record, its marks, the
        // period shift and the client filter.
        EXPECT_EQ(shownAtHandOver, std::vector<OLEintrag *>{typedFor});
        EXPECT_EQ(view.selectedRecord(), typedFor);
        EXPECT_EQ(count<OLEintrag>(), records);
        EXPECT_FALSE(typedFor->stopZeit());
        EXPECT_FALSE(typedFor->getMarkiert());
        EXPECT_FALSE(typedFor->getArchiviert());
        EXPECT_EQ(view.period()->shift(), 0);
        EXPECT_EQ(view.filterIndex(Level::client), 0);
    }
    // Taken: each command hands over first, to the record selected before it.
    taken = true;
    // Each taken command hands over exactly once, to the record selected just before it, which
    // earlier commands may have changed.
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        OLEintrag *selected = view.selectedRecord();
        shownAtHandOver.clear();
        c.command();
        ASSERT_EQ(shownAtHandOver.size(), 1u);
        EXPECT_EQ(shownAtHandOver.front(), selected);
    }
}

TEST_F(RecordsViewPresenterTest, ButtonsAndRowActionsActOnTheirRecords)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    OLEintrag *first = finished(site, localTime(2024, 3, 5, 9), 30);
    OLEintrag *second = finished(site, localTime(2024, 3, 6, 9), 30);
    second->setMarkiert(true);
    ASSERT_TRUE(context->save());
    show();

    ManagedObject *both[] = {first, second};
    // Both records are selected, with only the second marked.
    view.records().setSelectedObjects(both);
    view.markButtonPressed();
    EXPECT_TRUE(first->getMarkiert());
    // Marking flips each selected record on its own, rather than setting one state for all.
    EXPECT_FALSE(second->getMarkiert()) << "each flips on its own";

    // The list has two rows, so row 5 is out of range and ignored.
    view.rowActionChosen(RecordsViewPresenter::RowAction::archive, 5);
    EXPECT_FALSE(first->getArchiviert()) << "a row past the list does nothing";
    view.rowActionChosen(RecordsViewPresenter::RowAction::archive, 0);
    EXPECT_TRUE(first->getArchiviert());
    EXPECT_FALSE(context->hasChanges()) << "a row's archive saves at once";

    // Alert answer 1 cancels the delete and 0 confirms it.
    dialogs.alertAnswers = {1};
    view.rowActionChosen(RecordsViewPresenter::RowAction::remove, 1);
    EXPECT_EQ(view.records().arrangedObjects().size(), 2u) << "cancelled";
    dialogs.alertAnswers = {0};
    view.rowActionChosen(RecordsViewPresenter::RowAction::remove, 1);
    EXPECT_EQ(view.records().arrangedObjects().size(), 1u);
}

TEST_F(RecordsViewPresenterTest, StopAndCopyStartActOnARunningRecordOnly)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    OLEintrag *running = record(site, nullptr, localTime(2024, 3, 7, 9));
    show();
    // A running record, started at 9:00 today.
    view.selectRecord(running);
    EXPECT_TRUE(view.stopActionsOffered());
    // Copying the start stops the record at its start, so it has no length and the stop actions
    // are withdrawn.
    view.copyStartButtonPressed();
    EXPECT_FALSE(view.stopActionsOffered());
    EXPECT_EQ(running->stopZeit(), running->startZeit());
    view.stopButtonPressed();
    EXPECT_EQ(running->stopZeit(), running->startZeit()) << "a finished record does not stop again";

    running->setStopZeit(std::nullopt);
    view.stopButtonPressed();
    // With the stop cleared, Stop sets it to the fixed now, 10:15.
    EXPECT_EQ(running->stopZeit(), localTime(2024, 3, 7, 10, 15));
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(RecordsViewPresenterTest, WeekThenPreviousTwiceShowsTheWeekTwoWeeksBack)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    // One record in the week two before the week of 7 March, one in the week before that week.
    finished(site, localTime(2024, 2, 21, 9), 30);
    finished(site, localTime(2024, 3, 6, 9), 30);
    show();
    view.periodChosenByUser(Kind::week);
    view.periodMovedByUser(-1);
    view.periodMovedByUser(-1);
    // Two steps back from the present week give a shift of -2 and list only the record of 21
    // February.
    EXPECT_EQ(view.period()->shift(), -2);
    ASSERT_EQ(view.records().arrangedObjects().size(), 1u);
    EXPECT_EQ(static_cast<OLEintrag *>(view.records().arrangedObjects().front())->startZeit(),
        localTime(2024, 2, 21, 9));
}

} // namespace
