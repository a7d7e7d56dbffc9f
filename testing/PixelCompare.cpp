/*
 * Reads pixels back from bitmaps and judges them, either against an expected bitmap or against a
 * background colour. ImagesMatch works on the raw 32-bit pixels, all four bytes of them, while the
 * ink checks go through Probe and compare COLORREF values. Those checks first cut their area to
 * the bitmap, so that parts outside it count as no ink rather than as CLR_INVALID. The PrintTo
 * overloads stand in namespace gdi because googletest finds them there by the type of their
 * argument.
 */
#include "testing/PixelCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngDump.h"

namespace gdi {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.cx << " x " << s.cy;
}
void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace gdi

namespace testsupport {

std::string ColorText(COLORREF c) {
    // CLR_INVALID has all its bits set and would otherwise print as white, RGB(255,255,255).
    if (c == CLR_INVALID)
        return "CLR_INVALID";
    std::ostringstream os;
    os << "RGB(" << int(GetRValue(c)) << "," << int(GetGValue(c)) << "," << int(GetBValue(c)) << ")";
    return os.str();
}

COLORREF Probe(const gdi::Bitmap& bitmap, int x, int y) {
    if (!bitmap.Bounds().Contains({x, y}))
        return CLR_INVALID;
    return gdi::ColorRefFromPixel(bitmap.GetPixel(x, y));
}

COLORREF Probe(HDC dc, int x, int y) {
    // A DC without a bitmap gives the same answer as a point outside one.
    gdi::Bitmap* b = gdi::GetDCBitmap(dc);
    return b ? Probe(*b, x, y) : CLR_INVALID;
}

::testing::AssertionResult ImagesMatch(const gdi::Bitmap& actual, const gdi::Bitmap& expected, int tolerance,
                                       const std::string& name) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        return ::testing::AssertionFailure()
               << name << ": size " << actual.Width() << "x" << actual.Height() << " differs from expected "
               << expected.Width() << "x" << expected.Height();
    }
    int worst = 0, count = 0;
    gdi::Point first{-1, -1};
    auto diff = gdi::Bitmap::Create(actual.Width(), actual.Height(), 32);
    for (int32_t y = 0; y < actual.Height(); ++y) {
        for (int32_t x = 0; x < actual.Width(); ++x) {
            gdi::Pixel a = actual.GetPixel(x, y), e = expected.GetPixel(x, y);
            int d = 0;
            // A pixel counts by its worst byte: differences of 3, 0, 7 and 0 give d = 7, which
            // passes at tolerance 7 and fails at 6.
            for (int shift = 0; shift < 32; shift += 8) {
                d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
            }
            if (d > tolerance) {
                if (count == 0)
                    first = {x, y};
                ++count;
                diff->Row32(y)[x] = 0xFFFF0000u;
            } else {
                // Matching pixels are dimmed to a quarter so that the red ones stand out. The mask
                // clears the bits that the shift carries over from the neighbouring channel; 0xFF
                // becomes 0x3F.
                diff->Row32(y)[x] = 0xFF000000u | ((a & 0xFFFFFF) >> 2 & 0x3F3F3F);
            }
            worst = std::max(worst, d);
        }
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    gdi::WritePng(actual, name + ".actual.png");
    gdi::WritePng(expected, name + ".expected.png");
    gdi::WritePng(*diff, name + ".diff.png");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08X vs %08X", actual.GetPixel(first.x, first.y),
                  expected.GetPixel(first.x, first.y));
    return ::testing::AssertionFailure()
           << name << ": " << count << " pixels differ by more than " << tolerance << " (largest " << worst
           << "), first at (" << first.x << ", " << first.y << "): " << buf << "; wrote " << name
           << ".{actual,expected,diff}.png";
}

int CountInk(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background) {
    // Right and bottom are exclusive in the loops below, so an empty intersection counts 0.
    gdi::Rect r = area.Intersect(bitmap.Bounds());
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (Probe(bitmap, x, y) != background)
                ++n;
    return n;
}

gdi::Rect InkBounds(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background) {
    gdi::Rect r = area.Intersect(bitmap.Bounds());
    // Starts empty and grows by a 1 x 1 box for each ink pixel; this needs Union to ignore an
    // empty rectangle, or the box would reach to (0, 0).
    gdi::Rect box{};
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (Probe(bitmap, x, y) != background)
                box = box.Union(gdi::Rect::FromSize(x, y, 1, 1));
    return box;
}

namespace {
// Relative luminance of an sRGB colour: each channel is made linear, then weighted. The weights
// add up to 1, so black gives 0 and white 1.
double Luminance(COLORREF c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}
} // namespace

// The lighter colour is put on top, so the order of the arguments does not matter. Black and white
// give (1 + 0.05) / (0 + 0.05) = 21, equal colours 1.
double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double InkContrast(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background) {
    gdi::Rect r = area.Intersect(bitmap.Bounds());
    // Equal colours have contrast 1, the lowest there is, so an area that is empty or without ink
    // ends at 1.
    double best = 1;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            best = std::max(best, Contrast(Probe(bitmap, x, y), background));
    return best;
}

} // namespace testsupport
