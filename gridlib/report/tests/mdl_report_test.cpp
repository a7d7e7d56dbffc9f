// The report defaults, the font builders, the format snapshots and the sort.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/mdlReport.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {
namespace {

// A memory DC of the screen (96 dpi).
class ScreenDc {
public:
    ScreenDc() : dc_(CreateCompatibleDC(HDC{})) {}
    ~ScreenDc() { DeleteDC(dc_); }
    // A copy would hold the same handle, and both destructors would delete it.
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    // Lets the object be passed straight to GDI functions. The handle stays owned by this object
    // and must not be used after it.
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// One set of inputs and the LOGFONT size expected from it. The height is negative because GDI then
// takes it as the character height without internal leading: 9 points at 96 dpi are 9 x 96 / 72 =
// 12 pixels, stored as -12.
struct CellFontCase {
    const char* name;
    float fontSize;
    float cellWidthScale;
    float widthScale;
    float zoom;
    LONG height;
    LONG width;
};

class CellFont : public ::testing::TestWithParam<CellFontCase> {};

TEST_P(CellFont, HeightAndWidth) {
    const CellFontCase& c = GetParam();
    ScreenDc dc;
    // The expected heights are pixels at 96 dpi, so at another resolution the remaining checks
    // would mean nothing.
    ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    RPTCell cell;
    cell.FontName = u"宋体";
    cell.FontSize = c.fontSize;
    cell.CellFontWidthScale = c.cellWidthScale;
    LOGFONTA lf;
    // A mark in a field that BuildCellFont leaves to its caller; it must still be there
    // afterwards. The ruler and margin builders do write this field.
    lf.lfEscapement = 33;
    mdlReport::BuildCellFont(dc, cell, lf, c.widthScale, c.zoom, 134);
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWidth, c.width);
    EXPECT_EQ(lf.lfEscapement, 33);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
}

// A width of 0 lets GDI choose the font's natural width, and it is what a combined scale of 1 must
// give, as with 0.5 x 2. A widthScale of 0 does not cancel the cell's scale: 0.8 applies alone,
// and 4.8 becomes 5. Zoom acts on the pixel height, 12 x 1.5 = 18.
INSTANTIATE_TEST_SUITE_P(Cells, CellFont,
                         ::testing::Values(
                             // 10.5 points is built at 10 (-13), 11.5 at 12 (-16).
                             CellFontCase{"HalfDownToEven", 10.5f, 1, 1, 1, -13, 0},
                             CellFontCase{"HalfUpToEven", 11.5f, 1, 1, 1, -16, 0},
                             CellFontCase{"NineAtZoomOne", 9, 1, 1, 1, -12, 0},
                             CellFontCase{"ZoomedHeight", 9, 1, 1, 1.5f, -18, 0},
                             // 12 / 2 x 0.8 = 4.8.
                             CellFontCase{"NarrowWidth", 9, 0.8f, 0, 1, -12, 5},
                             CellFontCase{"ScalesMultiplyToOne", 9, 0.5f, 2, 1, -12, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontBuilders, StylesAndFaceName) {
    ScreenDc dc;
    RPTCell cell;
    // 18 characters take 36 bytes in GBK, more than the 32 bytes of lfFaceName with its
    // terminating null. The name has to be cut between characters, as half of a two-byte character
    // would corrupt its end.
    cell.FontName = u"一二三四五六七八九十一二三四五六七八";
    cell.FontSize = 9;
    cell.CellFontWidthScale = 1;
    cell.FontBold = true;
    cell.FontItalic = true;
    cell.FontStrikethru = true;
    LOGFONTA lf;
    mdlReport::BuildCellFont(dc, cell, lf, 1, 1, 134);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_NE(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_NE(lf.lfStrikeOut, 0);
    // 30 bytes of GBK (15 characters) fit in 31; the 16th would not.
    EXPECT_EQ(std::string(lf.lfFaceName).size(), 30u);
    EXPECT_EQ(gdi::FaceName(lf), u"一二三四五六七八九十一二三四五");
}

TEST(FontBuilders, RulerAndMargin) {
    ScreenDc dc;
    LOGFONTA ruler;
    mdlReport::BuildRulerFont(dc, ruler, 134, true);
    EXPECT_EQ(ruler.lfHeight, -9);
    // Escapement counts tenths of a degree, so 900 is text turned by 90 degrees.
    EXPECT_EQ(ruler.lfEscapement, 900);
    EXPECT_EQ(ruler.lfWeight, FW_NORMAL);
    EXPECT_EQ(gdi::FaceName(ruler), mdlDeclare::GetUIFontName());
    // The same LOGFONT is used again, so the builder must write 0 over the 900 of the first call.
    mdlReport::BuildRulerFont(dc, ruler, 134, false);
    EXPECT_EQ(ruler.lfEscapement, 0);
    LOGFONTA margin;
    mdlReport::BuildMarginFont(dc, margin, 134, 1.5f);
    // 18 pixels at zoom 1.5 correspond to 12 unzoomed, which is 9 points at 96 dpi.
    EXPECT_EQ(margin.lfHeight, -18);
    EXPECT_EQ(margin.lfEscapement, 0);
}

TEST(Snapshots, CellFormatWithoutWidthScaleTakesOne) {
    // CellFontWidthScale is deliberately not set in the record; the snapshot has to come out with
    // 1, the neutral factor for the font builders.
    RPTCellRecord c;
    c.Text = u"t";
    c.FontSize = 11;
    c.HorzAlign = xHorzRight;
    c.CellType = 3;
    c.SubTexts = u"a|b";
    RPTCell s;
    mdlReport::CopyCellFormat(c, s);
    EXPECT_EQ(s.Text, u"t");
    EXPECT_FLOAT_EQ(s.FontSize, 11);
    EXPECT_EQ(s.HorzAlign, xHorzRight);
    EXPECT_EQ(s.CellType, 3);
    EXPECT_EQ(s.SubTexts, u"a|b");
    EXPECT_FLOAT_EQ(s.CellFontWidthScale, 1.0f);
}

TEST(Snapshots, ComposedTextAndTitleLeaveTheRest) {
    RPTPageRecord g;
    g.ComposingText = u"body";
    g.ComposingFontSize = 9;
    g.ComposingTitle = u"title";
    g.ComposingTitleFontSize = 18;
    g.ComposingTitleFontBold = true;
    g.ComposingTitleColor = 255;
    RPTCell s;
    // Two marks for the copy below: the alignment is not part of the composing format and must
    // survive, while the width scale of 3 must be reset to 1.
    s.HorzAlign = xHorzCenter;
    s.CellFontWidthScale = 3;
    mdlReport::CopyComposingTextFormat(g, s);
    EXPECT_EQ(s.Text, u"body");
    EXPECT_FALSE(s.FontBold);
    EXPECT_FLOAT_EQ(s.CellFontWidthScale, 1);
    EXPECT_EQ(s.HorzAlign, xHorzCenter);
    // Works on the snapshot that the text copy has just filled, so bold going from false to true
    // shows that the title's own format replaces it.
    mdlReport::CopyComposingTitleFormat(g, s);
    EXPECT_EQ(s.Text, u"title");
    EXPECT_TRUE(s.FontBold);
    EXPECT_FLOAT_EQ(s.FontSize, 18);
    EXPECT_EQ(s.ForeColor, 255);
}

TEST(Defaults, DefaultPageAndCell) {
    // Has to come first, as it sets up the default records read below.
    mdlReport::InitReportDefaults();
    const RPTCellRecord& c = mdlReport::DefaultCell();
    EXPECT_EQ(c.RangeID, -1);
    EXPECT_TRUE(c.RightBorderLine && c.BottomBorderLine);
    EXPECT_FALSE(c.CellUnderline);
    EXPECT_EQ(c.VertAlign, xVertCenter);
    EXPECT_FLOAT_EQ(c.FontSize, 9);
    EXPECT_FLOAT_EQ(c.CellFontWidthScale, 1);
    // Compared through NormalizeFontName because the default cell stores the name in its
    // normalized form.
    EXPECT_EQ(c.FontName, mdlDeclare::NormalizeFontName(u"宋体"));
    const RPTPageRecord& p = mdlReport::DefaultPage();
    EXPECT_FLOAT_EQ(p.OffsetR, 850.5f);
    EXPECT_TRUE(p.Empty);
    EXPECT_FALSE(p.LayoutChanged);
    EXPECT_EQ(p.BackColor, 0xFFFFFF);
    EXPECT_EQ(p.RegionsCount, 0);
}

TEST(SortLongArray, AscendingAndDescending) {
    // The value 1 occurs twice, and both must remain after sorting.
    std::vector<int32_t> v{5, 1, 4, 1, 3};
    mdlReport::SortLongArray(v, false);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 1, 3, 4, 5}));
    // Starts from the ascending result, so the descending sort has to reverse the whole array.
    mdlReport::SortLongArray(v, true);
    EXPECT_EQ(v, (std::vector<int32_t>{5, 4, 3, 1, 1}));
    std::vector<int32_t> one{7};
    mdlReport::SortLongArray(one, true);
    EXPECT_EQ(one, std::vector<int32_t>{7});
}

} // namespace
} // namespace tavorin
