// Pixel probes and image comparison for tests of drawing code.
//
// ImagesMatch compares two bitmaps pixel by pixel within a per-channel
// tolerance (0 for lossless paths). On failure it reports the largest
// difference, the count of differing pixels and the first one, and writes
// <name>.actual.png, <name>.expected.png and <name>.diff.png into the test's
// working directory (the build folder). PrintTo makes Rect, Point, Size and
// colours readable in failure messages.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Geometry.h"

namespace gdi {
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Point& p, std::ostream* os);
void PrintTo(const Size& s, std::ostream* os);
void PrintTo(const Color& c, std::ostream* os);
} // namespace gdi

namespace testsupport {

// The colour at a pixel of the bitmap a DC draws into (device pixels), as
// COLORREF; CLR_INVALID outside.
COLORREF Probe(HDC dc, int x, int y);
COLORREF Probe(const gdi::Bitmap& bitmap, int x, int y);
// Text form of a COLORREF: "RGB(1,2,3)".
std::string ColorText(COLORREF c);

::testing::AssertionResult ImagesMatch(const gdi::Bitmap& actual, const gdi::Bitmap& expected, int tolerance,
                                       const std::string& name);

// Count of pixels in a rectangle whose colour differs from `background`.
int CountInk(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background);
// Bounding box of the pixels that differ from `background` (empty when none).
gdi::Rect InkBounds(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background);

// The contrast ratio of two colours by their relative luminance (1 to 21);
// text under 3 is hard to read, 4.5 and more reads well.
double Contrast(COLORREF a, COLORREF b);
// The highest contrast of any pixel in a rectangle against `background`: how
// well the ink drawn there stands out (1 when there is none).
double InkContrast(const gdi::Bitmap& bitmap, gdi::Rect area, COLORREF background);

} // namespace testsupport
