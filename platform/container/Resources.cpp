/*
 * Holds the resource entries of each module in one process-wide registry and turns a module, type
 * and name into bytes, a picture or an image handle. The loaders all search through
 * FindResourceBytes. The calls with error semantics throw on an empty result, while LoadImage and
 * its three wrappers pass the bytes to MakeImage and report failure as 0. One mutex guards both
 * the entries and the cache of shared icon and cursor handles, and it is not recursive, so no
 * function may call another locking one while holding it.
 */
#include "platform/container/Resources.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Checked.h"

namespace container {

namespace {

constexpr int32_t ErrResourceNotFound = 326;

// Modules are stored under their upper-cased name in order of registration, and both members are
// read and written with the mutex held.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::u16string, std::vector<ResourceEntry>>> modules;
    // LR_SHARED handles by module, type, name, cx, cy.
    std::map<std::tuple<std::u16string, UINT, std::u16string, int, int>, uint64_t> shared;
};

// The function-local static is built on first use, so a registration that runs during static
// initialisation finds it ready whatever the order of the source files.
Registry& State() {
    static Registry registry;
    return registry;
}

bool AllDigits(std::u16string_view s) {
    // Nine digits at most keep DigitsValue inside int32_t: 999999999 fits, whereas a ten-digit
    // number might not. Longer digit strings therefore remain text names.
    if (s.empty() || s.size() > 9)
        return false;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Expects input that passed AllDigits; "101" runs through 1, 10 and 101.
int32_t DigitsValue(std::u16string_view s) {
    int32_t v = 0;
    for (char16_t c : s)
        v = v * 10 + (c - u'0');
    return v;
}

ResName TypeFolder(const ResName& type) {
    if (!type.IsId())
        return type;
    switch (type.Id()) {
    case RT_ICON:
    case RT_GROUP_ICON:
        return ResName(u"ICON");
    case RT_CURSOR:
    case RT_GROUP_CURSOR:
        return ResName(u"CURSOR");
    case RT_BITMAP:
        return ResName(u"BITMAP");
    case RT_RCDATA:
        return ResName(u"RCDATA");
    default:
        // A number without a folder passes through unchanged, so type 24 matches entries whose
        // type text is "24".
        return type;
    }
}

[[noreturn]] void ThrowNotFound(const ResName& id) {
    throw base::ErrorInfo(ErrResourceNotFound, u"Resource with identifier '" + id.Text() + u"' not found");
}

// A handle for decoded resource bytes (0 when unreadable or of the wrong kind).
uint64_t MakeImage(std::span<const uint8_t> bytes, UINT type, int cx, int cy) {
    if (bytes.empty())
        return 0;
    try {
        PictureFormat f = DetectPictureFormat(bytes);
        // Icon and cursor files are accepted for each other; a bitmap request takes a bitmap
        // alone.
        bool wanted = type == IMAGE_BITMAP ? f == PictureFormat::Bmp
                                           : (f == PictureFormat::Icon || f == PictureFormat::Cursor);
        if (!wanted)
            return 0;
        StdPicture p = LoadPictureFromBytes(bytes, cx, cy);
        // The handle outlives the picture object that made it.
        return p->DetachHandle();
    } catch (const base::ErrorInfo&) {
        // Decoding errors become a null handle here, as the handle-returning callers have no error
        // path.
        return 0;
    }
}

bool IconAlive(uint64_t handle) {
    ICONINFO info;
    if (!GetIconInfo(HICON(handle), &info))
        return false;
    // GetIconInfo hands out new bitmaps that the caller owns; without these deletions each cache
    // hit would leak them.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return true;
}

} // namespace

ResName::ResName(std::u16string_view name) {
    std::u16string_view digits = name;
    // The "#" is dropped for the digit test alone: "#101" becomes number 101, while "#MAIN" keeps
    // its sign as part of the text name.
    if (!digits.empty() && digits[0] == u'#')
        digits.remove_prefix(1);
    if (AllDigits(digits)) {
        id_ = DigitsValue(digits);
        return;
    }
    // Storing the name in upper case is what lets Matches compare with plain equality. An empty
    // name leaves name_ empty and so reads as number 0.
    name_ = base::UCase(name);
}

std::u16string ResName::Text() const {
    if (!IsId())
        return name_;
    return base::Utf8ToUtf16(std::to_string(id_));
}

bool ResName::Matches(const ResName& other) const {
    if (IsId() != other.IsId())
        return false;
    return IsId() ? id_ == other.id_ : name_ == other.name_;
}

void RegisterResources(std::u16string_view module, std::span<const ResourceEntry> entries) {
    std::lock_guard lock(State().mutex);
    std::u16string key = base::UCase(module);
    for (auto& m : State().modules) {
        if (m.first == key) {
            // Later entries go behind earlier ones, and the lookup stops at the first match, so
            // the earlier registration wins for a duplicate name.
            m.second.insert(m.second.end(), entries.begin(), entries.end());
            return;
        }
    }
    State().modules.emplace_back(key, std::vector<ResourceEntry>(entries.begin(), entries.end()));
}

std::span<const uint8_t> FindResourceBytes(std::u16string_view module, const ResName& type,
                                           const ResName& name) {
    ResName folder = TypeFolder(type);
    std::u16string key = base::UCase(module);
    std::lock_guard lock(State().mutex);
    for (const auto& m : State().modules) {
        if (m.first != key)
            continue;
        for (const ResourceEntry& e : m.second) {
            // Entry texts pass through the same ResName parsing as the request, so a file named
            // "101" is found by number 101.
            if (folder.Matches(ResName(e.type)) && name.Matches(ResName(e.name))) {
                // The span points at the entry's own data rather than into the registry's vector,
                // so later registrations that grow the vector do not disturb it.
                return {e.data, e.size};
            }
        }
    }
    return {};
}

std::vector<uint8_t> LoadResData(std::u16string_view module, const ResName& id, const ResName& type) {
    std::span<const uint8_t> bytes = FindResourceBytes(module, type, id);
    if (bytes.empty())
        ThrowNotFound(id);
    return {bytes.begin(), bytes.end()};
}

StdPicture LoadResPicture(std::u16string_view module, const ResName& id, int16_t format) {
    int32_t type = 0;
    switch (format) {
    case vbResBitmap:
        type = RT_BITMAP;
        break;
    case vbResIcon:
        type = RT_GROUP_ICON;
        break;
    case vbResCursor:
        type = RT_GROUP_CURSOR;
        break;
    default:
        // The format is checked before the lookup, so an unknown format gives this error even if
        // the resource is missing too.
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
    }
    std::span<const uint8_t> bytes = FindResourceBytes(module, type, id);
    if (bytes.empty())
        ThrowNotFound(id);
    PictureFormat f = DetectPictureFormat(bytes);
    bool fits = format == vbResBitmap ? f == PictureFormat::Bmp
                                      : (f == PictureFormat::Icon || f == PictureFormat::Cursor);
    if (!fits)
        ThrowInvalidPicture();
    return LoadPictureFromBytes(bytes, 32, 32);
}

uint64_t LoadImage(std::u16string_view module, const ResName& name, UINT type, int cx, int cy, UINT flags) {
    if (type > IMAGE_CURSOR)
        return 0;
    int32_t rt = type == IMAGE_BITMAP ? RT_BITMAP : type == IMAGE_ICON ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    if (cx <= 0)
        cx = 32;
    if (cy <= 0)
        cy = 32;
    // Bitmaps skip the cache even with LR_SHARED, so each call makes a new one.
    if (type == IMAGE_BITMAP || !(flags & LR_SHARED)) {
        return MakeImage(FindResourceBytes(module, rt, name), type, cx, cy);
    }
    // The key is built after the size defaults, so 0 and 32 share a handle. The "#" keeps numbers
    // apart from texts, since a text such as "#101" has already been parsed as a number.
    auto key =
        std::make_tuple(base::UCase(module), type, name.IsId() ? u"#" + name.Text() : name.Name(), cx, cy);
    {
        std::lock_guard lock(State().mutex);
        auto it = State().shared.find(key);
        // A cached handle may have been destroyed elsewhere; a dead one is skipped here and
        // replaced below.
        if (it != State().shared.end() && IconAlive(it->second))
            return it->second;
    }
    // The lock has been released by now because FindResourceBytes takes the same mutex.
    uint64_t handle = MakeImage(FindResourceBytes(module, rt, name), type, cx, cy);
    // Failures are not cached, so a resource registered later can still be found.
    if (handle) {
        std::lock_guard lock(State().mutex);
        State().shared[key] = handle;
    }
    return handle;
}

HICON LoadIcon(std::u16string_view module, const ResName& name) {
    return HICON(LoadImage(module, name, IMAGE_ICON, 32, 32, LR_SHARED));
}

HCURSOR LoadCursor(std::u16string_view module, const ResName& name) {
    return HCURSOR(LoadImage(module, name, IMAGE_CURSOR, 32, 32, LR_SHARED));
}

HBITMAP LoadBitmap(std::u16string_view module, const ResName& name) {
    return HBITMAP(LoadImage(module, name, IMAGE_BITMAP, 0, 0, 0));
}

} // namespace container
