// The grid's keyboard on a headless grid: the key table with a host that
// remaps or swallows keys, the column moves, typed characters, space, Delete
// and the clear code opening the editor, Enter toggling a check cell, the cut
// key's second KeyDown, keys reaching the grid as window messages and from
// its vertical scroll bar, and Down at the window's end scrolling one row.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using Log = std::vector<std::string>;

// Rows a .. t (a has the children a1, a2), column 1 "price" a numeric text
// column, 2 "chk" a check-box column, 3 "name" a text column; cells editable
// by double click.
class Keys : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(30, 3);
        main->SetCol(1, u"price", u"Price", 1500, 0, xColTextStreamNumeric, xAlignRight, xEditText);
        main->SetCol(2, u"chk", u"Check", 900, 0, xColCheckBox, xAlignLeft, xEditText);
        main->SetCol(3, u"name", u"Name", 1500, 0, xColTextStreamString, xAlignLeft, xEditText);
        main->SetTreeWidth(1500);
        main->SetSubItemsEditStyle(xCtlEditStyleDblClick);
        main->SetMainNodeEditStyle(xCtlEditStyleDblClick);
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t n = main->Add(xRelationLast, 0, Str(), Str(1, char16_t(u'a' + i)));
            main->SetSubItem_Text(n, 1, u"10");
            if (i == 0) {
                main->Add(xRelationChild, n, Str(), u"a1");
                main->Add(xRelationChild, n, Str(), u"a2");
            }
        }
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
        Select(4, 1);
    }
    void Select(int32_t node, int32_t col) {
        main->SetNode_Selected(node, true);
        grid->SetActiveColIndex(col);
    }
    int32_t Selected() { return grid->SelectedNode() ? grid->SelectedNode()->Index() : 0; }
    void Down(int16_t code, int16_t shift = 0) { grid->KeyDown(code, shift); }
    void Press(int16_t ascii) { grid->KeyPress(ascii); }

    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

// The arrows, a host that swallows a key (KeyCode 0) and one that remaps F3 into F4.
TEST_F(Keys, TheKeyTableWithAHostThatRemapsAndSwallowsKeys) {
    Down(40);
    EXPECT_EQ(Selected(), 5);
    Down(40, 3); // Ctrl+Shift is no command of its own
    EXPECT_EQ(Selected(), 6);
    Down(38, 2); // Ctrl+Up without manual moves selects
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(grid->ActiveColIndex(), 1) << "the column stays";

    grid->Events().KeyDown = [](int16_t& code, int16_t&) {
        if (code == 40)
            code = 0;
    };
    Down(40);
    EXPECT_EQ(Selected(), 5) << "swallowed";

    // F3 stays off on a new control; remapped into F4 it expands once F4 is on.
    grid->Events().KeyDown = nullptr;
    main->SetNode_Expanded(1, false);
    Down(114);
    EXPECT_FALSE(main->Node_Expanded(1));
    grid->SetKeyF4ExpandAllSupport(true);
    grid->Events().KeyDown = [](int16_t& code, int16_t&) {
        if (code == 114)
            code = 115;
    };
    Down(114);
    EXPECT_TRUE(main->Node_Expanded(1)) << "the command of the new code";
}

TEST_F(Keys, LeftAndRightMoveTheActiveColumnOverShownColumnsOnly) {
    main->SetHeaderCol_Visible(2, false);
    Down(39);
    EXPECT_EQ(grid->ActiveColIndex(), 3) << "the hidden column is passed over";
    Down(39);
    EXPECT_EQ(grid->ActiveColIndex(), 3) << "nothing right of the last column";
    Down(37);
    Down(37);
    EXPECT_EQ(grid->ActiveColIndex(), 0) << "the tree column";
    Down(37);
    EXPECT_EQ(grid->ActiveColIndex(), 0) << "no split column left of it";
    grid->SetSelectedNode(nullptr);
    grid->SetActiveColIndex(1);
    Down(39);
    EXPECT_EQ(grid->ActiveColIndex(), 1) << "no selected node: nothing";
}

struct TypedCase {
    const char* name;
    int16_t ascii;
    const char16_t* text;
    int32_t selStart, selLength;
};

class TypedKeys : public Keys, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedKeys, OpenTheEditorOnTheActiveCell) {
    const TypedCase& c = GetParam();
    Log log;
    grid->Events().KeyPress = [&](int16_t& k) { log.push_back(std::to_string(k)); };
    Press(c.ascii);
    cText& box = grid->cTxt();
    ASSERT_TRUE(box.Visible());
    EXPECT_EQ(grid->EdittingNode()->Index(), 4);
    EXPECT_EQ(grid->EdittingColIndex(), 1);
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.SelStart(), c.selStart);
    EXPECT_EQ(box.SelLength(), c.selLength);
    EXPECT_EQ(log, Log{std::to_string(c.ascii)});
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedKeys,
                         ::testing::Values(TypedCase{"digit", 55, u"7", 1, 0}, TypedCase{"letter", 97, u"a", 1, 0},
                                           TypedCase{"space", 32, u"10", 0, 2},
                                           TypedCase{"clear", Ramora::ClearKeyCode, u"", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keys, DeleteClearsIntoAnEmptyEditorUnlessTheCellIsLocked) {
    Log log;
    grid->Events().KeyPress = [&](int16_t& k) { log.push_back(std::to_string(k)); };
    main->SetSubItem_EditType(4, 1, xEditLocked);
    Down(46);
    EXPECT_FALSE(grid->cTxt().Visible());
    EXPECT_EQ(log, Log{"999"});
    main->SetSubItem_EditType(4, 1, -1);
    Down(46);
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().Text(), u"");
}

// X copies (a second KeyDown, now with 67) and clears; without the shortcut
// switch the clipboard keys do nothing while Delete still works.
TEST_F(Keys, TheCutKeyCopiesThenClearsAndTheShortcutSwitchStopsIt) {
    Log log;
    grid->Events().KeyDown = [&](int16_t& k, int16_t&) { log.push_back("down " + std::to_string(k)); };
    grid->Events().KeyPress = [&](int16_t& k) { log.push_back("press " + std::to_string(k)); };
    Down(88);
    EXPECT_EQ(log, (Log{"down 88", "down 67", "press 999"}));
    EXPECT_TRUE(grid->cTxt().Visible());
    grid->NotifyEdittingDone(false, true);
    log.clear();
    grid->SetShortcutKeySupport(false);
    Down(88);
    EXPECT_EQ(log, Log{"down 88"});
    Down(46);
    EXPECT_EQ(log, (Log{"down 88", "down 46", "press 999"}));
}

TEST_F(Keys, EnterTogglesACheckCellWithItsEventsAndHonoursCancelAndDisabled) {
    Select(4, 2);
    Log log;
    bool cancelChecked = false;
    grid->BeforeSubItemCheck = [&](auto&&...) { log.push_back("before"); };
    grid->SubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool checked, bool& cancel) {
        log.push_back(checked ? "checked true" : "checked false");
        cancel = cancelChecked;
    };
    grid->AfterSubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool checked) {
        log.push_back(checked ? "after true" : "after false");
    };
    Press(13);
    EXPECT_TRUE(main->SubItem_Checked(4, 2));
    EXPECT_EQ(log, (Log{"before", "checked true", "after true"}));
    log.clear();
    cancelChecked = true;
    Press(13);
    EXPECT_TRUE(main->SubItem_Checked(4, 2)) << "cancelled";
    EXPECT_EQ(log, (Log{"before", "checked false"}));
    log.clear();
    main->SetSubItem_CheckBoxDisabled(4, 2, true);
    Press(13);
    EXPECT_TRUE(log.empty());
    Select(4, 1);
    Press(13);
    EXPECT_TRUE(grid->cTxt().Visible()) << "Enter on a text cell opens the editor";
}

// The same keys arriving as window messages on the focused grid, and as
// keys typed on its vertical scroll bar.
TEST_F(Keys, KeysReachTheGridFromItsWindowAndFromItsScrollBar) {
    ::SetFocus(grid->hWnd());
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(Selected(), 5);
    headless.TypeText(u"8");
    headless.Pump();
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().Text(), u"8");
    grid->NotifyEdittingDone(false, true);

    // A letter typed with the focus on the main vertical bar starts an edit.
    ASSERT_NE(grid->MainScrollBars(), nullptr);
    EFSScrollBarConstants bar = efsVertical;
    int16_t key = 'K', shift = 0;
    grid->MainScrollBars()->KeyDown(bar, key, shift);
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().Text(), u"K");
    EXPECT_EQ(grid->EdittingNode()->Index(), 5);
}

// Down at the window's end scrolls exactly one row; at the last row it
// selects nothing but still drops the cell area.
TEST_F(Keys, DownAtTheWindowEndScrollsExactlyOneRow) {
    ASSERT_TRUE(grid->MainVertScrollBarVisible());
    int32_t first = 0, last = 0;
    grid->GetNodesWindowStartEndStandingIndex(*main, first, last);
    if (grid->MainHorzScrollBarVisible())
        --last;
    ASSERT_GT(last, 3);
    const int32_t lastNode = main->NodeIndexFromStandingIndex(last);
    Select(main->NodeIndexFromStandingIndex(last - 2), 1);
    Down(40);
    EXPECT_EQ(main->ScrollY(), 0) << "the row before the end: no scroll";
    Down(40);
    EXPECT_EQ(Selected(), lastNode);
    EXPECT_EQ(main->ScrollY(), 1);
    EXPECT_EQ(grid->MainScrollBars()->Value(efsVertical), 1.0f);
    Down(40);
    EXPECT_EQ(main->ScrollY(), 2) << "one row a key";
    int32_t startNode = 0, endNode = 0;
    grid->GetNodesWindowStartEndNodeIndex(*main, startNode, endNode);
    EXPECT_EQ(startNode, main->NodeIndexFromStandingIndex(3));

    Select(main->Count(), 1);
    grid->SetMultiSelectedArea(*main, 20, main->Count());
    EXPECT_FALSE(grid->SelectNextNode());
    EXPECT_EQ(Selected(), main->Count());
    EXPECT_LT(grid->MultiSelectedNodesKeyIndex(), 0) << "the cell area is dropped";
    Select(1, 1);
    EXPECT_FALSE(grid->SelectPreviousNode());
}

} // namespace
} // namespace tavorin::testing
