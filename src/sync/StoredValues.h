#pragma once

#include "sync/SyncSchema.h"

#include <QJsonValue>

class ManagedObject;
class MergeState;
class ObjectIndex;
struct ObjectKey;

// A property's value in the two forms the engine compares: as an object holds it, and as the merged
// changes say it should be held.
namespace StoredValues {

QJsonValue held(const ManagedObject &object, const SyncSchema::Property &property);
// A link to an object the store does not hold (deleted, or not arrived yet) is held as empty.
QJsonValue expected(const MergeState &merged, const ObjectIndex &index, const ObjectKey &key,
    const SyncSchema::Property &property);

} // namespace StoredValues
