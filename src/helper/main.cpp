// chronell-helper: the tray icon with chronell's quick commands. It waits for a tray host, shows
// its icon, and hands each command to the desktop as a command URL.
#include "helper/CommandSender.h"
#include "helper/HelperTray.h"
#include "helper/TrayHost.h"
#include "helper/TrayHostWait.h"
#include "shared/TextTable.h"
#include "shared/UrlOpener.h"

#include <QApplication>
#include <QDBusServiceWatcher>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("chronell-helper"));
    // The helper has no window; closing a message box must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const TextTable texts;
    DesktopUrlOpener opener;
    CommandSender sender(opener);
    HelperTray tray(texts, sender, [] { QCoreApplication::quit(); });

    TrayHostWait wait([] { return TrayHost::isRegistered(); });
    QObject::connect(TrayHost::watchForWatcher(&wait), &QDBusServiceWatcher::serviceRegistered, &wait,
        &TrayHostWait::recheck);
    QObject::connect(&wait, &TrayHostWait::hostFound, &tray, [&tray] { static_cast<void>(tray.show()); });
    QObject::connect(&wait, &TrayHostWait::gaveUp, &tray, [&tray, &texts] {
        // No status notifier host: an older tray (XEmbed) may still take the icon.
        if (tray.show())
            return;
        const QString why = texts.text(QStringLiteral("HELPER_NO_TRAY"));
        std::fprintf(stderr, "chronell-helper: %s\n", qPrintable(why));
        QMessageBox::warning(nullptr, texts.text(QStringLiteral("HELPER_NAME")), why);
        QCoreApplication::exit(1);
    });
    wait.start();
    return QApplication::exec();
}
