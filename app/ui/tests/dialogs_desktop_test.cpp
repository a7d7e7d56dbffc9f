// The message box and the splash on a real desktop (Xvfb with the SDL
// backend), tried as a user would: a yes/no/cancel box over a dialog takes
// no Enter and no Esc (xdotool), and a real click on "否" closes it with 7;
// the splash shows at once, a click on its sales line leaves it open and a
// click elsewhere closes it. Screenshots are left beside the test
// (appui_message_box_desktop.png, appui_splash_desktop.png); the box also
// under a window manager (appui_message_box_openbox_desktop.png). The number,
// quantity, theme and text dialogs take typed text and clicks the same way
// (appui_number_dialog_desktop.png and the others beside them).
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/frm.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmCalcQuantities.h"
#include "app/ui/frmTheme.h"
#include "app/ui/frmTips.h"
#include "app/ui/frmValue.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBox.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "unictls/UniTextBox.h"
#include "testing/Desktop.h"
#include "testing/ModalFormDriver.h"

namespace ferlan {
namespace {

using namespace std::chrono_literals;

using testsupport::ScreenPoint;

std::string N(int v) {
    return std::to_string(v);
}

// The result tells whether xdotool ran, not whether the program has handled the click. The event
// comes through the X server, so callers pump messages before they look at the effect.
bool ClickAt(testsupport::DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", N(p.x), N(p.y), "click", "1"});
}

// The middle of a windowed control on the screen.
POINT Middle(container::Control& c) {
    // A client rectangle starts at 0, 0, so half of right and bottom is the middle in client
    // pixels, which ScreenPoint turns into screen pixels.
    RECT r{};
    GetClientRect(c.hWnd(), &r);
    return ScreenPoint(c.hWnd(), r.right / 2, r.bottom / 2);
}

// Clicks into an edit, clears it with the keys a user would press and types.
void Retype(testsupport::DesktopSession& desk, container::Control& edit, int oldLength, const std::string& text) {
    // The click gives the edit the keyboard but leaves the caret somewhere in the text, so End has
    // to come before the backspaces. `oldLength` must cover the old text: 5 for "0.125", 3 for
    // "100"; a smaller number leaves digits in front of the new ones. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(ClickAt(desk, Middle(edit)));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"key", "End"}));
    for (int i = 0; i < oldLength; ++i) {
        ASSERT_TRUE(desk.Xdotool({"key", "BackSpace"}));
    }
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", text}));
    desk.PumpUntilIdle();
}

class DialogsDesktop : public test::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Style 1 is the dark one. Starting from it makes the click on the light option in the
        // theme test a real change.
        mdlMain::ApplyTheme(1);
    }
};

// The box is tried on the bare server and under a window manager.
class MessageBoxDesktop : public DialogsDesktop, public ::testing::WithParamInterface<bool> {};

// The answer is registered first because ShowMessageBox does not return until the box is closed.
// The handler runs meanwhile, drives the box through the X server and ends with the click that
// closes it. What it learns is kept in locals and checked after the call.
TEST_P(MessageBoxDesktop, TheBoxTakesNoEnterOrEscAndARealClickOnNoAnswers7) {
    testsupport::DesktopSession desk;
    testsupport::DesktopOptions options;
    options.windowManager = GetParam();
    if (!desk.Start(options)) {
        // A machine without a usable X server skips the test and does not fail it.
        GTEST_SKIP() << "No desktop for the message box test: " << desk.Why();
    }
    auto owner = std::make_shared<frmTips>();
    owner->WindowCaption = u"工程说明";
    owner->Tips = u"本工程共有三个单元。";
    owner->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(owner->hWnd()) != FALSE; }));

    testsupport::ModalFormDriver driver;
    bool openAfterKeys = false;
    std::string focused;
    driver.Answer<frm>(
        [&](frm& box) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(box.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            // A click on the prompt gives the box the keyboard and presses nothing.
            ASSERT_TRUE(ClickAt(desk, ScreenPoint(box.hWnd(), 70, 30)));
            // The result of this wait is dropped on purpose: after three seconds the test goes on,
            // and the check of `focused` below reports the title that did have the keyboard.
            desk.PumpUntil([&] { return desk.FocusedWindowTitle() == "保存工程"; }, 3000ms);
            focused = desk.FocusedWindowTitle();
            ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
            desk.PumpUntilIdle();
            ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
            desk.PumpUntilIdle();
            // 2 is the code a box holds before any button is pressed, so this also catches a key
            // that set an answer without closing the window.
            openAfterKeys = box.Loaded() && IsWindowVisible(box.hWnd()) && box.iReturn == 2;
            EXPECT_TRUE(desk.SaveScreenshot(GetParam() ? "appui_message_box_openbox_desktop.png"
                                                       : "appui_message_box_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(box.cmdNo)));
        },
        testsupport::ModalFormDriver::Close::Leave);

    // Has an explicit line break and a second paragraph long enough to wrap, so the screenshot
    // shows both.
    const std::u16string prompt =
        u"工程“京沪线二标段材料调差”已经修改。\r\n是否在关闭之前保存修改？选择“否”将放弃自上次保存以来的全部修改，"
        u"选择“取消”回到工程继续编辑。这一行足够长，会在一万一千一百缇处折行显示。";
    const int16_t answer = ShowMessageBox(prompt, IconStyle::Question, ButtonStyle::YesNoCancel, u"保存工程", 0,
                                          owner.get());
    EXPECT_EQ(focused, "保存工程");
    EXPECT_TRUE(openAfterKeys) << "Enter or Esc closed the box";
    EXPECT_EQ(answer, 7);
    owner->Unload();
    desk.PumpUntilIdle();
}

// The parameter goes into DesktopOptions::windowManager; the names tell the two runs apart in the
// test list.
INSTANTIATE_TEST_SUITE_P(Desktops, MessageBoxDesktop, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Openbox" : "Bare"); });

TEST_F(DialogsDesktop, TheSplashShowsAtOnceAndARealClickClosesIt) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the splash test: " << desk.Why();
    }
    ShowSplash();
    frmAbout* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    // The handle is taken while the splash is open, as the later clicks are aimed at its client
    // area.
    const HWND h = splash->hWnd();
    EXPECT_TRUE(IsWindowVisible(h)) << "shown before ShowSplash returns";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appui_splash_desktop.png"));

    // The sales line (left 420, top 4260 twips, 8340 × 180) takes no click.
    ASSERT_TRUE(ClickAt(desk, ScreenPoint(h, (420 + 4170) / 15, (4260 + 90) / 15)));
    desk.PumpUntilIdle();
    EXPECT_EQ(SplashWindow(), splash);
    ASSERT_TRUE(ClickAt(desk, ScreenPoint(h, 60, 60)));
    EXPECT_TRUE(desk.PumpUntil([] { return SplashWindow() == nullptr; }, 8000ms));
    // Has nothing left to do when the click worked; otherwise it closes the splash before the
    // desktop goes away.
    CloseSplash();
    desk.PumpUntilIdle();
}

TEST_F(DialogsDesktop, TheNumberDialogTakesANumberTypedForReal) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the number dialog test: " << desk.Why();
    }
    testsupport::ModalFormDriver driver;
    std::u16string shown, typed;
    driver.Answer<frmValue>(
        [&](frmValue& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            shown = f.txt.Text();
            // The shown "0.125" has five characters, hence the 5.
            Retype(desk, f.txt.Text1(), 5, "12.5");
            // Read before the click on OK, while the dialog is still loaded.
            typed = f.txt.Text();
            EXPECT_TRUE(desk.SaveScreenshot("appui_number_dialog_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk)));
            // Pumps until the click has come back from the server and closed the dialog, so the
            // handler does not end with the dialog still open.
            desk.PumpUntil([&] { return !f.Loaded(); });
        },
        testsupport::ModalFormDriver::Close::Leave);
    // The test holds a reference of its own, so retOk and Value can still be read after the dialog
    // has unloaded.
    auto f = std::make_shared<frmValue>();
    f->WindowCaption = u"请输入调差系数";
    f->Value = 0.125;
    f->Show(container::vbModal);
    EXPECT_EQ(shown, u"0.125");
    EXPECT_EQ(typed, u"12.5");
    EXPECT_TRUE(f->retOk);
    EXPECT_DOUBLE_EQ(f->Value, 12.5);
}

TEST_F(DialogsDesktop, TheQuantityDialogTakesATypedRatio) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the quantity dialog test: " << desk.Why();
    }
    testsupport::ModalFormDriver driver;
    driver.Answer<frmCalcQuantities>(
        [&](frmCalcQuantities& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            // The ratio opens as "100", three characters to remove. The decimals are left alone,
            // so the 3 expected below is the preset value.
            Retype(desk, f.txt.Text1(), 3, "50");
            EXPECT_TRUE(desk.SaveScreenshot("appui_quantity_dialog_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk)));
            desk.PumpUntil([&] { return !f.Loaded(); });
        },
        testsupport::ModalFormDriver::Close::Leave);
    auto f = std::make_shared<frmCalcQuantities>();
    f->Show(container::vbModal);
    EXPECT_TRUE(f->retOk);
    EXPECT_DOUBLE_EQ(f->retBiLi, 50);
    EXPECT_EQ(f->retPointLength, 3);
}

TEST_F(DialogsDesktop, TheThemeDialogTakesAClickOnTheLightStyle) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the theme dialog test: " << desk.Why();
    }
    testsupport::ModalFormDriver driver;
    bool lightAfterClick = false;
    driver.Answer<frmTheme>(
        [&](frmTheme& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            ASSERT_TRUE(ClickAt(desk, ScreenPoint(f.opt0.hWnd(), 8, 10)));
            // Choosing one option must also clear the other, so the wait is for both states and
            // not just for the clicked one.
            lightAfterClick = desk.PumpUntil([&] { return f.opt0.Value() && !f.opt1.Value(); });
            EXPECT_TRUE(desk.SaveScreenshot("appui_theme_dialog_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk)));
            desk.PumpUntil([&] { return !f.Loaded(); });
        },
        testsupport::ModalFormDriver::Close::Leave);
    auto f = std::make_shared<frmTheme>();
    f->Show(container::vbModal);
    EXPECT_TRUE(lightAfterClick);
    EXPECT_TRUE(f->retOk);
    // Read back from the stored setting, which shows that OK saved the choice and did not just
    // close the dialog.
    EXPECT_EQ(mdlMain::ReadThemeStyle(), 0);
}

TEST_F(DialogsDesktop, TheTextViewerClosesOnARealClick) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the text viewer test: " << desk.Why();
    }
    testsupport::ModalFormDriver driver;
    bool closed = false;
    driver.Answer<frmTips>(
        [&](frmTips& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appui_text_viewer_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdCancel)));
            closed = desk.PumpUntil([&] { return !f.Loaded(); });
        },
        testsupport::ModalFormDriver::Close::Leave);
    auto f = std::make_shared<frmTips>();
    // Tabs and line breaks make a small table, so the screenshot shows how the viewer sets
    // columns.
    f->Tips = u"序号\t名称\t规格\t单位\r\n1\t钢轨\t60kg/m\t吨\r\n2\t轨枕\tIII型\t根";
    f->Show(container::vbModal);
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace ferlan
