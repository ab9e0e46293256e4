#pragma once

#include "util/Timestamp.h"

#include <cstdint>
#include <span>
#include <vector>

class ManagedObject;

// The objects of one entity that hold a timestamp in one attribute, in the order of that timestamp
// (then of their ids), so that the objects of a period are found without reading every object. The
// context builds one the second time a fetch can use it and keeps it in step with every change.
class TimestampIndex {
public:
    struct Entry {
        Timestamp time;
        std::int64_t id;
        ManagedObject *object;
    };

    // Builds the index from entries in any order.
    explicit TimestampIndex(std::vector<Entry> entries);

    void add(const Entry &entry);
    void remove(Timestamp time, std::int64_t id);

    std::span<const Entry> entries() const { return entries_; }

    // The entries of `within` from `time` on, or up to `time`; `inclusive` keeps those at `time`.
    static std::span<const Entry> from(std::span<const Entry> within, Timestamp time, bool inclusive);
    static std::span<const Entry> until(std::span<const Entry> within, Timestamp time, bool inclusive);

private:
    std::vector<Entry> entries_;
};
