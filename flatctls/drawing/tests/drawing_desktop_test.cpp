// Two flat buttons on a dialog on a real desktop (Xvfb with the SDL backend):
// a real click from xdotool raises Click on one, and moving the pointer over
// the other shows its hover look on the screen (flat_buttons_hover.png
// beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;
using FS = xFlatButtonStyleContants;

class frmAsk : public container::Form {
public:
    FlatButton& cmdOK = Controls().Add<FlatButton>(u"cmdOK", {600, 600, 1500, 480});
    FlatButton& cmdCancel = Controls().Add<FlatButton>(u"cmdCancel", {2400, 600, 1500, 480});

    frmAsk() {
        SetCaption(u"Ferlan 确认");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 4800, 1900);
        for (FlatButton* b : {&cmdOK, &cmdCancel}) {
            b->SetStyle(FS::xLeadButton);
            b->SetFontSize(10);
            b->SetFontBold(false);
        }
        cmdOK.SetCaption(u"确定(&O)");
        cmdCancel.SetCaption(u"取消(&C)");
        cmdOK.SetDefault(true);
    }
};

using testsupport::ScreenPoint;

TEST(FlatButtonDesktop, ARealClickRaisesClickAndThePointerOverTheOtherShowsItsHoverLook) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the flat-button test: " << desk.Why();
    }
    ThemeScope theme(u"LEAD");
    auto form = std::make_shared<frmAsk>();
    int okClicks = 0, cancelClicks = 0;
    form->cmdOK.Click = [&] { ++okClicks; };
    form->cmdCancel.Click = [&] { ++cancelClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    const POINT ok = ScreenPoint(form->cmdOK.hWnd(), 50, 16);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(ok.x), std::to_string(ok.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return okClicks == 1; }, 8000ms));
    EXPECT_EQ(cancelClicks, 0);

    const POINT cancel = ScreenPoint(form->cmdCancel.hWnd(), 50, 16);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(cancel.x), std::to_string(cancel.y)}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->cmdCancel.Hover() && !form->cmdOK.Hover(); }, 8000ms));

    // On the real screen: the hovered face in the theme's border colour, the
    // other face in its light colour (probed left of the captions).
    const POINT cancelFace = ScreenPoint(form->cmdCancel.hWnd(), 6, 16);
    const POINT okFace = ScreenPoint(form->cmdOK.hWnd(), 6, 16);
    std::unique_ptr<gdi::Bitmap> shot;
    auto shown = [&] {
        shot = desk.CaptureScreen();
        return shot &&
               (shot->GetPixel(cancelFace.x, cancelFace.y) & 0xFFFFFF) == gdi::MakePixel(0, 13, 16, 36) &&
               (shot->GetPixel(okFace.x, okFace.y) & 0xFFFFFF) == gdi::MakePixel(0, 24, 27, 42);
    };
    EXPECT_TRUE(desk.PumpUntil(shown, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("flat_buttons_hover.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace quensel::testing
