// The text editor on a real desktop: Xvfb with the SDL backend, a click from
// xdotool into the editor, typed digits, and Enter ending the edit with the
// typed value, as the tree grid ends one. The form also shows a combo-box
// editor and a date editor; the screenshot (cell_editors_desktop.png beside the
// test) shows the three with the typed digits. Real clicks on the date
// editor's parts open their lists one after the other.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "gridlib/services/ColorDown.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xDate.h"
#include "platform/container/Form.h"
#include "platform/container/ScaleUnits.h"
#include "testing/ControlDriver.h"
#include "testing/Desktop.h"
#include "unictls/UniTextBox.h"

namespace {

using namespace std::chrono_literals;

const container::PropertyBag& EmptyBag() {
    static const container::PropertyBag bag;
    return bag;
}

class EditorForm : public container::Form {
public:
    tavorin::cText& editor = Controls().Add<tavorin::cText>(u"cTxt", {300, 300, 3000, 360}, &EmptyBag());
    tavorin::XPCombox& list = Controls().Add<tavorin::XPCombox>(u"cList", {300, 900, 3000, 360}, &EmptyBag());
    tavorin::xDate& date = Controls().Add<tavorin::xDate>(u"xDate", {300, 1500, 3000, 360}, &EmptyBag());

    EditorForm() {
        SetCaption(u"单元格编辑");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(236, 238, 244));
        Move(1500, 1500, 3900, 2700);
        editor.SetText(u"");
        editor.SetTip(u"元/吨");
        editor.Move(300, 300, 3000, 375); // the tip takes its place at a resize
        list.SetStyle(1);
        list.AddItem(u"甲供");
        list.AddItem(u"自购");
        list.SetText(u"自购");
        date.SetCurrentDate(u"2015-12-06");
    }
};

std::string N(int v) {
    return std::to_string(v);
}

TEST(CellEditorsDesktop, TypedDigitsReachTheTextEditorAndEnterEndsTheEditWithThem) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the cell editor test: " << desk.Why();
    }
    auto form = std::make_shared<EditorForm>();
    std::u16string committed;
    bool ended = false;
    form->editor.KeyPress = [&](int16_t& keyAscii) {
        if (keyAscii == 13) {
            committed = form->editor.Text();
            ended = true;
            form->editor.SetVisible(false);
        }
    };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    HWND edit = form->editor.Text1().hEditWnd();
    POINT inside{10, 8};
    ClientToScreen(edit, &inside);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "1234.5"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->editor.Text() == u"1234.5"; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("cell_editors_desktop.png"));

    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return ended; }, 8000ms));
    EXPECT_EQ(committed, u"1234.5");
    EXPECT_FALSE(IsWindowVisible(form->editor.hWnd()));
    form->Unload();
    desk.PumpUntilIdle();
}

// Real Tab keys go from the text editor to the combo editor and on to the
// date editor: the combo's drop button is no stop of its own.
TEST(CellEditorsDesktop, TabGoesFromEditorToEditorPastTheComboButton) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the cell editor test: " << desk.Why();
    }
    auto form = std::make_shared<EditorForm>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    HWND edit = form->editor.Text1().hEditWnd();
    POINT inside{10, 8};
    ClientToScreen(edit, &inside);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));
    auto within = [](const container::Control& c) {
        HWND focus = GetFocus();
        return focus && (focus == c.hWnd() || IsChild(c.hWnd(), focus));
    };
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return within(form->list) && !within(form->list.Down1()); }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return within(form->date); }, 8000ms)) << "the combo's button took the Tab";
    form->Unload();
    desk.PumpUntilIdle();
}

// Real clicks on the date editor's parts: the month part opens its list and
// focuses the editor, a click in the list chooses "02", and the next click,
// on the year, opens the year's list (cell_editors_date_desktop.png).
TEST(CellEditorsDesktop, AClickOnADatePartAfterAChoiceOpensThatPartsList) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the cell editor test: " << desk.Why();
    }
    auto form = std::make_shared<EditorForm>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    tavorin::xDate& date = form->date;
    auto dropped = [](const container::ComboBox& c) {
        return SendMessageW(c.hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0;
    };
    auto clickOn = [&](HWND window, POINT at) {
        ClientToScreen(window, &at);
        return desk.Xdotool({"mousemove", N(at.x), N(at.y), "click", "1"});
    };
    auto middle = [](const container::Control& c) {
        return POINT{container::TwipsToPixels(c.Left() + c.Width() / 2, container::Axis::X),
                     container::TwipsToPixels(c.Top() + c.Height() / 2, container::Axis::Y)};
    };

    ASSERT_TRUE(clickOn(date.hWnd(), middle(date.lblM())));
    ASSERT_TRUE(desk.PumpUntil([&] { return dropped(date.cboM()); }, 8000ms));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == date.hWnd(); }, 8000ms)) << "the editor has the focus";

    HWND list = testsupport::ComboList(date.cboM().hWnd());
    ASSERT_TRUE(list);
    const auto row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    ASSERT_TRUE(clickOn(list, POINT{6, 1 + (1 - top) * row + row / 2})); // "02"
    ASSERT_TRUE(desk.PumpUntil([&] { return !dropped(date.cboM()) && date.lblM().Caption() == u"02"; }, 8000ms));

    ASSERT_TRUE(clickOn(date.hWnd(), middle(date.lblY())));
    EXPECT_TRUE(desk.PumpUntil([&] { return dropped(date.cboY()); }, 8000ms));
    EXPECT_FALSE(dropped(date.cboM())) << "the month part kept the mouse";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("cell_editors_date_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
