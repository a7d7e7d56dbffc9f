// A keyed collection of plain records in insertion order.
//
// Items are addressed by key text (compared without regard to case) or by a
// position from 1. Items are shared: a caller keeps its reference after the
// item is removed. The main-window registry is one instance; other callers
// make their own.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ferlan {

struct Key {
    std::u16string Key;
    std::u16string Key1;
    std::u16string Key2;
    int32_t Index = 0;
    double Value = 0;
    double Value2 = 0;
    double allValue = 0;
    std::u16string TagString;
    std::u16string TagStringSpe;
    std::any Tag;
    int32_t Count = 0;
};

class Keys {
public:
    using Item_t = std::shared_ptr<ferlan::Key>;

    // Appends a new item under `key`; ErrorInfo(457) when the key is present.
    Item_t Add(std::u16string_view key, std::u16string_view key1 = {}, std::u16string_view key2 = {},
               int32_t index = 0, double value = 0, double allValue = 0, std::u16string_view tagString = {},
               std::u16string_view tagStringSpe = {}, std::any tag = {}, int32_t count = 0);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // ErrorInfo(5) for a missing key, ErrorInfo(9) for a position out of range.
    void Remove(std::u16string_view key);
    void Remove(int32_t position);
    // Empty reference when missing.
    Item_t Item(std::u16string_view key) const;
    Item_t Item(int32_t position) const;
    void Clear();

    // Enumeration in insertion order (NewEnum).
    std::vector<Item_t>::const_iterator begin() const { return items_.begin(); }
    std::vector<Item_t>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Item_t> items_;
    std::unordered_map<std::u16string, Item_t> byKey_; // upper-cased keys
};

} // namespace ferlan
