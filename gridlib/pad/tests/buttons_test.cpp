// The frame's command buttons: the system buttons and their themed icons, the
// placing of a group, the hit test (edges outside, the lower index first, the
// status buttons' shift beside the vertical bar) and the backgrounds by state.
#include <gtest/gtest.h>

#include "gridlib/pad/tests/PadTestSupport.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using SystemButtons = PadTest;

// Left is counted from the right edge to the button's left side, so the first button stands at 285
// + 30 = 315 and each further place adds 315. The maximize flag gives two records at the same
// place, SystemMax and SystemRestore, of which one is invisible; that is why three flags make four
// records.
TEST_F(SystemButtons, CloseMaxAndMinGiveFourRecordsFromTheRightEdge) {
    UltoPad& p = MakePad();
    p.AddSystemButtons(true, true, true, false);
    CommonButtons& b = p.CommonButtons();
    ASSERT_EQ(b.Count(), 4);
    struct Want {
        const char16_t* key;
        int32_t left;
        int16_t style;
        const char16_t* tip;
        bool invisible;
    };
    const Want want[] = {{u"SystemClose", 315, 1, u"关闭", false},
                         {u"SystemMax", 630, 2, u"最大化", true},
                         {u"SystemRestore", 630, 2, u"", false},
                         {u"SystemMin", 945, 2, u"最小化", false}};
    // Button indexes start at 1 and the table at 0, hence the i - 1.
    for (int32_t i = 1; i <= 4; ++i) {
        const Want& w = want[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.Key(i), w.key);
        EXPECT_EQ(b.Left(i), w.left);
        EXPECT_EQ(b.Style(i), w.style);
        EXPECT_EQ(b.TipText(i), w.tip);
        EXPECT_EQ(b.Invisible(i), w.invisible);
        EXPECT_EQ(b.HorzEdgeAlign(i), 2);
        EXPECT_EQ(b.Top(i), 30);
        EXPECT_EQ(b.Width(i), 285);
        EXPECT_EQ(b.Height(i), 285);
        EXPECT_EQ(b.Caption(i), u"");
        ASSERT_TRUE(b.Icon(i));
        EXPECT_EQ(b.Icon(i)->Type(), container::vbPicTypeIcon);
    }
    // A second call appends to the first set and counts its places from the right edge again: the
    // minimize button becomes index 5 at 315 and the system button index 6 at 630. The keys now
    // occur twice.
    p.AddSystemButtons(false, false, true, true);
    EXPECT_EQ(b.Left(5), 315);
    EXPECT_EQ(b.Key(6), u"SystemSystem");
    EXPECT_EQ(b.Left(6), 630);
    EXPECT_EQ(b.TipText(6), u"系统菜单");
    EXPECT_EQ(b.GetButtonIndexByKey(u"SystemMin"), 4) << "lookups find the first set";
}

// The icon name depends on the global theme name and the button's key. The themes glossgreen and
// Zarar are found in these spellings, an unnamed theme gives the same plain set as DARKBLUE, and a
// key in the wrong case gives an empty name.
TEST_F(SystemButtons, IconSetsFollowTheTheme) {
    struct Case {
        const char16_t* theme;
        const char16_t* close;
        const char16_t* system;
    };
    for (const Case& c :
         {Case{u"glossgreen", u"BLUE_PAD_CLOSE", u"BLUE_PAD_SYSTEM"},
          Case{u"SKY", u"LEAD_PAD_CLOSE", u"LEAD_PAD_SYSTEM"},
          Case{u"Zarar", u"GRACE_PAD_CLOSE", u"RIRED_ADI_ZOVUDU"},
          Case{u"DARKBLUE", u"PAD_CLOSE", u"PAD_SYSTEM"}, Case{u"", u"PAD_CLOSE", u"PAD_SYSTEM"}}) {
        // The name is read at the time of the call, so no recalculation of the colours is needed
        // here.
        mdlThemeColor::ThemeName = c.theme;
        EXPECT_EQ(UltoPad::SystemButtonIconName(u"SystemClose"), c.close);
        EXPECT_EQ(UltoPad::SystemButtonIconName(u"SystemSystem"), c.system);
    }
    EXPECT_EQ(UltoPad::SystemButtonIconName(u"systemclose"), u"") << "keys are compared with their case";
}

// Four flags give five system records, because maximize brings restore with it. The sixth button
// differs from the close button's key only in case and must keep its icon.
TEST_F(SystemButtons, RefreshSystemButtonIconsReloadsOnlyTheSystemKeys) {
    mdlThemeColor::ThemeName = u"ZARAR";
    UltoPad& p = MakePad();
    p.AddSystemButtons(true, true, true, true);
    CommonButtons& b = p.CommonButtons();
    const int32_t other = b.AddButtonEx(u"systemclose", u"", u"", 2, 0, 2000, 30, 285, 285);
    // It starts with the same icon as button 1, so the key alone decides which of the two is
    // reloaded.
    b.SetIcon(other, b.Icon(1));
    // Holds the icons from before the theme change, with button i at position i - 1 and the extra
    // button last.
    std::vector<container::StdPicture> before;
    for (int32_t i = 1; i <= b.Count(); ++i)
        before.push_back(b.Icon(i));
    mdlThemeColor::ThemeName = u"LEAD";
    p.RefreshSystemButtonIcons();
    for (int32_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(b.Icon(i)) << i;
        EXPECT_NE(b.Icon(i), before[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_EQ(b.Icon(other), before.back());
}

using ButtonGroups = PadTest;

// The captions measure 10 × 12 pixels = 1800 twips, more than any of the limits, so each button
// becomes as wide as its limit and the 100 passed in has no effect. Left row: 120, then 120 + 600
// + 60 + 45 = 825 with the group gap, then 825 + 900 + 60 = 1785. Centre row: 600 + 60 + 600 =
// 1260, so it starts at -630 and goes on at 30.
TEST_F(ButtonGroups, CalcButtonsPostionLinesUpEachRowOfTheGroup) {
    UltoPad& p = MakePad();
    CommonButtons& b = p.CommonButtons();
    const std::u16string wide = u"一二三四五六七八九十";
    auto add = [&](int16_t horz, int16_t vert, int32_t maxWidth, bool group) {
        // The parameter "Status" is what makes a button part of the group that is laid out later.
        const int32_t i = b.AddButtonEx(u"K", wide, u"Status", horz, vert, 0, 5, 100, 285);
        b.SetmaxWidth(i, maxWidth);
        b.SetBeginGroup(i, group);
        return i;
    };
    const int32_t l1 = add(0, 0, 600, false), l2 = add(0, 0, 900, true), l3 = add(0, 0, 600, false);
    const int32_t c1 = add(1, 0, 600, false), c2 = add(1, 0, 600, false);
    const int32_t r1 = add(2, 2, 600, true), r2 = add(2, 2, 900, false);
    const int32_t hidden = add(0, 0, 600, false);
    b.SetInvisible(hidden, true);
    // An odd value that no layout would give, so the check below shows that an invisible button is
    // passed over.
    b.SetLeft(hidden, -7);
    // Has another parameter and therefore must keep its Left of 55.
    const int32_t stranger = b.AddButtonEx(u"X", u"", u"Caption", 0, 0, 55, 5, 100, 285);
    p.CalcButtonsPostion(u"Status");
    EXPECT_EQ(b.Left(l1), 120);
    EXPECT_EQ(b.Left(l2), 825);
    EXPECT_EQ(b.Left(l3), 1785);
    EXPECT_EQ(b.Left(c1), -630);
    EXPECT_EQ(b.Left(c2), 30);
    // From the highest index down: 120 + 900 + 60, then 600 + 60 (the group gap goes after it).
    EXPECT_EQ(b.Left(r2), 1080);
    EXPECT_EQ(b.Left(r1), 1080 + 600 + 60);
    EXPECT_EQ(b.Left(hidden), -7);
    EXPECT_EQ(b.Left(stranger), 55);
    EXPECT_EQ(b.Top(l2), 5) << "Top is never changed";
}

using HitTest = PadTest;

// Button 1 covers x 300 to 900 and button 2 x 600 to 1200, so x 700 lies in both and the lower
// index is returned. Points exactly on an edge count as outside, and invisible or disabled buttons
// are not found.
TEST_F(HitTest, EdgesAreOutsideAndTheLowerIndexWins) {
    UltoPad& p = MakePad();
    CommonButtons& b = p.CommonButtons();
    b.AddButtonEx(u"A", u"", u"", 0, 0, 300, 150, 600, 300);
    b.AddButtonEx(u"B", u"", u"", 0, 0, 600, 150, 600, 300);
    const int32_t hidden = b.AddButtonEx(u"C", u"", u"", 0, 0, 2000, 150, 600, 300);
    b.SetInvisible(hidden, true);
    const int32_t off = b.AddButtonEx(u"D", u"", u"", 0, 0, 3000, 150, 600, 300);
    b.SetDisable(off, true);
    // On the 6000 × 4500 frame this one spans x 5100 to 5700 and y 3900 to 4200, so the point
    // tested at (5150, 3950) is just inside.
    const int32_t bottom = b.AddButtonEx(u"E", u"", u"", 2, 2, 900, 600, 600, 300);
    EXPECT_EQ(p.HitTestCommonButton(300, 200), 0) << "on the left edge";
    EXPECT_EQ(p.HitTestCommonButton(400, 150), 0) << "on the top edge";
    EXPECT_EQ(p.HitTestCommonButton(301, 151), 1);
    EXPECT_EQ(p.HitTestCommonButton(700, 200), 1) << "where both lie";
    EXPECT_EQ(p.HitTestCommonButton(1000, 200), 2);
    EXPECT_EQ(p.HitTestCommonButton(2100, 200), 0) << "invisible";
    EXPECT_EQ(p.HitTestCommonButton(3100, 200), 0) << "disabled";
    // Right and bottom: 900 twips from the right edge, 600 up from the bottom.
    EXPECT_EQ(p.HitTestCommonButton(6000 - 850, 4500 - 550), bottom);
}

// Both buttons are 900 twips from the right edge. With the vertical bar shown, the status button
// is drawn 18 pixels, or 270 twips, further left while the caption button keeps its place, and the
// hit test must agree with the painting.
TEST_F(HitTest, StatusButtonsOnTheRightMoveClearOfTheVerticalBar) {
    UltoPad& p = MakePad();
    // The status button's Top (450) is at least TopMargin, the caption button's (30) is not.
    p.SetMargin(0, 0, 300, 600);
    CommonButtons& b = p.CommonButtons();
    const int32_t status = b.AddButtonEx(u"S", u"", u"", 2, 2, 900, 450, 600, 300);
    const int32_t caption = b.AddButtonEx(u"C", u"", u"", 2, 0, 900, 30, 600, 300);
    // Enough pads to overflow the frame; the assertion below confirms that the vertical bar really
    // appears, since the shift depends on it.
    for (int i = 0; i < 15; ++i)
        p.Pads().AddPad(u"P", u"", u"", u"", u"", 0);
    p.SetPadBasePara(1500, 900, 150, 0, 0);
    p.Refresh();
    ASSERT_TRUE(p.ScrollBars()->Visible(efsVertical));
    const RECT client{0, 0, 400, 300};
    EXPECT_EQ(p.CommonButtonRect(status, client).left, 400 - 60 - 18);
    EXPECT_EQ(p.CommonButtonRect(caption, client).left, 400 - 60);
    EXPECT_EQ(b.AbsoluteLeftByPixel(status), 400 - 60 - 18) << "as last painted";
    // The shifted button spans x 4830 to 5430, and this point is 15 twips inside its left edge.
    EXPECT_EQ(p.HitTestCommonButton(6000 - 900 - 270 + 15, 4500 - 400), status);
    // x 5600 would be inside the unshifted span of 5100 to 5700, so finding nothing there proves
    // that the hit area has moved and not just grown.
    EXPECT_EQ(p.HitTestCommonButton(6000 - 900 + 500, 4500 - 400), 0);
    EXPECT_EQ(p.HitTestCommonButton(6000 - 900 + 15, 100), caption);
}

using ButtonLooks = PadTest;

// Reads single pixels at rest, hot and pressed. The first button covers x 10 to 70 and the second
// x 100 to 160, both y 10 to 40, so (30, 20) and (110, 20) fall inside them.
TEST_F(ButtonLooks, BackgroundsByStateAndStyle) {
    UltoPad& p = MakePad();
    p.SetDrawBorder(false);
    CommonButtons& b = p.CommonButtons();
    const int32_t plain = b.AddButtonEx(u"A", u"", u"", 0, 0, 150, 150, 900, 450, -1, RGB(100, 120, 140));
    const int32_t status = b.AddButtonEx(u"B", u"", u"", 0, 0, 1500, 150, 900, 450, -1, -1);
    p.AddSystemButtons(true, false, false, false);
    // The close button was added last, so the count is its index.
    const int32_t close = b.Count();
    p.Refresh();
    headless.Pump();
    HWND w = p.hWnd();
    // A point away from the buttons gives the frame's own background to compare with.
    const COLORREF back = headless.PixelAt(w, 300, 200);
    EXPECT_EQ(headless.PixelAt(w, 30, 20), RGB(100, 120, 140));
    EXPECT_EQ(headless.PixelAt(w, 110, 20), back) << "a negative BackColor draws no background";
    // The close button (right edge - 315 twips, 19 pixels wide) shows only its icon at rest.
    EXPECT_EQ(headless.PixelAt(w, 400 - 21 + 1, 3), back);

    // Input is followed by a pump, so the hot state and the repainting are done before the pixel
    // is read.
    headless.MouseMove(w, 30, 20);
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), plain);
    EXPECT_EQ(testsupport::ColorText(headless.PixelAt(w, 30, 20)),
              testsupport::ColorText(static_cast<COLORREF>(LightenColor(RGB(100, 120, 140), 96))));
    headless.MouseMove(w, 110, 20);
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), status);
    EXPECT_EQ(headless.PixelAt(w, 110, 20), back) << "not even when hot";
    // The close button starts at (379, 2), so this point is one pixel inside its corner: the
    // frame's background at rest, one red when hot and a darker one when pressed.
    headless.MouseMove(w, 400 - 21 + 1, 3);
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), close);
    EXPECT_EQ(headless.PixelAt(w, 400 - 21 + 1, 3), RGB(212, 64, 39));
    headless.MouseDown(w, 400 - 21 + 1, 3);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(w, 400 - 21 + 1, 3), RGB(178, 28, 16));
    // Ends the press before the fixture is torn down.
    headless.MouseUp(w, 400 - 21 + 1, 3);
    headless.Pump();
}

} // namespace
} // namespace tavorin::testing
