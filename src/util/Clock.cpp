/*
 * Gives the present moment from the system clock, or the moment set by fix() until reset(), for
 * every thread of the process.
 */
#include "util/Clock.h"

#include <atomic>
#include <chrono>

namespace Clock {
namespace {
std::atomic<bool> isFixed{false};
std::atomic<double> fixedSeconds{0};
} // namespace

Timestamp now()
{
    if (isFixed.load(std::memory_order_acquire))
        return Timestamp::fromSecondsSinceEpoch(fixedSeconds.load(std::memory_order_relaxed));
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Timestamp::fromSecondsSinceEpoch(std::chrono::duration<double>(sinceEpoch).count());
}

void fix(Timestamp moment)
{
    fixedSeconds.store(moment.secondsSinceEpoch(), std::memory_order_relaxed);
    // The flag is released after the seconds are stored, so a now() that reads it with acquire
    // also sees those seconds.
    isFixed.store(true, std::memory_order_release);
}

void reset()
{
    isFixed.store(false, std::memory_order_release);
}

} // namespace Clock
