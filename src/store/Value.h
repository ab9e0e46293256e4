#pragma once

#include "util/Decimal.h"
#include "util/Timestamp.h"

#include <QString>

#include <cstdint>
#include <variant>

class ManagedObject;

// The value of one key of a managed object, stored or derived. std::monostate is "absent" (nil);
// a decimal's NaN is a Decimal, not absent. Integer codes are Int64, flags Bool, to-one relationships
// the object itself (nullptr never appears: an empty relationship is absent).
using Value
    = std::variant<std::monostate, bool, std::int64_t, double, Decimal, QString, Timestamp, ManagedObject *>;

inline bool isAbsent(const Value &value)
{
    return std::holds_alternative<std::monostate>(value);
}
