/*
 * Presents the rows of a ListController as a flat Qt table for the clients, jobs and tasks lists,
 * with columns chosen by the list's entity name. Cells read only the copied rows in shown_ and the
 * totals in totals_, both of which change only in follow(), so the owner calls follow() to bring
 * the table up to date. follow() resets the model when the row sequence changed and otherwise
 * reports every cell changed; totals are summed in one pass per change of rows or after a save of
 * the context, which the save observer flags through totalsDue_.
 */
#include "presentation/LevelsTableModel.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "presentation/ListController.h"
#include "presentation/OLMStyleUtil.h"
#include "util/Localization.h"

namespace {

// The money and duration columns after the names, the same in the three lists.
constexpr const char *rateTitle = "CSV_EXPORT_SPALTE_STUNDENSATZ";

} // namespace

// The observer only flags totals as due; they are recomputed at the next follow(), not during the
// save.
LevelsTableModel::LevelsTableModel(const ListController &list, const OLMStyleUtil *style, QObject *parent)
    : QAbstractTableModel(parent)
    , list_(list)
    , style_(style)
    , saveToken_(list.context().addDidSaveObserver([this](const SaveNotification &) { totalsDue_ = true; }))
{
}

LevelsTableModel::~LevelsTableModel()
{
    // Removes the observer with the token kept at construction, so later saves no longer reach
    // this model.
    list_.context().removeDidSaveObserver(saveToken_);
}

const std::vector<LevelsTableModel::Column> &LevelsTableModel::columns() const
{
    // The six trailing columns every list shares; joined appends them after each list's own name
    // columns, giving 8 columns for clients and 9 for jobs and tasks.
    static const std::vector<Column> amounts{{rateTitle, "effektiverStundensatzString"},
        {"LEVELS_COLUMN_SURCHARGE", "effektiverZuschlagString"},
        {"LEVELS_COLUMN_DEDUCTION", "effektiverAbzugString"}, {"CLI_COLUMN_BUDGET", "budgetString"},
        {"CSV_EXPORT_SPALTE_UMSATZ", "totalRevenueString"}, {"CSV_EXPORT_SPALTE_DAUER", "totalHoursString"}};
    const auto joined = [](std::vector<Column> names) {
        names.insert(names.end(), amounts.begin(), amounts.end());
        return names;
    };
    static const std::vector<Column> clients = joined(
        {{"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "name"}, {"LEVELS_COLUMN_ADDRESS_BOOK_ID", "adressbuchId"}});
    static const std::vector<Column> jobs = joined({{"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "auftraggeber.name"},
        {"CSV_EXPORT_SPALTE_AUFTRAG", "name"}, {"CSV_EXPORT_SPALTE_NOTIZ", "notiz"}});
    static const std::vector<Column> tasks = joined({{"CSV_EXPORT_SPALTE_AUFTRAG", "auftrag.name"},
        {"CSV_EXPORT_SPALTE_AUFGABE", "name"}, {"CSV_EXPORT_SPALTE_NOTIZ", "notiz"}});
    // Any entity other than client or job gets the task columns.
    if (list_.entityName() == OLAuftraggeber::entityName)
        return clients;
    return list_.entityName() == OLAuftrag::entityName ? jobs : tasks;
}

int LevelsTableModel::budgetColumn() const
{
    // Budget is third from the end, before revenue and hours: with 8 client columns that is column
    // 5.
    return int(columns().size()) - 3;
}

std::optional<RowViewSizes::BudgetStep> LevelsTableModel::budgetStepFor(
    bool budgetDefined, double restPercent)
{
    using Step = RowViewSizes::BudgetStep;
    // Thresholds are checked from the top: 80 gives percent75, 24.9 gives percent0, 130 gives
    // percent100, and a negative rest percent0.
    if (!budgetDefined)
        return std::nullopt;
    if (restPercent >= 100)
        return Step::percent100;
    if (restPercent >= 75)
        return Step::percent75;
    if (restPercent >= 50)
        return Step::percent50;
    if (restPercent >= 25)
        return Step::percent25;
    return Step::percent0;
}

// One walk over the records sums the totals of every row; the cells read them from the table.
void LevelsTableModel::follow()
{
    const std::vector<ManagedObject *> &rows = list_.arrangedObjects();
    // Compares the pointer vectors element by element, so a new order of the same objects also
    // counts as new rows.
    const bool newRows = rows != shown_;
    if (newRows)
        beginResetModel();
    if (newRows || totalsDue_) {
        shown_ = rows;
        sumTotals();
    }
    // Without new rows every cell is reported changed, totals or not; an empty unchanged list
    // emits nothing.
    if (newRows)
        endResetModel();
    else if (!rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(rows.size()) - 1, columnCount() - 1));
}

void LevelsTableModel::sumTotals()
{
    std::vector<OLAuftraggeber *> clients;
    std::vector<OLAuftrag *> jobs;
    std::vector<OLAufgabe *> tasks;
    // Every row lands in the vector of the list's entity, leaving the other two empty.
    for (ManagedObject *row : shown_) {
        if (list_.entityName() == OLAuftraggeber::entityName)
            clients.push_back(static_cast<OLAuftraggeber *>(row));
        else if (list_.entityName() == OLAuftrag::entityName)
            jobs.push_back(static_cast<OLAuftrag *>(row));
        else
            tasks.push_back(static_cast<OLAufgabe *>(row));
    }
    totals_.emplace(clients, jobs, tasks);
    totalsDue_ = false;
}

int LevelsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int LevelsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

const OLLevelEntity *LevelsTableModel::entityAt(int row) const
{
    return static_cast<const OLLevelEntity *>(shown_[std::size_t(row)]);
}

QVariant LevelsTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside shown_ and columns past the list's columns before entityAt indexes
    // without a check.
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= shown_.size()
        || index.column() >= columnCount())
        return {};
    const OLLevelEntity *entity = entityAt(index.row());
    switch (role) {
    case Qt::ForegroundRole:
        return style_ ? QVariant(style_->textColorFor(*entity)) : QVariant();
    case budgetStepRole:
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        break;
    default:
        return {};
    }
    // The row's totals as the one walk of follow() found them.
    OLLevelEntity::TotalsSnapshot snapshot;
    // Before the first follow() totals_ is empty and the snapshot gets no totals.
    if (totals_)
        snapshot.keep(entity, totals_->summen(entity));
    if (role == budgetStepRole) {
        // The budget step is given only for the budget column; other columns return nothing for
        // this role.
        if (index.column() != budgetColumn())
            return {};
        const std::optional<RowViewSizes::BudgetStep> step
            = budgetStepFor(entity->isBudgetDefined(), entity->restBudgetInProzent());
        return step ? QVariant(int(*step)) : QVariant();
    }
    const Value value = entity->valueForKeyPath(columns()[std::size_t(index.column())].keyPath);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    // A number 0 is shown as an empty cell, any other as its decimal digits; other value types
    // also show empty.
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return *number ? QString::number(*number) : QString();
    return QString();
}

QVariant LevelsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || orientation != Qt::Horizontal
        || section < 0 || section >= columnCount())
        return {};
    return Localization::text(columns()[std::size_t(section)].titleKey);
}
