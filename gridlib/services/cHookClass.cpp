#include "gridlib/services/cHookClass.h"

#include <array>

#include "platform/base/IgnoredFailure.h"
#include "platform/base/Text.h"
#include "platform/container/InputState.h"

namespace tavorin {

namespace {

// The window slot that marks a window as served by a hook object of this kind.
constexpr std::string_view kHookSlot = "tavorin.cHookClass";

constexpr UINT WM_PARENT_USER = WM_USER + 256; // 0x0500
constexpr UINT kHoverTime = 400;

// Registered on the control window, in this order.
constexpr std::array<UINT, 20> kControlMessages{
    WM_KEYDOWN,     WM_KEYUP,         WM_SETFOCUS,      WM_KILLFOCUS,     WM_MOUSEACTIVATE,
    WM_ACTIVATE,    WM_PAINT,         WM_MOUSEHOVER,    WM_MOUSELEAVE,    WM_MOUSEMOVE,
    WM_LBUTTONUP,   WM_MBUTTONUP,     WM_RBUTTONUP,     WM_LBUTTONDOWN,   WM_MBUTTONDOWN,
    WM_RBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_MOUSEWHEEL};
constexpr std::array<UINT, 3> kParentMessages{WM_SHOWWINDOW, WM_SETTINGCHANGE, WM_PARENT_USER};

// Mouse events take Shift and Ctrl from the message's key flags (Alt is never
// among them); keys and hovering read the keyboard as it is now.
using container::ButtonState;
using container::ShiftState;

// On only when toggled on and not held down.
bool CapsLockOn() {
    BYTE keyboardState[256] = {};
    GetKeyboardState(keyboardState);
    return keyboardState[VK_CAPITAL] == 1;
}

// The lower-case form of the character with that code; codes above 127 are no
// character of their own in the code page and stay.
int16_t LowerCaseCode(int16_t code) {
    return code < 128 ? static_cast<int16_t>(base::ToLower(static_cast<char16_t>(code))) : code;
}

// The letter of a first key press while an input method processes the key:
// wParam VK_PROCESSKEY and lParam exactly a repeat count of 1 with a letter's
// scan code. 0 for anything else.
int16_t ImeLetter(WPARAM w, LPARAM l) {
    // Scan codes 16 .. 50 of the letter keys.
    static constexpr std::string_view kLetters = "qwertyuiop????asdfghjkl?????zxcvbnm";
    if (w != VK_PROCESSKEY || (l & 0xFFFF) != 1) {
        return 0;
    }
    const auto scan = static_cast<uint64_t>(l) >> 16;
    if (scan < 16 || scan >= 16 + kLetters.size()) {
        return 0;
    }
    const char letter = kLetters[scan - 16];
    return letter == '?' ? int16_t{0} : static_cast<int16_t>(letter);
}

// KeyCode is the key's low byte, lower-cased unless Caps Lock is on.
void RaiseKey(const container::Event<int16_t&, int16_t&>& event, WPARAM w) {
    auto keyCode = static_cast<int16_t>(w & 0xFF);
    if (!CapsLockOn()) {
        keyCode = LowerCaseCode(keyCode);
    }
    int16_t shift = ShiftState(container::KeyStateAt::Now);
    event.Raise(keyCode, shift);
}

class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &ps_); }
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    HWND hwnd_;
    PAINTSTRUCT ps_;
};

} // namespace

std::shared_ptr<cHookClass> cHookClass::Create() {
    return std::make_shared<cHookClass>(Key{});
}

cHookClass::~cHookClass() {
    EndHook();
}

void cHookClass::AttachWindows(HWND controlWnd, HWND hParentWnd, bool) {
    DetachMessages();
    controlWnd_ = controlWnd;
    parentWnd_ = hParentWnd;
    if (controlWnd_) {
        for (UINT m : kControlMessages) {
            Register(m, controlWnd_);
        }
    }
    if (parentWnd_) {
        for (UINT m : kParentMessages) {
            Register(m, parentWnd_);
        }
    }
}

void cHookClass::DetachMessages() {
    messageFilter_.clear();
    controlWnd_ = HWND{};
    parentWnd_ = HWND{};
}

void cHookClass::StartHook() {
    if (ControlHooked()) {
        return;
    }
    HookWindow(controlWnd_, controlLink_);
    HookWindow(parentWnd_, parentLink_);
}

void cHookClass::EndHook() {
    UnhookWindow(controlLink_);
    UnhookWindow(parentLink_);
}

void cHookClass::DeleteParentShowWindowMsg() {
    if (!messageFilter_.empty() && parentWnd_) {
        messageFilter_.erase({WM_SHOWWINDOW, parentWnd_.value});
    }
}

bool cHookClass::Registered(UINT msg, HWND hwnd) const {
    return messageFilter_.contains({msg, hwnd.value});
}

void cHookClass::Register(UINT msg, HWND hwnd) {
    messageFilter_.insert({msg, hwnd.value});
}

void cHookClass::HookWindow(HWND hwnd, user::Subclass& link) {
    if (!hwnd || !IsWindow(hwnd) || user::GetWindowSlot(hwnd, kHookSlot)) {
        return;
    }
    std::weak_ptr<cHookClass> self = weak_from_this();
    user::Subclass joined(
        hwnd, [self](HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProc(self, h, m, w, l); });
    if (!joined.Attached()) {
        return;
    }
    link = std::move(joined);
    user::SetWindowSlot(hwnd, kHookSlot, self);
}

void cHookClass::UnhookWindow(user::Subclass& link) {
    if (!link.Attached()) {
        return;
    }
    user::RemoveWindowSlot(link.Window(), kHookSlot);
    link.Reset();
}

LRESULT cHookClass::WindowProc(const std::weak_ptr<cHookClass>& self, HWND hwnd, UINT msg, WPARAM wParam,
                               LPARAM lParam) {
    // Held until the message has been passed on: a handler may end the hook or
    // release the object.
    std::shared_ptr<cHookClass> object = self.lock();
    if (object && object->Registered(msg, hwnd)) {
        try {
            object->Dispatch(hwnd, msg, wParam, lParam);
        } catch (...) {
            // A failing handler must not keep the message from the window.
            base::TraceIgnoredFailure();
        }
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

POINT cHookClass::CursorInClient() const {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(controlWnd_, &p);
    return p;
}

void cHookClass::RaiseMouse(const container::Event<int16_t&, int16_t&, float&, float&>& event, int16_t button,
                            int16_t shift) {
    const POINT p = CursorInClient();
    auto x = static_cast<float>(p.x);
    auto y = static_cast<float>(p.y);
    event.Raise(button, shift, x, y);
}

void cHookClass::Dispatch(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            Deactivate.Raise();
        } else if (LOWORD(w) == WA_ACTIVE || LOWORD(w) == WA_CLICKACTIVE) {
            Activate.Raise();
        }
        break;
    case WM_MOUSEACTIVATE:
        Activate.Raise();
        break;
    case WM_SETFOCUS:
        GotFocus.Raise();
        break;
    case WM_KILLFOCUS:
        LostFocus.Raise();
        break;
    case WM_PAINT: {
        // Only a window painted through the event is painted here; the
        // others keep their update region for their own procedure.
        if (Paint.HasHandlers()) {
            PaintScope painting(hwnd);
            Paint.Raise();
        }
        break;
    }
    case WM_SHOWWINDOW:
        if (w != 0) {
            ParentWindowShow.Raise();
        }
        break;
    case WM_SETTINGCHANGE:
        if (w == SPI_SETWORKAREA || w == 0) {
            ScreenWorkAreaChange.Raise();
        }
        break;
    case WM_PARENT_USER:
        RecieveParentUserMessage.Raise(hwnd, w, l);
        break;
    case WM_MOUSEMOVE:
        if (tracking_) {
            RaiseMouse(MouseMove, ButtonState(w), ShiftState(w));
        } else {
            const POINT p = CursorInClient();
            auto x = static_cast<float>(p.x);
            auto y = static_cast<float>(p.y);
            MouseEnter.Raise(x, y);
            TRACKMOUSEEVENT tme;
            tme.dwFlags = TME_HOVER | TME_LEAVE;
            tme.hwndTrack = controlWnd_;
            tme.dwHoverTime = kHoverTime;
            TrackMouseEvent(&tme);
            tracking_ = true;
        }
        break;
    case WM_MOUSEHOVER:
        tracking_ = false;
        RaiseMouse(MouseHover, ButtonState(w), ShiftState(container::KeyStateAt::Now));
        break;
    case WM_MOUSELEAVE:
        tracking_ = false;
        MouseLeave.Raise();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        RaiseMouse(MouseDown, ButtonState(w), ShiftState(w));
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        RaiseMouse(DblClick, ButtonState(w), ShiftState(w));
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // The released button, which the key flags no longer carry.
        RaiseMouse(MouseUp, container::ButtonOf(msg), ShiftState(w));
        break;
    }
    case WM_MOUSEWHEEL: {
        UINT lines = 0;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        if (lines == 0) {
            lines = 1;
        }
        const int32_t notches = -(GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
        if (notches != 0) {
            MouseWheel.Raise(notches * static_cast<int32_t>(lines));
        }
        break;
    }
    case WM_KEYDOWN: {
        if (ImmIsIME(GetKeyboardLayout(0)) == 1) {
            if (ShiftState(container::KeyStateAt::Now) != 0) {
                break;
            }
            const int16_t letter = ImeLetter(w, l);
            if (letter >= 'a' && letter <= 'z') {
                ImeStartCompositionEx.Raise(letter);
            }
            break;
        }
        RaiseKey(KeyDown, w);
        break;
    }
    case WM_KEYUP: {
        if (HIMC context = ImmGetContext(hwnd)) {
            ImmReleaseContext(hwnd, context);
            break;
        }
        RaiseKey(KeyUp, w);
        break;
    }
    default:
        break;
    }
}

} // namespace tavorin
