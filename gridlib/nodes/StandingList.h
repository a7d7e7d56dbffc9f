// StandingList: the table behind a store's visible-row list.
//
// Entries 0 .. Size() - 1 (entry 0 unused, the store counts the entries in
// use). Entries go in and out as blocks, and the side of the table that has
// fewer entries to move is the one moved, so rows at the front come and go as
// cheaply as at the end. When the node references of all entries move by the
// same amount (ShiftAllRefs: every node index moved, as after an insertion or
// removal at the front), each entry takes the change over when it is next
// reached.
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
        head_ = 0;
        buf_.clear();
        buf_.shrink_to_fit();
        buf_.assign(static_cast<std::size_t>(size_), Entry{{}, shift_});
    }

    // Grows or shrinks at the end, keeping the entries that stay.
    void Resize(int32_t size) {
        size = std::max(size, 0);
        std::size_t need = head_ + static_cast<std::size_t>(size);
        if (need > buf_.size()) {
            if (need > buf_.capacity())
                buf_.reserve(std::max(need, buf_.capacity() * 2));
            buf_.resize(need, Entry{{}, shift_});
        }
        for (int32_t e = size_; e < size; ++e)
            buf_[head_ + static_cast<std::size_t>(e)] = Entry{{}, shift_};
        size_ = size;
    }

    // Entry e with its node reference up to date; e must lie in 0 .. Size() - 1.
    StandingRow& operator[](int32_t e) const { return Settle(buf_[head_ + static_cast<std::size_t>(e)]); }

    // The entries go to a + 1 .. a + rows.size(); entries a + 1 .. used move
    // as many places down. The caller makes room first (used + count < Size()).
    void Insert(int32_t a, const std::vector<StandingRow>& rows, int32_t used) {
        const int32_t c = static_cast<int32_t>(rows.size());
        if (c == 0)
            return;
        if (a + 1 <= used - a) {
            // Entries 0 .. a move c places towards the front.
            if (head_ < static_cast<std::size_t>(c))
                Recenter(static_cast<std::size_t>(c), 0);
            auto first = buf_.begin() + static_cast<std::ptrdiff_t>(head_);
            std::move(first, first + a + 1, first - c);
            head_ -= static_cast<std::size_t>(c);
        } else {
            auto first = buf_.begin() + static_cast<std::ptrdiff_t>(head_);
            std::move_backward(first + a + 1, first + used + 1, first + used + 1 + c);
        }
        for (int32_t k = 0; k < c; ++k)
            buf_[head_ + static_cast<std::size_t>(a + 1 + k)] =
                Entry{rows[static_cast<std::size_t>(k)], shift_};
    }

    // Entries a .. a + b - 1 leave; entries a + b .. used move b places up.
    void Erase(int32_t a, int32_t b, int32_t used) {
        if (b <= 0)
            return;
        if (a <= used - (a + b) + 1) {
            // Entries 0 .. a - 1 move b places towards the end.
            if (head_ + static_cast<std::size_t>(size_ + b) > buf_.size())
                Recenter(0, static_cast<std::size_t>(b));
            auto first = buf_.begin() + static_cast<std::ptrdiff_t>(head_);
            std::move_backward(first, first + a, first + a + b);
            head_ += static_cast<std::size_t>(b);
            for (int32_t e = size_ - b; e < size_; ++e)
                buf_[head_ + static_cast<std::size_t>(e)] = Entry{{}, shift_};
        } else {
            auto first = buf_.begin() + static_cast<std::ptrdiff_t>(head_);
            std::move(first + a + b, first + used + 1, first + a);
        }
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
    // Room for `front` more entries before entry 0 and `back` more after the last.
    void Recenter(std::size_t front, std::size_t back) {
        const std::size_t slack = std::max<std::size_t>(16, static_cast<std::size_t>(size_) / 2);
        const std::size_t head = std::max(front, slack);
        std::vector<Entry> buf(head + static_cast<std::size_t>(size_) + std::max(back, slack),
                               Entry{{}, shift_});
        std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(head_),
                  buf_.begin() + static_cast<std::ptrdiff_t>(head_ + static_cast<std::size_t>(size_)),
                  buf.begin() + static_cast<std::ptrdiff_t>(head));
        buf_ = std::move(buf);
        head_ = head;
    }

    mutable std::vector<Entry> buf_;
    std::size_t head_ = 0;
    int32_t size_ = 0;
    uint32_t shift_ = 0;
};

} // namespace tavorin
