#pragma once

#include "sync/Change.h"
#include "util/Result.h"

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

// Why a store of the schema cannot take the change, or nothing when it can: an entity or property
// the schema lacks, an object without a usable identifier, a stamp no real clock makes
// (Stamp::maxWallMs, Stamp::maxCounter), a value of another type or beyond the rules of the store's
// input (ValueCoding::decode). Every reader refuses such a change, so no writer writes one.
std::optional<QString> refusal(const Change &change, const SyncSchema &schema);

// Which change it is, for a message: "<entity> <object>, <property>" (the property only when
// there is one), each cut short when long.
QString nameOf(const QString &entity, const QString &object, const QString &property);

// The change the entry holds, when it is well-formed and refusal() finds nothing; otherwise
// SyncErrors::DamagedFile saying why. Unless the entry names them, its stamp's device and its
// sequence are the file's.
Result<Change> decode(
    const QJsonValue &entry, const QString &fileDevice, std::int64_t fileSequence, const SyncSchema &schema);

} // namespace ChangeCoding
