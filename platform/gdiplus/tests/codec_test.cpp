// Sessions, loading pictures, encoders and saving, and refused input.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/Files.h"
#include "platform/gdiplus/tests/GdiPlusTestSupport.h"

namespace gptest {
namespace {

using container::MemoryStream;

// 3 × 2, straight RGBA: opaque, half and fully transparent pixels.
const Bytes SampleRgba = {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
                          10,  20, 30, 255, 200, 100, 50, 64,  255, 255, 255, 255};

// Gives the sample as ReadPixels reports it, with colour multiplied by alpha. Four bytes make one
// pixel, so the 24 bytes of SampleRgba become 6 pixels, row by row from the top, as the 3 × 2
// picture needs.
Pixels PremultipliedSample() {
    Pixels p;
    for (std::size_t i = 0; i < SampleRgba.size(); i += 4) {
        p.push_back(gdi::Premultiply(
            gdi::Color{SampleRgba[i], SampleRgba[i + 1], SampleRgba[i + 2], SampleRgba[i + 3]}));
    }
    return p;
}

// A plain TEST without a fixture, because the first call has to find no session running, and the
// session counts below must come from this test's own starts.
TEST(GdiplusSession, CallsNeedARunningSession) {
    GpImageAttributes attributes;
    EXPECT_EQ(GdipCreateImageAttributes(&attributes), GdiplusNotInitialized);

    GdiplusStartupInput input;
    input.GdiplusVersion = 0;
    // A value other than zero, so that the check for 0 proves the refused start wrote to the
    // token.
    ULONG_PTR token = 99;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    EXPECT_EQ(token, 0u);
    // With the version accepted, the background thread flag is the one thing left to refuse. It
    // goes back to FALSE before the starts that have to succeed.
    input.GdiplusVersion = 1;
    input.SuppressBackgroundThread = TRUE;
    GdiplusStartupOutput output;
    EXPECT_EQ(GdiplusStartup(&token, &input, &output), NotImplemented);
    input.SuppressBackgroundThread = FALSE;

    // Two sessions overlap here. The attributes made while both run belong to neither token: they
    // outlive the end of the first session and go when the count of sessions reaches zero.
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    GdiplusShutdown(first);
    EXPECT_EQ(LiveSessionCount(), 1u);
    EXPECT_EQ(LiveObjectCount(), 1u); // the other session still runs
    GdiplusShutdown(second);
    GdiplusShutdown(second); // a second time is ignored
    EXPECT_EQ(LiveSessionCount(), 0u);
    EXPECT_EQ(LiveObjectCount(), 0u); // the last session took the objects along

    // A new session has to run for this check. Without one the call could fail just for the lack
    // of a session, as at the top of the test, and would say nothing about the old handle.
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    EXPECT_EQ(GdipDisposeImageAttributes(attributes), InvalidParameter); // stale handle
    GdiplusShutdown(first);
}

// The text form needs its braces and dashes, and takes hex digits in either case. The id is
// cleared when parsing fails, so a caller can't go on with the value from an earlier success.
TEST(GdiplusClsid, ParsesTheQualityParameter) {
    CLSID id;
    EXPECT_EQ(CLSIDFromString(u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", &id), S_OK);
    EXPECT_EQ(id, EncoderQuality);
    EXPECT_EQ(CLSIDFromString(u"{1d5be4b5-fa4a-452d-9cdd-5db35105e7eb}", &id), S_OK);
    EXPECT_EQ(id, EncoderQuality);
    // The second text has no braces, the third ends in a G, which is no hex digit, and the fourth
    // has an F where the first dash belongs, so its length is still right. On the first pass id
    // still holds EncoderQuality, which makes the check for a cleared id a real one.
    for (const char16_t* bad :
         {u"", u"1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB", u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EG}",
          u"{1D5BE4B5FFA4A-452D-9CDD-5DB35105E7EB}"}) {
        EXPECT_EQ(CLSIDFromString(bad, &id), CO_E_CLASSSTRING);
        EXPECT_EQ(id, CLSID{});
    }
    // The count is in characters without the terminator, and a null pointer counts as an empty
    // text instead of failing.
    EXPECT_EQ(lstrlenW(u"image/png"), 9);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

using GdiplusLoad = SessionTest;

TEST_F(GdiplusLoad, PngFromFileAndFromStreamPosition) {
    const Bytes png = ReferencePng(3, 2, SampleRgba);
    const std::u16string path = TempPath("sample.png");
    ASSERT_TRUE(base::WriteFileBytes(base::ToPath(path), png.data(), png.size()));

    GpImage image;
    ASSERT_EQ(GdipLoadImageFromFile(path.c_str(), &image), Ok);
    GpRectF bounds;
    // Starts as a unit other than the expected one, so that UnitPixel shows the call filled it in.
    GpUnit unit = UnitWorld;
    ASSERT_EQ(GdipGetImageBounds(image, &bounds, &unit), Ok);
    EXPECT_EQ(unit, UnitPixel);
    EXPECT_EQ(bounds.Width, 3);
    EXPECT_EQ(bounds.Height, 2);
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
    EXPECT_EQ(format, PixelFormat32bppARGB);
    // The file holds straight alpha while the pixels come back premultiplied, hence the converted
    // sample as the expected value.
    EXPECT_EQ(ReadPixels(image), PremultipliedSample());
    EXPECT_EQ(GdipDisposeImage(image), Ok);
    base::DeleteFileAt(base::ToPath(path));

    // A stream is read from its position.
    Bytes padded = {1, 2, 3, 4};
    // The four bytes in front are no picture signature. A loader that went back to the start of
    // the stream would meet them first and refuse the data; after the seek to 4 the PNG signature
    // is next.
    padded.insert(padded.end(), png.begin(), png.end());
    MemoryStream stream(padded);
    ASSERT_EQ(stream.Seek(4, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(GdipLoadImageFromStream(&stream, &image), Ok);
    EXPECT_EQ(ReadPixels(image), PremultipliedSample());
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// PNG samples are taken as the file stores them: 16-bit samples by their high
// byte (not as linear light), interlaced rows in their places, and no gamma
// applied, whatever the gAMA chunk says.
struct PngSamplesCase {
    const char* name;
    // Bits per channel, 8 or 16. With 16, the test writes two bytes for each channel, the high one
    // first, as PNG stores them.
    int depth;
    bool interlace;
    // Handed on to the reference writer. The expected pixels don't depend on it, which is the
    // point of the cases that set 1.0.
    double gamma;
};

class GdiplusPngSamples : public SessionTest, public ::testing::WithParamInterface<PngSamplesCase> {};

// Builds the file and the expected pixels from one stream of pseudo-random numbers, so each sample
// can be checked without a second decoder. The seed is fixed, so a failure repeats.
TEST_P(GdiplusPngSamples, AreTakenAsStored) {
    const PngSamplesCase& c = GetParam();
    // Adam7 interlacing works in tiles of 8 × 8. Neither 37 nor 19 is a multiple of 8, so the
    // passes also have to cope with cut tiles at the right and bottom edges.
    RgbaPng picture{37, 19, c.depth, c.interlace, c.gamma, {}};
    Pixels want;
    uint32_t seed = 12345;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        uint8_t rgba[4];
        for (uint8_t& v : rgba) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on
            // every platform. The sample comes from bits 16 to 23, as the lowest bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            v = static_cast<uint8_t>(seed >> 16);
            picture.samples.push_back(v);
            if (c.depth == 16)
                picture.samples.push_back(static_cast<uint8_t>(seed >> 8)); // a low byte that does not count
        }
        // Built from the high bytes alone. If the loader rounded the low byte in, or treated
        // 16-bit samples as linear light, pixels would differ from these.
        want.push_back(gdi::Premultiply(gdi::Color{rgba[0], rgba[1], rgba[2], rgba[3]}));
    }
    const Bytes png = ReferenceRgbaPng(picture);
    MemoryStream stream(png);
    GpImage image;
    ASSERT_EQ(GdipLoadImageFromStream(&stream, &image), Ok);
    const Pixels got = ReadPixels(image);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
    // Has to hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), want.size());
    // Differences are counted and reported once, since a wrong decoder could otherwise print a
    // failure for each of the 37 × 19 = 703 pixels.
    int wrong = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        wrong += got[i] != want[i];
    EXPECT_EQ(wrong, 0) << "of " << want.size() << " pixels";
}

// The name of a case becomes the last part of the test's name. GoogleTest wants these unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, GdiplusPngSamples,
                         ::testing::Values(PngSamplesCase{"Depth16", 16, false, 0},
                                           PngSamplesCase{"Depth16Adam7", 16, true, 0},
                                           PngSamplesCase{"Depth8Adam7", 8, true, 0},
                                           PngSamplesCase{"Depth8Gamma1", 8, false, 1.0},
                                           PngSamplesCase{"Depth16Gamma1", 16, false, 1.0}),
                         [](const ::testing::TestParamInfo<PngSamplesCase>& info) {
                             return info.param.name;
                         });

// JPEG loses detail, so the result is compared with a reference decode of the same bytes and not
// with the source colours. What is tested is the decoder, whatever the encoder did to the
// gradient.
TEST_F(GdiplusLoad, JpegMatchesLibjpegDecode) {
    const int w = 16, h = 8;
    Bytes rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A smooth gradient whose values all fit a byte: red ends at 15 × 16 = 240, green at 7
            // × 32 = 224, and blue falls to 255 - 120 = 135.
            rgb.insert(rgb.end(), {uint8_t(x * 16), uint8_t(y * 32), uint8_t(255 - x * 8)});
        }
    }
    const Bytes jpeg = ReferenceJpeg(w, h, rgb, 90);
    int rw = 0, rh = 0;
    const Bytes expected = ReferenceJpegDecode(jpeg, &rw, &rh);
    MemoryStream stream(jpeg);
    GpImage image;
    ASSERT_EQ(GdipLoadImageFromStream(&stream, &image), Ok);
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
    EXPECT_EQ(format, PixelFormat24bppRGB);
    const Pixels pixels = ReadPixels(image);
    // Guards the loop below, which reads three bytes of the reference for each pixel.
    ASSERT_EQ(pixels.size(), std::size_t(rw * rh));
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(gdi::PixelA(pixels[i]), 255);
        // Keeps the largest difference of any channel in any pixel. Two steps are allowed, because
        // decoders may round the inverse transform and the colour conversion differently.
        worst = std::max({worst, std::abs(gdi::PixelR(pixels[i]) - expected[i * 3]),
                          std::abs(gdi::PixelG(pixels[i]) - expected[i * 3 + 1]),
                          std::abs(gdi::PixelB(pixels[i]) - expected[i * 3 + 2])});
    }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

// Writes a whole BMP file in memory: a 14-byte file header, a 40-byte info header, then the rows.
// The caller gives rows from the top; a positive height means the file stores them from the
// bottom.
Bytes Bmp24(int w, int h, const std::vector<uint32_t>& rgbTopDown) {
    // Rows are padded to a multiple of 4 bytes. For w = 2 this is (6 + 3) & ~3 = 8, so two bytes
    // of padding; for w = 4 it is 15 & ~3 = 12, so none.
    const int row = (w * 3 + 3) & ~3;
    Bytes b;
    // Appends the low n bytes of v, lowest first, which is the byte order of BMP whatever the
    // machine's own order is.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    // Signature "BM", file size, reserved fields, and the offset of the pixels, 14 + 40 = 54. A 2
    // × 2 picture gives a size of 54 + 8 × 2 = 70.
    put(0x4D42, 2), put(54 + row * h, 4), put(0, 4), put(54, 4);
    // Info header: its own size, width, height, one plane, 24 bits, no compression and the size of
    // the pixel data. The four zeros after it are the resolution and palette fields.
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2), put(0, 4), put(row * h, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            put(rgbTopDown[y * w + x], 3); // 0x00RRGGBB stores B, G, R
        for (int p = w * 3; p < row; ++p)
            b.push_back(0);
    }
    return b;
}

TEST_F(GdiplusLoad, BmpAndGifThroughThePictureLoader) {
    const Bytes bmp = Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456});
    MemoryStream bmpStream(bmp);
    GpImage image;
    ASSERT_EQ(GdipLoadImageFromStream(&bmpStream, &image), Ok);
    // A 24-bit BMP has no alpha, so each pixel has to come back opaque. The four different colours
    // would also show swapped rows or swapped red and blue.
    EXPECT_EQ(ReadPixels(image), (Pixels{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}));
    EXPECT_EQ(GdipDisposeImage(image), Ok);

    // 2 × 1 GIF, colours black and white, index 0 transparent; pixels 0, 1.
    const Bytes gif = {'G', 'I', 'F', '8', '9',  'a',  2, 0, 1, 0,    0x80, 0, 0,    0, 0,
                       0,   255, 255, 255, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0, 0,
                       0,   0,   2,   0,   1,    0,    0, 2, 2, 0x44, 0x0A, 0, 0x3B};
    MemoryStream gifStream(gif);
    ASSERT_EQ(GdipLoadImageFromStream(&gifStream, &image), Ok);
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
    // The format tells how the picture was stored, while ReadPixels gives the colours already
    // looked up in the palette.
    EXPECT_EQ(format, PixelFormat8bppIndexed);
    EXPECT_EQ(ReadPixels(image), (Pixels{0x00000000, 0xFFFFFFFF}));
    EXPECT_EQ(GdipDisposeImage(image), Ok);
}

using GdiplusSave = SessionTest;

struct SaveCase {
    const char* name;
    // Chooses the encoder, and also whether the test picture has partial alpha and whether a
    // quality is passed.
    const char16_t* mime;
    bool toFile;
    // Largest allowed difference per channel. PNG is lossless but stores straight alpha, so
    // converting from premultiplied and back may round by 1; JPEG also loses detail in coding.
    int tolerance;
};

// GoogleTest finds this by the type of its argument. Otherwise it would print the raw bytes of the
// struct, pointers included.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class GdiplusSaveRoundTrip : public SessionTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(GdiplusSaveRoundTrip, ReloadsThePixels) {
    const SaveCase& c = GetParam();
    const bool png = std::u16string(c.mime) == u"image/png";
    // Smooth and opaque for JPEG; with partial alpha for PNG.
    Pixels pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Colour runs from 60 to 116, and for PNG alpha falls from 255 to 255 - 7 × 20 = 115.
            // Alpha stays well above zero because premultiplied colour gets coarser as alpha
            // drops.
            gdi::Color color{uint8_t(60 + x * 8), uint8_t(60 + y * 8), 128,
                             uint8_t(png ? 255 - x * 20 : 255)};
            pixels.push_back(gdi::Premultiply(color));
        }
    }
    GpBitmap bitmap = MakeBitmap(8, 8, pixels);
    CLSID encoder;
    ASSERT_TRUE(EncoderFor(c.mime, &encoder));
    // The parameter block keeps a pointer to this variable, so it must live until the save call
    // has returned.
    ULONG quality = 95;
    EncoderParameters params;
    // PNG accepts no parameters. With a count of 0 the entry filled in below is not looked at, so
    // both kinds can share the code.
    params.Count = png ? 0 : 1;
    params.Parameter[0] = EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    GpImage reloaded;
    // Declared outside the branch so that the stream lives until the reloaded image has been read
    // and disposed.
    MemoryStream stream;
    if (c.toFile) {
        const std::u16string path = TempPath(png ? "saved.png" : "saved.jpg");
        ASSERT_EQ(GdipSaveImageToFile(bitmap, path.c_str(), &encoder, &params), Ok);
        ASSERT_EQ(GdipLoadImageFromFile(path.c_str(), &reloaded), Ok);
        // The deletion comes before the pixels are read, so the loaded image shouldn't count on
        // its file.
        base::DeleteFileAt(base::ToPath(path));
    } else {
        ASSERT_EQ(GdipSaveImageToStream(bitmap, &stream, &encoder, &params), Ok);
        // Writing moved the position to the end of the data, and loading starts at the position.
        // Without the rewind the loader would find nothing to read.
        ASSERT_EQ(stream.Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(GdipLoadImageFromStream(&stream, &reloaded), Ok);
    }
    const Pixels back = ReadPixels(reloaded);
    ASSERT_EQ(back.size(), pixels.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // Compares blue, green, red and alpha one at a time. Over whole pixel values a tolerance
        // would mean nothing, as one step of red is 0x10000.
        for (int shift : {0, 8, 16, 24}) {
            EXPECT_NEAR(int(back[i] >> shift & 255), int(pixels[i] >> shift & 255), c.tolerance) << i;
        }
    }
    EXPECT_EQ(GdipDisposeImage(reloaded), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

INSTANTIATE_TEST_SUITE_P(ByMime, GdiplusSaveRoundTrip,
                         ::testing::Values(SaveCase{"PngFile", u"image/png", true, 1},
                                           SaveCase{"PngStream", u"image/png", false, 1},
                                           SaveCase{"JpegFile", u"image/jpeg", true, 6},
                                           SaveCase{"JpegStream", u"image/jpeg", false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Encodes into a stream of its own, so the size counts this save alone. The status goes back to
// the caller instead of being checked here, because one caller expects a refusal.
std::size_t JpegSize(GpImage image, ULONG quality, Status* status) {
    CLSID encoder;
    EXPECT_TRUE(EncoderFor(u"image/jpeg", &encoder));
    EncoderParameters params;
    params.Count = 1;
    params.Parameter[0].Guid = EncoderQuality;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    params.Parameter[0].Value = &quality;
    MemoryStream stream;
    *status = GdipSaveImageToStream(image, &stream, &encoder, &params);
    return stream.Size();
}

TEST_F(GdiplusSave, JpegQualityChangesTheSize) {
    Pixels noise;
    uint32_t seed = 12345;
    for (int i = 0; i < 32 * 32; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Random colour in every pixel is the hardest content for JPEG. Quality then decides most
        // of the size, and the fixed headers can't hide the difference.
        noise.push_back(0xFF000000u | (seed >> 8 & 0xFFFFFF));
    }
    GpBitmap bitmap = MakeBitmap(32, 32, noise);
    Status status = GenericError;
    const std::size_t low = JpegSize(bitmap, 10, &status);
    EXPECT_EQ(status, Ok);
    const std::size_t high = JpegSize(bitmap, 95, &status);
    EXPECT_EQ(status, Ok);
    EXPECT_LT(low * 2, high);
    // One past the top of the range from 0 to 100. It has to be refused, not clamped, and the
    // returned size has no meaning here.
    JpegSize(bitmap, 101, &status);
    EXPECT_EQ(status, InvalidParameter);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusSave, EncoderListHasPngAndJpeg) {
    UINT count = 0, size = 0;
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    EXPECT_EQ(count, 2u);
    // The size is in bytes and need not be a multiple of the entry size, so the division is
    // rounded up by one more entry. Were an entry 100 bytes and the size 250, this would make 3
    // entries, or 300 bytes. A vector of entries also has the right alignment.
    std::vector<ImageCodecInfo> buffer(size / sizeof(ImageCodecInfo) + 1);
    // One byte too few and a count other than the reported one are told apart by their status.
    // Callers must pass back both numbers just as they got them.
    EXPECT_EQ(GdipGetImageEncoders(count, size - 1, buffer.data()), InsufficientBuffer);
    EXPECT_EQ(GdipGetImageEncoders(count + 1, size, buffer.data()), InvalidParameter);
    CLSID clsid;
    EXPECT_TRUE(EncoderFor(u"image/png", &clsid));
    EXPECT_TRUE(EncoderFor(u"image/jpeg", &clsid));
    EXPECT_FALSE(EncoderFor(u"image/x-unknown", &clsid));
    // GIF pictures can be loaded but not saved, so it must be missing from the encoders.
    EXPECT_FALSE(EncoderFor(u"image/gif", &clsid));
}

using GdiplusBadInput = SessionTest;

// Two kinds of failure are kept apart: data whose signature is known but whose content is cut
// short gives GenericError, and data no loader recognises gives UnknownImageFormat.
TEST_F(GdiplusBadInput, RefusedPicturesGiveTheirStatus) {
    const Bytes png = ReferencePng(3, 2, SampleRgba);
    Bytes rgb(16 * 16 * 3, 100);
    const Bytes jpeg = ReferenceJpeg(16, 16, rgb, 80);
    const Bytes bmp = Bmp24(4, 4, std::vector<uint32_t>(16));
    struct Case {
        const char* name;
        Bytes bytes;
        Status status;
    } cases[] = {
        {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2), GenericError},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8), GenericError},
        {"truncated JPEG", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), GenericError},
        {"truncated BMP", Bytes(bmp.begin(), bmp.begin() + 40), GenericError},
        {"unknown format", Bytes{'T', 'G', 'A', 0, 1, 2, 3, 4, 5, 6, 7, 8}, UnknownImageFormat},
        {"empty stream", Bytes{}, UnknownImageFormat},
    };
    for (const Case& c : cases) {
        MemoryStream stream(c.bytes);
        // Starts as a made-up handle that isn't zero, so the check after the call proves that a
        // failed load clears it.
        GpImage image(12345);
        EXPECT_EQ(GdipLoadImageFromStream(&stream, &image), c.status) << c.name;
        EXPECT_FALSE(image) << c.name;
    }
    GpImage image;
    const std::u16string truncated = TempPath("truncated.png");
    // The last chunk of a PNG takes 12 bytes and the checksum of the chunk before it 4. Cutting 20
    // bytes therefore also removes 4 bytes of what that chunk holds.
    ASSERT_TRUE(
        base::WriteFileBytes(base::ToPath(truncated), png.data(), png.size() - 20)); // into the pixel data
    EXPECT_EQ(GdipLoadImageFromFile(truncated.c_str(), &image), GenericError);
    base::DeleteFileAt(base::ToPath(truncated));
    const std::u16string missing = TempPath("does-not-exist.png");
    EXPECT_EQ(GdipLoadImageFromFile(missing.c_str(), &image), FileNotFound);
    EXPECT_EQ(GdipLoadImageFromFile(nullptr, &image), InvalidParameter);
    EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), InvalidParameter);
}

// Handles that were never set and handles already disposed must both give InvalidParameter, not a
// crash or another object's data.
TEST_F(GdiplusBadInput, NullAndStaleHandles) {
    GpImage none;
    GpGraphics noGraphics;
    GpImageAttributes noAttributes;
    GpRectF bounds;
    GpUnit unit;
    UINT n = 0;
    CLSID png;
    // A real encoder, so that the empty image is the one wrong argument in the save calls below.
    ASSERT_TRUE(EncoderFor(u"image/png", &png));
    MemoryStream stream;
    EXPECT_EQ(GdipDisposeImage(none), InvalidParameter);
    EXPECT_EQ(GdipGetImageBounds(none, &bounds, &unit), InvalidParameter);
    EXPECT_EQ(GdipGetImageWidth(none, &n), InvalidParameter);
    EXPECT_EQ(GdipImageRotateFlip(none, Rotate90FlipNone), InvalidParameter);
    EXPECT_EQ(GdipSaveImageToStream(none, &stream, &png, nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteGraphics(noGraphics), InvalidParameter);
    EXPECT_EQ(GdipSetInterpolationMode(noGraphics, InterpolationModeNearestNeighbor), InvalidParameter);
    EXPECT_EQ(GdipRotateWorldTransform(noGraphics, 90, MatrixOrderPrepend), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectRectI(noGraphics, none, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, noAttributes,
                                     nullptr, nullptr),
              InvalidParameter);
    EXPECT_EQ(GdipDisposeImageAttributes(noAttributes), InvalidParameter);
    EXPECT_EQ(GdipCreateFromHDC(HDC{}, &noGraphics), InvalidParameter);

    // This handle did name an image. After disposal it must not be taken for a live one.
    GpBitmap bitmap = MakeBitmap(1, 1, {0xFF102030});
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    EXPECT_EQ(GdipGetImageWidth(bitmap, &n), InvalidParameter); // disposed
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &png, nullptr), InvalidParameter);
}

TEST_F(GdiplusBadInput, EncoderAndParameterMistakes) {
    GpBitmap bitmap = MakeBitmap(1, 1, {0xFF102030});
    MemoryStream stream;
    // Well formed but the id of no encoder, which gives UnknownImageFormat. A null pointer instead
    // of an id is a bad argument and gives InvalidParameter.
    CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &unknown, nullptr), UnknownImageFormat);
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, nullptr, nullptr), InvalidParameter);
    CLSID png, jpeg;
    ASSERT_TRUE(EncoderFor(u"image/png", &png));
    ASSERT_TRUE(EncoderFor(u"image/jpeg", &jpeg));
    ULONG quality = 50;
    EncoderParameters params;
    params.Count = 1;
    params.Parameter[0] = EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &png, &params), InvalidParameter); // PNG takes none
    // Quality has to be passed as a Long. JPEG is used now because it does take a quality, which
    // leaves the type as the only mistake.
    params.Parameter[0].Type = EncoderParameterValueTypeShort;
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &jpeg, &params), InvalidParameter);
    // The refusals above have to come before any output, or a caller's stream would be left with
    // half a picture.
    EXPECT_EQ(stream.Size(), 0u);

    // A file that cannot be written.
    const std::u16string folder = TempPath("no-such-folder/x.png");
    // The folder in the path is missing, so opening the file fails although the bitmap and encoder
    // are good. Errors of the system are reported as Win32Error.
    EXPECT_EQ(GdipSaveImageToFile(bitmap, folder.c_str(), &png, nullptr), Win32Error);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

} // namespace
} // namespace gptest
