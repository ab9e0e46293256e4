#include "sync/FolderTransport.h"

#include "sync/SyncErrors.h"
#include "util/Clock.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A publish takes a moment; a hidden temporary file older than this was left by one that was cut off.
constexpr double leftoverAgeSeconds = 60 * 60;

Error unavailable(const QString &what, const QString &path, const QString &why)
{
    return SyncErrors::error(SyncErrors::FolderUnavailable, QStringLiteral("%1 %2: %3").arg(what, path, why));
}

// errno must still hold the failing call's code, so this is called right after that call and
// before anything else runs.
QString systemWords()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes the descriptor when it goes.
struct Descriptor {
    // A negative value from a failed open is kept as it is, and the destructor then closes
    // nothing.
    explicit Descriptor(int fd)
        : fd(fd)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Copying is deleted so that each descriptor is closed exactly once.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
};

// Temporary file: hidden, so readers skip it, and the rename is atomic within the folder. Whatever
// is under its name (a leftover, a link put there) goes first, and the file is made anew, so nothing
// is ever written through a link.
Status writeDurably(const QString &path, const QByteArray &bytes)
{
    // The unlink's result is ignored: if anything is at the name again, O_EXCL makes the open
    // fail, and O_NOFOLLOW refuses a link there.
    const QByteArray encoded = QFile::encodeName(path);
    ::unlink(encoded.constData());
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return unavailable(QStringLiteral("Could not write"), path, systemWords());
    QFile file;
    // QFile did not take the descriptor when wrapping fails, so it is closed by hand here.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unavailable(QStringLiteral("Could not write"), path, file.errorString());
    }
    // fsync runs before the rename, so the bytes are on disk before the final name can appear.
    const bool written = writeCompletely(file, bytes) && ::fsync(file.handle()) == 0;
    const QString why = file.errorString();
    file.close();
    if (!written) {
        // A failed write removes its temporary, so no half file is left under the hidden name.
        QFile::remove(path);
        return unavailable(QStringLiteral("Could not write"), path, why);
    }
    return success();
}

// At most maxBytes + 1 bytes, however much the file holds or grows meanwhile.
Result<QByteArray> readAtMost(int fd, qint64 sizeNow, qint64 maxBytes, const QString &path)
{
    // The buffer starts at the current size plus one, clamped to 1..limit, so a file that has not
    // grown is read in one pass. With maxBytes 100 and size 40, the buffer is 41 bytes; 40 are
    // read and the next read returns 0.
    const qint64 limit = maxBytes + 1;
    QByteArray bytes(std::clamp<qint64>(sizeNow + 1, 1, limit), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < limit) {
        // A full buffer doubles but never passes the limit: with limit 101 and 41 filled, it grows
        // to 82.
        if (filled == bytes.size())
            bytes.resize(std::min(limit, 2 * filled));
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        // A read cut short by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unavailable(QStringLiteral("Could not read"), path, systemWords());
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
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
    // A missing root is an error, while a missing devices folder lists as empty.
    if (!QDir(root_).exists())
        return unavailable(
            QStringLiteral("Could not read"), root_, QStringLiteral("the folder does not exist"));
    std::vector<FileEntry> files;
    const QDir devices(root_ + QStringLiteral("/devices"));
    for (const QFileInfo &device : devices.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A device folder that is a link is not entered: what it leads to is no device's folder.
        if (device.isSymLink()) {
            // The empty name marks the device folder itself as the entry that is not plain.
            files.push_back({device.fileName(), QString(), false});
            continue;
        }
        const QDir folder(device.filePath());
        // QDir::System also lists sockets, pipes and device nodes, so they are reported as not
        // plain; hidden dot-names are left out because QDir::Hidden is absent.
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::System, QDir::Name))
            files.push_back({device.fileName(), file.fileName(), file.isFile() && !file.isSymLink()});
    }
    return files;
}

Result<QByteArray> FolderTransport::read(const FileEntry &entry, qint64 maxBytes)
{
    const QString id = entry.device + u'/' + entry.name;
    const QString path = deviceFolder(entry.device) + u'/' + entry.name;
    const auto notPlain = [&id] {
        return SyncErrors::error(SyncErrors::DamagedFile,
            QStringLiteral("Skipped %1: not a plain file, which is never read").arg(id));
    };
    // Neither the device's folder nor the file is opened through a link, and opening a pipe does not
    // wait for a writer.
    const Descriptor folder(::open(QFile::encodeName(deviceFolder(entry.device)).constData(),
        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_NOFOLLOW gives ELOOP when the folder is a link, and ENOTDIR means it is no folder; both
    // are reported as damaged files, and other errors as an unavailable folder.
    if (folder.fd < 0)
        return errno == ELOOP || errno == ENOTDIR
            ? notPlain()
            : unavailable(QStringLiteral("Could not read"), path, systemWords());
    const Descriptor file(::openat(folder.fd, QFile::encodeName(entry.name).constData(),
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        return errno == ELOOP ? notPlain()
                              : unavailable(QStringLiteral("Could not read"), path, systemWords());
    struct stat status { };
    if (::fstat(file.fd, &status) != 0)
        return unavailable(QStringLiteral("Could not read"), path, systemWords());
    // fstat checks the descriptor actually opened, so a name swapped after listing is still judged
    // by what is read.
    if (!S_ISREG(status.st_mode))
        return notPlain();
    const auto tooLarge = [&id] {
        return SyncErrors::error(
            SyncErrors::DamagedFile, QStringLiteral("Skipped %1: larger than a change file can be").arg(id));
    };
    // The size check avoids reading an oversized file at all; the check after reading catches a
    // file that grew meanwhile past maxBytes.
    if (status.st_size > maxBytes)
        return tooLarge();
    Result<QByteArray> bytes = readAtMost(file.fd, status.st_size, maxBytes, path);
    if (bytes && bytes->size() > maxBytes)
        return tooLarge();
    return bytes;
}

Status FolderTransport::publish(const FileEntry &entry, const QByteArray &bytes)
{
    const QString folder = deviceFolder(entry.device);
    if (!QDir(root_).exists())
        return unavailable(
            QStringLiteral("Could not write"), root_, QStringLiteral("the folder does not exist"));
    if (!QDir().mkpath(folder))
        return unavailable(QStringLiteral("Could not create"), folder, QStringLiteral("permission denied?"));
    // The link check comes after mkpath, so an existing device folder that is a link is refused
    // before anything is written through it.
    if (QFileInfo(folder).isSymLink())
        return unavailable(QStringLiteral("Could not write"), folder,
            QStringLiteral("the device's folder is a link, which no computer reads"));
    const QString target = folder + u'/' + entry.name;
    // The temporary is hidden, so list and readers skip it, and it ends in ".partial", the pattern
    // removeLeftovers looks for.
    const QString temporary = folder + QStringLiteral("/.") + entry.name + QStringLiteral(".partial");
    if (Status written = writeDurably(temporary, bytes); !written)
        return written;
    // The rename replaces the target within one folder, so a reader sees either no file or the
    // whole file.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = systemWords();
        QFile::remove(temporary);
        return unavailable(QStringLiteral("Could not write"), target, why);
    }
    return success();
}

Status FolderTransport::remove(const FileEntry &entry)
{
    const QString path = deviceFolder(entry.device) + u'/' + entry.name;
    QFile file(path);
    // A file that is gone already counts as removed.
    if (!file.exists() || file.remove())
        return success();
    return unavailable(QStringLiteral("Could not remove"), path, file.errorString());
}

void FolderTransport::removeLeftovers(const QString &device)
{
    const QString folder = deviceFolder(device);
    // A device folder that is a link is not entered, so nothing outside the place is removed.
    if (QFileInfo(folder).isSymLink())
        return;
    const double before = Clock::now().secondsSinceEpoch() - leftoverAgeSeconds;
    // QDir::Hidden is needed to see the dot-named temporaries.
    const QFileInfoList found = QDir(folder).entryInfoList(
        {QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : found)
        if (file.isSymLink() || file.lastModified().toSecsSinceEpoch() < before)
            QFile::remove(file.filePath());
}
