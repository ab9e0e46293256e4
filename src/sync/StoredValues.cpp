/*
 * Produces JSON values that compare a store object's property with what the merged state expects.
 * Attributes go through ValueCoding, and links become the target's uniqueIdentifier or null.
 */
#include "sync/StoredValues.h"

#include "store/ManagedObject.h"
#include "sync/MergeState.h"
#include "sync/ObjectIndex.h"
#include "sync/ValueCoding.h"

QJsonValue StoredValues::held(const ManagedObject &object, const SyncSchema::Property &property)
{
    if (!property.isLink())
        return ValueCoding::encode(object.primitiveValue(property.attributeIndex));
    const ManagedObject *target = object.toOne(property.relationshipIndex);
    // A to-one link with no target is null, the same form expected() gives for a link whose target
    // the store lacks.
    return target ? QJsonValue(target->uniqueIdentifier()) : QJsonValue(QJsonValue::Null);
}

QJsonValue StoredValues::expected(const MergeState &merged, const ObjectIndex &index, const ObjectKey &key,
    const SyncSchema::Property &property)
{
    const QJsonValue value = merged.expected(key, property.name);
    if (!property.isLink() || value.isNull())
        return value;
    // Looked up by the link's destination entity and the identifier the merged state names.
    if (!index.find({property.linkDestination, value.toString()}))
        return QJsonValue::Null;
    return value;
}
