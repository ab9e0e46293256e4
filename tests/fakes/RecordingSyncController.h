#pragma once

#include "presentation/SyncController.h"
#include "settings/SyncPlace.h"

#include <QStringList>

// Synchronisation for tests: as available and as busy as the test says, every call recorded by
// name, and the activity announced when the test starts or ends work.
class RecordingSyncController final : public SyncController {
public:
    bool available = true;
    bool busy = false;
    SyncActivity shown;
    QStringList calls;

    bool isAvailable() const override { return available; }
    bool isBusy() const override { return busy; }
    SyncActivity activity() const override { return shown; }
    void setupSynchronisation(ObjectContext &, const QString &) override
    {
        calls << QStringLiteral("setupSynchronisation");
    }
    void synchronize() override { calls << QStringLiteral("synchronize"); }
    void detach() override { calls << QStringLiteral("detach"); }
    void placeChanged() override { calls << QStringLiteral("placeChanged"); }
    // Passwords handed over, by address and user; `refusePasswords` makes keeping fail.
    QStringList keptPasswords;
    bool refusePasswords = false;
    // The keyring's answer comes when the test calls answerPassword(), as it comes later from a worker.
    void keepPassword(const SyncPlace &place, const QString &password, PasswordKept done) override
    {
        pendingPassword = [this, place, password, done] {
            if (refusePasswords) {
                done(Error{QStringLiteral("Sync"), 1, QStringLiteral("the keyring is locked"), {}, nullptr});
                return;
            }
            keptPasswords << place.address + u' ' + place.user + u' ' + password;
            done(success());
        };
    }
    void answerPassword() { std::exchange(pendingPassword, {})(); }
    std::function<void()> pendingPassword;

    void work(bool working)
    {
        busy = working;
        announceActivity(working);
        announceState();
    }
};
