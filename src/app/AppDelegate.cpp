/*
 * Owns the opened object context and ties it to synchronisation, the widget publisher, incoming
 * commands and the shell window over the program's lifetime. The constructor registers a did-save
 * observer, so every save updates the calendar, synchronises and schedules a publication. window_
 * stays null until applicationDidFinishLaunching runs, and each window step is skipped before
 * then. A user-requested quit goes through alerts, while applicationMustTerminate saves and quits
 * without asking. A staged restore suppresses the final publication.
 */
#include "app/AppDelegate.h"

#include "app/AppStarts.h"
#include "app/ShellWindow.h"
#include "presentation/Dialogs.h"
#include "presentation/SyncController.h"
#include "store/StoreErrors.h"
#include "store/StoreLocation.h"

#include <QDebug>

#include <utility>

namespace {

Alert quitAlert()
{
    return Alert::fromKeys("ALERT_TITLE_DATEN_WERDEN_GESICHERT", "ALERT_TEXT_DATEN_WERDEN_GESICHERT",
        {"BUTTON_TITLE_ABBRECHEN", "BUTTON_TITLE_TROTZDEMBEENDEN"});
}

} // namespace

// Members are initialised in declaration order, and the later ones use *context_ and storeFile().
// context_ and dataFolder_ must therefore stay declared before saveFailureNotice_, publisher_ and
// commands_.
AppDelegate::AppDelegate(std::unique_ptr<ObjectContext> context, QString dataFolder,
    OLBenutzerEinstellungen &settings, OLSharedUserData &shared, SyncController &sync, Dialogs &dialogs,
    Quit quit)
    : context_(std::move(context))
    , dataFolder_(std::move(dataFolder))
    , settings_(settings)
    , sync_(sync)
    , dialogs_(dialogs)
    , quit_(std::move(quit))
    , saveFailureNotice_(*context_, storeFile())
    , publisher_(*context_, settings, shared)
    , commands_(*context_)
    , didSaveToken_(context_->addDidSaveObserver(
          [this](const SaveNotification &saved) { managedObjectContextDidSave(saved); }))
{
}

AppDelegate::~AppDelegate()
{
    // The observer is removed first, so that no save during teardown calls back into this object.
    context_->removeDidSaveObserver(didSaveToken_);
    sync_.tearDown();
    sync_.removeActivityObserver(activityToken_);
}

void AppDelegate::applicationDidFinishLaunching(ShellWindow &window)
{
    window_ = &window;
    // The observer is registered before setupSynchronisation, so any activity reported during
    // setup already reaches the indicator.
    activityToken_ = sync_.addActivityObserver([this](bool busy) {
        if (busy)
            window_->showSyncIndicator();
        else
            window_->hideSyncIndicator();
    });
    sync_.setupSynchronisation(*context_, dataFolder_);
    AppStarts::zaehleStart(settings_);
    commands_.setWindow(window);
}

void AppDelegate::applicationDidBecomeActive()
{
    AppStarts::beiErstmaligemStartNachUpdateAusfuehren(settings_);
    publisher_.publish();
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    // The order is: a busy sync asks first, then a failed commit asks, then a failed save shows
    // its error and asks. Only after a clean save does it synchronise and quit.
    if (sync_.isBusy() && quitAlertKeepsRunning())
        return TerminateReply::cancel;
    if (window_ && !window_->commitEditing()) {
        qWarning().noquote() << "AppDelegate unable to commit editing to terminate";
        if (quitAlertKeepsRunning())
            return TerminateReply::cancel;
    }
    if (const Status saved = context_->save(); !saved) {
        presentSaveError(saved.error());
        // Quitting anyway leaves the changes unsaved: nothing to synchronise.
        return quitAlertKeepsRunning() ? TerminateReply::cancel : TerminateReply::now;
    }
    sync_.synchronize();
    return TerminateReply::now;
}

// The widget must not go on showing records of a store that a restore is about to replace.
void AppDelegate::applicationWillTerminate()
{
    // publishAndWait blocks until the publication is written, because the process ends right after
    // this call.
    if (!pendingRestore_)
        publisher_.publishAndWait();
}

void AppDelegate::applicationMustTerminate()
{
    if (window_ && !window_->commitEditing())
        qWarning().noquote() << "AppDelegate unable to commit editing to terminate";
    // No alert is shown here. It saves only when something changed, logs a failure and quits
    // regardless.
    if (context_->hasChanges())
        if (const Status saved = context_->save(); !saved)
            qWarning().noquote() << "AppDelegate unable to save on terminating:"
                                 << StoreErrors::fromSqlite(saved.error(), storeFile()).message;
    quit_();
}

void AppDelegate::saveChanges()
{
    if (window_ && !window_->commitEditing())
        qWarning().noquote() << "AppDelegate unable to commit editing before saving";
    if (context_->hasChanges())
        if (const Status saved = context_->save(); !saved)
            presentSaveError(saved.error());
    // This runs even when nothing changed or the save failed.
    sync_.synchronize();
}

void AppDelegate::receiveCommand(const std::optional<QString> &url)
{
    commands_.receive(url);
    // A command brings the window forward, as an activation does, and its sender (the widget)
    // waits for what it changed: published now, not a quarter second after its save.
    if (window_)
        publisher_.publish();
}

void AppDelegate::requestQuit()
{
    // This reuses the interactive checks, so a cancelled alert leaves the program running.
    if (applicationShouldTerminate() == TerminateReply::now)
        quit_();
}

void AppDelegate::quitAndReplaceStore(DatabaseRestore::StagedRestore restore)
{
    // The restore is stored before quitting, so applicationWillTerminate sees it and skips the
    // publication. takePendingRestore hands it out once and leaves none behind.
    pendingRestore_ = std::move(restore);
    quit_();
}

std::optional<DatabaseRestore::StagedRestore> AppDelegate::takePendingRestore()
{
    return std::exchange(pendingRestore_, std::nullopt);
}

void AppDelegate::managedObjectContextDidSave(const SaveNotification &saved)
{
    if (window_)
        window_->updateCalendarView(saved);
    sync_.synchronize();
    // After a save the publication is delayed, unlike the immediate one in receiveCommand and on
    // activation.
    publisher_.publishSoon();
}

void AppDelegate::presentSaveError(const Error &error)
{
    dialogs_.presentError(StoreErrors::fromSqlite(error, storeFile()));
}

QString AppDelegate::storeFile() const
{
    return StoreLocation::databaseFileIn(dataFolder_);
}

bool AppDelegate::quitAlertKeepsRunning()
{
    // The cancel button is listed first, so index 0 means keep running.
    return dialogs_.runAlert(quitAlert()) == 0;
}
