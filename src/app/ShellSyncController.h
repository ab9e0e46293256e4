#pragma once

#include "app/SyncOperations.h"
#include "app/SyncTriggers.h"
#include "presentation/SyncController.h"

#include <functional>
#include <memory>

class SecretStore;
class SyncWorker;

class Dialogs;
class OLBenutzerEinstellungen;
struct Error;

// Synchronisation as the shell runs it: attach when turned on, then merge after every save, every
// change that arrives in the sync folder and every few minutes; detach when turned off. One
// operation at a time; the indicator shows while one runs, and a failed attach is told in an alert.
class ShellSyncController final : public SyncController {
public:
    // The settings are asked for when needed: the program reads none before its store is open.
    using SettingsSource = std::function<OLBenutzerEinstellungen &()>;

    ShellSyncController(SettingsSource settings, Dialogs &dialogs, SyncOperations::Factory makeEngine,
        SyncTriggers::Timing timing = {}, SecretStore *secrets = nullptr);
    ~ShellSyncController() override;

    // Failures that a new merge at once may well get past; any other waits for the next trigger.
    static bool worthAnImmediateMerge(const Error &failure);
    // Immediate merges in a row after such failures, so that one that persists cannot spin.
    static constexpr int mostImmediateMerges = 3;

    bool isAvailable() const override { return true; }
    bool isBusy() const override;
    SyncActivity activity() const override { return activity_; }
    void setupSynchronisation(ObjectContext &store, const QString &dataFolder) override;
    void tearDown() override;
    void synchronize() override;
    void detach() override;
    void placeChanged() override;
    // Into the secrets given at construction, else the desktop's keyring, on a worker thread.
    void keepPassword(const SyncPlace &place, const QString &password, PasswordKept done) override;

private:
    bool makeEngine();
    void start(SyncState state);
    void finish(SyncState state);
    void afterAttach(const Result<SyncReport> &result);
    void afterMerge(const Result<SyncReport> &result);
    void succeeded(const SyncReport &report);
    void failed(const QString &logLine, const Error &error);
    void dropEngine();
    // What was asked while an operation ran, in the order it matters.
    void catchUp();

    SettingsSource settings_;
    Dialogs &dialogs_;
    SyncOperations::Factory makeEngine_;
    SyncTriggers triggers_;
    std::unique_ptr<SecretStore> keyring_; // when no secret store was given
    SecretStore &secrets_;
    // Where the keyring is asked to keep a password (made at the first); after the secrets it uses,
    // so that it stops before they go.
    std::unique_ptr<SyncWorker> keyringWorker_;
    ObjectContext *store_ = nullptr;
    QString dataFolder_;
    std::unique_ptr<SyncOperations> engine_;
    SyncActivity activity_;
    int immediateMerges_ = 0;
    bool synchronizeWhenDone_ = false;
    bool detachWhenDone_ = false;
    bool replaceWhenDone_ = false;
};
