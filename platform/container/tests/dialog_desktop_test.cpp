// A dialog of a label with an access key, a text box, two combos placed with
// their lists' height, and default and cancel buttons, on a real desktop
// (Xvfb with the SDL backend, with and without openbox): real clicks and keys
// from xdotool, and a screenshot beside the test (container_dialog*.png).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/container/ComboBox.h"
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/controls/Controls.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace {

using namespace std::chrono_literals;

constexpr COLORREF FormColour = RGB(230, 230, 236);

container::PropertyBag ComboStyle(int16_t style) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Style", style, int16_t{0});
    bag.WriteProperty(u"Text", std::u16string(), u"x");
    return bag;
}

class Dialog : public container::Form {
public:
    container::TextBox& name = Controls().Add<container::TextBox>(u"txtName", {300, 300, 2400, 330});
    container::Label& label = Controls().Add<container::Label>(u"lblFactor", {300, 800, 1200, 300});
    container::TextBox& factor = Controls().Add<container::TextBox>(u"txtFactor", {1600, 800, 1100, 330});
    // Placed with a list's height (133 pixels), as a designer places them.
    container::PropertyBag editStyle = ComboStyle(container::vbComboDropdown);
    container::PropertyBag listStyle = ComboStyle(container::vbComboDropdownList);
    container::ComboBox& edit = Controls().Add<container::ComboBox>(u"cboEdit", {300, 1300, 2400, 1995}, &editStyle);
    container::ComboBox& list = Controls().Add<container::ComboBox>(u"cboList", {3000, 1300, 2400, 1995}, &listStyle);
    containertest::ProbeControl& ok = Controls().Add<containertest::ProbeControl>(u"cmdOK", {3000, 300, 1100, 400});
    containertest::ProbeControl& cancel =
        Controls().Add<containertest::ProbeControl>(u"cmdCancel", {4300, 300, 1100, 400});

    Dialog() {
        SetCaption(u"Ferlan dialog");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(FormColour);
        Move(1500, 1500, 6000, 4200);
        label.SetCaption(u"系数(&X)");
        label.SetBackColor(FormColour);
        for (container::ComboBox* c : {&edit, &list}) {
            for (const char16_t* s : {u"钢筋", u"水泥", u"砂"}) {
                c->AddItem(s);
            }
        }
        ok.SetControlTraits(container::ControlTraits::DefaultCancel);
        cancel.SetControlTraits(container::ControlTraits::DefaultCancel);
        ok.SetDefault(true);
        cancel.SetCancel(true);
        ok.SetCaption(u"确定");
        cancel.SetCaption(u"取消");
    }
};

bool FocusedIn(container::Control& c) {
    return GetFocus() == c.hWnd() || IsChild(c.hWnd(), GetFocus());
}

class DialogDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(DialogDesktop, CombosLabelsAndTheDefaultAndCancelButtonsTakeRealInput) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()})) {
        GTEST_SKIP() << "No desktop for the dialog test: " << desk.Why();
    }
    auto form = std::make_shared<Dialog>();
    int oks = 0, cancels = 0, listClicks = 0, editClicks = 0;
    form->ok.Click = [&] { ++oks; };
    form->cancel.Click = [&] { ++cancels; };
    form->list.Click = [&] { ++listClicks; };
    form->edit.Click = [&] { ++editClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    const auto N = [](int v) { return std::to_string(v); };

    // The combos' windows are as tall as their boxes: the form shows below
    // them, and a real click there reaches neither.
    RECT box;
    GetWindowRect(form->list.hWnd(), &box);
    EXPECT_LT(box.Height(), 40);
    form->name.SetFocus();
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(box.left + 30), N(box.bottom + 25), "click", "1"}));
    desk.PumpUntilIdle();
    EXPECT_EQ(listClicks, 0);
    EXPECT_FALSE(FocusedIn(form->list));
    std::unique_ptr<gdi::Bitmap> shot;
    EXPECT_TRUE(desk.PumpUntil([&] {
        shot = desk.CaptureScreen();
        return shot && testsupport::Probe(*shot, box.left + 30, box.bottom + 25) == FormColour &&
               testsupport::Probe(*shot, box.left + 30, box.bottom + 60) == FormColour;
    })) << "no block of the combo's window under its box";

    // Esc with the list open closes the list, not the dialog; Down and Enter
    // choose the item, not the default button.
    for (container::ComboBox* c : {&form->list, &form->edit}) {
        SCOPED_TRACE(c == &form->list ? "list style" : "edit style");
        RECT r;
        GetWindowRect(c->hWnd(), &r);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(r.right - 6), N(r.top + r.Height() / 2), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return SendMessageW(c->hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return SendMessageW(c->hWnd(), CB_GETDROPPEDSTATE, 0, 0) == 0; }));
        desk.PumpUntilIdle();
        EXPECT_EQ(cancels, 0);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(r.right - 6), N(r.top + r.Height() / 2), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return SendMessageW(c->hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        ASSERT_TRUE(desk.Xdotool({"key", "Down", "Return"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return c->ListIndex() == 0; }));
        desk.PumpUntilIdle();
        EXPECT_FALSE(SendMessageW(c->hWnd(), CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(oks, 0);
    }
    EXPECT_EQ(listClicks, 1);
    EXPECT_EQ(editClicks, 1);
    // The list closed, Enter is the default button's.
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return oks == 1; }));

    // A press on the list-only combo dragged over its list and released
    // outside it leaves the list open; the next click on the arrow closes it,
    // and the click after that reaches the button under the pointer.
    {
        RECT r;
        GetWindowRect(form->list.hWnd(), &r);
        const int y = r.top + r.Height() / 2;
        const auto dropped = [&] { return SendMessageW(form->list.hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0; };
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(r.left + 20), N(y), "mousedown", "1"}));
        ASSERT_TRUE(desk.PumpUntil(dropped));
        RECT l{};
        SendMessageW(form->list.hWnd(), CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&l));
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(l.left + 20), N(l.top + 12), "mousemove", N(l.left + 20),
                                  N(l.bottom + 30), "mouseup", "1"}));
        desk.PumpUntilIdle();
        EXPECT_TRUE(dropped());
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(r.right - 6), N(y), "click", "1"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return !dropped(); })) << "the click on the arrow closes the list";
        desk.PumpUntilIdle();
        const int before = oks;
        RECT b;
        GetWindowRect(form->ok.hWnd(), &b);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(b.left + 20), N(b.top + 10), "click", "1"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return oks == before + 1; })) << "the next click is the button's";
    }

    // Alt and the label's underlined letter: the focus goes to the box after it.
    form->name.SetFocus();
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"key", "alt+x"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return FocusedIn(form->factor); }));
    desk.PumpUntilIdle();
    EXPECT_EQ(form->factor.Text(), u"txtFactor");
    EXPECT_TRUE(desk.SaveScreenshot(GetParam() ? "container_dialog_wm.png" : "container_dialog.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DialogDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("Bare");
                         });

} // namespace
