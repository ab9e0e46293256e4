#include "sync/FolderTransport.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

Error unavailable(const QString &what, const QString &path, const QString &why)
{
    return SyncErrors::error(SyncErrors::FolderUnavailable, QStringLiteral("%1 %2: %3").arg(what, path, why));
}

// Temporary file: hidden, so readers skip it, and the rename is atomic within the folder.
Status writeDurably(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return unavailable(QStringLiteral("Could not write"), path, file.errorString());
    const bool written = writeCompletely(file, bytes) && ::fsync(file.handle()) == 0;
    const QString why = file.errorString();
    file.close();
    if (!written) {
        QFile::remove(path);
        return unavailable(QStringLiteral("Could not write"), path, why);
    }
    return success();
}

} // namespace

FolderTransport::FolderTransport(QString root)
    : root_(std::move(root))
{
}

QString FolderTransport::deviceFolder(const QString &device) const
{
    return root_ + QStringLiteral("/devices/") + device;
}

Result<std::vector<ChangeTransport::FileEntry>> FolderTransport::list()
{
    if (!QDir(root_).exists())
        return unavailable(
            QStringLiteral("Could not read"), root_, QStringLiteral("the folder does not exist"));
    std::vector<FileEntry> files;
    const QDir devices(root_ + QStringLiteral("/devices"));
    for (const QString &device : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(devices.filePath(device));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
            files.push_back({device, name});
    }
    return files;
}

Result<QByteArray> FolderTransport::read(const FileEntry &entry, qint64 maxBytes)
{
    const QString path = deviceFolder(entry.device) + u'/' + entry.name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unavailable(QStringLiteral("Could not read"), path, file.errorString());
    if (file.size() > maxBytes)
        return SyncErrors::error(SyncErrors::DamagedFile,
            QStringLiteral("Skipped %1: larger than a change file can be")
                .arg(entry.device + u'/' + entry.name));
    return file.readAll();
}

Status FolderTransport::publish(const FileEntry &entry, const QByteArray &bytes)
{
    const QString folder = deviceFolder(entry.device);
    if (!QDir(root_).exists())
        return unavailable(
            QStringLiteral("Could not write"), root_, QStringLiteral("the folder does not exist"));
    if (!QDir().mkpath(folder))
        return unavailable(QStringLiteral("Could not create"), folder, QStringLiteral("permission denied?"));
    const QString target = folder + u'/' + entry.name;
    const QString temporary = folder + QStringLiteral("/.") + entry.name + QStringLiteral(".partial");
    if (Status written = writeDurably(temporary, bytes); !written)
        return written;
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return unavailable(QStringLiteral("Could not write"), target, why);
    }
    return success();
}

Status FolderTransport::remove(const FileEntry &entry)
{
    const QString path = deviceFolder(entry.device) + u'/' + entry.name;
    QFile file(path);
    if (!file.exists() || file.remove())
        return success();
    return unavailable(QStringLiteral("Could not remove"), path, file.errorString());
}
