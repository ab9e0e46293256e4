/*
 * Lists the store's entity classes once, each as its description paired with a factory for a new
 * default-constructed object. The list of descriptions is derived from it, so both keep the same
 * order.
 */
#include "model/Entities.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLPosition.h"

#include <memory>

namespace {

template <class T> EntityClass entityClass()
{
    // The factory hands the new object back as its ManagedObject base, so a context can make any
    // entity without knowing its concrete type.
    return {&T::description(), [] { return std::unique_ptr<ManagedObject>(std::make_unique<T>()); }};
}

} // namespace

std::span<const EntityClass> chronellEntities()
{
    static const EntityClass entities[] = {
        entityClass<OLAuftraggeber>(),
        entityClass<OLAuftrag>(),
        entityClass<OLAufgabe>(),
        entityClass<OLEintrag>(),
        entityClass<OLFilter>(),
        entityClass<OLPosition>(),
    };
    return entities;
}

std::vector<const EntityDescription *> chronellEntityDescriptions()
{
    std::vector<const EntityDescription *> descriptions;
    for (const EntityClass &entity : chronellEntities())
        descriptions.push_back(entity.description);
    return descriptions;
}
