// The group box on a fake form: the caption box over the border, the square
// and divider variants, the plain background, the cut corners at run time
// only, the Resize event, the stored settings and a button inside the group.
// Text is measured with the fixed-metric test fonts: a 9-point line is 12
// pixels high, a CJK character 12 pixels wide.
#include <gtest/gtest.h>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/gdi/Fonts.h"

namespace quensel::testing {
namespace {

const std::string kWhite = Rgb(255, 255, 255);
const std::string kOuter = Rgb(106, 107, 120); // LEAD: the border routine's frame
const std::string kInner = Rgb(172, 173, 180);

class Group : public Hosted {
protected:
    void SetUp() override {
        Hosted::SetUp();
        theme.emplace(u"LEAD");
    }
    void TearDown() override {
        Hosted::TearDown();
        theme.reset();
    }
    // 150 × 90 pixels.
    xAGroup& Add(std::u16string_view caption) {
        xAGroup& g = host->Controls().Add<xAGroup>(u"grpRange", {300, 300, 2250, 1350});
        g.SetCaption(caption);
        return g;
    }
    void Paint(xAGroup& g) {
        InvalidateRect(g.hWnd(), nullptr, TRUE);
        headless.Pump();
    }

    std::optional<ThemeScope> theme;
};

TEST_F(Group, TheCaptionBoxHidesTheBorderUnderIt) {
    xAGroup& g = Add(u"组名"); // 24 × 12: the box is (9, 1)-(37, 13)
    ShowHost();
    EXPECT_EQ(At(g.hWnd(), 60, 6), kOuter); // the border at half the text height
    EXPECT_EQ(At(g.hWnd(), 8, 6), kOuter);
    EXPECT_EQ(At(g.hWnd(), 9, 6), kWhite);
    EXPECT_EQ(At(g.hWnd(), 36, 6), kWhite);
    EXPECT_EQ(At(g.hWnd(), 37, 6), kOuter);
    g.SetCaptionOffset(13);
    Paint(g);
    EXPECT_EQ(At(g.hWnd(), 18, 6), kOuter);
    EXPECT_EQ(At(g.hWnd(), 19, 6), kWhite);
}

TEST_F(Group, WithoutACaptionTheBorderRunsAlongTheTop) {
    xAGroup& g = Add(u"");
    ShowHost();
    EXPECT_EQ(At(g.hWnd(), 60, 0), kOuter);
    EXPECT_EQ(At(g.hWnd(), 60, 1), kInner);
}

TEST_F(Group, TheSingleLineBorderLiesOnTheEdgeWithoutACaptionAndInsideTheBoxWithOne) {
    xAGroup& g = Add(u"");
    g.SetNoBorderShadeLine(true);
    ShowHost();
    EXPECT_EQ(At(g.hWnd(), 60, 0), kInner);
    EXPECT_EQ(At(g.hWnd(), 60, 1), kWhite);
    g.SetCaption(u"组名");
    Paint(g);
    EXPECT_EQ(At(g.hWnd(), 60, 6), kWhite);
    EXPECT_EQ(At(g.hWnd(), 60, 7), kInner);
    EXPECT_EQ(At(g.hWnd(), 149, 40), kWhite);
    EXPECT_EQ(At(g.hWnd(), 148, 40), kInner);
}

TEST_F(Group, NoBoderPaintsOnlyTheBackground) {
    xAGroup& g = Add(u"组名");
    g.SetNoBoder(true);
    g.SetStyle(xStyleConstant::xDivider);
    g.SetBackColor(RGB(200, 220, 240));
    ShowHost();
    const COLORREF back = RGB(200, 220, 240);
    int other = 0;
    for (int y = 1; y < 89; ++y) {
        for (int x = 1; x < 149; ++x) {
            other += headless.PixelAt(g.hWnd(), x, y) != back ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
}

TEST_F(Group, TheDividerDrawsItsLineAndShadeAroundHalfTheTextHeight) {
    xAGroup& g = Add(u"组名");
    g.SetStyle(xStyleConstant::xDivider);
    ShowHost();
    EXPECT_EQ(At(g.hWnd(), 60, 6), Rgb(13, 16, 36)); // the theme border colour itself
    EXPECT_EQ(At(g.hWnd(), 60, 5), Rgb(143, 145, 154));
    EXPECT_EQ(At(g.hWnd(), 25, 6), kWhite);      // the caption's background (0, 0)-(26, 12)
    EXPECT_EQ(At(g.hWnd(), 5, 6), Rgb(0, 0, 0)); // its text, left-aligned
    EXPECT_EQ(At(g.hWnd(), 26, 6), Rgb(13, 16, 36));
    g.SetNoBorderShadeLine(true);
    g.SetDefinedBorderColor(static_cast<int32_t>(RGB(0, 128, 0)));
    Paint(g);
    EXPECT_EQ(At(g.hWnd(), 60, 6), Rgb(0, 128, 0));
    EXPECT_EQ(At(g.hWnd(), 60, 5), kWhite);
}

TEST_F(Group, SettersShowOnlyAtTheNextPaint) {
    xAGroup& g = Add(u"");
    ShowHost();
    g.SetCaption(u"组名");
    g.SetForeColor(RGB(255, 0, 0));
    EXPECT_EQ(At(g.hWnd(), 20, 0), kOuter);
    Paint(g);
    EXPECT_EQ(At(g.hWnd(), 20, 0), kWhite);
    EXPECT_EQ(At(g.hWnd(), 20, 6), Rgb(255, 0, 0)); // the caption text
}

TEST_F(Group, AtRunTimeTheCornersAreCutAndResizeComesAfter) {
    xAGroup& g = Add(u"");
    bool regionWhenRaised = false;
    g.Resize = [&] {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        regionWhenRaised = GetWindowRgn(g.hWnd(), rgn) != ERROR && !PtInRegion(rgn, 0, 0);
        DeleteObject(rgn);
    };
    g.SetWidth(3000);
    EXPECT_TRUE(regionWhenRaised);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(g.hWnd(), rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 199, 89));
    EXPECT_TRUE(PtInRegion(rgn, 198, 89));
    g.SetClipCorner(false);
    g.SetWidth(2250);
    GetWindowRgn(g.hWnd(), rgn);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
}

TEST_F(Group, AtDesignTimeTheWindowIsNeverClipped) {
    host->SetUserMode(false);
    xAGroup& g = Add(u"");
    int resized = 0;
    g.Resize = [&] { ++resized; };
    g.SetWidth(3000);
    EXPECT_EQ(resized, 1);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(g.hWnd(), rgn), ERROR);
    DeleteObject(rgn);
}

TEST_F(Group, LoadingReadsTheKeysButKeepsItsFontWithTheSuiteFace) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Caption", std::u16string(u"页码范围"), u"");
    bag.WriteProperty(u"NoBorderShadeLine", true, false);
    bag.WriteProperty(u"DefinedBorderColor", int32_t{255}, int32_t{-1});
    auto big = std::make_shared<container::StdFont>();
    big->SetSize(20);
    bag.WriteProperty(u"Font", container::Variant(big));
    host->SetStored(u"grpRange", bag);
    xAGroup& g = host->Controls().Add<xAGroup>(u"grpRange", {300, 300, 2250, 1350});
    EXPECT_EQ(g.Caption(), u"页码范围");
    EXPECT_TRUE(g.NoBorderShadeLine());
    EXPECT_EQ(g.DefinedBorderColor(), 255);
    EXPECT_EQ(g.CaptionOffset(), 3);
    EXPECT_EQ(g.Font()->Size(), 9);
    EXPECT_EQ(g.Font()->Name(), u"宋体");

    xAGroup& fresh = host->Controls().Add<xAGroup>(u"grpNew", {0, 0, 1500, 900});
    EXPECT_EQ(fresh.Caption(), u"grpNew");
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"grpNew");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ReadProperty(u"Caption", u""), u"grpNew");
    EXPECT_FALSE(saved->Contains(u"ClipCorner")); // equal to its default
    EXPECT_FALSE(saved->Contains(u"Font"));       // 宋体, 9 points: the default
}

TEST_F(Group, AClickOnTheSurfaceRaisesClick) {
    xAGroup& g = Add(u"");
    int clicks = 0;
    g.Click = [&] { ++clicks; };
    ShowHost();
    headless.Click(g.hWnd(), 60, 40);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

// The host puts a button inside the group: the button's window lies in the
// group's, its face is drawn over the group's face, and a click on it is the
// button's while one beside it is the group's.
TEST_F(Group, AButtonInsideIsDrawnOverTheGroupAndTakesTheClicksOnIt) {
    xAGroup& g = Add(u"页码范围");
    // Pixels (20, 30)-(100, 62) of the group.
    FlatButton& b = host->Controls().Add<FlatButton>(u"cmdAll", {300, 450, 1200, 480, &g});
    b.SetCaption(u"");
    b.SetStyle(xFlatButtonStyleContants::xLeadButton);
    int groupClicks = 0, buttonClicks = 0;
    g.Click = [&] { ++groupClicks; };
    b.Click = [&] { ++buttonClicks; };
    ShowHost();
    EXPECT_EQ(b.Container(), static_cast<container::ControlContainer*>(&g));
    EXPECT_EQ(GetAncestor(b.hWnd(), GA_PARENT), g.hWnd());
    EXPECT_EQ(At(g.hWnd(), 30, 40), Rgb(24, 27, 42)); // the button's face
    EXPECT_EQ(At(g.hWnd(), 110, 40), kWhite);         // the group's
    headless.Click(g.hWnd(), 60, 46);
    headless.Pump();
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(groupClicks, 0);
    headless.Advance(1000);
    headless.Click(g.hWnd(), 120, 46);
    headless.Pump();
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(groupClicks, 1);
}

// A group box frames other controls and is no stop of its own: Tab goes
// from the controls inside it to the ones outside and back, never to the
// box, and a click on its surface leaves the focus where it was.
TEST_F(Group, TabPassesTheGroupByAndItsControlsTakeTheFocus) {
    xAGroup& g = Add(u"页码范围");
    FlatButton& all = host->Controls().Add<FlatButton>(u"cmdAll", {300, 450, 1200, 480, &g});
    FlatButton& current = host->Controls().Add<FlatButton>(u"cmdCurrent", {300, 900, 1200, 480, &g});
    FlatButton& ok = host->Controls().Add<FlatButton>(u"cmdOK", {3000, 300, 1200, 480});
    ShowHost();
    all.SetFocus();
    headless.Pump();
    std::vector<HWND> focused;
    for (int i = 0; i < 4; ++i) {
        headless.PressKey(VK_TAB);
        headless.Pump();
        focused.push_back(GetFocus());
    }
    EXPECT_EQ(focused, (std::vector<HWND>{current.hWnd(), ok.hWnd(), all.hWnd(), current.hWnd()}));
    headless.Advance(1000);
    headless.Click(g.hWnd(), 140, 80);
    headless.Pump();
    EXPECT_EQ(GetFocus(), current.hWnd());
}

} // namespace
} // namespace quensel::testing
