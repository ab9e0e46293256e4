/*
 * Keeps a flat hash table of answers keyed by (test, linked object). remember() grows the table
 * before it would become more than half full. find() and remember() both probe with slotOf(),
 * which stops at the matching slot or at the first empty one.
 */
#include "store/predicate/LinkedAnswers.h"

namespace {

constexpr std::size_t initialCapacity = 64;

std::size_t hashOf(const PredicateNode *test, const ManagedObject *linked)
{
    // Objects are at least 16-byte aligned: the low bits carry nothing.
    const std::uint64_t key = (std::uint64_t(reinterpret_cast<std::uintptr_t>(linked)) >> 4)
        ^ (std::uint64_t(reinterpret_cast<std::uintptr_t>(test)) << 7);
    // Both pointers are mixed into one key and the bits from 32 upward are kept, which spreads
    // neighbouring objects over the table; slotOf() masks the result down to the capacity.
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32);
}

} // namespace

std::size_t LinkedAnswers::slotOf(const PredicateNode *test, const ManagedObject *linked) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hashOf(test, linked) & mask;
    // An empty slot (null linked) ends the probe. Because the table is never more than half full,
    // an empty slot always exists and the loop ends.
    while (slots_[index].linked && (slots_[index].linked != linked || slots_[index].test != test))
        index = (index + 1) & mask;
    return index;
}

std::optional<bool> LinkedAnswers::find(const PredicateNode *test, const ManagedObject *linked) const
{
    if (slots_.empty())
        return std::nullopt;
    const Slot &slot = slots_[slotOf(test, linked)];
    if (!slot.linked)
        return std::nullopt;
    return slot.answer;
}

void LinkedAnswers::remember(const PredicateNode *test, const ManagedObject *linked, bool answer)
{
    if (2 * (used_ + 1) > slots_.size())
        grow();
    Slot &slot = slots_[slotOf(test, linked)];
    if (!slot.linked)
        ++used_;
    slot = Slot{test, linked, answer};
}

void LinkedAnswers::grow()
{
    std::vector<Slot> old = std::move(slots_);
    // Doubling keeps the capacity a power of two, so the mask in slotOf() stays valid; each old
    // entry is then placed again under the new mask.
    slots_.assign(old.empty() ? initialCapacity : 2 * old.size(), Slot{});
    for (const Slot &slot : old)
        if (slot.linked)
            slots_[slotOf(slot.test, slot.linked)] = slot;
}
