/*
 * Keeps one hook registry per thread and instantiates the hook template for report controls.
 */
#include "gridlib/report/mRPTMouseHook.h"

namespace tavorin {

template <>
mRPTMouseHook::Registry& mRPTMouseHook::State() {
    thread_local Registry registry;
    return registry;
}

template class MouseHookModule<ReportMouseHookClient, &ReportMouseHookClient::OnReportMouseHookMessage>;

} // namespace tavorin
