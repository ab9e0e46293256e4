#pragma once

#include "app/SyncOperations.h"

#include <QObject>

#include <memory>

class ChangeTransport;
class SecretStore;
class SyncEngine;
class SyncWorker;
class PlaceMirror;

// The synchronisation engine over a place. The engine works on the main context, which belongs to
// the main thread, so its part of each operation runs there, from the event loop once the indicator
// shown at its start has been drawn. A folder is read and written there too. A server is reached only
// from a worker thread: the engine works on a copy of the server's files beside the store
// (PlaceMirror), which the worker brings up to date before the engine's part (looking the password
// up in the keyring at the first time) and sends from after it. The completion follows that.
class EngineSyncOperations final : public SyncOperations {
public:
    // The engine over the place; a server's password comes from the desktop's keyring.
    static Result<std::unique_ptr<SyncOperations>> make(
        const SyncPlace &place, ObjectContext &store, const QString &dataFolder);
    // The same with the passwords kept in `secrets`, which outlives every engine made, and a server's
    // certificate checked against `certificateAuthorityFile` when one is given (a self-hosted
    // server's own authority) instead of the system's.
    static Factory withSecrets(SecretStore &secrets, QString certificateAuthorityFile = {});

    ~EngineSyncOperations() override;

    bool attached() const override;
    bool savingMergedChanges() const override;
    QString device() const override;
    void attach(Completion done) override;
    void merge(Completion done) override;
    void detach(DetachCompletion done) override;

private:
    struct Server;
    EngineSyncOperations(std::unique_ptr<Server> server, std::unique_ptr<ChangeTransport> transport,
        ObjectContext &store, const QString &dataFolder, const QString &placeIdentity);
    static Result<std::unique_ptr<SyncOperations>> makeWith(const SyncPlace &place, ObjectContext &store,
        const QString &dataFolder, SecretStore *secrets, const QString &certificateAuthorityFile);
    // The engine's part between the server's: brought up to date first, sent from after.
    void around(std::function<Result<SyncReport>()> enginePart, Completion done);
    void later(std::function<void()> work);

    std::unique_ptr<Server> server_; // none for a folder
    std::unique_ptr<ChangeTransport> transport_;
    std::unique_ptr<SyncEngine> engine_;
    // Work queued for the event loop dies with this object.
    QObject queue_;
};
