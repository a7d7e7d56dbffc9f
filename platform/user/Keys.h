// The keyboard layout of the layer: a US layout for virtual keys, characters
// and set-1 scan codes (not for use outside platform/user).
#pragma once

#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace user {

// The character a key down makes with the given key state (Shift, Caps Lock,
// Ctrl), 0 for none.
char16_t KeyToChar(int vk, const BYTE* keys);
int ScanOf(int vk);
int VkOfScan(int scan);
bool IsExtendedKey(int vk);

} // namespace user
