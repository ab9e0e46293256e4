#pragma once

#include "presentation/ChartSlices.h"
#include "presentation/FilterDropdown.h"
#include "presentation/WorkspaceViewPresenter.h"

#include <QStringList>

#include <vector>

class OLMStyleUtil;

// The charts view without its widgets: where the booked hours went, as a pie of the clients, of the
// jobs of the client chosen, or of the tasks of the job chosen; narrowed by the client and job
// dropdowns (by equal names, a job chosen under any client bringing its client along) and the two
// boxes. With more slices than a pie can show, the view shows a warning instead.
class ChartsViewPresenter : public WorkspaceViewPresenter {
public:
    enum class FilterLevel { client, job };

    ChartsViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);

    void pageWillAppear() override;
    void updateView() override;
    void setzeFilterPredicates() override;

    // The dropdowns: item 0 ("Tasks of any client") first, the item shown, the user's choice.
    QStringList filterTitles(FilterLevel level) const { return dropdown(level).titles(); }
    int filterIndex(FilterLevel level) const { return dropdown(level).index(); }
    void filterChosenByUser(FilterLevel level, int index);

    // What the pie divides: clients with no client chosen, that client's jobs, that job's tasks.
    ChartSlices::Level chartLevel() const;
    // The entities of the chart level, each a slice.
    const std::vector<ManagedObject *> &charted() const;
    // More than ChartSlices::mostSlices: a warning instead of the pie.
    bool tooManyToChart() const { return charted().size() > ChartSlices::mostSlices; }
    std::vector<ChartSlices::Slice> slices(const OLMStyleUtil &style) const;

private:
    FilterDropdown &dropdown(FilterLevel level)
    {
        return level == FilterLevel::client ? clientFilter_ : jobFilter_;
    }
    const FilterDropdown &dropdown(FilterLevel level) const
    {
        return level == FilterLevel::client ? clientFilter_ : jobFilter_;
    }
    void giveDefaultFilterPredicates();

    FilterDropdown clientFilter_;
    FilterDropdown jobFilter_;
    ListController clients_;
    ListController jobs_;
    ListController tasks_;
};
