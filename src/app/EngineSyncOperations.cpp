/*
 * Builds the sync engine for a place and runs its operations. For a folder, the engine's part is
 * only deferred to the event loop. For a server, a Server holds a local mirror of the server's
 * files and a worker thread; the worker refreshes the mirror before the engine's part and sends
 * from it afterwards. The engine always works through transport_, which for a server is a
 * FolderTransport over the mirror's folder. What the fetch and the send report is merged into the
 * engine's report before the completion runs.
 */
#include "app/EngineSyncOperations.h"

#include "app/SyncWorker.h"
#include "model/Entities.h"
#include "settings/SyncPlace.h"
#include "sync/FolderTransport.h"
#include "sync/LibsecretStore.h"
#include "sync/PlaceMirror.h"
#include "sync/SyncEngine.h"
#include "sync/SyncErrors.h"
#include "sync/SyncTransports.h"

#include <QTimer>

#include <vector>

namespace {

std::span<const EntityDescription *const> descriptions()
{
    // Built once and kept for the program's life, so the returned span stays valid for every
    // engine.
    static const std::vector<const EntityDescription *> all = chronellEntityDescriptions();
    return all;
}

using Round = Result<PlaceMirror::Round>;

// Appends the errors and then empties the source, so no error is reported twice.
void moveInto(std::vector<Error> &from, std::vector<Error> &to)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

// The server's side: the copy of its files beside the store and the worker that keeps it in step.
// Only the worker's thread touches the mirror, the keyring and the transport once made.
struct EngineSyncOperations::Server {
    Server(SyncPlace place, SecretStore *secrets, QString certificateAuthorityFile, PlaceMirror mirror)
        : place(std::move(place))
        , secrets(secrets)
        , certificateAuthorityFile(std::move(certificateAuthorityFile))
        , mirror(std::move(mirror))
    {
    }

    // On the worker's thread.
    Round exchange(const QString &ownDevice, bool fetch)
    {
        // The transport is made lazily, at the first exchange on the worker's thread, so a slow
        // keyring lookup never holds up the main thread.
        if (!transport) {
            // Without injected secrets, the desktop keyring is opened once and kept for later
            // exchanges.
            if (!secrets && !keyring)
                keyring = std::make_unique<LibsecretStore>();
            WebDavTransport::Settings waiting;
            waiting.certificateAuthorityFile = certificateAuthorityFile;
            // The transport's pauses and its check for an abandoned run both go through the
            // worker.
            waiting.pause = [this](std::chrono::milliseconds length) { worker.pause(length); };
            waiting.abandoned = [this] { return worker.abandoned(); };
            Result<std::unique_ptr<ChangeTransport>> made
                = SyncTransports::forPlace(place, secrets ? *secrets : *keyring, std::move(waiting));
            if (!made)
                return made.error();
            transport = std::move(made).value();
        }
        Round round = mirror.exchange(*transport, ownDevice, fetch);
        // A password changed meanwhile is looked up again.
        if (!round && round.error().domain == SyncErrors::domain
            && round.error().code == SyncErrors::Credentials)
            transport.reset();
        return round;
    }

    const SyncPlace place;
    SecretStore *const secrets;
    const QString certificateAuthorityFile;
    PlaceMirror mirror;
    std::unique_ptr<SecretStore> keyring;
    std::unique_ptr<ChangeTransport> transport;
    // Last, so that it goes first: it waits for the work on the members above.
    SyncWorker worker;
};

Result<std::unique_ptr<SyncOperations>> EngineSyncOperations::make(
    const SyncPlace &place, ObjectContext &store, const QString &dataFolder)
{
    return makeWith(place, store, dataFolder, nullptr, {});
}

SyncOperations::Factory EngineSyncOperations::withSecrets(
    SecretStore &secrets, QString certificateAuthorityFile)
{
    // secrets is captured by reference, so it must outlive every call of the factory; the
    // authority file is copied in.
    return [&secrets, certificateAuthorityFile](
               const SyncPlace &place, ObjectContext &store, const QString &dataFolder) {
        return makeWith(place, store, dataFolder, &secrets, certificateAuthorityFile);
    };
}

Result<std::unique_ptr<SyncOperations>> EngineSyncOperations::makeWith(const SyncPlace &place,
    ObjectContext &store, const QString &dataFolder, SecretStore *secrets,
    const QString &certificateAuthorityFile)
{
    std::unique_ptr<ChangeTransport> transport;
    std::unique_ptr<Server> server;
    if (place.kind == SyncPlace::Kind::webdav) {
        // The password is looked up by the worker: the keyring may keep the caller waiting.
        Result<PlaceMirror> mirror = PlaceMirror::open(dataFolder, place.identity());
        if (!mirror)
            return mirror.error();
        // The engine sees only the mirror's local folder; the server itself is reached only by the
        // worker.
        transport = std::make_unique<FolderTransport>(mirror->folder());
        server
            = std::make_unique<Server>(place, secrets, certificateAuthorityFile, std::move(mirror).value());
    } else {
        // A folder place needs no password, so an empty in-memory store serves the lookup.
        MemorySecretStore noSecrets;
        Result<std::unique_ptr<ChangeTransport>> made = SyncTransports::forPlace(place, noSecrets);
        if (!made)
            return made.error();
        transport = std::move(made).value();
    }
    return std::unique_ptr<SyncOperations>(new EngineSyncOperations(
        std::move(server), std::move(transport), store, dataFolder, place.identity()));
}

EngineSyncOperations::EngineSyncOperations(std::unique_ptr<Server> server,
    std::unique_ptr<ChangeTransport> transport, ObjectContext &store, const QString &dataFolder,
    const QString &placeIdentity)
    : server_(std::move(server))
    , transport_(std::move(transport))
    , engine_(std::make_unique<SyncEngine>(
          store, descriptions(), *transport_, SyncEngine::Settings{dataFolder, placeIdentity}))
{
}

// The worker goes first: the work it does now is given up, and nothing comes back.
EngineSyncOperations::~EngineSyncOperations()
{
    // Reset explicitly so that the worker stops before engine_ and transport_ are destroyed; being
    // declared after it, they would otherwise go first.
    server_.reset();
}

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
    around([this] { return engine_->attach(); }, std::move(done));
}

void EngineSyncOperations::merge(Completion done)
{
    around([this] { return engine_->merge(); }, std::move(done));
}

void EngineSyncOperations::detach(DetachCompletion done)
{
    // A detach involves no server, so it runs from the event loop and always reports success.
    later([this, done = std::move(done)] {
        engine_->detach();
        done(success());
    });
}

void EngineSyncOperations::around(std::function<Result<SyncReport>()> enginePart, Completion done)
{
    if (!server_) {
        // The work is deferred rather than run inline, so done is never called before attach or
        // merge has returned.
        later([enginePart = std::move(enginePart), done = std::move(done)] { done(enginePart()); });
        return;
    }
    Server &server = *server_;
    const QString own = engine_->device();
    // The first exchange fetches, bringing the mirror up to date before the engine reads it.
    server.worker.run<Round>([&server, own] { return server.exchange(own, true); },
        [this, &server, enginePart = std::move(enginePart), done = std::move(done)](Round fetched) {
            if (!fetched) {
                done(fetched.error());
                return;
            }
            Result<SyncReport> result = enginePart();
            if (result) {
                // Files the fetch skipped or could not remove are added to the engine's report.
                moveInto(fetched->skipped, result->skipped);
                moveInto(fetched->notRemoved, result->notRemoved);
            }
            // A failure, or an engine that has let go of its session, ends here without sending.
            if (!result || !engine_->attached()) {
                done(result);
                return;
            }
            // What the engine wrote goes out now; what cannot waits in the copy for the next time.
            const QString own = engine_->device();
            server.worker.run<Round>([&server, own] { return server.exchange(own, false); },
                [done, result](Round sent) mutable {
                    if (sent)
                        moveInto(sent->notRemoved, result->notRemoved);
                    else
                        result->unsent.push_back(sent.error());
                    done(result);
                });
        });
}

void EngineSyncOperations::later(std::function<void()> work)
{
    // A zero timeout runs the work on a later pass of the event loop, after the current call has
    // returned.
    QTimer::singleShot(0, &queue_, std::move(work));
}
