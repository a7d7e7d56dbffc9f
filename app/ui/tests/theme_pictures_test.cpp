// The pictures the build draws into ccdata/Styles/, shown where the program
// shows them, in both themes: the logo in the caption band, whose outline
// has to stand out from the band's colour, and the about box's wallpaper,
// over which the version and contact lines have to stay as readable as on
// the plain background. Screenshots of each are written beside the test.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/ui/frmAbout.h"
#include "app/ui/tests/MainWindowFixture.h"
#include "imaging/cPixImageEx.h"
#include "platform/container/Label.h"
#include "testing/PixelCompare.h"

namespace ferlan::test {
namespace {

using testsupport::Contrast;

class ThemePicturesTest : public MainWindowTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The pictures as the build drew them, in this test's program folder.
        const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
        std::filesystem::create_directories(styles);
        for (const char* name : {"cclogo_0.png", "cclogo_1.png", "wallpaper.png"})
            std::filesystem::copy_file(std::filesystem::path(FERLAN_PROGRAM_DIR) / "ccdata/Styles" / name,
                                       styles / name);
        AppMain::ApplyTheme(GetParam());
    }
    std::string Suffix() const { return std::to_string(GetParam()); }
};

TEST_P(ThemePicturesTest, TheLogoFitsTheCaptionBandAndItsOutlineStandsOutFromTheBand) {
    pixmora::cPixImageEx logo;
    ASSERT_TRUE(logo.LoadPicture_File(mdlMain::Theme().LogoPicturePath, 0, 0, false, 32));
    auto w = NewWindow();
    headless->SavePng(w->hWnd(), "appui_caption_band_" + Suffix() + ".png");
    const HWND pad = w->xPad().hWnd();
    const int t = static_cast<int>(std::lround(w->xPad().TopMargin() / 15.0));
    // Room round it in the band's square, as the buttons have round their icons.
    EXPECT_LE(logo.Width(), t - 24);
    EXPECT_LE(logo.Height(), t - 24);
    const int x0 = static_cast<int>(std::lround((t - logo.Width()) / 2.0));
    const int y0 = static_cast<int>(std::lround((t - logo.Height()) / 2.0));
    const COLORREF band = static_cast<COLORREF>(mdlMain::Theme().CaptionBarColor);
    EXPECT_LT(Contrast(headless->PixelAt(pad, x0 / 2, t / 2), band), 1.1) << "the band beside the logo";

    // The outline: the logo's pixels that are at least half opaque next to one
    // that is not, as drawn over the band.
    int outline = 0, clear = 0, inside = 0, distinct = 0;
    const auto opaque = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= logo.Width() || y >= logo.Height())
            return false;
        int32_t alpha = 0;
        logo.GetPixel(x, y, &alpha);
        return alpha >= 128;
    };
    for (int y = 0; y < logo.Height(); ++y)
        for (int x = 0; x < logo.Width(); ++x) {
            if (!opaque(x, y))
                continue;
            const double contrast = Contrast(headless->PixelAt(pad, x0 + x, y0 + y), band);
            ++inside;
            distinct += contrast >= 3;
            if (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1)) {
                ++outline;
                clear += contrast >= 3;
            }
        }
    ASSERT_GT(outline, 100);
    EXPECT_GE(clear, outline * 9 / 10) << clear << " of " << outline << " outline pixels stand out from the band";
    EXPECT_GE(distinct, inside * 3 / 4) << distinct << " of " << inside;
}

TEST_P(ThemePicturesTest, TheAboutTextsAreAsReadableOverTheWallpaperAsOnThePlainBackground) {
    pixmora::cPixImageEx wallpaper;
    ASSERT_TRUE(wallpaper.LoadPicture_File(mdlMain::WallpaperPath(), 0, 0, false, 32));
    // The texts' places without the texts: what they stand on.
    auto about = std::make_shared<frmAbout>();
    container::Label* lines[] = {&about->lblVersion, &about->lblAbout, &about->lblTel, &about->lblSale,
                                 &about->lblQQ};
    for (container::Label* l : lines)
        l->SetVisible(false);
    about->Show(container::vbModeless);
    headless->Pump();
    const HWND h = about->hWnd();
    RECT rc{};
    GetClientRect(h, &rc);
    // Drawn inside the one-pixel frame at its own size: no scaling blurs it.
    EXPECT_EQ(wallpaper.Width(), rc.right - 2);
    EXPECT_EQ(wallpaper.Height(), rc.bottom - 2);

    const COLORREF back = static_cast<COLORREF>(mdlMain::Theme().WindowBackColor);
    const COLORREF fore = static_cast<COLORREF>(mdlMain::Theme().WindowForeColor);
    const double plain = Contrast(fore, back);
    double worst = plain;
    for (container::Label* l : lines) {
        const int left = static_cast<int>(l->Left() / 15), top = static_cast<int>(l->Top() / 15);
        const int right = left + static_cast<int>(l->Width() / 15), bottom = top + static_cast<int>(l->Height() / 15);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                worst = std::min(worst, Contrast(fore, headless->PixelAt(h, x, y)));
    }
    EXPECT_GE(worst, plain * 0.95) << "plain " << plain;

    // And the wallpaper does show above them.
    int shows = 0, counted = 0;
    for (int y = 2; y < rc.bottom / 2; y += 3)
        for (int x = 2; x < rc.right - 2; x += 3, ++counted) {
            const COLORREF p = headless->PixelAt(h, x, y);
            shows += std::abs(GetRValue(p) - GetRValue(back)) + std::abs(GetGValue(p) - GetGValue(back)) +
                         std::abs(GetBValue(p) - GetBValue(back)) >=
                     12;
        }
    EXPECT_GE(shows, counted / 2) << shows << " of " << counted;
    about->Unload();

    // The whole window, to look at.
    auto shown = std::make_shared<frmAbout>();
    shown->Show(container::vbModeless);
    headless->Pump();
    headless->SavePng(shown->hWnd(), "appui_about_" + Suffix() + ".png");
    shown->Unload();
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemePicturesTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace ferlan::test
