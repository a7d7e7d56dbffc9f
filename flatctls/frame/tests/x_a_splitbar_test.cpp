// The splitter bars on a fake form: EndMoving after a drag in a twips form and
// in a pixel-scaled picture box, no bounds, a right-button release that ends
// the drag without EndMoving, the host's own background, and the colour rows
// of every theme.
#include <gtest/gtest.h>

#include <optional>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xASplitbar.h"

namespace quensel::testing {
namespace {

// Drags the splitter bars with simulated mouse events and checks where they end up, what EndMoving
// reports and which colour they show. The bar follows the mouse while it is dragged, so mouse
// positions, which are relative to the bar, shift with it between two events. Each event is pumped
// before the next so that the bar has already moved when the next position is interpreted.
// Positions are reported in the container's units, twips on the form and pixels in the scaled
// container.
class Splitbar : public Hosted {
protected:
    void SetUp() override {
        Hosted::SetUp();
        theme.emplace(u"LEAD");
    }
    void TearDown() override {
        Hosted::TearDown();
        theme.reset();
    }
    // Presses at `from` of the bar, moves by `by` pixels in two steps and releases.
    void Drag(container::Control& bar, POINT from, POINT by) {
        headless.MouseDown(bar.hWnd(), from.x, from.y);
        headless.Pump();
        // For a drag of 20 from y 5 this move is at 15 and shifts the bar by 10; the second is at
        // 15 again, measured from the moved bar, and adds the other 10. Taking the rest as by - by
        // / 2 keeps odd distances whole.
        headless.MouseMove(bar.hWnd(), from.x + by.x / 2, from.y + by.y / 2);
        headless.Pump();
        // The bar moved along: the same screen point is nearer its press position.
        headless.MouseMove(bar.hWnd(), from.x + by.x - by.x / 2, from.y + by.y - by.y / 2);
        headless.Pump();
        // The bar has caught up with the mouse, so the release is back at the press position and
        // adds no distance.
        headless.MouseUp(bar.hWnd(), from.x, from.y);
        headless.Pump();
    }
    std::optional<ThemeScope> theme;
};

TEST_F(Splitbar, EndMovingGivesTheNewTopInTwipsOnAForm) {
    auto& bar = host->Controls().Add<xAHorzSplitbar>(u"splH", {300, 1500, 4800, 156});
    ShowHost();
    std::vector<float> ends;
    bar.EndMoving = [&](float top) { ends.push_back(top); };
    Drag(bar, {40, 5}, {0, 20});
    // 20 pixels are 300 twips: 1500 + 300 = 1800.
    EXPECT_EQ(ends, std::vector<float>{1800});
    EXPECT_DOUBLE_EQ(bar.Top(), 1800);
    EXPECT_DOUBLE_EQ(bar.Left(), 300);
    // No bounds: above the container's top.
    Drag(bar, {40, 5}, {0, -140});
    // The second drag starts from 1800, and 140 pixels are 2100 twips, so the top becomes -300 and
    // is reported as it is.
    EXPECT_EQ(ends.back(), 1800 - 2100);
}

TEST_F(Splitbar, EndMovingGivesTheNewLeftInPixelsInAPixelScaledContainer) {
    // Set before the bar is added, so that its 100, 10, 6 and 200 are read as pixels.
    host->SetScaleFactor(15); // a container measured in pixels
    auto& bar = host->Controls().Add<xAVertSplitbar>(u"splV", {100, 10, 6, 200});
    ShowHost();
    std::vector<float> ends;
    bar.EndMoving = [&](float left) { ends.push_back(left); };
    Drag(bar, {3, 50}, {20, 0});
    // The 20 pixels are added as they are, 100 + 20, with no factor of 15.
    EXPECT_EQ(ends, std::vector<float>{120});
    EXPECT_DOUBLE_EQ(bar.Left(), 120);
}

TEST_F(Splitbar, AnotherButtonsReleaseEndsTheDragWithoutEndMoving) {
    auto& bar = host->Controls().Add<xAHorzSplitbar>(u"splH", {300, 1500, 4800, 156});
    ShowHost();
    int ends = 0;
    bar.EndMoving = [&](float) { ++ends; };
    // The steps are written out because Drag releases the left button, and here the right one must
    // end the drag.
    headless.MouseDown(bar.hWnd(), 40, 5);
    headless.Pump();
    headless.MouseMove(bar.hWnd(), 40, 15);
    headless.Pump();
    // From y 5 to 15 is 10 pixels, or 150 twips: 1500 + 150.
    EXPECT_DOUBLE_EQ(bar.Top(), 1650);
    headless.MouseDown(bar.hWnd(), 40, 5, user::MouseButton::Right);
    headless.Pump();
    EXPECT_TRUE(bar.Dragging()) << "a right press does nothing";
    // Released at 9, 4 pixels from the press position; if the release still moved the bar, its top
    // would be 1710.
    headless.MouseUp(bar.hWnd(), 40, 9, user::MouseButton::Right);
    headless.Pump();
    EXPECT_FALSE(bar.Dragging());
    EXPECT_DOUBLE_EQ(bar.Top(), 1650) << "no last move";
    EXPECT_EQ(Text(headless.PixelAt(bar.hWnd(), 10, 2)), Rgb(13, 16, 36)) << "the dragging colour stays";
    // The left button comes up after the drag is over, so it must not raise EndMoving late.
    headless.MouseUp(bar.hWnd(), 40, 5);
    headless.Pump();
    EXPECT_EQ(ends, 0);
}

TEST_F(Splitbar, TheHostPaintsTheBackgroundButNotWhileTheBarIsDragged) {
    auto& bar = host->Controls().Add<xAHorzSplitbar>(u"splH", {300, 1500, 4800, 156});
    int raised = 0;
    // The handler gets the device context and the success flag by reference; setting the flag
    // tells the bar that its background has been painted.
    bar.CustomPaintBackGroundBK = [&](HDC& dc, int32_t l, int32_t t, int32_t r, int32_t b, bool& success) {
        ++raised;
        // 4800 / 15 = 320 exactly, while 156 / 15 = 10.4 comes out as 10 whole pixels.
        EXPECT_EQ(r - l, 320);
        EXPECT_EQ(b - t, 10);
        FillSolid(dc, RECT{l, t, r, b}, RGB(1, 200, 3));
        dc = HDC{}; // the bar copies from its own buffer anyway
        success = true;
    };
    ShowHost();
    EXPECT_GE(raised, 1);
    EXPECT_EQ(Text(headless.PixelAt(bar.hWnd(), 10, 2)), Rgb(1, 200, 3));
    const int before = raised;
    headless.MouseDown(bar.hWnd(), 40, 5);
    headless.Pump();
    // While pressed the bar shows its dragging colour, so the handler is not asked; the release
    // paints the normal background and raises it again.
    EXPECT_EQ(raised, before);
    headless.MouseUp(bar.hWnd(), 40, 5);
    headless.Pump();
    EXPECT_GT(raised, before);
}

TEST_F(Splitbar, TheColourRowsOfEveryTheme) {
    auto& bar = host->Controls().Add<xAVertSplitbar>(u"splV", {300, 300, 96, 3000});
    ShowHost();
    struct Row {
        std::u16string theme;
        std::array<int, 3> idle, border, dragging;
    };
    const Row rows[] = {
        {u"BLUE", {216, 229, 243}, {195, 197, 218}, {126, 130, 176}},
        {u"DARKBLUE", {216, 229, 243}, {195, 197, 218}, {126, 130, 176}},
        {u"WIN7", {216, 229, 243}, {197, 205, 216}, {130, 147, 170}},
        {u"BLACK", {154, 154, 154}, {146, 146, 146}, {18, 18, 18}},
        {u"LEAD", {24, 27, 42}, {143, 145, 154}, {13, 16, 36}},
        {u"SKY", {32, 37, 132}, {151, 153, 194}, {30, 34, 123}},
        {u"GOLDEN", {238, 198, 38}, {242, 192, 148}, {228, 118, 23}},
        {u"ZARAR", {237, 244, 250}, {195, 197, 218}, {126, 130, 176}},
        {u"OLIVE", {196, 208, 168}, {168, 177, 146}, {66, 86, 18}},
        {u"GLOSSGREEN", {56, 146, 136}, {145, 178, 169}, {16, 88, 68}},
        {u"LUXURY", {98, 208, 228}, {156, 190, 192}, {40, 115, 118}},
        {u"PLAIN", {234, 235, 236}, {210, 212, 213}, {158, 162, 165}},
    };
    auto rgb = [](const std::array<int, 3>& c) { return Rgb(c[0], c[1], c[2]); };
    int y = 100;
    // Takes y by reference, so each probe follows the row that the loop has moved to.
    auto at = [&] { return Text(headless.PixelAt(bar.hWnd(), 3, y)); };
    for (const Row& row : rows) {
        // Lies over the LEAD theme from SetUp for one pass of the loop and ends with it.
        ThemeScope scope(row.theme);
        // Twelve steps of 6 take y from 106 to 172, still inside the bar's 200 pixels.
        y += 6; // each press a press of its own, not a double click
        bar.UseBorderAsBackColor = false;
        // The flag is assigned directly, with no setter that could repaint, so each change needs a
        // Refresh before the probe.
        bar.Refresh();
        headless.Pump();
        EXPECT_EQ(at(), rgb(row.idle)) << base::Utf16ToUtf8(row.theme);
        bar.UseBorderAsBackColor = true;
        bar.Refresh();
        headless.Pump();
        EXPECT_EQ(at(), rgb(row.border)) << base::Utf16ToUtf8(row.theme);
        headless.MouseDown(bar.hWnd(), 3, y);
        headless.Pump();
        // UseBorderAsBackColor is still True here, so the dragging colour takes precedence over
        // the border colour.
        EXPECT_EQ(at(), rgb(row.dragging)) << base::Utf16ToUtf8(row.theme);
        // Ends the drag before the next theme; otherwise its idle probe would find the dragging
        // colour.
        headless.MouseUp(bar.hWnd(), 3, y);
        headless.Pump();
    }
}

TEST_F(Splitbar, TheBagKeepsUseBorderAsBackColor) {
    auto& bar = host->Controls().Add<xAHorzSplitbar>(u"splH", {300, 1500, 4800, 156});
    bar.UseBorderAsBackColor = true;
    host->SaveAll();
    auto& copy = host->Controls().Add<xAHorzSplitbar>(u"splCopy", {0, 0, 4800, 156}, host->Stored(u"splH"));
    EXPECT_TRUE(copy.UseBorderAsBackColor);
    container::PropertyBag damaged;
    // Text that is no truth value falls back to the default, False.
    damaged.WriteProperty(u"UseBorderAsBackColor", container::Variant(std::u16string(u"maybe")));
    EXPECT_FALSE(
        host->Controls().Add<xAVertSplitbar>(u"splBare", {0, 0, 96, 3000}, &damaged).UseBorderAsBackColor);
}

} // namespace
} // namespace quensel::testing
