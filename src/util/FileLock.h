#pragma once

#include "util/Result.h"

#include <QString>

#include <chrono>

// An exclusive advisory lock (flock) on a file, held for the life of the object. The kernel drops it
// when the holder ends, however it ends, so a lock left behind by a crashed process never blocks
// anyone. Locks belong to the open file, so a second lock in the same process is refused like another
// process's.
class FileLock {
public:
    // The error code when another holder kept the lock for the whole wait; any other failure carries
    // the system's error number.
    static constexpr int heldElsewhere = -1;
    static inline const QString errorDomain = QStringLiteral("FileLock");

    // Takes the lock, creating the file when needed, and waits up to `wait` while another holds it
    // (zero: does not wait).
    static Result<FileLock> acquire(const QString &path, std::chrono::milliseconds wait);

    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

private:
    explicit FileLock(int descriptor)
        : descriptor_(descriptor)
    {
    }
    int descriptor_ = -1;
};
