// The base of the container's controls that hold a window of a built-in
// class (the text box's edit, the combo box's combo): the held window fills
// the control, takes the control's font, colours and enabled state, gets the
// focus given to the control, and receives the messages of its class sent to
// the control's window. The container watches it for focus and keys.
#pragma once

#include <cstdint>

#include "platform/container/IntrinsicControl.h"

namespace container {

class BuiltInHost : public IntrinsicControl {
public:
    void SetFont(StdFontPtr value) override;
    void SetBackColor(OLE_COLOR value) override;
    void SetForeColor(OLE_COLOR value) override;
    void SetEnabled(bool value) override;

protected:
    BuiltInHost();
    ~BuiltInHost() override;

    HWND Held() const { return held_; }
    // Makes `window` the held window (the previous one is destroyed), with
    // the control's font and enabled state. `watchAlso` (the held window's
    // own child, such as a combo's edit field) is watched too.
    void Hold(HWND window, HWND watchAlso = HWND{});
    void DestroyHeld();
    void ApplyFont();
    // The held window went with its window manager state.
    void ControlForgotten() override { held_ = HWND{}; }

    // The messages sent to the control's window that go on to the held one.
    virtual bool PassesOn(UINT message) const = 0;
    // A notification (WM_COMMAND code) from the held window.
    virtual void HeldNotification(WORD code) { (void)code; }
    LRESULT SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND held_;
    HBRUSH backBrush_;
};

} // namespace container
