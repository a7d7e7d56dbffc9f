// The tool bar on a real desktop: Xvfb with the SDL backend, clicks and keys
// from xdotool, and screenshots beside the test (cmdbars_*.png). Skipped only
// where no X server can be started.
#include <gtest/gtest.h>

#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/Internal.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"
#include "testing/InputScript.h"
#include "testing/PixelCompare.h"

namespace {

LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// A 16 × 16 image: a coloured square with a white cross, so that the bar
// shows recognisable pictures.
std::unique_ptr<gdi::Bitmap> Picture(COLORREF color) {
    auto b = gdi::Bitmap::Create(16, 16, 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool cross = x == y || x == 15 - y;
            bool inside = x > 0 && y > 0 && x < 15 && y < 15;
            b->Row32(y)[x] = !inside ? 0 : gdi::PixelFromColorRef(cross ? RGB(255, 255, 255) : color);
        }
    }
    return b;
}

// The window the bars are attached to, with a caption and a close button.
HWND MakeHost(const char16_t* caption) {
    WNDCLASSEXW c;
    c.lpfnWndProc = HostProc;
    c.lpszClassName = u"CmdbarsDesktopHost";
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    RegisterClassExW(&c);
    return CreateWindowExW(0, u"CmdbarsDesktopHost", caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 80,
                           560, 240, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

TEST(CmdbarsDesktop, ARealClickOnAToolBarButtonRaisesExecute) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the command-bar test: " << desk.Why();
    }
    HWND host = MakeHost(u"报表预览及打印");
    std::vector<int32_t> executed;
    {
        cmdbars::CommandBars bars;
        bars.SetVisualTheme(16);
        bars.AttachToWindow(host);
        bars.Options().SetKeyboardCuesShow(1);
        const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200), RGB(220, 160, 0)};
        const char16_t* captions[] = {u"打印", u"导出到Excel", u"首页", u"末页"};
        cmdbars::CommandBar& bar = bars.Add(u"工具栏", cmdbars::xtpBarTop);
        for (int i = 0; i < 4; ++i) {
            bars.Icons().Add(1001 + i, *Picture(colours[i]));
            auto& b = bar.Controls().Add(1, 1001 + i, captions[i]);
            b.SetStyle(i < 2 ? 3 : 0);
            b.SetBeginGroup(i == 2);
        }
        bar.Controls().Add(8, 1015, u"缩放比例").SetBeginGroup(true);
        bars.Execute = [&](cmdbars::CommandBarControl& control) { executed.push_back(control.Id()); };
        bars.Update = [](cmdbars::CommandBarControl& control) {
            if (control.Id() == 1003) {
                control.SetChecked(true);
            }
        };
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(bar.Window()) != FALSE; }));
        desk.PumpUntilIdle();
        RECT r = cmdbars::detail::ControlRect(bar.Window(), bar.Controls().Item(2));
        POINT p{r.left + r.Width() / 2, r.top + r.Height() / 2};
        ClientToScreen(bar.Window(), &p);
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return !executed.empty(); }));
        EXPECT_EQ(executed, std::vector<int32_t>{1002});
        desk.PumpUntilIdle();
        auto screen = desk.CaptureScreen();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(gdi::WritePng(*screen, "cmdbars_toolbar.png", gdi::PngAlpha::Opaque));
        // The first button's picture is on the screen where the bar drew it.
        RECT first = cmdbars::detail::ControlRect(bar.Window(), bar.Controls().Item(1));
        POINT q{first.left + 3 + 4, first.top + (first.Height() - 16) / 2 + 8};
        ClientToScreen(bar.Window(), &q);
        EXPECT_EQ(testsupport::Probe(*screen, q.x, q.y), colours[0]);
    }
    DestroyWindow(host);
    desk.Stop();
}

// The keyboard of a frame with a File menu and a combo box: Alt+F opens the
// menu and leaves its entry with the same letter alone (the letter typed with
// Alt is no character for the menu); with the focus in the combo's field,
// Alt with letters that run nothing types nothing, and neither does a key
// tip's digit, which runs its control.
TEST(CmdbarsDesktop, AltKeysOpenTheMenuAndRunKeyTipsWithoutTyping) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the command-bar test: " << desk.Why();
    }
    HWND host = MakeHost(u"区域编辑");
    std::vector<int32_t> executed;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> later;
    // xdotool started without waiting, for keys that a modal loop takes in.
    auto xdotoolLater = [&](std::vector<std::string> args) {
        args.insert(args.begin(), testsupport::FindProgram("xdotool"));
        later.push_back(std::make_unique<testsupport::ChildProcess>());
        return later.back()->Start(args, true);
    };
    {
        cmdbars::CommandBars bars;
        bars.AttachToWindow(host);
        bars.Options().SetShowKeyboardTips(true);
        cmdbars::CommandBar& bar = bars.Add(u"工具栏", cmdbars::xtpBarTop);
        bars.Icons().Add(1001, *Picture(RGB(200, 40, 40)));
        bar.Controls().Add(1, 1001, u"打印").SetStyle(3);
        cmdbars::CommandBar* file = bar.Controls().Add(2, 2000, u"文件(&F)").CommandBar();
        ASSERT_TRUE(file);
        file->Controls().Add(1, 2001, u"格式(&F)");
        file->Controls().Add(1, 2002, u"关闭(&C)");
        auto& size = bar.Controls().Add(5, 610, u"字体大小");
        size.SetWidth(60);
        for (const char16_t* s : {u"9", u"10", u"12"}) {
            size.AddItem(s);
        }
        bars.Execute = [&](cmdbars::CommandBarControl& control) { executed.push_back(control.Id()); };
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(desk.PumpUntil([&] {
            return IsWindowVisible(bar.Window()) && GetActiveWindow() == host &&
                   desk.FocusedWindowTitle() == "区域编辑";
        }));
        desk.PumpUntilIdle();
        auto popup = [] {
            for (HWND h : user::WindowManager::Instance().TopLevelWindows()) {
                if (GetClassNameOf(h) == cmdbars::detail::kPopupClass && IsWindowVisible(h)) {
                    return h;
                }
            }
            return HWND{};
        };

        // Alt+F opens the File menu, and the menu stays open.
        bool opened = false;
        {
            testsupport::InputScript script;
            script.ThenWhen([&] { return popup() || !executed.empty(); },
                            [&] {
                                opened = popup() != HWND{};
                                EXPECT_TRUE(desk.SaveScreenshot("cmdbars_file_menu.png"));
                                EXPECT_TRUE(xdotoolLater({"key", "Escape"}));
                            });
            ASSERT_TRUE(xdotoolLater({"key", "alt+f"}));
            EXPECT_TRUE(desk.PumpUntil([&] { return script.Left() == 0 && !popup(); }));
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(executed.empty()) << "Alt+F ran the menu's entry 格式(&F)";

        // The focus in the combo's field: Alt+Z and Alt+Q type nothing; a
        // plain digit after them is all the field gets.
        HWND combo = GetWindow(bar.Window(), GW_CHILD);
        HWND edit = GetWindow(combo, GW_CHILD);
        ASSERT_TRUE(edit);
        RECT r;
        GetWindowRect(edit, &r);
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(r.left + 10),
                                  std::to_string(r.top + r.Height() / 2), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }));
        SetWindowTextW(edit, u"");
        ASSERT_TRUE(desk.Xdotool({"key", "alt+z", "alt+q", "7"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return !GetWindowTextOf(edit).empty(); }));
        EXPECT_EQ(GetWindowTextOf(edit), u"7");

        // Alt pressed and released shows the key tips; "1" runs the first
        // control (打印) and types nothing into the field.
        ASSERT_TRUE(desk.Xdotool({"key", "alt"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return cmdbars::detail::StateOfFrame(bars)->keyTips; }));
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("cmdbars_key_tips.png"));
        ASSERT_TRUE(desk.Xdotool({"key", "1"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return !executed.empty(); }));
        EXPECT_EQ(executed, std::vector<int32_t>{1001});
        EXPECT_EQ(GetFocus(), edit);
        ASSERT_TRUE(desk.Xdotool({"key", "8"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return GetWindowTextOf(edit).size() >= 2; }));
        EXPECT_EQ(GetWindowTextOf(edit), u"78");
    }
    DestroyWindow(host);
    desk.Stop();
}

} // namespace
