/*
 * Passes a command URL to the desktop through the UrlOpener, but first checks that some program is
 * registered for the command scheme. Each failure logs one warning and returns false.
 */
#include "helper/CommandSender.h"

#include "shared/CommandUrl.h"
#include "shared/UrlOpener.h"

#include <QDebug>

CommandSender::CommandSender(UrlOpener &opener)
    : opener_(opener)
{
}

bool CommandSender::send(const QString &url)
{
    if (!opener_.hasApplicationForScheme(QLatin1String(CommandUrl::scheme))) {
        qWarning().noquote() << QStringLiteral("No program responds to %1, the helper's autostart entry "
                                               "(chronell-helper.desktop) should be removed")
                                    .arg(url);
        return false;
    }
    // The URL goes out as its UTF-8 bytes, with no parsing or escaping.
    if (opener_.open(url.toUtf8()))
        return true;
    qWarning().noquote() << QStringLiteral("The desktop could not open %1").arg(url);
    return false;
}
