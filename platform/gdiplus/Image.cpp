/*
 * Keeps bitmaps behind handles and moves pixels between their memory and callers' buffers.
 * Pictures come from a file, a stream or scan lines, become an ImageObject and go into the
 * thread's image table, where later calls find them by handle. Pixels pass through ReadPixel and
 * WritePixel as premultiplied values, so a lock may use another format than the bitmap's. Rotating
 * changes only the orientation that Get and Set apply, not the stored rows. The Gdip calls need a
 * running session, and a lock must be ended before the next lock or rotation.
 */
#include <cstring>
#include <filesystem>

#include "platform/base/Files.h"
#include "platform/gdiplus/Internal.h"

namespace gdiplus {

namespace detail {

namespace {

// Holds only for the formats IsBitmapFormat accepts: whatever is not 24-bit counts as 4 bytes, so
// formats from callers are checked first.
int BytesPerPixel(PixelFormat format) {
    return format == PixelFormat24bppRGB ? 3 : 4;
}

bool IsBitmapFormat(PixelFormat format) {
    return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
           format == PixelFormat32bppPARGB;
}

// Takes bytes in blue, green, red order and gives a premultiplied pixel: 10, 20, 30 in a 24-bit
// row become 0xFF1E140A. The fourth byte of 32bppRGB is ignored, as that format carries no alpha.
gdi::Pixel ReadPixel(PixelFormat format, const uint8_t* p) {
    switch (format) {
    case PixelFormat24bppRGB:
        return gdi::MakePixel(255, p[2], p[1], p[0]);
    case PixelFormat32bppRGB:
        return gdi::MakePixel(255, p[2], p[1], p[0]);
    case PixelFormat32bppARGB:
        return gdi::Premultiply(gdi::Color{p[2], p[1], p[0], p[3]});
    // 32bppPARGB already has the layout of gdi::Pixel. memcpy is used because a caller's row need
    // not be aligned for a 32-bit read.
    default: {
        gdi::Pixel v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Undoes ReadPixel up to rounding. The formats without alpha keep the unpremultiplied colour and
// lose the alpha: 0x80402010 is stored in 24 bits as red 0x80, green 0x40, blue 0x20.
void WritePixel(PixelFormat format, uint8_t* p, gdi::Pixel v) {
    if (format == PixelFormat32bppPARGB) {
        std::memcpy(p, &v, 4);
        return;
    }
    gdi::Color c = gdi::Unpremultiply(v);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    // A 24-bit pixel ends after three bytes; a fourth would overwrite the next pixel's blue or run
    // past the row.
    if (format == PixelFormat32bppARGB) {
        p[3] = c.a;
    } else if (format == PixelFormat32bppRGB) {
        p[3] = 255;
    }
}

// 64-bit parameters keep the product of two 32-bit sides exact. The sign tests come first, so two
// negative sides cannot multiply into an allowed size.
bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && static_cast<uint64_t>(width * height) <= MaxPixels;
}

// The table keeps ownership, so the pointer is good only until the image is disposed of. Callers
// turn null into InvalidParameter.
ImageObject* FindImage(GpImage image) {
    return State().images.Get(image.value);
}

Status AddImage(std::unique_ptr<ImageObject> object, GpImage* image) {
    *image = GpImage(State().images.Add(std::move(object)));
    return Ok;
}

} // namespace

// Nothing is checked here: x and y must lie inside width and height, or the address falls outside
// the rows.
gdi::Pixel ImageObject::Get(int32_t x, int32_t y) const {
    int32_t mx = orientation.a * x + orientation.b * y + orientation.c;
    int32_t my = orientation.d * x + orientation.e * y + orientation.f;
    // The product is formed as ptrdiff_t, since row times stride can exceed 32 bits; a negative
    // stride steps back in memory.
    const uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(my) * stride;
    return ReadPixel(storage, row + static_cast<std::ptrdiff_t>(mx) * BytesPerPixel(storage));
}

// Uses the same mapping as Get and the same precondition. For a bitmap made over a caller's scan
// lines this writes straight into the caller's memory.
void ImageObject::Set(int32_t x, int32_t y, gdi::Pixel p) {
    int32_t mx = orientation.a * x + orientation.b * y + orientation.c;
    int32_t my = orientation.d * x + orientation.e * y + orientation.f;
    uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(my) * stride;
    WritePixel(storage, row + static_cast<std::ptrdiff_t>(mx) * BytesPerPixel(storage), p);
}

std::unique_ptr<ImageObject> NewOwnedImage(int32_t width, int32_t height, PixelFormat reported) {
    if (!SizeAllowed(width, height))
        return nullptr;
    auto image = std::make_unique<ImageObject>();
    image->memWidth = image->width = width;
    image->memHeight = image->height = height;
    image->stride = width * 4;
    image->owned.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // scan0 points into owned, so code that reallocates owned must set scan0 again, as
    // GdipCreateBitmapFromScan0 does.
    image->scan0 = image->owned.data();
    image->storage = PixelFormat32bppPARGB;
    image->reported = reported;
    return image;
}

} // namespace detail

using detail::FindImage;
using detail::Running;

// The length is checked before the read, so an oversized file is refused without being loaded. A
// failure after the argument checks leaves an empty handle in image.
Status GdipLoadImageFromFile(const WCHAR* filename, GpImage* image) {
    if (!Running())
        return GdiplusNotInitialized;
    if (!filename || !image)
        return InvalidParameter;
    *image = GpImage{};
    std::filesystem::path path =
        base::ToPath(std::u16string_view(filename, static_cast<std::size_t>(lstrlenW(filename))));
    if (!base::FileExists(path))
        return FileNotFound;
    int64_t length = base::FileLength(path);
    // Must come before the cast below: a negative length made unsigned would look huge and give
    // OutOfMemory instead.
    if (length < 0)
        return FileNotFound;
    if (static_cast<uint64_t>(length) > detail::MaxInputBytes)
        return OutOfMemory;
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(path);
    if (!bytes)
        return Win32Error;
    std::unique_ptr<detail::ImageObject> object;
    Status status = detail::DecodePicture(*bytes, object);
    if (status != Ok)
        return status;
    return detail::AddImage(std::move(object), image);
}

// Decodes what lies between the stream's current position and its end, so a picture may follow
// other data.
Status GdipLoadImageFromStream(IStream* stream, GpImage* image) {
    if (!Running())
        return GdiplusNotInitialized;
    if (!stream || !image)
        return InvalidParameter;
    *image = GpImage{};
    uint64_t size = stream->Size();
    uint64_t position = stream->Position();
    // Also guards the subtraction below, which would wrap to a huge count if position were past
    // size.
    if (position >= size)
        return UnknownImageFormat;
    if (size - position > detail::MaxInputBytes)
        return OutOfMemory;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size - position));
    ULONG read = 0;
    // The 256 MiB limit above keeps this count within ULONG.
    if (stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) != S_OK)
        return Win32Error;
    // After a short read the tail of the vector is still zeroes; cutting it keeps them from the
    // decoder.
    bytes.resize(read);
    std::unique_ptr<detail::ImageObject> object;
    Status status = detail::DecodePicture(bytes, object);
    if (status != Ok)
        return status;
    return detail::AddImage(std::move(object), image);
}

// Owned rows and the lock buffer go with the object. Scan lines supplied by a caller are only
// pointed to and stay the caller's to free.
Status GdipDisposeImage(GpImage image) {
    if (!Running())
        return GdiplusNotInitialized;
    return detail::State().images.Remove(image.value) ? Ok : InvalidParameter;
}

// Bounds follow the visible size: a 3 by 2 bitmap turned by 90 degrees answers 2 by 3.
Status GdipGetImageBounds(GpImage image, GpRectF* rect, GpUnit* unit) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(image);
    if (!object || !rect || !unit)
        return InvalidParameter;
    *rect = GpRectF{0, 0, static_cast<REAL>(object->width), static_cast<REAL>(object->height)};
    *unit = UnitPixel;
    return Ok;
}

Status GdipGetImageWidth(GpImage image, UINT* width) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(image);
    if (!object || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(object->width);
    return Ok;
}

Status GdipGetImageHeight(GpImage image, UINT* height) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(image);
    if (!object || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(object->height);
    return Ok;
}

// Answers reported rather than storage, since NewOwnedImage keeps 32bppPARGB rows whatever format
// it is told to report.
Status GdipGetImagePixelFormat(GpImage image, PixelFormat* format) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(image);
    if (!object || !format)
        return InvalidParameter;
    *format = object->reported;
    return Ok;
}

// With scan0 the bitmap works directly on the caller's rows, which must outlive it. Without scan0,
// zeroed rows are allocated and stride is ignored.
Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap* bitmap) {
    if (!Running())
        return GdiplusNotInitialized;
    if (!bitmap)
        return InvalidParameter;
    *bitmap = GpBitmap{};
    if (!detail::IsBitmapFormat(format) || !detail::SizeAllowed(width, height))
        return InvalidParameter;
    std::unique_ptr<detail::ImageObject> object;
    if (scan0) {
        int64_t rowBytes = int64_t{width} * detail::BytesPerPixel(format);
        // Widened before negating, because the smallest 32-bit stride has no positive 32-bit
        // counterpart.
        int64_t magnitude = stride < 0 ? -int64_t{stride} : int64_t{stride};
        // Two 24-bit pixels need 6 bytes: stride 8 or -8 passes, 4 is too short, and 6 is no
        // multiple of 4.
        if (magnitude < rowBytes || magnitude % 4 != 0)
            return InvalidParameter;
        object = std::make_unique<detail::ImageObject>();
        object->memWidth = object->width = width;
        object->memHeight = object->height = height;
        object->stride = stride;
        object->scan0 = scan0;
        object->storage = format;
        object->reported = format;
    } else {
        object = detail::NewOwnedImage(width, height, format);
        if (!object)
            return OutOfMemory;
        if (format != PixelFormat32bppPARGB) {
            // Owned rows keep the asked format, so that the bitmap reads back as made.
            const auto rowBytes =
                static_cast<int32_t>(base::DibStride(width, detail::BytesPerPixel(format) * 8));
            object->stride = rowBytes;
            // Replaces the buffer scan0 pointed into, so stride, scan0 and storage must change
            // together. Zero bytes read as transparent in 32bppARGB but as opaque black in the RGB
            // formats.
            object->owned.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
            object->scan0 = object->owned.data();
            object->storage = format;
        }
    }
    GpImage image;
    Status status = detail::AddImage(std::move(object), &image);
    *bitmap = GpBitmap(image);
    return status;
}

// The caller gets a converted copy of a rectangle of the visible bitmap, so edits reach the bitmap
// only in GdipBitmapUnlockBits.
Status GdipBitmapLockBits(GpBitmap bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                          BitmapData* lockedBitmapData) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(bitmap);
    if (!object || !lockedBitmapData)
        return InvalidParameter;
    if (object->locked)
        return WrongState;
    GpRect r = rect ? *rect : GpRect{0, 0, object->width, object->height};
    // Subtracting instead of adding X and Width avoids overflow. On a bitmap 2 wide, X 1 with
    // Width 2 fails because 2 > 1.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.Width > object->width - r.X ||
        r.Height > object->height - r.Y) {
        return InvalidParameter;
    }
    // Read or write must be asked for; the user-buffer flag alone is not enough, and bits above
    // the lowest three are refused.
    if (!detail::IsBitmapFormat(format) || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0 ||
        (flags & ~UINT{7}) != 0) {
        return InvalidParameter;
    }
    const int bpp = detail::BytesPerPixel(format);
    uint8_t* scan0;
    INT stride;
    if (flags & ImageLockModeUserInputBuf) {
        scan0 = static_cast<uint8_t*>(lockedBitmapData->Scan0);
        stride = lockedBitmapData->Stride;
        int64_t magnitude = stride < 0 ? -int64_t{stride} : int64_t{stride};
        // The caller's buffer may have a negative stride, with Scan0 at the top row. It must stay
        // valid until the unlock, which reads it again for a write lock.
        if (!scan0 || magnitude < int64_t{r.Width} * bpp)
            return InvalidParameter;
        object->lockBuffer.clear();
    } else {
        stride = static_cast<int32_t>(base::DibStride(r.Width, bpp * 8));
        // A write-only lock starts from these zeroes, not from the bitmap's pixels. The unlock
        // stores the whole rectangle, so pixels the caller leaves unfilled lose their old value.
        object->lockBuffer.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(r.Height), 0);
        scan0 = object->lockBuffer.data();
    }
    if (flags & ImageLockModeRead) {
        for (int32_t y = 0; y < r.Height; ++y) {
            uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * stride;
            for (int32_t x = 0; x < r.Width; ++x) {
                detail::WritePixel(format, row + static_cast<std::ptrdiff_t>(x) * bpp,
                                   object->Get(r.X + x, r.Y + y));
            }
        }
    }
    // The terms of the lock are kept in the object because the unlock works from them, not from
    // the BitmapData handed back.
    object->locked = true;
    object->lockRect = r;
    object->lockFlags = flags;
    object->lockFormat = format;
    object->lockScan0 = scan0;
    object->lockStride = stride;
    lockedBitmapData->Width = static_cast<UINT>(r.Width);
    lockedBitmapData->Height = static_cast<UINT>(r.Height);
    lockedBitmapData->Stride = stride;
    lockedBitmapData->PixelFormat = format;
    lockedBitmapData->Scan0 = scan0;
    lockedBitmapData->Reserved = 0;
    return Ok;
}

Status GdipBitmapUnlockBits(GpBitmap bitmap, BitmapData* lockedBitmapData) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(bitmap);
    if (!object || !lockedBitmapData)
        return InvalidParameter;
    if (!object->locked)
        return WrongState;
    // Changes made under a read-only lock are dropped. Otherwise the rectangle goes back through
    // Set, which applies the orientation and the storage format.
    if (object->lockFlags & ImageLockModeWrite) {
        const GpRect& r = object->lockRect;
        const int bpp = detail::BytesPerPixel(object->lockFormat);
        const uint8_t* scan0 = object->lockScan0;
        const INT stride = object->lockStride;
        for (int32_t y = 0; y < r.Height; ++y) {
            const uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * stride;
            for (int32_t x = 0; x < r.Width; ++x) {
                object->Set(
                    r.X + x, r.Y + y,
                    detail::ReadPixel(object->lockFormat, row + static_cast<std::ptrdiff_t>(x) * bpp));
            }
        }
    }
    object->locked = false;
    object->lockScan0 = nullptr;
    object->lockBuffer.clear();
    // clear alone keeps the capacity; this asks for the memory to be released.
    object->lockBuffer.shrink_to_fit();
    return Ok;
}

// Composes the turn into the orientation and swaps the visible sides where needed, so the cost
// does not depend on the bitmap's size.
Status GdipImageRotateFlip(GpImage image, RotateFlipType rfType) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::ImageObject* object = FindImage(image);
    int type = static_cast<int>(rfType);
    if (!object || type < 0 || type > 7)
        return InvalidParameter;
    // lockRect was checked against the current size and is written back through the current
    // orientation; a turn in between would send the rows to wrong or outside positions.
    if (object->locked)
        return WrongState;
    const int32_t w = object->width;
    const int32_t h = object->height;
    // The pixel of the old view that shows at (x, y) of the new one:
    // (p·x + q·y + s, u·x + v·y + t).
    int32_t p = 1, q = 0, s = 0, u = 0, v = 1, t = 0;
    int32_t newW = w, newH = h;
    // The low two bits count quarter turns. For 90 degrees on a 3 by 2 bitmap, new (0, 0) reads
    // old (0, 1), the start of the bottom row.
    switch (type & 3) {
    case 1: // 90 degrees clockwise
        p = 0, q = 1, s = 0, u = -1, v = 0, t = h - 1;
        newW = h, newH = w;
        break;
    case 2:
        p = -1, q = 0, s = w - 1, u = 0, v = -1, t = h - 1;
        break;
    case 3: // 270 degrees clockwise
        p = 0, q = -1, s = w - 1, u = 1, v = 0, t = 0;
        newW = h, newH = w;
        break;
    default:
        break;
    }
    // Replaces x by newW - 1 - x in the map, so s and t must take their share before p and u
    // change sign. After the 90 degree turn of a 3 by 2 bitmap, t goes from 1 to 0 and u from -1
    // to 1.
    if (type & 4) { // then mirrored left to right
        s += p * (newW - 1);
        p = -p;
        t += u * (newW - 1);
        u = -u;
    }
    detail::Orientation& o = object->orientation;
    detail::Orientation n;
    // Puts the new-to-old map in front of the old-to-memory map. The result is built in n because
    // these lines still read the old values of o.
    n.a = o.a * p + o.b * u;
    n.b = o.a * q + o.b * v;
    n.c = o.a * s + o.b * t + o.c;
    n.d = o.d * p + o.e * u;
    n.e = o.d * q + o.e * v;
    n.f = o.d * s + o.e * t + o.f;
    o = n;
    object->width = newW;
    object->height = newH;
    return Ok;
}

} // namespace gdiplus
