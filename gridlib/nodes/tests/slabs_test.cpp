// Slabs and the node table's blocks and cells carved from them: units apart
// and in the order taken, slabs growing up to their full size, a unit larger
// than a slab, and a table whose blocks and cells (texts that own heap
// memory) are made, kept spare, rebuilt for other columns and freed: the
// sanitizer build reports whatever is not destroyed; and the full slabs a
// freed table leaves for the next: blank again, bounded, released, and given
// back from other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gridlib/nodes/NodeTable.h"
#include "gridlib/nodes/Slabs.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Text.h"

namespace tavorin::testing {
namespace {

TEST(Slabs, UnitsLieApartInTheOrderTakenAndSlabsGrowToTheirFullSize) {
    struct Case {
        std::size_t unit, rounded, count;
    };
    // 24: many full slabs; 5: rounded up; a unit larger than a slab, one slab each.
    for (const Case& c :
         {Case{24, 24, 20000}, Case{5, 8, 300}, Case{Slabs::kSlabBytes + 8, Slabs::kSlabBytes + 8, 3}}) {
        Slabs slabs(c.unit);
        ASSERT_EQ(slabs.UnitBytes(), c.rounded);
        std::vector<std::byte*> taken;
        for (std::size_t k = 0; k < c.count; ++k) {
            auto* unit = static_cast<std::byte*>(slabs.Take());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(unit) % 8, 0u);
            std::fill_n(unit, c.rounded, std::byte{static_cast<unsigned char>(k)});
            taken.push_back(unit);
        }
        ASSERT_EQ(slabs.Count(), c.count);
        // Every unit still holds what was written into it: none overlaps another.
        for (std::size_t k = 0; k < c.count; ++k)
            for (std::size_t b : {std::size_t{0}, c.rounded - 1})
                ASSERT_EQ(taken[k][b], std::byte{static_cast<unsigned char>(k)}) << "unit " << k;
        std::size_t visited = 0;
        slabs.ForEach([&](void* unit) {
            ASSERT_EQ(unit, taken[visited]);
            ++visited;
        });
        ASSERT_EQ(visited, c.count);
        // Runs of units next to each other: 16, 32, 64, ... up to a full slab's.
        const std::size_t full = std::max<std::size_t>(Slabs::kSlabBytes / c.rounded, 1);
        std::vector<std::size_t> runs{1};
        for (std::size_t k = 1; k < c.count; ++k) {
            if (taken[k] == taken[k - 1] + c.rounded)
                ++runs.back();
            else
                runs.push_back(1);
        }
        for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
            const std::size_t want =
                std::min<std::size_t>(std::size_t{16} << std::min<std::size_t>(r, 20), full);
            // Slabs the allocator happens to place one after the other read as one run.
            ASSERT_EQ(runs[r] % want, 0u) << "run " << r << " of unit " << c.unit;
        }
    }
}

TEST(Slabs, ReleasedSlabsLeaveNoUnitsAndTakeAgain) {
    Slabs slabs(sizeof(std::string));
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 5000; ++k)
            new (slabs.Take()) std::string(40, static_cast<char>('a' + k % 26));
        std::size_t n = 0;
        slabs.ForEach([&](void* unit) {
            auto* text = static_cast<std::string*>(unit);
            ASSERT_EQ(*text, std::string(40, static_cast<char>('a' + n % 26)));
            ++n;
            text->~basic_string();
        });
        ASSERT_EQ(n, 5000u);
        slabs.Release();
        ASSERT_EQ(slabs.Count(), 0u);
    }
    // Moved: the slabs go with the units; the one moved from holds none.
    new (slabs.Take()) std::string(40, 'x');
    Slabs other = std::move(slabs);
    ASSERT_EQ(slabs.Count(), 0u);
    ASSERT_EQ(other.Count(), 1u);
    other.ForEach([](void* unit) { static_cast<std::string*>(unit)->~basic_string(); });
}

// A text long enough to own heap memory, so that a block or cell not
// destroyed is a leak the sanitizer build reports.
std::u16string Long(int i) {
    return u"a text longer than the short-string room, row " +
           std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
           std::u16string(static_cast<std::size_t>(i % 7), u'x');
}

TEST(NodeTable, BlocksAndCellsFromSlabsKeepTheirFieldsThroughSparesRebuildsAndResets) {
    NodeTable t;
    for (int round = 0; round < 2; ++round) {
        constexpr int32_t kRows = 3000; // many slabs of blocks and of cells
        t.Reset(kRows + 1, 3);
        for (int32_t i = 1; i <= kRows; ++i) {
            t[i].Key = Long(i);
            t.SetCellField<&CellRecord::Text>(i, 1, Long(i + 1));
            t.SetCellField<&CellRecord::ForeColor>(i, 2, i);
        }
        // Blocks written one after the other lie together.
        for (int32_t i = 2; i <= 16; ++i)
            ASSERT_EQ(reinterpret_cast<const std::byte*>(t.Block(i)),
                      reinterpret_cast<const std::byte*>(t.Block(i - 1)) + sizeof(NodeRow));
        // The last 1,000 rows go (their blocks kept spare) and come back blank.
        t.Resize(kRows - 999);
        t.Resize(kRows + 1);
        for (int32_t i = kRows - 999; i <= kRows; ++i) {
            ASSERT_EQ(t.NodeField<&NodeRecord::Key>(i), u"") << i;
            ASSERT_EQ(t.CellField<&CellRecord::Text>(i, 1), u"") << i;
            t[i].Key = Long(i);
            t.SetCellField<&CellRecord::Text>(i, 1, Long(i + 1));
            t.SetCellField<&CellRecord::ForeColor>(i, 2, i);
        }
        // New columns: 1 from old 2, 2 from old 1, 0 and 3 new: the blank cell in rows 1 .. 2000.
        CellRecord blank;
        blank.Text = Long(99);
        blank.BackColorBG = 5;
        t.Resize(kRows - 9); // ten spare blocks through the rebuild
        t.RebuildCells(
            4, [](int32_t c) { return c == 1   ? 2
                                      : c == 2 ? 1
                                               : -1; }, 2000, blank);
        ASSERT_EQ(t.CellCols(), 4);
        for (int32_t i = 1; i < kRows - 9; ++i) {
            ASSERT_EQ(t.NodeField<&NodeRecord::Key>(i), Long(i)) << i;
            ASSERT_EQ(t.CellField<&CellRecord::ForeColor>(i, 1), i) << i;
            ASSERT_EQ(t.CellField<&CellRecord::Text>(i, 2), Long(i + 1)) << i;
            for (int32_t c : {0, 3}) {
                ASSERT_EQ(t.CellField<&CellRecord::Text>(i, c), i <= 2000 ? Long(99) : u"") << i;
                ASSERT_EQ(t.CellField<&CellRecord::BackColorBG>(i, c), i <= 2000 ? 5 : 0) << i;
            }
        }
        // The spare blocks come back with blank cells of the new columns.
        t.Resize(kRows + 1);
        for (int32_t i = kRows - 9; i <= kRows; ++i)
            for (int32_t c = 0; c < 4; ++c) {
                ASSERT_EQ(t.CellField<&CellRecord::Text>(i, c), u"") << i;
                t.SetCellField<&CellRecord::Text>(i, c, Long(c));
            }
        // No columns at all, then the next round makes the table anew.
        t.RebuildCells(
            0, [](int32_t) { return -1; }, 0, CellRecord{});
        ASSERT_EQ(t.CellCols(), 0);
        ASSERT_EQ(t.NodeField<&NodeRecord::Key>(7), Long(7));
    }
}

TEST(KeptSlabs, ATableFreedLeavesItsSlabsToTheNextWhichGetsThemBlank) {
    ReleaseKeptNodeMemory();
    constexpr int32_t kRows = 3000;
    std::set<const std::byte*> before;
    {
        NodeTable t;
        t.Reset(kRows + 1, 3);
        for (int32_t i = 1; i <= kRows; ++i) {
            t[i].Key = Long(i);
            t[i].TagLong = i;
            for (int32_t c = 0; c < 3; ++c)
                t.SetCellField<&CellRecord::Text>(i, c, Long(i + c));
            t.SetCellField<&CellRecord::ForeColor>(i, 2, i);
            before.insert(reinterpret_cast<const std::byte*>(t.Block(i)));
        }
    }
    const KeptNodeMemory kept = KeptNodeMemoryNow();
    ASSERT_GT(kept.Slabs, 0u);
    ASSERT_EQ(kept.Bytes, kept.Slabs * Slabs::kSlabBytes);
    NodeTable t;
    t.Reset(kRows + 1, 3);
    int32_t reused = 0;
    for (int32_t i = 1; i <= kRows; ++i) {
        t.SetCellField<&CellRecord::BackColorBG>(i, 1, 7); // the row's block and cells made
        reused += before.count(reinterpret_cast<const std::byte*>(t.Block(i))) ? 1 : 0;
        ASSERT_EQ(t.NodeField<&NodeRecord::Key>(i), u"") << i;
        ASSERT_EQ(t.NodeField<&NodeRecord::TagLong>(i), 0) << i;
        for (int32_t c = 0; c < 3; ++c)
            ASSERT_EQ(t.CellField<&CellRecord::Text>(i, c), u"") << i;
        ASSERT_EQ(t.CellField<&CellRecord::ForeColor>(i, 2), 0) << i;
    }
    // Most blocks lie where the freed table's did (the first slabs, smaller, are new).
    EXPECT_GT(reused, kRows / 2);
    EXPECT_LT(KeptNodeMemoryNow().Slabs, kept.Slabs);
}

TEST(KeptSlabs, OnlyFullSlabsAreKeptUpToTheBoundAndReleasingFreesThemAll) {
    constexpr std::size_t kMost = Slabs::kKeptSlabBytes / Slabs::kSlabBytes;
    struct Case {
        std::size_t unit, count, kept;
    };
    // A slab's room of units: every slab full, kept up to the bound; small
    // units in their first, not full slabs; a unit larger than a slab.
    for (const Case& c : {Case{Slabs::kSlabBytes, kMost + 10, kMost}, Case{Slabs::kSlabBytes, 5, 5},
                          Case{24, 16 + 32 + 64, 0}, Case{Slabs::kSlabBytes + 8, 3, 0}}) {
        ReleaseKeptNodeMemory();
        ASSERT_EQ(KeptNodeMemoryNow().Slabs, 0u);
        Slabs slabs(c.unit);
        for (std::size_t k = 0; k < c.count; ++k)
            slabs.Take();
        slabs.Release();
        const KeptNodeMemory kept = KeptNodeMemoryNow();
        ASSERT_EQ(kept.Slabs, c.kept) << c.unit << " x " << c.count;
        ASSERT_EQ(kept.Bytes, c.kept * Slabs::kSlabBytes);
        // Taken again first: the slabs kept, then new ones.
        if (c.kept > 0) {
            slabs.Take();
            slabs.Take();
            ASSERT_EQ(KeptNodeMemoryNow().Slabs, c.kept - 2);
            slabs.Release();
            ASSERT_EQ(KeptNodeMemoryNow().Slabs, c.kept);
        }
    }
    ReleaseKeptNodeMemory();
    ASSERT_EQ(KeptNodeMemoryNow().Bytes, 0u);
}

TEST(KeptSlabs, MemoryPreparedAheadIsKeptUpToWhatWasAskedAndTheBound) {
    constexpr std::size_t kMost = Slabs::kKeptSlabBytes / Slabs::kSlabBytes;
    struct Case {
        std::size_t keptBefore, bytes, keptAfter;
    };
    // Part of a slab makes none; what is kept already counts; never past the bound.
    for (const Case& c : {Case{0, 10 * Slabs::kSlabBytes + 100, 10}, Case{4, 10 * Slabs::kSlabBytes, 10},
                          Case{12, 10 * Slabs::kSlabBytes, 12}, Case{0, Slabs::kSlabBytes - 1, 0},
                          Case{0, 2 * Slabs::kKeptSlabBytes, kMost}}) {
        ReleaseKeptNodeMemory();
        Slabs before(Slabs::kSlabBytes);
        for (std::size_t k = 0; k < c.keptBefore; ++k)
            before.Take();
        before.Release();
        PrepareNodeMemory(c.bytes);
        ASSERT_EQ(KeptNodeMemoryNow().Slabs, c.keptAfter) << c.keptBefore << " kept, " << c.bytes << " asked";
    }
    // The next table takes them first, writable whole.
    Slabs slabs(Slabs::kSlabBytes);
    auto* unit = static_cast<std::byte*>(slabs.Take());
    std::fill_n(unit, Slabs::kSlabBytes, std::byte{7});
    EXPECT_EQ(KeptNodeMemoryNow().Slabs, kMost - 1);
    slabs.Release();
    ReleaseKeptNodeMemory();
}

TEST(KeptSlabs, StoresFreedOnOtherThreadsGiveTheirSlabsBackSafely) {
    // Each thread fills stores of its own texts, checks every row and frees the
    // store, then takes and gives back slabs of its own marks, while the others
    // do: a slab kept twice or handed to two at once shows as another thread's
    // text or mark, a double free or a leak.
    ReleaseKeptNodeMemory();
    constexpr int kThreads = 4;
    constexpr int32_t kRows = 1500;
    std::vector<std::thread> threads;
    std::vector<int> bad(kThreads, 0);
    for (int th = 0; th < kThreads; ++th)
        threads.emplace_back([th, &bad] {
            const Str mine =
                u"thread " + base::Utf8ToUtf16(std::to_string(th)) + u" of the test, a long text";
            for (int round = 0; round < 12; ++round) {
                auto s = std::make_unique<SuperNodes>();
                s->Initialize(10, 2);
                for (int32_t i = 1; i <= kRows; ++i) {
                    s->Add(xRelationLast, 0, {}, mine);
                    s->SetSubItem_Text(i, 1, mine);
                }
                for (int32_t i = 1; i <= kRows; ++i)
                    bad[static_cast<std::size_t>(th)] +=
                        s->Node_Text(i) != mine || s->SubItem_Text(i, 1) != mine;
                // Every other store is freed on the next thread.
                if (round % 2)
                    std::thread([s = std::move(s)]() mutable { s.reset(); }).join();
            }
            // Full slabs taken and given back many times over, each marked and checked.
            const auto mark = std::byte{static_cast<unsigned char>(th + 1)};
            for (int round = 0; round < 2000; ++round) {
                Slabs slabs(Slabs::kSlabBytes);
                std::vector<std::byte*> units;
                for (int k = 0; k < 4; ++k) {
                    units.push_back(static_cast<std::byte*>(slabs.Take()));
                    std::fill_n(units.back(), 64, mark);
                }
                for (std::byte* unit : units)
                    bad[static_cast<std::size_t>(th)] += std::count(unit, unit + 64, mark) != 64;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int th = 0; th < kThreads; ++th)
        EXPECT_EQ(bad[static_cast<std::size_t>(th)], 0) << th;
    const KeptNodeMemory kept = KeptNodeMemoryNow();
    EXPECT_GT(kept.Slabs, 0u);
    EXPECT_EQ(kept.Bytes, kept.Slabs * Slabs::kSlabBytes);
    ReleaseKeptNodeMemory();
    EXPECT_EQ(KeptNodeMemoryNow().Slabs, 0u);
}

} // namespace
} // namespace tavorin::testing
