#pragma once

#include "store/EntityDescription.h"
#include "store/Value.h"

#include <QJsonValue>

#include <optional>

// Stored values in change files. Each type has one exact form, so two computers holding the same
// value write the same JSON: decimals and 64-bit integers as their canonical texts, timestamps as
// seconds, doubles as numbers (a value JSON cannot hold, NaN or infinity, as its text); absent is null.
namespace ValueCoding {

QJsonValue encode(const Value &value);
// Nothing when the JSON is not a value of the type (a damaged or foreign change), or not one the
// store takes by the rules of the command line's input and the store's save: a timestamp that is not
// finite, a decimal with more digits than a Decimal keeps, a text longer than
// ValueLimits::maxTextLength.
std::optional<Value> decode(const QJsonValue &json, AttributeType type);

} // namespace ValueCoding
