// mdlThemeColor: the palette every control of the flat-control suite paints
// with, and the suite's font switch.
//
// A theme name chooses five colours: the light fill (locked editors, tab and
// frame backgrounds, speed-button faces), the border base, the field back
// colour, the field text colour and the tip colour. The host sets the name
// through clsThemeColor; most controls recompute the palette from the current
// name when they are created or loaded, so a control made before any theme
// call still paints with a complete palette. The values are per thread and
// start at 0 (black) and an empty name until the first recomputation.
//
// Colours are RGB values with red in the low byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quensel::mdlThemeColor {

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

// True when SuiteThemeName equals `upperName` without regard to case.
bool ThemeIs(std::u16string_view upperName);

} // namespace quensel::mdlThemeColor
