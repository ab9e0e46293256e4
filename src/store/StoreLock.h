#pragma once

#include "util/FileLock.h"
#include "util/Result.h"

#include <QString>

#include <utility>

// The one-writer rule: an exclusive advisory lock on a file beside the store, held while a writer
// has the store open. The kernel drops it when the holder ends, however it ends, so a lock left
// behind by a crashed process never blocks the next start.
class StoreLock {
public:
    // Fails at once (never waits) when another writer holds the lock, in this process or another.
    static Result<StoreLock> acquire(const QString &lockFilePath);

private:
    explicit StoreLock(FileLock lock)
        : lock_(std::move(lock))
    {
    }
    FileLock lock_;
};
