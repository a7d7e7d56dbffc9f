// Picture objects and the picture loader's entry points.
//
// A picture holds one GDI object, a bitmap or an icon (or nothing), with its
// size in HIMETRIC (0.01 mm; pixels × 2540 / 96 at the screen's 96 dpi). It
// draws itself with Render from a source rectangle in HIMETRIC whose y axis
// runs upwards from the bottom edge, as the platform's pictures do: the whole
// picture upright is the source (0, Height, Width, −Height), and a positive
// source height draws it upside down. A picture that owns its handle deletes
// it when it ends; pictures are shared by reference (StdPicture).
//
// Pictures come from handles (OleCreatePictureIndirect), from a stream over a
// global memory block (OleLoadPicture), from a file (LoadPicture) or from
// bytes; the loader reads BMP (every depth, RLE), ICO/CUR (an icon picture),
// the first frame of a GIF (an 8-bit indexed DIB section with the frame's
// colour table) and JPEG (a 24-bit DIB section). Metafiles and anything else
// are refused with error 481 "Invalid picture". SavePictureToBytes gives the
// persisted form of a bitmap (a BMP file) or an icon (an ICO file), which the
// loader reads back as the same picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/container/MemoryStream.h"
#include "platform/container/PictureDecoders.h"
#include "platform/gdi/Gdi.h"

inline constexpr SHORT PICTYPE_UNINITIALIZED = -1, PICTYPE_NONE = 0, PICTYPE_BITMAP = 1, PICTYPE_METAFILE = 2,
                       PICTYPE_ICON = 3, PICTYPE_ENHMETAFILE = 4;
inline constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1u);

namespace container {

// The picture types under their programming names.
inline constexpr int16_t vbPicTypeNone = 0, vbPicTypeBitmap = 1, vbPicTypeMetafile = 2, vbPicTypeIcon = 3,
                         vbPicTypeEMetafile = 4;

class Picture {
public:
    // An empty picture (type 0).
    Picture() = default;
    // Takes a bitmap or icon handle; `own` deletes it when the picture ends.
    Picture(HBITMAP bitmap, bool own);
    Picture(HICON icon, bool own);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int16_t Type() const { return type_; }
    // The bitmap or icon handle's value, 0 for an empty picture.
    uint64_t Handle() const { return handle_; }
    HBITMAP BitmapHandle() const { return type_ == vbPicTypeBitmap ? HBITMAP(handle_) : HBITMAP(); }
    HICON IconHandle() const { return type_ == vbPicTypeIcon ? HICON(handle_) : HICON(); }
    // Gives the handle to the caller, who deletes it; the picture keeps
    // drawing with it as long as the caller keeps it.
    uint64_t DetachHandle() {
        own_ = false;
        return handle_;
    }
    // HIMETRIC.
    int32_t Width() const { return hmWidth_; }
    int32_t Height() const { return hmHeight_; }
    // Pixels.
    int32_t PixelWidth() const { return width_; }
    int32_t PixelHeight() const { return height_; }

    // Draws the source rectangle (HIMETRIC, y upwards; negative extents
    // mirror) stretched into x, y, cx, cy of the DC. An icon is drawn whole.
    // E_INVALIDARG for zero extents, E_FAIL for an empty picture or a failed draw.
    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                   const RECT* bounds = nullptr) const;

private:
    int16_t type_ = vbPicTypeNone;
    uint64_t handle_ = 0;
    bool own_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t hmWidth_ = 0;
    int32_t hmHeight_ = 0;
};

using StdPicture = std::shared_ptr<Picture>;

// Pixels to HIMETRIC and back at 96 dpi, rounded to the nearest.
int32_t PixelsToHimetric(int32_t pixels);
int32_t HimetricToPixels(int32_t himetric);

// A picture from picture bytes; icons take the image nearest cx × cy (0: 32).
// Throws base::ErrorInfo 481 "Invalid picture" for bytes it cannot read.
StdPicture LoadPictureFromBytes(std::span<const uint8_t> bytes, int32_t cx = 0, int32_t cy = 0,
                                const LoaderLimits& limits = {});
// An empty file name gives an empty picture. Throws 53 "File not found" for a
// missing file and 481 "Invalid picture" for one that cannot be read.
StdPicture LoadPicture(std::u16string_view fileName, int32_t cx = 0, int32_t cy = 0);
// The persisted form: a BMP file for a bitmap picture (its depth and colour
// table kept), an ICO file of one image with its AND mask for an icon
// picture: 32-bit pixels when the icon has alpha, 24-bit ones (the mask
// deciding) when it has none. Throws 481 for an empty picture.
std::vector<uint8_t> SavePictureToBytes(const Picture& picture);

} // namespace container

// The picture description: size, type and the handle of that type.
struct PICTDESC {
    UINT cbSizeofstruct = sizeof(PICTDESC);
    UINT picType = PICTYPE_NONE;
    HBITMAP hbitmap;
    HPALETTE hpal;
    HICON hicon;
};

// PICTYPE_NONE gives an empty picture; a bitmap or icon handle is taken as it
// is (owned when `own`); metafiles and dead handles give E_INVALIDARG.
HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, container::StdPicture* picture);
// Reads `size` bytes (0: to the end) from the stream's position.
// CTL_E_INVALIDPICTURE for bytes the loader refuses.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL runMode, container::StdPicture* picture);
