#pragma once

#include <QString>

class OLBillableEntity;

// What a form shows, greyed, in a field the object leaves empty: the value that applies to it and
// the level it comes from ("80.00 from Acme", "15 minutes, Nearest from Acme/Website"), or "none"
// when no level above sets one. Read from the model each time, so it follows a parent's change.
namespace ValuesInForce {

enum class Field { rate, surcharge, deduction, rounding };

// Empty when the object sets the value itself.
QString hint(const OLBillableEntity &object, Field field);

} // namespace ValuesInForce
