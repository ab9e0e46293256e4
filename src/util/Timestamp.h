#pragma once

#include <cmath>
#include <compare>

// An absolute point in time: seconds since 1970-01-01 00:00:00 UTC, with sub-second precision.
// The one time type of the whole system; durations are plain doubles (seconds).
class Timestamp {
public:
    constexpr Timestamp() = default;
    static constexpr Timestamp fromSecondsSinceEpoch(double seconds) { return Timestamp(seconds); }
    static constexpr Timestamp fromMillisecondsSinceEpoch(double ms) { return Timestamp(ms / 1000.0); }

    constexpr double secondsSinceEpoch() const { return seconds_; }
    constexpr double millisecondsSinceEpoch() const { return seconds_ * 1000.0; }

    constexpr Timestamp addingSeconds(double seconds) const { return Timestamp(seconds_ + seconds); }
    constexpr double secondsSince(Timestamp earlier) const { return seconds_ - earlier.seconds_; }

    constexpr auto operator<=>(const Timestamp &) const = default;

private:
    constexpr explicit Timestamp(double seconds)
        : seconds_(seconds)
    {
    }
    double seconds_ = 0;
};
