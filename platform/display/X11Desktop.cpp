#include "platform/display/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/shape.h>

#include <algorithm>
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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display && out.window;
}

} // namespace

bool IsX11(SDL_Window* window) {
    Native n;
    return Get(window, n);
}

bool PointerPosition(SDL_Window* window, int& x, int& y) {
    Native n;
    if (!Get(window, n)) {
        return false;
    }
    ::Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned int mask = 0;
    return XQueryPointer(n.display, n.window, &root, &child, &x, &y, &wx, &wy, &mask) == True;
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
        long zero = 0;
        XChangeProperty(n.display, n.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&zero), 1);
    }
    XFlush(n.display);
}

void RaiseInOrder(const std::vector<SDL_Window*>& frontmostFirst) {
    ::Display* display = nullptr;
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
        XShapeCombineMask(n.display, n.window, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(n.display);
        return;
    }
    // X rectangles hold 16-bit places and sizes; a window never reaches past them.
    auto place = [](int32_t v) {
        return static_cast<short>(
            std::clamp<int32_t>(v, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
    };
    std::vector<XRectangle> rects;
    for (const gdi::Rect& r : region->Rects()) {
        short left = place(r.left), top = place(r.top);
        short right = place(r.right), bottom = place(r.bottom);
        if (right > left && bottom > top) {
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
