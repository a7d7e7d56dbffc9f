// The mouse tracker on a real desktop (Xvfb with the SDL backend): the real
// pointer, moved by xdotool onto a box of a form and left to rest there,
// raises MouseHover by the system method; moved off the box it raises
// MouseLeave once, by the system method and by the capture emulation
// (mouse_track.png beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/frame/cMouseTrack.h"
#include "platform/container/Form.h"
#include "platform/container/PictureBox.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

class frmTrack : public container::Form {
public:
    container::PictureBox& picBox = Controls().Add<container::PictureBox>(u"picBox", {600, 600, 2400, 1500});

    frmTrack() {
        SetCaption(u"Ferlan 跟踪");
        SetBorderStyle(container::vbFixedDialog);
        Move(1500, 1500, 4500, 3300);
        picBox.SetBackColor(0x00C08040);
    }
};

class TrackDesktop : public ::testing::TestWithParam<int32_t> {};

TEST_P(TrackDesktop, ARealPointerRestsOnTheBoxAndLeavesIt) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the mouse tracker test: " << desk.Why();
    }
    auto form = std::make_shared<frmTrack>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    cMouseTrack mt;
    int hovers = 0, leaves = 0;
    mt.MouseHover = [&](int32_t&, int32_t&, float&, float&) { ++hovers; };
    mt.MouseLeave = [&] { ++leaves; };
    mt.AttachMouseTracking(&form->picBox, GetParam());
    const HWND box = form->picBox.hWnd();

    POINT inside{80, 50}, outside{10, 10};
    ClientToScreen(box, &inside);
    ClientToScreen(form->hWnd(), &outside);
    auto pointerAt = [](POINT want) {
        return [want] {
            POINT p{};
            GetCursorPos(&p);
            return p.x == want.x && p.y == want.y;
        };
    };
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(inside.x), std::to_string(inside.y)}));
    ASSERT_TRUE(desk.PumpUntil(pointerAt(inside), 5000ms));
    mt.StartMouseTracking();
    ASSERT_TRUE(mt.Tracking());
    if (GetParam() == 0) {
        EXPECT_TRUE(desk.PumpUntil([&] { return hovers == 1; }, 8000ms));
        EXPECT_FALSE(mt.Tracking());
    } else {
        EXPECT_EQ(GetCapture(), box);
    }
    EXPECT_TRUE(desk.SaveScreenshot(GetParam() == 0 ? "mouse_track.png" : "mouse_track_capture.png"));
    if (GetParam() == 0) {
        mt.StartMouseTracking();
    }

    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(outside.x), std::to_string(outside.y)}));
    EXPECT_TRUE(desk.PumpUntil([&] { return leaves == 1; }, 8000ms));
    const int hoversBeforeLeave = hovers;
    desk.PumpUntilIdle();
    EXPECT_EQ(leaves, 1);
    if (GetParam() == 0) {
        // Re-armed, a pointer that rests past the hover time before the move
        // out (a loaded machine) hovers once more; nothing comes after the leave.
        EXPECT_GE(hovers, 1);
        EXPECT_LE(hovers, 2);
        EXPECT_EQ(hovers, hoversBeforeLeave);
    } else {
        EXPECT_EQ(hovers, 0);
    }
    EXPECT_FALSE(mt.Tracking());
    EXPECT_NE(GetCapture(), box);
    mt.DetachMouseTracking();
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Methods, TrackDesktop, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 0 ? "System" : "Capture"; });

} // namespace
} // namespace quensel::testing
