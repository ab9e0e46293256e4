/*
 * Makes and sweeps the locked staging folders that restores work in beside a store file. create
 * makes a folder with a unique name using mkdtemp, opens it without following links and takes a
 * non-blocking exclusive flock on it. The object keeps that descriptor, and so holds the lock.
 * removeStale deletes only the prefixed folders whose lock it can take at once and that hold no
 * moved-aside files. The destructor and move assignment delete the folder while it is still
 * locked; keep drops the lock and leaves the files.
 */
#include "store/RestoreStaging.h"

#include "store/StoreErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// create names folders with this prefix and the sweep matches it, so the two must agree.
const QString namePrefix = QStringLiteral(".restore-");

// The folder itself, never a link in its place.
int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool lockAtOnce(int descriptor)
{
    // LOCK_NB makes a folder held by a running restore fail at once instead of waiting; that
    // failure is how a live folder is told from a stale one.
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// The open folder is still the one at `path`: a sweep of another restore may have removed it between
// its making and its lock.
bool stillAt(int descriptor, const QString &path)
{
    struct stat opened { };
    struct stat named { };
    // Compares the device and inode of the open descriptor with those at the path; lstat does not
    // follow a link standing there.
    return ::fstat(descriptor, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool holdsMovedAsideFiles(const QString &path)
{
    return !QDir(path)
                .entryList(
                    {RestoreStaging::movedAsidePrefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System)
                .isEmpty();
}

void removeStaleIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(
        {namePrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        const int descriptor = openFolder(path);
        if (descriptor < 0)
            continue;
        // A lock that fails means a running restore owns the folder, so it stays. Closing the
        // descriptor releases any lock the sweep took.
        if (lockAtOnce(descriptor) && !holdsMovedAsideFiles(path))
            QDir(path).removeRecursively();
        ::close(descriptor);
    }
}

} // namespace

Result<RestoreStaging> RestoreStaging::create(const QString &parentFolder)
{
    // A second try only when another restore's sweep took the new folder away in that moment.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QByteArray path
            = QFile::encodeName(QDir(parentFolder).filePath(namePrefix + QStringLiteral("XXXXXX")));
        // mkdtemp fills in the six X characters inside path itself. If it fails, create ends at
        // once with no further try.
        if (!::mkdtemp(path.data()))
            return StoreErrors::systemError(parentFolder, errno);
        const QString made = QFile::decodeName(path);
        const int descriptor = openFolder(made);
        // A failed open or lock, or a folder that was gone or replaced, sends the loop round for a
        // new name.
        if (descriptor >= 0 && lockAtOnce(descriptor) && stillAt(descriptor, made))
            return RestoreStaging(made, descriptor);
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Reached after three failed rounds.
    return StoreErrors::systemError(parentFolder, EBUSY);
}

void RestoreStaging::removeStale(const QString &storeFile)
{
    const QFileInfo store(storeFile);
    removeStaleIn(store.absolutePath());
    // The target's folder is swept as well only when the link resolves.
    if (store.isSymLink() && store.exists())
        removeStaleIn(QFileInfo(store.canonicalFilePath()).absolutePath());
}

RestoreStaging::RestoreStaging(QString path, int descriptor)
    : path_(std::move(path))
    , descriptor_(descriptor)
{
}

RestoreStaging::RestoreStaging(RestoreStaging &&other) noexcept
    : path_(std::move(other.path_))
    , descriptor_(std::exchange(other.descriptor_, -1))
{
}

RestoreStaging &RestoreStaging::operator=(RestoreStaging &&other) noexcept
{
    if (this != &other) {
        // The folder this object held is removed before it takes over the other's.
        remove();
        path_ = std::move(other.path_);
        // The moved-from object gets -1, so its destructor and remove do nothing.
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

RestoreStaging::~RestoreStaging()
{
    remove();
}

void RestoreStaging::remove()
{
    if (descriptor_ < 0)
        return;
    // Removed while still locked, so that no sweep sees it half gone.
    QDir(path_).removeRecursively();
    ::close(descriptor_);
    descriptor_ = -1;
}

void RestoreStaging::keep()
{
    if (descriptor_ < 0)
        return;
    ::close(descriptor_);
    descriptor_ = -1;
}

QString RestoreStaging::filePath(const QString &name) const
{
    return QDir(path_).filePath(name);
}
