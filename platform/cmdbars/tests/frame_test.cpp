#include <gtest/gtest.h>

#include "platform/cmdbars/FrameService.h"
#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/tests/CmdbarsFixture.h"

using namespace cmdbarstest;

namespace {

class ThemedFrame : public CmdbarsTest {
protected:
    ThemedFrame() : CmdbarsTest(WS_POPUP | WS_CAPTION | WS_SYSMENU) {}
    // A pixel of the caption band, left of the buttons and right of the text.
    COLORREF CaptionPixel() {
        const gdi::Bitmap* b = headless.Pixels(host);
        return b ? gdi::ColorRefFromPixel(b->Row32(4)[b->Width() / 2]) : CLR_INVALID;
    }
};

TEST_F(ThemedFrame, TheAttachedWindowsCaptionAndBarsFollowTheSkinAfterRefreshMetrics) {
    bars->AttachToWindow(host);
    bars->Add(u"工具栏", cmdbars::xtpBarTop).Controls().Add(1, 1, u"打印");
    headless.Pump();
    cmdbars::Palette lead = cmdbars::PaletteOf(u"LEAD"), zarar = cmdbars::PaletteOf(u"zarar");
    ASSERT_NE(lead.captionBack, zarar.captionBack);
    EXPECT_EQ(CaptionPixel(), lead.captionBack);
    HWND toolBar = bars->Item(1).Window();
    EXPECT_EQ(headless.PixelAt(toolBar, 300, 3), lead.barBack);
    // The theme changes: the frame keeps its colours until it re-reads the skin.
    cmdbars::SetSkinTheme(u"ZARAR");
    InvalidateRect(toolBar, nullptr, FALSE);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(toolBar, 300, 3), lead.barBack);
    bars->PaintManager().RefreshMetrics();
    headless.Pump();
    EXPECT_EQ(CaptionPixel(), zarar.captionBack);
    EXPECT_EQ(headless.PixelAt(toolBar, 300, 3), zarar.barBack);
    // Any other theme name gives the light palette.
    EXPECT_EQ(cmdbars::PaletteOf(u"OLIVE").barBack, zarar.barBack);
}

class Shade : public CmdbarsTest {};

TEST_F(Shade, TheFrameServiceShadesAWindowFollowsItAndTakesItAway) {
    cmdbars::FrameService& frames = cmdbars::WindowFrames();
    frames.SetOption(18);
    EXPECT_EQ(frames.Option(), 18);
    COLORREF border = RGB(13, 16, 36);
    frames.Register(host, border, 5, 1, 0, 0, 100);
    headless.Pump();
    HWND shade = frames.FrameWindow(host);
    ASSERT_TRUE(shade);
    EXPECT_TRUE(IsWindowVisible(shade));
    RECT s;
    GetWindowRect(shade, &s);
    EXPECT_EQ(s, (RECT{95, 95, 745, 505}));
    // The ring meets the window in the colour and fades outwards.
    EXPECT_EQ(headless.PixelAt(shade, 4, 200), border);
    COLORREF outer = headless.PixelAt(shade, 0, 200);
    EXPECT_NE(outer, border);
    EXPECT_GT(GetRValue(outer), GetRValue(border));
    // Moving and hiding the window take the ring along.
    SetWindowPos(host, HWND{}, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    headless.Pump();
    GetWindowRect(shade, &s);
    EXPECT_EQ(s.left, 195);
    EXPECT_EQ(s.top, 145);
    ShowWindow(host, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(shade));
    ShowWindow(host, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(shade));
    frames.Unregister(host);
    EXPECT_FALSE(IsWindow(shade));
    EXPECT_FALSE(frames.IsRegistered(host));
    // A window that ends takes its ring with it.
    frames.Register(host, border, 5, 1, 0, 0, 100);
    shade = frames.FrameWindow(host);
    DestroyWindow(host);
    EXPECT_FALSE(IsWindow(shade));
    EXPECT_FALSE(frames.IsRegistered(host));
}

} // namespace
