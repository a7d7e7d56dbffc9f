// mdlSuitePalette: the palette every control of the flat-control suite (and
// the speed button that the tree grid carries as its close button) paints
// with, the suite's font switch, and the themed box borders drawn in it.
//
// A theme name chooses five colours: the light fill (locked editors, tab and
// frame backgrounds, speed-button faces), the border base, the field back
// colour, the field text colour and the tip colour. The host sets the name
// through the suite's clsThemeColor; most controls recompute the palette from the current
// name when they are created or loaded, so a control made before any theme
// call still paints with a complete palette. The values are per thread and
// start at 0 (black) and an empty name until the first recomputation.
//
// Colours are RGB values with red in the low byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin::mdlSuitePalette {

// Kept exactly as the host gave it; painters compare it without regard to case.
extern thread_local std::u16string SuiteThemeName;
extern thread_local int32_t SuiteLightColor;
extern thread_local int32_t SuiteBorderColor;
extern thread_local int32_t SuiteBackColor;
extern thread_local int32_t SuiteForeColor;
extern thread_local int32_t SuiteTipColor;
// The value last given to clsThemeColor::SetCtlSuiteFontStyle; 1 makes the
// system's icon-title font the suite's default font.
extern thread_local int16_t SuiteFontStyle;

// Sets the five colours from the first row whose name equals the upper-cased
// SuiteThemeName (BLUE or DARKBLUE, WIN7, BLACK, LEAD, SKY, GOLDEN, ZARAR,
// OLIVE, GLOSSGREEN, LUXURY), the default row when none does.
void RecalcThemeColors();

// The traits of SuiteThemeName.
const gdi::ThemeTraits& SuiteTheme();

// --- themed borders ---------------------------------------------------------------------
enum class BorderOptions : uint32_t {
    None = 0,
    // Fill the shapes with SuiteBackColor (else the inside stays).
    Fill = 1,
    // The inner line in the unlightened base colour (no effect on GLOSSGREEN and LUXURY).
    DarkBorder = 2,
    // DrawRectBorder only: leave the outer line out.
    NoOuterLine = 4,
};
constexpr BorderOptions operator|(BorderOptions a, BorderOptions b) {
    return static_cast<BorderOptions>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Has(BorderOptions set, BorderOptions o) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(o)) != 0;
}

struct BorderColours {
    int32_t outer;
    int32_t inner;
};
// The two line colours of a border in `borderColour` (negative: from the theme).
BorderColours ThemeBorderColours(int32_t borderColour, BorderOptions options);

// A rounded frame (2 × 2 corners) in the outer colour over the whole rectangle,
// a rectangle one pixel inside in the inner colour, its corner pixels in the
// outer colour. The rectangle is not changed.
void DrawRoundBorder(HDC dc, const RECT& rect, BorderOptions options, int32_t borderColour);
// The same shape in the two colours given, hollow or filled with SuiteBackColor.
void DrawRoundFrame(HDC dc, const RECT& rect, BorderColours colours, bool fill);
// A rectangle in the outer colour over the whole rectangle (unless
// NoOuterLine), then one in the inner colour one pixel inside; `rect` comes
// back one pixel smaller on every side.
void DrawRectBorder(HDC dc, RECT& rect, BorderOptions options, int32_t borderColour);

} // namespace tavorin::mdlSuitePalette
