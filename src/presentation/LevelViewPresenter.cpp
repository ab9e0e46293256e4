/*
 * Drives the clients, jobs and tasks views from one class: the Level given at construction picks,
 * through switches, the listed entity, the sort choices, the cast used when duplicating, the
 * delete question's wording and the child buttons. The list's observer and updateView both point
 * the form at selectedEntity() before the view is told, so form and selection stay in step. The
 * user commands first call commitEditing() and stop when a field refuses its text; filter, sort
 * and row choices then call tellView() so the widget returns to what the presenter still holds.
 */
#include "presentation/LevelViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/SortTags.h"
#include "presentation/EditorNavigation.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"

#include <QtGlobal>

#include <algorithm>
#include <unordered_set>

namespace {

// The task entity is the fall-through after the switch, so any Level other than client or job
// lists tasks.
std::string_view entityOf(LevelViewPresenter::Level level)
{
    switch (level) {
    case LevelViewPresenter::Level::client:
        return OLAuftraggeber::entityName;
    case LevelViewPresenter::Level::job:
        return OLAuftrag::entityName;
    case LevelViewPresenter::Level::task:
        break;
    }
    return OLAufgabe::entityName;
}

// The tag each list starts with: the choice whose order the list's first order is.
int initialSortTag(LevelViewPresenter::Level level)
{
    // Clients start on tag 1 and jobs and tasks on tag 2, which in sortChoices() are the
    // LEVELS_SORT_NAME items, so the sort dropdown first shows the name choice.
    return level == LevelViewPresenter::Level::client ? 1 : 2;
}

// Only toggles the flag on the object; nothing is saved here, so each caller decides whether to
// save at once or leave it to the context's next save.
void flip(OLLevelEntity &entity, bool archive)
{
    if (archive)
        entity.setArchiviert(!entity.getArchiviert());
    else
        entity.setMarkiert(!entity.getMarkiert());
}

} // namespace

// The client filter's "any" title key depends on the level, the task view's wording differing from
// the job view's; both dropdowns are built for every level, and filterLevels() decides which are
// shown.
LevelViewPresenter::LevelViewPresenter(Level level, ObjectContext &mainContext,
    OLBenutzerEinstellungen &settings, Dialogs &dialogs, QString storePath)
    : WorkspaceViewPresenter(mainContext, settings, dialogs)
    , level_(level)
    , list_(mainContext, std::string(entityOf(level)))
    , clientFilter_(mainContext, std::string(OLAuftraggeber::entityName),
          level == Level::task ? "DROPDOWN_DEFAULT_TASKS_OF_ANY_CLIENT"
                               : "DROPDOWN_DEFAULT_JOBS_OF_ANY_CLIENT")
    , jobFilter_(mainContext, std::string(OLAuftrag::entityName), "DROPDOWN_DEFAULT_TASKS_OF_ANY_JOB")
    , form_(settings, std::move(storePath))
    , sortTag_(initialSortTag(level))
{
    // These keys belong to the tag stored in sortTag_ by initialSortTag, so the list's order and
    // the dropdown's item agree from the start.
    list_.setSortDescriptors(SortTags::initialSortKeys(entityOf(level)));
    // The change kind is ignored: any list change re-points the form at the current selection
    // before the view is told, so the form never keeps an entity that is no longer selected.
    list_.setObserver([this](ListController::Change) {
        form_.setEntity(selectedEntity());
        tellView();
    });
}

LevelViewPresenter::~LevelViewPresenter() = default;

void LevelViewPresenter::pageWillAppear()
{
    WorkspaceViewPresenter::pageWillAppear();
    // The base class runs first, then the filters are applied, then the view reads the result.
    setzeFilterPredicates();
    tellView();
}

void LevelViewPresenter::updateView()
{
    // Filter lists get their defaults before the form follows the selection; the base refresh
    // comes last.
    giveDefaultFilterPredicates();
    form_.setEntity(selectedEntity());
    WorkspaceViewPresenter::updateView();
}

ListController &LevelViewPresenter::filterList(FilterLevel level)
{
    return dropdown(level).list();
}

void LevelViewPresenter::giveDefaultFilterPredicates()
{
    // The client filter is reset on every refresh; the job filter only while it has no narrowing,
    // so a narrowed job list survives a refresh.
    const bool hide = settings().versteckeArchivierteObjekte();
    clientFilter_.listEveryObject(hide);
    if (!jobFilter_.narrowed())
        jobFilter_.listEveryObject(hide);
}

QStringList LevelViewPresenter::filterTitles(FilterLevel level)
{
    return dropdown(level).titles();
}

ManagedObject *LevelViewPresenter::chosenObject(FilterLevel level)
{
    return dropdown(level).chosenObject();
}

int LevelViewPresenter::filterIndex(FilterLevel level)
{
    return dropdown(level).index();
}

void LevelViewPresenter::filterChosenByUser(FilterLevel filter, int index)
{
    // A refused text leaves the dropdown's previous item in force; telling the view puts the
    // widget back on it.
    if (!commitEditing())
        return tellView();
    // Order matters: the pick is stored, the subclass reacts to it, the predicates are rebuilt
    // from the dropdowns, then the view is refreshed.
    dropdown(filter).pick(index);
    filterChanged(filter);
    setzeFilterPredicates();
    updateView();
}

std::span<const LevelViewPresenter::SortChoice> LevelViewPresenter::sortChoices() const
{
    // Tags are SortTags' numbers for each entity, so titles and tags are not one-to-one across
    // levels: name is tag 1 for clients but tag 2 for jobs and tasks.
    static constexpr SortChoice clients[] = {{"LEVELS_SORT_NAME", 1}, {"LEVELS_SORT_NOTE", 2},
        {"LEVELS_SORT_RATE", 3}, {"LEVELS_SORT_SURCHARGE", 4}, {"LEVELS_SORT_DEDUCTION", 5}};
    // Tag 3 of the jobs would sort by a task name, which a job lacks; the dropdown leaves it out.
    static constexpr SortChoice jobs[]
        = {{"LEVELS_SORT_CLIENT", 1}, {"LEVELS_SORT_NAME", 2}, {"LEVELS_SORT_NOTE", 4},
            {"LEVELS_SORT_RATE", 5}, {"LEVELS_SORT_SURCHARGE", 6}, {"LEVELS_SORT_DEDUCTION", 7}};
    static constexpr SortChoice tasks[]
        = {{"LEVELS_SORT_JOB", 1}, {"LEVELS_SORT_NAME", 2}, {"LEVELS_SORT_NOTE", 3}, {"LEVELS_SORT_RATE", 4},
            {"LEVELS_SORT_SURCHARGE", 5}, {"LEVELS_SORT_DEDUCTION", 6}};
    switch (level_) {
    case Level::client:
        return clients;
    case Level::job:
        return jobs;
    case Level::task:
        break;
    }
    return tasks;
}

void LevelViewPresenter::sortChosenByUser(int tag)
{
    if (!commitEditing())
        return tellView();
    // Stored before re-sorting so sortTag() reports the new choice; after the new order the
    // selection goes to the first row.
    sortTag_ = tag;
    list_.setSortDescriptors(SortTags::sortKeys(entityOf(level_), tag));
    selectAndShowFirstRow();
    updateView();
}

bool LevelViewPresenter::entityActionsOffered() const
{
    // Whether the form panel, rather than the nothing-selected panel, is shown for the list
    // decides every entity action.
    return displayPanelFor(list_) == DisplayPanel::form;
}

OLLevelEntity *LevelViewPresenter::selectedEntity() const
{
    if (!entityActionsOffered())
        return nullptr;
    // Reached only after the panel check; with several rows selected the form gets the first of
    // them.
    return static_cast<OLLevelEntity *>(list_.selectedObjects().front());
}

void LevelViewPresenter::rowsSelectedByUser(std::span<ManagedObject *const> rows)
{
    if (!commitEditing())
        return tellView(); // the list shows the entity whose field refused what was typed
    list_.setSelectedObjects(rows);
}

void LevelViewPresenter::selectAndShow(OLLevelEntity *entity)
{
    // A one-element array gives the span the list expects, replacing any earlier selection.
    ManagedObject *only[] = {entity};
    list_.setSelectedObjects(only);
    form_.setEntity(selectedEntity());
    tellView();
}

void LevelViewPresenter::selectAndShowFirstRow()
{
    // With an empty list the selection is cleared instead of pointing at row 0.
    list_.setSelectionIndex(list_.arrangedObjects().empty() ? ListController::noSelection : 0);
}

std::optional<std::size_t> LevelViewPresenter::rowToShow() const
{
    // No row while the nothing-selected panel is shown; otherwise the list's selection index.
    if (!entityActionsOffered())
        return std::nullopt;
    return list_.selectionIndex();
}

// A made entity that the filter dropdowns leave out would be made for nobody to see: the
// dropdowns go back to any then.
void LevelViewPresenter::showMade(OLLevelEntity *entity)
{
    // Applying the predicates again lets the new entity be tested against them.
    if (list_.filterPredicate())
        setzeFilterPredicates();
    const std::vector<ManagedObject *> &listed = list_.arrangedObjects();
    // Both dropdowns return to any only when the entity is missing and a dropdown has a chosen
    // object; with both on any the filters stay as they are.
    if (std::ranges::find(listed, entity) == listed.end()
        && (clientFilter_.chosenName() || jobFilter_.chosenName())) {
        clientFilter_.chooseAny();
        jobFilter_.chooseAny();
        setzeFilterPredicates();
    }
    selectAndShow(entity);
}

Result<ManagedObject *> LevelViewPresenter::duplicate(const OLLevelEntity &source)
{
    // Turns a Result of a concrete entity pointer into one of ManagedObject*, passing an error on
    // unchanged.
    const auto made = [](auto result) -> Result<ManagedObject *> {
        if (!result)
            return result.error();
        return static_cast<ManagedObject *>(result.value());
    };
    // The cast follows level_, so source must be of the level's entity type.
    switch (level_) {
    case Level::client:
        return made(static_cast<const OLAuftraggeber &>(source).duplizieren(mainContext()));
    case Level::job:
        return made(static_cast<const OLAuftrag &>(source).duplizieren(mainContext()));
    case Level::task:
        break;
    }
    return made(static_cast<const OLAufgabe &>(source).duplizieren(mainContext()));
}

void LevelViewPresenter::duplicateButtonPressed()
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> selected = list_.selectedObjects();
    if (selected.empty())
        return;
    // The last selected entity is copied, whereas the form shows the first.
    Result<ManagedObject *> copy = duplicate(*static_cast<const OLLevelEntity *>(selected.back()));
    if (!copy)
        return; // the save-failure notice shows why; the copy stays pending
    showMade(static_cast<OLLevelEntity *>(copy.value()));
}

void LevelViewPresenter::markButtonPressed()
{
    flipEachSelected(false);
}

void LevelViewPresenter::archiveButtonPressed()
{
    flipEachSelected(true);
}

// Each selected entity flips on its own; the change is saved with the context's next save.
void LevelViewPresenter::flipEachSelected(bool archive)
{
    if (!commitEditing())
        return;
    // Each selected entity flips on its own: with one marked and one unmarked selected, both
    // change to the other state rather than to one common state.
    for (ManagedObject *entity : list_.selectedObjects())
        flip(*static_cast<OLLevelEntity *>(entity), archive);
    tellView();
}

void LevelViewPresenter::deleteButtonPressed()
{
    if (!commitEditing())
        return;
    // The delete may change the selection, so the form is re-pointed afterwards.
    WorkspaceViewPresenter::deleteButtonPressed(list_, deleteAlertForSelection());
    form_.setEntity(selectedEntity());
    tellView();
}

namespace {

// "1 record", "120 records": the key of one and the key of several with "%1".
QString counted(std::size_t count, const char *oneKey, const char *severalKey)
{
    // Only exactly 1 takes the one-key; 0 and 2 upwards take the several-key with the count, e.g.
    // 0 gives the plural text with "0".
    return count == 1 ? Localization::text(oneKey) : Localization::text(severalKey).arg(count);
}

} // namespace

// Deleting never cascades: what hangs below the deleted entities stays, without the link.
Alert LevelViewPresenter::deleteAlertForSelection() const
{
    Alert alert = deleteAlert();
    const std::vector<ManagedObject *> selected = list_.selectedObjects();
    // A set, so a record reached twice (through a client's two record lists, or under two selected
    // entities) counts once; children are summed without such a check.
    std::unordered_set<const ManagedObject *> records;
    std::size_t children = 0;
    for (const ManagedObject *object : selected) {
        switch (level_) {
        case Level::client: {
            const auto *client = static_cast<const OLAuftraggeber *>(object);
            children += client->auftraege().size();
            for (const OLEintrag *record : client->alleEintraege())
                records.insert(record);
            for (const OLEintrag *record : client->eintraege())
                records.insert(record);
            break;
        }
        case Level::job: {
            const auto *job = static_cast<const OLAuftrag *>(object);
            children += job->aufgaben().size();
            for (const OLEintrag *record : job->eintraege())
                records.insert(record);
            break;
        }
        // Tasks add no children, so a task's question is extended only when it has records.
        case Level::task:
            for (const OLEintrag *record : static_cast<const OLAufgabe *>(object)->eintraege())
                records.insert(record);
            break;
        }
    }
    // Nothing below the selection: the common question alone.
    if (selected.empty() || (children == 0 && records.empty()))
        return alert;
    const bool several = selected.size() > 1;
    const QString recordsText = counted(records.size(), "LEVELS_COUNT_RECORD", "LEVELS_COUNT_RECORDS");
    QString stays;
    switch (level_) {
    case Level::client:
        // The first %1 takes the children's count and the second the records', e.g. "3 jobs" and
        // "1 record".
        stays = Localization::text(several ? "LEVELS_DELETE_STAY_CLIENTS" : "LEVELS_DELETE_STAY_CLIENT")
                    .arg(counted(children, "LEVELS_COUNT_JOB", "LEVELS_COUNT_JOBS"), recordsText);
        break;
    case Level::job:
        stays = Localization::text(several ? "LEVELS_DELETE_STAY_JOBS" : "LEVELS_DELETE_STAY_JOB")
                    .arg(counted(children, "LEVELS_COUNT_TASK", "LEVELS_COUNT_TASKS"), recordsText);
        break;
    case Level::task:
        // One record alone stays; several stay.
        stays = Localization::text(records.size() == 1
                ? (several ? "LEVELS_DELETE_STAYS_TASKS" : "LEVELS_DELETE_STAYS_TASK")
                : (several ? "LEVELS_DELETE_STAY_TASKS" : "LEVELS_DELETE_STAY_TASK"))
                    .arg(recordsText);
        break;
    }
    // The counted text follows the common text after a blank line.
    alert.text += QStringLiteral("\n\n") + stays;
    return alert;
}

// Unlike the buttons, marking and archiving from a row save at once.
void LevelViewPresenter::rowActionChosen(RowAction action, std::size_t row)
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> &listed = list_.arrangedObjects();
    // Rows are read from the list's arranged objects, so a row index past their end does nothing.
    if (row >= listed.size())
        return;
    auto *entity = static_cast<OLLevelEntity *>(listed[row]);
    switch (action) {
    case RowAction::duplicate:
        // Unlike the button, the copy is not passed to showMade and so is not selected.
        static_cast<void>(duplicate(*entity)); // a failure reaches the save-failure notice
        break;
    case RowAction::mark:
    case RowAction::archive:
        flip(*entity, action == RowAction::archive);
        saveIfChanged(mainContext());
        break;
    case RowAction::remove:
        // Selecting the row replaces any multi-selection, so only this row is asked about;
        // deleteButtonPressed tells the view itself, hence the early return.
        list_.setSelectionIndex(row);
        deleteButtonPressed();
        return;
    }
    tellView();
}

std::vector<LevelViewPresenter::ChildAction> LevelViewPresenter::childActions() const
{
    switch (level_) {
    case Level::client:
        return {ChildAction::newJob};
    case Level::job:
        return {ChildAction::newTask, ChildAction::newRecord};
    case Level::task:
        break;
    }
    return {ChildAction::newRecord};
}

void LevelViewPresenter::childActionPressed(ChildAction action)
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> selected = list_.selectedObjects();
    const std::vector<ChildAction> offered = childActions();
    // Only actions this level offers pass, which keeps the casts of parent below matching its real
    // type.
    if (selected.empty() || std::ranges::find(offered, action) == offered.end())
        return;
    ManagedObject *parent = selected.back();
    switch (action) {
    case ChildAction::newJob: {
        Result<OLAuftrag *> job = OLAuftrag::erstellen(mainContext(), static_cast<OLAuftraggeber *>(parent));
        if (!job)
            return;
        // Without a navigation the child is still made and saved; the view is only told.
        if (navigation_)
            navigation_->showJob(job.value());
        break;
    }
    case ChildAction::newTask: {
        Result<OLAufgabe *> task = OLAufgabe::erstellen(mainContext(), static_cast<OLAuftrag *>(parent));
        if (!task)
            return;
        if (navigation_)
            navigation_->showTask(task.value());
        break;
    }
    case ChildAction::newRecord: {
        // A task brings its job, a job its client; one save, after the running records ended in
        // single-record mode.
        OLAufgabe *task = level_ == Level::task ? static_cast<OLAufgabe *>(parent) : nullptr;
        // At the job level parent is the job itself; a job that is missing leaves the client null
        // too.
        OLAuftrag *job = task ? task->auftrag() : static_cast<OLAuftrag *>(parent);
        OLAuftraggeber *client = job ? job->auftraggeber() : nullptr;
        Result<OLEintrag *> record
            = OLEintrag::erstelleNeuenEintragFuerAuftraggeber(client, job, task, mainContext());
        // A failed creation returns without telling the view.
        if (!record)
            return;
        if (navigation_)
            navigation_->showRecord(record.value());
        break;
    }
    }
    tellView();
}
