// The grid library's thread mouse hooks: mdlGridMouseHook for the tree-grid
// controls, mScrollMouseHook for the library-drawn scroll bars.
//
// Some controls must learn of mouse clicks outside their own window: a
// tree-grid ends an in-place edit when the user clicks elsewhere, a scroll bar
// ends a press or thumb drag when a button goes up or down anywhere. Each kind
// of control has one module with a registry of the controls that care now and
// one platform mouse hook (WH_MOUSE) of the calling thread, installed exactly
// while its registry is not empty. A control registers when it starts to care
// and leaves when it stops:
//
//   mdlGridMouseHook::HookMouse(shared_from_this());   // reads hWnd() once
//   mdlGridMouseHook::UnhookMouse(*this);
//
// Entries keep their control weakly, with its window, in registration order
// and at most once each; an entry whose control has ended or whose window has
// gone is skipped by the pass but still counts, so controls leave before they
// end. For every mouse message of the thread the pass calls the callback of
// each entry with the message, the window under the pointer, the pointer's
// screen position and the hit-test code. A callback may remove its own or
// another entry during the pass (the pass re-reads the count at every step, so
// an entry that moved up into the current place is not visited in that pass). A
// callback's failure is contained: the pass goes on with the remaining
// controls, and the message is always passed on to the next hook.
//
// A module is MouseHookModule<Client, &Client::Callback>; the report control's
// hook is a third instance of the same shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/IgnoredFailure.h"
#include "platform/user/User.h"

namespace tavorin {

// One registered control as the registry lists it.
struct MouseHookEntry {
    const void* Control = nullptr;
    HWND Window;
};

template <class Client, void (Client::*Callback)(UINT, HWND, int32_t, int32_t, int32_t)>
class MouseHookModule {
public:
    // Installs the hook when the registry is empty, then adds the control and
    // its window unless the control is listed already.
    static void HookMouse(const std::shared_ptr<Client>& control, HWND window) {
        Registry& r = State();
        if (r.entries.empty() && !r.hook) {
            r.hook = SetWindowsHookExW(WH_MOUSE, &MouseHookProc, HINSTANCE{}, GetCurrentThreadId());
        }
        if (!control) {
            return;
        }
        if (std::size_t i = r.Find(control.get()); i != npos) {
            // The control listed there ended without leaving, and a new one lives at its address.
            if (r.entries[i].control.expired()) {
                r.entries[i].control = control;
                r.entries[i].window = window;
            }
            return;
        }
        r.entries.push_back({control.get(), control, window});
    }
    // The control's window read from its hWnd().
    template <class Control>
    static void HookMouse(const std::shared_ptr<Control>& control) {
        HookMouse(control, control->hWnd());
    }

    // Removes the control when it is listed; when the registry is then empty
    // the hook is removed (also when the control was not listed).
    static void UnhookMouse(const Client& control) {
        Registry& r = State();
        if (std::size_t i = r.Find(&control); i != npos) {
            r.entries.erase(r.entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (r.entries.empty() && r.hook) {
            UnhookWindowsHookEx(r.hook);
            r.hook = HHOOK{};
        }
    }

    // The hook procedure given to the platform.
    static LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
        Registry& r = State();
        // The handle of this pass: the next hook is reached through it even when a
        // callback removed the last entry and with it the hook.
        const HHOOK passHook = r.hook;
        if (const auto* data = LParamAs<const MOUSEHOOKSTRUCT>(lParam)) {
            const MOUSEHOOKSTRUCT record = *data;
            for (std::size_t i = 0; i < r.entries.size(); ++i) {
                std::shared_ptr<Client> control = r.entries[i].control.lock();
                if (!control || !IsWindow(r.entries[i].window)) {
                    continue;
                }
                try {
                    ((*control).*Callback)(static_cast<UINT>(wParam), record.hwnd, record.pt.x, record.pt.y,
                                           static_cast<int32_t>(record.wHitTestCode));
                } catch (...) {
                    // One failing control must not break the others.
                    base::TraceIgnoredFailure();
                }
            }
        }
        return CallNextHookEx(passHook, code, wParam, lParam);
    }

    static HHOOK HookHandle() { return State().hook; }
    static std::vector<MouseHookEntry> Entries() {
        std::vector<MouseHookEntry> out;
        for (const Entry& e : State().entries) {
            out.push_back({e.address, e.window});
        }
        return out;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    struct Entry {
        const Client* address; // identity only; never followed
        std::weak_ptr<Client> control;
        HWND window;
    };
    struct Registry {
        HHOOK hook;
        std::vector<Entry> entries;
        std::size_t Find(const Client* control) const {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].address == control) {
                    return i;
                }
            }
            return npos;
        }
    };
    static Registry& State();
};

// --- the tree-grid controls -----------------------------------------------------------

// Called for every mouse message of the thread while the grid is registered,
// that is while an in-place edit is open.
class GridMouseHookClient {
public:
    virtual void OnGridMouseHookClick(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) = 0;

protected:
    ~GridMouseHookClient() = default;
};
using mdlGridMouseHook = MouseHookModule<GridMouseHookClient, &GridMouseHookClient::OnGridMouseHookClick>;

// --- the scroll bars ------------------------------------------------------------------------

// Called for every mouse message of the thread while the bar is registered,
// that is from a press or double click on the bar until the press ends.
class ScrollMouseHookClient {
public:
    virtual void OnScrollMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y,
                                          int32_t hitTest) = 0;

protected:
    ~ScrollMouseHookClient() = default;
};
using mScrollMouseHook =
    MouseHookModule<ScrollMouseHookClient, &ScrollMouseHookClient::OnScrollMouseHookMessage>;

// One registry per module and thread, kept in the library.
extern template class MouseHookModule<GridMouseHookClient, &GridMouseHookClient::OnGridMouseHookClick>;
extern template class MouseHookModule<ScrollMouseHookClient,
                                      &ScrollMouseHookClient::OnScrollMouseHookMessage>;

} // namespace tavorin
