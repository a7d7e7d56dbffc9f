// The pad frame on a real desktop (Xvfb with the SDL backend), laid out as the
// main window lays out its body: a caption band with command and system
// buttons and a status band with the unit's totals. A real click on a command
// button raises its click with its index, from which the host reads the key;
// the pointer resting on a status button shows that button's tip
// (pad_desktop.png beside the test). A tip goes when its button is clicked
// and opens a modal box (pad_tip_modal_*.png).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Form.h"
#include "platform/controls/UiService.h"
#include "testing/Desktop.h"
#include "testing/InputScript.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

// A form filled by a pad frame with the main window's bands: 1650 twips of
// caption bar, 600 of status bar.
UltoPad& PadForm(std::shared_ptr<container::Form>& form) {
    // The theme's name has to be in place before the colours are worked out from it, and both come
    // before the frame is made.
    mdlThemeColor::ThemeName = u"LEAD";
    mdlThemeColor::RecalcThemeColors();
    // The form goes out through the parameter and the frame, a control on that form, comes back as
    // a reference. The caller must hold the form for as long as it uses the frame.
    form = std::make_shared<container::Form>();
    form->SetCaption(u"Ferlan pad frame");
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(1500, 1500, 9600, 6000);
    const container::PropertyBag empty;
    UltoPad& pad =
        form->Controls().Add<UltoPad>(u"xPad", {0, 0, form->ScaleWidth(), form->ScaleHeight()}, &empty);
    // In pixels the bands are 1650 / 15 = 110 high at the top and 600 / 15 = 40 at the bottom, the
    // sizes the paint handler below draws.
    pad.SetMargin(0, 0, 1650, 600);
    return pad;
}

// Input here goes through the desktop and takes real time, so each expected effect is waited for
// with a limit and not read straight after the action. Without a desktop the test is skipped, not
// failed.
TEST(PadDesktop, ARealClickOnACommandButtonAndATipOnAStatusButton) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the pad frame test: " << desk.Why();
    std::shared_ptr<container::Form> form;
    UltoPad& pad = PadForm(form);
    pad.Events().AfterPaintAllPads = [](HDC& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
        RECT caption{l, t, r, t + 110}, status{l, b - 40, r, b};
        // Made and deleted within the one paint, since the handler runs again at each repaint and
        // kept brushes would pile up.
        HBRUSH c = CreateSolidBrush(RGB(46, 52, 74)), s = CreateSolidBrush(RGB(58, 64, 88));
        FillRect(dc, &caption, c);
        FillRect(dc, &status, s);
        DeleteObject(c);
        DeleteObject(s);
    };
    CommonButtons& b = pad.CommonButtons();
    pad.AddSystemButtons(true, true, true, false);
    const int32_t white = RGB(232, 236, 248);
    b.AddButtonEx(u"FileName", u"铁路工程调差.tc", u"Caption", 0, 0, 180, 60, 3000, 300, white, -1);
    // The index returned here, like the one for the tax button, is used later to find the button
    // on the screen.
    const int32_t save =
        b.AddButtonEx(u"SaveProc", u"保存", u"Caption", 0, 0, 180, 600, 1050, 900, white, RGB(70, 80, 112));
    b.AddButtonEx(u"OpenProc", u"打开", u"Caption", 0, 0, 1350, 600, 1050, 900, white, RGB(70, 80, 112));
    const int32_t tax =
        b.AddButtonEx(u"Tax", u"税金：1,234.00", u"Status", 0, 2, 180, 480, 2400, 360, white, -1);
    b.SetTipText(tax, u"本单元的税金合计");
    b.AddButtonEx(u"Total", u"合计：56,789.00", u"Status", 0, 2, 2700, 480, 2400, 360, white, -1);
    std::vector<std::u16string> clicked;
    // The event gives only an index. The key is looked up while the click is handled, as a host
    // would do it.
    pad.Events().CommonButtonClick = [&](int32_t i) { clicked.push_back(pad.CommonButtons().Key(i)); };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    pad.Refresh();
    desk.PumpUntilIdle();

    // Finds the middle of a button on the screen. The position is read back from the frame, not
    // taken from the numbers given to AddButtonEx, so it works for either band. The width and
    // height come in twips: the save button's 1050 by 900 make 70 by 60 pixels, so its middle is
    // 35 right and 30 down from its corner.
    auto screenOf = [&](int32_t i) {
        const RECT r{b.AbsoluteLeftByPixel(i), b.AbsoluteTopByPixel(i),
                     b.AbsoluteLeftByPixel(i) + static_cast<int32_t>(b.Width(i) / 15),
                     b.AbsoluteTopByPixel(i) + static_cast<int32_t>(b.Height(i) / 15)};
        POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(pad.hWnd(), &mid);
        return mid;
    };
    const POINT s = screenOf(save);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(s.x), std::to_string(s.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !clicked.empty(); }, 8000ms));
    // Comparing the whole list also proves that one click raised the event once.
    EXPECT_EQ(clicked, std::vector<std::u16string>{u"SaveProc"});

    const POINT t = screenOf(tax);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(t.x), std::to_string(t.y)}));
    ASSERT_TRUE(desk.PumpUntil([&] { return pad.ToolTipShown() && pad.CurrentToolTip(); }, 8000ms));
    EXPECT_EQ(pad.CurrentToolTip()->Description(), u"本单元的税金合计");
    HWND tip = pad.CurrentToolTip()->hWnd();
    // The tip object can exist before its window is on the screen, and the screenshot needs the
    // window.
    EXPECT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("pad_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

class PadTipDesktop : public ::testing::TestWithParam<bool> {};

// Runs once on a bare display and once with a window manager. The tip must be up before the click,
// and it is looked for again while the box stands, after enough time for a new tip to have come
// up.
TEST_P(PadTipDesktop, TheTipOfAButtonGoesWhenAClickOnItOpensAModalBox) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()}))
        GTEST_SKIP() << "No desktop for the pad frame test: " << desk.Why();
    std::shared_ptr<container::Form> form;
    UltoPad& pad = PadForm(form);
    CommonButtons& b = pad.CommonButtons();
    const int32_t white = RGB(232, 236, 248);
    const int32_t saveAs =
        b.AddButtonEx(u"SaveAs", u"另存", u"Caption", 0, 0, 180, 600, 1050, 900, white, RGB(70, 80, 112));
    b.SetTipText(saveAs, u"另存为新文件");
    // Asks for a window that can be seen, not just for the frame's own flag, so a tip left behind
    // on the screen would count.
    auto TipShows = [&] {
        return pad.ToolTipShown() && pad.CurrentToolTip() && IsWindowVisible(pad.CurrentToolTip()->hWnd());
    };
    HWND box{};
    // Starts as true so that the last check fails if the box never came and the look was never
    // taken.
    bool tipOverTheBox = true, boxSeen = false;
    // Each run saves a picture under its own name, so the second does not overwrite the first.
    std::string shot = std::string("pad_tip_modal_") + (GetParam() ? "openbox" : "bare") + ".png";
    pad.Events().CommonButtonClick = [&](int32_t) {
        // The box stands while the pointer rests on the button, moved a pixel
        // as a hand does, until three hover times have passed since.
        testsupport::InputScript script;
        UINT hover = 0;
        // Reads the hover time of the system in use, so the wait below fits it: at 400 ms the look
        // comes after more than 1200 ms.
        SystemParametersInfoUser(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
        std::chrono::steady_clock::time_point moved;
        script.ThenWhen(
            [&] {
                // The box has no handle to ask for, so it is recognised as the active, visible
                // window that is not the form.
                box = GetActiveWindow();
                return box && box != form->hWnd() && IsWindowVisible(box);
            },
            [&] {
                desk.Xdotool({"mousemove_relative", "--", "1", "0"});
                // The wait is counted from this move, because a moved pointer starts a new hover.
                moved = std::chrono::steady_clock::now();
            });
        script.ThenWhen([&] { return std::chrono::steady_clock::now() - moved > 3 * std::chrono::milliseconds(hover); },
                        [&] {
                            boxSeen = true;
                            tipOverTheBox = TipShows();
                            EXPECT_TRUE(desk.SaveScreenshot(shot));
                            // Posted, not sent, so that the step ends first and the box's own
                            // message loop then closes it. After that RunMessageBoxWindow returns
                            // and the click event ends.
                            PostMessageW(box, WM_CLOSE, 0, 0);
                        });
        controls::MessageBoxRequest request;
        request.owner = form->hWnd();
        request.caption = u"另存";
        request.text = u"另存为新文件？";
        controls::RunMessageBoxWindow(request);
    };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    pad.Refresh();
    desk.PumpUntilIdle();

    // Dividing twips by 30 gives half the size in pixels: 1050 / 30 = 35 and 900 / 30 = 30, the
    // middle of the button.
    POINT at{b.AbsoluteLeftByPixel(saveAs) + static_cast<int32_t>(b.Width(saveAs) / 30),
             b.AbsoluteTopByPixel(saveAs) + static_cast<int32_t>(b.Height(saveAs) / 30)};
    ClientToScreen(pad.hWnd(), &at);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}));
    ASSERT_TRUE(desk.PumpUntil([&] { return pad.ToolTipShown() && pad.CurrentToolTip(); }, 8000ms));
    // Waits for the tip to be truly visible before the click, so that its absence later means it
    // was taken away.
    ASSERT_TRUE(desk.PumpUntil(TipShows, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"click", "1"}));
    // Waiting for the step to have run keeps the next check from reading the starting value.
    EXPECT_TRUE(desk.PumpUntil([&] { return boxSeen; }, 8000ms));
    EXPECT_FALSE(tipOverTheBox);
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Desktops, PadTipDesktop, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Openbox" : "Bare"); });

} // namespace
} // namespace tavorin::testing
