// A print dialog with a text box, a spin box and a default button on a real
// desktop (Xvfb with the SDL backend), driven with xdotool as its user would:
// a click in the spin box, typed digits and two clicks on its up half change
// the number shown; Enter there moves on to the text box without pressing
// the default button; typed Chinese shows in the text box
// (editors_print_<trial>_before.png and editors_print_<trial>.png beside the
// test), in the light theme on the bare server and in the dark one under a
// window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/SpinButtons.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "platform/base/Text.h"
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

// The settings the dialogs store for their boxes.
container::PropertyBag BoxSettings(std::u16string_view tip, std::u16string_view text) {
    container::PropertyBag bag;
    bag.WriteProperty(u"NoBorderShadeLine", true);
    bag.WriteProperty(u"OmitMouseEnter", true);
    bag.WriteProperty(u"Heightened", true);
    bag.WriteProperty(u"Tip", std::u16string(tip));
    bag.WriteProperty(u"Text", std::u16string(text));
    return bag;
}

container::PropertyBag CopiesSettings() {
    container::PropertyBag bag = BoxSettings(u"打印份数 ", u"1");
    bag.WriteProperty(u"DownMost", 1.0f);
    return bag;
}

container::PropertyBag TitleSettings() {
    container::PropertyBag bag = BoxSettings(u"报表标题 ", u"");
    bag.WriteProperty(u"TipTextBG", std::u16string(u"必填"));
    bag.WriteProperty(u"MaxLength", int32_t{50});
    return bag;
}

class frmPrint : public container::Form {
public:
    container::PropertyBag copiesBag = CopiesSettings();
    container::PropertyBag titleBag = TitleSettings();
    container::PropertyBag buttonBag;
    xAUDTextBox& txtCopies = Controls().Add<xAUDTextBox>(u"txtCopies", {450, 450, 2400, 375}, &copiesBag);
    xATextBoxA& txtTitle = Controls().Add<xATextBoxA>(u"txtTitle", {450, 1050, 4200, 375}, &titleBag);
    FlatButton& cmdOK = Controls().Add<FlatButton>(u"cmdOK", {3150, 1800, 1500, 450}, &buttonBag);

    frmPrint() {
        SetCaption(u"Ferlan 打印");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 5250, 2850);
        cmdOK.SetCaption(u"确定(&O)");
        cmdOK.SetStyle(xFlatButtonStyleContants::xLeadButton);
        cmdOK.SetDefault(true);
    }
};

using testsupport::ScreenPoint;

struct Trial {
    const char* label;
    const char16_t* theme;
    bool windowManager;
    friend void PrintTo(const Trial& t, std::ostream* os) { *os << t.label; }
};

class EditorsDesktop : public ::testing::TestWithParam<Trial> {};

TEST_P(EditorsDesktop, ARealUserSpinsTheCopiesTypesATitleAndEnterMovesOn) {
    const Trial& t = GetParam();
    const std::string shots = std::string("editors_print_") + t.label;
    testsupport::DesktopSession desk;
    testsupport::DesktopOptions options;
    options.windowManager = t.windowManager;
    if (!desk.Start(options)) {
        GTEST_SKIP() << "No desktop for the editors test: " << desk.Why();
    }
    ThemeScope theme(t.theme);
    auto form = std::make_shared<frmPrint>();
    int okClicks = 0;
    form->cmdOK.Click = [&] { ++okClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    EXPECT_TRUE(form->txtTitle.lblBG().Visible()) << "the hint stands for the empty title";
    EXPECT_TRUE(desk.SaveScreenshot(shots + "_before.png"));

    // A click at the right end of the number puts the caret after "1".
    container::TextBox& copies = form->txtCopies.Text1();
    RECT edit{};
    GetClientRect(copies.hWnd(), &edit);
    const POINT inEdit = ScreenPoint(copies.hWnd(), edit.right - 3, edit.bottom / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(inEdit.x), std::to_string(inEdit.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == copies.EditWindow(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", "2x"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->txtCopies.Text() == u"12"; }, 5000ms))
        << "the digit arrives and the letter is dropped";

    HWND up = form->txtCopies.XPUpDown1().Up1().hWnd();
    RECT half{};
    GetClientRect(up, &half);
    const POINT onUp = ScreenPoint(up, half.right / 2, half.bottom / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(onUp.x), std::to_string(onUp.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return form->txtCopies.Text() == u"13"; }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->txtCopies.Text() == u"14"; }, 5000ms));
    EXPECT_EQ(GetFocus(), copies.EditWindow()) << "the spin hands the focus to the edit";

    // Enter in the spin box goes on to the title; the default button stays unpressed.
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->txtTitle.Text1().EditWindow(); }, 5000ms));
    EXPECT_EQ(okClicks, 0);
    EXPECT_FALSE(form->txtTitle.lblBG().Visible()) << "the focus takes the hint away";

    // Chinese is typed through a key the tool maps to each character for the
    // moment it is pressed; on a loaded machine the mapping can be gone again
    // before the program reads the key, and the character is lost on the way.
    // Each character is typed once the one before it has arrived, and typed
    // again only if it never came.
    const std::u16string title = u"材料";
    for (std::size_t i = 0; i < title.size(); ++i) {
        const std::string ch = base::Utf16ToUtf8(title.substr(i, 1));
        auto arrived = [&] { return form->txtTitle.Text() == title.substr(0, i + 1); };
        ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", ch}));
        if (!desk.PumpUntil(arrived, 3000ms)) {
            ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", ch}));
        }
        EXPECT_TRUE(desk.PumpUntil(arrived, 5000ms)) << base::Utf16ToUtf8(form->txtTitle.Text());
    }

    // Tab back round to the spin box: Shift+Tab from the title.
    ASSERT_TRUE(desk.Xdotool({"key", "shift+Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == copies.EditWindow(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->txtTitle.Text1().EditWindow(); }, 5000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot(shots + ".png"));
    EXPECT_EQ(okClicks, 0);
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Trials, EditorsDesktop,
                         ::testing::Values(Trial{"light_bare", u"ZARAR", false},
                                           Trial{"lead_openbox", u"LEAD", true}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quensel::testing
