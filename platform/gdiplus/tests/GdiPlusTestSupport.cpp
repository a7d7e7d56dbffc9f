/*
 * Lets tests build and inspect bitmaps through the same public calls they examine, and gives them
 * picture files that do not come from the layer's own codecs. Pixels go in through a write lock
 * and come out through a read lock, both in 32bppPARGB, so no conversion blurs a comparison. The
 * PNG and JPEG helpers drive libpng and libjpeg on memory buffers. Failures in the bitmap helpers
 * are recorded as test failures rather than thrown.
 */
#include "platform/gdiplus/tests/GdiPlusTestSupport.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include "platform/base/Text.h"

namespace gptest {

// pixels must hold width * height values, which is not checked. The caller must dispose of the
// bitmap, or SessionTest's TearDown finds it alive.
GpBitmap MakeBitmap(int width, int height, const Pixels& pixels) {
    GpBitmap bitmap;
    // Stride 0 is accepted because a null scan0 makes the layer allocate the rows itself.
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &bitmap), Ok);
    BitmapData data;
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
    for (int y = 0; y < height; ++y) {
        // Rows are placed by data.Stride, while the source list is packed with width pixels to a
        // row.
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + y * data.Stride, pixels.data() + y * width,
                    width * 4u);
    }
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
    return bitmap;
}

// Takes the size as the image appears, so after a quarter turn the rows have the new width. A
// refused lock gives an empty list and a test failure.
Pixels ReadPixels(GpImage image) {
    UINT width = 0, height = 0;
    EXPECT_EQ(GdipGetImageWidth(image, &width), Ok);
    EXPECT_EQ(GdipGetImageHeight(image, &height), Ok);
    Pixels pixels(width * height);
    BitmapData data;
    if (GdipBitmapLockBits(GpBitmap(image), nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) {
        ADD_FAILURE() << "lock failed";
        return {};
    }
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + y * width, static_cast<uint8_t*>(data.Scan0) + y * data.Stride,
                    width * 4u);
    }
    // Needed even after reading: while the lock is in force, a further lock or a rotation returns
    // WrongState.
    EXPECT_EQ(GdipBitmapUnlockBits(GpBitmap(image), &data), Ok);
    return pixels;
}

// Asks for the size first, then fills a buffer of that size. clsid is written only when a match is
// found.
bool EncoderFor(const std::u16string& mime, CLSID* clsid) {
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0)
        return false;
    // size counts bytes and need not be a multiple of the struct, so one element is added: room
    // for two and a half structs gives three.
    std::vector<ImageCodecInfo> buffer(size / sizeof(ImageCodecInfo) + 1);
    if (GdipGetImageEncoders(count, size, buffer.data()) != Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (base::Utf16ToUtf8(buffer[i].MimeType) == base::Utf16ToUtf8(mime)) {
            *clsid = buffer[i].Clsid;
            return true;
        }
    }
    return false;
}

// Uses libpng's simplified interface, which wants the struct zeroed and its version set before the
// first call.
Bytes ReferencePng(int width, int height, const Bytes& rgba) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out the size; the next one writes the file and
    // sets size to the bytes used.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), width * 4, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), width * 4, nullptr));
    out.resize(size);
    return out;
}

Bytes ReferenceRgbaPng(const RgbaPng& picture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it must be set before the write
    // calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed to write";
        return {};
    }
    // The callback captures nothing, as libpng takes a plain function pointer; it reaches out
    // through the io pointer instead.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, PNG_COLOR_TYPE_RGB_ALPHA,
                 picture.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Must precede png_write_info, which writes the chunks that come before the pixels.
    if (picture.gamma > 0)
        png_set_gAMA(png, info, picture.gamma);
    png_write_info(png, info);
    // Four channels of one or two bytes: a row of 3 pixels at depth 16 takes 24 bytes. samples
    // must hold height such rows.
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4 * (picture.depth / 8);
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(picture.samples.data() + rowBytes * y));
    // Takes the whole picture at once and makes the interlace passes itself, so the rows are given
    // in plain order.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes ReferenceJpeg(int width, int height, const Bytes& rgb, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal libjpeg error, so such an error stops the
    // whole test run.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // With data null, libjpeg allocates and grows the buffer. data and size are final only after
    // jpeg_finish_compress, and the buffer is freed here after copying.
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so the input fields must be set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + info.next_scanline * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(data, data + size);
    free(data);
    return out;
}

// Returns packed top-down rows of 3 bytes per pixel, with no padding.
Bytes ReferenceJpegDecode(const Bytes& jpeg, int* width, int* height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Must follow jpeg_read_header, which sets the default output space, and precede
    // jpeg_start_decompress, which fixes the output size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = info.output_width;
    *height = info.output_height;
    Bytes rgb(static_cast<std::size_t>(*width) * *height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + info.output_scanline * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

// Only builds the name. Equal names give equal paths within a process, so tests that must not
// share a file need different names.
std::u16string TempPath(const std::string& name) {
    // The process id keeps parallel runs of other builds apart.
    return base::Utf8ToUtf16(::testing::TempDir() + "gdiplus_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace gptest
