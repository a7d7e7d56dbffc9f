// Window classes, the window tree, window data, positions and visibility.
#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/base/Text.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Internal.h"
#include "platform/user/Tips.h"

namespace user {

namespace {

// Class names and property names pass through this both when they are stored and when they are
// looked up, so names that differ only by case meet in one map entry. A lookup that skipped it
// would miss entries.
std::u16string Fold(std::u16string_view name) {
    return base::UCase(name);
}

// A null pointer becomes an empty string, because constructing a u16string from null is undefined.
std::u16string FromW(const WCHAR* s) {
    return s ? std::u16string(s) : std::u16string();
}

// Handed out and then incremented by RegisterClassExW. A refused registration uses no value up.
ATOM nextAtom = 0xC000;

// A window counts as busy while its own depth is above zero, or that of a descendant, or that of a
// top-level window it owns, with the same test applied to each in turn. DestroyWindow and
// RetryPendingDestroys hold a teardown back on this answer. An unknown handle is not busy.
bool Busy(HWND h) {
    State& s = S();
    Window* w = s.Find(h);
    if (!w) {
        return false;
    }
    if (w->depth > 0) {
        return true;
    }
    for (HWND c : w->children) {
        if (Busy(c)) {
            return true;
        }
    }
    // Owned windows hang under the desktop and not under their owner, so the walk over children
    // misses them. They matter because DestroyNow takes them down together with the owner.
    bool owned = false;
    if (Window* d = s.Find(s.desktop)) {
        for (HWND t : d->children) {
            Window* tw = s.Find(t);
            if (tw && tw->owner == h && Busy(t)) {
                owned = true;
            }
        }
    }
    return owned;
}

// Climbs the parent links from h, and root counts as part of its own subtree. Owner links are not
// followed, so an owned dialog is outside its owner's subtree.
bool InSubtree(HWND root, HWND h) {
    State& s = S();
    for (Window* w = s.Find(h); w; w = s.Find(w->parent)) {
        if (w->handle == root) {
            return true;
        }
        if (!w->parent || w->handle == s.desktop) {
            break;
        }
    }
    return false;
}

// Edits the child list only. The caller sets the child's parent link, and its WS_EX_TOPMOST bit
// must already be right because the front position depends on it. The front of the list is the top
// of the stacking order.
void InsertChild(Window& parent, Window& child, bool front) {
    auto& list = parent.children;
    if (!front) {
        list.push_back(child.handle);
        return;
    }
    std::size_t at = 0;
    // On the desktop an ordinary window goes behind the leading run of topmost ones. With T1 and
    // T2 topmost, adding B to [T1, T2, A] stops at index 2 and gives [T1, T2, B, A].
    if (parent.handle == S().desktop && !(child.exStyle & WS_EX_TOPMOST)) {
        while (at < list.size()) {
            Window* o = S().Find(list[at]);
            if (!o || !(o->exStyle & WS_EX_TOPMOST)) {
                break;
            }
            ++at;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), child.handle);
}

// A handle that is not in the list leaves it unchanged.
void RemoveChild(Window& parent, HWND child) {
    auto& list = parent.children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

// Every top-level window in front of its owner: a window that an owner
// further front owns moves to just before that owner (before the windows it
// owns itself), the order staying as it was otherwise.
void KeepOwnedAbove(Window& desktop) {
    State& s = S();
    const std::vector<HWND> list = desktop.children;
    std::vector<HWND> out;
    out.reserve(list.size());
    std::vector<HWND> placed;
    auto isPlaced = [&](HWND h) { return std::find(placed.begin(), placed.end(), h) != placed.end(); };
    // Puts the windows h owns into the output first and h after them. With C owned by A, [A, B, C]
    // becomes [C, A, B]: placing A pulls C forward, and the later visit to C finds it already
    // placed.
    auto place = [&](auto&& self, HWND h) -> void {
        if (isPlaced(h)) {
            return;
        }
        // Marked before the recursion and not after it, so that a loop of owners ends instead of
        // recursing without limit.
        placed.push_back(h);
        for (HWND c : list) {
            Window* cw = s.Find(c);
            if (cw && cw->owner == h) {
                self(self, c);
            }
        }
        out.push_back(h);
    };
    for (HWND h : list) {
        place(place, h);
    }
    desktop.children = std::move(out);
}

// Searches the direct children from front to back, so the frontmost visible one under the point
// wins. Disabled children are returned too, and HitTestPoint decides what to do with them.
HWND ChildAt(HWND parent, POINT screen) {
    State& s = S();
    Window* p = s.FindLive(parent);
    if (!p) {
        return HWND{};
    }
    std::vector<HWND> kids = p->children;
    for (HWND c : kids) {
        Window* w = s.FindLive(c);
        if (!w || !(w->style & WS_VISIBLE)) {
            continue;
        }
        gdi::Point o = WindowOriginOnScreen(c);
        gdi::Rect r = gdi::Rect::FromSize(o.x, o.y, w->rect.Width(), w->rect.Height());
        if (!r.Contains(screen)) {
            continue;
        }
        // The region is in window coordinates, so the point is shifted by the window's origin. For
        // a window at (100, 50), screen point (130, 70) is tested as (30, 20). A miss lets the
        // search go on to the siblings behind.
        if (w->region && !w->region->Contains({screen.x - o.x, screen.y - o.y})) {
            continue;
        }
        return c;
    }
    return HWND{};
}

} // namespace

// --- tree helpers ---------------------------------------------------------------

void StackChanged() {
    // The order is corrected for owners first and then handed to the backend, so the native
    // stacking follows the corrected list. Call it after a change of order, owner or visibility
    // among top-level windows.
    State& s = S();
    Window* d = s.Find(s.desktop);
    if (!d) {
        return;
    }
    KeepOwnedAbove(*d);
    s.backend->WindowsStacked(d->children);
}

// Decided by the parent link and not by style bits, so SetParent changes the answer as soon as it
// relinks the window. The desktop is not a top-level window.
bool IsTopLevel(const Window& w) {
    return w.parent == S().desktop && w.handle != S().desktop;
}

// A top-level window gives itself. The desktop, an unknown handle and a parent chain that breaks
// off give a null handle.
HWND TopLevelOf(HWND h) {
    State& s = S();
    Window* w = s.Find(h);
    while (w && w->handle != s.desktop && !IsTopLevel(*w)) {
        w = s.Find(w->parent);
    }
    return w && w->handle != s.desktop ? w->handle : HWND{};
}

Window* TopLevelWindow(HWND h) {
    return S().Find(TopLevelOf(h));
}

// A top-level rect is already in screen coordinates, while a child's rect is relative to its
// parent's client area. This method and ClientOriginOnScreen therefore call each other up the
// tree. With a top-level window at (100, 80), a frame of 8 left and 30 on top, and a child at (10,
// 5), the child's origin is (118, 115).
gdi::Point WindowOriginOnScreen(HWND h) {
    State& s = S();
    Window* w = s.Find(h);
    if (!w || h == s.desktop) {
        return {};
    }
    if (IsTopLevel(*w)) {
        return {w->rect.left, w->rect.top};
    }
    gdi::Point p = ClientOriginOnScreen(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
}

// An unknown handle gives (0, 0), the same as the desktop, so a caller that must tell the two
// apart has to check the handle first.
gdi::Point ClientOriginOnScreen(HWND h) {
    Window* w = S().Find(h);
    if (!w) {
        return {};
    }
    gdi::Point o = WindowOriginOnScreen(h);
    gdi::Rect c = ClientRectInWindow(*w);
    return {o.x + c.left, o.y + c.top};
}

// The result is relative to the window's own top left corner. The clamping keeps it from turning
// inside out when the window is smaller than its frame: with width 10 and insets of 8 on both
// sides, left is 8 and right is max(8, 2) = 8, an empty client area.
gdi::Rect ClientRectInWindow(const Window& w) {
    if (w.handle == S().desktop) {
        return {0, 0, w.rect.Width(), w.rect.Height()};
    }
    FrameInsets f = FrameOf(w.style, w.exStyle, w.IsChild());
    int width = w.rect.Width();
    int height = w.rect.Height();
    int left = std::min(f.left, width);
    int top = std::min(f.top, height);
    return {left, top, std::max(left, width - f.right), std::max(top, height - f.bottom)};
}

// A child's stored rect is relative to its parent, so only its size is used and the position is
// worked out again on the screen.
gdi::Rect WindowRectOnScreen(HWND h) {
    Window* w = S().Find(h);
    if (!w) {
        return {};
    }
    gdi::Point o = WindowOriginOnScreen(h);
    return gdi::Rect::FromSize(o.x, o.y, w->rect.Width(), w->rect.Height());
}

// True when the climb reaches the desktop and each window on the way has WS_VISIBLE, is not
// minimized and is not being destroyed. The desktop itself gives true, an unknown handle false.
bool IsVisibleChain(HWND h) {
    State& s = S();
    for (Window* w = s.Find(h); w; w = s.Find(w->parent)) {
        if (w->handle == s.desktop) {
            return true;
        }
        if (!(w->style & WS_VISIBLE) || w->destroying || (w->style & WS_MINIMIZE)) {
            return false;
        }
    }
    return false;
}

// The climb ends at the top-level window, so a disabled owner does not count against the windows
// it owns.
bool IsEnabledChain(HWND h) {
    State& s = S();
    for (Window* w = s.Find(h); w && w->handle != s.desktop; w = s.Find(w->parent)) {
        if (w->style & WS_DISABLED) {
            return false;
        }
        if (IsTopLevel(*w)) {
            break;
        }
    }
    // The loop is skipped for an unknown handle, which must still not pass as enabled.
    return s.Find(h) != nullptr;
}

// Descends from the desktop one level at a time until no child takes the point. The desktop is the
// answer when no top-level window is hit. A disabled top-level window is still returned, since the
// disabled test applies to the levels below it.
HWND HitTestPoint(POINT screen) {
    State& s = S();
    HWND top = ChildAt(s.desktop, screen);
    if (!top) {
        return s.desktop;
    }
    HWND at = top;
    for (;;) {
        Window* w = s.FindLive(at);
        if (!w) {
            return s.desktop;
        }
        gdi::Point c = ClientOriginOnScreen(at);
        gdi::Rect client = ClientRectInWindow(*w);
        gdi::Rect onScreen = gdi::Rect::FromSize(c.x, c.y, client.Width(), client.Height());
        // On the frame, outside the client area, the window itself is the answer and its children
        // are not asked.
        if (!onScreen.Contains(screen)) {
            return at;
        }
        HWND child = ChildAt(at, screen);
        if (!child) {
            return at;
        }
        Window* cw = s.FindLive(child);
        // A disabled child passes the point to its parent. Siblings lying behind that child are
        // not tried.
        if (cw->style & WS_DISABLED) {
            return at;
        }
        at = child;
    }
}

// Takes a window down at once, in a fixed order: parent notice, owned windows, hiding, capture,
// focus and activation, WM_DESTROY, children, WM_NCDESTROY, and last the stored state and the
// table entry. Handlers run during most of these steps, so the window is looked up again after
// them instead of trusting an old pointer. DestroyWindow adds the check for busy windows that is
// absent here.
void DestroyNow(HWND h) {
    State& s = S();
    Window* w = s.Find(h);
    if (!w || w->destroying || h == s.desktop) {
        return;
    }
    // Set before the first message goes out, so a handler that leads back here for the same window
    // returns at the check above.
    w->destroying = true;
    bool child = w->IsChild();
    HWND parent = w->parent;
    // Only a fully created child is reported, which matches CreateWindowExW sending its own
    // WM_PARENTNOTIFY near the end.
    if (child && w->created && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<int>(w->id)), HwndParam(h));
    }
    // Owned windows go first.
    if (Window* d = s.Find(s.desktop)) {
        // A copy, because each nested DestroyNow removes its window from the desktop's list.
        std::vector<HWND> tops = d->children;
        for (HWND t : tops) {
            Window* tw = s.Find(t);
            if (tw && tw->owner == h) {
                DestroyNow(t);
            }
        }
    }
    w = s.Find(h);
    // The chain is tested from the parent upwards. Starting at h would give false every time,
    // because h is already marked as being destroyed.
    bool wasVisible = w && (w->style & WS_VISIBLE) && IsVisibleChain(parent);
    if (wasVisible) {
        gdi::Rect r = w->rect;
        w->style &= ~WS_VISIBLE;
        if (child) {
            InvalidateWindowRegion(parent, gdi::Region(r), true, true);
        } else {
            s.backend->WindowShown(h, NativeShow::Hide);
        }
    }
    // Capture may be held by a descendant as well. It is cleared before WM_CAPTURECHANGED is sent,
    // so the handler already sees no capture.
    if (s.capture && InSubtree(h, s.capture)) {
        HWND old = s.capture;
        s.capture = HWND{};
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    if (s.focus && InSubtree(h, s.focus)) {
        FocusLost(h);
    }
    if (s.active == h) {
        ActivateTopLevel(NextActiveAfter(h), WA_ACTIVE);
        // If activation did not move on, the handle is cleared here so that the shared state does
        // not keep naming a window that is about to go.
        if (s.active == h) {
            s.active = HWND{};
        }
    }
    // The window is taken down even when one of its handlers fails on the way.
    std::exception_ptr failure;
    // Runs one step and keeps the first exception, dropping later ones. It is thrown again only at
    // the end, so a failing handler cannot leave children or stored handles behind.
    auto guarded = [&](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    guarded([&] { Send(h, WM_DESTROY, 0, 0); });
    w = s.Find(h);
    // Children go after the parent's WM_DESTROY and before its WM_NCDESTROY, so the first handler
    // can still reach them and the second cannot. The list is copied because each child removes
    // itself from it.
    std::vector<HWND> kids = w ? w->children : std::vector<HWND>{};
    for (HWND c : kids) {
        guarded([&] { DestroyNow(c); });
    }
    guarded([&] { Send(h, WM_NCDESTROY, 0, 0); });
    w = s.Find(h);
    // A handler may have brought about the removal already. There is nothing left to release then,
    // but a stored failure still has to reach the caller.
    if (!w) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        return;
    }
    // From here on no more messages are sent by this function. What other state keeps about the
    // window is dropped while its entry still exists, or it would name a dead handle.
    KillWindowTimers(h);
    ReleaseWindowDCs(*w);
    CaretWindowGone(h);
    if (s.tracking.hwnd == h) {
        s.tracking = {};
    }
    if (s.lastDownHwnd == h) {
        s.lastDownHwnd = HWND{};
    }
    if (s.clipOwner == h) {
        s.clipOwner = HWND{};
    }
    // Checked again because handlers have run since FocusLost and may have put the focus back.
    if (s.focus == h) {
        s.focus = HWND{};
    }
    for (auto& link : w->links) {
        link->removed = true;
    }
    // The bitmap goes after the window's DCs have been released, the same order SetParent uses.
    if (w->backing) {
        DeleteObject(w->backing);
    }
    if (Window* p = s.Find(parent)) {
        RemoveChild(*p, h);
    }
    bool top = !child;
    s.pendingDestroy.erase(std::remove(s.pendingDestroy.begin(), s.pendingDestroy.end(), h),
                           s.pendingDestroy.end());
    // Queued messages for the window are dropped as they come up.
    std::unique_ptr<Window> gone = s.windows.Remove(h.value);
    // The entry is out of the table by now, but the local pointer keeps the Window object itself
    // alive until this function returns.
    if (top) {
        s.backend->WindowDestroyed(h);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Finishes what DestroyWindow put off. Handles that are gone already are dropped, and windows
// still busy stay queued for a later call.
void RetryPendingDestroys() {
    State& s = S();
    if (s.pendingDestroy.empty()) {
        return;
    }
    // A copy, because the loop and DestroyNow both erase from the queue.
    std::vector<HWND> pending = s.pendingDestroy;
    for (HWND h : pending) {
        if (!s.Find(h)) {
            s.pendingDestroy.erase(std::remove(s.pendingDestroy.begin(), s.pendingDestroy.end(), h),
                                   s.pendingDestroy.end());
            continue;
        }
        if (!Busy(h)) {
            // Taken off the queue before the teardown, so a handler that gets here again does not
            // find the same entry.
            s.pendingDestroy.erase(std::remove(s.pendingDestroy.begin(), s.pendingDestroy.end(), h),
                                   s.pendingDestroy.end());
            DestroyNow(h);
        }
    }
}

// Takes the size from the client rect and the position from the screen origin, since the client
// rect itself is relative to the window.
gdi::Rect ClientRectOnScreen(HWND hwnd) {
    Window* w = S().Find(hwnd);
    if (!w) {
        return {};
    }
    gdi::Point o = ClientOriginOnScreen(hwnd);
    gdi::Rect c = ClientRectInWindow(*w);
    return gdi::Rect::FromSize(o.x, o.y, c.Width(), c.Height());
}

// An existing value under the same key is replaced. The slots belong to the window and go when it
// goes.
bool SetWindowSlot(HWND hwnd, std::string_view key, std::any value) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return false;
    }
    w->slots[std::string(key)] = std::move(value);
    return true;
}

// The pointer leads into the window's own storage, so it must not be kept past RemoveWindowSlot
// for that key or past the end of the window. Null means that there is no such window or no such
// slot.
const std::any* GetWindowSlot(HWND hwnd, std::string_view key) {
    Window* w = S().Find(hwnd);
    if (!w) {
        return nullptr;
    }
    auto it = w->slots.find(key);
    return it == w->slots.end() ? nullptr : &it->second;
}

// False when the window or the slot does not exist, so a second removal is harmless and can be
// told from the first.
bool RemoveWindowSlot(HWND hwnd, std::string_view key) {
    Window* w = S().Find(hwnd);
    if (!w) {
        return false;
    }
    auto it = w->slots.find(key);
    if (it == w->slots.end()) {
        return false;
    }
    w->slots.erase(it);
    return true;
}

} // namespace user

using namespace user;

// --- classes -----------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* cls) {
    // A class without a name could not be found again, and one without a procedure would leave its
    // windows unable to take messages.
    if (!cls || !cls->lpszClassName || !*cls->lpszClassName || !cls->lpfnWndProc) {
        return 0;
    }
    State& s = S();
    std::u16string folded = Fold(cls->lpszClassName);
    // A name that is already registered is refused, even in different case, and the first
    // registration stays as it was.
    if (s.classes.count(folded)) {
        return 0;
    }
    // Shared ownership, because each window keeps a reference to its class as well as the table.
    auto c = std::make_shared<WindowClass>();
    c->name = cls->lpszClassName;
    c->folded = folded;
    c->style = cls->style;
    c->proc = cls->lpfnWndProc;
    c->cursor = cls->hCursor;
    c->background = cls->hbrBackground;
    c->icon = cls->hIcon;
    c->iconSmall = cls->hIconSm;
    s.classes[folded] = c;
    return nextAtom++;
}

// Drops the table's reference only. Windows of the class keep theirs and go on working, while new
// ones can no longer be created under that name.
BOOL UnregisterClassW(const WCHAR* name, HINSTANCE) {
    if (!name) {
        return FALSE;
    }
    return S().classes.erase(Fold(name)) ? TRUE : FALSE;
}

// The returned class name points into the class record, so it lasts only as long as that record
// does. The instance is the caller's own argument handed back, not something stored with the
// class.
BOOL GetClassInfoExW(HINSTANCE instance, const WCHAR* name, WNDCLASSEXW* out) {
    if (!name || !out) {
        return FALSE;
    }
    auto it = S().classes.find(Fold(name));
    if (it == S().classes.end()) {
        return FALSE;
    }
    const WindowClass& c = *it->second;
    out->style = c.style;
    out->lpfnWndProc = c.proc;
    out->hInstance = instance;
    out->hCursor = c.cursor;
    out->hbrBackground = c.background;
    out->hIcon = c.icon;
    out->hIconSm = c.iconSmall;
    out->lpszClassName = c.name.c_str();
    return TRUE;
}

// --- create and destroy --------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    // Builds the window and links it into the tree before any message is sent, so handlers can
    // already use its handle. WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, the parent's notice and
    // showing follow in that order. Each handler may destroy the window, which is why it is looked
    // up again between the steps.
    State& s = S();
    if (!className) {
        return HWND{};
    }
    auto it = s.classes.find(Fold(className));
    if (it == s.classes.end()) {
        return HWND{};
    }
    bool child = (style & WS_CHILD) != 0;
    // A child cannot exist without a parent. For other windows the parent argument is optional and
    // names the owner, but one that is given must be usable.
    if (child && !s.FindUsable(parent)) {
        return HWND{};
    }
    if (!child && parent && !s.FindUsable(parent)) {
        return HWND{};
    }
    auto win = std::make_unique<Window>();
    win->cls = it->second;
    win->proc = it->second->proc;
    // The visible bit is held back until the end. ShowWindow would otherwise take the window for
    // shown already and skip WM_SHOWWINDOW and the native show.
    win->style = style & ~WS_VISIBLE;
    win->exStyle = exStyle;
    win->text = FromW(windowName);
    if (child) {
        win->parent = parent;
        // For a child window the menu argument carries its control id.
        win->id = static_cast<UINT_PTR>(menu.value);
    } else {
        win->parent = s.desktop;
        // A control may be passed as the owner, and ownership is then raised to the top-level
        // window it sits in.
        win->owner = parent ? TopLevelOf(parent) : HWND{};
        // The default in x settles both coordinates, so a y given with it is ignored. Width and
        // height work the same way below.
        if (x == CW_USEDEFAULT) {
            x = 40;
            y = 40;
        }
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
        if (style & (WS_CAPTION | WS_THICKFRAME)) {
            win->ncDirty = true;
        }
    }
    // Only child windows can still hold the default here, and for them it means zero.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = height = 0;
    }
    win->rect = gdi::Rect::FromSize(x, y, std::max(0, width), std::max(0, height));
    // Ownership moves into the table on the next line. The raw pointer stays good and is needed to
    // store the handle, which is known only after the insertion.
    Window* raw = win.get();
    HWND h{s.windows.Add(std::move(win))};
    raw->handle = h;
    Window* p = s.Find(raw->parent);
    // Children are added at the back, so an earlier sibling stays in front of a later one. A
    // top-level window goes to the front, behind topmost windows unless it is topmost itself.
    InsertChild(*p, *raw, !child);
    if (!child) {
        ResizeBacking(*raw);
        s.backend->WindowCreated(h);
    }

    // The handlers see the position with defaults filled in, but the style still with WS_VISIBLE
    // and the parent exactly as it was passed.
    CREATESTRUCTW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // WM_NCCREATE refuses by returning zero and WM_CREATE by returning -1. DestroyNow does nothing
    // if the handler has destroyed the window already.
    if (!Send(h, WM_NCCREATE, 0, PointerParam(&cs)) || !s.FindLive(h)) {
        DestroyNow(h);
        return HWND{};
    }
    if (Send(h, WM_CREATE, 0, PointerParam(&cs)) == -1 || !s.FindLive(h)) {
        DestroyNow(h);
        return HWND{};
    }
    Window* w = s.FindLive(h);
    // Set only after both creation messages succeeded. Until then DestroyNow sends no
    // WM_PARENTNOTIFY, since the parent has not been told of the window.
    w->created = true;
    gdi::Rect c = ClientRectInWindow(*w);
    Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
    if ((w = s.FindLive(h)) == nullptr) {
        return HWND{};
    }
    // The position sent is that of the client area, not of the frame: a rect starting at 40 with a
    // left inset of 8 gives 48.
    Send(h, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
    if (child && s.FindLive(h) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<int>(menu.value)), HwndParam(h));
    }
    if ((style & WS_VISIBLE) && s.FindLive(h)) {
        ShowWindow(h, SW_SHOW);
    }
    // Showing sends messages too, so the window may be gone by now and its handle must not be
    // returned.
    return s.FindLive(h) ? h : HWND{};
}

// TRUE does not mean that the window is gone. A busy one is queued, once however often this is
// called, and stays until RetryPendingDestroys finds it free.
BOOL DestroyWindow(HWND hwnd) {
    State& s = S();
    if (!s.FindUsable(hwnd) || hwnd == s.desktop) {
        return FALSE;
    }
    if (Busy(hwnd)) {
        if (std::find(s.pendingDestroy.begin(), s.pendingDestroy.end(), hwnd) == s.pendingDestroy.end()) {
            s.pendingDestroy.push_back(hwnd);
        }
        return TRUE;
    }
    DestroyNow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return S().FindLive(hwnd) ? TRUE : FALSE;
}
BOOL IsWindowUnicode(HWND hwnd) {
    return IsWindow(hwnd);
}
// Depends on the whole parent chain, so a child with WS_VISIBLE inside a hidden parent is not
// visible.
BOOL IsWindowVisible(HWND hwnd) {
    return S().FindLive(hwnd) && IsVisibleChain(hwnd) ? TRUE : FALSE;
}
// Looks at the window's own bit alone, unlike IsEnabledChain, which also asks the parents.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
// Climbs only through child windows, so ownership does not count and a window is not its own
// child.
BOOL IsChild(HWND parent, HWND hwnd) {
    State& s = S();
    if (!s.FindLive(parent) || !s.FindLive(hwnd) || parent == hwnd) {
        return FALSE;
    }
    for (Window* w = s.Find(hwnd); w && w->IsChild(); w = s.Find(w->parent)) {
        if (w->parent == parent) {
            return TRUE;
        }
    }
    return FALSE;
}
BOOL IsIconic(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetDesktopWindow() {
    return S().desktop;
}

HWND GetParent(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    if (!w || hwnd == S().desktop) {
        return HWND{};
    }
    if (w->IsChild()) {
        return w->parent;
    }
    // Only a popup reports its owner here. Another top-level window gives null even when it has
    // one, and GetWindow with GW_OWNER still finds it.
    return (w->style & WS_POPUP) ? w->owner : HWND{};
}

// Moves the window to the front of its new parent's children. The style bits are left alone, since
// the parent link alone decides whether the window is top-level. Null is returned for a refusal
// and also when the old parent was the desktop.
HWND SetParent(HWND hwnd, HWND newParent) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w || hwnd == s.desktop) {
        return HWND{};
    }
    if (!newParent) {
        newParent = s.desktop;
    }
    // A window placed under itself or a descendant would close a loop in the parent links, and the
    // walks that climb them would not end.
    if (!s.FindUsable(newParent) || newParent == hwnd || InSubtree(hwnd, newParent)) {
        return HWND{};
    }
    HWND old = w->parent;
    bool wasTop = IsTopLevel(*w);
    // The old place is hidden or repainted before the links change, because the rect is still
    // relative to the old parent here.
    if (w->style & WS_VISIBLE) {
        if (wasTop) {
            s.backend->WindowShown(hwnd, NativeShow::Hide);
        } else {
            InvalidateWindowRegion(old, gdi::Region(w->rect), true, true);
        }
    }
    if (Window* op = s.Find(old)) {
        RemoveChild(*op, hwnd);
    }
    w = s.Find(hwnd);
    w->parent = newParent;
    Window* np = s.Find(newParent);
    InsertChild(*np, *w, true);
    bool nowTop = IsTopLevel(*w);
    // Top-level windows have a backing bitmap and a native window of their own, and children have
    // neither. Crossing that line creates or removes both, and a non-null backing handle tells
    // which side the window was on.
    if (nowTop && !w->backing) {
        ResizeBacking(*w);
        s.backend->WindowCreated(hwnd);
    } else if (!nowTop && w->backing) {
        ReleaseWindowDCs(*w);
        DeleteObject(w->backing);
        w->backing = HBITMAP{};
        s.backend->WindowDestroyed(hwnd);
    }
    if (w->style & WS_VISIBLE) {
        if (nowTop) {
            s.backend->WindowShown(hwnd, NativeShow::ShowNoActivate);
            StackChanged();
        }
        InvalidateAll(hwnd, true);
    }
    RefreshKeptDCs(hwnd);
    return old == s.desktop ? HWND{} : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w || hwnd == s.desktop) {
        return HWND{};
    }
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = TopLevelOf(hwnd);
        // Follows owners to the last one. A dialog owned by a dialog that the main window owns
        // gives the main window. Owners are stored as top-level windows, so there is no need to
        // climb parents in between.
        for (Window* t = s.Find(h); t && t->owner; t = s.Find(t->owner)) {
            h = t->owner;
        }
        return h;
    }
    default:
        return HWND{};
    }
}

// Sibling lists run from front to back, so GW_HWNDFIRST is the topmost sibling and GW_HWNDNEXT the
// one just behind. The desktop has no siblings and gives null for these commands.
HWND GetWindow(HWND hwnd, UINT cmd) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return HWND{};
    }
    if (cmd == GW_CHILD) {
        return w->children.empty() ? HWND{} : w->children.front();
    }
    if (cmd == GW_OWNER) {
        return w->owner;
    }
    Window* p = s.Find(w->parent);
    if (!p) {
        return HWND{};
    }
    auto& list = p->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return it + 1 < list.end() ? *(it + 1) : HWND{};
    case GW_HWNDPREV:
        return it != list.begin() ? *(it - 1) : HWND{};
    default:
        return HWND{};
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : S().desktop, GW_CHILD);
}

// Searches direct children only. When two share an id, the one further front in the stacking order
// is found.
HWND GetDlgItem(HWND parent, int id) {
    Window* p = S().FindLive(parent);
    if (!p) {
        return HWND{};
    }
    for (HWND c : p->children) {
        Window* w = S().FindLive(c);
        if (w && w->id == static_cast<UINT_PTR>(id)) {
            return c;
        }
    }
    return HWND{};
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

namespace {
// Walks depth first, each window before its own children. False from the callback stops the whole
// walk, while a parent that is gone counts as finished, so its siblings are still visited.
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window* p = S().FindLive(parent);
    if (!p) {
        return true;
    }
    // Copied and checked one by one, because the callback may create, move or destroy windows
    // during the walk.
    std::vector<HWND> kids = p->children;
    for (HWND c : kids) {
        if (!S().FindLive(c)) {
            continue;
        }
        if (!proc(c, param)) {
            return false;
        }
        if (!EnumTree(c, proc, param)) {
            return false;
        }
    }
    return true;
}
} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    if (!proc) {
        return FALSE;
    }
    // The result of the walk is ignored, so TRUE is returned even when the callback stopped it
    // early. A null parent walks the whole tree below the desktop.
    EnumTree(parent ? parent : S().desktop, proc, param);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    if (!proc) {
        return FALSE;
    }
    for (HWND t : WindowManager::Instance().TopLevelWindows()) {
        if (S().FindLive(t) && !proc(t, param)) {
            break;
        }
    }
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle) {
    if (!r) {
        return FALSE;
    }
    // The reverse of ClientRectInWindow, using the same insets. A client area of (0, 0, 300, 200)
    // with insets of 8 at the sides and bottom and 30 on top becomes (-8, -30, 308, 208), and a
    // menu raises the top by one more menu height.
    FrameInsets f = FrameOf(style, exStyle, (style & WS_CHILD) != 0);
    r->left -= f.left;
    r->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    r->right += f.right;
    r->bottom += f.bottom;
    return TRUE;
}

int GetClassNameW(HWND hwnd, WCHAR* buffer, int size) {
    Window* w = S().FindLive(hwnd);
    if (!w || !buffer || size <= 0) {
        return 0;
    }
    // One place is kept for the terminating zero. "Button" with a size of 4 is cut to "But" and 3
    // is returned.
    int n = std::min(static_cast<int>(w->cls->name.size()), size - 1);
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string GetClassNameOf(HWND hwnd) {
    Window* w = S().FindLive(hwnd);
    return w ? w->cls->name : std::u16string();
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return ProcParam(w->proc);
    case GWLP_HWNDPARENT:
        return HwndParam(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        // The cast through signed LONG extends the sign, so a style with the top bit set, such as
        // WS_POPUP, comes back as a negative value on 64-bit systems.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

// Returns the earlier value. Zero is ambiguous, since it also stands for an unknown window, an
// unknown index and a refused null procedure, and the old value may have been zero itself.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            return 0;
        }
        w->proc = ProcFromParam(value);
        break;
    case GWLP_HWNDPARENT:
        // Sets the owner only. A child keeps its parent here, and moving it is the work of
        // SetParent. A new owner can change which window must be in front, so the order is worked
        // out again.
        if (!w->IsChild()) {
            w->owner = TopLevelOf(HwndFromParam(value));
            StackChanged();
        }
        break;
    case GWLP_ID:
        w->id = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE: {
        DWORD before = w->style;
        DWORD next = static_cast<DWORD>(value);
        // Visibility changes through ShowWindow only; the bit follows the real state.
        w->style = (next & ~WS_VISIBLE) | (before & WS_VISIBLE);
        // The exclusive or leaves the bits that changed, and the frame needs redrawing only when
        // one of those listed is among them.
        if ((before ^ w->style) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                   WS_BORDER | WS_DLGFRAME)) {
            w->ncDirty = true;
        }
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        w->ncDirty = true;
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        return 0;
    }
    return old;
}

// Reads the class record and not the window, so GCLP_WNDPROC still gives the class procedure after
// SetWindowLongPtrW has replaced the window's own.
uintptr_t GetClassLongPtrW(HWND hwnd, int index) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return w->cls->background.value;
    case GCLP_HCURSOR:
        return w->cls->cursor.value;
    case GCLP_HICON:
        return w->cls->icon.value;
    case GCLP_HICONSM:
        return w->cls->iconSmall.value;
    case GCL_STYLE:
        return w->cls->style;
    case GCLP_WNDPROC:
        return reinterpret_cast<uintptr_t>(w->cls->proc);
    default:
        return 0;
    }
}

// --- properties -------------------------------------------------------------------------

BOOL SetPropW(HWND hwnd, const WCHAR* name, HANDLE data) {
    Window* w = S().FindLive(hwnd);
    if (!w || !name) {
        return FALSE;
    }
    // Setting a name again replaces its value. The handle is only stored and nothing here frees
    // it, so whoever set it stays responsible for what it refers to.
    w->props[Fold(name)] = data;
    return TRUE;
}

// A missing property and one stored as a null handle look the same to the caller.
HANDLE GetPropW(HWND hwnd, const WCHAR* name) {
    Window* w = S().Find(hwnd);
    if (!w || !name) {
        return HANDLE{};
    }
    auto it = w->props.find(Fold(name));
    return it == w->props.end() ? HANDLE{} : it->second;
}

// Hands the stored handle back, which gives the caller the chance to free what it refers to.
HANDLE RemovePropW(HWND hwnd, const WCHAR* name) {
    Window* w = S().Find(hwnd);
    if (!w || !name) {
        return HANDLE{};
    }
    auto it = w->props.find(Fold(name));
    if (it == w->props.end()) {
        return HANDLE{};
    }
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

BOOL SetPropA(HWND hwnd, const char* name, HANDLE data) {
    if (!name) {
        return FALSE;
    }
    // Converted from GBK and stored under the wide name, so a property set here is also found by
    // GetPropW. The local string must live through the call, because a pointer into it is passed
    // on.
    std::u16string n = base::GbkToUtf16(name);
    return SetPropW(hwnd, n.c_str(), data);
}
HANDLE GetPropA(HWND hwnd, const char* name) {
    if (!name) {
        return HANDLE{};
    }
    std::u16string n = base::GbkToUtf16(name);
    return GetPropW(hwnd, n.c_str());
}
HANDLE RemovePropA(HWND hwnd, const char* name) {
    if (!name) {
        return HANDLE{};
    }
    std::u16string n = base::GbkToUtf16(name);
    return RemovePropW(hwnd, n.c_str());
}

// --- positions and visibility --------------------------------------------------------------

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The null insertion handle is ignored because of SWP_NOZORDER.
    return SetWindowPos(hwnd, HWND{}, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The path for changes of position, size, stacking and the visible bit. The window may first
// adjust the request in WM_WINDOWPOSCHANGING, then the tree and the stored state are updated, then
// the screen follows, and WM_WINDOWPOSCHANGED reports the result.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w || hwnd == s.desktop) {
        return FALSE;
    }
    WINDOWPOS wp;
    wp.hwnd = hwnd;
    wp.hwndInsertAfter = insertAfter;
    // Parts that are to stay are filled with their present values, so the handler sees a complete
    // rectangle. The new rect is built from this structure alone, including whatever the handler
    // wrote into it.
    wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    wp.cx = (flags & SWP_NOSIZE) ? w->rect.Width() : cx;
    wp.cy = (flags & SWP_NOSIZE) ? w->rect.Height() : cy;
    wp.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(hwnd, WM_WINDOWPOSCHANGING, 0, PointerParam(&wp));
        if ((w = s.FindLive(hwnd)) == nullptr) {
            return FALSE;
        }
    }
    flags = wp.flags;
    gdi::Rect old = w->rect;
    // Negative sizes become zero.
    gdi::Rect next = gdi::Rect::FromSize(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    bool moved = next.left != old.left || next.top != old.top;
    bool sized = next.Width() != old.Width() || next.Height() != old.Height();
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Showing a visible window or hiding a hidden one is no change and causes no activation or
    // native call.
    bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    bool zorder = false;
    bool top = IsTopLevel(*w);
    if (!(flags & SWP_NOZORDER)) {
        Window* p = s.Find(w->parent);
        // Kept for comparison afterwards. A window put back where it stood, such as the front one
        // sent to HWND_TOP, then does not count as restacked.
        std::vector<HWND> before = p->children;
        RemoveChild(*p, hwnd);
        if (wp.hwndInsertAfter == HWND_TOPMOST) {
            w->exStyle |= top ? WS_EX_TOPMOST : 0;
            p->children.insert(p->children.begin(), hwnd);
        } else if (wp.hwndInsertAfter == HWND_NOTOPMOST) {
            // The bit is cleared before InsertChild runs, which reads it to decide whether the
            // window goes behind the topmost ones.
            w->exStyle &= ~WS_EX_TOPMOST;
            InsertChild(*p, *w, true);
        } else if (wp.hwndInsertAfter == HWND_TOP) {
            InsertChild(*p, *w, true);
        } else if (wp.hwndInsertAfter == HWND_BOTTOM) {
            // A top-level window sent to the bottom stops being topmost. For a child the mask has
            // all bits set and changes nothing.
            w->exStyle &= top ? ~WS_EX_TOPMOST : ~DWORD{0};
            p->children.push_back(hwnd);
        } else {
            // The window goes directly behind the one named: C after A turns [A, B, C] into [A, C,
            // B]. A handle that is not a sibling sends it to the front, as does the window's own
            // handle, which has just been taken off the list.
            auto it = std::find(p->children.begin(), p->children.end(), wp.hwndInsertAfter);
            if (it == p->children.end()) {
                InsertChild(*p, *w, true);
            } else {
                p->children.insert(it + 1, hwnd);
            }
        }
        if (top) {
            // Done before the comparison below, so that zorder reflects the final order with owned
            // windows in front.
            KeepOwnedAbove(*p);
        }
        zorder = before != p->children;
    }
    w->rect = next;
    if (show) {
        w->style |= WS_VISIBLE;
    }
    if (hide) {
        w->style &= ~WS_VISIBLE;
    }
    if (flags & SWP_FRAMECHANGED) {
        w->ncDirty = true;
    }
    bool visibleNow = (w->style & WS_VISIBLE) != 0;
    if (top) {
        // The backing follows the new size before the contents are invalidated. A plain move needs
        // neither and goes to the backend alone.
        if (sized) {
            ResizeBacking(*w);
        }
        if (sized || (flags & SWP_FRAMECHANGED) || show) {
            InvalidateAll(hwnd, true);
        }
        if (moved || sized) {
            s.backend->WindowMoved(hwnd, next);
        }
        // A window is activated only when this call makes it visible. A visible one that is moved
        // or restacked does not become active here.
        bool activate = show && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE);
        if (show) {
            s.backend->WindowShown(hwnd, activate ? NativeShow::Show : NativeShow::ShowNoActivate);
        }
        if (hide) {
            s.backend->WindowShown(hwnd, NativeShow::Hide);
        }
        if (zorder || show) {
            StackChanged();
        }
        // Activation must not stay with a hidden window, so it passes to the next candidate.
        if (hide && s.active == hwnd) {
            ActivateTopLevel(NextActiveAfter(hwnd), WA_ACTIVE);
        }
        if (activate && s.FindLive(hwnd)) {
            ActivateTopLevel(hwnd, WA_ACTIVE);
        }
    } else if (!(flags & SWP_NOREDRAW) &&
               (moved || sized || zorder || show || hide || (flags & SWP_FRAMECHANGED))) {
        HWND parent = w->parent;
        // Where it stood (under a new stacking order too, for the siblings
        // it covered or that covered it) the parent and its children repaint.
        if (wasVisible && (moved || sized || hide || zorder)) {
            InvalidateWindowRegion(parent, gdi::Region(old), true, true);
        }
        if (visibleNow) {
            InvalidateAll(hwnd, true);
        }
    }
    // A call that changes nothing ends without WM_WINDOWPOSCHANGED.
    if (moved || sized || show || hide || zorder || (flags & SWP_FRAMECHANGED)) {
        RefreshKeptDCs(hwnd);
        // The flags are corrected to what really happened. If MoveWindow changes only the size,
        // the handler sees SWP_NOMOVE and can skip its work for a move.
        if (!moved) {
            wp.flags |= SWP_NOMOVE;
        }
        if (!sized) {
            wp.flags |= SWP_NOSIZE;
        }
        wp.x = next.left;
        wp.y = next.top;
        wp.cx = next.Width();
        wp.cy = next.Height();
        Send(hwnd, WM_WINDOWPOSCHANGED, 0, PointerParam(&wp));
    }
    return TRUE;
}

// Returns whether the window was visible before, not whether the command succeeded. Showing and
// hiding go through SetWindowPos, while the minimized and maximized states are kept here.
BOOL ShowWindow(HWND hwnd, int cmd) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w || hwnd == s.desktop) {
        return FALSE;
    }
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool top = IsTopLevel(*w);
    UINT noActivate =
        (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE) ? SWP_NOACTIVATE : 0;
    // A hidden window gets WM_SHOWWINDOW and is then shown through SetWindowPos, while a visible
    // one is at most activated. Handlers may destroy the window on the way, so callers that go on
    // look it up again.
    auto showIt = [&](UINT extra) {
        if (!(w->style & WS_VISIBLE)) {
            Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if (!s.FindLive(hwnd)) {
                return;
            }
            SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | noActivate | extra);
        } else if (top && !noActivate && !(w->exStyle & WS_EX_NOACTIVATE) && s.active != hwnd) {
            ActivateTopLevel(hwnd, WA_ACTIVE);
        }
    };
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible) {
            return FALSE;
        }
        Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        // Keys must not go on into a hidden window: the focus falls back to the parent.
        if ((w = s.FindLive(hwnd)) != nullptr && w->IsChild() && s.FindLive(s.focus) &&
            (s.focus == hwnd || IsChild(hwnd, s.focus))) {
            SetFocus(w->parent);
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // The window keeps WS_VISIBLE while minimized, and WS_MINIMIZE is what makes
        // IsVisibleChain treat it as hidden. It is therefore shown first without activation, and
        // the native window is hidden afterwards.
        showIt(SWP_NOACTIVATE);
        if ((w = s.FindLive(hwnd)) && !(w->style & WS_MINIMIZE)) {
            w->style |= WS_MINIMIZE;
            w->show = ShowState::Minimized;
            if (top) {
                s.backend->WindowShown(hwnd, NativeShow::Hide);
            }
            if (s.active == hwnd && cmd != SW_SHOWMINNOACTIVE) {
                ActivateTopLevel(HWND{}, WA_INACTIVE);
            }
            Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    case SW_SHOWMAXIMIZED: {
        showIt(0);
        if ((w = s.FindLive(hwnd)) == nullptr) {
            break;
        }
        if (w->style & WS_MINIMIZE) {
            w->style &= ~WS_MINIMIZE;
            if (top) {
                s.backend->WindowShown(hwnd, NativeShow::Show);
                StackChanged();
            }
        }
        // A window given WS_MAXIMIZE before it was first shown is maximized now.
        if (!(w->style & WS_MAXIMIZE) || w->show != ShowState::Maximized) {
            // The rect to return to is saved before SetWindowPos replaces it, and SW_RESTORE reads
            // it back.
            w->restore = w->rect;
            w->style |= WS_MAXIMIZE;
            w->show = ShowState::Maximized;
            RECT work{};
            SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
            gdi::Rect parentClient = ClientRectInWindow(*s.Find(w->parent));
            // A top-level window fills the work area, a child the client area of its parent,
            // counted from (0, 0).
            gdi::Rect target = top ? work : gdi::Rect{0, 0, parentClient.Width(), parentClient.Height()};
            SetWindowPos(hwnd, HWND{}, target.left, target.top, target.Width(), target.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        break;
    }
    case SW_RESTORE:
        showIt(0);
        if ((w = s.FindLive(hwnd)) == nullptr) {
            break;
        }
        if (w->style & WS_MINIMIZE) {
            w->style &= ~WS_MINIMIZE;
            // Minimizing leaves WS_MAXIMIZE set, so a window minimized while maximized comes back
            // maximized. A second SW_RESTORE then takes the branch below and returns it to its
            // saved rect.
            w->show = (w->style & WS_MAXIMIZE) ? ShowState::Maximized : ShowState::Normal;
            if (top) {
                s.backend->WindowShown(hwnd, NativeShow::Show);
                StackChanged();
                InvalidateAll(hwnd, true);
                ActivateTopLevel(hwnd, WA_ACTIVE);
            }
            // Minimizing did not change the stored rect, so no SetWindowPos is needed here and
            // WM_SIZE has to be sent directly.
            gdi::Rect c = ClientRectInWindow(*w);
            Send(hwnd, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(c.Width(), c.Height()));
        } else if (w->style & WS_MAXIMIZE) {
            w->style &= ~WS_MAXIMIZE;
            w->show = ShowState::Normal;
            gdi::Rect r = w->restore;
            SetWindowPos(hwnd, HWND{}, r.left, r.top, r.Width(), r.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        break;
    default:
        showIt(0);
        break;
    }
    return wasVisible;
}

// Returns whether the window was disabled before the call. A call that changes nothing sends no
// WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (static_cast<bool>(enable) == !wasDisabled) {
        return wasDisabled;
    }
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
            // A window disabled under a dialog gets its focus back when the
            // dialog has gone and it is active again.
            if (IsTopLevel(*w)) {
                // Saved before the focus is cleared on the next step, or the null handle would be
                // all that is left to remember.
                w->lastFocus = s.focus;
            }
            SetFocus(HWND{});
        }
        if (s.capture == hwnd) {
            ReleaseCapture();
        }
    }
    // A top-level window is disabled under a modal one: the tips over it go.
    const bool dismiss = !enable && IsTopLevel(*w);
    // The handler may destroy the window, so whether to dismiss the tips was settled before this
    // call and w is not used after it.
    Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (dismiss) {
        DismissTips();
    }
    return wasDisabled;
}

BOOL BringWindowToTop(HWND hwnd) {
    // Without SWP_SHOWWINDOW this changes the stacking alone and activates nothing. An ordinary
    // top-level window still ends up behind the topmost ones.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetClientRect(HWND hwnd, RECT* r) {
    Window* w = S().FindLive(hwnd);
    if (!w || !r) {
        return FALSE;
    }
    // A client rect is reported from (0, 0), so only the size is kept and the frame offset is
    // dropped.
    gdi::Rect c = ClientRectInWindow(*w);
    *r = {0, 0, c.Width(), c.Height()};
    return TRUE;
}

// Gives screen coordinates for child windows too, although their stored rect is relative to the
// parent.
BOOL GetWindowRect(HWND hwnd, RECT* r) {
    if (!S().FindLive(hwnd) || !r) {
        return FALSE;
    }
    *r = WindowRectOnScreen(hwnd);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
    if (!S().FindLive(hwnd) || !p) {
        return FALSE;
    }
    gdi::Point o = ClientOriginOnScreen(hwnd);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
    if (!S().FindLive(hwnd) || !p) {
        return FALSE;
    }
    gdi::Point o = ClientOriginOnScreen(hwnd);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

// A null handle stands for the screen. With client origins at (108, 110) and (50, 60) the offset
// is (58, 50), so point (1, 2) becomes (59, 52). The offset is also returned, packed into two
// words, so zero can mean either a failure or no shift at all.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    State& s = S();
    if ((from && !s.FindLive(from)) || (to && !s.FindLive(to))) {
        return 0;
    }
    gdi::Point a = from ? ClientOriginOnScreen(from) : gdi::Point{};
    gdi::Point b = to ? ClientOriginOnScreen(to) : gdi::Point{};
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

HWND WindowFromPoint(POINT screen) {
    return HitTestPoint(screen);
}

// Looks at direct children only and, unlike HitTestPoint, does not skip hidden or disabled ones. A
// point outside the client area gives null, and one that no child covers gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    State& s = S();
    Window* p = s.FindLive(parent);
    if (!p) {
        return HWND{};
    }
    gdi::Rect c = ClientRectInWindow(*p);
    if (!gdi::Rect{0, 0, c.Width(), c.Height()}.Contains(client)) {
        return HWND{};
    }
    for (HWND ch : p->children) {
        Window* w = s.FindLive(ch);
        if (w && w->rect.Contains(client) &&
            (!w->region || w->region->Contains({client.x - w->rect.left, client.y - w->rect.top}))) {
            return ch;
        }
    }
    return parent;
}

// On success the region is copied and the caller's handle deleted, so the caller must not use it
// again. When 0 is returned the handle still belongs to the caller. A null handle removes the
// shape.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return 0;
    }
    std::optional<gdi::Region> next;
    if (rgn) {
        const gdi::Region* r = gdi::RegionFromHandle(rgn);
        if (!r) {
            return 0;
        }
        next = *r;
        DeleteObject(rgn);
    }
    bool visible = IsVisibleChain(hwnd);
    w->region = std::move(next);
    RefreshKeptDCs(hwnd);
    if (!w->IsChild()) {
        s.backend->WindowShaped(hwnd, w->region ? &*w->region : nullptr);
    }
    if (visible && redraw) {
        // The new shape may uncover parts of the parent, so it repaints the child's whole rect as
        // well.
        if (w->IsChild()) {
            InvalidateWindowRegion(w->parent, gdi::Region(w->rect), true, true);
        }
        InvalidateAll(hwnd, true);
    }
    return 1;
}

// Copies the shape into the caller's region. A window without one gives ERROR, which differs from
// the NULLREGION of a shape that is empty.
int GetWindowRgn(HWND hwnd, HRGN rgn) {
    Window* w = S().FindLive(hwnd);
    if (!w || !w->region || !rgn) {
        return ERROR;
    }
    if (!gdi::SetRegion(rgn, *w->region)) {
        return ERROR;
    }
    return w->region->IsEmpty() ? NULLREGION : w->region->IsRectangle() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL SetWindowTextW(HWND hwnd, const WCHAR* text) {
    if (!S().FindLive(hwnd)) {
        return FALSE;
    }
    // The text goes through WM_SETTEXT, so the window's procedure decides what to do with it. Null
    // is replaced by an empty string, and handlers are spared a null pointer.
    static const WCHAR empty[1] = {0};
    return Send(hwnd, WM_SETTEXT, 0, PointerParam(const_cast<WCHAR*>(text ? text : empty))) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, WCHAR* buffer, int size) {
    if (!S().FindLive(hwnd) || !buffer || size <= 0) {
        return 0;
    }
    // The count comes from the window's procedure and is passed on unchecked.
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), PointerParam(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!S().FindLive(hwnd)) {
        return 0;
    }
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::u16string GetWindowTextOf(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    // One place more than the reported length for the terminating zero: 5 characters need a buffer
    // of 6. The string is then cut to the count actually delivered, with a negative count taken as
    // none.
    std::u16string out(static_cast<std::size_t>(n) + 1, u'\0');
    int got = GetWindowTextW(hwnd, out.data(), n + 1);
    out.resize(static_cast<std::size_t>(std::max(0, got)));
    return out;
}

// The same constant that GetWindowThreadProcessId returns for a live window, so code comparing the
// two finds each live window on the calling thread. Changing one means changing both.
DWORD GetCurrentThreadId() {
    return 1;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process) {
    if (!S().FindLive(hwnd)) {
        return 0;
    }
    if (process) {
        *process = 1;
    }
    return 1;
}
