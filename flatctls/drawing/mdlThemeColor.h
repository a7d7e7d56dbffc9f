// mdlThemeColor: the palette every control of the flat-control suite paints
// with, and the suite's font switch. The palette lives in the grid library
// (gridlib/services/SuitePalette.h), whose speed button paints with it too;
// the suite reaches it under its own module name.
#pragma once

#include "gridlib/services/SuitePalette.h"

namespace quensel::mdlThemeColor {

using tavorin::mdlSuitePalette::RecalcThemeColors;
using tavorin::mdlSuitePalette::SuiteBackColor;
using tavorin::mdlSuitePalette::SuiteBorderColor;
using tavorin::mdlSuitePalette::SuiteFontStyle;
using tavorin::mdlSuitePalette::SuiteForeColor;
using tavorin::mdlSuitePalette::SuiteLightColor;
using tavorin::mdlSuitePalette::SuiteTheme;
using tavorin::mdlSuitePalette::SuiteThemeName;
using tavorin::mdlSuitePalette::SuiteTipColor;

} // namespace quensel::mdlThemeColor
