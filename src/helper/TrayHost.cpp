/*
 * Reads the StatusNotifierWatcher's IsStatusNotifierHostRegistered property over D-Bus with a
 * blocking call. It also creates a service watcher that reports when the watcher's name is
 * registered.
 */
#include "helper/TrayHost.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace TrayHost {

bool isRegistered(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(watcherService),
        QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QLatin1String(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    // This blocks the caller for at most 1000 ms. An error reply, a timeout or a reply with no
    // arguments all count as no host.
    const QDBusMessage reply = QDBusConnection(bus).call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps the value in a D-Bus variant, which is unwrapped before the boolean is
    // read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

QDBusServiceWatcher *watchForWatcher(QObject *parent, const QDBusConnection &bus)
{
    return new QDBusServiceWatcher(
        QLatin1String(watcherService), bus, QDBusServiceWatcher::WatchForRegistration, parent);
}

} // namespace TrayHost
