/*
 * Saves bitmaps as PNG files and loads PNG files back into 32-bit bitmaps. The handle and DC
 * overloads look up the Bitmap behind their argument and pass it to the first WritePng, which
 * drives libpng one row at a time. ReadPng goes the other way through PngReader. Premultiplied
 * colour in the bitmap and straight colour in the file are converted pixel by pixel in both
 * directions.
 */
#include "platform/gdi/PngDump.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngReader.h"

namespace gdi {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path, PngAlpha alpha) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // One row of RGBA bytes, reused for each y. It is built before setjmp, so a jump out of libpng
    // does not skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 4);
    // With no error callback given, libpng reports a failure by jumping back here, and setjmp then
    // returns non-zero. Code after this point must not create objects that need a destructor,
    // because the jump would pass over them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            Pixel p = bitmap.GetPixel(x, y);
            // Opaque copies the stored channels as they are, without dividing by alpha.
            Color c =
                alpha == PngAlpha::Opaque ? Color{PixelR(p), PixelG(p), PixelB(p), 255} : Unpremultiply(p);
            png_byte* o = &row[static_cast<std::size_t>(x) * 4];
            o[0] = c.r;
            o[1] = c.g;
            o[2] = c.b;
            o[3] = c.a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(HBITMAP bitmap, const std::string& path, PngAlpha alpha) {
    Bitmap* b = BitmapFromHandle(bitmap);
    return b && WritePng(*b, path, alpha);
}

bool WritePng(HDC dc, const std::string& path, PngAlpha alpha) {
    Bitmap* b = GetDCBitmap(dc);
    return b && WritePng(*b, path, alpha);
}

std::unique_ptr<Bitmap> ReadPng(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(path);
    if (!bytes || !IsPng(*bytes))
        return nullptr;
    // Through the bounded reader: a header that asks for more pixels than a
    // bitmap may hold, or than the file's data can fill, is refused before
    // anything is allocated.
    PngReader png(*bytes);
    // The limit is counted in pixels, so the byte limit is divided by the 4 bytes of each one.
    if (png.ReadHeader(static_cast<int64_t>(MaxBitmapBytes / 4)) != base::Refusal::None)
        return nullptr;
    std::unique_ptr<Bitmap> result = Bitmap::Create(png.Width(), png.Height(), 32);
    if (!result)
        return nullptr;
    // The row pointers lead into the bitmap itself, so libpng decodes there without a second
    // buffer.
    std::vector<uint8_t*> rows(static_cast<std::size_t>(png.Height()));
    for (int32_t y = 0; y < png.Height(); ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<uint8_t*>(result->Row32(y));
    if (!png.ReadRows(rows))
        return nullptr;
    // The rows came straight, blue first: premultiplied in place.
    for (int32_t y = 0; y < png.Height(); ++y) {
        Pixel* row = result->Row32(y);
        const uint8_t* straight = rows[static_cast<std::size_t>(y)];
        for (int32_t x = 0; x < png.Width(); ++x) {
            const uint8_t* i = straight + static_cast<std::size_t>(x) * 4;
            // The four bytes are read before the pixel over them is stored, which is what lets the
            // conversion run in place.
            row[x] = Premultiply({i[2], i[1], i[0], i[3]});
        }
    }
    return result;
}

} // namespace gdi
