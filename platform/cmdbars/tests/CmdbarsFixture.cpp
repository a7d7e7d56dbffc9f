/*
 * Builds the state that headless command bar tests start from: a visible, active host window and a
 * CommandBars whose events are logged in the fixture's vectors and counter. The constructor does
 * not attach the bars to the host. Window lookups filter the window manager's top-level list by
 * class and visibility.
 */
#include "platform/cmdbars/tests/CmdbarsFixture.h"

#include "platform/cmdbars/Skin.h"
#include "platform/user/WindowManager.h"

namespace cmdbarstest {

namespace {

LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

} // namespace

std::unique_ptr<gdi::Bitmap> Solid(COLORREF color, int width, int height) {
    auto b = gdi::Bitmap::Create(width, height, 32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            b->Row32(y)[x] = gdi::PixelFromColorRef(color);
        }
    }
    return b;
}

CmdbarsTest::CmdbarsTest(DWORD hostStyle) {
    cmdbars::SetSkinTheme(u"LEAD");
    // Replaces the object made by the member's default initializer, which ran before the theme was
    // set.
    bars = std::make_unique<cmdbars::CommandBars>();
    WNDCLASSEXW c;
    c.lpfnWndProc = HostProc;
    c.lpszClassName = u"CmdbarsHost";
    // Win32 takes a system colour index plus one as a class brush.
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    RegisterClassExW(&c);
    host = CreateWindowExW(0, u"CmdbarsHost", u"报表预览及打印", hostStyle | WS_VISIBLE, 100, 100, 640, 400,
                           HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    SetActiveWindow(host);
    bars->Execute = [this](cmdbars::CommandBarControl& c) {
        executed.push_back(c.Id());
        executedTexts.push_back(c.Text());
    };
    bars->Update = [this](cmdbars::CommandBarControl& c) { updated.push_back(c.Id()); };
    bars->Resize = [this] { ++resized; };
    // The handlers are already set, so events raised while pumping are recorded before the test
    // body starts.
    headless.Pump();
}

CmdbarsTest::~CmdbarsTest() {
    // The handlers write to vectors declared after bars, which would otherwise be destroyed first.
    bars.reset();
    cmdbars::SetSkinTheme(u"LEAD");
}

std::vector<HWND> CmdbarsTest::WindowsOf(const WCHAR* cls) {
    std::vector<HWND> out;
    for (HWND h : user::WindowManager::Instance().TopLevelWindows()) {
        if (GetClassNameOf(h) == cls && IsWindowVisible(h)) {
            out.push_back(h);
        }
    }
    return out;
}

} // namespace cmdbarstest
