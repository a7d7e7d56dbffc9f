#include "platform/container/ScaleUnits.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;

thread_local int dpiX = 96;
thread_local int dpiY = 96;

[[noreturn]] void Invalid() {
    throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
}

} // namespace

int ScreenDpi(Axis axis) {
    return axis == Axis::X ? dpiX : dpiY;
}

void SetScreenDpi(int x, int y) {
    if (x < 24 || x > 960 || y < 24 || y > 960) {
        Invalid();
    }
    dpiX = x;
    dpiY = y;
}

double TwipsPerPixel(Axis axis) {
    return 1440.0 / ScreenDpi(axis);
}

ScopedScreenDpi::ScopedScreenDpi(int x, int y) : oldX_(dpiX), oldY_(dpiY) {
    SetScreenDpi(x, y);
}

ScopedScreenDpi::~ScopedScreenDpi() {
    dpiX = oldX_;
    dpiY = oldY_;
}

double TwipsPerUnit(int16_t scaleMode, Axis axis) {
    switch (scaleMode) {
    case vbTwips:
        return 1;
    case vbPoints:
        return 20;
    case vbPixels:
        return TwipsPerPixel(axis);
    case vbCharacters:
        return axis == Axis::X ? 120 : 240;
    case vbInches:
        return 1440;
    case vbMillimeters:
        return 1440 / 25.4;
    case vbCentimeters:
        return 1440 / 2.54;
    case vbHimetric:
        return 1440 / 2540.0;
    default:
        Invalid();
    }
}

namespace {
double TwipsPer(int16_t mode, Axis axis, double container) {
    if (mode == vbContainerPosition || mode == vbContainerSize) {
        if (!(container > 0)) {
            Invalid();
        }
        return container;
    }
    return TwipsPerUnit(mode, axis);
}
} // namespace

double ConvertScale(double value, int16_t from, int16_t to, Axis axis, double containerTwipsPerUnit) {
    if (from == to) {
        return value;
    }
    double twips = value * TwipsPer(from, axis, containerTwipsPerUnit);
    // Whole twips to pixels divide by the exact ratio, so that the 96 dpi
    // result is the one of twips / 15.
    if (to == vbPixels) {
        return twips * ScreenDpi(axis) / 1440.0;
    }
    return twips / TwipsPer(to, axis, containerTwipsPerUnit);
}

int32_t TwipsToPixels(double twips, Axis axis) {
    if (ScreenDpi(axis) == 96) {
        return base::TwipsToPixels(twips);
    }
    return base::CLng(twips * ScreenDpi(axis) / 1440.0);
}

double PixelsToTwips(double pixels, Axis axis) {
    if (ScreenDpi(axis) == 96) {
        return base::PixelsToTwips(pixels);
    }
    return pixels * 1440.0 / ScreenDpi(axis);
}

} // namespace container
