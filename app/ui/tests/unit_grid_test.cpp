// The project session over the real tree-grid, headless: the units become
// sheet tabs, a click on a tab shows that unit's rows, an edit committed in
// the grid's editor recomputes the row and the unit's totals, and deleting
// rows removes the grid's selected rows (one, or a block) — the results the
// core's tests get with their stand-in window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/tests/SampleProject.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Text.h"
#include "platform/display/Headless.h"
#include "testing/ControlDriver.h"
#include "testing/FakeContainer.h"

namespace ferlan {
namespace {

using ::testing::ElementsAre;
using tavorin::Ramora;
using tavorin::SuperNodes;

class UnitGridTest : public test::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        host->SetUserMode(true);
        grid = &host->Controls().Add<Ramora>(u"grid", {150, 150, 9000, 4500}, &empty);
        host->Show();
        headless.Pump();
        grid->SetTabStyle(true);
        adapter = std::make_unique<UnitGrid>(*grid);
        project = std::make_unique<test::SampleProject>(*adapter);
        grid->TabSelect = [this](int32_t) { ++tabEvents; };
    }
    void TearDown() override {
        adapter->Disconnect();
        project.reset();
        host->Unload();
        headless.Pump();
        FolderTest::TearDown();
    }
    SuperNodes& Nodes() { return *grid->MainNodes(); }
    std::vector<std::u16string> Keys() {
        std::vector<std::u16string> keys;
        for (int32_t i = 1; i <= Nodes().Count(); ++i)
            keys.push_back(Nodes().Node_Key(i));
        return keys;
    }
    // The unit's stored rows in their stored order.
    std::vector<std::u16string> StoredKeys() {
        std::vector<std::u16string> keys;
        db::Recordset r = project->Conn().OpenRecordset(
            u"SELECT RecordKey FROM CCPrices WHERE CCKey=? ORDER BY SortedNo", {project->unit});
        for (; !r.Eof(); r.MoveNext())
            keys.push_back(r.Item(0).Value().AsText());
        return keys;
    }
    int32_t Col(const std::u16string& key) { return Nodes().GetColIndexByColKey(key, 1); }
    std::u16string Cell(const std::u16string& recordKey, const std::u16string& key) {
        return Nodes().SubItem_Text(Nodes().GetNodeIndexByNodeKey(recordKey, 1, true), Col(key));
    }
    // A left click in the middle of sheet tab i, on the bar's window.
    void ClickTab(int32_t i) {
        tavorin::SuperScrollBar& bar = *grid->MainHorzScrollBar();
        bar.Refresh();
        headless.Pump();
        int32_t l = 0, t = 0, r = 0, b = 0;
        bar.GetTabRect(i, l, t, r, b);
        ASSERT_GT(r, l) << "tab " << i << " is drawn";
        headless.Click(bar.hWnd(), (l + r) / 2, (t + b) / 2);
        headless.Pump();
    }
    // Opens the cell's editor as a key press on the grid does, types and presses Enter.
    void TypeIntoCell(const std::u16string& recordKey, const std::u16string& col, const std::u16string& text) {
        const int32_t row = Nodes().GetNodeIndexByNodeKey(recordKey, 1, true);
        ASSERT_TRUE(grid->StartEditEx2(&Nodes(), row, col, u"", false, false, 0));
        ASSERT_TRUE(grid->cTxt().Visible());
        headless.TypeText(text);
        headless.PressKey(VK_RETURN);
        headless.Pump();
    }

    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host = std::make_shared<testsupport::FakeContainer>();
    container::PropertyBag empty;
    Ramora* grid = nullptr;
    std::unique_ptr<UnitGrid> adapter;
    std::unique_ptr<test::SampleProject> project;
    int tabEvents = 0;
};

TEST_F(UnitGridTest, TheUnitsBecomeTabsAndAClickOnATabShowsThatUnit) {
    project->Show();
    ASSERT_EQ(grid->TabsCount(), 2);
    EXPECT_EQ(grid->TabKey(1), u"U1");
    EXPECT_EQ(grid->TabTitle(1), u"一标");
    EXPECT_EQ(grid->TabKey(2), project->unit);
    EXPECT_EQ(grid->SelectedTabIndex(), 1);
    EXPECT_EQ(tabEvents, 0) << "selecting from the session raises no tab event";
    EXPECT_THAT(Keys(), ElementsAre(u"U1a", u"U1b"));

    ClickTab(2);
    EXPECT_EQ(tabEvents, 1);
    EXPECT_EQ(grid->SelectedTabIndex(), 2);
    EXPECT_EQ(project->Session().GetCurrentCCKey(), project->unit);
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"B", u"C"));
    EXPECT_EQ(project->messages.values.Percent, u"控制涨幅：±5%");
    ClickTab(1);
    EXPECT_THAT(Keys(), ElementsAre(u"U1a", u"U1b"));
    EXPECT_FALSE(project->Session().IsDirty());
}

// The unit commands insert, rename and remove tabs through the adapter as
// the core's stand-in window does: an insertion before the selected tab moves
// the selection with it, the tab after a removed one takes its place, and no
// tab event is raised.
TEST_F(UnitGridTest, TabsAreInsertedRenamedAndRemovedAsTheUnitCommandsExpect) {
    project->Show();
    ASSERT_EQ(grid->TabsCount(), 2);
    EXPECT_EQ(adapter->InsertTab(1, u"N", u"新单元"), 1);
    EXPECT_EQ(grid->TabKey(1), u"N");
    EXPECT_EQ(grid->SelectedTabIndex(), 2) << "the selected tab moves with the insertion";
    EXPECT_EQ(adapter->SelectedTabTitle(), u"一标");
    adapter->SetTabTitle(2, u"一标段");
    EXPECT_EQ(grid->TabTitle(2), u"一标段");
    EXPECT_EQ(adapter->InsertTab(9, u"L", u"末"), 4) << "past the end appends";
    adapter->DeleteSeletedTab();
    EXPECT_EQ(grid->TabsCount(), 3);
    EXPECT_EQ(grid->SelectedTabIndex(), 2);
    EXPECT_EQ(grid->SelectedTabKey(), project->unit) << "the next tab takes the removed one's place";
    EXPECT_EQ(tabEvents, 0);
}

// A change of the grid's tab area reaches the project, its pixels stored in
// twips (the unit the project gives the tabs back in).
TEST_F(UnitGridTest, ATabAreaChangeIsStoredInTheProjectInTwips) {
    project->Show();
    grid->Events().TabsAreaLengthChange(100);
    db::Connection& c = project->Conn();
    EXPECT_EQ(c.ExecuteScalar(u"SELECT AllTabsLength FROM CCInfos").AsLong(), 1500);
    EXPECT_TRUE(project->Session().IsDirty());
}

TEST_F(UnitGridTest, AnEditCommittedInTheGridRecomputesTheRowAndTheTotals) {
    project->Show();
    ClickTab(2);
    TypeIntoCell(u"A", u"CurrentPrice", u"112"); // P 12, D 120, T 50, L 70
    TypeIntoCell(u"B", u"CurrentPrice", u"90");  // supplied by the owner: P -10, L -50
    EXPECT_EQ(Cell(u"A", u"CurrentPrice"), u"112");
    EXPECT_EQ(Cell(u"A", u"Percent"), u"+12");
    EXPECT_EQ(Cell(u"A", u"CalcDelta"), u"120");
    EXPECT_EQ(Cell(u"A", u"BillDelta"), u"70");
    EXPECT_EQ(Cell(u"B", u"Percent"), u"-10");
    EXPECT_EQ(project->Unit(u"BillTotal0").AsDouble(), 70);
    EXPECT_EQ(project->Unit(u"BillTotal1").AsDouble(), -50);
    EXPECT_EQ(project->messages.values.Value, u"调差总价：20元");
    EXPECT_TRUE(project->Session().IsDirty());
    // A computed column refuses the editor before it opens.
    const int32_t a = Nodes().GetNodeIndexByNodeKey(u"A", 1, true);
    EXPECT_FALSE(grid->StartEditEx2(&Nodes(), a, u"Percent", u"", false, false, 0));
    EXPECT_TRUE(project->messages.ErrorTitles().empty());
}

// The main grid edits in double-click style: one click selects the cell, a
// double click opens its editor (the session's refusal keeps a computed
// column closed), and the commit recomputes the row.
TEST_F(UnitGridTest, ADoubleClickOnACurrentPriceOpensItsEditorAndTheCommitRecomputes) {
    host->Move(0, 0, 14000, 7000); // room for the whole grid on the screen
    headless.Pump();
    project->Show();
    ClickTab(2);
    const int32_t a = Nodes().GetNodeIndexByNodeKey(u"A", 1, true);
    auto centre = [&](int32_t col) {
        int32_t border = 0;
        grid->EnsureColVisible(Nodes(), col, true, border);
        headless.Pump();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->GetSubItemRect(Nodes(), a, col, x1, y1, x2, y2);
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    };
    auto doubleClick = [&](POINT p) {
        headless.Click(grid->hWnd(), p.x, p.y);
        headless.Click(grid->hWnd(), p.x, p.y);
        headless.Pump();
        headless.Advance(2000);
    };
    const POINT percent = centre(Col(u"Percent"));
    headless.Click(grid->hWnd(), percent.x, percent.y);
    headless.Pump();
    headless.Advance(2000);
    ASSERT_NE(grid->SelectedNode(), nullptr);
    EXPECT_EQ(grid->SelectedNode()->Index(), a);
    EXPECT_FALSE(grid->cTxt().Visible()) << "one click only selects";
    doubleClick(percent);
    EXPECT_FALSE(grid->cTxt().Visible()) << "a computed column opens no editor";
    doubleClick(centre(Col(u"CurrentPrice")));
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().SelLength(), 0) << "the caret stands at the pointer";
    grid->cTxt().SetText(u"");
    headless.TypeText(u"112");
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(Cell(u"A", u"CurrentPrice"), u"112");
    EXPECT_EQ(Cell(u"A", u"Percent"), u"+12");
    EXPECT_TRUE(project->Session().IsDirty());
}

// The button of a combo cell (类别, 供应方式) opens the cell's editor with its
// list dropped, holding the column's values; the row chosen there is stored.
TEST_F(UnitGridTest, TheButtonOfAComboCellOpensTheListOfTheColumnsValues) {
    host->Move(0, 0, 14000, 7000);
    headless.Pump();
    project->Show();
    ClickTab(2);
    const int32_t a = Nodes().GetNodeIndexByNodeKey(u"A", 1, true);
    struct Case {
        std::u16string key;
        std::vector<std::u16string> values;
    };
    for (const Case& c : {Case{u"DHClass", {u"设备", u"材料", u"运杂费"}}, Case{u"ProvideMethod", {u"自购", u"甲供"}}}) {
        SCOPED_TRACE(base::Utf16ToUtf8(c.key));
        const int32_t col = Col(c.key);
        int32_t border = 0;
        grid->EnsureColVisible(Nodes(), col, true, border);
        headless.Pump();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->GetSubItemRect(Nodes(), a, col, x1, y1, x2, y2);
        headless.Click(grid->hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
        headless.Pump();
        headless.Advance(2000);
        headless.Click(grid->hWnd(), x2 - 4, (y1 + y2) / 2); // the cell's button at its right end
        headless.Pump();
        tavorin::XPCombox& editor = grid->cCbo();
        ASSERT_TRUE(editor.Visible());
        EXPECT_TRUE(tavorin::mdlCellEditors::ListDropped(editor.Combo1()));
        EXPECT_EQ(testsupport::ComboItems(editor.Combo1().hWnd()), c.values);
        ASSERT_TRUE(testsupport::ComboChoose(editor.Combo1().hWnd(), static_cast<int>(c.values.size()) - 1));
        headless.PressKey(VK_RETURN);
        headless.Pump();
        EXPECT_EQ(Cell(u"A", c.key), c.values.back());
    }
}

TEST_F(UnitGridTest, DeletingRowsRemovesTheSelectedRowOrTheSelectedBlock) {
    project->Show();
    ClickTab(2);
    Nodes().SetNode_Selected(2, true);
    EXPECT_THAT(adapter->SelectedNodes(), ElementsAre(2));
    project->messages.answers = {MessageResult::First};
    project->Session().DeleteRowsProc();
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"C"));
    EXPECT_EQ(project->Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {project->unit}).AsLong(),
              2);

    Nodes().SetNode_Selected(1, true);
    grid->SetMultiSelectedArea(Nodes(), 1, 2);
    EXPECT_THAT(adapter->SelectedNodes(), ElementsAre(1, 2));
    project->messages.answers = {MessageResult::First};
    project->Session().DeleteRowsProc();
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(project->Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {project->unit}).AsLong(),
              0);
    EXPECT_TRUE(project->messages.ErrorTitles().empty());
}

// Ctrl+V on the grid reaches the session, which pastes through the grid's
// own Paste: every pasted price raises the cell events into the session,
// which stores the numbers, keeps the computed columns (locked, never
// written), recomputes the rows and the unit's totals, all in one
// transaction; the block stops at the last row.
TEST_F(UnitGridTest, APastedBlockOfPricesStoresTheNumbersAndRecomputesInOneTransaction) {
    project->Show();
    ClickTab(2);
    std::vector<int> depths;
    container::Connection watch = grid->Events().SubItemTextChange.Connect(
        [&](auto&&...) { depths.push_back(project->Conn().TransactionDepth()); });
    const int32_t price = Col(u"CurrentPrice");
    ASSERT_EQ(Nodes().HeaderCol_Key(Nodes().GetNextVisibleCol(price)), u"Percent");
    auto clip = tavorin::mdlDeclare::GetClipboardObject();
    clip->Clear();
    clip->SetText(u"112\t99\r\n90\t99\r\n77\t99\r\n55\t99\r\n");
    Nodes().SetNode_Selected(Nodes().GetNodeIndexByNodeKey(u"A", 1, true), true);
    grid->SetActiveColIndex(price);
    int16_t key = 86, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 1})) << "three rows, price cells only, one transaction";
    EXPECT_EQ(Cell(u"A", u"CurrentPrice"), u"112");
    EXPECT_EQ(Cell(u"B", u"CurrentPrice"), u"90");
    EXPECT_EQ(Cell(u"C", u"CurrentPrice"), u"77");
    EXPECT_EQ(Cell(u"A", u"Percent"), u"+12") << "recomputed, not pasted";
    EXPECT_EQ(Cell(u"B", u"Percent"), u"-10");
    EXPECT_EQ(project->Conn().ExecuteScalar(u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='C'").AsDouble(), 77);
    EXPECT_EQ(Nodes().Count(), 3) << "no row appended past the last";
    // The totals are those the same prices typed into the cells give.
    const double total0 = project->Unit(u"BillTotal0").AsDouble(), total1 = project->Unit(u"BillTotal1").AsDouble();
    EXPECT_NE(total0, 0);
    EXPECT_EQ(total1, -50);
    EXPECT_EQ(project->Conn().TransactionDepth(), 0);
    EXPECT_TRUE(project->Session().IsDirty());
    TypeIntoCell(u"A", u"CurrentPrice", u"112");
    TypeIntoCell(u"B", u"CurrentPrice", u"90");
    TypeIntoCell(u"C", u"CurrentPrice", u"77");
    EXPECT_EQ(project->Unit(u"BillTotal0").AsDouble(), total0);
    EXPECT_EQ(project->Unit(u"BillTotal1").AsDouble(), total1);
    EXPECT_TRUE(project->messages.ErrorTitles().empty());
}

// Ctrl+Up on a block of rows moves them through the grid into the session,
// which allows the move and renumbers the stored rows; a level change is
// refused.
TEST_F(UnitGridTest, AnUpMoveOfSelectedRowsRenumbersTheStoredRows) {
    project->Show();
    ClickTab(2);
    Nodes().SetNode_Selected(2, true);
    grid->SetMultiSelectedArea(Nodes(), 2, 3);
    int16_t key = 39, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"B", u"C")) << "no level change";
    key = 38;
    grid->KeyDown(key, shift);
    EXPECT_THAT(Keys(), ElementsAre(u"B", u"C", u"A"));
    EXPECT_THAT(StoredKeys(), ElementsAre(u"B", u"C", u"A"));
    EXPECT_TRUE(project->Session().IsDirty());
}

// A row moved alone (Ctrl+Down, Ctrl+Up with one row selected) comes as the
// grid's single-row events: the stored order follows the shown one and the
// project is changed; a level change is refused as for a block.
TEST_F(UnitGridTest, ARowMovedAloneIsStoredAsTheGridShowsIt) {
    project->Show();
    ClickTab(2);
    ASSERT_FALSE(project->Session().IsDirty());
    Nodes().SetNode_Selected(2, true);
    ASSERT_THAT(adapter->SelectedNodes(), ElementsAre(2));
    int16_t key = 39, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"B", u"C")) << "no level change";
    EXPECT_EQ(Nodes().Node_LevelBase1(2), 1);
    key = 40;
    grid->KeyDown(key, shift);
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"C", u"B"));
    EXPECT_THAT(StoredKeys(), ElementsAre(u"A", u"C", u"B"));
    EXPECT_TRUE(project->Session().IsDirty());
    key = 38;
    grid->KeyDown(key, shift);
    key = 38;
    grid->KeyDown(key, shift);
    EXPECT_THAT(Keys(), ElementsAre(u"B", u"A", u"C"));
    EXPECT_THAT(StoredKeys(), ElementsAre(u"B", u"A", u"C"));
    // Another unit and back shows the stored order.
    ClickTab(1);
    ClickTab(2);
    EXPECT_THAT(Keys(), ElementsAre(u"B", u"A", u"C"));
    EXPECT_TRUE(project->messages.ErrorTitles().empty());
}

} // namespace
} // namespace ferlan
