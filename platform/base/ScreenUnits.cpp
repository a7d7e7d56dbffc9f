#include "platform/base/ScreenUnits.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"

namespace base {

namespace {

constexpr int32_t InvalidPropertyValue = 380;

thread_local int dpiX = DefaultScreenDpi;
thread_local int dpiY = DefaultScreenDpi;

} // namespace

int ScreenDpi(Axis axis) {
    return axis == Axis::X ? dpiX : dpiY;
}

void SetScreenDpi(int x, int y) {
    if (x < 24 || x > 960 || y < 24 || y > 960) {
        throw ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    dpiX = x;
    dpiY = y;
}

ScopedScreenDpi::ScopedScreenDpi(int x, int y) : oldX_(dpiX), oldY_(dpiY) {
    SetScreenDpi(x, y);
}

ScopedScreenDpi::~ScopedScreenDpi() {
    dpiX = oldX_;
    dpiY = oldY_;
}

double TwipsPerPixel(Axis axis) {
    return 1440.0 / ScreenDpi(axis);
}

double PixelsPerTwip(Axis axis) {
    return ScreenDpi(axis) / 1440.0;
}

// Multiplying first keeps whole twips exact, so that at 96 dpi the result is
// the one of twips / 15 and a half pixel is seen as a half.
int32_t TwipsToPixels(double twips, Axis axis) {
    return CLng(twips * ScreenDpi(axis) / 1440.0);
}

double PixelsToTwips(double pixels, Axis axis) {
    return pixels * 1440.0 / ScreenDpi(axis);
}

int32_t PixelsAt96DpiToPixels(double pixels96, Axis axis) {
    return TwipsToPixels(pixels96 * (1440.0 / DefaultScreenDpi), axis);
}

} // namespace base
