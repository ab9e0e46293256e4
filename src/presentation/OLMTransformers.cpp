/*
 * Thin adapters that read the settings or style on each call and delegate to the record's
 * formatting and the model's budget state.
 */
#include "presentation/OLMTransformers.h"

#include "model/OLEintrag.h"
#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/DecimalFormatting.h"

namespace OLMTransformers {

QString duration(const OLEintrag &record, const OLBenutzerEinstellungen &settings)
{
    return settings.zeitFormatDezimal() ? record.totalHoursDecimalStringWithSymbol()
                                        : record.totalHoursString();
}

QString revenue(const OLEintrag &record, const OLBenutzerEinstellungen &settings)
{
    // One setting picks both the shown duration and the revenue source, so they stay consistent.
    return decimalNumberToCurrencyStringWithoutSymbol(
        settings.zeitFormatDezimal() ? record.totalRevenueDecimal() : record.totalRevenue());
}

QColor budgetIconColor(const OLEintrag &record, BudgetEbene ebene, const OLMStyleUtil &style)
{
    // The leading :: calls the model's free function, not this namespace's overload.
    return style.budgetIconColor(::budgetIconColor(&record, ebene));
}

} // namespace OLMTransformers
