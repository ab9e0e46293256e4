#pragma once

#include "store/Value.h"

#include <QString>

// The order in which sort keys arrange values: absent first, then numbers (integers, doubles and
// decimals by value, a decimal's NaN before every number), texts, timestamps, flags and objects.
namespace ValueOrdering {

// Negative, zero or positive as `a` sorts before, with or after `b`. Texts compare with the user's
// collation, ignoring case, when `caseInsensitive` is set; otherwise by their characters.
int compare(const Value &a, const Value &b, bool caseInsensitive);

// Texts in the user's collation, case ignored; the collator is built once per locale and thread.
int compareTextsIgnoringCase(const QString &a, const QString &b);

} // namespace ValueOrdering
