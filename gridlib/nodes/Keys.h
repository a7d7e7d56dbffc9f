// Keys: an ordered collection of Key items looked up by a text key.
//
// Keys are matched without regard to letter case ("ab" and "AB" name the same
// item) and are unique within a collection; items keep their insertion order.
// `Add` of a key already present raises ErrorInfo(KeyAlreadyAssociated) and
// `Remove` of a missing key ErrorInfo(InvalidProcedureCall); `Item` of a
// missing key gives no object.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavorin {

// One item: its key text, empty when created.
struct Key {
    std::u16string Key;
};

class Keys {
public:
    using ItemList = std::list<std::shared_ptr<tavorin::Key>>;

    std::shared_ptr<tavorin::Key> Add(const std::u16string& key);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Remove(const std::u16string& key);
    std::shared_ptr<tavorin::Key> Item(const std::u16string& key) const;
    // The items in insertion order.
    std::vector<std::shared_ptr<tavorin::Key>> NewEnum() const { return {items_.begin(), items_.end()}; }
    ItemList::const_iterator begin() const { return items_.begin(); }
    ItemList::const_iterator end() const { return items_.end(); }
    void Clear();

private:
    ItemList items_;
    std::unordered_map<std::u16string, ItemList::iterator> index_;
};

} // namespace tavorin
