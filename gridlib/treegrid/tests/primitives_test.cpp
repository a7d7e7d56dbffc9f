// The painters' small shapes and decorations: dotted-line parity, splitter
// lines, alert marks, the highlight box by theme and mode, the glossy box, the
// percentage bar's texts and pictures, and the watermark's angle and block.
#include <cmath>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/tests/GdiFixture.h"

namespace tavorin::testing {
namespace {

// Tests in this group draw either on a small canvas, whose pixels are compared, or into a
// recording device context, whose records show the texts, pens, brushes and fonts. On a canvas
// white counts as untouched, so something drawn in pure white would go unnoticed.
constexpr COLORREF White = 0xFFFFFF;

// The pixels of a canvas that are not white.
std::set<std::pair<int, int>> Ink(const Canvas& c, int w, int h) {
    // A set compares without regard to drawing order, and a pixel that is set twice counts once.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.At(x, y) != White)
                out.insert({x, y});
    return out;
}

class Primitives : public PaintedGrid {
protected:
    void SetUp() override {
        // The base fixture is set up before the grid is added, and each painter below needs that
        // grid.
        PaintedGrid::SetUp();
        AddGrid();
    }
};

// The field at is the fixed coordinate, a row for a horizontal line and a column for a vertical
// one; from and to run along the line. Pixels are given as x, y.
struct DottedCase {
    const char* name;
    bool vertical;
    int32_t at, from, to;
    bool maximized;
    std::set<std::pair<int, int>> pixels;
};

class DottedLines : public Primitives, public ::testing::WithParamInterface<DottedCase> {};

TEST_P(DottedLines, FallOnAlternatePixelsWithTheirParity) {
    const DottedCase& c = GetParam();
    // Being maximized changes the parity of vertical lines: from 10 to 20 the dots start at 9 in a
    // framed grid and at 10 in a maximized one.
    grid->SetMaximizedToParent(c.maximized);
    Canvas canvas(40, 40);
    RamoraPainter painter(*grid, canvas.dc);
    if (c.vertical)
        painter.DrawDottedVertLine(0, c.at, c.from, c.to);
    else
        painter.DrawDottedHorzLine(0, c.at, c.from, c.to);
    // The whole canvas is compared, so a stray dot fails the case just as a missing one does.
    EXPECT_EQ(Ink(canvas, 40, 40), c.pixels);
}

// Row 6 is even and its dots move down to row 7, at x 0, 2, 4 and 6. Row 7 is odd and stays, with
// dots at 1, 3 and 5. Ends in reverse order draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DottedLines,
    ::testing::Values(
        DottedCase{"EvenRowMovesDown", false, 6, 0, 6, false, {{0, 7}, {2, 7}, {4, 7}, {6, 7}}},
        DottedCase{"OddRowStays", false, 7, 1, 6, false, {{1, 7}, {3, 7}, {5, 7}}},
        DottedCase{"HorizontalEndsReversed", false, 7, 6, 1, false, {}},
        DottedCase{
            "VerticalFramed", true, 3, 10, 20, false, {{3, 9}, {3, 11}, {3, 13}, {3, 15}, {3, 17}, {3, 19}}},
        DottedCase{"VerticalMaximized",
                   true,
                   3,
                   10,
                   20,
                   true,
                   {{3, 10}, {3, 12}, {3, 14}, {3, 16}, {3, 18}, {3, 20}}},
        DottedCase{"VerticalEndsReversed", true, 3, 20, 10, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Primitives, SplitterLinesStartAtTheSmallerEnd) {
    Canvas canvas(20, 20);
    RamoraPainter painter(*grid, canvas.dc);
    // Unlike the dotted lines, these accept their ends in either order. Here the dots start at 4
    // and go on in steps of two to 8.
    painter.DrawSplitterHorzLine(0, 2, 9, 4);   // odd distance: 9 is not reached
    painter.DrawSplitterVertLine(0, 15, 12, 4); // even distance: 12 is set
    EXPECT_EQ(Ink(canvas, 20, 20),
              (std::set<std::pair<int, int>>{
                  {4, 2}, {6, 2}, {8, 2}, {15, 4}, {15, 6}, {15, 8}, {15, 10}, {15, 12}}));
}

TEST_F(Primitives, AlertMarksAreFifteenPixelTriangles) {
    Canvas canvas(30, 12);
    RamoraPainter painter(*grid, canvas.dc);
    painter.DrawAlertMarkTopLeft(0xFF, 2, 1);
    painter.DrawAlertMarkTopRight(0xFF, 25, 1);
    const auto ink = Ink(canvas, 30, 12);
    // Each triangle has rows of 5, 4, 3, 2 and 1 pixels, which makes 15, and the two together 30.
    EXPECT_EQ(ink.size(), 30u);
    // For the left mark at (2, 1), a pixel belongs to it while its distances across and down add
    // up to at most 4. So (3, 4) with 1 + 3 is inside and (3, 5) with 1 + 4 is outside. The right
    // mark is its mirror image.
    for (const auto& p : {std::pair{2, 1}, {6, 1}, {2, 5}, {3, 4}, {25, 1}, {21, 1}, {25, 5}, {24, 4}})
        EXPECT_TRUE(ink.count(p)) << p.first << "," << p.second;
    for (const auto& p : {std::pair{3, 5}, {7, 1}, {24, 5}, {20, 1}})
        EXPECT_FALSE(ink.count(p)) << p.first << "," << p.second;
}

// The box over (10, 10, 60, 30) is drawn over (11, 9 .. 61, 30): its rounded
// outline's top row 9, the inner rectangle's top row 10 and bottom row 28,
// and the gradient from row 11.
struct HighlightCase {
    const char* name;
    const char16_t* theme;
    int16_t mode;
    bool defined;
    // Expected outline, inner line and gradient top; -1 for "untouched".
    std::function<int32_t()> outline, inner, top;
};

class HighlightBox : public Primitives, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(HighlightBox, TakesItsColoursFromThemeAndMode) {
    const HighlightCase& c = GetParam();
    mdlThemeColor::ThemeName = c.theme;
    // The shared colours follow from the theme name, so they are recalculated after it changes and
    // before anything is drawn.
    mdlThemeColor::RecalcThemeColors();
    grid->SetUseDefinedHighLightColor(c.defined);
    // The colour is set in every case, but it should matter only where the case turns its use on.
    grid->SetDefinedHighLightBackColor(0x1EC80A);
    Canvas canvas(80, 40);
    RamoraPainter painter(*grid, canvas.dc);
    painter.DrawHighlightBox(RECT{10, 10, 60, 30}, c.mode, -1);
    // A case gives -1 for a pixel that must stay untouched, which on this canvas means white.
    auto expect = [&](int32_t colour) { return colour < 0 ? White : static_cast<COLORREF>(colour); };
    EXPECT_EQ(canvas.At(30, 9), expect(c.outline()));
    EXPECT_EQ(canvas.At(30, 10), expect(c.inner()));
    EXPECT_EQ(canvas.At(30, 28), expect(c.inner()));
    EXPECT_EQ(canvas.At(30, 11), expect(c.top()));
    // Column 10 is the left edge of the rectangle passed in, while the drawn box starts one column
    // further right.
    EXPECT_EQ(canvas.At(10, 20), White);
}

using namespace mdlThemeColor;
// In the default theme, hover and band take the three colours of the selected box and shift them
// once more, by 148 and by 198. The gradient top, for instance, is the light colour shifted by 68
// when selected, and that result shifted by 148 on hover. A defined colour overrides both theme
// and mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightBox,
    ::testing::Values(
        HighlightCase{"DefaultSelected", u"", 0, false, [] { return GlobalDarkColor; },
                      [] { return ShiftColorXP(GlobalLightColor, 78); },
                      [] { return ShiftColorXP(GlobalLightColor, 68); }},
        HighlightCase{"DefaultHover", u"", 1, false, [] { return ShiftColorXP(GlobalDarkColor, 148); },
                      [] { return ShiftColorXP(ShiftColorXP(GlobalLightColor, 78), 148); },
                      [] { return ShiftColorXP(ShiftColorXP(GlobalLightColor, 68), 148); }},
        HighlightCase{"DefaultBand", u"", 2, false, [] { return ShiftColorXP(GlobalDarkColor, 198); },
                      [] { return ShiftColorXP(ShiftColorXP(GlobalLightColor, 78), 198); },
                      [] { return ShiftColorXP(ShiftColorXP(GlobalLightColor, 68), 198); }},
        HighlightCase{"ZararSelected", u"zarar", 0, false, [] { return ScaleColor(GlobalDarkColor, 218); },
                      [] { return 0xFFE8D3; }, [] { return 0xFFE8D3; }},
        HighlightCase{"DarkHoverOutlineOnly", u"DARK", 1, false,
                      [] { return ShiftColorXP(GlobalDarkColor, 18); },
                      [] { return ShiftColorXP(GlobalDarkColor, 18); },
                      [] { return ShiftColorXP(ShiftColorXP(GlobalDarkColor, 18), 18); }},
        // A flat fill without outline: row 9 untouched, the fill from row 10.
        HighlightCase{"BlackFlat", u"Black", 0, false, [] { return -1; },
                      [] { return ShiftColorXP(GlobalLightColor, 18); },
                      [] { return ShiftColorXP(GlobalLightColor, 18); }},
        HighlightCase{"DefinedColourEverywhere", u"ZARAR", 2, true, [] { return 0x1EC80A; },
                      [] { return 0x1EC80A; }, [] { return 0x1EC80A; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Primitives, AHighlightBoxAtColumnZeroStartsAtColumnTwo) {
    Canvas canvas(80, 40);
    RamoraPainter painter(*grid, canvas.dc);
    // A box normally starts one column right of its rectangle, as the second box does at 41 for a
    // left edge of 40. With a left edge of 0 that would be column 1, but the box starts at 2.
    painter.DrawHighlightBox(RECT{0, 10, 30, 30}, 0, -1);
    painter.DrawHighlightBox(RECT{40, 10, 70, 30}, 0, -1);
    const COLORREF outline = static_cast<COLORREF>(GlobalDarkColor);
    EXPECT_EQ(canvas.At(1, 20), White);
    EXPECT_EQ(canvas.At(2, 20), outline);
    EXPECT_EQ(canvas.At(40, 20), White);
    EXPECT_EQ(canvas.At(41, 20), outline);
}

TEST_F(Primitives, ADottedRoundFrameDrawsItsHandleOnlyWhenItHasOne) {
    RamoraPainter painter(*grid, RecordingDC());
    // An empty rectangle means no handle. Two frames are drawn and one Rectangle record is
    // expected, so the frame itself must not use that operation either.
    painter.DrawDottedRoundFrame(10, 10, 80, 30, false, RECT{});
    painter.DrawDottedRoundFrame(10, 40, 80, 60, false, RECT{74, 54, 80, 60});
    std::vector<gdi::Record> boxes;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::Rectangle)
            boxes.push_back(r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect.left, 74);
    // The handle is filled with the focus colour and outlined with a dotted pen in the drag line's
    // colour. The record keeps the brush and pen that were selected when it was drawn.
    EXPECT_EQ(boxes[0].state.brush.lbColor, static_cast<COLORREF>(grid->FocusRectColor()));
    EXPECT_EQ(boxes[0].state.pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(boxes[0].state.pen.lopnColor, static_cast<COLORREF>(grid->DraglineColor()));
}

TEST_F(Primitives, GlossyBoxIsGoldenForColourZeroAndLightForNone) {
    Canvas canvas(60, 30);
    RamoraPainter painter(*grid, canvas.dc);
    // Zero is not taken as black here: it selects the golden box, while -1 selects the theme's
    // light colour. In each box the first probe is on the left edge and the second in the middle.
    painter.DrawGlossyBox(0, 0, 20, 20, 0);
    painter.DrawGlossyBox(30, 0, 50, 20, -1);
    EXPECT_EQ(canvas.At(0, 10), RGB(208, 188, 88));
    EXPECT_EQ(canvas.At(10, 10), RGB(255, 228, 138));
    EXPECT_EQ(canvas.At(30, 10), static_cast<COLORREF>(ScaleColor(GlobalLightColor, 230)));
    EXPECT_EQ(canvas.At(40, 10), static_cast<COLORREF>(GlobalLightColor));
}

// The picture to expect and its width matter only when picture is true; a value of 0 draws the
// text alone.
struct PercentCase {
    float value;
    const char16_t* text;
    int32_t width;
    bool picture;
    GridPicture which;
    int32_t barWidth;
};

class PercentBar : public Primitives, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentBar, ShowsItsTextOverTheBar) {
    const PercentCase& c = GetParam();
    RamoraPainter painter(*grid, RecordingDC());
    painter.DrawPercentBar(10, c.width, 20, c.value);
    const gdi::Record* text = FindText(c.text);
    // When the text is missing, the message shows the first text that was drawn instead, if there
    // was one.
    ASSERT_NE(text, nullptr) << base::Utf16ToUtf8(Texts().empty() ? u"" : Texts().front());
    EXPECT_EQ(text->rect.left, 10);
    EXPECT_EQ(text->rect.top, 19);
    // The text ends two pixels before the right edge of the bar: with a width of 100 that is 10 +
    // 100 - 2 = 108.
    EXPECT_EQ(text->rect.right, 10 + c.width - 2);
    EXPECT_EQ(text->rect.bottom, 32);
    // The mask checks that these three flags are set and lets others be present.
    EXPECT_EQ(text->rop & (DT_RIGHT | DT_VCENTER | DT_SINGLELINE), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // Stops the test before the first call is read from a list that may be empty.
    ASSERT_EQ(pictures->calls.size(), c.picture ? 1u : 0u);
    if (c.picture) {
        const PictureLog::Call& p = pictures->calls[0];
        EXPECT_EQ(p.picture, c.which);
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.y, 21);
        EXPECT_EQ(p.width, c.barWidth);
        EXPECT_EQ(p.height, 8);
    }
}

// The bar is the given share of the width: 45 percent of 100 is 45, and 12.34 percent of 50 is
// 6.17, drawn as 6. Values below 0 or above 100 fill the whole width with the abnormal picture,
// while the text keeps the real number. Only 0 and 100 are written without a decimal.
INSTANTIATE_TEST_SUITE_P(
    Values, PercentBar,
    ::testing::Values(PercentCase{150, u"150.0%", 100, true, GridPicture::ProgressAbnormal, 100},
                      PercentCase{-5, u"-5.0%", 100, true, GridPicture::ProgressAbnormal, 100},
                      PercentCase{0, u"0%", 100, false, {}, 0},
                      PercentCase{100, u"100%", 60, true, GridPicture::ProgressNormal, 60},
                      PercentCase{45, u"45.0%", 100, true, GridPicture::ProgressNormal, 45},
                      // Narrower than the picture's 78 pixels: the whole picture squeezed in.
                      PercentCase{50, u"50.0%", 40, true, GridPicture::ProgressNormal, 20},
                      PercentCase{12.34f, u"12.3%", 50, true, GridPicture::ProgressNormal, 6}));

// Angles are in tenths of a degree. An angle outside 0 to 900 ends at the nearer bound, so 1200 is
// stored as 900 and -50 as 0.
struct WaterMarkCase {
    int32_t escapement;
    int32_t stored;
    float zoom;
    int32_t foreColor;
    COLORREF drawnColor;
};

class WaterMark : public Primitives, public ::testing::WithParamInterface<WaterMarkCase> {};

TEST_P(WaterMark, TurnsAndCentresTheText) {
    const WaterMarkCase& c = GetParam();
    grid->SetWaterMarkEscapement(c.escapement);
    grid->SetWaterMarkForeColor(c.foreColor);
    RamoraPainter painter(*grid, RecordingDC());
    painter.DrawWaterMark(0, 0, 400, 300, c.zoom, u"草稿 Draft");
    EXPECT_EQ(grid->WaterMarkEscapement(), c.stored);
    const gdi::Record* text = FindText(u"草稿 Draft");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->state.font.lfEscapement, c.stored);
    EXPECT_EQ(text->state.font.lfWeight, FW_BOLD);
    EXPECT_EQ(text->state.font.lfUnderline, 255);
    // The height is 24 times the zoom, so 48 at zoom 2. A negative lfHeight asks for the height of
    // the characters without the internal leading.
    EXPECT_EQ(text->state.font.lfHeight, -base::CLng(c.zoom * 24));
    // A fore colour of -1 means none was chosen, and the text is then drawn in light grey.
    EXPECT_EQ(text->state.textColor, c.drawnColor);
    EXPECT_EQ(text->rop, static_cast<DWORD>(DT_SINGLELINE | DT_CENTER | DT_BOTTOM));
    // The block height from the text's measures in that font.
    HDC dc = CreateCompatibleDC(HDC{});
    HFONT font = CreateFontIndirectW(&text->state.font);
    HGDIOBJ old = SelectObject(dc, font);
    RECT m{0, 0, 400, 300};
    DrawTextW(dc, text->text.c_str(), static_cast<int>(text->text.size()), &m, DT_CALCRECT | DT_CENTER);
    // The old font is selected back first, because a font must not be deleted while a device
    // context still has it selected.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    const double h = m.bottom - m.top, w = m.right - m.left;
    const double a = c.stored / 10.0 * 3.1415926 / 180;
    // The block is as high as the turned text. At 30 degrees, a text 200 wide and 50 high needs
    // 100 + 57.7, rounded to 158, and its top is (300 - 158) / 2 = 71. At 90 degrees the cosine is
    // practically zero and the division would explode, so height plus width is used. At 0 the
    // result is the text height alone.
    const int32_t d =
        c.stored == 900 ? static_cast<int32_t>(h + w) : base::CLng(w * std::sin(a) + h / std::cos(a));
    EXPECT_EQ(text->rect.bottom - text->rect.top, d);
    EXPECT_EQ(text->rect.top, base::CLng((300 - d) / 2.0));
    // The block spans the full width of the area, and DT_CENTER places the text within it.
    EXPECT_EQ(text->rect.left, 0);
    EXPECT_EQ(text->rect.right, 400);
}

INSTANTIATE_TEST_SUITE_P(Angles, WaterMark,
                         ::testing::Values(WaterMarkCase{1200, 900, 1, -1, RGB(218, 218, 218)},
                                           WaterMarkCase{-50, 0, 1, 0x102030, 0x102030},
                                           WaterMarkCase{300, 300, 2, -1, RGB(218, 218, 218)}));

} // namespace
} // namespace tavorin::testing
