#pragma once

#include <span>
#include <string_view>

// The shape of one entity of the store: its stored attributes and relationships. The model declares
// one description per entity class; the object context and the SQLite layer work only from these,
// so the store knows no entity by its class.

enum class AttributeType { Text, Integer, Decimal, Boolean, Timestamp, Double };

struct AttributeDescription {
    std::string_view name;
    AttributeType type;
};

struct RelationshipDescription {
    std::string_view name;
    std::string_view destinationEntity;
    std::string_view inverseName; // empty: no inverse
    bool toMany;
};

struct EntityDescription {
    std::string_view name;
    std::span<const AttributeDescription> attributes;
    std::span<const RelationshipDescription> relationships;

    // Index of the attribute or relationship with that name, -1 when there is none.
    int attributeIndex(std::string_view attributeName) const
    {
        for (std::size_t i = 0; i < attributes.size(); ++i)
            if (attributes[i].name == attributeName)
                return int(i);
        return -1;
    }
    int relationshipIndex(std::string_view relationshipName) const
    {
        for (std::size_t i = 0; i < relationships.size(); ++i)
            if (relationships[i].name == relationshipName)
                return int(i);
        return -1;
    }
};
