#include "unictls/cHookClass.h"

#include <charconv>
#include <string_view>

namespace lintavo {

namespace {

// The window slot that stands for the window's user data: taken while an
// object of this kind serves the window.
constexpr std::string_view kHookSlot = "lintavo.cHookClass";

std::string Entry(UINT message, HWND window) {
    return "M" + std::to_string(message) + "MH" + std::to_string(window.value) + "H";
}

} // namespace

std::shared_ptr<cHookClass> cHookClass::Create() {
    return std::make_shared<cHookClass>(Key{});
}

cHookClass::~cHookClass() {
    Unhook();
}

void cHookClass::SetWindows(HWND first, HWND second) {
    firstWindow_ = first;
    secondWindow_ = second;
}

HWND cHookClass::FindMessage(UINT message, HWND window) const {
    const std::string entry = Entry(message, window);
    const std::size_t at = messageFilter_.find(entry);
    if (at == std::string::npos) {
        return HWND{};
    }
    // The digits between "MH" and the closing "H" of the entry found.
    const std::size_t digits = at + entry.find("MH") + 2;
    const std::size_t end = messageFilter_.find('H', digits);
    uint64_t value = 0;
    std::from_chars(messageFilter_.data() + digits, messageFilter_.data() + end, value);
    return HWND{value};
}

void cHookClass::AddMessage(HWND window, UINT message) {
    messageFilter_ += Entry(message, window);
}

void cHookClass::ClearMessages() {
    messageFilter_.clear();
    firstWindow_ = HWND{};
    secondWindow_ = HWND{};
}

void cHookClass::Hook() {
    HookWindow(firstWindow_, true, firstLink_, oldProc_);
    HookWindow(secondWindow_, false, secondLink_, oldProc2_);
}

void cHookClass::Unhook() {
    UnhookWindow(firstLink_, oldProc_);
    UnhookWindow(secondLink_, oldProc2_);
}

void cHookClass::RaiseWinMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool& Cancel) {
    WinMsg(hWnd, uMsg, wParam, lParam, Cancel);
}

void cHookClass::HookWindow(HWND hwnd, bool first, user::Subclass& link, WNDPROC& oldProc) {
    if (link.Attached() || !hwnd || !IsWindow(hwnd) || user::GetWindowSlot(hwnd, kHookSlot)) {
        return;
    }
    std::weak_ptr<cHookClass> self = weak_from_this();
    user::Subclass joined(hwnd, [self, first](HWND h, UINT m, WPARAM w, LPARAM l) {
        return WindowProc(self, first, h, m, w, l);
    });
    if (!joined.Attached()) {
        return;
    }
    link = std::move(joined);
    oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    user::SetWindowSlot(hwnd, kHookSlot, self);
}

void cHookClass::UnhookWindow(user::Subclass& link, WNDPROC& oldProc) {
    if (link.Attached()) {
        user::RemoveWindowSlot(link.Window(), kHookSlot);
    }
    link.Reset();
    oldProc = nullptr;
}

LRESULT cHookClass::WindowProc(const std::weak_ptr<cHookClass>& self, bool first, HWND hWnd, UINT uMsg,
                               WPARAM wParam, LPARAM lParam) {
    // Held until the message has been passed on: a handler may unhook or let
    // the object go.
    std::shared_ptr<cHookClass> object = self.lock();
    if (object && object->FindMessage(uMsg, hWnd)) {
        bool Cancel = false;
        try {
            object->RaiseWinMsg(hWnd, uMsg, wParam, lParam, Cancel);
        } catch (...) {
            // A failing handler is swallowed; the message goes on as if uncancelled.
            Cancel = false;
        }
        if (Cancel || (first && uMsg == WM_CONTEXTMENU)) {
            return 0;
        }
    }
    return IsWindow(hWnd) ? DefSubclassProc(hWnd, uMsg, wParam, lParam) : 0;
}

} // namespace lintavo
