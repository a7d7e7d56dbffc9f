// WinMsgHook: a control, invisible at run time, that raises the messages of
// one window of the process as the event WinMsg.
//
// The host names the window (hw), the message it wants (uMsg, -1 for every
// message, widened by the list AttachMsg builds) and optional wParam and
// lParam filters (-1: any value), then sets Begin. The hook joins the window's
// subclass chain; a matching message raises WinMsg before the window's own
// procedure sees it, and with defWinPro False it is swallowed (the result is
// 0). Filters are read afresh for every message.
//
// One hook per window: a window already served by a hook of this kind (or by
// Lintavo's hook object) is left alone and Begin stays False. Begin set with
// no window (hw 0 or a dead handle) hooks nothing yet stays True: setting hw
// to a real window later hooks that window. Changing hw while Begin is True
// moves the hook. The hook ends with the control, and a window destroyed
// under the hook simply ends it.
//
// Nothing is persisted; the setters report "hW", "uMsg", "wParam", "lParam",
// "defWinPro" and "Begin". Registered as "Quensel.WinMsgHook".
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"
#include "platform/user/User.h"

namespace quensel {

class WinMsgHook : public SuiteControl {
public:
    WinMsgHook();
    ~WinMsgHook() override;

    std::u16string TypeName() const override { return u"WinMsgHook"; }

    HWND hw() const { return hw_; }
    void Sethw(HWND value);
    int32_t uMsg() const { return uMsg_; }
    void SetuMsg(int32_t value);
    int64_t wParam() const { return wParam_; }
    void SetwParam(int64_t value);
    int64_t lParam() const { return lParam_; }
    void SetlParam(int64_t value);
    bool defWinPro() const { return defWinPro_; }
    void SetdefWinPro(bool value);
    bool Begin() const { return begin_; }
    void SetBegin(bool value);
    const std::u16string& uMsgs() const { return uMsgs_; }
    void AttachMsg(int32_t lMsg);

    // Whether the hook is joined to hw's window now.
    bool Hooked() const { return link_.Attached(); }

    container::Event<HWND, UINT, WPARAM, LPARAM> WinMsg;

protected:
    void UserControl_Resize() override;
    void UserControl_Terminate() override { StopHook(); }

private:
    void StartHook();
    void StopHook();
    bool Matches(HWND hWnd, UINT message, WPARAM w, LPARAM l) const;
    LRESULT HookProc(HWND hWnd, UINT message, WPARAM w, LPARAM l);

    HWND hw_;
    int32_t uMsg_ = -1;
    int64_t wParam_ = -1;
    int64_t lParam_ = -1;
    bool defWinPro_ = true;
    bool begin_ = false;
    std::u16string uMsgs_;
    // Set once a start has joined a window; stopping before that changes nothing.
    bool saved_ = false;
    user::Subclass link_;
};

} // namespace quensel
