/*
 * Keeps the record list's selection and totals in step with the list controller. Totals are cached
 * with the list's content number and shown as the decimal-format setting says. A user's row choice
 * or a record shown from elsewhere first commits the form's editing.
 */
#include "presentation/RecordListPresenter.h"

#include "model/OLEintrag.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/DecimalFormatting.h"

#include <algorithm>

RecordListPresenter::RecordListPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs)
    : WorkspaceViewPresenter(mainContext, settings, dialogs)
    , records_(mainContext, std::string(OLEintrag::entityName))
{
    // Every change of the list, whatever its kind, makes the view refresh.
    records_.setObserver([this](ListController::Change) { tellView(); });
}

void RecordListPresenter::updateView()
{
    forgetTotals(); // a save may have changed what the listed records earn
    WorkspaceViewPresenter::updateView();
}

RecordListPresenter::Totals RecordListPresenter::totals() const
{
    if (std::optional<Totals> known = knownTotals())
        return *known;
    // The cache keeps the content number it was summed for, so knownTotals can tell when the list
    // has changed since.
    totals_ = CachedTotals{records_.contentNumber(), RecordListTotals::of(records_.arrangedObjects())};
    return shown(totals_->sums);
}

std::optional<RecordListPresenter::Totals> RecordListPresenter::knownTotals() const
{
    if (!totals_ || totals_->contentNumber != records_.contentNumber())
        return std::nullopt;
    return shown(totals_->sums);
}

RecordListPresenter::Totals RecordListPresenter::shown(const RecordListTotals &sums) const
{
    // Decimal format shows hours as a number and revenue from totalRevenueDecimal; otherwise clock
    // time and totalRevenue, both without a currency symbol.
    if (settings().zeitFormatDezimal())
        return {sums.hoursText(), decimalNumberToCurrencyStringWithoutSymbol(sums.totalRevenueDecimal)};
    return {sums.clockText(), decimalNumberToCurrencyStringWithoutSymbol(sums.totalRevenue)};
}

void RecordListPresenter::selectLastRecord()
{
    if (!rowsSelectable()) {
        records_.setSelectionIndex(ListController::noSelection);
        return;
    }
    const std::size_t count = records_.arrangedObjects().size();
    // Guards the empty list, where count - 1 would wrap to the largest size_t.
    records_.setSelectionIndex(count ? count - 1 : ListController::noSelection);
}

void RecordListPresenter::rowsSelectedByUser(std::span<ManagedObject *const> rows)
{
    if (!commitEditing())
        return tellView(); // the list shows the record whose field refused what was typed
    records_.setSelectedObjects(rows);
}

void RecordListPresenter::selectRecord(OLEintrag *record)
{
    ManagedObject *only[] = {record};
    records_.setSelectedObjects(only);
}

void RecordListPresenter::showRecord(OLEintrag *record)
{
    // A null record or a refused edit leaves the list and its selection as they were.
    if (!record || !commitEditing())
        return;
    bringIntoList(*record);
    selectRecord(record);
    tellView();
}

void RecordListPresenter::startedFromRow(OLEintrag *started)
{
    // A list whose rows cannot be picked keeps its selection as it is.
    if (rowsSelectable())
        selectRecord(started);
}
