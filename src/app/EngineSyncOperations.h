#pragma once

#include "app/SyncOperations.h"

#include <QObject>

class ChangeTransport;
class SyncEngine;

// The synchronisation engine over a transport. The engine works on the main context, which belongs
// to the main thread, so each operation runs there: from the event loop, once the indicator shown
// at its start has been drawn, and its completion follows in the same turn.
class EngineSyncOperations final : public SyncOperations {
public:
    static Result<std::unique_ptr<SyncOperations>> make(
        const SyncPlace &place, ObjectContext &store, const QString &dataFolder);

    EngineSyncOperations(std::unique_ptr<ChangeTransport> transport, ObjectContext &store,
        const QString &dataFolder, const QString &placeIdentity);
    ~EngineSyncOperations() override;

    bool attached() const override;
    bool savingMergedChanges() const override;
    QString device() const override;
    void attach(Completion done) override;
    void merge(Completion done) override;
    void detach(DetachCompletion done) override;

private:
    void later(std::function<void()> work);

    std::unique_ptr<ChangeTransport> transport_;
    std::unique_ptr<SyncEngine> engine_;
    // Work queued for the event loop dies with this object.
    QObject queue_;
};
