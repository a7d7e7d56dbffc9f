// Loading: the order of the readers, the size limits of files and spans, the
// original bytes kept with SaveFormat, and the picture-object and handle paths,
// with GDI+ on (the bridge double) and off.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/tests/DispatchFixtures.h"
#include "platform/container/Picture.h"
#include "platform/container/Resources.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/BytesInside.h"

namespace {

using namespace pixmora;
using imgtest::Bytes;

// The kinds of input `Encoded` can produce; `Unknown` stands for bytes that none of the image's
// own readers accepts.
enum class Format { PNG, GIF, ICO, BMP, TGA, JPG, Unknown };

// A 4 × 3 opaque picture of distinct colours.
std::unique_ptr<cPixImageEx> Sample() {
    std::vector<imgtest::Quad> px;
    // Quads run blue, green, red, alpha. The last pixel, i = 11, is (220, 90, 77, 255), so the
    // casts lose nothing, and green never falls below 90, which keeps every pixel distinct from
    // black for the icon depth test.
    for (int i = 0; i < 12; ++i)
        px.push_back({static_cast<uint8_t>(20 * i), static_cast<uint8_t>(200 - 10 * i),
                      static_cast<uint8_t>(7 * i), 255});
    auto img = imgtest::MakeImage(4, 3, px, AlphaTypeEnum::AlphaNone);
    // With GDI+ off, the `SaveToStream` calls in `Encoded` do not depend on the codec double,
    // whose encodings are fakes that a real reader could not decode.
    img->SetisGDIplusEnabled(false);
    return img;
}

// Builds the input bytes for a format from `Sample`. The checks are EXPECT because ASSERT returns
// without a value and so cannot be used in a function that returns one; after a failed save the
// function still returns whatever `out` holds.
std::vector<uint8_t> Encoded(Format f) {
    auto img = Sample();
    ByteArray out;
    switch (f) {
    case Format::PNG:
        EXPECT_TRUE(img->SaveToStream_PNG(out));
        break;
    case Format::GIF:
        EXPECT_TRUE(img->SaveToStream_GIF(out));
        break;
    case Format::BMP:
        EXPECT_TRUE(img->SaveToStream_Bitmap(out));
        break;
    case Format::TGA:
        EXPECT_TRUE(img->SaveToStream_TGA(out));
        break;
    case Format::JPG:
        EXPECT_TRUE(img->SaveToStream_JPG(out));
        break;
    case Format::ICO: {
        // An icon file with one entry that holds the PNG.
        std::vector<uint8_t> png = Encoded(Format::PNG);
        // Six header bytes (reserved 0, type 1, one entry), then the start of the entry: width 4,
        // height 3, no palette count, reserved 0, one plane, 32 bits per pixel.
        std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 4, 3, 0, 0, 1, 0, 32, 0};
        const auto n = static_cast<uint32_t>(png.size());
        // Completes the entry with the PNG's size and its offset, both 32-bit little-endian. The
        // offset is 22 because the image follows the 6-byte header and one 16-byte entry; 22 is
        // written as 22, 0, 0, 0.
        for (uint32_t v : {n, 22u})
            for (int b = 0; b < 4; ++b)
                ico.push_back(static_cast<uint8_t>(v >> (8 * b)));
        ico.insert(ico.end(), png.begin(), png.end());
        return ico;
    }
    case Format::Unknown:
        // 80 bytes is above both the 20-byte and the 57-byte minimum tested below, so this input
        // reaches the readers instead of being refused for its length.
        return std::vector<uint8_t>(80, 0x5A);
    }
    return out.data;
}

bool SamePixels(const cPixImageEx& a, const cPixImageEx& b) {
    // The sizes must be compared first: memcmp reads the byte count of `a` from both buffers, 4 ×
    // 3 × 4 = 48 for the sample, and would run past a smaller `b`.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.BitsPointer(), b.BitsPointer(),
                       static_cast<std::size_t>(a.Width() * a.Height() * 4)) == 0;
}

// One row of the reader table: the input, the set-up, and what the load must return and leave
// behind. A row that does not load expects `imgError` as its type.
struct ReaderCase {
    const char* name;
    Format format;
    bool gdiplus; // the double is installed and decodes anything it is given
    eImageVariant library;
    bool loads;
    eImageFormat type;
    int gdiplusLoads; // calls of the double's decoder
};

class Loading : public imgtest::WithFakeCodec {};

class ReaderOrder : public imgtest::WithFakeCodec, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderOrder, TheFirstReaderThatTakesTheDataWins) {
    const ReaderCase& c = GetParam();
    // The double now accepts whatever reaches it, so a count of 0 in `codec.loads` shows that
    // another reader took the data first or that GDI+ was switched off, not that the double
    // refused.
    codec.decodes = true;
    cPixImageEx img(c.library);
    if (!c.gdiplus)
        img.SetisGDIplusEnabled(false);
    // Checks the set-up in both directions. If the double were not in place, the GDI+ rows would
    // stop here rather than pass or fail for the wrong reason.
    ASSERT_EQ(img.isGDIplusEnabled(), c.gdiplus);
    const ByteArray bytes = Bytes(Encoded(c.format));
    EXPECT_EQ(img.LoadPicture_Stream(bytes), c.loads);
    EXPECT_EQ(img.ImageType(), c.type);
    EXPECT_EQ(codec.loads, c.gdiplusLoads);
    // Pixels are compared where the image's own reader decoded a lossless file; the 12 colours fit
    // a GIF palette, so GIF is exact too. JPEG is lossy, and the double returns a picture of its
    // own that is 3 wide instead of 4.
    if (c.loads && !c.gdiplus && c.format != Format::JPG) {
        auto expected = Sample();
        EXPECT_TRUE(SamePixels(img, *expected));
    }
}

// The rows are best read in pairs. TGA bytes give `imgTGA` with GDI+ off, but with it on the
// double takes them first, giving `imgPNG` and one call. The type also tells the two GDI+ steps
// apart: the early one for PNG data leaves `imgBmpARGB`, the later one `imgPNG`, except under
// Quensel. JPEG gives `imgBitmap` and no calls either way, because the picture loader comes before
// that later step. The last argument turns the row name into the test name, so names must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Loading, ReaderOrder,
    ::testing::Values(
        // GDI+ off: each format by its own reader.
        ReaderCase{"PngOwn", Format::PNG, false, eImageVariant::Pixmora, true, eImageFormat::imgPNG, 0},
        ReaderCase{"Gif", Format::GIF, false, eImageVariant::Pixmora, true, eImageFormat::imgGIF, 0},
        ReaderCase{"IconHoldingPng", Format::ICO, false, eImageVariant::Pixmora, true,
                   eImageFormat::imgPNGicon, 0},
        ReaderCase{"Bmp", Format::BMP, false, eImageVariant::Pixmora, true, eImageFormat::imgBitmap, 0},
        ReaderCase{"JpegThroughThePictureLoader", Format::JPG, false, eImageVariant::Pixmora, true,
                   eImageFormat::imgBitmap, 0},
        ReaderCase{"TgaLast", Format::TGA, false, eImageVariant::Pixmora, true, eImageFormat::imgTGA, 0},
        ReaderCase{"UnknownFails", Format::Unknown, false, eImageVariant::Pixmora, false,
                   eImageFormat::imgError, 0},
        ReaderCase{"QuenselHasNoTga", Format::TGA, false, eImageVariant::Quensel, false,
                   eImageFormat::imgError, 0},
        // GDI+ on: asked first for PNG, after GIF, ICO and BMP, before TGA.
        ReaderCase{"PngThroughGdiplus", Format::PNG, true, eImageVariant::Pixmora, true,
                   eImageFormat::imgBmpARGB, 1},
        ReaderCase{"GifBeforeGdiplus", Format::GIF, true, eImageVariant::Pixmora, true, eImageFormat::imgGIF,
                   0},
        ReaderCase{"BmpBeforeGdiplus", Format::BMP, true, eImageVariant::Pixmora, true,
                   eImageFormat::imgBitmap, 0},
        ReaderCase{"PictureLoaderBeforeGdiplus", Format::JPG, true, eImageVariant::Pixmora, true,
                   eImageFormat::imgBitmap, 0},
        ReaderCase{"GdiplusBeforeTga", Format::TGA, true, eImageVariant::Pixmora, true, eImageFormat::imgPNG,
                   1},
        ReaderCase{"GdiplusDecodesAsPng", Format::Unknown, true, eImageVariant::Pixmora, true,
                   eImageFormat::imgPNG, 1},
        ReaderCase{"QuenselKeepsLoaderType", Format::Unknown, true, eImageVariant::Quensel, true,
                   eImageFormat::imgBmpARGB, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, AnErrorOfThePngReaderIsShownAndTheOtherReadersStillRun) {
    codec.decodes = true;
    // The double raises this on the first call; the second call decodes normally, which is why a
    // single message box is expected below.
    codec.raises = base::ErrorInfo(7, u"Out of memory", u"GDI+");
    cPixImageEx img;
    ASSERT_TRUE(img.isGDIplusEnabled());
    EXPECT_TRUE(img.LoadPicture_Stream(Bytes(Encoded(Format::PNG))));
    // ASSERT, because the next line indexes the first box and must not run on an empty list.
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    const auto& box = ui.MessageBoxes()[0];
    EXPECT_EQ(box.text, u"Out of memory");
    // The caption is the library's name, not the source "GDI+" carried by the error.
    EXPECT_EQ(box.caption, u"Pixmora");
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(codec.loads, 2) << "GDI+ is asked again after the other readers";
    // A width of 3 is the double's picture. The image's own PNG reader would have given the
    // sample's 4, so the second GDI+ call supplied the result.
    EXPECT_EQ(img.Width(), 3);
}

// --- size limits -------------------------------------------------------------------

struct SpanCase {
    const char* name;
    eImageVariant library;
    // Bytes asked for, counted from start 10 of a 100-byte array, so at most 90 are available.
    int32_t length;
    bool passed;
};

class SpanLimits : public imgtest::WithFakeCodec, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanLimits, ShortSpansAreRefusedAndLeaveTheImage) {
    const SpanCase& c = GetParam();
    codec.decodes = true;
    cPixImageEx img(c.library);
    // The 7 × 7 image is a marker: a width of 7 afterwards means the load never touched it, while
    // 3 means the double's picture replaced it.
    ASSERT_TRUE(img.InitializeDIB(7, 7));
    const ByteArray bytes = Bytes(std::vector<uint8_t>(100, 0x33));
    // The two 32s fill the size parameters that precede start and length; the icon test below uses
    // them to ask for a 4 × 3 entry.
    EXPECT_EQ(img.LoadPicture_Stream(bytes, 32, 32, 10, c.length), c.passed);
    if (c.passed) {
        // The decoder must receive just the span, not the whole 100-byte array.
        EXPECT_EQ(codec.lastLoadBytes, static_cast<std::size_t>(c.length));
        EXPECT_EQ(img.Width(), 3);
    } else {
        EXPECT_EQ(codec.loads, 0);
        EXPECT_EQ(img.Width(), 7); // refused before the image was emptied
    }
}

// Each limit is tried from both sides where it matters: Pixmora takes 20 bytes but not 19, Quensel
// 57 but not 56. `PastTheEnd` is long enough, but 10 + 91 = 101 exceeds the 100 bytes present, so
// it is refused rather than shortened.
INSTANTIATE_TEST_SUITE_P(Loading, SpanLimits,
                         ::testing::Values(SpanCase{"Pixmora19", eImageVariant::Pixmora, 19, false},
                                           SpanCase{"Pixmora20", eImageVariant::Pixmora, 20, true},
                                           SpanCase{"Tavorin19", eImageVariant::Tavorin, 19, false},
                                           SpanCase{"Quensel56", eImageVariant::Quensel, 56, false},
                                           SpanCase{"Quensel57", eImageVariant::Quensel, 57, true},
                                           SpanCase{"PastTheEnd", eImageVariant::Pixmora, 91, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, SpanStartAndLengthDefaults) {
    codec.decodes = true;
    cPixImageEx img;
    const ByteArray bytes = Bytes(std::vector<uint8_t>(50, 0x33));
    EXPECT_TRUE(img.LoadPicture_Stream(bytes, 32, 32, -8, 0)); // start raised to 0, the rest of the array
    EXPECT_EQ(codec.lastLoadBytes, 50u);
    // Length 0 means up to the end: 50 - 30 = 20 bytes, which is just enough to pass the minimum.
    EXPECT_TRUE(img.LoadPicture_Stream(bytes, 32, 32, 30, 0));
    EXPECT_EQ(codec.lastLoadBytes, 20u);
    // Not a one-dimensional array: refused, except by Quensel's copy.
    ByteArray twoD = ByteArray::TwoD(10, 6);
    // The 10 × 6 array is not refused for being short: its 60 elements exceed both minimums, so
    // the number of dimensions decides.
    EXPECT_FALSE(img.LoadPicture_Stream(twoD));
    cPixImageEx quensel(eImageVariant::Quensel);
    EXPECT_TRUE(quensel.LoadPicture_Stream(twoD));
}

// Files have a higher minimum than spans: a default image accepts a 20-byte span in the test
// above, but needs a file of at least 57 bytes. A refused file leaves the previous image in place.
TEST_F(Loading, FilesOf56BytesAreRefused) {
    codec.decodes = true;
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(7, 7));
    const std::u16string name = FileIn("small.bin");
    WriteBytes(name, std::vector<uint8_t>(56, 0x33));
    EXPECT_FALSE(img.LoadPicture_File(name));
    EXPECT_EQ(codec.loads, 0);
    EXPECT_EQ(img.Width(), 7);
    WriteBytes(name, std::vector<uint8_t>(57, 0x33));
    EXPECT_TRUE(img.LoadPicture_File(name));
    EXPECT_EQ(codec.lastLoadBytes, 57u);
    EXPECT_FALSE(img.LoadPicture_File(FileIn("missing.png")));
    // A PNG file goes to GDI+ by its name first.
    const std::u16string png = FileIn("picture.png");
    WriteBytes(png, Encoded(Format::PNG));
    EXPECT_TRUE(img.LoadPicture_File(png));
    // The recorded name shows that GDI+ was handed the file itself and not bytes read from it
    // beforehand.
    EXPECT_EQ(codec.lastLoadName, png);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgBmpARGB);
    // With GDI+ off the same file goes to the image's own PNG reader, seen in the type `imgPNG`
    // and the sample's width of 4 in place of the double's 3.
    img.SetisGDIplusEnabled(false);
    EXPECT_TRUE(img.LoadPicture_File(png));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgPNG);
    EXPECT_EQ(img.Width(), 4);
}

// --- original bytes --------------------------------------------------------------------

TEST_F(Loading, SaveFormatKeepsExactlyTheImagesBytes) {
    const std::vector<uint8_t> png = Encoded(Format::PNG);
    // The PNG sits behind 5 filler bytes and ahead of 9 more. Keeping the whole array, or starting
    // the copy at 0, would make the comparison below fail.
    const std::vector<uint8_t> around = testsupport::BytesInside(png, 5, 0xEE, 9, 0xEE);
    const ByteArray bytes = Bytes(around);
    cPixImageEx img;
    img.SetisGDIplusEnabled(false);
    ASSERT_TRUE(img.LoadPicture_Stream(bytes, 32, 32, 5, static_cast<int32_t>(png.size()), true));
    ByteArray kept;
    ASSERT_TRUE(img.GetOrginalFormat(kept));
    EXPECT_EQ(kept.data, png);
    // Loading a span must not trim or rewrite the caller's array.
    EXPECT_EQ(bytes.data, around);
    // Loaded again from the kept bytes, it keeps them.
    ASSERT_TRUE(img.LoadPicture_FromOrignalFormat());
    ASSERT_TRUE(img.GetOrginalFormat(kept));
    EXPECT_EQ(kept.data, png);
    // From files: a PNG read from the file and a GIF read through the array.
    for (Format f : {Format::PNG, Format::GIF}) {
        const std::vector<uint8_t> file = Encoded(f);
        const std::u16string name = FileIn("kept.img");
        WriteBytes(name, file);
        // The same image is reused, so each load has to replace the bytes kept by the one before
        // it.
        ASSERT_TRUE(img.LoadPicture_File(name, 32, 32, true));
        ASSERT_TRUE(img.GetOrginalFormat(kept));
        EXPECT_EQ(kept.data, file);
    }
    // Without SaveFormat nothing is kept.
    ASSERT_TRUE(img.LoadPicture_Stream(bytes, 32, 32, 5, static_cast<int32_t>(png.size())));
    // The GIF bytes kept by the last file load must be gone, since they no longer belong to the
    // image. `kept` still held them as well, so the failing call must also clear its output
    // argument.
    EXPECT_FALSE(img.GetOrginalFormat(kept));
    EXPECT_FALSE(kept.HasArray());
}

TEST_F(Loading, AGdiplusDecodeKeepsItsPngEncodingAndLeavesTheCallersBytes) {
    codec.decodes = true;
    cPixImageEx img;
    // 64 bytes that the image's own readers do not take, so the load ends up with the double.
    const std::vector<uint8_t> jpegLike(64, 0x77);
    const ByteArray bytes = Bytes(jpegLike);
    ASSERT_TRUE(img.LoadPicture_Stream(bytes, 32, 32, 0, 0, true));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgPNG);
    EXPECT_EQ(bytes.data, jpegLike);
    ByteArray kept;
    ASSERT_TRUE(img.GetOrginalFormat(kept));
    // What is kept is the double's PNG encoding of the decoded image, not the 64 source bytes.
    // That agrees with the reported type `imgPNG`.
    EXPECT_EQ(kept.data, imgtest::FakeEncoding("GDIPNG", img));
}

TEST_F(Loading, ReloadingWithoutKeptBytesFailsAndKeepsTheImage) {
    cPixImageEx img;
    // With nothing kept, the reload gives up before emptying the image, unlike a load whose data
    // every reader refuses, as in the next test.
    ASSERT_TRUE(img.InitializeDIB(5, 5));
    EXPECT_FALSE(img.LoadPicture_FromOrignalFormat());
    EXPECT_EQ(img.Width(), 5);
}

TEST_F(Loading, AFailedLoadLeavesTheImageEmpty) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(5, 5));
    // The 80 bytes pass the size check, so the old image is emptied before the readers are tried
    // and is not restored when they all fail. `codec.decodes` is left unset here, so the double
    // refuses too.
    EXPECT_FALSE(img.LoadPicture_Stream(Bytes(Encoded(Format::Unknown))));
    EXPECT_EQ(img.Handle(), HBITMAP{});
    EXPECT_EQ(img.ImageType(), eImageFormat::imgError);
    EXPECT_EQ(codec.loads, 1); // GDI+ was asked and refused
}

// An icon file of two PNG entries, both 4 × 3: the sample declared 8 bits
// deep, a black picture declared 32 bits deep.
std::vector<uint8_t> TwoDepthIcon() {
    std::vector<uint8_t> first = Encoded(Format::PNG);
    // Opaque black differs from every pixel of the sample, so one pixel is enough to tell which
    // entry was loaded.
    auto black = imgtest::Filled(4, 3, {0, 0, 0, 255});
    black->SetisGDIplusEnabled(false);
    ByteArray second;
    EXPECT_TRUE(black->SaveToStream_PNG(second));
    // The icon header: reserved 0, type 1, two entries.
    std::vector<uint8_t> ico = {0, 0, 1, 0, 2, 0};
    auto put32 = [&](uint32_t v) {
        for (int b = 0; b < 4; ++b)
            ico.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    const auto n1 = static_cast<uint32_t>(first.size());
    const auto n2 = static_cast<uint32_t>(second.data.size());
    // The 8 is merely the depth declared in the directory; the entry's PNG is the ordinary sample.
    // Size and format match the second entry, which leaves the declared depth as the way to
    // choose.
    ico.insert(ico.end(), {4, 3, 0, 0, 1, 0, 8, 0});
    put32(n1);
    // The first image starts after the 6-byte header and two 16-byte entries: 6 + 32 = 38. The
    // second follows it directly, at 38 + n1, so the images must be appended in the same order as
    // their entries.
    put32(38);
    ico.insert(ico.end(), {4, 3, 0, 0, 1, 0, 32, 0});
    put32(n2);
    put32(38 + n1);
    ico.insert(ico.end(), first.begin(), first.end());
    ico.insert(ico.end(), second.data.begin(), second.data.end());
    return ico;
}

TEST(LoadIcons, DepthOutsideTheRangeAsksFor32Bits) {
    const ByteArray ico = Bytes(TwoDepthIcon());
    const struct {
        int32_t depth;
        // True when the 8-bit entry, the sample, should be chosen; false when the black 32-bit one
        // should.
        bool sample;
    } cases[] = {{8, true}, {32, false}, {-1, false}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        cPixImageEx img;
        // Asking for 4 × 3 matches both entries, so the last argument, the depth, decides. -1 and
        // 40 are out of range and select the same entry as 32.
        ASSERT_TRUE(img.LoadPicture_Stream(ico, 4, 3, 0, 0, false, c.depth));
        EXPECT_EQ(img.ImageType(), eImageFormat::imgPNGicon);
        EXPECT_EQ(imgtest::PixelOf(img, 1, 0) == imgtest::PixelOf(*Sample(), 1, 0), c.sample);
    }
}

// --- picture objects, handles and resources ------------------------------------------------

HBITMAP TwoByOneBitmap(int bits) {
    auto b = gdi::Bitmap::Create(2, 1, bits);
    // The arguments are alpha, red, green, blue, the reverse of the quad order: this red pixel is
    // read back as {0, 0, 255, 255} and the blue one as {255, 0, 0, 255}.
    b->SetPixel(0, 0, gdi::MakePixel(255, 255, 0, 0));
    b->SetPixel(1, 0, gdi::MakePixel(255, 0, 0, 255));
    return gdi::CreateBitmapHandle(std::move(b));
}

TEST(LoadPictureObjects, BitmapHandleAndPicture) {
    cPixImageEx img;
    img.SetisGDIplusEnabled(false);
    HBITMAP bitmap = TwoByOneBitmap(24);
    // A bare number does not say whether it is a bitmap or an icon, so the load has to find out
    // from the handle itself.
    ASSERT_TRUE(img.LoadPicture_ByHandle(bitmap.value)); // a bare value
    EXPECT_EQ(img.Width(), 2);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgBitmap);
    EXPECT_EQ(imgtest::PixelOf(img, 0, 0), (imgtest::Quad{0, 0, 255, 255}));
    EXPECT_EQ(imgtest::PixelOf(img, 1, 0), (imgtest::Quad{255, 0, 0, 255}));
    // A non-zero object type means that the handle still exists after the load; the picture object
    // below is then built from it.
    EXPECT_NE(GetObjectType(bitmap), 0u); // the caller keeps its handle

    auto picture = std::make_shared<container::Picture>(bitmap, true);
    cPixImageEx other;
    ASSERT_TRUE(other.LoadPicture_StdPicture(picture));
    EXPECT_TRUE(SamePixels(img, other));
    // A null picture fails and also empties the image, which held the loaded bitmap until now.
    EXPECT_FALSE(other.LoadPicture_StdPicture(nullptr));
    EXPECT_EQ(other.Handle(), HBITMAP{});
    EXPECT_FALSE(img.LoadPicture_ByHandle(uint64_t{0}));
}

TEST(LoadPictureObjects, IconHandle) {
    HBITMAP color = TwoByOneBitmap(32);
    auto maskBits = gdi::Bitmap::Create(2, 1, 1);
    HBITMAP mask = gdi::CreateBitmapHandle(std::move(maskBits));
    ICONINFO info;
    info.hbmColor = color;
    info.hbmMask = mask;
    // The icon gets its own copies of both bitmaps, so `color` and `mask` still belong to the test
    // and are deleted separately at the end.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_TRUE(icon);
    cPixImageEx img;
    ASSERT_TRUE(img.LoadPicture_ByHandle(icon));
    EXPECT_EQ(img.Width(), 2);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgIconARGB);
    EXPECT_EQ(imgtest::PixelOf(img, 1, 0), (imgtest::Quad{255, 0, 0, 255}));
    // The same icon as a picture object.
    auto picture = std::make_shared<container::Picture>(CopyIcon(icon), true);
    cPixImageEx other;
    ASSERT_TRUE(other.LoadPicture_StdPicture(picture));
    EXPECT_TRUE(SamePixels(img, other));
    EXPECT_EQ(other.ImageType(), img.ImageType());
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(LoadPictureObjects, Resources) {
    // Static because the entry holds a bare pointer into this vector, and the registered table may
    // be read until the process ends.
    static const std::vector<uint8_t> gif = Encoded(Format::GIF);
    static const container::ResourceEntry entries[] = {{u"CUSTOM", u"LOGO", gif.data(), gif.size()}};
    container::RegisterResources(u"dispatch_test_resources", entries);
    cPixImageEx img;
    img.SetisGDIplusEnabled(false);
    EXPECT_TRUE(img.LoadPicture_Resource(std::u16string(u"LOGO"), std::u16string(u"CUSTOM"),
                                         u"dispatch_test_resources"));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgGIF);
    // The name exists, but under the type "CUSTOM". Name and type must both match, so this lookup
    // fails, as does the unknown name under the right type.
    EXPECT_FALSE(img.LoadPicture_Resource(std::u16string(u"LOGO"), 10, u"dispatch_test_resources"));
    EXPECT_FALSE(img.LoadPicture_Resource(std::u16string(u"NONE"), std::u16string(u"CUSTOM"),
                                          u"dispatch_test_resources"));
}

} // namespace
