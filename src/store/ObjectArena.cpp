#include "store/ObjectArena.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

// One huge page of the processor: a block aligned to it and advised as such is backed by one page
// where the kernel allows it, so filling the block faults once instead of 512 times.
constexpr std::size_t blockBytes = std::size_t(2) << 20;

std::byte *alignedUp(std::byte *address, std::size_t alignment)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<std::byte *>((value + alignment - 1) & ~std::uintptr_t(alignment - 1));
}

} // namespace

ObjectArena::~ObjectArena()
{
    for (const Block &block : blocks_) {
        ASAN_UNPOISON_MEMORY_REGION(block.begin, block.bytes);
        ::operator delete(block.begin, std::align_val_t(blockBytes));
    }
}

void *ObjectArena::allocate(std::size_t bytes, std::size_t alignment)
{
    std::byte *begin = next_ ? alignedUp(next_, alignment) : nullptr;
    if (!begin || begin + bytes > end_) {
        addBlock(bytes);
        begin = next_;
    }
    next_ = begin + bytes;
    ASAN_UNPOISON_MEMORY_REGION(begin, bytes);
    return begin;
}

void ObjectArena::retire(void *memory, std::size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(memory, bytes);
}

void ObjectArena::addBlock(std::size_t atLeast)
{
    const std::size_t bytes = (atLeast + blockBytes - 1) / blockBytes * blockBytes;
    blocks_.reserve(blocks_.size() + 1);
    // Blocks come from the heap, so that leak checkers see the objects that the values point to.
    auto *begin = static_cast<std::byte *>(::operator new(bytes, std::align_val_t(blockBytes)));
    madvise(begin, bytes, MADV_HUGEPAGE);
    blocks_.push_back({begin, bytes});
    // Nothing of a block is in use until it is handed out.
    ASAN_POISON_MEMORY_REGION(begin, bytes);
    next_ = begin;
    end_ = begin + bytes;
}
