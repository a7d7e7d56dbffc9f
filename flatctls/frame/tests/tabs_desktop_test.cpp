// A settings form on a real desktop (Xvfb with the SDL backend): a tab
// control holding a frame on each of its two tabs, a progress bar, and a
// vertical splitter between two text lists. A real click from xdotool on the
// second tab switches the body to its frame; a real drag of the splitter moves
// it, and the form's EndMoving handler lays the two lists out again
// (tabs.png beside the test shows the form after both).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xAFrame.h"
#include "flatctls/frame/xAProgressBar.h"
#include "flatctls/frame/xASplitbar.h"
#include "flatctls/frame/xATab.h"
#include "platform/container/Form.h"
#include "platform/container/TextBox.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

class frmSettings : public container::Form {
public:
    xATab& tabMain = Controls().Add<xATab>(u"tabMain", {150, 150, 5700, 1800});
    xAFrame& fraGeneral = Controls().Add<xAFrame>(u"fraGeneral", {0, 0, 1500, 900});
    xAFrame& fraMore = Controls().Add<xAFrame>(u"fraMore", {0, 0, 1500, 900});
    xAProgressBar& prgLoad = Controls().Add<xAProgressBar>(u"prgLoad", {150, 2040, 5700, 228});
    container::TextBox& txtLeft = Controls().Add<container::TextBox>(u"txtLeft", {150, 2400, 2700, 1800});
    xAVertSplitbar& splV = Controls().Add<xAVertSplitbar>(u"splV", {2850, 2400, 96, 1800});
    container::TextBox& txtRight = Controls().Add<container::TextBox>(u"txtRight", {2946, 2400, 2904, 1800});
    int ends = 0;

    frmSettings() {
        SetCaption(u"Ferlan 选项");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(RGB(255, 255, 255));
        Move(1500, 1500, 6150, 4800);
        for (std::u16string caption : {std::u16string(u"常规"), std::u16string(u"高级")}) {
            int32_t width = 60;
            tabMain.AddTab(width, caption, true);
        }
        fraGeneral.SetCaption(u"常规设置");
        fraMore.SetCaption(u"高级设置");
        fraGeneral.SetBackColor(RGB(255, 255, 255));
        fraMore.SetBackColor(RGB(255, 250, 230));
        prgLoad.SetValue(60);
        auto percent = xCaptionPercent;
        prgLoad.SetCaptionStyle(percent);
        prgLoad.SetStatus(u"正在载入单元");
        txtLeft.SetText(u"单元一");
        txtRight.SetText(u"单元二");
        // The host shows the frame of the tab pressed.
        tabMain.TabPressed = [this](int32_t&, int32_t& current) {
            fraGeneral.SetVisible(current == 1);
            fraMore.SetVisible(current == 2);
        };
        // And lays the lists out at the bar's new place.
        splV.EndMoving = [this](float left) {
            ++ends;
            txtLeft.SetWidth(left - txtLeft.Left());
            txtRight.Move(left + splV.Width(), txtRight.Top(), 5850 - (left + splV.Width()),
                          txtRight.Height());
        };
    }
    void Form_Load() override {
        tabMain.ArrestObject(&fraGeneral);
        tabMain.ArrestObject(&fraMore);
        fraMore.SetVisible(false);
    }
};

TEST(TabsDesktop, ARealClickSwitchesTheTabAndARealDragMovesTheSplitter) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the tabs test: " << desk.Why();
    }
    ThemeScope theme(u"BLUE");
    auto form = std::make_shared<frmSettings>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    ASSERT_TRUE(IsWindowVisible(form->fraGeneral.hWnd()));
    EXPECT_EQ(GetAncestor(form->fraGeneral.hWnd(), GA_PARENT), form->tabMain.hWnd());

    // The second tab.
    ASSERT_EQ(form->tabMain.TabRects().size(), 2u);
    const RECT second = form->tabMain.TabRects()[1];
    POINT p{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    ClientToScreen(form->tabMain.hWnd(), &p);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->tabMain.SelectedTab() == 2; }));
    EXPECT_TRUE(desk.PumpUntil(
        [&] { return IsWindowVisible(form->fraMore.hWnd()) && !IsWindowVisible(form->fraGeneral.hWnd()); }));

    // The splitter, 40 pixels to the right.
    POINT bar{3, 60};
    ClientToScreen(form->splV.hWnd(), &bar);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(bar.x), std::to_string(bar.y), "mousedown", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->splV.Dragging(); }));
    for (int step = 10; step <= 40; step += 10) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(bar.x + step), std::to_string(bar.y)}));
        desk.PumpUntil([&] { return form->splV.Left() >= 2850 + step * 15; }, 2000ms);
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->ends == 1; }));
    EXPECT_DOUBLE_EQ(form->splV.Left(), 2850 + 40 * 15);
    EXPECT_DOUBLE_EQ(form->txtLeft.Width(), 2700 + 40 * 15);
    EXPECT_DOUBLE_EQ(form->txtRight.Left(), 2946 + 40 * 15);
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("tabs.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace quensel::testing
