// An export dialog on a real desktop (Xvfb with the SDL backend): a check box,
// three option buttons in a group box and a switch in a frame, used the way a
// user does: real clicks from xdotool cycle the check box, move the choice
// between the options and flip the switch, and Space on the focused check box
// toggles it (choices.png beside the test shows the glyphs, and the hover look
// of the last option under the pointer).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/drawing/xACheckBox.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/drawing/xOnOff.h"
#include "flatctls/frame/xAFrame.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

class frmExport : public container::Form {
public:
    xACheckBox& chkSave = Controls().Add<xACheckBox>(u"chkSave", {300, 225, 3600, 300});
    xAGroup& grpTarget = Controls().Add<xAGroup>(u"grpTarget", {300, 675, 3600, 1500});
    xAOption& optPrinter = Controls().Add<xAOption>(u"optPrinter", {300, 300, 3000, 300, &grpTarget});
    xAOption& optPdf = Controls().Add<xAOption>(u"optPdf", {300, 675, 3000, 300, &grpTarget});
    xAOption& optSheet = Controls().Add<xAOption>(u"optSheet", {300, 1050, 3000, 300, &grpTarget});
    xAFrame& fraMore = Controls().Add<xAFrame>(u"fraMore", {300, 2325, 3600, 900});
    xOnOff& swtOpen = Controls().Add<xOnOff>(u"swtOpen", {60, 390, 3300, 360, &fraMore});

    frmExport() {
        SetCaption(u"Ferlan 导出报表");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(RGB(255, 255, 255));
        Move(1500, 1500, 4350, 3900);
        chkSave.SetCaption(u"保存为默认设置(&S)");
        grpTarget.SetCaption(u"输出到");
        optPrinter.SetCaption(u"打印机(&P)");
        optPdf.SetCaption(u"PDF 文件(&F)");
        optSheet.SetCaption(u"Excel 工作簿(&E)");
        for (CheckControlBase* c : std::initializer_list<CheckControlBase*>{&chkSave, &optPrinter, &optPdf, &optSheet}) {
            c->SetBackColor(RGB(255, 255, 255));
        }
        optPrinter.SetValue(true);
        fraMore.SetCaption(u"其他");
        fraMore.SetFullTab(false);
        swtOpen.Caption = u"导出后打开文件";
        swtOpen.BackColor = RGB(255, 255, 255);
        swtOpen.SetShowOnOffPrompt(true);
    }
};

// Bare, and under a window manager.
class ChoicesDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(ChoicesDesktop, RealClicksAndSpaceWorkTheCheckBoxTheOptionsAndTheSwitch) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()})) {
        GTEST_SKIP() << "No desktop for the choices test: " << desk.Why();
    }
    ThemeScope theme(u"BLUE");
    auto form = std::make_shared<frmExport>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    auto clickOn = [&](HWND h, int x, int y) {
        // Past the double-click time, so that each press is a click of its own.
        const auto ready = std::chrono::steady_clock::now() + 700ms;
        desk.PumpUntil([&] { return std::chrono::steady_clock::now() >= ready; }, 2000ms);
        POINT p{x, y};
        ClientToScreen(h, &p);
        return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    };

    // The check box: Unchecked → Checked → Unchecked, then Space → Checked.
    xACheckBox& box = form->chkSave;
    int boxClicks = 0;
    box.Click = [&] { ++boxClicks; };
    ASSERT_TRUE(clickOn(box.hWnd(), 6, 10));
    EXPECT_TRUE(desk.PumpUntil([&] { return box.Value() == eCheckBoxValue::Checked; }));
    ASSERT_TRUE(clickOn(box.hWnd(), 40, 10));
    EXPECT_TRUE(desk.PumpUntil([&] { return box.Value() == eCheckBoxValue::Unchecked; }));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == box.hWnd(); }));
    ASSERT_TRUE(desk.Xdotool({"key", "space"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return box.Value() == eCheckBoxValue::Checked; }));
    EXPECT_EQ(boxClicks, 3);
    // Alt with the underlined letter reaches the option.
    ASSERT_TRUE(desk.Xdotool({"key", "alt+f"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->optPdf.Value() && !form->optPrinter.Value(); }));
    ASSERT_TRUE(desk.Xdotool({"key", "alt+p"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->optPrinter.Value() && !form->optPdf.Value(); }));

    // The switch in the frame: a click on its picture flips it.
    xOnOff& lock = form->swtOpen;
    const RECT sw = lock.SwitchRect();
    ASSERT_TRUE(clickOn(lock.hWnd(), (sw.left + sw.right) / 2, (sw.top + sw.bottom) / 2));
    EXPECT_TRUE(desk.PumpUntil([&] { return lock.Value() == xOnOffConstants::xOn; }));

    // The options: the choice moves from the printer to the PDF file and on
    // to the workbook, the pointer staying on the last.
    ASSERT_TRUE(clickOn(form->optPdf.hWnd(), 30, 10));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->optPdf.Value() && !form->optPrinter.Value(); }));
    ASSERT_TRUE(clickOn(form->optSheet.hWnd(), 30, 10));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->optSheet.Value() && !form->optPdf.Value(); }));
    EXPECT_FALSE(form->optPrinter.Value());
    EXPECT_EQ(form->optSheet.LastState(), 1) << "the hover look under the pointer";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot(GetParam() ? "choices_openbox.png" : "choices.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ChoicesDesktop, ::testing::Bool());

} // namespace
} // namespace quensel::testing
