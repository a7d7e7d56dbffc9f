/*
 * Finds the blocks listed under a text key through an open-addressed hash table, with letter case
 * folded by base::ToUpper. Find and Add hash the key and let SlotOf probe the table; Add makes
 * room first, so that a probe has a free slot to end on. An entry keeps its number once made,
 * which lets Grow rebuild the slots from the stored hashes alone.
 */
#include "gridlib/nodes/KeyIndex.h"

#include <algorithm>

#include "platform/base/Text.h"

namespace tavorin {

uint64_t KeyIndex::FoldedHash(std::u16string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (char16_t c : key) {
        h ^= static_cast<uint64_t>(base::ToUpper(c));
        h *= 1099511628211ull;
    }
    // Slot numbers are taken from the low bits, so higher bits are mixed into them here.
    return h ^ (h >> 29);
}

bool KeyIndex::FoldedEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && base::ToUpper(a[i]) != base::ToUpper(b[i]))
            return false;
    return true;
}

// The slot that holds `key`'s entry, or the free slot where it would go.
std::size_t KeyIndex::SlotOf(std::u16string_view key, uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const uint64_t high = hash & 0xFFFFFFFF00000000ull;
    // The probe ends because Add keeps at least half the slots free; with an empty slots_ the mask
    // would wrap, hence the test in Find.
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const uint64_t s = slots_[i];
        if (s == kFree)
            return i;
        if ((s & 0xFFFFFFFF00000000ull) != high)
            continue;
        const Entry& entry = entries_[static_cast<uint32_t>(s)];
        if (entry.Hash == hash && FoldedEqual(entry.Key, key))
            return i;
    }
}

void KeyIndex::Grow(std::size_t slots) {
    std::size_t size = 16;
    while (size < slots)
        size *= 2;
    if (size <= slots_.size())
        return;
    slots_.assign(size, kFree);
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t i = static_cast<std::size_t>(entries_[e].Hash) & mask;
        while (slots_[i] != kFree)
            i = (i + 1) & mask;
        slots_[i] = SlotValue(entries_[e].Hash, e);
    }
}

void KeyIndex::Reserve(std::size_t count) {
    Grow(count * 2);
}

const KeyIndex::Entry* KeyIndex::Find(std::u16string_view key) const {
    if (slots_.empty())
        return nullptr;
    const uint64_t s = slots_[SlotOf(key, FoldedHash(key))];
    return s == kFree ? nullptr : &entries_[static_cast<uint32_t>(s)];
}

// With 8 entries in 16 slots, 9 * 2 = 18 exceeds 16 and the table grows to 32. The test comes
// before the lookup, so a key already listed can cause growth too.
void KeyIndex::Add(std::u16string_view key, NodeRow* row) {
    // At most half the slots in use.
    if ((entries_.size() + 1) * 2 > slots_.size())
        Grow(std::max<std::size_t>((entries_.size() + 1) * 2, slots_.size() * 2));
    const uint64_t hash = FoldedHash(key);
    const std::size_t i = SlotOf(key, hash);
    if (slots_[i] == kFree) {
        slots_[i] = SlotValue(hash, entries_.size());
        entries_.push_back(Entry{std::u16string(key), hash, row, {}});
        return;
    }
    Entry& entry = entries_[static_cast<uint32_t>(slots_[i])];
    if (!entry.First)
        entry.First = row;
    else
        entry.More.push_back(row);
}

} // namespace tavorin
