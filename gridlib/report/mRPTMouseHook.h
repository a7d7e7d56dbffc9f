// mRPTMouseHook: the report page control's thread mouse hook.
//
// A report control that shows an in-place editor must learn of mouse presses
// anywhere in its thread, so that a press outside the editor ends the edit.
// It registers while an editor is open and leaves when the edit ends or the
// control ends; one platform mouse hook per thread serves every registered
// control, installed with the first registration and removed with the last:
//
//   mRPTMouseHook::HookMouse(shared_from_this());
//   mRPTMouseHook::UnhookMouse(*this);
//
// It is one more instance of the library's thread-hook template (entries
// held weakly with their window; a dead window or an ended control gets no
// call; a failing callback is contained and the message always goes on to the
// next hook). The callback gets the mouse message, the window under the
// pointer, the pointer in screen pixels and the hit-test code.
#pragma once

#include <cstdint>

#include "gridlib/services/ThreadMouseHooks.h"

namespace tavorin {

class ReportMouseHookClient {
public:
    virtual void OnReportMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y,
                                          int32_t hitTest) = 0;

protected:
    ~ReportMouseHookClient() = default;
};

using mRPTMouseHook =
    MouseHookModule<ReportMouseHookClient, &ReportMouseHookClient::OnReportMouseHookMessage>;

// The registry of this instance lives in the report folder (mRPTMouseHook.cpp).
template <>
mRPTMouseHook::Registry& mRPTMouseHook::State();
extern template class MouseHookModule<ReportMouseHookClient, &ReportMouseHookClient::OnReportMouseHookMessage>;

} // namespace tavorin
