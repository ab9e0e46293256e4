#pragma once

#include <cstddef>
#include <vector>

// The memory of one context's objects (ManagedObject::Placement puts each object together with its
// values and links in one piece, the pieces side by side). Opening a large store makes one object
// per row; taking each from the allocator (object, values and links apart) spent much of the open
// in malloc and in page faults, and scattered an object's parts over the heap. Memory is handed
// out front to back in large blocks and comes back only when the arena ends: the bytes of an
// object that ends before its context stay unused, marked so that sanitizer builds report any
// later use of them.
class ObjectArena {
public:
    ObjectArena() = default;
    ObjectArena(const ObjectArena &) = delete;
    ObjectArena &operator=(const ObjectArena &) = delete;
    ~ObjectArena();

    // Bytes aligned to `alignment` (a power of two up to alignof(std::max_align_t)).
    void *allocate(std::size_t bytes, std::size_t alignment);

    // Marks bytes whose object has ended as unusable.
    static void retire(void *memory, std::size_t bytes);

private:
    struct Block {
        std::byte *begin;
        std::size_t bytes;
    };
    void addBlock(std::size_t atLeast);

    std::vector<Block> blocks_;
    std::byte *next_ = nullptr;
    std::byte *end_ = nullptr;
};
