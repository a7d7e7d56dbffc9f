// The check box and the option button on a fake form: the layout at odd and
// even heights in both alignments, the glyph cell each value and look takes
// from the suite's pictures, the value cycle on clicks and the space bar, the
// access keys, the option groups of the form, a group box and a frame, and
// the property bag. Text is measured with the fixed-metric test fonts (narrow
// characters 6 pixels, lines of 12).
#include <gtest/gtest.h>

#include "flatctls/Quensel.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/pcMemDC.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/drawing/xACheckBox.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/frame/xAFrame.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Resources.h"

namespace quensel::testing {
namespace {

class Check : public Hosted {
protected:
    // A control of w × h pixels at (20, 20) pixels of the form (15 twips a pixel).
    template <class T>
    T& Add(std::u16string_view name, int w, int h, container::Control* inside = nullptr, int x = 20, int y = 20) {
        // Positions count from the container when one is given and from the form otherwise. The
        // container must therefore exist before its children are added.
        return host->Controls().Add<T>(name, {x * 15.0, y * 15.0, w * 15.0, h * 15.0, inside});
    }
    // True when the 13 × 13 block at (x, y) of the window shows cell `cellY`
    // of the check box picture.
    bool ShowsCheckCell(HWND h, int x, int y, int cellY) {
        pcMemDC glyphs;
        // The expected pixels come from the same resource the control draws from, so new artwork
        // of the same layout needs no change here. The comparison is exact and stops at the first
        // pixel that differs.
        glyphs.CreateFromPicture(*container::LoadResPicture(cPixImage::kModule, u"CHECKBOX", container::vbResBitmap));
        for (int dy = 0; dy < 13; ++dy) {
            for (int dx = 0; dx < 13; ++dx) {
                if (headless.PixelAt(h, x + dx, y + dy) != GetPixel(glyphs.hdc(), dx, cellY + dy)) {
                    return false;
                }
            }
        }
        return true;
    }
};

// The height is the one given to the control; the rectangles are in its own pixels, with exclusive
// right and bottom edges.
struct LayoutCase {
    int height;
    AlignOption align;
    RECT glyph;
    RECT caption;
};

// The parameter comes in through the interface class because Check already brings the GoogleTest
// fixture base, and TestWithParam would add a second one.
class Layout : public Check, public ::testing::WithParamInterface<LayoutCase> {};

// "Save" is 24 × 12 pixels: the caption rectangle shrinks to it and is moved
// to the middle of the (odd) layout height, as the glyph is.
TEST_P(Layout, GlyphAndCaptionSitInTheMiddleOfTheOddHeight) {
    const LayoutCase& c = GetParam();
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, c.height);
    box.SetAlign(c.align);
    box.SetCaption(u"Save");
    // The layout works on an odd height so that the 13-pixel glyph has equal space above and
    // below, even in a control of even height.
    EXPECT_EQ(box.LayoutHeight() % 2, 1);
    EXPECT_EQ(box.GlyphRect(), c.glyph);
    EXPECT_EQ(box.CaptionRect(), c.caption);
}

constexpr AlignOption L = AlignOption::AlignLeft, R = AlignOption::AlignRight;
// The numbers fit an even height raised by one. For 20 that is 21: the glyph starts at (21 - 13) /
// 2 = 4 and the 12-pixel caption at 4.5, taken as 5. Height 10 is laid out like 13, which keeps
// the glyph's top from going negative. On the left the caption begins 3 pixels after the glyph, at
// 16, and ends at 16 + 24 = 40. On the right the glyph rectangle is 14 wide, from 86 to 100.
INSTANTIATE_TEST_SUITE_P(Heights, Layout,
                         ::testing::Values(LayoutCase{13, L, {0, 0, 13, 13}, {16, 1, 40, 13}},
                                           LayoutCase{14, L, {0, 1, 13, 14}, {16, 2, 40, 14}},
                                           LayoutCase{17, L, {0, 2, 13, 15}, {16, 3, 40, 15}},
                                           LayoutCase{20, L, {0, 4, 13, 17}, {16, 5, 40, 17}},
                                           LayoutCase{10, L, {0, 0, 13, 13}, {16, 1, 40, 13}},
                                           LayoutCase{13, R, {86, 0, 100, 13}, {1, 1, 25, 13}},
                                           LayoutCase{14, R, {86, 1, 100, 14}, {1, 2, 25, 14}},
                                           LayoutCase{17, R, {86, 2, 100, 15}, {1, 3, 25, 15}},
                                           LayoutCase{20, R, {86, 4, 100, 17}, {1, 5, 25, 17}}));

TEST_F(Check, EachValueAndLookShowsItsCell) {
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, 20);
    box.SetCaption(u"Save");
    ShowHost();
    const HWND h = box.hWnd();
    // The glyph of a 20-pixel control starts at row 4. Cells are 13 high in blocks of four looks,
    // normal, hover, pressed and disabled, so a cell is at value · 52 + look · 13. Grayed and
    // pressed, for example, is 104 + 26 = 130.
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 0));
    box.SetValue(eCheckBoxValue::Checked);
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 52));
    box.SetValue(static_cast<eCheckBoxValue>(7)); // any other value: the grayed cells
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 104));
    headless.MouseMove(h, 50, 10);
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 117)) << "hover";
    // Hovering holds the mouse capture, which is how the control hears that the pointer has moved
    // outside its window.
    EXPECT_EQ(GetCapture(), h);
    headless.MouseDown(h, 50, 10);
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 130)) << "pressed";
    headless.MouseMove(h, 300, 10); // dragged off: still pressed
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 130));
    headless.MouseUp(h, 300, 10);
    // The release ends the press, and this further move outside ends the hover look, so the normal
    // cell is expected again.
    headless.MouseMove(h, 300, 10);
    headless.Pump();
    // The odd value is kept as it was set and isn't turned into Grayed; only the drawing treats it
    // so.
    EXPECT_EQ(box.Value(), static_cast<eCheckBoxValue>(7)) << "released outside: no click";
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 104));
    box.SetEnabled(false);
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(h, 0, 4, 143)) << "disabled";
    // The caption rectangle starts at (16, 5) here, so this pixel belongs to its first letter.
    EXPECT_EQ(At(h, 17, 10), Rgb(128, 128, 128)) << "grey caption";
}

// The press's capture ends with the release; the hover tracking takes the
// pointer up again, so that leaving right after a click clears the hover look.
TEST_F(Check, AfterAClickThePointerLeavingClearsTheHoverLook) {
    xAOption& a = Add<xAOption>(u"optA", 100, 20);
    xAOption& b = Add<xAOption>(u"optB", 100, 20, nullptr, 20, 60);
    ShowHost();
    headless.Click(a.hWnd(), 30, 10);
    headless.Pump();
    ASSERT_TRUE(a.Value());
    // The release has already happened by now, so holding the capture means it was taken a second
    // time.
    EXPECT_EQ(GetCapture(), a.hWnd());
    // The pixel is stored after the click, with the option selected. The later comparison thus
    // differs in the look alone and not in the value.
    const COLORREF hoverRing = headless.PixelAt(a.hWnd(), 6, 7);
    headless.MouseMove(b.hWnd(), 30, 10);
    headless.Pump();
    EXPECT_NE(GetCapture(), a.hWnd());
    EXPECT_NE(headless.PixelAt(a.hWnd(), 6, 7), hoverRing) << "back to the normal ring";
}

TEST_F(Check, ClicksGoGrayedCheckedUncheckedAndSpaceToggles) {
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, 20);
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    // Grayed is set by code because clicks don't lead there: the first click goes to Checked, and
    // from then on the value alternates between two states.
    box.SetValue(eCheckBoxValue::Grayed);
    EXPECT_EQ(clicks, 0) << "Value set by code raises nothing";
    ShowHost();
    std::vector<eCheckBoxValue> seen;
    for (int i = 0; i < 3; ++i) {
        headless.Advance(1000); // no double click
        headless.Click(box.hWnd(), 30, 10);
        headless.Pump();
        seen.push_back(box.Value());
    }
    using V = eCheckBoxValue;
    EXPECT_EQ(seen, (std::vector<V>{V::Checked, V::Unchecked, V::Checked}));
    EXPECT_EQ(clicks, 3);

    box.SetFocus();
    // PressKey sends the key down and up. The value changes on the release, provided the press
    // before it was this control's and nothing came between.
    headless.PressKey(VK_SPACE);
    headless.Pump();
    EXPECT_EQ(box.Value(), V::Unchecked);
    EXPECT_EQ(clicks, 4);
    // Space down, another key between, space up: nothing.
    headless.KeyDown(VK_SPACE);
    // Another key while space is held cancels the pending press, so the release that follows finds
    // nothing to complete.
    headless.PressKey('A');
    headless.KeyUp(VK_SPACE);
    headless.Pump();
    EXPECT_EQ(box.Value(), V::Unchecked);
    // A host that swallows the key-down leaves space without effect.
    box.KeyDown = [](int16_t& code, int16_t&) { code = 0; };
    // The handler gets the key code by reference and sets it to 0, so the press isn't taken up and
    // the release has no effect. The count of 4 below covers this case and the interrupted one
    // together.
    headless.PressKey(VK_SPACE);
    headless.Pump();
    EXPECT_EQ(box.Value(), V::Unchecked);
    EXPECT_EQ(clicks, 4);
}

TEST_F(Check, ArrowKeysMoveTheFocusAndDisableRefreshHoldsThePaintsBack) {
    xACheckBox& first = Add<xACheckBox>(u"chkFirst", 100, 20);
    xACheckBox& second = Add<xACheckBox>(u"chkSecond", 100, 20, nullptr, 20, 60);
    ShowHost();
    first.SetFocus();
    // Right goes forward and Up goes back, in the way that Tab and Shift+Tab do, and neither
    // changes a value.
    headless.PressKey(VK_RIGHT);
    headless.Pump();
    EXPECT_EQ(GetFocus(), second.hWnd());
    headless.PressKey(VK_UP);
    headless.Pump();
    EXPECT_EQ(GetFocus(), first.hWnd());

    first.DisableRefresh();
    // The value changes at once; what is held back is the painting. Refresh then draws the current
    // state, so a caller can set several properties and repaint once.
    first.SetValue(eCheckBoxValue::Checked);
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(first.hWnd(), 0, 4, 0)) << "still the old cell";
    first.Refresh();
    headless.Pump();
    EXPECT_TRUE(ShowsCheckCell(first.hWnd(), 0, 4, 52));
}

TEST_F(Check, TheControlsAreRegisteredUnderTheSuitesNames) {
    // Registration has to come first, since the controls are then created from their full text
    // names. TypeName gives the class part without the library prefix.
    quensel::Library().DllRegisterServer();
    container::Control& box = host->Controls().Add(u"Quensel.xACheckBox", u"chkA");
    container::Control& option = host->Controls().Add(u"Quensel.xAOption", u"optA");
    container::Control& frame = host->Controls().Add(u"Quensel.xAFrame", u"fraA");
    container::Control& lock = host->Controls().Add(u"Quensel.xOnOff", u"swtA");
    EXPECT_EQ(box.TypeName(), u"xACheckBox");
    EXPECT_EQ(option.TypeName(), u"xAOption");
    EXPECT_EQ(frame.TypeName(), u"xAFrame");
    EXPECT_EQ(lock.TypeName(), u"xOnOff");
}

TEST_F(Check, TheAccessKeyIsTheCharacterAfterTheFirstSingleAmpersand) {
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, 20);
    // Ampersands are read in pairs from the left, and a pair stands for one printed ampersand. In
    // "&&&X" the first two pair up and the third marks x. A single one at the end marks nothing.
    // The key is reported in lower case.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"&Save", u"s"}, {u"A&&B", u""}, {u"A&&B&C", u"c"}, {u"&&&X", u"x"},
        {u"A&", u""},     {u"A&&B&&C", u""}, {u"&", u""},
    };
    for (const auto& [caption, key] : cases) {
        box.SetCaption(caption);
        EXPECT_EQ(box.CaptionAccessKey(), key) << base::Utf16ToUtf8(caption);
    }
    box.SetCaption(u"&Save");
    ShowHost();
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    // Alt stays down around the S, as in real typing. No focus is set on the box: the key has to
    // reach it through its host, and it acts as a click, raising the event once.
    headless.KeyDown(VK_MENU);
    headless.PressKey('S');
    headless.KeyUp(VK_MENU);
    headless.Pump();
    EXPECT_EQ(box.Value(), eCheckBoxValue::Checked);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Check, MembersAndEventsKeepTheirDispatchIds) {
    xAOption& o = Add<xAOption>(u"optA", 100, 20);
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, 20, nullptr, 20, 60);
    const container::DispatchTable* t = box.Members();
    // Callers bound early have these numbers compiled in, so a member may be added but not
    // renumbered. The ids belong to a class: 1 is Align here and Parameter on the option button.
    EXPECT_EQ(t->IdOfName(u"Align"), 1);
    EXPECT_EQ(t->IdOfName(u"Value"), 16);
    EXPECT_EQ(t->IdOfName(u"Refresh"), 18);
    EXPECT_EQ(o.Members()->IdOfName(u"Parameter"), 1);
    EXPECT_EQ(o.Members()->IdOfName(u"Value"), 17);
    EXPECT_EQ(t->EventNames(), (std::vector<std::u16string>{u"Click", u"MouseDown", u"MouseMove", u"MouseUp",
                                                             u"KeyPress", u"KeyDown", u"KeyUp", u"MouseEnter",
                                                             u"MouseLeave"}));
    int clicks = 0;
    auto link = t->ConnectEvent(box, container::DISPID_CLICK, [&](std::span<container::Variant>) { ++clicks; });
    // Setting the value by name through the dispatch table raises no Click, so the count of 1 at
    // the end comes from the mouse alone.
    container::CallByName(box, u"Value", container::VbLet, {container::Variant(int32_t{2})});
    EXPECT_EQ(box.Value(), eCheckBoxValue::Grayed);
    ShowHost();
    headless.Click(box.hWnd(), 30, 10);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

// Two options on the form, two in a group box and two in a frame: a click in
// one group clears only the other one of that group.
class Groups : public Check {
protected:
    void SetUp() override {
        // The base set-up comes first, because the host used in the next lines is made ready
        // there.
        Check::SetUp();
        group = &host->Controls().Add<xAGroup>(u"grpA", {1500, 150, 2400, 1500});
        frame = &host->Controls().Add<xAFrame>(u"fraB", {4500, 150, 2400, 1500});
        form1 = &Add<xAOption>(u"optForm1", 80, 16, nullptr, 10, 120);
        form2 = &Add<xAOption>(u"optForm2", 80, 16, nullptr, 100, 120);
        group1 = &Add<xAOption>(u"optGroup1", 80, 16, group, 10, 30);
        group2 = &Add<xAOption>(u"optGroup2", 80, 16, group, 10, 60);
        frame1 = &Add<xAOption>(u"optFrame1", 80, 16, frame, 10, 30);
        frame2 = &Add<xAOption>(u"optFrame2", 80, 16, frame, 10, 60);
        // Code may select both options of a group, a state that clicks don't produce. Starting
        // with everything on makes each later clearing visible.
        for (xAOption* o : All()) {
            o->SetValue(true);
        }
        ShowHost();
    }
    // The expected lists below follow this order: form, group box, frame, two of each.
    std::vector<xAOption*> All() const { return {form1, form2, group1, group2, frame1, frame2}; }
    std::vector<bool> Values() const {
        std::vector<bool> v;
        for (xAOption* o : All()) {
            v.push_back(o->Value());
        }
        return v;
    }
    void ClickOn(xAOption& o) {
        // The pause keeps two calls in a row from counting as a double click, which would raise no
        // second Click.
        headless.Advance(1000);
        headless.Click(o.hWnd(), 30, 8);
        headless.Pump();
    }

    // These point at controls held by the host's collection, so the fixture deletes none of them.
    xAGroup* group = nullptr;
    xAFrame* frame = nullptr;
    xAOption *form1 = nullptr, *form2 = nullptr, *group1 = nullptr, *group2 = nullptr, *frame1 = nullptr,
             *frame2 = nullptr;
};

TEST_F(Groups, ValueSetByCodeClearsNone) {
    EXPECT_EQ(Values(), (std::vector<bool>(6, true)));
}

TEST_F(Groups, AClickClearsOnlyItsOwnGroup) {
    // The clicked option was on already, yet its partner is cleared. Clearing thus follows from
    // the click and not from a change of value.
    ClickOn(*frame1);
    EXPECT_EQ(Values(), (std::vector<bool>{true, true, true, true, true, false}));
    ClickOn(*group2);
    EXPECT_EQ(Values(), (std::vector<bool>{true, true, false, true, true, false}));
    int clicks = 0;
    form1->Click = [&] { ++clicks; };
    ClickOn(*form1);
    ClickOn(*form1); // selected already: Click again
    EXPECT_EQ(Values(), (std::vector<bool>{true, false, false, true, true, false}));
    EXPECT_EQ(clicks, 2);
    // Space selects, and never clears.
    frame2->SetFocus();
    // The first space selects frame2 and clears frame1. The second finds it selected and leaves it
    // so, unlike the check box, where space toggles.
    headless.PressKey(VK_SPACE);
    headless.PressKey(VK_SPACE);
    headless.Pump();
    EXPECT_EQ(Values(), (std::vector<bool>{true, false, false, true, false, true}));
}

TEST_F(Groups, AnOptionArrestedByTheFrameJoinsTheFramesGroup) {
    // The move changes both the logical container and the parent window, and both are checked, as
    // one could change without the other. No value changes on joining, so the frame briefly has
    // three selected options.
    frame->ArrestObject(form2);
    EXPECT_EQ(form2->Container(), static_cast<container::ControlContainer*>(frame));
    EXPECT_EQ(GetAncestor(form2->hWnd(), GA_PARENT), frame->hWnd());
    EXPECT_EQ(Values(), (std::vector<bool>(6, true)));
    headless.Pump();
    ClickOn(*form2);
    // One click clears both older options of the frame. form1 stays on, since form2 no longer
    // belongs to the form's group.
    EXPECT_EQ(Values(), (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(Check, ADoubleClickOnAnOptionPressesAgainWithoutASecondClick) {
    xAOption& o = Add<xAOption>(u"optA", 100, 20);
    ShowHost();
    int clicks = 0;
    std::vector<std::array<float, 4>> downs;
    o.Click = [&] { ++clicks; };
    // The four arguments are stored as floats so that one array comparison can check them
    // together.
    o.MouseDown = [&](int16_t& b, int16_t& s, float& x, float& y) { downs.push_back({float(b), float(s), x, y}); };
    headless.Click(o.hWnd(), 30, 10);
    // No time passes between the two clicks, so the second press arrives as a double click. It
    // raises MouseDown with button 1 and zeros for the position, not with the pointer's 30 and 10.
    headless.Click(o.hWnd(), 30, 10);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1], (std::array<float, 4>{1, 0, 0, 0}));
}

TEST_F(Check, AnOptionDrawsItsRingAndDotFromThePicture) {
    // At height 13 the glyph fills the control from row 0, so (6, 6) is the centre of the ring and
    // (0, 0) a corner outside it.
    xAOption& o = Add<xAOption>(u"optA", 100, 13);
    // White is set explicitly because it isn't the default back colour, and the corner could then
    // not tell the two apart.
    o.SetBackColor(RGB(255, 255, 255));
    ShowHost();
    const std::string corner = At(o.hWnd(), 0, 0);
    EXPECT_EQ(corner, Rgb(255, 255, 255)) << "transparent corner shows the back colour";
    const std::string centreOff = At(o.hWnd(), 6, 6);
    o.SetValue(true);
    headless.Pump();
    EXPECT_NE(At(o.hWnd(), 6, 6), centreOff) << "the dot";
    EXPECT_EQ(At(o.hWnd(), 0, 0), Rgb(255, 255, 255));
}

TEST_F(Check, TheBagRoundTripsAndADamagedValueReadsItsDefault) {
    xACheckBox& box = Add<xACheckBox>(u"chkSave", 100, 20);
    // A new control takes its own name as its caption; a stored caption replaces that when a bag
    // is read.
    EXPECT_EQ(box.Caption(), u"chkSave");
    EXPECT_FALSE(box.ShowFocusRect());
    box.SetCaption(u"&Save");
    box.SetAlign(AlignOption::AlignRight);
    box.SetValue(eCheckBoxValue::Grayed);
    box.SetForeColor(RGB(1, 2, 3));
    xAOption& o = Add<xAOption>(u"optA", 100, 20, nullptr, 20, 60);
    o.SetValue(true);
    // This property isn't stored, and the copy made from the bag further down must come back with
    // it empty.
    o.Parameter = u"kept in memory only";
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"chkSave");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->Contains(u"MouseIcon"));
    EXPECT_TRUE(saved->Contains(u"Align")) << "every key is written";

    xACheckBox& again = host->Controls().Add<xACheckBox>(u"chkCopy", {0, 0, 1500, 300}, saved);
    EXPECT_EQ(again.Caption(), u"&Save");
    EXPECT_EQ(again.CaptionAccessKey(), u"s");
    EXPECT_EQ(again.Align(), AlignOption::AlignRight);
    EXPECT_EQ(again.Value(), eCheckBoxValue::Grayed);
    EXPECT_EQ(again.ForeColor(), RGB(1, 2, 3));
    // A new control starts with False, but a missing key reads as True. The copy gets False here
    // because the key was written. Leaving out keys that hold their starting value would turn the
    // focus rectangle on after loading.
    EXPECT_FALSE(again.ShowFocusRect());

    // The bag is copied, so the damage doesn't reach the one the host keeps.
    container::PropertyBag damaged = *host->Stored(u"optA");
    // The stored value is shown to be True first, so the False read below comes from the fallback
    // and not from the bag.
    EXPECT_TRUE(damaged.ReadProperty(u"Value", false));
    damaged.WriteProperty(u"Value", container::Variant(std::u16string(u"not a value")));
    damaged.WriteProperty(u"ShowFocusRect", container::Variant(std::u16string(u"??")));
    xAOption& broken = host->Controls().Add<xAOption>(u"optBroken", {0, 0, 1500, 300}, &damaged);
    EXPECT_FALSE(broken.Value());
    // The two damaged keys fall back to different values, False for Value and True here, so a
    // shared fallback for Booleans wouldn't do.
    EXPECT_TRUE(broken.ShowFocusRect()) << "the bag default";
    EXPECT_EQ(broken.Caption(), u"optA") << "the other keys still read";
    EXPECT_TRUE(broken.Parameter.empty());

    container::PropertyBag empty;
    // An empty bag still counts as loading: the read defaults apply, not those of a newly placed
    // control, which has ShowFocusRect off.
    xACheckBox& bare = host->Controls().Add<xACheckBox>(u"chkBare", {0, 0, 1500, 300}, &empty);
    EXPECT_EQ(bare.BackColor(), OLE_COLOR{0xF0F0F0});
    EXPECT_TRUE(bare.ShowFocusRect());
    EXPECT_TRUE(bare.Enabled());
}

} // namespace
} // namespace quensel::testing
