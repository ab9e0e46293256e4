// The records view's actions on records: new, duplicate, mark, archive, delete, stop, copy-start,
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

OLEintrag *RecordsViewPresenter::selectedRecord() const
{
    const std::vector<ManagedObject *> selected = records_.selectedObjects();
    return recordActionsOffered() ? static_cast<OLEintrag *>(selected.front()) : nullptr;
}

// A new record is booked on what the filter dropdowns show, so that it stays in the list.
void RecordsViewPresenter::newButtonPressed()
{
    Result<OLEintrag *> made = OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, mainContext());
    if (!made)
        return; // the save-failure notice shows why; the record stays pending
    OLEintrag *record = made.value();
    if (records_.filterPredicate()) {
        if (auto *client = static_cast<OLAuftraggeber *>(chosenObject(FilterLevel::client)))
            record->setAuftraggeber(client);
        if (auto *job = static_cast<OLAuftrag *>(chosenObject(FilterLevel::job)))
            record->setAuftrag(job);
        if (auto *task = static_cast<OLAufgabe *>(chosenObject(FilterLevel::task)))
            record->setAufgabe(task);
        saveIfChanged(mainContext());
        setzeFilterPredicates();
    }
    selectRecord(record);
}

void RecordsViewPresenter::duplicateButtonPressed()
{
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

// Each selected record flips on its own; the change is saved with the context's next save.
void RecordsViewPresenter::markButtonPressed()
{
    for (ManagedObject *record : records_.selectedObjects())
        flipMarked(*static_cast<OLEintrag *>(record));
    tellView();
}

void RecordsViewPresenter::archiveButtonPressed()
{
    for (ManagedObject *record : records_.selectedObjects())
        flipArchived(*static_cast<OLEintrag *>(record));
    tellView();
}

void RecordsViewPresenter::deleteButtonPressed()
{
    WorkspaceViewPresenter::deleteButtonPressed(records_, deleteAlert());
}

void RecordsViewPresenter::stopButtonPressed()
{
    OLEintrag *record = selectedRecord();
    if (!record || record->stopZeit())
        return;
    static_cast<void>(record->beendeZeitmessung()); // a failure reaches the save-failure notice
    selectRecord(record);
    tellView();
}

// A running record becomes one of no length; saved with the context's next save.
void RecordsViewPresenter::copyStartButtonPressed()
{
    OLEintrag *record = selectedRecord();
    if (!record || record->stopZeit())
        return;
    record->setStopZeit(record->startZeit());
    totals_.reset(); // its duration is now nothing
    selectRecord(record);
    tellView();
}

void RecordsViewPresenter::rowStartStopPressed(std::size_t row)
{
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
