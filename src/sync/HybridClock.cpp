#include "sync/HybridClock.h"

#include "util/Clock.h"

#include <cmath>
#include <limits>
#include <utility>

HybridClock::HybridClock(QString device, WallClock wallMs)
    : device_(std::move(device))
    , wall_(std::move(wallMs))
{
}

Stamp HybridClock::tick()
{
    const std::int64_t wall = wall_();
#ifdef CHRONELL_SYNC_MUTANT_WALL_CLOCK
    // Only in the mutation check of tests/sync/mutants: stamps are the bare wall clock.
    return {wall, 0, device_};
#endif
    if (wall > lastWallMs_) {
        lastWallMs_ = wall;
        lastCounter_ = 0;
    } else if (lastCounter_ < Stamp::maxCounter) {
        ++lastCounter_;
    } else if (lastWallMs_ < std::numeric_limits<std::int64_t>::max()) {
        // The counter is at its end (or a seen stamp put it there): the next millisecond still
        // follows every stamp before, and the counter stays one that others take.
        ++lastWallMs_;
        lastCounter_ = 0;
    }
    return {lastWallMs_, lastCounter_, device_};
}

void HybridClock::observe(const Stamp &seen)
{
    if (seen.wallMs > lastWallMs_ || (seen.wallMs == lastWallMs_ && seen.counter > lastCounter_)) {
        lastWallMs_ = seen.wallMs;
        lastCounter_ = seen.counter;
    }
}

std::int64_t HybridClock::systemWallMs()
{
    return std::int64_t(std::floor(Clock::now().millisecondsSinceEpoch()));
}
