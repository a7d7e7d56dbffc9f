// The GDI+ layer's picture decoding on arbitrary bytes, from a stream: what
// loads reports its bounds and format, locks as premultiplied pixels, encodes
// as PNG and decodes again at its size, and turns; when the session ends no
// object and no drawing handle is left. Each input runs as given and with its
// PNG chunk CRCs made right (Checksums.h); pictures its data could make
// larger than 2^18 pixels are left out, to keep each run fast.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GdiBalance.h"
#include "platform/gdiplus/GdiPlus.h"

namespace gp = gdiplus;
using fuzzsupport::Require;

namespace {

// The class identifier of the PNG encoder.
CLSID PngEncoder() {
    UINT count = 0, size = 0;
    Require(gp::GdipGetImageEncodersSize(&count, &size) == gp::Ok && count > 0, "there are encoders");
    // The size is in bytes and also covers the strings that the records point to, so it is rounded
    // up to whole records: were a record 100 bytes, 1050 bytes would take (1050 + 99) / 100 = 11
    // of them. The MimeType pointers read below are good only while this buffer lives.
    std::vector<gp::ImageCodecInfo> buffer((size + sizeof(gp::ImageCodecInfo) - 1) /
                                           sizeof(gp::ImageCodecInfo));
    Require(gp::GdipGetImageEncoders(count, size, buffer.data()) == gp::Ok, "the encoders can be listed");
    for (UINT i = 0; i < count; ++i) {
        const std::u16string_view mime(reinterpret_cast<const char16_t*>(buffer[i].MimeType),
                                       static_cast<std::size_t>(lstrlenW(buffer[i].MimeType)));
        if (mime == u"image/png")
            return buffer[i].Clsid;
    }
    // Reached only when no listed encoder has the PNG type.
    Require(false, "there is a PNG encoder");
    return {};
}

// One run over one form of the input. Both images must be disposed of before the end, as the entry
// point counts live objects after the shutdown.
void Exercise(std::span<const uint8_t> bytes) {
    IStream stream(bytes);
    gp::GpImage image;
    // A refusal is a proper outcome for arbitrary bytes, so it ends the run without a failure.
    if (gp::GdipLoadImageFromStream(&stream, &image) != gp::Ok)
        return;
    UINT width = 0, height = 0;
    Require(gp::GdipGetImageWidth(image, &width) == gp::Ok &&
                gp::GdipGetImageHeight(image, &height) == gp::Ok && width > 0 && height > 0,
            "a loaded picture has a size");
    gp::GpRectF bounds;
    gp::GpUnit unit{};
    // Comparing floats for equality is sound here: a float holds whole numbers exactly up to 2^24,
    // and the sides stay within 2^18.
    Require(gp::GdipGetImageBounds(image, &bounds, &unit) == gp::Ok &&
                bounds.Width == static_cast<float>(width) && bounds.Height == static_cast<float>(height),
            "a loaded picture's bounds are its size");
    gp::PixelFormat format = 0;
    Require(gp::GdipGetImagePixelFormat(image, &format) == gp::Ok, "a loaded picture has a format");

    const gp::GpBitmap bitmap(image);
    gp::BitmapData locked;
    // The null rectangle locks the whole picture. At four bytes a pixel, a row 5 pixels wide needs
    // a stride of at least 20.
    Require(gp::GdipBitmapLockBits(bitmap, nullptr, gp::ImageLockModeRead, gp::PixelFormat32bppPARGB,
                                   &locked) == gp::Ok,
            "a loaded picture locks");
    Require(locked.Width == width && locked.Height == height && locked.Scan0 != nullptr &&
                locked.Stride >= static_cast<INT>(4 * width),
            "the locked rows are the picture's");
    // Rows are stepped by the stride, as they may be padded, and only the first width pixels of
    // each are looked at. The stride check above also rules out a negative stride, which the cast
    // to size_t would turn into a huge offset.
    for (UINT y = 0; y < height; ++y)
        Require(fuzzsupport::PremultipliedPixels(static_cast<const uint8_t*>(locked.Scan0) +
                                                     static_cast<std::size_t>(y) *
                                                         static_cast<std::size_t>(locked.Stride),
                                                 width),
                "locked premultiplied pixels are premultiplied");
    Require(gp::GdipBitmapUnlockBits(bitmap, &locked) == gp::Ok, "the lock ends");

    IStream encoded;
    const CLSID png = PngEncoder();
    Require(gp::GdipSaveImageToStream(image, &encoded, &png, nullptr) == gp::Ok,
            "a loaded picture encodes as PNG");
    // Saving leaves the position behind the written bytes, and the decoder has to start at the
    // first one.
    Require(encoded.Seek(0, STREAM_SEEK_SET, nullptr) == S_OK, "the encoded stream rewinds");
    gp::GpImage again;
    Require(gp::GdipLoadImageFromStream(&encoded, &again) == gp::Ok, "the PNG encoding decodes");
    UINT againWidth = 0, againHeight = 0;
    // These two results need no check of their own: the sizes start at 0, which can't equal the
    // nonzero width and height.
    gp::GdipGetImageWidth(again, &againWidth);
    gp::GdipGetImageHeight(again, &againHeight);
    Require(againWidth == width && againHeight == height, "the PNG encoding decodes at the picture's size");
    // The turn changes the picture in place: 30 by 20 becomes 20 by 30, so the new width is the
    // old height.
    Require(gp::GdipImageRotateFlip(again, gp::Rotate90FlipX) == gp::Ok, "a decoded picture turns");
    gp::GdipGetImageWidth(again, &againWidth);
    Require(againWidth == height, "a quarter turn swaps the sides");
    Require(gp::GdipDisposeImage(again) == gp::Ok, "the decoded picture goes");
    Require(gp::GdipDisposeImage(image) == gp::Ok, "the loaded picture goes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Taken before the session starts and checked after it ends, so that the handles of the
    // session itself are counted too.
    const fuzzsupport::GdiBalance balance;
    gp::ULONG_PTR token = 0;
    const gp::GdiplusStartupInput input;
    Require(gp::GdiplusStartup(&token, &input, nullptr) == gp::Ok, "a session starts");
    if (fuzzsupport::PictureSizesWithin({data, size}))
        fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    gp::GdiplusShutdown(token);
    Require(gp::LiveSessionCount() == 0 && gp::LiveObjectCount() == 0, "nothing outlives the session");
    balance.Check();
    return 0;
}
