// cSizeMoveHelper: watches one window's moving, sizing and activation as a
// client of the message map (mdlSubclass.h) and raises them as events. While
// the user drags the window, a Moving or Sizing handler may change the
// rectangle (left, top, width, height) that the system is about to apply.
//
// It sees each watched message before the window's own procedure, whose
// result the window returns. It detaches at WM_DESTROY of the window and when
// it ends, so a helper released without Detach leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/frame/ISubclass.h"
#include "platform/container/Event.h"

namespace quensel {

class cSizeMoveHelper : public ISubclass {
public:
    cSizeMoveHelper() = default;
    ~cSizeMoveHelper() override;

    bool Active() const { return active_; }
    // Detaches first; errors of the message map reach the caller.
    void Attach(HWND hWndA);
    // The stored window stays as it was.
    void Detach();
    HWND Window() const { return hwnd_; }

    container::Event<> EnterSizeMove;
    container::Event<> ExitSizeMove;
    container::Event<bool> Activate; // bByMouse
    container::Event<> Deactivate;
    container::Event<int32_t&, int32_t&, int32_t&, int32_t&> Moving;
    container::Event<int32_t&, int32_t&, int32_t&, int32_t&> Sizing;

    EMsgResponse MsgResponse() const override { return emrPostProcess; }
    void SetMsgResponse(EMsgResponse) override {}
    LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    std::u16string TypeName() const override { return u"cSizeMoveHelper"; }

private:
    HWND hwnd_;
    bool active_ = false;
};

} // namespace quensel
