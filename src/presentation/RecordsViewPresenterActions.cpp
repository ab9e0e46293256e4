// RecordsViewPresenter, its actions on records: new, duplicate, mark, archive, delete, stop, copy-start,
// and the rows' context menu.
#include "presentation/RecordsViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

namespace {

void flipMarked(OLEintrag &record)
{
    record.setMarkiert(!record.getMarkiert());
}

void flipArchived(OLEintrag &record)
{
    record.setArchiviert(!record.getArchiviert());
}

} // namespace

bool RecordsViewPresenter::recordActionsOffered() const
{
    return displayPanelFor(records_) == DisplayPanel::form;
}

bool RecordsViewPresenter::stopActionsOffered() const
{
    const OLEintrag *record = selectedRecord();
    return record && !record->stopZeit();
}

OLEintrag *RecordsViewPresenter::selectedRecord() const
{
    const std::vector<ManagedObject *> selected = records_.selectedObjects();
    return recordActionsOffered() ? static_cast<OLEintrag *>(selected.front()) : nullptr;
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

void RecordsViewPresenter::duplicateButtonPressed()
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> selected = records_.selectedObjects();
    if (selected.empty())
        return;
    Result<OLEintrag *> copy
        = OLEintrag::dupliziereEintrag(static_cast<OLEintrag *>(selected.back()), false, mainContext());
    if (!copy)
        return;
    if (records_.filterPredicate())
        setzeFilterPredicates();
    selectRecord(copy.value());
    tellView();
}

void RecordsViewPresenter::markButtonPressed()
{
    flipEachSelected(&flipMarked);
}

void RecordsViewPresenter::archiveButtonPressed()
{
    flipEachSelected(&flipArchived);
}

// Each selected record flips on its own; the change is saved with the context's next save.
void RecordsViewPresenter::flipEachSelected(void (*flip)(OLEintrag &))
{
    if (!commitEditing())
        return;
    for (ManagedObject *record : records_.selectedObjects())
        flip(*static_cast<OLEintrag *>(record));
    tellView();
}

void RecordsViewPresenter::deleteButtonPressed()
{
    if (!commitEditing())
        return;
    WorkspaceViewPresenter::deleteButtonPressed(records_, deleteAlert());
}

void RecordsViewPresenter::stopButtonPressed()
{
    if (!commitEditing() || !stopActionsOffered())
        return;
    OLEintrag *record = selectedRecord();
    static_cast<void>(record->beendeZeitmessung()); // a failure reaches the save-failure notice
    selectRecord(record);
    tellView();
}

// A running record becomes one of no length; saved with the context's next save.
void RecordsViewPresenter::copyStartButtonPressed()
{
    if (!commitEditing() || !stopActionsOffered())
        return;
    OLEintrag *record = selectedRecord();
    record->setStopZeit(record->startZeit());
    totals_.reset(); // its duration is now nothing
    selectRecord(record);
    tellView();
}

void RecordsViewPresenter::rowStartStopPressed(std::size_t row)
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> &listed = records_.arrangedObjects();
    if (row >= listed.size())
        return;
    auto *record = static_cast<OLEintrag *>(listed[row]);
    Result<OLEintrag *> running = OLEintrag::startStopPerBefehl(*record, mainContext());
    if (!running)
        return; // the save-failure notice shows why
    if (running.value() != record && !exportViewMode_)
        selectRecord(running.value());
    tellView();
}

// Unlike the buttons, marking and archiving from a row save at once.
void RecordsViewPresenter::rowActionChosen(RowAction action, std::size_t row)
{
    if (!commitEditing())
        return;
    const std::vector<ManagedObject *> &listed = records_.arrangedObjects();
    if (row >= listed.size())
        return;
    auto *record = static_cast<OLEintrag *>(listed[row]);
    switch (action) {
    case RowAction::duplicate:
        static_cast<void>(OLEintrag::dupliziereEintrag(record, false, mainContext()));
        break;
    case RowAction::mark:
        flipMarked(*record);
        saveIfChanged(mainContext());
        break;
    case RowAction::archive:
        flipArchived(*record);
        saveIfChanged(mainContext());
        break;
    case RowAction::remove:
        records_.setSelectionIndex(row);
        deleteButtonPressed();
        return;
    }
    tellView();
}
