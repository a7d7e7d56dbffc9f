#include "unictls/mdlKeyboardHook.h"

#include <algorithm>

#include "platform/base/IgnoredFailure.h"
#include "unictls/UniTextBox.h"

namespace lintavo::mdlKeyboardHook {

thread_local HHOOK hKeyboardHook;
thread_local std::vector<UniTextBox*> TextBoxPtrs;
thread_local std::vector<HWND> TextBoxHwnds;
thread_local UniTextBox* ActiveTextBox = nullptr;

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_NEXT:
    case VK_PRIOR:
    case VK_HOME:
        return true;
    default:
        return false;
    }
}

void DeliverToActiveBox(WPARAM wParam, LPARAM lParam) {
    const auto key = static_cast<int16_t>(wParam & 0xFFFF);
    if (!IsNavigationKey(key) || !ActiveTextBox) {
        return;
    }
    for (std::size_t i = 0; i < TextBoxPtrs.size(); ++i) {
        UniTextBox* box = TextBoxPtrs[i];
        if (box != ActiveTextBox || !IsWindow(TextBoxHwnds[i])) {
            continue;
        }
        // Only while the box's edit window has the focus: a key pressed in
        // another control is not that box's key.
        if (GetFocus() == box->hEditWnd() && (static_cast<uint64_t>(lParam) & 0x80000000u) == 0) {
            box->ForwardNavigationKey(key, WM_KEYDOWN, wParam, lParam);
        }
        return;
    }
}

} // namespace

void RegisterTextBox(UniTextBox& box) {
    if (TextBoxPtrs.empty() && !hKeyboardHook) {
        hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, HINSTANCE{}, GetCurrentThreadId());
    }
    if (std::find(TextBoxPtrs.begin(), TextBoxPtrs.end(), &box) != TextBoxPtrs.end()) {
        return;
    }
    TextBoxPtrs.push_back(&box);
    TextBoxHwnds.push_back(box.hWnd());
}

void UnregisterTextBox(UniTextBox& box) {
    auto it = std::find(TextBoxPtrs.begin(), TextBoxPtrs.end(), &box);
    if (it != TextBoxPtrs.end()) {
        TextBoxHwnds.erase(TextBoxHwnds.begin() + (it - TextBoxPtrs.begin()));
        TextBoxPtrs.erase(it);
    }
    if (TextBoxPtrs.empty() && hKeyboardHook) {
        UnhookWindowsHookEx(hKeyboardHook);
        hKeyboardHook = HHOOK{};
    }
}

void ForgetTextBox(const UniTextBox& box) {
    if (ActiveTextBox == &box) {
        ActiveTextBox = nullptr;
    }
}

LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    // The handle as it was on entry: a box that ends meanwhile may remove the hook.
    const HHOOK self = hKeyboardHook;
    if (code == HC_ACTION) {
        try {
            DeliverToActiveBox(wParam, lParam);
        } catch (...) {
            // A failing handler of the box keeps the key from no other hook.
            base::TraceIgnoredFailure();
        }
    }
    return self ? CallNextHookEx(self, code, wParam, lParam) : 0;
}

} // namespace lintavo::mdlKeyboardHook
