/*
 * Runs the program's life around the event loop. start() claims the single instance, opens the
 * store, builds the shell and then the window, and ties the termination signals and the
 * application's quit and activation to the shell. end() undoes this in reverse: it cuts those
 * ties, drops the window before the shell, and only then finishes a staged restore. Every lambda
 * reaches the shell through shell_, so end() must disconnect them and swap the receiver before
 * shell_ is reset.
 */
#include "app/ChronellApplication.h"

#include "app/AppDelegate.h"
#include "app/ShellWindow.h"
#include "model/Entities.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/Dialogs.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/OLSharedUserData.h"
#include "store/StoreOpening.h"

#include <QGuiApplication>

ChronellApplication::ChronellApplication(Dialogs &dialogs, SyncController &sync, WindowFactory makeWindow,
    QString socketPath, QString dataDirectory)
    : dialogs_(dialogs)
    , sync_(sync)
    , makeWindow_(std::move(makeWindow))
    , dataDirectory_(std::move(dataDirectory))
    , instance_(std::move(socketPath))
{
}

ChronellApplication::~ChronellApplication()
{
    end();
}

// The window goes first: its views hold objects of the shell's context. What arrives from here on
// (a restore's messages run an event loop) finds no shell and is let go.
void ChronellApplication::end()
{
    // Drops only the connections whose context is connections_, leaving any others on the
    // application object.
    QObject::disconnect(QCoreApplication::instance(), nullptr, &connections_, nullptr);
    instance_.setReceiver([](const std::optional<QString> &) {});
    signals_.reset();
    window_.reset();
    std::optional<DatabaseRestore::StagedRestore> restore
        = shell_ ? shell_->takePendingRestore() : std::nullopt;
    shell_.reset();
    if (restore)
        DatabaseBackupFlow::finishRestore(*restore, dialogs_);
}

std::optional<int> ChronellApplication::start(const QStringList &arguments)
{
    // Only the first argument is read as a URL; any further ones are ignored.
    const std::optional<QString> url = arguments.isEmpty() ? std::nullopt : std::optional(arguments.first());
    const Result<SingleInstance::Role> role = instance_.claim(url);
    if (!role) {
        dialogs_.presentError(role.error());
        return 1;
    }
    // Another instance took the request, and no store was opened, so exiting with 0 leaves every
    // file untouched.
    if (role.value() == SingleInstance::Role::forwarded)
        return 0;

    Result<std::unique_ptr<ObjectContext>> context
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadWrite, dataDirectory_);
    if (!context) {
        dialogs_.presentError(context.error());
        return 1;
    }
    shell_ = std::make_unique<AppDelegate>(std::move(context).value(), dataDirectory_,
        OLBenutzerEinstellungen::sharedInstance(), OLSharedUserData::sharedInstance(), sync_, dialogs_);
    // No window exists yet, so the shell's command handler keeps this URL until the launch hands
    // it the window.
    if (url)
        shell_->receiveCommand(url);
    instance_.setReceiver(
        [this](const std::optional<QString> &received) { shell_->receiveCommand(received); });

    // The window is made only after the shell, since the factory builds it over the shell.
    window_ = makeWindow_(*shell_);
    shell_->applicationDidFinishLaunching(*window_);
    signals_ = std::make_unique<TerminationSignals>([this] { shell_->applicationMustTerminate(); });
    followApplication();
    return std::nullopt;
}

void ChronellApplication::followApplication()
{
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &connections_,
        [this] { shell_->applicationWillTerminate(); });
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui)
        return;
    QObject::connect(
        gui, &QGuiApplication::applicationStateChanged, &connections_, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                shell_->applicationDidBecomeActive();
        });
    // applicationStateChanged reports only changes, so a program that is already active is told
    // here.
    if (gui->applicationState() == Qt::ApplicationActive)
        shell_->applicationDidBecomeActive();
}
