#include "platform/base/ScratchArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace base {

namespace {
// The size of a transparent huge page on x86-64: the block is aligned to it
// and advised.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
} // namespace

ScratchArena::ScratchArena(std::size_t bytes) {
    // A smaller block would come fresh from the system on every use (the heap
    // maps blocks that large on their own), where the heap's arrays reuse the
    // memory freed before them.
    if (bytes < kHugePage)
        return;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void* p = std::aligned_alloc(kHugePage, rounded)) {
        data_ = static_cast<char*>(p);
        size_ = rounded;
        // Only advice: without huge pages (the kernel's setting, no memory to
        // spare) the block works in ordinary pages.
        (void)::madvise(p, rounded, MADV_HUGEPAGE);
    }
}

ScratchArena::~ScratchArena() {
    std::free(data_);
}

void* ScratchArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t at = (base + used_ + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    if (data_ && at - base <= size_ && bytes <= size_ - (at - base)) {
        used_ = at - base + bytes;
        return reinterpret_cast<void*>(at);
    }
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void ScratchArena::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
    char* c = static_cast<char*>(p);
    if (data_ && c >= data_ && c <= data_ + size_) {
        if (c + bytes == data_ + used_)
            used_ = static_cast<std::size_t>(c - data_);
        return;
    }
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

} // namespace base
