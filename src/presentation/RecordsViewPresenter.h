#pragma once

#include "presentation/FilterDropdown.h"
#include "presentation/RecordListPresenter.h"
#include "presentation/RecordsFilter.h"
#include "presentation/RecordsPeriod.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class OLEintrag;

// The records view without its widgets: the record list (its totals and actions are the
// RecordListPresenter's) holding the records of a period, narrowed by client, job and task names
// and the two boxes, sorted by the sort choice; and the export view mode. The view shows what it
// reads here and hands every user action in; it never computes a predicate, a duration or a sum
// itself.
class RecordsViewPresenter : public RecordListPresenter {
public:
    // A filter dropdown: item 0 means any; items 1 and on are the arranged objects of its list.
    enum class FilterLevel { client, job, task };

    RecordsViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);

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

    // A new record is booked on what the filter dropdowns show, and the period reaches it.
    void newButtonPressed() override;

    // The object a filter dropdown shows; null for any.
    ManagedObject *chosenObject(FilterLevel level);

    // In export view mode the list only shows what an export takes: nothing can be selected.
    bool isInExportViewMode() const { return exportViewMode_; }
    void setExportViewMode(bool on);
    bool rowsSelectable() const override { return !exportViewMode_; }

protected:
    // When the filter does not show the record, the dropdowns go back to any, the only-marked box
    // off, and the period reaches its start.
    void bringIntoList(OLEintrag &record) override;

private:
    FilterDropdown &dropdown(FilterLevel level);
    void initialiseFirstPeriod();
    void giveDefaultPredicates();
    void refreshAfterFilterChange();

    FilterDropdown clientFilter_;
    FilterDropdown jobFilter_;
    FilterDropdown taskFilter_;
    // None until the first show has chosen the period.
    std::optional<RecordsPeriod> period_;
    bool exportViewMode_ = false;
};
