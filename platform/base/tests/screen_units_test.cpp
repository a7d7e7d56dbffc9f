// Twips and pixels at the configured screen resolution.
#include "platform/base/ErrorInfo.h"
#include "platform/base/ScreenUnits.h"

#include <gtest/gtest.h>

using namespace base;

// An inch is 1440 twips, so 96 dpi gives 15 twips a pixel.
TEST(ScreenUnits, FifteenTwipsAPixelByDefault) {
    EXPECT_EQ(ScreenDpi(Axis::X), 96);
    EXPECT_EQ(ScreenDpi(Axis::Y), 96);
    EXPECT_EQ(TwipsToPixels(1500, Axis::X), 100);
    EXPECT_EQ(TwipsToPixels(22.5, Axis::X), 2); // 1.5 px: halves to even
    EXPECT_EQ(TwipsToPixels(37.5, Axis::Y), 2); // 2.5 px
    EXPECT_EQ(PixelsToTwips(3, Axis::Y), 45);
    EXPECT_EQ(TwipsPerPixel(Axis::X), 15);
    EXPECT_EQ(PixelsAt96DpiToPixels(20, Axis::X), 20);
}

TEST(ScreenUnits, FollowTheConfiguredResolutionPerAxis) {
    {
        // 1440 / 120 gives 12 twips a pixel across, 1440 / 144 gives 10 down. The inner braces end
        // this object's life before the last check, which needs the old resolution back.
        ScopedScreenDpi dpi(120, 144);
        EXPECT_EQ(PixelsToTwips(10, Axis::X), 120);
        EXPECT_EQ(PixelsToTwips(10, Axis::Y), 100);
        EXPECT_EQ(TwipsToPixels(1440, Axis::X), 120);
        EXPECT_EQ(TwipsToPixels(1440, Axis::Y), 144);
        EXPECT_EQ(TwipsToPixels(18, Axis::X), 2); // 1.5 px
        EXPECT_DOUBLE_EQ(PixelsPerTwip(Axis::X), 1.0 / 12);
        // Scaled by dpi / 96: 20 * 120 / 96 = 25 and 20 * 144 / 96 = 30.
        EXPECT_EQ(PixelsAt96DpiToPixels(20, Axis::X), 25);
        EXPECT_EQ(PixelsAt96DpiToPixels(20, Axis::Y), 30);
    }
    EXPECT_EQ(PixelsToTwips(10, Axis::X), 150) << "the scope put 96 dpi back";
}

TEST(ScreenUnits, RefusesAResolutionOutOfRange) {
    EXPECT_THROW(SetScreenDpi(0, 96), ErrorInfo);
    EXPECT_THROW(SetScreenDpi(96, 961), ErrorInfo);
    // The refused 961 was meant for this axis, so the failed call left it unchanged.
    EXPECT_EQ(ScreenDpi(Axis::Y), 96);
}
