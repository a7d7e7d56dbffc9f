// A list-only combo's list after a press dragged out of it and released
// elsewhere, on a real desktop (Xvfb with the SDL backend, with and without
// openbox): the next click on the arrow closes the list, the click after it
// reaches the button under the pointer, and typed text arrives. Real mouse
// and keys from xdotool; screenshots beside the test, with the list open after
// the drag and at the end (container_combo_drag_*.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/container/ComboBox.h"
#include "platform/container/Form.h"
#include "platform/container/TextBox.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/controls/Controls.h"
#include "testing/Desktop.h"

namespace {

class DragForm : public container::Form {
public:
    container::PropertyBag listStyle = [] {
        container::PropertyBag bag;
        bag.WriteProperty(u"Style", int16_t{container::vbComboDropdownList}, int16_t{0});
        bag.WriteProperty(u"Text", std::u16string(), u"x");
        return bag;
    }();
    container::ComboBox& list =
        Controls().Add<container::ComboBox>(u"cboList", {300, 300, 2400, 1995}, &listStyle);
    container::TextBox& name = Controls().Add<container::TextBox>(u"txtName", {300, 2700, 2400, 330});
    containertest::ProbeControl& ok =
        Controls().Add<containertest::ProbeControl>(u"cmdOK", {3300, 300, 1100, 400});

    DragForm() {
        SetCaption(u"Ferlan drag");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(230, 230, 236));
        Move(1500, 1500, 5000, 3800);
        for (const char16_t* s : {u"钢筋", u"水泥", u"砂", u"石子", u"沥青"}) {
            list.AddItem(s);
        }
        ok.SetCaption(u"确定");
    }
};

// Where the dragged press starts: on the combo's arrow (which drops the
// list), or on a row of the list dropped by a click before.
enum class From { Arrow, Row };
// Where it is released: over the form below the list, over another control,
// or outside the form's window (over the desktop).
enum class To { Form, Button, Desktop };

struct Case {
    const char* name;
    From from;
    To to;
    bool windowManager;
    // The click on the arrow follows the release within one xdotool run.
    bool clickAtOnce = false;
};

class ComboDragDesktop : public ::testing::TestWithParam<Case> {};

TEST_P(ComboDragDesktop, TheClicksAfterTheDragLandWhereTheyAreAimed) {
    const Case& c = GetParam();
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = c.windowManager})) {
        GTEST_SKIP() << "No desktop for the combo drag test: " << desk.Why();
    }
    auto form = std::make_shared<DragForm>();
    int oks = 0;
    form->ok.Click = [&] { ++oks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    const auto N = [](int v) { return std::to_string(v); };
    HWND combo = form->list.hWnd();
    const auto dropped = [&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    RECT box, button, window, text;
    GetWindowRect(combo, &box);
    GetWindowRect(form->ok.hWnd(), &button);
    GetWindowRect(form->hWnd(), &window);
    GetWindowRect(form->name.hWnd(), &text);
    const POINT arrow{box.right - 6, box.top + box.Height() / 2};

    if (c.from == From::Arrow) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(arrow.x), N(arrow.y), "mousedown", "1"}));
        ASSERT_TRUE(desk.PumpUntil(dropped));
    } else {
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(arrow.x), N(arrow.y), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil(dropped));
        desk.PumpUntilIdle();
    }
    RECT rows{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&rows));
    if (c.from == From::Row) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(rows.left + 20), N(rows.top + 12), "mousedown", "1"}));
        desk.PumpUntilIdle();
    }
    const POINT end = c.to == To::Form     ? POINT{rows.right + 40, rows.bottom + 10}
                      : c.to == To::Button ? POINT{button.left + 20, button.top + 10}
                                           : POINT{window.right + 150, window.bottom + 120};
    // Over the rows, out of the list below it, and on to the end.
    std::vector<std::string> drag{"mousemove",
                                  N(rows.left + 20),
                                  N(rows.top + 12),
                                  "mousemove",
                                  N(rows.left + 25),
                                  N(rows.bottom + 5),
                                  "mousemove",
                                  N(end.x),
                                  N(end.y),
                                  "mouseup",
                                  "1"};
    const std::vector<std::string> click{"mousemove", N(arrow.x), N(arrow.y), "click", "1"};
    if (c.clickAtOnce) {
        drag.insert(drag.end(), click.begin(), click.end());
        ASSERT_TRUE(desk.Xdotool(drag));
    } else {
        ASSERT_TRUE(desk.Xdotool(drag));
        desk.PumpUntilIdle();
        EXPECT_TRUE(dropped()) << "a release away from the rows keeps the list";
        EXPECT_TRUE(desk.SaveScreenshot(std::string("container_combo_drag_") + c.name + "_open.png"));
        ASSERT_TRUE(desk.Xdotool(click));
    }
    EXPECT_TRUE(desk.PumpUntil([&] { return !dropped(); })) << "the click on the arrow closes the list";
    desk.PumpUntilIdle();
    EXPECT_EQ(form->list.ListIndex(), -1) << "nothing was chosen";

    ASSERT_TRUE(desk.Xdotool({"mousemove", N(button.left + 20), N(button.top + 10), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return oks == 1; })) << "the next click is the button's";
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(text.left + 20), N(text.top + 8), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return IsChild(form->name.hWnd(), GetFocus()) != FALSE; }));
    desk.PumpUntilIdle();
    form->name.SetText(u"");
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", "abc12"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->name.Text() == u"abc12"; }));
    desk.PumpUntilIdle();
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(desk.SaveScreenshot(std::string("container_combo_drag_") + c.name + ".png"));
    form->Unload();
    desk.PumpUntilIdle();
}

constexpr Case kCases[] = {
    {"ArrowToForm", From::Arrow, To::Form, false},
    {"ArrowToButton", From::Arrow, To::Button, false},
    {"ArrowToDesktop", From::Arrow, To::Desktop, false},
    {"RowToForm", From::Row, To::Form, false},
    {"RowToButton", From::Row, To::Button, false},
    {"RowToDesktop", From::Row, To::Desktop, false},
    {"ArrowToFormWm", From::Arrow, To::Form, true},
    {"ArrowToButtonWm", From::Arrow, To::Button, true},
    {"ArrowToDesktopWm", From::Arrow, To::Desktop, true},
    {"RowToFormWm", From::Row, To::Form, true},
    {"RowToButtonWm", From::Row, To::Button, true},
    {"RowToDesktopWm", From::Row, To::Desktop, true},
    {"ArrowToDesktopClickAtOnce", From::Arrow, To::Desktop, false, true},
    {"RowToDesktopClickAtOnceWm", From::Row, To::Desktop, true, true},
};

INSTANTIATE_TEST_SUITE_P(Drags, ComboDragDesktop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
