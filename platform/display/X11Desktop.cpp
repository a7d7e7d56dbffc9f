/*
 * Asks the X server about the pointer, the focus and waiting button events, and sets stacking,
 * owner, shape and the focus hint of windows, over the connection SDL itself uses. A call first
 * turns its SDL window into an Xlib display and window through Get and gives up quietly where that
 * fails. Calls that only send requests finish with XFlush, because Xlib buffers them and they
 * could otherwise sit unsent while the program waits. For the buttons, QueryPointer comes before
 * FirstButtonQueued: its round trip brings the events sent so far into the queue that the scan
 * reads.
 */
#include "platform/display/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/shape.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace display::x11 {

namespace {

struct Native {
    ::Display* display = nullptr;
    ::Window window = 0;
};

bool Get(SDL_Window* w, Native& out) {
    if (!w) {
        return false;
    }
    // SDL reads the version out of the structure to learn its layout, so it must be filled in
    // before the call.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The subsystem decides which member of the info union is valid; the x11 fields may be read
    // only after this check.
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display && out.window;
}

// Xlib allows no return from here.
int ConnectionLost(::Display* display) {
    std::fprintf(stderr, "%s: the connection to the display %s was lost; the program ends.\n",
                 program_invocation_short_name, display ? DisplayString(display) : "");
    // _Exit runs no destructors or exit handlers, which could call Xlib again, and need not flush
    // streams, hence the flush first.
    std::fflush(stderr);
    std::_Exit(1);
}

// A request that failed, such as SDL's wake-up sent to a window destroyed a
// moment before, is written out and passed over; Xlib's own handler would
// end the program.
int RequestFailed(::Display* display, XErrorEvent* error) {
    char text[128] = {};
    // An error handler must not send requests to the server; this only looks a text up.
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X request %d failed on 0x%lx (%s); passed over.\n", program_invocation_short_name,
                 static_cast<int>(error->request_code), static_cast<unsigned long>(error->resourceid), text);
    return 0;
}

} // namespace

// Xlib keeps one handler of each kind for the whole process, so these also cover the requests SDL
// makes.
void HandleServerErrors() {
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestFailed);
}

bool IsX11(SDL_Window* window) {
    Native n;
    return Get(window, n);
}

bool QueryPointer(SDL_Window* window, PointerNow& now) {
    Native n;
    if (!Get(window, n)) {
        return false;
    }
    ::Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned int mask = 0;
    // False means that the pointer is on another screen than the window; now may already be partly
    // written then, so callers use it only after true.
    if (XQueryPointer(n.display, n.window, &root, &child, &now.x, &now.y, &wx, &wy, &mask) != True) {
        return false;
    }
    // The mask also carries modifier keys, so each button is tested by its own bit: left and right
    // held with Shift gives down[1] and down[3] true, down[2] false.
    now.down[1] = (mask & Button1Mask) != 0;
    now.down[2] = (mask & Button2Mask) != 0;
    now.down[3] = (mask & Button3Mask) != 0;
    return true;
}

ButtonQueued FirstButtonQueued(SDL_Window* window, int button) {
    Native n;
    if (!Get(window, n)) {
        return ButtonQueued::Nothing;
    }
    struct Scan {
        unsigned int button;
        ButtonQueued first = ButtonQueued::Nothing;
    } scan{static_cast<unsigned int>(button)};
    // The predicate sees every queued event and takes none of them.
    XEvent unused;
    // Because the predicate answers False throughout, Xlib walks the whole queue, removes nothing
    // and leaves `unused` unfilled.
    XCheckIfEvent(
        n.display, &unused,
        [](::Display*, XEvent* e, XPointer arg) -> Bool {
            auto* s = reinterpret_cast<Scan*>(arg);
            // The first match stays: with motion, release 1, press 1 queued, a scan for button 1
            // ends as Release.
            if (s->first == ButtonQueued::Nothing && (e->type == ButtonPress || e->type == ButtonRelease) &&
                e->xbutton.button == s->button) {
                s->first = e->type == ButtonPress ? ButtonQueued::Press : ButtonQueued::Release;
            }
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    return scan.first;
}

void PutBackRelease(SDL_Window* window, int button, int x, int y) {
    Native n;
    if (!Get(window, n)) {
        return;
    }
    XWindowAttributes a;
    ::Window child = 0;
    int wx = 0, wy = 0;
    // The event needs both screen and window coordinates; for a window whose corner is at (60,
    // 60), screen point (95, 110) becomes (35, 50).
    if (!XGetWindowAttributes(n.display, n.window, &a) ||
        !XTranslateCoordinates(n.display, a.root, n.window, x, y, &wx, &wy, &child)) {
        return;
    }
    XEvent e{};
    e.xbutton.type = ButtonRelease;
    e.xbutton.display = n.display;
    e.xbutton.window = n.window;
    e.xbutton.root = a.root;
    e.xbutton.time = CurrentTime;
    e.xbutton.x = wx;
    e.xbutton.y = wy;
    e.xbutton.x_root = x;
    e.xbutton.y_root = y;
    // X reports the state as it was just before the event, so a release still has its own button
    // set.
    e.xbutton.state = button == 1 ? Button1Mask : button == 2 ? Button2Mask : Button3Mask;
    e.xbutton.button = static_cast<unsigned int>(button);
    e.xbutton.same_screen = True;
    XPutBackEvent(n.display, &e);
}

bool PressOf(const SDL_Event& e, int& button, int& x, int& y) {
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x11 = e.syswm.msg->msg.x11.event;
    // Higher numbers, such as the wheel's 4 and 5, are refused; the outputs stay untouched on
    // false.
    if (x11.type != ButtonPress || x11.xbutton.button < 1 || x11.xbutton.button > 3) {
        return false;
    }
    button = static_cast<int>(x11.xbutton.button);
    x = x11.xbutton.x_root;
    y = x11.xbutton.y_root;
    return true;
}

bool WaitForEvents(SDL_Window* window, int timeoutMs) {
    Native n;
    if (!Get(window, n)) {
        return false;
    }
    // poll sees only the socket. Events Xlib has already read into its queue would not wake it, so
    // they are checked first, and pending requests go out.
    if (XEventsQueued(n.display, QueuedAfterFlush) > 0) {
        return true;
    }
    // A signal ends the wait early; the caller waits again as it must.
    pollfd p{ConnectionNumber(n.display), POLLIN, 0};
    // A negative timeout would make poll wait for ever, so -1 becomes 0. The true that follows
    // does not promise that an event came.
    poll(&p, 1, std::max(0, timeoutMs));
    return true;
}

bool PointerPosition(SDL_Window* window, int& x, int& y) {
    PointerNow now;
    if (!QueryPointer(window, now)) {
        return false;
    }
    x = now.x;
    y = now.y;
    return true;
}

bool HasInputFocus(SDL_Window* window) {
    Native n;
    if (!Get(window, n)) {
        return false;
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(n.display, &focus, &revert);
    return focus == n.window;
}

void SetFocusOnMap(SDL_Window* window, bool focus) {
    Native n;
    if (!Get(window, n)) {
        return;
    }
    Atom userTime = XInternAtom(n.display, "_NET_WM_USER_TIME", False);
    if (focus) {
        XDeleteProperty(n.display, n.window, userTime);
    } else {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits; a 32-bit
        // variable would be read past its end.
        long zero = 0;
        XChangeProperty(n.display, n.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&zero), 1);
    }
    XFlush(n.display);
}

void RaiseInOrder(const std::vector<SDL_Window*>& frontmostFirst) {
    ::Display* display = nullptr;
    // Each raise puts its window on top, so the list is walked from the back: for {A, B, C} the
    // raises are C, B, A and A ends frontmost.
    for (auto it = frontmostFirst.rbegin(); it != frontmostFirst.rend(); ++it) {
        Native n;
        if (Get(*it, n)) {
            XRaiseWindow(n.display, n.window);
            display = n.display;
        }
    }
    if (display) {
        XFlush(display);
    }
}

void SetOwner(SDL_Window* window, SDL_Window* owner) {
    Native n, o;
    if (!Get(window, n)) {
        return;
    }
    if (owner && Get(owner, o)) {
        XSetTransientForHint(n.display, n.window, o.window);
    } else {
        // Without a usable owner the hint is removed, so that an earlier owner does not linger.
        XDeleteProperty(n.display, n.window, XA_WM_TRANSIENT_FOR);
    }
    XFlush(n.display);
}

void SetShape(SDL_Window* window, const gdi::Region* region) {
    Native n;
    int event = 0, error = 0;
    if (!Get(window, n) || !XShapeQueryExtension(n.display, &event, &error)) {
        return;
    }
    if (!region) {
        // Setting the mask None drops the shape, which is different from setting an empty list of
        // rectangles.
        XShapeCombineMask(n.display, n.window, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(n.display);
        return;
    }
    // X rectangles hold 16-bit places and sizes; a window never reaches past them.
    auto place = [](int32_t v) {
        // 40000 becomes 32767. A rectangle from 40000 to 50000 thus collapses to no width and is
        // left out below.
        return static_cast<short>(
            std::clamp<int32_t>(v, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
    };
    std::vector<XRectangle> rects;
    for (const gdi::Rect& r : region->Rects()) {
        short left = place(r.left), top = place(r.top);
        short right = place(r.right), bottom = place(r.bottom);
        if (right > left && bottom > top) {
            // The subtraction is done in int and is at most 65535, which just fits the unsigned
            // size.
            rects.push_back({left, top, static_cast<unsigned short>(right - left),
                             static_cast<unsigned short>(bottom - top)});
        }
    }
    // No rectangle at all (an empty region) shows nothing of the window.
    XShapeCombineRectangles(n.display, n.window, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
    XFlush(n.display);
}

} // namespace display::x11
