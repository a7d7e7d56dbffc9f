/*
 * Reads picture files through GDI+ and keeps two bitmaps per command id, the normal one and a
 * faded grey one. LoadFile and LoadStrip both decode with ReadPicture and end in Add, which
 * derives the grey copy once, so that drawing a disabled control needs only a lookup.
 */
#include "platform/cmdbars/ImageStore.h"

#include <cstring>

#include "platform/gdiplus/GdiPlus.h"

namespace cmdbars {

namespace {

// A 32-bit premultiplied copy of the picture in a file, null when it cannot
// be read. The imaging layer reads the file through its bounded readers.
std::unique_ptr<gdi::Bitmap> ReadPicture(std::u16string_view path) {
    using namespace gdiplus;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) {
        return nullptr;
    }
    // Shuts GDI+ down on every return after a successful start. The image must be disposed of
    // before this runs, at the end of the function.
    struct Session {
        ULONG_PTR token;
        ~Session() { GdiplusShutdown(token); }
    } session{token};
    std::u16string name(path);
    GpImage image;
    if (GdipLoadImageFromFile(name.c_str(), &image) != Ok) {
        return nullptr;
    }
    std::unique_ptr<gdi::Bitmap> out;
    BitmapData data;
    if (GdipBitmapLockBits(GpBitmap(image), nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data) == Ok) {
        out = gdi::Bitmap::Create(static_cast<int32_t>(data.Width), static_cast<int32_t>(data.Height), 32);
        if (out) {
            for (UINT y = 0; y < data.Height; ++y) {
                // Copied row by row because the two bitmaps may pad their rows differently; the
                // signed offset also holds for a negative stride.
                std::memcpy(out->Row(static_cast<int32_t>(y)),
                            static_cast<const uint8_t*>(data.Scan0) +
                                static_cast<std::ptrdiff_t>(y) * data.Stride,
                            std::size_t{data.Width} * 4);
            }
        }
        GdipBitmapUnlockBits(GpBitmap(image), &data);
    }
    GdipDisposeImage(image);
    return out;
}

// Grey by luminance, at 45 % of the alpha.
std::unique_ptr<gdi::Bitmap> Disabled(const gdi::Bitmap& image) {
    auto out = image.Clone();
    for (int32_t y = 0; y < out->Height(); ++y) {
        gdi::Pixel* row = out->Row32(y);
        for (int32_t x = 0; x < out->Width(); ++x) {
            gdi::Pixel p = row[x];
            // The weights add up to 256, so white stays 255. Opaque red gives 255 * 77 >> 8 = 76,
            // then alpha 115 and grey 34. Scaling grey and alpha by the same 115 keeps the colour
            // no larger than the alpha, as premultiplied pixels require.
            uint32_t grey = (gdi::PixelR(p) * 77u + gdi::PixelG(p) * 150u + gdi::PixelB(p) * 29u) >> 8;
            uint8_t a = gdi::MulDiv255(gdi::PixelA(p), 115);
            uint8_t g = gdi::MulDiv255(grey, 115);
            row[x] = gdi::MakePixel(a, g, g, g);
        }
    }
    return out;
}

} // namespace

ImageStore::ImageStore() = default;
ImageStore::~ImageStore() = default;

// Stores its own copies, so the caller's bitmap may go afterwards. If copying fails, an image
// already held for the id stays.
void ImageStore::Add(int32_t id, const gdi::Bitmap& image) {
    auto copy = image.CopyAs32(image.Bounds());
    if (!copy) {
        return;
    }
    Entry e;
    // Must precede the move, which empties copy.
    e.disabled = Disabled(*copy);
    e.normal = std::move(copy);
    images_[id] = std::move(e);
}

bool ImageStore::LoadFile(std::u16string_view path, int32_t id) {
    auto picture = ReadPicture(path);
    if (!picture) {
        return false;
    }
    Add(id, *picture);
    return true;
}

bool ImageStore::LoadStrip(std::u16string_view path, std::span<const int32_t> ids) {
    if (ids.empty()) {
        return false;
    }
    auto picture = ReadPicture(path);
    int32_t n = static_cast<int32_t>(ids.size());
    // A strip narrower than the number of ids would give parts of width 0.
    if (!picture || picture->Width() < n) {
        return false;
    }
    // Columns left over by the division are not used: 100 pixels for 3 ids give parts of 33
    // starting at 0, 33 and 66. An id listed twice keeps its last part.
    int32_t w = picture->Width() / n;
    for (int32_t i = 0; i < n; ++i) {
        auto part = picture->CopyAs32(gdi::Rect::FromSize(i * w, 0, w, picture->Height()));
        if (part) {
            Add(ids[static_cast<std::size_t>(i)], *part);
        }
    }
    return true;
}

// The store keeps ownership: the pointer ends when the id gets a new image or the store is
// destroyed, so look it up again rather than hold it.
const gdi::Bitmap* ImageStore::Image(int32_t id) const {
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second.normal.get();
}

const gdi::Bitmap* ImageStore::DisabledImage(int32_t id) const {
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second.disabled.get();
}

} // namespace cmdbars
