/*
 * Wraps a pointer to a relationship's vector of ManagedObject pointers and casts each element to T
 * on access, through a forward iterator, indexing and lookup. The set does not own the vector, so
 * it must not outlive the object that holds the relationship.
 */
#pragma once

#include "store/ManagedObject.h"

#include <cstddef>
#include <iterator>
#include <vector>

// A to-many relationship seen as objects of its destination class, without copying it. It reads the
// relationship as it is now: code that changes the relationship while walking it takes toVector()
// first.
template <class T> class ObjectSet {
public:
    // Keeps only the vector's address; the vector must outlive this set and every iterator taken
    // from it.
    explicit ObjectSet(const std::vector<ManagedObject *> &objects)
        : objects_(&objects)
    {
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T **;
        using reference = T *;

        iterator() = default;
        explicit iterator(std::vector<ManagedObject *>::const_iterator it)
            : it_(it)
        {
        }
        // Dereferencing gives the element cast to T by value, which is why reference is T* and not
        // a reference type.
        T *operator*() const { return static_cast<T *>(*it_); }
        iterator &operator++()
        {
            ++it_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++it_;
            return before;
        }
        bool operator==(const iterator &) const = default;

    private:
        std::vector<ManagedObject *>::const_iterator it_;
    };

    iterator begin() const { return iterator(objects_->begin()); }
    iterator end() const { return iterator(objects_->end()); }
    std::size_t size() const { return objects_->size(); }
    T *operator[](std::size_t index) const { return static_cast<T *>((*objects_)[index]); }
    bool empty() const { return objects_->empty(); }
    // A linear scan by address, with object converted to the base pointer for the comparison.
    bool contains(const T *object) const
    {
        for (ManagedObject *candidate : *objects_)
            if (candidate == object)
                return true;
        return false;
    }
    // Copies the pointers, so the result stays valid while the relationship changes.
    std::vector<T *> toVector() const { return std::vector<T *>(begin(), end()); }

private:
    const std::vector<ManagedObject *> *objects_;
};
