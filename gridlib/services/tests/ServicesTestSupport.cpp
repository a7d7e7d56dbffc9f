/*
 * Creates plain windows, a bitmap surface for drawing, and a separate thread for a check. Surface
 * owns its DC and bitmap and releases them in its destructor.
 */
#include "gridlib/services/tests/ServicesTestSupport.h"

#include <thread>

namespace tavorin::testing {

namespace {

constexpr const char16_t* kClass = u"TavorinServicesTest";

void RegisterTestClass() {
    WNDCLASSEXW cls;
    cls.lpfnWndProc = DefWindowProcW;
    cls.lpszClassName = kClass;
    cls.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    // Runs before each window is created; registering a name again fails and leaves the first
    // class in place, so the result is ignored.
    RegisterClassExW(&cls);
}

} // namespace

HWND WindowTest::TopWindow(int x, int y, int width, int height) {
    RegisterTestClass();
    return CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, x, y, width, height, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
}

HWND WindowTest::ChildWindow(HWND parent, int x, int y, int width, int height) {
    RegisterTestClass();
    return CreateWindowExW(0, kClass, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, HMENU{},
                           HINSTANCE{}, nullptr);
}

Surface::Surface(int width, int height) : dc_(CreateCompatibleDC(HDC{})) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
}

Surface::~Surface() {
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void OnFreshThread(const std::function<void()>& check) {
    // Joining at once lets the check refer to the caller's local variables.
    std::thread(check).join();
}

} // namespace tavorin::testing
