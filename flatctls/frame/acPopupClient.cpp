/*
 * Joins a control to its parent form's messages and turns them into dragging and activation
 * events. Loading or creating the control calls AttachToParent, which registers client_ for the
 * form's messages and builds a mouse tracker for the control's own window; FormClient then passes
 * each message to its owner. DetachFromParent undoes both and relies on parent_ still holding the
 * window that was joined.
 */
#include "flatctls/frame/acPopupClient.h"

#include "flatctls/frame/mdlSubclass.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

constexpr UINT kFormMessages[] = {WM_NCHITTEST, WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY};
constexpr double kDesignSize = 480; // twips

} // namespace

acPopupClient::acPopupClient() {
    SetTraits(container::ControlTraits::InvisibleAtRuntime | container::ControlTraits::NoUIActivate |
              container::ControlTraits::Alignable | container::ControlTraits::CannotGetFocus);
}

acPopupClient::~acPopupClient() {
    DetachFromParent();
}

void acPopupClient::SetMoveOnFormMouseDown(bool value) {
    moveOnFormMouseDown_ = value;
    PropertyChanged(u"MoveOnFormMouseDown");
}

// HitTest calls this too, so a changed parent window is also noticed while the form is being
// hit-tested.
HWND acPopupClient::ParenthWnd() {
    HWND now = container::HwndOf(Parent());
    if (now != parent_) {
        DetachFromParent();
        AttachToParent();
    }
    return now;
}

void acPopupClient::UserControl_InitProperties() {
    moveOnFormMouseDown_ = true;
    AttachToParent();
}

void acPopupClient::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // The default here must stay equal to the one in UserControl_WriteProperties, since a bag may
    // leave out a value that equals its default.
    moveOnFormMouseDown_ = PropBag.ReadProperty(u"MoveOnFormMouseDown", true);
    AttachToParent();
}

void acPopupClient::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"MoveOnFormMouseDown", moveOnFormMouseDown_, true);
}

void acPopupClient::UserControl_Resize() {
    // Setting the width or height can raise Resize again; the flag makes that inner call return at
    // once.
    if (resizing_) {
        return;
    }
    resizing_ = true;
    SetWidth(kDesignSize);
    SetHeight(kDesignSize);
    resizing_ = false;
}

void acPopupClient::UserControl_Terminate() {
    DetachFromParent();
}

void acPopupClient::UserControl_MouseDown(int16_t Button, int16_t, float X, float Y) {
    if (Button != 1) {
        RightClick(X, Y);
    }
}

void acPopupClient::AttachToParent() {
    // Detaching comes first because it needs the old parent_, which the next line overwrites.
    DetachFromParent();
    parent_ = container::HwndOf(Parent());
    if (!Ambient().UserMode()) {
        SetBackColor(gdi::kActiveCaptionColour);
        return;
    }
    // A failure part of the way leaves nothing attached.
    attached_ = true;
    try {
        for (UINT m : kFormMessages) {
            mdlSubclass::AttachMessageClient(client_, parent_, m);
        }
        m_cMT = std::make_unique<cMouseTrack>();
        // A hover ends the tracking period, so the handler arms the next one. cMouseTrack clears
        // its tracking flag before raising MouseHover, which lets this call through.
        m_cMT->MouseHover = [this](int32_t&, int32_t&, float&, float&) { m_cMT->StartMouseTracking(); };
        m_cMT->AttachMouseTracking(this, -1);
    } catch (...) {
        DetachFromParent();
        throw;
    }
}

void acPopupClient::DetachFromParent() {
    // Makes repeated calls harmless: WM_DESTROY, UserControl_Terminate and the destructor can each
    // arrive here for the same attachment.
    if (!attached_) {
        return;
    }
    for (UINT m : kFormMessages) {
        mdlSubclass::DetachMessageClient(client_, parent_, m);
    }
    if (m_cMT) {
        m_cMT->DetachMouseTracking();
        m_cMT.reset();
    }
    attached_ = false;
}

LRESULT acPopupClient::HitTest() {
    HWND form = ParenthWnd();
    RECT client{};
    GetClientRect(form, &client);
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(ParenthWnd(), &p);
    // PtInRect leaves out the right and bottom edges: in a 200 by 100 client area, point (199, 99)
    // gives HTCAPTION and (200, 50) gives HTCLIENT.
    return moveOnFormMouseDown_ && PtInRect(&client, p) ? HTCAPTION : HTCLIENT;
}

EMsgResponse acPopupClient::FormClient::MsgResponse() const {
    return mdlSubclass::CurrentMessage() == WM_ACTIVATE ? emrPostProcess : emrPreprocess;
}

LRESULT acPopupClient::FormClient::WindowProc(HWND, UINT iMsg, WPARAM wParam, LPARAM) {
    switch (iMsg) {
    case WM_NCHITTEST:
        return owner_.HitTest();
    case WM_ACTIVATE:
        // Zero means WA_INACTIVE with the minimised part of wParam clear.
        if (wParam == 0) {
            owner_.DeactivateForm();
        }
        return 0;
    case WM_ACTIVATEAPP: {
        // The event takes its argument by reference, so it needs a local variable; a handler's
        // change to it is not read back.
        bool state = wParam != 0;
        owner_.AppActivate(state);
        return 0;
    }
    case WM_DESTROY:
        owner_.DetachFromParent();
        return 0;
    }
    return 0;
}

} // namespace quensel
