/*
 * Keeps the nested stores of a control in two containers that Add, Remove and Clear change
 * together: a map for lookup by key and a vector for the order of adding. NewEnum walks the vector
 * and fetches each store with at(), which throws if a key stands in the vector alone. The second
 * collection, for painted areas, is one vector searched from the front.
 */
#include "gridlib/nodes/SubNodesRegions.h"

#include <algorithm>

#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin {

namespace {
[[noreturn]] void MissingKey(const char16_t* source) {
    throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument", source);
}
[[noreturn]] void DuplicateKey(const char16_t* source) {
    throw base::ErrorInfo(base::Err::KeyAlreadyAssociated,
                          u"This key is already associated with an element of this collection", source);
}
} // namespace

std::shared_ptr<SuperNodes> SubNodesRegions::Item(int32_t keyIndex) const {
    auto it = stores_.find(keyIndex);
    return it == stores_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<SuperNodes>> SubNodesRegions::NewEnum() const {
    std::vector<std::shared_ptr<SuperNodes>> out;
    out.reserve(order_.size());
    for (int32_t k : order_)
        out.push_back(stores_.at(k));
    return out;
}

std::shared_ptr<SuperNodes> SubNodesRegions::Add(int32_t k, int32_t o, int32_t r, int32_t c,
                                                 const std::u16string& s, int32_t x, int32_t d) {
    // Checked before anything is built, so a duplicate key leaves both containers as they were.
    if (stores_.count(k))
        DuplicateKey(u"SubNodesRegions");
    auto store = std::make_shared<SuperNodes>();
    // The row height and key must be set before Initialize, which reads both to size the header.
    store->SetParentTreePtr(control_);
    store->SetRowHeight(rowHeight_);
    store->SetKeyIndex(k);
    store->SetParentNodeIndex(o);
    store->SetKey(s);
    store->SetRegionOriginX(x);
    if (!store->Initialize(r, c, d))
        return nullptr;
    // Registered only after Initialize succeeded; a store that failed is freed on return.
    stores_.emplace(k, store);
    order_.push_back(k);
    return store;
}

void SubNodesRegions::Remove(int32_t k) {
    auto it = stores_.find(k);
    if (it == stores_.end())
        MissingKey(u"SubNodesRegions");
    // This gives up the collection's share only; a caller that still holds the pointer keeps the
    // store alive.
    stores_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), k));
}

void SubNodesRegions::Clear() {
    // Remove takes the key by value, so erasing the front element cannot change the key in use.
    while (!order_.empty())
        Remove(order_.front());
}

std::shared_ptr<cRelativeNodesAbout> cRelativeNodesAbouts::Add(int32_t KeyIndex, int32_t ParentNodeIndex,
                                                               int32_t Left, int32_t Top, int32_t areaTop,
                                                               int32_t areaBottom) {
    if (Item(KeyIndex))
        DuplicateKey(u"cRelativeNodesAbouts");
    auto item = std::make_shared<cRelativeNodesAbout>(
        cRelativeNodesAbout{KeyIndex, ParentNodeIndex, Left, Top, areaTop, areaBottom});
    // The caller shares this object, so changing its KeyIndex also changes which key finds it.
    items_.push_back(item);
    return item;
}

void cRelativeNodesAbouts::Remove(int32_t KeyIndex) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i->KeyIndex == KeyIndex; });
    if (it == items_.end())
        MissingKey(u"cRelativeNodesAbouts");
    items_.erase(it);
}

std::shared_ptr<cRelativeNodesAbout> cRelativeNodesAbouts::Item(int32_t KeyIndex) const {
    for (const auto& i : items_)
        if (i->KeyIndex == KeyIndex)
            return i;
    return nullptr;
}

} // namespace tavorin
