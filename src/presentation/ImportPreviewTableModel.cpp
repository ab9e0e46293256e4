/*
 * Serves the preview's first records to the import dialog's table, reading them from the
 * ImportPreview on every call instead of keeping a copy. follow therefore only resets the model so
 * the view asks again. Rows stop at recordsShown, and the Column enum's last member doubles as the
 * column count.
 */
#include "presentation/ImportPreviewTableModel.h"

#include "presentation/ImportPreview.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

#include <array>
#include <string_view>

namespace {

// The order fixes the column positions and has to match titleKeys.
enum Column { start, stop, client, job, task, note, columnCount };

// The titles of our own CSV export, which names the same things.
constexpr std::array<std::string_view, columnCount> titleKeys
    = {"CSV_EXPORT_SPALTE_STARTZEIT", "CSV_EXPORT_SPALTE_STOPZEIT", "CSV_EXPORT_SPALTE_AUFTRAGGEBER",
        "CSV_EXPORT_SPALTE_AUFTRAG", "CSV_EXPORT_SPALTE_AUFGABE", "CSV_EXPORT_SPALTE_NOTIZ"};

} // namespace

ImportPreviewTableModel::ImportPreviewTableModel(const ImportPreview &preview, QObject *parent)
    : QAbstractTableModel(parent)
    , preview_(preview)
{
}

void ImportPreviewTableModel::follow()
{
    beginResetModel();
    endResetModel();
}

int ImportPreviewTableModel::rowCount(const QModelIndex &parent) const
{
    // Capped: a plan of 250 records shows 100 rows.
    return parent.isValid() ? 0 : int(std::min(preview_.records().size(), ImportPreview::recordsShown));
}

int ImportPreviewTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Column::columnCount;
}

QVariant ImportPreviewTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the cap return nothing even when the plan holds more records.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const ImportPlan::Booking &booking = preview_.records()[std::size_t(index.row())];
    switch (index.column()) {
    case start:
        return formattedShortDateAndTimeString(booking.row->start);
    case stop:
        // A record without a stop shows an empty cell.
        return booking.row->stop ? formattedShortDateAndTimeString(*booking.row->stop) : QString();
    case client:
        // The depth selects the plan's clients, jobs or tasks: 0, 1 and 2.
        return preview_.nameOf(booking.client, 0);
    case job:
        return preview_.nameOf(booking.job, 1);
    case task:
        return preview_.nameOf(booking.task, 2);
    case note:
        return booking.row->note;
    default:
        return {};
    }
}

QVariant ImportPreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= Column::columnCount)
        return {};
    return Localization::text(titleKeys[std::size_t(section)]);
}
