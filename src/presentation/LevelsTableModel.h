#pragma once

#include "model/OLSummenTabelle.h"
#include "presentation/RowViewSizes.h"
#include "store/ObjectContext.h"

#include <QAbstractTableModel>

#include <optional>
#include <string_view>
#include <vector>

class ListController;
class ManagedObject;
class OLLevelEntity;
class OLMStyleUtil;

// The rows of a clients, jobs or tasks list for a table view: the list's arranged entities in the
// columns of their level (clients: name, address book id, rate, surcharge, deduction, budget,
// revenue, duration; jobs: client, job, note, rate, surcharge, deduction, budget, revenue,
// duration; tasks: job, task, note, then as jobs). Cells are read when painted; the totals of all
// rows come from one walk over the records (OLSummenTabelle) at each follow(), never a walk per
// cell or row.
class LevelsTableModel final : public QAbstractTableModel {
public:
    // The budget column's step of the budget icon, as an int of RowViewSizes::BudgetStep; no value
    // when the entity has no budget.
    static constexpr int budgetStepRole = Qt::UserRole + 1;

    // `style` gives the text colours (Qt::ForegroundRole); without it the rows have none.
    LevelsTableModel(const ListController &list, const OLMStyleUtil *style, QObject *parent = nullptr);
    ~LevelsTableModel() override;

    // Follows the list: a new arrangement resets the rows; the same rows only repaint, so the
    // table keeps its place and selection while an entity's values change. The totals are summed
    // again for new rows and after a save of the list's context (which may have changed what the
    // records earn), not when only the selection changed.
    void follow();

    // The column of the budget, which carries budgetStepRole.
    int budgetColumn() const;

    // The icon a budget shows by the share left: 100 with all of it left, 75 from 75 % up, 50 from
    // 50 %, 25 from 25 %, 0 below (green, green, yellow, red, red); none without a budget.
    static std::optional<RowViewSizes::BudgetStep> budgetStepFor(bool budgetDefined, double restPercent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole and AccessibleTextRole: the cell's text (a figure reads as the figure);
    // ForegroundRole: the marked colour when marked, else the archived colour when archived, else
    // the normal one; budgetStepRole on the budget column.
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Column {
        const char *titleKey;
        std::string_view keyPath;
    };
    const std::vector<Column> &columns() const;
    const OLLevelEntity *entityAt(int row) const;
    void sumTotals();

    const ListController &list_;
    const OLMStyleUtil *style_;
    std::vector<ManagedObject *> shown_;
    std::optional<OLSummenTabelle> totals_;
    ObjectContext::Token saveToken_;
    bool totalsDue_ = true;
};
