/*
 * Turns one save into changes to publish. For each present object, recordObject compares every
 * schema property with what the merged state says it should hold, and emits a creation and
 * property changes stamped with the object's known edit moment or else the given stamp. Each
 * deleted key still alive in the merged state gets a deletion. heldAlready drops values that come
 * from changes the store holds but the merged state has not yet taken in. Changes come out in the
 * order of saved.present, then saved.deleted.
 */
#include "sync/ChangeRecorder.h"

#include "store/ManagedObject.h"
#include "sync/MergeState.h"
#include "sync/ObjectIndex.h"
#include "sync/StoredValues.h"
#include "sync/SyncSchema.h"

namespace {

// Whether the store's value is not this computer's edit: it arrived already, or it yields to a
// change that arrived while detached from a file it had not taken in (the later edit wins when the
// moment of this computer's edit is known).
bool heldAlready(const ChangeRecorder::Known &known, const ObjectKey &key, const QString &property,
    const QJsonValue &value, const std::optional<Stamp> &edited)
{
    if (!known.alreadyHeld)
        return false;
    const MergeState::History *history = known.alreadyHeld->find(key);
    if (!history)
        return false;
    auto found = history->properties.find(property);
    if (found == history->properties.end())
        return false;
    const MergeState::Winner &winner = found->second;
    if (winner.value == value)
        return true;
    // When the winner's file was taken in before the edit, or there is no way to tell, the store's
    // differing value is this computer's own edit, so it is recorded.
    if (!known.takenInBefore || known.takenInBefore(winner.stamp.device, winner.sequence))
        return false;
    // Without a known edit moment the held change wins; with one, the later stamp wins, so an edit
    // stamped after the winner is still recorded.
    return !edited || *edited < winner.stamp;
}

void recordObject(const ManagedObject &object, const ChangeRecorder::Known &known, const Stamp &now,
    std::vector<Change> &changes)
{
    const ObjectKey key = ObjectIndex::keyOf(object);
    const SyncSchema::Entity *entity = known.schema.entity(key.entity);
    const MergeState::History *history = known.merged.find(key);
    // Objects of an unknown entity, without an identifier, or deleted in the merged history are
    // skipped, so a save never revives a deleted object.
    if (!entity || key.uniqueIdentifier.isEmpty() || (history && history->deleted))
        return;
    const std::optional<Stamp> edited = known.editedAt ? known.editedAt(key) : std::nullopt;
    const Stamp &stamp = edited ? *edited : now;
    // A creation is emitted only when neither the merged state nor alreadyHeld has the object
    // alive.
    if ((!history || !history->alive()) && !(known.alreadyHeld && known.alreadyHeld->alive(key)))
        changes.push_back({Change::Kind::creation, key, {}, {}, stamp});
    for (const SyncSchema::Property &property : entity->properties) {
        const QJsonValue value = StoredValues::held(object, property);
        if (value != StoredValues::expected(known.merged, known.index, key, property)
            && !heldAlready(known, key, property.name, value, edited))
            changes.push_back({Change::Kind::property, key, property.name, value, stamp});
    }
}

} // namespace

std::vector<Change> ChangeRecorder::changes(const Saved &saved, const Known &known, const Stamp &stamp)
{
    std::vector<Change> changes;
    for (const ManagedObject *object : saved.present)
        recordObject(*object, known, stamp, changes);
    for (const ObjectKey &key : saved.deleted)
        if (known.merged.alive(key))
            changes.push_back({Change::Kind::deletion, key, {}, {}, stamp});
    return changes;
}
