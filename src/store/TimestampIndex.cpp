/*
 * Keeps entries in a vector sorted by time, then id, so that adding, removing and cutting a period
 * are binary searches. from and until take a sorted span and return a sub-span of it, so they can
 * be chained.
 */
#include "store/TimestampIndex.h"

#include <algorithm>

namespace {

using Entry = TimestampIndex::Entry;

bool inOrder(const Entry &a, const Entry &b)
{
    return a.time < b.time || (a.time == b.time && a.id < b.id);
}

bool earlierThan(const Entry &entry, Timestamp time)
{
    return entry.time < time;
}

bool laterThan(Timestamp time, const Entry &entry)
{
    return time < entry.time;
}

} // namespace

TimestampIndex::TimestampIndex(std::vector<Entry> entries)
    : entries_(std::move(entries))
{
    // Breaking ties on time by id makes the order total, so remove can find one exact entry.
    std::sort(entries_.begin(), entries_.end(), inOrder);
}

void TimestampIndex::add(const Entry &entry)
{
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry, inOrder), entry);
}

void TimestampIndex::remove(Timestamp time, std::int64_t id)
{
    const Entry key{time, id, nullptr};
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, inOrder);
    // Nothing is removed when no entry has both this time and this id.
    if (it != entries_.end() && it->time == time && it->id == id)
        entries_.erase(it);
}

std::span<const Entry> TimestampIndex::from(std::span<const Entry> within, Timestamp time, bool inclusive)
{
    // For times 1, 2, 2, 3 and time 2, the inclusive cut starts at the first 2 and the exclusive
    // cut starts at 3.
    auto first = inclusive ? std::lower_bound(within.begin(), within.end(), time, earlierThan)
                           : std::upper_bound(within.begin(), within.end(), time, laterThan);
    return {first, within.end()};
}

std::span<const Entry> TimestampIndex::until(std::span<const Entry> within, Timestamp time, bool inclusive)
{
    auto last = inclusive ? std::upper_bound(within.begin(), within.end(), time, laterThan)
                          : std::lower_bound(within.begin(), within.end(), time, earlierThan);
    return {within.begin(), last};
}
