#pragma once

#include "store/Value.h"

#include <compare>

// How predicates compare values. Absent equals only absent; objects are equal when they are the same
// object; numbers compare by value across flag, integer, double and decimal (a decimal NaN equals
// only a decimal NaN); texts and timestamps compare within their own kind. Values of different
// kinds are never equal.
bool predicateValuesEqual(const Value &a, const Value &b);

// The order behind <, <=, > and >=. Absent values, objects, NaNs and values of different kinds are
// unordered, so every ordering test on them fails.
std::partial_ordering predicateValueOrder(const Value &a, const Value &b);
