// The screen's resolution and the one conversion between twips and pixels.
//
// Positions stored in files and properties are twips (1/1440 inch); what is
// drawn is pixels. How many pixels an inch holds is the screen's resolution:
// 96 dpi (15 twips a pixel) unless it is configured otherwise (SetScreenDpi;
// tests use 120 dpi, 12 twips a pixel). Every conversion between the two, the
// screen DC's LOGPIXELSX / LOGPIXELSY and the container's scale modes read the
// resolution set here, so they always agree. The X and Y axes convert apart.
//
// Whole pixels round halves to even (CLng), as window placement needs.
#pragma once

#include <cstdint>

namespace base {

enum class Axis { X, Y };

inline constexpr int DefaultScreenDpi = 96;

// The configured screen resolution. Out-of-range values (below 24 or above
// 960) are refused with error 380 and leave it as it was.
int ScreenDpi(Axis axis);
void SetScreenDpi(int dpiX, int dpiY);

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

// 1440 / dpi and its inverse, dpi / 1440.
double TwipsPerPixel(Axis axis);
double PixelsPerTwip(Axis axis);

// Twips to whole pixels (halves to even; ErrorInfo(Overflow) out of range) and back.
int32_t TwipsToPixels(double twips, Axis axis);
double PixelsToTwips(double pixels, Axis axis);

// Sizes given in pixels of a 96 dpi screen (15 twips each) as whole pixels of
// the configured screen; at 96 dpi the value itself.
int32_t PixelsAt96DpiToPixels(double pixels96, Axis axis);

} // namespace base
