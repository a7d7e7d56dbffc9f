// Drags on a headless grid, posted as window messages: the focus frame's
// corner drag and its fill (the series in visit order, hidden rows, the right
// button's plain copy, check boxes), its XOR frame, the thumb of a nested
// region's own bar, the nested region's sideways drag with its snap onto the
// anchor, its rows toggle and its resize by the edges, the hourglass of a
// header sort and a merged header cell's columns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/container/Screen.h"

namespace tavorin::testing {
namespace {

// Fixture for the drag tests: six flat rows with a text column and a second column that some tests
// turn numeric or into check boxes. The helpers send the mouse messages and pump them before
// returning, so a test can read the grid's state on the line after a press, a move or a release.
class Drag : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(6, 2);
        main->SetCol(1, u"code", u"Code", 1500);
        main->SetCol(2, u"done", u"Done", 1200);
        main->SetTreeWidth(1500);
        // The corner handle belongs to the focus frame, so CornerDrag finds no handle to press in
        // a column cell unless the frame is drawn.
        main->SetDrawSubItemsFocusRect(true);
        for (int32_t i = 1; i <= 6; ++i)
            main->Add(xRelationLast, 0, u"k" + base::CStr(int64_t{i}), u"node");
        Layout();
    }
    // Brings columns, scroll bars and the painted state up to date, in that order. A test that
    // changes rows, expansion or column widths calls it again before taking coordinates, since
    // Cell and Corner read the current geometry.
    void Layout() {
        main->RecalcColsLayout();
        grid->RefreshMainScrollBarStatus();
        grid->DrawAllNodesObjects(true, false);
        headless.Pump();
    }
    // Gives the middle of a cell in client pixels. Column 0 is the tree column, whose sides and
    // row come from two other geometry calls.
    POINT Cell(SuperNodes& nodes, int32_t node, int32_t col) const {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(nodes, node, col, x1, y1, x2, y2);
        if (col == 0) {
            grid->Geometry().GetTreeColLeftRight(nodes, x1, x2);
            // GetRowTopBottom wants the standing row, not the node index. The two differ below a
            // collapsed row, so the index is converted first.
            grid->Geometry().GetRowTopBottom(nodes, nodes.GetStandingIndexByNodeIndex(node), y1, y2);
        }
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // Reads the handle's place from the last paint, so it has to be called again after the focus
    // has moved.
    POINT Corner() const {
        const RECT r = grid->PaintState().FocusRectCornerRect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Press(POINT p, user::MouseButton button = user::MouseButton::Left) {
        headless.MouseDown(grid->hWnd(), p.x, p.y, button);
        headless.Pump();
    }
    void MoveTo(POINT p) {
        headless.MouseMove(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    void Release(POINT p, user::MouseButton button = user::MouseButton::Left) {
        headless.MouseUp(grid->hWnd(), p.x, p.y, button);
        headless.Pump();
    }
    // Selects the cell, then drags its corner handle to the row of `to`.
    void CornerDrag(int32_t from, int32_t to, int32_t col, user::MouseButton button = user::MouseButton::Left) {
        // A plain click puts the focus on the source cell first; the frame and its handle then
        // stand there.
        Press(Cell(*main, from, col));
        Release(Cell(*main, from, col));
        // Lets time pass after the click, so that the press on the handle does not pair up with it
        // as a double click.
        headless.Advance(1000);
        // A failing ASSERT leaves this helper but not the test that called it, so checks after
        // CornerDrag still run and may fail as a consequence.
        ASSERT_GT(grid->PaintState().FocusRectCornerRect.right, 0) << "the focus frame has its handle";
        Press(Corner(), button);
        ASSERT_TRUE(grid->FocusCornerDragging());
        // One move to the middle of the target row is enough; the rows in between need no moves of
        // their own.
        MoveTo(Cell(*main, to, col));
        Release(Cell(*main, to, col), button);
        EXPECT_FALSE(grid->FocusCornerDragging());
    }
    // Turns on the corner drag, its fill and the counting series, and keeps the target list the
    // grid announces before it fills. The list reads "node_column" with bars between, such as
    // "3_1|4_1|5_1".
    void AutoComplete() {
        main->SetFocusRectCornerDraggingSupport(true);
        main->SetFocusRectCornerDraggingAutoComplete(true);
        main->SetAutoCalcDraggingCellNumericText(true);
        grid->Events().BeforeFocusRectCornerDraggingAutoComplete =
            [this](SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Str list, bool&) {
                // Narrows each UTF-16 unit to a char, which holds because the list is made of
                // digits, underscores and bars.
                targets = std::string(list.begin(), list.end());
            };
    }
    // Collects the cell texts of one column from node `from` to node `to`, both included, so that
    // a single comparison also shows the rows that should have stayed as they were.
    std::vector<std::u16string> Column(int32_t col, int32_t from, int32_t to) const {
        std::vector<std::u16string> v;
        for (int32_t n = from; n <= to; ++n)
            v.push_back(main->SubItem_Text(n, col));
        return v;
    }
    // A nested region of ten rows showing four under main node 2.
    SuperNodes* Nested() {
        // Ten rows, one column and four displayed rows: more rows than fit, which gives the region
        // a vertical bar of its own for the thumb test.
        SuperNodes* nested = grid->AddSubNodes(2, 10, 1, 4);
        nested->SetCol(1, u"part", u"Part", 1200);
        nested->SetTreeWidth(1200);
        for (int32_t i = 1; i <= 10; ++i)
            nested->Add(xRelationLast, 0, u"", u"part");
        nested->RecalcColsLayout();
        main->ShowSubNodesRegion(2);
        Layout();
        return nested;
    }
    // Converts twips to the nearest pixel at 15 twips a pixel: 1500 gives 100, and 100 gives 6.67,
    // so 7. Adding a half before the cast rounds correctly for values from zero up, because the
    // cast cuts toward zero.
    int Px(double twips) const { return static_cast<int>(twips / 15 + 0.5); }

    container::PropertyBag empty;
    // Belongs to the grid and is fetched in SetUp; the fixture never deletes it.
    SuperNodes* main = nullptr;
    // Keeps the list of the latest fill until another one is announced, and stays empty if none
    // was.
    std::string targets;
};

TEST_F(Drag, TheCornerDraggedDownFillsTheRowsWithTheNumberCountingOn) {
    AutoComplete();
    // The leading zeros matter: the series has to keep the width of three digits while it passes
    // from 009 to 010.
    main->SetSubItem_Text(2, 1, u"No.008");
    std::vector<std::string> log;
    auto& e = grid->Events();
    // The three handlers write into one log, which shows that the fill asks about every target
    // before it changes the first one.
    e.BeforeSubItemEditted = [&](SuperNodes*&, std::shared_ptr<SuperNode>& node, Str, int32_t, bool&, Str&) {
        log.push_back("Before " + std::to_string(node->Index()));
    };
    e.SubItemTextChange = [&](SuperNodes*&, std::shared_ptr<SuperNode>& node, Str, int32_t, Str& text, bool&) {
        log.push_back("Change " + std::to_string(node->Index()) + " " + std::string(text.begin(), text.end()));
    };
    e.AfterFocusRectCornerDraggingAutoComplete = [&](SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t,
                                                     int32_t to, int32_t, Str) {
        log.push_back("After " + std::to_string(to));
    };
    // The one MouseUp expected in the log comes from the click that selects the cell, at the start
    // of CornerDrag.
    e.MouseUp = [&](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) { log.push_back("MouseUp"); };
    CornerDrag(2, 5, 1);
    EXPECT_EQ(targets, "3_1|4_1|5_1");
    // Rows 1 and 6 are included to show that the fill stops at both ends: nothing above the focus
    // row and nothing below the target.
    EXPECT_EQ(Column(1, 1, 6), (std::vector<std::u16string>{u"", u"No.008", u"No.009", u"No.010", u"No.011", u""}));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseUp", "Before 3", "Before 4", "Before 5", "Change 3 No.009",
                                             "Change 4 No.010", "Change 5 No.011", "After 5"}))
        << "the corner's release is no MouseUp";
    // The pointer shape is back to the default once the fill is over.
    EXPECT_EQ(container::Screen.MousePointer(), 0);
    // Upwards the number counts down.
    main->SetSubItem_Text(5, 1, u"No.020");
    // The count runs outward from the focus row: node 4 is one step away and gets 019, node 3 is
    // two steps away and gets 018.
    CornerDrag(5, 3, 1);
    EXPECT_EQ(Column(1, 3, 5), (std::vector<std::u16string>{u"No.018", u"No.019", u"No.020"}));
}

TEST_F(Drag, TheSeriesFollowsTheVisitOrderBelowACollapsedRow) {
    AutoComplete();
    // Node 1 holds a collapsed child: node 3 stands in row 2, node 4 in row 3.
    main->Clear();
    main->Add(xRelationLast, 0, u"", u"parent");
    main->Add(xRelationChild, 1, u"", u"child");
    // These become nodes 3 to 6, level with the parent.
    for (int i = 0; i < 4; ++i)
        main->Add(xRelationLast, 0, u"", u"node");
    main->SetNode_Expanded(1, false);
    main->SetSubItem_Text(3, 1, u"A-1");
    Layout();
    // Source and target are given as node indexes while the drag passes over standing rows 2 to 5.
    // Taking one for the other would shift the target list by one.
    CornerDrag(3, 6, 1);
    EXPECT_EQ(targets, "4_1|5_1|6_1");
    EXPECT_EQ(Column(1, 4, 6), (std::vector<std::u16string>{u"A-2", u"A-3", u"A-4"}));
}

TEST_F(Drag, TheLeftButtonFillsHiddenRowsTooTheRightCopiesTheVisibleOnes) {
    AutoComplete();
    // Node 2 holds the collapsed child 3.
    main->Clear();
    main->Add(xRelationLast, 0, u"", u"first");
    main->Add(xRelationLast, 0, u"", u"parent");
    main->Add(xRelationChild, 2, u"", u"child");
    main->Add(xRelationLast, 0, u"", u"last");
    // Leaves nodes 1, 2 and 4 in view, with node 3 hidden between two visible targets.
    main->SetNode_Expanded(2, false);
    main->SetSubItem_Text(1, 1, u"x7");
    Layout();
    CornerDrag(1, 4, 1);
    EXPECT_EQ(targets, "2_1|3_1|4_1");
    // The hidden node 3 takes x9, so it uses up a step of the series and the visible node 4
    // continues with x10.
    EXPECT_EQ(Column(1, 1, 4), (std::vector<std::u16string>{u"x7", u"x8", u"x9", u"x10"}));
    // Empties the targets of the first drag. Otherwise the x9 left in node 3 would hide whether
    // the right button's copy skips that row.
    for (int32_t n = 2; n <= 4; ++n)
        main->SetSubItem_Text(n, 1, u"");
    CornerDrag(1, 4, 1, user::MouseButton::Right);
    EXPECT_EQ(targets, "2_1|4_1");
    // The right button repeats x7 without counting, although the series is still turned on, and
    // node 3 stays empty.
    EXPECT_EQ(Column(1, 1, 4), (std::vector<std::u16string>{u"x7", u"x7", u"", u"x7"}));
}

TEST_F(Drag, AFormulaANumericColumnAndTheTreeColumnAreCopiedWithoutASeries) {
    AutoComplete();
    main->SetSubItem_Text(1, 1, u"12");
    // Once the cell has a formula, its text 12 plays no part in the fill: the targets receive the
    // formula's wording, with the 7 counting on to 8 and 9.
    main->SetSubItem_Formula(1, 1, u"=B7");
    // In a numeric column the same settings copy the 8 unchanged, where a text column would count
    // on.
    main->SetHeaderCol_ColType(2, xColTextStreamNumeric);
    main->SetSubItem_Text(1, 2, u"8");
    main->SetNode_Text(1, u"Rail 1");
    std::vector<std::string> renamed;
    grid->Events().NodeTextChange = [&](SuperNodes*&, std::shared_ptr<SuperNode>& node, Str& text, bool& cancel) {
        renamed.push_back(std::to_string(node->Index()) + " " + std::string(text.begin(), text.end()));
        // Refuses the rename for node 3 alone. The name is logged first, so the log lists both
        // attempts while only node 2 changes.
        cancel = node->Index() == 3;
    };
    CornerDrag(1, 3, 1);
    EXPECT_EQ(Column(1, 2, 3), (std::vector<std::u16string>{u"=B8", u"=B9"})) << "the formula's text counts on";
    CornerDrag(1, 3, 2);
    EXPECT_EQ(Column(2, 2, 3), (std::vector<std::u16string>{u"8", u"8"}));
    // The tree column's focus frame has a setting of its own, and the drag in column 0 needs that
    // frame's handle.
    main->SetDrawMainNodeFocusRect(true);
    CornerDrag(1, 3, 0);
    EXPECT_EQ(renamed, (std::vector<std::string>{"2 Rail 1", "3 Rail 1"}));
    EXPECT_EQ(main->Node_Text(2), u"Rail 1");
    EXPECT_EQ(main->Node_Text(3), u"node") << "refused by the handler";
}

TEST_F(Drag, CheckBoxCellsTakeTheFocusCellsMarkThroughSubItemChecked) {
    AutoComplete();
    main->SetHeaderCol_ColType(2, xColCheckBox);
    // Marked before the handler is attached, so this change cannot appear in `checked`.
    main->SetSubItem_Checked(1, 2, true);
    std::vector<int32_t> checked;
    grid->Events().SubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode> node, Str, int32_t, bool value,
                                        bool& cancel) {
        checked.push_back(node->Index());
        // An unmarking would be refused as well, so rows 2 and 4 end up checked only if the event
        // came with the value true.
        cancel = node->Index() == 3 || !value;
    };
    CornerDrag(1, 4, 2);
    EXPECT_EQ(checked, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(main->SubItem_Checked(2, 2));
    EXPECT_FALSE(main->SubItem_Checked(3, 2)) << "refused by the handler";
    EXPECT_TRUE(main->SubItem_Checked(4, 2));
}

TEST_F(Drag, ACancelledCornerPressDoesNothingElseAndAReleaseOnTheFocusRowFillsNothing) {
    AutoComplete();
    main->SetSubItem_Text(2, 1, u"7");
    std::vector<std::string> log;
    // Captured by reference, so the same handler cancels the first corner press and lets the
    // second one through.
    bool refuse = true;
    auto& e = grid->Events();
    e.BeforeFocusRectCornerDragging = [&](SuperNodes*, int16_t, int32_t node, int32_t col, bool& cancel) {
        log.push_back("BeforeDrag " + std::to_string(node) + " " + std::to_string(col));
        cancel = refuse;
    };
    e.NodeSelected = [&](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool) { log.push_back("Selected"); };
    e.AfterMouseDown = [&](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) {
        log.push_back("AfterMouseDown");
    };
    e.AfterFocusRectCornerDraggingAutoComplete = [&](SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t,
                                                     int32_t, int32_t, Str) { log.push_back("After"); };
    Press(Cell(*main, 2, 1));
    Release(Cell(*main, 2, 1));
    headless.Advance(1000);
    // Drops what the selecting click logged; from here on the log holds the events of the corner
    // press alone.
    log.clear();
    Press(Corner());
    // After the refusal neither NodeSelected nor AfterMouseDown follows, so a cancelled press on
    // the handle is not handled as an ordinary press on the cell.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeDrag 2 1"}));
    EXPECT_FALSE(grid->FocusCornerDragging());
    Release(Corner());
    refuse = false;
    log.clear();
    headless.Advance(1000);
    Press(Corner());
    ASSERT_TRUE(grid->FocusCornerDragging());
    // The button comes up on the row where the drag began, so there is no row to fill.
    Release(Cell(*main, 2, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeDrag 2 1"})) << "no target, no after-event";
    EXPECT_EQ(targets, "");
    EXPECT_EQ(main->SubItem_Text(3, 1), u"");
}

TEST_F(Drag, TheCornerFrameDrawnAndTakenAwayLeavesThePixelsAsTheyWere) {
    main->SetFocusRectCornerDraggingSupport(true);
    Press(Cell(*main, 2, 1));
    Release(Cell(*main, 2, 1));
    headless.Advance(1000);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->Geometry().GetSubItemRect(*main, 5, 1, x1, y1, x2, y2);
    // The frame's left edge runs down the column's left border.
    auto strip = [&] {
        std::vector<COLORREF> v;
        for (int y = y1 - 40; y < y2 + 2; ++y)
            for (int x = x1 - 3; x <= x1 + 1; ++x)
                v.push_back(headless.PixelAt(grid->hWnd(), x, y));
        return v;
    };
    // Taken after the click has settled, so the focus frame is already part of the picture and the
    // drag's own frame is the only difference to expect.
    const std::vector<COLORREF> before = strip();
    Press(Corner());
    ASSERT_TRUE(grid->FocusCornerDragging());
    MoveTo(Cell(*main, 5, 1));
    EXPECT_NE(strip(), before) << "the frame reaches row 5";
    // Going back to row 3 and down again makes the frame shorter and then longer. An XOR frame
    // vanishes only if it is drawn a second time at exactly the same place, so one wrong erase
    // would leave inverted pixels in the strip.
    MoveTo(Cell(*main, 3, 1));
    MoveTo(Cell(*main, 5, 1));
    Release(Cell(*main, 5, 1));
    EXPECT_EQ(strip(), before);
}

TEST_F(Drag, TheThumbFollowsThePointerAndEachMoveRaisesScrollVert) {
    SuperNodes* nested = Nested();
    ASSERT_TRUE(nested->ScrollVisibleY());
    std::vector<int32_t> values;
    grid->Events().ScrollVert = [&](SuperNodes* region, int32_t value) {
        EXPECT_EQ(region, nested);
        values.push_back(value);
    };
    const int top = nested->VertScrollThumbTop();
    const RECT thumb{nested->VertScrollBarRectLeft(), top, nested->VertScrollBarRectRight(),
                     nested->VertScrollThumbBottom()};
    // The thumb is gripped two pixels below its top, and that distance has to be kept: a move of 6
    // pixels must put the top at `top + 6`, not at the pointer.
    const POINT p{(thumb.left + thumb.right) / 2, top + 2};
    Press(p);
    // ThumbDragging answers 1 for the vertical bar, 2 for the horizontal one and 0 when no thumb
    // is held.
    ASSERT_EQ(grid->ThumbDragging(), 1);
    MoveTo(POINT{p.x, p.y + 6});
    EXPECT_EQ(nested->VertScrollThumbTop(), top + 6) << "the thumb stays under the pointer";
    // The same point again: ScrollVert is raised although neither the thumb nor the value changes.
    MoveTo(POINT{p.x, p.y + 6});
    // Far past the end of the track, to show that the value is held at ScrollMaxY.
    MoveTo(POINT{p.x, p.y + 200});
    EXPECT_EQ(nested->ScrollY(), nested->ScrollMaxY()) << "held at the end of the track";
    Release(POINT{p.x, p.y + 200});
    EXPECT_EQ(grid->ThumbDragging(), 0);
    // Fatal on purpose, since the lines below index into the vector.
    ASSERT_EQ(values.size(), 4u) << "three moves and the release";
    EXPECT_EQ(values[0], values[1]) << "raised also when the value stays";
    EXPECT_GT(values[0], 0);
    EXPECT_EQ(values[3], nested->ScrollMaxY());
}

TEST_F(Drag, TheHorizontalThumbScrollsTheRegionSidewaysAndRaisesScrollHorz) {
    SuperNodes* nested = Nested();
    // A column of 9000 twips is 600 pixels wide, more than the region shows, which brings up its
    // horizontal bar.
    nested->SetHeaderCol_Width(1, 9000);
    nested->RecalcColsLayout();
    Layout();
    ASSERT_TRUE(nested->ScrollVisibleX());
    std::vector<int32_t> values;
    grid->Events().ScrollHorz = [&](SuperNodes*, int32_t value) { values.push_back(value); };
    const int left = nested->HorzScrollThumbLeft();
    const POINT p{left + 2, (nested->HorzScrollBarRectTop() + nested->HorzScrollBarRectBottom()) / 2};
    Press(p);
    ASSERT_EQ(grid->ThumbDragging(), 2);
    MoveTo(POINT{p.x + 5, p.y});
    EXPECT_EQ(nested->HorzScrollThumbLeft(), left + 5);
    Release(POINT{p.x + 5, p.y});
    EXPECT_EQ(grid->ThumbDragging(), 0);
    // One value for the move and one for the release.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GT(values[1], 0);
    EXPECT_EQ(nested->ScrollX(), values[1]);
}

TEST_F(Drag, ANestedRegionDraggedBackNearItsAnchorSnapsOntoIt) {
    // Set before the region is shown: it starts 300 twips, or 20 pixels, to the right of its
    // anchor. Moving it 17 pixels left takes off 255 twips.
    main->SetNode_SubNodesCoordinateX(2, 300);
    SuperNodes* nested = Nested();
    std::vector<int32_t> raised;
    grid->Events().AfterDragSubNodes = [&](SuperNodes*, int32_t x) { raised.push_back(x); };
    // The move handle lies just above the region's top edge, so the press goes 5 pixels higher
    // than the top.
    const int left = Px(nested->Left()), above = Px(nested->Top()) - 5;
    // The move handle: 17 pixels left leaves 45 twips, within the snap.
    Press(POINT{left + 4, above});
    ASSERT_TRUE(grid->SubNodesDragging());
    MoveTo(POINT{left + 4 - 17, above});
    Release(POINT{left + 4 - 17, above});
    EXPECT_FALSE(grid->SubNodesDragging());
    EXPECT_EQ(main->Node_SubNodesCoordinateX(2), 0);
    // The header moves it too: 10 pixels right of the anchor is kept.
    Layout();
    // Computed after the new layout, because the snap has moved the region. 100 twips below the
    // top is inside the header.
    const POINT header{Px(nested->Left() + nested->Width() / 2), Px(nested->Top() + 100)};
    Press(header);
    ASSERT_TRUE(grid->SubNodesDragging());
    MoveTo(POINT{header.x + 10, header.y});
    Release(POINT{header.x + 10, header.y});
    // Ten pixels are 150 twips, too far from the anchor for the snap.
    EXPECT_EQ(main->Node_SubNodesCoordinateX(2), 150);
    // The event reports the coordinate after the snap: 0 for the first drag, not the 45 twips the
    // pointer left.
    EXPECT_EQ(raised, (std::vector<int32_t>{0, 150}));
}

TEST_F(Drag, TheRowsToggleSwitchesBetweenTwoRowsAndAllOfThem) {
    SuperNodes* nested = Nested();
    int toggles = 0;
    grid->Events().AfterResizeSubNodes = [&](SuperNodes*, SubNodesResizingModeConstants mode) {
        EXPECT_EQ(mode, xResizingModeVert);
        ++toggles;
    };
    auto toggle = [&] {
        // The toggle sits above the region, beside the anchor. The point is worked out anew for
        // each press, since it depends on where the region's top is by then.
        const POINT p{nested->RegionAnchorX() + 4, Px(nested->Top()) - 15};
        Press(p);
        Release(p);
        headless.Advance(1000);
    };
    toggle();
    // The region starts with four displayed rows, so the first press shortens it to two.
    EXPECT_EQ(nested->DisplayedRowsCount(), 2);
    toggle();
    // For ten nodes the region shows eleven rows, one more than it has nodes.
    EXPECT_EQ(nested->DisplayedRowsCount(), 11);
    EXPECT_EQ(toggles, 2);
}

// One press near the region's border and the resize mode it should start. Offsets grow to the
// right and downward, so a negative dx lies inside the region.
struct EdgeCase {
    const char* name;
    int dx, dy; // pixels from the region's right edge and its bottom edge
    int32_t mode; // -1 none
};

class NestedEdge : public Drag, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(NestedEdge, APressOnTheEdgesChoosesTheResizeMode) {
    const EdgeCase& c = GetParam();
    SuperNodes* nested = Nested();
    const int right = Px(nested->Left() + nested->Width());
    // One pixel below the region, so dy 0 is already just outside its last line.
    const int bottom = Px(nested->Top() + nested->Height()) + 1;
    const int x = c.dx == 999 ? Px(nested->Left() + nested->Width() / 2) : right + c.dx;
    const int y = c.dy == 999 ? Px(nested->Top() + nested->Height() / 2) : bottom + c.dy;
    Press(POINT{x, y});
    EXPECT_EQ(grid->SubNodesResizing(), c.mode >= 0);
    // The mode is compared only when a resize is expected; with -1 the test checks that none has
    // begun.
    if (c.mode >= 0) {
        EXPECT_EQ(grid->SubNodesResizeMode(), c.mode);
    }
    // Released at the point of the press, which must end the resize even though nothing was
    // dragged.
    Release(POINT{x, y});
    EXPECT_FALSE(grid->SubNodesResizing());
}

// 999 stands for the middle of the region.
INSTANTIATE_TEST_SUITE_P(Drag, NestedEdge,
                         ::testing::Values(EdgeCase{"BottomEdge", 999, 0, xResizingModeVert},
                                           EdgeCase{"BottomRightCornerInside", -2, 0, xResizingModeBoth},
                                           EdgeCase{"JustOutsideTheCorner", 2, 2, xResizingModeBoth},
                                           EdgeCase{"RightEdge", 2, 999, xResizingModeHorz},
                                           EdgeCase{"FarRightOfTheEdge", 6, 999, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drag, TheBottomEdgeDraggedDownShowsMoreRows) {
    SuperNodes* nested = Nested();
    std::vector<SubNodesResizingModeConstants> raised;
    grid->Events().AfterResizeSubNodes = [&](SuperNodes*, SubNodesResizingModeConstants mode) {
        raised.push_back(mode);
    };
    const int x = Px(nested->Left() + nested->Width() / 2);
    const int bottom = Px(nested->Top() + nested->Height()) + 1;
    // The row height is in twips and the pointer moves in pixels, so the drag distance is
    // converted here.
    const int rowPx = Px(grid->RowHeight());
    Press(POINT{x, bottom});
    ASSERT_TRUE(grid->SubNodesResizing());
    MoveTo(POINT{x, bottom + 2 * rowPx});
    Release(POINT{x, bottom + 2 * rowPx});
    // Four displayed rows and a drag of two row heights make six.
    EXPECT_EQ(nested->DisplayedRowsCount(), 6);
    // The height also counts the header and bottom rows, so it stays a whole number of row heights
    // rather than following the pointer to the pixel.
    EXPECT_EQ(nested->Height(), (nested->HeaderRowsCount() + nested->BottomRowsCount() + 6) * grid->RowHeight());
    EXPECT_EQ(raised, (std::vector<SubNodesResizingModeConstants>{xResizingModeVert}));
}

TEST_F(Drag, EnteringAMainBarDropsANestedResizeAndResetsThePointer) {
    SuperNodes* nested = Nested();
    int resized = 0;
    grid->Events().AfterResizeSubNodes = [&](SuperNodes*, SubNodesResizingModeConstants) { ++resized; };
    const int x = Px(nested->Left() + nested->Width() / 2);
    const int bottom = Px(nested->Top() + nested->Height()) + 1;
    const int32_t height = nested->Height();
    Press(POINT{x, bottom});
    ASSERT_TRUE(grid->SubNodesResizing());
    // Put in place by hand, so that the return to the default below can be seen.
    grid->SetMousePointer(container::vbSizeNS);
    EFSScrollBarConstants eBar = efsVertical;
    // Calls the bar's event directly while the button is still down on the region's edge.
    grid->MainScrollBars()->MouseEnter(eBar);
    EXPECT_FALSE(grid->SubNodesResizing());
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
    // Released two rows further down, where a resize still in progress would have changed the
    // height and raised the event.
    Release(POINT{x, bottom + 2 * Px(grid->RowHeight())});
    EXPECT_EQ(nested->Height(), height);
    EXPECT_EQ(resized, 0);
}

TEST_F(Drag, AHeaderSortShowsTheHourglassUntilItIsDone) {
    main->SetAutoHeaderSorted(true);
    // Starts at a value no pointer has, so the 11 below also proves that the handler ran.
    int16_t during = -1;
    grid->Events().AfterAutoSorted = [&](SuperNodes*, int32_t) { during = container::Screen.MousePointer(); };
    int32_t left = 0, right = 0;
    grid->Geometry().GetColLeftRight(*main, 1, left, right);
    // 30 pixels in from the column's right border, which keeps the press clear of the border
    // itself.
    const POINT header{right - 30, Px(main->Top() + 100)};
    headless.KeyDown(VK_CONTROL);
    Press(header);
    Release(header);
    headless.KeyUp(VK_CONTROL);
    // 11 is the hourglass, still shown while AfterAutoSorted runs; the pointer goes back to 0
    // after the handler returns.
    EXPECT_EQ(during, 11);
    EXPECT_EQ(container::Screen.MousePointer(), 0);
}

TEST_F(Drag, APressOnAMergedHeaderCellSelectsAllItsColumns) {
    grid->SetHeaderMouseMultiSelectedSupported(true);
    // A second header row is added before the merge, and the merged cell spans columns 1 and 2 of
    // the first row.
    main->AddHeaderRow();
    main->MergeHeader(1, 1, 1, 2, u"Both");
    Layout();
    int32_t left = 0, right = 0;
    grid->Geometry().GetColLeftRight(*main, 1, left, right);
    // The point lies over column 1, so column 2 can join the selection only through the merge.
    const POINT p{right - 30, Px(main->Top() + 100)};
    Press(p);
    Release(p);
    // The flag is still set after the button has come up, and the two column indexes can be read
    // then.
    EXPECT_TRUE(grid->IsHeaderMouseSelMoving());
    EXPECT_EQ(grid->HeaderMouseMoveDownColIndex(), 1);
    EXPECT_EQ(grid->HeaderMouseMoveUpColIndex(), 2);
}

} // namespace
} // namespace tavorin::testing
