// Reader of Windows icon (.ico) and cursor (.cur) files, and converter of
// icon and cursor handles.
//
// From a file with several images the reader picks the one closest to a
// requested width, height and bit depth. Images stored as PNG are handed to
// the PNG reader (IIconPngReader); images stored as device-independent
// bitmaps of 1, 4, 8, 16, 24 or 32 bits per pixel are converted to 32-bit
// premultiplied pixels, with transparency from their own alpha bytes (32-bit
// images) or from their AND mask (all others). A cursor's hot spot is not
// kept. Without a target image the reader only checks the directory, whose
// entries can then be read through the members (the icon's list of sizes).
//
// Every read of the directory, the headers, the palette, the colour rows and
// the mask is checked against the entry's data and the file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats {

// What the reader needs of the PNG reader.
class IIconPngReader {
public:
    virtual ~IIconPngReader() = default;
    // Reads the PNG of `length` bytes at index `start` of `bytes` into the
    // image; the PNG reader's answer (whether the data was a PNG).
    virtual bool LoadStream(std::span<const uint8_t> bytes, FormatImage& image, int32_t start, int32_t length,
                            int32_t gdiToken) = 0;
};

// What the converter needs of an icon or cursor handle.
class IIconHandle {
public:
    virtual ~IIconHandle() = default;
    // The icon's information; false for a handle that is not an icon.
    virtual bool GetIconInfo(bool& isIcon, bool& hasColorBitmap) const = 0;
    // The colour bitmap's size and its pixels as 32-bit rows.
    virtual bool ColorSize(int32_t& width, int32_t& height) const = 0;
    virtual bool ReadColor32(FormatImage& target) const = 0;
    // The mask bitmap's size (a monochrome icon's mask holds the AND mask
    // above the XOR image, so its height is doubled) and its rows as 1-bit
    // rows, bottom row first, padded to 4 bytes.
    virtual bool MaskSize(int32_t& width, int32_t& height) const = 0;
    virtual bool ReadMask(std::vector<uint8_t>& rows) const = 0;
    // Draws the icon onto the target at (0, 0).
    virtual void DrawIcon(FormatImage& target) const = 0;
};

class cICOparser : public base::RefusalRecord {
public:
    explicit cICOparser(IIconPngReader* pngReader = nullptr) : pngReader_(pngReader) {}

    int32_t Height(int32_t index) const;
    int32_t Width(int32_t index) const;
    bool IsIconPNG(int32_t index) const;
    int32_t bitDepth(int32_t index) const;
    int32_t IconCount() const { return static_cast<int32_t>(entries_.size()); }
    int32_t ColorCount(int32_t index) const;
    int64_t ColorByteOffset(int32_t index) const;
    // The icon file of streamLength bytes at streamStart (0: up to the end of
    // the array; the length used is given back). With an image the entry
    // closest to iconCx × iconCy at iconBitDepth is loaded into it.
    bool LoadStream(std::span<const uint8_t> inStream, int32_t iconCx, int32_t iconCy, FormatImage* Image,
                    int32_t streamStart, int32_t& streamLength, int32_t iconBitDepth, int32_t gdiToken);
    bool ConvertstdPicTo32bpp(const IIconHandle& handle, FormatImage& Image);

private:
    struct Entry {
        uint8_t width = 0;
        uint8_t height = 0;
        uint8_t colorCount = 0;
        uint8_t reserved = 0;
        uint16_t planes = 0;
        uint16_t bitCount = 0;
        uint32_t bytesInRes = 0;
        uint32_t imageOffset = 0;
        // From the entry's bitmap info header, read with the directory so
        // that the members answer after the view of the file is gone.
        uint32_t headerSize = 0;
        uint32_t compression = 0;
        uint32_t colorsUsed = 0;
        uint8_t firstByte = 0;
    };

    const Entry& At(int32_t index) const { return entries_[static_cast<std::size_t>(index - 1)]; }
    Entry& At(int32_t index) { return entries_[static_cast<std::size_t>(index - 1)]; }
    int64_t MaskByteOffset(int32_t index) const;
    int64_t ColorBitsSize(int32_t index) const;
    int64_t MaskSize(int32_t index) const;
    void ApplyTransparency(int32_t index, FormatImage& Image);
    int32_t SelectBestEntry(int32_t iconCx, int32_t iconCy, int32_t iconBitDepth) const;
    bool CheckPNGEntry(int32_t index);
    bool DecodeBitmapEntry(int32_t index, FormatImage& Image);
    int32_t PaletteEntries(int32_t index) const;

    IIconPngReader* pngReader_;
    std::vector<Entry> entries_;
    uint16_t reserved_ = 0;
    uint16_t type_ = 0;
    uint16_t count_ = 0;
    std::span<const uint8_t> file_;
    std::vector<uint8_t> ownedMask_;
};

} // namespace pixmora::formats
