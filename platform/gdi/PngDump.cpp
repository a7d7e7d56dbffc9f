#include "platform/gdi/PngDump.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"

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
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 4);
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
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    std::unique_ptr<Bitmap> result;
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX ||
        static_cast<uint64_t>(w) * h > MaxBitmapBytes / 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    result = Bitmap::Create(static_cast<int32_t>(w), static_cast<int32_t>(h), 32);
    if (!result) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    row.resize(png_get_rowbytes(png, info));
    if (row.size() < static_cast<std::size_t>(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        Pixel* out = result->Row32(static_cast<int32_t>(y));
        for (png_uint_32 x = 0; x < w; ++x) {
            const png_byte* i = &row[static_cast<std::size_t>(x) * 4];
            out[x] = Premultiply({i[0], i[1], i[2], i[3]});
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace gdi
