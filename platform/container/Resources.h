// Program resources: bytes compiled into each library and the program.
//
// A library's resources are the files of its resources/ folder, one folder per
// resource type: resources/ICON/MAIN.ico, resources/CURSOR/101.cur,
// resources/BITMAP/CHECKBOX.bmp, resources/CUSTOM/PLUS.gif, resources/PNG/...
// The CMake step ferlan_add_resources(<target> MODULE <name>) compiles them
// into the target, where they register themselves under the module's name at
// start-up. A file name made of digits is a numbered resource, any other name
// a named one (matched without regard to case; "#101" names number 101).
// Icons and cursors are whole .ico / .cur files, bitmaps whole .bmp files.
//
// The lookups answer as the platform does: LoadResData gives the raw bytes,
// LoadResPicture a picture object, LoadImage / LoadIcon / LoadCursor /
// LoadBitmap a handle (icons and cursors the image nearest the asked size).
// A missing resource raises error 326 in the VB-style calls and gives a null
// handle in the Win32-style ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Picture.h"
#include "platform/gdi/Gdi.h"

namespace container {

// A resource or resource-type name: a number or a text.
class ResName {
public:
    ResName(int32_t id) : id_(id) {}   // NOLINT: numbers name resources as they stand
    ResName(std::u16string_view name); // NOLINT
    ResName(const char16_t* name) : ResName(std::u16string_view(name)) {} // NOLINT

    bool IsId() const { return name_.empty(); }
    int32_t Id() const { return id_; }
    const std::u16string& Name() const { return name_; }
    // "101" or "MAIN", as error messages show it.
    std::u16string Text() const;
    bool Matches(const ResName& other) const;

private:
    int32_t id_ = 0;
    std::u16string name_;
};

// Numbered resource types, and the folders they live in.
inline constexpr int32_t RT_CURSOR = 1, RT_BITMAP = 2, RT_ICON = 3, RT_RCDATA = 10, RT_GROUP_CURSOR = 12,
                         RT_GROUP_ICON = 14;

struct ResourceEntry {
    const char16_t* type; // folder name
    const char16_t* name; // file name without extension
    const uint8_t* data;
    std::size_t size;
};

// Called by the generated code; a module registered twice keeps both sets.
void RegisterResources(std::u16string_view module, std::span<const ResourceEntry> entries);
// The bytes of a resource; empty when there is none. Numbered types find
// their folder (RT_ICON and RT_GROUP_ICON "ICON", RT_CURSOR and
// RT_GROUP_CURSOR "CURSOR", RT_BITMAP "BITMAP", RT_RCDATA "RCDATA").
std::span<const uint8_t> FindResourceBytes(std::u16string_view module, const ResName& type,
                                           const ResName& name);

inline constexpr int16_t vbResBitmap = 0, vbResIcon = 1, vbResCursor = 2;

// Raw bytes of a resource of any type. Error 326 when missing.
std::vector<uint8_t> LoadResData(std::u16string_view module, const ResName& id, const ResName& type);
// A bitmap, icon or cursor resource as a picture (icons and cursors at 32 × 32).
// Error 326 when missing, 5 for another format, 481 for unreadable bytes.
StdPicture LoadResPicture(std::u16string_view module, const ResName& id, int16_t format);

inline constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040, LR_SHARED = 0x8000;

// The handle value of a new bitmap (HBITMAP), icon or cursor (HICON): the
// icon image nearest cx × cy, 0 taking 32. With LR_SHARED one handle serves
// every call with the same arguments and must not be destroyed. 0 when the
// resource is missing or unreadable.
uint64_t LoadImage(std::u16string_view module, const ResName& name, UINT type, int cx, int cy, UINT flags);
// Shared 32 × 32 icons and cursors, and a new bitmap.
HICON LoadIcon(std::u16string_view module, const ResName& name);
HCURSOR LoadCursor(std::u16string_view module, const ResName& name);
HBITMAP LoadBitmap(std::u16string_view module, const ResName& name);

} // namespace container
