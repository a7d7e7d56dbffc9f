/*
 * Sends input messages straight to a window and reads state back from edits and combo boxes. A key
 * press patches the thread's keyboard state, sends the key messages and then patches the state
 * back, so handlers that query modifiers during the send see them held. Choosing a combo row drops
 * the list, finds its window and clicks at a computed point, and the combo's own selection decides
 * the result.
 */
#include "testing/ControlDriver.h"

#include <ostream>

namespace testsupport {

namespace {

// Touches only the keys named in `mods`. Release marks them up whatever their state was before the
// press.
void SetModifiers(Mods mods, bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // Bit 0x80 means down and bit 1 is the toggle state, which is kept: 0x01 becomes 0x81 when
    // pressed and 0x01 again when released.
    auto set = [&](int vk, bool on) { keys[vk] = static_cast<BYTE>((keys[vk] & 1) | (on ? 0x80 : 0)); };
    if (Has(mods, Mods::Shift)) {
        set(VK_SHIFT, down);
    }
    if (Has(mods, Mods::Ctrl)) {
        set(VK_CONTROL, down);
    }
    SetKeyboardState(keys);
}

} // namespace

void SendKey(HWND hwnd, int vk, Mods mods) {
    SetModifiers(mods, true);
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_KEYDOWN;
    m.wParam = static_cast<WPARAM>(vk);
    m.lParam = 1;
    SendMessageW(hwnd, WM_KEYDOWN, m.wParam, m.lParam);
    // The key-down handler may destroy the window, hence the check. TranslateMessage posts its
    // WM_CHAR to the queue, so the loop takes it out and sends it at once, ahead of WM_KEYUP.
    if (IsWindow(hwnd) && TranslateMessage(&m)) {
        MSG c;
        while (PeekMessageW(&c, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
            SendMessageW(hwnd, WM_CHAR, c.wParam, c.lParam);
        }
    }
    if (IsWindow(hwnd)) {
        // Bits 31 and 30 mark a release of a key that was down; the low word is a repeat count of
        // 1.
        SendMessageW(hwnd, WM_KEYUP, m.wParam, static_cast<LPARAM>(0xC0000001u));
    }
    SetModifiers(mods, false);
}

void SendText(HWND hwnd, std::u16string_view text) {
    for (char16_t c : text) {
        SendMessageW(hwnd, WM_CHAR, c, 1);
    }
}

void PrintTo(const Selection& s, std::ostream* os) {
    *os << "(" << s.start << ", " << s.end << ")";
}

Selection SelectionOf(HWND edit) {
    DWORD a = 0, b = 0;
    // The out pointers carry full 32-bit positions, while the packed return value has only 16 bits
    // for each.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {static_cast<int>(a), static_cast<int>(b)};
}

std::vector<std::u16string> ComboItems(HWND combo) {
    std::vector<std::u16string> out;
    LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        std::u16string s(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), u'\0');
        // One extra unit holds the terminator that CB_GETLBTEXT writes; the resize below drops it
        // again.
        std::u16string buffer(s.size() + 1, u'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, PointerParam(buffer.data()));
        buffer.resize(s.size());
        out.push_back(buffer);
    }
    return out;
}

HWND ComboList(HWND combo) {
    struct Search {
        HWND owner;
        HWND found;
    } search{GetAncestor(combo, GA_ROOT), HWND{}};
    // The list is a popup of the combo's top-level window with the list class;
    // the one dropped for this combo is at the combo's dropped rectangle.
    RECT r{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&r));
    HWND under = WindowFromPoint({r.left + 1, r.top + 1});
    if (under && GetClassNameOf(under) == WC_COMBOLBOX) {
        return under;
    }
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (GetWindow(h, GW_OWNER) == s->owner && GetClassNameOf(h) == WC_COMBOLBOX &&
                IsWindowVisible(h)) {
                // Returning FALSE ends the enumeration at the first match; without one, `found`
                // stays null.
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool ComboChoose(HWND combo, int index) {
    if (index < 0 || index >= SendMessageW(combo, CB_GETCOUNT, 0, 0)) {
        return false;
    }
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = ComboList(combo);
    if (!list || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
        return false;
    }
    // Bring the row into view, then press and release on it.
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    // Near the end of the list the row may not reach the top, so the real top row is read back.
    // With index 8, top row 6 and height 16, y is 1 + 2 * 16 + 8 = 41, the middle of the row.
    auto first = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    auto h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    LPARAM at = MAKELPARAM(4, 1 + (index - first) * h + h / 2);
    SendMessageW(list, WM_MOUSEMOVE, 0, at);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    return SendMessageW(combo, CB_GETCURSEL, 0, 0) == index;
}

} // namespace testsupport
