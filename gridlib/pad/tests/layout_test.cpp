// The pad grid's layout (a table of margins, pads that fit and that do not),
// the scroll bars and the pads' rectangles as they scroll, and the order of
// the events of one paint.
#include <gtest/gtest.h>

#include "gridlib/pad/tests/PadTestSupport.h"
#include "platform/container/Picture.h"

namespace tavorin::testing {
namespace {

// The frame is 400 × 300 pixels, 6000 × 4500 twips; a bar's room is 18
// pixels, 270 twips.
struct LayoutCase {
    // Used as the gtest name, so it holds letters only.
    const char* name;
    // Sizes and margins are in twips, as the frame takes them.
    int32_t pads, padWidth, padHeight, gap;
    int32_t left, right, top, bottom;
    int32_t cols, rows;
    bool hBar, vBar;
    // In scroll units of 30 twips, rounded down.
    int32_t hMax, vMax; // checked when the bar shows
    // Where the first pad is painted. Skipped when there are no pads.
    int32_t originX, originY;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Layout : public PadTest, public ::testing::WithParamInterface<LayoutCase> {};

void AddPads(UltoPad& p, int n) {
    // Keys repeat after ten pads: the eleventh is P1 again. The frame keeps pads with equal keys,
    // as 15 of them fill five rows of three.
    for (int i = 1; i <= n; ++i)
        p.Pads().AddPad(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), u"", u"", u"", u"",
                        0);
}

// The frame works out its grid, bars and origin in Refresh, so pads, sizes and margins are all set
// first. The origin is then checked against pad 1 itself, which ties the computed number to the
// place where the pad ends up.
TEST_P(Layout, GridBarsAndOrigin) {
    const LayoutCase& c = GetParam();
    UltoPad& p = MakePad();
    AddPads(p, c.pads);
    p.SetPadBasePara(c.padWidth, c.padHeight, c.gap, 0, 0);
    p.SetMargin(c.left, c.right, c.top, c.bottom);
    p.Refresh();
    EXPECT_EQ(p.GridCols(), c.cols);
    EXPECT_EQ(p.GridRows(), c.rows);
    SuperScrollBars& bars = *p.ScrollBars();
    EXPECT_EQ(bars.Visible(efsHorizontal), c.hBar);
    EXPECT_EQ(bars.Visible(efsVertical), c.vBar);
    // A hidden bar's maximum is left unchecked, and its number in the table is 0.
    if (c.hBar) {
        EXPECT_EQ(bars.Max(efsHorizontal), c.hMax);
    }
    if (c.vBar) {
        EXPECT_EQ(bars.Max(efsVertical), c.vMax);
    }
    if (c.pads > 0) {
        EXPECT_EQ(p.OriginX(), c.originX);
        EXPECT_EQ(p.OriginY(), c.originY);
        EXPECT_EQ(p.Pads().Left(1), c.originX) << "the first pad is painted at the origin";
        EXPECT_EQ(p.Pads().Top(1), c.originY);
    }
}

// Three columns take 3 * 1500 + 2 * 150 = 4800 twips, so the origin is (6000 - 4800) / 2 = 600, or
// (5730 - 4800) / 2 = 465 beside a vertical bar. A bar's range counts a gap at both ends: five
// rows need 5100 + 300 = 5400, 900 more than the view, which makes 30 units. In the last case
// three columns take exactly 6000 and fit until the vertical bar takes 270. Then 6300 - 5730 = 570
// gives 19 units across and 5400 - 4230 = 1170 gives 39 down.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"NoPads", 0, 1500, 900, 150, 0, 0, 0, 0, 0, 0, false, false, 0, 0, 0, 0},
        // 4 columns do not fit (6450 > 6000): 3, centred, PadGap below the top.
        LayoutCase{"FitsAndIsCentred", 4, 1500, 900, 150, 0, 0, 0, 0, 3, 2, false, false, 0, 0, 600, 150},
        LayoutCase{"CaptionAndStatusBands", 4, 1500, 900, 150, 300, 0, 1650, 600, 3, 2, false, false, 0, 0,
                   750, 1800},
        LayoutCase{"SevenPadsInThreeColumns", 7, 1500, 900, 150, 0, 0, 0, 0, 3, 3, false, false, 0, 0, 600,
                   150},
        // 1.6 pad widths round to 2 columns, which do not fit.
        LayoutCase{"OnePointSixPadWidths", 2, 3750, 900, 150, 0, 0, 0, 0, 1, 2, false, false, 0, 0, 1125,
                   150},
        LayoutCase{"TooHighForTheView", 15, 1500, 900, 150, 0, 0, 0, 0, 3, 5, false, true, 0, 30, 465, 150},
        LayoutCase{"TooWideForTheView", 1, 7000, 900, 150, 0, 0, 0, 0, 1, 1, true, false, 43, 0, 150, 150},
        LayoutCase{"TooWideAndTooHigh", 6, 7000, 900, 150, 0, 0, 0, 0, 1, 6, true, true, 52, 74, 150, 150},
        // Fits sideways only without the vertical bar, but needs that bar: both.
        LayoutCase{"FitsOnlyWithoutTheVerticalBar", 15, 1900, 900, 150, 0, 0, 0, 0, 3, 5, true, true, 19, 39,
                   150, 150}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

using Scrolling = PadTest;

// Setting the bar's value moves the pads at once, without a Refresh. One unit is 30 twips, so 30
// units take the origin from 150 to -750.
TEST_F(Scrolling, TheBarsValueMovesThePadsAndThePaintedRows) {
    UltoPad& p = MakePad();
    AddPads(p, 15);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.Refresh();
    ASSERT_TRUE(p.ScrollBars()->Visible(efsVertical));
    EXPECT_EQ(p.FirstVisibleRow(), 1);
    // Row 5 starts at 150 + 4 * 1050 = 4350, just inside the view of 4500, and a row that shows in
    // part counts as visible.
    EXPECT_EQ(p.LastVisibleRow(), 5);
    p.ScrollBars()->SetValue(efsVertical, 30); // raises Scroll: 900 twips up
    EXPECT_EQ(p.OriginY(), 150 - 900);
    // Row 1 now runs from -750 to 150, so its last 150 twips still show and it stays the first row
    // to paint.
    EXPECT_EQ(p.FirstVisibleRow(), 1);
    EXPECT_EQ(p.Pads().Top(1), -750);
    // Pad 4 opens the second row in a grid of three columns, one pad height and one gap (900 +
    // 150) below the first.
    EXPECT_EQ(p.Pads().Top(4), -750 + 1050);
    p.MoveFirst(efsVertical);
    EXPECT_EQ(p.OriginY(), 150);
    p.MoveLast(efsVertical);
    EXPECT_EQ(p.OriginY(), 150 - 900);
    // A new layout keeps the bar's value.
    p.SetMargin(0, 0, 0, 300);
    p.Refresh();
    // The bottom margin leaves 4200 twips of view, so the range grows to (5400 - 4200) / 30 = 40.
    // The value stays at 30, which is why the origin does not move.
    EXPECT_EQ(p.ScrollBars()->Max(efsVertical), 40);
    EXPECT_EQ(p.OriginY(), 150 - 900);
}

// ScrollToEnd differs from MoveLast: the bar takes its last value at once, but the origin stays at
// 150 until the next Refresh reads it. A caller who needs the pads' new places must refresh first.
TEST_F(Scrolling, ScrollToEndMovesTheBarButThePadsOnlyAtTheNextRefresh) {
    UltoPad& p = MakePad();
    AddPads(p, 15);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.Refresh();
    p.ScrollToEnd();
    EXPECT_EQ(p.ScrollBars()->Value(efsVertical), 30);
    EXPECT_EQ(p.OriginY(), 150);
    p.Refresh();
    EXPECT_EQ(p.OriginY(), 150 - 900);
}

// Two pads fit both ways, so neither bar shows, and moving a bar that is hidden must not shift the
// centred grid.
TEST_F(Scrolling, MoveFirstOnAHiddenBarDoesNothing) {
    UltoPad& p = MakePad();
    AddPads(p, 2);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.Refresh();
    const int32_t x = p.OriginX();
    p.MoveLast(efsHorizontal);
    p.MoveFirst(efsVertical);
    EXPECT_EQ(p.OriginX(), x);
}

// The wheel call names the horizontal bar, yet the vertical one moves when it is the one that
// shows. Three lines make 6 units, 180 twips.
TEST_F(Scrolling, TheWheelScrollsTheVisibleBarTwoUnitsALine) {
    UltoPad& p = MakePad();
    AddPads(p, 2);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.Refresh();
    const int32_t x = p.OriginX(), y = p.OriginY();
    EFSScrollBarConstants bar = efsHorizontal;
    int32_t lines = 3;
    p.ScrollBars()->MouseWheel(bar, lines);
    EXPECT_EQ(p.OriginX(), x) << "no visible bar: nothing happens";
    EXPECT_EQ(p.OriginY(), y);
    AddPads(p, 13);
    p.Refresh();
    ASSERT_TRUE(p.ScrollBars()->Visible(efsVertical));
    p.ScrollBars()->MouseWheel(bar, lines);
    EXPECT_EQ(p.ScrollBars()->Value(efsVertical), 6);
    EXPECT_EQ(p.OriginY(), 150 - 6 * 30);
    // A hundred lines back would be 200 units, far past the start. The value stops at 0 and the
    // origin returns to 150.
    lines = -100;
    p.ScrollBars()->MouseWheel(bar, lines);
    EXPECT_EQ(p.OriginY(), 150) << "clamped at 0";
}

using PaintCycle = PadTest;

// Hosts draw on top of what earlier events left, so the order is part of the contract: background,
// pads, then common buttons. The handlers leave the last argument alone, so the frame goes on with
// its own painting. Rectangles come in pixels: the button at 900 twips, 600 wide, is reported as
// 60 to 100.
TEST_F(PaintCycle, TheEventsOfOnePaintComeInTheirOrder) {
    UltoPad& p = MakePad();
    AddPads(p, 2);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.CommonButtons().AddButtonEx(u"A", u"甲", u"", 0, 0, 0, 0, 600, 300);
    p.CommonButtons().AddButtonEx(u"B", u"乙", u"", 0, 0, 900, 0, 600, 300);
    std::vector<std::string> events;
    UltoPadEvents& e = p.Events();
    e.CustomPaintBackGroundBK = [&](HDC&, int32_t l, int32_t t, int32_t r, int32_t b, bool&) {
        events.push_back("CustomPaintBackGroundBK " + std::to_string(l) + " " + std::to_string(t) + " " +
                         std::to_string(r) + " " + std::to_string(b));
    };
    e.AfterPaintBackGroundBK = [&](HDC&, int32_t, int32_t, int32_t, int32_t) {
        events.push_back("AfterPaintBackGroundBK");
    };
    e.BeforePaintPad = [&](int32_t i) { events.push_back("BeforePaintPad " + std::to_string(i)); };
    e.AfterPaintAllPads = [&](HDC&, int32_t, int32_t, int32_t, int32_t) {
        events.push_back("AfterPaintAllPads");
    };
    e.CustomPaintCommonButtonBackGround = [&](HDC&, int32_t i, bool, bool, int32_t l, int32_t t, int32_t r,
                                              int32_t b, bool&) {
        events.push_back("CustomPaintCommonButtonBackGround " + std::to_string(i) + " " + std::to_string(l) +
                         " " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b));
    };
    p.Refresh();
    EXPECT_EQ(events,
              (std::vector<std::string>{"CustomPaintBackGroundBK 0 0 400 300", "AfterPaintBackGroundBK",
                                        "BeforePaintPad 1", "BeforePaintPad 2", "AfterPaintAllPads",
                                        "CustomPaintCommonButtonBackGround 1 0 0 40 20",
                                        "CustomPaintCommonButtonBackGround 2 60 0 100 20"}));

    // With a background picture the host is not asked to fill the background.
    events.clear();
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    p.SetBackgroundPicture(std::make_shared<container::Picture>(bitmap, true));
    p.Refresh();
    // Stops the test here if nothing was painted, as front() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "AfterPaintBackGroundBK");
}

// Setting the last argument of the background event tells the frame that the host has filled it.
// The red pixel is set after the pads are painted, so it must still stand on top of the green.
TEST_F(PaintCycle, TheHostCanFillTheBackgroundAndDrawIntoTheImage) {
    UltoPad& p = MakePad();
    p.SetDrawBorder(false);
    p.Events().CustomPaintBackGroundBK = [](HDC& dc, int32_t l, int32_t t, int32_t r, int32_t b, bool& done) {
        RECT all{l, t, r, b};
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        done = true;
    };
    p.Events().AfterPaintAllPads = [](HDC& dc, int32_t, int32_t, int32_t, int32_t) {
        SetPixelV(dc, 5, 5, RGB(200, 0, 0));
    };
    p.Refresh();
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 100, 100), RGB(10, 200, 30));
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 5, 5), RGB(200, 0, 0));
}

} // namespace
} // namespace tavorin::testing
