/*
 * Takes an exclusive flock on a file by polling a non-blocking lock until it holds or the wait
 * ends. The file is opened read-write and created with mode 0644 when absent. The returned
 * move-only object owns the descriptor, and closing it releases the lock.
 */
#include "util/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

Error failure(const QString &path, int code)
{
    const QString why = code == FileLock::heldElsewhere ? QStringLiteral("held by another process")
                                                        : QString::fromLocal8Bit(std::strerror(code));
    return Error{FileLock::errorDomain, code, why, path};
}

} // namespace

Result<FileLock> FileLock::acquire(const QString &path, std::chrono::milliseconds wait)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return failure(path, errno);
    // Owned from here on, so every failing return below closes the descriptor through the
    // destructor.
    FileLock lock(descriptor);
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    // Holders keep these locks for a few milliseconds, so a short poll serves better than a blocking
    // call that a stopped holder could hang for ever.
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return failure(path, errno);
        // Checked only after a failed try, so a zero wait still makes one attempt.
        if (std::chrono::steady_clock::now() >= giveUp)
            return failure(path, heldElsewhere);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lock;
}

FileLock::FileLock(FileLock &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        // Closing the old descriptor releases its lock before this object takes over the other's.
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}
