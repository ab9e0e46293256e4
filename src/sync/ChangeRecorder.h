#pragma once

#include "sync/Change.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ManagedObject;
class MergeState;
class ObjectIndex;
class SyncSchema;

// What a save changed, as changes: each property of a saved object whose value differs from what the
// merged changes say it should hold, each new object's creation, each deleted object's deletion.
// Values the engine itself put there by applying merged changes agree with the merged state and
// so are not recorded again.
namespace ChangeRecorder {

struct Saved {
    std::vector<ManagedObject *> present; // inserted or updated
    std::vector<ObjectKey> deleted;
};

struct Known {
    const SyncSchema &schema;
    const MergeState &merged;
    const ObjectIndex &index;
    // Changes that the store holds already but that are not yet taken into `merged` (those of a
    // merge whose save went through while its note of the files did not): values equal to them are
    // not this computer's edits.
    const MergeState *alreadyHeld = nullptr;
    // Whether this computer had taken in the file (device, sequence) before its edits were made: a
    // value of the store that differs from a change of `alreadyHeld` from a file it had not taken in
    // (one that arrived while it was detached, maybe in a baseline whose older files are gone) is
    // not told apart from a value those gone files left, so it yields to that change.
    std::function<bool(const QString &device, std::int64_t sequence)> takenInBefore;
    // The stamp of the object's last edit when its moment is known (saved while detached, noted in
    // the edit journal): its changes carry it, and where a change of `alreadyHeld` from a file not
    // taken in before differs, the later of the two wins.
    std::function<std::optional<Stamp>(const ObjectKey &key)> editedAt;
};

std::vector<Change> changes(const Saved &saved, const Known &known, const Stamp &stamp);

} // namespace ChangeRecorder
