#include "sync/DeviceIdentity.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace {

Error failed(const QString &path, const QString &why)
{
    return SyncErrors::error(SyncErrors::DeviceIdentifier,
        QStringLiteral("Could not read or make the device identifier %1: %2").arg(path, why));
}

Result<QString> made(const QString &path)
{
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !writeCompletely(file, identifier.toLatin1()) || !file.commit())
        return failed(path, file.errorString());
    return identifier;
}

} // namespace

bool DeviceIdentity::isWellFormed(const QString &identifier)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(identifier).hasMatch();
}

Result<QString> DeviceIdentity::inFolder(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    QFile file(path);
    if (!file.exists())
        return made(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    const QString identifier = QString::fromLatin1(file.read(64)).trimmed();
    if (!isWellFormed(identifier))
        return failed(path, QStringLiteral("the file does not hold an identifier"));
    return identifier;
}
