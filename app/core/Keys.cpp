/*
 * Keeps each record in two places: a vector that gives the insertion order and the positions, and
 * a hash map that finds the same shared record by its upper-cased key. Adding, removing and
 * clearing must change both, or a lookup by key and one by position would disagree. A missing item
 * is an empty reference for Item but an error for Remove.
 */
#include "app/core/Keys.h"

#include <algorithm>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

namespace ferlan {

Keys::Item_t Keys::Add(std::u16string_view key, std::u16string_view key1, std::u16string_view key2,
                       int32_t index, double value, double allValue, std::u16string_view tagString,
                       std::u16string_view tagStringSpe, std::any tag, int32_t count) {
    std::u16string folded = base::UCase(key);
    // Checked on the folded key before anything is stored: after "ab", adding "AB" throws and
    // leaves the collection unchanged.
    if (byKey_.contains(folded))
        throw base::ErrorInfo(base::Err::KeyAlreadyAssociated,
                              u"This key is already associated with an element of this collection", u"Keys");
    auto item = std::make_shared<ferlan::Key>();
    item->Key = std::u16string(key);
    item->Key1 = std::u16string(key1);
    item->Key2 = std::u16string(key2);
    item->Index = index;
    item->Value = value;
    item->allValue = allValue;
    item->TagString = std::u16string(tagString);
    item->TagStringSpe = std::u16string(tagStringSpe);
    item->Tag = std::move(tag);
    item->Count = count;
    items_.push_back(item);
    byKey_.emplace(std::move(folded), item);
    return item;
}

void Keys::Remove(std::u16string_view key) {
    auto it = byKey_.find(base::UCase(key));
    if (it == byKey_.end())
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument",
                              u"Keys");
    // Compares references, not contents, and comes before the map erase because it->second is gone
    // after that.
    std::erase(items_, it->second);
    byKey_.erase(it);
}

void Keys::Remove(int32_t position) {
    if (position < 1 || position > Count())
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"Keys");
    Item_t item = items_[static_cast<std::size_t>(position - 1)];
    items_.erase(items_.begin() + (position - 1));
    // The map entry is found through the record's own Key, so that field must keep its text while
    // the record is in the collection.
    byKey_.erase(base::UCase(item->Key));
}

Keys::Item_t Keys::Item(std::u16string_view key) const {
    auto it = byKey_.find(base::UCase(key));
    return it == byKey_.end() ? nullptr : it->second;
}

Keys::Item_t Keys::Item(int32_t position) const {
    if (position < 1 || position > Count())
        return nullptr;
    return items_[static_cast<std::size_t>(position - 1)];
}

void Keys::Clear() {
    items_.clear();
    byKey_.clear();
}

} // namespace ferlan
