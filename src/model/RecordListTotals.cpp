#include "model/RecordListTotals.h"

#include "model/OLEintrag.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"

RecordListTotals RecordListTotals::of(std::span<OLEintrag *const> records)
{
    RecordListTotals totals;
    for (const OLEintrag *record : records) {
        const OLBillableEntity::Summen summen = record->abrechnung(true);
        ++totals.count;
        totals.totalSeconds += summen.totalSeconds;
        totals.totalHoursRoundedDecimal
            = totals.totalHoursRoundedDecimal + record->totalHoursRoundedDecimal();
        totals.totalRevenue = totals.totalRevenue + summen.totalRevenue;
        totals.totalRevenueDecimal = totals.totalRevenueDecimal + summen.totalRevenueDecimal;
    }
    return totals;
}

QString RecordListTotals::clockText() const
{
    return formatNSTimeIntervalAsNSString(totalSeconds, MINUTES_ACCURACY);
}

QString RecordListTotals::hoursText() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(totalHoursRoundedDecimal) + QLatin1Char('h');
}
