// What the BMP reader needs of the system's picture loader and of bitmap
// handles.
//
// The reader loads uncompressed 32-bit bitmaps itself; every other picture
// (other bitmap depths, compressed bitmaps, JPEG, metafiles, icons) is loaded
// by the system's picture loader and drawn into the image. These interfaces
// are that seam: the picture-object layer implements them over its pictures
// and bitmap handles, the tests with fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats {

// Picture kinds as picture objects report them.
enum class PictureKind : int32_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

// A loaded picture object.
class IPictureSource {
public:
    virtual ~IPictureSource() = default;
    virtual PictureKind Type() const = 0;
    // The picture's size in HIMETRIC (0.01 mm).
    virtual int32_t HimetricWidth() const = 0;
    virtual int32_t HimetricHeight() const = 0;
    // Draws the picture upright over the whole target (its source rectangle
    // the whole picture). Drawn pixels get their colour with the fourth byte
    // cleared where the picture is a metafile; untouched pixels keep theirs.
    virtual void Render(FormatImage& target) const = 0;
};

// The system's picture loader over bytes held in memory.
class IPictureLoader : public base::RefusalRecord {
public:
    virtual ~IPictureLoader() = default;
    // The picture in `bytes`, or none when the loader cannot read it.
    virtual std::unique_ptr<IPictureSource> BytesToPicture(std::span<const uint8_t> bytes) = 0;
};

// A bitmap handle.
class IBitmapSource {
public:
    virtual ~IBitmapSource() = default;
    // The bitmap's description; false when it cannot be read.
    virtual bool Describe(int32_t& width, int32_t& height, int32_t& bitsPerPixel) const = 0;
    // For 32-bit bitmaps: copies the pixels, rows in the target's layout
    // (the bits of a DIB section, or the system's DIB reader); false when
    // nothing was copied.
    virtual bool Copy32(FormatImage& target) const = 0;
    // Draws the bitmap onto the target at (0, 0) with a plain source copy.
    virtual void Draw(FormatImage& target) const = 0;
};

} // namespace pixmora::formats
