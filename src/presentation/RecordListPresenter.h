#pragma once

#include "model/RecordListTotals.h"
#include "presentation/ListController.h"
#include "presentation/WorkspaceViewPresenter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

class OLEintrag;

// A list of records with the form of the selected one, its totals and the actions on its records:
// what the records view and the calendar share. Each decides what the list holds (the filter bar,
// or the day picked) and what New makes; the view shows what it reads here and hands every user
// action in.
class RecordListPresenter : public WorkspaceViewPresenter {
public:
    RecordListPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);

    ListController &records() { return records_; }
    const ListController &records() const { return records_; }

    void updateView() override;

    // The totals of the listed records, as the decimal-format setting shows them; one pass over
    // the list for both.
    struct Totals {
        QString totalHoursString;
        QString totalRevenueString;
    };
    Totals totals() const;
    // The totals when they are summed already for the list as it stands; none when totals() would
    // have to sum the list.
    std::optional<Totals> knownTotals() const;

    // Whether the user may pick rows; a list that only shows what an export takes selects nothing.
    virtual bool rowsSelectable() const { return true; }
    // What the selection allows: duplicate, mark, archive and delete need a selected record; stop
    // and copy-start a running one.
    bool recordActionsOffered() const;
    bool stopActionsOffered() const;
    OLEintrag *selectedRecord() const;
    // The rows the user picked in the list.
    void rowsSelectedByUser(std::span<ManagedObject *const> rows);

    bool offersNewCommand() const override { return true; }
    void duplicateButtonPressed();
    void markButtonPressed();
    void archiveButtonPressed();
    void deleteButtonPressed();
    void stopButtonPressed();
    void copyStartButtonPressed();

    // The row actions (RowAction, in the order of rowActions); a row past the list does nothing.
    void rowActionChosen(RowAction action, std::size_t row);

    // The button of a row: stops the running record, or starts a new one on the same job and task.
    void rowStartStopPressed(std::size_t row);

    void selectLastRecord();
    void selectRecord(OLEintrag *record);
    // A record made elsewhere (the new record of a job or task) is listed (bringIntoList) and
    // selected.
    void showRecord(OLEintrag *record);

protected:
    // Makes the list hold the record, where it does not.
    virtual void bringIntoList(OLEintrag &record) = 0;
    // A row's button started a new record.
    virtual void startedFromRow(OLEintrag *started);
    // What the listed records earn may have changed: the totals are summed again when next asked.
    void forgetTotals() { totals_.reset(); }

private:
    OLEintrag *recordForRowCommand(std::size_t row);
    void flipEachSelected(void (*flip)(OLEintrag &));
    Totals shown(const RecordListTotals &sums) const;

    ListController records_;
    // Summed once for each arrangement of the list and each save, not at every refresh or click.
    struct CachedTotals {
        std::uint64_t contentNumber = 0;
        RecordListTotals sums;
    };
    mutable std::optional<CachedTotals> totals_;
};
