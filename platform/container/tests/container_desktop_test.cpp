// A form with two user controls on a real desktop: Xvfb with the SDL
// backend, a real click from xdotool, Tab moving the focus, an access key,
// and a screenshot of both controls drawn (container_desktop.png beside the
// test).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/container/Form.h"
#include "platform/container/tests/ProbeControl.h"
#include "testing/Desktop.h"

namespace {

using namespace std::chrono_literals;

// A probe that writes its caption and shows where the focus is.
class Button : public containertest::ProbeControl {
protected:
    void UserControl_Paint() override {
        ProbeControl::UserControl_Paint();
        HDC dc = hDC();
        SIZE s = ClientPixels();
        RECT r{0, 0, s.cx, s.cy};
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (GetFocus() == hWnd()) {
            RECT f{3, 3, s.cx - 3, s.cy - 3};
            HBRUSH b = CreateSolidBrush(RGB(255, 230, 0));
            FrameRect(dc, &f, b);
            DeleteObject(b);
        }
    }
    void UserControl_EnterFocus() override {
        ProbeControl::UserControl_EnterFocus();
        Refresh();
    }
    void UserControl_ExitFocus() override {
        ProbeControl::UserControl_ExitFocus();
        Refresh();
    }
};

class TwoButtons : public container::Form {
public:
    Button& first = Controls().Add<Button>(u"cmdFirst", {300, 300, 1800, 600});
    Button& second = Controls().Add<Button>(u"cmdSecond", {2400, 300, 1800, 600});

    TwoButtons() {
        SetCaption(u"Ferlan container");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(230, 230, 236));
        Move(1500, 1500, 4800, 1800);
        first.paintColor = RGB(30, 120, 200);
        second.paintColor = RGB(40, 160, 70);
        first.SetCaption(u"确定 First");
        second.SetCaption(u"取消 Second");
    }
};

POINT ScreenCentre(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(h, &p);
    return p;
}

TEST(ContainerDesktop, ARealClickRaisesClickAndTabMovesTheFocus) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the container test: " << desk.Why();
    }
    auto form = std::make_shared<TwoButtons>();
    int firstClicks = 0, secondClicks = 0;
    form->first.Click = [&] { ++firstClicks; };
    form->second.Click = [&] { ++secondClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    POINT second = ScreenCentre(form->second.hWnd());
    ASSERT_TRUE(
        desk.Xdotool({"mousemove", std::to_string(second.x), std::to_string(second.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return secondClicks == 1; }, 8000ms));
    EXPECT_EQ(firstClicks, 0);
    EXPECT_EQ(GetFocus(), form->second.hWnd()); // the press gave it the focus

    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->first.hWnd(); }, 8000ms));
    desk.PumpUntilIdle();

    // Alt+S is the second's access key: it clicks it (and takes the focus
    // there), and the control that had the focus gets no letter typed. Then
    // a plain letter is typed into the second, once.
    form->second.SetAccessKeys(u"s");
    ASSERT_TRUE(desk.Xdotool({"key", "alt+s"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return secondClicks == 2; }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "x"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !form->second.typed.empty(); }, 8000ms));
    EXPECT_EQ(form->first.typed, u"");
    EXPECT_EQ(form->second.typed, u"x");
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->first.hWnd(); }, 8000ms));
    desk.PumpUntilIdle();

    std::unique_ptr<gdi::Bitmap> shot;
    POINT first = ScreenCentre(form->first.hWnd());
    // Both controls painted on the real screen (a corner, away from the caption text).
    auto drawn = [&] {
        shot = desk.CaptureScreen();
        return shot &&
               (shot->GetPixel(first.x - 50, first.y - 12) & 0xFFFFFF) == gdi::MakePixel(0, 30, 120, 200) &&
               (shot->GetPixel(second.x - 50, second.y - 12) & 0xFFFFFF) == gdi::MakePixel(0, 40, 160, 70);
    };
    EXPECT_TRUE(desk.PumpUntil(drawn, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("container_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

// The output of a shell command run on the session's display.
std::string ShellOutput(testsupport::DesktopSession& desk, const std::string& command) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("ferlan_desktop_" + std::to_string(::getpid()) + ".txt"))
            .string();
    std::string out;
    if (desk.Shell(command + " > " + file + " 2>&1")) {
        std::ifstream in(file);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(file.c_str());
    return out;
}

class ToolWindow : public container::Form {
public:
    Button& button = Controls().Add<Button>(u"cmdTool", {200, 200, 1600, 500});
    ToolWindow() {
        SetCaption(u"Ferlan tool window");
        SetBorderStyle(container::vbFixedToolWindow);
        SetBackColor(RGB(250, 240, 200));
        Move(2000, 600, 2400, 1400);
        button.SetCaption(u"工具 Tool");
    }
};

// Under a window manager a tool window that can be activated is a managed
// window of the utility type, transient for its owner: the window manager
// lists it and stacks it, and a real click activates it.
TEST(ContainerDesktop, AToolWindowIsAManagedUtilityWindowOfItsOwner) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = true})) {
        GTEST_SKIP() << "No desktop with a window manager for the container test: " << desk.Why();
    }
    if (testsupport::FindProgram("xprop").empty() || testsupport::FindProgram("xwininfo").empty()) {
        GTEST_SKIP() << "xprop and xwininfo are not installed";
    }
    auto main = std::make_shared<TwoButtons>();
    main->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(main->hWnd()) != FALSE; }));
    auto tool = std::make_shared<ToolWindow>();
    int clicks = 0;
    tool->button.Click = [&] { ++clicks; };
    tool->Show(container::vbModeless, main.get());
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(tool->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    std::string id;
    ASSERT_TRUE(desk.PumpUntil([&] {
        id = ShellOutput(desk, testsupport::FindProgram("xdotool") + " search --name 'Ferlan tool window'");
        return !id.empty() && id.find_first_not_of("0123456789\n") == std::string::npos;
    }));
    id = id.substr(0, id.find('\n'));
    const std::string info = ShellOutput(desk, testsupport::FindProgram("xwininfo") + " -id " + id);
    EXPECT_NE(info.find("Override Redirect State: no"), std::string::npos) << info;
    const std::string props = ShellOutput(
        desk, testsupport::FindProgram("xprop") + " -id " + id + " _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR");
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << props;
    EXPECT_NE(props.find("WM_TRANSIENT_FOR(WINDOW): window id"), std::string::npos) << props;
    const std::string clients =
        ShellOutput(desk, testsupport::FindProgram("xprop") + " -root _NET_CLIENT_LIST");
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
    EXPECT_NE(clients.find(hex), std::string::npos) << "the window manager lists it: " << clients;

    POINT p = ScreenCentre(tool->button.hWnd());
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return clicks == 1; }, 8000ms));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetActiveWindow() == tool->hWnd(); }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("container_tool_window.png"));
    tool->Unload();
    main->Unload();
    desk.PumpUntilIdle();
}

} // namespace
