#pragma once

#include "model/RecordListTotals.h"
#include "presentation/FilterDropdown.h"
#include "presentation/ListController.h"
#include "presentation/RecordsFilter.h"
#include "presentation/RecordsPeriod.h"
#include "presentation/WorkspaceViewPresenter.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class OLEintrag;

// The records view without its widgets: the records of a period, narrowed by client, job and task
// names and the two boxes, sorted by the sort choice, with their totals and the actions on them.
// The view shows what it reads here and hands every user action in; it never computes a predicate,
// a duration or a sum itself.
class RecordsViewPresenter : public WorkspaceViewPresenter {
public:
    // A filter dropdown: item 0 means any; items 1 and on are the arranged objects of its list.
    enum class FilterLevel { client, job, task };

    RecordsViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);

    ListController &records() { return records_; }
    const ListController &records() const { return records_; }
    ListController &filterList(FilterLevel level);

    // The period is set at the first show: from the first listed record's start (or today) to the
    // last one's stop (or the end of today); the current year when there is no record.
    void updateView() override;
    void setzeFilterPredicates() override;

    // The filter dropdowns: their titles (item 0 first) and the item shown.
    QStringList filterTitles(FilterLevel level);
    int filterIndex(FilterLevel level);
    void filterChosenByUser(FilterLevel level, int index);

    const std::optional<RecordsPeriod> &period() const { return period_; }
    void periodChosenByUser(RecordsPeriod::Kind kind);
    void periodMovedByUser(int step);
    void filterStartEditedByUser(Timestamp start);
    void filterStopEditedByUser(Timestamp stop);

    // The sort dropdown's items in their order, each with its tag; the first is the list's first
    // order.
    struct SortChoice {
        const char *titleKey;
        int tag;
    };
    static std::span<const SortChoice> sortChoices();
    // The sort dropdown's tag (2 to 8; any other: start, then stop).
    void sortChosenByUser(int tag);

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

    // What the selection allows: duplicate, mark, archive and delete need a selected record; stop
    // and copy-start a running one.
    bool recordActionsOffered() const;
    bool stopActionsOffered() const;
    OLEintrag *selectedRecord() const;
    // The rows the user picked in the list.
    void rowsSelectedByUser(std::span<ManagedObject *const> rows);

    // The view has no help layer of its own yet.
    bool hasHelpLayer() const override { return false; }
    bool offersNewCommand() const override { return true; }
    void newButtonPressed() override;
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
    // A record made elsewhere (the new record of a job or task) is listed and selected: when the
    // filter does not show it, the dropdowns go back to any, the only-marked box off, and the
    // period reaches its start.
    void showRecord(OLEintrag *record);

    // The object a filter dropdown shows; null for any.
    ManagedObject *chosenObject(FilterLevel level);

    // In export view mode the list only shows what an export takes: nothing can be selected.
    bool isInExportViewMode() const { return exportViewMode_; }
    void setExportViewMode(bool on);

private:
    FilterDropdown &dropdown(FilterLevel level);
    void flipEachSelected(void (*flip)(OLEintrag &));
    void initialiseFirstPeriod();
    void giveDefaultPredicates();
    void refreshAfterFilterChange();
    Totals shown(const RecordListTotals &sums) const;

    ListController records_;
    FilterDropdown clientFilter_;
    FilterDropdown jobFilter_;
    FilterDropdown taskFilter_;
    // None until the first show has chosen the period.
    std::optional<RecordsPeriod> period_;
    // Summed once for each arrangement of the list and each save, not at every refresh or click.
    struct CachedTotals {
        std::uint64_t contentNumber = 0;
        RecordListTotals sums;
    };
    mutable std::optional<CachedTotals> totals_;
    bool exportViewMode_ = false;
};
