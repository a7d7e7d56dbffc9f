// Invalidation, the paint cycle and window DCs over the top-level window's pixels.
#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/Internal.h"

namespace user {

namespace {

gdi::Rect ClientSize(const Window& w) {
    gdi::Rect c = ClientRectInWindow(w);
    return {0, 0, c.Width(), c.Height()};
}

// A window's rectangle (client or whole) in its top-level window's coordinates.
gdi::Rect RectInTop(HWND h, gdi::Point topOrigin, bool client) {
    Window* w = S().Find(h);
    if (!w) {
        return {};
    }
    // Both origins are screen positions, so their difference is the offset inside the top-level
    // window. A client area of 80 by 40 at (110, 150) under a window at (100, 120) becomes {10,
    // 30, 90, 70}.
    gdi::Point o = client ? ClientOriginOnScreen(h) : WindowOriginOnScreen(h);
    gdi::Rect size = client ? ClientSize(*w) : gdi::Rect{0, 0, w->rect.Width(), w->rect.Height()};
    return size.Offset(o.x - topOrigin.x, o.y - topOrigin.y);
}

gdi::Region ShapeInTop(HWND h, gdi::Point topOrigin) {
    Window* w = S().Find(h);
    gdi::Rect r = RectInTop(h, topOrigin, false);
    gdi::Region shape(r);
    if (w && w->region) {
        shape = shape.Intersect(w->region->Offsetted(r.left, r.top));
    }
    return shape;
}

void SendNcPaint(HWND h) {
    Window* w = S().FindLive(h);
    if (!w) {
        return;
    }
    // Cleared before the message goes out, so that a handler that dirties the frame again is not
    // lost. The flag also drops for a window with no frame. Callers look the window up again, as
    // the handler may destroy it.
    w->ncDirty = false;
    FrameInsets f = FrameOf(w->style, w->exStyle, w->IsChild());
    if (f.left || f.top || f.right || f.bottom) {
        Send(h, WM_NCPAINT, 1, 0);
    }
}

// Depth first, a parent before its children. Besides searching, it sends WM_NCPAINT to each
// matching window it passes whose frame is dirty. A hidden or minimised window ends the search of
// its whole branch; one that merely fails the filter does not, because the filter window may lie
// below it.
bool FindIn(HWND h, HWND filter, HWND& found) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) {
        return false;
    }
    bool eligible = !filter || h == filter || IsChild(filter, h);
    if (eligible && w->ncDirty) {
        SendNcPaint(h);
        if ((w = s.FindLive(h)) == nullptr) {
            return false;
        }
    }
    if (eligible && (!w->update.IsEmpty() || w->internalPaint)) {
        found = h;
        return true;
    }
    // A copy, because the frame handlers run by the recursion may add, remove or reorder children.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (FindIn(c, filter, found)) {
            return true;
        }
    }
    return false;
}

// Gives a DC that draws into the top-level window's backing bitmap, with the corner of the window
// or its client area as origin. extraClip must be in top-level coordinates, like VisibleRegion's
// result. The DC is listed in dcs, where TakeDC looks for it.
HDC MakeDC(HWND h, bool client, std::optional<gdi::Region> extraClip) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w || h == s.desktop) {
        return HDC{};
    }
    Window* top = TopLevelWindow(h);
    if (!top || !top->backing) {
        return HDC{};
    }
    gdi::Point topOrigin = WindowOriginOnScreen(top->handle);
    gdi::Rect r = RectInTop(h, topOrigin, client);
    gdi::Region vis = VisibleRegion(h, client);
    if (extraClip) {
        vis = vis.Intersect(*extraClip);
    }
    HDC dc = gdi::CreateSurfaceDC(top->backing, {r.left, r.top}, vis);
    if (dc) {
        w->dcs.push_back(dc);
    }
    return dc;
}

// Deletes the DC only if this window lists it, so a second release or another window's DC returns
// false. Kept DCs are in both lists, and keptDCs has to drop with the entry.
bool TakeDC(Window& w, HDC dc) {
    auto it = std::find(w.dcs.begin(), w.dcs.end(), dc);
    if (it == w.dcs.end()) {
        return false;
    }
    w.dcs.erase(it);
    auto k = std::find_if(w.kept.begin(), w.kept.end(), [&](const auto& e) { return e.dc == dc; });
    if (k != w.kept.end()) {
        w.kept.erase(k);
        --S().keptDCs;
    }
    DeleteDC(dc);
    return true;
}

HDC MakeKeptDC(HWND h, bool client) {
    HDC dc = MakeDC(h, client, std::nullopt);
    if (Window* w = S().FindLive(h); w && dc) {
        // The present drawing count is the starting point; PresentDirty takes a different one as a
        // sign of drawing.
        w->kept.push_back({dc, client, gdi::DrawingCount(dc)});
        ++S().keptDCs;
    }
    return dc;
}

// Every window of a tree, parents first.
template <class F>
void ForTree(HWND root, F&& f) {
    std::vector<HWND> stack{root};
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        Window* w = S().Find(h);
        if (!w) {
            continue;
        }
        f(h, *w);
        // w is read after f has run, so f must not destroy the window.
        stack.insert(stack.end(), w->children.begin(), w->children.end());
    }
}

} // namespace

// The result is in top-level window coordinates. It starts with the window's own rectangle and
// shape, then climbs to the top-level window, cutting by each parent's client area and shape on
// the way. Other top-level windows do not cut, since each draws into its own backing bitmap.
gdi::Region VisibleRegion(HWND h, bool client) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w || !IsVisibleChain(h)) {
        return gdi::Region();
    }
    HWND top = TopLevelOf(h);
    gdi::Point topOrigin = WindowOriginOnScreen(top);
    gdi::Region vis(RectInTop(h, topOrigin, client));
    vis = vis.Intersect(ShapeInTop(h, topOrigin));
    // Each ancestor's client area and shape, and the siblings above that clip.
    HWND x = h;
    for (;;) {
        Window* xw = s.Find(x);
        if (!xw || x == top) {
            break;
        }
        Window* pw = s.Find(xw->parent);
        if (!pw) {
            break;
        }
        // Children are listed front to back, so only those before x cover it: in the list A, B, C,
        // window B loses A's shape but not C's. The style is tested at each level, so siblings of
        // an ancestor can cut as well.
        if (xw->style & WS_CLIPSIBLINGS) {
            for (HWND sib : pw->children) {
                if (sib == x) {
                    break;
                }
                Window* sw = s.Find(sib);
                if (sw && (sw->style & WS_VISIBLE)) {
                    vis = vis.Subtract(ShapeInTop(sib, topOrigin));
                }
            }
        }
        vis = vis.Intersect(RectInTop(xw->parent, topOrigin, true));
        vis = vis.Intersect(ShapeInTop(xw->parent, topOrigin));
        x = xw->parent;
    }
    if (client && (w->style & WS_CLIPCHILDREN)) {
        for (HWND c : w->children) {
            Window* cw = s.Find(c);
            if (cw && (cw->style & WS_VISIBLE)) {
                vis = vis.Subtract(ShapeInTop(c, topOrigin));
            }
        }
    }
    return vis;
}

// clientRgn is in client coordinates. It joins the update region, and the part over visible
// children is passed on to them. The children argument matters just at the first level; below it
// the recursion passes true.
void InvalidateWindowRegion(HWND h, const gdi::Region& clientRgn, bool erase, bool children) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w) {
        return;
    }
    gdi::Region r = clientRgn.Intersect(ClientSize(*w));
    if (r.IsEmpty()) {
        return;
    }
    // The desktop keeps no update region of its own and hands the area down even when children is
    // false.
    if (h != s.desktop) {
        w->update = w->update.Unite(r);
        if (erase) {
            w->erase = true;
        }
    }
    if (!children && h != s.desktop) {
        return;
    }
    for (HWND c : w->children) {
        Window* cw = s.FindLive(c);
        if (!cw || !(cw->style & WS_VISIBLE)) {
            continue;
        }
        if (!r.Intersects(cw->rect)) {
            continue;
        }
        gdi::Rect cc = ClientRectInWindow(*cw);
        // Moves the area from the parent's client coordinates into the child's window. With a
        // child at {10, 10, 110, 60}, a client corner at (2, 2) and an area {0, 0, 50, 50}, part
        // is {0, 0, 40, 40}. It reaches beyond the client area, so the frame is marked, and the
        // child gets {-2, -2, 38, 38}, which it clips to its client size.
        gdi::Region part = r.Intersect(cw->rect).Offsetted(-cw->rect.left, -cw->rect.top);
        if (!part.Subtract(gdi::Region(cc)).IsEmpty()) {
            cw->ncDirty = true;
        }
        InvalidateWindowRegion(c, part.Offsetted(-cc.left, -cc.top), erase, true);
    }
}

void InvalidateAll(HWND h, bool frame) {
    Window* w = S().FindLive(h);
    if (!w) {
        return;
    }
    if (frame) {
        w->ncDirty = true;
    }
    InvalidateWindowRegion(h, gdi::Region(ClientSize(*w)), true, true);
}

bool FindPaintWindow(HWND filter, HWND& found) {
    State& s = S();
    Window* d = s.Find(s.desktop);
    if (!d) {
        return false;
    }
    std::vector<HWND> tops = d->children;
    for (HWND t : tops) {
        if (FindIn(t, filter, found)) {
            return true;
        }
    }
    return false;
}

void ReleaseWindowDCs(Window& w) {
    for (HDC dc : w.dcs) {
        DeleteDC(dc);
    }
    w.dcs.clear();
    // Kept DCs are in dcs too, so the loop above has deleted them; here they are just counted off.
    S().keptDCs -= w.kept.size();
    w.kept.clear();
}

// Points the kept DCs of the whole top-level tree at the current bitmap, origin and visible
// region. One window's change can cover or bare others, so the tree is done at once. ResizeBacking
// deletes the old bitmap, which a kept DC must not go on using.
void RefreshKeptDCs(HWND h) {
    State& s = S();
    if (s.keptDCs == 0) {
        return;
    }
    Window* top = TopLevelWindow(h);
    if (!top || !top->backing) {
        return;
    }
    gdi::Point topOrigin = WindowOriginOnScreen(top->handle);
    HBITMAP backing = top->backing;
    ForTree(top->handle, [&](HWND x, Window& w) {
        for (Window::KeptDC& k : w.kept) {
            gdi::Rect r = RectInTop(x, topOrigin, k.client);
            gdi::SetSurfaceTarget(k.dc, backing);
            gdi::SetSurfaceOrigin(k.dc, {r.left, r.top});
            gdi::SetSurfaceVisibleRegion(k.dc, VisibleRegion(x, k.client));
        }
    });
}

void MarkDirty(HWND top, gdi::Rect windowRect) {
    Window* t = S().Find(top);
    if (t) {
        // windowRect is in the top-level window's coordinates. The union is one bounding
        // rectangle, so two small marks far apart also present the area between them.
        t->dirty = t->dirty.Union(windowRect);
    }
}

void PresentDirty() {
    State& s = S();
    Window* d = s.Find(s.desktop);
    if (!d) {
        return;
    }
    for (HWND t : d->children) {
        Window* w = s.Find(t);
        // What was drawn through a kept DC outside a paint shows too; a
        // kept DC that drew nothing since it last showed changes nothing.
        if (w && s.keptDCs > 0 && (w->style & WS_VISIBLE)) {
            gdi::Point topOrigin = WindowOriginOnScreen(t);
            ForTree(t, [&](HWND x, Window& kw) {
                bool drew = false;
                for (Window::KeptDC& k : kw.kept) {
                    // The count is stored for each kept DC, drawn or not, so the same drawing is
                    // not noticed again on the next call.
                    uint64_t drawings = gdi::DrawingCount(k.dc);
                    drew = drew || drawings != k.drawings;
                    k.drawings = drawings;
                }
                if (drew && IsVisibleChain(x)) {
                    w->dirty = w->dirty.Union(RectInTop(x, topOrigin, false));
                }
            });
        }
        if (w && !w->dirty.IsEmpty()) {
            gdi::Rect r = w->dirty;
            // Cleared before Present and the callback, so a mark they add is left for the next
            // round.
            w->dirty = {};
            s.backend->Present(t, r);
            if (s.presented) {
                s.presented(t);
            }
        }
    }
}

void ResizeBacking(Window& top) {
    int width = std::max(1, top.rect.Width());
    int height = std::max(1, top.rect.Height());
    gdi::Bitmap* old = top.backing ? gdi::BitmapFromHandle(top.backing) : nullptr;
    if (old && old->Width() == width && old->Height() == height) {
        return;
    }
    auto bitmap = gdi::Bitmap::Create(width, height, 32);
    if (!bitmap) {
        return;
    }
    if (old) {
        // Keeps the common top-left part: from 200 by 100 to 150 by 120, 100 rows of 150 pixels
        // are copied. Rows go one at a time because the two bitmaps may differ in width; 4 is the
        // byte count of a 32-bit pixel.
        int w = std::min(width, old->Width());
        int h = std::min(height, old->Height());
        for (int y = 0; y < h; ++y) {
            std::memcpy(bitmap->Row(y), old->Row(y), static_cast<std::size_t>(w) * 4);
        }
        DeleteObject(top.backing);
    }
    top.backing = gdi::CreateBitmapHandle(std::move(bitmap));
    top.dirty = {0, 0, width, height};
}

} // namespace user

using namespace user;

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
    State& s = S();
    if (!hwnd) {
        for (HWND t : WindowManager::Instance().TopLevelWindows()) {
            InvalidateAll(t, true);
        }
        return TRUE;
    }
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    gdi::Region rgn(
        r ? *r : ClientRectInWindow(*w).Offset(-ClientRectInWindow(*w).left, -ClientRectInWindow(*w).top));
    // A window with WS_CLIPCHILDREN does not draw over its children, so they need no repaint;
    // without it they do.
    InvalidateWindowRegion(hwnd, rgn, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (!rgn) {
        return InvalidateRect(hwnd, nullptr, erase);
    }
    Window* w = S().FindLive(hwnd);
    const gdi::Region* r = gdi::RegionFromHandle(rgn);
    if (!w || !r) {
        return FALSE;
    }
    InvalidateWindowRegion(hwnd, *r, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    if (!r) {
        // Without a rectangle a pending internal paint is dropped as well; the rectangle form
        // leaves it, and keeps the erase flag while part of the update region remains.
        w->update = gdi::Region();
        w->erase = false;
        w->internalPaint = false;
    } else {
        w->update = w->update.Subtract(gdi::Region(*r));
        if (w->update.IsEmpty()) {
            w->erase = false;
        }
    }
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    if (!rgn) {
        return ValidateRect(hwnd, nullptr);
    }
    Window* w = S().FindLive(hwnd);
    const gdi::Region* r = gdi::RegionFromHandle(rgn);
    if (!w || !r) {
        return FALSE;
    }
    w->update = w->update.Subtract(*r);
    if (w->update.IsEmpty()) {
        w->erase = false;
    }
    return TRUE;
}

// The third argument is ignored, so no erase is triggered from here. The bounds are in client
// coordinates.
BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    if (r) {
        *r = w->update.Bounds();
    }
    return w->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
    Window* w = S().FindLive(hwnd);
    if (!w || !rgn || !gdi::SetRegion(rgn, w->update)) {
        return ERROR;
    }
    return w->update.IsEmpty() ? NULLREGION : w->update.IsRectangle() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hwnd) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    if (!IsVisibleChain(hwnd)) {
        return TRUE;
    }
    if (w->painting) {
        return TRUE; // a refresh from inside its own paint: painted again later, not now
    }
    if (w->ncDirty) {
        SendNcPaint(hwnd);
        if ((w = s.FindLive(hwnd)) == nullptr) {
            return TRUE;
        }
    }
    if (!w->update.IsEmpty() || w->internalPaint) {
        // WM_PAINT is dispatched directly and does not wait in the queue, so the handler has run
        // by the time this returns.
        MSG m;
        m.hwnd = hwnd;
        m.message = WM_PAINT;
        DispatchMessageW(&m);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags) {
    State& s = S();
    if (!hwnd) {
        for (HWND t : WindowManager::Instance().TopLevelWindows()) {
            RedrawWindow(t, nullptr, HRGN{}, flags);
        }
        return TRUE;
    }
    Window* w = s.FindLive(hwnd);
    if (!w) {
        return FALSE;
    }
    gdi::Region region;
    if (rgn) {
        const gdi::Region* p = gdi::RegionFromHandle(rgn);
        if (!p) {
            return FALSE;
        }
        region = *p;
    } else if (r) {
        region = gdi::Region(*r);
    } else {
        region = gdi::Region(ClientSize(*w));
    }
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither flag, WS_CLIPCHILDREN decides.
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        InvalidateWindowRegion(hwnd, region, (flags & RDW_ERASE) != 0, children);
        if (flags & RDW_FRAME) {
            w->ncDirty = true;
        }
    }
    if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
    }
    if (flags & RDW_VALIDATE) {
        w->update = w->update.Subtract(region);
        if (flags & RDW_NOERASE) {
            w->erase = false;
        }
        if (flags & RDW_NOINTERNALPAINT) {
            w->internalPaint = false;
        }
        if (flags & RDW_NOFRAME) {
            w->ncDirty = false;
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(hwnd);
        if (flags & RDW_ALLCHILDREN) {
            // Handlers may destroy windows or change the tree, so children are read again after
            // each UpdateWindow.
            std::vector<HWND> stack;
            if (Window* again = s.FindLive(hwnd)) {
                stack = again->children;
            }
            while (!stack.empty()) {
                HWND c = stack.back();
                stack.pop_back();
                UpdateWindow(c);
                if (Window* cw = s.FindLive(c)) {
                    stack.insert(stack.end(), cw->children.begin(), cw->children.end());
                }
            }
        }
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    State& s = S();
    Window* w = s.FindLive(hwnd);
    if (!w || !ps) {
        return HDC{};
    }
    if (w->ncDirty) {
        SendNcPaint(hwnd);
        if ((w = s.FindLive(hwnd)) == nullptr) {
            return HDC{};
        }
    }
    Window* top = TopLevelWindow(hwnd);
    gdi::Point topOrigin = top ? WindowOriginOnScreen(top->handle) : gdi::Point{};
    gdi::Point client = ClientOriginOnScreen(hwnd);
    gdi::Region update = w->update.Intersect(ClientSize(*w));
    bool erase = w->erase;
    // The state is taken and cleared before WM_ERASEBKGND is sent, so an invalidation made by that
    // handler stays for the next paint.
    w->update = gdi::Region();
    w->erase = false;
    w->internalPaint = false;
    ++w->paintCount;
    // The caret state has to be read before CaretOff; EndPaint uses it to decide whether to put
    // the caret back.
    w->caretWasOn = CaretOn();
    CaretOff(); // the caret is taken off while the window paints
    // update is shifted from client to top-level coordinates, as MakeDC expects. This DC is not a
    // kept one, so RefreshKeptDCs leaves it alone.
    HDC dc = MakeDC(hwnd, true, update.Offsetted(client.x - topOrigin.x, client.y - topOrigin.y));
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = update.Bounds();
    ps->fErase = erase ? TRUE : FALSE;
    if (erase && dc) {
        // A zero answer means the background was not erased, and fErase then leaves that to the
        // caller.
        ps->fErase = Send(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    Window* w = S().FindLive(hwnd);
    if (!w || !ps || !ps->hdc) {
        return FALSE;
    }
    if (!TakeDC(*w, ps->hdc)) {
        return FALSE;
    }
    if (w->caretWasOn) {
        w->caretWasOn = false;
        CaretBackOn();
    }
    HWND top = TopLevelOf(hwnd);
    // The whole window is marked, frame included, not just rcPaint.
    MarkDirty(top,
              WindowRectOnScreen(hwnd).Offset(-WindowOriginOnScreen(top).x, -WindowOriginOnScreen(top).y));
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    State& s = S();
    if (!hwnd || hwnd == s.desktop) {
        HDC dc = gdi::CreateSurfaceDC(s.screenBitmap, {0, 0});
        if (dc) {
            s.screenDCs.push_back(dc);
        }
        return dc;
    }
    return MakeKeptDC(hwnd, true);
}

HDC GetWindowDC(HWND hwnd) {
    State& s = S();
    if (!hwnd || hwnd == s.desktop) {
        return GetDC(HWND{});
    }
    return MakeKeptDC(hwnd, false);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    State& s = S();
    if (!dc) {
        return 0;
    }
    // Screen DCs belong to no window and are looked up first, so they are released whatever hwnd
    // says.
    auto it = std::find(s.screenDCs.begin(), s.screenDCs.end(), dc);
    if (it != s.screenDCs.end()) {
        s.screenDCs.erase(it);
        DeleteDC(dc);
        return 1;
    }
    Window* w = s.FindLive(hwnd);
    if (!w || !TakeDC(*w, dc)) {
        return 0;
    }
    HWND top = TopLevelOf(hwnd);
    MarkDirty(top,
              WindowRectOnScreen(hwnd).Offset(-WindowOriginOnScreen(top).x, -WindowOriginOnScreen(top).y));
    return 1;
}

namespace user {

// Like ReleaseDC, but marks just the changed part, given in client coordinates and cut to the
// client area. With the client corner at (4, 24), {0, 0, 10, 10} becomes {4, 24, 14, 34}. The DC
// is given back even if nothing is left to mark.
void ReleaseDCChanged(HWND hwnd, HDC dc, gdi::Rect changed) {
    Window* w = S().FindLive(hwnd);
    if (!w || !TakeDC(*w, dc)) {
        return;
    }
    HWND top = TopLevelOf(hwnd);
    gdi::Point topOrigin = WindowOriginOnScreen(top);
    gdi::Point client = ClientOriginOnScreen(hwnd);
    gdi::Rect shown = changed.Offset(client.x - topOrigin.x, client.y - topOrigin.y)
                          .Intersect(RectInTop(hwnd, topOrigin, true));
    if (!shown.IsEmpty()) {
        MarkDirty(top, shown);
    }
}

} // namespace user

// Searches the DC list of every window. Screen DCs are kept in screenDCs, not in those lists, so
// they match no window.
HWND WindowFromDC(HDC dc) {
    HWND found;
    S().windows.ForEach([&](uint64_t handle, Window& w) {
        if (std::find(w.dcs.begin(), w.dcs.end(), dc) != w.dcs.end()) {
            found = HWND{handle};
        }
    });
    return found;
}
