#include "presentation/RecordsViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/SortTags.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <algorithm>

namespace {

QString nameOf(const ManagedObject *object)
{
    return static_cast<const OLLevelEntity *>(object)->name();
}

} // namespace

RecordsViewPresenter::RecordsViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs)
    : RecordListPresenter(mainContext, settings, dialogs)
    , clientFilter_(
          mainContext, std::string(OLAuftraggeber::entityName), "DROPDOWN_DEFAULT_RECORDS_OF_ANY_CLIENT")
    , jobFilter_(mainContext, std::string(OLAuftrag::entityName), "DROPDOWN_DEFAULT_RECORDS_OF_ANY_JOB")
    , taskFilter_(mainContext, std::string(OLAufgabe::entityName), "DROPDOWN_DEFAULT_RECORDS_OF_ANY_TASK")
{
}

FilterDropdown &RecordsViewPresenter::dropdown(FilterLevel level)
{
    switch (level) {
    case FilterLevel::client:
        return clientFilter_;
    case FilterLevel::job:
        return jobFilter_;
    case FilterLevel::task:
        break;
    }
    return taskFilter_;
}

ListController &RecordsViewPresenter::filterList(FilterLevel level)
{
    return dropdown(level).list();
}

void RecordsViewPresenter::updateView()
{
    giveDefaultPredicates();
    if (!period_) {
        // The first filter hides archived records when the setting says so.
        readBoxesFromSettings();
        initialiseFirstPeriod();
    }
    RecordListPresenter::updateView();
}

// Lists without a narrowing show every object of their entity, archived ones as the setting says.
void RecordsViewPresenter::giveDefaultPredicates()
{
    const bool hide = settings().versteckeArchivierteObjekte();
    for (FilterDropdown *dropdown : {&clientFilter_, &jobFilter_, &taskFilter_})
        if (!dropdown->narrowed())
            dropdown->listEveryObject(hide);
}

// The first show lists every record from the first one's start to the last one's stop, but never
// less than today; without records, the present year. First and last are those of the list's first
// order (start, then stop; an absent time first), found without sorting every record.
void RecordsViewPresenter::initialiseFirstPeriod()
{
    const Timestamp now = Clock::now();
    const std::vector<ManagedObject *> all = mainContext().fetch(OLEintrag::entityName);
    if (all.empty()) {
        period_.emplace(beginOfTheYear(now), endOfTheYear(now));
    } else {
        // One pass, each record's times read once: the first of the least and the last of the
        // greatest, as a stable sort would place them.
        const auto order = [](const ManagedObject *object) {
            const auto *record = static_cast<const OLEintrag *>(object);
            return std::pair(record->startZeit(), record->stopZeit());
        };
        auto first = order(all.front());
        auto last = first;
        for (auto it = all.begin() + 1; it != all.end(); ++it) {
            auto key = order(*it);
            if (key < first)
                first = key;
            else if (!(key < last))
                last = key;
        }
        const std::optional<Timestamp> firstStart = first.first;
        const std::optional<Timestamp> lastStop = last.second;
        period_.emplace(firstStart && *firstStart < now ? *firstStart : beginOfTheDay(now),
            lastStop && *lastStop > now ? *lastStop : endOfTheDay(now));
    }
    setzeFilterPredicates();
}

ManagedObject *RecordsViewPresenter::chosenObject(FilterLevel level)
{
    return dropdown(level).chosenObject();
}

void RecordsViewPresenter::setzeFilterPredicates()
{
    if (!period_)
        return;
    ManagedObject *const picks[] = {
        chosenObject(FilterLevel::client), chosenObject(FilterLevel::job), chosenObject(FilterLevel::task)};
    const RecordsFilter::Choice choice{static_cast<OLAuftraggeber *>(picks[0]),
        static_cast<OLAuftrag *>(picks[1]), static_cast<OLAufgabe *>(picks[2])};
    const RecordsFilter::Outcome outcome
        = RecordsFilter::compose(choice, *period_, {hideArchivedBox(), onlyMarkedBox()});
    jobFilter_.list().setFilterPredicate(outcome.jobs);
    taskFilter_.list().setFilterPredicate(outcome.tasks);
    giveDefaultPredicates();
    // The first filter brings the list's first order along, so the records are sorted once.
    if (records().sortDescriptors().empty())
        records().setFilterPredicateAndSortDescriptors(
            outcome.records, SortTags::initialSortKeys(OLEintrag::entityName));
    else
        records().setFilterPredicate(outcome.records);

    // A pick keeps its identity while its name is the one chosen; names the choice brought along
    // select by title.
    const std::pair<FilterDropdown *, const std::optional<QString> *> levels[]
        = {{&clientFilter_, &outcome.clientName}, {&jobFilter_, &outcome.jobName},
            {&taskFilter_, &outcome.taskName}};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        auto [kept, name] = levels[i];
        kept->choose(picks[i] && *name && nameOf(picks[i]) == **name ? picks[i] : nullptr, *name);
    }
    selectLastRecord();
}

QStringList RecordsViewPresenter::filterTitles(FilterLevel level)
{
    return dropdown(level).titles();
}

int RecordsViewPresenter::filterIndex(FilterLevel level)
{
    return dropdown(level).index();
}

// A choice resets the dropdowns below it to any.
void RecordsViewPresenter::filterChosenByUser(FilterLevel level, int index)
{
    if (!commitEditing())
        return tellView();
    dropdown(level).pick(index);
    if (level == FilterLevel::client)
        jobFilter_.chooseAny();
    if (level != FilterLevel::task)
        taskFilter_.chooseAny();
    setzeFilterPredicates();
    updateView();
}

// The period buttons and pickers narrow the list; the totals follow it at once.
void RecordsViewPresenter::periodChosenByUser(RecordsPeriod::Kind kind)
{
    if (!period_ || !commitEditing())
        return;
    period_->choose(kind, Clock::now());
    refreshAfterFilterChange();
}

void RecordsViewPresenter::periodMovedByUser(int step)
{
    if (!period_ || !commitEditing())
        return;
    period_->move(step, Clock::now());
    refreshAfterFilterChange();
}

void RecordsViewPresenter::filterStartEditedByUser(Timestamp start)
{
    if (!period_ || !commitEditing())
        return;
    period_->editStart(start);
    refreshAfterFilterChange();
}

void RecordsViewPresenter::filterStopEditedByUser(Timestamp stop)
{
    if (!period_ || !commitEditing())
        return;
    period_->editStop(stop);
    refreshAfterFilterChange();
}

void RecordsViewPresenter::refreshAfterFilterChange()
{
    setzeFilterPredicates();
    tellView();
}

std::span<const RecordsViewPresenter::SortChoice> RecordsViewPresenter::sortChoices()
{
    static constexpr SortChoice choices[] = {{"RECORDS_SORT_START", 1}, {"RECORDS_SORT_STOP", 2},
        {"RECORDS_SORT_DURATION", 3}, {"RECORDS_SORT_CLIENT", 4}, {"RECORDS_SORT_JOB", 5},
        {"RECORDS_SORT_TASK", 6}, {"RECORDS_SORT_RATE", 7}, {"RECORDS_SORT_REVENUE", 8}};
    return choices;
}

void RecordsViewPresenter::sortChosenByUser(int tag)
{
    if (!commitEditing())
        return;
    records().setSortDescriptors(SortTags::sortKeys(OLEintrag::entityName, tag));
    selectLastRecord();
}

void RecordsViewPresenter::setExportViewMode(bool on)
{
    // The export view selects nothing: what is typed goes to its record first, taken or not.
    static_cast<void>(commitEditing());
    exportViewMode_ = on;
    selectLastRecord();
    tellView();
}

void RecordsViewPresenter::bringIntoList(OLEintrag &record)
{
    if (!period_)
        updateView();
    const std::vector<ManagedObject *> &listed = records().arrangedObjects();
    if (std::ranges::find(listed, &record) != listed.end())
        return;
    for (FilterDropdown *choice : {&clientFilter_, &jobFilter_, &taskFilter_})
        choice->chooseAny();
    if (onlyMarkedBox())
        onlyMarkedChangedByUser(false);
    if (period_ && record.startZeit())
        period_->reach(*record.startZeit());
    setzeFilterPredicates();
}

// A new record is booked on what the filter dropdowns show, so that it stays in the list, in one
// save: a task brings its own job, a job its own client.
void RecordsViewPresenter::newButtonPressed()
{
    if (!commitEditing())
        return;
    auto *task = static_cast<OLAufgabe *>(chosenObject(FilterLevel::task));
    auto *job = task && task->auftrag() ? task->auftrag()
                                        : static_cast<OLAuftrag *>(chosenObject(FilterLevel::job));
    auto *client = job && job->auftraggeber()
        ? job->auftraggeber()
        : static_cast<OLAuftraggeber *>(chosenObject(FilterLevel::client));
    Result<OLEintrag *> made
        = OLEintrag::erstelleNeuenEintragFuerAuftraggeber(client, job, task, mainContext());
    if (!made)
        return; // the save-failure notice shows why; the record stays pending
    // A period that does not hold the present would hide the record just made.
    if (period_ && made.value()->startZeit() && period_->reach(*made.value()->startZeit()))
        refreshAfterFilterChange();
    selectRecord(made.value());
}
