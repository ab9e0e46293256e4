#pragma once

#include "sync/Change.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

class SyncSchema;

// One change as an entry of a change file (the form is described in ChangeFile.h).
namespace ChangeCoding {

QJsonObject encode(const Change &change);
// Nothing unless the entry names an entity and property of the schema and carries a value of that
// property's type and a well-formed stamp. Its stamp's device is the file's.
std::optional<Change> decode(const QJsonValue &entry, const QString &device, const SyncSchema &schema);

} // namespace ChangeCoding
