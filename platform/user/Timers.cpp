// Window timers on the window manager's clock.
#include <algorithm>

#include "platform/user/Internal.h"

namespace user {

// Keeps timers as entries in the shared state and turns them into WM_TIMER messages on request;
// nothing here fires by itself. SetTimer adds or rearms an entry, TakeDueTimer makes a message
// from the earliest one due, and NextTimerDue tells when the next falls due. Entries go through
// KillTimer or KillWindowTimers, while those of dead windows are merely skipped. Due times are
// absolute values of the state's clock, which Sleep and GetTickCount read too.
bool TakeDueTimer(HWND filter, MSG& out, bool remove) {
    State& s = S();
    uint64_t now = s.Now();
    Timer* best = nullptr;
    for (Timer& t : s.timers) {
        if (t.hwnd && !s.FindLive(t.hwnd)) {
            continue;
        }
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) {
            continue;
        }
        // The strict comparison lets the earlier entry in the list win a tie.
        if (t.due <= now && (!best || t.due < best->due)) {
            best = &t;
        }
    }
    if (!best) {
        return false;
    }
    out = MSG{};
    out.hwnd = best->hwnd;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->proc);
    out.time = static_cast<DWORD>(now);
    out.pt = s.cursor;
    // A peek leaves the due time alone, so the same timer is found again. When taken, a 50 ms
    // timer due at 100 but reached at 230 is next due at 280.
    if (remove) {
        // One WM_TIMER per period: missed periods are not made up.
        best->due = now + std::max<UINT>(best->interval, 1);
    }
    return true;
}

// A null handle would match every timer without a window.
void KillWindowTimers(HWND h) {
    auto& t = S().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h; }), t.end());
}

// Empty when no timer can fire; the time returned may already have passed.
std::optional<uint64_t> NextTimerDue() {
    State& s = S();
    std::optional<uint64_t> due;
    for (const Timer& t : s.timers) {
        if (t.hwnd && !s.FindLive(t.hwnd)) {
            continue;
        }
        due = due ? std::min(*due, t.due) : t.due;
    }
    return due;
}

} // namespace user

using namespace user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State& s = S();
    if (hwnd && !s.FindLive(hwnd)) {
        return 0;
    }
    // Even an elapse of 0 becomes 10 ms, so a timer is never due at the moment it is set.
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    // Each procedure is listed once, and KillTimer does not take it off the list.
    if (proc && std::find(s.timerProcs.begin(), s.timerProcs.end(), proc) == s.timerProcs.end()) {
        s.timerProcs.push_back(proc);
    }
    if (hwnd) {
        for (Timer& t : s.timers) {
            if (t.hwnd == hwnd && t.id == id) {
                t.interval = elapse;
                t.due = s.Now() + elapse;
                t.proc = proc;
                // Id 0 is reported as 1 because 0 means failure, but the entry keeps 0, and
                // KillTimer must be given that.
                return id ? id : 1;
            }
        }
    } else {
        // A timer without a window gets an id of its own, or replaces the one named.
        for (Timer& t : s.timers) {
            if (!t.hwnd && id && t.id == id) {
                t.interval = elapse;
                t.due = s.Now() + elapse;
                t.proc = proc;
                return id;
            }
        }
        id = ++s.nextTimerId;
    }
    Timer t;
    t.hwnd = hwnd;
    t.id = id;
    t.interval = elapse;
    t.due = s.Now() + elapse;
    t.proc = proc;
    s.timers.push_back(t);
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = S().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    // A WM_TIMER already taken for it stays valid; none is made any more.
    return TRUE;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(S().Now());
}

void Sleep(DWORD ms) {
    State& s = S();
    // The 64-bit deadline does not wrap as the DWORD from GetTickCount does.
    const uint64_t until = s.Now() + ms;
    for (uint64_t now = s.Now(); now < until; now = s.Now()) {
        // The loop reads the clock again after each wait, so an early return only waits for the
        // rest; a false answer ends the sleep early.
        if (!s.backend->Wait(until - now)) {
            return;
        }
    }
}
