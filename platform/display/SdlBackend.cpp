#include "platform/display/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/Text.h"
#include "platform/display/X11Desktop.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/WindowManager.h"

namespace display {

namespace {

using user::NativeShow;
using user::WindowManager;

// How long the desktop's focus events count as answers to a focus request.
constexpr uint64_t kRequestAnswerMs = 1000;
// A focus loss that no gain of one of our windows follows within this time
// deactivates the program.
constexpr uint64_t kDeactivateAfterMs = 100;
// While SDL holds a mouse button, how often the server is asked whether it
// still does (a release may have gone to no window of ours).
constexpr uint64_t kHeldButtonCheckMs = 40;

// A window that no window manager manages or focuses: popups that never
// activate, and captionless popups first shown without activation.
bool IsPopupWindow(HWND hwnd, NativeShow how) {
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    // Only windows that never take the activation (lists, menus, tips) are
    // left unmanaged; a tool window that can be activated is a managed one.
    if (ex & WS_EX_NOACTIVATE) {
        return true;
    }
    return how == NativeShow::ShowNoActivate && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

// The SDL events waiting in the queue, in order (at most `max`).
std::vector<SDL_Event> Waiting(int max) {
    std::vector<SDL_Event> events(static_cast<std::size_t>(max));
    int n = SDL_PeepEvents(events.data(), max, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    events.resize(static_cast<std::size_t>(std::max(0, n)));
    return events;
}

// The text SDL typed with the key-down just taken: the text input that comes
// right after it in the queue, taken out of the queue.
std::optional<std::u16string> TakeTypedText() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        next.type != SDL_TEXTINPUT) {
        return std::nullopt;
    }
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return base::Utf8ToUtf16(next.text.text);
}

int VkOf(SDL_Keycode k, bool& extended) {
    extended = false;
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_KP_ENTER:
        extended = true;
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
        return VK_CONTROL;
    case SDLK_RCTRL:
        extended = true;
        return VK_CONTROL;
    case SDLK_LALT:
        return VK_MENU;
    case SDLK_RALT:
        extended = true;
        return VK_MENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_LEFT:
        extended = true;
        return VK_LEFT;
    case SDLK_RIGHT:
        extended = true;
        return VK_RIGHT;
    case SDLK_UP:
        extended = true;
        return VK_UP;
    case SDLK_DOWN:
        extended = true;
        return VK_DOWN;
    case SDLK_HOME:
        extended = true;
        return VK_HOME;
    case SDLK_END:
        extended = true;
        return VK_END;
    case SDLK_PAGEUP:
        extended = true;
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        extended = true;
        return VK_NEXT;
    case SDLK_INSERT:
        extended = true;
        return VK_INSERT;
    case SDLK_DELETE:
        extended = true;
        return VK_DELETE;
    case SDLK_APPLICATION:
        extended = true;
        return VK_APPS;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        extended = true;
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    default:
        return 0;
    }
}

// Keys whose characters arrive as SDL text input (so they are not translated here).
bool MakesText(int vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE ||
           (vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= VK_OEM_7) ||
           (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR);
}

SDL_SystemCursor SystemCursorOf(UINT_PTR id) {
    switch (id) {
    case IDC_IBEAM:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT:
        return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_APPSTARTING:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_CROSS:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO:
        return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND:
        return SDL_SYSTEM_CURSOR_HAND;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// SDL tells of every X event it reads (an SDL_SYSWMEVENT, sent before it
// reads the event itself); of these only the presses of a button that SDL
// holds down already are kept. SDL takes such a press for nothing (its
// button's release never reached SDL, see MendLostReleases): the backend
// passes it on itself, in its place among the other events.
int KeepPressesSdlDrops(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) {
        return 1;
    }
    int button = 0, x = 0, y = 0;
    bool dropped =
        x11::PressOf(*e, button, x, y) && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button));
    return dropped ? 1 : 0;
}

user::MouseButton ButtonOf(int sdlButton) {
    return sdlButton == SDL_BUTTON_RIGHT    ? user::MouseButton::Right
           : sdlButton == SDL_BUTTON_MIDDLE ? user::MouseButton::Middle
                                            : user::MouseButton::Left;
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create() {
    // SDL keeps the handler it finds as it starts and puts it back as it
    // quits, before it closes its connections: a failure that comes back
    // then (its wake-up sent to a window just destroyed) meets ours too.
    x11::HandleServerErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The windows' surfaces are the X server's own images (no renderer in
    // between), so that a present sends only the rectangles that changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A window closed by the desktop (its window manager's close, Alt+F4
    // there) asks as every close does; SDL would end the program when it was
    // the last window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(KeepPressesSdlDrops, nullptr);
    x11::HandleServerErrors();
    SDL_StartTextInput();
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->start_ = SDL_GetTicks64();
    const char* window = std::getenv("FERLAN_SCREENSHOT_WINDOW");
    const char* path = std::getenv("FERLAN_SCREENSHOT_PNG");
    if (window && path && *path) {
        const char* delay = std::getenv("FERLAN_SCREENSHOT_DELAY");
        b->shotWindow_ = window;
        b->shotPath_ = path;
        b->shotAt_ = b->start_ + static_cast<uint64_t>(delay ? std::strtoull(delay, nullptr, 10) : 2000);
    }
    return b;
}

SdlBackend::~SdlBackend() {
    for (auto& [h, n] : natives_) {
        Drop(n);
    }
    for (auto& [h, c] : cursors_) {
        SDL_FreeCursor(c);
    }
    SDL_StopTextInput();
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

uint64_t SdlBackend::Now() {
    return SDL_GetTicks64();
}

void SdlBackend::Poll() {
    // The desktop's events are read once, right after the check for lost
    // releases, so that what the check saw is what SDL then reads.
    MendLostReleases();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Handle(e);
    }
    // Focus moving between our own windows comes as a loss and a gain: only
    // a loss that no gain follows soon deactivates the program.
    if (deactivateAt_ && Now() >= *deactivateAt_) {
        deactivateAt_.reset();
        if (!SDL_GetKeyboardFocus()) {
            ReleaseHeldKeys({});
            requested_ = HWND{};
            WindowManager::Instance().InjectActivate(HWND{});
        }
    }
    if (shotAt_ && Now() >= *shotAt_) {
        Screenshot();
    }
}

bool SdlBackend::Wait(std::optional<uint64_t> timeoutMs) {
    uint64_t limit = timeoutMs ? *timeoutMs : 500;
    if (deactivateAt_) {
        uint64_t now = Now();
        limit = std::min<uint64_t>(limit, *deactivateAt_ > now ? *deactivateAt_ - now : 0);
    }
    if (shotAt_) {
        uint64_t now = Now();
        limit = std::min<uint64_t>(limit, *shotAt_ > now ? *shotAt_ - now : 0);
    }
    if (HeldButtons()) {
        // While SDL holds a button the desktop's events are waited for here,
        // not inside SDL: a press that comes next meets MendLostReleases
        // before SDL reads it.
        SDL_Window* w = EventWindow();
        if (w && x11::IsX11(w)) {
            if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
                x11::WaitForEvents(w, static_cast<int>(std::min(limit, kHeldButtonCheckMs)));
            }
            Poll();
            return true;
        }
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(limit, 0x7FFFFFFF)))) {
        Handle(e);
    }
    Poll();
    return true;
}

void SdlBackend::Wake() {
    // An event of no kind of ours ends SDL's wait; Handle passes it over.
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

SdlBackend::Native* SdlBackend::Ensure(HWND hwnd, NativeShow how) {
    auto it = natives_.find(hwnd);
    if (it != natives_.end()) {
        return &it->second;
    }
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (IsPopupWindow(hwnd, how)) {
        flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    } else if (ex & WS_EX_TOOLWINDOW) {
        // Of the utility type, and (as every owned window) transient for its owner.
        flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    }
    if (ex & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    std::string title = base::Utf16ToUtf8(GetWindowTextOf(hwnd));
    Native n;
    n.width = std::max(1, r.Width());
    n.height = std::max(1, r.Height());
    n.window = SDL_CreateWindow(title.c_str(), r.left, r.top, n.width, n.height, flags);
    if (!n.window) {
        std::fprintf(stderr, "SDL window failed: %s\n", SDL_GetError());
        return nullptr;
    }
    // A region given before the window first showed.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd, region) != ERROR) {
        x11::SetShape(n.window, gdi::RegionFromHandle(region));
    }
    DeleteObject(region);
    return &natives_.emplace(hwnd, n).first->second;
}

void SdlBackend::Drop(Native& n) {
    if (n.window)
        SDL_DestroyWindow(n.window);
    n = Native{};
}

HWND SdlBackend::FromWindow(SDL_Window* window) const {
    for (auto& [h, n] : natives_) {
        if (window && n.window == window) {
            return h;
        }
    }
    return HWND{};
}

HWND SdlBackend::FromWindowId(uint32_t id) const {
    for (auto& [h, n] : natives_) {
        if (n.window && SDL_GetWindowID(n.window) == id) {
            return h;
        }
    }
    return HWND{};
}

void SdlBackend::WindowShown(HWND hwnd, NativeShow how) {
    if (how == NativeShow::Hide) {
        auto it = natives_.find(hwnd);
        if (it != natives_.end() && it->second.shown) {
            // Without a window manager the X focus of a window taken off the
            // screen goes nowhere: when it is not the active window (whose
            // successor the window manager activates next), the focus goes
            // back to the active one first.
            HWND active = GetActiveWindow();
            if (active != hwnd && x11::HasInputFocus(it->second.window)) {
                RequestFocus(active, true);
            }
            SDL_HideWindow(it->second.window);
            it->second.shown = false;
            stack_.erase(std::remove(stack_.begin(), stack_.end(), hwnd), stack_.end());
        }
        return;
    }
    Native* n = Ensure(hwnd, how);
    if (!n) {
        return;
    }
    std::string title = base::Utf16ToUtf8(GetWindowTextOf(hwnd));
    SDL_SetWindowTitle(n->window, title.c_str());
    auto owner = natives_.find(GetWindow(hwnd, GW_OWNER));
    x11::SetOwner(n->window, owner != natives_.end() ? owner->second.window : nullptr);
    bool quiet = how == NativeShow::ShowNoActivate;
    if (quiet != n->noFocusOnMap) {
        x11::SetFocusOnMap(n->window, !quiet);
        n->noFocusOnMap = quiet;
    }
    if (!n->shown) {
        SDL_ShowWindow(n->window);
        n->shown = true;
        stack_.insert(stack_.begin(), hwnd);
    }
    if (quiet && x11::HasInputFocus(n->window)) {
        // Without a window manager SDL gives every window it maps the
        // keyboard focus: it goes back to the active window, and the events
        // of this detour are ours.
        HWND active = GetActiveWindow();
        auto back = natives_.find(active);
        if (back != natives_.end() && back->second.shown && active != hwnd) {
            RequestFocus(active, true);
        } else {
            requested_ = hwnd;
            requestUntil_ = Now() + kRequestAnswerMs;
        }
    }
    RepaintIfPainted(hwnd);
}

void SdlBackend::WindowMoved(HWND hwnd, gdi::Rect screen) {
    auto it = natives_.find(hwnd);
    if (it == natives_.end()) {
        return;
    }
    Native& n = it->second;
    SDL_SetWindowPosition(n.window, screen.left, screen.top);
    int w = std::max(1, screen.Width()), h = std::max(1, screen.Height());
    if (w != n.width || h != n.height) {
        SDL_SetWindowSize(n.window, w, h);
        n.width = w;
        n.height = h;
    }
}

void SdlBackend::WindowShaped(HWND hwnd, const gdi::Region* region) {
    auto it = natives_.find(hwnd);
    if (it != natives_.end()) {
        x11::SetShape(it->second.window, region);
    }
}

void SdlBackend::WindowDestroyed(HWND hwnd) {
    auto it = natives_.find(hwnd);
    if (it != natives_.end()) {
        Drop(it->second);
        natives_.erase(it);
    }
    stack_.erase(std::remove(stack_.begin(), stack_.end(), hwnd), stack_.end());
    if (requested_ == hwnd) {
        requested_ = HWND{};
    }
}

void SdlBackend::WindowActivated(HWND hwnd) {
    if (hwnd) {
        RequestFocus(hwnd, false);
    }
}

void SdlBackend::RequestFocus(HWND hwnd, bool force) {
    auto it = natives_.find(hwnd);
    if (it == natives_.end() || !it->second.window || !it->second.shown) {
        return;
    }
    SDL_Window* w = it->second.window;
    uint64_t now = Now();
    bool pending = requested_ && now < requestUntil_;
    if (!force && !pending && SDL_GetKeyboardFocus() == w) {
        return; // the desktop shows it so already
    }
    requested_ = hwnd;
    requestUntil_ = now + kRequestAnswerMs;
    if (x11::IsX11(w)) {
        // The X focus goes straight to the window, with or without a window
        // manager; the stacking is WindowsStacked's.
        SDL_SetWindowInputFocus(w);
    } else {
        SDL_RaiseWindow(w);
    }
}

void SdlBackend::WindowsStacked(const std::vector<HWND>& frontmostFirst) {
    std::vector<HWND> wanted;
    for (HWND h : frontmostFirst) {
        auto it = natives_.find(h);
        if (it != natives_.end() && it->second.shown) {
            wanted.push_back(h);
        }
    }
    // The windows behind that are in their place already stay untouched; the
    // ones in front of them are raised, the backmost first.
    std::size_t same = 0;
    while (same < wanted.size() && same < stack_.size() &&
           wanted[wanted.size() - 1 - same] == stack_[stack_.size() - 1 - same]) {
        ++same;
    }
    std::vector<SDL_Window*> raise;
    for (std::size_t i = 0; i + same < wanted.size(); ++i) {
        raise.push_back(natives_[wanted[i]].window);
    }
    if (!raise.empty()) {
        x11::RaiseInOrder(raise);
    }
    stack_ = wanted;
}

void SdlBackend::FocusGained(HWND hwnd) {
    if (requested_) {
        if (hwnd == requested_) {
            requested_ = HWND{};
            return;
        }
        if (Now() < requestUntil_) {
            return; // the desktop still carrying out an earlier request of ours
        }
        requested_ = HWND{};
    }
    if (hwnd != GetActiveWindow()) {
        WindowManager::Instance().InjectActivate(hwnd);
    }
}

void SdlBackend::KeyEvent(const SDL_Event& e) {
    bool extended = false;
    int vk = VkOf(e.key.keysym.sym, extended);
    if (!vk) {
        return;
    }
    int scan = static_cast<int>(e.key.keysym.scancode);
    WindowManager& wm = WindowManager::Instance();
    if (e.type == SDL_KEYDOWN) {
        if (!e.key.repeat && down_.count(scan)) {
            return; // SDL pressing again a key held while the focus moved
        }
        down_[scan] = Key{vk, extended};
        // The text SDL typed with the key is the key's: its characters come
        // when the key is translated, so a key that a hook swallows types
        // nothing. With Ctrl or Alt, and for keys that type no text, the
        // window manager makes the character itself, as headless (Alt+E is
        // the access key 'e', Ctrl+A the control character 1), and SDL's text
        // for the key is dropped.
        std::optional<std::u16string> typed = TakeTypedText();
        bool ctrlOrAlt = (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        if (!MakesText(vk) || ctrlOrAlt) {
            typed.reset();
        } else if (!typed) {
            typed.emplace(); // no text with it (a dead key): it types nothing
        }
        wm.InjectKey(vk, 0, true, extended, std::move(typed));
        return;
    }
    // SDL releases every held key before it reports a focus loss: such a
    // release waits until it is known where the focus went.
    for (const SDL_Event& next : Waiting(64)) {
        if (next.type == SDL_KEYUP) {
            continue;
        }
        if (next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
            down_.count(scan)) {
            heldUps_.push_back(scan);
            return;
        }
        break;
    }
    down_.erase(scan);
    wm.InjectKey(vk, 0, false, extended);
}

void SdlBackend::ReleaseHeldKeys(const std::vector<int>& stillDown) {
    std::vector<int> ups;
    ups.swap(heldUps_);
    for (int scan : ups) {
        if (std::find(stillDown.begin(), stillDown.end(), scan) != stillDown.end()) {
            continue;
        }
        auto it = down_.find(scan);
        if (it == down_.end()) {
            continue;
        }
        Key k = it->second;
        down_.erase(it);
        WindowManager::Instance().InjectKey(k.vk, 0, false, k.extended);
    }
}

uint32_t SdlBackend::HeldButtons() {
    return SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK);
}

SDL_Window* SdlBackend::EventWindow() const {
    for (SDL_Window* w : {SDL_GetMouseFocus(), SDL_GetKeyboardFocus()}) {
        if (w && FromWindow(w)) {
            return w;
        }
    }
    for (const auto& [h, n] : natives_) {
        if (n.window && n.shown) {
            return n.window;
        }
    }
    return nullptr;
}

// SDL keeps a mouse button down until a release of it reaches one of its
// windows. The server sends the release to the window that holds the
// pointer, and SDL lets go of the pointer early at times (after a press in a
// window other than the one with the keyboard focus, or when the focus moves
// while the button is down): a release away from our windows then goes to
// another program or the desktop, and SDL takes the next press of the button
// for nothing and its release for the end of the old drag, so that click is
// lost. While SDL holds a button, the server is asked whether it does too: a
// button the server has up with no release of it waiting, or with a press of
// it waiting first, was released unseen; that release is given back to SDL,
// at the place where the pointer is now.
bool SdlBackend::MendLostReleases() {
    uint32_t held = HeldButtons();
    if (!held) {
        return false;
    }
    SDL_Window* w = EventWindow();
    x11::PointerNow now;
    if (!w || !x11::QueryPointer(w, now)) {
        return false;
    }
    bool mended = false;
    for (int b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_RIGHT; ++b) {
        if (!(held & SDL_BUTTON(b))) {
            continue;
        }
        // SDL's numbers of these three buttons are the server's.
        x11::ButtonQueued first = x11::FirstButtonQueued(w, b);
        if (first == x11::ButtonQueued::Press || (first == x11::ButtonQueued::Nothing && !now.down[b])) {
            x11::PutBackRelease(w, b, now.x, now.y);
            mendedUps_[b] = POINT{now.x, now.y};
            mended = true;
        }
    }
    return mended;
}

void SdlBackend::Repaint(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    Present(hwnd, {0, 0, r.Width(), r.Height()});
}

void SdlBackend::RepaintIfPainted(HWND hwnd) {
    // A window that has yet to paint (just shown, or with a paint pending)
    // shows when it has painted: its paint presents the whole backing, and
    // until then the server leaves the place as it was. An unpainted backing
    // (black) never reaches the screen.
    if (!GetUpdateRect(hwnd, nullptr, FALSE)) {
        Repaint(hwnd);
    }
}

void SdlBackend::Present(HWND hwnd, gdi::Rect dirty) {
    auto it = natives_.find(hwnd);
    if (it == natives_.end() || !it->second.window) {
        return;
    }
    Native& n = it->second;
    HBITMAP backing = WindowManager::Instance().BackingBitmap(hwnd);
    gdi::Bitmap* pixels = backing ? gdi::BitmapFromHandle(backing) : nullptr;
    if (!pixels || pixels->BitsPerPixel() != 32 || pixels->Width() != n.width || pixels->Height() != n.height) {
        return;
    }
    // Only the changed pixels go to the server. SDL's surface has the size
    // SDL gives the window now; while a resize is on its way the two differ,
    // and the whole window goes again when SDL's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(n.window);
    if (!surface) {
        return;
    }
    gdi::Rect r = dirty.Intersect({0, 0, pixels->Width(), pixels->Height()}).Intersect({0, 0, surface->w, surface->h});
    if (r.IsEmpty()) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.top) * surface->pitch +
               static_cast<std::ptrdiff_t>(r.left) * surface->format->BytesPerPixel;
    const uint8_t* from = pixels->Row(r.top) + static_cast<std::ptrdiff_t>(r.left) * 4;
    SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, from, pixels->Stride(),
                      surface->format->format, to, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_Rect changed{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateWindowSurfaceRects(n.window, &changed, 1);
}

void SdlBackend::Handle(const SDL_Event& e) {
    WindowManager& wm = WindowManager::Instance();
    auto screenPoint = [&](uint32_t windowId, int x, int y) {
        HWND h = FromWindowId(windowId);
        if (!h) {
            // SDL's place is relative to a window it no longer names (the
            // pointer is over none of ours): the server tells where it is.
            return ServerPointerPos();
        }
        RECT r{};
        GetWindowRect(h, &r);
        return POINT{r.left + x, r.top + y};
    };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        wm.InjectMouseMove(screenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        user::MouseButton b = ButtonOf(e.button.button);
        POINT p = screenPoint(e.button.windowID, e.button.x, e.button.y);
        auto mended = mendedUps_.find(e.button.button);
        if (mended != mendedUps_.end()) {
            if (e.type == SDL_MOUSEBUTTONUP) {
                p = mended->second; // a release given back, where it was seen to be
            }
            mendedUps_.erase(mended);
        }
        wm.InjectMouseMove(p);
        wm.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, p);
        break;
    }
    case SDL_SYSWMEVENT: {
        // A press that SDL drops: the release before it was lost, and both
        // are passed on here, at the press's place.
        int button = 0;
        POINT p{};
        if (x11::PressOf(e, button, p.x, p.y)) {
            mendedUps_.erase(button);
            wm.InjectMouseMove(p);
            wm.InjectMouseButton(ButtonOf(button), false, p);
            wm.InjectMouseButton(ButtonOf(button), true, p);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        POINT p;
        GetCursorPos(&p);
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y) {
            wm.InjectMouseWheel(y * WHEEL_DELTA, p);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        KeyEvent(e);
        break;
    case SDL_TEXTINPUT: {
        composing_ = false;
        for (char16_t c : base::Utf8ToUtf16(e.text.text)) {
            wm.InjectChar(c);
        }
        break;
    }
    case SDL_TEXTEDITING:
        if (e.edit.text[0] && !composing_) {
            composing_ = true;
            user::SetImeOpen(true);
            wm.InjectImeStart();
        } else if (!e.edit.text[0]) {
            composing_ = false;
        }
        break;
    case SDL_DROPFILE: {
        if (e.drop.file) {
            POINT p;
            GetCursorPos(&p);
            wm.InjectDropFiles({base::Utf8ToUtf16(e.drop.file)}, p);
            SDL_free(e.drop.file);
        }
        break;
    }
    case SDL_WINDOWEVENT: {
        HWND h = FromWindowId(e.window.windowID);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            SDL_Keymod mod = SDL_GetModState();
            wm.SetToggleKey(VK_CAPITAL, (mod & KMOD_CAPS) != 0);
            wm.SetToggleKey(VK_NUMLOCK, (mod & KMOD_NUM) != 0);
            deactivateAt_.reset();
            // SDL presses again, right after the gain, every key still held:
            // a release held back for one of them was made up.
            std::vector<int> stillDown;
            for (const SDL_Event& next : Waiting(64)) {
                if (next.type != SDL_KEYDOWN) {
                    break;
                }
                stillDown.push_back(static_cast<int>(next.key.keysym.scancode));
            }
            ReleaseHeldKeys(stillDown);
            if (h) {
                FocusGained(h);
            }
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (h) {
                deactivateAt_ = Now() + kDeactivateAfterMs;
            }
            break;
        case SDL_WINDOWEVENT_LEAVE:
            wm.InjectMouseExit();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (h) {
                wm.InjectClose(h);
            }
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (h) {
                wm.InjectWindowMoved(h, {e.window.data1, e.window.data2});
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Uncovered, or SDL's surface made anew at the window's new size:
            // the whole window goes to the server again.
            if (h) {
                RepaintIfPainted(h);
            }
            break;
        default:
            break;
        }
        break;
    }
    case SDL_DISPLAYEVENT:
        wm.InjectSettingChange(SPI_SETWORKAREA_NOTIFY);
        break;
    case SDL_QUIT:
        // Only a termination signal comes so (a window's close comes as its
        // WM_CLOSE): the program is being ended from outside.
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

void SdlBackend::SetCursor(HCURSOR cursor) {
    if (!cursor) {
        return;
    }
    auto it = cursors_.find(cursor.value);
    SDL_Cursor* c = it != cursors_.end() ? it->second : nullptr;
    if (!c) {
        UINT_PTR id = user::StockCursorId(cursor);
        if (id) {
            c = SDL_CreateSystemCursor(SystemCursorOf(id));
        } else {
            ICONINFO info;
            if (GetIconInfo(cursor, &info)) {
                gdi::Bitmap* color = info.hbmColor ? gdi::BitmapFromHandle(info.hbmColor) : nullptr;
                if (color && color->BitsPerPixel() == 32) {
                    SDL_Surface* s =
                        SDL_CreateRGBSurfaceWithFormatFrom(color->Row(0), color->Width(), color->Height(), 32,
                                                           color->Stride(), SDL_PIXELFORMAT_ARGB8888);
                    if (s) {
                        c = SDL_CreateColorCursor(s, static_cast<int>(info.xHotspot),
                                                  static_cast<int>(info.yHotspot));
                        SDL_FreeSurface(s);
                    }
                }
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
            }
        }
        if (!c) {
            return; // a cursor that cannot be made keeps the pointer as it is
        }
        cursors_[cursor.value] = c;
    }
    SDL_SetCursor(c);
}

void SdlBackend::SetCursorPos(POINT p) {
    SDL_WarpMouseGlobal(p.x, p.y);
}

std::optional<POINT> SdlBackend::CursorPosOutside() {
    // Over one of our windows (or captured by one) SDL reports every move;
    // outside them the X server is asked (one round trip), since SDL's own
    // global position is what it last saw of the pointer over its windows.
    if (SDL_GetMouseFocus()) {
        return std::nullopt;
    }
    return ServerPointerPos();
}

POINT SdlBackend::ServerPointerPos() const {
    int x = 0, y = 0;
    for (auto& [h, n] : natives_) {
        if (x11::PointerPosition(n.window, x, y)) {
            return POINT{x, y};
        }
    }
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

gdi::Size SdlBackend::ScreenSize() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) {
        return {1280, 1024};
    }
    return {r.w, r.h};
}

gdi::Rect SdlBackend::WorkArea() {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
        return user::Backend::WorkArea();
    }
    return gdi::Rect::FromSize(r.x, r.y, r.w, r.h);
}

namespace {

// The desktop's text ends its lines with LF, the program's with CR LF (the
// grid's clipboard rows, multi-line edits): the line ends are turned at the
// edge, both ways, and a lone CR is left as it is.
std::u16string WithCrLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            out.push_back(u'\r');
        }
        out.push_back(text[i]);
    }
    return out;
}

std::u16string WithLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::u16string FromDesktopText(std::string_view utf8) {
    return WithCrLf(base::Utf8ToUtf16(utf8));
}

std::string ToDesktopText(std::u16string_view text) {
    return base::Utf16ToUtf8(WithLf(text));
}

std::optional<std::u16string> SdlBackend::ClipboardText() {
    if (!SDL_HasClipboardText()) {
        return std::nullopt;
    }
    char* text = SDL_GetClipboardText();
    if (!text) {
        return std::nullopt;
    }
    std::u16string out = FromDesktopText(text);
    SDL_free(text);
    return out;
}

void SdlBackend::SetClipboardText(const std::u16string& text) {
    SDL_SetClipboardText(ToDesktopText(text).c_str());
}

void SdlBackend::SetTextInputRect(gdi::Rect screen) {
    HWND active = GetActiveWindow();
    RECT r{};
    if (active) {
        GetWindowRect(active, &r);
    }
    SDL_Rect rect{screen.left - r.left, screen.top - r.top, screen.Width(), screen.Height()};
    SDL_SetTextInputRect(&rect);
}

void SdlBackend::Screenshot() {
    std::u16string name = base::Utf8ToUtf16(shotWindow_);
    for (HWND h : WindowManager::Instance().TopLevelWindows()) {
        if (IsWindowVisible(h) && GetWindowTextOf(h) == name) {
            HBITMAP b = WindowManager::Instance().BackingBitmap(h);
            if (b && gdi::WritePng(b, shotPath_, gdi::PngAlpha::Opaque)) {
                std::fprintf(stderr, "screenshot of \"%s\" written to %s\n", shotWindow_.c_str(),
                             shotPath_.c_str());
            } else {
                std::fprintf(stderr, "screenshot could not be written to %s\n", shotPath_.c_str());
            }
            shotAt_.reset();
            PostQuitMessage(0);
            return;
        }
    }
    if (Now() > *shotAt_ + 10000) {
        std::fprintf(stderr, "no window \"%s\" to take a screenshot of\n", shotWindow_.c_str());
        shotAt_.reset();
        PostQuitMessage(1);
    }
}

} // namespace display
