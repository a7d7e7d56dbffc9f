/*
 * Creates the windows of the service tests and keeps the log they share. Each window is made from
 * one class whose procedure logs a message before answering it, so the log shows the order of
 * arrival even when messages nest.
 */
#include "flatctls/frame/tests/WindowServicesSupport.h"

namespace quensel::testing {

namespace {

constexpr const char16_t* kClass = u"QuenselServiceTest";

LRESULT LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowLog().push_back("wnd " + std::to_string(msg));
    if (msg >= WM_USER) {
        return 1000 + static_cast<LRESULT>(msg - WM_USER);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs before each window is made; the result is not examined, so repeating the registration does
// not stop a test.
void RegisterTestClass() {
    WNDCLASSEXW cls;
    cls.lpfnWndProc = LoggingProc;
    cls.lpszClassName = kClass;
    cls.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassExW(&cls);
}

} // namespace

std::vector<std::string>& WindowLog() {
    static std::vector<std::string> log;
    return log;
}

HWND ServiceWindows::TopWindow(int x, int y, int width, int height, DWORD style) {
    RegisterTestClass();
    return CreateWindowExW(0, kClass, u"", style, x, y, width, height, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

HWND ServiceWindows::ChildWindow(HWND parent, int x, int y, int width, int height) {
    RegisterTestClass();
    return CreateWindowExW(0, kClass, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, HMENU{},
                           HINSTANCE{}, nullptr);
}

std::vector<std::string> ServiceWindows::UserLog() {
    std::vector<std::string> out;
    for (const std::string& line : WindowLog()) {
        auto space = line.find(' ');
        // The filter goes by the number after the first space, so "wnd 1027" stays and "wnd 5"
        // goes. Lines of a LoggingClient with such numbers stay too, and its name must contain no
        // space.
        if (std::stoul(line.substr(space + 1)) >= WM_USER) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace quensel::testing
