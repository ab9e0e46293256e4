/*
 * Builds a lookup from (entity, uniqueIdentifier) keys to the context's managed objects by
 * fetching every entity the sync schema names. The engine then adds and removes entries as saves
 * and applied changes happen. When output must not depend on hash order, it asks for the entries
 * sorted by key.
 */
#include "sync/ObjectIndex.h"

#include <algorithm>

#include "store/ObjectContext.h"
#include "sync/SyncSchema.h"

ObjectIndex ObjectIndex::of(const ObjectContext &context, const SyncSchema &schema)
{
    ObjectIndex index;
    for (const SyncSchema::Entity &entity : schema.entities())
        for (ManagedObject *object : context.fetch(entity.description->name))
            index.add(keyOf(*object), object);
    return index;
}

ManagedObject *ObjectIndex::find(const ObjectKey &key) const
{
    auto found = objects_.find(key);
    return found == objects_.end() ? nullptr : found->second;
}

std::vector<std::pair<ObjectKey, ManagedObject *>> ObjectIndex::objectsInOrder() const
{
    std::vector<std::pair<ObjectKey, ManagedObject *>> ordered(objects_.begin(), objects_.end());
    // Sorted by ObjectKey's own ordering, so the same objects give the same sequence in every run
    // whatever the hash layout.
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return ordered;
}

ObjectKey ObjectIndex::keyOf(const ManagedObject &object)
{
    const std::string_view entity = object.entityName();
    return {QString::fromUtf8(entity.data(), qsizetype(entity.size())), object.uniqueIdentifier()};
}
