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
//
// The buffer grows to at least twice its room and writes the whole of its new
// room at once (Room): a large buffer is new memory from the system, paid for
// a page at a time when first written, and the entries that later come into
// the room (a whole tree expanded, the gap left by removals) find it in
// place. The store gives the buffer room for every node ahead (Reserve), so
// that showing them all takes no new memory while it runs.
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
            Room(need);
            buf_.resize(need, Entry{{}, shift_});
            CoverStretches();
            for (int32_t e = size_; e < size; ++e)
                Put(Phys(e), StandingRow{});
        }
        size_ = size;
        CoverStretches();
    }

    // Room for `size` entries (and the gap) without the buffer moving.
    void Reserve(int32_t size) { Room(static_cast<std::size_t>(std::max(size, 0)) + gap_); }

    // Made anew in place: `size` entries (at least Size()), of which entries
    // 1 .. count are filled and the later ones blank. fill(put) calls
    // put(row) exactly count times, for entries count, count - 1, ..., 1 in
    // that order. The entries not yet put read as they stood before, so fill
    // may read an earlier entry as long as it lies at or before the entry it
    // puts next: each entry may only keep its place or move to a later one.
    template <class Fill>
    void RefillFromBack(int32_t size, int32_t count, Fill fill) {
        // Every entry at its own place, the gap after them.
        MoveGap(static_cast<std::size_t>(size_));
        const auto places = static_cast<std::size_t>(std::max({size, size_, 1}));
        // The places the buffer had hold entries or the gap; those it grows by come blank.
        const std::size_t had = std::min(buf_.size(), places);
        Room(places);
        buf_.resize(places, Entry{{}, shift_});
        size_ = static_cast<int32_t>(places);
        gapAt_ = places;
        gap_ = 0;
        CoverStretches();
        const auto filled = static_cast<std::size_t>(std::clamp(count, 0, size_ - 1));
        for (std::size_t i = filled + 1; i < had; ++i)
            buf_[i] = Entry{{}, shift_};
        std::size_t next = filled;
        fill([&next, this](const StandingRow& row) {
            if (next >= 1)
                buf_[next--] = Entry{row, shift_};
        });
        // Every entry now holds its reference as of shift_: the stretches
        // start again from nothing.
        buf_[0] = Entry{Settle(0), shift_};
        stretchShift_.assign(stretchShift_.size(), 0);
        stretched_ = false;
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
        // Where the buffer is full, a gap of a quarter of the entries or more
        // is closed rather than the buffer grown (each closing moves at most
        // four entries for each one removed since the last).
        const auto blanks = static_cast<std::size_t>(b);
        if (buf_.size() + blanks > buf_.capacity() && gap_ >= static_cast<std::size_t>(size_) / 4)
            CloseGap();
        // As many blank entries come in at the end.
        const std::size_t from = buf_.size();
        Room(from + blanks);
        buf_.resize(from + blanks, Entry{{}, shift_});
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
        // The places p .. end - 1 share one stretch's shifts: brought up to
        // date and moved in one pass over each side of the gap.
        const uint32_t now = ShiftAt(p);
        auto shift = [now, d](Entry* at, Entry* stop) {
            for (; at < stop; ++at) {
                int32_t& ref = RefOf(at->Row);
                if (ref > 0) {
                    ref += static_cast<int32_t>(now - at->Stamp);
                    if (ref > 0)
                        ref += d;
                }
                at->Stamp = now;
            }
        };
        Entry* const data = buf_.data();
        const std::size_t gapEnd = gapAt_ + gap_;
        shift(data + p, data + std::max(p, std::min(end, gapAt_)));
        shift(data + std::max(p, std::min(end, gapEnd)), data + end);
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
        // Every entry up to date: the stretches start again from nothing.
        if (stretched_) {
            for (std::size_t i = 0; i < buf_.size(); ++i)
                if (i < gapAt_ || i >= gapAt_ + gap_)
                    buf_[i] = Entry{Settle(i), shift_};
            stretchShift_.assign(stretchShift_.size(), 0);
            stretched_ = false;
        }
        // The entries after the gap move to the end of the wider buffer.
        const std::size_t from = gapAt_ + gap_, end = buf_.size();
        const std::size_t places = static_cast<std::size_t>(size_) + gap;
        Room(places);
        buf_.resize(places, Entry{{}, shift_});
        std::move_backward(buf_.begin() + static_cast<std::ptrdiff_t>(from),
                           buf_.begin() + static_cast<std::ptrdiff_t>(end), buf_.end());
        gap_ = gap;
        CoverStretches();
    }
    // The buffer holds `places` entries without moving. Where it grows, it
    // grows to at least twice its room, all of it written once.
    void Room(std::size_t places) {
        if (places <= buf_.capacity())
            return;
        std::vector<Entry> buf(std::max(places, buf_.capacity() * 2), Entry{{}, shift_});
        std::copy(buf_.begin(), buf_.end(), buf.begin());
        buf.resize(buf_.size());
        buf_.swap(buf);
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
