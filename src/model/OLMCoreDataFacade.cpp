#include "model/OLMCoreDataFacade.h"

#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "store/predicate/Predicate.h"

#include <QDebug>

namespace OLMCoreDataFacade {
namespace {

template <class T> std::vector<T *> typed(const std::vector<ManagedObject *> &objects)
{
    std::vector<T *> result;
    result.reserve(objects.size());
    for (ManagedObject *object : objects)
        result.push_back(static_cast<T *>(object));
    return result;
}

} // namespace

std::optional<std::vector<OLEintrag *>> alleLaufendenEintraege(ObjectContext &context)
{
    static const Result<Predicate> running = Predicate::parse(QStringLiteral("stopZeit == nil"));
    if (!running) {
        qWarning().noquote() << running.error().message;
        return std::nullopt;
    }
    const SortDescriptor latestFirst[] = {{QStringLiteral("startZeit"), false}};
    std::vector<ManagedObject *> found = context.fetch(OLEintrag::entityName, &running.value(), latestFirst);
    if (found.empty())
        return std::nullopt;
    return typed<OLEintrag>(found);
}

} // namespace OLMCoreDataFacade
