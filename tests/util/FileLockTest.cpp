/*
 * Checks FileLock::acquire. A second acquire of a held path with no wait fails at once with
 * heldElsewhere, but a patient one succeeds after the holder releases the lock. A lock file in a
 * missing directory fails with the system's ENOENT instead.
 */
#include "util/FileLock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(FileLockTest, ASecondHolderWaitsForTheFirstOrGivesUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    Result<FileLock> first = FileLock::acquire(path, milliseconds(0));
    ASSERT_TRUE(first.ok());
    // The lock sits in an optional so the holder thread can release it with reset while this
    // thread waits in acquire.
    std::optional<FileLock> held(std::move(first).value());

    const Result<FileLock> impatient = FileLock::acquire(path, milliseconds(0));
    ASSERT_FALSE(impatient.ok());
    EXPECT_EQ(impatient.error().code, FileLock::heldElsewhere);

    std::thread holder([&] {
        std::this_thread::sleep_for(milliseconds(50));
        held.reset();
    });
    const Result<FileLock> patient = FileLock::acquire(path, milliseconds(60000));
    holder.join();
    EXPECT_TRUE(patient.ok());
}

TEST(FileLockTest, ALockFileThatCannotBeMadeIsNoLockHeldElsewhere)
{
    QTemporaryDir dir;
    const Result<FileLock> lock
        = FileLock::acquire(dir.filePath(QStringLiteral("missing/x.lock")), milliseconds(100));
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error().code, ENOENT);
}

} // namespace
