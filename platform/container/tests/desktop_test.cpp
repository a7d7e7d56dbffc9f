// A form with two user controls on a real desktop: Xvfb with the SDL
// backend, a real click from xdotool, Tab moving the focus, an access key,
// and a screenshot of both controls drawn (container_desktop.png beside the
// test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/container/Form.h"
#include "platform/container/tests/ProbeControl.h"
#include "testing/Desktop.h"

namespace {

using namespace std::chrono_literals;

// A probe that writes its caption and shows where the focus is.
class Button : public containertest::ProbeControl {
protected:
    void UserControl_Paint() override {
        ProbeControl::UserControl_Paint();
        HDC dc = hDC();
        SIZE s = ClientPixels();
        RECT r{0, 0, s.cx, s.cy};
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (GetFocus() == hWnd()) {
            RECT f{3, 3, s.cx - 3, s.cy - 3};
            HBRUSH b = CreateSolidBrush(RGB(255, 230, 0));
            FrameRect(dc, &f, b);
            DeleteObject(b);
        }
    }
    void UserControl_EnterFocus() override {
        ProbeControl::UserControl_EnterFocus();
        Refresh();
    }
    void UserControl_ExitFocus() override {
        ProbeControl::UserControl_ExitFocus();
        Refresh();
    }
};

class TwoButtons : public container::Form {
public:
    Button& first = Controls().Add<Button>(u"cmdFirst", {300, 300, 1800, 600});
    Button& second = Controls().Add<Button>(u"cmdSecond", {2400, 300, 1800, 600});

    TwoButtons() {
        SetCaption(u"Ferlan container");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(230, 230, 236));
        Move(1500, 1500, 4800, 1800);
        first.paintColor = RGB(30, 120, 200);
        second.paintColor = RGB(40, 160, 70);
        first.SetCaption(u"确定 First");
        second.SetCaption(u"取消 Second");
    }
};

POINT ScreenCentre(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(h, &p);
    return p;
}

TEST(ContainerDesktop, ARealClickRaisesClickAndTabMovesTheFocus) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the container test: " << desk.Why();
    }
    auto form = std::make_shared<TwoButtons>();
    int firstClicks = 0, secondClicks = 0;
    form->first.Click = [&] { ++firstClicks; };
    form->second.Click = [&] { ++secondClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    POINT second = ScreenCentre(form->second.hWnd());
    ASSERT_TRUE(
        desk.Xdotool({"mousemove", std::to_string(second.x), std::to_string(second.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return secondClicks == 1; }, 8000ms));
    EXPECT_EQ(firstClicks, 0);
    EXPECT_EQ(GetFocus(), form->second.hWnd()); // the press gave it the focus

    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->first.hWnd(); }, 8000ms));
    desk.PumpUntilIdle();

    // Alt+S is the second's access key: it clicks it (and takes the focus
    // there), and the control that had the focus gets no letter typed. Then
    // a plain letter is typed into the second, once.
    form->second.SetAccessKeys(u"s");
    ASSERT_TRUE(desk.Xdotool({"key", "alt+s"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return secondClicks == 2; }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "x"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !form->second.typed.empty(); }, 8000ms));
    EXPECT_EQ(form->first.typed, u"");
    EXPECT_EQ(form->second.typed, u"x");
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->first.hWnd(); }, 8000ms));
    desk.PumpUntilIdle();

    std::unique_ptr<gdi::Bitmap> shot;
    POINT first = ScreenCentre(form->first.hWnd());
    // Both controls painted on the real screen (a corner, away from the caption text).
    auto drawn = [&] {
        shot = desk.CaptureScreen();
        return shot &&
               (shot->GetPixel(first.x - 50, first.y - 12) & 0xFFFFFF) == gdi::MakePixel(0, 30, 120, 200) &&
               (shot->GetPixel(second.x - 50, second.y - 12) & 0xFFFFFF) == gdi::MakePixel(0, 40, 160, 70);
    };
    EXPECT_TRUE(desk.PumpUntil(drawn, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("container_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
