#include "store/StoreLock.h"

#include "store/StoreErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

Result<StoreLock> StoreLock::acquire(const QString &lockFilePath)
{
    const int descriptor = ::open(lockFilePath.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return StoreErrors::systemError(lockFilePath, errno);
    // flock locks belong to the open file description, so a second open in this same process is
    // refused just like another process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK)
            return StoreErrors::inUse(lockFilePath);
        return StoreErrors::systemError(lockFilePath, reason);
    }
    return StoreLock(descriptor);
}

StoreLock::StoreLock(StoreLock &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

StoreLock &StoreLock::operator=(StoreLock &&other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

StoreLock::~StoreLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}
