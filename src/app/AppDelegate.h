#pragma once

#include "app/CommandUrlHandler.h"
#include "app/WidgetDataPublisher.h"
#include "presentation/ApplicationHost.h"
#include "presentation/SaveFailureNotice.h"
#include "presentation/SyncController.h"
#include "reports/DatabaseRestore.h"
#include "store/ObjectContext.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class OLBenutzerEinstellungen;
class OLSharedUserData;
class ShellWindow;

// The application shell: it owns the open store for the life of the program and answers launch,
// activation and quit, saves, publishes the widget data and takes the command URLs. Every view
// asks it for the main context; nothing else opens the store.
class AppDelegate final : public ApplicationHost {
public:
    enum class TerminateReply { cancel, now };
    // Ends the event loop; the program's is QCoreApplication::quit, which closes the windows first.
    using Quit = std::function<void()>;

    AppDelegate(std::unique_ptr<ObjectContext> context, QString dataFolder, OLBenutzerEinstellungen &settings,
        OLSharedUserData &shared, SyncController &sync, Dialogs &dialogs,
        Quit quit = &QCoreApplication::quit);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate &) = delete;
    AppDelegate &operator=(const AppDelegate &) = delete;

    ObjectContext &mainContext() override { return *context_; }
    QString dataFolder() const override { return dataFolder_; }
    OLBenutzerEinstellungen &settings() { return settings_; }
    SyncController &syncController() { return sync_; }
    Dialogs &dialogs() { return dialogs_; }
    SaveFailureNotice &saveFailureNotice() { return saveFailureNotice_; }

    // The window exists: keep it, carry out the URLs that waited for it, set up synchronisation,
    // count the start.
    void applicationDidFinishLaunching(ShellWindow &window);
    void applicationDidBecomeActive();
    // Asked before the program quits; saving and the user's answers decide.
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    // The session ends or a signal asks the program to stop: nobody is there to answer, so what is
    // typed is committed and saved without questions (a failure only reaches the log) and the
    // event loop ends.
    void applicationMustTerminate();
    // Commits what is being typed and saves; a failure is shown, and the program goes on with the
    // changes pending.
    void saveChanges();
    // A command URL of another program, or nothing for a plain activation.
    void receiveCommand(const std::optional<QString> &url);

    // The quit flow, and the event loop ends when it agrees.
    void requestQuit() override;
    // Ends the event loop without saving: the old graph must never be written over the restored
    // file. The program takes the restore back once the window and the shell are gone.
    void quitAndReplaceStore(DatabaseRestore::StagedRestore restore) override;
    std::optional<DatabaseRestore::StagedRestore> takePendingRestore();

private:
    void managedObjectContextDidSave(const SaveNotification &saved);
    bool quitAlertKeepsRunning();
    // A failed save as the store's terms tell it to a person.
    void presentSaveError(const Error &error);
    QString storeFile() const;

    std::unique_ptr<ObjectContext> context_;
    QString dataFolder_;
    OLBenutzerEinstellungen &settings_;
    SyncController &sync_;
    Dialogs &dialogs_;
    Quit quit_;
    ShellWindow *window_ = nullptr;
    std::optional<DatabaseRestore::StagedRestore> pendingRestore_;
    SaveFailureNotice saveFailureNotice_;
    WidgetDataPublisher publisher_;
    CommandUrlHandler commands_;
    ObjectContext::Token didSaveToken_;
    // The window's sync indicator follows the controller from the launch on; 0 before.
    SyncController::ObserverToken activityToken_ = 0;
};
