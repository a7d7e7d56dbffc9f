// The scratch arena: memory freed last is taken again, other memory waits for
// the end, what does not fit comes from the heap, and the block is kept for
// the next arena.
#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>
#include <vector>

#include "platform/base/ScratchArena.h"

namespace base {
namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

TEST(ScratchArena, MemoryFreedLastIsTakenAgainAndOtherMemoryIsNot) {
    ScratchArena arena(4 * kMB);
    void* a = arena.allocate(kMB, 16);
    void* b = arena.allocate(kMB, 16);
    arena.deallocate(b, kMB, 16);
    // b was the last taken: the next array of the computation uses its pages.
    void* c = arena.allocate(kMB / 2, 64);
    EXPECT_EQ(c, b);
    arena.deallocate(a, kMB, 16);
    // a was not the last taken: it waits for the end, c's memory stays c's.
    void* d = arena.allocate(kMB / 2, 64);
    EXPECT_NE(d, a);
    EXPECT_GE(static_cast<char*>(d), static_cast<char*>(c) + kMB / 2);
    std::memset(c, 1, kMB / 2);
    std::memset(d, 2, kMB / 2);
    EXPECT_EQ(static_cast<unsigned char*>(c)[kMB / 2 - 1], 1);
    arena.deallocate(d, kMB / 2, 64);
    arena.deallocate(c, kMB / 2, 64);
}

TEST(ScratchArena, WhatDoesNotFitAndSmallArenasUseTheHeap) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, 2 * kMB}) {
        ScratchArena arena(room);
        std::pmr::vector<std::pmr::vector<int>> arrays(&arena);
        for (int i = 0; i < 6; ++i) {
            arrays.emplace_back(static_cast<std::size_t>(kMB / 4) * (i + 1), i);
            EXPECT_EQ(arrays.back().front(), i);
            EXPECT_EQ(arrays.back().back(), i);
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(arrays[static_cast<std::size_t>(i)][kMB / 8], i) << "room " << room;
    }
}

TEST(ScratchArena, TheBlockIsKeptForTheNextArenaUpToItsBound) {
    ScratchArena::ReleaseKept();
    char* first = nullptr;
    {
        ScratchArena arena(4 * kMB);
        first = static_cast<char*>(arena.allocate(4 * kMB, 64));
        first[3 * kMB] = 'k';
        arena.deallocate(first, 4 * kMB, 64);
    }
    EXPECT_EQ(ScratchArena::KeptBytes(), 4 * kMB);
    {
        // A smaller arena takes the kept block whole: its pages, with what
        // was written there, and room beyond what it asked for.
        ScratchArena arena(2 * kMB);
        EXPECT_EQ(ScratchArena::KeptBytes(), 0u);
        char* again = static_cast<char*>(arena.allocate(3 * kMB + 1, 64));
        EXPECT_EQ(again, first);
        EXPECT_EQ(again[3 * kMB], 'k');
        arena.deallocate(again, 3 * kMB + 1, 64);
    }
    EXPECT_EQ(ScratchArena::KeptBytes(), 4 * kMB);
    {
        // A block over the bound goes back to the system; the one kept stays.
        ScratchArena arena(ScratchArena::kKeptMost + kMB);
    }
    EXPECT_EQ(ScratchArena::KeptBytes(), 4 * kMB);
    {
        // A larger block is kept in place of a smaller one.
        ScratchArena arena(8 * kMB);
    }
    EXPECT_EQ(ScratchArena::KeptBytes(), 8 * kMB);
    ScratchArena::ReleaseKept();
    EXPECT_EQ(ScratchArena::KeptBytes(), 0u);
}

} // namespace
} // namespace base
