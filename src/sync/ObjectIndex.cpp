#include "sync/ObjectIndex.h"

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

ObjectKey ObjectIndex::keyOf(const ManagedObject &object)
{
    const std::string_view entity = object.entityName();
    return {QString::fromUtf8(entity.data(), qsizetype(entity.size())), object.uniqueIdentifier()};
}
