#pragma once

#include <QString>

#include <compare>
#include <cstdint>

// When and where a change was made: a hybrid logical clock reading (wall milliseconds and a counter
// that orders changes within one millisecond or behind a clock that went back) and the device.
// Stamps are totally ordered; the device breaks ties, so every computer picks the same winner.
struct Stamp {
    // What a real clock reads: no wall time after the year 9999, and no more changes in one
    // millisecond (or behind a clock that went back) than a counter of 2^32 counts. A change stamped
    // beyond is damaged.
    static constexpr std::int64_t maxWallMs = 253'402'300'799'999; // 9999-12-31 23:59:59.999 UTC
    static constexpr std::int64_t maxCounter = std::int64_t(1) << 32;

    std::int64_t wallMs = 0;
    std::int64_t counter = 0;
    QString device;

    friend std::strong_ordering operator<=>(const Stamp &a, const Stamp &b)
    {
        if (auto order = a.wallMs <=> b.wallMs; order != 0)
            return order;
        if (auto order = a.counter <=> b.counter; order != 0)
            return order;
        const int byDevice = QString::compare(a.device, b.device, Qt::CaseSensitive);
        return byDevice < 0 ? std::strong_ordering::less
            : byDevice > 0  ? std::strong_ordering::greater
                            : std::strong_ordering::equal;
    }
    friend bool operator==(const Stamp &a, const Stamp &b) { return (a <=> b) == 0; }
};
