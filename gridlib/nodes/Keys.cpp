/*
 * Keeps items in a list for their order and a map from the upper-case key to the list position for
 * lookup.
 */
#include "gridlib/nodes/Keys.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

namespace tavorin {

std::shared_ptr<tavorin::Key> Keys::Add(const std::u16string& key) {
    std::u16string folded = base::UCase(key);
    if (index_.count(folded))
        throw base::ErrorInfo(base::Err::KeyAlreadyAssociated,
                              u"This key is already associated with an element of this collection", u"Keys");
    // The item keeps the key as spelled by the caller; only the map uses the folded form, so
    // changing the item's Key later does not change how it is found.
    auto item = std::make_shared<tavorin::Key>();
    item->Key = key;
    items_.push_back(item);
    index_.emplace(std::move(folded), std::prev(items_.end()));
    return item;
}

void Keys::Remove(const std::u16string& key) {
    auto it = index_.find(base::UCase(key));
    if (it == index_.end())
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument",
                              u"Keys");
    // The list position is read from the map entry, so the list goes first.
    items_.erase(it->second);
    index_.erase(it);
}

std::shared_ptr<tavorin::Key> Keys::Item(const std::u16string& key) const {
    auto it = index_.find(base::UCase(key));
    return it == index_.end() ? nullptr : *it->second;
}

void Keys::Clear() {
    items_.clear();
    index_.clear();
}

} // namespace tavorin
