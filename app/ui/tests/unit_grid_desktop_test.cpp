// The grid behind the unit tabs on a real desktop (Xvfb with the SDL
// backend): a grid made by name on a form shows a project through its
// session; a real click on a sheet tab switches the unit, a click on the
// vertical bar's arrow and a drag of its thumb scroll the rows. A screenshot
// is left beside the test (appui_unit_grid_desktop.png). Cells copied from a
// spreadsheet (TAB and LF, put on the X clipboard by xclip) and pasted with a
// real Ctrl+V land as price rows, and a real typed digit on the active cell
// opens its editor with that digit (appui_unit_grid_desktop_paste.png). A
// click on a combo cell's button drops the list of the column's values.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/ui/tests/SampleProject.h"
#include "gridlib/Tavorin.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Form.h"
#include "testing/ControlDriver.h"
#include "testing/Desktop.h"
#include "testing/GridForm.h"

namespace ferlan {
namespace {

using namespace std::chrono_literals;
using tavorin::Ramora;

using testsupport::ScreenPoint;

std::string N(int v) {
    return std::to_string(v);
}

// A form with a tabbed grid made by name.
std::shared_ptr<container::Form> GridForm(const std::u16string& caption) {
    auto form = testsupport::GridForm(caption, {1500, 1500, 9600, 5400});
    testsupport::AddGrid(*form, u"grid", {150, 150, 9000, 4500}).SetTabStyle(true);
    return form;
}

class UnitGridDesktop : public test::FolderTest {};

TEST_F(UnitGridDesktop, AClickOnATabSwitchesTheUnitAndTheVerticalBarScrollsTheRows) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the unit grid test: " << desk.Why();
    tavorin::mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    auto form = GridForm(u"Ferlan units");
    auto& grid = static_cast<Ramora&>(form->Controls().Item(u"grid"));
    UnitGrid adapter(grid);
    {
        test::SampleProject project(adapter);
        project.AddManyRows(40);
        form->Show();
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
        project.Show();
        grid.Refresh();
        desk.PumpUntilIdle();
        tavorin::SuperNodes& nodes = *grid.MainNodes();
        ASSERT_EQ(nodes.Count(), 42);
        ASSERT_EQ(grid.SelectedTabIndex(), 1);

        // The vertical bar's arrow down: one row.
        tavorin::SuperScrollBar& vert = *grid.MainScrollBars()->VertScrollBar();
        ASSERT_TRUE(grid.MainVertScrollBarVisible());
        const RECT arrow = vert.BarState().SecondArrowRect;
        const POINT a = ScreenPoint(vert.hWnd(), (arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(a.x), N(a.y), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return nodes.ScrollY() >= 1; }, 8000ms)) << "the arrow scrolls the rows";
        const int32_t afterArrow = nodes.ScrollY();
        // A drag of the thumb down the track.
        desk.PumpUntilIdle();
        const RECT thumb = vert.BarState().ThumbRect;
        const POINT t = ScreenPoint(vert.hWnd(), (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(t.x), N(t.y), "mousedown", "1"}));
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(t.x), N(t.y + 40)}));
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(t.x), N(t.y + 80), "mouseup", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return nodes.ScrollY() > afterArrow + 2; }, 8000ms))
            << "the thumb drag scrolls the rows, at " << nodes.ScrollY();
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("appui_unit_grid_desktop.png"));

        // A click on the second sheet tab shows the other unit.
        tavorin::SuperScrollBar& horz = *grid.MainHorzScrollBar();
        int32_t l = 0, tp = 0, r = 0, b = 0;
        horz.GetTabRect(2, l, tp, r, b);
        ASSERT_GT(r, l) << "the second tab is drawn";
        const POINT tab = ScreenPoint(horz.hWnd(), (l + r) / 2, (tp + b) / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(tab.x), N(tab.y), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return nodes.Count() == 3; }, 8000ms)) << "the unit's rows";
        EXPECT_EQ(grid.SelectedTabIndex(), 2);
        EXPECT_EQ(nodes.Node_Key(1), u"A");
        EXPECT_EQ(project.Session().GetCurrentCCKey(), project.unit);
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("appui_unit_grid_desktop_tab.png"));
        adapter.Disconnect();
    }
    form->Unload();
    desk.PumpUntilIdle();
}

TEST_F(UnitGridDesktop, SpreadsheetCellsPastedWithCtrlVLandAsRowsAndATypedDigitOpensTheEditor) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the unit grid test: " << desk.Why();
    if (testsupport::FindProgram("xclip").empty())
        GTEST_SKIP() << "xclip is not installed";
    tavorin::mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    auto form = GridForm(u"Ferlan paste");
    auto& grid = static_cast<Ramora&>(form->Controls().Item(u"grid"));
    UnitGrid adapter(grid);
    {
        test::SampleProject project(adapter);
        project.Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {project.unit});
        form->Show();
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
        project.Show();
        grid.Refresh();
        desk.PumpUntilIdle();
        tavorin::SuperNodes& nodes = *grid.MainNodes();
        ASSERT_EQ(nodes.Count(), 3);
        const int32_t price = nodes.GetColIndexByColKey(u"CurrentPrice", 1);
        const auto cell = [&](int32_t row) { return nodes.SubItem_Text(row, price); };

        // The price cell of the first row is the active cell; the grid has the focus.
        nodes.SetNode_Selected(1, true);
        grid.SetActiveColIndex(price);
        ::SetFocus(grid.hWnd());
        grid.Refresh();
        desk.PumpUntilIdle();
        ASSERT_TRUE(desk.Shell("printf '112\\n90\\n77\\n' | xclip -selection clipboard -i"));
        ASSERT_TRUE(desk.Xdotool({"key", "--delay", "80", "ctrl+v"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return cell(1) == u"112" && cell(2) == u"90" && cell(3) == u"77"; },
                                   8000ms))
            << "the three rows, at " << std::string(cell(1).begin(), cell(1).end());
        EXPECT_EQ(project.Conn().ExecuteScalar(u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='B'").AsDouble(),
                  90);
        EXPECT_EQ(nodes.SubItem_Text(1, nodes.GetColIndexByColKey(u"Percent", 1)), u"+12");

        // A digit typed on the active cell opens its editor with that digit.
        nodes.SetNode_Selected(3, true);
        grid.SetActiveColIndex(price);
        ::SetFocus(grid.hWnd());
        desk.PumpUntilIdle();
        ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "5"}));
        tavorin::cText& box = grid.cTxt();
        ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible() && box.Text() == u"5"; }, 8000ms));
        EXPECT_EQ(grid.EdittingNode()->Index(), 3);
        EXPECT_EQ(grid.EdittingColIndex(), price);
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("appui_unit_grid_desktop_paste.png"));
        grid.NotifyEdittingDone(false, true);
        adapter.Disconnect();
    }
    form->Unload();
    desk.PumpUntilIdle();
}

// A real click on the button of a selected 供应方式 cell opens the cell's
// editor with its list of "自购" and "甲供" dropped; Down and Enter in the list
// choose "甲供" and Enter stores it (appui_unit_grid_desktop_combo*.png).
class UnitGridComboDesktop : public test::FolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnitGridComboDesktop, AClickOnAComboCellsButtonDropsTheColumnsValues) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()}))
        GTEST_SKIP() << "No desktop for the unit grid test: " << desk.Why();
    tavorin::mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    auto form = GridForm(u"Ferlan combo cells");
    auto& grid = static_cast<Ramora&>(form->Controls().Item(u"grid"));
    UnitGrid adapter(grid);
    {
        test::SampleProject project(adapter);
        project.Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {project.unit});
        form->Show();
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
        project.Show();
        grid.Refresh();
        desk.PumpUntilIdle();
        tavorin::SuperNodes& nodes = *grid.MainNodes();
        const int32_t method = nodes.GetColIndexByColKey(u"ProvideMethod", 1);
        int32_t border = 0;
        grid.EnsureColVisible(nodes, method, true, border);
        desk.PumpUntilIdle();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid.GetSubItemRect(nodes, 1, method, x1, y1, x2, y2);
        const POINT cell = ScreenPoint(grid.hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(cell.x), N(cell.y), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return nodes.Node_Selected(1); }, 5000ms));
        desk.PumpUntilIdle();
        const POINT button = ScreenPoint(grid.hWnd(), x2 - 4, (y1 + y2) / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", N(button.x), N(button.y), "click", "1"}));
        tavorin::XPCombox& editor = grid.cCbo();
        ASSERT_TRUE(desk.PumpUntil(
            [&] { return editor.Visible() && tavorin::mdlCellEditors::ListDropped(editor.Combo1()); }, 5000ms))
            << "the button opens the editor with its list";
        EXPECT_EQ(testsupport::ComboItems(editor.Combo1().hWnd()), (std::vector<std::u16string>{u"自购", u"甲供"}));
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot(GetParam() ? "appui_unit_grid_desktop_combo_wm.png"
                                                   : "appui_unit_grid_desktop_combo.png"));
        HWND list = testsupport::ComboList(editor.Combo1().hWnd());
        // Down from no highlight (or from "自购") to "甲供".
        const auto highlight = [&] { return SendMessageW(list, LB_GETCURSEL, 0, 0); };
        for (int presses = 0; presses < 2 && highlight() != 1; ++presses) {
            const LRESULT before = highlight();
            ASSERT_TRUE(desk.Xdotool({"key", "Down"}));
            ASSERT_TRUE(desk.PumpUntil([&] { return highlight() != before; }, 5000ms)) << "Down moves in the list";
        }
        ASSERT_EQ(highlight(), 1);
        ASSERT_TRUE(desk.Xdotool({"key", "--delay", "80", "Return", "Return"}));
        EXPECT_TRUE(desk.PumpUntil([&] { return nodes.SubItem_Text(1, method) == u"甲供"; }, 8000ms))
            << "the chosen value is stored";
        adapter.Disconnect();
    }
    form->Unload();
    desk.PumpUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, UnitGridComboDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("Bare");
                         });

} // namespace
} // namespace ferlan
