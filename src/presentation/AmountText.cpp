/*
 * Converts between the text of the amount fields and decimals, and picks a billable object's rate,
 * surcharge or deduction by the Billable choice.
 */
#include "presentation/AmountText.h"

#include "model/OLBillableEntity.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

namespace AmountText {

QString shown(const std::optional<Decimal> &amount)
{
    return isNotNilOrNull(amount) ? decimalNumberToString(amount) : QString();
}

Result<std::optional<Decimal>> parsed(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Gives a success that holds none, not an error, so a cleared field removes the object's own
    // value.
    if (trimmed.isEmpty())
        return std::optional<Decimal>();
    // A failed parse falls through to the error. The example 12.5 is formatted in the same locale,
    // so the message shows the user's decimal separator.
    if (std::optional<Decimal> value = decimalNumberFromStringIfValid(text))
        return value;
    // One pass over the pattern, so that a "%2" typed into a field stays as it is.
    return Error{QStringLiteral("RecordForm"), 1,
        Localization::text("FORM_ERROR_NOT_A_NUMBER")
            .arg(trimmed, decimalNumberToString(Decimal::fromDouble(12.5))),
        {}, nullptr};
}

std::optional<Decimal> of(const OLBillableEntity &object, Billable amount)
{
    // Deduction breaks out so that the return after the switch also covers a value outside the
    // enum, and every path gives a result.
    switch (amount) {
    case Billable::rate:
        return object.stundensatz();
    case Billable::surcharge:
        return object.zuschlag();
    case Billable::deduction:
        break;
    }
    return object.abzug();
}

void set(OLBillableEntity &object, Billable amount, const std::optional<Decimal> &value)
{
    // The same shape as of(): deduction and any value outside the enum reach setAbzug.
    switch (amount) {
    case Billable::rate:
        return object.setStundensatz(value);
    case Billable::surcharge:
        return object.setZuschlag(value);
    case Billable::deduction:
        break;
    }
    object.setAbzug(value);
}

} // namespace AmountText
