/*
 * Draws text in a face of known metrics and compares block sizes and single pixels with values
 * worked out by hand. The Text fixture supplies that face and a GDI font handle, and Coverage adds
 * one colour per case. Drawing into an empty image gives it a new picture of the text's size,
 * while drawing on an image that has pixels changes them in place. Further cases cover font
 * objects, refused input and the release of GDI+. Pixels are read in the order blue, green, red,
 * alpha.
 */
#include <gtest/gtest.h>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/gdi/Fonts.h"

namespace {

using namespace pixmora;
using imgtest::Quad;

// A standard font object as text drawing sees one.
class TestFont {
public:
    const std::u16string& Name() const { return name_; }
    void SetName(std::u16string_view name) { name_ = name; }
    double Size() const { return size_; }
    void SetSize(double size) { size_ = size; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    bool Italic() const { return false; }
    bool Underline() const { return false; }
    bool Strikethrough() const { return false; }
    int16_t Charset() const { return 134; }

private:
    std::u16string name_ = u"Arial";
    // Differs from the 10 that a drawing call without a size writes, so an untouched font would
    // show.
    double size_ = 9;
    bool bold_ = false;
};

// Text in the fixed-metric face: at 10 points (lfHeight −13) a character is
// 6 pixels wide and a line 13 high; a glyph is a solid box from column 1 to 4
// of its cell.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        LOGFONTW lf{};
        lf.lfHeight = -13;
        lf.lfWeight = 400;
        gdi::SetFaceName(lf, u"宋体");
        font_ = CreateFontIndirectW(&lf);
        ASSERT_TRUE(font_);
    }
    void TearDown() override { DeleteObject(font_); }
    // Constructed with the fixture, before SetUp, and destroyed after TearDown, so the font below
    // is created and deleted while the fixed metrics are in force.
    gdi::FixedMetricFontScope fixed_;
    HFONT font_{};
};

// The rightmost column with ink in the rows [y0, y1).
int32_t LastInk(const cPixImageEx& img, int32_t y0, int32_t y1) {
    // Stays -1 when the rows hold no ink. Ink means a non-zero alpha, so the result is meaningful
    // only for text on a transparent background.
    int32_t last = -1;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < img.Width(); ++x)
            if (imgtest::PixelOf(img, x, y)[3] != 0)
                last = std::max(last, x);
    return last;
}

TEST_F(Text, TwoLinesGiveTheBlockOfTheWidestLine) {
    cPixImageEx left;
    ASSERT_TRUE(left.DrawText_hFont(font_, u"ab\r\nabcd"));
    // Widest line (4 × 6) plus the overhang (0 in this face), two lines of 13.
    EXPECT_EQ(left.Width(), 24);
    EXPECT_EQ(left.Height(), 26);
    EXPECT_EQ(left.ImageType(), eImageFormat::imgBmpPARGB);
    // The second character's cell starts at column 6 and its box ends 4 columns further on: 6 + 4
    // = 10. In the second line the fourth cell starts at 18, which gives 22.
    EXPECT_EQ(LastInk(left, 0, 13), 10);
    EXPECT_EQ(LastInk(left, 13, 26), 22);
    EXPECT_EQ(imgtest::PixelOf(left, 0, 5), (Quad{0, 0, 0, 0})); // the background is transparent

    cPixImageEx right;
    TextArgs args;
    args.Alignment = static_cast<int32_t>(eTextAlignment::TA_RIGHT);
    ASSERT_TRUE(right.DrawText_hFont(font_, u"ab\r\nabcd", args));
    // Lines of unequal length must end at the same column; left-aligned they ended at 10 and 22.
    EXPECT_EQ(LastInk(right, 0, 13), LastInk(right, 13, 26));

    // A lone line feed stays in its line.
    cPixImageEx one;
    ASSERT_TRUE(one.DrawText_hFont(font_, u"ab\ncd"));
    EXPECT_EQ(one.Height(), 13);
}

struct CoverageCase {
    // A GDI colour with red in the lowest byte, while the expected pixel starts with blue. So
    // 0x336699 has blue 0x33, green 0x66 and red 0x99, and 0x0000FF is pure red, {0, 0, 255, 255}.
    int32_t fore;
    Quad ink;
};

class Coverage : public Text, public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(Coverage, FullCoverageGivesTheColourExactly) {
    cPixImageEx img;
    TextArgs args;
    args.ForeColor = GetParam().fore;
    ASSERT_TRUE(img.DrawText_hFont(font_, u"H", args));
    int inked = 0, clear = 0;
    for (int32_t y = 0; y < img.Height(); ++y) {
        for (int32_t x = 0; x < img.Width(); ++x) {
            const Quad q = imgtest::PixelOf(img, x, y);
            // Each pixel must be either wholly clear, with its colour bytes zero too, or exactly
            // the ink; a partly covered edge pixel would fail the second check.
            if (q[3] == 0) {
                ++clear;
                ASSERT_EQ(q, (Quad{0, 0, 0, 0}));
            } else {
                ++inked;
                ASSERT_EQ(q, GetParam().ink) << x << "," << y;
            }
        }
    }
    // Without these two counts an image that is blank throughout, or filled throughout, would pass
    // the loop.
    EXPECT_GT(inked, 0);
    EXPECT_GT(clear, 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, Coverage,
                         ::testing::Values(CoverageCase{0x0000FF, {0, 0, 255, 255}},
                                           CoverageCase{0, {0, 0, 0, 255}},
                                           CoverageCase{0xFFFFFF, {255, 255, 255, 255}},
                                           CoverageCase{0x336699, {0x33, 0x66, 0x99, 255}}));

TEST_F(Text, OpaqueBackgroundFillsTheBlock) {
    cPixImageEx img;
    TextArgs args;
    args.ForeColor = RGB(255, 0, 0);
    // Zero counts as a real colour here, black, and makes the block opaque; leaving the field
    // alone gave a transparent background in the earlier test.
    args.BackColor = 0;
    ASSERT_TRUE(img.DrawText_hFont(font_, u"H", args));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgBitmap);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone);
    EXPECT_EQ(imgtest::PixelOf(img, 0, 0), (Quad{0, 0, 0, 255}));
    // Column 2 lies inside the glyph box (columns 1 to 4) and shows the red ink; column 0 above
    // lies outside it and shows the background.
    EXPECT_EQ(imgtest::PixelOf(img, 2, 5), (Quad{0, 0, 255, 255}));
}

TEST_F(Text, RefusalsAndTheCallersFontHandle) {
    cPixImageEx img;
    EXPECT_FALSE(img.DrawText_hFont(font_, u""));
    EXPECT_FALSE(img.DrawText_hFont(HFONT{}, u"x"));
    EXPECT_FALSE(img.Handle());

    // A turned font draws horizontal text; the caller's handle survives.
    LOGFONTW lf{};
    lf.lfHeight = -13;
    // Tenths of a degree, so 90 degrees. The block must still measure 24 × 13, as for level text.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    HFONT turned = CreateFontIndirectW(&lf);
    ASSERT_TRUE(img.DrawText_hFont(turned, u"abcd"));
    EXPECT_EQ(img.Width(), 24);
    EXPECT_EQ(img.Height(), 13);
    // GetObjectType gives 0 for a handle that no longer names an object, so this fails if drawing
    // deleted the caller's font.
    EXPECT_NE(GetObjectType(turned), 0u);
    DeleteObject(turned);
}

TEST_F(Text, DrawnOntoAnImageThroughRender) {
    auto img = imgtest::Filled(30, 15, {255, 255, 255, 255});
    TextArgs args;
    args.destX = 6;
    args.destY = 1;
    ASSERT_TRUE(img->DrawText_hFont(font_, u"H", args));
    EXPECT_FALSE(img->IsSelected());
    EXPECT_EQ(imgtest::PixelOf(*img, 6 + 2, 1 + 5), (Quad{0, 0, 0, 255})); // black ink
    // This pixel would be ink if the offset were ignored and the text drawn at (0, 0).
    EXPECT_EQ(imgtest::PixelOf(*img, 2, 5), (Quad{255, 255, 255, 255}));
    EXPECT_EQ(img->Width(), 30);
}

TEST_F(Text, TurnedClockwiseAboutTheCentre) {
    // "abcd" is a 24 × 13 block whose ink fills the top 11 rows; turned by 90
    // degrees clockwise about (15, 15) it stands upright, its ink on the right
    // (the descent band, left blank, comes to the left).
    auto img = imgtest::Filled(30, 30, {255, 255, 255, 255});
    TextArgs args;
    args.destX = 15;
    args.destY = 15;
    args.Angle = 90;
    args.CenterOnDestXY = true;
    ASSERT_TRUE(img->DrawText_hFont(font_, u"abcd", args));
    // The bounds start inverted, so the first inked pixel sets all four; if none is found x1 stays
    // -1 and the assertion after the loop stops the test.
    int32_t x0 = 99, x1 = -1, y0 = 99, y1 = -1;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            // One channel is enough: black ink on white lowers blue, and so do the blended pixels
            // at the edges of the turned text.
            if (imgtest::PixelOf(*img, x, y)[0] == 255)
                continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    ASSERT_GE(x1, 0);
    // The block's 13 rows now span 15 ± 6.5 across, about 8.5 to 21.5. Taking the 2 blank descent
    // rows off the left leaves ink from about 10.5 to 21.5.
    EXPECT_GE(x0, 10);
    EXPECT_GE(x1, 20);
    EXPECT_LE(x1, 22);
    EXPECT_GE(y0, 15 - 12);
    EXPECT_LE(y1, 15 + 12);
    // Unturned, the ink runs from column 1 to column 22, which is 22 pixels; the check leaves room
    // for one lost at the ends by resampling.
    EXPECT_GE(y1 - y0 + 1, 21); // the line runs downwards
}

class TextWithGdiPlus : public imgtest::WithFakeGdiPlus {};

TEST_F(TextWithGdiPlus, DrawingTextReleasesTheHeldBridge) {
    gdi::FixedMetricFontScope fixed;
    auto img = imgtest::Filled(20, 20, {255, 255, 255, 255});
    img->SetisGDIplusEnabled(true);
    img->SetKeepGDIplusActive(true);
    imgtest::Canvas canvas(20, 20, RGB(0, 0, 0));
    RenderArgs args;
    args.GDIplusBlend = true;
    args.grayScale = eGrayScaleFormulas::gsclNTSCPAL;
    ASSERT_TRUE(img->Render(canvas.dc(), args));
    // Establishes that the bridge is held before text is drawn; otherwise the later check that it
    // is gone would prove nothing.
    ASSERT_TRUE(img->HoldsGDIplus());
    LOGFONTW lf{};
    lf.lfHeight = -13;
    HFONT font = CreateFontIndirectW(&lf);
    EXPECT_TRUE(img->DrawText_hFont(font, u"a"));
    EXPECT_FALSE(img->HoldsGDIplus());
    DeleteObject(font);
}

TEST_F(Text, NullFontGetsANewFontOfTheDefaultFace) {
    cPixImageEx img;
    std::shared_ptr<TestFont> font;
    ASSERT_TRUE(img.DrawText_stdFont(font, u"ab", true, 12));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), u"宋体");
    EXPECT_EQ(font->Size(), 12);
    EXPECT_TRUE(font->Bold());
    // 12 points at 96 dpi: lfHeight −16, a bold character 8 + 1 wide.
    EXPECT_EQ(img.Width(), 18);
    EXPECT_EQ(img.Height(), 16);

    // A caller's font keeps its own name here; Tavorin's copy renames it.
    auto named = std::make_shared<TestFont>();
    ASSERT_TRUE(img.DrawText_stdFont(named, u"ab"));
    EXPECT_EQ(named->Name(), u"Arial");
    // No size was passed, yet the font went from 9 to 10: the default size is written into the
    // caller's object.
    EXPECT_EQ(named->Size(), 10);
    EXPECT_FALSE(named->Bold());
    cPixImageEx tavorin(eImageVariant::Tavorin);
    ASSERT_TRUE(tavorin.DrawText_stdFont(named, u"ab"));
    EXPECT_EQ(named->Name(), u"宋体");
}

TEST(TextFont, LogicalFontFromTheFontObject) {
    cPixImageEx::FontValues v;
    v.Name = u"宋体";
    v.Size = 10.5; // rounds to 10 (ties to even)
    v.Bold = true;
    v.Italic = true;
    v.Charset = 134;
    const LOGFONTA lf = cPixImageEx::BuildLogFont(v);
    // 10 points at 96 dpi are 10 × 96 / 72 = 13.33 pixels, cut to 13; the minus sign asks GDI for
    // character height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfQuality, 6);
    EXPECT_EQ(gdi::FaceName(lf), u"宋体");
}

} // namespace
