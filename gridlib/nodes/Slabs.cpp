#include "gridlib/nodes/Slabs.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVORIN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TAVORIN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TAVORIN_POISON(p, n) ((void)(p), (void)(n))
#define TAVORIN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tavorin {
namespace {

// Freed full slabs, shared by the tables of every thread (a store may be
// freed on a worker thread). A kept slab is poisoned in the sanitizer build,
// so a block used after its table is freed is still reported.
class KeptSlabs {
public:
    std::byte* Take() {
        std::byte* slab = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (slabs_.empty())
                return nullptr;
            slab = slabs_.back();
            slabs_.pop_back();
        }
        TAVORIN_UNPOISON(slab, Slabs::kSlabBytes);
        return slab;
    }
    // Kept up to the bound, else freed.
    void Give(std::byte* slab) {
        TAVORIN_POISON(slab, Slabs::kSlabBytes);
        {
            std::lock_guard lock(mutex_);
            if (slabs_.size() < kMost) {
                slabs_.push_back(slab);
                return;
            }
        }
        TAVORIN_UNPOISON(slab, Slabs::kSlabBytes);
        ::operator delete(slab);
    }
    void Release() {
        std::vector<std::byte*> all;
        all.reserve(kMost);
        {
            std::lock_guard lock(mutex_);
            all.swap(slabs_);
        }
        Free(all);
    }
    KeptNodeMemory Now() {
        std::lock_guard lock(mutex_);
        return {slabs_.size(), slabs_.size() * Slabs::kSlabBytes};
    }

    KeptSlabs() { slabs_.reserve(kMost); } // room for all: giving back allocates nothing

private:
    static constexpr std::size_t kMost = Slabs::kKeptSlabBytes / Slabs::kSlabBytes;

    static void Free(std::vector<std::byte*>& slabs) {
        for (std::byte* slab : slabs) {
            TAVORIN_UNPOISON(slab, Slabs::kSlabBytes);
            ::operator delete(slab);
        }
        slabs.clear();
    }

    std::mutex mutex_;
    std::vector<std::byte*> slabs_;
};

// Never destroyed: tables freed at the process's exit still give their slabs back.
KeptSlabs& Kept() {
    static KeptSlabs* kept = new KeptSlabs;
    return *kept;
}

} // namespace

KeptNodeMemory KeptNodeMemoryNow() {
    return Kept().Now();
}

void ReleaseKeptNodeMemory() {
    Kept().Release();
}

void PrepareNodeMemory(std::size_t bytes) {
    constexpr std::size_t kPage = 4096;
    const std::size_t wanted = std::min(bytes, Slabs::kKeptSlabBytes) / Slabs::kSlabBytes;
    const std::size_t kept = Kept().Now().Slabs;
    for (std::size_t n = kept; n < wanted; ++n) {
        auto* slab = static_cast<std::byte*>(::operator new(Slabs::kSlabBytes, std::nothrow));
        if (!slab)
            return;
        volatile std::byte* touch = slab;
        for (std::size_t at = 0; at < Slabs::kSlabBytes; at += kPage)
            touch[at] = std::byte{0};
        Kept().Give(slab);
    }
}

Slabs::Slabs(Slabs&& o) noexcept
    : slabs_(std::move(o.slabs_)), unit_(o.unit_), count_(std::exchange(o.count_, 0)),
      used_(std::exchange(o.used_, 0)) {
    o.slabs_.clear();
}

Slabs& Slabs::operator=(Slabs&& o) noexcept {
    if (this != &o) {
        Release();
        slabs_ = std::move(o.slabs_);
        o.slabs_.clear();
        unit_ = o.unit_;
        count_ = std::exchange(o.count_, 0);
        used_ = std::exchange(o.used_, 0);
    }
    return *this;
}

void Slabs::AddSlab() {
    // A unit larger than a slab gets a slab of its own.
    const std::size_t full = std::max<std::size_t>(kSlabBytes / unit_, 1);
    const std::size_t units =
        slabs_.empty() ? std::min<std::size_t>(16, full) : std::min(slabs_.back().Units * 2, full);
    const bool isFull = units == full && unit_ <= kSlabBytes;
    std::byte* data = isFull ? Kept().Take() : nullptr;
    if (!data)
        data = static_cast<std::byte*>(::operator new(isFull ? kSlabBytes : units* unit_));
    slabs_.push_back(Slab{data, units, isFull});
    used_ = 0;
}

void Slabs::Release() {
    for (const Slab& slab : slabs_) {
        if (slab.Full)
            Kept().Give(slab.Data);
        else
            ::operator delete(slab.Data);
    }
    slabs_.clear();
    count_ = 0;
    used_ = 0;
}

void Slabs::Reset(std::size_t unitBytes) {
    Release();
    unit_ = (unitBytes + 7) / 8 * 8;
}

} // namespace tavorin
