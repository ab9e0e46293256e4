#pragma once

#include "model/OLBudget.h"

#include <QColor>
#include <QString>

class OLBenutzerEinstellungen;
class OLEintrag;
class OLMStyleUtil;

// The conversions through which the lists turn a record into the texts and colours of its row.
// The settings are read at every conversion, so a changed time format shows at the next redraw.
namespace OLMTransformers {

// Decimal hours ("1.50h") when the decimal time format is on, else hours and minutes ("01h 30m").
QString duration(const OLEintrag &record, const OLBenutzerEinstellungen &settings);
// The revenue of the decimal hours or of the clock duration, as money without a currency symbol.
QString revenue(const OLEintrag &record, const OLBenutzerEinstellungen &settings);
// The colour of the budget icon of the record's client, job or task.
QColor budgetIconColor(const OLEintrag &record, BudgetEbene ebene, const OLMStyleUtil &style);

} // namespace OLMTransformers
