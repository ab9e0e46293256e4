#pragma once

#include <QDBusConnection>
#include <QString>

class QDBusServiceWatcher;
class QObject;

// The freedesktop tray on the session bus: a StatusNotifierWatcher under its well-known name, which
// says whether a host (the panel that shows the icons) has registered with it.
namespace TrayHost {

inline constexpr char watcherService[] = "org.kde.StatusNotifierWatcher";

// True when the watcher answers and a host is registered; a bus or watcher that does not answer
// within a second counts as none.
bool isRegistered(const QDBusConnection &bus = QDBusConnection::sessionBus());

// Tells when a watcher takes its name on the bus.
QDBusServiceWatcher *watchForWatcher(
    QObject *parent, const QDBusConnection &bus = QDBusConnection::sessionBus());

} // namespace TrayHost
