#pragma once

#include "sync/Change.h"

#include <QHashFunctions>

#include <unordered_map>
#include <utility>
#include <vector>

class ManagedObject;
class ObjectContext;
class SyncSchema;

// The context's objects by entity and uniqueIdentifier, kept in step by the engine as it records
// and applies changes.
class ObjectIndex {
public:
    static ObjectIndex of(const ObjectContext &context, const SyncSchema &schema);

    ManagedObject *find(const ObjectKey &key) const;
    void add(const ObjectKey &key, ManagedObject *object) { objects_[key] = object; }
    void remove(const ObjectKey &key) { objects_.erase(key); }
    // In the order of their keys, so that what is made of them comes out the same each time.
    std::vector<std::pair<ObjectKey, ManagedObject *>> objectsInOrder() const;

    static ObjectKey keyOf(const ManagedObject &object);

private:
    // Looked up for every link of every object at attach: hashed, not compared text by text.
    struct KeyHash {
        std::size_t operator()(const ObjectKey &key) const
        {
            return qHashMulti(0, key.entity, key.uniqueIdentifier);
        }
    };
    std::unordered_map<ObjectKey, ManagedObject *, KeyHash> objects_;
};
