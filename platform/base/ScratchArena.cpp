#include "platform/base/ScratchArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace base {

namespace {
// The size of a transparent huge page on x86-64: the block is aligned to it
// and advised.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The block kept between arenas. Never destroyed, so that an arena ending
// while the process exits still finds it.
struct Kept {
    std::mutex Lock;
    char* Data = nullptr;
    std::size_t Size = 0;
};
Kept& TheKept() {
    static Kept* const kept = new Kept;
    return *kept;
}
} // namespace

ScratchArena::ScratchArena(std::size_t bytes) {
    // A smaller block would come fresh from the system on every use (the heap
    // maps blocks that large on their own), where the heap's arrays reuse the
    // memory freed before them.
    if (bytes < kHugePage)
        return;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    {
        Kept& kept = TheKept();
        const std::lock_guard<std::mutex> lock(kept.Lock);
        if (kept.Data && kept.Size >= rounded) {
            data_ = std::exchange(kept.Data, nullptr);
            size_ = std::exchange(kept.Size, 0);
            return;
        }
    }
    if (void* p = std::aligned_alloc(kHugePage, rounded)) {
        data_ = static_cast<char*>(p);
        size_ = rounded;
        // Only advice: without huge pages (the kernel's setting, no memory to
        // spare) the block works in ordinary pages.
        (void)::madvise(p, rounded, MADV_HUGEPAGE);
    }
}

ScratchArena::~ScratchArena() {
    if (data_ && size_ <= kKeptMost) {
        Kept& kept = TheKept();
        std::unique_lock<std::mutex> lock(kept.Lock);
        if (kept.Size <= size_) {
            char* const smaller = std::exchange(kept.Data, data_);
            kept.Size = size_;
            lock.unlock();
            std::free(smaller);
            return;
        }
    }
    std::free(data_);
}

std::size_t ScratchArena::KeptBytes() {
    Kept& kept = TheKept();
    const std::lock_guard<std::mutex> lock(kept.Lock);
    return kept.Size;
}

void ScratchArena::ReleaseKept() {
    Kept& kept = TheKept();
    std::unique_lock<std::mutex> lock(kept.Lock);
    char* const data = std::exchange(kept.Data, nullptr);
    kept.Size = 0;
    lock.unlock();
    std::free(data);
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
