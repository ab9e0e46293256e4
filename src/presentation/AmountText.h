#pragma once

#include "util/Decimal.h"
#include "util/Result.h"

#include <QString>

#include <optional>

class OLBillableEntity;

// The amount fields of the forms (rate, surcharge, deduction, budget): what they show and what
// they take. One reading for the record form and the clients, jobs and tasks forms.
namespace AmountText {

// The amount as the user's locale writes it; empty when absent (the object takes its parents'
// value), and for NaN.
QString shown(const std::optional<Decimal> &amount);

// Empty text (or only spaces) is an absent amount; a number in the user's locale is that amount;
// anything else is refused with the forms' message ("FORM_ERROR_NOT_A_NUMBER"), which quotes the
// text and gives an example.
Result<std::optional<Decimal>> parsed(const QString &text);

// The amounts a record and every level have, in the forms' order; the setters write the object's
// own value.
enum class Billable { rate, surcharge, deduction };
std::optional<Decimal> of(const OLBillableEntity &object, Billable amount);
void set(OLBillableEntity &object, Billable amount, const std::optional<Decimal> &value);

} // namespace AmountText
