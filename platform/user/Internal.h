// The window manager's state and the helpers its files share (not for use
// outside platform/user).
//
// Every Window* obtained from State::Find is valid only until the next
// message is sent: a handler may destroy other windows. Code that sends keeps
// handles and looks the window up again afterwards.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/gdi/Region.h"
#include "platform/user/Backend.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

namespace user {

struct WindowClass {
    std::u16string name;
    std::u16string folded; // upper case, for lookups
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor;
    HBRUSH background;
    HICON icon;
    HICON iconSmall;
};

struct SubclassLink {
    uint64_t token = 0;
    SUBCLASSPROC proc = nullptr; // comctl-style links
    UINT_PTR id = 0;
    DWORD_PTR refData = 0;
    Subclass::Handler handler; // user::Subclass links
    bool removed = false;
};

enum class ShowState { Normal, Minimized, Maximized };

struct Window {
    HWND handle;
    std::shared_ptr<WindowClass> cls;
    HWND parent; // the desktop for top-level windows
    HWND owner;
    std::vector<HWND> children; // frontmost first
    DWORD style = 0;
    DWORD exStyle = 0;
    gdi::Rect rect; // in the parent's client coordinates (screen for top-level)
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    WNDPROC proc = nullptr;
    std::vector<std::shared_ptr<SubclassLink>> links; // oldest first
    std::map<std::u16string, HANDLE> props;
    std::map<std::string, std::any, std::less<>> slots;
    std::u16string text;
    std::optional<gdi::Region> region; // window coordinates
    gdi::Region update;                // client coordinates
    bool erase = false;
    bool ncDirty = false;
    bool internalPaint = false;
    int depth = 0; // handlers of this window running
    bool destroying = false;
    bool created = false;
    HBITMAP backing; // top-level windows: the whole window's pixels
    std::vector<HDC> dcs;
    // The DCs of GetDC (client: true) and GetWindowDC, kept up to date while
    // the window moves, resizes, shows or hides until they are released.
    struct KeptDC {
        HDC dc;
        bool client = true;
        uint64_t drawings = 0; // its drawing count when it was last shown
    };
    std::vector<KeptDC> kept;
    HICON iconSmall, iconBig;
    ShowState show = ShowState::Normal;
    gdi::Rect restore;
    HWND lastFocus;          // top-level: the focus when it was deactivated
    WORD ncPressed = 0;      // caption button pressed
    uint32_t paintCount = 0; // BeginPaint calls, to tell whether WM_PAINT was answered
    bool painting = false;   // inside its WM_PAINT
    bool caretWasOn = false; // the caret was taken off for BeginPaint
    gdi::Rect dirty;         // top-level: pixels changed since the last present

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct RawInput {
    enum class Kind { Move, Button, Wheel, Key, Char, Exit, ImeStart } kind = Kind::Move;
    MouseButton button = MouseButton::Left;
    bool down = false;
    POINT pt{};
    int delta = 0;
    int vk = 0;
    int scan = 0;
    bool extended = false;
    std::optional<std::u16string> typed; // a key the desktop typed these characters with
    char16_t ch = 0;
    DWORD time = 0;
};

struct QueueEntry {
    bool raw = false;
    bool fromInput = false; // converted from native input: hooks see it
    MSG msg;
    RawInput input;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct Hook {
    uint64_t handle = 0;
    int kind = 0;
    HOOKPROC proc = nullptr;
    bool removed = false;
};

struct HookFrame {
    std::vector<std::shared_ptr<Hook>> chain; // newest first
    std::size_t index = 0;
};

struct SubclassFrame {
    HWND hwnd;
    std::vector<std::shared_ptr<SubclassLink>> chain; // oldest first
    std::size_t next = 0;                             // links below `next` are still to run (counting down)
};

struct Tracking {
    HWND hwnd;
    DWORD flags = 0;
    DWORD hoverTime = 400;
    POINT hoverStart{}; // screen
    uint64_t hoverDue = 0;
};

struct Caret {
    HWND hwnd;
    int width = 0;
    int height = 0;
    HBITMAP bitmap;
    POINT pos{};
    int hideCount = 1;
    bool on = false; // drawn now
    uint64_t nextBlink = 0;
};

struct GlobalBlock {
    std::vector<uint8_t> bytes;
    int locks = 0;
};

struct ClipEntry {
    UINT format = 0;
    HANDLE data;
};

class Mailbox;

struct State {
    std::unique_ptr<Backend> backend;
    // Work other threads posted to this thread (CrossThread.h); closed
    // before the backend goes.
    std::shared_ptr<Mailbox> mailbox;
    base::HandleTable<Window> windows;
    std::map<std::u16string, std::shared_ptr<WindowClass>> classes; // by folded name
    HWND desktop;

    std::deque<QueueEntry> posted; // posted messages: taken before input
    std::deque<QueueEntry> input;  // native input, raw until it is taken
    bool quit = false;
    int quitCode = 0;
    MSG last; // the message last retrieved
    int sendDepth = 0;

    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7FF0;
    // Every callback ever given to SetTimer: only these are called for a WM_TIMER.
    std::vector<TIMERPROC> timerProcs;
    std::vector<std::shared_ptr<Hook>> hooks; // oldest first
    uint64_t nextHook = 1;
    std::vector<HookFrame> hookFrames;
    std::vector<SubclassFrame> subclassFrames;
    uint64_t nextLink = 1;
    std::vector<HWND> pendingDestroy;
    uint64_t delivered = 0; // messages that reached a window procedure or a timer callback

    HWND focus, active, capture;
    bool appActive = false;
    POINT cursor{};
    HCURSOR currentCursor;
    int cursorShow = 0;
    std::map<UINT_PTR, HCURSOR> stockCursors;
    BYTE keys[256] = {};      // as of the last retrieved message
    BYTE asyncKeys[256] = {}; // as of now
    Tracking tracking;
    // Double clicks: the last press.
    UINT lastDownMsg = 0;
    HWND lastDownHwnd;
    POINT lastDownPt{};
    uint64_t lastDownTime = 0;
    bool lastWasDouble = false;

    Caret caret;
    bool imeOpen = false;
    std::string composition;

    base::HandleTable<GlobalBlock> globals;
    bool clipOpen = false;
    HWND clipOwner, clipOpener;
    std::vector<ClipEntry> clip;
    bool clipChanged = false;
    std::optional<std::u16string> pushedText;

    HBITMAP screenBitmap; // 1 x 1, for screen DCs
    std::vector<HDC> screenDCs;
    std::size_t keptDCs = 0; // kept DCs of all windows
    bool inMoveLoop = false;
    std::vector<HWND> tips;              // windows marked as tips (SetTipWindow); stale ones are dropped
    std::function<void(HWND)> presented; // SetPresentListener

    Window* Find(HWND h) { return h ? windows.Get(h.value) : nullptr; }
    // A window stays a window until its WM_NCDESTROY has been handled, as
    // handlers of WM_DESTROY rely on.
    Window* FindLive(HWND h) { return Find(h); }
    // Live and not being torn down: can take focus, capture, children.
    Window* FindUsable(HWND h) {
        Window* w = Find(h);
        return w && !w->destroying ? w : nullptr;
    }
    uint64_t Now() { return backend->Now(); }
};

inline State& S() {
    return WindowManager::Instance().S();
}

// Windows (Windows.cpp).
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND h);
Window* TopLevelWindow(HWND h);
gdi::Point WindowOriginOnScreen(HWND h); // the window's top-left
gdi::Point ClientOriginOnScreen(HWND h);
gdi::Rect ClientRectInWindow(const Window& w); // the client area in window coordinates
gdi::Rect WindowRectOnScreen(HWND h);
bool IsVisibleChain(HWND h);
bool IsEnabledChain(HWND h);
void DestroyNow(HWND h);
void RetryPendingDestroys();
HWND HitTestPoint(POINT screen); // deepest visible, enabled window
// Puts every top-level window in front of the windows that own it (keeping
// the order otherwise) and tells the backend the stacking.
void StackChanged();

// Non-client (NonClient.cpp).
struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    int caption = 0; // caption height inside `top`
};
FrameInsets FrameOf(DWORD style, DWORD exStyle, bool child);
LRESULT NonClientHitTest(HWND h, POINT screen);
void DrawNonClient(HWND h);
void RunMoveSizeLoop(HWND h, WPARAM command, POINT start);

// Painting (Paint.cpp).
void InvalidateWindowRegion(HWND h, const gdi::Region& clientRgn, bool erase, bool children);
void InvalidateAll(HWND h, bool frame);
gdi::Region VisibleRegion(HWND h, bool client); // in the top-level window's coordinates
bool FindPaintWindow(HWND filter, HWND& found);
void ReleaseWindowDCs(Window& w);
// Brings the kept DCs of the windows in this window's top-level window up to
// date with their pixels, place and visible region.
void RefreshKeptDCs(HWND h);
void MarkDirty(HWND top, gdi::Rect windowRect);
// Gives back a DC of GetDC whose drawing changed only `changed` (client
// coordinates of `hwnd`): only that part goes to the screen.
void ReleaseDCChanged(HWND hwnd, HDC dc, gdi::Rect changed);
void PresentDirty();
void ResizeBacking(Window& top);

// Dispatch (Messages.cpp).
LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l);
void Post(HWND h, UINT msg, WPARAM w, LPARAM l);
bool MatchesFilter(const MSG& m, HWND filter, UINT lo, UINT hi);

// Input (Input.cpp).
bool ConvertInput(const RawInput& in, MSG& out); // false: nothing to deliver
bool RunHooksFor(const MSG& m, bool remove);     // true: swallowed
bool IsMouseMessage(UINT message);
void ApplyKeyMessage(const MSG& m);
void UpdateTrackingOnMove(POINT screen);
void CheckHover(uint64_t now);
void FocusLost(HWND dying);
WPARAM MouseKeyFlags();
// Who wants an activation: the program (the backend is asked to make the
// desktop follow) or the desktop, which shows it already.
enum class ActivationSource { Program, Desktop };
void ActivateTopLevel(HWND top, WPARAM how, ActivationSource source = ActivationSource::Program);
// Can become the active window: a visible, enabled top-level window that does
// not refuse the activation.
bool CanActivate(HWND top);
// What takes the activation meant for a disabled top-level window: the
// frontmost window it owns (directly or through others) that can be
// activated, as a modal dialog over it; null when there is none.
HWND EnabledPopupOf(HWND top);
// The window that becomes active when the active `leaving` is hidden or
// destroyed: its owner (or the owner's dialog) when shown, else the frontmost
// window that can be activated; null when none is left.
HWND NextActiveAfter(HWND leaving);

// Timers (Timers.cpp).
bool TakeDueTimer(HWND filter, MSG& out, bool remove);
void KillWindowTimers(HWND h);
std::optional<uint64_t> NextTimerDue();

// Caret (Caret.cpp).
void CaretBlink(uint64_t now);
void CaretWindowGone(HWND h);
void CaretOff();
bool CaretOn();
void CaretBackOn();
std::optional<uint64_t> NextCaretDue();
// How long a loop with nothing to do waits, from now: until the next timer or
// hover, or the next blink where the backend wakes for blinks (nullopt: until
// input comes).
std::optional<uint64_t> WaitLimit();

// Work other threads posted is waiting (CrossThread.cpp); the mailbox is
// closed as the window manager ends.
bool HasPostedWork(State& s);
void CloseMailbox(State& s);

// Clipboard (Clipboard.cpp).
void ClearClipboardData();
// A window that registered a drop target (DragDrop.cpp).
bool HasDropTarget(HWND h);

} // namespace user
