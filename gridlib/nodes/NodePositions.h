// NodePositions: the order of a store's node blocks, and the index of each.
//
// The blocks stand in a list of chunks, each a short run of block pointers,
// with the index of every chunk's first entry kept beside the list. The entry
// at an index is found in its chunk (the chunk last reached is tried first,
// so walks over neighbouring indexes need no search). Entries go in and out
// inside one chunk; a chunk splits when it grows past twice its usual length
// and joins a neighbour when it shrinks to a quarter of it, so a change at any
// index costs about one chunk's length plus one addition per later chunk, not
// the entries after it.
//
// Each block notes its chunk and where in the chunk's buffer it stood when
// last seen (NodePlace), so the index of a block is found from the block
// itself (PositionOf) for as long as it stands in the order. Entries going in
// or out at the front of a chunk move no others (the chunk's entries begin
// past a head of unused places), so that place stays true for them. Version() changes with
// every change that gives a block another index.
//
// The last changes of order are kept in a short log, so that an index taken
// at one version is carried to the present one by arithmetic (Follow), without
// reaching the block, as long as the changes since are few and each one moved
// the indexes in a known way (entries in or out, one entry moved).
//
// Entries may be empty (nullptr): rows never written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tavorin {

struct NodeRow;

// Where a block stands: its chunk (-1: nowhere) and its place in the chunk
// as last seen.
struct NodePlace {
    int32_t Chunk = -1;
    mutable int32_t Hint = 0;
};

// What a block's tree links name, kept so that a link follows the block it
// names when blocks change index: for ParentIndex, PreviousIndex and
// NextIndex, the block named (nullptr: the value is kept as it stands, as for
// 0 and values outside the table), the values as last brought up to date and
// the order's version then.
struct NodeLinkTargets {
    NodeRow* To[3] = {nullptr, nullptr, nullptr};
    int32_t Seen[3] = {0, 0, 0};
    bool Touched = false; // reached for writing since the last change of order
    // Bit k: link k's value was the index of To[k] as of Stamp (Follow may carry it).
    uint8_t Exact = 0;
    uint64_t Stamp = 0;
};

class NodePositions {
public:
    // kChunk: the usual chunk length (chunks hold up to twice as many).
    explicit NodePositions(int32_t chunk = 256);

    int32_t Size() const { return size_; }
    uint64_t Version() const { return version_; }

    // The block at index i (0 <= i < Size()), nullptr for an empty entry.
    NodeRow* At(int32_t i) const {
        const uint32_t k = static_cast<uint32_t>(i - cacheStart_);
        if (k < cacheCount_)
            return cacheRows_[k];
        return AtSlow(i);
    }
    // The block at index i when it lies in the chunk last reached, else
    // nullptr (also for an empty entry); the chunk last reached stays.
    NodeRow* Peek(int32_t i) const {
        const uint32_t k = static_cast<uint32_t>(i - cacheStart_);
        return k < cacheCount_ ? cacheRows_[k] : nullptr;
    }
    // The block at index i becomes `row` (nullptr: empty). The block that
    // stood there, if any, stands nowhere afterwards.
    void Set(int32_t i, NodeRow* row);

    // The index of `row`, or -1 when it stands nowhere.
    int32_t PositionOf(const NodeRow& row) const;
    // The index now of the block that stood at index v (v >= 1) as of version
    // `since`, from the log of changes; -1 when the log cannot tell (the
    // changes since are too many or rearranged the order, or the block was
    // taken out): then PositionOf tells.
    int32_t Follow(int32_t v, uint64_t since) const {
        if (since < plainSince_ || version_ - since > kLog)
            return -1;
        return since == version_ ? v : FollowLog(v, since);
    }

    // `size` empty entries.
    void Reset(int32_t size);
    // `count` empty entries come in before index i (0 <= i <= Size()).
    void Insert(int32_t i, int32_t count);
    // Entries i .. i + count - 1 leave; their blocks (the non-empty ones) are
    // appended to `left` and stand nowhere afterwards.
    void Erase(int32_t i, int32_t count, std::vector<NodeRow*>& left);
    // Entries i .. i + count - 1 move, in their order, to stand before the
    // entry now at index `to` (to <= i or to >= i + count; to may be Size()).
    void Move(int32_t i, int32_t count, int32_t to);
    // Notes that blocks were given other indexes through Set.
    void Reordered() { Scrambled(); }
    // Entry k becomes rows[order[k]] for k = 1 .. order.size() - 1, where
    // rows[i] is the block that stood at i (order a permutation of those
    // indexes). The blocks keep their notes of their places: places[k] is
    // the place of entry k, for the caller to note in its block when it
    // reaches it, in an order of its own (places as long as order and rows).
    // The version changes.
    void Rearrange(std::span<const int32_t> order, std::span<NodeRow* const> rows,
                   std::span<NodePlace> places);

private:
    // One change of order in the log: entries in before At (Count > 0) or
    // out from At on (Count < 0), or the one entry at At moved to To.
    struct Change {
        enum Kind : uint8_t { Shift, MoveOne } What = Shift;
        int32_t At = 0;
        int32_t Count = 0;
        int32_t To = 0;
    };
    static constexpr uint64_t kLog = 16;
    // A new version whose change the log holds.
    void Changed(const Change& c) {
        ++version_;
        log_[version_ % kLog] = c;
    }
    // A new version whose change the log cannot follow.
    void Scrambled() {
        ++version_;
        plainSince_ = version_;
    }
    int32_t FollowLog(int32_t v, uint64_t since) const;

    struct Chunk {
        std::vector<NodeRow*> Rows; // the entries are Rows[Head ..]
        int32_t Head = 0;
        int32_t Ord = 0; // its place in order_
        int32_t Length() const { return static_cast<int32_t>(Rows.size()) - Head; }
    };

    NodeRow* AtSlow(int32_t i) const;
    // Move of the one entry i to index dest (as it stands once the entry is
    // out), done inside the two chunks that hold them; false, with nothing
    // changed, where a chunk would have to split or join.
    bool MoveOne(int32_t i, int32_t dest);
    // The place in order_ of the chunk that holds index i (i < Size()), or of
    // the last chunk for i == Size().
    int32_t ChunkOf(int32_t i) const;
    int32_t NewChunk();
    void FreeChunk(int32_t id);
    // The chunk at order place o splits so that its entries from `at` on form
    // a new chunk after it.
    void Split(int32_t o, int32_t at);
    // The chunk at order place o joins the next one when both are short.
    void JoinIfShort(int32_t o);
    // Ords and first indexes of the chunks from order place o on.
    void Renumber(int32_t o);
    void Note(NodeRow* row, int32_t chunk, int32_t hint);
    // The unused head of chunk `id` goes once it outgrows the chunk's usual length.
    void TrimHead(int32_t id);
    void Forget() const { cacheCount_ = 0; }

    int32_t chunk_;
    int32_t size_ = 0;
    uint64_t version_ = 0;
    // The versions from plainSince_ on are followed by log_ (the change that
    // made version w is log_[w % kLog]).
    uint64_t plainSince_ = 0;
    Change log_[kLog];
    std::vector<std::unique_ptr<Chunk>> chunks_; // by id; freed ids are null and listed in freeIds_
    std::vector<int32_t> freeIds_;
    std::vector<int32_t> order_; // chunk ids in order
    std::vector<int32_t> start_; // start_[o]: index of the first entry of chunk order_[o]
    // The chunk last reached: its entries, its first index and its length.
    mutable NodeRow* const* cacheRows_ = nullptr;
    mutable int32_t cacheStart_ = 0;
    mutable uint32_t cacheCount_ = 0;
};

} // namespace tavorin
