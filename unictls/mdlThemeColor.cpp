#include "unictls/mdlThemeColor.h"

#include <array>
#include <string_view>

#include "platform/base/Text.h"
#include "platform/gdi/Gdi.h"

namespace lintavo::mdlThemeColor {

namespace {

constexpr int32_t Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

struct Row {
    std::u16string_view name;
    int32_t light, border, back, fore;
};

// In the order they are compared; "BLUE" and "DARKBLUE" share a row.
constexpr std::array<Row, 11> kRows{{
    {u"BLUE", Rgb(216, 229, 243), Rgb(126, 130, 176), Rgb(255, 255, 255), Rgb(0, 0, 0)},
    {u"DARKBLUE", Rgb(216, 229, 243), Rgb(126, 130, 176), Rgb(255, 255, 255), Rgb(0, 0, 0)},
    {u"WIN7", Rgb(216, 229, 243), Rgb(130, 147, 170), Rgb(255, 255, 255), Rgb(0, 0, 0)},
    {u"BLACK", Rgb(154, 154, 154), Rgb(18, 18, 18), Rgb(88, 88, 88), Rgb(226, 226, 226)},
    {u"LEAD", Rgb(24, 27, 42), Rgb(13, 16, 36), Rgb(38, 42, 69), Rgb(158, 168, 228)},
    {u"GOLDEN", Rgb(238, 198, 38), Rgb(228, 118, 23), Rgb(255, 255, 255), Rgb(0, 0, 0)},
    {u"SKY", Rgb(32, 37, 132), Rgb(30, 34, 123), Rgb(37, 44, 154), Rgb(138, 168, 225)},
    {u"ZARAR", Rgb(237, 244, 250), Rgb(126, 130, 176), Rgb(247, 251, 255), Rgb(46, 66, 76)},
    {u"OLIVE", Rgb(196, 208, 168), Rgb(66, 86, 18), Rgb(214, 226, 196), Rgb(6, 6, 8)},
    {u"GLOSSGREEN", Rgb(56, 146, 136), Rgb(16, 88, 68), Rgb(71, 173, 159), Rgb(6, 6, 8)},
    {u"LUXURY", Rgb(98, 208, 228), Rgb(40, 115, 118), Rgb(111, 224, 246), Rgb(6, 6, 8)},
}};
constexpr Row kDefault{u"", Rgb(234, 235, 236), Rgb(158, 162, 165), Rgb(255, 255, 255), Rgb(0, 0, 0)};

} // namespace

thread_local std::u16string UniThemeName;
thread_local int32_t UniLightColor = kDefault.light;
thread_local int32_t UniBorderColor = kDefault.border;
thread_local int32_t UniBackColor = kDefault.back;
thread_local int32_t UniForeColor = kDefault.fore;

void RecalcThemeColors() {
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
        return -1;
    }
    return static_cast<int32_t>(rgb);
}

bool IsDarkTheme() {
    const std::u16string name = base::UCase(UniThemeName);
    return name == u"LEAD" || name == u"BLACK";
}

} // namespace lintavo::mdlThemeColor
