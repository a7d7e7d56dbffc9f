// The property bag: the settings of a control or form, by key.
//
// A control saves its persisted properties in WriteProperties and reads them
// back in ReadProperties:
//
//     PropBag.WriteProperty(u"Caption", Caption_, u"");           // omitted when ""
//     PropBag.WriteProperty(u"ListimagePicture1", bytes);           // always written
//     Caption_ = PropBag.ReadProperty(u"Caption", u"");
//     BackColor_ = PropBag.ReadProperty(u"BackColor", RGB(255, 255, 255));
//
// A write with a default omits the key when the value equals the default (and
// removes a value written before under it); a write without one always
// stores the value. A read gives the stored value converted to the type of
// the default, or the default when the key is missing. A stored value that
// does not convert (text where a number is asked, a picture whose bytes the
// loader refuses) gives the default as well, and the key is noted in
// BadKeys(): one bad key never stops the reads after it. Keys (1 to 1024
// units) are compared without regard to case and keep the order of their
// first write.
//
// The type of the default decides the type of a read, the type of the value
// that of a write: bool Boolean, int16_t Integer, int32_t (and int) Long,
// uint32_t an OLE colour (a Long), uint8_t Byte, float Single, double Double,
// Date, text (u"..." or std::u16string) String, ByteArray, font objects,
// picture objects, and Variant (the value as stored). Fonts are kept and
// handed out as copies.
//
// A bag can hold child bags by key (a form keeps one per control). Contents()
// gives the stored form of the bag and SetContents reads it back; the format
// is documented in PropertyBagFormat.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/ErrorInfo.h"
#include "platform/container/Variant.h"

namespace container {

namespace detail {
// The type a value is stored and read as: itself, and String for text.
template <class T>
struct BagType {
    static_assert(VariantValue<T>, "not a type a property bag keeps");
    using type = T;
};
template <>
struct BagType<std::u16string_view> {
    using type = std::u16string;
};
template <>
struct BagType<const char16_t*> {
    using type = std::u16string;
};
template <std::size_t N>
struct BagType<char16_t[N]> {
    using type = std::u16string;
};
} // namespace detail

template <class T>
using BagValue = typename detail::BagType<std::remove_cvref_t<T>>::type;

class PropertyBag {
public:
    PropertyBag();
    ~PropertyBag();
    PropertyBag(const PropertyBag& other);
    PropertyBag& operator=(const PropertyBag& other);
    PropertyBag(PropertyBag&&) noexcept;
    PropertyBag& operator=(PropertyBag&&) noexcept;

    // --- reading -------------------------------------------------------------------
    // The value as stored; Empty when the key is missing.
    Variant ReadProperty(std::u16string_view name) const;
    // The value as the type of the default, or the default (see above).
    template <class D>
    BagValue<D> ReadProperty(std::u16string_view name, const D& defaultValue) const {
        using T = BagValue<D>;
        return ReadAs<T>(name, T(defaultValue));
    }

    // --- writing -------------------------------------------------------------------
    // Always stored (with the value's own type).
    void WriteProperty(std::u16string_view name, const Variant& value);
    // Stored as the type of the value, omitted when equal to the default.
    template <class V, class D>
    void WriteProperty(std::u16string_view name, const V& value, const D& defaultValue) {
        using T = BagValue<V>;
        WriteUnlessDefault(name, Variant(T(value)), Variant(T(defaultValue)));
    }

    // --- the keys ------------------------------------------------------------------
    bool Contains(std::u16string_view name) const;
    void Remove(std::u16string_view name);
    void Clear();
    std::size_t Count() const;
    // The keys in the order of their first write.
    std::vector<std::u16string> Keys() const;
    // Keys whose stored value a read could not take, in the order of the reads.
    const std::vector<std::u16string>& BadKeys() const { return badKeys_; }

    // A value that no read can take: the stored form keeps a picture whose
    // bytes the loader refuses this way, so that only its key reads the default.
    void WriteUnreadable(std::u16string_view name, ByteArray bytes);

    // --- child bags ----------------------------------------------------------------
    // The child bag under `name`, made empty when missing.
    PropertyBag& Child(std::u16string_view name);
    // Null when there is none.
    const PropertyBag* FindChild(std::u16string_view name) const;
    void RemoveChild(std::u16string_view name);
    std::vector<std::u16string> ChildNames() const;

    // --- the stored form -----------------------------------------------------------
    // The bag and its children as bytes (PropertyBagFormat.h).
    ByteArray Contents() const;
    // Replaces the bag with the one the bytes hold. Bytes that are not a bag
    // raise error 321 "Invalid file format" and leave the bag as it was.
    void SetContents(std::span<const uint8_t> bytes);

    // Same keys (in order), values and children; BadKeys aside.
    friend bool operator==(const PropertyBag& a, const PropertyBag& b);

private:
    friend class PropertyBagFormat;
    struct Entry {
        std::u16string name;
        Variant value;
        bool unreadable = false;
        ByteArray raw; // the bytes of an unreadable value, kept for the stored form
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct ChildEntry {
        std::u16string name;
        std::unique_ptr<PropertyBag> bag;
    };

    const Entry* Find(std::u16string_view name) const;
    void Store(std::u16string_view name, Variant value);
    void WriteUnlessDefault(std::u16string_view name, Variant value, const Variant& defaultValue);
    void NoteBad(std::u16string_view name) const;
    // Fonts are handed out and kept as copies.
    static Variant Detached(const Variant& v);

    template <class T>
    T ReadAs(std::u16string_view name, T defaultValue) const {
        const Entry* e = Find(name);
        if (!e) {
            return defaultValue;
        }
        if (!e->unreadable) {
            try {
                return Detached(e->value).template As<T>();
            } catch (const base::ErrorInfo&) {
            }
        }
        NoteBad(name);
        return defaultValue;
    }

    std::vector<Entry> entries_;
    std::vector<ChildEntry> children_;
    mutable std::vector<std::u16string> badKeys_;
};

} // namespace container
