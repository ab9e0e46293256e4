#pragma once

#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

class ManagedObject;

// Objects waiting for the next save, in the order they first became pending, with a fast
// membership test (every setter of every object asks it).
class PendingSet {
public:
    bool contains(ManagedObject *object) const { return members_.contains(object); }
    bool empty() const { return order_.empty(); }
    std::size_t size() const { return order_.size(); }
    const std::vector<ManagedObject *> &objects() const { return order_; }

    void add(ManagedObject *object)
    {
        if (members_.insert(object).second)
            order_.push_back(object);
    }
    void remove(ManagedObject *object)
    {
        if (members_.erase(object))
            std::erase(order_, object);
    }
    std::vector<ManagedObject *> take()
    {
        members_.clear();
        return std::exchange(order_, {});
    }

private:
    std::vector<ManagedObject *> order_;
    std::unordered_set<ManagedObject *> members_;
};
