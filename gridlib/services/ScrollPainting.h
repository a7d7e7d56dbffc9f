// Small drawing steps shared by the scroll-bar and sheet-tab painters (and
// the tree-grid's): lines, pixels, outlines and fills in one colour, each
// with a pen or brush made for the call and deleted after it (through gdi's
// SelectedObject, which the painters use for their own selections too); the
// library theme and its traits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin::scrollpaint {

// The traits of the library theme.
const gdi::ThemeTraits& Theme();

// A value to the nearest whole pixel, halves to the even neighbour, kept
// inside the 32-bit range.
int32_t ToPixel(double value);

// A line from (x1, y1) up to, not including, (x2, y2).
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void Pixel(HDC dc, int32_t x, int32_t y, int32_t colour);
// The rectangle's outline drawn with a one-pixel pen (its inside left alone).
void Outline(HDC dc, const RECT& r, int32_t colour);
// The outline with rounded corners (ellipses of ew x eh).
void OutlineRound(HDC dc, const RECT& r, int32_t ew, int32_t eh, int32_t colour);
// Outline in one colour, filled with another.
void Box(HDC dc, const RECT& r, int32_t pen, int32_t fill);
void Fill(HDC dc, const RECT& r, int32_t colour);

} // namespace tavorin::scrollpaint
