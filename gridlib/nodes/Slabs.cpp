#include "gridlib/nodes/Slabs.h"

#include <algorithm>
#include <new>
#include <utility>

namespace tavorin {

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
    slabs_.push_back(Slab{static_cast<std::byte*>(::operator new(units* unit_)), units});
    used_ = 0;
}

void Slabs::Release() {
    for (const Slab& slab : slabs_)
        ::operator delete(slab.Data);
    slabs_.clear();
    count_ = 0;
    used_ = 0;
}

void Slabs::Reset(std::size_t unitBytes) {
    Release();
    unit_ = (unitBytes + 7) / 8 * 8;
}

} // namespace tavorin
