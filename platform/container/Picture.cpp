/*
 * Turns picture bytes into Picture objects around a bitmap or icon handle, draws them, and writes
 * them back as BMP or ICO bytes. Loading runs from a file or stream to LoadPictureFromBytes, which
 * detects the format, decodes it and hands the pixels to a handle that the Picture owns. A Picture
 * keeps its size both in pixels and in HIMETRIC (hundredths of a millimetre), and Render maps
 * source rectangles from the second to the first. The size limit is checked before file or stream
 * contents are read into memory.
 */
#include "platform/container/Picture.h"

#include <cstring>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/container/Checked.h"
#include "platform/gdi/DeviceContext.h"

namespace container {

namespace {

// x × num / den rounded to the nearest, halves away from zero.
int32_t ScaleRound(int64_t x, int64_t num, int64_t den) {
    // A picture without size would divide by zero; its coordinates become 0 instead.
    if (den == 0)
        return 0;
    int64_t p = x * num;
    // Half the divisor is added away from zero before the truncating division. 16 pixels to
    // HIMETRIC: (40640 + 48) / 96 = 423, and back: (40608 + 1270) / 2540 = 16.
    int64_t q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
    return static_cast<int32_t>(q);
}

// The decoded pixels (bottom-up, with their colour table) become a DIB
// section: the handle takes the buffer over, nothing is copied.
HBITMAP MakeDibSection(std::unique_ptr<gdi::Bitmap> pixels) {
    // Top-down pixels are refused rather than turned over, since the buffer is handed on as it is.
    Require(pixels && pixels->Order() == gdi::RowOrder::BottomUp);
    HBITMAP bitmap = gdi::CreateBitmapHandle(std::move(pixels));
    Require(static_cast<bool>(bitmap));
    return bitmap;
}

// Moves both bitmaps out of the decoded icon, so the argument can be used once.
HICON MakeIcon(DecodedIcon& decoded) {
    HBITMAP color = gdi::CreateBitmapHandle(std::move(decoded.color));
    HBITMAP mask = gdi::CreateBitmapHandle(std::move(decoded.mask));
    ICONINFO info;
    info.fIcon = decoded.isIcon ? TRUE : FALSE;
    info.xHotspot = static_cast<DWORD>(decoded.hotspotX);
    info.yHotspot = static_cast<DWORD>(decoded.hotspotY);
    info.hbmColor = color;
    info.hbmMask = mask;
    // CreateIconIndirect copies the bitmaps, so both are deleted below whether or not it succeeds.
    // If one of the two could not be made, the other is still freed before the refusal is raised.
    HICON icon = (color && mask) ? CreateIconIndirect(&info) : HICON();
    if (color)
        DeleteObject(color);
    if (mask)
        DeleteObject(mask);
    if (!icon)
        ThrowInvalidPicture();
    return icon;
}

// Low byte first, as BMP and ICO files want it: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Append16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(std::vector<uint8_t>& out, uint32_t v) {
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

// Writes the 40-byte BITMAPINFOHEADER that BMP and ICO share. A positive height means the rows
// follow bottom-up, so callers must write them in that order.
void AppendInfoHeader(std::vector<uint8_t>& out, int32_t width, int32_t height, int bpp, uint32_t colors,
                      uint32_t imageBytes) {
    Append32(out, 40);
    Append32(out, static_cast<uint32_t>(width));
    Append32(out, static_cast<uint32_t>(height));
    Append16(out, 1);
    Append16(out, static_cast<uint32_t>(bpp));
    Append32(out, BI_RGB);
    Append32(out, imageBytes);
    Append32(out, 3780); // 96 dpi in pixels per metre
    Append32(out, 3780);
    Append32(out, colors);
    Append32(out, 0);
}

std::vector<uint8_t> BitmapToBmp(const gdi::Bitmap& b) {
    const int bpp = b.BitsPerPixel();
    const uint32_t colors = bpp <= 8 ? (1u << bpp) : 0;
    const std::size_t stride = static_cast<std::size_t>(gdi::DibStride(b.Width(), bpp));
    const std::size_t imageBytes = stride * static_cast<std::size_t>(b.Height());
    // File header, info header and colour table come before the pixels. An 8-bit bitmap of 5 by 3
    // has 256 colours and rows of 8 bytes: the offset is 14 + 40 + 1024 = 1078 and the file has
    // 1102 bytes. Above 8 bits there is no table and the offset is 54.
    const uint32_t offset = 14 + 40 + colors * 4;
    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Append32(out, static_cast<uint32_t>(offset + imageBytes));
    Append32(out, 0);
    Append32(out, offset);
    AppendInfoHeader(out, b.Width(), b.Height(), bpp, colors, static_cast<uint32_t>(imageBytes));
    for (uint32_t i = 0; i < colors; ++i) {
        // The table is written at its full length because the offset counts on it; entries the
        // bitmap lacks become black.
        uint32_t c = i < b.ColorTable().size() ? b.ColorTable()[i] : 0;
        Append32(out, c & 0xFFFFFF); // blue, green, red, 0
    }
    for (int32_t k = 0; k < b.Height(); ++k) {
        // The bottom row goes first.
        const uint8_t* row = b.Row(b.Height() - 1 - k);
        // The bitmap's own row length may differ from the file's. The shorter of the two is
        // copied, and the next line fills a shortfall with zeros, so the rows keep the length the
        // header implies.
        out.insert(out.end(), row, row + std::min<std::size_t>(stride, static_cast<std::size_t>(b.Stride())));
        out.resize(out.size() + (stride > static_cast<std::size_t>(b.Stride()) ? stride - b.Stride() : 0), 0);
    }
    return out;
}

// Colour and mask bitmaps of an icon, deleted with this holder.
struct IconBitmaps {
    // Starts out zeroed, so the destructor finds nothing to delete when GetIconInfo fails.
    ICONINFO info{};
    bool ok = false;
    // GetIconInfo makes new bitmaps that belong to the caller; the icon itself stays untouched.
    explicit IconBitmaps(HICON icon) { ok = GetIconInfo(icon, &info) != FALSE; }
    ~IconBitmaps() {
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    // A copy would delete the same two bitmaps a second time.
    IconBitmaps(const IconBitmaps&) = delete;
    IconBitmaps& operator=(const IconBitmaps&) = delete;
};

std::vector<uint8_t> IconToIco(HICON icon) {
    IconBitmaps bitmaps(icon);
    // These pointers look into bitmaps that the holder above deletes, so it must live until the
    // function ends.
    const gdi::Bitmap* color = bitmaps.ok ? gdi::BitmapFromHandle(bitmaps.info.hbmColor) : nullptr;
    const gdi::Bitmap* mask = bitmaps.ok ? gdi::BitmapFromHandle(bitmaps.info.hbmMask) : nullptr;
    // An icon may lack a colour bitmap, but nothing can be written without its mask.
    Require(mask != nullptr);
    const int32_t w = mask->Width();
    // Without a colour bitmap the mask holds two images one above the other: a mask of 32 by 64 is
    // an icon of 32 by 32.
    const int32_t h = color ? color->Height() : mask->Height() / 2;
    // The directory entry has one byte for each side, which covers 1 to 256 with 256 stored as 0.
    Require(w >= 1 && h >= 1 && w <= 256 && h <= 256);
    // A monochrome icon keeps its XOR rows in the lower half of the mask.
    auto colorAt = [&](int32_t x, int32_t y) -> gdi::Pixel {
        if (color)
            return color->GetPixel(x, y);
        return (mask->GetPixel(x, y + h) & 0xFFFFFF) != 0 ? 0x00FFFFFFu : 0u;
    };
    // Alpha counts only where it varies: 32-bit pixels whose alpha is 0
    // throughout (an icon read from a file without alpha) or 255 throughout
    // carry none, and the mask decides.
    bool anyAlpha = false;
    if (color && color->BitsPerPixel() == 32) {
        bool someNonZero = false, someBelow255 = false;
        for (int32_t y = 0; y < h && !anyAlpha; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t a = gdi::PixelA(color->GetPixel(x, y));
                someNonZero = someNonZero || a != 0;
                someBelow255 = someBelow255 || a != 255;
                // One pixel can set both flags: an alpha of 128 is neither 0 nor 255. So an icon
                // that is evenly half transparent also counts as having alpha.
                if (someNonZero && someBelow255) {
                    anyAlpha = true;
                    break;
                }
            }
    }
    // An icon with alpha is written as 32-bit pixels, whose alpha readers
    // take in place of the mask. One without is written as 24-bit pixels, so
    // that every reader takes the AND mask (32-bit pixels of alpha 0 would
    // read as fully transparent); inverted pixels keep their colour there.
    const int bpp = anyAlpha ? 32 : 24;
    const std::size_t colorRow = static_cast<std::size_t>(gdi::DibStride(w, bpp));
    const std::size_t andRow = static_cast<std::size_t>(gdi::DibStride(w, 1));
    // For 32 by 32 at 24 bits a colour row takes 96 bytes and a mask row 4, so the image takes 40
    // + 100 × 32 = 3240 bytes.
    const uint32_t imageBytes = static_cast<uint32_t>(40 + (colorRow + andRow) * static_cast<std::size_t>(h));
    std::vector<uint8_t> out;
    // The directory: reserved 0, type 1 for icons, one image. With the 16-byte entry after it this
    // makes the 22 bytes given below as the image's offset.
    Append16(out, 0);
    Append16(out, 1);
    Append16(out, 1);
    out.push_back(static_cast<uint8_t>(w == 256 ? 0 : w));
    out.push_back(static_cast<uint8_t>(h == 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Append16(out, 1);
    Append16(out, static_cast<uint32_t>(bpp));
    Append32(out, imageBytes);
    Append32(out, 22);
    // The ICO format counts the colour rows and the mask rows together, hence the doubled height.
    // The entry above gives the plain height.
    AppendInfoHeader(out, w, h * 2, bpp, 0, imageBytes - 40);
    for (int32_t k = 0; k < h; ++k) {
        int32_t y = h - 1 - k;
        const std::size_t rowStart = out.size();
        for (int32_t x = 0; x < w; ++x) {
            gdi::Pixel p = colorAt(x, y);
            if (anyAlpha) {
                // The pixels are held with their colours multiplied by alpha, while the file wants
                // plain colours.
                gdi::Color c = gdi::Unpremultiply(p);
                out.insert(out.end(), {c.b, c.g, c.r, c.a});
            } else {
                out.insert(out.end(), {gdi::PixelB(p), gdi::PixelG(p), gdi::PixelR(p)});
            }
        }
        // Pads the row to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and become 16.
        out.resize(rowStart + colorRow, 0);
    }
    for (int32_t k = 0; k < h; ++k) {
        int32_t y = h - 1 - k;
        std::vector<uint8_t> row(andRow, 0);
        for (int32_t x = 0; x < w; ++x) {
            // A white mask pixel sets its bit, which lets the background show through. The
            // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if ((mask->GetPixel(x, y) & 0xFFFFFF) != 0)
                row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

int32_t PixelsToHimetric(int32_t pixels) {
    // The scale is fixed at 96 pixels to the inch, whatever the screen's resolution: 96 pixels are
    // 2540 HIMETRIC.
    return ScaleRound(pixels, 2540, 96);
}
int32_t HimetricToPixels(int32_t himetric) {
    return ScaleRound(himetric, 96, 2540);
}

// With own set the bitmap is deleted together with the picture; otherwise the caller must keep it
// alive as long as the picture is used.
Picture::Picture(HBITMAP bitmap, bool own) : type_(vbPicTypeBitmap), handle_(bitmap.value), own_(own) {
    BITMAP info{};
    if (GetObject(bitmap, sizeof(info), &info) != 0) {
        width_ = info.bmWidth;
        // The height is kept without its sign, as later calculations need a plain extent.
        height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
    hmWidth_ = PixelsToHimetric(width_);
    hmHeight_ = PixelsToHimetric(height_);
}

Picture::Picture(HICON icon, bool own) : type_(vbPicTypeIcon), handle_(icon.value), own_(own) {
    IconBitmaps bitmaps(icon);
    if (bitmaps.ok) {
        BITMAP info{};
        // The colour bitmap gives the true size. A monochrome icon has just the mask, whose height
        // covers two images and is halved.
        if (bitmaps.info.hbmColor && GetObject(bitmaps.info.hbmColor, sizeof(info), &info) != 0) {
            width_ = info.bmWidth;
            height_ = info.bmHeight;
        } else if (GetObject(bitmaps.info.hbmMask, sizeof(info), &info) != 0) {
            width_ = info.bmWidth;
            height_ = info.bmHeight / 2;
        }
    }
    hmWidth_ = PixelsToHimetric(width_);
    hmHeight_ = PixelsToHimetric(height_);
}

Picture::~Picture() {
    if (!own_)
        return;
    if (type_ == vbPicTypeBitmap)
        DeleteObject(HBITMAP(handle_));
    if (type_ == vbPicTypeIcon)
        DestroyIcon(HICON(handle_));
}

// Draws a source rectangle given in HIMETRIC, measured from the bottom edge upwards, so an upright
// picture needs a negative source height. For 16 pixels (423 HIMETRIC), ySrc 423 with cySrc -423
// gives top 0 and bottom 16; ySrc 0 with cySrc 423 gives top 16 and bottom 0, which draws it
// upside down.
HRESULT Picture::Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc,
                        LONG cySrc, const RECT*) const {
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0)
        return E_INVALIDARG;
    if (type_ == vbPicTypeIcon) {
        // An icon is drawn whole at the target size; the source rectangle is ignored beyond the
        // zero check.
        return DrawIconEx(dc, x, y, HICON(handle_), cx, cy, 0, HBRUSH(), DI_NORMAL) ? S_OK : E_FAIL;
    }
    if (type_ != vbPicTypeBitmap || hmWidth_ == 0 || hmHeight_ == 0)
        return E_FAIL;
    // HIMETRIC source edges to pixel edges; y runs up from the bottom edge.
    int32_t left = ScaleRound(xSrc, width_, hmWidth_);
    // The edges are added in 64 bits before scaling, so large arguments cannot overflow. Rounding
    // edges rather than extents lets neighbouring source rectangles meet without a gap.
    int32_t right = ScaleRound(static_cast<int64_t>(xSrc) + cxSrc, width_, hmWidth_);
    int32_t top = ScaleRound(static_cast<int64_t>(hmHeight_) - ySrc, height_, hmHeight_);
    int32_t bottom = ScaleRound(static_cast<int64_t>(hmHeight_) - ySrc - cySrc, height_, hmHeight_);
    // A source that rounds to no pixels at all counts as drawn, not as an error.
    if (left == right || top == bottom)
        return S_OK;
    // A reversed range is a mirrored source: origin at its far pixel, negative extent.
    int32_t sx = right > left ? left : left - 1;
    // With top 16 and bottom 0 the origin becomes row 15 and the extent -16, which covers rows 15
    // down to 0.
    int32_t sy = bottom > top ? top : top - 1;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return E_FAIL;
    HBITMAP source = HBITMAP(handle_);
    HBITMAP copy;
    HGDIOBJ old;
    const gdi::Bitmap* mono = gdi::BitmapFromHandle(source);
    if (mono && mono->IsMonochrome()) {
        // A blit would give a one-bit source the DC's text and back colours;
        // the picture draws in its own table's colours, so from a colour copy.
        std::unique_ptr<gdi::Bitmap> colour = mono->CopyAs32(mono->Bounds());
        copy = colour ? gdi::CreateBitmapHandle(std::move(colour)) : HBITMAP();
        old = copy ? SelectObject(memory, copy) : HGDIOBJ();
    } else {
        // Selection fails while the bitmap is in another DC; the copy below deals with that.
        old = SelectObject(memory, source);
    }
    if (!old && !copy) {
        // The bitmap is selected into another DC (the caller's own): draw from a copy.
        const gdi::Bitmap* pixels = gdi::BitmapFromHandle(source);
        copy = pixels ? gdi::CreateBitmapHandle(pixels->Clone()) : HBITMAP();
        old = copy ? SelectObject(memory, copy) : HGDIOBJ();
    }
    BOOL ok = old ? StretchBlt(dc, x, y, cx, cy, memory, sx, sy, right - left, bottom - top, SRCCOPY) : FALSE;
    if (old)
        SelectObject(memory, old);
    DeleteDC(memory);
    // Only the temporary copy is deleted here; the picture's own bitmap stays.
    if (copy)
        DeleteObject(copy);
    return ok ? S_OK : E_FAIL;
}

StdPicture LoadPictureFromBytes(std::span<const uint8_t> bytes, int32_t cx, int32_t cy,
                                const LoaderLimits& limits) {
    // Callers may bring bytes from anywhere, so the limit is checked here too, ahead of format
    // detection.
    Require(bytes.size() <= limits.maxInputBytes);
    switch (DetectPictureFormat(bytes)) {
    case PictureFormat::Bmp: {
        return std::make_shared<Picture>(MakeDibSection(DecodeBmp(bytes, limits)), true);
    }
    case PictureFormat::Gif: {
        // Just the decoded bitmap is taken from the GIF result, so the picture is a still image.
        return std::make_shared<Picture>(MakeDibSection(DecodeGif(bytes, limits).bitmap), true);
    }
    case PictureFormat::Jpeg: {
        return std::make_shared<Picture>(MakeDibSection(DecodeJpeg(bytes, limits)), true);
    }
    case PictureFormat::Icon:
    case PictureFormat::Cursor: {
        // The wanted size cx, cy matters for icons and cursors alone; the other formats ignore it.
        DecodedIcon icon = DecodeIcon(bytes, cx, cy, limits);
        return std::make_shared<Picture>(MakeIcon(icon), true);
    }
    default:
        // Metafiles cannot be drawn here; PNG is the image library's own.
        ThrowInvalidPicture();
    }
}

StdPicture LoadPicture(std::u16string_view fileName, int32_t cx, int32_t cy) {
    // An empty name is no error: it gives an empty picture, which is how a picture is cleared.
    if (fileName.empty())
        return std::make_shared<Picture>();
    std::filesystem::path path = base::ToPath(fileName);
    if (!base::FileExists(path))
        throw base::ErrorInfo(base::Err::FileNotFound, u"File not found");
    LoaderLimits limits;
    int64_t length = base::FileLength(path);
    // The length is checked first so that an oversized file is not read into memory. Should the
    // file grow in between, LoadPictureFromBytes checks the bytes really read.
    Require(length >= 0 && static_cast<uint64_t>(length) <= limits.maxInputBytes);
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(path);
    if (!bytes)
        throw base::ErrorInfo(base::Err::PathFileAccessError, u"Path/File access error");
    return LoadPictureFromBytes(*bytes, cx, cy, limits);
}

// The picture's type decides the format: bitmaps become BMP and icons ICO, whatever file they came
// from. Other types, the empty picture included, are refused.
std::vector<uint8_t> SavePictureToBytes(const Picture& picture) {
    if (picture.Type() == vbPicTypeBitmap) {
        const gdi::Bitmap* b = gdi::BitmapFromHandle(picture.BitmapHandle());
        Require(b != nullptr);
        return BitmapToBmp(*b);
    }
    if (picture.Type() == vbPicTypeIcon)
        return IconToIco(picture.IconHandle());
    ThrowInvalidPicture();
}

} // namespace container

// Wraps an existing handle in a picture. When an error is returned, the output is unchanged and
// the handle still belongs to the caller, even with own set.
HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, container::StdPicture* picture) {
    if (!picture)
        return E_POINTER;
    if (!desc) {
        *picture = std::make_shared<container::Picture>();
        return S_OK;
    }
    if (desc->cbSizeofstruct != sizeof(PICTDESC))
        return E_INVALIDARG;
    switch (desc->picType) {
    case PICTYPE_NONE:
        *picture = std::make_shared<container::Picture>();
        return S_OK;
    case PICTYPE_BITMAP:
        // The handle's type is checked before it is wrapped, so a picture is not built around a
        // handle of another kind.
        if (GetObjectType(desc->hbitmap) != static_cast<DWORD>(OBJ_BITMAP))
            return E_INVALIDARG;
        *picture = std::make_shared<container::Picture>(desc->hbitmap, own != FALSE);
        return S_OK;
    case PICTYPE_ICON: {
        ICONINFO info;
        // Asked merely to find out whether the handle is an icon. The two bitmaps it creates are
        // not needed and would leak if they were not deleted here.
        if (!GetIconInfo(desc->hicon, &info))
            return E_INVALIDARG;
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        *picture = std::make_shared<container::Picture>(desc->hicon, own != FALSE);
        return S_OK;
    }
    default:
        return E_INVALIDARG; // no metafiles on this platform
    }
}

// Loads a picture from the stream's position onwards. A size above 0 limits how much is taken; 0
// or less takes the rest of the stream. The bytes count as read even if they turn out not to be a
// picture, so the position has moved on.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL, container::StdPicture* picture) {
    if (!stream || !picture)
        return E_POINTER;
    container::LoaderLimits limits;
    // The position may lie past the end, where the plain subtraction would wrap to a huge number.
    uint64_t available = stream->Size() > stream->Position() ? stream->Size() - stream->Position() : 0;
    if (size > 0)
        available = std::min<uint64_t>(available, static_cast<uint64_t>(size));
    if (available > limits.maxInputBytes)
        return CTL_E_INVALIDPICTURE;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(available));
    ULONG read = 0;
    if (stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) != S_OK)
        return E_FAIL;
    // Cuts the buffer to what was really read, so the decoder does not see the zeros left at its
    // end.
    bytes.resize(read);
    try {
        *picture = container::LoadPictureFromBytes(bytes, 0, 0, limits);
        return S_OK;
    } catch (const base::ErrorInfo&) {
        // Callers of this function expect a result code, so a refusal raised as ErrorInfo by the
        // decoders ends here.
        return CTL_E_INVALIDPICTURE;
    }
}
