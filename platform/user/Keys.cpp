// Virtual keys, characters and scan codes of a US layout.
#include "platform/user/Keys.h"

#include "platform/user/User.h"

namespace user {

namespace {

struct OemKey {
    int vk;
    char16_t plain;
    char16_t shifted;
};

// Characters here ignore Caps Lock: KeyToChar picks between the two columns by Shift alone.
constexpr OemKey kOem[] = {
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},
};
// Indexed by the digit's value, so it starts with the shifted 0: '1' gives index 1, which is '!'.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

struct ScanKey {
    int vk;
    int scan;
};
// Order matters, because both lookups stop at the first match and several keys share a scan code.
// VkOfScan(0x1D) gives VK_CONTROL since it stands before VK_LCONTROL and VK_RCONTROL, and 0x47
// gives VK_HOME rather than numpad 7. A new row that shares a code belongs after the key that the
// reverse lookup must return.
constexpr ScanKey kScans[] = {
    {VK_ESCAPE, 0x01},
    {'1', 0x02},
    {'2', 0x03},
    {'3', 0x04},
    {'4', 0x05},
    {'5', 0x06},
    {'6', 0x07},
    {'7', 0x08},
    {'8', 0x09},
    {'9', 0x0A},
    {'0', 0x0B},
    {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E},
    {VK_TAB, 0x0F},
    {'Q', 0x10},
    {'W', 0x11},
    {'E', 0x12},
    {'R', 0x13},
    {'T', 0x14},
    {'Y', 0x15},
    {'U', 0x16},
    {'I', 0x17},
    {'O', 0x18},
    {'P', 0x19},
    {VK_OEM_4, 0x1A},
    {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D},
    {VK_LCONTROL, 0x1D},
    {'A', 0x1E},
    {'S', 0x1F},
    {'D', 0x20},
    {'F', 0x21},
    {'G', 0x22},
    {'H', 0x23},
    {'J', 0x24},
    {'K', 0x25},
    {'L', 0x26},
    {VK_OEM_1, 0x27},
    {VK_OEM_7, 0x28},
    {VK_OEM_3, 0x29},
    {VK_SHIFT, 0x2A},
    {VK_LSHIFT, 0x2A},
    {VK_OEM_5, 0x2B},
    {'Z', 0x2C},
    {'X', 0x2D},
    {'C', 0x2E},
    {'V', 0x2F},
    {'B', 0x30},
    {'N', 0x31},
    {'M', 0x32},
    {VK_OEM_COMMA, 0x33},
    {VK_OEM_PERIOD, 0x34},
    {VK_OEM_2, 0x35},
    {VK_RSHIFT, 0x36},
    {VK_MULTIPLY, 0x37},
    {VK_MENU, 0x38},
    {VK_LMENU, 0x38},
    {VK_SPACE, 0x39},
    {VK_CAPITAL, 0x3A},
    {VK_F1, 0x3B},
    {VK_F1 + 1, 0x3C},
    {VK_F1 + 2, 0x3D},
    {VK_F1 + 3, 0x3E},
    {VK_F1 + 4, 0x3F},
    {VK_F1 + 5, 0x40},
    {VK_F1 + 6, 0x41},
    {VK_F1 + 7, 0x42},
    {VK_F1 + 8, 0x43},
    {VK_F10, 0x44},
    {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},
    {VK_HOME, 0x47},
    {VK_UP, 0x48},
    {VK_PRIOR, 0x49},
    {VK_SUBTRACT, 0x4A},
    {VK_LEFT, 0x4B},
    {VK_CLEAR, 0x4C},
    {VK_RIGHT, 0x4D},
    {VK_ADD, 0x4E},
    {VK_END, 0x4F},
    {VK_DOWN, 0x50},
    {VK_NEXT, 0x51},
    {VK_INSERT, 0x52},
    {VK_DELETE, 0x53},
    {VK_F1 + 10, 0x57},
    {VK_F12, 0x58},
    {VK_NUMPAD0 + 7, 0x47},
    {VK_NUMPAD0 + 8, 0x48},
    {VK_NUMPAD0 + 9, 0x49},
    {VK_NUMPAD0 + 4, 0x4B},
    {VK_NUMPAD0 + 5, 0x4C},
    {VK_NUMPAD0 + 6, 0x4D},
    {VK_NUMPAD0 + 1, 0x4F},
    {VK_NUMPAD0 + 2, 0x50},
    {VK_NUMPAD0 + 3, 0x51},
    {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53},
    {VK_RCONTROL, 0x1D},
    {VK_RMENU, 0x38},
    {VK_DIVIDE, 0x35},
    {VK_APPS, 0x5D},
    {VK_LWIN, 0x5B},
    {VK_RWIN, 0x5C},
};

} // namespace

// `keys` is indexed by virtual key and must reach at least VK_CAPITAL. Bit 0x80 means the key is
// down; bit 1 of VK_CAPITAL means Caps Lock is on.
char16_t KeyToChar(int vk, const BYTE* keys) {
    bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
    bool alt = (keys[VK_MENU] & 0x80) != 0;
    bool caps = (keys[VK_CAPITAL] & 1) != 0;
    // Ctrl alone makes control characters, or nothing for keys not listed here. Ctrl together with
    // Alt skips this branch and gives the same character as without them.
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z') {
            // Letters map to 1 to 26: 'C' is 67, so Ctrl+C gives 67 - 65 + 1 = 3.
            return static_cast<char16_t>(vk - 'A' + 1);
        }
        switch (vk) {
        case VK_OEM_4:
            return 27;
        case VK_OEM_5:
            return 28;
        case VK_OEM_6:
            return 29;
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 127;
        default:
            return 0;
        }
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Shift and Caps Lock cancel each other: with both on, or both off, the letter is lower
        // case.
        return static_cast<char16_t>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    // The virtual keys of the digits equal their character codes, so an unshifted digit passes
    // through as it is. Caps Lock has no part in it.
    if (vk >= '0' && vk <= '9') {
        return shift ? kShiftedDigits[vk - '0'] : static_cast<char16_t>(vk);
    }
    // Numpad digits ignore Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
    }
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_TAB:
        return u'\t';
    case VK_BACK:
        return 8;
    case VK_ESCAPE:
        return 27;
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    default:
        break;
    }
    for (const OemKey& k : kOem) {
        if (k.vk == vk) {
            return shift ? k.shifted : k.plain;
        }
    }
    return 0;
}

// Gives 0 for a key without a row. Left and right Ctrl both give 0x1D; IsExtendedKey is what tells
// such pairs apart.
int ScanOf(int vk) {
    for (const ScanKey& k : kScans) {
        if (k.vk == vk) {
            return k.scan;
        }
    }
    return 0;
}

// The code alone can't name one key where several share it; the first row in kScans wins. An
// unknown code gives 0.
int VkOfScan(int scan) {
    for (const ScanKey& k : kScans) {
        if (k.scan == scan) {
            return k.vk;
        }
    }
    return 0;
}

// Separates keys that share a scan code in kScans: Home is extended and numpad 7 is not, though
// both have 0x47. The same holds for VK_DIVIDE and VK_OEM_2 at 0x35.
bool IsExtendedKey(int vk) {
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE:
    case VK_APPS:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

} // namespace user

using namespace user;

// Inverts KeyToChar by trying the keys in ascending order, each without Shift and then with it.
// The key goes in the low byte and the modifiers above it: 'A' gives 0x141, and '5' is found on
// the top row (0x35) before the numpad.
SHORT VkKeyScanW(WCHAR ch) {
    BYTE keys[256] = {};
    for (int vk = 1; vk < 256; ++vk) {
        for (int shift = 0; shift < 2; ++shift) {
            keys[VK_SHIFT] = shift ? 0x80 : 0;
            if (KeyToChar(vk, keys) == ch) {
                return static_cast<SHORT>(vk | (shift ? 0x100 : 0));
            }
        }
    }
    // Ctrl is tried only after both plain passes fail, so 13 is found as VK_RETURN, while 3 is
    // found here as Ctrl+C, 0x243.
    keys[VK_SHIFT] = 0;
    keys[VK_CONTROL] = 0x80;
    for (int vk = 1; vk < 256; ++vk) {
        if (KeyToChar(vk, keys) == ch) {
            return static_cast<SHORT>(vk | 0x200);
        }
    }
    return -1;
}

DWORD OemKeyScan(WORD oemChar) {
    SHORT v = VkKeyScanW(static_cast<WCHAR>(oemChar));
    // Must come before the split below, where -1 would be read as key 0xFF with every modifier bit
    // set.
    if (v == -1) {
        return 0xFFFFFFFF;
    }
    int scan = ScanOf(v & 0xFF);
    DWORD shifts = static_cast<DWORD>((v >> 8) & 0xFF);
    // Scan code in the low word, modifiers in the high word: 'A' is 0x141, so the result is
    // 0x0001001E.
    return static_cast<DWORD>(scan) | (shifts << 16);
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        return static_cast<UINT>(ScanOf(static_cast<int>(code)));
    case MAPVK_VSC_TO_VK:
        return static_cast<UINT>(VkOfScan(static_cast<int>(code)));
    case MAPVK_VK_TO_CHAR: {
        // An all-zero key state asks for the character without modifiers.
        BYTE keys[256] = {};
        char16_t c = KeyToChar(static_cast<int>(code), keys);
        // KeyToChar gives lower case without Shift, but this mapping reports letters in upper
        // case: 'A' comes back as 'a' and is turned into 'A' again.
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
        return c;
    }
    default:
        return 0;
    }
}
