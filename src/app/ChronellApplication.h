#pragma once

#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "store/StoreLocation.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class Dialogs;
class ShellWindow;
class SyncController;

// The program chronell around its event loop, made of the parts its main chooses: the dialogs, the
// synchronisation and the main window. Nothing is written before the store is open: a program that
// cannot open it, or that hands its request to a running chronell, leaves every file as it was.
class ChronellApplication {
public:
    // Makes the main window over the shell and shows it. The window asks the shell to quit when the
    // user closes it (ApplicationHost::requestQuit); a close on quitting goes ahead.
    using WindowFactory = std::function<std::unique_ptr<ShellWindow>(AppDelegate &shell)>;

    ChronellApplication(Dialogs &dialogs, SyncController &sync, WindowFactory makeWindow,
        QString socketPath = SingleInstance::defaultSocketPath(),
        QString dataDirectory = StoreLocation::databaseDirectory());
    ~ChronellApplication();
    ChronellApplication(const ChronellApplication &) = delete;
    ChronellApplication &operator=(const ChronellApplication &) = delete;

    // `arguments` follow the program's name: nothing, or a command URL. An exit code when the
    // program ends before its event loop: 0 when a running chronell took the request, 1 when this
    // one cannot run (the error has been shown).
    std::optional<int> start(const QStringList &arguments);

    // After the event loop: the window and then the shell go, which lets go of the store, and a
    // restore the user asked for puts its store in place. Also done by the destructor.
    void end();

    // The shell once start() has opened the store.
    AppDelegate *shell() const { return shell_.get(); }

private:
    void followApplication();

    Dialogs &dialogs_;
    SyncController &sync_;
    WindowFactory makeWindow_;
    QString dataDirectory_;
    SingleInstance instance_;
    std::unique_ptr<AppDelegate> shell_;
    std::unique_ptr<ShellWindow> window_;
    std::unique_ptr<TerminationSignals> signals_;
    // The context of the connections to the application object, which outlives this one.
    QObject connections_;
};
