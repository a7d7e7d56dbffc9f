// Native input turned into messages; focus, activation, capture, mouse
// tracking, key state and synthetic input.
#include <algorithm>
#include <cstdlib>

#include "platform/user/Internal.h"
#include "platform/user/Tips.h"
#include "platform/user/Keys.h"

namespace user {

namespace {

// Turns raw pointer and key input into window messages and keeps the state around them in the
// shared State: focus, active window, capture, pointer tracking and key table. ConvertInput finds
// the target, runs the mouse hooks and sends what must precede a press, then fills the message for
// its caller; ApplyKeyMessage enters key messages in the key table. Synthetic input goes in
// through the window manager's Inject calls. A Send may run code that destroys windows or moves
// the activation, so windows are looked up again by handle afterwards.
constexpr int kDoubleClickTime = 500;
constexpr int kHoverDefault = 400;

UINT ButtonMessage(MouseButton b, bool down) {
    switch (b) {
    case MouseButton::Left:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

int ButtonKey(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

bool InTree(HWND root, HWND h) {
    return h && (h == root || IsChild(root, h));
}

// The window whose pointer position counts for tracking: under the pointer and
// inside its client area.
bool PointerInside(HWND h, POINT pt) {
    return HitTestPoint(pt) == h && ClientRectOnScreen(h).Contains(pt);
}

// Runs the newest hook of the kind and returns its answer. Older ones get their turn only when a
// hook calls CallNextHookEx, or throws before doing so. The chain is a copy, newest first, so
// installing or removing hooks during the pass does not disturb the walk.
LRESULT CallHooks(int kind, int code, WPARAM w, LPARAM l) {
    State& s = S();
    HookFrame frame;
    for (auto it = s.hooks.rbegin(); it != s.hooks.rend(); ++it) {
        if ((*it)->kind == kind && !(*it)->removed) {
            frame.chain.push_back(*it);
        }
    }
    if (frame.chain.empty()) {
        return 0;
    }
    s.hookFrames.push_back(std::move(frame));
    std::size_t index = s.hookFrames.size() - 1;
    // Cuts the frame stack back on every way out, so that an outer pass finds its own frame on top
    // again when it calls CallNextHookEx.
    struct Pop {
        std::size_t index;
        ~Pop() { S().hookFrames.resize(index); }
    } pop{index};
    std::size_t at = 0;
    for (;;) {
        // Fetched anew each round: a hook may start a nested pass, whose push can move the storage
        // of hookFrames and leave an older reference dangling.
        auto& chain = s.hookFrames[index].chain;
        while (at < chain.size() && chain[at]->removed) {
            ++at;
        }
        if (at >= chain.size()) {
            return 0;
        }
        s.hookFrames[index].index = at;
        HOOKPROC proc = chain[at]->proc;
        try {
            return proc(code, w, l);
        } catch (...) {
            // A failing hook must not withhold the message from the others:
            // when it had not passed it on yet, the next hook gets it.
            if (s.hookFrames[index].index != at) {
                return 0;
            }
            ++at;
        }
    }
}

// A press on a disabled top-level window whose dialog is open brings the
// window and its dialog to the front and activates the dialog.
void BringDialogForward(HWND top) {
    State& s = S();
    Window* w = s.FindLive(top);
    if (!w || !(w->style & WS_DISABLED)) {
        return;
    }
    HWND popup = EnabledPopupOf(top);
    if (!popup) {
        return;
    }
    // Raised without activation, since the window is disabled; the dialog is activated after it
    // and so comes to the front in its turn.
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (s.active != popup && CanActivate(popup)) {
        ActivateTopLevel(popup, WA_CLICKACTIVE);
    }
}

} // namespace

// Bit 0x80 of an entry means the key is held. The flags therefore follow the key table as the
// messages handled so far have left it, not the state of the device.
WPARAM MouseKeyFlags() {
    State& s = S();
    WPARAM f = 0;
    if (s.keys[VK_LBUTTON] & 0x80)
        f |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON] & 0x80)
        f |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON] & 0x80)
        f |= MK_MBUTTON;
    if (s.keys[VK_SHIFT] & 0x80)
        f |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80)
        f |= MK_CONTROL;
    return f;
}

void UpdateTrackingOnMove(POINT pt) {
    State& s = S();
    Tracking& t = s.tracking;
    if (!t.hwnd) {
        return;
    }
    if (!s.FindLive(t.hwnd)) {
        t = {};
        return;
    }
    if (!PointerInside(t.hwnd, pt)) {
        // Leaving ends the whole request, hover included. The window gets one WM_MOUSELEAVE and
        // must call TrackMouseEvent again to hear of the next.
        if (t.flags & TME_LEAVE) {
            Post(t.hwnd, WM_MOUSELEAVE, 0, 0);
        }
        t = {};
        return;
    }
    // Small movements count as resting. With a metric of 4, a shift of 2 pixels keeps the running
    // time, while one of 3 restarts it from the new point.
    if ((t.flags & TME_HOVER) && (std::abs(pt.x - t.hoverStart.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
                                  std::abs(pt.y - t.hoverStart.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)) {
        t.hoverStart = pt;
        t.hoverDue = s.Now() + t.hoverTime;
    }
}

// Posts WM_MOUSEHOVER once the pointer has rested until hoverDue. The conditions are checked again
// at that moment, because windows may have been closed, covered or disabled without any pointer
// movement.
void CheckHover(uint64_t now) {
    State& s = S();
    Tracking& t = s.tracking;
    if (!t.hwnd || !(t.flags & TME_HOVER) || now < t.hoverDue) {
        return;
    }
    if (!s.FindLive(t.hwnd)) {
        t = {};
        return;
    }
    // A window shown over the resting pointer takes it: the tracked window
    // gets its leave, not a hover.
    if (!PointerInside(t.hwnd, s.cursor)) {
        if (t.flags & TME_LEAVE) {
            Post(t.hwnd, WM_MOUSELEAVE, 0, 0);
        }
        t = {};
        return;
    }
    // A window that takes no mouse input now gets no hover: it is disabled
    // (or its top-level is, under a modal window), or another window (a menu)
    // holds the mouse. A tip it showed would stand over that window.
    bool takesMouse = !s.capture || s.capture == t.hwnd;
    // Walks from the tracked window up to its top-level window; a single disabled one on the way
    // is enough to refuse the hover.
    for (Window* w = s.FindLive(t.hwnd); w && takesMouse; w = w->IsChild() ? s.FindLive(w->parent) : nullptr) {
        takesMouse = !(w->style & WS_DISABLED);
    }
    if (!takesMouse) {
        t.flags &= ~TME_HOVER;
        if (!t.flags) {
            t = {};
        }
        return;
    }
    POINT c = s.cursor;
    ScreenToClient(t.hwnd, &c);
    Post(t.hwnd, WM_MOUSEHOVER, MouseKeyFlags(), MAKELPARAM(c.x, c.y));
    // Hover fires once per request. A leave request in the same record stays armed, and the record
    // is cleared only when no flag remains.
    t.flags &= ~TME_HOVER;
    if (!t.flags) {
        t = {};
    }
}

// True means `out` holds a message for the caller to deliver. False means there is none: no
// target, a disabled target, a hook that swallowed it, a press eaten by activation, or a window
// destroyed on the way. Messages may still have been sent or posted and state changed before a
// false return.
bool ConvertInput(const RawInput& in, MSG& out) {
    State& s = S();
    out = MSG{};
    out.time = in.time;
    out.pt = in.pt;
    using K = RawInput::Kind;
    switch (in.kind) {
    case K::Exit:
        if (s.tracking.hwnd && (s.tracking.flags & TME_LEAVE) && s.FindLive(s.tracking.hwnd)) {
            Post(s.tracking.hwnd, WM_MOUSELEAVE, 0, 0);
        }
        s.tracking = {};
        return false;
    case K::Key: {
        int vk = in.vk;
        // The message and the key table go by the generic modifier; the left or right code is used
        // only for the extended-key test below.
        int generic = vk;
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            generic = VK_SHIFT;
        if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            generic = VK_CONTROL;
        if (vk == VK_LMENU || vk == VK_RMENU)
            generic = VK_MENU;
        HWND target = s.FindLive(s.focus) ? s.focus : HWND{};
        // The key table changes only when a key message is applied, so it still shows Alt up while
        // Alt's own press is converted, and that case is added here. On Alt's release the table
        // still shows it down, so the release also goes out as a system key.
        bool alt = (s.keys[VK_MENU] & 0x80) || (generic == VK_MENU && in.down);
        // F10 and keys pressed while no window has the focus are system keys too, but they do not
        // get the Alt bit 29.
        bool sys = alt || generic == VK_F10 || (!target && s.FindLive(s.active));
        if (!target) {
            target = s.FindLive(s.active) ? s.active : HWND{};
        }
        bool prev = (s.keys[generic] & 0x80) != 0;
        // Packs the standard key lParam: repeat count 1, scan code in bits 16 to 23, then
        // extended, Alt, previously down and release bits. For scan code 0x1E without Alt, the
        // first press gives 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
        uint32_t l = 1u | (static_cast<uint32_t>(in.scan & 0xFF) << 16);
        if (in.extended || IsExtendedKey(vk))
            l |= 1u << 24;
        if (alt)
            l |= 1u << 29;
        if (prev || !in.down)
            l |= 1u << 30;
        if (!in.down)
            l |= 1u << 31;
        out.hwnd = target;
        out.message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        out.wParam = static_cast<WPARAM>(generic);
        // The step through int32_t extends the sign, so a release, which has bit 31 set, stays
        // negative when LPARAM is wider than 32 bits.
        out.lParam = static_cast<LPARAM>(static_cast<int32_t>(l));
        if (in.typed) {
            out.lPrivate = MSGF_NOTRANSLATE;
            out.typed = *in.typed;
        }
        out.pt = s.cursor;
        // With no window to receive it, the message goes no further, so the key state is updated
        // here. Otherwise a modifier released at such a moment would seem held from then on.
        if (!target) {
            ApplyKeyMessage(out);
            return false;
        }
        return true;
    }
    case K::Char:
    case K::ImeStart: {
        HWND target = s.FindLive(s.focus) ? s.focus : s.FindLive(s.active) ? s.active : HWND{};
        if (!target) {
            return false;
        }
        out.hwnd = target;
        out.message = in.kind == K::Char ? WM_CHAR : WM_IME_STARTCOMPOSITION;
        out.wParam = in.kind == K::Char ? in.ch : 0;
        out.lParam = in.kind == K::Char ? 1 : 0;
        out.pt = s.cursor;
        return true;
    }
    default:
        break;
    }

    // Mouse input.
    POINT pt = in.pt;
    // Done before any of the early returns below, so the tracked window gets its leave even when
    // the message itself is dropped or swallowed.
    UpdateTrackingOnMove(pt);
    if (in.kind == K::Button) {
        BYTE& k = s.keys[ButtonKey(in.button)];
        // Button entries change at once, unlike keys. A press therefore carries its own MK_ flag
        // and a release no longer does. The toggle bit is kept as it was.
        k = static_cast<BYTE>((k & 1) | (in.down ? 0x80 : 0));
    }
    HWND target;
    LRESULT hit = HTCLIENT;
    // Under capture there is no hit test: `hit` stays HTCLIENT, so the window gets client messages
    // even for points outside it, with coordinates that may be negative.
    bool captured = s.capture && s.FindLive(s.capture);
    // The wheel goes to the focus window wherever the pointer is, and to the window under the
    // pointer only without a focus. It keeps screen coordinates and runs the hooks here, because
    // this branch returns before the common hook call.
    if (in.kind == K::Wheel) {
        target = s.FindLive(s.focus) ? s.focus : HitTestPoint(pt);
        if (!target || target == s.desktop) {
            return false;
        }
        out.hwnd = target;
        out.message = WM_MOUSEWHEEL;
        out.wParam = MAKEWPARAM(static_cast<int>(MouseKeyFlags()), in.delta);
        out.lParam = MAKELPARAM(pt.x, pt.y);
        return !RunHooksFor(out, true);
    }
    if (captured) {
        target = s.capture;
    } else {
        target = HitTestPoint(pt);
        if (!target || target == s.desktop) {
            return false;
        }
        if (!IsEnabledChain(target)) {
            // Only a press is answered; moves and releases over a disabled window are dropped
            // silently.
            if (in.kind == K::Button && in.down) {
                MessageBeep(0);
                BringDialogForward(TopLevelOf(target));
            }
            return false;
        }
        // A child that answers HTTRANSPARENT hands the point to its parent, which is asked in
        // turn. The count bounds the climb, and the lookup after each Send catches a window
        // destroyed by its own handler.
        for (int guard = 0; guard < 64; ++guard) {
            hit = Send(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            Window* tw = s.FindLive(target);
            if (!tw) {
                return false;
            }
            if (hit == HTTRANSPARENT && tw->IsChild()) {
                target = tw->parent;
                continue;
            }
            break;
        }
        if (hit == HTTRANSPARENT || hit == HTNOWHERE || hit == HTERROR) {
            if (hit == HTERROR && in.kind == K::Button && in.down) {
                MessageBeep(0);
            }
            // HTNOWHERE continues and, not being HTCLIENT, becomes a non-client message. A
            // top-level window that answers HTTRANSPARENT ends the input here.
            if (hit != HTNOWHERE) {
                return false;
            }
        }
    }
    bool client = hit == HTCLIENT;
    UINT msg;
    if (in.kind == K::Move) {
        msg = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        msg = ButtonMessage(in.button, in.down);
        if (!client) {
            // Works because the non-client button messages are numbered in the same order as the
            // client ones: WM_RBUTTONUP, 0x205, less 0x201 plus 0xA1 gives 0xA5, WM_NCRBUTTONUP.
            msg = msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
        }
    }
    UINT press = msg; // the ...DOWN message, also for a double click
    if (in.kind == K::Button && in.down) {
        // The double-click rule: same button and window, within the time and
        // the distance of the first press; a third press starts afresh.
        UINT base = ButtonMessage(in.button, true);
        Window* w = s.FindLive(target);
        // In the client area only classes with CS_DBLCLKS get double clicks; outside it every
        // window does.
        bool allowed = !client || (w && (w->cls->style & CS_DBLCLKS));
        uint64_t now = in.time;
        // Presses on one spot at 1000, 1400 and 1800 ms come out as down, double click and down,
        // because lastWasDouble bars the third from pairing with the second.
        bool dbl = !s.lastWasDouble && s.lastDownMsg == base && s.lastDownHwnd == target &&
                   now - s.lastDownTime <= static_cast<uint64_t>(GetDoubleClickTime()) &&
                   std::abs(pt.x - s.lastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(pt.y - s.lastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl && allowed) {
            msg += 2; // ...DOWN + 2 = ...DBLCLK
            s.lastWasDouble = true;
        } else {
            s.lastWasDouble = false;
        }
        // Remembered before the hooks run, so a press that a hook swallows still counts as the
        // first half of a double click. The client code is stored for non-client presses too, to
        // keep the comparison uniform.
        s.lastDownMsg = base;
        s.lastDownHwnd = target;
        s.lastDownPt = pt;
        s.lastDownTime = now;
        DismissTips();
        if (!s.FindLive(target)) {
            return false;
        }
    }
    // The mouse hooks come first: a message they swallow neither activates
    // nor sets the cursor nor tells the parents.
    {
        MSG hm;
        hm.hwnd = target;
        hm.message = msg;
        // Outside the client area wParam must be the hit code, because RunHooksFor reads it from
        // there for the hook's information.
        hm.wParam = client ? MouseKeyFlags() : static_cast<WPARAM>(hit);
        hm.pt = in.pt;
        hm.time = in.time;
        if (RunHooksFor(hm, true) || !s.FindLive(target)) {
            return false;
        }
    }
    if (!captured) {
        // Carries the plain press even when the message is a double click. Under capture it is not
        // sent at all.
        Send(target, WM_SETCURSOR, HwndParam(target),
             MAKELPARAM(static_cast<int>(hit), static_cast<int>(press)));
        if (!s.FindLive(target)) {
            return false;
        }
    }
    if (in.kind == K::Button && in.down) {
        HWND top = TopLevelOf(target);
        Window* tw = s.FindLive(top);
        Window* target_w = s.FindLive(target);
        // The question is asked when the press would change the active window, and also for a
        // child inside the active one, so that a child can still eat the press. Windows with
        // WS_EX_NOACTIVATE are not asked.
        if (tw && target_w && !(tw->exStyle & WS_EX_NOACTIVATE) && (s.active != top || target_w->IsChild())) {
            LRESULT ma = Send(target, WM_MOUSEACTIVATE, HwndParam(top),
                              MAKELPARAM(static_cast<int>(hit), static_cast<int>(press)));
            // An answer of 0, from a handler that returns nothing special, counts as MA_ACTIVATE.
            // Activation happens here, before the press is delivered, so the window is already
            // active when it handles the press.
            if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && s.active != top &&
                s.FindLive(top)) {
                ActivateTopLevel(top, WA_CLICKACTIVE);
            }
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !s.FindLive(target)) {
                return false;
            }
        }
        // Parents hear of presses on their children, up to a child that asks not to tell.
        if (client && msg != WM_MOUSEMOVE) {
            HWND c = target;
            for (Window* cw = s.FindLive(c); cw && cw->IsChild() && !(cw->exStyle & WS_EX_NOPARENTNOTIFY);
                 cw = s.FindLive(c)) {
                // Read before the Send, so the climb can go on by handle; if the handler destroyed
                // the parent, the next lookup ends the loop. Each parent gets the point in its own
                // client coordinates.
                HWND parent = cw->parent;
                POINT pp = pt;
                ScreenToClient(parent, &pp);
                Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<int>(press), 0), MAKELPARAM(pp.x, pp.y));
                c = parent;
            }
            if (!s.FindLive(target)) {
                return false;
            }
        }
    }
    out.hwnd = target;
    out.message = msg;
    // With the client origin at (100, 50), a point at (130, 90) goes out as (30, 40) with the key
    // flags. A non-client message keeps (130, 90) and carries the hit code instead.
    if (client) {
        POINT c = pt;
        ScreenToClient(target, &c);
        out.wParam = MouseKeyFlags();
        out.lParam = MAKELPARAM(c.x, c.y);
    } else {
        out.wParam = static_cast<WPARAM>(hit);
        out.lParam = MAKELPARAM(pt.x, pt.y);
    }
    return true;
}

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// True when a hook answered non-zero, which means the message is swallowed. `remove` selects the
// code that tells hooks whether the message is being taken or only looked at.
bool RunHooksFor(const MSG& m, bool remove) {
    int code = remove ? HC_ACTION : HC_NOREMOVE;
    bool mouse = IsMouseMessage(m.message);
    if (mouse) {
        MOUSEHOOKSTRUCT info;
        info.pt = m.pt;
        info.hwnd = m.hwnd;
        // Non-client mouse messages are numbered below WM_MOUSEFIRST and carry their hit code in
        // wParam; the others are client messages by definition.
        info.wHitTestCode =
            m.message >= WM_MOUSEFIRST ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(m.wParam);
        return CallHooks(WH_MOUSE, code, m.message, PointerParam(&info)) != 0;
    }
    // WM_CHAR and WM_DEADCHAR are numbered between the key messages, so the range alone would pass
    // characters to keyboard hooks.
    if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP && m.message != WM_CHAR &&
        m.message != WM_DEADCHAR && m.message != WM_SYSCHAR) {
        return CallHooks(WH_KEYBOARD, code, m.wParam, m.lParam) != 0;
    }
    return false;
}

void ApplyKeyMessage(const MSG& m) {
    if (m.message != WM_KEYDOWN && m.message != WM_KEYUP && m.message != WM_SYSKEYDOWN &&
        m.message != WM_SYSKEYUP) {
        return;
    }
    State& s = S();
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    int vk = static_cast<int>(m.wParam & 0xFF);
    BYTE& k = s.keys[vk];
    // The toggle bit flips on the first press only, not on repeats. Starting from 0x00, a press
    // gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press and release
    // give 0x80 and 0x00.
    if (down && !(k & 0x80)) {
        k ^= 1;
    }
    k = static_cast<BYTE>((k & 1) | (down ? 0x80 : 0));
}

void FocusLost(HWND) {
    State& s = S();
    HWND old = s.focus;
    // Cleared before the message, so a WM_KILLFOCUS handler sees no focus, and one it sets itself
    // is not overwritten.
    s.focus = HWND{};
    if (old) {
        Send(old, WM_KILLFOCUS, 0, 0);
    }
}

// Tells whether a window may be chosen for activation. ActivateTopLevel does not apply this test,
// because NextActiveAfter may hand it a modal dialog's owner that is still disabled.
bool CanActivate(HWND top) {
    State& s = S();
    Window* w = s.FindUsable(top);
    return w && IsTopLevel(*w) && (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) &&
           !(w->exStyle & WS_EX_NOACTIVATE);
}

namespace {
bool OwnedBy(HWND h, HWND owner) {
    State& s = S();
    int guard = 0;
    // Follows the whole chain of owners, so a dialog opened from another dialog belongs to the
    // first window as well. The count keeps a circular chain from looping forever.
    for (Window* w = s.Find(h); w && w->owner && guard < 64; w = s.Find(w->owner), ++guard) {
        if (w->owner == owner) {
            return true;
        }
    }
    return false;
}
} // namespace

// The desktop's children are ordered front to back, so this finds the frontmost window owned by
// `top`, directly or through others, that can take the activation.
HWND EnabledPopupOf(HWND top) {
    State& s = S();
    Window* d = s.Find(s.desktop);
    if (!d || !top) {
        return HWND{};
    }
    for (HWND t : d->children) {
        if (t != top && CanActivate(t) && OwnedBy(t, top)) {
            return t;
        }
    }
    return HWND{};
}

HWND NextActiveAfter(HWND leaving) {
    State& s = S();
    Window* me = s.Find(leaving);
    HWND owner = me ? me->owner : HWND{};
    Window* ow = s.FindUsable(owner);
    if (ow && (ow->style & WS_VISIBLE) && !(ow->style & WS_MINIMIZE)) {
        // A modal dialog's owner is still disabled while the dialog goes: it
        // takes the activation all the same, unless another dialog is open
        // over it.
        HWND popup = (ow->style & WS_DISABLED) ? EnabledPopupOf(owner) : HWND{};
        return popup && popup != leaving ? popup : owner;
    }
    // Without a visible owner that is not minimized, the activation goes to the frontmost window
    // able to take it, or to none.
    if (Window* d = s.Find(s.desktop)) {
        for (HWND t : d->children) {
            if (t != leaving && CanActivate(t)) {
                return t;
            }
        }
    }
    return HWND{};
}

// Moves the activation in fixed steps: the old window is told, then the application, then the new
// window is raised and told. A handler may activate something else at any step, which runs a
// complete nested activation; the checks of s.active then stop this one from overriding it. Only a
// change that comes from the program is passed on to the backend.
void ActivateTopLevel(HWND top, WPARAM how, ActivationSource source) {
    State& s = S();
    HWND old = s.active;
    if (top == old) {
        return;
    }
    if (top && !s.FindUsable(top)) {
        return;
    }
    bool ask = source == ActivationSource::Program;
    if (old && s.FindLive(old)) {
        if (Window* ow = s.Find(old)) {
            // A window disabled with the focus inside keeps the focus it had.
            if (InTree(old, s.focus) || !(ow->style & WS_DISABLED)) {
                ow->lastFocus = InTree(old, s.focus) ? s.focus : HWND{};
            }
            ow->ncDirty = true;
        }
    }
    // Set before any message goes out, so handlers that ask for the active window already get the
    // new one.
    s.active = top;
    if (old && s.FindLive(old)) {
        Send(old, WM_NCACTIVATE, FALSE, HwndParam(top));
        Send(old, WM_ACTIVATE, WA_INACTIVE, HwndParam(top));
    }
    if (s.active != top) {
        return; // a handler moved the activation on
    }
    if (!top) {
        // The appActive flag limits WM_ACTIVATEAPP to real changes; moving between the program's
        // own windows does not send it.
        if (s.appActive) {
            s.appActive = false;
            for (HWND t : WindowManager::Instance().TopLevelWindows()) {
                Send(t, WM_ACTIVATEAPP, FALSE, 0);
            }
        }
        if (s.focus) {
            FocusLost(HWND{});
        }
        if (ask && s.active == top) {
            s.backend->WindowActivated(HWND{});
        }
        return;
    }
    if (!s.appActive) {
        s.appActive = true;
        for (HWND t : WindowManager::Instance().TopLevelWindows()) {
            Send(t, WM_ACTIVATEAPP, TRUE, 0);
        }
    }
    if (!s.FindLive(top) || s.active != top) {
        return;
    }
    Window* w = s.Find(top);
    w->ncDirty = true;
    Window* d = s.Find(s.desktop);
    if (!d->children.empty() && d->children.front() != top) {
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (s.active != top || !s.FindLive(top)) {
            return;
        }
    }
    if (ask) {
        s.backend->WindowActivated(top);
    }
    // The title area is told first and WM_ACTIVATE follows only if the window is still the active
    // one.
    Send(top, WM_NCACTIVATE, TRUE, HwndParam(old));
    if (s.active != top) {
        return;
    }
    Window* tw = s.Find(top);
    Send(top, WM_ACTIVATE, MAKEWPARAM(static_cast<int>(how), tw && (tw->style & WS_MINIMIZE) ? 1 : 0),
         HwndParam(old));
    // The window could take the focus while handling WM_ACTIVATE. If the focus is still in another
    // window's tree, it is removed, so keys do not go to an inactive window.
    if (s.active == top && s.focus && !InTree(top, s.focus)) {
        FocusLost(HWND{});
    }
}

} // namespace user

using namespace user;

// Returns the window that had the focus before. The empty result is ambiguous: nothing had the
// focus, the call was refused, or the activation had already put the focus on this window.
HWND SetFocus(HWND hwnd) {
    State& s = S();
    if (!hwnd) {
        HWND old = s.focus;
        if (old) {
            FocusLost(HWND{});
        }
        return old;
    }
    if (!s.FindUsable(hwnd) || hwnd == s.desktop) {
        return HWND{};
    }
    if (hwnd == s.focus) {
        return hwnd;
    }
    HWND top = TopLevelOf(hwnd);
    if (top != s.active) {
        // The focus would activate a disabled window: while its dialog is
        // open the dialog keeps the activation.
        if (Window* tw = s.FindLive(top); tw && (tw->style & WS_DISABLED)) {
            return HWND{};
        }
        // The focus belongs inside the active top-level window, so activation comes first. Its
        // handlers may destroy the window or give it the focus, in which case WM_SETFOCUS must not
        // be sent a second time.
        ActivateTopLevel(top, WA_ACTIVE);
        if (!s.FindLive(hwnd)) {
            return HWND{};
        }
        if (s.focus == hwnd) {
            return HWND{};
        }
    }
    // Read only now, since the activation above may have moved or removed the focus.
    HWND old = s.focus;
    s.focus = hwnd;
    if (old && s.FindLive(old)) {
        Send(old, WM_KILLFOCUS, HwndParam(hwnd), 0);
    }
    // If the WM_KILLFOCUS handler set the focus elsewhere, this window must not be told that it
    // has it.
    if (s.focus == hwnd && s.FindLive(hwnd)) {
        Send(hwnd, WM_SETFOCUS, HwndParam(old), 0);
    }
    return old;
}

HWND GetFocus() {
    State& s = S();
    return s.FindLive(s.focus) ? s.focus : HWND{};
}

// Accepts a child too and activates its top-level window. The result is the window that was active
// before.
HWND SetActiveWindow(HWND hwnd) {
    State& s = S();
    HWND old = s.active;
    HWND top = TopLevelOf(hwnd);
    if (!top || !s.FindLive(top)) {
        return HWND{};
    }
    ActivateTopLevel(top, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    State& s = S();
    return s.FindLive(s.active) ? s.active : HWND{};
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!TopLevelOf(hwnd)) {
        return FALSE;
    }
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

namespace {
// Lists descendants depth first, each parent before its children; `all` and `stop` run in
// parallel. A hidden or disabled window is left out with everything inside it. Windows without
// WS_TABSTOP are listed as well, so that a search can start from one.
void TabStops(HWND parent, std::vector<HWND>& all, std::vector<bool>& stop) {
    State& s = S();
    Window* p = s.FindLive(parent);
    if (!p) {
        return;
    }
    for (HWND c : p->children) {
        Window* w = s.FindLive(c);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) {
            continue;
        }
        all.push_back(c);
        stop.push_back((w->style & WS_TABSTOP) != 0);
        TabStops(c, all, stop);
    }
}
} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!S().FindLive(dialog)) {
        return HWND{};
    }
    std::vector<HWND> all;
    std::vector<bool> stop;
    TabStops(dialog, all, stop);
    if (all.empty()) {
        return HWND{};
    }
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(all.size());
    std::ptrdiff_t at = std::find(all.begin(), all.end(), control) - all.begin();
    if (at == n) {
        // Forward from n - 1 the first candidate is 0, and backward from 0 it is n - 1.
        at = previous ? 0 : n - 1; // from outside: start at the ends
    }
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the second one: back from 0
        // with five windows gives (-1 + 5) % 5 = 4. The last step returns to the start, so a sole
        // tab stop finds itself.
        std::ptrdiff_t i = ((at + (previous ? -step : step)) % n + n) % n;
        if (stop[static_cast<std::size_t>(i)]) {
            return all[static_cast<std::size_t>(i)];
        }
    }
    return HWND{};
}

namespace user {
// Starts from `from` or else the focus, and searches the active window when neither has a root.
// The focus stays where it is when no tab stop is found.
HWND FocusNextControl(HWND from, bool previous) {
    HWND top = GetAncestor(from ? from : GetFocus(), GA_ROOT);
    if (!top) {
        top = GetActiveWindow();
    }
    HWND next = GetNextDlgTabItem(top, from ? from : GetFocus(), previous ? TRUE : FALSE);
    if (next) {
        SetFocus(next);
    }
    return next;
}
} // namespace user

HWND SetCapture(HWND hwnd) {
    State& s = S();
    if (!s.FindUsable(hwnd)) {
        return HWND{};
    }
    HWND old = s.capture;
    // Switched before the old holder is told, so its handler already sees the new one. Capturing
    // the same window again sends nothing.
    s.capture = hwnd;
    if (old && old != hwnd && s.FindLive(old)) {
        Send(old, WM_CAPTURECHANGED, 0, HwndParam(hwnd));
    }
    return s.FindLive(old) ? old : HWND{};
}

BOOL ReleaseCapture() {
    State& s = S();
    HWND old = s.capture;
    // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture again does not cause
    // a second message.
    s.capture = HWND{};
    if (old && s.FindLive(old)) {
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    State& s = S();
    return s.FindLive(s.capture) ? s.capture : HWND{};
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    State& s = S();
    if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) {
        return FALSE;
    }
    // There is one tracking record for all windows; a request for another window replaces it
    // without a leave message to the former.
    Tracking& t = s.tracking;
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = t.hwnd ? t.flags : 0;
        tme->hwndTrack = t.hwnd;
        tme->dwHoverTime = t.hoverTime;
        return TRUE;
    }
    DWORD kinds = tme->dwFlags & (TME_HOVER | TME_LEAVE);
    if (tme->dwFlags & TME_CANCEL) {
        if (t.hwnd == tme->hwndTrack) {
            // Cancels only the kinds named, so dropping the hover can leave the leave request
            // armed.
            t.flags &= ~kinds;
            if (!t.flags) {
                t = {};
            }
        }
        return TRUE;
    }
    if (!s.FindLive(tme->hwndTrack)) {
        return FALSE;
    }
    // The pointer is already outside, so no later move could report the leave: it is posted at
    // once and nothing is armed.
    if (!PointerInside(tme->hwndTrack, s.cursor)) {
        if (kinds & TME_LEAVE) {
            Post(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        }
        return TRUE;
    }
    if (t.hwnd != tme->hwndTrack) {
        t = {};
        t.hwnd = tme->hwndTrack;
    }
    // Kinds add up for the same window: asking for hover again keeps an earlier leave request.
    t.flags |= kinds;
    if (kinds & TME_HOVER) {
        // A time of 0 means the default as well. Asked at 10000 ms with the default of 400, the
        // hover is due at 10400.
        t.hoverTime =
            (tme->dwHoverTime == HOVER_DEFAULT || tme->dwHoverTime == 0) ? kHoverDefault : tme->dwHoverTime;
        t.hoverStart = s.cursor;
        t.hoverDue = s.Now() + t.hoverTime;
    }
    return TRUE;
}

UINT GetDoubleClickTime() {
    return kDoubleClickTime;
}

SHORT GetKeyState(int vk) {
    BYTE b = S().keys[vk & 0xFF];
    // A held key sets bit 0x80 and makes the result negative, so both usual tests work; bit 0 is
    // the toggle. A held key that is toggled on gives 0xFF81.
    return static_cast<SHORT>((b & 0x80 ? 0xFF80 : 0) | (b & 1));
}

SHORT GetAsyncKeyState(int vk) {
    BYTE b = S().asyncKeys[vk & 0xFF];
    return static_cast<SHORT>(b & 0x80 ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) {
        return FALSE;
    }
    // The caller's buffer must have room for 256 bytes.
    std::copy_n(S().keys, 256, state);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
    if (!state) {
        return FALSE;
    }
    // Both tables are written, so GetKeyState and GetAsyncKeyState agree afterwards.
    std::copy_n(state, 256, S().keys);
    std::copy_n(state, 256, S().asyncKeys);
    return TRUE;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t) {
    WindowManager::Instance().InjectKey(vk, scan, !(flags & KEYEVENTF_KEYUP),
                                        (flags & KEYEVENTF_EXTENDEDKEY) != 0);
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t) {
    State& s = S();
    WindowManager& wm = WindowManager::Instance();
    if (flags & MOUSEEVENTF_MOVE) {
        POINT p = s.cursor;
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            gdi::Size screen = s.backend->ScreenSize();
            // Absolute coordinates divide the screen into 65536 steps: 32768 on a width of 1920
            // gives 960. The product is formed in 64 bits so that it cannot overflow before the
            // division.
            p.x = static_cast<int>(static_cast<int64_t>(dx) * screen.cx / 65536);
            p.y = static_cast<int>(static_cast<int64_t>(dy) * screen.cy / 65536);
        } else {
            // The offset arrives unsigned; the cast restores its sign, so 0xFFFFFFFB moves by -5.
            p.x += static_cast<int32_t>(dx);
            p.y += static_cast<int32_t>(dy);
        }
        wm.InjectMouseMove(p);
    }
    // Read after the move, so buttons and wheel in the same call act where the move left the
    // cursor.
    POINT at = s.cursor;
    if (flags & MOUSEEVENTF_LEFTDOWN)
        wm.InjectMouseButton(MouseButton::Left, true, at);
    if (flags & MOUSEEVENTF_LEFTUP)
        wm.InjectMouseButton(MouseButton::Left, false, at);
    if (flags & MOUSEEVENTF_RIGHTDOWN)
        wm.InjectMouseButton(MouseButton::Right, true, at);
    if (flags & MOUSEEVENTF_RIGHTUP)
        wm.InjectMouseButton(MouseButton::Right, false, at);
    if (flags & MOUSEEVENTF_MIDDLEDOWN)
        wm.InjectMouseButton(MouseButton::Middle, true, at);
    if (flags & MOUSEEVENTF_MIDDLEUP)
        wm.InjectMouseButton(MouseButton::Middle, false, at);
    if (flags & MOUSEEVENTF_WHEEL)
        wm.InjectMouseWheel(static_cast<int32_t>(data), at);
}

// Returns how many entries were handled. An entry of another type stops the run, and its index is
// that count.
UINT SendInput(UINT count, const INPUT* inputs, int size) {
    if (!inputs || size != static_cast<int>(sizeof(INPUT))) {
        return 0;
    }
    for (UINT i = 0; i < count; ++i) {
        const INPUT& in = inputs[i];
        if (in.type == INPUT_KEYBOARD) {
            const KEYBDINPUT& k = in.ki;
            // A Unicode entry injects its character on the press. The release injects nothing but
            // still counts as handled.
            if (k.dwFlags & KEYEVENTF_UNICODE) {
                if (!(k.dwFlags & KEYEVENTF_KEYUP)) {
                    WindowManager::Instance().InjectChar(static_cast<char16_t>(k.wScan));
                }
                continue;
            }
            int vk = k.wVk;
            if ((k.dwFlags & KEYEVENTF_SCANCODE) && !vk) {
                vk = VkOfScan(k.wScan);
            }
            WindowManager::Instance().InjectKey(vk, k.wScan, !(k.dwFlags & KEYEVENTF_KEYUP),
                                                (k.dwFlags & KEYEVENTF_EXTENDEDKEY) != 0);
        } else if (in.type == INPUT_MOUSE) {
            const MOUSEINPUT& m = in.mi;
            mouse_event(m.dwFlags, static_cast<DWORD>(m.dx), static_cast<DWORD>(m.dy), m.mouseData, 0);
        } else {
            return i;
        }
    }
    return count;
}

HKL GetKeyboardLayout(DWORD) {
    return HKL{0x08040804};
}
BOOL ImmIsIME(HKL) {
    return S().imeOpen ? TRUE : FALSE;
}
// Every live window gets the same context value, so the composition text is shared and not kept
// for each window.
HIMC ImmGetContext(HWND hwnd) {
    return S().FindLive(hwnd) ? HIMC{1} : HIMC{};
}
BOOL ImmReleaseContext(HWND, HIMC context) {
    return context ? TRUE : FALSE;
}
BOOL ImmSetCompositionStringA(HIMC context, DWORD index, const void* comp, DWORD compLength, const void*,
                              DWORD) {
    if (!context || index != SCS_SETSTR) {
        return FALSE;
    }
    // A null text counts as length 0 and clears the stored composition.
    S().composition.assign(static_cast<const char*>(comp), comp ? compLength : 0);
    return TRUE;
}

BOOL GetCursorPos(POINT* p) {
    if (!p) {
        return FALSE;
    }
    // The backend's answer comes first when it has one; otherwise the last known cursor position
    // is used.
    State& s = S();
    *p = s.backend->CursorPosOutside().value_or(s.cursor);
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State& s = S();
    POINT p{x, y};
    s.backend->SetCursorPos(p);
    // The move is also injected, so tracking and windows learn of the new position as they would
    // from the mouse.
    WindowManager::Instance().InjectMouseMove(p);
    return TRUE;
}

BOOL ClipCursor(const RECT*) {
    return TRUE;
}
namespace {
BOOL (*beepHandler)(UINT) = nullptr;
} // namespace

// Reports success even when no handler is set, so callers need not care whether a sound can be
// made.
BOOL MessageBeep(UINT type) {
    return beepHandler ? beepHandler(type) : TRUE;
}

namespace user {
void SetMessageBeepHandler(BOOL (*handler)(UINT)) {
    beepHandler = handler;
}
void SetImeOpen(bool open) {
    S().imeOpen = open;
}
bool ImeOpen() {
    return S().imeOpen;
}
std::string LastCompositionString() {
    return S().composition;
}
} // namespace user
