// Budgets of clients, jobs and tasks, and the warning when a saved record uses up the last of one.
#include "model/OLBudget.h"

#include "model/NotificationCenter.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"

namespace {

// The plain number text: every significant digit, a point, no grouping, whatever the locale.
QString plainNumber(const Decimal &number)
{
    return QString::fromStdString(number.toString());
}

const OLLevelEntity *levelOf(const OLEintrag &record, BudgetEbene ebene)
{
    switch (ebene) {
    case BudgetEbene::auftraggeber:
        return record.auftrag() ? record.auftrag()->auftraggeber() : nullptr;
    case BudgetEbene::auftrag:
        return record.auftrag();
    case BudgetEbene::aufgabe:
        return record.aufgabe();
    }
    return nullptr;
}

struct BudgetCheck {
    BudgetEbene ebene;
    const char *notification;
    const char *userInfoKey;
};

// In the order the checks run.
constexpr BudgetCheck budgetChecks[] = {
    {BudgetEbene::auftraggeber, OLAuftraggeberBudgetUnter05Notification, "OLAuftraggeber"},
    {BudgetEbene::auftrag, OLAuftragBudgetUnter05Notification, "OLAuftrag"},
    {BudgetEbene::aufgabe, OLAufgabeBudgetUnter05Notification, "OLAufgabe"},
};

} // namespace

bool OLLevelEntity::isZeitBudget() const
{
    return budgetTyp() == 1;
}

bool OLLevelEntity::isGeldBudget() const
{
    return budgetTyp() == 0;
}

bool OLLevelEntity::isBudgetDefined() const
{
    const std::optional<Decimal> own = budget();
    return own && !own->isZero();
}

double OLLevelEntity::budgetSeconds() const
{
    const std::optional<Decimal> own = budget();
    return own ? (*own * Decimal::fromInt(3600)).toDouble() : 0;
}

double OLLevelEntity::restBudgetInProzentVorEintragMitDauer(double dauer, double umsatz) const
{
    const double limit = budget().value_or(Decimal()).toDouble();
    if (!(limit > 0))
        return 0;
    // Only the consumption that the budget's type measures is computed.
    if (isZeitBudget())
        return 100 - ((totalSeconds() - dauer) / 3600 / limit) * 100;
    if (isGeldBudget())
        return 100 - ((totalRevenue().toDouble() - umsatz) / limit) * 100;
    return 0;
}

bool OLLevelEntity::isBudgetOver05Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() >= 5;
}

bool OLLevelEntity::isBudgetOver25Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() >= 25;
}

bool OLLevelEntity::isBudgetBelow05Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() < 5;
}

bool OLLevelEntity::isBudgetBelow25Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() < 25;
}

bool OLLevelEntity::isBudgetBelow50Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() < 50;
}

bool OLLevelEntity::isBudgetBelow75Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() < 75;
}

bool OLLevelEntity::isBudgetBelow95Percent() const
{
    return !isBudgetDefined() || restBudgetInProzent() < 95;
}

QString OLLevelEntity::budgetString() const
{
    const std::optional<Decimal> own = budget();
    const bool shown = budgetStringShowsFractions() ? isBudgetDefined() : own && own->toInt32() != 0;
    if (!shown)
        return QStringLiteral("-");
    return isZeitBudget() ? budgetStundenString() : plainNumber(*own);
}

QString OLLevelEntity::budgetIntegerString() const
{
    return isBudgetDefined() ? plainNumber(*budget()) : QStringLiteral("-");
}

QString OLLevelEntity::budgetStringMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(budget());
}

QString OLLevelEntity::budgetStundenString() const
{
    return formatNSTimeIntervalAsNSString(budgetSeconds(), HOURS_ACCURACY);
}

BudgetIconColor budgetIconColor(const OLEintrag *eintrag, BudgetEbene ebene)
{
    const OLLevelEntity *level = eintrag ? levelOf(*eintrag, ebene) : nullptr;
    if (!level || !level->isBudgetDefined())
        return BudgetIconColor::normal;
    if (level->isBudgetBelow50Percent())
        return BudgetIconColor::rot;
    if (level->isBudgetBelow75Percent())
        return BudgetIconColor::gelb;
    return BudgetIconColor::gruen;
}

// The record counts in its levels' consumption as it is now; taking its own duration and revenue
// out gives the share that was left without it. Only the crossing of the 5 % line is reported, so a
// record saved again unchanged reports again.
void OLEintrag::pruefeBudgets()
{
    for (const BudgetCheck &check : budgetChecks) {
        const OLLevelEntity *level = levelOf(*this, check.ebene);
        if (!level || !level->isBudgetDefined())
            continue;
        const double now = level->restBudgetInProzent();
        const double before
            = level->restBudgetInProzentVorEintragMitDauer(totalSeconds(), totalRevenue().toDouble());
        if (now < 5 && before >= 5)
            NotificationCenter::defaultCenter().post({QString::fromLatin1(check.notification), this,
                {{QString::fromLatin1(check.userInfoKey), Value(const_cast<OLLevelEntity *>(level))}}});
    }
}
