#pragma once

#include "presentation/FilterDropdown.h"
#include "presentation/LevelFormPresenter.h"
#include "presentation/ListController.h"
#include "presentation/WorkspaceViewPresenter.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class EditorNavigation;
class OLLevelEntity;

// What the clients, jobs and tasks views have in common, without their widgets: the view's own
// list (`list()`) narrowed by the two boxes and the filter dropdowns, the sort dropdown, the
// selection with the form of the selected entity (`form()`), the buttons new, duplicate, mark,
// archive and delete, the child buttons, and the rows' actions. The widget shows what it reads
// here after each call of the view observer (`setViewObserver`) and hands every user action in;
// it never builds a predicate or changes an entity itself.
//
// Every command first hands over what is typed (`commitEditing`, through the handler the view sets
// with `setTypedTextHandler`) and does nothing when a field refuses its text.
class LevelViewPresenter : public WorkspaceViewPresenter {
public:
    enum class Level { client, job, task };
    // The filter dropdowns above the list: the client filter (jobs and tasks views) and the job
    // filter (tasks view). Item 0 means any; items 1 and on are the objects of the filter's list.
    enum class FilterLevel { client, job };
    // The buttons that make a child of the selected entity: a client's new job, a job's new task,
    // a job's or task's new record.
    enum class ChildAction { newJob, newTask, newRecord };

    ~LevelViewPresenter() override;

    Level level() const { return level_; }
    ListController &list() { return list_; }
    const ListController &list() const { return list_; }
    // The form of the selected entity; it shows none while nothing is selected.
    LevelFormPresenter &form() { return form_; }
    const LevelFormPresenter &form() const { return form_; }

    // Where the child buttons take the user; without one they make the child and stay.
    void setNavigation(EditorNavigation *navigation) { navigation_ = navigation; }

    // Refreshes, applies the filters and selects the first row.
    void pageWillAppear() override;
    // The boxes follow the settings, the filter lists their defaults, the form the selection.
    void updateView() override;

    // The filter dropdowns this view shows, top to bottom (none for clients).
    virtual std::vector<FilterLevel> filterLevels() const { return {}; }
    // A filter dropdown's titles, item 0 ("Jobs of any client") first, then the names of its list.
    QStringList filterTitles(FilterLevel filter);
    // The item the dropdown shows.
    int filterIndex(FilterLevel filter);
    // The user's choice of an item (a refresh that selects an item must not call it).
    void filterChosenByUser(FilterLevel filter, int index);
    // The object a filter dropdown shows; null for any.
    ManagedObject *chosenObject(FilterLevel filter);
    // The objects of a filter dropdown's items 1 and on.
    ListController &filterList(FilterLevel filter);

    // The sort dropdown's items in their order, each with its title key and its tag (the sort
    // tables of SortTags); the tag shown, and the user's choice by tag.
    struct SortChoice {
        const char *titleKey;
        int tag;
    };
    std::span<const SortChoice> sortChoices() const;
    int sortTag() const { return sortTag_; }
    void sortChosenByUser(int tag);

    // The form or the nothing-selected panel; duplicate, mark, archive, delete and the child
    // buttons are offered only with an entity selected, new always.
    bool entityActionsOffered() const;
    // The first selected entity, while one is selected.
    OLLevelEntity *selectedEntity() const;
    // The rows the user picked in the list.
    void rowsSelectedByUser(std::span<ManagedObject *const> rows);
    // Makes the entity the list's only selected object; nothing is selected when the list does
    // not show it.
    void selectAndShow(OLLevelEntity *entity);
    // Selects the first row; nothing with an empty list.
    void selectAndShowFirstRow();
    // The row the view scrolls into sight and gives the focus: the selected one, none without.
    std::optional<std::size_t> rowToShow() const;

    bool offersNewCommand() const override { return true; }
    // New makes an entity (under the parent the filters show, so it stays listed) and selects it.
    void newButtonPressed() override = 0;
    // Duplicates the last selected entity with copies of the levels below it, named "... Kopie",
    // and selects the copy.
    void duplicateButtonPressed();
    // Each selected entity flips its flag on its own; saved with the context's next save.
    void markButtonPressed();
    void archiveButtonPressed();
    // Asks with deleteAlertForSelection(); on OK deletes the selected entities and saves. What is
    // below them stays (deleting never cascades). Cancel changes nothing.
    void deleteButtonPressed();
    // The delete question: the common title and text, and what stays behind, counted ("Its 120
    // records stay, without a client"; for a client also its jobs; several selected: the sums).
    Alert deleteAlertForSelection() const;

    // The rows' context menu (RowAction, in the order of rowActions): duplicate (the copy is not
    // selected), mark and archive (saved at once), delete (selects the row and asks as the button
    // does). A row past the list does nothing.
    void rowActionChosen(RowAction action, std::size_t row);

    // The child buttons this view has, in their order (clients: new job; jobs: new task and new
    // record; tasks: new record); offered while entityActionsOffered().
    std::vector<ChildAction> childActions() const;
    // Makes the child of the last selected entity in one save, then shows it through the
    // navigation: a job or a task in its view, a record (ending the running ones first in
    // single-record mode) booked on the job, its client and the task.
    void childActionPressed(ChildAction action);

protected:
    LevelViewPresenter(Level level, ObjectContext &mainContext, OLBenutzerEinstellungen &settings,
        Dialogs &dialogs, QString storePath);

    // The dropdown of a filter level, with its list and the choice.
    FilterDropdown &dropdown(FilterLevel filter)
    {
        return filter == FilterLevel::client ? clientFilter_ : jobFilter_;
    }
    // Lists of the filter dropdowns without a narrowing show every object, archived ones as the
    // setting says.
    void giveDefaultFilterPredicates();
    // After a filter dropdown changed: the view's own reaction.
    virtual void filterChanged(FilterLevel filter) = 0;
    // The entity made by new or a child button is shown: the filters are applied again when the
    // list has a predicate, then it is selected.
    void showMade(OLLevelEntity *entity);

private:
    void flipEachSelected(bool archive);
    Result<ManagedObject *> duplicate(const OLLevelEntity &source);

    const Level level_;
    ListController list_;
    FilterDropdown clientFilter_;
    FilterDropdown jobFilter_;
    LevelFormPresenter form_;
    EditorNavigation *navigation_ = nullptr;
    int sortTag_;
};
