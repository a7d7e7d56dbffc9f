// mdlFunction: colour arithmetic, gradients, font records and resource
// pictures shared by every painter of the grid library.
//
// Colours are RGB values with red in the low byte (red + 256 × green + 65536 ×
// blue); the colour routines take values from 0 to 0xFFFFFF unless stated. Font
// records are the 60-byte LOGFONTA with a GBK face name, which callers turn
// into fonts with CreateFontIndirectA. The painters rely on the exact
// arithmetic of these routines.
//
// Sections: colours; gradients; font records; folders and resources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/Picture.h"
#include "platform/container/Resources.h"
#include "platform/gdi/Gdi.h"

namespace container {
class StdFont;
class UserControl;
}

namespace tavorin {

// --- colours ------------------------------------------------------------------------
// Each channel c moved toward 255: amount + c × (255 − amount) / 255, the
// division truncating, at most 255. Amount 0 keeps the colour, 255 gives white.
int32_t LightenColor(int32_t colour, int32_t amount);
// The same routine under the name the tree-grid's painters use.
inline int32_t ShiftColorXP(int32_t colour, int32_t amount) {
    return LightenColor(colour, amount);
}
// Each channel c scaled: c − (255 − amount) × c / 255, truncating, at least 0.
// Amount 255 keeps the colour, 0 gives black.
int32_t ScaleColor(int32_t colour, int32_t amount);

// The resources compiled into the grid library (platform/container/Resources.h).
inline constexpr std::u16string_view LibraryResourceModule = u"Tavorin";

// The library's cursor resource `id` (CURSOR/<id>.cur of the library's
// resources) as the control's pointer (custom pointer 99); with no such
// resource the default pointer and no icon.
void SetLibraryCursor(container::UserControl& control, int32_t id);

namespace mdlFunction {

// The RGB value of an OLE colour (a system colour has the high bit set and its
// index in the low byte); -1 when it cannot be translated.
int32_t TranslateColor(int32_t colour, HPALETTE palette = HPALETTE{});
// Gradient-vertex components: each channel × 256 (255 gives 0xFF00). A colour
// outside 0 .. 0xFFFFFF gives 0 for all three.
void ColorToVertex(int32_t colour, USHORT& red, USHORT& green, USHORT& blue);

// --- gradients ------------------------------------------------------------------------
// Colour 1 at (x1, y1), colour 2 at (x2, y2); mode GRADIENT_FILL_RECT_H (0) runs
// left to right, GRADIENT_FILL_RECT_V (1) top to bottom.
void GradientFillRect(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1,
                      int32_t colour2, ULONG mode);
// Two triangles over the rectangle's corners, colour 1 at the top-left corner and
// colour 2 at the other three, so the colour spreads from the top-left.
void GradientFillQuad(HDC dc, const RECT& rect, int32_t colour1, int32_t colour2);

// --- font records -----------------------------------------------------------------------
// Face name (the font's name in GBK, cut to 31 bytes on a character boundary),
// height −MulDiv(size to the nearest whole number, ties to even, the dc's
// LOGPIXELSY, 72), underline, strike-out (True as 255), character set, and
// quality 5. Weight and italic stay as the caller had them.
void StdFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf);

struct LogFontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
};
// Fills face name (an empty name takes mdlDeclare::GetUIFontName), height as
// above, weight 700 or 400, italic, underline and strike-out (True as 255),
// character set and quality 5 from the values.
void MakeLogFont(HDC dc, std::u16string_view name, float size, LogFontStyle style, BYTE charset,
                 LOGFONTA& lf);
// The record of the watermark texts: every field 0 and the face name empty but
// height factor × −MulDiv(18, LOGPIXELSY, 72) to the nearest whole number (ties
// to even), weight 700, underline 255, the character set and escapement (tenths
// of a degree) given, quality 5.
void MakeBoldLogFont(HDC dc, LOGFONTA& lf, BYTE charset, int32_t escapement, float factor);

// --- folders and resources -----------------------------------------------------------------
// The system's temporary folder with a trailing separator; the program's folder
// when there is none.
std::u16string GetTempFolder();
// The picture of the library's "CUSTOM" resource `id`. A missing resource gives
// the library's icon "RIRED_ADI_ZOVUDU" instead; bytes that no picture reader
// takes give none (a null picture), without that fallback.
container::StdPicture LoadCustomResPicture(const container::ResName& id);

} // namespace mdlFunction
} // namespace tavorin
