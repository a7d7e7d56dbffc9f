/*
 * Keeps an ordered list of shared icon entries and moves it into and out of a control's property
 * bag. Reading appends one entry per stored image and rebuilds its picture from the bytes; writing
 * stores the bytes alone, so a Picture that a host replaced directly is not saved with them.
 * Positions count from 1, so each access to the vector subtracts one. Add and Remove raise an
 * error for a position past the end, whereas Item answers null.
 */
#include "gridlib/services/Listimages.h"

#include <algorithm>
#include <optional>

#include "gridlib/services/mdlFunction.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/container/Resources.h"

namespace tavorin {

namespace {

constexpr std::u16string_view ErrSource = u"Listimages";

// The position a collection takes from an index argument: a number (text is a
// key, and the list has none). Nothing for anything else.
std::optional<int32_t> PositionOf(const container::Variant& index) {
    using container::VarType;
    switch (index.Type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Single:
    case VarType::Double:
    case VarType::Boolean:
        // A number that ToLong refuses ends up like a value of another type: Remove reports a type
        // mismatch and Item gives null.
        try {
            return index.ToLong();
        } catch (const base::ErrorInfo&) {
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace

// --- Listimage --------------------------------------------------------------------------

void Listimage::LoadIconBytesFromFile(std::u16string_view path) {
    // Cleared before the checks, so a failed load leaves the entry without bytes instead of with
    // those of an earlier file. Picture keeps its old value either way.
    iconBytes_.clear();
    std::filesystem::path file = base::ToPath(path);
    if (!base::FileExists(file)) {
        throw base::ErrorInfo(base::Err::FileNotFound, u"File not found", std::u16string(ErrSource));
    }
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(file);
    if (!bytes) {
        throw base::ErrorInfo(base::Err::PathFileAccessError, u"Path/File access error",
                              std::u16string(ErrSource));
    }
    iconBytes_ = std::move(*bytes);
}

void Listimage::SetIconBytesAndPicture(const container::ByteArray& bytes) {
    iconBytes_ = bytes;
    // Built from the bytes in memory: no file is written anywhere.
    try {
        container::StdPicture built = container::LoadPictureFromBytes(iconBytes_);
        // A null picture or one of type none falls through to the default icon, just as a loader
        // error does.
        if (built && built->Type() != container::vbPicTypeNone) {
            Picture = std::move(built);
            return;
        }
    } catch (const base::ErrorInfo&) {
    }
    // The bytes stay as they were given, so WriteListimages later stores the original data and not
    // the default icon.
    Picture = container::LoadResPicture(LibraryResourceModule, u"DEFAULT_ICON", container::vbResIcon);
}

// --- Listimages -------------------------------------------------------------------------

Listimages::Entry Listimages::Add(int32_t Before) {
    auto entry = std::make_shared<Listimage>();
    // With three entries, Add(2) inserts at offset 1, gives the new entry Index 2 and renumbers
    // the two behind it to 3 and 4. Add(4) raises the error; appending takes 0. Entries before the
    // insertion point keep their Index, even one left stale by Remove.
    if (Before > 0 && !items_.empty()) {
        if (Before > Count()) {
            throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument",
                                  std::u16string(ErrSource));
        }
        items_.insert(items_.begin() + (Before - 1), entry);
        entry->SetIndex(Before);
        for (int32_t i = Before + 1; i <= Count(); ++i) {
            items_[static_cast<std::size_t>(i - 1)]->SetIndex(i);
        }
        return entry;
    }
    items_.push_back(entry);
    entry->SetIndex(Count());
    return entry;
}

void Listimages::Remove(const container::Variant& Index) {
    std::optional<int32_t> at = PositionOf(Index);
    if (!at) {
        throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch", std::u16string(ErrSource));
    }
    if (*at < 1 || *at > Count()) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range",
                              std::u16string(ErrSource));
    }
    items_.erase(items_.begin() + (*at - 1));
}

Listimages::Entry Listimages::Item(const container::Variant& Index) const {
    std::optional<int32_t> at = PositionOf(Index);
    if (!at || *at < 1 || *at > Count()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(*at - 1)];
}

void Listimages::Clear() {
    for (int32_t n = Count(); n > 0; --n) {
        items_.erase(items_.begin());
    }
}

// --- persistence ------------------------------------------------------------------------

std::u16string ListimagePictureKey(int32_t i) {
    return u"ListimagePicture" + base::CStr(int64_t{i});
}

int32_t ReadListimages(const container::PropertyBag& bag, Listimages& list) {
    int32_t count = bag.ReadProperty(ListimagesCountKey, int32_t{0});
    // A stored count of 1000 in a bag with three keys becomes 3. The inner minimum keeps the cast
    // to int32_t within range.
    count = std::clamp(count, 0, static_cast<int32_t>(std::min<std::size_t>(bag.Count(), INT32_MAX)));
    for (int32_t i = 1; i <= count; ++i) {
        // The entry joins the list before its picture is built, so if the default icon fails to
        // load, the entries appended so far remain in the list.
        Listimages::Entry entry = list.Add(0);
        entry->SetIconBytesAndPicture(bag.ReadProperty(ListimagePictureKey(i), container::ByteArray{}));
    }
    return count;
}

void WriteListimages(container::PropertyBag& bag, const Listimages& list, int32_t recordedCount) {
    // The upper limit also guarantees that Item(i) below is not null. With five entries and a
    // recorded count of 3, the last two are not written.
    int32_t count = std::clamp(recordedCount, 0, list.Count());
    bag.WriteProperty(ListimagesCountKey, count, int32_t{0});
    for (int32_t i = 1; i <= count; ++i) {
        bag.WriteProperty(ListimagePictureKey(i), container::Variant(list.Item(i)->IconBytes()));
    }
}

} // namespace tavorin
