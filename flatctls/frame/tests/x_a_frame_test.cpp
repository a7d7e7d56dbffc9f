// The titled frame on a fake form at 96 dpi: probed pixels of the full-width
// title bar and of the tab-shaped title, the narrow frame that takes the
// full-width shape for good, the caption alignment, AttachCtl's geometry with
// and without the title bar, ArrestObject with and without a window, the
// window region and the property bag.
#include <gtest/gtest.h>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/tests/MoveRecorder.h"
#include "flatctls/frame/xAFrame.h"

namespace quensel::testing {
namespace {

// Probes the titled frame on a hosted form by pixel, rectangle, region and stored property. Each
// test builds its control through Add, changes properties, and either shows the host and reads
// painted pixels or asks the control directly. A property changed after the first paint needs
// ForceRefresh and a pump before its pixels are read. SetUp puts the LEAD theme in force after the
// base set-up, and TearDown drops it only after the base has torn down, so the theme outlives the
// base's own clean-up.
class Frame : public Hosted {
protected:
    void SetUp() override {
        Hosted::SetUp();
        theme.emplace(u"LEAD");
    }
    void TearDown() override {
        Hosted::TearDown();
        theme.reset();
    }
    // w × h pixels at (20, 20) of the form.
    xAFrame& Add(int w = 200, int h = 120) {
        // The host takes twips, 15 to a pixel at 96 dpi: 300 is pixel 20, and the default 200 ×
        // 120 becomes 3000 × 1800.
        xAFrame& f = host->Controls().Add<xAFrame>(u"fraPrint", {300, 300, w * 15.0, h * 15.0});
        // The body gets a colour of its own so that a probe can tell it from the title; it must
        // stay equal to `back`, which the tests compare with.
        f.SetBackColor(RGB(250, 250, 240));
        return f;
    }
    COLORREF Px(xAFrame& f, int x, int y) { return headless.PixelAt(f.hWnd(), x, y); }

    std::optional<ThemeScope> theme;
    const COLORREF back = RGB(250, 250, 240);
};

TEST_F(Frame, TheFullWidthBarRunsOverTheTopAboveTheBody) {
    xAFrame& f = Add();
    // A new frame shows its control name as caption, so the text is emptied to keep letters out of
    // the probed pixels.
    f.SetCaption(u"");
    ShowHost();
    // Expected colours come from the theme routines, so what is checked is which colour lands on
    // which row, not its RGB value.
    const auto border = mdlDeclare::ThemeBorderColours(-1, mdlDeclare::BorderOptions::None);
    EXPECT_EQ(Text(Px(f, 100, 0)), Text(static_cast<COLORREF>(border.outer)));
    EXPECT_EQ(Text(Px(f, 100, 1)), Text(static_cast<COLORREF>(border.inner)));
    EXPECT_EQ(Text(Px(f, 100, 2)), Text(static_cast<COLORREF>(mdlThemeColor::SuiteLightColor)))
        << "the gradient starts in the light colour";
    // Rows 19 and 20 lie on either side of the default title height of 20, so a title one row too
    // short or too tall fails here.
    EXPECT_NE(Px(f, 100, 19), back);
    EXPECT_EQ(Px(f, 100, 20), back) << "the body starts at the title's height";
    EXPECT_EQ(Px(f, 2, 60), back);
    f.SetShowTitleBar(false);
    f.ForceRefresh();
    headless.Pump();
    EXPECT_EQ(Px(f, 100, 2), back);
    EXPECT_EQ(Px(f, 100, 10), back);
}

TEST_F(Frame, TheTabShapedTitleHasItsEdgeAndTheTopEdgeRunsOnToTheRight) {
    xAFrame& f = Add();
    f.SetCaption(u"");
    f.SetFullTab(false);
    ShowHost();
    const COLORREF border = static_cast<COLORREF>(mdlThemeColor::SuiteBorderColor);
    const COLORREF border138 = static_cast<COLORREF>(mdlDeclare::LightenColor(mdlThemeColor::SuiteBorderColor, 138));
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // The probes sit in neighbouring pairs, x 61 and 62 across the tab's right edge and y 18 and
    // 19 across the top edge, so a shape shifted by one pixel is noticed.
    const Probe probes[] = {
        {61, 10, border},     // the tab's dark right edge
        {62, 10, border138},  // and its light inner line
        {100, 19, border},    // the frame's top edge, dark
        {100, 18, border138}, // with the lighter line above it
        {100, 10, back},      // the strip right of the tab
        {62, 0, back},        // the rounded corners
        {199, 18, back},
        {61, 1, border138},
        {198, 19, border138},
        {100, 60, back}, // the body
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Text(Px(f, p.x, p.y)), Text(p.colour)) << p.x << ", " << p.y;
    }
    EXPECT_EQ(Text(Px(f, 30, 2)), Text(static_cast<COLORREF>(mdlThemeColor::SuiteLightColor)));
    // At 200 pixels the frame is wider than its tab, so painting leaves the property as it was
    // set; the narrow frame in the next test loses it.
    EXPECT_FALSE(f.FullTab());
}

TEST_F(Frame, AFrameNoWiderThanItsTabTakesTheFullWidthShapeForGood) {
    // The tab's edge lines reach x 62 in the test above, so a frame 62 pixels wide has no room to
    // the right of them.
    xAFrame& f = Add(62, 80);
    f.SetFullTab(false);
    ShowHost();
    // The property itself has changed, not just the picture: False was set, yet True is read once
    // the host is shown.
    EXPECT_TRUE(f.FullTab());
    // Back at 200 pixels the tab would fit again, but the False is gone and nothing restores it.
    f.SetWidth(200 * 15);
    f.ForceRefresh();
    headless.Pump();
    EXPECT_TRUE(f.FullTab());
    EXPECT_NE(Px(f, 100, 10), back) << "the title bar over the whole width";
    host->SaveAll();
    EXPECT_FALSE(host->Stored(u"fraPrint")->Contains(u"FullTab")) << "True, the default";
}

TEST_F(Frame, TheCaptionFollowsCaptionAlignAndDrawBorderLineFalseLeavesAPlainArea) {
    xAFrame& f = Add();
    f.SetCaption(u"打印");
    f.SetForeColor(RGB(200, 0, 0));
    ShowHost();
    // Counts pixels of exactly the text colour in title rows 3 to 17, with x1 itself excluded;
    // blended pixels would not count.
    auto inkBetween = [&](int x0, int x1) {
        int n = 0;
        for (int y = 3; y < 18; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += Px(f, x, y) == RGB(200, 0, 0) ? 1 : 0;
            }
        }
        return n;
    };
    // Two CJK characters of 12 pixels make 24, with a margin of 4: left-aligned they fill 4 to 28,
    // right-aligned 172 to 196, and centred (200 - 24) / 2 = 88 to 112.
    EXPECT_GT(inkBetween(4, 28), 0);
    // 7 and -1 land on the right just as 2 does.
    for (int16_t align : {int16_t{2}, int16_t{7}, int16_t{-1}}) {
        f.SetCaptionAlign(align);
        f.ForceRefresh();
        headless.Pump();
        EXPECT_EQ(inkBetween(4, 100), 0) << align;
        EXPECT_GT(inkBetween(172, 196), 0) << align;
    }
    f.SetCaptionAlign(1);
    f.ForceRefresh();
    headless.Pump();
    EXPECT_GT(inkBetween(88, 112), 0);
    f.SetDrawBorderLine(false);
    f.ForceRefresh();
    headless.Pump();
    // The caption is still set here, so a count of 0 shows that the title and its text go together
    // with the border. The outermost ring of pixels is not looked at.
    int other = 0;
    for (int y = 1; y < 119; ++y) {
        for (int x = 1; x < 199; ++x) {
            other += Px(f, x, y) != back ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
}

TEST_F(Frame, AttachCtlFitsTheBodyInTwipsWithAndWithoutTheTitleBar) {
    xAFrame& f = Add();
    MoveRecorder r;
    f.AttachCtl(&r);
    f.SetShowTitleBar(false);
    f.SetFullTab(false); // plays no part
    f.AttachCtl(&r);
    f.SetTabHeight(30);
    f.SetShowTitleBar(true);
    f.AttachCtl(&r);
    using A = std::array<double, 4>;
    // With the title: left 4 pixels = 60, top 20 = 300, width 200 - 8 = 192 = 2880, height 120 -
    // 20 - 4 = 96 = 1440. Without it the top margin is 4 too, giving 112 = 1680. A title of 30
    // leaves 86 = 1290.
    EXPECT_EQ(r.calls, (std::vector<A>{{60, 300, 2880, 1440}, {60, 60, 2880, 1680}, {60, 450, 2880, 1290}}));
}

TEST_F(Frame, ArrestObjectTakesAControlInAndLeavesAnObjectWithoutAWindow) {
    xAFrame& f = Add();
    FlatButton& b = host->Controls().Add<FlatButton>(u"cmdOK", {4500, 300, 1200, 480});
    // Hidden beforehand, so that its being visible later can only come from ArrestObject.
    b.SetVisible(false);
    ShowHost();
    MoveRecorder windowless;
    f.ArrestObject(&windowless);
    f.ArrestObject(nullptr);
    EXPECT_TRUE(windowless.calls.empty());

    f.ArrestObject(&b);
    headless.Pump();
    EXPECT_EQ(GetAncestor(b.hWnd(), GA_PARENT), f.hWnd());
    EXPECT_EQ(b.Container(), static_cast<container::ControlContainer*>(&f));
    EXPECT_TRUE(b.Visible());
    EXPECT_TRUE(IsWindowVisible(b.hWnd()));
    RECT r;
    GetWindowRect(b.hWnd(), &r);
    RECT frame;
    GetWindowRect(f.hWnd(), &frame);
    // GetWindowRect gives screen coordinates, hence the differences. They match AttachCtl's first
    // case: 4, 20, 192 and 96 pixels.
    EXPECT_EQ(r.left - frame.left, 4);
    EXPECT_EQ(r.top - frame.top, 20);
    EXPECT_EQ(r.right - r.left, 192);
    EXPECT_EQ(r.bottom - r.top, 96);
}

TEST_F(Frame, TheRegionRoundsTheCornersUnlessClipCornerIsOff) {
    xAFrame& f = Add();
    int resized = 0;
    f.Resize = [&] { ++resized; };
    f.SetWidth(3300);
    // The event comes from within SetWidth, once, with no pump in between.
    EXPECT_EQ(resized, 1);
    // GetWindowRgn copies into a region that must already exist, and the caller keeps ownership
    // and deletes it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(f.hWnd(), rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(PtInRegion(rgn, 100, 0));
    f.SetClipCorner(false);
    GetWindowRgn(f.hWnd(), rgn);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
}

TEST_F(Frame, TheBagRoundTripsAndAMissingKeyReadsItsDefault) {
    xAFrame& f = Add();
    EXPECT_EQ(f.Caption(), u"fraPrint");
    f.SetCaption(u"输出");
    f.SetCaptionAlign(1);
    f.SetTabWidth(80);
    f.SetFullTab(false);
    f.SetDrawBorderLine(false);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"fraPrint");
    ASSERT_NE(saved, nullptr);
    xAFrame& copy = host->Controls().Add<xAFrame>(u"fraCopy", {0, 0, 3000, 1800}, saved);
    EXPECT_EQ(copy.Caption(), u"输出");
    EXPECT_EQ(copy.CaptionAlign(), 1);
    EXPECT_EQ(copy.TabWidth(), 80);
    EXPECT_FALSE(copy.FullTab());
    EXPECT_FALSE(copy.DrawBorderLine());
    EXPECT_EQ(copy.BackColor(), back);
    container::PropertyBag damaged;
    damaged.WriteProperty(u"TabHeight", container::Variant(std::u16string(u"tall")));
    // A bag that lacks Caption gives the fixed default text, whereas a frame added without a bag
    // takes its name. The text stored under TabHeight is no number, so 20 is used.
    xAFrame& bare = host->Controls().Add<xAFrame>(u"fraBare", {0, 0, 3000, 1800}, &damaged);
    EXPECT_EQ(bare.Caption(), u"标题名称");
    EXPECT_EQ(bare.TabHeight(), 20);
    EXPECT_EQ(bare.Font()->Name(), u"宋体");
}

} // namespace
} // namespace quensel::testing
