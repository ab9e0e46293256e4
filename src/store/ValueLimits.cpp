/*
 * Scans each object's attributes in order and stops at the first text longer than maxTextLength,
 * so the one error names that entity, that attribute and the length found.
 */
#include "store/ValueLimits.h"

#include "store/ManagedObject.h"
#include "store/StoreErrors.h"

Status ValueLimits::checkTexts(const std::vector<ManagedObject *> &objects)
{
    for (const ManagedObject *object : objects) {
        const EntityDescription &entity = object->entity();
        for (std::size_t i = 0; i < entity.attributes.size(); ++i)
            if (const auto *text = std::get_if<QString>(&object->primitiveValue(int(i)));
                text && text->size() > maxTextLength)
                return StoreErrors::textTooLong(entity.name, entity.attributes[i].name, text->size());
    }
    return success();
}
