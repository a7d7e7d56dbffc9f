// Listimages and Listimage: the image list of a grid-library control.
//
// The tree-grid draws its node icons from one, the pad frame its pad icons.
// Each entry keeps the whole icon file it came from (its bytes) beside the
// picture built from them, because the controls persist their icons as those
// bytes in their property bags and build the pictures again when they load.
//
//   Listimages list;
//   auto entry = list.Add();                // appended, Index = Count
//   entry->SetIconBytesAndPicture(bytes);   // stores the bytes, builds Picture
//   list.Item(1)->Picture                   // the icon the painter draws
//
// Positions count from 1. Add keeps every entry's Index equal to its position;
// Remove does not renumber (the icon page does that itself). Pictures are built
// from the bytes in memory by the platform's picture loader; bytes that are no
// picture give the library's "DEFAULT_ICON" instead.
//
// A control that owns a list keeps a recorded image count beside it and
// persists both through ReadListimages / WriteListimages, under the keys
// "ListimagesCount" and "ListimagePicture" followed by 1, 2, ...
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Picture.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Variant.h"

namespace tavorin {

class Listimage {
public:
    // The icon as a drawable picture; empty until set or built. Hosts read
    // and replace it directly.
    container::StdPicture Picture;

    // 1-based position in its list, kept by the list and the icon page; 0
    // until set.
    int32_t Index() const { return index_; }

    // --- library-internal -----------------------------------------------------
    void SetIndex(int32_t n) { index_ = n; }
    // The bytes become the whole file (empty for an empty file). No picture
    // is built. A missing file raises error 53, one that cannot be read 75.
    void LoadIconBytesFromFile(std::u16string_view path);
    void GetIconBytes(container::ByteArray& bytes) const { bytes = iconBytes_; }
    const container::ByteArray& IconBytes() const { return iconBytes_; }
    // Stores a copy of the bytes; no picture is built.
    void SetIconBytes(const container::ByteArray& bytes) { iconBytes_ = bytes; }
    // Stores a copy of the bytes and builds Picture from them: the picture
    // loader's picture of the bytes, else the library's "DEFAULT_ICON". When
    // even that icon cannot be loaded, its error reaches the caller (the
    // bytes are stored all the same).
    void SetIconBytesAndPicture(const container::ByteArray& bytes);

private:
    int32_t index_ = 0;
    container::ByteArray iconBytes_;
};

class Listimages {
public:
    using Entry = std::shared_ptr<Listimage>;

    // A new empty entry. Before > 0 on a non-empty list inserts it before the
    // entry at that position, gives it Index Before and renumbers the entries
    // after it; a Before beyond Count raises error 5 and adds nothing. Before
    // > 0 on an empty list, and Before <= 0, append it with Index Count.
    Entry Add(int32_t Before = 0);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Removes the entry at the 1-based position without renumbering the
    // others; a position that does not exist raises error 9 (a value that is
    // no number error 13) and changes nothing.
    void Remove(const container::Variant& Index);
    // The entry at the 1-based position; null for any failure.
    Entry Item(const container::Variant& Index) const;
    Entry operator()(int32_t Index) const { return Item(Index); }
    // Removes the first entry as many times as there were entries.
    void Clear();

    // Enumeration in order.
    std::vector<Entry>::const_iterator begin() const { return items_.begin(); }
    std::vector<Entry>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Entry> items_;
};

// What a control that keeps an image list (the tree-grid, the pad frame)
// offers its icon page.
class ListimagesOwner {
public:
    virtual ~ListimagesOwner() = default;
    // The control's list, made when first asked for.
    virtual Listimages& ControlListimages() = 0;
    // Records the count the control writes to its bag and tells its container
    // that "ListimagesCount" changed.
    virtual void SetListimagesCount(int32_t count) = 0;
};

// --- persistence in a control's property bag ---------------------------------------

inline constexpr std::u16string_view ListimagesCountKey = u"ListimagesCount";
// "ListimagePicture" followed by i in decimal.
std::u16string ListimagePictureKey(int32_t i);

// Appends to `list` one entry for each i from 1 to the count stored under
// "ListimagesCount", built from the bytes under "ListimagePicture" i, and
// returns the count the control records. A count beyond the bag's keys (no
// stored form holds one) is taken as the number of keys the bag has, and a
// negative one as 0, so a damaged bag cannot make a list without end.
int32_t ReadListimages(const container::PropertyBag& bag, Listimages& list);
// Writes the recorded count (omitted when 0) and the bytes of entries 1 to
// that count, every one of them; when the list holds fewer entries than
// recorded, only those exist and that smaller count is written.
void WriteListimages(container::PropertyBag& bag, const Listimages& list, int32_t recordedCount);

} // namespace tavorin
