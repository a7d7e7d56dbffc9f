// A group box holding two flat buttons on a dialog on a real desktop (Xvfb
// with the SDL backend): the buttons are drawn over the group's face, and a
// real click from xdotool on one of them is that button's, not the group's;
// real Tab keys pass the group by (group_buttons.png beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;
using FS = xFlatButtonStyleContants;

class frmRange : public container::Form {
public:
    xAGroup& grpRange = Controls().Add<xAGroup>(u"grpRange", {300, 300, 4200, 1500});
    FlatButton& cmdAll = Controls().Add<FlatButton>(u"cmdAll", {300, 600, 1650, 480, &grpRange});
    FlatButton& cmdCurrent = Controls().Add<FlatButton>(u"cmdCurrent", {2250, 600, 1650, 480, &grpRange});

    frmRange() {
        SetCaption(u"Ferlan 打印范围");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 4950, 2700);
        grpRange.SetCaption(u"页码范围");
        grpRange.SetNoBorderShadeLine(true);
        for (FlatButton* b : {&cmdAll, &cmdCurrent}) {
            b->SetStyle(FS::xLeadButton);
            b->SetFontSize(10);
            b->SetFontBold(false);
        }
        cmdAll.SetCaption(u"全部(&A)");
        cmdCurrent.SetCaption(u"当前页(&P)");
    }
};

TEST(GroupDesktop, ARealClickOnAButtonInsideTheGroupIsTheButtons) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the group test: " << desk.Why();
    }
    ThemeScope theme(u"LEAD");
    auto form = std::make_shared<frmRange>();
    int groupClicks = 0, allClicks = 0, currentClicks = 0;
    form->grpRange.Click = [&] { ++groupClicks; };
    form->cmdAll.Click = [&] { ++allClicks; };
    form->cmdCurrent.Click = [&] { ++currentClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    POINT current{55, 16};
    ClientToScreen(form->cmdCurrent.hWnd(), &current);
    ASSERT_TRUE(
        desk.Xdotool({"mousemove", std::to_string(current.x), std::to_string(current.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return currentClicks == 1; }, 8000ms));
    EXPECT_EQ(allClicks, 0);
    EXPECT_EQ(groupClicks, 0);

    // Real Tab keys go from button to button; the group box is no stop.
    form->cmdCurrent.SetFocus();
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->cmdCurrent.hWnd(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->cmdAll.hWnd(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->cmdCurrent.hWnd(); }, 5000ms));
    EXPECT_NE(GetFocus(), form->grpRange.hWnd());

    // On the real screen: the buttons' faces (the theme's dark face, left of
    // the captions) over the group's white face.
    POINT allFace{6, 16}, groupFace{140, 75};
    ClientToScreen(form->cmdAll.hWnd(), &allFace);
    ClientToScreen(form->grpRange.hWnd(), &groupFace);
    std::unique_ptr<gdi::Bitmap> shot;
    auto shown = [&] {
        shot = desk.CaptureScreen();
        return shot && (shot->GetPixel(allFace.x, allFace.y) & 0xFFFFFF) == gdi::MakePixel(0, 24, 27, 42) &&
               (shot->GetPixel(groupFace.x, groupFace.y) & 0xFFFFFF) == gdi::MakePixel(0, 255, 255, 255);
    };
    EXPECT_TRUE(desk.PumpUntil(shown, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("group_buttons.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace quensel::testing
