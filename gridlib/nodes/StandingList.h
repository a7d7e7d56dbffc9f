// StandingList: the table behind a store's visible-row list.
//
// Entries 0 .. Size() - 1 (entry 0 unused, the store counts the entries in
// use). The entries lie in one buffer with a gap in it; entries go in and out
// at the gap, and the gap moves to where the next change happens, so a series
// of changes that walks through the list in one direction (expanding or
// collapsing a whole tree, rows coming and going at the front) costs no more
// than the entries it passes once. When the node references of all entries
// move by the same amount (ShiftAllRefs: every node index moved, as after an
// insertion or removal at the front), each entry takes the change over when
// it is next reached.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gridlib/nodes/Records.h"

namespace tavorin {

class StandingList {
public:
    int32_t Size() const { return size_; }

    // Made anew: `size` blank entries.
    void Reset(int32_t size) {
        size_ = std::max(size, 0);
        gapAt_ = static_cast<std::size_t>(size_);
        gap_ = 0;
        buf_.clear();
        buf_.shrink_to_fit();
        buf_.assign(static_cast<std::size_t>(size_), Entry{{}, shift_});
    }

    // Grows or shrinks at the end, keeping the entries that stay.
    void Resize(int32_t size) {
        size = std::max(size, 0);
        if (static_cast<std::size_t>(size) < gapAt_) {
            // The gap and everything after it go.
            buf_.resize(static_cast<std::size_t>(size));
            gapAt_ = static_cast<std::size_t>(size);
            gap_ = 0;
        } else {
            std::size_t need = static_cast<std::size_t>(size) + gap_;
            if (need > buf_.capacity())
                buf_.reserve(std::max(need, buf_.capacity() * 2));
            buf_.resize(need, Entry{{}, shift_});
            for (int32_t e = size_; e < size; ++e)
                buf_[Phys(e)] = Entry{{}, shift_};
        }
        size_ = size;
    }

    // Entry e with its node reference up to date; e must lie in 0 .. Size() - 1.
    StandingRow& operator[](int32_t e) const { return Settle(buf_[Phys(e)]); }

    // The entries go to a + 1 .. a + rows.size(); entries a + 1 .. used move
    // as many places down. The caller makes room first (used + count < Size()).
    void Insert(int32_t a, const std::vector<StandingRow>& rows, int32_t used) {
        (void)used;
        const std::size_t c = rows.size();
        if (c == 0)
            return;
        MoveGap(static_cast<std::size_t>(a) + 1);
        if (gap_ < c)
            Widen(c);
        for (std::size_t k = 0; k < c; ++k)
            buf_[gapAt_ + k] = Entry{rows[k], shift_};
        gapAt_ += c;
        gap_ -= c;
        // The table keeps its size: the last c entries, blank, drop off.
        buf_.resize(buf_.size() - c);
    }

    // Entries a .. a + b - 1 leave; entries a + b .. used move b places up.
    void Erase(int32_t a, int32_t b, int32_t used) {
        (void)used;
        if (b <= 0)
            return;
        MoveGap(static_cast<std::size_t>(a));
        gap_ += static_cast<std::size_t>(b);
        // As many blank entries come in at the end.
        buf_.resize(buf_.size() + static_cast<std::size_t>(b), Entry{{}, shift_});
    }

    // The node reference above 0 of every entry (an own row's Row, a nested
    // row's OwnerNodeIndex) moves by d.
    void ShiftAllRefs(int32_t d) { shift_ += static_cast<uint32_t>(d); }

private:
    struct Entry {
        StandingRow Row;
        uint32_t Stamp = 0; // shift_ when Row was last brought up to date
    };
    StandingRow& Settle(Entry& e) const {
        if (e.Stamp != shift_) {
            const int32_t d = static_cast<int32_t>(shift_ - e.Stamp);
            int32_t& ref = e.Row.RegionKey == 0 ? e.Row.Row : e.Row.OwnerNodeIndex;
            if (ref > 0)
                ref += d;
            e.Stamp = shift_;
        }
        return e.Row;
    }
    std::size_t Phys(int32_t e) const {
        const auto i = static_cast<std::size_t>(e);
        return i < gapAt_ ? i : i + gap_;
    }
    // The gap comes to lie before entry g.
    void MoveGap(std::size_t g) {
        auto base = buf_.begin();
        const auto gap = static_cast<std::ptrdiff_t>(gap_);
        if (g < gapAt_) {
            std::move_backward(base + static_cast<std::ptrdiff_t>(g), base + static_cast<std::ptrdiff_t>(gapAt_),
                               base + static_cast<std::ptrdiff_t>(gapAt_) + gap);
        } else if (g > gapAt_) {
            std::move(base + static_cast<std::ptrdiff_t>(gapAt_) + gap, base + static_cast<std::ptrdiff_t>(g) + gap,
                      base + static_cast<std::ptrdiff_t>(gapAt_));
        }
        gapAt_ = g;
    }
    // A gap of at least `need` entries where the gap is.
    void Widen(std::size_t need) {
        const std::size_t gap = std::max({need, static_cast<std::size_t>(size_) / 2, std::size_t{16}});
        std::vector<Entry> buf(static_cast<std::size_t>(size_) + gap);
        auto from = buf_.begin();
        std::copy(from, from + static_cast<std::ptrdiff_t>(gapAt_), buf.begin());
        std::copy(from + static_cast<std::ptrdiff_t>(gapAt_ + gap_), buf_.end(),
                  buf.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gap));
        buf_ = std::move(buf);
        gap_ = gap;
    }

    // Entries 0 .. gapAt_ - 1 are buf_[0 ..], the others follow the gap of gap_ entries.
    mutable std::vector<Entry> buf_;
    std::size_t gapAt_ = 0;
    std::size_t gap_ = 0;
    int32_t size_ = 0;
    uint32_t shift_ = 0;
};

} // namespace tavorin
