// The tab control on a fake form: tab widths from the caption's byte count,
// the press table at 96 and 120 dpi, SelectedTab and its TabPressed, AddTab's
// default caption, DeleteTab with the last tab selected, out-of-range numbers,
// the selected tab's pixels, AttachCtl and ArrestObject, and the bag with ten
// tabs.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/tests/MoveRecorder.h"
#include "flatctls/frame/xATab.h"

namespace quensel::testing {
namespace {

// The fixture of all tab tests: a fake host as in Hosted, plus a fixed theme, because the pixel
// tests compare with theme colours and with constant RGB values.
class Tab : public Hosted {
protected:
    void SetUp() override {
        Hosted::SetUp();
        theme.emplace(u"LEAD");
    }
    void TearDown() override {
        // The reverse order of SetUp: the host goes while the theme is still in place.
        Hosted::TearDown();
        theme.reset();
    }
    // w × h pixels of the current screen.
    xATab& Add(int w = 300, int h = 160, const container::PropertyBag* bag = nullptr) {
        // The factors depend on the screen's dpi at the time of the call: 300 pixels are 4500
        // twips at 15 a pixel and 3600 at 12. A test for another dpi must therefore change it
        // before it calls Add.
        const double px = container::TwipsPerPixel(container::Axis::X);
        const double py = container::TwipsPerPixel(container::Axis::Y);
        return host->Controls().Add<xATab>(u"tabMain", {300, 300, w * px, h * py}, bag);
    }
    static void AddTabs(xATab& t, std::initializer_list<std::u16string> captions) {
        for (std::u16string c : captions) {
            // A width that no test expects to find again: AddTab replaces it by one worked out
            // from the caption, 24 for "常规".
            int32_t width = 60;
            t.AddTab(width, c, true);
        }
    }
    std::optional<ThemeScope> theme;
};

TEST_F(Tab, TabWidthsFollowTheCaptionsByteCountAndTheTabsAbut) {
    xATab& t = Add();
    AddTabs(t, {u"常规", u"A", u"A常规1"});
    ShowHost();
    ASSERT_EQ(t.TabRects().size(), 3u);
    // Each Chinese character counts as two bytes and each ASCII character as one, at 6 pixels a
    // byte plus 12 for the tab. "A常规1" is 1 + 2 + 2 + 1 = 6 bytes, hence 48 pixels.
    const int widths[] = {4 * 6 + 12, 1 * 6 + 12, 6 * 6 + 12};
    // The first tab starts 10 pixels in; the strip to its left is where the grip is drawn.
    int left = 10;
    for (int i = 0; i < 3; ++i) {
        const RECT r = t.TabRects()[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.left, left) << i;
        EXPECT_EQ(r.right - r.left, widths[i]) << i;
        EXPECT_EQ(r.bottom, 20);
        EXPECT_EQ(t.Tabs(i + 1)->TabLeft, left);
        left = r.right;
    }
    // The stored width counts UTF-16 units and plays no part in the layout.
    EXPECT_EQ(t.TabWidth(1), 2 * 6 + 12);
    // Even a stored width of 500 must leave the painted tab at 4 * 6 + 12 = 36 pixels.
    t.SetTabWidth(1, 500);
    headless.Pump();
    EXPECT_EQ(t.TabRects()[0].right - t.TabRects()[0].left, 36);
}

// Tabs "常规" 36, "AB" 24, "CD" 24 and the disabled "禁用" 36 pixels at 96 dpi.
void PressTable(Tab& fixture, testsupport::FakeContainer& host, display::Headless& headless, xATab& t,
                int th) {
    (void)fixture;
    (void)host;
    t.Tabs(4)->Enabled = false;
    int pressed = 0, ups = 0;
    t.TabPressed = [&](int32_t&, int32_t&) { ++pressed; };
    t.MouseUp = [&](int16_t&, int16_t&, float&, float&) { ++ups; };
    const auto& r = t.TabRects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].bottom, th);
    struct Case {
        const char* what;
        int x, y;
        int32_t selected; // afterwards
    };
    // The order matters, since each press starts from the selection the one before it left. At 96
    // dpi the tabs begin at 10, 46, 70 and 94 and the last ends at 130, so the press at x = 70
    // belongs to tab 3: a left edge is inside its tab, a right edge is not. Both rows at th and th
    // - 1 are tried for the same reason.
    const Case cases[] = {
        {"the selected tab", static_cast<int>(r[0].left) + 5, 5, 1},
        {"the boundary of tabs 2 and 3", static_cast<int>(r[2].left), 5, 3},
        {"the left edge of tab 2", static_cast<int>(r[1].left), 0, 2},
        {"a disabled tab", static_cast<int>(r[3].left) + 5, 5, 2},
        {"right of the last tab", static_cast<int>(r[3].right) + 1, 5, 2},
        {"just below the strip", static_cast<int>(r[0].left) + 5, th, 2},
        {"the strip's last row", static_cast<int>(r[0].left) + 25, th - 1, 1},
        {"the body", static_cast<int>(r[2].left) + 5, th + 20, 1},
    };
    int expectPressed = 0, expectUps = 0;
    // Read from the control and not assumed, so that the first case counts an event only if it
    // really changes the selection. With tab 1 selected at the start, the table raises three: 1 to
    // 3, 3 to 2 and 2 to 1.
    int32_t before = t.SelectedTab();
    for (const Case& c : cases) {
        headless.Click(t.hWnd(), c.x, c.y);
        headless.Pump();
        expectPressed += c.selected != before ? 1 : 0;
        ++expectUps;
        before = c.selected;
        EXPECT_EQ(t.SelectedTab(), c.selected) << c.what;
        EXPECT_EQ(pressed, expectPressed) << c.what;
        EXPECT_EQ(ups, expectUps) << c.what << ": the release still raises MouseUp";
    }
    // The right button selects nothing.
    headless.Click(t.hWnd(), static_cast<int>(r[2].left) + 5, 5, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(t.SelectedTab(), 1);
}

TEST_F(Tab, ThePressTableAt96Dpi) {
    xATab& t = Add();
    AddTabs(t, {u"常规", u"AB", u"CD", u"禁用"});
    ShowHost();
    PressTable(*this, *host, headless, t, 20);
}

TEST_F(Tab, ThePressTableAt120DpiComparesWithTheStripInDevicePixels) {
    // Set before Add, which turns pixels into twips with the current dpi, and kept until the end
    // of the test so that painting and clicks use it too.
    container::ScopedScreenDpi dpi(120, 120);
    xATab& t = Add();
    AddTabs(t, {u"常规", u"AB", u"CD", u"禁用"});
    ShowHost();
    EXPECT_EQ(t.CellPixels(), 8); // 90 twips at 12 a pixel, the half to even
    EXPECT_EQ(t.TabRects()[0].right - t.TabRects()[0].left, 4 * 8 + 12);
    // Rows 21 to 24 lie in the strip although TabHeight is 20.
    PressTable(*this, *host, headless, t, 25);
}

TEST_F(Tab, SelectedTabRaisesTabPressedForAnyNewValue) {
    xATab& t = Add();
    AddTabs(t, {u"一", u"二"});
    t.Tabs(2)->Enabled = false;
    ShowHost();
    std::vector<std::pair<int32_t, int32_t>> events;
    t.TabPressed = [&](int32_t& previous, int32_t& current) { events.emplace_back(previous, current); };
    t.SetSelectedTab(2); // disabled
    t.SetSelectedTab(2); // the same: nothing
    t.SetSelectedTab(7); // out of range
    t.SetSelectedTab(0); // the repaint before the event takes 0 as the first tab
    using P = std::pair<int32_t, int32_t>;
    // Four calls give three events. The setter checks neither the range nor Enabled, only whether
    // the value is new, and the first event shows that painting had already selected tab 1.
    EXPECT_EQ(events, (std::vector<P>{{1, 2}, {2, 7}, {7, 1}}));
}

TEST_F(Tab, AddTabWritesItsDefaultCaptionBackAndDeleteTabTakesTheLast) {
    xATab& t = Add();
    AddTabs(t, {u"一", u"二"});
    std::u16string text;
    int32_t width = 0;
    // Both arguments are taken by reference; the empty text comes back as the default caption, and
    // the result is the new tab's number.
    EXPECT_EQ(t.AddTab(width, text, true), 3);
    EXPECT_EQ(text, u"Tab3");
    EXPECT_EQ(t.TabCaption(3), u"Tab3");
    ShowHost();
    t.SetSelectedTab(3);
    t.DeleteTab();
    headless.Pump();
    EXPECT_EQ(t.NumberOfTabs(), 2);
    // The selection now points past the two remaining tabs, so code that looks up the selected tab
    // must be ready for the null that Tabs(3) gives.
    EXPECT_EQ(t.SelectedTab(), 3) << "not adjusted";
    EXPECT_EQ(t.Tabs(3), nullptr);
    // No tab is painted raised: both strip rows under the tabs keep the gradient.
    const COLORREF light = static_cast<COLORREF>(mdlThemeColor::SuiteLightColor);
    for (const RECT& r : t.TabRects()) {
        EXPECT_NE(headless.PixelAt(t.hWnd(), r.left + 3, 4), light);
    }
    // The record is taken again by the next tab.
    std::u16string again = u"三";
    t.AddTab(width, again, false);
    EXPECT_EQ(t.TabCaption(3), u"三");
    EXPECT_FALSE(t.Tabs(3)->Enabled);
    // Three tabs and five deletions: the last two find nothing and must leave the count at 0.
    for (int i = 0; i < 5; ++i) {
        t.DeleteTab();
    }
    EXPECT_EQ(t.NumberOfTabs(), 0);
}

TEST_F(Tab, OutOfRangeNumbersReadEmptyAndWriteNothing) {
    xATab& t = Add();
    AddTabs(t, {u"一"});
    t.DeleteTab(); // the record stays in storage
    // The values to watch are 1, whose record was just deleted but still lies in storage, and 0,
    // since tabs count from 1. Neither may be read or written through the old record.
    for (int32_t i : {-1, 0, 1, 2, 1000}) {
        t.SetTabCaption(i, u"x");
        t.SetTabWidth(i, 99);
        EXPECT_EQ(t.TabCaption(i), u"") << i;
        EXPECT_EQ(t.TabWidth(i), 0) << i;
        EXPECT_EQ(t.Tabs(i), nullptr) << i;
    }
    std::u16string none;
    int32_t w = 0;
    t.AddTab(w, none, true);
    EXPECT_EQ(t.TabCaption(1), u"Tab1");
}

TEST_F(Tab, TheSelectedTabOpensIntoTheBodyInTheLightColour) {
    xATab& t = Add();
    AddTabs(t, {u"常规", u"AB"});
    t.SetDrawTabBottomBorder(true);
    ShowHost();
    const COLORREF light = static_cast<COLORREF>(mdlThemeColor::SuiteLightColor);
    const COLORREF line =
        static_cast<COLORREF>(mdlDeclare::LightenColor(mdlThemeColor::SuiteBorderColor, 38));
    const RECT a = t.TabRects()[0], b = t.TabRects()[1];
    // Row 19 is the last of a strip 20 pixels high, where the bottom border runs; it has to be
    // broken under the selected tab only.
    EXPECT_EQ(Text(headless.PixelAt(t.hWnd(), a.left + 10, 19)), Text(light)) << "no bottom line under it";
    EXPECT_EQ(Text(headless.PixelAt(t.hWnd(), b.left + 10, 19)), Text(line)) << "the line under the others";
    EXPECT_EQ(Text(headless.PixelAt(t.hWnd(), a.left + 10, 3)),
              Text(static_cast<COLORREF>(mdlThemeColor::SuiteBorderColor)))
        << "the flat top of the raised tab";
    EXPECT_EQ(Text(headless.PixelAt(t.hWnd(), 4, 5)), Rgb(98, 107, 123)) << "the grip";
    EXPECT_EQ(Text(headless.PixelAt(t.hWnd(), 100, 100)), Text(light)) << "the body";
    t.SetTabHeight(5);
    t.ForceRefresh();
    headless.Pump();
    EXPECT_NE(Text(headless.PixelAt(t.hWnd(), 4, 5)), Rgb(98, 107, 123)) << "no grip on a low strip";
}

TEST_F(Tab, AttachCtlAndArrestObjectFitTheBody) {
    xATab& t = Add(300, 160);
    MoveRecorder r;
    t.AttachCtl(&r);
    t.SetDrawBorder(false);
    t.AttachCtl(&r);
    using A = std::array<double, 4>;
    // In twips at 15 a pixel. With the border the body is 2 pixels in at left, right and bottom:
    // 300 - 4 = 296 wide and 160 - 20 - 2 = 138 high. Without it the control moves to 0 and takes
    // the full 300 by 140 below the strip.
    EXPECT_EQ(r.calls, (std::vector<A>{{30, 300, 296 * 15, 138 * 15}, {0, 300, 300 * 15, 140 * 15}}));
    t.SetDrawBorder(true);
    FlatButton& b = host->Controls().Add<FlatButton>(u"cmdOK", {6000, 300, 1200, 480});
    // Hidden first, so that its being visible later proves that ArrestObject shows what it takes
    // in.
    b.SetVisible(false);
    ShowHost();
    t.ArrestObject(&b);
    // Null must change nothing: the checks below still find the button inside the tab control.
    t.ArrestObject(nullptr);
    headless.Pump();
    EXPECT_EQ(GetAncestor(b.hWnd(), GA_PARENT), t.hWnd());
    EXPECT_EQ(b.Container(), static_cast<container::ControlContainer*>(&t));
    EXPECT_TRUE(IsWindowVisible(b.hWnd()));
    RECT br, tr;
    GetWindowRect(b.hWnd(), &br);
    GetWindowRect(t.hWnd(), &tr);
    // The same body as for AttachCtl, now measured in screen pixels: 2 from the left, 20 below the
    // top and 296 wide.
    EXPECT_EQ(br.left - tr.left, 2);
    EXPECT_EQ(br.top - tr.top, 20);
    EXPECT_EQ(br.right - br.left, 296);
}

TEST_F(Tab, TheBagRoundTripsTenTabsAndADamagedBagReadsDefaults) {
    xATab& t = Add();
    for (int i = 1; i <= 10; ++i) {
        std::u16string caption = u"页" + base::U16(std::to_string(i));
        int32_t w = 0;
        // Tab 4 alone is disabled, so that a flag restored to the wrong tab would be noticed.
        t.AddTab(w, caption, i != 4);
    }
    // A width unlike the one the caption gives, on the tab with a two-digit number, shows that the
    // stored value is read back and not worked out again.
    t.SetTabWidth(10, 77);
    t.SetActiveForeColor(RGB(1, 2, 3));
    t.SetTabHeight(24);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"tabMain");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->Contains(u"TabText1"));
    EXPECT_TRUE(saved->Contains(u"TabWidth10"));
    EXPECT_FALSE(saved->Contains(u"TabText11"));
    EXPECT_FALSE(saved->Contains(u"Enabled1")) << "True, the default";
    xATab& copy = host->Controls().Add<xATab>(u"tabCopy", {0, 0, 4500, 2400}, saved);
    EXPECT_EQ(copy.NumberOfTabs(), 10);
    EXPECT_EQ(copy.TabCaption(10), u"页10");
    EXPECT_EQ(copy.TabWidth(10), 77);
    EXPECT_FALSE(copy.Tabs(4)->Enabled);
    EXPECT_TRUE(copy.Tabs(5)->Enabled);
    EXPECT_EQ(copy.ActiveForeColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy.TabHeight(), 24);
    // The copy has not been painted yet, and it is painting that turns 0 into the first tab.
    EXPECT_EQ(copy.SelectedTab(), 0);

    container::PropertyBag damaged;
    // Text where a number belongs: each such property falls back to its own default, and the
    // control still loads.
    damaged.WriteProperty(u"NumberOfTabs", container::Variant(std::u16string(u"many")));
    damaged.WriteProperty(u"TabHeight", container::Variant(std::u16string(u"tall")));
    xATab& bare = host->Controls().Add<xATab>(u"tabBare", {0, 0, 4500, 2400}, &damaged);
    EXPECT_EQ(bare.NumberOfTabs(), 0);
    EXPECT_EQ(bare.TabHeight(), 20);
    EXPECT_EQ(bare.ActiveForeColor(), RGB(10, 36, 106));
    container::PropertyBag negative;
    // A negative count must act as no tabs.
    negative.WriteProperty(u"NumberOfTabs", container::Variant(int32_t{-3}));
    EXPECT_EQ(host->Controls().Add<xATab>(u"tabNeg", {0, 0, 4500, 2400}, &negative).NumberOfTabs(), 0);
}

} // namespace
} // namespace quensel::testing
