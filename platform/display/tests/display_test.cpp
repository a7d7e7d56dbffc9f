/*
 * Drives a window through the headless backend, from typed text to painted pixels and a saved PNG,
 * and checks that FERLAN_DISPLAY selects the backend. TypingProc collects characters in the string
 * Typed holds and paints one corner, so input and output can be checked on the same window.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/gdi/PngDump.h"

namespace {

std::u16string& Typed() {
    static std::u16string t;
    return t;
}

LRESULT TypingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CHAR) {
        Typed().push_back(static_cast<char16_t>(w));
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // Only this 10 by 10 corner is highlighted; the rest keeps the class background, so (5, 5)
        // and (20, 20) must differ.
        RECT r{0, 0, 10, 10};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

HWND TypingWindow() {
    WNDCLASSEXW c;
    c.lpfnWndProc = TypingProc;
    c.lpszClassName = u"Typing";
    // A class brush may be a system colour's index plus one, which keeps index 0 apart from no
    // brush.
    c.hbrBackground = HBRUSH{COLOR_WINDOW + 1};
    RegisterClassExW(&c);
    return CreateWindowExW(0, u"Typing", u"typing", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
}

TEST(Headless, TypesTextAsKeyStrokesAndSavesThePixels) {
    display::Headless headless;
    HWND h = TypingWindow();
    SetFocus(h);
    Typed().clear();
    headless.TypeText(u"Ab!中");
    headless.Pump();
    EXPECT_EQ(Typed(), u"Ab!中");
    EXPECT_EQ(headless.PixelAt(h, 5, 5), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(headless.PixelAt(h, 20, 20), GetSysColor(COLOR_WINDOW));
    // The window is 40 wide, so x = 50 lies outside it.
    EXPECT_EQ(headless.PixelAt(h, 50, 5), CLR_INVALID);
    std::string path = (std::filesystem::current_path() / "headless_typing.png").string();
    ASSERT_TRUE(headless.SavePng(h, path));
    auto back = gdi::ReadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 40);
    EXPECT_EQ(gdi::ColorRefFromPixel(back->GetPixel(5, 5)), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(Display, TheSettingChoosesTheBackend) {
    const char* old = std::getenv("FERLAN_DISPLAY");
    // Copied, because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("FERLAN_DISPLAY", "headless", 1);
    EXPECT_EQ(display::ChosenBackend(), display::BackendKind::Headless);
    EXPECT_EQ(display::StartDisplay(), display::BackendKind::Headless);
    setenv("FERLAN_DISPLAY", "sdl", 1);
    EXPECT_EQ(display::ChosenBackend(), display::BackendKind::Sdl);
    if (old) {
        setenv("FERLAN_DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("FERLAN_DISPLAY");
    }
    user::WindowManager::Reset();
}

} // namespace
