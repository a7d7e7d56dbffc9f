// The pad painter, the tab strip and the button bar on a real desktop (Xvfb
// with the SDL backend): a form with a tab strip over a pad frame of six pads
// and a bar at the bottom. The pointer over a pad shows that pad's buttons, a
// real click on one raises its click with the pad and the button, a real
// click on a bar button raises the bar's click, and a real click on the
// second tab selects it (pad_periphery_desktop.png beside the test).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/pad/SuperBar.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/pad/UltoTab.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

TEST(PadPeripheryDesktop, ARealClickOnAPadButtonAndOnTheSecondTab) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the pad periphery test: " << desk.Why();
    mdlThemeColor::ThemeName = u"BLUE";
    mdlThemeColor::RecalcThemeColors();
    auto form = std::make_shared<container::Form>();
    form->SetCaption(u"Ferlan pads");
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(1500, 1500, 9600, 6300);
    const container::PropertyBag empty;
    UltoTab& tabs = form->Controls().Add<UltoTab>(u"xTab", {0, 0, form->ScaleWidth(), 270}, &empty);
    UltoPad& pad = form->Controls().Add<UltoPad>(
        u"xPad", {0, 270, form->ScaleWidth(), form->ScaleHeight() - 270 - 540}, &empty);
    SuperBar& bar = form->Controls().Add<SuperBar>(
        u"xBar", {0, form->ScaleHeight() - 540, form->ScaleWidth(), 540}, &empty);
    bar.SetDrawBorder(true);
    CommonButtons& barButtons = bar.CommonButtons();
    for (const char16_t* caption : {u"新建", u"打开", u"保存"})
        barButtons.SetBackColor(barButtons.AddSuperBarButton(caption, caption, u"", 0, 1, 390),
                                RGB(108, 118, 118));
    const int32_t help = barButtons.AddSuperBarButton(u"Help", u"帮助", u"", 2, 1, 390);
    barButtons.SetBackColor(help, RGB(40, 90, 160));
    barButtons.SetForeColor(help, RGB(248, 255, 255));
    std::vector<std::u16string> barClicks;
    bar.Events().CommonButtonClick = [&](int32_t i) { barClicks.push_back(bar.CommonButtons().Key(i)); };
    pad.SetPadBasePara(2850, 2100, 120, 0, 0);
    Pads& pads = pad.Pads();
    const char16_t* names[] = {u"京沪线一标", u"京沪线二标", u"沪昆线三标",
                               u"沪昆线四标", u"兰新线五标", u"兰新线六标"};
    for (int i = 0; i < 6; ++i) {
        const int32_t p = pads.AddPad(u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i)), names[i],
                                      u"", u"路基、桥涵\t调差期：2024年上半年", u"已保存", 0);
        pad.AddPadBottomButton(p, u"Open", u"打开", u"", u"", false, 0);
        pad.AddPadBottomButton(p, u"Export", u"导出", u"", u"", false, 0);
    }
    pads.DrawPadIndex = true;
    for (const char16_t* t : {u"一工区", u"二工区", u"三工区"})
        tabs.AddTab(t, t);
    tabs.SetSelectedTabIndex(1);

    struct Click {
        int32_t pad, button;
        std::u16string key;
    };
    std::vector<Click> clicks;
    pad.Events().PadButtonClickEx = [&](int32_t p, std::u16string, std::u16string, int32_t b,
                                        std::u16string key) {
        clicks.push_back({p, b, key});
    };
    std::vector<int32_t> selected;
    tabs.TabSelect = [&](int32_t i) { selected.push_back(i); };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    pad.Refresh();
    tabs.Refresh();
    bar.Refresh();
    desk.PumpUntilIdle();

    // Onto pad 5, then onto its second button (positions in twips of the frame).
    auto screen = [&](HWND w, double x, double y) {
        POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
        ClientToScreen(w, &p);
        return std::vector<std::string>{std::to_string(p.x), std::to_string(p.y)};
    };
    const double px = 1.0 / 15;
    const int32_t target = 5;
    auto onPad = screen(pad.hWnd(), (pads.Left(target) + 600) * px, (pads.Top(target) + 600) * px);
    ASSERT_TRUE(desk.Xdotool({"mousemove", onPad[0], onPad[1]}));
    ASSERT_TRUE(desk.PumpUntil([&] { return pad.HotPadIndex() == target; }, 8000ms));
    const double bx = pads.Left(target) + pads.ButtonLeft(target, 1) + pads.ButtonWidth(target, 1) / 2.0;
    const double by =
        pads.Top(target) + pad.PadHeight() - pads.ButtonTop(target, 1) + pads.ButtonHeight(target, 1) / 2.0;
    auto onButton = screen(pad.hWnd(), bx * px, by * px);
    ASSERT_TRUE(desk.Xdotool({"mousemove", onButton[0], onButton[1], "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !clicks.empty(); }, 8000ms));
    EXPECT_EQ(clicks[0].pad, target);
    EXPECT_EQ(clicks[0].button, 1);
    EXPECT_EQ(clicks[0].key, u"Export");

    // The second tab: the first x right of the navigation cells that hits it.
    int x2 = 65;
    while (x2 < 400 && tabs.HitTestTab(x2, 9) != 2)
        ++x2;
    ASSERT_LT(x2, 400);
    auto onTab = screen(tabs.hWnd(), x2 + 12, 9);
    ASSERT_TRUE(desk.Xdotool({"mousemove", onTab[0], onTab[1], "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return tabs.SelectedTabIndex() == 2; }, 8000ms));
    EXPECT_EQ(selected, std::vector<int32_t>{2});
    EXPECT_EQ(tabs.SelectedTabKey(), u"二工区");

    // The bar's "保存", from the position it was painted at.
    const double bl = barButtons.AbsoluteLeftByPixel(3) + barButtons.Width(3) * px / 2;
    const double bt = barButtons.AbsoluteTopByPixel(3) + barButtons.Height(3) * px / 2;
    auto onBar = screen(bar.hWnd(), bl, bt);
    ASSERT_TRUE(desk.Xdotool({"mousemove", onBar[0], onBar[1], "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !barClicks.empty(); }, 8000ms));
    EXPECT_EQ(barClicks, std::vector<std::u16string>{u"保存"});

    // Back over the pad's button for the picture: the hot pad with its hot button.
    ASSERT_TRUE(desk.Xdotool({"mousemove", onButton[0], onButton[1]}));
    ASSERT_TRUE(desk.PumpUntil([&] { return pad.HotPadButtonIndex() == 1; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("pad_periphery_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::RecalcThemeColors();
}

} // namespace
} // namespace tavorin::testing
