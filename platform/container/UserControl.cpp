/*
 * Joins a drawing surface, with a window or without, to the container that holds it, and is itself
 * a container for the controls inside it. CreateControlWindow makes the window, StartControl loads
 * the properties and opens the way for resizes, ShownChanged pairs Show with Hide, and EndControl
 * winds down. Surface notices end in the UserControl_ handlers; a windowless control gets its
 * painting, hit tests and mouse by direct calls. A handler may terminate the control, so code that
 * goes on after one asks IsTerminated first.
 */
#include "platform/container/UserControl.h"
#include "platform/base/IgnoredFailure.h"

#include "platform/base/ErrorInfo.h"
#include "platform/container/ContainerRuntime.h"

namespace container {

namespace {
constexpr int32_t InvalidPropertyValue = 380;
}

UserControl::UserControl() = default;

UserControl::~UserControl() {
    CancelAllAsyncReads();
    // The constituent controls end while this control is still whole, and the
    // window goes before the control's members do.
    try {
        EndControls();
    } catch (...) {
        // A constituent failing in its Terminate cannot keep the others from ending.
        base::TraceIgnoredFailure();
    }
    DestroySurfaceWindow();
}

HWND UserControl::hWnd() const {
    return SurfaceWindow();
}

AmbientProperties UserControl::Ambient() const {
    if (ControlContainer* c = Container()) {
        return c->AmbientFor(*this);
    }
    // Without a container the ambient values keep their defaults, apart from the display name.
    AmbientProperties::Values v;
    v.displayName = Name();
    return AmbientProperties(std::move(v));
}

void UserControl::PropertyChanged(std::u16string_view name) {
    // Painting changes no persisted property: a notice from inside Paint is dropped.
    if (Painting()) {
        return;
    }
    if (ControlContainer* c = ListedIn()) {
        c->ControlPropertyChanged(*this, name);
    }
}

void UserControl::SetBackStyle(int16_t value) {
    if (value != vbTransparent && value != vbOpaque) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    backStyle_ = value;
    Refresh();
}

// Takes twips and hands Move the container's units: at 15 twips per unit, a width of 1500 becomes
// 100. With no container the factor is 1 and the numbers pass unchanged.
void UserControl::Size(double width, double height) {
    double tx = Container() ? Container()->ContainerTwipsPerUnit(Axis::X) : 1.0;
    double ty = Container() ? Container()->ContainerTwipsPerUnit(Axis::Y) : 1.0;
    Move(Left(), Top(), width / tx, height / ty);
}

void UserControl::Refresh() {
    bool windowless = Has(Traits(), ControlTraits::Windowless);
    if (windowless || backStyle_ == vbTransparent) {
        // What lies under the control is painted first.
        if (ControlContainer* c = Container(); c && c->ContainerWindow() && ShownNow()) {
            RECT r = PixelRect();
            // During Paint the area is only marked invalid; updating at once would start painting
            // from inside painting.
            RedrawWindow(c->ContainerWindow(), &r, HRGN{},
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (Painting() ? 0 : RDW_UPDATENOW));
        }
        // A windowless control is painted as part of the container's window, so there is no
        // surface window left to refresh. A transparent one with a window goes on to repaint
        // itself.
        if (windowless) {
            return;
        }
    }
    Surface::Refresh();
}

void UserControl::SetEnabled(bool value) {
    Surface::SetEnabled(value);
    // No window changes state for a windowless control, so its new look has to be asked for here.
    if (Has(Traits(), ControlTraits::Windowless)) {
        Refresh();
    }
}

void UserControl::CreateControlWindow() {
    if (Has(Traits(), ControlTraits::Windowless)) {
        return;
    }
    HWND parent = Container() ? Container()->ContainerWindow() : HWND{};
    if (!parent) {
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The container has no window", u"container");
    }
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ControlWindowStyle();
    if (CanGetFocus()) {
        style |= WS_TABSTOP;
    }
    CreateSurfaceWindow(0, style, parent, PixelRect(), u"");
    runtime::RegisterWindow(hWnd(), this, this);
}

void UserControl::StartControl(const PropertyBag* settings) {
    UserControl_Initialize();
    if (settings) {
        // The handler takes a bag it may change, while settings is const, so it works on a copy.
        PropertyBag bag(*settings);
        UserControl_ReadProperties(bag);
    } else {
        UserControl_InitProperties();
    }
    // Resizes that arrive before this are dropped by RaiseResize, so the handler doesn't run on
    // properties not yet loaded. The call below then raises one Resize for the starting size.
    startedResize_ = true;
    RaiseResize();
}

void UserControl::SaveControl(PropertyBag& bag) {
    UserControl_WriteProperties(bag);
}

void UserControl::RaiseResize() {
    if (!startedResize_ || IsTerminated()) {
        return;
    }
    // The control's own handler runs first and may move things; the aligned controls are then
    // arranged in the result, unless the handler ended this control.
    UserControl_Resize();
    if (!IsTerminated()) {
        ArrangeAligned();
    }
}

void UserControl::SurfaceResize() {
    RaiseResize();
}

void UserControl::Placed(bool resized) {
    // A control with a window hears of its new size through SurfaceResize; raising it here too
    // would run the handler twice.
    if (resized && Has(Traits(), ControlTraits::Windowless)) {
        RaiseResize();
    }
}

void UserControl::ShownChanged(bool shown) {
    // shownRaised_ records which event was raised last, so repeated calls with the same value
    // raise nothing. Show runs before the window appears, Hide after it has gone.
    if (shown && !shownRaised_) {
        shownRaised_ = true;
        UserControl_Show();
        if (IsTerminated()) {
            return;
        }
        if (HWND h = hWnd()) {
            ShowWindow(h, SW_SHOWNA);
        } else {
            Refresh();
        }
    } else if (!shown && shownRaised_) {
        shownRaised_ = false;
        if (HWND h = hWnd()) {
            ShowWindow(h, SW_HIDE);
        } else if (ControlContainer* c = Container(); c && c->ContainerWindow()) {
            // With no window to hide, the container repaints the area the control occupied.
            RECT r = PixelRect();
            InvalidateRect(c->ContainerWindow(), &r, TRUE);
        }
        UserControl_Hide();
    }
    if (!IsTerminated()) {
        // Runs even when no event was raised, so the inner controls hear of each call.
        ContainerShownChanged(shown);
    }
}

void UserControl::EndControl() {
    if (shownRaised_) {
        // Cleared before the handler runs, so a hide notice during it can't raise Hide again.
        shownRaised_ = false;
        if (HWND h = hWnd()) {
            ShowWindow(h, SW_HIDE);
        }
        UserControl_Hide();
    }
    CancelAllAsyncReads();
    // The inner controls end after Terminate, so its handler still finds them running.
    UserControl_Terminate();
    EndControls();
}

void UserControl::DestroyControlWindow() {
    DestroySurfaceWindow();
}

void UserControl::PaintWindowless(HDC dc) {
    RunPaint(dc);
}

bool UserControl::HitTestWindowless(int x, int y) {
    // The back style gives the starting answer and the handler may change it. Only vbHitResultHit
    // counts as a hit; other values let the point through.
    int16_t result = backStyle_ == vbOpaque ? vbHitResultHit : vbHitResultTransparent;
    UserControl_HitTest(static_cast<float>(ConvertScale(x, vbPixels, ScaleMode(), Axis::X)),
                        static_cast<float>(ConvertScale(y, vbPixels, ScaleMode(), Axis::Y)), result);
    return result == vbHitResultHit;
}

void UserControl::WindowlessMouse(UINT message, WPARAM keys, int x, int y) {
    // A windowless control has no disabled window to hold the mouse back, so the check is made
    // here.
    if (!Enabled()) {
        return;
    }
    DeliverMouse(message, keys, x, y);
}

void UserControl::AccessKey(int16_t keyAscii) {
    UserControl_AccessKeyPress(keyAscii);
}

void UserControl::SurfacePaint() {
    UserControl_Paint();
}
void UserControl::SurfaceClick() {
    UserControl_Click();
}
void UserControl::SurfaceDblClick() {
    UserControl_DblClick();
}
void UserControl::SurfaceMouseDown(int16_t b, int16_t s, float x, float y) {
    UserControl_MouseDown(b, s, x, y);
}
void UserControl::SurfaceMouseMove(int16_t b, int16_t s, float x, float y) {
    UserControl_MouseMove(b, s, x, y);
}
void UserControl::SurfaceMouseUp(int16_t b, int16_t s, float x, float y) {
    UserControl_MouseUp(b, s, x, y);
}
// Code and shift go by reference through to the handler, so what it writes, such as 0 for the key,
// gets back to the surface.
void UserControl::SurfaceKeyDown(int16_t& k, int16_t& s) {
    UserControl_KeyDown(k, s);
}
void UserControl::SurfaceKeyPress(int16_t& k) {
    UserControl_KeyPress(k);
}
void UserControl::SurfaceKeyUp(int16_t& k, int16_t& s) {
    UserControl_KeyUp(k, s);
}

double UserControl::OuterTwipsPerUnit(Axis axis) const {
    return Container() ? Container()->ContainerTwipsPerUnit(axis) : 1.0;
}

void UserControl::FocusOnPress() {
    if (Has(Traits(), ControlTraits::NoUIActivate) || !CanTakeFocus()) {
        return;
    }
    HWND focus = GetFocus();
    HWND h = hWnd();
    // Focus already on this window or on a control inside it stays there; taking it would pull it
    // away from the inner control just in use.
    if (focus == h || IsChild(h, focus)) {
        return;
    }
    Control::SetFocus();
}

bool UserControl::SurfaceGone() const {
    if (Has(Traits(), ControlTraits::Windowless)) {
        // There is no window whose loss could be noticed, so termination stands for it.
        return IsTerminated();
    }
    return Surface::SurfaceGone();
}

SIZE UserControl::ClientPixels() const {
    if (Has(Traits(), ControlTraits::Windowless)) {
        // The placed rectangle serves as the client area: left 10 and right 110 give a width of
        // 100.
        RECT r = PixelRect();
        return {r.right - r.left, r.bottom - r.top};
    }
    return Surface::ClientPixels();
}

AmbientProperties UserControl::AmbientFor(const Control& control) const {
    AmbientProperties own = Ambient();
    // Inner controls take font and colours from this control, but UserMode and UIDead from its own
    // surroundings, so design mode carries down through nested controls.
    return AmbientOf(control, Font(), BackColor(), ForeColor(), own.UserMode(), own.UIDead());
}

double UserControl::ContainerTwipsPerUnit(Axis axis) const {
    // The scale inside this control, which its inner controls are placed in; OuterTwipsPerUnit
    // gives the scale it is placed in itself.
    return TwipsPerUnit(ScaleMode(), axis);
}

} // namespace container
