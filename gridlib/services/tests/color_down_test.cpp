// The drop-arrow button: its pixel rows per look and theme, the mouse's looks
// and the property bag.
#include "gridlib/services/ColorDown.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

#include "gridlib/services/clsThemeColor.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/tests/CellEditorTestSupport.h"
#include "platform/base/Text.h"

namespace {

using tavorin::ColorDown;
using tavorin::LightenColor;
using tavorin::ScaleColor;
using tavorin::testing::EditorTest;
namespace theme = tavorin::mdlThemeColor;

// One look to draw: the theme and state to set, and the amounts expected to reach ScaleColor for
// the pen and the lower half. PrintTo gives a failing case a readable name in place of its raw
// bytes.
struct ArrowCase {
    const char* theme;
    int16_t state;
    int amount;  // of the border colour in the arrow's pen
    int botDark; // ScaleColor amount of the dark colour where the lower half starts (255: itself)
    friend void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.theme << " state " << c.state; }
};

class ColorDownButton : public EditorTest {};

// EditorTest already brings in ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ArrowRows : public EditorTest, public ::testing::WithParamInterface<ArrowCase> {};

// On 15 × 16 pixels the arrow's centre column is 7 and it fills rows 6 to 9:
// row 6 all of 4 .. 10 but 7, row 7 5 .. 9, row 8 6 .. 8, row 9 7 alone.
TEST_P(ArrowRows, DrawTheArrowInThePenOfTheLookOverItsGradient) {
    const ArrowCase& c = GetParam();
    // The theme goes first, because the expected colours below are computed from the global
    // palette that it sets.
    tavorin::clsThemeColor().SetTavorinThemeColor(base::U16(c.theme));
    ColorDown& button = Add<ColorDown>(u"Down1", {300, 300, 225, 240});
    Show();
    button.SetState(c.state);
    // Pumping lets the repaint for the new state run before pixels are read.
    headless.Pump();
    HWND h = button.hWnd();
    const COLORREF pen = static_cast<COLORREF>(ScaleColor(theme::GlobalBorderColor, c.amount));
    std::set<std::pair<int, int>> arrow;
    for (int x = 4; x <= 10; ++x) {
        if (x != 7) {
            arrow.insert({x, 6});
        }
    }
    for (int x = 5; x <= 9; ++x) {
        arrow.insert({x, 7});
    }
    for (int x = 6; x <= 8; ++x) {
        arrow.insert({x, 8});
    }
    arrow.insert({7, 9});
    for (int y = 4; y <= 11; ++y) {
        for (int x = 2; x <= 12; ++x) {
            bool inArrow = arrow.count({x, y}) != 0;
            // The comparison works both ways: an arrow pixel must have the pen's colour, and a
            // pixel beside the arrow, such as the notch at (7, 6), must not.
            EXPECT_EQ(headless.PixelAt(h, x, y) == pen, inArrow) << "(" << x << ", " << y << ")";
        }
    }
    const int32_t dark = theme::GlobalDarkColor;
    const COLORREF bot = static_cast<COLORREF>(c.botDark == 255 ? dark : ScaleColor(dark, c.botDark));
    EXPECT_EQ(headless.PixelAt(h, 1, 8), bot) << "the lower half starts at row 8 in the bottom colour";
    EXPECT_EQ(headless.PixelAt(h, 1, 1), static_cast<COLORREF>(LightenColor(dark, 188)));
    EXPECT_EQ(headless.PixelAt(h, 0, 0), static_cast<COLORREF>(LightenColor(theme::GlobalBorderColor, 68)));
}

// State 5 expects the same amounts as the pressed state 1. The LEAD and DARK rows repeat the
// amounts of the unnamed theme for states 0 and -1, so a theme changes the palette but not the
// scaling.
INSTANTIATE_TEST_SUITE_P(Looks, ArrowRows,
                         ::testing::Values(ArrowCase{"", 0, 188, 228}, ArrowCase{"", -1, 218, 238},
                                           ArrowCase{"", 1, 168, 218}, ArrowCase{"", 5, 168, 218},
                                           ArrowCase{"LEAD", 0, 188, 228}, ArrowCase{"DARK", -1, 218, 238}));

TEST_F(ColorDownButton, OnAnOddHeightTheCentreRowRoundsToEvenAndTheHalvesMeetThere) {
    // 11 × 21 pixels: x = 5, y = 9.5 → 10, m = 10.5 → 10.
    ColorDown& button = Add<ColorDown>(u"Down1", {300, 300, 165, 315});
    Show();
    HWND h = button.hWnd();
    const COLORREF pen = static_cast<COLORREF>(ScaleColor(theme::GlobalBorderColor, 188));
    // The tip lies at y + 2 = 12 and the notched top row at y - 1 = 9. Cutting 9.5 down to 9 would
    // move both up one row.
    EXPECT_EQ(headless.PixelAt(h, 5, 12), pen);
    EXPECT_NE(headless.PixelAt(h, 5, 13), pen);
    EXPECT_EQ(headless.PixelAt(h, 2, 9), pen);
    EXPECT_NE(headless.PixelAt(h, 5, 9), pen);
    // This pixel tells the roundings apart: with 10.5 rounded up to 11, row 10 would still belong
    // to the upper half.
    EXPECT_EQ(headless.PixelAt(h, 1, 10), static_cast<COLORREF>(ScaleColor(theme::GlobalDarkColor, 228)));
}

TEST_F(ColorDownButton, TheMouseGivesTheHotPressedAndNormalLooks) {
    ColorDown& button = Add<ColorDown>(u"Down1", {300, 300, 225, 240});
    Show();
    HWND h = button.hWnd();
    std::vector<int16_t> stateAtClick;
    // Recording the state inside Click shows that the pressed look is set before the event is
    // raised, and that the press raises it, not the release.
    button.Click = [&] { stateAtClick.push_back(button.State()); };

    headless.MouseMove(h, 5, 5);
    headless.Pump();
    EXPECT_EQ(button.State(), -1);
    EXPECT_EQ(GetCapture(), h) << "hot captures, to see the move that leaves";
    // The right and bottom edges count as inside.
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(15, 16));
    EXPECT_EQ(button.State(), -1);
    // The button is 15 pixels wide, so x = 16 is the first column taken as outside; it ends both
    // the hot look and the capture.
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(16, 5));
    EXPECT_EQ(button.State(), 0);
    EXPECT_NE(GetCapture(), h);

    headless.MouseDown(h, 5, 5);
    headless.Pump();
    EXPECT_EQ(stateAtClick, std::vector<int16_t>{1});
    // Held, every move keeps the pressed look, wherever it is.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    EXPECT_EQ(button.State(), 1);
    headless.MouseUp(h, 5, 5);
    headless.Pump();
    // The release falls inside the button, yet the look goes to normal (0) and not to hot (-1).
    EXPECT_EQ(button.State(), 0);

    headless.MouseDown(h, 5, 5, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(stateAtClick.size(), 1u) << "other buttons do nothing";
}

TEST_F(ColorDownButton, TheBackColourIsKeptInTheBagAndTheThemeIsReadWithIt) {
    // Setting just the name leaves the palette as it was, so the dark colour checked below can
    // come from nothing but the control reading its bag.
    theme::ThemeName = u"LEAD";
    container::PropertyBag bag;
    bag.WriteProperty(u"BackColor", OLE_COLOR{0x123456});
    ColorDown& button = Add<ColorDown>(u"Down1", {300, 300, 225, 240}, &bag);
    EXPECT_EQ(theme::GlobalDarkColor, RGB(24, 27, 42)) << "the palette is recomputed on reading";
    EXPECT_EQ(button.BackColor(), 0x123456u);
    ColorDown& fresh = Add<ColorDown>(u"Down2", {300, 600, 225, 240});
    EXPECT_EQ(fresh.BackColor(), 0xFFFFFFu);
    host->SaveAll();
    // The fallback of 0 differs from the stored colour, so a value missing from the bag would fail
    // here.
    EXPECT_EQ(host->Stored(u"Down1")->ReadProperty(u"BackColor", OLE_COLOR{0}), 0x123456u);
    EXPECT_FALSE(host->Stored(u"Down2")->Contains(u"BackColor")) << "white is the default";
}

} // namespace
