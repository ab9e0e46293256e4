/*
 * Runs the real sync engine between two Computers that share a place: a folder, a WebDAV server,
 * and a WebDAV place whose password is not kept. Each Computer has an in-memory context, a
 * settings file in its own temporary folder and a ShellSyncController. Every save of the context
 * calls synchronize, as the shell's saves do. Engine completions arrive through the event loop, so
 * the tests wait for them with QTest::qWaitFor.
 */
#include "../sync/WebDavServer.h"

#include "app/EngineSyncOperations.h"
#include "app/ShellSyncController.h"

#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAuftraggeber.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "support/QtPrinting.h"
#include "sync/SecretStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A folder place needs no user, so the third field stays empty.
SyncPlace folderPlace(const QString &folder)
{
    return {SyncPlace::Kind::folder, folder, {}};
}

// One computer as the program wires it: its store, its settings, the real engine over the place, and
// saves that synchronise as the shell's do.
struct Computer {
    // Sync is switched on and the place stored before setupSynchronisation, which reads them
    // through the settings accessor the controller was given.
    explicit Computer(const SyncPlace &place, SyncOperations::Factory engines = &EngineSyncOperations::make)
        : engines(std::move(engines))
    {
        settings.setVerwendeiCloudSync(true);
        place.storeIn(settings);
        // Every save counts, including the one that brings merged changes in. The merge test
        // expects the controller not to start another merge for that save.
        context->addDidSaveObserver([this](const SaveNotification &) {
            ++saves;
            sync.synchronize();
        });
        // Every busy signal increments shown and every idle signal increments hidden, so a
        // finished operation adds one to each.
        sync.addActivityObserver([this](bool busy) { busy ? ++shown : ++hidden; });
        sync.setupSynchronisation(*context, beside.path());
    }
    // The destructor body runs before any member is destroyed, so tearDown still finds the context
    // and settings alive.
    ~Computer() { sync.tearDown(); }

    QStringList clients() const
    {
        QStringList names;
        for (ManagedObject *client : context->fetch(OLAuftraggeber::entityName))
            names << static_cast<OLAuftraggeber *>(client)->name();
        return names;
    }
    bool idle() const { return sync.activity().state == SyncState::idle; }

    QTemporaryDir beside;
    OLBenutzerEinstellungen settings{beside.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    SyncOperations::Factory engines;
    // The controller is declared after the settings, dialogs, context and factory it uses, so they
    // already exist when it is built.
    ShellSyncController sync{
        [this]() -> OLBenutzerEinstellungen & { return settings; }, dialogs, engines, {50ms, 1h}};
    int saves = 0;
    int shown = 0;
    int hidden = 0;
};

TEST(EngineSyncOperationsTest, AChangeFileArrivingInTheFolderIsMergedAndStartsNoSynchronisationOfItsOwn)
{
    QTemporaryDir folder;
    Computer laptop(folderPlace(folder.path()));
    Computer desktop(folderPlace(folder.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return laptop.idle() && desktop.idle(); }, 10000));
    EXPECT_TRUE(laptop.dialogs.alerts.empty());
    // Attaching and the first merge each show and then hide the indicator once.
    EXPECT_EQ(laptop.shown, 2) << "attached, then merged";
    EXPECT_EQ(laptop.hidden, 2);

    auto *client = static_cast<OLAuftraggeber *>(laptop.context->insertNewObject(OLAuftraggeber::entityName));
    client->setName(QStringLiteral("Acme"));
    ASSERT_TRUE(laptop.context->save());

    // Nobody saves on the desktop: the folder's watcher brings the client in.
    const int shownBefore = desktop.shown;
    // The desktop never saves on its own, so the client can only arrive through the engine
    // noticing the laptop's change file in the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.clients() == QStringList{"Acme"}; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.idle(); }, 10000));
    EXPECT_EQ(desktop.saves, 1) << "one save brought the merged client in";
    // This pause gives any extra merge time to start before the count is checked, so the check
    // would see it.
    QTest::qWait(200);
    EXPECT_EQ(desktop.shown, shownBefore + 1) << "and that save started no merge of its own";
    EXPECT_TRUE(desktop.idle());
}

// Through a real WebDAV server (lighttpd): each computer's engine works on its copy of the server's
// files, brought up to date and sent from by the worker; what one saves reaches the other.
TEST(EngineSyncOperationsTest, TwoComputersMeetOnAWebDavServerThroughTheirCopies)
{
    WebDavServer server;
    MemorySecretStore secrets;
    const SyncPlace place{SyncPlace::Kind::webdav, server.folderUrl().toString(), WebDavServer::user};
    // The password is kept in memory under the place's address and user, which is how the engine
    // looks it up.
    ASSERT_TRUE(secrets.keep(place.address, place.user, WebDavServer::password));
    const SyncOperations::Factory engines
        = EngineSyncOperations::withSecrets(secrets, WebDavServer::certificateAuthority());
    Computer laptop(place, engines);
    Computer desktop(place, engines);
    ASSERT_TRUE(QTest::qWaitFor([&] { return laptop.idle() && desktop.idle(); }, 30000));
    EXPECT_TRUE(laptop.dialogs.alerts.empty());
    EXPECT_TRUE(desktop.dialogs.alerts.empty());

    auto *client = static_cast<OLAuftraggeber *>(laptop.context->insertNewObject(OLAuftraggeber::entityName));
    client->setName(QStringLiteral("Acme"));
    ASSERT_TRUE(laptop.context->save());
    ASSERT_TRUE(QTest::qWaitFor([&] { return laptop.idle(); }, 30000));
    EXPECT_TRUE(laptop.sync.activity().lastFailure.isEmpty())
        << laptop.sync.activity().lastFailure.toStdString();

    // The desktop is told to synchronise here instead of waiting for the change to arrive on its
    // own.
    desktop.sync.synchronize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.clients() == QStringList{"Acme"}; }, 30000));
    EXPECT_TRUE(desktop.sync.activity().lastFailure.isEmpty());
}

// The password of a WebDAV place comes from the keyring, looked up when attaching; without one kept
// there (or without a keyring, as here) attaching fails and says why.
TEST(EngineSyncOperationsTest, AWebDavPlaceIsRefusedWithoutAKeptPassword)
{
    QTemporaryDir beside;
    const std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    MemorySecretStore noPasswords;
    // Making the engine succeeds. The missing password only shows up in attach's completion, which
    // arrives later.
    Result<std::unique_ptr<SyncOperations>> made = EngineSyncOperations::withSecrets(noPasswords)(
        SyncPlace{SyncPlace::Kind::webdav, "https://dav.example.org", "me"}, *context, beside.path());
    ASSERT_TRUE(made);
    std::optional<Result<SyncReport>> attached;
    made.value()->attach([&attached](const Result<SyncReport> &result) { attached = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return attached.has_value(); }, 10000));
    ASSERT_FALSE(*attached);
    EXPECT_TRUE(attached->error().message.contains("keyring")) << attached->error().message.toStdString();
    // After the refused attach the engine reports that it is not attached.
    EXPECT_FALSE(made.value()->attached());
}

} // namespace
