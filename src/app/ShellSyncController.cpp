/*
 * Drives synchronisation for the shell as a small state machine. synchronize() makes an engine
 * from the stored place when one is needed and then attaches or merges; detach() and
 * placeChanged() end or replace it. Each completion finishes the state and calls catchUp().
 * Requests that arrive while attaching, merging or detaching are noted in three flags, and
 * catchUp() replays them in order: a place change first, then a detach, then a synchronisation.
 * Failures are logged and kept as the last failure, and failures to attach also raise an alert.
 */
#include "app/ShellSyncController.h"

#include "app/SyncWorker.h"
#include "presentation/Dialogs.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "sync/LibsecretStore.h"
#include "sync/SyncErrors.h"

#include <QDebug>

#include <utility>

namespace {

Alert couldNotSyncAlert()
{
    return Alert::fromKeys("ALERT_TITLE_SYNC_FAILED", "ALERT_TEXT_ICLOUD", {"BUTTON_TITLE_CLOSE"});
}

bool busyState(SyncState state)
{
    return state == SyncState::attaching || state == SyncState::merging || state == SyncState::detaching;
}

void log(const QString &line, const Error &error)
{
    qWarning().noquote() << line + error.message
            + (error.details.isEmpty() ? QString() : u' ' + error.details);
}

} // namespace

ShellSyncController::ShellSyncController(SettingsSource settings, Dialogs &dialogs,
    SyncOperations::Factory makeEngine, SyncTriggers::Timing timing, SecretStore *secrets)
    : settings_(std::move(settings))
    , dialogs_(dialogs)
    , makeEngine_(std::move(makeEngine))
    // A trigger only merges: attaching is the user's choice and its failure an alert.
    , triggers_(
          [this] {
              // Without an engine, or with one that is not attached, the trigger is dropped, not
              // queued.
              if (engine_ && engine_->attached())
                  synchronize();
          },
          timing)
    , keyring_(secrets ? nullptr : std::make_unique<LibsecretStore>())
    , secrets_(secrets ? *secrets : *keyring_)
{
}

void ShellSyncController::keepPassword(const SyncPlace &place, const QString &password, PasswordKept done)
{
    // The worker is made at the first password and reused for later ones.
    if (!keyringWorker_)
        keyringWorker_ = std::make_unique<SyncWorker>();
    keyringWorker_->run<Status>(
        [this, place, password] { return secrets_.keep(place.address, place.user, password); },
        std::move(done));
}

ShellSyncController::~ShellSyncController() = default;

bool ShellSyncController::worthAnImmediateMerge(const Error &failure)
{
    if (failure.domain != SyncErrors::domain)
        return false;
    switch (failure.code) {
    // A file listed a moment ago and gone when read: a sync client replaced it meanwhile.
    case SyncErrors::FolderUnavailable:
    // Another attach or merge ran: it has ended when the completion comes.
    case SyncErrors::Busy:
    // The engine let go of its session: a new synchronisation attaches again.
    case SyncErrors::NotAttached:
        return true;
    default:
        return false;
    }
}

bool ShellSyncController::isBusy() const
{
    return busyState(activity_.state);
}

void ShellSyncController::setupSynchronisation(ObjectContext &store, const QString &dataFolder)
{
    store_ = &store;
    dataFolder_ = dataFolder;
    // The launch begins with one synchronisation, which attaches when sync is on and goes no
    // further when it is off.
    synchronize();
}

// No observer is told: the window is gone by now.
void ShellSyncController::tearDown()
{
    dropEngine();
    store_ = nullptr;
    activity_ = {};
    // The flags are cleared as well, so nothing is replayed after the teardown.
    synchronizeWhenDone_ = detachWhenDone_ = replaceWhenDone_ = false;
}

void ShellSyncController::synchronize()
{
    if (!store_)
        return;
    // The engine saving what it merged: the views follow that save, but it is nothing to send.
    if (engine_ && engine_->savingMergedChanges())
        return;
    // Once sync is switched off in the settings, the next synchronisation detaches instead.
    if (!settings_().verwendeiCloudSync()) {
        detach();
        return;
    }
    if (isBusy()) {
        // Noted here and replayed by catchUp() once the running operation ends.
        synchronizeWhenDone_ = true;
        return;
    }
    // Made afresh for every attach: the place may have changed while detached.
    if (engine_ && !engine_->attached())
        dropEngine();
    // makeEngine() has already logged the failure and shown the alert.
    if (!engine_ && !makeEngine())
        return;
    if (engine_->attached()) {
        start(SyncState::merging);
        engine_->merge([this](const Result<SyncReport> &result) { afterMerge(result); });
    } else {
        start(SyncState::attaching);
        engine_->attach([this](const Result<SyncReport> &result) { afterAttach(result); });
    }
}

void ShellSyncController::detach()
{
    if (!engine_)
        return;
    if (isBusy()) {
        // A detach asked for during a detach needs no repeat; one asked for during an attach or
        // merge is remembered.
        detachWhenDone_ = activity_.state != SyncState::detaching;
        return;
    }
    // An engine that never attached has nothing to detach from.
    if (!engine_->attached())
        return;
    start(SyncState::detaching);
    engine_->detach([this](const Status &done) {
        finish(SyncState::notAttached);
        if (!done)
            failed(QStringLiteral("Detaching failed: "), done.error());
        catchUp();
    });
}

void ShellSyncController::placeChanged()
{
    if (isBusy()) {
        // The running operation keeps its engine; the replacement happens in catchUp().
        replaceWhenDone_ = true;
        return;
    }
    dropEngine();
    // The counts and the last failure of the old place go back to their defaults and are
    // announced.
    activity_ = {};
    announceState();
    synchronize();
}

bool ShellSyncController::makeEngine()
{
    const SyncPlace place = SyncPlace::storedIn(settings_());
    Result<std::unique_ptr<SyncOperations>> made = makeEngine_(place, *store_, dataFolder_);
    if (!made) {
        failed(QStringLiteral("Attaching failed: "), made.error());
        dialogs_.runAlert(couldNotSyncAlert());
        return false;
    }
    engine_ = std::move(made).value();
    // Only a folder place is watched for file changes; any other place clears the watch.
    triggers_.watch(place.kind == SyncPlace::Kind::folder ? place.address : QString());
    return true;
}

void ShellSyncController::dropEngine()
{
    engine_.reset();
    triggers_.watch({});
    // The device set after a successful attach is cleared together with the engine.
    triggers_.ignoreDevice({});
}

// The indicator shows for attaching and merging, the work the user waits for.
void ShellSyncController::start(SyncState state)
{
    activity_.state = state;
    if (state != SyncState::detaching)
        announceActivity(true);
    announceState();
}

void ShellSyncController::finish(SyncState state)
{
    // Read before the state changes: a detach showed no indicator, so there is none to hide.
    const bool indicatorShown = activity_.state != SyncState::detaching;
    activity_.state = state;
    if (indicatorShown)
        announceActivity(false);
    announceState();
}

void ShellSyncController::afterAttach(const Result<SyncReport> &result)
{
    // The final state comes from the engine: idle only if it reports itself attached, whatever the
    // result.
    finish(engine_->attached() ? SyncState::idle : SyncState::notAttached);
    if (!result) {
        failed(QStringLiteral("Attaching failed: "), result.error());
        dialogs_.runAlert(couldNotSyncAlert());
        catchUp();
        return;
    }
    succeeded(result.value());
    // The triggers are given this engine's device, which is known once the attach has succeeded.
    triggers_.ignoreDevice(engine_->device());
    // Now attached, synchronising merges.
    synchronizeWhenDone_ = true;
    catchUp();
}

void ShellSyncController::afterMerge(const Result<SyncReport> &result)
{
    finish(engine_->attached() ? SyncState::idle : SyncState::notAttached);
    if (result) {
        immediateMerges_ = 0;
        succeeded(result.value());
    } else {
        failed(QStringLiteral("Error merging: "), result.error());
        // Only transient errors retry, and only so many times in a row. With a limit of 3,
        // failures one to three each retry; the fourth resets the counter and waits for the next
        // trigger.
        if (worthAnImmediateMerge(result.error()) && immediateMerges_ < mostImmediateMerges) {
            ++immediateMerges_;
            synchronizeWhenDone_ = true;
        } else {
            immediateMerges_ = 0;
        }
    }
    catchUp();
}

void ShellSyncController::succeeded(const SyncReport &report)
{
    for (const Error &skipped : report.skipped)
        log(QStringLiteral("Sync: "), skipped);
    for (const Error &unsent : report.unsent)
        log(QStringLiteral("Sync could not send changes: "), unsent);
    for (const QString &notice : report.notices)
        qWarning().noquote() << QStringLiteral("Sync: ") + notice;
    // A success clears the last failure, and the counts show only this round.
    activity_.lastFailure.clear();
    activity_.changesReceived = report.changesReceived;
    activity_.changesSent = report.changesSent;
    announceState();
}

void ShellSyncController::failed(const QString &logLine, const Error &error)
{
    log(logLine, error);
    activity_.lastFailure = error.message;
    announceState();
}

void ShellSyncController::catchUp()
{
    // A pending place change comes before everything else: it drops the other flags and starts
    // again from the new place.
    if (std::exchange(replaceWhenDone_, false)) {
        synchronizeWhenDone_ = detachWhenDone_ = false;
        placeChanged();
        return;
    }
    if (std::exchange(detachWhenDone_, false))
        detach();
    // If a detach has just started, isBusy() holds, so the synchronisation stays noted until the
    // detach completes.
    if (synchronizeWhenDone_ && !isBusy()) {
        synchronizeWhenDone_ = false;
        synchronize();
    }
}
