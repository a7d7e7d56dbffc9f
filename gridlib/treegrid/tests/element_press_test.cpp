// Presses on the elements inside the grid, clicks and double clicks, posted as
// window messages to a headless grid: the expand box with a cancelled
// collapse and the host's auto-add, the node check box of either style, the
// cell check box and option cell with the exclusive column, the click that
// moved too far, the double click that opens a price cell's editor and the
// header halves that expand or collapse everything, the auto-complete of the
// focus cell, a cell's remark elements, the tree title's mark, the right press on bottom tabs and
// buttons, a key typed over a nested region's bottom cell, and the releases that complete the
// presses on node remarks, bottom elements, bottom cells and tabs and the tree title's mark.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using Log = std::vector<std::string>;

// Node 1 "parent" with children 2 and 3, then leaves 4 and 5; column 1
// "price" (numeric text, editable), 2 "chk" (check box), 3 "opt" (option).
class Elements : public HostedGrid {
protected:
    // The tree is built first and the handlers are hooked up last, so a test starts with what its
    // own input puts in the log. The node numbers used throughout follow the order of the Add
    // calls: 1 is the parent, 2 and 3 are its children, 4 and 5 are leaves at the root.
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(5, 3);
        main->SetCol(1, u"price", u"Price", 1500, 0, xColTextStreamNumeric, xAlignRight, xEditText);
        main->SetCol(2, u"chk", u"Chk", 900, 0, xColCheckBox, xAlignLeft, xEditText);
        main->SetCol(3, u"opt", u"Opt", 900, 0, xColOption, xAlignLeft, xEditText);
        main->SetTreeWidth(2400);
        main->SetRootIndentOut(true);
        main->Add(xRelationLast, 0, u"p", u"parent");
        main->Add(xRelationChild, 1, u"c1", u"child one");
        main->Add(xRelationChild, 1, u"c2", u"child two");
        main->Add(xRelationLast, 0, u"l4", u"leaf four");
        main->Add(xRelationLast, 0, u"l5", u"leaf five");
        main->SetNode_Expanded(1, true);
        // Later expectations rest on this text: the editor test reads 12.5 back from row 4, and
        // the right-button fill checks that row 1 still holds it.
        for (int32_t i = 1; i <= 5; ++i)
            main->SetSubItem_Text(i, 1, u"12.5");
        // With this style a single click on a price cell opens its editor. Tests that need a click
        // to do no more than select or press switch to xCtlEditStyleDblClick first.
        main->SetSubItemsEditStyle(xCtlEditStyleClick);
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
        auto& e = grid->Events();
        e.NodeSelected = [this](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool) {
            log.push_back("NodeSelected");
        };
        // The entry is logged before the answer is given, so a cancelled collapse shows as a lone
        // "BeforeCollapse" with no "Collapse" after it. The flag is read when the event fires, so
        // a test may set it long after SetUp.
        e.BeforeCollapse = [this](SuperNodes*, int32_t, bool& cancel) {
            log.push_back("BeforeCollapse");
            cancel = cancelCollapse;
        };
        e.Collapse = [this](SuperNodes*, int32_t) { log.push_back("Collapse"); };
        e.Expand = [this](SuperNodes*, int32_t) { log.push_back("Expand"); };
        e.DblClick = [this](SuperNodes*, int16_t, int32_t, int32_t, Str) { log.push_back("DblClick"); };
    }
    // Geometry asks for a row by its standing index, which need not equal the node index: with a
    // nested region open under node 4 there are more than 5 standing rows for 5 nodes.
    int32_t Standing(int32_t node) const { return main->GetStandingIndexByNodeIndex(node); }
    // The result is in client pixels and is measured anew on each call, so it follows a collapse
    // or a changed row height. A point kept from before such a change may lie on another row.
    int RowMiddle(int32_t node) const {
        int32_t top = 0, bottom = 0;
        grid->Geometry().GetRowTopBottom(*main, Standing(node), top, bottom);
        return (top + bottom) / 2;
    }
    // The first pixel of the node's tree cell that shows `part`.
    POINT TreePart(int32_t node, TreeCellPart part) const {
        // The scan asks the grid's own hit test pixel by pixel instead of assuming where a part is
        // drawn. The returned point is one pixel past the first hit, off the edge, which needs a
        // part at least two pixels wide.
        int32_t left = 0, right = 0;
        grid->Geometry().GetTreeColLeftRight(*main, left, right);
        const int y = RowMiddle(node);
        for (int x = left; x < right; ++x)
            if (grid->Geometry().HitTestTreeCell(*main, node, x, y) == part)
                return POINT{x + 1, y};
        // ASSERT macros can't be used in a function that returns a value, so a missing part is
        // recorded as a failure and the test runs on with the left edge of the cell. Failures that
        // follow this message are likely its consequence.
        ADD_FAILURE() << "no such part in the tree cell of node " << node;
        return POINT{left, y};
    }
    // The horizontal middle comes from the box itself, the vertical one from the row. CellCheck
    // measures its release distance from this point.
    POINT Box(int32_t node, int32_t col) const {
        int32_t left = 0, right = 0, edge = 0, edge2 = 0;
        bool disabled = false;
        grid->Geometry().GetSubItemCheckBoxLeftRight(*main, node, col, left, right, edge, edge2, disabled);
        return POINT{(left + right) / 2, RowMiddle(node)};
    }
    POINT Cell(int32_t node, int32_t col) const {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(*main, node, col, x1, y1, x2, y2);
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // Pumping right after the post means the grid has handled the press when this returns, so a
    // test can look at the state between press and release.
    void Press(POINT p) {
        headless.MouseDown(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    void Release(POINT p) {
        headless.MouseUp(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    void ClickAt(POINT p) {
        Press(p);
        Release(p);
        // Far enough apart in time that the next press is no double click.
        headless.Advance(2000);
    }
    // No time passes between the two presses and both hit the same pixel, which makes the second
    // one the double click. The first press still acts as an ordinary press, so its events, such
    // as NodeSelected, stand in the log ahead of those of the double click.
    void DoubleClickAt(POINT p) {
        Press(p);
        Release(p);
        Press(p);
        Release(p);
        headless.Advance(2000);
    }
    // AddGrid is given the address of this bag, so it is a member and not a local of SetUp.
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    // The handlers append here in the order they fire, and tests compare the whole list, so an
    // unexpected extra event fails a test just as a missing one does. Clear it after preparatory
    // clicks.
    Log log;
    bool cancelCollapse = false;
};

// One row of the table: the state before the press, the host's answer to BeforeCollapse, the
// complete log expected and the state after. expandedAfter also serves as the expected visibility
// of child 2.
struct ExpandCase {
    const char* name;
    bool expanded;
    bool cancel;
    Log events;
    bool expandedAfter;
};

// Elements is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ExpandBox : public Elements, public ::testing::WithParamInterface<ExpandCase> {};

// There is a press but no release here: the toggle must come with the button going down.
TEST_P(ExpandBox, APressTogglesTheParentAndSelectsNothing) {
    const ExpandCase& c = GetParam();
    // The log is not cleared after this call, so the expected lists also require that setting the
    // state from code raises neither Collapse nor Expand.
    main->SetNode_Expanded(1, c.expanded);
    grid->Refresh();
    cancelCollapse = c.cancel;
    Press(TreePart(1, TreeCellPart::ExpandBox));
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(main->Node_Expanded(1), c.expandedAfter);
    EXPECT_EQ(main->Node_Visible(2), c.expandedAfter) << "the children follow";
    EXPECT_EQ(grid->SelectedNode(), nullptr);
}

// Expanding has no counterpart to BeforeCollapse in the log, so its row expects a single event.
// The name of a row becomes part of the test name and must be unique, made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandBox,
    ::testing::Values(ExpandCase{"CollapseCancelled", true, true, {"BeforeCollapse"}, true},
                      ExpandCase{"Collapse", true, false, {"BeforeCollapse", "Collapse"}, false},
                      ExpandCase{"Expand", false, false, {"Expand"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The box of node 2 is there although the node has no children, with auto-add switched on for both
// the grid and the node. An accepted request ends the press; a refused one lets it go on to select
// the row.
TEST_F(Elements, TheExpandBoxOfAChildlessChildAsksTheHostToAddAndACancelSelectsItInstead) {
    grid->SetAutoAddSubNodes(true);
    main->SetNode_AutoAddSubNodes(2, true);
    int asked = 0, added = 0;
    bool refuse = false;
    grid->Events().BeforeAutoAddSubNodes = [&](int32_t node, bool& cancel) {
        EXPECT_EQ(node, 2);
        ++asked;
        cancel = refuse;
    };
    // The handler just counts and adds no child, so node 2 stays childless and the second click on
    // the same point raises the question again.
    grid->Events().AutoAddSubNodes = [&](int32_t) { ++added; };
    const POINT box = TreePart(2, TreeCellPart::ExpandBox);
    ClickAt(box);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(grid->SelectedNode(), nullptr);
    // The handler holds refuse by reference, so this changes its answer for the next click: asked
    // goes from 1 to 2 while added stays at 1.
    refuse = true;
    ClickAt(box);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(added, 1);
    ASSERT_NE(grid->SelectedNode(), nullptr);
    EXPECT_EQ(grid->SelectedNode()->Index(), 2);
}

// The vectors hold one status for each of the five nodes, with node i at position i - 1. Status 0
// is unchecked, 1 checked and 2 mixed.
struct NodeCheckCase {
    const char* name;
    int32_t style;
    bool disabled;
    std::vector<int32_t> before; // check status of nodes 1 .. 5
    int32_t pressed;
    std::vector<int32_t> after;
    // It also decides the event count: a press that selects must raise no check event, one that
    // changes the box must raise both.
    bool selected; // the press went on to select the node
};

class NodeCheck : public Elements, public ::testing::WithParamInterface<NodeCheckCase> {};

TEST_P(NodeCheck, APressOnTheBoxChangesTheStatus) {
    const NodeCheckCase& c = GetParam();
    main->SetCheckBoxStyle(c.style);
    // With index 0 the node boxes are exclusive: statuses {1, 0, 0, 0, 1} and a press on node 4
    // must end as {0, 0, 0, 1, 0}.
    main->SetExclusiveCheckedColIndex(0);
    for (int32_t i = 1; i <= 5; ++i)
        main->SetNode_CheckStatus(i, c.before[static_cast<std::size_t>(i - 1)]);
    main->SetNode_Disabled(c.pressed, c.disabled);
    grid->Refresh();
    headless.Pump();
    int events = 0;
    // Both events feed one counter, so 2 stands for one of each. The generic parameter list spares
    // the test from spelling out signatures it doesn't use.
    grid->Events().BeforeNodeChecked = [&](auto&&...) { ++events; };
    grid->Events().NodeChecked = [&](auto&&...) { ++events; };
    ClickAt(TreePart(c.pressed, TreeCellPart::CheckBox));
    std::vector<int32_t> after;
    // The five statuses are read back, not just the pressed one, so a box that was wrongly cleared
    // or left checked elsewhere shows up too.
    for (int32_t i = 1; i <= 5; ++i)
        after.push_back(main->Node_CheckStatus(i));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(events, c.selected ? 0 : 2);
    EXPECT_EQ(grid->SelectedNode() != nullptr, c.selected);
}

// The two styles differ on a disabled node: with normal boxes the press leaves the status alone
// and selects the row, with option boxes it still checks. They differ on a checked node as well: a
// normal box goes from 1 to 0, an option stays at 1 while node 5 is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeCheck,
    ::testing::Values(
        NodeCheckCase{"NormalChecks", xNodesCheckBoxNormal, false, {0, 0, 0, 0, 0}, 4, {0, 0, 0, 1, 0}, false},
        NodeCheckCase{"NormalUnchecks", xNodesCheckBoxNormal, false, {0, 0, 0, 1, 0}, 4, {0, 0, 0, 0, 0}, false},
        NodeCheckCase{"MixedBecomesChecked", xNodesCheckBoxNormal, false, {0, 0, 0, 2, 0}, 4, {0, 0, 0, 1, 0},
                      false},
        NodeCheckCase{"NormalExclusiveClearsTheOthers", xNodesCheckBoxNormal, false, {1, 0, 0, 0, 1}, 4,
                      {0, 0, 0, 1, 0}, false},
        NodeCheckCase{"DisabledNormalSelectsInstead", xNodesCheckBoxNormal, true, {0, 0, 0, 0, 0}, 4,
                      {0, 0, 0, 0, 0}, true},
        NodeCheckCase{"OptionStaysChecked", xNodesCheckBoxOption, false, {0, 0, 0, 1, 1}, 4, {0, 0, 0, 1, 0},
                      false},
        NodeCheckCase{"DisabledOptionStillChecks", xNodesCheckBoxOption, true, {1, 0, 0, 0, 0}, 5,
                      {0, 0, 0, 0, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The click on a cell's box: the events, the value and the exclusive column.
struct CellCheckCase {
    const char* name;
    int32_t col;
    bool exclusive;
    bool before;     // the pressed cell (row 4)
    bool otherBefore; // row 5 of the same column
    int releaseDx;   // pixels between press and release
    // These are the events of the release alone, because the test empties the log after the press.
    Log events;
    bool after;
    bool otherAfter;
};

class CellCheck : public Elements, public ::testing::WithParamInterface<CellCheckCase> {};

// The press and the release are taken apart to show that the check happens on the release, and
// that the distance between the two decides whether it happens.
TEST_P(CellCheck, AClickOnTheBox) {
    const CellCheckCase& c = GetParam();
    main->SetHeaderCol_ExclusiveChecked(c.col, c.exclusive);
    main->SetSubItem_Checked(4, c.col, c.before);
    main->SetSubItem_Checked(5, c.col, c.otherBefore);
    main->SetSubItemsEditStyle(xCtlEditStyleDblClick);
    grid->Refresh();
    headless.Pump();
    auto& e = grid->Events();
    e.BeforeSubItemCheck = [&](auto&&...) { log.push_back("BeforeSubItemCheck"); };
    // This event carries the value the click proposes, AfterSubItemChecked the one that stands in
    // the end. They part for a checked option: the log reads "SubItemChecked 0" and then
    // "AfterSubItemChecked 1", as an option can't be clicked off.
    e.SubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool checked, bool&) {
        log.push_back(std::string("SubItemChecked ") + (checked ? "1" : "0"));
    };
    e.AfterSubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool checked) {
        log.push_back(std::string("AfterSubItemChecked ") + (checked ? "1" : "0"));
    };
    const POINT box = Box(4, c.col);
    Press(box);
    // Whatever the press itself raised, such as a row selection, is dropped here so that the
    // expected lists need not mention it.
    log.clear();
    Release(POINT{box.x + c.releaseDx, box.y});
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(main->SubItem_Checked(4, c.col), c.after);
    EXPECT_EQ(main->SubItem_Checked(5, c.col), c.otherAfter);
}

// 91 twips at 15 twips a pixel: 7 pixels are 105 twips, 6 are 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellCheck,
    ::testing::Values(
        CellCheckCase{"CheckBoxOn", 2, false, false, true, 0,
                      {"BeforeSubItemCheck", "SubItemChecked 1", "AfterSubItemChecked 1"}, true, true},
        CellCheckCase{"CheckBoxOff", 2, false, true, true, 0,
                      {"BeforeSubItemCheck", "SubItemChecked 0", "AfterSubItemChecked 0"}, false, true},
        CellCheckCase{"ExclusiveCheckBoxClearsTheColumn", 2, true, false, true, 0,
                      {"BeforeSubItemCheck", "SubItemChecked 1", "AfterSubItemChecked 1"}, true, false},
        CellCheckCase{"CheckedOptionStaysChecked", 3, true, true, false, 0,
                      {"BeforeSubItemCheck", "SubItemChecked 0", "AfterSubItemChecked 1"}, true, false},
        CellCheckCase{"OptionClearsItsExclusiveColumn", 3, true, false, true, 0,
                      {"BeforeSubItemCheck", "SubItemChecked 1", "AfterSubItemChecked 1"}, true, false},
        CellCheckCase{"ReleaseSixPixelsAwayStillClicks", 2, false, false, false, 6,
                      {"BeforeSubItemCheck", "SubItemChecked 1", "AfterSubItemChecked 1"}, true, false},
        CellCheckCase{"ReleaseSevenPixelsAwayDoesNothing", 2, false, false, false, 7, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Elements, ACheckColumnThatCannotBeEditedIgnoresTheClick) {
    // The edit type of the column also governs its check boxes: once locked, the click must not
    // even raise the event that comes before a check.
    main->SetHeaderCol_EditType(2, xEditLocked);
    int events = 0;
    grid->Events().BeforeSubItemCheck = [&](auto&&...) { ++events; };
    ClickAt(Box(4, 2));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(main->SubItem_Checked(4, 2));
}

TEST_F(Elements, AClickOnAClickStyleCellOpensItsEditor) {
    ClickAt(Cell(4, 1));
    EXPECT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->EdittingColIndex(), 1);
}

// A single click comes first to show that it opens nothing in this style, then the double click on
// the same cell opens the editor once.
TEST_F(Elements, ADoubleClickOnADoubleClickStyleCellOpensItsEditorWithTheCaretAtThePointer) {
    main->SetSubItemsEditStyle(xCtlEditStyleDblClick);
    int before = 0;
    grid->Events().BeforeSubItemEditted = [&](SuperNodes*&, std::shared_ptr<SuperNode>& node, Str, int32_t col,
                                              bool&, Str&) {
        ++before;
        EXPECT_EQ(node->Index(), 4);
        EXPECT_EQ(col, 1);
    };
    const POINT cell = Cell(4, 1);
    ClickAt(cell);
    EXPECT_FALSE(grid->cTxt().Visible()) << "one click selects only";
    EXPECT_EQ(before, 0);
    // Removes the NodeSelected of the single click. The one expected below comes from the first
    // press of the double click, which reports the selection again although row 4 is already
    // selected.
    log.clear();
    DoubleClickAt(cell);
    headless.Pump();
    EXPECT_EQ(before, 1);
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().Text(), u"12.5");
    EXPECT_EQ(grid->cTxt().SelLength(), 0) << "the caret stands where the pointer is, nothing selected";
    EXPECT_EQ(log, (Log{"NodeSelected"})) << "an opened editor raises no DblClick";
}

TEST_F(Elements, DoubleClicksOnTheTreeHeaderHalvesExpandOrCollapseEverything) {
    int32_t left = 0, right = 0;
    grid->Geometry().GetTreeColLeftRight(*main, left, right);
    // Top() is in twips while mouse points are in pixels, at 15 twips a pixel. The point lies 100
    // twips below the top of the region, inside the header: with a top of 0 that is 100 / 15 = 6
    // pixels.
    const int y = (main->Top() + 100) / 15;
    // The right half collapses and the left half expands. SetUp leaves the parent open, so the
    // collapse has to come first for both steps to show a change.
    DoubleClickAt(POINT{right - 3, y});
    EXPECT_FALSE(main->Node_Expanded(1));
    EXPECT_FALSE(main->Node_Visible(2));
    DoubleClickAt(POINT{left + 3, y});
    EXPECT_TRUE(main->Node_Expanded(1));
    EXPECT_TRUE(main->Node_Visible(3));
    // The comparison covers the whole log, so these bulk changes must not raise BeforeCollapse,
    // Collapse, Expand or NodeSelected either.
    EXPECT_EQ(log, Log{}) << "no DblClick after the header halves";
}

TEST_F(Elements, ADoubleClickOnANodeIconTogglesAndOnTheExpandBoxOnlyReportsIt) {
    main->SetNode_Expanded(1, true);
    grid->Refresh();
    // Here the first press selects the row and the second one toggles it, so the log has
    // NodeSelected ahead of the two collapse events.
    DoubleClickAt(TreePart(1, TreeCellPart::Nothing));
    EXPECT_FALSE(main->Node_Expanded(1));
    EXPECT_EQ(log, (Log{"NodeSelected", "BeforeCollapse", "Collapse"}));
    log.clear();
    // The first press opens the node; the second press is the double click, which toggles nothing.
    DoubleClickAt(TreePart(1, TreeCellPart::ExpandBox));
    // The step above left the node collapsed. If both presses toggled, it would open and close
    // again and end collapsed.
    EXPECT_TRUE(main->Node_Expanded(1));
    EXPECT_EQ(log, (Log{"Expand", "DblClick"}));
}

// The fill of the focus cell runs by the rows it visits: a collapsed parent
// above the focus row does not shift the number series.
TEST_F(Elements, TheAutoCompleteSeriesCountsTheVisitedRowsAboveCollapsedRows) {
    // The column becomes a string column because the series starts from "a9", which is not a
    // number.
    main->SetCol(1, u"price", u"Price", 1500, 0, xColTextStreamString, xAlignRight, xEditText);
    main->SetNode_Expanded(1, false);
    main->SetFocusRectCornerDraggingAutoComplete(true);
    // This turns the fill into a counting series. The right-button test below leaves it unset and
    // gets plain copies of its "7".
    main->SetAutoCalcDraggingCellNumericText(true);
    main->SetSubItem_Text(3, 1, u"a9");
    Str list;
    grid->Events().AfterFocusRectCornerDraggingAutoComplete = [&](SuperNodes*, int16_t, int32_t, int32_t, int32_t,
                                                                  int32_t, int32_t, int32_t, Str targets) {
        list = targets;
    };
    // The fill starts from node 3 in column 1; the last argument is the mouse button, 1 here and 2
    // in the right-button test. Node 3 itself is hidden under the collapsed parent. Node 4 is the
    // first row visited and gets 9 + 1, node 5 the second and gets 9 + 2.
    grid->FocusCellAutoComplete(*main, 3, 1, 1);
    EXPECT_EQ(main->SubItem_Text(4, 1), u"a10");
    EXPECT_EQ(main->SubItem_Text(5, 1), u"a11");
    // The host receives the filled cells as node_column pairs joined by a bar, without the source
    // cell 3_1.
    EXPECT_EQ(list, u"4_1|5_1");
}

// With the right button the fill walks the shown rows and takes only the
// region's own: the rows of an open nested region are passed over.
TEST_F(Elements, TheRightButtonAutoCompletePassesOverTheRowsOfAnOpenNestedRegion) {
    // The region hangs below node 4, so its rows stand between nodes 4 and 5, right in the path of
    // the fill.
    SuperNodes* nested = grid->AddSubNodes(4, 3, 1, 3);
    ASSERT_NE(nested, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        nested->Add(xRelationLast, 0, Str(), u"nested");
    main->SetNode_SubNodesVisible(4, true);
    // Guards the test itself: if the nested rows were not among the standing rows, the fill would
    // have nothing to pass over and the list below would prove nothing.
    ASSERT_GT(main->StandingRows(), 5);
    main->SetFocusRectCornerDraggingAutoComplete(true);
    main->SetSubItem_Text(2, 1, u"7");
    Str list;
    grid->Events().AfterFocusRectCornerDraggingAutoComplete = [&](SuperNodes*, int16_t, int32_t, int32_t, int32_t,
                                                                  int32_t, int32_t, int32_t, Str targets) {
        list = targets;
    };
    grid->FocusCellAutoComplete(*main, 2, 1, 2);
    // Node 5 is in the list, so the walk must carry on behind the nested rows and not stop at
    // them.
    EXPECT_EQ(list, u"3_1|4_1|5_1");
    for (int32_t i = 3; i <= 5; ++i)
        EXPECT_EQ(main->SubItem_Text(i, 1), u"7");
    EXPECT_EQ(main->SubItem_Text(1, 1), u"12.5") << "rows above the focus row are not touched";
}

// A key typed while the pointer rests on an editable bottom cell of a nested
// region goes to that cell; over a button cell it does nothing.
TEST_F(Elements, AKeyTypedOverANestedBottomCellEditsThatCell) {
    SuperNodes* nested = grid->AddSubNodes(4, 3, 1, 3);
    ASSERT_NE(nested, nullptr);
    nested->Add(xRelationLast, 0, Str(), u"nested");
    nested->SetBottomAreaStyle(xBottomAreaStyleCell);
    nested->SetBottomRowsCount(1);
    const int32_t text = nested->AddBottomCell(100, 0, 1200, 270, u"note", xEditText, xAlignLeft, 0, 0, u"n");
    // The two cells don't overlap: the text cell spans 100 to 1300 twips and the button starts at
    // 1400.
    const int32_t button =
        nested->AddBottomCell(1400, 0, 900, 270, u"go", xEditLocked, xAlignLeft, 0, xBottomCellButton, u"g");
    main->SetNode_SubNodesVisible(4, true);
    grid->Refresh();
    headless.Pump();
    // Gives the grid an active cell that a key could edit, the price of node 5. Without it the
    // check that cellStarts stays 0 would say little.
    main->SetNode_Selected(5, true);
    grid->SetActiveColIndex(1);
    int bottomStarts = 0, cellStarts = 0;
    grid->Events().BeforeBottomCellTextEditted = [&](auto&&...) { ++bottomStarts; };
    grid->Events().BeforeSubItemEditted = [&](auto&&...) { ++cellStarts; };
    // The pointer goes 30 twips, or 2 pixels, inside the corner of the cell. The ASSERT leaves
    // just this lambda, so after a failed hover the test still runs on.
    auto hoverOn = [&](int32_t cell) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->GetBottomCellRectByTwips(*nested, cell, x1, y1, x2, y2);
        headless.MouseMove(grid->hWnd(), (x1 + 30) / 15, (y1 + 30) / 15);
        headless.Pump();
        ASSERT_EQ(grid->HotBottomCellIndex(), cell);
    };
    hoverOn(button);
    int16_t key = '7';
    grid->KeyPress(key);
    // The sum covers both targets: the key must neither start the button cell nor fall through to
    // the active cell.
    EXPECT_EQ(bottomStarts + cellStarts, 0) << "a button cell takes no typing";
    hoverOn(text);
    grid->KeyPress(key);
    EXPECT_EQ(bottomStarts, 1);
    EXPECT_EQ(cellStarts, 0) << "the active cell is not edited";
}

// The remark elements of a cell: an entry without fields reports its text as
// its flag; a disabled entry (third field "0") raises no remark event, and
// either press ends with AfterMouseDown instead of selecting the row.
TEST_F(Elements, APressOnACellsRemarkElementReportsItUnlessItIsDisabled) {
    // A bar separates the entries and a caret the fields of an entry. The first entry is bare
    // text; the second has the text "pear", the flag "P" and the "0" that disables it.
    main->SetSubItem_FormattedRemarksText(4, 1, u"apple|pear^P^0");
    main->SetSubItemsEditStyle(xCtlEditStyleDblClick); // no editor opened by the click
    grid->Refresh();
    headless.Pump();
    // The cell rectangle is in pixels but the remark hit test takes twips, hence the factor 15.
    // Elements count from 1.
    auto firstPixelOf = [&](int32_t element) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(*main, 4, 1, x1, y1, x2, y2);
        const int y = RowMiddle(4);
        for (int x = x1; x < x2; ++x) {
            int32_t left = 0, right = 0;
            if (grid->Geometry().HitTestSubItemRemarks(*main, 4, 1, x * 15, y * 15, left, right) == element)
                return POINT{x + 1, y};
        }
        ADD_FAILURE() << "element " << element << " is not drawn";
        return POINT{x1, y};
    };
    std::vector<std::string> reported;
    grid->Events().MouseDownInSubitemRemarksRegion = [&](SuperNodes*, int16_t&, int16_t&, int32_t node, Str key,
                                                         int32_t, Str remark, Str flag) {
        // The string is node number, column key, remark and flag. For the first entry that gives
        // "4price apple apple", with the text repeated because it has no flag of its own. Copying
        // the characters one by one works for plain ASCII, which is what the test uses.
        reported.push_back(std::to_string(node) + std::string(key.begin(), key.end()) + " " +
                           std::string(remark.begin(), remark.end()) + " " + std::string(flag.begin(), flag.end()));
    };
    grid->Events().AfterMouseDown = [&](auto&&...) { log.push_back("AfterMouseDown"); };
    ClickAt(firstPixelOf(1));
    EXPECT_EQ(reported, (std::vector<std::string>{"4price apple apple"}));
    ClickAt(firstPixelOf(2));
    EXPECT_EQ(reported.size(), 1u) << "the disabled element raises nothing";
    EXPECT_EQ(log, (Log{"AfterMouseDown", "AfterMouseDown"})) << "no row is selected by these presses";
}

// The bottom cells of a nested region under the right button: a tab is
// selected once and remembered, a button is only marked.
TEST_F(Elements, ARightPressSelectsABottomTabOnceAndOnlyMarksABottomButton) {
    SuperNodes* nested = grid->AddSubNodes(4, 3, 1, 3);
    ASSERT_NE(nested, nullptr);
    nested->Add(xRelationLast, 0, Str(), u"nested");
    nested->SetBottomAreaStyle(xBottomAreaStyleCell);
    nested->SetBottomRowsCount(1);
    const int32_t tab = nested->AddBottomCell(100, 0, 1200, 270, u"tab", xEditLocked, xAlignLeft, 0, xBottomCellTab, u"t");
    const int32_t button =
        nested->AddBottomCell(1400, 0, 900, 270, u"go", xEditLocked, xAlignLeft, 0, xBottomCellButton, u"g");
    main->SetNode_SubNodesVisible(4, true);
    grid->Refresh();
    headless.Pump();
    int selected = 0, after = 0;
    grid->Events().BottomCellTabSelected = [&](SuperNodes*, int32_t cell) {
        EXPECT_EQ(cell, tab);
        ++selected;
    };
    grid->Events().AfterMouseDown = [&](auto&&...) { ++after; };
    // The time step at the end keeps two right presses on the same tab from being taken for a
    // double click.
    auto rightPress = [&](int32_t cell) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->GetBottomCellRectByTwips(*nested, cell, x1, y1, x2, y2);
        const POINT p{(x1 + 30) / 15, (y1 + 30) / 15};
        headless.MouseDown(grid->hWnd(), p.x, p.y, user::MouseButton::Right);
        headless.MouseUp(grid->hWnd(), p.x, p.y, user::MouseButton::Right);
        headless.Pump();
        headless.Advance(2000);
    };
    rightPress(tab);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(nested->BottomCell_Selected(tab));
    EXPECT_EQ(grid->RightPressedTabRegion(), nullptr) << "the release completed the press";
    rightPress(tab);
    EXPECT_EQ(selected, 1) << "an already selected tab is not selected again";
    EXPECT_EQ(after, 2);
    // The counter stays at 2 from the two presses on the tab. What the button does get is the hot
    // mark, without the pressed state that a left press gives.
    rightPress(button);
    EXPECT_EQ(after, 2) << "a right press on a button raises no AfterMouseDown";
    EXPECT_EQ(grid->HotBottomCellIndex(), button);
    EXPECT_FALSE(grid->BottomCellPressed());
}

// The drop-down mark of the tree title: its press is remembered and the
// click that follows opens the title's list, once.
TEST_F(Elements, AClickOnTheTreeTitlesMarkOpensItsList) {
    main->SetTreeTitle(u"Title");
    main->SetTreeTitleAlign(xAlignLeft);
    main->SetTreeTitleEditType(xEditList);
    main->SetTreeTitleSubTexts(u"A|B");
    grid->Refresh();
    headless.Pump();
    int opened = 0;
    grid->Events().BeforeTreeTitleEditted = [&](auto&&...) { ++opened; };
    int32_t left = 0, right = 0;
    grid->Geometry().GetTreeColLeftRight(*main, left, right);
    const int y = (main->Top() + 100) / 15;
    // The -1 means not found yet and also ends the loop at the first hit, since a hit stores x +
    // 1, which is not negative.
    POINT mark{-1, y};
    for (int x = left; x < right && mark.x < 0; ++x)
        if (grid->Geometry().IsOnTreeTitleDropDownArrow(*main, x * 15, y * 15))
            mark.x = x + 1;
    ASSERT_GE(mark.x, 0) << "the mark is drawn";
    ClickAt(POINT{left + 2, y});
    EXPECT_EQ(opened, 0) << "a click beside the mark opens nothing";
    Press(mark);
    // The press leaves the key of its region behind and the release uses it up. If it stayed set,
    // a later click elsewhere could be taken for one on the mark.
    EXPECT_EQ(grid->TreeTitleArrowClickKeyIndex(), MainNodesKeyIndex);
    Release(mark);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(grid->TreeTitleArrowClickKeyIndex(), RamoraNoHover) << "the mark's press is used once";
}

// The releases that complete a press on an element: the remark events come
// with the release, and the pressed look goes with it.
class Releases : public Elements {
protected:
    // The base runs first because it creates the grid and sets main, which the handlers below rely
    // on. They write to the same log, so the order of press and release events can be compared in
    // one list.
    void SetUp() override {
        Elements::SetUp();
        grid->Events().MouseUp = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t node, int32_t) {
            log.push_back("MouseUp " + std::to_string(node));
        };
        grid->Events().MouseUpInNodeRemarksRegion = [this](SuperNodes* region, std::shared_ptr<SuperNode> node,
                                                           int16_t& button, int16_t&, Str remark, int16_t showDn,
                                                           Str flag) {
            EXPECT_EQ(region, main);
            // The fields are node, button, text, showDn and flag, with -1 when no node is given.
            // "Remark 4 1 copy 1 cp" is thus node 4, the left button, the text "copy", showDn 1
            // and the flag "cp".
            log.push_back("Remark " + std::to_string(node ? node->Index() : -1) + " " + std::to_string(button) +
                          " " + Narrow(remark) + " " + std::to_string(showDn) + " " + Narrow(flag));
        };
    }
    static std::string Narrow(const Str& s) { return std::string(s.begin(), s.end()); }
    // The first pixel of node 4's row (or of its bottom area) where `hit` finds element `element`.
    template <class Hit>
    POINT FirstPixelOf(int32_t element, int y, Hit hit) {
        // The hit callback gets twips and returns an element number, while the point handed back
        // is in pixels. The scan covers the tree column alone, so an element drawn further right
        // is reported as a failure.
        int32_t left = 0, right = 0;
        grid->Geometry().GetTreeColLeftRight(*main, left, right);
        for (int x = left; x < right; ++x)
            if (hit(x * 15, y * 15) == element)
                return POINT{x + 1, y};
        ADD_FAILURE() << "element " << element << " is not drawn";
        return POINT{left, y};
    }
    // Bound to node 4, whose row middle is taken at the time of the call; add the remarks before
    // asking for one.
    POINT NodeRemark(int32_t element) {
        return FirstPixelOf(element, RowMiddle(4), [&](int32_t x, int32_t y) {
            int32_t l = 0, r = 0;
            return grid->Geometry().HitTestNodeRemarks(*main->Nodes(4), x, y, l, r);
        });
    }
};

TEST_F(Releases, AReleaseOnAPressedNodeRemarkReportsItInsteadOfMouseUp) {
    main->AddNodeFormattedRemark(4, u"copy", 1, u"cp", 1);
    main->AddNodeFormattedRemark(4, u"off", 0, u"of", 0);
    main->SetNode_Selected(4, true);
    grid->Refresh();
    headless.Pump();
    log.clear();
    // Both points are measured before the first press, while the row is in its resting state.
    const POINT copy = NodeRemark(1), off = NodeRemark(2);
    Press(copy);
    EXPECT_EQ(grid->HotNodeRemark().State, 2) << "pressed";
    Release(copy);
    EXPECT_EQ(log, (Log{"Remark 4 1 copy 1 cp"}));
    // Once reported, the remark must be forgotten, or the next release could report it a second
    // time.
    EXPECT_EQ(grid->HotNodeRemark().NodesKeyIndex, RamoraNoHover);
    EXPECT_EQ(grid->HotNodeRemark().NodeIndex, 0);
    log.clear();
    headless.Advance(2000);
    ClickAt(off);
    EXPECT_EQ(log, Log{}) << "a disabled element raises neither event";
}

// Press and release are on different rows. The release then counts as an ordinary one for row 5,
// and the remark pressed on row 4 loses its mark without an event.
TEST_F(Releases, AReleaseElsewhereAfterARemarkPressReportsNoRemarkAndClearsThePressedMark) {
    main->AddNodeFormattedRemark(4, u"copy", 0, u"cp", 1);
    main->SetNode_Selected(4, true);
    grid->Refresh();
    headless.Pump();
    log.clear();
    Press(NodeRemark(1));
    ASSERT_EQ(grid->HotNodeRemark().State, 2);
    // Read between press and release, so the growth checked below belongs to the release and not
    // to the drawing of the pressed look.
    const int64_t redraws = grid->InputRedraws();
    Release(Cell(5, 1));
    EXPECT_EQ(log, (Log{"MouseUp 5"})) << "no remark event";
    EXPECT_EQ(grid->HotNodeRemark().State, 0);
    EXPECT_EQ(grid->HotNodeRemark().NodesKeyIndex, RamoraNoHover);
    EXPECT_GT(grid->InputRedraws(), redraws) << "the pressed look is taken away";
}

TEST_F(Releases, AReleaseOnAPressedBottomElementReportsItsTextAndFlag) {
    main->SetNode_BottomAreaHeight(4, 270);
    main->AddNodeBottomElement(4, 0, 0, u"", u"L1^f1|L2^f2", 0);
    grid->Refresh();
    headless.Pump();
    int32_t top = 0, bottom = 0;
    grid->Geometry().GetRowTopBottom(*main, Standing(4), top, bottom);
    const POINT second = FirstPixelOf(2, bottom - 6, [&](int32_t x, int32_t y) {
        Str flag;
        return grid->Geometry().HitTestNodeBottomElements(*main->Nodes(4), x, y, flag);
    });
    Press(second);
    // Bottom elements share the HotNodeRemark state with the remarks of a node, and their release
    // comes through the same event, here with showDn 0.
    EXPECT_EQ(grid->HotNodeRemark().State, 2);
    Release(second);
    EXPECT_EQ(log, (Log{"Remark 4 1 L2 0 f2"}));
}

TEST_F(Releases, ARightReleaseOfAPressedBottomTabRaisesOnlyItsEventAndALeftOneOnlyRedraws) {
    SuperNodes* nested = grid->AddSubNodes(4, 3, 1, 3);
    ASSERT_NE(nested, nullptr);
    nested->Add(xRelationLast, 0, Str(), u"nested");
    nested->SetBottomAreaStyle(xBottomAreaStyleCell);
    nested->SetBottomRowsCount(1);
    const int32_t tab = nested->AddBottomCell(100, 0, 1200, 270, u"tab", xEditLocked, xAlignLeft, 0, xBottomCellTab, u"t");
    const int32_t button =
        nested->AddBottomCell(1400, 0, 900, 270, u"go", xEditLocked, xAlignLeft, 0, xBottomCellButton, u"g");
    main->SetNode_SubNodesVisible(4, true);
    grid->Refresh();
    headless.Pump();
    std::vector<int32_t> released;
    grid->Events().BottomCellTabRMouseUp = [&](SuperNodes* region, int32_t cell) {
        EXPECT_EQ(region, nested);
        released.push_back(cell);
    };
    auto at = [&](int32_t cell) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->GetBottomCellRectByTwips(*nested, cell, x1, y1, x2, y2);
        return POINT{(x1 + 30) / 15, (y1 + 30) / 15};
    };
    headless.MouseDown(grid->hWnd(), at(tab).x, at(tab).y, user::MouseButton::Right);
    headless.Pump();
    // The press stores region and cell without telling the host; the event waits for the release,
    // which then clears both, the cell index going back to 0.
    EXPECT_EQ(grid->RightPressedTabRegion(), nested);
    EXPECT_EQ(grid->RightPressedTabCellIndex(), tab);
    EXPECT_TRUE(released.empty());
    headless.MouseUp(grid->hWnd(), at(tab).x, at(tab).y, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(released, std::vector<int32_t>{tab});
    EXPECT_EQ(grid->RightPressedTabRegion(), nullptr);
    EXPECT_EQ(grid->RightPressedTabCellIndex(), 0);
    EXPECT_EQ(log, Log{}) << "no MouseUp";
    headless.Advance(2000);
    // The next release is a plain one again.
    headless.MouseDown(grid->hWnd(), at(button).x, at(button).y, user::MouseButton::Right);
    // This release follows a right press on the button. The list of released tabs must not grow,
    // which shows that the earlier tab is no longer remembered.
    headless.MouseUp(grid->hWnd(), at(button).x, at(button).y, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(released.size(), 1u);
    headless.Advance(2000);
    // The right release on the button is a plain one and may have logged a MouseUp, which would
    // spoil the empty log expected after the left click.
    log.clear();
    Press(at(button));
    ASSERT_TRUE(grid->BottomCellPressed());
    const int64_t redraws = grid->InputRedraws();
    Release(at(button));
    EXPECT_FALSE(grid->BottomCellPressed());
    EXPECT_GT(grid->InputRedraws(), redraws) << "the button is drawn up again";
    EXPECT_EQ(log, Log{}) << "a pressed bottom cell's release raises no MouseUp";
}

TEST_F(Releases, TheReleaseTakesThePressedLookFromTheTreeTitlesMark) {
    main->SetTreeTitle(u"Title");
    main->SetTreeTitleAlign(xAlignLeft);
    main->SetTreeTitleEditType(xEditList);
    main->SetTreeTitleSubTexts(u"A|B");
    grid->Refresh();
    headless.Pump();
    const int y = (main->Top() + 100) / 15;
    // FirstPixelOf looks for an element number, so the yes or no of this hit test is turned into 1
    // or 0 and the mark is searched as element 1.
    const POINT mark = FirstPixelOf(1, y, [&](int32_t x, int32_t yy) {
        return grid->Geometry().IsOnTreeTitleDropDownArrow(*main, x, yy) ? 1 : 0;
    });
    Press(mark);
    // This key stands for the pressed look and is kept apart from TreeTitleArrowClickKeyIndex,
    // which the click uses to open the list.
    EXPECT_EQ(grid->PressedTreeTitleArrowKeyIndex(), MainNodesKeyIndex);
    Release(mark);
    EXPECT_EQ(grid->PressedTreeTitleArrowKeyIndex(), RamoraNoHover);
    // The title belongs to no row, so MouseUp carries the node -1.
    EXPECT_EQ(log, (Log{"MouseUp -1"})) << "the mark's release is a plain one";
}

} // namespace
} // namespace tavorin::testing
