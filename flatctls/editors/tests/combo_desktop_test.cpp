// An information-price dialog with an area combo box and a Unicode unit-name
// box on a real desktop (Xvfb with the SDL backend), driven with xdotool as
// its user would: a click on the drop button opens the list of ten areas
// under the box, a click on its third row chooses that area and closes the
// list with the drop button released, and Chinese typed into the unit box
// shows there (editors_combo_open.png and editors_combo.png beside the test).
// A search box shows its search button, and the keys of an open list are the
// list's.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBox.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/Text.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"
#include "testing/ControlDriver.h"
#include "testing/Desktop.h"
#include "unictls/UniTextBox.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

container::PropertyBag AreaSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"Style", int32_t{1});
    bag.WriteProperty(u"Text", std::u16string());
    bag.WriteProperty(u"Tip", std::u16string(u"地区 "));
    bag.WriteProperty(u"NoBorderShadeLine", true);
    bag.WriteProperty(u"FlexControlHeight", true);
    bag.WriteProperty(u"OmitMouseEnter", true);
    return bag;
}

container::PropertyBag UnitSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"Tip", std::u16string(u"单元名称 "));
    bag.WriteProperty(u"Text", std::u16string());
    bag.WriteProperty(u"MaxLength", int32_t{16});
    bag.WriteProperty(u"NoBorderShadeLine", true);
    bag.WriteProperty(u"Heightened", true);
    bag.WriteProperty(u"ForeColor", int32_t{0});
    return bag;
}

class frmInfoPrice : public container::Form {
public:
    container::PropertyBag areaBag = AreaSettings();
    container::PropertyBag unitBag = UnitSettings();
    xAComboxA& cboArea = Controls().Add<xAComboxA>(u"cboArea", {450, 450, 3600, 375}, &areaBag);
    xATextBox& txtUnit = Controls().Add<xATextBox>(u"txtUnit", {450, 1050, 3600, 375}, &unitBag);

    frmInfoPrice() {
        SetCaption(u"Ferlan 信息价");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 4800, 5400);
        for (const char16_t* area :
             {u"北京", u"天津", u"上海", u"重庆", u"河北", u"山西", u"辽宁", u"吉林", u"江苏", u"浙江"}) {
            cboArea.AddItem(area);
        }
    }
};

using testsupport::ScreenPoint;

bool Click(testsupport::DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

TEST(ComboDesktop, ARealUserChoosesAnAreaAndTypesAUnitName) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the combo test: " << desk.Why();
    }
    ThemeScope theme(u"ZARAR");
    auto form = std::make_shared<frmInfoPrice>();
    int clicks = 0;
    form->cboArea.Click = [&] { ++clicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    container::ComboBox& combo = form->cboArea.Combo1();
    auto dropped = [&] { return tavorin::mdlCellEditors::ListDropped(combo); };

    // A click on the drop button opens the list under the box.
    HWND drop = form->cboArea.Down1().hWnd();
    RECT button{};
    GetClientRect(drop, &button);
    ASSERT_TRUE(Click(desk, ScreenPoint(drop, button.right / 2, button.bottom / 2)));
    ASSERT_TRUE(desk.PumpUntil(dropped, 5000ms));
    HWND list = testsupport::ComboList(combo.hWnd());
    ASSERT_TRUE(list);
    RECT box{}, listRect{};
    GetWindowRect(form->cboArea.hWnd(), &box);
    GetWindowRect(list, &listRect);
    EXPECT_GE(listRect.top, box.bottom - 2) << "the list drops below the box";
    EXPECT_GT(listRect.left, box.left) << "after the tip";
    EXPECT_EQ(SendMessageW(combo.hWnd(), CB_GETCOUNT, 0, 0), 10);
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_combo_open.png"));

    // A click on the third row chooses it and closes the list.
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    const auto h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_TRUE(Click(desk, ScreenPoint(list, 10, 1 + 2 * h + h / 2)));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->cboArea.Text() == u"上海"; }, 5000ms))
        << base::Utf16ToUtf8(form->cboArea.Text());
    EXPECT_TRUE(desk.PumpUntil([&] { return !dropped(); }, 5000ms));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->cboArea.ListIndex(), 2);
    EXPECT_EQ(form->cboArea.lbl().Caption(), u"上海");
    EXPECT_TRUE(desk.PumpUntil([&] { return form->cboArea.Down1().State() == 0; }, 5000ms))
        << "the drop button is released when the list closes";

    // Typed Chinese arrives in the Unicode box.
    HWND edit = form->txtUnit.hEditWnd();
    RECT inner{};
    GetClientRect(edit, &inner);
    ASSERT_TRUE(Click(desk, ScreenPoint(edit, inner.right / 2, inner.bottom / 2)));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == form->txtUnit.hEditWnd(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "材"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->txtUnit.Text() == u"材"; }, 5000ms))
        << base::Utf16ToUtf8(form->txtUnit.Text());
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_combo.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

// A press on the list-only box dragged over its list and released on the
// desktop outside the window keeps the list open; the next click on the drop
// button closes it, the click after that focuses the unit box, and typed text
// arrives there.
class ComboDragDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(ComboDragDesktop, TheClicksAfterADragOutOfTheWindowLandWhereTheyAreAimed) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()})) {
        GTEST_SKIP() << "No desktop for the combo test: " << desk.Why();
    }
    ThemeScope theme(u"ZARAR");
    auto form = std::make_shared<frmInfoPrice>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    container::ComboBox& combo = form->cboArea.Combo1();
    auto dropped = [&] { return tavorin::mdlCellEditors::ListDropped(combo); };
    const auto N = [](int v) { return std::to_string(v); };
    RECT box{}, window{};
    GetWindowRect(form->cboArea.hWnd(), &box);
    GetWindowRect(form->hWnd(), &window);
    // On the chosen text, between the tip and the drop button.
    ASSERT_TRUE(desk.Xdotool(
        {"mousemove", N(box.left + box.Width() / 2), N(box.top + box.Height() / 2), "mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil(dropped, 5000ms));
    RECT rows{};
    GetWindowRect(testsupport::ComboList(combo.hWnd()), &rows);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(rows.left + 20), N(rows.top + 12), "mousemove",
                              N(rows.left + 20), N(rows.bottom + 5), "mousemove", N(window.right + 100),
                              N(window.bottom + 50), "mouseup", "1"}));
    desk.PumpUntilIdle();
    EXPECT_TRUE(dropped()) << "a release away from the rows keeps the list";

    HWND drop = form->cboArea.Down1().hWnd();
    RECT button{};
    GetClientRect(drop, &button);
    ASSERT_TRUE(Click(desk, ScreenPoint(drop, button.right / 2, button.bottom / 2)));
    EXPECT_TRUE(desk.PumpUntil([&] { return !dropped(); }, 5000ms))
        << "the click on the drop button closes it";
    desk.PumpUntilIdle();
    EXPECT_EQ(form->cboArea.ListIndex(), -1);
    HWND edit = form->txtUnit.hEditWnd();
    RECT inner{};
    GetClientRect(edit, &inner);
    ASSERT_TRUE(Click(desk, ScreenPoint(edit, inner.right / 2, inner.bottom / 2)));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 5000ms)) << "the next click is the box's";
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", "m3"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->txtUnit.Text() == u"m3"; }, 5000ms))
        << base::Utf16ToUtf8(form->txtUnit.Text());
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot(GetParam() ? "editors_combo_drag_wm.png" : "editors_combo_drag.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ComboDragDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("Bare");
                         });

// A search box and a printer box as the price browser and the print dialog
// have them.
class frmSearch : public container::Form {
public:
    container::PropertyBag searchBag = SearchSettings();
    container::PropertyBag printerBag = AreaSettings();
    xAComboxA& cboSearch = Controls().Add<xAComboxA>(u"cboSearch", {450, 450, 3600, 375}, &searchBag);
    xAComboxA& cboPrinter = Controls().Add<xAComboxA>(u"cboPrinter", {450, 1050, 3600, 375}, &printerBag);
    container::PropertyBag unitBag = UnitSettings();
    xATextBox& txtCopies = Controls().Add<xATextBox>(u"txtCopies", {450, 1650, 3600, 375}, &unitBag);

    frmSearch() {
        SetCaption(u"Ferlan 搜索");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 4800, 5400);
        for (const char16_t* row : {u"水泥", u"钢筋", u"砂石"}) {
            cboSearch.AddItem(row);
        }
        for (const char16_t* row : {u"PDF", u"打印机一", u"打印机二"}) {
            cboPrinter.AddItem(row);
        }
    }

    static container::PropertyBag SearchSettings() {
        container::PropertyBag bag;
        bag.WriteProperty(u"Text", std::u16string());
        bag.WriteProperty(u"Tip", std::u16string(u"搜索材料 "));
        bag.WriteProperty(u"HideDropDownButton", true);
        bag.WriteProperty(u"SearchButton", true);
        bag.WriteProperty(u"NoBorderShadeLine", true);
        bag.WriteProperty(u"FlexControlHeight", true);
        bag.WriteProperty(u"OmitMouseEnter", true);
        return bag;
    }
};

// A real user types into the search box, sees the search button and clicks
// it, opens the history with F4 and closes it with Escape; in the printer box
// an open list follows Down and Enter (the focus stays there), F4 opens it
// again and Escape closes it (editors_search*.png, editors_printer_keys*.png
// beside the test).
class ComboKeysDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(ComboKeysDesktop, TypingTheSearchButtonAndTheKeysOfAnOpenList) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()})) {
        GTEST_SKIP() << "No desktop for the combo test: " << desk.Why();
    }
    const std::string wm = GetParam() ? "_wm" : "";
    ThemeScope theme(u"ZARAR");
    auto form = std::make_shared<frmSearch>();
    int searches = 0, printerClicks = 0;
    form->cboSearch.SearchButtonClick = [&] { ++searches; };
    form->cboPrinter.Click = [&] { ++printerClicks; };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();

    xAComboxA& search = form->cboSearch;
    HWND edit = search.Text1().hWnd();
    RECT inner{};
    GetClientRect(edit, &inner);
    ASSERT_TRUE(Click(desk, ScreenPoint(edit, inner.right / 2, inner.bottom / 2)));
    ASSERT_TRUE(desk.PumpUntil([&] { return IsChild(edit, GetFocus()) || GetFocus() == edit; }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "pvc"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return search.Text() == u"pvc"; }, 5000ms))
        << base::Utf16ToUtf8(search.Text());

    // The search button shows its glass and takes the click where it shows.
    HWND button = search.btnSearch().hWnd();
    RECT face{};
    GetClientRect(button, &face);
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_search" + wm + ".png"));
    std::unique_ptr<gdi::Bitmap> screen = desk.CaptureScreen();
    ASSERT_TRUE(screen);
    const POINT origin = ScreenPoint(button, 0, 0);
    int glass = 0;
    for (int y = 0; y < face.bottom; ++y) {
        for (int x = 0; x < face.right; ++x) {
            glass += (screen->GetPixel(origin.x + x, origin.y + y) & 0xFFFFFF) ==
                     (gdi::MakePixel(0, 70, 104, 150) & 0xFFFFFF);
        }
    }
    EXPECT_GT(glass, 20) << "the magnifying glass shows on the button";
    ASSERT_TRUE(Click(desk, ScreenPoint(button, face.right / 2, face.bottom / 2)));
    EXPECT_TRUE(desk.PumpUntil([&] { return searches == 1; }, 5000ms));

    // F4 opens the history, Escape closes it.
    auto open = [](xAComboxA& c) { return tavorin::mdlCellEditors::ListDropped(c.Combo1()); };
    search.Text1().SetFocus();
    ASSERT_TRUE(desk.Xdotool({"key", "F4"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return open(search); }, 5000ms)) << "F4 opens the history";
    ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !open(search); }, 5000ms)) << "Escape closes it";
    EXPECT_EQ(search.Text(), u"pvc");

    // A click on the printer box's text focuses it and opens its list, which
    // takes Down and Enter.
    xAComboxA& printer = form->cboPrinter;
    RECT box{};
    GetClientRect(printer.hWnd(), &box);
    ASSERT_TRUE(Click(desk, ScreenPoint(printer.hWnd(), box.right / 2, box.bottom / 2)));
    ASSERT_TRUE(desk.PumpUntil([&] { return open(printer); }, 5000ms));
    EXPECT_EQ(GetFocus(), printer.hWnd());
    HWND list = testsupport::ComboList(printer.Combo1().hWnd());
    ASSERT_TRUE(desk.Xdotool({"key", "--delay", "60", "Down", "Down", "Up", "Down"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }, 5000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_printer_keys" + wm + ".png"));
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !open(printer); }, 5000ms)) << "Enter chooses";
    EXPECT_EQ(printer.Text(), u"打印机一");
    EXPECT_EQ(printerClicks, 1);
    EXPECT_EQ(GetFocus(), printer.hWnd()) << "Enter in the list leaves the focus in the box";
    ASSERT_TRUE(desk.Xdotool({"key", "F4"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return open(printer); }, 5000ms)) << "F4 opens the printer list";
    ASSERT_TRUE(desk.Xdotool({"key", "--delay", "60", "Down", "Escape"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !open(printer); }, 5000ms));
    desk.PumpUntilIdle();
    EXPECT_EQ(printer.Text(), u"打印机一") << "Escape chooses nothing";
    EXPECT_EQ(GetFocus(), printer.hWnd());
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ComboKeysDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("Bare");
                         });

} // namespace
} // namespace quensel::testing

