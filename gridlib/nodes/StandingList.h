// StandingList: the table behind a store's visible-row list.
//
// Entries 0 .. Size() - 1 (entry 0 unused, the store counts the entries in
// use). The entries lie in one buffer with a gap in it; entries go in and out
// at the gap, and the gap moves to where the next change happens, so a series
// of changes that walks through the list in one direction (expanding or
// collapsing a whole tree, rows coming and going at the front) costs no more
// than the entries it passes once. When the node references of all entries
// from one on move by the same amount (ShiftRefsFrom: the nodes after an
// insertion moved up), the entries of that one's stretch of the buffer are
// changed at once and every later stretch only notes the amount: each entry
// takes it over when it is next reached. A shift costs one stretch plus one
// addition per later stretch, not the entries after it.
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
        stretchShift_.clear();
        stretched_ = false;
        buf_.assign(static_cast<std::size_t>(size_), Entry{{}, shift_});
        CoverStretches();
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
            CoverStretches();
            for (int32_t e = size_; e < size; ++e)
                Put(Phys(e), StandingRow{});
        }
        size_ = size;
        CoverStretches();
    }

    // Made anew in one buffer of `size` entries: fill(push) calls push(row)
    // for entries 1, 2, ... in order (fewer than `size`), the later entries
    // are blank. Until fill returns, the entries read as they stood before.
    // Gives the number of entries pushed.
    template <class Fill>
    int32_t Refill(int32_t size, Fill fill) {
        size = std::max(size, 1);
        std::vector<Entry> buf;
        // Room for the gap that removals leave, up to half the entries, without growing.
        buf.reserve(static_cast<std::size_t>(size) + static_cast<std::size_t>(size) / 2 + kStretch);
        buf.push_back(Entry{{}, shift_});
        fill([&buf, this](const StandingRow& row) { buf.push_back(Entry{row, shift_}); });
        const auto count = static_cast<int32_t>(buf.size()) - 1;
        buf.resize(std::max(buf.size(), static_cast<std::size_t>(size)), Entry{{}, shift_});
        buf_ = std::move(buf);
        size_ = static_cast<int32_t>(buf_.size());
        gapAt_ = buf_.size();
        gap_ = 0;
        stretchShift_.assign((buf_.size() + kStretch - 1) / kStretch, 0);
        stretched_ = false;
        return count;
    }

    // Entry e with its node reference up to date; e must lie in 0 .. Size() - 1.
    StandingRow& operator[](int32_t e) const { return Settle(Phys(e)); }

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
            Put(gapAt_ + k, rows[k]);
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
        // The gap is closed once it outgrows the entries (a gap that Widen
        // makes is half as wide at most), so that removals alone do not make
        // the buffer grow without end.
        if (gap_ > std::max(static_cast<std::size_t>(size_), kStretch))
            CloseGap();
        // As many blank entries come in at the end.
        const std::size_t from = buf_.size();
        buf_.resize(buf_.size() + static_cast<std::size_t>(b), Entry{{}, shift_});
        CoverStretches();
        for (std::size_t i = from; i < buf_.size(); ++i)
            Put(i, StandingRow{});
    }

    // The node reference above 0 of every entry (an own row's Row, a nested
    // row's OwnerNodeIndex) moves by d.
    void ShiftAllRefs(int32_t d) { shift_ += static_cast<uint32_t>(d); }
    // The same for the entries from e on (e in 1 .. Size() - 1).
    void ShiftRefsFrom(int32_t e, int32_t d) {
        if (e <= 0)
            return ShiftAllRefs(d);
        if (e >= size_)
            return;
        const std::size_t p = Phys(e);
        const std::size_t stretch = p / kStretch;
        const std::size_t end = std::min((stretch + 1) * kStretch, buf_.size());
        for (std::size_t i = p; i < end; ++i) {
            if (i >= gapAt_ && i < gapAt_ + gap_)
                continue;
            int32_t& ref = RefOf(Settle(i));
            if (ref > 0)
                ref += d;
        }
        for (std::size_t q = stretch + 1; q < stretchShift_.size(); ++q)
            stretchShift_[q] += static_cast<uint32_t>(d);
        stretched_ = stretched_ || stretch + 1 < stretchShift_.size();
    }

private:
    static constexpr std::size_t kStretch = 64;
    struct Entry {
        StandingRow Row;
        uint32_t Stamp = 0; // the shifts of its place when Row was last brought up to date
    };
    static int32_t& RefOf(StandingRow& r) { return r.RegionKey == 0 ? r.Row : r.OwnerNodeIndex; }
    // The shifts that apply to the entry at buffer place i.
    uint32_t ShiftAt(std::size_t i) const { return shift_ + stretchShift_[i / kStretch]; }
    StandingRow& Settle(std::size_t i) const {
        Entry& e = buf_[i];
        const uint32_t now = ShiftAt(i);
        if (e.Stamp != now) {
            const int32_t d = static_cast<int32_t>(now - e.Stamp);
            int32_t& ref = RefOf(e.Row);
            if (ref > 0)
                ref += d;
            e.Stamp = now;
        }
        return e.Row;
    }
    // Buffer place i holds `row`, up to date.
    void Put(std::size_t i, const StandingRow& row) { buf_[i] = Entry{row, ShiftAt(i)}; }
    // A stretch shift for every stretch of the buffer.
    void CoverStretches() {
        const std::size_t need = (buf_.size() + kStretch - 1) / kStretch;
        if (stretchShift_.size() < need)
            stretchShift_.resize(need, 0);
    }
    std::size_t Phys(int32_t e) const {
        const auto i = static_cast<std::size_t>(e);
        return i < gapAt_ ? i : i + gap_;
    }
    // The gap comes to lie before entry g; the entries that cross it take
    // their shifts along.
    void MoveGap(std::size_t g) {
        if (!stretched_) {
            // Every place has the same shifts: the entries move as they are.
            auto base = buf_.begin();
            const auto gap = static_cast<std::ptrdiff_t>(gap_);
            const auto at = static_cast<std::ptrdiff_t>(gapAt_), to = static_cast<std::ptrdiff_t>(g);
            if (g < gapAt_)
                std::move_backward(base + to, base + at, base + at + gap);
            else if (g > gapAt_)
                std::move(base + at + gap, base + to + gap, base + at);
            gapAt_ = g;
            return;
        }
        if (g < gapAt_) {
            for (std::size_t i = gapAt_; i-- > g;)
                Put(i + gap_, Settle(i));
        } else if (g > gapAt_) {
            for (std::size_t i = gapAt_ + gap_; i < g + gap_; ++i)
                Put(i - gap_, Settle(i));
        }
        gapAt_ = g;
    }
    // The entries after the gap move down over it, in place.
    void CloseGap() {
        const std::size_t from = gapAt_ + gap_;
        if (!stretched_) {
            std::move(buf_.begin() + static_cast<std::ptrdiff_t>(from), buf_.end(),
                      buf_.begin() + static_cast<std::ptrdiff_t>(gapAt_));
        } else {
            for (std::size_t i = from; i < buf_.size(); ++i)
                Put(i - gap_, Settle(i));
        }
        buf_.resize(buf_.size() - gap_);
        gapAt_ = buf_.size();
        gap_ = 0;
    }
    // A gap of at least `need` entries where the gap is.
    void Widen(std::size_t need) {
        const std::size_t gap = std::max({need, static_cast<std::size_t>(size_) / 2, std::size_t{16}});
        std::vector<Entry> buf(static_cast<std::size_t>(size_) + gap);
        for (std::size_t i = 0; i < gapAt_; ++i)
            buf[i] = Entry{Settle(i), shift_};
        for (std::size_t i = gapAt_ + gap_; i < buf_.size(); ++i)
            buf[i - gap_ + gap] = Entry{Settle(i), shift_};
        buf_ = std::move(buf);
        gap_ = gap;
        // Every entry is up to date: the stretches start again from nothing.
        stretchShift_.assign((buf_.size() + kStretch - 1) / kStretch, 0);
        stretched_ = false;
    }

    // Entries 0 .. gapAt_ - 1 are buf_[0 ..], the others follow the gap of gap_ entries.
    mutable std::vector<Entry> buf_;
    std::size_t gapAt_ = 0;
    std::size_t gap_ = 0;
    int32_t size_ = 0;
    uint32_t shift_ = 0;
    // Per stretch of kStretch buffer places, the shifts noted for its entries.
    mutable std::vector<uint32_t> stretchShift_;
    bool stretched_ = false; // some stretch has a shift of its own
};

} // namespace tavorin
