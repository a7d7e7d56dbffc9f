// The window frame and its caption buttons on a fake form: the glyphs and
// the hover and pressed looks by probed pixels, the leave check on the
// virtual clock, the bar's layout, the centring at load, the stored settings,
// the form's painting and the tiled back picture.
#include "flatctls/frame/FlatWindowFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/TimerControl.h"
#include "testing/UiDriver.h"

namespace quensel::testing {
namespace {

// Checks the caption buttons first by themselves, drawn into a memory surface or built without a
// form, and then inside a frame on a form that needs no desktop. The frame tests go through
// AddFrame, which stores the settings, adds the control and shows the form; they then act on it,
// mostly by mouse input to its window, and read the result from properties, callbacks and pixels.
// Controls are placed in twips, the mouse and the probes work in pixels, at 15 twips to a pixel.
// Where the leave check matters, the virtual clock is advanced before the messages are pumped.
const COLORREF kWhite = RGB(255, 255, 255);

TEST(TransparentButtonGlyph, CloseGlyphAt24PixelsIsTwoCrossedLinesWithoutTheirEndPoints) {
    MemorySurface s(24, 24);
    {
        // A black ground so that the white glyph shows.
        HBRUSH b = CreateSolidBrush(0);
        RECT r{0, 0, 24, 24};
        // FillRect leaves out the right and bottom edges of its rectangle, so 0 to 24 covers
        // exactly the pixels 0 to 23 of the surface.
        FillRect(s.Dc(), &r, b);
        DeleteObject(b);
    }
    TransparentButton::DrawGlyph(s.Dc(), RECT{0, 0, 24, 24}, xClose);
    // (4, 9) to (15, 20) and (14, 9) to (3, 20), the last points left out.
    for (int k = 0; k < 11; ++k) {
        // Each pass checks one pixel of both lines: k = 0 gives (4, 9) and (14, 9), k = 5 the
        // crossing at (9, 14), and k = 10 the last drawn points, (14, 19) and (4, 19).
        EXPECT_EQ(s.At(4 + k, 9 + k), Text(kWhite)) << k;
        EXPECT_EQ(s.At(14 - k, 9 + k), Text(kWhite)) << k;
    }
    // GDI leaves a line's end point undrawn, so the points an eleventh step would reach stay
    // black. The two probes after them, above the crossing and just under a line's start, catch a
    // glyph that is shifted or too thick.
    EXPECT_EQ(s.At(15, 20), Text(0));
    EXPECT_EQ(s.At(3, 20), Text(0));
    EXPECT_EQ(s.At(9, 8), Text(0));
    EXPECT_EQ(s.At(4, 10), Text(0));
}

// One button style under one theme with the two colours it must give. The label becomes part of
// the test's name, so it has to be unique and made of letters, digits and underscores.
struct ColourCase {
    const char* label;
    int16_t style;
    const char16_t* theme;
    COLORREF hover;
    COLORREF pressed;
    // GoogleTest finds this friend through the argument's type and prints the label for a failed
    // case instead of the bytes of the struct.
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.label; }
};

class TransparentButtonColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TransparentButtonColours, StyleTakesTheThemesHoverAndPressedColours) {
    const ColourCase& c = GetParam();
    // The theme has to be in force before SetStyle, which is the call that fills in the two
    // colours. The button needs no form for this, since nothing is painted.
    ThemeScope theme(c.theme);
    TransparentButton b;
    b.SetStyle(c.style);
    EXPECT_EQ(Text(b.HoverBackColor), Text(c.hover));
    EXPECT_EQ(Text(b.PressedBackColor), Text(c.pressed));
}

// The two close cases expect the same red under different themes, while the other styles change
// with the theme. max_black spells its theme in lower case and must still get the greys.
INSTANTIATE_TEST_SUITE_P(
    Themes, TransparentButtonColours,
    ::testing::Values(ColourCase{"close_default", xClose, u"", RGB(212, 64, 39), RGB(178, 28, 16)},
                      ColourCase{"close_black", xClose, u"BLACK", RGB(212, 64, 39), RGB(178, 28, 16)},
                      ColourCase{"max_black", xMax, u"black", RGB(118, 118, 118), RGB(88, 88, 88)},
                      ColourCase{"menu_golden", xMenu, u"GOLDEN", RGB(218, 108, 18), RGB(187, 93, 16)},
                      ColourCase{"min_default", xMin, u"BLUE", RGB(114, 162, 227), RGB(30, 84, 158)}),
    [](const auto& info) { return std::string(info.param.label); });

// A frame on the fake form, 6936 twips wide, read from stored settings.
class FrameTest : public Hosted {
protected:
    // The settings are stored under the control's own name before Add, because the control takes
    // them up from there. The form's 9000 by 6000 twips are 600 by 400 pixels; the bar starts one
    // pixel in and is 465 / 15 = 31 pixels high.
    FlatWindowFrame& AddFrame(container::PropertyBag bag = {}) {
        host->Move(0, 0, 9000, 6000);
        host->SetStored(u"Frame", std::move(bag));
        FlatWindowFrame& f = host->Controls().Add<FlatWindowFrame>(u"Frame", {15, 0, 6936, 465});
        ShowHost();
        return f;
    }
    // Mouse input meant for a caption button goes to this window too: the button's rectangles are
    // in the frame's client pixels.
    HWND FrameWindow(FlatWindowFrame& f) const { return f.hWnd(); }
    // The centre of a caption button in the frame's client pixels.
    POINT Centre(const TransparentButton& b) const {
        RECT r = b.PixelRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// The expected lefts count back from the bar's width. Normally the close button leaves a margin of
// 15: 6936 - 15 - 360 = 6561, and each further button stands 360, or 24 pixels, to the left.
// Maximised, the margins at the right and the top go, so close stands at 6576 and 0, and the
// restore button takes the place of the maximise button.
TEST_F(FrameTest, ButtonsStandFromTheRightEdgeNormalAndMaximised) {
    container::PropertyBag bag;
    bag.WriteProperty(u"MenuButton", container::Variant(true));
    bag.WriteProperty(u"MinButton", container::Variant(true));
    bag.WriteProperty(u"MaxButton", container::Variant(true));
    bag.WriteProperty(u"HookParentWindow", container::Variant(false));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    // The figures hold for a width of 6936 only, so the width is set explicitly here and again
    // after maximising, before the positions are read.
    f.Move(15, 0, 6936, 465);
    EXPECT_EQ(f.btnClose().Left(), 6561);
    EXPECT_EQ(f.btnMax().Left(), 6201);
    EXPECT_EQ(f.btnMin().Left(), 5841);
    EXPECT_EQ(f.btnMenu().Left(), 5481);
    EXPECT_EQ(f.btnClose().Top(), 15);
    EXPECT_TRUE(f.btnMax().Visible());
    EXPECT_FALSE(f.btnRestore().Visible());

    // Click is a callback member, and calling it runs the handler the frame has put there, with no
    // mouse input involved.
    f.btnMax().Click();
    headless.Pump();
    f.Move(15, 0, 6936, 465);
    EXPECT_TRUE(f.Maximized());
    EXPECT_EQ(f.btnClose().Left(), 6576);
    EXPECT_EQ(f.btnRestore().Left(), 6216);
    EXPECT_EQ(f.btnMin().Left(), 5856);
    EXPECT_EQ(f.btnMenu().Left(), 5496);
    EXPECT_EQ(f.btnClose().Top(), 0);
    EXPECT_TRUE(f.btnRestore().Visible());
    EXPECT_FALSE(f.btnMax().Visible());
}

// MaxButton is not in the bag, so its default must hide the button. The minimise button then moves
// up into the free place at 6201 instead of leaving a gap.
TEST_F(FrameTest, WithoutMaxButtonTheMinimiseButtonStandsBesideClose) {
    container::PropertyBag bag;
    bag.WriteProperty(u"MinButton", container::Variant(true));
    bag.WriteProperty(u"HookParentWindow", container::Variant(false));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    f.Move(15, 0, 6936, 465);
    EXPECT_EQ(f.btnMin().Left(), 6561 - 360);
    EXPECT_FALSE(f.btnMax().Visible());
}

struct CentreCase {
    int32_t left;
    POINT expected;
};
class FrameCentring : public ::testing::TestWithParam<CentreCase> {};
TEST_P(FrameCentring, ParentIsCentredInTheWorkArea) {
    // Half the free space is added to the area's own left edge: (19200 - 9000) / 2 = 5100 and
    // (11520 - 6000) / 2 = 2760. With a left of 900 the result is 6000, which shows that 19200 is
    // taken as a width and not as a right edge.
    POINT p = CentredInWorkArea(GetParam().left, 0, 19200, 11520, 9000, 6000);
    EXPECT_EQ(p.x, GetParam().expected.x);
    EXPECT_EQ(p.y, GetParam().expected.y);
}
INSTANTIATE_TEST_SUITE_P(WorkAreas, FrameCentring,
                         ::testing::Values(CentreCase{0, {5100, 2760}}, CentreCase{900, {6000, 2760}}));

// Two stored values do not come back as written: a caption size of exactly 12 is read as 11, and
// the stored back colour gives way to the theme's. RGB(1, 2, 3) differs from the expected grey, so
// a stored colour that got through would show.
TEST_F(FrameTest, StoredSettingsKeepTheirQuirks) {
    ThemeScope theme(u"BLACK");
    container::PropertyBag bag;
    bag.WriteProperty(u"CaptionFontSize", container::Variant(12.0f));
    bag.WriteProperty(u"BackColor", container::Variant(int32_t{RGB(1, 2, 3)}));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    EXPECT_EQ(f.CaptionFontSize, 11.0f);
    EXPECT_EQ(Text(f.BackColor()), Rgb(68, 68, 68));
    EXPECT_EQ(Text(f.BorderColor()), Rgb(38, 38, 38));
}

TEST_F(FrameTest, CaptionIsShownOnTheBarAfterTheIcon) {
    // The stored caption goes to the form as well.
    container::PropertyBag bag;
    bag.WriteProperty(u"Caption", container::Variant(std::u16string(u"材料调差")));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    EXPECT_EQ(host->Caption(), u"材料调差");
    EXPECT_EQ(f.Caption(), u"材料调差");
    EXPECT_TRUE(f.lblCaption().Visible());
    EXPECT_EQ(f.lblCaption().Left(), 120);
    EXPECT_GT(f.lblCaption().Width(), 0);
    // The label is centred in 435 twips, two pixels less than the bar's 465, and rounded down: a
    // label 240 high would stand at 97.
    EXPECT_EQ(f.lblCaption().Top(), std::floor((435 - f.lblCaption().Height()) / 2));
}

// Together with the test of the stored quirks this shows that only the exact value 12 is replaced;
// 12.5 is neither capped nor rounded.
TEST_F(FrameTest, CaptionFontSizeOtherThanTwelveIsKept) {
    container::PropertyBag bag;
    bag.WriteProperty(u"CaptionFontSize", container::Variant(12.5f));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    EXPECT_EQ(f.CaptionFontSize, 12.5f);
}

TEST_F(FrameTest, HoverDrawsTheCloseButtonsRedAndTheTimerEndsItWhenThePointerLeaves) {
    FlatWindowFrame& f = AddFrame();
    TransparentButton& close = f.btnClose();
    EXPECT_EQ(close.HitRect.right - close.HitRect.left, 24);
    // The button's 360 twips divided by this scale give the 24 pixels of the hit rectangle.
    EXPECT_EQ(close.ContainerScale, 15);
    POINT c = Centre(close);
    headless.MouseMove(FrameWindow(f), c.x, c.y);
    headless.Pump();
    // Entering the button starts its timer. The timer then looks for the pointer having left, so
    // the hover look depends on it to end.
    EXPECT_TRUE(close.tm().Enabled());
    // Inside the background, off the glyph's lines.
    EXPECT_EQ(At(FrameWindow(f), close.HitRect.left + 2, close.HitRect.top + 7), Rgb(212, 64, 39));

    // The bottom-right edge still counts as inside.
    headless.MouseMove(FrameWindow(f), close.HitRect.right, close.HitRect.bottom - 1);
    // Advancing 60 ms is enough for the leave check to run, as the same step further down shows by
    // ending the hover. Here the timer must outlive it, since the pointer is on the rectangle's
    // right edge, which a RECT normally leaves out.
    headless.Advance(60);
    headless.Pump();
    EXPECT_TRUE(close.tm().Enabled());

    headless.MouseMove(FrameWindow(f), close.HitRect.left - 30, 10);
    headless.Advance(60);
    headless.Pump();
    EXPECT_FALSE(close.tm().Enabled());
    EXPECT_NE(At(FrameWindow(f), close.HitRect.left + 2, close.HitRect.top + 7), Rgb(212, 64, 39));
}

TEST_F(FrameTest, PressMoveOutAndReleaseGiveNoClick) {
    FlatWindowFrame& f = AddFrame();
    TransparentButton& close = f.btnClose();
    int clicks = 0;
    // This replaces the frame's own handler, so a click is counted here and the form stays loaded
    // for the rest of the test.
    close.Click = [&] { ++clicks; };
    POINT c = Centre(close);
    HWND w = FrameWindow(f);
    headless.MouseMove(w, c.x, c.y);
    headless.MouseDown(w, c.x, c.y);
    headless.Pump();
    EXPECT_EQ(At(w, close.HitRect.left + 2, close.HitRect.top + 7), Rgb(178, 28, 16));
    headless.MouseMove(w, c.x - 100, c.y);
    // The leave check has to run while the button is still held down; the release then comes 100
    // pixels away from the press.
    headless.Advance(60);
    headless.Pump();
    headless.MouseUp(w, c.x - 100, c.y);
    headless.Pump();
    EXPECT_EQ(clicks, 0);

    // A full click afterwards must count once, which shows that the abandoned press left nothing
    // behind that blocks or doubles the next one.
    headless.MouseMove(w, c.x, c.y);
    headless.Click(w, c.x, c.y);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FrameTest, RightPressDrawsNothingAndRaisesNoMouseDown) {
    FlatWindowFrame& f = AddFrame();
    // The variable min refers to the close button here, so the pressed colour that must not appear
    // is that button's dark red.
    TransparentButton& min = f.btnClose();
    int downs = 0;
    min.MouseDown = [&] { ++downs; };
    POINT c = Centre(min);
    headless.MouseDown(FrameWindow(f), c.x, c.y, user::MouseButton::Right);
    headless.Pump();
    EXPECT_NE(At(FrameWindow(f), min.HitRect.left + 2, min.HitRect.top + 7), Rgb(178, 28, 16));
    headless.MouseUp(FrameWindow(f), c.x, c.y, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(downs, 0);
}

TEST_F(FrameTest, CloseButtonUnloadsTheForm) {
    FlatWindowFrame& f = AddFrame();
    POINT c = Centre(f.btnClose());
    HWND w = FrameWindow(f);
    headless.MouseMove(w, c.x, c.y);
    headless.Click(w, c.x, c.y);
    headless.Pump();
    EXPECT_FALSE(host->Loaded());
}

TEST_F(FrameTest, ParentIsPaintedWithBorderSeparatorBandsAndPanelAt600By400) {
    ThemeScope theme(u"");
    FlatWindowFrame& f = AddFrame();
    host->Move(0, 0, 9000, 6000);
    RECT client{};
    GetClientRect(host->hWnd(), &client);
    // The probes below are fixed pixel positions, so they mean something only at exactly 600 by
    // 400; a different client size ends the test here.
    ASSERT_EQ(client.right, 600);
    ASSERT_EQ(client.bottom, 400);
    f.PaintParent(*host);
    HWND h = host->hWnd();
    const COLORREF band = RGB(234, 235, 236); // the default theme's light colour
    const COLORREF border = static_cast<COLORREF>(f.BorderColor());
    EXPECT_EQ(At(h, 0, 200), Text(border));   // the border line
    EXPECT_EQ(At(h, 599, 200), Text(border));
    // The bar is 31 pixels high and fills rows 0 to 30, which makes row 31 the first one below it.
    EXPECT_EQ(At(h, 300, 31), Text(border));  // the separator under the bar
    EXPECT_EQ(At(h, 10, 100), Text(band));    // left band
    EXPECT_EQ(At(h, 590, 339), Text(band));   // right band, last row
    EXPECT_EQ(At(h, 300, 45), Text(band));    // top band
    EXPECT_EQ(At(h, 300, 380), Text(band));   // bottom band
    EXPECT_EQ(At(h, 300, 200), Rgb(255, 255, 255)); // the panel
    EXPECT_EQ(At(h, 24, 54), Text(band));     // a cut corner of the panel
    // Row 54 is the panel's top edge, drawn in a lightened border colour. The corner pixel at (24,
    // 54) on the same row still has the band's colour because the corner is cut.
    EXPECT_EQ(At(h, 300, 54), Text(static_cast<COLORREF>(mdlDeclare::LightenColor(f.BorderColor(), 108))));
}

TEST_F(FrameTest, WithoutTheShadowTheFormGetsOnlyItsBackColourBorderAndSeparator) {
    container::PropertyBag bag;
    bag.WriteProperty(u"DrawParentBottomShadow", container::Variant(false));
    bag.WriteProperty(u"DefinedParentBackColorBG", container::Variant(int32_t{0}));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    f.PaintParent(*host);
    HWND h = host->hWnd();
    // With the shadow on, this position belongs to the left band; without it the stored back
    // colour, black, reaches it.
    EXPECT_EQ(At(h, 10, 100), Rgb(0, 0, 0));
    EXPECT_EQ(At(h, 0, 100), Text(static_cast<COLORREF>(f.BorderColor())));
}

// A 10 × 10 pixel BMP, all one colour.
std::string WriteBmp(const std::filesystem::path& path) {
    // A BMP row is padded to a multiple of four bytes: 10 pixels of 3 bytes make 30, so a row
    // takes 32. The 54 bytes before the pixels are the 14 of the file header and the 40 of the
    // info header.
    const int w = 10, h = 10, row = 32;
    std::string b(54 + row * h, '\0');
    // Writes a value with its lowest byte first, the order BMP headers use; 320 becomes 64, 1, 0,
    // 0.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    put32(34, static_cast<uint32_t>(row * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = 54 + y * row + x * 3;
            // BMP pixels are stored as blue, green, red, so these bytes are the RGB(20, 200, 10)
            // that the tile test looks for.
            b[at] = 10, b[at + 1] = static_cast<char>(200), b[at + 2] = 20;
        }
    }
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is handed back.
    std::ofstream(path, std::ios::binary) << b;
    return path.string();
}

TEST_F(FrameTest, TiledBackPictureDraws48By5Tiles) {
    auto dir = std::filesystem::temp_directory_path() / "flat_window_frame_test";
    std::filesystem::create_directories(dir);
    std::string file = WriteBmp(dir / "tile.bmp");
    container::PropertyBag bag;
    bag.WriteProperty(u"TileBackPicture", container::Variant(true));
    // Stretching is switched on as well, and the tile count below shows that tiling wins when both
    // are set.
    bag.WriteProperty(u"StretchBackPicture", container::Variant(true));
    bag.WriteProperty(u"BackPictureFileName", container::Variant(base::Utf8ToUtf16(file)));
    bag.WriteProperty(u"HookParentWindow", container::Variant(false));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    ASSERT_TRUE(f.BackPicture());
    f.Move(15, 0, 6936, 465);
    // The bar is about 462 by 31 pixels, which 47 by 4 tiles of 10 pixels would cover. The
    // expected count has one more in each direction, 48 * 5 = 240.
    EXPECT_EQ(f.TilesDrawn(), 48 * 5);
    EXPECT_EQ(At(FrameWindow(f), 3, 3), Rgb(20, 200, 10));
    std::filesystem::remove_all(dir);
}

// A picture that cannot be loaded must not raise an error out of AddFrame; the frame comes up with
// no picture and its usual colour.
TEST_F(FrameTest, BackPictureThatDoesNotLoadLeavesThePlainBackColour) {
    container::PropertyBag bag;
    bag.WriteProperty(u"BackPictureFileName", container::Variant(std::u16string(u"/nonexistent/none.bmp")));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    EXPECT_FALSE(f.BackPicture());
    EXPECT_EQ(At(FrameWindow(f), 3, 10), Rgb(40, 113, 213));
}

// The same pair of clicks at (40, 10) maximises the form in the test with MaxButton on; here it
// must do nothing.
TEST_F(FrameTest, DoubleClickNeedsTheMaxButtonAndALeftPress) {
    container::PropertyBag bag;
    bag.WriteProperty(u"MaxButton", container::Variant(false));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    HWND w = FrameWindow(f);
    headless.Click(w, 40, 10);
    headless.Click(w, 40, 10);
    headless.Pump();
    EXPECT_FALSE(f.Maximized());
}

TEST_F(FrameTest, MenuShowsItsVisibleItemsAndAChoiceRaisesMenuClick) {
    testsupport::UiDriver ui;
    container::PropertyBag bag;
    bag.WriteProperty(u"MenuButton", container::Variant(true));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    f.SetMenuVisible(4, true);
    f.SetMenuCaption(0, u"关于");
    // An index outside the menu raises an error instead of being ignored.
    EXPECT_THROW(f.SetMenuVisible(7, true), base::ErrorInfo);
    int16_t chosen = -1;
    f.MenuClick = [&](int16_t index) { chosen = index; };
    // The choice is set up before the click that opens the menu. Ids count from 1 and MenuClick
    // indexes from 0, so id 5 arrives as index 4.
    ui.ChooseMenuItem(5); // the fifth item's id
    f.btnMenu().Click();
    ASSERT_EQ(ui.Menus().size(), 1u);
    // Item 3 is hidden by default and so missing from the list, while item 4 appears because it
    // was made visible above.
    EXPECT_EQ(testsupport::UiDriver::VisibleCaptions(ui.Menus()[0].items),
              (std::vector<std::u16string>{u"关于", u"菜单1", u"菜单2", u"菜单4"}));
    EXPECT_EQ(chosen, 4);
}

TEST_F(FrameTest, LeftDoubleClickOnTheBarMaximisesToTheWorkAreaAndAnotherRestores) {
    container::PropertyBag bag;
    bag.WriteProperty(u"MaxButton", container::Variant(true));
    FlatWindowFrame& f = AddFrame(std::move(bag));
    HWND w = FrameWindow(f);
    headless.Click(w, 40, 10);
    headless.Click(w, 40, 10);
    headless.Pump();
    ASSERT_TRUE(f.Maximized());
    int32_t left = 0, top = 0, width = 0, height = 0;
    mdlDeclare::GetScreenValidArea(left, top, width, height);
    EXPECT_EQ(host->Left(), left);
    EXPECT_EQ(host->Width(), width);
    EXPECT_EQ(host->Height(), height);
    EXPECT_EQ(f.WindowState(), xWSMaximized);

    // The pause separates the two pairs of clicks, so that the third click is not taken together
    // with the second.
    headless.Advance(1000);
    headless.Click(w, 40, 10);
    headless.Click(w, 40, 10);
    headless.Pump();
    EXPECT_FALSE(f.Maximized());
    // The left edge is compared with the value the frame kept when it maximised, and the width
    // with the 9000 from AddFrame.
    EXPECT_EQ(host->Left(), f.ParentNormalLeft);
    EXPECT_EQ(host->Width(), 9000);
}

TEST_F(FrameTest, FormsPaintMessagesRepaintItUnlessDontPaintParentWindow) {
    FlatWindowFrame& f = AddFrame();
    int painted = 0;
    // The callback runs when the frame has painted the form, so it counts paintings. Only more
    // than zero is asked for, as the number of paint messages is not fixed.
    f.AfterPaintParentHDC = [&](HDC) { ++painted; };
    InvalidateRect(host->hWnd(), nullptr, TRUE);
    headless.Pump();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(At(host->hWnd(), 300, 31), Text(static_cast<COLORREF>(f.BorderColor())));

    f.DontPaintParentWindow = true;
    painted = 0;
    InvalidateRect(host->hWnd(), nullptr, TRUE);
    headless.Pump();
    EXPECT_EQ(painted, 0);
}

TEST_F(FrameTest, CaptionButtonWithAFontNameBeyondTheRecordsFieldStillDrawsItsCaption) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Caption", container::Variant(std::u16string(u"确定")));
    // A font record's face name holds 32 characters including the closing zero, so these 40 cannot
    // fit.
    bag.WriteProperty(u"FontName", container::Variant(std::u16string(40, u'宋')));
    host->SetBackColor(RGB(255, 255, 255));
    host->SetStored(u"named", std::move(bag));
    TransparentButton& b = HostedTest::Hosted<TransparentButton>(u"named", {0, 0, 1200, 600});
    b.NormalTextColor = RGB(0, 0, 0);
    b.Refresh();
    headless.Pump();
    int dark = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            // The form is white and the text black, so a pure black pixel within the button's 80
            // by 40 pixels comes from the caption.
            dark += headless.PixelAt(host->hWnd(), x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(dark, 0);
}

TEST_F(FrameTest, AutoSizeFitsAnEmptyCaptionedButtonToItsPictureAndPadding) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Caption", container::Variant(std::u16string()));
    host->SetStored(u"pic", std::move(bag));
    TransparentButton& b = HostedTest::Hosted<TransparentButton>(u"pic", {0, 0, 600, 600});
    b.SetPicture(SolidIcon(RGB(10, 20, 30)));
    b.SetPadding(4);
    b.SetAutoSize(true);
    // 360 twips are 24 pixels: the padding of 4 on both sides takes 8 and leaves 16 for the
    // picture.
    EXPECT_EQ(b.Width(), 360);
    EXPECT_EQ(b.Height(), 360);
    b.SetCaption(u"文字");
    // The size is set by hand before the padding changes. That it stays at 600 shows that a button
    // with a caption is not fitted to its picture; fitting would give 16 + 2 * 2 = 20 pixels, or
    // 300.
    b.Move(0, 0, 600, 600);
    b.SetPadding(2);
    EXPECT_EQ(b.Width(), 600);
}

} // namespace
} // namespace quensel::testing
