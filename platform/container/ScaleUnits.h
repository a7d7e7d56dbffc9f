// Units of measure of forms and controls: scale modes and their conversions.
//
// Positions and sizes at the container's surface are in twips (1/1440 inch)
// unless a surface's ScaleMode says pixels or another unit. Pixels depend on
// the screen's resolution, kept with the twips-pixel conversion in
// platform/base/ScreenUnits.h (96 dpi, 15 twips a pixel, unless configured).
// The X and Y axes convert apart. HIMETRIC is 0.01 mm: 2540 to the inch.
// "Container" units are the scale of the surface a control sits on, given to
// the conversion as twips per container unit.
//
// ConvertScale keeps fractions, as ScaleX/ScaleY do; base's TwipsToPixels
// rounds to whole pixels with halves to even, as window placement needs.
#pragma once

#include <cstdint>

#include "platform/base/ScreenUnits.h"

namespace container {

// ScaleMode values.
inline constexpr int16_t vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3, vbCharacters = 4, vbInches = 5,
                         vbMillimeters = 6, vbCentimeters = 7, vbHimetric = 8, vbContainerPosition = 9,
                         vbContainerSize = 10;

// The screen resolution and the twips-pixel conversion are base's; the
// container's scale modes read them.
using base::Axis;
using base::PixelsToTwips;
using base::ScopedScreenDpi;
using base::ScreenDpi;
using base::SetScreenDpi;
using base::TwipsPerPixel;
using base::TwipsToPixels;

// Twips in one unit of a fixed scale mode (twips, points, pixels,
// characters, inches, millimetres, centimetres, HIMETRIC). Error 380 for
// vbUser, the container modes and unknown values.
double TwipsPerUnit(int16_t scaleMode, Axis axis);

// `value` in scale mode `from` expressed in mode `to`. The container modes
// use `containerTwipsPerUnit` (twips per unit of the container's scale).
double ConvertScale(double value, int16_t from, int16_t to, Axis axis, double containerTwipsPerUnit = 1.0);

} // namespace container
