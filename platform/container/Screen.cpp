/*
 * Implements the program-wide screen and application objects and the message pump. The objects
 * themselves hold no data: pointer, icon and title live in the thread-local variables below, so
 * each thread sees its own. Surfaces consult the screen pointer while handling WM_SETCURSOR, which
 * is how it overrides their own pointers.
 */
#include "platform/container/Screen.h"

#include <filesystem>

#include "platform/base/Files.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/container/Form.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/Surface.h"

namespace container {

namespace {
thread_local int16_t screenPointer = vbDefault;
thread_local StdPicture screenIcon;
thread_local std::u16string appTitle;
thread_local bool appTitleSet = false;
} // namespace

int16_t ScreenObject::MousePointer() const {
    return screenPointer;
}

void ScreenObject::SetMousePointer(int16_t value) const {
    screenPointer = value;
    if (value != vbDefault) {
        SetCursor(CursorForPointer(value, screenIcon));
        return;
    }
    // Back to what the window under the pointer shows.
    POINT p;
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (under && under != GetDesktopWindow()) {
        // WM_SETCURSOR carries a hit-test code in its low word, so the window is asked for the
        // code first.
        LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        // A zero result means that no handler chose a cursor, and the arrow is set instead.
        if (!SendMessageW(under, WM_SETCURSOR, HwndParam(under),
                          MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE))) {
            SetCursor(LoadCursorW(HINSTANCE{}, IDC_ARROW));
        }
    } else {
        SetCursor(LoadCursorW(HINSTANCE{}, IDC_ARROW));
    }
}

StdPicture ScreenObject::MouseIcon() const {
    return screenIcon;
}

void ScreenObject::SetMouseIcon(StdPicture value) const {
    screenIcon = std::move(value);
}

double ScreenObject::Width() const {
    return PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), Axis::X);
}

double ScreenObject::Height() const {
    return PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), Axis::Y);
}

double ScreenObject::TwipsPerPixelX() const {
    return TwipsPerPixel(Axis::X);
}

double ScreenObject::TwipsPerPixelY() const {
    return TwipsPerPixel(Axis::Y);
}

Form* ScreenObject::ActiveForm() const {
    HWND active = GetActiveWindow();
    for (Form* f : Forms()) {
        // The active window may belong to something other than a loaded form, in which case the
        // search ends with null.
        if (f->ContainerWindow() == active) {
            return f;
        }
    }
    return nullptr;
}

Control* ScreenObject::ActiveControl() const {
    Form* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

SavedMousePointer::SavedMousePointer() : pointer_(Screen.MousePointer()), icon_(Screen.MouseIcon()) {}

SavedMousePointer::~SavedMousePointer() {
    // The icon goes back first because SetMousePointer uses it at once when the saved pointer is
    // the custom one.
    Screen.SetMouseIcon(icon_);
    Screen.SetMousePointer(pointer_);
}

std::u16string AppObject::Path() const {
    return base::FromPath(base::AppPath());
}

std::u16string AppObject::EXEName() const {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The stem drops the last extension; if the link cannot be read, the name is empty.
    return ec ? std::u16string() : base::FromPath(exe.stem());
}

std::u16string AppObject::Title() const {
    // The flag, not the text, decides, so a title deliberately set to empty stays empty.
    return appTitleSet ? appTitle : EXEName();
}

void AppObject::SetTitle(std::u16string_view value) const {
    appTitle = value;
    appTitleSet = true;
}

HINSTANCE AppObject::hInstance() const {
    return HINSTANCE{1};
}

int DoEvents() {
    MSG m;
    // What is waiting now, not what the handlers post meanwhile: a handler
    // that posts to itself cannot keep DoEvents from returning.
    int budget = 10000;
    // The budget is tested before the peek, so no message is taken off the queue and lost when it
    // runs out.
    while (budget-- > 0 && PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // PeekMessageW has removed the quit message, so it is posted again for the enclosing
            // message loop to end on.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(Forms().size());
}

} // namespace container
