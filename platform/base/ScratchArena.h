// Working memory for one large computation: one block, from which the
// computation's arrays are carved and which goes back whole at the end.
//
// The block is taken only when it is large, and asks the system for
// transparent huge pages, so that memory
// the kernel hands over fresh comes 2 MB at a time rather than 4 KB (on a
// store of 100,000 nodes a sort's arrays take megabytes: thousands of page
// faults otherwise, and as many TLB misses while they are read at random).
// Memory given back is reused when it was the last taken (arrays freed in
// the reverse of the order they were made, as a function's locals are), so
// that the steps of a computation one after another use the same pages; other
// memory given back waits for the end. What does not fit in the block comes
// from the ordinary heap, as everything does for a smaller computation.
//
// At the end the block is kept for the next arena rather than given back
// (one block for the whole process, the largest lately used, of up to
// kKeptMost bytes): a computation repeated on a large input, such as sorting
// a large store again, then finds its pages in place instead of fresh ones
// that the kernel must first zero, as a small computation finds the heap's.
// The block kept goes when a larger one is kept in its place, at ReleaseKept()
// or when the process ends.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace base {

class ScratchArena : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kKeptMost = std::size_t{64} << 20;

    // Room for `bytes` in the block (under 2 MB: no block, everything from the heap).
    explicit ScratchArena(std::size_t bytes);
    ~ScratchArena() override;
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    // The bytes of the block kept for the next arena (0: none).
    static std::size_t KeptBytes();
    // The block kept goes back to the system.
    static void ReleaseKept();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0; // bytes 0 .. used_ - 1 of the block are taken or wait for the end
};

} // namespace base
