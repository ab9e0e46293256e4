/*
 * Applies the merged state to the store's objects in two passes. apply() first runs applyValues on
 * each touched key, which creates, deletes or rewrites attributes and keeps the ObjectIndex in
 * step, and only then sets links, so a link to an object created in the same call finds its
 * target. Links whose target is not in the store yet wait in the shared DanglingLinks map by
 * target and are set again when that target is created; danglingIn() builds that map from the
 * whole merged state at attach.
 */
#include "sync/ChangeApplier.h"

#include "store/ObjectContext.h"
#include "sync/MergeState.h"
#include "sync/ObjectIndex.h"
#include "sync/SyncSchema.h"
#include "sync/ValueCoding.h"

#include <optional>

namespace {

const char uniqueIdentifierKey[] = "uniqueIdentifier";

// The target a link should have: its key, when the merged state names one that is not deleted.
std::optional<ObjectKey> linkTarget(
    const MergeState &merged, const ObjectKey &key, const SyncSchema::Property &link)
{
    // A null expected value means the link is empty.
    const QJsonValue target = merged.expected(key, link.name);
    if (target.isNull())
        return std::nullopt;
    const ObjectKey targetKey{link.linkDestination, target.toString()};
    const MergeState::History *history = merged.find(targetKey);
    // A deleted target leaves the link empty; a target the merged state does not know is still
    // returned, and applyLinks records it as dangling.
    if (history && history->deleted)
        return std::nullopt;
    return targetKey;
}

} // namespace

ChangeApplier::ChangeApplier(ObjectContext &context, const SyncSchema &schema, const MergeState &merged,
    ObjectIndex &index, DanglingLinks &dangling)
    : context_(context)
    , schema_(schema)
    , merged_(merged)
    , index_(index)
    , dangling_(dangling)
{
}

void ChangeApplier::apply(const std::set<ObjectKey> &touched)
{
    std::vector<ObjectKey> linked;
    for (const ObjectKey &key : touched) {
        const bool created = applyValues(key);
        // Every touched object still alive has its links set again, whether or not it was just
        // created.
        if (merged_.alive(key))
            linked.push_back(key);
        if (!created)
            continue;
        // Objects waiting on this newly created one join the second pass and leave the waiting
        // map; applyLinks puts back any of their links whose target is still missing.
        auto [first, last] = dangling_.equal_range(key);
        for (auto waiting = first; waiting != last; ++waiting)
            linked.push_back(waiting->second);
        dangling_.erase(first, last);
    }
    // Links run after all values, so a target created later in the loop above is already in the
    // index; a key listed twice only has the same links set again.
    for (const ObjectKey &key : linked)
        applyLinks(key);
}

bool ChangeApplier::applyValues(const ObjectKey &key)
{
    ManagedObject *object = index_.find(key);
    // A dead object leaves the index before the context deletes it, so no later lookup returns it.
    if (!merged_.alive(key)) {
        if (object) {
            index_.remove(key);
            context_.deleteObject(object);
        }
        return false;
    }
    const SyncSchema::Entity *entity = schema_.entity(key.entity);
    const bool created = !object;
    if (created) {
        object = context_.insertNewObject(entity->description->name);
        // A new object takes its uniqueIdentifier from the key so it matches the index entry added
        // next.
        object->setValue(uniqueIdentifierKey, key.uniqueIdentifier);
        index_.add(key, object);
    }
    // Every attribute is written, not only changed ones; a value ValueCoding::decode rejects
    // becomes an empty Value.
    for (const SyncSchema::Property &property : entity->properties)
        if (!property.isLink())
            object->setPrimitiveValue(property.attributeIndex,
                ValueCoding::decode(merged_.expected(key, property.name), property.type).value_or(Value()));
    return created;
}

void ChangeApplier::applyLinks(const ObjectKey &key)
{
    ManagedObject *object = index_.find(key);
    // A key deleted in this round or never created is skipped.
    if (!object || !merged_.alive(key))
        return;
    for (const SyncSchema::Property &link : schema_.entity(key.entity)->properties) {
        if (!link.isLink())
            continue;
        const std::optional<ObjectKey> target = linkTarget(merged_, key, link);
        ManagedObject *targetObject = target ? index_.find(*target) : nullptr;
        // The link is still set, to null, while its target is absent; the dangling entry sets it
        // once the target arrives.
        if (target && !targetObject)
            dangling_.emplace(*target, key);
        object->setToOne(link.relationshipIndex, targetObject);
    }
}

ChangeApplier::DanglingLinks ChangeApplier::danglingIn(
    const SyncSchema &schema, const MergeState &merged, const ObjectIndex &index)
{
    // As linkTarget decides, walking each history once: a target held here never dangles, so the
    // merged state is asked about a target only when the store lacks it.
    DanglingLinks dangling;
    for (const auto &[key, history] : merged.objects()) {
        // Only live objects hold links worth restoring.
        if (!history.alive())
            continue;
        for (const SyncSchema::Property &link : schema.entity(key.entity)->properties) {
            if (!link.isLink())
                continue;
            const auto value = history.properties.find(link.name);
            if (value == history.properties.end() || value->second.value.isNull())
                continue;
            ObjectKey target{link.linkDestination, value->second.value.toString()};
            // A target already in the store cannot dangle, so the merged state is not consulted
            // for it.
            if (index.find(target))
                continue;
            const MergeState::History *targetHistory = merged.find(target);
            // A target unknown to the merged state also counts as dangling, as in linkTarget.
            if (!targetHistory || !targetHistory->deleted)
                dangling.emplace(std::move(target), key);
        }
    }
    return dangling;
}
