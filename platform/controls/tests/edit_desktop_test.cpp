// The edit on a real desktop: Xvfb with the SDL backend, text typed through
// xdotool (digits with a decimal point, Chinese through the text input),
// selection with Shift and the arrows, and Ctrl+C / Ctrl+V exchanging text
// with another program through the X clipboard (xclip stands for it). The
// screenshot controls_edit_typed.png beside the test shows the typed text.
#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/controls/Controls.h"
#include "testing/Desktop.h"

namespace {

using namespace std::chrono_literals;

LRESULT FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

std::string N(int v) {
    return std::to_string(v);
}

class EditDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::FindProgram("xclip").empty()) {
            GTEST_SKIP() << "xclip is not installed";
        }
        if (!desk.Start()) {
            GTEST_SKIP() << "No desktop for the edit test: " << desk.Why();
        }
        WNDCLASSEXW c;
        c.lpfnWndProc = FormProc;
        c.lpszClassName = u"EditDesktopForm";
        c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        RegisterClassExW(&c);
        form = CreateWindowExW(0, u"EditDesktopForm", u"Ferlan edit", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100,
                               80, 420, 200, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        edit =
            CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                            20, 20, 260, 24, form, ChildId(1), HINSTANCE{}, nullptr);
        SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).value), TRUE);
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form) != FALSE; }));
        desk.PumpUntilIdle();
    }
    void TearDown() override {
        if (IsWindow(form)) {
            DestroyWindow(form);
        }
        desk.Stop();
    }
    // Runs a shell command while the messages are pumped (the program must
    // answer the X selection requests that xclip makes).
    bool Shell(const std::string& command) {
        testsupport::ChildProcess p;
        if (!p.Start({"/bin/sh", "-c", command}, true)) {
            return false;
        }
        desk.PumpUntil([&] { return !p.Running(); }, 10s);
        std::optional<int> status = p.Poll();
        return status && *status == 0;
    }
    // The X clipboard's text as another program reads it.
    std::string OtherProgramReads() {
        std::string file = ::testing::TempDir() + "edit_desktop_clipboard.txt";
        if (!Shell("xclip -o -selection clipboard > '" + file + "'")) {
            return "(nothing)";
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::u16string Text() { return GetWindowTextOf(edit); }
    bool TextIs(std::u16string_view want) {
        return desk.PumpUntil([&] { return Text() == want; }, 8000ms);
    }

    testsupport::DesktopSession desk;
    HWND form;
    HWND edit;
};

TEST_F(EditDesktop, TypedTextGoesToAndComesFromOtherProgramsThroughTheClipboard) {
    POINT inside{10, 12};
    ClientToScreen(edit, &inside);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "12.50 "}));
    ASSERT_TRUE(desk.Xdotool({"key", "KP_3", "KP_Decimal", "KP_5"}));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", " 钢筋"}));
    EXPECT_TRUE(TextIs(u"12.50 3.5 钢筋"));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("controls_edit_typed.png"));

    // Shift+Left twice selects the Chinese word; Ctrl+C gives it to the others.
    ASSERT_TRUE(desk.Xdotool({"key", "shift+Left", "shift+Left", "ctrl+c"}));
    DWORD s0 = 0, s1 = 0;
    desk.PumpUntilIdle();
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
    EXPECT_EQ(s0, 10u);
    EXPECT_EQ(s1, 12u);
    EXPECT_EQ(OtherProgramReads(), "钢筋");

    // Text another program put on the clipboard replaces the selection.
    ASSERT_TRUE(Shell("printf '%s' 'HRB400 螺纹钢' | xclip -selection clipboard -i"));
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+v"}));
    EXPECT_TRUE(TextIs(u"12.50 3.5 HRB400 螺纹钢"));

    // Cut and undo, then Home and Delete.
    ASSERT_TRUE(desk.Xdotool({"key", "shift+Home", "ctrl+x"}));
    EXPECT_TRUE(TextIs(u""));
    EXPECT_EQ(OtherProgramReads(), "12.50 3.5 HRB400 螺纹钢");
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+z", "Home", "Delete"}));
    EXPECT_TRUE(TextIs(u"2.50 3.5 HRB400 螺纹钢"));
}

} // namespace
