// Driving an edit or a combo box by message, without the input queue: keys
// and characters go straight to the window's procedure with the keyboard
// state its handlers read, and the combo's list is chosen from as a mouse
// would, by messages to the drop-down list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/Controls.h"

namespace testsupport {

// Modifier keys held while a key is sent.
enum class Mods : unsigned { None = 0, Shift = 1, Ctrl = 2 };
constexpr Mods operator|(Mods a, Mods b) {
    return static_cast<Mods>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(Mods a, Mods b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// WM_KEYDOWN, the WM_CHAR the key makes (as TranslateMessage makes it), then
// WM_KEYUP, with Shift and Ctrl down meanwhile.
void SendKey(HWND hwnd, int vk, Mods mods = Mods::None);
// One WM_CHAR for every UTF-16 unit.
void SendText(HWND hwnd, std::u16string_view text);

struct Selection {
    int start = 0;
    int end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};
void PrintTo(const Selection& s, std::ostream* os);
Selection SelectionOf(HWND edit);

// The combo's items, and the drop-down list window.
std::vector<std::u16string> ComboItems(HWND combo);
HWND ComboList(HWND combo);
// Drops the list and chooses row `index` with a press and release on it, as
// the user would; false when the row cannot be reached.
bool ComboChoose(HWND combo, int index);

} // namespace testsupport
