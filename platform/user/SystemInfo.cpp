// System metrics and parameters: fixed values at 96 dpi, the same in every backend.
#include <cstring>

#include "platform/base/Text.h"
#include "platform/user/Internal.h"

using namespace user;

// Answers queries for system metrics and parameters, mostly from constants; only the screen size
// and work area come from the backend. GetSystemMetrics dereferences that backend before looking
// at the index, so it must be set even for a constant. SystemParametersInfoUser writes its answer
// through an untyped pointer, so the action decides what the caller must point at. For the
// non-client metrics it picks the ANSI or wide structure by size, and one template fills either
// from GetSystemMetrics and UiFont, which keeps the two query routes in agreement.
int GetSystemMetrics(int index) {
    Backend& b = *S().backend;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
        return b.ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return b.ScreenSize().cy;
    case SM_CYFULLSCREEN:
        // A work area 1040 high gives 1040 - 22 = 1018.
        return b.WorkArea().Height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 22;
    case SM_CYSMCAPTION:
        return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 21;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMAXIMIZED:
        // The extra 8 equals twice the SM_CXFRAME value of 4: a work area 1920 wide gives 1928.
        return b.WorkArea().Width() + 8;
    case SM_CYMAXIMIZED:
        return b.WorkArea().Height() + 8;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    default:
        // An unknown index looks the same to the caller as a metric that really is 0, such as
        // SM_SWAPBUTTON.
        return 0;
    }
}

namespace {

template <class Font>
void UiFont(Font& f, bool bold);

template <>
void UiFont(LOGFONTA& f, bool bold) {
    f = LOGFONTA{};
    // A negative height asks for the character height without internal leading: 12 pixels, or 9
    // points at 96 dpi.
    f.lfHeight = -12;
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    std::string face = base::Utf16ToGbk(u"宋体");
    // The limit leaves the last byte of the name at the zero set by the reset above, so the name
    // stays terminated.
    std::memcpy(f.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}

template <>
void UiFont(LOGFONTW& f, bool bold) {
    f = LOGFONTW{};
    f.lfHeight = -12;
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    std::u16string face = u"宋体";
    // This copy has no limit of its own, so the name must stay shorter than LF_FACESIZE.
    std::copy(face.begin(), face.end(), f.lfFaceName);
}

// Leaves cbSize as the caller set it.
template <class Metrics>
void FillMetrics(Metrics& m) {
    m.iBorderWidth = 1;
    m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    m.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    UiFont(m.lfCaptionFont, true);
    // Both sides come from the caption height, giving a 16 by 16 button; the menu pair below gives
    // 19 by 19 likewise.
    m.iSmCaptionWidth = GetSystemMetrics(SM_CYSMCAPTION) - 1;
    m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
    UiFont(m.lfSmCaptionFont, true);
    m.iMenuWidth = GetSystemMetrics(SM_CYMENU) - 1;
    m.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
    UiFont(m.lfMenuFont, false);
    UiFont(m.lfStatusFont, false);
    UiFont(m.lfMessageFont, false);
}

} // namespace

BOOL SystemParametersInfoUser(UINT action, UINT param, void* data, UINT winIni) {
    if (!data) {
        return FALSE;
    }
    switch (action) {
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(data) = S().backend->WorkArea();
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(data) = 3;
        return TRUE;
    case SPI_GETMOUSEHOVERTIME:
        *static_cast<UINT*>(data) = 400;
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        *static_cast<UINT*>(data) = 4;
        return TRUE;
    case SPI_GETKEYBOARDDELAY:
        *static_cast<int*>(data) = 1;
        return TRUE;
    case SPI_GETKEYBOARDSPEED:
        *static_cast<int*>(data) = 31;
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        // Both forms begin with cbSize, so it can be read before the form is known, and the caller
        // must have set it. A size of 340 with param 0 or 340 selects the ANSI form; with param
        // 100 the call fails and writes nothing.
        UINT size = *static_cast<UINT*>(data);
        if (size == sizeof(NONCLIENTMETRICSA) && (param == 0 || param == size)) {
            auto* m = static_cast<NONCLIENTMETRICSA*>(data);
            FillMetrics(*m);
            return TRUE;
        }
        if (size == sizeof(NONCLIENTMETRICSW) && (param == 0 || param == size)) {
            auto* m = static_cast<NONCLIENTMETRICSW*>(data);
            FillMetrics(*m);
            return TRUE;
        }
        return FALSE;
    }
    case SPI_GETICONTITLELOGFONT:
        // SystemParametersInfo sends this action there directly; this case serves those who call
        // SystemParametersInfoUser themselves.
        return SystemParametersInfoW(action, param, data, winIni);
    default:
        return FALSE;
    }
}
