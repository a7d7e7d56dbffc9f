// The window manager's instance, its reset, and the entry points of native input.
#include "platform/user/WindowManager.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/DragDrop.h"
#include "platform/user/Internal.h"

namespace user {

namespace {

// Keeps one window manager per thread, built on first use, and takes in what the desktop reports.
// Reset drops the old instance, builds a new one around a backend and a desktop window, then runs
// the system class registrars; their list and that of the reset handlers are process-wide and
// survive resets. Mouse, key, character and composition input is stamped and appended to the input
// queue in State, while drops, activation, moves, closing and setting changes act at once by
// posting, sending or calling window functions. The wait functions at the end turn absolute due
// times into milliseconds from now.
std::unique_ptr<WindowManager>& InstanceSlot() {
    // The drawing layer's tables come first, so that they outlive the
    // instance when the program ends and its teardown gives objects back.
    thread_local const std::size_t gdiFirst =
        gdi::LiveGdiObjectCount() + gdi::LiveDCCount() + gdi::LiveIconCount();
    (void)gdiFirst;
    thread_local std::unique_ptr<WindowManager> instance;
    return instance;
}

// Being a function-local static, the list is constructed on first call, so a registration made
// during static initialization finds it ready whatever the order of the source files.
std::vector<void (*)()>& SystemClassRegistrars() {
    static std::vector<void (*)()> registrars;
    return registrars;
}

std::vector<void (*)()>& ResetHandlers() {
    static std::vector<void (*)()> handlers;
    return handlers;
}

LRESULT DesktopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT || m == WM_ERASEBKGND || m == WM_NCPAINT) {
        // Validating the whole area settles the paint request; answered without it, the desktop
        // would stay due for painting.
        ValidateRect(h, nullptr);
        return 1;
    }
    return DefWindowProcW(h, m, w, l);
}

void Tearing(State& s) {
    // Silent teardown: the procedures of a finished test may be gone, so no
    // message is sent; only the drawing objects are given back.
    s.windows.ForEach([](uint64_t, Window& w) {
        // The DCs go before the backing bitmap because GDI does not delete a bitmap that is still
        // selected into a DC. The screen DCs and screen bitmap below follow the same order.
        for (HDC dc : w.dcs) {
            DeleteDC(dc);
        }
        w.dcs.clear();
        if (w.backing) {
            DeleteObject(w.backing);
        }
    });
    for (HDC dc : s.screenDCs) {
        DeleteDC(dc);
    }
    if (s.screenBitmap) {
        DeleteObject(s.screenBitmap);
    }
    for (ClipEntry& e : s.clip) {
        if (e.format == CF_BITMAP) {
            DeleteObject(HBITMAP{e.data.value});
        }
    }
    for (auto& [id, cursor] : s.stockCursors) {
        DestroyIcon(cursor);
    }
}

} // namespace

uint64_t NullBackend::Now() {
    using namespace std::chrono;
    // The steady clock never steps back, so due times computed from it stay comparable when the
    // system time is changed. Its starting point is arbitrary: only differences mean anything.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool NullBackend::Wait(std::optional<uint64_t> timeoutMs) {
    // Nothing can wake this backend from outside, so a wait without a limit returns false at once
    // instead of blocking for good.
    if (!timeoutMs) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(*timeoutMs));
    return true;
}

WindowManager::WindowManager() : state_(std::make_unique<State>()) {
    state_->backend = std::make_unique<NullBackend>();
}

WindowManager::~WindowManager() {
    if (state_) {
        CloseMailbox(*state_);
        Tearing(*state_);
    }
}

WindowManager& WindowManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        Reset();
    }
    return *slot;
}

void WindowManager::Reset(std::unique_ptr<Backend> backend) {
    auto& slot = InstanceSlot();
    if (slot) {
        // The handlers run while the old instance is still in the slot. They are skipped when the
        // thread has no instance yet, and the destructor does not run them when the thread ends.
        for (auto handler : ResetHandlers()) {
            handler();
        }
    }
    // unique_ptr empties itself before it runs the destructor, so teardown code must work on the
    // State it is given: a call to Instance() from there would find no instance and start another
    // Reset.
    slot.reset();
    // The slot is filled before the rest of the setup, so that code called from here on, such as a
    // registrar, can use Instance() without entering Reset again.
    slot = std::make_unique<WindowManager>();
    // The given backend must replace the default one before the screen size is read below, since
    // the desktop's rectangle comes from it.
    if (backend) {
        slot->state_->backend = std::move(backend);
    }
    State& s = *slot->state_;
    // The desktop: the root of every top-level window.
    auto desk = std::make_unique<Window>();
    auto cls = std::make_shared<WindowClass>();
    cls->name = u"#32769";
    cls->folded = u"#32769";
    cls->proc = DesktopProc;
    desk->cls = cls;
    gdi::Size screen = s.backend->ScreenSize();
    desk->rect = {0, 0, screen.cx, screen.cy};
    desk->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    desk->proc = DesktopProc;
    desk->created = true;
    // The handle exists only once Add has taken ownership, so a raw pointer is kept to write it
    // back into the window.
    Window* raw = desk.get();
    s.desktop = HWND{s.windows.Add(std::move(desk))};
    raw->handle = s.desktop;
    s.screenBitmap = gdi::CreateBitmapHandle(gdi::Bitmap::Create(1, 1, 32));
    s.currentCursor = LoadCursorW(HINSTANCE{}, IDC_ARROW);
    // Run for each new instance, in order of registration, with the desktop already in place.
    for (auto registrar : SystemClassRegistrars()) {
        registrar();
    }
}

void AddSystemClasses(void (*registrar)()) {
    if (!registrar) {
        return;
    }
    // Kept for later resets and, if this thread already has an instance, also run now. Testing the
    // slot directly avoids creating an instance just for this. Duplicates are not filtered: a
    // function added twice runs twice.
    SystemClassRegistrars().push_back(registrar);
    if (InstanceSlot()) {
        registrar();
    }
}

void AddResetHandler(void (*handler)()) {
    if (handler) {
        ResetHandlers().push_back(handler);
    }
}

Backend& WindowManager::GetBackend() {
    return *state_->backend;
}

namespace {
void Queue(RawInput in) {
    State& s = S();
    // Message times are 32 bits wide, so the value wraps to 0 after about 49.7 days.
    in.time = static_cast<DWORD>(s.Now());
    QueueEntry e;
    e.raw = true;
    e.input = in;
    s.input.push_back(e);
}
} // namespace

void WindowManager::InjectMouseMove(POINT screen) {
    RawInput in;
    in.kind = RawInput::Kind::Move;
    in.pt = screen;
    // The cursor position changes at once, while the move itself waits in the queue.
    state_->cursor = screen;
    Queue(in);
}

void WindowManager::InjectMouseButton(MouseButton button, bool down, POINT screen) {
    RawInput in;
    in.kind = RawInput::Kind::Button;
    in.button = button;
    in.down = down;
    in.pt = screen;
    state_->cursor = screen;
    int vk = button == MouseButton::Left    ? VK_LBUTTON
             : button == MouseButton::Right ? VK_RBUTTON
                                            : VK_MBUTTON;
    // Only the down bit is kept for buttons; unlike keys, they carry no toggle bit.
    state_->asyncKeys[vk] = down ? 0x80 : 0;
    Queue(in);
}

void WindowManager::InjectMouseWheel(int delta, POINT screen) {
    RawInput in;
    in.kind = RawInput::Kind::Wheel;
    in.delta = delta;
    in.pt = screen;
    Queue(in);
}

void WindowManager::InjectMouseExit() {
    RawInput in;
    in.kind = RawInput::Kind::Exit;
    // The exit has no point of its own, so it takes the last one a move or button reported; the
    // wheel does not update it.
    in.pt = state_->cursor;
    Queue(in);
}

void WindowManager::InjectKey(int vk, int scan, bool down, bool extended,
                              std::optional<std::u16string> typed) {
    // Keeps the index into the key table within 0 to 255.
    vk &= 0xFF;
    RawInput in;
    in.kind = RawInput::Kind::Key;
    in.vk = vk;
    in.scan = scan ? scan : static_cast<int>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
    in.down = down;
    in.extended = extended;
    in.typed = std::move(typed);
    BYTE& k = state_->asyncKeys[vk];
    // Bit 0 is the toggle and 0x80 means down. The toggle flips only when the key goes from up to
    // down, so auto-repeat leaves it alone: from 0x00, a press gives 0x81, a repeat keeps 0x81,
    // the release gives 0x01 and the next press 0x80.
    if (down && !(k & 0x80)) {
        k ^= 1;
    }
    k = static_cast<BYTE>((k & 1) | (down ? 0x80 : 0));
    Queue(in);
}

void WindowManager::SetToggleKey(int vk, bool on) {
    vk &= 0xFF;
    // Nothing is queued, so both tables are set here. The down bit is preserved: 0x81 switched off
    // becomes 0x80.
    for (BYTE* table : {state_->keys, state_->asyncKeys}) {
        table[vk] = static_cast<BYTE>((table[vk] & 0x80) | (on ? 1 : 0));
    }
}

void WindowManager::InjectChar(char16_t ch) {
    RawInput in;
    in.kind = RawInput::Kind::Char;
    // One UTF-16 unit per call: a character such as U+1F600 takes two, 0xD83D and then 0xDE00.
    in.ch = ch;
    Queue(in);
}

void WindowManager::InjectImeStart() {
    RawInput in;
    in.kind = RawInput::Kind::ImeStart;
    Queue(in);
}

void WindowManager::InjectDropFiles(const std::vector<std::u16string>& files, POINT screen) {
    HWND target = HitTestPoint(screen);
    // Climbs from the window hit through its parents to the first that accepts files or has a drop
    // target. Reaching the desktop, a dead window or the end of a top-level window's chain drops
    // the files silently.
    while (target) {
        Window* w = state_->FindLive(target);
        if (!w || target == state_->desktop) {
            return;
        }
        if ((w->exStyle & WS_EX_ACCEPTFILES) || HasDropTarget(target)) {
            break;
        }
        target = w->IsChild() ? w->parent : HWND{};
    }
    if (!target) {
        return;
    }
    POINT at = screen;
    ScreenToClient(target, &at);
    const std::vector<uint8_t> bytes = DropFilesBlock(files, at);
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    GlobalUnlock(block);
    // The block travels with the message; by Win32 convention the receiver frees it with
    // DragFinish.
    PostMessageW(target, WM_DROPFILES, static_cast<WPARAM>(block.value), 0);
}

void WindowManager::InjectActivate(HWND topLevel) {
    State& s = *state_;
    if (!topLevel) {
        if (s.active) {
            ActivateTopLevel(HWND{}, WA_INACTIVE, ActivationSource::Desktop);
        }
        return;
    }
    Window* w = s.FindUsable(topLevel);
    if (!w || !IsTopLevel(*w) || !(w->style & WS_VISIBLE)) {
        return; // gone or hidden meanwhile
    }
    if (CanActivate(topLevel)) {
        if (s.active != topLevel) {
            ActivateTopLevel(topLevel, WA_ACTIVE, ActivationSource::Desktop);
        }
        return;
    }
    // The desktop chose a window that does not take the activation: a popup
    // that never activates, or a window disabled under its dialog. The
    // activation goes (or stays) where it belongs, and the desktop is asked,
    // once, to follow.
    HWND target = (w->style & WS_DISABLED) ? EnabledPopupOf(topLevel) : HWND{};
    if (!target && s.FindLive(s.active) && IsWindowVisible(s.active)) {
        target = s.active;
    }
    if (!target) {
        if (w->style & WS_DISABLED) {
            return;
        }
        target = w->owner && CanActivate(w->owner) ? w->owner : HWND{};
    }
    if (!target) {
        return;
    }
    if (w->style & WS_DISABLED) {
        SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Say A is disabled under dialog B, B is active and the desktop picks A. If EnabledPopupOf
    // gives B, A is raised without activation, and as B is already active there is no state to
    // change, so the backend is told directly. Otherwise ActivateTopLevel makes the switch.
    if (s.active != target) {
        ActivateTopLevel(target, WA_ACTIVE, ActivationSource::Program);
    } else {
        s.backend->WindowActivated(target);
    }
}

void WindowManager::InjectSettingChange(WPARAM what) {
    // The list is a copy, so handlers may create or destroy windows during the loop without
    // upsetting it.
    for (HWND t : TopLevelWindows()) {
        SendMessageW(t, WM_SETTINGCHANGE, what, 0);
    }
}

void WindowManager::InjectWindowMoved(HWND topLevel, POINT screen) {
    Window* w = state_->FindLive(topLevel);
    // A report of the position already held is ignored, so it causes no further SetWindowPos.
    if (!w || !IsTopLevel(*w) || (w->rect.left == screen.x && w->rect.top == screen.y)) {
        return;
    }
    SetWindowPos(topLevel, HWND{}, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowManager::InjectClose(HWND topLevel) {
    // Posted as the system menu's close command, so this returns before the window reacts, and its
    // procedure may still refuse.
    PostMessageW(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {
std::optional<uint64_t> FromNow(State& s, std::optional<uint64_t> due) {
    if (!due) {
        return std::nullopt;
    }
    uint64_t now = s.Now();
    // The values are unsigned, so an overdue time must give 0 instead of wrapping to a huge wait:
    // due 1500 at 1200 gives 300, due 1000 gives 0.
    return *due > now ? *due - now : 0;
}
} // namespace

std::optional<uint64_t> WindowManager::NextDueIn() {
    State& s = *state_;
    std::optional<uint64_t> due = NextTimerDue();
    // The hover time counts only while a window is tracked with TME_HOVER; the earlier of it and
    // the next timer wins.
    if (s.tracking.hwnd && (s.tracking.flags & TME_HOVER)) {
        due = due ? std::min(*due, s.tracking.hoverDue) : s.tracking.hoverDue;
    }
    return FromNow(s, due);
}

std::optional<uint64_t> WindowManager::NextBlinkIn() {
    return FromNow(*state_, NextCaretDue());
}

std::optional<uint64_t> WaitLimit() {
    WindowManager& wm = WindowManager::Instance();
    std::optional<uint64_t> due = wm.NextDueIn();
    // With a timer due in 300 ms and a blink in 120, a backend that wakes for blinks waits 120 and
    // any other 300. No value means there is no time limit.
    if (S().backend->WakesForBlinks()) {
        if (auto blink = wm.NextBlinkIn()) {
            due = due ? std::min(*due, *blink) : *blink;
        }
    }
    return due;
}

bool WindowManager::HasPending() {
    State& s = *state_;
    HWND found;
    // The search for a window to paint comes last, so it runs only when nothing else is waiting;
    // the handle it finds is not used.
    return !s.posted.empty() || !s.input.empty() || s.quit || HasPostedWork(s) || FindPaintWindow(HWND{}, found);
}

uint64_t WindowManager::MessagesDelivered() const {
    return state_->delivered;
}

HBITMAP WindowManager::BackingBitmap(HWND topLevel) {
    Window* w = state_->FindLive(topLevel);
    // The window keeps ownership of the bitmap, which teardown deletes, so callers must not delete
    // it.
    return w && IsTopLevel(*w) ? w->backing : HBITMAP{};
}

void WindowManager::SetPresentListener(std::function<void(HWND)> listener) {
    state_->presented = std::move(listener);
}

std::vector<HWND> WindowManager::TopLevelWindows() {
    Window* d = state_->Find(state_->desktop);
    return d ? d->children : std::vector<HWND>{};
}

} // namespace user
