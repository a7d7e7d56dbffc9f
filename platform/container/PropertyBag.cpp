/*
 * Stores named values and nested bags in insertion order and finds both by name without regard to
 * case. Writes pass through Store, which checks the name and replaces an existing entry in place.
 * Fonts are cloned on the way in and out, so changing one outside does not alter the bag. Entries
 * marked unreadable read as empty, and each such read records the name.
 */
#include "platform/container/PropertyBag.h"

#include <algorithm>

#include "platform/base/Text.h"

namespace container {

PropertyBag::PropertyBag() = default;
PropertyBag::~PropertyBag() = default;
PropertyBag::PropertyBag(PropertyBag&&) noexcept = default;
PropertyBag& PropertyBag::operator=(PropertyBag&&) noexcept = default;

// Child bags are held by unique_ptr, so each is copied recursively; the two trees share no child.
PropertyBag::PropertyBag(const PropertyBag& other) : entries_(other.entries_), badKeys_(other.badKeys_) {
    for (const ChildEntry& c : other.children_) {
        children_.push_back({c.name, std::make_unique<PropertyBag>(*c.bag)});
    }
}

PropertyBag& PropertyBag::operator=(const PropertyBag& other) {
    if (this != &other) {
        // Copying completes before anything is replaced, so a failed copy leaves this bag
        // unchanged, and a bag may be assigned from one of its own descendants.
        PropertyBag copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The pointer refers into the entry list and is valid only until the list next changes.
const PropertyBag::Entry* PropertyBag::Find(std::u16string_view name) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return base::EqualsNoCase(e.name, name); });
    return it == entries_.end() ? nullptr : &*it;
}

Variant PropertyBag::Detached(const Variant& v) {
    if (v.IsFont()) {
        if (StdFontPtr f = v.ToFont()) {
            return Variant(f->Clone());
        }
    }
    return v;
}

void PropertyBag::Store(std::u16string_view name, Variant value) {
    if (name.empty() || name.size() > 1024) {
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument",
                              u"PropertyBag");
    }
    value = Detached(value);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return base::EqualsNoCase(e.name, name); });
    // The entry keeps its position and first spelling: writing "caption" over "Caption" still
    // lists "Caption". A new value also clears any unreadable mark and its raw bytes.
    if (it != entries_.end()) {
        it->value = std::move(value);
        it->unreadable = false;
        it->raw.clear();
        return;
    }
    entries_.push_back({std::u16string(name), std::move(value), false, {}});
}

void PropertyBag::NoteBad(std::u16string_view name) const {
    badKeys_.emplace_back(name);
}

// A missing name and an unreadable entry both give an empty Variant, but only the unreadable one
// is noted. Reading it twice notes it twice.
Variant PropertyBag::ReadProperty(std::u16string_view name) const {
    const Entry* e = Find(name);
    if (!e) {
        return Variant();
    }
    if (e->unreadable) {
        NoteBad(name);
        return Variant();
    }
    return Detached(e->value);
}

void PropertyBag::WriteProperty(std::u16string_view name, const Variant& value) {
    Store(name, value);
}

void PropertyBag::WriteUnlessDefault(std::u16string_view name, Variant value, const Variant& defaultValue) {
    if (value == defaultValue) {
        // Removing the entry, not just skipping the write, keeps an older non-default value from
        // surviving in a reused bag.
        Remove(name);
        return;
    }
    Store(name, std::move(value));
}

void PropertyBag::WriteUnreadable(std::u16string_view name, ByteArray bytes) {
    // Store validates the name and guarantees an entry, so the search below always finds one. The
    // mark must follow it because Store clears the mark on an existing entry.
    Store(name, Variant());
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return base::EqualsNoCase(e.name, name); });
    it->unreadable = true;
    it->raw = std::move(bytes);
}

// True for unreadable entries as well, which lets a caller tell them from missing ones.
bool PropertyBag::Contains(std::u16string_view name) const {
    return Find(name) != nullptr;
}

void PropertyBag::Remove(std::u16string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return base::EqualsNoCase(e.name, name); });
}

void PropertyBag::Clear() {
    entries_.clear();
    children_.clear();
    badKeys_.clear();
}

std::size_t PropertyBag::Count() const {
    return entries_.size();
}

std::vector<std::u16string> PropertyBag::Keys() const {
    std::vector<std::u16string> keys;
    keys.reserve(entries_.size());
    for (const Entry& e : entries_) {
        keys.push_back(e.name);
    }
    return keys;
}

// Finds or creates. Each bag is allocated separately, so the returned reference survives the
// addition of further children, but not the removal of that child or a Clear.
PropertyBag& PropertyBag::Child(std::u16string_view name) {
    if (name.empty() || name.size() > 1024) {
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument",
                              u"PropertyBag");
    }
    for (ChildEntry& c : children_) {
        if (base::EqualsNoCase(c.name, name)) {
            return *c.bag;
        }
    }
    children_.push_back({std::u16string(name), std::make_unique<PropertyBag>()});
    return *children_.back().bag;
}

// Unlike Child, a lookup here creates nothing and gives null when the name is absent.
const PropertyBag* PropertyBag::FindChild(std::u16string_view name) const {
    for (const ChildEntry& c : children_) {
        if (base::EqualsNoCase(c.name, name)) {
            return c.bag.get();
        }
    }
    return nullptr;
}

void PropertyBag::RemoveChild(std::u16string_view name) {
    std::erase_if(children_, [&](const ChildEntry& c) { return base::EqualsNoCase(c.name, name); });
}

std::vector<std::u16string> PropertyBag::ChildNames() const {
    std::vector<std::u16string> names;
    for (const ChildEntry& c : children_) {
        names.push_back(c.name);
    }
    return names;
}

// Order matters: the same entries or children added in a different sequence compare unequal. Child
// names are compared exactly, case included, and noted bad keys are ignored.
bool operator==(const PropertyBag& a, const PropertyBag& b) {
    if (a.entries_ != b.entries_ || a.children_.size() != b.children_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.children_.size(); ++i) {
        if (a.children_[i].name != b.children_[i].name || !(*a.children_[i].bag == *b.children_[i].bag)) {
            return false;
        }
    }
    return true;
}

} // namespace container
