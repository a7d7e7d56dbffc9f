// acPopupClient: a control that a host places on a (typically borderless)
// popup form. At run time it joins the form's messages through the message
// map (mdlSubclass.h) and gives the form three behaviours: the form is dragged
// by any point of its client area while MoveOnFormMouseDown is True, the host
// learns when the form is deactivated (DeactivateForm) and when the whole
// application is activated or deactivated (AppActivate).
//
// Its hit-test answer replaces the form's own: HTCAPTION inside the client
// area while MoveOnFormMouseDown is True, HTCLIENT everywhere else, over the
// form's borders and caption too. The control is invisible at run time,
// takes no focus and can be aligned to an edge of its container; at design
// time it is a 480 × 480 twips square in the active-caption colour and
// subclasses nothing. It leaves the form at the form's WM_DESTROY, when it
// ends, and when ParenthWnd finds that its form's window has changed.
#pragma once

#include <memory>
#include <string>

#include "flatctls/frame/ISubclass.h"
#include "flatctls/frame/cMouseTrack.h"
#include "platform/container/UserControl.h"

namespace quensel {

class acPopupClient : public container::UserControl {
public:
    acPopupClient();
    ~acPopupClient() override;

    bool MoveOnFormMouseDown() const { return moveOnFormMouseDown_; }
    void SetMoveOnFormMouseDown(bool value);
    // The parent form's window, read afresh; a changed window is left and the
    // new one joined before it is returned. Errors of the message map reach
    // the caller.
    HWND ParenthWnd();
    bool Attached() const { return attached_; }
    // The tracker of the control's own window while attached.
    cMouseTrack* MouseTracker() const { return m_cMT.get(); }

    container::Event<bool&> AppActivate; // bState
    container::Event<> DeactivateForm;
    container::Event<float&, float&> RightClick; // twips on the control

    std::u16string TypeName() const override { return u"acPopupClient"; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    // The form's side of the control, as a client of the message map.
    class FormClient : public ISubclass {
    public:
        explicit FormClient(acPopupClient& owner) : owner_(owner) {}
        EMsgResponse MsgResponse() const override;
        void SetMsgResponse(EMsgResponse) override {}
        LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    private:
        acPopupClient& owner_;
    };

    void AttachToParent();
    void DetachFromParent();
    LRESULT HitTest();

    bool moveOnFormMouseDown_ = true;
    HWND parent_;
    bool attached_ = false;
    bool resizing_ = false;
    FormClient client_{*this};
    std::unique_ptr<cMouseTrack> m_cMT;
};

} // namespace quensel
