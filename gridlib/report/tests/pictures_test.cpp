// Page pictures: pictures from picture objects and images, images fitted
// into cells, and the "PLUS" picture for bytes that are no picture.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlBMP.h"
#include "gridlib/services/mdlFunction.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/ErrorInfo.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/PixelCompare.h"

namespace tavorin {
namespace {

// Checks how a page stores pictures and gives them back. Helpers make a patterned image or bitmap
// picture, and Rendered draws a picture to 32-bit pixels so that two can be compared. Tests add
// them to a page, then look at both the accessors and the raw page record, whose entries hold the
// bytes, a size and a scale. The later tests place images in grid cells and check position and
// scale against figures worked out from the row height and line widths. Failed additions are
// covered too, because they still take up an index.
std::unique_ptr<cPixImage> Image(int32_t width, int32_t height) {
    auto image = std::make_unique<cPixImage>(pixmora::eImageVariant::Tavorin);
    // An EXPECT, as the ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(image->InitializeDIB(width, height));
    // RGB keeps the low byte of each part, so in tall images the green wraps: row 26 gives 260,
    // stored as 4.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image->SetPixel(x, y, RGB(x * 20, y * 10, 90));
    return image;
}

// A 24-bit bitmap picture with a pattern of colours.
container::StdPicture PatternPicture(int32_t width, int32_t height) {
    HDC screen = CreateCompatibleDC(HDC{});
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(screen, bitmap);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(screen, x, y, RGB(x * 30 % 256, y * 40 % 256, (x + y) * 17 % 256));
    // The bitmap must leave the device context before that is deleted. It is not deleted here,
    // because the returned picture goes on using it.
    SelectObject(screen, old);
    DeleteDC(screen);
    return std::make_shared<container::Picture>(bitmap, true);
}

// The picture drawn upright at its own size on white, as 32-bit pixels.
std::unique_ptr<gdi::Bitmap> Rendered(const container::Picture& picture) {
    const int32_t w = picture.PixelWidth(), h = picture.PixelHeight();
    HDC dc = CreateCompatibleDC(HDC{});
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, w, h};
    // A new DIB section starts as zeros, which is black, so the white ground has to be painted
    // before the picture.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The source rectangle is in the picture's own units, whose vertical axis points up. Starting
    // at the full height and going by its negative draws the picture upright.
    EXPECT_EQ(picture.Render(dc, 0, 0, w, h, 0, picture.Height(), picture.Width(), -picture.Height()), S_OK);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The pixels are cloned before the handle is deleted, so that the result does not depend on
    // the target bitmap.
    std::unique_ptr<gdi::Bitmap> copy = gdi::BitmapFromHandle(target)->Clone();
    DeleteObject(target);
    return copy;
}

class Pictures : public ::testing::Test {
protected:
    // Each test gets a new fixture object, so its pictures start at index 0 of page 0.
    void SetUp() override { doc.AddNewPage(xRPTPageGridRegion, u"", false, -2); }
    RPTPages doc;
};

TEST_F(Pictures, AddDIBAppendsJpegPictures) {
    auto image = Image(8, 6);
    EXPECT_EQ(doc.AddDIB(0, 10, 20, *image), 0);
    EXPECT_EQ(doc.AddDIB(0, 30, 40, *image), 1);
    EXPECT_EQ(doc.BMPsCount(0), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const RPTBMPRecord& b = doc.PageRecord(0)->BMPs[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.Key, u"");
        // Width and Height hold scale factors, not lengths, as the cell tests below show. AddDIB
        // leaves both at 0.
        EXPECT_FLOAT_EQ(b.Width, 0);
        EXPECT_FLOAT_EQ(b.Height, 0);
        EXPECT_EQ(b.Size, static_cast<int32_t>(b.Data.size()));
        // Stops the test before the two reads below could run past the end of the data.
        ASSERT_GE(b.Data.size(), 2u);
        EXPECT_EQ(b.Data[0], 0xFF); // a JPEG file
        EXPECT_EQ(b.Data[1], 0xD8);
    }
    EXPECT_FLOAT_EQ(doc.BMP_Top(0, 1), 40);
    container::StdPicture picture = doc.BMP_Picture(0, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->PixelWidth(), 8);
    EXPECT_EQ(picture->PixelHeight(), 6);
}

TEST_F(Pictures, ClearStartsAgainAtZero) {
    doc.AddBMP(0, 0, 0, PatternPicture(4, 4));
    doc.ClearBMPs(0);
    EXPECT_EQ(doc.BMPsCount(0), 0);
    EXPECT_TRUE(doc.PageRecord(0)->BMPs.empty());
    doc.AddBMP(0, 5, 6, PatternPicture(4, 4));
    EXPECT_EQ(doc.BMPsCount(0), 1);
    EXPECT_FLOAT_EQ(doc.BMP_Left(0, 0), 5);
}

TEST_F(Pictures, StoredPictureRendersTheSamePixels) {
    // At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24, so a mistake in row padding
    // would show as shifted pixels.
    container::StdPicture original = PatternPicture(7, 5);
    doc.AddBMP(0, 100, 200, original);
    EXPECT_EQ(doc.BMP_Size(0, 0), static_cast<int32_t>(doc.PageRecord(0)->BMPs[0].Data.size()));
    container::StdPicture stored = doc.BMP_Picture(0, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Type(), container::vbPicTypeBitmap);
    EXPECT_TRUE(
        testsupport::ImagesMatch(*Rendered(*stored), *Rendered(*original), 0, "report_stored_picture"));
}

TEST_F(Pictures, BytesThatAreNoPictureGiveThePlusPicture) {
    doc.AddBMP(0, 0, 0, PatternPicture(3, 3));
    // The test reaches into the record to put bytes there that no picture has.
    auto& data = const_cast<RPTBMPRecord&>(doc.PageRecord(0)->BMPs[0]).Data;
    // Only the bytes change; the entry's Size keeps the old picture's value, which is not 0, so
    // the entry does not count as hidden.
    data.assign({'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    container::StdPicture picture = doc.BMP_Picture(0, 0);
    container::StdPicture plus = mdlFunction::LoadCustomResPicture(u"PLUS");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(plus);
    EXPECT_NE(picture, plus); // a new picture object on every call
    EXPECT_TRUE(testsupport::ImagesMatch(*Rendered(*picture), *Rendered(*plus), 0, "report_plus_picture"));
    // With no bytes at all the conversion itself gives null; it does not supply the PLUS picture.
    EXPECT_EQ(mdlBMP::BytesToPicture({}), nullptr);
}

TEST_F(Pictures, HiddenPictureKeepsItsBytes) {
    doc.AddBMP(0, 0, 0, PatternPicture(3, 3));
    // The size must be saved first, since setting it to 0 overwrites the number. The data stays,
    // so putting the number back is enough to show the picture again.
    const int32_t size = doc.BMP_Size(0, 0);
    doc.SetBMP_Size(0, 0, 0);
    EXPECT_EQ(doc.BMP_Size(0, 0), 0);
    EXPECT_EQ(static_cast<int32_t>(doc.PageRecord(0)->BMPs[0].Data.size()), size);
    doc.SetBMP_Size(0, 0, size);
    EXPECT_TRUE(doc.BMP_Picture(0, 0));
}

TEST_F(Pictures, AnImageWithoutABitmapLeavesAnEmptyEntry) {
    cPixImage empty(pixmora::eImageVariant::Tavorin);
    EXPECT_THROW(doc.AddDIB(0, 1, 2, empty), base::ErrorInfo);
    EXPECT_THROW(doc.AddBMP(0, 1, 2, std::make_shared<container::Picture>()), base::ErrorInfo);
    // Both calls threw, yet both entries remain: the entry is added before the picture is
    // converted. Code that catches the error must allow for the index it used up.
    EXPECT_EQ(doc.BMPsCount(0), 2);
    EXPECT_EQ(doc.BMP_Size(0, 0), 0);
    EXPECT_TRUE(doc.PageRecord(0)->BMPs[1].Data.empty());
    EXPECT_TRUE(doc.BMP_Picture(0, 0));
    // A page that does not exist gives -1 without throwing, and an index past the last entry gives
    // null, whereas the empty entry 0 above still gives a picture.
    EXPECT_EQ(doc.AddDIB(3, 0, 0, *Image(2, 2)), -1);
    EXPECT_EQ(doc.BMP_Picture(0, 2), nullptr);
}

// One image placed in a cell and the result expected. The image is 10 pixels wide in each case, a
// maxHeightBymm of 0 sets no limit, and scale is expected for both width and height.
struct CellFitCase {
    const char* name;
    int32_t col;
    int32_t imageHeight;
    float maxHeightBymm;
    float left; // from the column's left
    float top;
    float scale;
};

class CellFit : public ::testing::TestWithParam<CellFitCase> {};

// A row at top 1000, 600 twips high, in a region of border width 0.4 mm and
// inside width 0.1 mm; the screen has 15 twips a pixel.
TEST_P(CellFit, ScalesAndCentresTheImage) {
    const CellFitCase& c = GetParam();
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    const int32_t r = doc.AddNewRegion(0, u"Pictures", true, 0, 0, 1, 3, 600, 1000);
    doc.SetRowTop(0, r, 0, 1000);
    // Puts the three columns at 500, 1500 and 2500, so that each case can give its left as a
    // distance from its own column.
    for (int32_t col = 0; col < 3; ++col)
        doc.SetColLeft(0, r, col, 500.0f + 1000.0f * col);
    auto image = Image(10, c.imageHeight);
    const int32_t i = doc.AddDIB2Cell(0, r, 0, c.col, *image, c.maxHeightBymm);
    ASSERT_EQ(i, 0);
    EXPECT_NEAR(doc.BMP_Left(0, i), 500.0f + 1000.0f * c.col + c.left, 1e-3);
    EXPECT_NEAR(doc.BMP_Top(0, i), c.top, 1e-3);
    EXPECT_NEAR(doc.BMP_Width(0, i), c.scale, 1e-5);
    EXPECT_NEAR(doc.BMP_Height(0, i), c.scale, 1e-5);
    EXPECT_GT(doc.BMP_Size(0, i), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellFit,
                         ::testing::Values(
                             // 497.94 / 1500.
                             CellFitCase{"TallImageScaledDown", 0, 100, 0, 51.03f, 1051.03f, 0.33196f},
                             CellFitCase{"InsideColumnUsesTheInsideWidth", 2, 100, 0, 34.02f, 1051.03f,
                                         0.33196f},
                             CellFitCase{"SmallImageCentred", 0, 20, 0, 51.03f, 1150.0f, 1.0f},
                             // 283.5 / 1500.
                             CellFitCase{"HeightLimit", 0, 100, 5, 51.03f, 1051.03f, 0.189f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellFitFromBytes, StreamAndFileGoThroughTheImageLibrary) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    const int32_t r = doc.AddNewRegion(0, u"Pictures", true, 0, 0, 1, 1, 600, 1000);
    auto image = Image(10, 20);
    doc.AddDIB(0, 0, 0, *image);
    // Copied, not referenced: the next call adds to the same list of entries that holds these
    // bytes, which may move them.
    const std::vector<uint8_t> bytes = doc.PageRecord(0)->BMPs[0].Data;
    EXPECT_EQ(doc.AddStream2Cell(0, r, 0, 0, bytes, 0), 1);
    EXPECT_NEAR(doc.BMP_Width(0, 1), 1.0f, 1e-6);
    EXPECT_THROW(doc.AddStream2Cell(0, r, 0, 0, std::vector<uint8_t>{1, 2, 3}, 0), base::ErrorInfo);
    EXPECT_THROW(doc.AddImageFile2Cell(0, r, 0, 0, u"/no/such/picture.png", 0), base::ErrorInfo);
    // Index 0 is from AddDIB and 1 from the good stream; the bad stream and the absent file each
    // leave an empty entry, at 2 and 3.
    EXPECT_EQ(doc.BMPsCount(0), 4);
    EXPECT_EQ(doc.BMP_Size(0, 3), 0);
}

} // namespace
} // namespace tavorin
