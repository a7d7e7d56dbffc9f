// Thread hooks: installing, removing and passing on.
#include <algorithm>

#include "platform/user/Internal.h"

using namespace user;

// Keeps the thread's mouse and keyboard hooks in one list: installing appends to it and removal
// erases from it. A running pass works on a frame with its own chain of hooks. CallNextHookEx
// finds its caller in the topmost frame and runs the next hook that is not removed. Installing
// refuses other kinds, a null procedure and another thread's id.
HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD thread) {
    if ((kind != WH_MOUSE && kind != WH_KEYBOARD) || !proc || (thread && thread != GetCurrentThreadId())) {
        return HHOOK{};
    }
    State& s = S();
    auto hook = std::make_shared<Hook>();
    hook->handle = s.nextHook++;
    hook->kind = kind;
    hook->proc = proc;
    s.hooks.push_back(hook);
    return HHOOK{hook->handle};
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    State& s = S();
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(),
                           [&](auto& h) { return h->handle == hook.value && !h->removed; });
    if (it == s.hooks.end()) {
        return FALSE;
    }
    // A running pass keeps its own copy of the chain; the flag makes it skip
    // the hook from now on.
    (*it)->removed = true;
    s.hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    if (s.hookFrames.empty()) {
        return 0;
    }
    std::size_t index = s.hookFrames.size() - 1;
    std::size_t at = s.hookFrames[index].index;
    auto& chain = s.hookFrames[index].chain;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i]->handle == hook.value) {
            at = i;
            break;
        }
    }
    for (std::size_t next = at + 1; next < s.hookFrames[index].chain.size(); ++next) {
        auto h = s.hookFrames[index].chain[next];
        if (h->removed) {
            continue;
        }
        // Recorded before the call so that the handler below can tell whether the hook passed the
        // message on. A changed index means later hooks already had it, so the walk ends instead
        // of running them twice.
        s.hookFrames[index].index = next;
        std::size_t depth = s.hookFrames.size();
        try {
            return h->proc(code, wParam, lParam);
        } catch (...) {
            s.hookFrames.resize(depth);
            if (s.hookFrames[index].index != next) {
                return 0;
            }
        }
    }
    return 0;
}
