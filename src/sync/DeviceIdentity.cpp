/*
 * Finds or makes this store's device identifier in its folder. inFolder reads the identifier file
 * and makes one through renew when it is absent. It compares the home note with the folder's
 * canonical path and this machine's identifier, and renews when the folder was copied. renew
 * writes the identifier first and then the home note, each replaced whole through
 * replaceFileWhole. machineIdentifier supplies the default machine value from the system's files.
 */
#include "sync/DeviceIdentity.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace {

Error failed(const QString &path, const QString &why)
{
    return SyncErrors::error(SyncErrors::DeviceIdentifier,
        QStringLiteral("Could not read or make the device identifier %1: %2").arg(path, why));
}

Status writeFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> why = replaceFileWhole(path, bytes))
        return failed(path, *why);
    return success();
}

// Where the identifier belongs: the folder as it is, whatever path leads to it, on this machine.
QJsonObject homeOf(const QString &folder, const QString &machine)
{
    // canonicalFilePath is empty when the folder does not resolve, and then the absolute path is
    // written instead, so the note always names a folder.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return {{QStringLiteral("folder"), canonical.isEmpty() ? QDir(folder).absolutePath() : canonical},
        {QStringLiteral("machine"), machine}};
}

QString homePath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DeviceIdentity::homeFileName));
}

Status keepHome(const QString &folder, const QString &machine)
{
    return writeFile(homePath(folder), QJsonDocument(homeOf(folder, machine)).toJson(QJsonDocument::Compact));
}

// Whether the kept home names another folder or machine than this one. A folder without a home
// note (kept by an older version) is taken as its own home.
bool copiedFromElsewhere(const QString &folder, const QString &machine)
{
    QFile file(homePath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At most 64 KiB is read. An unreadable or non-object note gives an empty object, whose empty
    // folder never equals the path here, so the folder counts as copied and gets a new identifier.
    const QJsonObject kept = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    const QJsonObject here = homeOf(folder, machine);
    const QString keptMachine = kept.value(QStringLiteral("machine")).toString();
    // An empty machine identifier on either side is not compared, so a machine without one relies
    // on the folder path alone.
    const bool otherMachine = !keptMachine.isEmpty() && !machine.isEmpty() && keptMachine != machine;
    return otherMachine
        || kept.value(QStringLiteral("folder")).toString() != here.value(QStringLiteral("folder")).toString();
}

} // namespace

bool DeviceIdentity::isWellFormed(const QString &identifier)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(identifier).hasMatch();
}

QString DeviceIdentity::machineIdentifier()
{
    // The first file with non-empty content wins, read up to 128 bytes and trimmed; when neither
    // file gives one, the result is empty.
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            if (const QString identifier = QString::fromLatin1(file.read(128)).trimmed();
                !identifier.isEmpty())
                return identifier;
    }
    return {};
}

Result<QString> DeviceIdentity::renew(const QString &folder, const QString &machine)
{
    // QUuid gives lower-case hex in 8-4-4-4-12 groups without braces, which is the form
    // isWellFormed accepts.
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (Status kept = writeFile(QDir(folder).filePath(QString::fromLatin1(fileName)), identifier.toLatin1());
        !kept)
        return kept.error();
    if (Status noted = keepHome(folder, machine); !noted)
        return noted.error();
    return identifier;
}

Result<DeviceIdentity::Identity> DeviceIdentity::inFolder(const QString &folder, const QString &machine)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    QFile file(path);
    if (!file.exists()) {
        Result<QString> made = renew(folder, machine);
        if (!made)
            return made.error();
        return Identity{made.value(), {}};
    }
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    // Only the first 64 bytes are read; a 36-character identifier followed by a newline passes
    // after trimming.
    const QString identifier = QString::fromLatin1(file.read(64)).trimmed();
    if (!isWellFormed(identifier))
        return failed(path, QStringLiteral("the file does not hold an identifier"));
    // The identifier being replaced is returned in `replaced`, so the caller can tell that this
    // device now writes under a new name.
    if (copiedFromElsewhere(folder, machine)) {
        Result<QString> made = renew(folder, machine);
        if (!made)
            return made.error();
        return Identity{made.value(), identifier};
    }
    // A folder without a home note is taken as its own home and gets a note written now, so a
    // later copy of it is detected.
    if (!QFile::exists(homePath(folder)))
        if (Status noted = keepHome(folder, machine); !noted)
            return noted.error();
    return Identity{identifier, {}};
}
