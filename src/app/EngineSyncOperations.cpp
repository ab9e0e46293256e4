#include "app/EngineSyncOperations.h"

#include "model/Entities.h"
#include "sync/SyncEngine.h"
#include "sync/SyncTransports.h"

#include <QTimer>

#include <vector>

namespace {

std::span<const EntityDescription *const> descriptions()
{
    static const std::vector<const EntityDescription *> all = chronellEntityDescriptions();
    return all;
}

} // namespace

Result<std::unique_ptr<SyncOperations>> EngineSyncOperations::make(
    const SyncPlace &place, ObjectContext &store, const QString &dataFolder)
{
    Result<std::unique_ptr<ChangeTransport>> transport = SyncTransports::forPlace(place);
    if (!transport)
        return transport.error();
    return std::unique_ptr<SyncOperations>(std::make_unique<EngineSyncOperations>(
        std::move(transport).value(), store, dataFolder, place.identity()));
}

EngineSyncOperations::EngineSyncOperations(std::unique_ptr<ChangeTransport> transport, ObjectContext &store,
    const QString &dataFolder, const QString &placeIdentity)
    : transport_(std::move(transport))
    , engine_(std::make_unique<SyncEngine>(
          store, descriptions(), *transport_, SyncEngine::Settings{dataFolder, placeIdentity}))
{
}

EngineSyncOperations::~EngineSyncOperations() = default;

bool EngineSyncOperations::attached() const
{
    return engine_->attached();
}

bool EngineSyncOperations::savingMergedChanges() const
{
    return engine_->busy();
}

QString EngineSyncOperations::device() const
{
    return engine_->device();
}

void EngineSyncOperations::attach(Completion done)
{
    later([this, done = std::move(done)] { done(engine_->attach()); });
}

void EngineSyncOperations::merge(Completion done)
{
    later([this, done = std::move(done)] { done(engine_->merge()); });
}

void EngineSyncOperations::detach(DetachCompletion done)
{
    later([this, done = std::move(done)] {
        engine_->detach();
        done(success());
    });
}

void EngineSyncOperations::later(std::function<void()> work)
{
    QTimer::singleShot(0, &queue_, std::move(work));
}
