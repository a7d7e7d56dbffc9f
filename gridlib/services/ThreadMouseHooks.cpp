/*
 * Defines out of line the accessor of the thread_local registry and instantiates both hook
 * modules, so the header's extern template declarations find their code here.
 */
#include "gridlib/services/ThreadMouseHooks.h"

namespace tavorin {

template <class Client, void (Client::*Callback)(UINT, HWND, int32_t, int32_t, int32_t)>
typename MouseHookModule<Client, Callback>::Registry& MouseHookModule<Client, Callback>::State() {
    thread_local Registry registry;
    return registry;
}

template class MouseHookModule<GridMouseHookClient, &GridMouseHookClient::OnGridMouseHookClick>;
template class MouseHookModule<ScrollMouseHookClient, &ScrollMouseHookClient::OnScrollMouseHookMessage>;

} // namespace tavorin
