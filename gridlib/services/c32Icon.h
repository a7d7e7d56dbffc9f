// c32Icon: one icon file held in memory, whose images are drawn in colour or,
// for a disabled look, in grey; 32-bit images keep their transparency in both.
//
//   c32Icon icon;
//   if (icon.LoadFromFile(u"/path/option.ico")) {
//       icon.Draw(dc, x, y, 0, /*bDisable=*/false);
//   }
//
// The holder keeps the file's bytes and its directory (one 16-byte entry per
// image: width and height bytes, 0 standing for 256; the data's size and
// offset). Neither the reserved nor the type field of the header is looked at,
// so a cursor file loads as well. A load takes a file only when the directory
// and every image's data lie inside its bytes. Images are indexed from 0; an
// index outside the directory reads 0 (or no bytes) and draws nothing. No icon
// handle is kept between calls: each drawing makes one and destroys it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/ByteReader.h"
#include "platform/container/Variant.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

class c32Icon : public base::RefusalRecord {
public:
    // The image count of the last load (0 after a refused one).
    int32_t Count() const { return count_; }
    // Entry fields; 0 for an index outside 0 .. Count - 1.
    int32_t Height(int32_t Index) const;
    int32_t Width(int32_t Index) const;
    int32_t Length(int32_t Index) const;
    // A copy of the image's data (empty for an index outside the directory).
    container::ByteArray ByteData(int32_t Index) const;

    // The bytes become a copy of `thisData`; true when it holds a directory of
    // at least one image with every image inside the bytes. Otherwise Count is
    // 0, the directory empty, and RefusalReason() says why.
    bool LoadFromBytes(const container::ByteArray& thisData);
    // The library's "CUSTOM" resource of that name; a missing resource raises
    // error 326.
    bool LoadFromRes(std::u16string_view resID);
    // The whole file. A missing or empty file gives False and loads nothing; a
    // file that exists but cannot be read raises error 75.
    bool LoadFromFile(std::u16string_view FileName);

    // Draws image `IconIndex` with its top-left corner at (X, Y) at its
    // entry's size (its own size for 256-pixel images): in colour, or with
    // bDisable in grey by the NTSC/PAL weights, alpha kept. True when drawn.
    bool Draw(HDC hdc, int32_t X, int32_t Y, int32_t IconIndex, bool bDisable) const;

private:
    struct DirEntry {
        uint8_t width = 0;
        uint8_t height = 0;
        uint8_t colorCount = 0;
        uint8_t reserved = 0;
        uint16_t planes = 0;
        uint16_t bitCount = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    const DirEntry* EntryAt(int32_t Index) const;

    container::ByteArray bytes_;
    int32_t count_ = 0;
    std::vector<DirEntry> entries_;
};

} // namespace tavorin
