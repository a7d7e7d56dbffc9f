// The container's label hosted headless: its caption drawn on the container,
// opaque or transparent, its size from the caption, the mouse over it.
#include <gtest/gtest.h>

#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "testing/HostedFixture.h"
#include "testing/PixelCompare.h"

namespace {

using container::Label;

// Gives each test a host with a known back colour, on which a label at a known place is drawn and
// clicked.
class LabelTest : public testsupport::HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        host->SetScaleFactor(15); // the container's units are pixels
        host->SetBackColor(RGB(200, 220, 240));
        host->Move(0, 0, 6000, 4500);
    }
    // The default place covers x 10 to 130 and y 10 to 30; the mouse positions and probed
    // rectangles in the tests rely on it.
    Label& Add(std::u16string_view name, container::Placement at = {10, 10, 120, 20}) {
        return Hosted<Label>(name, at);
    }
    const gdi::Bitmap& Pixels() {
        // Pending messages are handled first, so that changes made just before the call are
        // already painted in the bitmap.
        headless.Pump();
        return *headless.Pixels(GetAncestor(host->hWnd(), GA_ROOT));
    }
    // The form's client pixels in its window's bitmap.
    RECT OnForm(RECT r) {
        // The bitmap starts at the window's outer corner, but label positions start at the client
        // area. The shift is the client origin minus the window corner, both in screen
        // coordinates; with a border of 4 and a title of 23 it would be (4, 23).
        POINT o{0, 0};
        ClientToScreen(host->hWnd(), &o);
        RECT w;
        GetWindowRect(GetAncestor(host->hWnd(), GA_ROOT), &w);
        return r.Offset(o.x - w.left, o.y - w.top);
    }
};

TEST_F(LabelTest, OpaqueFillsItsBackTransparentLeavesTheForms) {
    Label& l = Add(u"Label1");
    EXPECT_EQ(l.Caption(), u"Label1");
    EXPECT_FALSE(l.hWnd()) << "windowless";
    // Without text, the probe in the middle of the label cannot hit a glyph.
    l.SetCaption(u"");
    l.SetBackColor(RGB(255, 255, 0));
    RECT r = OnForm(RECT::FromSize(10, 10, 120, 20));
    EXPECT_EQ(testsupport::Probe(Pixels(), r.left + 60, r.top + 10), RGB(255, 255, 0));
    l.SetBackStyle(container::vbTransparent);
    // The same pixel must change back, so switching the style has to repaint the form's colour
    // under the label.
    EXPECT_EQ(testsupport::Probe(Pixels(), r.left + 60, r.top + 10), RGB(200, 220, 240));
}

TEST_F(LabelTest, TheCaptionIsDrawnInTheForeColourAndAligned) {
    Label& l = Add(u"Label1");
    l.SetBackStyle(container::vbTransparent);
    l.SetForeColor(RGB(200, 0, 0));
    l.SetCaption(u"ab");
    RECT r = OnForm(RECT::FromSize(10, 10, 120, 20));
    gdi::Rect ink = testsupport::InkBounds(Pixels(), r, RGB(200, 220, 240));
    EXPECT_EQ(ink.left, r.left + 1) << "left, the first glyph box one pixel in";
    EXPECT_EQ(testsupport::Probe(Pixels(), ink.left + 1, ink.top + 1), RGB(200, 0, 0));
    l.SetAlignment(container::vbRightJustify);
    ink = testsupport::InkBounds(Pixels(), r, RGB(200, 220, 240));
    EXPECT_EQ(ink.right, r.right - 1);
    l.SetAlignment(container::vbCenter);
    ink = testsupport::InkBounds(Pixels(), r, RGB(200, 220, 240));
    // Equal margins on both sides show centring without knowing the width of the text.
    EXPECT_EQ(ink.left - r.left, r.right - ink.right);
}

TEST_F(LabelTest, AutoSizeTakesTheCaptionsSize) {
    Label& l = Add(u"Label1");
    l.SetAutoSize(true);
    l.SetCaption(u"中文ab");
    // Two wide characters of 12 and two narrow of 6; one line of 12.
    EXPECT_DOUBLE_EQ(l.Width(), 36);
    EXPECT_DOUBLE_EQ(l.Height(), 12);
    // The label shrinks as well as grows: two visible characters of 6 make 12, down from 36.
    l.SetCaption(u"a&b");
    EXPECT_DOUBLE_EQ(l.Width(), 12) << "the access key's & takes no room";
}

TEST_F(LabelTest, ItTakesTheMouseOverItsWholeRectangleEvenTransparent) {
    Label& l = Add(u"Label1");
    l.SetBackStyle(container::vbTransparent);
    l.SetCaption(u"");
    std::vector<std::u16string> seen;
    l.MouseDown = [&](int16_t b, int16_t, float x, float) {
        seen.push_back(u"down");
        EXPECT_EQ(b, container::vbLeftButton);
        // The click at 60 lies 50 pixels inside the label, which starts at 10. The event reports
        // 50 × 15 = 750, although the container's own units are pixels.
        EXPECT_FLOAT_EQ(x, 50 * 15.0f);
    };
    l.Click = [&] { seen.push_back(u"click"); };
    l.DblClick = [&] { seen.push_back(u"dblclick"); };
    headless.Click(host->hWnd(), 60, 15);
    // No clock time passes between the clicks, so the second counts as a double click and raises
    // neither MouseDown nor Click again.
    headless.Click(host->hWnd(), 60, 15);
    headless.Pump();
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"down", u"click", u"dblclick"}));
}

TEST_F(LabelTest, ThePointerOverItIsItsMousePointer) {
    Label& l = Add(u"Label1");
    l.SetMousePointer(container::vbIbeam);
    headless.MouseMove(host->hWnd(), 60, 15);
    headless.Pump();
    EXPECT_EQ(headless.Backend().CurrentCursor(), LoadCursorW(HINSTANCE{}, IDC_IBEAM));
    // This point lies outside the label, so the arrow must return.
    headless.MouseMove(host->hWnd(), 300, 200);
    headless.Pump();
    EXPECT_EQ(headless.Backend().CurrentCursor(), LoadCursorW(HINSTANCE{}, IDC_ARROW));
}

TEST_F(LabelTest, SettingsAreReadAndWrittenBack) {
    container::PropertyBag bag;
    // Every value differs from the default given beside it, so a setting that was not read would
    // show.
    bag.WriteProperty(u"Caption", std::u16string(u"项目名称"), u"");
    bag.WriteProperty(u"Alignment", int16_t{container::vbCenter}, int16_t{0});
    bag.WriteProperty(u"BackStyle", int16_t{container::vbTransparent}, int16_t{1});
    bag.WriteProperty(u"MousePointer", int16_t{container::vbIbeam}, int16_t{0});
    // The settings must be stored under the name before the label is added, because it takes them
    // up as it is created.
    host->SetStored(u"lbl", bag);
    Label& l = Add(u"lbl");
    EXPECT_EQ(l.Caption(), u"项目名称");
    EXPECT_EQ(l.Alignment(), container::vbCenter);
    EXPECT_EQ(l.BackStyle(), container::vbTransparent);
    EXPECT_EQ(l.MousePointer(), container::vbIbeam);
    l.SetCaption(u"new");
    host->SaveAll();
    EXPECT_EQ(host->Stored(u"lbl")->ReadProperty(u"Caption", u""), u"new");
    // BackStyle was not touched after loading. The fallback 1 is not vbTransparent, so the check
    // fails if saving dropped it.
    EXPECT_EQ(host->Stored(u"lbl")->ReadProperty(u"BackStyle", int16_t{1}), container::vbTransparent);
}

// Alt and the underlined letter of a label move the focus to the control
// after the label in tab order; without the mnemonic the letter is nothing.
TEST_F(LabelTest, ItsAccessKeyFocusesTheNextControlInTabOrder) {
    // The order of creation gives the tab order Text1, Label1, Text2.
    auto& before = Hosted<container::TextBox>(u"Text1", {10, 40, 120, 20});
    Label& l = Add(u"Label1", {10, 70, 120, 20});
    auto& after = Hosted<container::TextBox>(u"Text2", {10, 100, 120, 20});
    l.SetCaption(u"系数(&X)");
    // The focus may sit in a child window of the control, so that counts too.
    const auto focusedIn = [](container::Control& c) {
        return GetFocus() == c.hWnd() || IsChild(c.hWnd(), GetFocus());
    };
    const auto altX = [&] {
        headless.KeyDown(VK_MENU);
        headless.PressKey('X');
        headless.KeyUp(VK_MENU);
        headless.Pump();
    };
    // Each round starts with the focus in Text1, so finding it in Text2 proves that the key moved
    // it.
    before.SetFocus();
    headless.Pump();
    altX();
    EXPECT_TRUE(focusedIn(after));
    EXPECT_EQ(after.Text(), u"Text2") << "the letter is typed nowhere";
    // Behind the last control in tab order: the first one.
    after.SetTabIndex(0);
    before.SetFocus();
    headless.Pump();
    altX();
    EXPECT_TRUE(focusedIn(after));
    // The order is now Label1, Text2, Text1, so the label's successor is Text2 without wrapping
    // round.
    l.SetTabIndex(0); // the label first, then Text2
    before.SetFocus();
    headless.Pump();
    altX();
    EXPECT_TRUE(focusedIn(after));
    l.SetUseMnemonic(false);
    before.SetFocus();
    headless.Pump();
    altX();
    EXPECT_TRUE(focusedIn(before));
}

} // namespace
