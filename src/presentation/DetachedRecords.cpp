#include "presentation/DetachedRecords.h"

#include "model/Entities.h"
#include "model/OLEintrag.h"

DetachedRecords::DetachedRecords(std::span<OLEintrag *const> records)
    : context_(ObjectContext::inMemory(chronellEntities()))
{
    records_.reserve(records.size());
    for (const OLEintrag *record : records)
        records_.push_back(static_cast<OLEintrag *>(copyOf(*record)));
}

DetachedRecords::~DetachedRecords() = default;

// Every stored value, and every to-one link to a copy of its target: the effective rates, the
// names and the notes of a record come through its task, job and client.
ManagedObject *DetachedRecords::copyOf(const ManagedObject &original)
{
    if (const auto known = copies_.find(&original); known != copies_.end())
        return known->second;
    ManagedObject *copy = context_->insertNewObject(original.entityName());
    copies_.emplace(&original, copy);
    const EntityDescription &entity = original.entity();
    for (std::size_t i = 0; i < entity.attributes.size(); ++i)
        copy->setPrimitiveValue(int(i), original.primitiveValue(int(i)));
    for (std::size_t i = 0; i < entity.relationships.size(); ++i)
        if (!entity.relationships[i].toMany)
            if (const ManagedObject *target = original.toOne(int(i)))
                copy->setToOne(int(i), copyOf(*target));
    return copy;
}
