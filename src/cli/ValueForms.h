#pragma once

#include "store/Value.h"
#include "util/Timestamp.h"

#include <QString>

// The machine-readable forms of values that the command line prints: exact, the same in every
// locale, readable by any program.
namespace ValueForms {

// ISO 8601 in local time with the offset in force then: "2024-03-05T09:00:00+01:00". Fractions of a
// second are dropped, as the wall clock shows them.
QString isoLocal(Timestamp t);

// A double as the shortest text that reads back as the same double ("5400", "33.5").
QString number(double value);

// A value as one plain text: the forms above, the canonical decimal ("33.33", "NaN"), "true" or
// "false", the text itself, an object's uniqueIdentifier, the empty text for an absent value.
QString plain(const Value &value);

} // namespace ValueForms
