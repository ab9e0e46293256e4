#pragma once

#include "sync/Change.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

class ManagedObject;
class MergeState;
class ObjectContext;
class ObjectIndex;
class SyncSchema;

// Brings the objects of the context in line with the merged changes: creates the objects that came
// into being elsewhere, deletes the deleted ones and sets every property to its winning value. It
// sets stored values and links directly, as the merged state says, without the model's operations
// (which would move records along with their tasks and so make changes of their own).
class ChangeApplier {
public:
    // Links whose target has not arrived yet, by target: set once it is created here.
    using DanglingLinks = std::multimap<ObjectKey, ObjectKey>;

    ChangeApplier(ObjectContext &context, const SyncSchema &schema, const MergeState &merged,
        ObjectIndex &index, DanglingLinks &dangling);

    // The objects whose merged state changed.
    void apply(const std::set<ObjectKey> &touched);

    // Every link of the merged state whose target is neither here nor deleted (at attach).
    static DanglingLinks danglingIn(
        const SyncSchema &schema, const MergeState &merged, const ObjectIndex &index);

private:
    // Creates, deletes or sets the attributes; true when the object was created.
    bool applyValues(const ObjectKey &key);
    void applyLinks(const ObjectKey &key);

    ObjectContext &context_;
    const SyncSchema &schema_;
    const MergeState &merged_;
    ObjectIndex &index_;
    DanglingLinks &dangling_;
};
