// Scale conversions between twips, pixels, HIMETRIC, points and container
// units at 96 and 120 dpi, and a surface's ScaleWidth and ScaleX.
#include <gtest/gtest.h>

#include "platform/container/ScaleUnits.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"

namespace {

using namespace container;

// One conversion and its result. The container field matters only when a mode is one of the
// container units; the other cases leave it at 1.
struct ScaleCase {
    int dpi;
    double value;
    int16_t from, to;
    double expected;
    double container = 1.0; // twips per container unit
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.value << " from " << c.from << " to " << c.to << " at " << c.dpi << " dpi";
}

class Convert : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Convert, GivesTheUnitsOfTheResolution) {
    const ScaleCase& c = GetParam();
    // Both axes get the same resolution, so the X and the Y conversion must agree.
    ScopedScreenDpi dpi(c.dpi, c.dpi);
    EXPECT_NEAR(ConvertScale(c.value, c.from, c.to, Axis::X, c.container), c.expected, 1e-9);
    EXPECT_NEAR(ConvertScale(c.value, c.from, c.to, Axis::Y, c.container), c.expected, 1e-9);
}

// An inch is 1440 twips, 2540 HIMETRIC or 72 points. A pixel is therefore 1440 / 96 = 15 twips at
// 96 dpi and 12 at 120, which makes 10 pixels 150 or 120 twips. In the last case 10 pixels are 120
// twips, and at 12 twips a unit that is 10 container units.
INSTANTIATE_TEST_SUITE_P(
    Units, Convert,
    ::testing::Values(
        ScaleCase{96, 1440, vbTwips, vbPixels, 96}, ScaleCase{96, 1, vbTwips, vbPixels, 1.0 / 15},
        ScaleCase{96, 10, vbPixels, vbTwips, 150}, ScaleCase{120, 1440, vbTwips, vbPixels, 120},
        ScaleCase{120, 10, vbPixels, vbTwips, 120}, ScaleCase{96, 2540, vbHimetric, vbPixels, 96},
        ScaleCase{120, 2540, vbHimetric, vbPixels, 120}, ScaleCase{96, 96, vbPixels, vbHimetric, 2540},
        ScaleCase{96, 1440, vbTwips, vbHimetric, 2540},
        ScaleCase{120, 100, vbHimetric, vbTwips, 100 * 1440 / 2540.0},
        ScaleCase{96, 72, vbPoints, vbTwips, 1440}, ScaleCase{96, 1, vbInches, vbMillimeters, 25.4},
        // A container measured in pixels: 15 twips a unit at 96 dpi, 12 at 120.
        ScaleCase{96, 300, vbTwips, vbContainerSize, 20, 15},
        ScaleCase{120, 10, vbPixels, vbContainerPosition, 10, 12}));

TEST(Convert, RefusesTheUserScaleAndUnknownModes) {
    // A user scale has no fixed size in twips, so this function cannot convert it.
    EXPECT_THROW(ConvertScale(1, vbUser, vbTwips, Axis::X), base::ErrorInfo);
    EXPECT_THROW(ConvertScale(1, vbTwips, 42, Axis::X), base::ErrorInfo);
    // One zero axis is enough for a refusal; conversions divide by the resolution.
    EXPECT_THROW(SetScreenDpi(0, 96), base::ErrorInfo);
}

// At 120 dpi a pixel is 12 twips, so the inputs fall exactly on halves. Rounding halves up would
// give 1, 2 and 3 instead of 0, 2 and 2.
TEST(Convert, WholePixelsRoundHalvesToEven) {
    ScopedScreenDpi dpi(120, 120);
    EXPECT_EQ(TwipsToPixels(6, Axis::X), 0);  // 0.5
    EXPECT_EQ(TwipsToPixels(18, Axis::X), 2); // 1.5
    EXPECT_EQ(TwipsToPixels(30, Axis::Y), 2); // 2.5
}

TEST(SurfaceScale, ScaleWidthAndScaleXFollowTheSurfaceAndItsContainer) {
    display::Headless headless;
    auto host = std::make_shared<testsupport::FakeContainer>();
    host->SetScaleFactor(15); // the container measures in pixels
    // The position and size are in the container's units: a width of 100 at 15 twips each is 1500
    // twips.
    auto& p = host->Controls().Add<containertest::ProbeControl>(u"p", {10, 20, 100, 40});
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 1500); // twips, the control's own scale
    // Changes only the units the control reports in, not its size: 1500 twips / 15 = 100 pixels.
    p.SetScaleMode(vbPixels);
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 100);
    EXPECT_DOUBLE_EQ(p.ScaleHeight(), 40);
    // With the modes left out, the value is taken as HIMETRIC and converted to the control's own
    // scale: 2540 is one inch, 96 pixels.
    EXPECT_DOUBLE_EQ(p.ScaleX(2540), 96);                          // HIMETRIC to its pixels
    EXPECT_DOUBLE_EQ(p.ScaleX(30, vbPixels, vbContainerSize), 30); // pixels both
    // 1500 twips / 15 twips a unit = 100 container units.
    EXPECT_DOUBLE_EQ(p.ScaleY(1500, vbTwips, vbContainerPosition), 100);
    host->Unload();
}

} // namespace
