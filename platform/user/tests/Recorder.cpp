/*
 * Gives tests windows whose procedure logs a message before anything answers it. After logging,
 * the message goes to the handler set for that window, and on to DefWindowProcW when there is no
 * handler or it returns nullopt. The log and the handler map are function statics shared by the
 * whole process, so the fixture empties both before and after a test.
 */
#include "platform/user/tests/Recorder.h"

#include <algorithm>

namespace usertest {

std::vector<Msg>& Log() {
    static std::vector<Msg> log;
    return log;
}

std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// GoogleTest finds this by argument lookup when a comparison fails. The handle is cut to its low
// 16 bits, and std::dec undoes the hex for whatever is printed next.
void PrintTo(const Msg& m, std::ostream* os) {
    *os << "{hwnd " << (m.hwnd.value & 0xFFFF) << ", msg 0x" << std::hex << m.message << ", w 0x" << m.wParam
        << ", l 0x" << m.lParam << std::dec << "}";
}

std::vector<Msg> LogOf(HWND hwnd) {
    std::vector<Msg> out;
    std::copy_if(Log().begin(), Log().end(), std::back_inserter(out),
                 [&](const Msg& m) { return m.hwnd == hwnd; });
    return out;
}

std::vector<Msg> LogOf(HWND hwnd, std::vector<UINT> kinds) {
    std::vector<Msg> out;
    for (const Msg& m : Log()) {
        if (m.hwnd == hwnd && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) {
            out.push_back(m);
        }
    }
    return out;
}

std::vector<UINT> KindsOf(HWND hwnd) {
    std::vector<UINT> out;
    for (const Msg& m : LogOf(hwnd)) {
        out.push_back(m.message);
    }
    return out;
}

namespace {

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Logged first, so messages that the handler or the default sends in turn stand after this
    // one.
    Log().push_back({h, m, w, l});
    auto it = Handlers().find(h);
    if (it != Handlers().end() && it->second) {
        Handler handler = it->second; // the handler may replace itself
        if (auto r = handler(h, m, w, l)) {
            return *r;
        }
    }
    return DefWindowProcW(h, m, w, l);
}

void Register(const char16_t* name, UINT style) {
    WNDCLASSEXW c;
    c.style = style;
    c.lpfnWndProc = RecordingProc;
    c.hbrBackground = HBRUSH{COLOR_WINDOW + 1};
    c.hCursor = LoadCursorW(HINSTANCE{}, IDC_ARROW);
    c.lpszClassName = name;
    RegisterClassExW(&c);
}

} // namespace

Fixture::Fixture() {
    Log().clear();
    Handlers().clear();
    Register(u"Rec", CS_DBLCLKS);
    Register(u"RecPlain", 0);
}

Fixture::~Fixture() {
    // The headless member is destroyed after this body, so by then no handler is left that refers
    // to a finished test's locals.
    Handlers().clear();
    Log().clear();
}

HWND Fixture::Top(int x, int y, int w, int h, DWORD style, DWORD ex, const char16_t* cls) {
    return CreateWindowExW(ex, cls, u"top", style, x, y, w, h, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

HWND Fixture::Child(HWND parent, int x, int y, int w, int h, DWORD style, int id, const char16_t* cls) {
    return CreateWindowExW(0, cls, u"child", style, x, y, w, h, parent, ChildId(static_cast<UINT_PTR>(id)),
                           HINSTANCE{}, nullptr);
}

} // namespace usertest
