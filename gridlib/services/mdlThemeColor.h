// mdlThemeColor: the grid library's theme palette and library-wide switches.
//
// Every control of the library paints with one set of values: a theme name
// with the palette derived from it, and a row of switches that change how every
// tree-grid paints. The host sets them through clsThemeColor; painters read the
// variables below directly. The values are per thread (a control on another
// thread sees its own, unset copy) and start at 0, False or empty, so the
// palette is black until RecalcThemeColors first runs.
//
// Colours are RGB values with red in the low byte.
#pragma once

#include <cstdint>
#include <string>

namespace tavorin::mdlThemeColor {

// --- the theme and its palette ------------------------------------------------
// Stored as the host gave it; compared upper-cased.
extern thread_local std::u16string ThemeName;
extern thread_local int32_t GlobalDarkColor;
extern thread_local int32_t GlobalLightColor;
extern thread_local int32_t GlobalBorderColor;
// The base of the tinted fills (the header colour): a copy of the light colour
// after every recomputation; the tree-grid's SetGlobalHeaderColor replaces it.
extern thread_local int32_t GlobalLightColor2;
extern thread_local int32_t GlobalBackColor;
extern thread_local int32_t GlobalForeColor;
extern thread_local int32_t GlobalForeColor2;
extern thread_local int32_t Office2016GrayColor;
// Chooses Office2016GrayColor at the next recomputation.
extern thread_local int16_t Office2016WhiteMode;
extern thread_local bool Office2016Style;

// --- switches of every tree-grid -------------------------------------------------
// Grid-line colour of every grid when above 0.
extern thread_local int32_t GlobalGridColor;
// Row height of new grids in twips; 0 means 270.
extern thread_local int32_t GlobalRowHeight;
// Interlaced-row setting of every node store when above 0.
extern thread_local int16_t GlobalInterlacedGridBackColor;
extern thread_local bool GlobalFlatMode;
extern thread_local bool GlobalHighLightMode;
extern thread_local bool GlobalNoVertGridLines;
// Back colour of multi-selected rows of every grid when above 0.
extern thread_local int32_t GlobalMultiSelectedBackColor;
extern thread_local bool GlobalDontDrawFixedColBackColor;
extern thread_local bool GlobalDontDrawHeaderBackColor;
extern thread_local bool GlobalThinFocusRectLine;
// 1: the system's icon-title font is the default font; any non-zero value also
// selects the smaller text variants of the pad and cell painters.
extern thread_local int16_t UseSystemFont;

// Recomputes the palette from ThemeName and Office2016WhiteMode.
void RecalcThemeColors();

} // namespace tavorin::mdlThemeColor
