// Slabs: equal units of memory carved one after the other from a few large
// allocations, for the node table's blocks and cells, which are made one by
// one as rows are first written and given back only all together.
//
// Each slab holds twice the units of the one before, from 16 units up to
// kSlabBytes, so a small table leaves little room unused (at most the unused
// part of its last slab) and a large one makes one allocation per kSlabBytes,
// with no allocation header per unit.
//
// Full slabs are all kSlabBytes long, so a table's full slabs, when it is
// freed or made anew, are kept for the tables made after it (up to
// kKeptSlabBytes for the whole process, the rest freed): a grid filled again
// (another unit shown, a reload) gets them back without the system handing
// out and zeroing new pages. ReleaseKeptNodeMemory gives them all back.
#pragma once

#include <cstddef>
#include <vector>

namespace tavorin {

class Slabs {
public:
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    // The most the process keeps of freed full slabs.
    static constexpr std::size_t kKeptSlabBytes = 64 * 1024 * 1024;

    // Units of `unitBytes` (rounded up to 8); 0: no units are taken.
    explicit Slabs(std::size_t unitBytes = 0) { Reset(unitBytes); }
    Slabs(Slabs&& o) noexcept;
    Slabs& operator=(Slabs&& o) noexcept;
    Slabs(const Slabs&) = delete;
    Slabs& operator=(const Slabs&) = delete;
    ~Slabs() { Release(); }

    std::size_t UnitBytes() const { return unit_; }
    // The units taken since the last Release.
    std::size_t Count() const { return count_; }
    // Room for one more unit, uninitialised, 8-aligned; UnitBytes() must not be 0.
    void* Take() {
        if (slabs_.empty() || used_ == slabs_.back().Units)
            AddSlab();
        void* unit = slabs_.back().Data + used_ * unit_;
        ++used_;
        ++count_;
        return unit;
    }
    // f(void*) for every unit taken, in the order taken.
    template <class F>
    void ForEach(F f) const {
        for (std::size_t s = 0; s < slabs_.size(); ++s) {
            const std::size_t n = s + 1 == slabs_.size() ? used_ : slabs_[s].Units;
            for (std::size_t k = 0; k < n; ++k)
                f(static_cast<void*>(slabs_[s].Data + k * unit_));
        }
    }
    // Every slab given back (what was made in the units must have been
    // destroyed first): full ones kept for later tables up to the bound, the
    // others freed; no units are taken afterwards.
    void Release();
    // Released, then units of `unitBytes`.
    void Reset(std::size_t unitBytes);

private:
    struct Slab {
        std::byte* Data;
        std::size_t Units;
        bool Full; // kSlabBytes long, kept when given back
    };
    void AddSlab();

    std::vector<Slab> slabs_;
    std::size_t unit_ = 0;
    std::size_t count_ = 0;
    std::size_t used_ = 0; // units taken of the last slab
};

// The freed full slabs the process keeps for the next tables.
struct KeptNodeMemory {
    std::size_t Slabs = 0;
    std::size_t Bytes = 0;
};
KeptNodeMemory KeptNodeMemoryNow();
// Every kept slab freed, for whoever needs the memory back.
void ReleaseKeptNodeMemory();
// Fresh full slabs made and their pages touched on the calling thread, kept
// for the next tables until `bytes` (at most Slabs::kKeptSlabBytes) are kept:
// a thread that knows a large table is about to be filled lets the system
// hand out and zero its pages there, beside the thread that fills it.
void PrepareNodeMemory(std::size_t bytes);

} // namespace tavorin
