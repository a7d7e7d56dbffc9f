/*
 * Converts lengths between scale modes by going through twips: the value is multiplied by the
 * source unit's size and divided by the target's. For example, 2 inches are 2880 twips, which make
 * 144 points. Unusable modes and scales end in error 380.
 */
#include "platform/container/ScaleUnits.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;

[[noreturn]] void Invalid() {
    throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
}

} // namespace

double TwipsPerUnit(int16_t scaleMode, Axis axis) {
    switch (scaleMode) {
    case vbTwips:
        return 1;
    case vbPoints:
        return 20;
    case vbPixels:
        return TwipsPerPixel(axis);
    case vbCharacters:
        // Characters are the one fixed unit here with different sizes per axis: 120 twips wide and
        // 240 high.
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
        // The negated test also refuses NaN, which a plain "container <= 0" would let through into
        // the division.
        if (!(container > 0)) {
            Invalid();
        }
        return container;
    }
    return TwipsPerUnit(mode, axis);
}
} // namespace

double ConvertScale(double value, int16_t from, int16_t to, Axis axis, double containerTwipsPerUnit) {
    // Equal modes return before any check, so the value comes back exactly, even for a mode that
    // TwipsPerUnit would refuse.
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

} // namespace container
