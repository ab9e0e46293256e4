#pragma once

#include "sync/Change.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <optional>

class SyncSchema;

// One change as an entry of a change file (the form is described in ChangeFile.h).
namespace ChangeCoding {

// A change made by another device than the file's, or first carried by another file (a baseline
// passes changes on), names its device and sequence.
QJsonObject encode(const Change &change, const QString &fileDevice, std::int64_t fileSequence);
// Nothing unless the entry names an entity and property of the schema and carries a value of that
// property's type and a well-formed stamp. Unless the entry names them, its stamp's device and its
// sequence are the file's.
std::optional<Change> decode(
    const QJsonValue &entry, const QString &fileDevice, std::int64_t fileSequence, const SyncSchema &schema);

} // namespace ChangeCoding
