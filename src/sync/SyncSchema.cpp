/*
 * Turns the store's entity descriptions into the properties that change files carry: every
 * attribute except two identity keys, and every to-one relationship as text naming its destination
 * entity. The constructor builds the list once, in the descriptions' order, and lookups by entity
 * or property name scan it linearly, returning null when nothing matches.
 */
#include "sync/SyncSchema.h"

namespace {

// Attributes with either name are left out of every entity's properties.
constexpr std::string_view identityKeys[] = {"uniqueIdentifier", "changedDate"};

bool travels(const AttributeDescription &attribute)
{
    for (std::string_view key : identityKeys)
        if (attribute.name == key)
            return false;
    return true;
}

QString text(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

SyncSchema::Entity describe(const EntityDescription &description)
{
    SyncSchema::Entity entity{text(description.name), &description, {}};
    for (std::size_t i = 0; i < description.attributes.size(); ++i) {
        const AttributeDescription &attribute = description.attributes[i];
        if (travels(attribute))
            entity.properties.push_back({text(attribute.name), int(i), -1, attribute.type, {}});
    }
    for (std::size_t i = 0; i < description.relationships.size(); ++i) {
        const RelationshipDescription &link = description.relationships[i];
        // To-many relationships are skipped entirely.
        if (!link.toMany)
            entity.properties.push_back(
                {text(link.name), -1, int(i), AttributeType::Text, text(link.destinationEntity)});
    }
    return entity;
}

} // namespace

const SyncSchema::Property *SyncSchema::Entity::property(const QString &propertyName) const
{
    for (const Property &candidate : properties)
        if (candidate.name == propertyName)
            return &candidate;
    return nullptr;
}

SyncSchema::SyncSchema(std::span<const EntityDescription *const> descriptions)
{
    for (const EntityDescription *description : descriptions)
        entities_.push_back(describe(*description));
}

// With duplicate names, the first entity described wins.
const SyncSchema::Entity *SyncSchema::entity(const QString &entityName) const
{
    for (const Entity &candidate : entities_)
        if (candidate.name == entityName)
            return &candidate;
    return nullptr;
}
