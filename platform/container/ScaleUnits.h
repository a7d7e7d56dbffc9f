// Units of measure of forms and controls: scale modes and their conversions.
//
// Positions and sizes at the container's surface are in twips (1/1440 inch)
// unless a surface's ScaleMode says pixels or another unit. Pixels depend on
// the screen's resolution, which is 96 dpi (15 twips a pixel) unless it is
// configured otherwise (SetScreenDpi; tests use 120 dpi, 12 twips a pixel).
// The X and Y axes convert apart. HIMETRIC is 0.01 mm: 2540 to the inch.
// "Container" units are the scale of the surface a control sits on, given to
// the conversion as twips per container unit.
//
// ConvertScale keeps fractions, as ScaleX/ScaleY do; the pixel helpers round
// to whole pixels with halves to even, as window placement needs.
#pragma once

#include <cstdint>

namespace container {

// ScaleMode values.
inline constexpr int16_t vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3, vbCharacters = 4, vbInches = 5,
                         vbMillimeters = 6, vbCentimeters = 7, vbHimetric = 8, vbContainerPosition = 9,
                         vbContainerSize = 10;

enum class Axis { X, Y };

// The screen resolution every conversion uses. Out-of-range values (below 24
// or above 960) are refused with error 380.
int ScreenDpi(Axis axis);
void SetScreenDpi(int dpiX, int dpiY);
// 1440 / dpi.
double TwipsPerPixel(Axis axis);

// Sets the screen resolution for a scope and puts the previous one back.
class ScopedScreenDpi {
public:
    ScopedScreenDpi(int dpiX, int dpiY);
    ~ScopedScreenDpi();
    ScopedScreenDpi(const ScopedScreenDpi&) = delete;
    ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

private:
    int oldX_, oldY_;
};

// Twips in one unit of a fixed scale mode (twips, points, pixels,
// characters, inches, millimetres, centimetres, HIMETRIC). Error 380 for
// vbUser, the container modes and unknown values.
double TwipsPerUnit(int16_t scaleMode, Axis axis);

// `value` in scale mode `from` expressed in mode `to`. The container modes
// use `containerTwipsPerUnit` (twips per unit of the container's scale).
double ConvertScale(double value, int16_t from, int16_t to, Axis axis, double containerTwipsPerUnit = 1.0);

// Twips to whole pixels (halves to even) and back.
int32_t TwipsToPixels(double twips, Axis axis);
double PixelsToTwips(double pixels, Axis axis);

} // namespace container
