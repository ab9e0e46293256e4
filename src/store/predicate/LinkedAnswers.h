#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class ManagedObject;
class PredicateNode;

// What a test answered for each linked object, remembered while many objects are tested against one
// unchanged graph. A test that reads only through a link ("auftrag.auftraggeber.name contains[cd]
// %@") answers the same for every object linked to the same job, so a scan over 100,000 records
// folds and searches each job's client name once instead of once per record.
class LinkedAnswers {
public:
    std::optional<bool> find(const PredicateNode *test, const ManagedObject *linked) const;
    void remember(const PredicateNode *test, const ManagedObject *linked, bool answer);

private:
    struct Slot {
        const PredicateNode *test = nullptr;
        const ManagedObject *linked = nullptr;
        bool answer = false;
    };

    std::size_t slotOf(const PredicateNode *test, const ManagedObject *linked) const;
    void grow();

    // Open addressing with linear probing; the capacity is a power of two, at most half of it used.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
