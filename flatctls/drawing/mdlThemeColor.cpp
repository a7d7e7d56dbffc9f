/*
 * Turns the suite's theme name into five paint colours by looking it up in a fixed table. The
 * name, the colours and the font style are separate for each thread. Setting the name changes no
 * colour by itself: RecalcThemeColors must run afterwards on the same thread. ThemeIs reads the
 * name directly, so it answers for a new name even before the colours follow.
 */
#include "flatctls/drawing/mdlThemeColor.h"

#include <array>

#include "platform/base/Text.h"
#include "platform/gdi/Color.h"

namespace quensel::mdlThemeColor {

thread_local std::u16string SuiteThemeName;
// The colours are 0, which is black, on each new thread until RecalcThemeColors runs there.
thread_local int32_t SuiteLightColor = 0;
thread_local int32_t SuiteBorderColor = 0;
thread_local int32_t SuiteBackColor = 0;
thread_local int32_t SuiteForeColor = 0;
thread_local int32_t SuiteTipColor = 0;
thread_local int16_t SuiteFontStyle = 0;

namespace {

// Red goes into the low byte: C(216, 229, 243) is 0x00F3E5D8.
constexpr int32_t C(int r, int g, int b) {
    return static_cast<int32_t>(RGB(r, g, b));
}

struct ThemeRow {
    std::u16string_view name;
    // The rows are filled by position, so reordering these fields would silently swap colours.
    int32_t light, border, back, fore, tip;
};

// In the order of comparison; the first match wins.
constexpr std::array<ThemeRow, 11> kRows{{
    {u"BLUE", C(216, 229, 243), C(126, 130, 176), C(255, 255, 255), C(0, 0, 0), C(88, 88, 88)},
    {u"DARKBLUE", C(216, 229, 243), C(126, 130, 176), C(255, 255, 255), C(0, 0, 0), C(88, 88, 88)},
    {u"WIN7", C(216, 229, 243), C(130, 147, 170), C(255, 255, 255), C(0, 0, 0), C(88, 88, 88)},
    {u"BLACK", C(154, 154, 154), C(18, 18, 18), C(88, 88, 88), C(226, 226, 226), C(168, 168, 168)},
    {u"LEAD", C(24, 27, 42), C(13, 16, 36), C(38, 42, 69), C(128, 138, 198), C(78, 88, 148)},
    {u"SKY", C(32, 37, 132), C(30, 34, 123), C(37, 44, 154), C(138, 168, 225), C(138, 168, 225)},
    {u"GOLDEN", C(238, 198, 38), C(228, 118, 23), C(255, 255, 255), C(0, 0, 0), C(88, 88, 88)},
    {u"ZARAR", C(237, 244, 250), C(126, 130, 176), C(247, 251, 255), C(46, 66, 76), C(88, 88, 88)},
    {u"OLIVE", C(196, 208, 168), C(66, 86, 18), C(214, 226, 196), C(6, 6, 8), C(16, 16, 18)},
    {u"GLOSSGREEN", C(56, 146, 136), C(16, 88, 68), C(71, 173, 159), C(6, 6, 8), C(16, 16, 18)},
    {u"LUXURY", C(98, 208, 228), C(40, 115, 118), C(111, 224, 246), C(6, 6, 8), C(16, 16, 18)},
}};

// Used for an empty or unlisted name; its own name is never compared.
constexpr ThemeRow kDefaultRow{u"",        C(234, 235, 236), C(158, 162, 165), C(255, 255, 255),
                               C(0, 0, 0), C(88, 88, 88)};

} // namespace

void RecalcThemeColors() {
    // Case is ignored by raising a copy, so "Lead" finds LEAD and the stored name keeps its
    // spelling.
    const std::u16string upper = base::UCase(SuiteThemeName);
    const ThemeRow* row = &kDefaultRow;
    for (const ThemeRow& r : kRows) {
        if (upper == r.name) {
            row = &r;
            break;
        }
    }
    SuiteLightColor = row->light;
    SuiteBorderColor = row->border;
    SuiteBackColor = row->back;
    SuiteForeColor = row->fore;
    SuiteTipColor = row->tip;
}

// The argument is compared as it stands, so one with lower-case Latin letters never matches.
bool ThemeIs(std::u16string_view upperName) {
    return base::UCase(SuiteThemeName) == upperName;
}

} // namespace quensel::mdlThemeColor
