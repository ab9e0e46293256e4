#pragma once

#include "sync/Change.h"

#include <map>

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
    const std::map<ObjectKey, ManagedObject *> &objects() const { return objects_; }

    static ObjectKey keyOf(const ManagedObject &object);

private:
    std::map<ObjectKey, ManagedObject *> objects_;
};
