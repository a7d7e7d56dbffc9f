/*
 * Keeps an ordered list of row pointers in chunks, so that inserting, erasing or moving entries
 * shifts pointers in the chunks concerned and not in the whole list. order_ holds the chunk ids in
 * sequence and start_ the index at which each begins; an index is resolved through both. The way
 * back goes through the Place kept in a row, a chunk id and an offset that may lag behind and is
 * corrected when PositionOf looks the row up. Insertions, erasures and moves are also logged, so
 * that FollowLog can carry an index taken earlier forward to the present.
 */
#include "gridlib/nodes/NodePositions.h"

#include <algorithm>

#include "gridlib/nodes/NodeTable.h"

namespace tavorin {

namespace {
// Up to this many entries moved inside a chunk learn their new place at once;
// more find it when next asked for.
constexpr int32_t kRenote = 16;
} // namespace

// The loops that step by chunk_ would not end with a size of zero.
NodePositions::NodePositions(int32_t chunk) : chunk_(std::max(chunk, 2)) {}

// Remembers the span of the chunk it found, so that neighbouring indexes can be read without
// another search. The remembered pointer goes stale when the chunk's Rows reallocate or its Head
// moves. The index must lie inside the list.
NodeRow* NodePositions::AtSlow(int32_t i) const {
    const int32_t o = ChunkOf(i);
    const Chunk& c = *chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(o)])];
    cacheRows_ = c.Rows.data() + c.Head;
    cacheStart_ = start_[static_cast<std::size_t>(o)];
    cacheCount_ = static_cast<uint32_t>(c.Length());
    return cacheRows_[i - cacheStart_];
}

int32_t NodePositions::ChunkOf(int32_t i) const {
    // With starts 0, 4 and 8, index 4 makes upper_bound stop at the 8, and one step back gives
    // chunk 1. An index equal to size_ gives the last chunk, which Insert relies on to append;
    // with no chunks the result is -1.
    auto it = std::upper_bound(start_.begin(), start_.end(), i);
    return static_cast<int32_t>(it - start_.begin()) - 1;
}

int32_t NodePositions::NewChunk() {
    int32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        chunks_[static_cast<std::size_t>(id)] = std::make_unique<Chunk>();
    } else {
        id = static_cast<int32_t>(chunks_.size());
        chunks_.push_back(std::make_unique<Chunk>());
    }
    // Room for a chunk at its limit and one entry more: a single insertion goes in before the
    // chunk is split.
    chunks_[static_cast<std::size_t>(id)]->Rows.reserve(static_cast<std::size_t>(chunk_) * 2 + 1);
    return id;
}

void NodePositions::FreeChunk(int32_t id) {
    chunks_[static_cast<std::size_t>(id)].reset();
    freeIds_.push_back(id);
}

void NodePositions::Note(NodeRow* row, int32_t chunk, int32_t hint) {
    if (row) {
        row->Place.Chunk = chunk;
        row->Place.Hint = hint;
    }
}

void NodePositions::TrimHead(int32_t id) {
    Chunk& c = *chunks_[static_cast<std::size_t>(id)];
    if (c.Head <= chunk_)
        return;
    // Erasing near the front leaves unused slots there. Dropping them shifts the remaining entries
    // by Head, so their hints are written anew; waiting until Head exceeds chunk_ spreads that
    // cost over many erasures.
    c.Rows.erase(c.Rows.begin(), c.Rows.begin() + c.Head);
    c.Head = 0;
    for (std::size_t k = 0; k < c.Rows.size(); ++k)
        Note(c.Rows[k], id, static_cast<int32_t>(k));
}

// Brings Ord and start_ into line with order_ from place o on; what lies before o must already be
// right. Chunks of length 4, 3 and 5 begin at 0, 4 and 7.
void NodePositions::Renumber(int32_t o) {
    start_.resize(order_.size());
    for (std::size_t q = static_cast<std::size_t>(std::max(o, 0)); q < order_.size(); ++q) {
        chunks_[static_cast<std::size_t>(order_[q])]->Ord = static_cast<int32_t>(q);
        start_[q] = q == 0 ? 0 : start_[q - 1] + chunks_[static_cast<std::size_t>(order_[q - 1])]->Length();
    }
}

void NodePositions::Split(int32_t o, int32_t at) {
    Chunk& c = *chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(o)])];
    if (at <= 0 || at >= c.Length())
        return;
    // NewChunk may reallocate chunks_, but c stays valid because the vector holds pointers to the
    // chunks. start_ is out of date after a split until the caller runs Renumber.
    const int32_t id = NewChunk();
    Chunk& next = *chunks_[static_cast<std::size_t>(id)];
    next.Rows.assign(c.Rows.begin() + c.Head + at, c.Rows.end());
    c.Rows.resize(static_cast<std::size_t>(c.Head + at));
    for (std::size_t k = 0; k < next.Rows.size(); ++k)
        Note(next.Rows[k], id, static_cast<int32_t>(k));
    order_.insert(order_.begin() + o + 1, id);
}

void NodePositions::JoinIfShort(int32_t o) {
    if (o < 0 || o + 1 >= static_cast<int32_t>(order_.size()))
        return;
    const int32_t aId = order_[static_cast<std::size_t>(o)], bId = order_[static_cast<std::size_t>(o) + 1];
    Chunk& a = *chunks_[static_cast<std::size_t>(aId)];
    Chunk& b = *chunks_[static_cast<std::size_t>(bId)];
    const int32_t na = a.Length(), nb = b.Length();
    // Joins when either chunk is under a quarter of chunk_ and both fit into one. With chunk_ 64,
    // lengths 10 and 100 are joined (110 is within 128), while 20 and 20 stay apart because
    // neither is below 16.
    if ((na >= chunk_ / 4 && nb >= chunk_ / 4) || na + nb > 2 * chunk_)
        return;
    // Hints count from the start of Rows, head included, so the appended rows continue at
    // Rows.size() and not at Length().
    const int32_t end = static_cast<int32_t>(a.Rows.size());
    for (int32_t k = 0; k < nb; ++k)
        Note(b.Rows[static_cast<std::size_t>(b.Head + k)], aId, end + k);
    a.Rows.insert(a.Rows.end(), b.Rows.begin() + b.Head, b.Rows.end());
    FreeChunk(bId);
    order_.erase(order_.begin() + o + 1);
}

// Puts a row at an existing index without shifting others. Filling an empty entry with a row that
// stands nowhere leaves the log usable, which is the usual course after Insert.
void NodePositions::Set(int32_t i, NodeRow* row) {
    const int32_t o = ChunkOf(i);
    const int32_t id = order_[static_cast<std::size_t>(o)];
    Chunk& c = *chunks_[static_cast<std::size_t>(id)];
    const int32_t off = c.Head + i - start_[static_cast<std::size_t>(o)];
    NodeRow*& slot = c.Rows[static_cast<std::size_t>(off)];
    // The block that stood here stands nowhere, unless it was already placed
    // elsewhere. Either way, or where `row` stood somewhere already, an index
    // taken before no longer follows its block by the log alone.
    if ((slot && slot != row) || (row && row->Place.Chunk >= 0))
        Scrambled();
    // Cleared only if the place names exactly this slot, so a row already set elsewhere keeps its
    // new place. A row with a lagging hint keeps its chunk id, and PositionOf then finds no match
    // there and returns -1.
    if (slot && slot != row && slot->Place.Chunk == id && slot->Place.Hint == off)
        slot->Place.Chunk = -1;
    slot = row;
    Note(row, id, off);
}

// Puts rows[order[k]] at index k for k from 1 on; index 0 is left as it is. With order {0, 3, 1,
// 2}, index 1 receives rows[3]. The new place goes to places[k] and not into the row, so
// PositionOf can miss a row until the caller has stored it there.
void NodePositions::Rearrange(std::span<const int32_t> order, std::span<NodeRow* const> rows,
                              std::span<NodePlace> places) {
    const std::size_t n = std::min({order.size(), rows.size(), places.size()});
    std::fill(places.begin(), places.end(), NodePlace{});
    if (n < 2 || static_cast<int32_t>(n) > size_)
        return;
    Forget();
    std::size_t k = 1;
    for (int32_t o = ChunkOf(1); k < n; ++o) {
        const int32_t id = order_[static_cast<std::size_t>(o)];
        Chunk& c = *chunks_[static_cast<std::size_t>(id)];
        const int32_t start = start_[static_cast<std::size_t>(o)];
        // Skips index 0 where the chunk begins with it: start 0 gives offset 1, and later chunks
        // begin at offset 0.
        for (int32_t at = std::max(1 - start, 0); at < c.Length() && k < n; ++at, ++k) {
            c.Rows[static_cast<std::size_t>(c.Head + at)] = rows[static_cast<std::size_t>(order[k])];
            places[k].Chunk = id;
            places[k].Hint = c.Head + at;
        }
    }
    Scrambled();
}

int32_t NodePositions::PositionOf(const NodeRow& row) const {
    const NodePlace& p = row.Place;
    // A block from before the last Reset names a chunk that is gone or another one.
    if (p.Chunk < 0 || p.Chunk >= static_cast<int32_t>(chunks_.size()) ||
        !chunks_[static_cast<std::size_t>(p.Chunk)])
        return -1;
    const Chunk& c = *chunks_[static_cast<std::size_t>(p.Chunk)];
    const int32_t lo = c.Head, n = static_cast<int32_t>(c.Rows.size());
    const int32_t h = p.Hint;
    // Subtracting the head lets a hint be added directly: a chunk that begins at index 100 with
    // Head 3 gives 97, so hint 8 means index 105.
    const int32_t first = start_[static_cast<std::size_t>(c.Ord)] - lo;
    if (h >= lo && h < n && c.Rows[static_cast<std::size_t>(h)] == &row)
        return first + h;
    // Entries came or went before it inside its chunk since it was last seen:
    // it lies near where it was.
    for (int32_t d = 1; h - d >= lo || h + d < n; ++d) {
        // The search widens to both sides and covers the whole chunk even when the hint has fallen
        // outside it. A match is stored as the new hint, so the next lookup finds the row at once.
        if (h + d >= lo && h + d < n && c.Rows[static_cast<std::size_t>(h + d)] == &row) {
            p.Hint = h + d;
            return first + h + d;
        }
        if (h - d >= lo && h - d < n && c.Rows[static_cast<std::size_t>(h - d)] == &row) {
            p.Hint = h - d;
            return first + h - d;
        }
    }
    return -1;
}

void NodePositions::Reset(int32_t size) {
    Forget();
    chunks_.clear();
    freeIds_.clear();
    order_.clear();
    size_ = std::max(size, 0);
    // Entries start out null and are filled through Set. With chunk_ 64, a size of 150 makes
    // chunks of 64, 64 and 22.
    for (int32_t left = size_; left > 0; left -= chunk_) {
        const int32_t id = NewChunk();
        chunks_[static_cast<std::size_t>(id)]->Rows.assign(static_cast<std::size_t>(std::min(left, chunk_)),
                                                           nullptr);
        order_.push_back(id);
    }
    Renumber(0);
    Scrambled();
}

void NodePositions::Insert(int32_t i, int32_t count) {
    if (count <= 0 || i < 0 || i > size_)
        return;
    Forget();
    // Appending moves no existing index, so it needs no log entry.
    if (i < size_)
        Changed({Change::Shift, i, count, 0});
    if (order_.empty()) {
        size_ = 0;
        Reset(count);
        return;
    }
    int32_t o = ChunkOf(i);
    Chunk& c = *chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(o)])];
    const int32_t off = i - start_[static_cast<std::size_t>(o)];
    size_ += count;
    if (count <= chunk_) {
        if (c.Head >= count && off <= c.Length() - off) {
            // Into the head: only the entries before i move, one place each.
            const int32_t id = order_[static_cast<std::size_t>(o)];
            // With Head 4, off 2 and count 3, the entries in slots 4 and 5 move to 1 and 2, Head
            // becomes 1 and slots 3 to 5 are cleared for the new entries.
            std::move(c.Rows.begin() + c.Head, c.Rows.begin() + c.Head + off,
                      c.Rows.begin() + c.Head - count);
            c.Head -= count;
            std::fill(c.Rows.begin() + c.Head + off, c.Rows.begin() + c.Head + off + count, nullptr);
            for (int32_t k = c.Head; off <= kRenote && k < c.Head + off; ++k)
                Note(c.Rows[static_cast<std::size_t>(k)], id, k);
        } else {
            c.Rows.insert(c.Rows.begin() + c.Head + off, static_cast<std::size_t>(count), nullptr);
        }
        // The chunk held at most 2 * chunk_ and gained at most chunk_, so one cut in the middle
        // brings both halves under the limit.
        if (c.Length() > 2 * chunk_) {
            Split(o, c.Length() / 2);
            Renumber(o);
        } else {
            for (std::size_t q = static_cast<std::size_t>(o) + 1; q < start_.size(); ++q)
                start_[q] += count;
        }
        return;
    }
    // Many entries: chunks of their own, after the part of the chunk before i.
    int32_t at = o + 1;
    // At the front of chunk o the new chunks go before it, at its end they go after it, and
    // otherwise it is cut at i so that they fit between the parts.
    if (off == 0)
        at = o;
    else if (off < c.Length())
        Split(o, off);
    std::vector<int32_t> fresh;
    for (int32_t left = count; left > 0; left -= chunk_) {
        const int32_t id = NewChunk();
        chunks_[static_cast<std::size_t>(id)]->Rows.assign(static_cast<std::size_t>(std::min(left, chunk_)),
                                                           nullptr);
        fresh.push_back(id);
    }
    order_.insert(order_.begin() + at, fresh.begin(), fresh.end());
    Renumber(o);
}

// Takes out up to count entries, clipped at the end of the list, and appends their rows to left in
// list order; null entries are not reported.
void NodePositions::Erase(int32_t i, int32_t count, std::vector<NodeRow*>& left) {
    if (i < 0 || i >= size_)
        return;
    count = std::min(count, size_ - i);
    if (count <= 0)
        return;
    Forget();
    // Also at the end: an index of a block taken out must not be carried on.
    Changed({Change::Shift, i, -count, 0});
    const int32_t o = ChunkOf(i);
    int32_t off = i - start_[static_cast<std::size_t>(o)];
    int32_t remaining = count;
    // The chunks from o on lose entries; those left empty are freed.
    std::size_t q = static_cast<std::size_t>(o);
    // order_ is compacted in place: keep trails q by the number of chunks freed.
    std::size_t keep = q; // where the next chunk that stays goes in order_
    while (remaining > 0 && q < order_.size()) {
        const int32_t id = order_[q];
        Chunk& c = *chunks_[static_cast<std::size_t>(id)];
        const int32_t take = std::min(remaining, c.Length() - off);
        for (int32_t k = c.Head + off; k < c.Head + off + take; ++k)
            if (NodeRow* row = c.Rows[static_cast<std::size_t>(k)]) {
                row->Place.Chunk = -1;
                left.push_back(row);
            }
        // The shorter side closes the gap. With Head 0, length 10, off 2 and take 3, entries 0 and
        // 1 move to slots 3 and 4 and Head becomes 3. A chunk losing everything takes the other
        // branch.
        if (take < c.Length() && off <= c.Length() - off - take) {
            // The entries before them move up into the gap; the head grows.
            std::move_backward(c.Rows.begin() + c.Head, c.Rows.begin() + c.Head + off,
                               c.Rows.begin() + c.Head + off + take);
            c.Head += take;
            for (int32_t k = c.Head; off <= kRenote && k < c.Head + off; ++k)
                Note(c.Rows[static_cast<std::size_t>(k)], id, k);
        } else {
            c.Rows.erase(c.Rows.begin() + c.Head + off, c.Rows.begin() + c.Head + off + take);
        }
        remaining -= take;
        if (c.Length() == 0) {
            FreeChunk(id);
        } else {
            TrimHead(id);
            order_[keep++] = id;
        }
        ++q;
        off = 0;
    }
    // The chunks after them stay.
    for (; q < order_.size(); ++q)
        order_[keep++] = order_[q];
    order_.resize(keep);
    size_ -= count;
    const int32_t from = std::max(o - 1, 0);
    // The later pair comes first, since joining o - 1 with o would change which chunk stands at o.
    // Both work on lengths, so start_ can wait for Renumber, which begins one chunk earlier
    // because that one may have grown.
    JoinIfShort(o);
    JoinIfShort(o - 1);
    Renumber(from);
}

// `to` is counted before the move and means in front of the entry now there; a target inside the
// moved block is refused. Moving index 2 to 5 therefore ends at index 4.
void NodePositions::Move(int32_t i, int32_t count, int32_t to) {
    if (count <= 0 || i < 0 || i + count > size_ || (to > i && to < i + count))
        return;
    const int32_t one = to > i ? to - 1 : to;
    // When MoveOne declines it has changed nothing yet, so the general way can start from the same
    // state.
    if (count == 1 && MoveOne(i, one)) {
        Changed({Change::MoveOne, i, 0, one});
        return;
    }
    // Copied with the nulls included, because the list Erase fills leaves them out and the offsets
    // within the block would be lost.
    std::vector<NodeRow*> moved(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        moved[static_cast<std::size_t>(k)] = At(i + k);
    std::vector<NodeRow*> left;
    Erase(i, count, left);
    const int32_t dest = to > i ? to - count : to;
    Insert(dest, count);
    for (int32_t k = 0; k < count; ++k)
        if (moved[static_cast<std::size_t>(k)])
            Set(dest + k, moved[static_cast<std::size_t>(k)]);
    // Erase and Insert have logged the block as gone and as new entries, so following that log
    // would lose the moved rows.
    Scrambled();
}

// Carries an index valid at version `since` through the later changes, or returns -1 when its
// entry was taken out. The log is a ring, so the answer holds only while no more than kLog changes
// lie between.
int32_t NodePositions::FollowLog(int32_t v, uint64_t since) const {
    for (uint64_t w = since + 1; w <= version_; ++w) {
        const Change& c = log_[w % kLog];
        if (c.What == Change::MoveOne) {
            // For a move from 2 to 4, index 2 becomes 4, 3 and 4 become 2 and 3, and 5 stays.
            if (v == c.At)
                v = c.To;
            else if (c.To < c.At && v >= c.To && v < c.At)
                ++v;
            else if (c.To > c.At && v > c.At && v <= c.To)
                --v;
        } else if (c.Count > 0) {
            if (v >= c.At)
                v += c.Count;
        } else if (v >= c.At) {
            // Count is negative here: after 3 entries are erased at 5, index 6 is below 8 and
            // gone, while 8 becomes 5.
            if (v < c.At - c.Count)
                return -1; // taken out
            v += c.Count;
        }
    }
    return v;
}

bool NodePositions::MoveOne(int32_t i, int32_t dest) {
    const int32_t oi = ChunkOf(i);
    const int32_t idI = order_[static_cast<std::size_t>(oi)];
    Chunk& from = *chunks_[static_cast<std::size_t>(idI)];
    // Where it goes: before the entry now at dest (dest < i) or after it (dest > i).
    const int32_t od = dest == i ? oi : ChunkOf(dest);
    const int32_t idD = order_[static_cast<std::size_t>(od)];
    Chunk& into = *chunks_[static_cast<std::size_t>(idD)];
    const int32_t offI = i - start_[static_cast<std::size_t>(oi)];
    // offD is a slot to insert before, counted while the entry is still in its old place; hence
    // one more when it moves toward the end.
    const int32_t offD = dest - start_[static_cast<std::size_t>(od)] + (dest > i ? 1 : 0);
    // A chunk left short or grown long is joined or split by the general way.
    if (od != oi && (from.Length() - 1 < chunk_ / 4 || into.Length() + 1 > 2 * chunk_))
        return false;
    Forget();
    if (od == oi) {
        // Inside one chunk: the entries between turn by one place.
        auto rows = from.Rows.begin() + from.Head;
        if (offD < offI)
            std::rotate(rows + offD, rows + offI, rows + offI + 1);
        else if (offD > offI + 1)
            std::rotate(rows + offI, rows + offI + 1, rows + offD);
        // Taking the entry out lowers later slots by one, hence offD - 1; the max covers dest ==
        // i, where nothing turns. Only the moved row is noted, and the rows it passed are found
        // one slot off by PositionOf.
        const int32_t at = offD < offI ? offD : std::max(offD - 1, offI);
        Note(rows[at], idI, from.Head + at);
        return true;
    }
    NodeRow* row = from.Rows[static_cast<std::size_t>(from.Head + offI)];
    // Out of its chunk: the shorter side of it moves up over the place.
    if (offI <= from.Length() - offI - 1) {
        std::move_backward(from.Rows.begin() + from.Head, from.Rows.begin() + from.Head + offI,
                           from.Rows.begin() + from.Head + offI + 1);
        ++from.Head;
        for (int32_t k = from.Head; offI <= kRenote && k < from.Head + offI; ++k)
            Note(from.Rows[static_cast<std::size_t>(k)], idI, k);
    } else {
        from.Rows.erase(from.Rows.begin() + from.Head + offI);
    }
    TrimHead(idI);
    // Into the other: through the head when that moves fewer entries.
    int32_t at;
    if (into.Head >= 1 && offD <= into.Length() - offD) {
        std::move(into.Rows.begin() + into.Head, into.Rows.begin() + into.Head + offD,
                  into.Rows.begin() + into.Head - 1);
        --into.Head;
        for (int32_t k = into.Head; offD <= kRenote && k < into.Head + offD; ++k)
            Note(into.Rows[static_cast<std::size_t>(k)], idD, k);
        at = into.Head + offD;
        into.Rows[static_cast<std::size_t>(at)] = row;
    } else {
        at = into.Head + offD;
        into.Rows.insert(into.Rows.begin() + at, row);
    }
    Note(row, idD, at);
    // The chunks between them begin one index later (it went to the front) or earlier.
    if (od < oi) {
        // Chunk oi is included because its loss lies behind its first entry, while the gain in od
        // lies ahead of it. From chunk 3 to chunk 1, the starts of 2 and 3 rise by one.
        for (int32_t q = od + 1; q <= oi; ++q)
            ++start_[static_cast<std::size_t>(q)];
    } else {
        for (int32_t q = oi + 1; q <= od; ++q)
            --start_[static_cast<std::size_t>(q)];
    }
    return true;
}

} // namespace tavorin
