// RecordListPresenter, its actions on records: duplicate, mark, archive, delete, stop, copy-start,
// the rows' buttons and their context menu.
#include "presentation/RecordListPresenter.h"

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

bool RecordListPresenter::recordActionsOffered() const
{
    return displayPanelFor(records_) == DisplayPanel::form;
}

bool RecordListPresenter::stopActionsOffered() const
{
    const OLEintrag *record = selectedRecord();
    return record && !record->stopZeit();
}

OLEintrag *RecordListPresenter::selectedRecord() const
{
    const std::vector<ManagedObject *> selected = records_.selectedObjects();
    return recordActionsOffered() ? static_cast<OLEintrag *>(selected.front()) : nullptr;
}

void RecordListPresenter::duplicateButtonPressed()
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

void RecordListPresenter::markButtonPressed()
{
    flipEachSelected(&flipMarked);
}

void RecordListPresenter::archiveButtonPressed()
{
    flipEachSelected(&flipArchived);
}

// Each selected record flips on its own; the change is saved with the context's next save.
void RecordListPresenter::flipEachSelected(void (*flip)(OLEintrag &))
{
    if (!commitEditing())
        return;
    for (ManagedObject *record : records_.selectedObjects())
        flip(*static_cast<OLEintrag *>(record));
    tellView();
}

void RecordListPresenter::deleteButtonPressed()
{
    if (!commitEditing())
        return;
    WorkspaceViewPresenter::deleteButtonPressed(records_, deleteAlert());
}

void RecordListPresenter::stopButtonPressed()
{
    if (!commitEditing() || !stopActionsOffered())
        return;
    OLEintrag *record = selectedRecord();
    static_cast<void>(record->beendeZeitmessung()); // a failure reaches the save-failure notice
    selectRecord(record);
    tellView();
}

// A running record becomes one of no length; saved with the context's next save.
void RecordListPresenter::copyStartButtonPressed()
{
    if (!commitEditing() || !stopActionsOffered())
        return;
    OLEintrag *record = selectedRecord();
    record->setStopZeit(record->startZeit());
    forgetTotals(); // its duration is now nothing
    selectRecord(record);
    tellView();
}

// A row's command first hands over what is typed; a row past the list has no record.
OLEintrag *RecordListPresenter::recordForRowCommand(std::size_t row)
{
    if (!commitEditing())
        return nullptr;
    const std::vector<ManagedObject *> &listed = records_.arrangedObjects();
    return row < listed.size() ? static_cast<OLEintrag *>(listed[row]) : nullptr;
}

void RecordListPresenter::rowStartStopPressed(std::size_t row)
{
    OLEintrag *record = recordForRowCommand(row);
    if (!record)
        return;
    Result<OLEintrag *> running = OLEintrag::startStopPerBefehl(*record, mainContext());
    if (!running)
        return; // the save-failure notice shows why
    if (running.value() != record)
        startedFromRow(running.value());
    tellView();
}

// Unlike the buttons, marking and archiving from a row save at once.
void RecordListPresenter::rowActionChosen(RowAction action, std::size_t row)
{
    OLEintrag *record = recordForRowCommand(row);
    if (!record)
        return;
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
