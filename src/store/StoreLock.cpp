/*
 * Tries the store's file lock once and turns a failure into the store's own errors.
 */
#include "store/StoreLock.h"

#include "store/StoreErrors.h"

#include <QFileInfo>

#include <cerrno>

Result<StoreLock> StoreLock::acquire(const QString &lockFilePath)
{
    // A zero timeout makes the attempt fail at once instead of waiting for the holder.
    Result<FileLock> lock = FileLock::acquire(lockFilePath, std::chrono::milliseconds(0));
    if (lock)
        return StoreLock(std::move(lock).value());
    switch (const int code = lock.error().code) {
    case FileLock::heldElsewhere:
        return StoreErrors::inUse(lockFilePath);
    // A read-only file system or refused permission means the lock file's folder cannot be
    // written, so the error names that folder's absolute path rather than the file.
    case EROFS:
    case EACCES:
    case EPERM:
        return StoreErrors::readOnlyLocation(QFileInfo(lockFilePath).absolutePath());
    default:
        return StoreErrors::systemError(lockFilePath, code);
    }
}
