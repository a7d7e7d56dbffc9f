// The grid library's speed button beside the suite's: the same button painted
// in the grid's palette with its own frame and face lines, the grid's default
// font, and a caption that never takes the font's weight or italic.
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/SuitePalette.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/xASpeButton.h"
#include "testing/HostedFixture.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

std::string Rgb(int r, int g, int b) {
    return testsupport::ColorText(RGB(r, g, b));
}

// The suite's look of the same button, as the flat-control suite registers it.
class SuiteSpeButton : public SpeButtonBase {
public:
    SuiteSpeButton() : SpeButtonBase(SpeButtonLook::Suite) {}
};

class GridSpeedButton : public testsupport::HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        gridTheme_ = mdlThemeColor::ThemeName;
        suiteTheme_ = mdlSuitePalette::SuiteThemeName;
        // The grid's theme is LEAD, the suite's the default: the two looks differ.
        mdlThemeColor::ThemeName = u"LEAD";
        mdlThemeColor::RecalcThemeColors();
        mdlSuitePalette::SuiteThemeName = u"";
        mdlSuitePalette::RecalcThemeColors();
    }
    void TearDown() override {
        HostedTest::TearDown();
        mdlThemeColor::ThemeName = gridTheme_;
        mdlThemeColor::RecalcThemeColors();
        mdlSuitePalette::SuiteThemeName = suiteTheme_;
        mdlSuitePalette::RecalcThemeColors();
    }
    // 80 × 24 pixels; the face runs one pixel below the control.
    template <class T = xASpeButton>
    T& Add(std::u16string_view name = u"spe", double top = 600) {
        T& b = host->Controls().Add<T>(name, {600, top, 1200, 360});
        b.SetCaption(u"");
        return b;
    }
    void Show() {
        host->Show();
        headless.Pump();
    }
    std::string At(HWND h, int x, int y) const { return testsupport::ColorText(headless.PixelAt(h, x, y)); }

private:
    std::u16string gridTheme_, suiteTheme_;
};

TEST_F(GridSpeedButton, TheNormalFaceTakesTheGridsBorderAndLightColours) {
    xASpeButton& grid = Add();
    SuiteSpeButton& suite = Add<SuiteSpeButton>(u"suite", 1200);
    Show();
    EXPECT_EQ(At(grid.hWnd(), 40, 0), Rgb(143, 145, 154)); // border lightened by 138
    EXPECT_EQ(At(grid.hWnd(), 40, 1), Rgb(13, 16, 36));    // the border colour itself
    EXPECT_EQ(At(grid.hWnd(), 40, 2), Rgb(24, 27, 42));    // the gradient starts from the light colour
    // The suite's copy keeps the suite's default palette.
    EXPECT_EQ(At(suite.hWnd(), 40, 0), Rgb(195, 197, 199));
    EXPECT_EQ(At(suite.hWnd(), 40, 1), Rgb(221, 223, 224));
    EXPECT_EQ(At(suite.hWnd(), 40, 2), Rgb(234, 235, 236));
}

TEST_F(GridSpeedButton, TheActiveFaceHasTheGridsOwnFrame) {
    xASpeButton& b = Add();
    Show();
    headless.MouseMove(b.hWnd(), 40, 12);
    headless.Pump();
    ASSERT_TRUE(b.Active());
    EXPECT_EQ(At(b.hWnd(), 40, 0), Rgb(143, 145, 154)); // outer line
    EXPECT_EQ(At(b.hWnd(), 40, 1), Rgb(13, 16, 36));    // inner line
    EXPECT_EQ(At(b.hWnd(), 0, 12), Rgb(143, 145, 154));
    EXPECT_EQ(At(b.hWnd(), 1, 12), Rgb(13, 16, 36));
    // The two upper inner corners in the border colour, after the gradient.
    EXPECT_EQ(At(b.hWnd(), 1, 1), Rgb(13, 16, 36));
    EXPECT_EQ(At(b.hWnd(), 78, 1), Rgb(13, 16, 36));
    EXPECT_EQ(At(b.hWnd(), 79, 12), Rgb(143, 145, 154));
    EXPECT_EQ(At(b.hWnd(), 78, 12), Rgb(13, 16, 36));
    EXPECT_EQ(At(b.hWnd(), 40, 2), Rgb(238, 205, 154)); // the hover gradient is shared
}

TEST_F(GridSpeedButton, ANewButtonTakesTheGridsBackColourAndDefaultFont) {
    xASpeButton& b = host->Controls().Add<xASpeButton>(u"btnPrint", {0, 0, 1200, 360});
    EXPECT_EQ(b.Caption(), u"btnPrint");
    EXPECT_EQ(testsupport::ColorText(b.BackColor()), Rgb(38, 42, 69));
    EXPECT_EQ(b.Font()->Name(), mdlDeclare::GetUIFontName());
    EXPECT_EQ(b.Font()->Size(), 9);
}

// The number of caption (black) pixels: a bold or slanted caption has other ones.
int CaptionPixels(const display::Headless& headless, HWND h) {
    int n = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            n += headless.PixelAt(h, x, y) == RGB(0, 0, 0) ? 1 : 0;
    return n;
}

TEST_F(GridSpeedButton, TheCaptionIsAlwaysRegularAndUpright) {
    xASpeButton& grid = Add();
    SuiteSpeButton& suite = Add<SuiteSpeButton>(u"suite", 1200);
    Show();
    int gridPlain = 0, suitePlain = 0;
    for (SpeButtonBase* b : {static_cast<SpeButtonBase*>(&grid), static_cast<SpeButtonBase*>(&suite)}) {
        b->SetCaption(u"WMWM");
        b->ForceRefresh();
    }
    gridPlain = CaptionPixels(headless, grid.hWnd());
    suitePlain = CaptionPixels(headless, suite.hWnd());
    ASSERT_GT(gridPlain, 0);
    for (SpeButtonBase* b : {static_cast<SpeButtonBase*>(&grid), static_cast<SpeButtonBase*>(&suite)}) {
        b->Font()->SetBold(true);
        b->Font()->SetItalic(true);
        b->ForceRefresh();
    }
    EXPECT_EQ(CaptionPixels(headless, grid.hWnd()), gridPlain);
    EXPECT_NE(CaptionPixels(headless, suite.hWnd()), suitePlain);
}

} // namespace
} // namespace tavorin::testing
