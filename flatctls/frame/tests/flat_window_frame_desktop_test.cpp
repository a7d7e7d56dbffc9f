// The window frame on a real desktop (Xvfb with the SDL backend), tried as
// its user would with xdotool: the form is dragged by its caption and moves,
// a double click on the caption maximises it to the work area and another
// restores it, the pointer resting on the close button shows its tip, and a
// click on it unloads the form (frame_normal.png, frame_maximised.png and
// frame_tip.png beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/frame/FlatWindowFrame.h"
#include "platform/container/Form.h"
#include "platform/container/ToolTips.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

container::PropertyBag FrameSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"MenuButton", container::Variant(true));
    bag.WriteProperty(u"MinButton", container::Variant(true));
    bag.WriteProperty(u"MaxButton", container::Variant(true));
    bag.WriteProperty(u"Caption", container::Variant(std::u16string(u"材料调差")));
    return bag;
}

class frmFramed : public container::Form {
public:
    FlatWindowFrame* frame = nullptr;

    frmFramed() {
        SetBorderStyle(container::vbBSNone);
        SetCaption(u"材料调差");
        Move(1500, 1500, 7200, 4800);
        container::PropertyBag bag = FrameSettings();
        frame = &Controls().Add<FlatWindowFrame>(u"frame", {15, 0, 7170, 465}, &bag);
    }
};

POINT OnScreen(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    return p;
}

std::vector<std::string> At(POINT p) {
    return {"mousemove", std::to_string(p.x), std::to_string(p.y)};
}

TEST(FlatWindowFrameDesktop, DragMaximiseRestoreTipAndClose) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the window frame test: " << desk.Why();
    }
    auto form = std::make_shared<frmFramed>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    FlatWindowFrame& frame = *form->frame;
    HWND bar = frame.hWnd();
    EXPECT_TRUE(desk.SaveScreenshot("frame_normal.png"));

    // A drag by the caption moves the form.
    RECT before;
    GetWindowRect(form->hWnd(), &before);
    POINT grip = OnScreen(bar, {200, 15});
    std::vector<std::string> drag = At(grip);
    for (const char* s : {"mousedown", "1"}) {
        drag.push_back(s);
    }
    // The first move with the button down starts the window manager's move
    // loop there; the form then follows the pointer.
    for (const std::string& s : At({grip.x + 1, grip.y + 1})) {
        drag.push_back(s);
    }
    for (const std::string& s : At({grip.x + 31, grip.y + 21})) {
        drag.push_back(s);
    }
    for (const std::string& s : At({grip.x + 61, grip.y + 41})) {
        drag.push_back(s);
    }
    drag.push_back("mouseup");
    drag.push_back("1");
    ASSERT_TRUE(desk.Xdotool(drag));
    EXPECT_TRUE(desk.PumpUntil(
        [&] {
            RECT r;
            GetWindowRect(form->hWnd(), &r);
            return r.left == before.left + 60 && r.top == before.top + 40;
        },
        8000ms));
    desk.PumpUntilIdle();
    RECT moved;
    GetWindowRect(form->hWnd(), &moved);

    // A double click on the caption maximises the form to the work area.
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    grip = OnScreen(bar, {200, 15});
    std::vector<std::string> twice = At(grip);
    for (const char* s : {"click", "--repeat", "2", "--delay", "80", "1"}) {
        twice.push_back(s);
    }
    ASSERT_TRUE(desk.Xdotool(twice));
    EXPECT_TRUE(desk.PumpUntil([&] {
        RECT r;
        GetWindowRect(form->hWnd(), &r);
        return r.left == work.left && r.top == work.top && r.right == work.right && r.bottom == work.bottom;
    }));
    desk.PumpUntilIdle();
    EXPECT_TRUE(frame.Maximized());
    EXPECT_TRUE(frame.btnRestore().Visible());
    EXPECT_TRUE(desk.SaveScreenshot("frame_maximised.png"));

    // Another restores it where it was.
    grip = OnScreen(bar, {200, 15});
    twice = At(grip);
    for (const char* s : {"click", "--repeat", "2", "--delay", "80", "1"}) {
        twice.push_back(s);
    }
    ASSERT_TRUE(desk.Xdotool(twice));
    EXPECT_TRUE(desk.PumpUntil([&] {
        RECT r;
        GetWindowRect(form->hWnd(), &r);
        return r.left == moved.left && r.top == moved.top && r.right == moved.right && r.bottom == moved.bottom;
    }));
    desk.PumpUntilIdle();
    EXPECT_FALSE(frame.Maximized());

    // The pointer resting on the close button shows its tip.
    RECT close = frame.btnClose().PixelRect();
    POINT centre = OnScreen(bar, {(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    ASSERT_TRUE(desk.Xdotool(At({centre.x - 3, centre.y})));
    ASSERT_TRUE(desk.Xdotool(At(centre)));
    EXPECT_TRUE(desk.PumpUntil([&] { return container::ToolTipShownText() == u"关闭"; }));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("frame_tip.png"));

    // A click on it unloads the form.
    ASSERT_TRUE(desk.Xdotool({"click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !form->Loaded(); }));
    desk.PumpUntilIdle();
}

} // namespace
} // namespace quensel::testing
