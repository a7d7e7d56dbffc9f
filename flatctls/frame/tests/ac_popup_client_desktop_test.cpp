// The popup client on a real desktop (Xvfb with the SDL backend): a real drag
// by xdotool, pressed anywhere in a borderless popup form's client area,
// moves the form; with MoveOnFormMouseDown False the same drag leaves it
// where it is (popup_drag.png beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/frame/acPopupClient.h"
#include "platform/container/Form.h"
#include "platform/container/PictureBox.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

class frmPopup : public container::Form {
public:
    acPopupClient& acPopup = Controls().Add<acPopupClient>(u"acPopup", {0, 0, 480, 480});
    container::PictureBox& picMark = Controls().Add<container::PictureBox>(u"picMark", {3000, 300, 900, 600});

    frmPopup() {
        SetBorderStyle(container::vbBSNone);
        SetBackColor(0x00F0E0D0);
        Move(1500, 1500, 4500, 3000);
        picMark.SetBackColor(0x004080C0);
    }
};

TEST(PopupClientDesktop, ARealDragInTheClientAreaMovesTheForm) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the popup client test: " << desk.Why();
    }
    auto form = std::make_shared<frmPopup>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    ASSERT_TRUE(form->acPopup.Attached());

    auto drag = [&](POINT from, int dx, int dy) {
        return desk.Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1",
                             "mousemove", std::to_string(from.x + dx / 2), std::to_string(from.y + dy / 2),
                             "mousemove", std::to_string(from.x + dx), std::to_string(from.y + dy), "mouseup",
                             "1"});
    };
    RECT before;
    GetWindowRect(form->hWnd(), &before);
    POINT grip{40, 120};
    ClientToScreen(form->hWnd(), &grip);
    ASSERT_TRUE(drag(grip, 60, 40));
    auto movedBy = [&](int dx, int dy) {
        return [&, dx, dy] {
            RECT r;
            GetWindowRect(form->hWnd(), &r);
            return r.left == before.left + dx && r.top == before.top + dy;
        };
    };
    EXPECT_TRUE(desk.PumpUntil(movedBy(60, 40), 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("popup_drag.png"));

    // Without it the form stays where it is.
    form->acPopup.SetMoveOnFormMouseDown(false);
    GetWindowRect(form->hWnd(), &before);
    grip = {40, 120};
    ClientToScreen(form->hWnd(), &grip);
    ASSERT_TRUE(drag(grip, 60, 40));
    desk.PumpUntilIdle();
    EXPECT_TRUE(movedBy(0, 0)());
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace quensel::testing
