/*
 * Turns the messages of one window into events. Attach registers the helper for seven messages,
 * WindowProc raises the matching event for each one handled there, and Detach withdraws the
 * registrations. WM_SIZE is watched but raises nothing.
 */
#include "flatctls/frame/cSizeMoveHelper.h"

#include "flatctls/frame/mdlSubclass.h"

namespace quensel {

cSizeMoveHelper::~cSizeMoveHelper() {
    Detach();
}

void cSizeMoveHelper::Attach(HWND hWndA) {
    Detach();
    hwnd_ = hWndA;
    for (UINT m : {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_DESTROY, WM_MOVING, WM_SIZING, WM_ACTIVATE, WM_SIZE}) {
        mdlSubclass::AttachMessageClient(*this, hwnd_, m);
    }
}

// May be called repeatedly: hwnd_ is kept, and the message map ignores a client it does not find.
void cSizeMoveHelper::Detach() {
    if (!hwnd_) {
        return;
    }
    for (UINT m : {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_DESTROY, WM_MOVING, WM_SIZING, WM_SIZE, WM_ACTIVATE}) {
        mdlSubclass::DetachMessageClient(*this, hwnd_, m);
    }
}

LRESULT cSizeMoveHelper::WindowProc(HWND, UINT iMsg, WPARAM wParam, LPARAM lParam) {
    switch (iMsg) {
    case WM_ENTERSIZEMOVE:
        EnterSizeMove();
        break;
    case WM_EXITSIZEMOVE:
        ExitSizeMove();
        break;
    case WM_ACTIVATE:
        if (wParam != 0) {
            active_ = true;
            Activate(wParam == WA_CLICKACTIVE);
        } else {
            active_ = false;
            Deactivate();
        }
        break;
    case WM_MOVING:
    case WM_SIZING: {
        RECT* r = LParamAs<RECT>(lParam);
        if (!r) {
            break;
        }
        // Handlers get references to these copies, and the rectangle is rebuilt from them
        // afterwards. With left 10 and width changed from 100 to 50, right becomes 60.
        int32_t left = r->left;
        int32_t top = r->top;
        int32_t width = r->right - r->left;
        int32_t height = r->bottom - r->top;
        if (iMsg == WM_MOVING) {
            Moving(left, top, width, height);
        } else {
            Sizing(left, top, width, height);
        }
        r->left = left;
        r->top = top;
        r->right = left + width;
        r->bottom = top + height;
        break;
    }
    case WM_DESTROY:
        // The dispatcher's pass holds its own client list, so detaching inside the call is
        // allowed.
        Detach();
        break;
    }
    return 0;
}

} // namespace quensel
