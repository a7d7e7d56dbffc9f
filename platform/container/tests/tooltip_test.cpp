// The container's tips on the headless display: a control's ToolTipText
// shown after the hover delay on the virtual clock, gone on leave, press or
// key, none for an empty text.
#include <gtest/gtest.h>

#include "platform/container/Label.h"
#include "platform/container/ToolTips.h"
#include "testing/HostedFixture.h"

namespace {

using container::Label;
using container::ToolTipShownText;
using container::ToolTipWindow;

class ToolTipTest : public testsupport::HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        host->SetScaleFactor(15); // pixels
        host->Move(0, 0, 6000, 4500);
        tipped = &Hosted<Label>(u"tipped", {10, 10, 120, 20});
        plain = &Hosted<Label>(u"plain", {10, 60, 120, 20});
        tipped->SetToolTipText(u"关闭");
    }
    // Rests the pointer at a point of the host and lets the delay pass.
    void RestAt(int x, int y, uint64_t ms) {
        headless.MouseMove(host->hWnd(), x, y);
        headless.Pump();
        headless.Advance(ms);
        headless.Pump();
    }
    UINT Delay() const {
        UINT delay = 0;
        SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &delay, 0);
        return delay;
    }

    Label* tipped = nullptr;
    Label* plain = nullptr;
};

TEST_F(ToolTipTest, ShownAfterTheHoverDelayUnderThePointerAndGoneOnLeave) {
    RestAt(30, 15, Delay() - 50);
    EXPECT_FALSE(ToolTipWindow());
    headless.Advance(60);
    headless.Pump();
    ASSERT_TRUE(ToolTipWindow());
    EXPECT_EQ(ToolTipShownText(), u"关闭");
    RECT r{};
    GetWindowRect(ToolTipWindow(), &r);
    POINT pointer{30, 15};
    ClientToScreen(host->hWnd(), &pointer);
    EXPECT_GE(r.top, pointer.y);
    EXPECT_TRUE(IsWindowVisible(ToolTipWindow()));

    RestAt(30, 150, 150);
    EXPECT_FALSE(ToolTipWindow());
}

TEST_F(ToolTipTest, NoneForAnEmptyToolTipText) {
    RestAt(30, 65, Delay() + 100);
    EXPECT_FALSE(ToolTipWindow());
}

TEST_F(ToolTipTest, PressAndKeyDismissTheTipUntilThePointerRestsOnAnotherControl) {
    RestAt(30, 15, Delay() + 10);
    ASSERT_TRUE(ToolTipWindow());
    headless.MouseDown(host->hWnd(), 30, 15);
    headless.MouseUp(host->hWnd(), 30, 15);
    headless.Pump();
    EXPECT_FALSE(ToolTipWindow());
    RestAt(31, 15, Delay() + 10);
    EXPECT_FALSE(ToolTipWindow());

    RestAt(30, 150, 50);
    RestAt(30, 15, Delay() + 10);
    ASSERT_TRUE(ToolTipWindow());
    headless.PressKey(VK_SHIFT);
    headless.Pump();
    EXPECT_FALSE(ToolTipWindow());
}

} // namespace
