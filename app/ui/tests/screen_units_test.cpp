// One screen resolution for every conversion: at 96 and 120 dpi the screen
// DC, the node store, a tool tip, a command bar and the tree grid turn the
// same twips into the same pixels.
#include <cmath>

#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/base/ScreenUnits.h"
#include "platform/cmdbars/CommandBars.h"
#include "testing/ScriptedPopups.h"

namespace tavorin::testing {
namespace {

int ScreenDcAnswer(int index) {
    HDC dc = GetDC(HWND{});
    const int value = GetDeviceCaps(dc, index);
    ReleaseDC(HWND{}, dc);
    return value;
}

// Twips in whole pixels at `dpi`, halves to even.
int32_t Pixels(double twips, int dpi) {
    return static_cast<int32_t>(std::nearbyint(twips * dpi / 1440.0));
}

class ScreenUnits : public HostedGrid, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenUnits, EveryConversionAgreesWithTheScreenDc) {
    base::ScopedScreenDpi configured(GetParam(), GetParam());
    const int dpiX = ScreenDcAnswer(LOGPIXELSX);
    const int dpiY = ScreenDcAnswer(LOGPIXELSY);
    ASSERT_EQ(dpiX, GetParam());
    ASSERT_EQ(dpiY, GetParam());

    // The node store without a control: the screen's factors and its row.
    SuperNodes store;
    store.Initialize(1, 1);
    float fx = 0, fy = 0;
    EXPECT_EQ(store.GetRowHeightPixels(fx, fy), Pixels(270, dpiY));
    EXPECT_FLOAT_EQ(fx, static_cast<float>(dpiX / 1440.0));
    EXPECT_FLOAT_EQ(fy, static_cast<float>(dpiY / 1440.0));

    // A tool tip's widest window: 4500 twips.
    SuperToolTips tip;
    EXPECT_EQ(tip.maxWidth(), Pixels(4500, dpiX));

    // A command bar's popup shown at twips opens at those pixels.
    cmdbars::CommandBars bars;
    cmdbars::CommandBar& menu = bars.ContextMenus().Add(401, u"菜单");
    menu.Controls().Add(1, 1800, u"插入行");
    testsupport::ScriptedPopups popups;
    menu.ShowPopup(1500, 2280);
    ASSERT_EQ(popups.Menus().size(), 1u);
    EXPECT_EQ(popups.Menus()[0].at.x, Pixels(1500, dpiX));
    EXPECT_EQ(popups.Menus()[0].at.y, Pixels(2280, dpiY));

    // The tree grid's factors and sizes.
    Ramora& grid = AddGrid();
    EXPECT_FLOAT_EQ(grid.GetFactorX(), static_cast<float>(dpiX / 1440.0));
    EXPECT_FLOAT_EQ(grid.GetFactorY(), static_cast<float>(dpiY / 1440.0));
    EXPECT_EQ(grid.GetSizeXByPixels(1500), Pixels(1500, dpiX));
    EXPECT_EQ(grid.GetSizeYByPixels(2280), Pixels(2280, dpiY));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScreenUnits, ::testing::Values(96, 120),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

} // namespace
} // namespace tavorin::testing
