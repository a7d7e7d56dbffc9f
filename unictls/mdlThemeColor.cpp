/*
 * Turns the thread's theme name into four colours by searching a constant table from the top, and
 * leaves them in thread-local variables. A new UniThemeName changes no colour until
 * RecalcThemeColors runs, while IsDarkTheme looks at the name on every call, so the two can
 * disagree in between. TranslateColor depends on neither the name nor the palette.
 */
#include "unictls/mdlThemeColor.h"

#include <array>
#include <string_view>

#include "platform/base/Text.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ThemeTraits.h"

namespace lintavo::mdlThemeColor {

namespace {

struct Row {
    std::u16string_view name;
    int32_t light, border, back, fore;
};

// In the order they are compared; "BLUE" and "DARKBLUE" share a row.
constexpr std::array<Row, 11> kRows{{
    {u"BLUE", RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), RGB(0, 0, 0)},
    {u"DARKBLUE", RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), RGB(0, 0, 0)},
    {u"WIN7", RGB(216, 229, 243), RGB(130, 147, 170), RGB(255, 255, 255), RGB(0, 0, 0)},
    {u"BLACK", RGB(154, 154, 154), RGB(18, 18, 18), RGB(88, 88, 88), RGB(226, 226, 226)},
    {u"LEAD", RGB(24, 27, 42), RGB(13, 16, 36), RGB(38, 42, 69), RGB(158, 168, 228)},
    {u"GOLDEN", RGB(238, 198, 38), RGB(228, 118, 23), RGB(255, 255, 255), RGB(0, 0, 0)},
    {u"SKY", RGB(32, 37, 132), RGB(30, 34, 123), RGB(37, 44, 154), RGB(138, 168, 225)},
    {u"ZARAR", RGB(237, 244, 250), RGB(126, 130, 176), RGB(247, 251, 255), RGB(46, 66, 76)},
    {u"OLIVE", RGB(196, 208, 168), RGB(66, 86, 18), RGB(214, 226, 196), RGB(6, 6, 8)},
    {u"GLOSSGREEN", RGB(56, 146, 136), RGB(16, 88, 68), RGB(71, 173, 159), RGB(6, 6, 8)},
    {u"LUXURY", RGB(98, 208, 228), RGB(40, 115, 118), RGB(111, 224, 246), RGB(6, 6, 8)},
}};
// Also gives the thread-local colours their start values, so they are usable before the first
// recalculation.
constexpr Row kDefault{u"", RGB(234, 235, 236), RGB(158, 162, 165), RGB(255, 255, 255), RGB(0, 0, 0)};

} // namespace

thread_local std::u16string UniThemeName;
thread_local int32_t UniLightColor = kDefault.light;
thread_local int32_t UniBorderColor = kDefault.border;
thread_local int32_t UniBackColor = kDefault.back;
thread_local int32_t UniForeColor = kDefault.fore;

void RecalcThemeColors() {
    // Only this copy is upper-cased, so a host's "Sky" finds the row "SKY" and UniThemeName keeps
    // its spelling.
    const std::u16string name = base::UCase(UniThemeName);
    const Row* row = &kDefault;
    for (const Row& r : kRows) {
        if (r.name == name) {
            row = &r;
            break;
        }
    }
    UniLightColor = row->light;
    UniBorderColor = row->border;
    UniBackColor = row->back;
    UniForeColor = row->fore;
}

int32_t TranslateColor(int32_t colour) {
    COLORREF rgb = 0;
    if (OleTranslateColor(static_cast<OLE_COLOR>(colour), HPALETTE{}, &rgb) != S_OK) {
        // Cannot be mistaken for a colour: a translated RGB value has a zero high byte and so is
        // never negative.
        return -1;
    }
    return static_cast<int32_t>(rgb);
}

bool IsDarkTheme() {
    return gdi::ThemeOf(UniThemeName).dark;
}

} // namespace lintavo::mdlThemeColor
