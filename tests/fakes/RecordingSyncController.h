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
    Status keepPassword(const SyncPlace &place, const QString &password) override
    {
        if (refusePasswords)
            return Error{QStringLiteral("Sync"), 1, QStringLiteral("the keyring is locked"), {}, nullptr};
        keptPasswords << place.address + u' ' + place.user + u' ' + password;
        return success();
    }

    void work(bool working)
    {
        busy = working;
        announceActivity(working);
        announceState();
    }
};
