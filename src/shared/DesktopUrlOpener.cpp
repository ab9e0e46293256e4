#include "shared/UrlOpener.h"

#include <QProcess>

bool DesktopUrlOpener::hasApplicationForScheme(const QString &scheme)
{
    if (scheme.isEmpty())
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForFinished(queryTimeoutMs_)) {
        if (query.state() != QProcess::NotRunning) {
            query.kill();
            query.waitForFinished();
        }
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopUrlOpener::open(const QByteArray &encodedUrl)
{
    // The text is one argument of the program, never read by a shell; it begins with our scheme,
    // so it cannot pass for an option.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(encodedUrl)});
}
