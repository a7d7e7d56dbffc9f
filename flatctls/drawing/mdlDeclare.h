// mdlDeclare: the routines with which every control of the flat-control suite
// translates colours, derives lighter and darker shades, fills gradients,
// draws its themed box border, builds font records and finds the screen's
// work area.
//
// Coordinates are device pixels of the DC the caller passes. Colours are RGB
// values with red in the low byte (0x00BBGGRR); a negative value is a system
// colour that only TranslateColor understands. The colour arithmetic is the
// one the grid library's painters use, so both libraries share it. The border
// routines read the suite's palette (mdlThemeColor) and live with it; the default font name is
// cached per thread until ResetUIFontName.
//
// Sections: colours; gradients; borders; font records; screen and keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gridlib/services/SuitePalette.h"
#include "platform/gdi/Gdi.h"

namespace container {
class StdFont;
}

namespace quensel::mdlDeclare {

// --- colours ----------------------------------------------------------------------
// The RGB value of a colour (system colours translated); -1 when it does not translate.
int32_t TranslateColor(int32_t colour, HPALETTE palette = HPALETTE{});
// Each channel x becomes amount + x × (255 − amount) / 255 (truncating), at most
// 255: 0 keeps the colour, 255 gives white.
int32_t LightenColor(int32_t colour, int32_t amount);
// Each channel x becomes x − (255 − amount) × x / 255 (truncating), at least 0:
// x × amount / 255 rounded up; 255 keeps the colour, 0 gives black.
int32_t ScaleColor(int32_t colour, int32_t amount);
// Gradient-vertex components, each channel × 256; a colour outside 0 .. 0xFFFFFF
// gives 0 for all three.
void ColorToVertex(int32_t colour, USHORT& red, USHORT& green, USHORT& blue);

// --- gradients ----------------------------------------------------------------------
enum class GradientDirection { Horizontal, Vertical };
// The first colour at the left (or top) edge, the second at the right (or bottom).
void GradientFillRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour1,
                      int32_t colour2, GradientDirection direction);
void GradientFillTriangle(HDC dc, int32_t x1, int32_t y1, int32_t colour1, int32_t x2, int32_t y2,
                          int32_t colour2, int32_t x3, int32_t y3, int32_t colour3);

// --- borders ------------------------------------------------------------------------
// The themed box borders (gridlib/services/SuitePalette.h).
using tavorin::mdlSuitePalette::BorderColours;
using tavorin::mdlSuitePalette::BorderOptions;
using tavorin::mdlSuitePalette::DrawRectBorder;
using tavorin::mdlSuitePalette::DrawRoundBorder;
using tavorin::mdlSuitePalette::Has;
using tavorin::mdlSuitePalette::ThemeBorderColours;

// --- font records --------------------------------------------------------------------
// The name a font object reports once given `name`; empty when that fails.
std::u16string NormalizeFontName(std::u16string_view name);
// The suite's default face, computed once and cached: the system's icon-title
// font when mdlThemeColor::SuiteFontStyle is 1, else "宋体", passed through
// NormalizeFontName.
std::u16string GetUIFontName();
void ResetUIFontName();

// Face name (GBK, cut to 31 bytes on a character boundary), height
// −MulDiv(size rounded half to even, LOGPIXELSY, 72), weight 700 or 400,
// italic, underline and strike-out (True as 255), character set, quality 5.
// Width, escapement, orientation, precisions and pitch keep what `lf` held.
void StdFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf);

struct FontStyle {
    bool Bold = false;
    bool Underline = false;
};
// Face name and height as above, width 0, weight 700 or 400, italic and
// strike-out 0, underline 255 or 0, the character set, quality 5.
void MakeLogFont(HDC dc, std::u16string_view name, float size, FontStyle style, BYTE charset, LOGFONTA& lf);

// --- screen and keys -------------------------------------------------------------------
// The primary screen's work area in twips (halves to even), limited to the
// screen; the whole screen when the work area cannot be had.
void GetScreenValidArea(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
enum class TabDirection { Next, Previous };
// Synthesises Tab (with Shift for Previous) into the input queue, then a Shift
// release in both cases.
void SendTabKey(TabDirection direction);

} // namespace quensel::mdlDeclare
