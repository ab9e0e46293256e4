/*
 * Shows the list controller's arranged records as table rows: each configured record column is
 * read through its key path, then comes a start/stop column. follow() copies the arranged pointers
 * into shown_, and row counts and cells read only that copy, so the table changes only when
 * follow() runs.
 */
#include "presentation/RecordsTableModel.h"

#include "model/ListColumns.h"
#include "model/OLEintrag.h"
#include "presentation/ListController.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

namespace {

std::span<const ListColumn> columns()
{
    return ListColumns::of(OLEintrag::entityName);
}

QString cellText(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *time = std::get_if<Timestamp>(&value))
        return formattedShortDateAndTimeStringLocalFormat(*time);
    // Values that are neither text nor a timestamp show as empty cells.
    return {};
}

} // namespace

RecordsTableModel::RecordsTableModel(const ListController &records, QObject *parent)
    : QAbstractTableModel(parent)
    , records_(records)
{
}

void RecordsTableModel::follow()
{
    const std::vector<ManagedObject *> &rows = records_.arrangedObjects();
    // Compares pointers: the same records in the same order only repaint every cell and keep the
    // selection; any reorder, addition or removal resets the model.
    if (rows != shown_) {
        beginResetModel();
        shown_ = rows;
        endResetModel();
    } else if (!rows.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(int(rows.size()) - 1, columnCount() - 1));
    }
}

int RecordsTableModel::startStopColumn()
{
    // The start/stop column sits right after the configured columns, so with 5 columns it is index
    // 5 and columnCount is 6.
    return int(columns().size());
}

int RecordsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int RecordsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : startStopColumn() + 1;
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || std::size_t(index.row()) >= shown_.size())
        return {};
    // A record with a stop time is finished, so its button offers Start; a running one offers
    // Stop.
    if (index.column() == startStopColumn())
        return Localization::text(static_cast<const OLEintrag *>(shown_[std::size_t(index.row())])->stopZeit()
                ? "RECORDS_ROW_START"
                : "RECORDS_ROW_STOP");
    return cellText(
        shown_[std::size_t(index.row())]->valueForKeyPath(columns()[std::size_t(index.column())].keyPath));
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section > startStopColumn())
        return {};
    if (section == startStopColumn())
        return Localization::text("RECORDS_ROW_START_STOP");
    return Localization::text(columns()[std::size_t(section)].titleKey);
}
