// The button bar: the layout of its groups (left, centre, right) and their
// extents, the placing of centre and right groups from the bar's centre and
// right edge, presses and clicks with their tolerance, the right button, a
// disabled button, the hover tips and their titles, the themed border lines,
// child windows standing in for buttons, and its members by name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/pad/SuperBar.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Dispatch.h"
#include "platform/container/PictureBox.h"
#include "platform/gdi/Recording.h"
#include "testing/HostedFixture.h"

namespace tavorin::testing {
namespace {

// The bar's size in pixels; at 15 twips a pixel it is 6000 × 600 twips.
constexpr int W = 400, H = 40;

// Hosts one bar per test and records its events. MakeBar must run before ThreeButtons, Connect or
// At, because all three dereference the bar pointer it sets. The log keeps events as "name index"
// in the order they are raised, so a test can compare both the order and the absence of events.
class Bar : public testsupport::HostedTest {
protected:
    void SetUp() override {
        testsupport::HostedTest::SetUp();
        // The theme is global and one test switches it to SILVER, so it is cleared here and the
        // colours derived from it are worked out again.
        mdlThemeColor::ThemeName.clear();
        mdlThemeColor::Office2016Style = false;
        mdlThemeColor::RecalcThemeColors();
    }
    SuperBar& MakeBar() {
        static const container::PropertyBag empty;
        host->Move(0, 0, (W + 40) * 15.0, (H + 200) * 15.0);
        bar = &Hosted<SuperBar>(u"xBar", {0, 0, W * 15.0, H * 15.0}, &empty);
        // With no gap a button starts where the one before it ends, so the expected positions are
        // plain sums of widths.
        bar->CommonButtons().SetGap(0);
        return *bar;
    }
    // Three buttons of 600, 800 and 400 twips in one group.
    void ThreeButtons(int16_t horz, int16_t vert = 0) {
        // The widths add up to 1800 twips, or 120 pixels. A second call appends buttons 4 to 6
        // with the same keys B1 to B3, so tests address the buttons by index rather than by key.
        CommonButtons& b = bar->CommonButtons();
        const int32_t widths[] = {600, 800, 400};
        for (int k = 0; k < 3; ++k) {
            const int32_t i = b.AddSuperBarButton(u"B" + std::u16string(1, static_cast<char16_t>(u'1' + k)),
                                                  u"钮", u"", horz, vert, 360);
            // A fixed width keeps the layout independent of how the caption is measured.
            b.SetFixedWidth(i, widths[k]);
        }
    }
    // The handlers capture this fixture and write to its log. Call it after MakeBar and before the
    // input whose events are to be seen.
    void Connect() {
        SuperBarEvents& e = bar->Events();
        e.CommonButtonClick = [this](int32_t i) { log.push_back("click " + std::to_string(i)); };
        e.CommonButtonMouseDown = [this](int16_t&, int16_t&, int32_t i) {
            log.push_back("down " + std::to_string(i));
        };
        e.LeftMouseDown = [this](SuperBarEvents::Buttons& b, int32_t i, int16_t&, int32_t, int32_t, int32_t,
                                 int32_t, int32_t, int32_t) {
            // Compares addresses: the event must hand over the bar's own button store, not a copy
            // of it.
            EXPECT_EQ(b.get(), &bar->CommonButtons());
            log.push_back("left " + std::to_string(i));
        };
        e.ControlRButtonUp = [this](SuperBarEvents::Buttons&, int32_t i) {
            log.push_back("right " + std::to_string(i));
        };
    }
    COLORREF At(int x, int y) { return headless.PixelAt(bar->hWnd(), x, y); }

    SuperBar* bar = nullptr;
    std::vector<std::string> log;
};

// One alignment of the three buttons. The lefts and the extent are in twips and measured from the
// group's own reference: the left edge, the bar's centre, or the right edge counted leftwards.
struct LayoutCase {
    const char* name;
    int16_t horz;
    bool beginGroup; // on the second button
    std::vector<int32_t> lefts;
    int32_t extent;
};

// GoogleTest finds PrintTo by argument-dependent lookup and then prints the case's name in place
// of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class BarLayout : public Bar, public ::testing::WithParamInterface<LayoutCase> {};

// Left group: 60, then 60 + 600 = 660, then 660 + 800 = 1460, ending at 1460 + 400 = 1860. A group
// start on button 2 shifts it and button 3 by 45. Right group, counted from the right edge: the
// last button gives 60 + 400 = 460, then 1260, then 1860. Centre group: half of 1800 lies left of
// the centre, so it starts at -900.
TEST_P(BarLayout, PlacesTheGroupsButtons) {
    const LayoutCase& c = GetParam();
    SuperBar& b = MakeBar();
    ThreeButtons(c.horz);
    b.CommonButtons().SetBeginGroup(2, c.beginGroup);
    EXPECT_EQ(b.Border(c.horz, 0, true), c.extent);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(b.CommonButtons().Left(k + 1), c.lefts[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(b.CommonButtons().Top(1), 60);
    // The buttons are all in row 0, so row 2 is empty whichever column the integer division picks
    // (1 for left and centre, 0 for right). An empty group still measures 60.
    EXPECT_EQ(b.Border(1 - c.horz / 2, 2, false), 60); // an empty group
}

// g = 3 pixels = 45 twips.
INSTANTIATE_TEST_SUITE_P(Cases, BarLayout,
                         ::testing::Values(LayoutCase{"left", 0, false, {60, 660, 1460}, 1860},
                                           LayoutCase{"leftWithAGroup", 0, true, {60, 705, 1505}, 1905},
                                           LayoutCase{"right", 2, false, {1860, 1260, 460}, 1860},
                                           LayoutCase{"centre", 1, false, {-900, -300, 500}, 1860}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call makes buttons 1 to 3 in the centre of the middle row, the second makes 4 to 6 at
// the right of the bottom row. Left and Top are relative to the group's reference, while the
// absolute calls give pixels in the bar.
TEST_F(Bar, CentreAndRightGroupsStandFromTheBarsCentreAndRightEdge) {
    SuperBar& b = MakeBar();
    ThreeButtons(1, 1);
    ThreeButtons(2, 2);
    // The absolute positions belong to the last painting, so the bar is painted before they are
    // read.
    b.Refresh();
    CommonButtons& c = b.CommonButtons();
    // Centre: 1800 twips = 120 pixels centred on x 200; middle row: centred on y 20.
    EXPECT_EQ(c.AbsoluteLeftByPixel(1), 200 - 60);
    EXPECT_EQ(c.AbsoluteTopByPixel(1), 20 - 12);
    // Right: the first button stands 1860 twips (124 pixels) left of the right edge; bottom row.
    EXPECT_EQ(c.AbsoluteLeftByPixel(4), W - 124);
    // The exact place is 400 - 30.67 = 369.33, which rounds to 369. The integer division gives 30,
    // and the extra 1 brings the expected value to 369 as well.
    EXPECT_EQ(c.AbsoluteLeftByPixel(6), W - 460 / 15 - 1); // 30.67 pixels, rounded
    EXPECT_EQ(c.AbsoluteTopByPixel(4), H - (360 + 60) / 15);
    // Painted in their places: the button's fill under the pointer.
    headless.MouseMove(b.hWnd(), 150, 20);
    headless.Pump();
    EXPECT_EQ(b.HotButton(), 1);
    // The hit test takes twips, hence the factor 15. Button 1 covers x 140 to 180, and button 4
    // covers x 276 to 316 from y 12 down, so the two points lie well inside.
    EXPECT_EQ(b.HitTestButton(150 * 15.0f, 20 * 15.0f, false), 1);
    EXPECT_EQ(b.HitTestButton((W - 120) * 15.0f, 30 * 15.0f, false), 4);
}

// dx and dy are the pixels between the press at (30, 15) and the release.
struct ClickCase {
    const char* name;
    int dx, dy;
    bool clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class BarClicks : public Bar, public ::testing::WithParamInterface<ClickCase> {};

// The button covers x 4 to 204 and y 4 to 34, so each release, even the one at (40, 25), is still
// over it. What separates the cases is the distance moved: 10 across and 2 down still clicks, 10
// across and 10 down does not.
TEST_P(BarClicks, AClickNeedsTheReleaseOnThePressedButtonWithinTheTolerance) {
    const ClickCase& c = GetParam();
    SuperBar& b = MakeBar();
    CommonButtons& buttons = b.CommonButtons();
    buttons.AddSuperBarButton(u"Wide", u"宽", u"", 0, 0, 450);
    buttons.SetFixedWidth(1, 3000); // x 4 .. 204
    Connect();
    b.Refresh();
    HWND w = b.hWnd();
    headless.MouseMove(w, 30, 15);
    headless.MouseDown(w, 30, 15);
    headless.Pump();
    EXPECT_EQ(b.PressedButton(), 1);
    headless.MouseMove(w, 30 + c.dx, 15 + c.dy);
    headless.MouseUp(w, 30 + c.dx, 15 + c.dy);
    headless.Pump();
    // The press raises these two events in this order before the pointer moves, so they are
    // expected whether or not a click follows.
    std::vector<std::string> expected{"down 1", "left 1"};
    if (c.clicks)
        expected.push_back("click 1");
    EXPECT_EQ(log, expected);
    // The release ends the pressed state even when it gives no click.
    EXPECT_EQ(b.PressedButton(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarClicks,
                         ::testing::Values(ClickCase{"still", 0, 0, true}, ClickCase{"across", 10, 2, true},
                                           ClickCase{"acrossAndDown", 10, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A left press on button 2 released over button 3 clicks neither of them. The right button reports
// on its release and leaves no entry for the press.
TEST_F(Bar, AReleaseOnAnotherButtonAndTheRightButton) {
    SuperBar& b = MakeBar();
    ThreeButtons(0);
    Connect();
    b.Refresh();
    HWND w = b.hWnd();
    // Button 2 covers x 44 .. 97, button 3 97 .. 124.
    headless.MouseDown(w, 60, 15);
    headless.MouseUp(w, 110, 15);
    headless.Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"down 2", "left 2"}));
    log.clear();
    // The clock moves on so that the second press does not come close upon the first.
    headless.Advance(1000);
    headless.MouseDown(w, 60, 15, user::MouseButton::Right);
    headless.Pump();
    // A right press marks the button as pressed too, although it has logged nothing yet.
    EXPECT_EQ(b.PressedButton(), 2);
    headless.MouseUp(w, 60, 15, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(log, std::vector<std::string>{"right 2"});
}

// Button 1 covers x 4 to 44, so the pointer at x 20 is over it throughout. Disabling it takes away
// the hot state and the press and click events, but the tip must still open, since that is where
// its text can be read.
TEST_F(Bar, ADisabledButtonIsNeitherHotNorPressedNorClickedButShowsItsTip) {
    SuperBar& b = MakeBar();
    ThreeButtons(0);
    CommonButtons& c = b.CommonButtons();
    c.SetDisable(1, true);
    c.SetTipText(1, u"保存文件");
    c.SetCaption(1, u"保存：");
    Connect();
    b.Refresh();
    HWND w = b.hWnd();
    headless.MouseMove(w, 20, 15);
    headless.Pump();
    EXPECT_EQ(b.HotButton(), 0);
    headless.MouseDown(w, 20, 15);
    headless.MouseUp(w, 20, 15);
    headless.Pump();
    EXPECT_TRUE(log.empty());
    // The tip is awaited after a fresh move of one pixel and 400 more on the clock. The pump after
    // each step lets the queued messages and due timers run.
    headless.Advance(1000);
    headless.MouseMove(w, 21, 16);
    headless.Pump();
    headless.Advance(400);
    headless.Pump();
    // An assertion that ends the test here keeps the lines below from following a tip that is not
    // there.
    ASSERT_TRUE(b.ToolTipShown());
    EXPECT_EQ(b.CurrentToolTip()->Description(), u"保存文件");
    EXPECT_EQ(b.CurrentToolTip()->Title(), u"保存"); // the full-width colon taken off
}

// The title is compared only when the tip is shown, so the cancelled case leaves it empty.
struct TipCase {
    const char* name;
    bool bottomAlignment, cancel;
    bool shown;
    const char16_t* title;
};

void PrintTo(const TipCase& c, std::ostream* os) {
    *os << c.name;
}

class BarTips : public Bar, public ::testing::WithParamInterface<TipCase> {};

// A bar with bottom alignment opens its tip upwards and without a title. Otherwise the tip opens
// below the bar and takes the button's caption as its title. The tip text and the description are
// joined by a line break in both.
TEST_P(BarTips, OpenByTheBarsPlace) {
    const TipCase& c = GetParam();
    SuperBar& b = MakeBar();
    ThreeButtons(0);
    b.SetBottomAlignment(c.bottomAlignment);
    CommonButtons& buttons = b.CommonButtons();
    // This caption ends in an ASCII colon, which the title must lose just as it loses the
    // full-width one.
    buttons.SetCaption(2, u"打开:");
    buttons.SetTipText(2, u"打开文件");
    buttons.SetDescription(2, u"Ctrl+O");
    // The handler gets the button's index and answers through the cancel reference. It captures
    // locals by reference, which holds because the tip is opened while this test is still running.
    b.Events().BeforePopupButtonTips = [&](int32_t i, bool& cancel) {
        EXPECT_EQ(i, 2);
        cancel = c.cancel;
    };
    b.Refresh();
    HWND w = b.hWnd();
    headless.MouseMove(w, 60, 15);
    headless.Pump();
    headless.MouseMove(w, 61, 16);
    headless.Pump();
    headless.Advance(400);
    headless.Pump();
    ASSERT_EQ(b.ToolTipShown(), c.shown);
    if (!c.shown)
        return;
    EXPECT_EQ(b.CurrentToolTip()->Description(), u"打开文件\r\nCtrl+O");
    EXPECT_EQ(b.CurrentToolTip()->Title(), c.title);
    // The tip's Top is in screen pixels, so the bar's top-left client corner is converted before
    // comparing. Above, the tip's lower edge meets the bar's top; below, its top meets the bar's
    // lower edge, H pixels further down.
    POINT barTop{0, 0};
    ClientToScreen(w, &barTop);
    if (c.bottomAlignment)
        EXPECT_EQ(b.CurrentToolTip()->Top() + b.CurrentToolTip()->Height(), barTop.y);
    else
        EXPECT_EQ(b.CurrentToolTip()->Top(), barTop.y + H);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarTips,
                         ::testing::Values(TipCase{"below", false, false, true, u"打开"},
                                           TipCase{"above", true, false, true, u""},
                                           TipCase{"cancelled", false, true, false, u""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bar has no buttons here, so the column at x 200 shows just the border lines and the
// background. The top border is two lines, dark then light, and the bottom border is one light
// line.
TEST_F(Bar, TheSilverBorderLines) {
    mdlThemeColor::ThemeName = u"SILVER";
    // The colours do not follow the name by themselves, so they are recalculated before the bar is
    // painted.
    mdlThemeColor::RecalcThemeColors();
    SuperBar& b = MakeBar();
    b.SetDrawBorder(true);
    b.Refresh();
    EXPECT_EQ(At(200, 0), RGB(166, 172, 179));
    EXPECT_EQ(At(200, 1), RGB(245, 246, 247));
    EXPECT_EQ(At(200, H - 1), RGB(245, 246, 247));
    EXPECT_EQ(At(200, 20), static_cast<COLORREF>(mdlThemeColor::GlobalLightColor));
}

// A button given a window handle draws that window in its place: the window is moved to the
// button's position, gives the button its width and follows its visibility.
TEST_F(Bar, AChildWindowStandsInForItsButton) {
    SuperBar& b = MakeBar();
    auto& box = host->Controls().Add<container::PictureBox>(u"xBox", {0, 1500, 900, 300});
    HWND child = box.hWnd();
    ASSERT_TRUE(child);
    // The box is created on the form, so it is first made a child of the bar; positions inside the
    // bar are then relative to the bar's client area.
    SetParent(child, b.hWnd());
    CommonButtons& c = b.CommonButtons();
    c.AddSuperBarButton(u"A", u"钮", u"", 0, 0, 360);
    c.SetFixedWidth(1, 600);
    // This button gets no fixed width, which leaves it to take the 900 twips of the box. It starts
    // where the first button ends: 60 + 600 = 660 twips, which is 44 pixels.
    const int32_t i = c.AddSuperBarButton(u"Box", u"", u"", 0, 0, 300);
    c.SetChildHandle(i, static_cast<int64_t>(child.value));
    b.Refresh();
    EXPECT_EQ(c.Width(i), 900); // the child's own width
    RECT rc{};
    GetWindowRect(child, &rc);
    // GetWindowRect answers in screen coordinates, so the corner is converted to the bar's client
    // area before it is compared.
    POINT at{rc.left, rc.top};
    ScreenToClient(b.hWnd(), &at);
    EXPECT_EQ(at.x, 44); // 660 twips
    EXPECT_EQ(at.y, 4);
    EXPECT_TRUE(IsWindowVisible(child));
    c.SetInvisible(i, true);
    b.Refresh();
    EXPECT_FALSE(IsWindowVisible(child));
}

// The texts one bar button draws, painted alone into a recording context.
std::vector<gdi::Record> BarButtonTexts(CommonButtons& buttons, int32_t i, RECT r) {
    // The recording is shared with the context, so its records can still be read after the context
    // is deleted.
    auto recording = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(recording);
    CommonButtonPaintHost host;
    host.bar = true;
    PaintCommonButton(dc, buttons, i, r, host);
    DeleteDC(dc);
    // The texts keep the order in which they were drawn, and callers rely on that to tell them
    // apart by position.
    std::vector<gdi::Record> texts;
    for (const gdi::Record& rec : recording->Records())
        if (rec.op == gdi::RecordOp::DrawText)
            texts.push_back(rec);
    return texts;
}

// Style 2 uses the words 开 and 关, style 1 uses 是 and 否, with the word for the checked state first.
struct SwitchCase {
    const char* name;
    int32_t style;
    bool checked;
    const char16_t* word;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class BarSwitch : public Bar, public ::testing::WithParamInterface<SwitchCase> {};

// Works on a store of its own and paints without a bar, so MakeBar is not called and the fixture's
// bar pointer stays null. The state word is drawn before the caption.
TEST_P(BarSwitch, ShowsTheWordOfItsState) {
    const SwitchCase& c = GetParam();
    CommonButtons buttons;
    const int32_t i = buttons.AddSuperBarButton(u"S", u"自动保存", u"", 0, 0, 360);
    buttons.SetSwitchStyle(i, c.style);
    // Asks for the state word; without it the first of the two texts expected below would be
    // missing.
    buttons.SetSwitchOnOffPrompt(i, true);
    buttons.SetChecked(i, c.checked);
    const std::vector<gdi::Record> texts = BarButtonTexts(buttons, i, RECT{0, 0, 200, 24});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.word);
    EXPECT_EQ(texts[1].text, u"自动保存");
}

INSTANTIATE_TEST_SUITE_P(Cases, BarSwitch,
                         ::testing::Values(SwitchCase{"roundOn", 2, true, u"开"},
                                           SwitchCase{"roundOff", 2, false, u"关"},
                                           SwitchCase{"circleOn", 1, true, u"是"},
                                           SwitchCase{"circleOff", 1, false, u"否"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eleven wide characters of 12 pixels need 132, but only 76 - 19 = 57 pixels are left beside the
// icon. The record still holds the full caption, so the text is cut by the drawing, not by
// shortening the string.
TEST_F(Bar, ACaptionTooWideBesideAnIconIsCutAndDrawnLeftAligned) {
    CommonButtons buttons;
    const int32_t i = buttons.AddSuperBarButton(u"C", u"一段放不下的很长的标题", u"", 0, 0, 360);
    buttons.SetIconText(i, u"图");
    buttons.SetIconAlignment(i, 0);
    buttons.SetCaptionAlign(i, 1);
    const std::vector<gdi::Record> texts = BarButtonTexts(buttons, i, RECT{0, 0, 80, 24});
    ASSERT_EQ(texts.size(), 2u);
    // The icon is a text as well and is drawn first, which makes the caption the second record.
    const gdi::Record& caption = texts[1];
    EXPECT_EQ(caption.text, u"一段放不下的很长的标题");
    // DT_LEFT is zero and cannot be tested for, so left alignment is shown by the absence of the
    // centre and right flags, although a caption alignment of 1 was set.
    EXPECT_EQ(caption.rop & (DT_CENTER | DT_RIGHT), 0u);
    // The icon text box is 12 + 2 pixels wide: the caption runs from 14 + 5 to the box's right - 4.
    EXPECT_EQ(caption.rect.left, 14 + 5);
    EXPECT_EQ(caption.rect.right, 80 - 4);
}

// Reaches the bar the way late-bound code does: a method, a property and an event by name. It then
// checks that changed properties arrive in the form's stored bag under the control's name.
TEST_F(Bar, MembersEventsAndSavedProperties) {
    SuperBar& b = MakeBar();
    ThreeButtons(0);
    EXPECT_EQ(
        container::CallByName(b, u"Border", container::VbMethod, {int32_t{0}, int32_t{0}, true}).ToLong(),
        1860);
    container::CallByName(b, u"BackColor", container::VbLet, {int32_t{RGB(1, 2, 3)}});
    EXPECT_EQ(b.BarBackColor(), static_cast<int32_t>(RGB(1, 2, 3)));
    std::vector<int32_t> clicks;
    // The connection is kept in a local so that it lasts until the event has been raised.
    auto connection = container::ConnectEventByName(
        b, u"CommonButtonClick", [&](std::span<container::Variant> a) { clicks.push_back(a[0].ToLong()); });
    // Raises the event directly, without any mouse input, so the index 3 must reach the named
    // handler unchanged.
    b.Events().CommonButtonClick(3);
    EXPECT_EQ(clicks, std::vector<int32_t>{3});
    EXPECT_EQ(b.Members()->EventNames().size(), 12u);
    EXPECT_EQ(SuperBarClass().progId, u"Tavorin.SuperBar");
    b.SetDrawBorder(true);
    host->SaveAll();
    const container::PropertyBag* bag = host->Stored(u"xBar");
    // Stops the test if nothing was stored under that name, before the pointer is used.
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->ReadProperty(u"DrawBorder").ToBoolean());
    EXPECT_EQ(bag->ReadProperty(u"BackColor").ToLong(), static_cast<int32_t>(RGB(1, 2, 3)));
}

} // namespace
} // namespace tavorin::testing
