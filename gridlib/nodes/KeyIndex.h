// KeyIndex: the node blocks of a store listed by key, keys matched without
// regard to letter case.
//
// An open-addressed table of entry numbers over a dense list of entries, each
// with its key as first listed, the key's folded hash, the first block listed
// under it (held in place) and any further blocks. The list grows a short
// block at a time, never moved (a doubling array would take fresh memory
// twice its size, and copy its entries, as a large store is keyed). Each slot
// holds the high half of its key's hash beside the entry number, so that a
// probe reads an entry only when the halves match: a new key, as most keys of
// a load are, is placed without reading the entries it passes (each a likely
// cache miss in a large store). Keys are hashed and compared letter by letter
// through the upper-case fold, without folded copies.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tavorin {

struct NodeRow;

class KeyIndex {
public:
    struct Entry {
        std::u16string Key;
        uint64_t Hash = 0;
        NodeRow* First = nullptr;
        std::vector<NodeRow*> More;
    };

    static uint64_t FoldedHash(std::u16string_view key);
    static bool FoldedEqual(std::u16string_view a, std::u16string_view b);

    void Clear() {
        entries_.clear();
        slots_.clear();
    }
    // Room for `count` keys without growing.
    void Reserve(std::size_t count);
    // The entry of `key`, or nullptr.
    const Entry* Find(std::u16string_view key) const;
    // Lists `row` under `key`, the key's entry made when it has none.
    void Add(std::u16string_view key, NodeRow* row);
    // Asks the processor for the slot an Add of `key` reads first, so that
    // on a large index the slot is on its way while the caller works on.
    void Prefetch(std::u16string_view key) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[static_cast<std::size_t>(FoldedHash(key)) & (slots_.size() - 1)]);
    }

private:
    // A slot: the high half of the hash, then the entry number (kFree: none).
    static constexpr uint64_t kFree = ~uint64_t{0};
    static uint64_t SlotValue(uint64_t hash, std::size_t entry) {
        return (hash & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(entry);
    }
    std::size_t SlotOf(std::u16string_view key, uint64_t hash) const;
    void Grow(std::size_t slots);

    std::deque<Entry> entries_;
    std::vector<uint64_t> slots_; // see SlotValue, kFree where none; the size is a power of two
};

} // namespace tavorin
