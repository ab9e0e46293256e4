// chronell: the desktop program. It only chooses its parts (the main window, the desktop's dialogs,
// synchronisation by the engine); ChronellApplication runs them in their order.
#include "app/AppDelegate.h"
#include "app/ChronellApplication.h"
#include "app/EngineSyncOperations.h"
#include "app/ShellSyncController.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "views/MainWindow.h"
#include "views/QtDialogs.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The desktop matches the window to chronell.desktop by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("chronell"));

    QtDialogs dialogs(nullptr);
    ShellSyncController sync(&OLBenutzerEinstellungen::sharedInstance, dialogs, &EngineSyncOperations::make);
    ChronellApplication program(
        dialogs, sync, [&sync](AppDelegate &shell) { return MainWindow::openOver(shell, sync); });
    if (const std::optional<int> ended = program.start(QCoreApplication::arguments().mid(1)))
        return *ended;
    const int exitCode = QApplication::exec();
    program.end();
    return exitCode;
}
