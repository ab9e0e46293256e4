#pragma once

#include "store/EntityDescription.h"

#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// What of each entity travels between computers: every stored attribute but the identity and the
// display-only changedDate, and every to-one link (a to-many side follows from the to-one side of
// its inverse). The same entities on every computer give the same properties.
class SyncSchema {
public:
    struct Property {
        QString name;
        int attributeIndex = -1; // an attribute ...
        int relationshipIndex = -1; // ... or a to-one link
        AttributeType type = AttributeType::Text;
        QString linkDestination; // the entity a link leads to
        bool isLink() const { return relationshipIndex >= 0; }
    };
    struct Entity {
        QString name;
        const EntityDescription *description = nullptr;
        std::vector<Property> properties;
        const Property *property(const QString &name) const;
    };

    explicit SyncSchema(std::span<const EntityDescription *const> descriptions);

    const Entity *entity(const QString &name) const;
    const std::vector<Entity> &entities() const { return entities_; }

private:
    std::vector<Entity> entities_;
};
