/*
 * Ties a Surface object to a window, and supplies its drawing contexts, cached drawing objects and
 * mouse events. Messages enter at SurfaceWindows::Dispatch, which finds the surface by handle and
 * passes them to SurfaceMessage; painting goes on to RunPaint and the mouse to HandleMouse and
 * DeliverMouse. Handlers may destroy the surface at nearly any point, so code that follows them
 * looks the handle up again or asks SurfaceGone before touching members. Fonts, pens and brushes
 * are made when first needed and dropped when a property they depend on changes.
 */
#include "platform/container/Surface.h"

#include <algorithm>

#include "platform/base/ErrorInfo.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/container/Control.h"
#include "platform/container/Screen.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;
constexpr const char16_t* SurfaceClass = u"FerlanSurface";

LRESULT CALLBACK_SurfaceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void EnsureClass() {
    WNDCLASSEXW existing;
    // This runs for each window created, so an already registered class ends it here.
    if (GetClassInfoExW(HINSTANCE{}, SurfaceClass, &existing)) {
        return;
    }
    WNDCLASSEXW c;
    // Without CS_DBLCLKS the window would get no double-click messages, and DeliverMouse could not
    // raise DblClick.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = CALLBACK_SurfaceProc;
    c.lpszClassName = SurfaceClass;
    c.hCursor = LoadCursorW(HINSTANCE{}, IDC_ARROW);
    RegisterClassExW(&c);
}

} // namespace

// The window procedure of every surface: from the handle to its surface.
class SurfaceWindows {
public:
    static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Surface* s = runtime::SurfaceOf(hwnd);
        // CreateWindowExW passes the surface as its creation parameter. Binding it at WM_NCCREATE
        // lets the messages that follow during creation reach the surface; any message before that
        // takes the default handling.
        if (!s && message == WM_NCCREATE) {
            auto* cs = LParamAs<CREATESTRUCTW>(lParam);
            s = cs ? static_cast<Surface*>(cs->lpCreateParams) : nullptr;
            if (s) {
                s->hwnd_ = hwnd;
                runtime::RegisterWindow(hwnd, s, nullptr);
            }
        }
        if (!s) {
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        // The counter is held by a shared pointer so that it can still be decremented after a
        // handler has destroyed the surface.
        std::shared_ptr<int> depth = s->depth_;
        ++*depth;
        struct Leave {
            std::shared_ptr<int> depth;
            ~Leave() { --*depth; }
        } leave{depth};
        // The drawing objects go first because releasing the outside DC needs hwnd_. The handle is
        // cleared before SurfaceWindowGone, so that code sees a surface without a window. A
        // surface that ran DestroySurfaceWindow is already unregistered and does not come through
        // here.
        if (message == WM_NCDESTROY) {
            s->DropDrawingObjects();
            runtime::UnregisterWindow(hwnd);
            s->hwnd_ = HWND{};
            s->SurfaceWindowGone();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        LRESULT r = s->SurfaceMessage(message, wParam, lParam);
        // The count still includes this call, so 1 means the outermost message. Nested messages
        // leave the DC alone, as the outer handler may still be drawing on it.
        if (*depth == 1) {
            // Drawing done outside painting shows once the message is handled.
            if (runtime::SurfaceOf(hwnd) == s) {
                s->ReleaseOutsideDC();
            }
            runtime::HandlersFinished();
        }
        return r;
    }
    static void Forget(Surface& s) { s.ForgetWindow(); }
};

void runtime::ForgetSurface(Surface& surface) {
    SurfaceWindows::Forget(surface);
}

namespace {
LRESULT CALLBACK_SurfaceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SurfaceWindows::Dispatch(hwnd, message, wParam, lParam);
}
} // namespace

HCURSOR CursorForPointer(int16_t pointer, const StdPicture& icon) {
    UINT_PTR id = 0;
    switch (pointer) {
    case vbArrow:
    case vbIconPointer:
        id = IDC_ARROW;
        break;
    case vbCrosshair:
        id = IDC_CROSS;
        break;
    case vbIbeam:
        id = IDC_IBEAM;
        break;
    case vbSizePointer:
    case vbSizeAll:
        id = IDC_SIZEALL;
        break;
    case vbSizeNESW:
        id = IDC_SIZENESW;
        break;
    case vbSizeNS:
        id = IDC_SIZENS;
        break;
    case vbSizeNWSE:
        id = IDC_SIZENWSE;
        break;
    case vbSizeWE:
        id = IDC_SIZEWE;
        break;
    case vbUpArrow:
        id = IDC_UPARROW;
        break;
    case vbHourglass:
        id = IDC_WAIT;
        break;
    case vbNoDrop:
        id = IDC_NO;
        break;
    case vbArrowHourglass:
        id = IDC_APPSTARTING;
        break;
    case vbArrowQuestion:
        id = IDC_HELP;
        break;
    case vbCustom:
        if (icon && icon->IconHandle()) {
            return icon->IconHandle();
        }
        id = IDC_ARROW; // a custom pointer without an icon falls back to the default
        break;
    default:
        // Values without a case give a null cursor, which is why callers test for vbDefault before
        // they come here.
        return HCURSOR{};
    }
    return LoadCursorW(HINSTANCE{}, id);
}

Surface::Surface() : font_(std::make_shared<StdFont>()) {}

Surface::~Surface() {
    // The window goes first, while the surface's members still exist; font, pen and brush can also
    // exist without a window, so they are dropped separately.
    DestroySurfaceWindow();
    DropDrawingObjects();
}

void Surface::CreateSurfaceWindow(DWORD exStyle, DWORD style, HWND parent, RECT px, const char16_t* text) {
    EnsureClass();
    // The last argument is what Dispatch reads at WM_NCCREATE. That step sets hwnd_, so the
    // returned handle serves here just to detect failure and to disable the window.
    HWND h = CreateWindowExW(exStyle, SurfaceClass, text, style, px.left, px.top, px.right - px.left,
                             px.bottom - px.top, parent, HMENU{}, HINSTANCE{}, this);
    if (!h) {
        throw base::ErrorInfo(base::Err::OutOfMemory, u"The window could not be created", u"container");
    }
    // Enabled may have been turned off before there was a window to apply it to.
    if (!enabled_) {
        EnableWindow(h, FALSE);
    }
}

void Surface::DestroySurfaceWindow() {
    HWND h = hwnd_;
    if (!h) {
        return;
    }
    // Releasing the DC needs hwnd_, so it comes before the handle is cleared. Since the window is
    // unregistered before DestroyWindow, the messages sent during destruction take the default
    // handling and do not reach the surface's handlers.
    ReleaseOutsideDC();
    DropPersistent();
    // The window may outlive this call (a handler of it is running); it no
    // longer reaches the surface.
    runtime::UnregisterWindow(h);
    hwnd_ = HWND{};
    DestroyWindow(h);
}

void Surface::DropPersistent() {
    if (persistentDc_) {
        // GDI cannot delete a bitmap that is selected into a DC, so the original one is put back
        // first.
        SelectObject(persistentDc_, persistentOld_);
        DeleteDC(persistentDc_);
        persistentDc_ = HDC{};
    }
    if (persistentBitmap_) {
        DeleteObject(persistentBitmap_);
        persistentBitmap_ = HBITMAP{};
    }
}

// Detaches the surface from its window without destroying that window. The early return makes a
// second call harmless, and SurfaceForgotten runs last, when the surface no longer has a handle.
void Surface::ForgetWindow() {
    if (!hwnd_) {
        return;
    }
    // The old state still stands while its reset handlers run.
    ReleaseOutsideDC();
    DropPersistent();
    hwnd_ = HWND{};
    SurfaceForgotten();
}

void Surface::DropDrawingObjects() {
    // The outside DC may have these objects selected, so it is released before they are deleted.
    ReleaseOutsideDC();
    if (fontHandle_) {
        DeleteObject(fontHandle_);
        fontHandle_ = HFONT{};
        fontHandleOf_.reset();
    }
    if (pen_) {
        DeleteObject(pen_);
        pen_ = HPEN{};
    }
    if (brush_) {
        DeleteObject(brush_);
        brush_ = HBRUSH{};
    }
}

// Without a window the size is 0 × 0.
SIZE Surface::ClientPixels() const {
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    return {r.right - r.left, r.bottom - r.top};
}

void Surface::Invalidate() {
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

void Surface::SetBackColor(OLE_COLOR value) {
    backColor_ = value;
    Invalidate();
}

void Surface::SetForeColor(OLE_COLOR value) {
    foreColor_ = value;
    // The pen carries the foreground colour, so the cached one is dropped and ApplyDrawingState
    // makes another when it next runs.
    if (pen_) {
        DeleteObject(pen_);
        pen_ = HPEN{};
    }
}

void Surface::SetFont(StdFontPtr value) {
    // A null font brings back the default one, so font_ is not left empty. The object is shared
    // with the caller, not copied.
    font_ = value ? std::move(value) : std::make_shared<StdFont>();
}

HFONT Surface::FontHandle() {
    // Whoever shares the font object can change it without telling the surface. The handle is
    // therefore checked against fontHandleOf_, a copy of the font taken when the handle was made.
    if (fontHandle_ && fontHandleOf_ && SameFont(fontHandleOf_.get(), font_.get())) {
        return fontHandle_;
    }
    if (fontHandle_) {
        DeleteObject(fontHandle_);
    }
    LOGFONTW lf = font_->ToLogFont(ScreenDpi(Axis::Y));
    fontHandle_ = CreateFontIndirectW(&lf);
    fontHandleOf_ = font_->Clone();
    return fontHandle_;
}

void Surface::SetEnabled(bool value) {
    enabled_ = value;
    if (hwnd_) {
        EnableWindow(hwnd_, value ? TRUE : FALSE);
    }
}

void Surface::SetScaleMode(int16_t value) {
    if (value == vbUser || value == vbContainerPosition || value == vbContainerSize) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    // The result is unused; the call throws before scaleMode_ is changed.
    TwipsPerUnit(value, Axis::X); // refuses unknown values
    scaleMode_ = value;
}

// Container units count as twips at this level, so 1 unit converts to 1 twip.
double Surface::OuterTwipsPerUnit(Axis) const {
    return 1.0;
}

double Surface::ScaleWidth() const {
    // For example, a client area 200 pixels wide at 96 dpi gives 3000 in twips and 200 in pixels.
    return ConvertScale(ClientPixels().cx, vbPixels, scaleMode_, Axis::X);
}

double Surface::ScaleHeight() const {
    return ConvertScale(ClientPixels().cy, vbPixels, scaleMode_, Axis::Y);
}

double Surface::ScaleX(double width, int16_t from, std::optional<int16_t> to) const {
    return ConvertScale(width, from, to.value_or(scaleMode_), Axis::X, OuterTwipsPerUnit(Axis::X));
}

double Surface::ScaleY(double height, int16_t from, std::optional<int16_t> to) const {
    return ConvertScale(height, from, to.value_or(scaleMode_), Axis::Y, OuterTwipsPerUnit(Axis::Y));
}

void Surface::SetAutoRedraw(bool value) {
    if (value == autoRedraw_) {
        return;
    }
    // The flag must be set before ResizePersistent, which does nothing while it is off.
    autoRedraw_ = value;
    if (value) {
        ResizePersistent();
    } else if (persistentDc_) {
        SelectObject(persistentDc_, persistentOld_);
        DeleteDC(persistentDc_);
        DeleteObject(persistentBitmap_);
        persistentDc_ = HDC{};
        persistentBitmap_ = HBITMAP{};
        persistentSize_ = {};
    }
    Invalidate();
}

void Surface::ResizePersistent() {
    if (!autoRedraw_) {
        return;
    }
    SIZE size = ClientPixels();
    // At least one pixel each way allows a bitmap to be made before there is a window, or while it
    // has no client area.
    size.cx = std::max<LONG>(size.cx, 1);
    size.cy = std::max<LONG>(size.cy, 1);
    if (persistentDc_ && size.cx <= persistentSize_.cx && size.cy <= persistentSize_.cy) {
        return;
    }
    // The picture grows with the surface and keeps what was drawn on it.
    SIZE grown{std::max(size.cx, persistentSize_.cx), std::max(size.cy, persistentSize_.cy)};
    HDC screen = GetDC(HWND{});
    // The bitmap is made to match the screen DC; one made to match a fresh memory DC would be
    // monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, grown.cx, grown.cy);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND{}, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, grown.cx, grown.cy};
    // The whole new bitmap gets the background first, then the old picture covers its former area,
    // leaving just the added strips blank.
    EraseWith(dc, all);
    if (persistentDc_) {
        BitBlt(dc, 0, 0, persistentSize_.cx, persistentSize_.cy, persistentDc_, 0, 0, SRCCOPY);
        SelectObject(persistentDc_, persistentOld_);
        DeleteDC(persistentDc_);
        DeleteObject(persistentBitmap_);
    }
    persistentDc_ = dc;
    persistentBitmap_ = bitmap;
    persistentOld_ = old;
    persistentSize_ = grown;
}

void Surface::Cls() {
    if (autoRedraw_) {
        ResizePersistent();
        if (persistentDc_) {
            RECT all{0, 0, persistentSize_.cx, persistentSize_.cy};
            EraseWith(persistentDc_, all);
        }
    }
    // Without AutoRedraw this is the whole effect: the window is marked for erasing and painting
    // again.
    Invalidate();
}

void Surface::Refresh() {
    if (!hwnd_) {
        return;
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
    // During painting the area is just marked, since UpdateWindow would send another WM_PAINT into
    // the running one.
    if (!painting_) {
        UpdateWindow(hwnd_);
    }
}

void Surface::SetMousePointer(int16_t value) {
    mousePointer_ = value;
    // The cursor changes at once if the pointer is over this window; otherwise the next
    // WM_SETCURSOR applies the new value.
    if (hwnd_ && value != vbDefault) {
        POINT p;
        GetCursorPos(&p);
        if (WindowFromPoint(p) == hwnd_) {
            SetCursor(CursorForPointer(value, mouseIcon_));
        }
    }
}

void Surface::SetMouseIcon(StdPicture value) {
    mouseIcon_ = std::move(value);
}

void Surface::SetDrawStyle(int16_t value) {
    if (value < vbSolid || value > vbInsideSolid) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    drawStyle_ = value;
    // Style and width are fixed when a pen is created, so a change drops the cached pen.
    if (pen_) {
        DeleteObject(pen_);
        pen_ = HPEN{};
    }
}

void Surface::SetDrawWidth(int16_t value) {
    if (value < 1) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    drawWidth_ = value;
    if (pen_) {
        DeleteObject(pen_);
        pen_ = HPEN{};
    }
}

void Surface::SetFillStyle(int16_t value) {
    // The brush is dropped after the check, so a refused value leaves the old style and brush in
    // place.
    if (value < 0 || value > 7) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    fillStyle_ = value;
    if (brush_) {
        DeleteObject(brush_);
        brush_ = HBRUSH{};
    }
}

void Surface::SetFillColor(OLE_COLOR value) {
    fillColor_ = value;
    if (brush_) {
        DeleteObject(brush_);
        brush_ = HBRUSH{};
    }
}

void Surface::SetPicture(StdPicture value) {
    picture_ = std::move(value);
    Invalidate();
}

// Selects the surface's font, colours, pen and brush into a DC, creating those that are not
// cached. The surface keeps ownership, so a borrowed DC must give them up before they are deleted,
// as ReleaseOutsideDC does.
void Surface::ApplyDrawingState(HDC dc) {
    if (!dc) {
        return;
    }
    SelectObject(dc, FontHandle());
    SetTextColor(dc, SysColorToRgb(foreColor_));
    SetBkColor(dc, SysColorToRgb(backColor_));
    SetBkMode(dc, TRANSPARENT);
    if (!pen_) {
        // Patterned styles draw one pixel wide, as on the platform.
        int style = drawStyle_ == vbInsideSolid ? PS_INSIDEFRAME : drawStyle_;
        int width = (drawStyle_ == vbSolid || drawStyle_ == vbInsideSolid) ? drawWidth_ : 1;
        pen_ = CreatePen(style, width, SysColorToRgb(foreColor_));
    }
    SelectObject(dc, pen_);
    if (fillStyle_ == vbFSTransparent) {
        // The null brush leaves the inside of shapes untouched.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
    } else {
        if (!brush_) {
            brush_ = CreateSolidBrush(SysColorToRgb(fillColor_));
        }
        SelectObject(dc, brush_);
    }
}

void Surface::EraseWith(HDC dc, const RECT& area) {
    HBRUSH b = CreateSolidBrush(SysColorToRgb(backColor_));
    FillRect(dc, &area, b);
    DeleteObject(b);
    if (picture_ && picture_->Type() != vbPicTypeNone) {
        // The picture is drawn at its own size from the top left corner, whatever the area. Render
        // measures its source from the bottom up, so starting at the full height with a negative
        // extent draws it upright.
        picture_->Render(dc, 0, 0, picture_->PixelWidth(), picture_->PixelHeight(), 0, picture_->Height(),
                         picture_->Width(), -picture_->Height());
    }
}

// Picks the DC by state: the one being painted, then the AutoRedraw bitmap's, then one borrowed
// from the window and kept in outsideDc_. The caller must not release it. It is null when
// AutoRedraw is off and there is no window.
HDC Surface::hDC() {
    if (painting_ && paintDc_) {
        return paintDc_;
    }
    if (autoRedraw_) {
        ResizePersistent();
        if (persistentDc_) {
            ApplyDrawingState(persistentDc_);
            // The caller is about to draw on the bitmap, so the window has to copy it again
            // afterwards.
            Invalidate();
        }
        return persistentDc_;
    }
    if (!hwnd_) {
        return HDC{};
    }
    if (!outsideDc_) {
        outsideDc_ = GetDC(hwnd_);
        ApplyDrawingState(outsideDc_);
        if (!InHandler()) {
            // Handed out from outside the window's own handling: shown at the
            // next turn of the message loop.
            HWND h = hwnd_;
            // The handle is captured, not the surface, which may be gone by the time this runs.
            runtime::Post([h] {
                if (Surface* s = runtime::SurfaceOf(h)) {
                    s->ReleaseOutsideDC();
                }
            });
        }
    }
    return outsideDc_;
}

void Surface::ReleaseOutsideDC() {
    if (outsideDc_) {
        // The DC's objects stay owned by the surface: put stock ones back first.
        SelectObject(outsideDc_, GetStockObject(SYSTEM_FONT));
        SelectObject(outsideDc_, GetStockObject(BLACK_PEN));
        SelectObject(outsideDc_, GetStockObject(WHITE_BRUSH));
        // The DC is returned under hwnd_, so this function must run before the handle is cleared.
        ReleaseDC(hwnd_, outsideDc_);
        outsideDc_ = HDC{};
    }
}

LRESULT Surface::SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers may clear hwnd_, so the code after them uses this copy.
    HWND h = hwnd_;
    if (runtime::IsKeyMessage(message)) {
        WPARAM key = wParam;
        if (runtime::RouteKey(h, message, key, lParam)) {
            return 0;
        }
        // Alt+F4 and the other system keys go on to the default handling.
        bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
        return system ? DefWindowProcW(h, message, key, lParam) : 0;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        // Returning 1 reports the background as erased. With AutoRedraw the bitmap already
        // contains the background and covers the window in WM_PAINT, so erasing here would just
        // flicker.
        if (autoRedraw_ || !ErasesBackground()) {
            return 1;
        }
        RECT r;
        GetClientRect(h, &r);
        EraseWith(HDC{static_cast<uint64_t>(wParam)}, r);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (!dc) {
            return 0;
        }
        // EndPaint runs on each way out, exceptions included, and uses its own copy of the handle
        // because the paint handler may destroy the surface.
        struct End {
            HWND h;
            PAINTSTRUCT* ps;
            ~End() { EndPaint(h, ps); }
        } end{h, &ps};
        if (autoRedraw_ && persistentDc_) {
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, persistentDc_, ps.rcPaint.left, ps.rcPaint.top,
                   SRCCOPY);
        } else {
            RunPaint(dc);
        }
        // The lookup comes before any member is read, as RunPaint may have ended the surface.
        if (runtime::SurfaceOf(h) == this) {
            if (ControlContainer* c = SurfaceContainer()) {
                c->PaintWindowlessControls(dc, ps.rcPaint);
            }
        }
        return 0;
    }
    case WM_SIZE:
        // The bitmap grows before SurfaceResize runs, so a handler that draws there finds room for
        // the new size.
        ResizePersistent();
        ReleaseOutsideDC();
        SurfaceResize();
        return 0;
    case WM_SETCURSOR:
        // The program-wide pointer comes before the surface's own and applies outside the client
        // area too.
        if (Screen.MousePointer() != vbDefault) {
            SetCursor(CursorForPointer(Screen.MousePointer(), Screen.MouseIcon()));
            return TRUE;
        }
        // Default handling passes a child's WM_SETCURSOR to its parent, so the window under the
        // pointer has to be this one before its own pointer is shown.
        if (HwndFromParam(wParam) == h && LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
            // A windowless control under the pointer shows its own pointer.
            if (ControlContainer* c = SurfaceContainer()) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(h, &p);
                auto* under = dynamic_cast<Surface*>(c->WindowlessAt(p.x, p.y));
                if (under && under->MousePointer() != vbDefault) {
                    SetCursor(CursorForPointer(under->MousePointer(), under->MouseIcon()));
                    return TRUE;
                }
            }
            if (mousePointer_ != vbDefault) {
                SetCursor(CursorForPointer(mousePointer_, mouseIcon_));
                return TRUE;
            }
        }
        return DefWindowProcW(h, message, wParam, lParam);
    case WM_GETFONT:
        return static_cast<LRESULT>(FontHandle().value);
    case WM_SETFOCUS:
        runtime::NoteFocus(h);
        return 0;
    case WM_KILLFOCUS:
        // For WM_KILLFOCUS, wParam is the window that receives the focus.
        runtime::NoteFocus(HwndFromParam(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press can no longer click.
        if (HwndFromParam(lParam) != h) {
            leftPressed_ = false;
            doublePress_ = false;
        }
        return 0;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE) {
            HWND child = HwndFromParam(lParam);
            // A child without a surface was not created by this class, so the runtime is asked to
            // watch it.
            if (!runtime::SurfaceOf(child)) {
                runtime::WatchForeignChild(child);
            }
        }
        return 0;
    default:
        if (IsMouseEventMessage(message)) {
            return HandleMouse(message, wParam, lParam);
        }
        return DefWindowProcW(h, message, wParam, lParam);
    }
}

LRESULT Surface::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = hwnd_;
    int px = GET_X_LPARAM(lParam), py = GET_Y_LPARAM(lParam);
    const bool press = IsMousePress(message);
    const bool release = IsMouseRelease(message);
    // A press focuses the control, on its blank surface and on a windowless
    // part drawn on it alike.
    if (press) {
        FocusOnPress();
        // Moving the focus can run handlers that end this surface.
        if (SurfaceGone()) {
            return 0;
        }
    }
    if (ControlContainer* c = SurfaceContainer()) {
        // A windowless control that takes the message ends the handling here, with no capture and
        // no event for the surface itself.
        if (c->RouteWindowlessMouse(message, wParam, px, py)) {
            return 0;
        }
    }
    if (press) {
        // The capture brings the release here even if the pointer has left the window. It is given
        // up when the last button comes up.
        SetCapture(h);
    } else if (release && ButtonState(wParam) == 0 && GetCapture() == h) {
        // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and the handling of that
        // message clears leftPressed_.
        bool pressed = leftPressed_;
        ReleaseCapture();
        leftPressed_ = pressed; // losing the capture by our own release keeps the click
    }
    DeliverMouse(message, wParam, px, py);
    return 0;
}

void Surface::DeliverMouse(UINT message, WPARAM keys, int px, int py) {
    // Events report positions in the surface's scale mode: pixel 10 at 96 dpi is 150 in twips.
    float x = static_cast<float>(ConvertScale(px, vbPixels, scaleMode_, Axis::X));
    float y = static_cast<float>(ConvertScale(py, vbPixels, scaleMode_, Axis::Y));
    int16_t shift = ShiftState();
    switch (message) {
    case WM_MOUSEMOVE:
        SurfaceMouseMove(ButtonState(keys), shift, x, y);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    // Second presses of the right and middle buttons count as ordinary presses; DblClick belongs
    // to the left button.
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (message == WM_LBUTTONDOWN) {
            leftPressed_ = true;
            doublePress_ = false;
        }
        SurfaceMouseDown(ButtonOf(message), shift, x, y);
        return;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click: DblClick in place of MouseDown,
        // and its release gives no Click.
        leftPressed_ = false;
        doublePress_ = true;
        SurfaceDblClick();
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // The click is decided before the flag is cleared and before MouseUp runs, whose handler
        // could change the state.
        bool click = message == WM_LBUTTONUP && leftPressed_;
        if (message == WM_LBUTTONUP) {
            leftPressed_ = false;
            doublePress_ = false;
        }
        SurfaceMouseUp(ButtonOf(message), shift, x, y);
        if (SurfaceGone()) {
            return;
        }
        SIZE client = ClientPixels();
        // A release outside the client area gives MouseUp but no Click.
        if (click && px >= 0 && px < client.cx && py >= 0 && py < client.cy) {
            SurfaceClick();
        }
        return;
    }
    default:
        return;
    }
}

void Surface::RunPaint(HDC dc) {
    // Paints can nest, so the previous state is restored rather than cleared, also when the
    // handler throws. In between, hDC returns this DC.
    bool wasPainting = painting_;
    HDC wasDc = paintDc_;
    painting_ = true;
    paintDc_ = dc;
    struct Restore {
        Surface* s;
        bool painting;
        HDC dc;
        ~Restore() {
            s->painting_ = painting;
            s->paintDc_ = dc;
        }
    } restore{this, wasPainting, wasDc};
    ApplyDrawingState(dc);
    SurfacePaint();
}

} // namespace container
