// The library-drawn tool tip: sizes of text and table tips, the face colours
// by theme, the shadow strips, the tables' data rules and painting, and the
// popup shown topmost without taking the activation, closed by a click.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/SuperToolTips.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using testsupport::ColorText;
using Style = xToolTipsStyleConstants;

void SetTheme(std::u16string_view name, bool office2016 = false) {
    mdlThemeColor::ThemeName = name;
    mdlThemeColor::Office2016Style = office2016;
    mdlThemeColor::Office2016WhiteMode = 0;
    mdlThemeColor::RecalcThemeColors();
}

// Tips over an owner window on the headless screen, in the fixed-metric font
// (a narrow character is half the em wide, one more when bold; a line of the
// 9-point font is 12 pixels at 96 dpi).
class ToolTipTest : public WindowTest {
protected:
    void SetUp() override {
        SetTheme(u"");
        owner = TopWindow(100, 100, 400, 300);
        SetActiveWindow(owner);
        SetFocus(owner);
        headless.Pump();
    }
    void TearDown() override { SetTheme(u""); }

    // Sizes the tip and shows it over the owner, where it paints itself.
    void Show(SuperToolTips& tip) {
        tip.CalcWindowSize();
        tip.Move(150, 150);
        headless.Pump();
    }
    // The client pixel of the tip as it shows.
    COLORREF At(const SuperToolTips& tip, int x, int y) { return headless.PixelAt(tip.hWnd(), x, y); }

    gdi::FixedMetricFontScope fixedFonts;
    HWND owner;
};

// --- sizes ----------------------------------------------------------------------------

struct SizeCase {
    const char* label;
    const char* title;
    const char* description;
    const char* result;
    int32_t maxWidth; // -1: the default
    bool bigFont;
    int32_t width, height;
};

class TextTipSize : public ToolTipTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TextTipSize, FollowsTheTextsAndTheMaximumWidth) {
    const SizeCase& c = GetParam();
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(base::Utf8ToUtf16(c.title));
    tip.SetDescription(base::Utf8ToUtf16(c.description));
    tip.SetResult(base::Utf8ToUtf16(c.result));
    if (c.maxWidth >= 0) {
        tip.SetmaxWidth(c.maxWidth);
    }
    tip.SetBigFontMode(c.bigFont);
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Width(), c.width);
    EXPECT_EQ(tip.Height(), c.height);
    RECT r;
    GetWindowRect(tip.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextTipSize,
    ::testing::Values(
        // Bold title "Tip": 3 × 7 + 18 wide; 2 + 12 + 8, and 8 with neither description nor result.
        SizeCase{"TitleOnly", "Tip", "", "", -1, false, 39, 30},
        // 2 + (12 + 8) + (24 + 16) + (12 + 16); the widest text is the description's first line.
        SizeCase{"TitleDescriptionResult", "Tip", "first line\r\nsecond", "ok", -1, false, 10 * 6 + 18, 90},
        // Wider than the maximum: 100 wide, wrapped at 83 into two lines of two words.
        SizeCase{"TitleWiderThanTheMaximum", "aaaa bbbb cccc dddd", "", "", 100, false, 100, 42},
        SizeCase{"MaximumZeroCountsAs300", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                 "", "", 0, false, 300, 42},
        // 18 points: 24-pixel lines, narrow characters 12 + 1 wide in bold.
        SizeCase{"BigFont", "Tip", "", "", -1, true, 3 * 13 + 18, 42},
        SizeCase{"NothingAtAll", "", "", "", -1, false, 18, 10}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ToolTipTest, APlainTableOfTwoColumnsAndTwoRowsIs164By72) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetStyle(Style::xToolTipsStyleTable);
    tip.SetTableHeader(u"A\tB");
    tip.SetRows(2);
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Width(), 164);
    EXPECT_EQ(tip.Height(), 72);
    // A title of one line moves the table down and adds its height and 6.
    tip.SetTitle(u"T");
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Height(), 72 + 12 + 6);
    // A result adds its height and 12.
    tip.SetResult(u"R");
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Height(), 72 + 12 + 6 + 12 + 12);
}

TEST_F(ToolTipTest, ASuperTableSumsItsRowsAndColumns) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetStyle(Style::xToolTipsStyleSuperCells);
    tip.SetSuperRows(3);
    tip.SetSuperCols(2);
    tip.SetSuperColWidth(2, 100);
    tip.SetSuperRowHeight(3, 30);
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Width(), 68 + 100 + 28);
    EXPECT_EQ(tip.Height(), 18 + 18 + 30 + 18);
}

TEST_F(ToolTipTest, AStyleOutsideTheThreeChangesNothing) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"Tip");
    tip.CalcWindowSize();
    tip.SetStyle(static_cast<Style>(7));
    tip.SetTitle(u"a much longer title");
    tip.CalcWindowSize();
    EXPECT_EQ(tip.Width(), 39);
}

// --- the plain table's data -------------------------------------------------------------

TEST(ToolTipTable, TheHeaderSetsTheColumnsAndAColumnCountEmptiesIt) {
    SuperToolTips tip;
    tip.SetTableHeader(u"A\tB");
    EXPECT_EQ(tip.Cols(), 2);
    EXPECT_EQ(tip.CellText(0, 1), u"A");
    EXPECT_EQ(tip.CellText(0, 2), u"B");
    tip.SetCols(3);
    EXPECT_EQ(tip.CellText(0, 1), u"");
    EXPECT_EQ(tip.CellText(0, 2), u"");
    tip.SetTableHeader(u"");
    EXPECT_EQ(tip.Cols(), 0);
}

TEST(ToolTipTable, ResizingKeepsTheBodyCellsThatRemain) {
    SuperToolTips tip;
    tip.SetTableHeader(u"A\tB\tC");
    tip.SetRows(2);
    tip.SetCellText(2, 2, u"kept");
    tip.SetCellTextColor(2, 2, 255);
    tip.SetRowHeight(2, 25);
    tip.SetColWidth(2, 90);
    EXPECT_EQ(tip.CellTextColor(1, 3), -1); // new cells take the theme's colour
    tip.SetCols(2);
    tip.SetRows(3);
    EXPECT_EQ(tip.CellText(2, 2), u"kept");
    EXPECT_EQ(tip.CellTextColor(2, 2), 255);
    EXPECT_EQ(tip.RowHeight(2), 25);
    EXPECT_EQ(tip.RowHeight(3), 18);
    EXPECT_EQ(tip.ColWidth(2), 90);
    EXPECT_EQ(tip.CellTextColor(3, 1), -1);
    tip.SetRows(-5);
    EXPECT_EQ(tip.Rows(), 0);
}

TEST(ToolTipTable, AnIndexOutsideTheTableRaisesError9) {
    SuperToolTips tip;
    tip.SetTableHeader(u"A\tB");
    tip.SetRows(1);
    auto number = [](auto&& call) {
        try {
            call();
        } catch (const base::ErrorInfo& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { tip.CellText(2, 1); }), 9);
    EXPECT_EQ(number([&] { tip.SetCellText(1, 3, u"x"); }), 9);
    EXPECT_EQ(number([&] { tip.ColWidth(-1); }), 9);
    EXPECT_EQ(number([&] { tip.SuperCellText(1, 1); }), 9);
    EXPECT_EQ(number([&] { tip.SetSuperRowHeight(1, 5); }), 9);
}

TEST(ToolTipTable, AutoFitWidensAColumnToItsWidestTextAndKeeps68) {
    gdi::FixedMetricFontScope fixedFonts;
    SuperToolTips tip;
    tip.SetTableHeader(u"H\t");
    tip.SetRows(1);
    tip.SetCellText(1, 1, u"abcdefghijklmn"); // 14 × 6
    tip.AutoFitColWidths();
    EXPECT_EQ(tip.ColWidth(1), 14 * 6 + 18);
    EXPECT_EQ(tip.ColWidth(2), 68);
    tip.SetBigFontMode(true);
    tip.AutoFitColWidths();
    EXPECT_EQ(tip.ColWidth(1), 14 * 12 + 18);
}

// --- the super table's data ---------------------------------------------------------------

TEST(ToolTipSuperCells, MergedCellsShareTheRangesValueAndNumbersRestartAt1) {
    SuperToolTips tip;
    tip.SetSuperRows(3);
    tip.SetSuperCols(3);
    tip.SetSuperCellText(1, 1, u"first");
    EXPECT_EQ(tip.SuperCellColor(1, 1), 0);
    EXPECT_EQ(tip.SuperCellAlignment(1, 1), -1);

    EXPECT_EQ(tip.MergeSuperCells(1, 1, 2, 2, u"", 1), 1);
    EXPECT_EQ(tip.SuperCellText(2, 2), u"first"); // the text the first cell had
    tip.SetSuperCellText(1, 1, u"changed");
    EXPECT_EQ(tip.SuperCellText(2, 1), u"changed");
    tip.SetSuperCellColor(2, 2, 255);
    tip.SetSuperCellBold(1, 2, true);
    EXPECT_EQ(tip.SuperCellColor(1, 1), 255);
    EXPECT_TRUE(tip.SuperCellBold(2, 1));
    EXPECT_EQ(tip.SuperCellAlignment(2, 2), 1);
    EXPECT_EQ(tip.MergeSuperCells(3, 1, 3, 3, u"row three", 0), 2);

    tip.ClearSuperRanges();
    EXPECT_EQ(tip.SuperCellText(2, 2), u"");
    EXPECT_EQ(tip.SuperCellText(1, 1), u"first");
    EXPECT_EQ(tip.SuperCellColor(1, 1), 0);
    EXPECT_EQ(tip.MergeSuperCells(1, 2, 1, 3, u"again", 0), 1);
}

TEST(ToolTipSuperCells, ARangeReachingOutsideTheTableMarksOnlyItsCells) {
    SuperToolTips tip;
    tip.SetSuperRows(2);
    tip.SetSuperCols(2);
    EXPECT_EQ(tip.MergeSuperCells(2, 2, 9, 9, u"", 0), 1);
    EXPECT_EQ(tip.MergeSuperCells(-3, -3, 1, 1, u"corner", 0), 2);
    EXPECT_EQ(tip.SuperCellText(1, 1), u"corner");
    tip.SetSuperRows(4); // ranges are not adjusted
    EXPECT_EQ(tip.SuperCellText(3, 3 - 1), u"");
}

// --- painting --------------------------------------------------------------------------------

struct ThemeCase {
    const char* theme;
    bool office2016;
    COLORREF border, top, bottom;
};

class ToolTipFace : public ToolTipTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ToolTipFace, TakesItsColoursFromTheTheme) {
    const ThemeCase& c = GetParam();
    SetTheme(base::Utf8ToUtf16(c.theme), c.office2016);
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"); // 228 × 30: 25 rows of gradient
    Show(tip);
    int32_t R = tip.Width() - 3, B = tip.Height() - 3;
    EXPECT_EQ(ColorText(At(tip, 20, 0)), ColorText(c.border));
    EXPECT_EQ(ColorText(At(tip, R - 1, 20)), ColorText(c.border));
    // Away from the title's glyphs (left 8, top 8).
    EXPECT_EQ(ColorText(At(tip, 4, 1)), ColorText(c.top));
    COLORREF last = At(tip, 4, B - 2);
    EXPECT_NEAR(GetRValue(last), GetRValue(c.bottom), 2) << ColorText(last);
    EXPECT_NEAR(GetGValue(last), GetGValue(c.bottom), 2) << ColorText(last);
    EXPECT_NEAR(GetBValue(last), GetBValue(c.bottom), 2) << ColorText(last);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ToolTipFace,
    ::testing::Values(
        // border ScaleColor(dark 163,165,188, 198); face LightenColor(light 234,236,245, 200) to
        // ScaleColor(light, 238).
        ThemeCase{"Default", false, RGB(127, 129, 146), RGB(250, 250, 252), RGB(219, 221, 229)},
        // LightenColor(light 106, 238) to LightenColor(light, 200).
        ThemeCase{"BLACK", false, RGB(44, 44, 44), RGB(245, 245, 245), RGB(222, 222, 222)},
        // One colour: LightenColor(back 38,42,69, 18).
        ThemeCase{"lead", false, RGB(19, 21, 33), RGB(53, 57, 82), RGB(53, 57, 82)},
        ThemeCase{"ZARAR", false, RGB(130, 153, 164), RGB(247, 251, 255), RGB(247, 251, 255)},
        ThemeCase{"BLUE", true, RGB(130, 153, 164), RGB(98, 98, 98), RGB(98, 98, 98)}),
    [](const auto& info) {
        return std::string(info.param.theme) + (info.param.office2016 ? "Office2016" : "");
    });

TEST_F(ToolTipTest, OnBlackTheThemesTextColourBecomesBlackForGood) {
    SetTheme(u"Black");
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"W");
    tip.SetGeneralTextColor(mdlThemeColor::GlobalForeColor);
    Show(tip);
    EXPECT_EQ(tip.GeneralTextColor(), 0);
    // The title's glyph, a solid box from the ascent line (8 + 2) to the baseline.
    EXPECT_EQ(ColorText(At(tip, 9, 14)), ColorText(RGB(0, 0, 0)));
    SetTheme(u"ZARAR");
    tip.SetGeneralTextColor(mdlThemeColor::GlobalForeColor);
    tip.DrawMe();
    EXPECT_EQ(tip.GeneralTextColor(), static_cast<int32_t>(RGB(46, 66, 76)));
    EXPECT_EQ(ColorText(At(tip, 9, 14)), ColorText(RGB(46, 66, 76)));
}

TEST_F(ToolTipTest, WithoutShadowTheStripsAreLeftAlone) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"A title");
    tip.SetDescription(u"and a description");
    Show(tip);
    const COLORREF sentinel = RGB(255, 0, 255);
    auto paintOver = [&] {
        RECT all{0, 0, tip.Width(), tip.Height()};
        HBRUSH b = CreateSolidBrush(sentinel);
        FillRect(tip.hdc(), &all, b);
        DeleteObject(b);
        tip.DrawMe();
    };
    int W = tip.Width(), H = tip.Height();
    // Pixels the window region cuts away are not the tip's.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(tip.hWnd(), region);
    auto strip = [&](int x, int y) { return (x >= W - 3 || y >= H - 3) && PtInRegion(region, x, y); };
    tip.SetNoBorderShadow(true);
    paintOver();
    int checked = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (strip(x, y)) {
                ASSERT_EQ(ColorText(At(tip, x, y)), ColorText(sentinel)) << x << "," << y;
                ++checked;
            }
        }
    }
    // The strips less the two 3 x 8 ends that the region leaves out.
    EXPECT_GT(checked, 3 * (W + H) - 20 - 2 * 3 * 8);
    EXPECT_NE(ColorText(At(tip, W / 2, H / 2)), ColorText(sentinel)); // the face is drawn
    tip.SetNoBorderShadow(false);
    paintOver();
    // The right strip from y 8, the bottom strip from x 8; the first 8 pixels
    // are not painted, and the region leaves them out.
    EXPECT_NE(ColorText(At(tip, W - 2, H / 2)), ColorText(sentinel));
    EXPECT_NE(ColorText(At(tip, W / 2, H - 2)), ColorText(sentinel));
    EXPECT_FALSE(PtInRegion(region, W - 2, 4));
    EXPECT_FALSE(PtInRegion(region, 4, H - 2));
    DeleteObject(region);
}

// Every pixel the window region keeps is painted: the ends of the shadow
// strips (and the strips of a tip without shadow) are cut away, in any theme.
struct UnpaintedCase {
    const char* theme;
    bool noShadow;
    friend void PrintTo(const UnpaintedCase& c, std::ostream* os) {
        *os << (*c.theme ? c.theme : "default") << (c.noShadow ? " without shadow" : "");
    }
};

class ToolTipRegion : public ToolTipTest, public ::testing::WithParamInterface<UnpaintedCase> {};

TEST_P(ToolTipRegion, KeepsOnlyPixelsThatThePaintingCovers) {
    SetTheme(base::U16(GetParam().theme));
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"A title");
    tip.SetDescription(u"and a description");
    tip.SetNoBorderShadow(GetParam().noShadow);
    Show(tip);
    const int W = tip.Width(), H = tip.Height();
    const COLORREF sentinel = RGB(255, 0, 255);
    RECT all{0, 0, W, H};
    HBRUSH b = CreateSolidBrush(sentinel);
    FillRect(tip.hdc(), &all, b);
    DeleteObject(b);
    tip.DrawMe();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(tip.hWnd(), region), ERROR);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (PtInRegion(region, x, y)) {
                ASSERT_NE(ColorText(At(tip, x, y)), ColorText(sentinel)) << "unpainted " << x << "," << y;
            }
        }
    }
    // The ends of the strips are the desktop's, the shadow's pixels the tip's.
    EXPECT_FALSE(PtInRegion(region, W - 2, 3));
    EXPECT_FALSE(PtInRegion(region, 3, H - 2));
    EXPECT_EQ(PtInRegion(region, W - 2, H / 2) != FALSE, !GetParam().noShadow);
    EXPECT_EQ(PtInRegion(region, W / 2, H - 2) != FALSE, !GetParam().noShadow);
    DeleteObject(region);
}

INSTANTIATE_TEST_SUITE_P(ToolTip, ToolTipRegion,
                         ::testing::Values(UnpaintedCase{"", false}, UnpaintedCase{"LEAD", false},
                                           UnpaintedCase{"BLACK", false}, UnpaintedCase{"", true},
                                           UnpaintedCase{"LEAD", true}));

TEST_F(ToolTipTest, APlainTableHasLinesAcrossAndBetweenColumnsButNotAtItsSides) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetStyle(Style::xToolTipsStyleTable);
    tip.SetTableHeader(u"A\tB");
    tip.SetRows(2);
    Show(tip);
    // The line colour: LightenColor(border 127,129,146, 80).
    const COLORREF line = RGB(167, 168, 180);
    EXPECT_EQ(ColorText(At(tip, 40, 8)), ColorText(line));           // the header's top
    EXPECT_EQ(ColorText(At(tip, 40, 8 + 18)), ColorText(line));      // below the header
    EXPECT_EQ(ColorText(At(tip, 40, 8 + 54)), ColorText(line));      // below the last row
    EXPECT_EQ(ColorText(At(tip, 12 + 68, 40)), ColorText(line));     // between the columns
    EXPECT_EQ(ColorText(At(tip, 12 + 68, 8 + 54)), ColorText(line)); // down to the bottom
    EXPECT_NE(ColorText(At(tip, 12 + 68, 8 + 55)), ColorText(line)); // and one past it
    EXPECT_NE(ColorText(At(tip, 12, 40)), ColorText(line));          // no line at the left
    EXPECT_NE(ColorText(At(tip, 12 + 136, 40)), ColorText(line));    // nor at the right
    EXPECT_NE(ColorText(At(tip, 12 + 136, 8)), ColorText(line));     // the lines stop short
}

TEST_F(ToolTipTest, CellColoursAreTheThemesTextColourOrBlackInSuperCells) {
    SetTheme(u"ZARAR");
    SuperToolTips plain;
    plain.Create(owner);
    plain.SetStyle(Style::xToolTipsStyleTable);
    plain.SetTableHeader(u"H");
    plain.SetRows(1);
    plain.SetCellText(1, 1, u"W"); // colour -1, left-aligned
    Show(plain);
    // Row 1: 26 .. 44; the glyph box (10 high) centred in 27 .. 45, from x 14.
    EXPECT_EQ(ColorText(At(plain, 15, 36)), ColorText(RGB(46, 66, 76)));

    SuperToolTips super;
    super.Create(owner);
    super.SetStyle(Style::xToolTipsStyleSuperCells);
    super.SetSuperRows(1);
    super.SetSuperCols(1);
    super.SetSuperCellText(1, 1, u"W");
    Show(super);
    EXPECT_EQ(ColorText(At(super, 15, 18)), ColorText(RGB(0, 0, 0)));
}

TEST_F(ToolTipTest, AMergedRangeHasNoLinesInsideIt) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetStyle(Style::xToolTipsStyleSuperCells);
    tip.SetSuperRows(2);
    tip.SetSuperCols(3);
    tip.MergeSuperCells(1, 1, 1, 2, u"", 0);
    Show(tip);
    const COLORREF line = RGB(167, 168, 180);
    // Row 1: 8 .. 26; the columns at 12, 80, 148.
    EXPECT_NE(ColorText(At(tip, 80, 16)), ColorText(line));  // inside the range
    EXPECT_EQ(ColorText(At(tip, 148, 16)), ColorText(line)); // its right edge
    EXPECT_EQ(ColorText(At(tip, 40, 26)), ColorText(line));  // its bottom edge
    EXPECT_EQ(ColorText(At(tip, 80, 36)), ColorText(line));  // the cells of row 2
    EXPECT_NE(ColorText(At(tip, 216, 36)), ColorText(line)); // no line after the last column
}

// --- the window ---------------------------------------------------------------------------------

TEST_F(ToolTipTest, MoveShowsTheTipTopmostWithoutTakingTheActivation) {
    SuperToolTips tip;
    tip.Create(owner);
    EXPECT_FALSE(IsWindowVisible(tip.hWnd()));
    tip.SetTitle(u"Tip");
    tip.CalcWindowSize();
    tip.Move(250, 180);
    headless.Pump();
    EXPECT_TRUE(IsWindowVisible(tip.hWnd()));
    EXPECT_TRUE(GetWindowLongPtrW(tip.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    RECT r;
    GetWindowRect(tip.hWnd(), &r);
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.top, 180);
    EXPECT_EQ(r.right - r.left, 39);
    EXPECT_EQ(tip.Left(), 250);
    EXPECT_EQ(tip.Top(), 180);
    EXPECT_EQ(GetWindow(tip.hWnd(), GW_OWNER), owner);
    // It painted itself when shown: the face's first row.
    EXPECT_EQ(ColorText(At(tip, 4, 1)), ColorText(RGB(250, 250, 252)));
}

TEST_F(ToolTipTest, ItsCornersAreCutByTheWindowRegion) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"Tip");
    tip.CalcWindowSize();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(tip.hWnd(), region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, tip.Width() - 1, tip.Height() - 1));
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    EXPECT_TRUE(PtInRegion(region, tip.Width() / 2, 0));
    DeleteObject(region);
}

TEST_F(ToolTipTest, AClickOnTheTipClosesIt) {
    SuperToolTips tip;
    tip.Create(owner);
    tip.SetTitle(u"Tip");
    tip.CalcWindowSize();
    tip.Move(250, 180);
    headless.Pump();
    HWND window = tip.hWnd();
    headless.Click(window, 10, 10);
    headless.Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(tip.hWnd(), HWND{});
    EXPECT_EQ(tip.hdc(), HDC{});
    tip.Delete(); // a second time does nothing
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(ToolTipTest, DeleteAndTheEndOfTheObjectDestroyTheWindow) {
    HWND window;
    {
        SuperToolTips tip;
        tip.Create(owner);
        window = tip.hWnd();
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace tavorin::testing
