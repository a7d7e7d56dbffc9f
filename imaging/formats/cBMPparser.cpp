/*
 * Turns BMP data, loader pictures and bitmap handles into the image object's 32-bit pixels, and
 * writes such an image out again as a 24- or 32-bit BMP. Loading first tries to copy an
 * uncompressed 32-bit file row by row; where that does not apply, the loader makes a picture from
 * the same bytes and the converter draws it. Both routes size the image with InitializeDIB before
 * touching its rows, and set the alpha class and source type last. Loading can record a refusal
 * reason, while saving reports failure just by returning false.
 */
#include "imaging/formats/cBMPparser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/base/ScreenUnits.h"

namespace pixmora::formats {

// HIMETRIC counts 2540 units to the inch and twips 1440, so the value becomes twips first and
// pixels second. At 15 twips per pixel, 2540 gives 1440 twips and 96 pixels, and 1000 gives 37.8,
// rounded to 38.
int32_t cBMPparser::HimetricToPixels(int32_t value, bool horizontal) {
    const double twipsPerPixel = base::TwipsPerPixel(horizontal ? base::Axis::X : base::Axis::Y);
    return static_cast<int32_t>(NearestEven(value * 1440.0 / 2540.0 / twipsPerPixel));
}

bool cBMPparser::LoadStream(std::span<const uint8_t> bytes, FormatImage& image, int32_t streamStart,
                            int32_t streamLength, IPictureLoader& loader) {
    const std::span<const uint8_t> file = StreamView(bytes, streamStart, streamLength);
    ClearRefusal();
    if (file.empty())
        return Refused(base::Refusal::Truncated);
    int32_t bitsPerPixel = 0;
    try {
        // The 34 bytes reach to the end of the compression field at offset 30, the last one read
        // here. Shorter data, or data without the "BM" mark, goes straight to the loader.
        if (file.size() >= 34 && file[0] == 'B' && file[1] == 'M') {
            const uint32_t pixelOffset = In(file).U32At(10);
            const auto width = static_cast<int32_t>(In(file).U32At(18));
            const auto height = static_cast<int32_t>(In(file).U32At(22));
            bitsPerPixel = In(file).U16At(28);
            const uint32_t compression = In(file).U32At(30);
            // Such a size ends the load here; the loader is not asked to try the file.
            if (width < 1 || height == 0)
                return false;
            // A negative height marks a top-down file. The absolute value is taken in 64 bits
            // because that of -2147483648 does not fit in 32; the INT32_MAX test below then turns
            // that height away.
            const int64_t rows = std::abs(static_cast<int64_t>(height));
            const int64_t rowLength = base::DibStride(width, 32);
            // rows × rowLength is formed only once it is known to be below
            // the span's size, so it cannot overflow.
            if (bitsPerPixel == 32 && compression == 0 && rows <= INT32_MAX &&
                static_cast<uint64_t>(rows) <= file.size() / static_cast<uint64_t>(rowLength) &&
                In(file).Has(pixelOffset, static_cast<uint64_t>(rows) * static_cast<uint64_t>(rowLength)) &&
                image.InitializeDIB(width, static_cast<int32_t>(rows))) {
                const auto h = static_cast<int32_t>(rows);
                for (int32_t k = 0; k < h; ++k) {
                    // Bottom-up files store memory row k as their row k; a
                    // top-down file's row k is the image's row k from the top.
                    const uint8_t* src = file.data() + pixelOffset +
                                         static_cast<std::size_t>(k) * static_cast<std::size_t>(rowLength);
                    uint8_t* dst = height > 0 ? image.MemRow(k) : image.TopRow(k);
                    std::memcpy(dst, src, static_cast<std::size_t>(rowLength));
                }
                AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
                eImageFormat type = eImageFormat::imgBitmap;
                ClassifyAlpha(image, true, alpha, type);
                image.SetAlpha(alpha);
                image.SetImageType(type);
                return true;
            }
        }
        // Also reached by a 32-bit bitmap that failed one of the tests above, for example because
        // its rows run past the end of the data. The loader gets the whole view, headers included.
        std::unique_ptr<IPictureSource> picture = loader.BytesToPicture(file);
        if (!picture) {
            // The loader's own reason takes precedence; NotThisFormat stands in when it gave none.
            const base::Refusal why = loader.RefusalReason();
            return Refused(why == base::Refusal::None ? base::Refusal::NotThisFormat : why);
        }
        return ConvertstdPicTo32bpp(picture.get(), nullptr, image, bitsPerPixel) ||
               Refused(base::Refusal::TooLarge);
    } catch (const base::RefusedInput& e) {
        return Refused(e.Reason());
    } catch (const std::bad_alloc&) {
        return Refused(base::Refusal::OutOfMemory);
    }
}

bool cBMPparser::ConvertstdPicTo32bpp(const IPictureSource* picture, const IBitmapSource* handle,
                                      FormatImage& image, int32_t /*bitCount*/) {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    if (picture == nullptr) {
        if (handle == nullptr || !handle->Describe(width, height, bitsPerPixel))
            return false;
        // A handle may describe itself with a negative height, but the image needs a plain row
        // count.
        height = height < 0 ? -height : height;
    } else {
        if (picture->Type() == PictureKind::None)
            return false;
        width = HimetricToPixels(picture->HimetricWidth(), true);
        height = HimetricToPixels(picture->HimetricHeight(), false);
    }
    // A picture of no pixels leaves nothing to draw into.
    if (!image.InitializeDIB(width, height))
        return false;
    if (picture == nullptr) {
        bool copied = false;
        // Just a 32-bit source can bring alpha of its own, so only that depth is copied. If the
        // copy fails the bitmap is drawn instead, and the depth is set to 0 so that the alpha
        // bytes are then forced to 255 rather than classified.
        if (bitsPerPixel == 32)
            copied = handle->Copy32(image);
        if (!copied) {
            handle->Draw(image);
            bitsPerPixel = 0;
        }
        if (bitsPerPixel == 32) {
            AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
            eImageFormat type = eImageFormat::imgBitmap;
            ClassifyAlpha(image, true, alpha, type);
            image.SetAlpha(alpha);
            image.SetImageType(type);
        } else {
            auto& px = image.Pixels();
            for (std::size_t i = 3; i < px.size(); i += 4)
                px[i] = 255;
            image.SetAlpha(AlphaTypeEnum::AlphaNone);
            image.SetImageType(eImageFormat::imgBitmap);
        }
        return true;
    }
    const PictureKind kind = picture->Type();
    const bool metafile = kind == PictureKind::Metafile || kind == PictureKind::EnhancedMetafile;
    auto& px = image.Pixels();
    // Marks every pixel before drawing. The loop after Render takes a fourth byte that is still
    // 255 as "not drawn on", so this fill must come first and relies on Render changing that byte
    // wherever it draws.
    if (metafile)
        std::fill(px.begin(), px.end(), uint8_t{255});
    picture->Render(image);
    if (metafile) {
        bool anyClear = false;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            // Untouched pixels become fully transparent and drawn ones opaque. One untouched pixel
            // is enough to class the whole image as AlphaSimple.
            if (px[i + 3] == 255) {
                std::memset(&px[i], 0, 4);
                anyClear = true;
            } else {
                px[i + 3] = 255;
            }
        }
        image.SetAlpha(anyClear ? AlphaTypeEnum::AlphaSimple : AlphaTypeEnum::AlphaNone);
    } else {
        for (std::size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
        image.SetAlpha(AlphaTypeEnum::AlphaNone);
    }
    // The kind's number is used directly as the image type, so PictureKind values must stay equal
    // to those of eImageFormat.
    image.SetImageType(static_cast<eImageFormat>(static_cast<int32_t>(kind)));
    return true;
}

bool cBMPparser::SaveAsBMP(const FormatImage& image, const std::u16string& fileName,
                           std::vector<uint8_t>& bytes, bool KeepPreMultipliedPixels,
                           int32_t TransparentFillColor) {
    if (!image.HasDIB())
        return false;
    try {
        AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
        eImageFormat type = eImageFormat::imgBitmap;
        // Classifies the pixels afresh instead of using the alpha class stored in the image. An
        // opaque image sets neither keep32 nor flatten and is written as plain 24-bit rows.
        ClassifyAlpha(image, alpha, type);
        const bool keep32 = alpha != AlphaTypeEnum::AlphaNone && KeepPreMultipliedPixels;
        const bool flatten = alpha != AlphaTypeEnum::AlphaNone && !KeepPreMultipliedPixels;
        const int32_t w = image.Width();
        const int32_t h = image.Height();
        const int bits = keep32 ? 32 : 24;
        // Includes the padding to 4 bytes: a 24-bit row of 3 pixels holds 9 bytes and takes 12.
        const auto rowLength = static_cast<std::size_t>(base::DibStride(w, bits));
        const std::size_t imageSize = rowLength * static_cast<std::size_t>(h);
        // The file size field has 32 bits and must hold the pixel bytes plus the 54 header bytes.
        if (imageSize > 0xFFFFFFFFu - 54)
            return false;
        // The colour reference has red in its low byte while the file stores blue first, so the
        // order is reversed: 0x0000FF, pure red, becomes {0, 0, 255}.
        const uint8_t fill[3] = {static_cast<uint8_t>(TransparentFillColor >> 16),
                                 static_cast<uint8_t>(TransparentFillColor >> 8),
                                 static_cast<uint8_t>(TransparentFillColor)};
        std::vector<uint8_t> out;
        out.reserve(54 + imageSize);
        out.push_back('B');
        out.push_back('M');
        PutLe32(out, static_cast<uint32_t>(54 + imageSize));
        PutLe32(out, 0);
        PutLe32(out, 54);
        PutLe32(out, 40);
        PutLe32(out, static_cast<uint32_t>(w));
        // A positive height declares bottom-up rows, which is the order in which MemRow delivers
        // them below.
        PutLe32(out, static_cast<uint32_t>(h));
        PutLe16(out, 1);
        PutLe16(out, static_cast<uint32_t>(bits));
        PutLe32(out, 0);
        PutLe32(out, static_cast<uint32_t>(imageSize));
        // Zeroes the last four info header fields, which completes its 40 bytes. The resize after
        // it zeroes the pixel area, so row padding needs no separate write.
        out.insert(out.end(), 16, 0);
        out.resize(54 + imageSize, 0);
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* src = image.MemRow(r);
            uint8_t* dst = out.data() + 54 + rowLength * static_cast<std::size_t>(r);
            if (keep32) {
                std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
                continue;
            }
            for (int32_t x = 0; x < w; ++x, src += 4, dst += 3) {
                const uint32_t a = src[3];
                if (!flatten || a == 255) {
                    std::memcpy(dst, src, 3);
                } else if (a == 0) {
                    std::memcpy(dst, fill, 3);
                } else {
                    // The source is already multiplied by alpha, so just the fill is scaled. With
                    // alpha 128, source 100 and fill 255 the result is 100 + 127 = 227. The cap
                    // matters for a colour byte larger than its alpha: 200 would give 327.
                    for (int c = 0; c < 3; ++c)
                        dst[c] =
                            static_cast<uint8_t>(std::min<uint32_t>(255, src[c] + fill[c] * (255 - a) / 255));
                }
            }
        }
        // The caller's vector is replaced only once the output is complete, so a failure leaves
        // its old contents.
        if (fileName.empty()) {
            bytes.swap(out);
            return true;
        }
        return WriteWholeFile(fileName, out);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace pixmora::formats
