// chronell: the desktop program, read top to bottom: the application, its one set of dialogs, the
// synchronisation by the engine, and the program, which opens the store, makes the shell over it
// and then the window with everything it shows (ChronellComposition).
#include "app/AppDelegate.h"
#include "app/ChronellApplication.h"
#include "app/EngineSyncOperations.h"
#include "app/ShellSyncController.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "shared/UrlOpener.h"
#include "views/ChronellComposition.h"
#include "views/QtDialogs.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The desktop matches the window to chronell.desktop by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("chronell"));

    // Alone until the window exists (a store that cannot be opened is told before), modal over it
    // from then on.
    QtDialogs dialogs;
    DesktopUrlOpener urlOpener;
    ShellSyncController sync(&OLBenutzerEinstellungen::sharedInstance, dialogs, &EngineSyncOperations::make);
    ChronellApplication program(dialogs, sync, [&dialogs, &urlOpener](AppDelegate &shell) {
        return ChronellComposition::openOver(shell, dialogs, urlOpener);
    });
    if (const std::optional<int> ended = program.start(QCoreApplication::arguments().mid(1)))
        return *ended;
    const int exitCode = QApplication::exec();
    program.end();
    return exitCode;
}
