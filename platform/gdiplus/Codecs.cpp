// Picture decoding and the PNG and JPEG encoders.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/ByteReader.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/PictureDecoders.h"
#include "platform/gdi/PngReader.h"
#include "platform/gdiplus/Internal.h"

// After the platform headers: jpeglib defines TRUE and FALSE as macros.
#include <jpeglib.h>
#include <png.h>

namespace gdiplus::detail {

namespace {

// Decodes straight into the new image's own memory and premultiplies it in place, so no second
// pixel buffer is needed. The image is handed over only at the very end; a failure on the way
// leaves the caller's pointer as it was. An allocation that throws is caught in DecodePicture.
Status DecodePng(std::span<const uint8_t> bytes, std::unique_ptr<ImageObject>& image) {
    gdi::PngReader png(bytes);
    // A picture beyond the layer's limit is out of memory; one larger than
    // the file's compressed data can give is a damaged file. Both are refused
    // before anything is allocated for them.
    switch (png.ReadHeader(static_cast<int64_t>(MaxPixels))) {
    case base::Refusal::None:
        break;
    case base::Refusal::OutOfMemory:
        return OutOfMemory;
    case base::Refusal::TooLarge:
        // The reader's one refusal covers two cases, told apart by the pixel count. The factors
        // are widened to 64 bits first, since 65536 x 65536 would wrap to 0 in 32 bits and look
        // small.
        return uint64_t(png.Width()) * uint64_t(png.Height()) > MaxPixels ? OutOfMemory : GenericError;
    default:
        return GenericError;
    }
    // The format passed here follows the file's alpha channel, but the loop below walks four bytes
    // per pixel in both cases.
    std::unique_ptr<ImageObject> object =
        NewOwnedImage(png.Width(), png.Height(), png.HasAlpha() ? PixelFormat32bppARGB : PixelFormat24bppRGB);
    if (!object)
        return OutOfMemory;
    // The reader takes one pointer per row, so the image's stride stays out of its concern.
    std::vector<uint8_t*> rows(static_cast<std::size_t>(png.Height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = object->scan0 + static_cast<std::ptrdiff_t>(y) * object->stride;
    if (!png.ReadRows(rows))
        return GenericError;
    uint8_t* p = object->scan0;
    for (std::size_t i = 0, n = object->owned.size() / 4; i < n; ++i, p += 4) {
        // The bytes lie as blue, green, red, alpha with straight colour, while the image holds
        // premultiplied pixels. Red 255 at alpha 128 becomes about 128.
        gdi::Pixel v = gdi::Premultiply(gdi::Color{p[2], p[1], p[0], p[3]});
        std::memcpy(p, &v, 4);
    }
    image = std::move(object);
    return Ok;
}

// Gives the format reported for a BMP of this depth. Depths without a case, 16 for example, report
// 32bppRGB.
PixelFormat IndexedFormat(int bits) {
    switch (bits) {
    case 1:
        return PixelFormat1bppIndexed;
    case 4:
        return PixelFormat4bppIndexed;
    case 8:
        return PixelFormat8bppIndexed;
    case 24:
        return PixelFormat24bppRGB;
    default:
        return PixelFormat32bppRGB;
    }
}

// A decoded bitmap of the picture loader; 32-bit BMP rows have no alpha.
// `transparentIndex` >= 0 makes that index transparent.
std::unique_ptr<ImageObject> FromLoaderBitmap(const gdi::Bitmap& bitmap, PixelFormat reported,
                                              int transparentIndex = -1) {
    // The reported format is only a label for the source: an 8-bit GIF is still expanded to full
    // colour pixels below. Null from here means the image could not be allocated, which
    // DecodePicture turns into OutOfMemory.
    std::unique_ptr<ImageObject> object = NewOwnedImage(bitmap.Width(), bitmap.Height(), reported);
    if (!object)
        return nullptr;
    const bool indexed = bitmap.BitsPerPixel() <= 8;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            gdi::Pixel v;
            if (indexed && transparentIndex >= 0 &&
                bitmap.GetIndex(x, y) == static_cast<uint32_t>(transparentIndex)) {
                // A premultiplied transparent pixel has zero colour as well as zero alpha.
                v = 0;
            } else {
                v = bitmap.GetPixel(x, y);
                // The fourth byte of a 32-bit row is undefined as alpha, so it is forced to
                // opaque; otherwise a zero there would make the picture invisible.
                if (bitmap.BitsPerPixel() == 32)
                    v |= 0xFF000000u;
            }
            object->Set(x, y, v);
        }
    }
    return object;
}

} // namespace

// The format is found from the bytes, not from a file name. The image is reset first and set only
// on success, so it is non-null exactly when the status is Ok.
Status DecodePicture(std::span<const uint8_t> bytes, std::unique_ptr<ImageObject>& image) {
    image.reset();
    if (bytes.size() > MaxInputBytes)
        return OutOfMemory;
    try {
        container::LoaderLimits limits;
        limits.maxPixels = MaxPixels;
        limits.maxInputBytes = MaxInputBytes;
        switch (container::DetectPictureFormat(bytes)) {
        case container::PictureFormat::Png:
            return DecodePng(bytes, image);
        case container::PictureFormat::Jpeg: {
            std::unique_ptr<gdi::Bitmap> bitmap = container::DecodeJpeg(bytes, limits);
            if (!bitmap)
                return GenericError;
            image = FromLoaderBitmap(*bitmap, PixelFormat24bppRGB);
            break;
        }
        case container::PictureFormat::Bmp: {
            std::unique_ptr<gdi::Bitmap> bitmap = container::DecodeBmp(bytes, limits);
            if (!bitmap)
                return GenericError;
            image = FromLoaderBitmap(*bitmap, IndexedFormat(bitmap->BitsPerPixel()));
            break;
        }
        case container::PictureFormat::Gif: {
            container::DecodedGif gif = container::DecodeGif(bytes, limits);
            if (!gif.bitmap)
                return GenericError;
            image = FromLoaderBitmap(*gif.bitmap, PixelFormat8bppIndexed, gif.transparentIndex);
            break;
        }
        default:
            return UnknownImageFormat;
        }
    } catch (const base::ErrorInfo&) { // the picture loader's error, or a refused read
        // Exceptions stop here and become a status, because the flat interface reports failures by
        // return value.
        image.reset();
        return GenericError;
    } catch (const base::RefusedInput&) {
        image.reset();
        return GenericError;
    } catch (const std::bad_alloc&) {
        image.reset();
        return OutOfMemory;
    }
    // Reached by the JPEG, BMP and GIF cases; a null image here can only come from
    // FromLoaderBitmap failing to allocate.
    return image ? Ok : OutOfMemory;
}

// Copies the pixels into a tightly packed buffer of straight colour, then has libpng encode it
// twice: once to learn the size, once to write. On failure `out` is left empty.
bool EncodePng(const ImageObject& image, std::vector<uint8_t>& out) {
    out.clear();
    const bool alpha = image.storage == PixelFormat32bppARGB || image.storage == PixelFormat32bppPARGB;
    const int bpp = alpha ? 4 : 3;
    // Rows have no padding: a width of 5 gives 20 bytes with alpha and 15 without. The same stride
    // is passed to libpng below.
    const std::size_t stride = static_cast<std::size_t>(image.width) * bpp;
    std::vector<uint8_t> rows(stride * static_cast<std::size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = rows.data() + stride * static_cast<std::size_t>(y);
        for (int32_t x = 0; x < image.width; ++x, row += bpp) {
            // PNG stores straight colour, so the premultiplication has to be undone before
            // writing.
            gdi::Color c = gdi::Unpremultiply(image.Get(x, y));
            row[0] = c.b;
            row[1] = c.g;
            row[2] = c.r;
            if (alpha)
                row[3] = c.a;
        }
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng's simplified interface refuses a png_image whose version is not set, and the rest of
    // the structure must start as zero.
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the bytes needed in `size`.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rows.data(), static_cast<png_int_32>(stride),
                                   nullptr)) {
        png_image_free(&png);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rows.data(), static_cast<png_int_32>(stride),
                                   nullptr)) {
        png_image_free(&png);
        out.clear();
        return false;
    }
    // The second call sets `size` to the bytes it really wrote, so the vector is cut to that.
    out.resize(size);
    return true;
}

namespace {

// The manager must stay the first member: libjpeg knows only its address, and JpegErrorExit casts
// that address back to the whole structure to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, and its default one ends the process. The
// jump lands at the setjmp in CompressRgb, which then sees 1.
void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Replaces the default output, which prints messages to stderr.
void JpegSilent(j_common_ptr) {}

// Kept free of objects with destructors between setjmp and longjmp.
bool CompressRgb(const uint8_t* rgb, int width, int height, int quality, unsigned char** data,
                 unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegSilent;
    // Set before the first libjpeg call that can fail. Any later error, such as a size libjpeg
    // rejects, comes back here, and the compressor's memory is released.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, data, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it has to be set before this call, and the quality
    // after it, as the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg advances next_scanline itself with each row written. At width 100, row 2 starts
        // at byte 600. The cast only satisfies the older signature; the row is not modified.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * 3 * width);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

// Unpacks the image to rows of three bytes and leaves the compression to CompressRgb. That split
// keeps the vector out of the function that longjmp returns to.
bool EncodeJpeg(const ImageObject& image, int quality, std::vector<uint8_t>& out) {
    out.clear();
    // Alpha is dropped: each pixel keeps its straight colour.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                             3);
    uint8_t* p = rgb.data();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x, p += 3) {
            gdi::Color c = gdi::Unpremultiply(image.Get(x, y));
            // Red comes first here, matching JCS_RGB, unlike the blue-first rows of EncodePng.
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    // A null pointer and zero size make jpeg_mem_dest allocate its own buffer with malloc, so the
    // result is copied out and released with free, not delete.
    unsigned char* data = nullptr;
    unsigned long size = 0;
    bool done = CompressRgb(rgb.data(), image.width, image.height, quality, &data, &size);
    if (done && data)
        out.assign(data, data + size);
    std::free(data);
    return done && !out.empty();
}

} // namespace gdiplus::detail
