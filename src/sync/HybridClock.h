#pragma once

#include "sync/Stamp.h"

#include <cstdint>
#include <functional>

// A hybrid logical clock: stamps follow the wall clock while it moves forward, and never go back
// or repeat when it stalls or jumps back, or when a change from a computer whose clock is ahead
// has been seen. So an edit made after seeing another computer's edit always has the greater stamp.
class HybridClock {
public:
    using WallClock = std::function<std::int64_t()>;

    HybridClock(QString device, WallClock wallMs);

    // The stamp of a change made now. Its counter stays within Stamp::maxCounter: past that it
    // moves on to the next millisecond. Nothing wraps around, whatever stamps were seen.
    Stamp tick();
    // Takes in a stamp seen in another computer's change, so that later local stamps follow it.
    void observe(const Stamp &seen);

    std::int64_t wallMs() const { return wall_(); }
    const QString &device() const { return device_; }

    // The real present in milliseconds, through the system's one clock.
    static std::int64_t systemWallMs();

private:
    QString device_;
    WallClock wall_;
    std::int64_t lastWallMs_ = 0;
    std::int64_t lastCounter_ = 0;
};
