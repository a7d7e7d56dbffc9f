// The 32-bit icon holder: the directory of a loaded file, refusals of damaged
// files, drawing in colour and in grey with the alpha kept.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gridlib/services/c32Icon.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/PictureBytes.h"
#include "testing/PixelCompare.h"
#include "testing/PngBytes.h"

namespace tavorin::testing {
namespace {

using container::ByteArray;
using testsupport::ColorText;

// A square image with one value for every pixel: 0xRRGGBB at 24 bits, 0xAARRGGBB at 32 bits.
picturebytes::IconImage Solid(int size, int bpp, uint32_t value) {
    picturebytes::IconImage image;
    image.spec.width = size;
    image.spec.height = size;
    image.spec.bpp = bpp;
    image.pixel = [value](int, int) { return value; };
    return image;
}

// A 32-bit image, 3 × 1: opaque red, half-transparent green, transparent.
picturebytes::IconImage AlphaStrip() {
    picturebytes::IconImage image;
    image.spec.width = 3;
    image.spec.height = 1;
    image.spec.bpp = 32;
    image.pixel = [](int x, int) -> uint32_t {
        switch (x) {
        case 0:
            return 0xFFFF0000u;
        case 1:
            // The green is stored at full strength beside its alpha of 0x80, not multiplied by it
            // beforehand; the expected values in the drawing tests depend on this.
            return 0x8000FF00u;
        default:
            return 0x00000000u;
        }
    };
    return image;
}

TEST(c32Icon, ATwoImageFileGivesBothEntries) {
    // The two images differ in size and depth, so a mix-up of the entries shows in the checks
    // below.
    ByteArray file = picturebytes::MakeIconFile({Solid(16, 24, 0xFF0000), Solid(32, 32, 0xFF00FF00u)});
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(file));
    EXPECT_EQ(icon.Count(), 2);
    EXPECT_EQ(icon.Width(0), 16);
    EXPECT_EQ(icon.Height(0), 16);
    EXPECT_EQ(icon.Width(1), 32);
    EXPECT_EQ(icon.Height(1), 32);
    // The second image's data: the directory's size and offset of entry 1.
    uint32_t size = file[22 + 8] | (file[22 + 9] << 8) | (file[22 + 10] << 16) | (file[22 + 11] << 24);
    // Entry 1 starts at byte 22, after the 6-byte header and the 16-byte entry 0. Its size is in
    // bytes 8 to 11 and its offset in bytes 12 to 15, lowest byte first.
    uint32_t offset = file[22 + 12] | (file[22 + 13] << 8) | (file[22 + 14] << 16) | (file[22 + 15] << 24);
    EXPECT_EQ(icon.Length(1), static_cast<int32_t>(size));
    EXPECT_EQ(icon.ByteData(1), ByteArray(file.begin() + offset, file.begin() + offset + size));
}

TEST(c32Icon, AnIndexOutsideTheDirectoryReadsNothingAndDrawsNothing) {
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({Solid(16, 24, 0xFF0000)})));
    Surface s(20, 20);
    // With one image only index 0 is valid: -1 lies below the range, 1 is the first index past it,
    // and 7 is well beyond.
    for (int32_t bad : {-1, 1, 7}) {
        EXPECT_EQ(icon.Width(bad), 0);
        EXPECT_EQ(icon.Height(bad), 0);
        EXPECT_EQ(icon.Length(bad), 0);
        EXPECT_TRUE(icon.ByteData(bad).empty());
        EXPECT_FALSE(icon.Draw(s.Dc(), 0, 0, bad, false));
    }
    // The surface starts white, so a red pixel here would show that a refused draw had still
    // painted.
    EXPECT_EQ(ColorText(s.At(5, 5)), ColorText(RGB(255, 255, 255)));
}

// The file comes from a plain function pointer, so the lambdas below cannot capture anything, and
// each file is built when its test runs.
struct RefusalCase {
    const char* label;
    ByteArray (*bytes)();
    base::Refusal reason;
};

// The directory ends at byte 6 + 2 × 16 = 38 and the image data follows. The damaged files below
// are mostly cut or patched copies of this one.
ByteArray Good() {
    return picturebytes::MakeIconFile({Solid(16, 24, 0x0000FF), Solid(16, 24, 0x00FF00)});
}

class c32IconRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(c32IconRefusal, RefusesWithCountZeroAndNoEntries) {
    const RefusalCase& c = GetParam();
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(Good())); // a directory that must go
    EXPECT_FALSE(icon.LoadFromBytes(c.bytes()));
    EXPECT_EQ(icon.Count(), 0);
    // Entry 0 was 16 wide after the good load, so 0 here shows that the refused load dropped the
    // old directory instead of keeping it.
    EXPECT_EQ(icon.Width(0), 0);
    EXPECT_EQ(icon.RefusalReason(), c.reason) << base::RefusalName(icon.RefusalReason());
    Surface s(20, 20);
    EXPECT_FALSE(icon.Draw(s.Dc(), 0, 0, 0, false));
}

// Each label becomes the end of a test name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, c32IconRefusal,
                         ::testing::Values(RefusalCase{"Empty", [] { return ByteArray{}; },
                                                       base::Refusal::Truncated},
                                           RefusalCase{"ShorterThanTheHeader",
                                                       [] {
                                                           // One byte short of the 6-byte header: the high byte
                                                           // of the count is missing.
                                                           return ByteArray{0, 0, 1, 0, 1};
                                                       },
                                                       base::Refusal::Truncated},
                                           RefusalCase{"CountZero",
                                                       [] {
                                                           ByteArray b = Good();
                                                           // The count is the 16-bit number in bytes 4 and 5.
                                                           b[4] = 0;
                                                           b[5] = 0;
                                                           return b;
                                                       },
                                                       base::Refusal::Malformed},
                                           RefusalCase{"CountNegative",
                                                       [] {
                                                           ByteArray b = Good();
                                                           // 0xFFFF is -1 as a signed 16-bit number. The
                                                           // expected reason is Malformed, so the count has to
                                                           // be judged before the directory's length; 65535
                                                           // entries would otherwise look like a truncated
                                                           // file.
                                                           b[4] = 0xFF;
                                                           b[5] = 0xFF;
                                                           return b;
                                                       },
                                                       base::Refusal::Malformed},
                                           // The count says more entries than the file holds.
                                           RefusalCase{"DirectoryCutShort",
                                                       [] {
                                                           ByteArray b = Good();
                                                           // Leaves 30 bytes where two entries need 38, so the
                                                           // second entry breaks off halfway.
                                                           b.resize(6 + 16 + 8);
                                                           return b;
                                                       },
                                                       base::Refusal::Truncated},
                                           // The last image's data runs past the end of the file.
                                           RefusalCase{"DataCutShort",
                                                       [] {
                                                           ByteArray b = Good();
                                                           // A single missing byte tests the exact bound: data
                                                           // may end at the end of the file but not one byte
                                                           // later.
                                                           b.resize(b.size() - 1);
                                                           return b;
                                                       },
                                                       base::Refusal::Truncated},
                                           RefusalCase{"OffsetBeyondTheFile",
                                                       [] {
                                                           ByteArray b = Good();
                                                           // Byte 21 is the top byte of entry 0's offset. With
                                                           // 0x7F there the offset is at least 0x7F000000,
                                                           // still positive as a signed 32-bit number but far
                                                           // past the end.
                                                           b[6 + 12 + 3] = 0x7F;
                                                           return b;
                                                       },
                                                       base::Refusal::Truncated}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(c32Icon, ACursorFileLoadsAsWell) {
    c32Icon icon;
    // A cursor file shares the icon file's layout but has type 2 in its header, so the loader must
    // accept both types.
    EXPECT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({Solid(16, 24, 0xFF0000)}, /*cursor=*/true)));
    EXPECT_EQ(icon.Count(), 1);
}

TEST(c32Icon, A256PixelImageReportsZeroAndDrawsAtItsOwnSize) {
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({Solid(256, 24, 0x0000FF)})));
    // The directory keeps each side in one byte, where 256 is written as 0. Width and Height
    // return that raw value, so drawing has to take the size from the image data.
    EXPECT_EQ(icon.Width(0), 0);
    EXPECT_EQ(icon.Height(0), 0);
    Surface s(300, 300);
    ASSERT_TRUE(icon.Draw(s.Dc(), 10, 20, 0, false));
    // Drawn at (10, 20), the image ends at (265, 275), which must be blue; the next pixel on the
    // diagonal must still be white. Together they fix the drawn size at 256.
    EXPECT_EQ(ColorText(s.At(10 + 255, 20 + 255)), ColorText(RGB(0, 0, 255)));
    EXPECT_EQ(ColorText(s.At(10 + 256, 20 + 256)), ColorText(RGB(255, 255, 255)));
}

TEST(c32Icon, A256PixelPngImageDrawsWithItsAlpha) {
    // Current icon files store their large image as a PNG: opaque blue, the
    // right half transparent.
    std::vector<uint8_t> bgra(256 * 256 * 4, 0);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Four bytes a pixel in the order blue, green, red, alpha. Columns 128 to 255 stay all
            // zero, which is transparent black, so a draw that ignored alpha would leave black
            // there.
            bgra[(static_cast<std::size_t>(y) * 256 + x) * 4] = 255;
            bgra[(static_cast<std::size_t>(y) * 256 + x) * 4 + 3] = 255;
        }
    }
    c32Icon icon;
    ASSERT_TRUE(
        icon.LoadFromBytes(picturebytes::MakeIconFileOf({testsupport::EncodePng(256, 256, bgra)}, {256})));
    EXPECT_EQ(icon.Width(0), 0);
    Surface s(300, 300);
    ASSERT_TRUE(icon.Draw(s.Dc(), 10, 20, 0, false));
    // Column 127 is the last opaque one and 128 the first transparent one; row 255 shows that the
    // image is drawn down to its last line.
    EXPECT_EQ(ColorText(s.At(10 + 127, 20 + 255)), ColorText(RGB(0, 0, 255)));
    EXPECT_EQ(ColorText(s.At(10 + 128, 20 + 255)), ColorText(RGB(255, 255, 255)));
    ASSERT_TRUE(icon.Draw(s.Dc(), 10, 20, 0, true)); // in grey as well
}

TEST(c32Icon, ColourDrawingBlendsTheAlphaOverTheBackground) {
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({AlphaStrip()})));
    Surface s(10, 10);
    ASSERT_TRUE(icon.Draw(s.Dc(), 2, 3, 0, false));
    EXPECT_EQ(ColorText(s.At(2, 3)), ColorText(RGB(255, 0, 0)));
    COLORREF half = s.At(3, 3);
    // Alpha 128 over white leaves 255 × 127/255 = 127 of the background's red. Green stays 255
    // because the image and the background both have it in full.
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_EQ(GetGValue(half), 255);
    EXPECT_EQ(ColorText(s.At(4, 3)), ColorText(RGB(255, 255, 255)));
}

TEST(c32Icon, GreyDrawingKeepsTheAlpha) {
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({AlphaStrip()})));
    Surface s(10, 10);
    ASSERT_TRUE(icon.Draw(s.Dc(), 2, 3, 0, true));
    // Red by the NTSC/PAL weights: 0.299 × 255.
    COLORREF red = s.At(2, 3);
    EXPECT_NEAR(GetRValue(red), 76, 2);
    // Equal channels are what make the pixel grey; the check above only fixes its brightness.
    EXPECT_EQ(GetRValue(red), GetGValue(red));
    EXPECT_EQ(GetGValue(red), GetBValue(red));
    // Green (0.587 × 255 = 150) at half opacity over white: about 202, grey.
    COLORREF half = s.At(3, 3);
    // 150 × 128/255 gives about 75 and the white background adds 127. The tolerance is wider than
    // for red because both the grey conversion and the blend may round.
    EXPECT_NEAR(GetRValue(half), 202, 3);
    EXPECT_EQ(GetRValue(half), GetBValue(half));
    // The transparent pixel leaves the background.
    EXPECT_EQ(ColorText(s.At(4, 3)), ColorText(RGB(255, 255, 255)));
    // The strip covers x from 2 to 4, so this is the first pixel to its right.
    EXPECT_EQ(ColorText(s.At(5, 3)), ColorText(RGB(255, 255, 255)));
}

TEST(c32Icon, DrawingLeavesNoIconOrDrawingObjectBehind) {
    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromBytes(picturebytes::MakeIconFile({AlphaStrip()})));
    Surface s(10, 10);
    // Counted after the surface and the icon are set up, so their own objects are part of the
    // starting figures.
    std::size_t icons = gdi::LiveIconCount(), objects = gdi::LiveGdiObjectCount(), dcs = gdi::LiveDCCount();
    // Colour and grey each run twice, so an object left behind by either path raises a count.
    for (bool grey : {false, true, false, true}) {
        ASSERT_TRUE(icon.Draw(s.Dc(), 0, 0, 0, grey));
    }
    EXPECT_EQ(gdi::LiveIconCount(), icons);
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
    EXPECT_EQ(gdi::LiveDCCount(), dcs);
}

TEST(c32Icon, LoadFromFileOfAMissingOrEmptyFileLoadsNothing) {
    // The process id in the name keeps test runs that overlap out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("c32icon_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ByteArray file = picturebytes::MakeIconFile({Solid(16, 24, 0xFF0000), Solid(24, 24, 0x00FF00)});
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is loaded below.
    std::ofstream(dir / "two.ico", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::ofstream(dir / "empty.ico").close();

    c32Icon icon;
    ASSERT_TRUE(icon.LoadFromFile(base::FromPath(dir / "two.ico")));
    EXPECT_EQ(icon.Count(), 2);
    EXPECT_FALSE(icon.LoadFromFile(base::FromPath(dir / "empty.ico")));
    EXPECT_FALSE(icon.LoadFromFile(base::FromPath(dir / "missing.ico")));
    // Unlike LoadFromBytes, which drops the old directory when given no bytes, LoadFromFile keeps
    // the two entries loaded before when the file is empty or missing.
    EXPECT_EQ(icon.Count(), 2); // nothing was loaded
    std::filesystem::remove_all(dir);
}

TEST(c32Icon, AMissingResourceRaisesItsError) {
    c32Icon icon;
    try {
        icon.LoadFromRes(u"NO_SUCH_ICON");
        // Reached only if the load returns without throwing. An exception of another type is not
        // caught below and fails the test as well.
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 326);
    }
}

} // namespace
} // namespace tavorin::testing
