/*
 * Builds the greyed hint for a field that an object leaves empty. It asks the object which entity
 * supplies the inherited value, then puts that level's formatted value and its slash-separated
 * path into a localized text. An object that supplies its own value gets an empty hint, and a
 * missing supplier gives the localized "none" text.
 */
#include "presentation/ValuesInForce.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"
#include "util/OLRundungUtil.h"

namespace {

using Inherited = OLBillableEntity::Inherited;

// Maps each form field to the model's inheritance key. Rounding falls through to the final return,
// so every enumerator yields a key.
Inherited inheritedOf(ValuesInForce::Field field)
{
    switch (field) {
    case ValuesInForce::Field::rate:
        return Inherited::stundensatz;
    case ValuesInForce::Field::surcharge:
        return Inherited::zuschlag;
    case ValuesInForce::Field::deduction:
        return Inherited::abzug;
    case ValuesInForce::Field::rounding:
        break;
    }
    return Inherited::rundung;
}

// The level as the user finds it: client, client/job, client/job/task (levels without a parent
// leave it out).
QString pathOf(const OLLevelEntity &level)
{
    QString path = level.name();
    const OLLevelEntity *above = nullptr;
    if (const auto *task = dynamic_cast<const OLAufgabe *>(&level))
        above = task->auftrag();
    else if (const auto *job = dynamic_cast<const OLAuftrag *>(&level))
        above = job->auftraggeber();
    // This is recursive: a task prefixes its job's path, which prefixes its client's. So task
    // Design under job Website of client Acme gives "Acme/Website/Design". A null parent pointer
    // stops the path at the level's own name.
    return above ? pathOf(*above) + QLatin1Char('/') + path : path;
}

QString titleAt(const std::optional<QStringList> &titles, std::int32_t index)
{
    // Falls back to the number itself when the title list is absent or the index is outside it;
    // for example, index 9 with five titles shows "9".
    return titles && index >= 0 && index < titles->size() ? titles->at(index) : QString::number(index);
}

QString roundingText(const OLLevelEntity &level)
{
    // Reached only through hint, for the level that supplies the rounding.
    const OLLevelEntity::Rundung rule = *level.eigeneRundung();
    OLRundungUtil &titles = OLRundungUtil::sharedInstance();
    // Joins the interval title and the mode title with a comma, as in "15 minutes, Nearest".
    return titleAt(titles.rundungsIntervalle(), rule.interval) + QStringLiteral(", ")
        + titleAt(titles.rundungsModi(), rule.modus);
}

// A surcharge or deduction of type 1 is minutes, else money.
QString amountText(const std::optional<Decimal> &amount, bool minutes)
{
    // Minutes fill a localized template with the plain number; money is written as currency
    // without its symbol.
    return minutes ? Localization::text("VALUES_IN_FORCE_MINUTES").arg(decimalNumberToString(amount))
                   : decimalNumberToCurrencyStringWithoutSymbol(amount);
}

QString valueText(const OLLevelEntity &level, ValuesInForce::Field field)
{
    switch (field) {
    case ValuesInForce::Field::rate:
        return amountText(level.stundensatz(), false);
    case ValuesInForce::Field::surcharge:
        return amountText(level.zuschlag(), level.zuschlagTyp() == 1);
    case ValuesInForce::Field::deduction:
        return amountText(level.abzug(), level.abzugTyp() == 1);
    case ValuesInForce::Field::rounding:
        break;
    }
    return roundingText(level);
}

} // namespace

QString ValuesInForce::hint(const OLBillableEntity &object, Field field)
{
    const OLBillableEntity *supplier = object.supplierOf(inheritedOf(field));
    // This compares pointers: the hint is empty only when the object itself is the supplier.
    if (supplier == &object)
        return {};
    if (!supplier)
        return Localization::text("VALUES_IN_FORCE_NONE");
    // Only levels stand above an object.
    const auto &level = static_cast<const OLLevelEntity &>(*supplier);
    // The value goes first and the path second into the template, for example "80.00" and "Acme".
    return Localization::text("VALUES_IN_FORCE_FROM").arg(valueText(level, field), pathOf(level));
}
