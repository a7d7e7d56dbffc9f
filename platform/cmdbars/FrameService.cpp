/*
 * Draws a shaded band around a window by means of a second, owned popup window cut to a ring.
 * Register creates that popup, stores its settings in a window slot and subclasses the target;
 * from then on the target's move, size and show messages call Follow, which places and shapes the
 * popup again. ShadeProc paints the band from the same slot. The per-thread table ties each target
 * to its popup until Unregister or the target's WM_DESTROY removes both.
 */
#include "platform/cmdbars/FrameService.h"

#include <algorithm>
#include <map>

#include "platform/cmdbars/Internal.h"

namespace cmdbars {

namespace {

constexpr std::string_view kSlot = "cmdbars.shade";

struct Shade {
    HWND target;
    COLORREF color = 0;
    int size = 5, style = 1, dx = 0, dy = 0, opacity = 100;
};

struct Registered {
    HWND shade;
    user::Subclass link;
};

// Keyed by the target's handle value. The table belongs to the thread and not to a FrameService
// object, so every service object on one thread sees the same registrations.
std::map<uint64_t, Registered>& Table() {
    thread_local std::map<uint64_t, Registered> table;
    return table;
}

// Places the shade around its window and gives it the ring's shape.
void Follow(HWND shade) {
    auto s = detail::StateOf<Shade>(shade, kSlot);
    if (!s || !IsWindow(s->target)) {
        return;
    }
    if (!IsWindowVisible(s->target) || IsIconic(s->target)) {
        ShowWindow(shade, SW_HIDE);
        return;
    }
    RECT w;
    GetWindowRect(s->target, &w);
    // A target at (100, 100)-(300, 200) with size 5 and offset (2, 3) gives (97, 98)-(307, 208).
    // The hole is then (3, 2)-(203, 102), leaving a band 3 wide on the left and 7 on the right.
    RECT outer{w.left - s->size + s->dx, w.top - s->size + s->dy, w.right + s->size + s->dx,
               w.bottom + s->size + s->dy};
    SetWindowPos(shade, HWND{}, outer.left, outer.top, outer.Width(), outer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    HRGN ring = CreateRectRgn(0, 0, outer.Width(), outer.Height());
    HRGN hole =
        CreateRectRgn(w.left - outer.left, w.top - outer.top, w.right - outer.left, w.bottom - outer.top);
    CombineRgn(ring, ring, hole, RGN_DIFF);
    DeleteObject(hole);
    // The system owns the ring region from here on, so only the hole is deleted.
    SetWindowRgn(shade, ring, TRUE);
    InvalidateRect(shade, nullptr, FALSE);
}

} // namespace

namespace detail {

LRESULT ShadeProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_PAINT: {
        auto s = StateOf<Shade>(hwnd, kSlot);
        // Built before the checks so that BeginPaint and EndPaint run even on the early return;
        // otherwise the area would stay invalid and WM_PAINT would keep coming.
        BufferedPaint paint(hwnd);
        if (!s || !paint.Ok()) {
            return 0;
        }
        HDC dc = paint.Dc();
        RECT c = paint.Client();
        // What the band fades to, outwards: the skin's frame colour mixed
        // with white, so that the shade stands out on dark and light alike.
        COLORREF outer = Mix(SkinPalette().barBack, RGB(255, 255, 255), 30);
        COLORREF inner = Mix(outer, s->color, std::clamp(s->opacity, 0, 100));
        int n = std::max(1, s->size);
        for (int k = 0; k < n; ++k) {
            // With size 5, style 1 gives 100, 80, 60, 40 and 20 per cent from the window outwards.
            // This multiplies with the opacity: at opacity 50, the 60 per cent ring carries about
            // 30 per cent of the colour.
            int percent = s->style == 0 ? 100 : 100 - k * 100 / n;
            COLORREF band = Mix(outer, inner, percent);
            // Ring k counted from the window outwards.
            RECT r{c.left + (n - 1 - k), c.top + (n - 1 - k), c.right - (n - 1 - k), c.bottom - (n - 1 - k)};
            FrameSolid(dc, r, band);
        }
        return 0;
    }
    default:
        return PassiveWindowProc(hwnd, msg, w, l);
    }
}

} // namespace detail

void FrameService::Register(HWND hwnd, COLORREF color, int32_t size, int32_t style, int32_t offsetX,
                            int32_t offsetY, int32_t opacity) {
    if (!IsWindow(hwnd)) {
        return;
    }
    // A second registration replaces the first, so a window has one shade at most.
    Unregister(hwnd);
    detail::EnsureClasses();
    // The target is the owner, which keeps the shade above it and ends the shade with it. It
    // starts hidden and without size; Follow gives it both.
    HWND shade = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, detail::kShadeClass, u"", WS_POPUP, 0,
                                 0, 0, 0, hwnd, HMENU{}, HINSTANCE{}, nullptr);
    if (!shade) {
        return;
    }
    auto s = std::make_shared<Shade>();
    s->target = hwnd;
    s->color = color;
    s->size = std::clamp(static_cast<int>(size), 0, 64);
    s->style = style;
    s->dx = offsetX;
    s->dy = offsetY;
    s->opacity = opacity;
    // Must come before Follow and the first paint, which read their settings from this slot.
    detail::SetState(shade, kSlot, s);
    uint64_t key = hwnd.value;
    Registered entry;
    entry.shade = shade;
    entry.link = user::Subclass(hwnd, [shade, key](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The window handles the message first, so Follow reads the position and visibility that
        // result from it.
        LRESULT r = DefSubclassProc(h, m, w, l);
        switch (m) {
        case WM_WINDOWPOSCHANGED:
        case WM_SHOWWINDOW:
        case WM_SIZE:
            Follow(shade);
            break;
        case WM_DESTROY:
            if (IsWindow(shade)) {
                DestroyWindow(shade);
            }
            Table().erase(key);
            break;
        default:
            break;
        }
        return r;
    });
    Table()[key] = std::move(entry);
    Follow(shade);
}

void FrameService::Unregister(HWND hwnd) {
    auto it = Table().find(hwnd.value);
    if (it == Table().end()) {
        return;
    }
    // The handle is copied out because erasing the entry invalidates the iterator.
    HWND shade = it->second.shade;
    Table().erase(it);
    if (IsWindow(shade)) {
        DestroyWindow(shade);
    }
}

bool FrameService::IsRegistered(HWND hwnd) const {
    return Table().count(hwnd.value) != 0 && IsWindow(hwnd);
}

HWND FrameService::FrameWindow(HWND hwnd) const {
    auto it = Table().find(hwnd.value);
    return it == Table().end() || !IsWindow(it->second.shade) ? HWND{} : it->second.shade;
}

FrameService& WindowFrames() {
    thread_local FrameService service;
    return service;
}

} // namespace cmdbars
