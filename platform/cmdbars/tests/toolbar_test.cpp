/*
 * Builds a tool bar holding each kind of control and drives it with simulated mouse, keys and
 * clock, checking layout, pixels and the events raised. Build attaches the frame, fills the bar
 * and pumps once, so that controls have rectangles and a first paint before a test aims at them.
 * Input goes to the bar's window, or to the combo box inside it, and comes back through Execute,
 * which the fixture records in `executed` and `executedTexts`. Tests pump after input or a change
 * of state before they look at the result, and advance the clock where something depends on time
 * passing.
 */
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"

#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/tests/CmdbarsFixture.h"
#include "testing/ControlDriver.h"
#include "testing/ScriptedPopups.h"

using namespace cmdbarstest;
using cmdbars::ControlType;

namespace {

class ToolBar : public CmdbarsTest {
protected:
    // A bar like the preview's and the region editor's: buttons with images,
    // a combo box, labels, a slider and a progress bar.
    cmdbars::CommandBar& Build() {
        bars->AttachToWindow(host);
        // Each picture is one plain colour, so a single pixel from the middle of a button tells
        // which image was drawn.
        bars->Icons().Add(1001, *Solid(RGB(200, 30, 30)));
        bars->Icons().Add(602, *Solid(RGB(30, 200, 30)));
        bars->Icons().Add(603, *Solid(RGB(30, 30, 200)));
        cmdbars::CommandBar& bar = bars->Add(u"工具栏", cmdbars::xtpBarTop);
        auto& print = bar.Controls().Add(1, 1001, u"打印");
        print.SetStyle(3);
        print.SetToolTipText(u"打印报表。");
        bar.Controls().Add(1, 602, u"水平居中").SetBeginGroup(true);
        bar.Controls().Add(1, 603, u"水平靠右");
        auto& size = bar.Controls().Add(5, 610, u"字体大小");
        size.SetWidth(46);
        for (const char16_t* s : {u"9", u"10", u"12", u"14"}) {
            size.AddItem(s);
        }
        // A control made by class name belongs to the caller until it is moved into the bar, so
        // its settings are made first. The tag set here is what the slider test recognises it by.
        auto slider = bars->CreateControl(u"CXTPControlScrollBar");
        slider->SetId(1009);
        slider->SetScrollBarStyle(cmdbars::ScrollBarStyle::Slider);
        slider->SetMin(25);
        slider->SetMax(400);
        slider->SetPos(100);
        slider->SetTag(u"SLIDER");
        slider->SetWidth(218);
        bar.Controls().Add(std::move(slider));
        bar.Controls().Add(8, 1015, u"缩放比例");
        auto progress = bars->CreateControl(u"CXTPControlProgress");
        progress->SetId(1014);
        progress->SetWidth(168);
        progress->SetHeight(6);
        progress->SetMax(10);
        progress->SetPos(5);
        bar.Controls().Add(std::move(progress));
        // Lays the bar out and paints it. Without this, RectOf would have no positions to give and
        // an Update handler set earlier would not have been asked yet.
        headless.Pump();
        return bar;
    }
    // Looks a control up by id whatever its type, and gives an empty rectangle for an id that is
    // not on the bar.
    RECT RectOf(cmdbars::CommandBar& bar, int32_t id) {
        for (const auto& c : bar.Controls()) {
            if (c->Id() == id) {
                return cmdbars::detail::ControlRect(bar.Window(), *c);
            }
        }
        return {};
    }
    POINT Middle(const RECT& r) { return {r.left + r.Width() / 2, r.top + r.Height() / 2}; }
};

TEST_F(ToolBar, TheLayoutLeavesTheClientRectangleBelowTheBarToTheHost) {
    cmdbars::CommandBar& bar = Build();
    RECT br;
    GetWindowRect(bar.Window(), &br);
    // Makes sure the bar has a real height, as a bar of no height would pass the check of `t`
    // below without proving anything.
    ASSERT_GT(br.Height(), 20);
    int32_t l, t, r, b;
    bars->GetClientRect(l, t, r, b);
    EXPECT_EQ(l, 0);
    // GetClientRect answers in twips, 15 to a pixel, so the 640 pixel host gives 9600. Window
    // rectangles are in pixels, which is why each one is multiplied here.
    EXPECT_EQ(t, br.Height() * 15);
    EXPECT_EQ(r, 640 * 15);
    EXPECT_EQ(b, 400 * 15);
    // A resize lays the bar out again and tells the host; narrower, the
    // controls wrap onto a second row and the free rectangle starts lower.
    int before = resized;
    // The slider and the progress bar alone want 218 + 168 = 386 pixels, so at a width of 300 the
    // bar has to wrap.
    SetWindowPos(host, HWND{}, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
    headless.Pump();
    EXPECT_GT(resized, before);
    bars->GetClientRect(l, t, r, b);
    EXPECT_EQ(r, 300 * 15);
    EXPECT_GT(t, br.Height() * 15);
    RECT slider = RectOf(bar, 1009);
    EXPECT_LE(slider.right, 300);
    // What the host's layout throws stays there.
    bars->Resize = [] { throw base::ErrorInfo(5, u"Invalid procedure call or argument"); };
    // The resize raises the Resize event from inside window message handling, where an exception
    // must not get out into the code that called SetWindowPos.
    EXPECT_NO_THROW(SetWindowPos(host, HWND{}, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_NO_THROW(bars->RecalcLayout());
    bars->GetClientRect(l, t, r, b);
    // The free rectangle is up to date even though the handler threw.
    EXPECT_EQ(r, 500 * 15);
}

TEST_F(ToolBar, UpdateIsAskedBeforePaintAndACheckedStateSetThereIsDrawn) {
    // Set before Build, because Build's pump does the first paint and these changes have to be in
    // it. It replaces the fixture's handler, so it records the ids itself.
    bars->Update = [&](cmdbars::CommandBarControl& c) {
        updated.push_back(c.Id());
        if (c.Id() == 602) {
            c.SetChecked(true);
        }
        if (c.Id() == 1015) {
            c.SetCaption(u"250%");
        }
    };
    cmdbars::CommandBar& bar = Build();
    for (int32_t id : {1001, 602, 603, 610, 1009, 1015, 1014}) {
        EXPECT_NE(std::find(updated.begin(), updated.end(), id), updated.end()) << id;
    }
    const cmdbars::Palette& p = bars->PaintManager().Colors();
    RECT checked = RectOf(bar, 602), plain = RectOf(bar, 603);
    // The border is read on the left edge, the fill one pixel inside the corner. The unchecked
    // neighbour shows the bar's own colour at the same inner spot.
    EXPECT_EQ(headless.PixelAt(bar.Window(), checked.left, checked.top + 4), p.checkedBorder);
    EXPECT_EQ(headless.PixelAt(bar.Window(), checked.left + 1, checked.top + 1), p.checkedBack);
    EXPECT_EQ(headless.PixelAt(bar.Window(), plain.left + 1, plain.top + 1), p.barBack);
    // The image of its id in the middle of each button.
    EXPECT_EQ(headless.PixelAt(bar.Window(), Middle(plain).x, Middle(plain).y), RGB(30, 30, 200));
    EXPECT_EQ(bar.FindControl(ControlType::Label, 1015)->Caption(), u"250%");
}

TEST_F(ToolBar, AComboChoiceOrATypedTextRaisesExecuteWithTheText) {
    Build();
    // "12" is one of the items in the list and "13.5" is not, so the two calls cover a choice and
    // a typed text.
    ASSERT_TRUE(testsupport::ChooseComboText(*bars, 610, u"12"));
    headless.Pump();
    ASSERT_TRUE(testsupport::ChooseComboText(*bars, 610, u"13.5"));
    headless.Pump();
    EXPECT_EQ(executed, (std::vector<int32_t>{610, 610}));
    EXPECT_EQ(executedTexts, (std::vector<std::u16string>{u"12", u"13.5"}));
    // Text set by the host in update shows in the box, once the user has
    // left it (what is being typed is not overwritten).
    SetFocus(host);
    bars->Update = [](cmdbars::CommandBarControl& c) {
        if (c.Id() == 610) {
            c.SetText(u"9");
        }
    };
    // No input follows the new handler; the passing of time alone makes the frame ask for updates
    // again.
    headless.Advance(600);
    // The combo box is a real child window of the bar, and its typing field is in turn a child of
    // the combo box. The other tests reach them the same way.
    HWND combo = GetWindow(bars->Item(1).Window(), GW_CHILD);
    EXPECT_EQ(GetWindowTextOf(combo), u"9");
}

// Enter (after its execute) and Escape end the typing in a combo box and
// hand the keyboard back to the window that had it, so that the keys and the
// wheel reach the page again and the box shows what the host sets in update.
TEST_F(ToolBar, EnterOrEscapeInAComboGivesTheKeyboardBack) {
    cmdbars::CommandBar& bar = Build();
    HWND page = CreateWindowExW(0, u"CmdbarsHost", u"", WS_CHILD | WS_VISIBLE, 0, 80, 300, 200, host, HMENU{},
                                HINSTANCE{}, nullptr);
    HWND combo = GetWindow(bar.Window(), GW_CHILD);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_TRUE(edit);
    // The order matters: the page must have the keyboard just before the typing field takes it,
    // since that is the window it has to go back to.
    SetFocus(page);
    SetFocus(edit);
    SetWindowTextW(edit, u"13.5");
    testsupport::SendKey(edit, VK_RETURN);
    headless.Pump();
    EXPECT_EQ(executedTexts, (std::vector<std::u16string>{u"13.5"}));
    EXPECT_EQ(GetFocus(), page);
    bars->Update = [](cmdbars::CommandBarControl& c) {
        if (c.Id() == 610) {
            c.SetText(u"9");
        }
    };
    headless.Advance(600);
    EXPECT_EQ(GetWindowTextOf(combo), u"9");

    SetFocus(edit);
    SetWindowTextW(edit, u"77");
    testsupport::SendKey(edit, VK_ESCAPE);
    headless.Pump();
    // The count is still that of the Enter above, so Escape raised no event.
    EXPECT_EQ(executed.size(), 1u);
    EXPECT_EQ(GetFocus(), page);
    // The abandoned "77" must give way to the host's text at the next update.
    headless.Advance(600);
    EXPECT_EQ(GetWindowTextOf(combo), u"9");
}

// With the list open, Down and Enter choose the next entry: one execute with
// its text, the list closed and the keyboard handed back.
TEST_F(ToolBar, DownAndEnterInAnOpenComboListChooseOnceAndGiveTheKeyboardBack) {
    cmdbars::CommandBar& bar = Build();
    HWND page = CreateWindowExW(0, u"CmdbarsHost", u"", WS_CHILD | WS_VISIBLE, 0, 80, 300, 200, host, HMENU{},
                                HINSTANCE{}, nullptr);
    HWND combo = GetWindow(bar.Window(), GW_CHILD);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_TRUE(edit);
    SetFocus(page);
    SetFocus(edit);
    // Index 1 is "10", so Down moves on to "12". Selecting by message sends no change
    // notification, so this line raises no Execute.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    headless.Pump();
    // If the list were not open, the keys would go through the plain typing case and the test
    // would prove something else.
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    testsupport::SendKey(edit, VK_DOWN);
    testsupport::SendKey(edit, VK_RETURN);
    headless.Pump();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(executedTexts, (std::vector<std::u16string>{u"12"}));
    EXPECT_EQ(GetFocus(), page);
}

// In the dark skin a combo's typing field is dark as its drop list is.
TEST_F(ToolBar, AComboFieldShowsTheSkinsFieldColours) {
    cmdbars::CommandBar& bar = Build();
    const cmdbars::Palette& pal = bars->PaintManager().Colors();
    // A white field would pass even if the skin's colour were ignored, so the palette must have
    // another colour here.
    ASSERT_NE(pal.fieldBack, RGB(255, 255, 255));
    HWND combo = GetWindow(bar.Window(), GW_CHILD);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_TRUE(edit);
    SetWindowTextW(edit, u"12");
    headless.Pump();
    RECT field;
    GetClientRect(edit, &field);
    // The point is near the right end of the field, well clear of the short text "12".
    EXPECT_EQ(headless.PixelAt(edit, field.right - 2, field.bottom / 2), pal.fieldBack);
    int ink = 0;
    for (int y = 0; y < field.bottom; ++y) {
        for (int x = 0; x < field.right; ++x) {
            // The comparison counts as 0 or 1, so this adds up the pixels in the text colour.
            ink += headless.PixelAt(edit, x, y) == pal.fieldText;
        }
    }
    EXPECT_GT(ink, 0) << "the text in the skin's field text colour";
}

TEST_F(ToolBar, AClickRunsAButtonOnceAPressDraggedOffOrADisabledButtonNothing) {
    cmdbars::CommandBar& bar = Build();
    POINT print = Middle(RectOf(bar, 1001));
    headless.Click(bar.Window(), print.x, print.y);
    headless.Pump();
    EXPECT_EQ(executed, std::vector<int32_t>{1001});
    // The button is pressed but the pointer leaves it before the release, which must cancel the
    // click.
    headless.MouseDown(bar.Window(), print.x, print.y);
    headless.MouseMove(bar.Window(), print.x, 60);
    headless.MouseUp(bar.Window(), print.x, 60);
    headless.Pump();
    bar.FindControl(ControlType::Button, 1001)->SetEnabled(false);
    headless.Pump();
    headless.Click(bar.Window(), print.x, print.y);
    headless.Pump();
    // Still the one entry from the first click: the drag and the click on the disabled button
    // added nothing.
    EXPECT_EQ(executed, std::vector<int32_t>{1001});
    // A pressed button looks pressed while the pointer is on it.
    POINT centre = Middle(RectOf(bar, 603));
    // The pressed look exists only between press and release, so the pixel is read before MouseUp.
    // The command runs on the release.
    headless.MouseDown(bar.Window(), centre.x, centre.y);
    headless.Pump();
    RECT r603 = RectOf(bar, 603);
    EXPECT_EQ(headless.PixelAt(bar.Window(), r603.left + 1, r603.top + 1),
              bars->PaintManager().Colors().pressedBack);
    headless.MouseUp(bar.Window(), centre.x, centre.y);
    headless.Pump();
    EXPECT_EQ(executed, (std::vector<int32_t>{1001, 603}));
}

TEST_F(ToolBar, TheSliderFollowsThePointerAndRaisesExecute) {
    cmdbars::CommandBar& bar = Build();
    std::vector<int32_t> positions;
    bars->Execute = [&](cmdbars::CommandBarControl& c) {
        // Checks the style and the tag along with the id, as both must still be readable on the
        // control that the event hands over.
        if (c.Id() == 1009 && c.ScrollBarStyle() == cmdbars::ScrollBarStyle::Slider && c.Tag() == u"SLIDER") {
            positions.push_back(c.Pos());
        }
    };
    RECT s = RectOf(bar, 1009);
    // The pointer is dragged 40 pixels past the slider's end. The position stops at the maximum of
    // 400, and press, drag and release together raise a single event.
    headless.MouseDown(bar.Window(), s.right - 4, s.top + 5);
    headless.MouseMove(bar.Window(), s.right + 40, s.top + 5);
    headless.MouseUp(bar.Window(), s.right + 40, s.top + 5);
    headless.Pump();
    EXPECT_EQ(positions, std::vector<int32_t>{400});
    // Near the left end the position is the minimum, 25, and not 0.
    headless.Click(bar.Window(), s.left + 4, s.top + 5);
    headless.Pump();
    EXPECT_EQ(positions, (std::vector<int32_t>{400, 25}));
}

TEST_F(ToolBar, ATipShowsWhenThePointerRestsOnAControl) {
    cmdbars::CommandBar& bar = Build();
    POINT print = Middle(RectOf(bar, 1001));
    headless.MouseMove(bar.Window(), print.x, print.y);
    headless.Pump();
    EXPECT_FALSE(cmdbars::detail::TipWindow());
    // The tip waits for the pointer to rest, so it takes clock time as well as messages to appear.
    headless.Advance(1000);
    HWND tip = cmdbars::detail::TipWindow();
    ASSERT_TRUE(tip);
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_GE(r.Width(), 5 * 12 + 6); // "打印报表。": five wide characters and margins
    EXPECT_EQ(headless.PixelAt(tip, 0, 0), bars->PaintManager().Colors().tipBorder);
    // Moving off the control takes the tip away at once, with no further wait.
    headless.MouseMove(bar.Window(), print.x, 60);
    headless.Pump();
    EXPECT_FALSE(cmdbars::detail::TipWindow());
}

TEST_F(ToolBar, AltWithTheAccessLetterOrAKeyTipRunsTheControl) {
    cmdbars::CommandBar& bar = Build();
    // Added after Build, so the bar needs the pump below before its letter S can be used.
    bar.Controls().Add(1, 616, u"另存(&S)");
    bars->Options().SetShowKeyboardTips(true);
    headless.Pump();
    headless.KeyDown(VK_MENU);
    headless.PressKey('S');
    headless.KeyUp(VK_MENU);
    headless.Pump();
    EXPECT_EQ(executed, std::vector<int32_t>{616});
    // Alt alone shows the key tips: "1" is the first control's, 打印.
    headless.PressKey(VK_MENU);
    headless.Pump();
    EXPECT_TRUE(cmdbars::detail::StateOfFrame(*bars)->keyTips);
    headless.PressKey('1');
    headless.Pump();
    EXPECT_EQ(executed, (std::vector<int32_t>{616, 1001}));
    // Choosing by key tip also ends the mode.
    EXPECT_FALSE(cmdbars::detail::StateOfFrame(*bars)->keyTips);
}

TEST_F(ToolBar, TheFrameMayEndInsideItsExecuteEvent) {
    cmdbars::CommandBar& bar = Build();
    POINT print = Middle(RectOf(bar, 1001));
    // The handle is copied because `bar` belongs to the frame and is a dangling reference once the
    // handler has run.
    HWND window = bar.Window();
    // The handler destroys the frame that is calling it, and itself as well. The click must
    // therefore finish without touching the frame or the bar after Execute returns.
    bars->Execute = [&](cmdbars::CommandBarControl&) { bars.reset(); };
    headless.Click(window, print.x, print.y);
    headless.Pump();
    EXPECT_FALSE(bars);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ToolBar, AStatusTextInALabelWidensTheBarAfterALayoutRequest) {
    cmdbars::CommandBar& bar = Build();
    auto& status = bar.Controls().Add(8, 1016, u"");
    headless.Pump();
    RECT before = RectOf(bar, 1016);
    status.SetCaption(u"正在导出第 3 页...");
    // Lays out at once, so the new rectangle can be read without pumping.
    bars->RecalcLayout();
    RECT after = RectOf(bar, 1016);
    // In the fixed test font the caption is 6 wide characters of 12 pixels and 6 narrow ones of 6,
    // about 108 pixels, so 60 leaves room for the width an empty label has.
    EXPECT_GT(after.Width(), before.Width() + 60);
    // Hidden controls take no room.
    status.SetVisible(false);
    bars->RecalcLayout();
    EXPECT_TRUE(RectOf(bar, 1016).IsEmpty());
}

} // namespace
