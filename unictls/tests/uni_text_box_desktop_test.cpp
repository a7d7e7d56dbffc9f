// The text box and the label on a real desktop: Xvfb with the SDL backend, a
// click from xdotool into the box, typed Latin and Chinese text, and a
// screenshot (unictls_desktop.png beside the test) with the text and the caret.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/container/Form.h"
#include "platform/gdi/PngDump.h"
#include "testing/Desktop.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace {

using namespace std::chrono_literals;

class EditorForm : public container::Form {
public:
    lintavo::UniLabel& label = Controls().Add<lintavo::UniLabel>(u"Label1", {300, 240, 4200, 360});
    lintavo::UniTextBox& box = Controls().Add<lintavo::UniTextBox>(u"Text1", {300, 660, 4200, 420});

    EditorForm() {
        SetCaption(u"Lintavo 文本框");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(230, 230, 236));
        Move(1500, 1500, 5100, 2100);
        label.SetCaption(u"材料名称 m²");
        box.SetFontSize(12);
    }
};

using testsupport::ScreenPoint;

std::string N(int v) {
    return std::to_string(v);
}

TEST(UniTextBoxDesktop, TypedLatinAndChineseTextReachesTheBoxAndItsCaretShows) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the text box test: " << desk.Why();
    }
    auto form = std::make_shared<EditorForm>();
    std::u16string keyPresses;
    form->box.KeyPress = [&](int16_t& k) { keyPresses.push_back(static_cast<char16_t>(k)); };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    HWND edit = form->box.hEditWnd();
    POINT inside = ScreenPoint(edit, 20, 12);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "abc"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->box.Text() == u"abc"; }, 8000ms)) << "Latin text";
    EXPECT_EQ(keyPresses, u"abc");

    // xdotool types a character its keymap lacks by binding it to a spare key for the stroke.
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "材料费"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->box.Text() == u"abc材料费"; }, 8000ms)) << "Chinese text";
    desk.PumpUntilIdle();

    // The caret stands after the last character; it blinks, so wait for a
    // screen that shows it.
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    POINT caretOnScreen = ScreenPoint(edit, caret.x, caret.y + 8);
    std::unique_ptr<gdi::Bitmap> shot;
    auto caretShown = [&] {
        shot = desk.CaptureScreen();
        return shot && (shot->GetPixel(caretOnScreen.x, caretOnScreen.y) & 0xFFFFFF) == 0;
    };
    EXPECT_TRUE(desk.PumpUntil(caretShown, 8000ms));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(gdi::WritePng(*shot, "unictls_desktop.png", gdi::PngAlpha::Opaque));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
