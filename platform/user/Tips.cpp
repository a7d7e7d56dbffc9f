// Tip windows, which go when the user acts: a press, a menu, a modal window.
#include "platform/user/Tips.h"

#include <algorithm>

#include "platform/user/Internal.h"

namespace user {

void SetTipWindow(HWND hwnd) {
    State& s = S();
    if (!s.FindUsable(hwnd)) {
        return;
    }
    std::erase_if(s.tips, [&](HWND h) { return !s.FindUsable(h); });
    if (std::find(s.tips.begin(), s.tips.end(), hwnd) == s.tips.end()) {
        s.tips.push_back(hwnd);
    }
}

void DismissTips() {
    State& s = S();
    std::erase_if(s.tips, [&](HWND h) { return !s.FindUsable(h); });
    // Hiding sends messages, which may mark or drop tips meanwhile.
    const std::vector<HWND> tips = s.tips;
    for (HWND h : tips) {
        if (s.FindUsable(h) && IsWindowVisible(h)) {
            ShowWindow(h, SW_HIDE);
        }
    }
}

} // namespace user
