// The pad painter: the index badge and the pad-button group centred by their
// pixels, a disabled hot pad in grey without buttons, a host's background
// taking the place of the box, an icon index outside the image list, the
// geometry AddPadBottomButton gives its buttons, and two pads painted whole
// against their hand-checked picture.
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "gridlib/pad/tests/PadTestSupport.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Dispatch.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/PngDump.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

// One pad of 300 × 176 pixels; a frame of 400 pixels shows it at x 50 .. 350
// and y 12 .. 188 (one column, centred, one gap from the top).
constexpr int PadL = 50, PadT = 12, PadR = 350, PadB = 188;

// Paints a real frame on the headless form and checks it by reading its pixels back. OnePad builds
// the frame, Hover moves the pointer into it, and Find locates a colour so that positions can be
// compared with PadL to PadB.
class Painter : public PadTest {
protected:
    // The sizes are twips: 4500 / 15 = 300 and 2640 / 15 = 176 pixels, with a gap of 180 / 15 =
    // 12. Centred in 400 pixels the pad starts at (400 - 300) / 2 = 50. A change here must be
    // carried into PadL, PadT, PadR and PadB; h changes just the frame's height.
    UltoPad& OnePad(int h = 300) {
        UltoPad& p = MakePad(400, h);
        p.SetPadBasePara(4500, 2640, 180, 0, 0);
        p.Pads().AddPad(u"K1", u"标段一", u"", u"路基", u"", 0);
        return p;
    }
    // The position is in pixels of the frame's client area. The pump handles the queued messages,
    // so the hot pad and its repaint are settled before a test reads them.
    void Hover(int x, int y) {
        headless.MouseMove(pad->hWnd(), x, y);
        headless.Pump();
    }
    COLORREF At(int x, int y) { return headless.PixelAt(pad->hWnd(), x, y); }

    // The start values lie the wrong way round, so the first pixel found sets all four sides. A
    // search that finds nothing leaves right at -1, which is what empty() looks for.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    // The box of the pixels of this colour within [l, r) × [t, b).
    Box Find(COLORREF colour, int l, int t, int r, int b) {
        Box box;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (At(x, y) == colour) {
                    // Right and bottom are kept one past the pixel, so right - left is a width: a
                    // single pixel at x 50 gives 50 to 51.
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    // The colour in which the tests look for both the texts and the button underlines. It is
    // worked out at each call from the current GlobalBorderColor.
    static COLORREF Ink() { return static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalBorderColor, 118)); }
};

TEST_F(Painter, TheIndexBadgeIsNeverNarrowerThanHighAndCentresItsDigits) {
    UltoPad& p = OnePad();
    p.Pads().DrawPadIndex = true;
    p.Refresh();
    headless.Pump();
    const COLORREF fill = static_cast<COLORREF>(LightenColor(RGB(108, 118, 118), 68));
    // The first pad's badge: "1" is narrower than the text is high, so the badge is square.
    const Box badge = Find(fill, PadL, PadT, PadL + 40, PadT + 40);
    ASSERT_FALSE(badge.empty());
    int32_t w = 0, h = 0;
    mdlDeclare::GetMultiLineTextSize(u"1", 9, false, w, h);
    // A precondition of the test: with a text wider than high, the equal sides expected below
    // would say nothing about the minimum width.
    ASSERT_LT(w, h);
    EXPECT_EQ(badge.bottom - badge.top, h + 1);
    EXPECT_EQ(badge.left, PadL + 2);
    EXPECT_EQ(badge.top, PadT + 2);
    EXPECT_EQ(badge.right - badge.left, badge.bottom - badge.top);
    const Box digits = Find(RGB(248, 255, 255), badge.left, badge.top, badge.right, badge.bottom);
    ASSERT_FALSE(digits.empty());
    // left + right is twice the centre, so comparing the sums needs no halving. The 1 allows the
    // half pixel that is left over when one width is odd and the other even.
    EXPECT_NEAR(digits.left + digits.right, badge.left + badge.right, 1);
    // Vertically the text line (not its ink) is centred: the digit stays inside.
    EXPECT_GE(digits.top, badge.top);
    EXPECT_LE(digits.bottom, badge.bottom);
}

TEST_F(Painter, ButtonsAddedCentredFollowEachOtherAndArePaintedAsAGroupInThePadsMiddle) {
    UltoPad& p = OnePad();
    const char16_t* captions[] = {u"打开", u"导出报表", u"删除"};
    // Alignment 1 is the centred one, and each call returns the zero-based index of the new
    // button.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.AddPadBottomButton(1, u"B", captions[k], u"", u"", false, 1), k);
    Pads& pads = p.Pads();
    container::StdFont bold;
    // The expected width is the caption's width in this bold 9-point font. GetTextWidth answers in
    // pixels, hence the factor 15 below.
    bold.SetName(mdlDeclare::GetUIFontName());
    bold.SetSize(9);
    bold.SetBold(true);
    int32_t left = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pads.ButtonLeft(1, k), left);
        EXPECT_EQ(pads.ButtonWidth(1, k), mdlDeclare::GetTextWidth(captions[k], bold) * 15);
        EXPECT_EQ(pads.ButtonTop(1, k), 410);
        EXPECT_EQ(pads.ButtonHeight(1, k), 330);
        EXPECT_EQ(pads.ButtonHorzEdgeAlign(1, k), 1);
        EXPECT_EQ(pads.ButtonCommonForeColor(1, k), static_cast<int32_t>(RGB(248, 255, 255)));
        EXPECT_EQ(pads.ButtonCommonBackColor(1, k), static_cast<int32_t>(RGB(108, 118, 118)));
        // The next button starts 120 twips, or 8 pixels, after the end of this one.
        left += pads.ButtonWidth(1, k) + 120;
    }
    p.Refresh();
    // The buttons are painted on the hot pad, so the pointer has to enter it before their pixels
    // can be looked for.
    Hover(PadL + 20, PadT + 20);
    ASSERT_EQ(p.HotPadIndex(), 1);
    // Each button is underlined 4 pixels above its bottom, 410 - 330 = 80 twips above the pad's bottom.
    const int line = PadB - 410 / 15 + 330 / 15 - 4;
    // The row is 188 - 27 + 22 - 4 = 179. A strip one pixel high meets the underlines of all three
    // buttons, so its box runs from the first button's left end to the last one's right end.
    const Box group = Find(Ink(), PadL, line, PadR, line + 1);
    ASSERT_FALSE(group.empty());
    EXPECT_NEAR(group.left + group.right, PadL + PadR, 2);
    // The loop added a gap after the last button as well; it is taken off before the span is
    // turned into pixels.
    const int32_t span = (left - 120) / 15;
    EXPECT_NEAR(group.right - group.left, span, 1);
}

// One way of adding buttons and the geometry expected for it, in twips. firstLeft belongs to the
// first button; top and height are checked on the second, which starts spacing after the first
// one's end.
struct AddCase {
    const char* name;
    bool commonStyle;
    int16_t align;
    int32_t firstLeft, top, height, spacing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of AddCase.
// A failure then shows the case's name instead of the struct's bytes.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddButtons : public Painter, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddButtons, PlaceEachButtonAfterThePadsLastOne) {
    const AddCase& c = GetParam();
    UltoPad& p = OnePad();
    p.AddPadBottomButton(1, u"A", u"打开", u"", u"", c.commonStyle, c.align);
    p.AddPadBottomButton(1, u"B", u"删除", u"", u"", c.commonStyle, c.align);
    const Pads& pads = p.Pads();
    EXPECT_EQ(pads.ButtonLeft(1, 0), c.firstLeft);
    // The first button's stored width is used here, so the cases need not know how wide a caption
    // is.
    EXPECT_EQ(pads.ButtonLeft(1, 1), c.firstLeft + pads.ButtonWidth(1, 0) + c.spacing);
    EXPECT_EQ(pads.ButtonTop(1, 1), c.top);
    EXPECT_EQ(pads.ButtonHeight(1, 1), c.height);
    EXPECT_EQ(pads.ButtonCommonButtonStyle(1, 1), c.commonStyle);
}

// Alignments 0 and 2 begin 180 twips, or 12 pixels, in from their edge. The centred group begins
// at 0 because the painter places it as a whole. The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AddButtons,
                         ::testing::Values(AddCase{"textLeft", false, 0, 180, 410, 330, 120},
                                           AddCase{"centred", false, 1, 0, 410, 330, 120},
                                           AddCase{"right", false, 2, 180, 410, 330, 120},
                                           // (2640 + 360) / 2: centred in the pad's height.
                                           AddCase{"commonStyle", true, 0, 180, 1500, 360, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Painter, ButtonsOfAMissingPadAreNotAdded) {
    UltoPad& p = OnePad();
    // The same method called by name through the dispatch table; it returns the index of the first
    // button, 0.
    EXPECT_EQ(container::CallByName(p, u"AddPadBottomButton", container::VbMethod,
                                    {int32_t{1}, u"A", u"打开", u"", u"", false, int32_t{0}})
                  .ToLong(),
              0);
    // The member's number is fixed here as well, since a caller that binds by number would reach
    // another member if it moved.
    EXPECT_EQ(p.Members()->IdOfName(u"AddPadBottomButton"), 16);
    // Removes the button added by name, so that the count of 0 at the end shows that the two
    // refused calls did not put a button on pad 1.
    p.Pads().ClearButtons(1);
    EXPECT_EQ(p.AddPadBottomButton(2, u"A", u"打开", u"", u"", false, 0), -1);
    EXPECT_EQ(p.AddPadBottomButton(0, u"A", u"打开", u"", u"", false, 0), -1);
    EXPECT_EQ(p.Pads().ButtonsCount(1), 0);
}

TEST_F(Painter, TheFirstRightAlignedButtonStandsFromThePadsRightEdge) {
    UltoPad& p = OnePad();
    p.AddPadBottomButton(1, u"A", u"打开", u"", u"", false, 2);
    p.AddPadBottomButton(1, u"B", u"删除", u"", u"", false, 2);
    p.Refresh();
    Hover(PadL + 20, PadT + 20);
    const int line = PadB - 410 / 15 + 330 / 15 - 4;
    // The search starts 2 pixels left of the first button's expected left end. The gap between
    // buttons is 8 pixels, so the second button's underline stays out of this box.
    const Box first = Find(Ink(), PadR - 12 - p.Pads().ButtonWidth(1, 0) / 15 - 2, line, PadR, line + 1);
    ASSERT_FALSE(first.empty());
    // For a right-aligned button the stored left of 180 twips is a distance from the pad's right
    // edge: 350 - 12 = 338.
    EXPECT_EQ(first.right, PadR - 12);
    // The second stands to its left.
    const Box all = Find(Ink(), PadL, line, PadR, line + 1);
    EXPECT_LT(all.left, first.left - 5);
}

TEST_F(Painter, ADisabledHotPadIsGreyAndShowsNoButtons) {
    UltoPad& p = OnePad();
    p.AddPadBottomButton(1, u"A", u"打开", u"", u"", false, 0);
    p.Refresh();
    Hover(PadL + 20, PadT + 20);
    const int line = PadB - 410 / 15 + 330 / 15 - 4;
    // These two checks show that the button and the title are found at these places while the pad
    // is enabled. Without them the empty results below could come from looking in the wrong place.
    ASSERT_FALSE(Find(Ink(), PadL, line, PadR, line + 1).empty());
    ASSERT_FALSE(Find(Ink(), PadL, PadT, PadR, PadT + 40).empty()); // the title

    p.Pads().SetDisable(1, true);
    p.Refresh();
    headless.Pump();
    // The pointer has not moved and the pad still counts as hot; just its drawing changes.
    EXPECT_EQ(p.HotPadIndex(), 1);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_FALSE(Find(grey, PadL, PadT, PadR, PadT + 40).empty());
    EXPECT_TRUE(Find(Ink(), PadL, PadT, PadR, PadB).empty());
    // The title turns grey, but the button is left out altogether rather than drawn in grey.
    EXPECT_TRUE(Find(grey, PadL, line, PadR, line + 1).empty());
    // Drawn like any pad that is not hot: the thin dark outline.
    EXPECT_EQ(At(PadL + 100, PadT), static_cast<COLORREF>(mdlThemeColor::GlobalDarkColor));
}

TEST_F(Painter, AHostsBackgroundTakesThePlaceOfTheBox) {
    UltoPad& p = OnePad();
    int after = 0;
    p.Events().CustomPaintPadBackGround = [](HDC& dc, int32_t, bool, int32_t l, int32_t t, int32_t r,
                                             int32_t b, bool& success) {
        RECT rc{l, t, r, b};
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        // success is passed by reference; setting it tells the painter that the background is done
        // and its own box is to be left out.
        success = true;
    };
    // This event still comes when the host has painted the background itself, and it reports the
    // pad's full rectangle in pixels.
    p.Events().AfterPaintPadBackGround = [&](HDC&, int32_t i, bool, int32_t l, int32_t t, int32_t r,
                                             int32_t b) {
        EXPECT_EQ(i, 1);
        EXPECT_EQ((RECT{l, t, r, b}), (RECT{PadL, PadT, PadR, PadB}));
        ++after;
    };
    p.Refresh();
    headless.Pump();
    // At least one, because the number of repaints is not fixed.
    EXPECT_GE(after, 1);
    EXPECT_EQ(At(PadL, PadT + 50), RGB(10, 200, 30)); // no outline
    EXPECT_EQ(At(PadL + 150, PadT + 150), RGB(10, 200, 30));
    // The texts are still drawn on it.
    EXPECT_FALSE(Find(Ink(), PadL, PadT, PadR, PadT + 40).empty());
}

TEST_F(Painter, AnIconIndexOutsideTheImageListDrawsNoIcon) {
    UltoPad& p = OnePad();
    p.Refresh();
    headless.Pump();
    const Box plain = Find(Ink(), PadL, PadT, PadR, PadB);
    p.Pads().SetIconIndex(1, 7);
    p.Refresh();
    headless.Pump();
    const Box withIndex = Find(Ink(), PadL, PadT, PadR, PadB);
    // Equal left and right ends show that the texts stay where they were, with no room set aside
    // for an icon.
    EXPECT_EQ(withIndex.left, plain.left);
    EXPECT_EQ(withIndex.right, plain.right);
}

// A theme, whether the pointer is on the pad, and the amount by which the box colour must be
// lightened from GlobalLightColor.
struct FillCase {
    const char* name;
    const char16_t* theme;
    bool hot;
    int32_t amount;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class Fills : public Painter, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fills, TheBoxIsLightenedByTheme) {
    const FillCase& c = GetParam();
    // The name has to be set before the recalculation, and both before the pad is painted, for the
    // picture to show this theme.
    mdlThemeColor::ThemeName = c.theme;
    mdlThemeColor::RecalcThemeColors();
    UltoPad& p = OnePad();
    p.Refresh();
    headless.Pump();
    if (c.hot)
        Hover(PadL + 20, PadT + 20);
    ASSERT_EQ(p.HotPadIndex(), c.hot ? 1 : 0);
    // This point, (200, 112), lies inside the box, away from the outline and the texts.
    EXPECT_EQ(At(PadL + 150, PadT + 100),
              static_cast<COLORREF>(LightenColor(mdlThemeColor::GlobalLightColor, c.amount)));
    // The hot pad's outline is two pixels of the active border colour.
    const COLORREF edge =
        static_cast<COLORREF>(c.hot ? p.ActiveBorderColor() : mdlThemeColor::GlobalDarkColor);
    EXPECT_EQ(At(PadL + 150, PadT), edge);
    // Comparing with c.hot tests both directions: row 11 must have the edge colour under the hot
    // pad's pen and must not have it otherwise.
    EXPECT_EQ(At(PadL + 150, PadT - 1) == edge, c.hot); // the wide pen reaches one pixel out
}

// In both kinds of theme the hot pad is lightened less than the others: 68 against 168, and 168
// against 218 for BLACK.
INSTANTIATE_TEST_SUITE_P(Cases, Fills,
                         ::testing::Values(FillCase{"hot", u"", true, 68}, FillCase{"other", u"", false, 168},
                                           FillCase{"blackHot", u"BLACK", true, 168},
                                           FillCase{"blackOther", u"BLACK", false, 218}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Painter, ButtonsFromTheFirstThatDoesNotFitAreNotShown) {
    UltoPad& p = OnePad();
    Pads& pads = p.Pads();
    // 300-pixel pad: buttons of 100 pixels at 0, 120 and 240 pixels; the third would end at 340.
    for (int k = 0; k < 3; ++k)
        pads.AddButton(1, u"B", u"钮", u"", 1800 * k, 410, 1500, 330, u"", false, -1, -1, 0);
    pads.AddButton(1, u"S", u"钮", u"", 300, 410, 300, 330, u"", false, -1, -1, 0); // fits, but after
    p.Refresh();
    Hover(PadL + 20, PadT + 20);
    const int line = PadB - 410 / 15 + 330 / 15 - 4;
    // The strip runs 40 pixels past the pad's right edge, to x 390, where the third button would
    // end. If it were painted, even outside the pad, it would be found.
    const Box shown = Find(Ink(), PadL, line, PadR + 40, line + 1);
    EXPECT_EQ(shown.left, PadL);
    // The second button ends at 1800 + 1500 = 3300 twips, which is 220 pixels from the pad's left
    // edge.
    EXPECT_EQ(shown.right, PadL + 220);
}

TEST_F(Painter, ADoubleColumnPadFillsItsButtonsAndShowsNoStatus) {
    UltoPad& p = OnePad();
    Pads& pads = p.Pads();
    pads.SetDoubleColumnsStyle(1, true);
    // The pad needs a status text here, or its absence from the bottom band would prove nothing.
    pads.SetBottomStatus(1, u"已保存");
    pads.AddButton(1, u"B", u"打开", u"", 120, 1800, 1500, 450, u"", true, RGB(255, 255, 250),
                   RGB(40, 90, 160), 0);
    p.Refresh();
    headless.Pump();
    // The button's top is stored as a distance up from the pad's bottom: 188 - 120 = 68.
    const int top = PadB - 1800 / 15;
    // Not hot: no buttons, no status text in the bottom band.
    EXPECT_TRUE(Find(Ink(), PadL + 1, PadB - 32, PadR - 1, PadB - 1).empty());
    // This point, (54, 16), makes the pad hot but is off the button, which starts at (58, 68).
    Hover(PadL + 4, PadT + 4);
    ASSERT_EQ(p.HotPadIndex(), 1);
    // 120 twips put the button's left 8 pixels into the pad; 3 more pixels each way land inside
    // its fill.
    EXPECT_EQ(At(PadL + 8 + 3, top + 3), static_cast<COLORREF>(LightenColor(RGB(40, 90, 160), 96)));
    EXPECT_FALSE(Find(RGB(255, 255, 250), PadL + 8, top, PadL + 108, top + 30).empty());
    EXPECT_TRUE(Find(Ink(), PadL + 1, PadB - 32, PadR - 1, PadB - 1).empty());
}

// Two pads in the build's pinned CJK font: the hot one with a title, a
// subtitle, a two-paragraph description, its three buttons (the middle one
// under the pointer) and a bottom status; below it one with a cell table.
TEST_F(Painter, TwoPadsMatchTheirHandCheckedPicture) {
    // The comparison is with real glyphs, so the fixed-metric test fonts are switched off before
    // the frame is made.
    gdi::SetFixedMetricFonts(false);
    constexpr int W = 400, H = 400;
    UltoPad& p = MakePad(W, H);
    p.SetPadBasePara(4500, 2640, 180, 0, 0);
    Pads& pads = p.Pads();
    pads.DrawPadIndex = true;
    pads.AddPad(u"K1", u"京沪线改建一标", u"K12+300 ~ K18+750", u"路基、桥涵\t调差期：2024年1月至6月", u"",
                0);
    p.AddPadBottomButton(1, u"Open", u"打开", u"", u"", false, 0);
    p.AddPadBottomButton(1, u"Export", u"导出", u"", u"", false, 0);
    p.AddPadBottomButton(1, u"Delete", u"删除", u"", u"", false, 0);
    pads.AddPad(u"K2", u"材料汇总", u"", u"", u"上次保存 2024-06-30", 0);
    pads.SetCellsStyle(2, true);
    pads.InitializePadCells(2, 3, 3);
    for (int k = 0; k < 3; ++k) {
        pads.SetRowHeight(2, k, 330);
        pads.SetColWidth(2, k, k == 0 ? 1200 : 1350);
    }
    // The cell positions are worked out from the row heights and column widths, so this call comes
    // after those are set.
    pads.CalcPadCellsCoordinate(2);
    const char16_t* cells[3][3] = {
        {u"材料", u"数量", u"价差"}, {u"钢筋", u"120.5", u"3,400.00"}, {u"水泥", u"86", u"-1,250.00"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            pads.SetCellText(2, r, c, cells[r][c]);
            pads.SetCellAlignment(2, r, c, c == 0 ? 0 : 2);
            pads.SetCellBold(2, r, c, r == 0);
        }
    pads.SetCellColor(2, 2, 2, RGB(200, 40, 40));
    p.Refresh();
    headless.Pump();
    // Onto the middle button ("导出"): its underline turns the active border colour.
    const int bt = PadB - 410 / 15;
    // The middle of the second button in twips: the first one's left of 180, its width, the gap of
    // 120, then half the second one's width. The sum is divided by 15 once, at the end.
    const int bx = PadL + (180 + pads.ButtonWidth(1, 0) + 120 + pads.ButtonWidth(1, 1) / 2) / 15;
    // bt is the button's top, 188 - 27 = 161. The button is 330 / 15 = 22 pixels high, so 11 more
    // is its middle.
    Hover(bx, bt + 11);
    ASSERT_EQ(p.HotPadIndex(), 1);
    ASSERT_EQ(p.HotPadButtonIndex(), 1);

    auto actual = gdi::Bitmap::Create(W, H, 32);
    ASSERT_NE(actual, nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            actual->SetPixel(x, y, gdi::PixelFromColorRef(At(x, y)));
    const std::string expectedPath =
        std::string(FERLAN_SOURCE_DIR) + "/gridlib/pad/tests/expected/pad_painter.png";
    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(expectedPath);
    // Without an expected picture the test fails instead of passing unseen, and first writes what
    // it painted to the working directory so that it can be looked at.
    if (!expected) {
        gdi::WritePng(*actual, "pad_painter.actual.png", gdi::PngAlpha::Opaque);
        FAIL() << "no expected picture at " << expectedPath << "; the actual one is pad_painter.actual.png";
    }
    EXPECT_TRUE(testsupport::ImagesMatch(*actual, *expected, 0, "pad_painter"));
}

} // namespace
} // namespace tavorin::testing
