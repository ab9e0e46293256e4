/*
 * Adds up the figures of a list of records in one prefetching walk, and formats the sums for
 * display; both of() overloads share the one template.
 */
#include "model/RecordListTotals.h"

#include "model/OLEintrag.h"
#include "model/RecordWalk.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"

namespace {

// Each record's figures are read once; the hours are rounded per record before they are added,
// while the seconds are added as they are.
template <class Object> RecordListTotals sum(std::span<Object *const> records)
{
    RecordListTotals totals;
    const auto each = [&](const OLEintrag *record) {
        const OLBillableEntity::Summen summen = record->abrechnung(true);
        ++totals.count;
        totals.totalSeconds += summen.totalSeconds;
        totals.totalHoursRoundedDecimal = totals.totalHoursRoundedDecimal + summen.totalHoursRoundedDecimal();
        totals.totalRevenue = totals.totalRevenue + summen.totalRevenue;
        totals.totalRevenueDecimal = totals.totalRevenueDecimal + summen.totalRevenueDecimal;
    };
    // In the ManagedObject overload every element is cast to OLEintrag, so that list must hold
    // records only.
    walkRecordsAhead(records, [&](const Object *object) { each(static_cast<const OLEintrag *>(object)); });
    return totals;
}

} // namespace

RecordListTotals RecordListTotals::of(std::span<OLEintrag *const> records)
{
    return sum(records);
}

RecordListTotals RecordListTotals::of(std::span<ManagedObject *const> records)
{
    return sum(records);
}

QString RecordListTotals::clockText() const
{
    // The unrounded seconds, shown to the minute.
    return formatNSTimeIntervalAsNSString(totalSeconds, MINUTES_ACCURACY);
}

QString RecordListTotals::hoursText() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(totalHoursRoundedDecimal) + QLatin1Char('h');
}
