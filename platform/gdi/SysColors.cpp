// The system colour table, the same in every backend, and OLE colour translation.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColours.h"

namespace {

constexpr COLORREF kSysColors[31] = {
    RGB(200, 200, 200), // 0 scroll bar
    RGB(0, 0, 0),       // 1 desktop
    RGB(153, 180, 209), // 2 active caption
    RGB(191, 205, 219), // 3 inactive caption
    RGB(240, 240, 240), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(100, 100, 100), // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(0, 0, 0),       // 9 caption text
    RGB(180, 180, 180), // 10 active border
    RGB(244, 247, 252), // 11 inactive border
    RGB(171, 171, 171), // 12 application workspace
    RGB(51, 153, 255),  // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(240, 240, 240), // 15 button face
    RGB(160, 160, 160), // 16 button shadow
    RGB(109, 109, 109), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(67, 78, 84),    // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(105, 105, 105), // 21 3D dark shadow
    RGB(227, 227, 227), // 22 3D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip back
    RGB(181, 181, 181), // 25 (unused)
    RGB(0, 102, 204),   // 26 hot light
    RGB(185, 209, 234), // 27 active caption gradient
    RGB(215, 228, 242), // 28 inactive caption gradient
    RGB(51, 153, 255),  // 29 menu highlight
    RGB(240, 240, 240), // 30 menu bar
};

} // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= 31)
        return 0;
    return kSysColors[index];
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* out) {
    if (color & gdi::kSystemColourFlag) {
        uint32_t index = color & 0x7FFFFFFFu;
        if (index >= 31)
            return E_INVALIDARG;
        if (out)
            *out = kSysColors[index];
        return S_OK;
    }
    if (color & 0xFF000000u)
        return E_INVALIDARG;
    if (out)
        *out = color;
    return S_OK;
}

COLORREF SysColorToRgb(OLE_COLOR color) {
    COLORREF out = 0;
    return OleTranslateColor(color, HPALETTE{}, &out) == S_OK ? out : 0;
}
