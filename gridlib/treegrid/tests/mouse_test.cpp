// Presses, drags and releases on the grid, posted as window messages to a
// headless grid: the events of a cell press, the Shift range, the Ctrl sort
// of a header, the right press inside the cell area, the commit of an edit by
// a press elsewhere, the column edge drag with its minimums and its XOR line,
// and the number series of the auto-complete.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// Posts mouse messages to a grid of five rows and two text columns and compares the events,
// selection, widths and pixels that follow. SetUp lays the grid out and draws it before hooking
// the events that fill log, so a test starts with an empty log. Cell, RightEdge and HeaderY turn a
// row or column into client pixels; Press, Release and Drag post there and pump the queue, so the
// outcome can be read on the next line. ColumnEdge reuses the fixture for a table of widths, while
// the number series test at the end needs no grid.
class Mouse : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(5, 2);
        // The last argument gives column a a minimum of 600 twips, which the ColumnToItsMinWidth
        // case below runs into; column b passes none.
        main->SetCol(1, u"a", u"A", 1500, 600);
        main->SetCol(2, u"b", u"B", 1500);
        main->SetTreeWidth(1500);
        // As numbers these sort 1, 4, 30, 50, 200, but as strings 1, 200, 30, 4, 50, so the sort
        // test can tell the two comparisons apart. Column b stays empty, so the 77 of the edit
        // test can only come from the commit.
        const char16_t* texts[] = {u"30", u"4", u"200", u"1", u"50"};
        for (int32_t i = 1; i <= 5; ++i) {
            main->Add(xRelationLast, 0, u"k" + base::CStr(int64_t{i}), u"node");
            main->SetSubItem_Text(i, 1, texts[i - 1]);
        }
        main->RecalcColsLayout();
        grid->RefreshMainScrollBarStatus();
        grid->DrawAllNodesObjects(true, false);
        headless.Pump();
        // Hooked after the drawing and the pump, so nothing raised while the rows were added gets
        // into log. The handlers leave their reference arguments alone; a test that wants to
        // cancel puts its own handler in place of one of these.
        auto& e = grid->Events();
        e.MouseDown = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) {
            log.push_back("MouseDown");
        };
        e.BeforeNodeSelected = [this](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool&) {
            log.push_back("BeforeNodeSelected");
        };
        e.NodeSelected = [this](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool) {
            log.push_back("NodeSelected");
        };
        e.AfterMouseDown = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) {
            log.push_back("AfterMouseDown");
        };
        e.MouseUp = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) {
            log.push_back("MouseUp");
        };
    }
    // The rectangle is asked for at the call, so a point taken before a scroll, a sort or a resize
    // may no longer lie on the same cell.
    POINT Cell(int32_t node, int32_t col) const {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(*main, node, col, x1, y1, x2, y2);
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // A point of the header row at pixel x.
    int HeaderY() const { return (main->Top() + 100) / 15; }
    // Column 0 stands for the tree column, which has its own geometry call; ColWidthResized
    // reports the tree by the same 0.
    int RightEdge(int32_t col) const {
        int32_t left = 0, right = 0;
        if (col == 0)
            grid->Geometry().GetTreeColLeftRight(*main, left, right);
        else
            grid->Geometry().GetColLeftRight(*main, col, left, right);
        return right;
    }
    // The button stays down on return, which the tests of a running column drag and of a held
    // arrow depend on.
    void Press(POINT p, user::MouseButton button = user::MouseButton::Left) {
        headless.MouseDown(grid->hWnd(), p.x, p.y, button);
        headless.Pump();
    }
    void Release(POINT p, user::MouseButton button = user::MouseButton::Left) {
        headless.MouseUp(grid->hWnd(), p.x, p.y, button);
        headless.Pump();
    }
    void ClickAt(POINT p, user::MouseButton button = user::MouseButton::Left) {
        Press(p, button);
        Release(p, button);
    }
    // The single move is pumped on its own, so the grid handles it with the button down before the
    // release ends the drag.
    void Drag(POINT from, POINT to) {
        Press(from);
        headless.MouseMove(grid->hWnd(), to.x, to.y);
        headless.Pump();
        Release(to);
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    std::vector<std::string> log;
};

TEST_F(Mouse, ACellPressSelectsItWithItsEventsInOrder) {
    ClickAt(Cell(3, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown", "BeforeNodeSelected", "NodeSelected", "AfterMouseDown",
                                             "MouseUp"}));
    ASSERT_NE(grid->SelectedNode(), nullptr);
    EXPECT_EQ(grid->SelectedNode()->Index(), 3);
    EXPECT_EQ(grid->ActiveColIndex(), 2);
    EXPECT_EQ(grid->ActiveColKey(), u"b");
    EXPECT_EQ(grid->LastNodeSelectedMouseDownButton(), 1);
}

TEST_F(Mouse, ACancelledSelectionKeepsTheActiveCellAndStillEndsWithAfterMouseDown) {
    ClickAt(Cell(2, 1));
    // This replaces the logging handler, so it has to add the name itself to keep its place in the
    // order visible.
    grid->Events().BeforeNodeSelected = [this](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str,
                                               bool& cancel) {
        log.push_back("BeforeNodeSelected");
        cancel = true;
    };
    log.clear();
    Press(Cell(4, 2));
    // Only NodeSelected drops out of the sequence; row 2 and column 1 of the earlier click stay
    // active.
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown", "BeforeNodeSelected", "AfterMouseDown"}));
    EXPECT_EQ(grid->SelectedNode()->Index(), 2);
    EXPECT_EQ(grid->ActiveColIndex(), 1);
}

TEST_F(Mouse, ShiftExtendsTheCellAreaWithoutSelectionEvents) {
    main->SetMultiSelected(true);
    ClickAt(Cell(2, 1));
    log.clear();
    // The click left row 2, column 1 as the anchor. With Shift down the press sets the opposite
    // corner, giving rows 2 to 4 and columns 1 to 2, while the selected node stays 2 and not even
    // AfterMouseDown is raised.
    headless.KeyDown(VK_SHIFT);
    Press(Cell(4, 2));
    headless.KeyUp(VK_SHIFT);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown"}));
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), 2);
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), 4);
    EXPECT_EQ(grid->MultiSelectedFromColIndex(), 1);
    EXPECT_EQ(grid->MultiSelectedToColIndex(), 2);
    EXPECT_EQ(grid->SelectedNode()->Index(), 2);
}

TEST_F(Mouse, ADragOverCellsSelectsTheAreaAndTheReleaseReportsItsFarCell) {
    main->SetMultiSelected(true);
    int32_t upNode = 0, upCol = 0;
    // Takes the place of the logging handler to catch the cell itself: it must be the one under
    // the release, row 3 and column 2, not the pressed one.
    grid->Events().MouseUp = [&](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t node, int32_t col) {
        upNode = node;
        upCol = col;
    };
    Drag(Cell(1, 1), Cell(3, 2));
    EXPECT_FALSE(grid->CellAreaSelecting());
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), 1);
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), 3);
    EXPECT_EQ(grid->MultiSelectedFromColIndex(), 1);
    EXPECT_EQ(grid->MultiSelectedToColIndex(), 2);
    EXPECT_EQ(upNode, 3);
    EXPECT_EQ(upCol, 2);
}

TEST_F(Mouse, ARightPressInsideTheCellAreaChangesNothing) {
    main->SetMultiSelected(true);
    Drag(Cell(1, 1), Cell(3, 2));
    log.clear();
    // Row 2, column 1 lies inside the dragged rows 1 to 3 and columns 1 to 2, so the press stops
    // after MouseDown and the selected node stays 1, where the drag began.
    Press(Cell(2, 1), user::MouseButton::Right);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown"}));
    EXPECT_EQ(grid->SelectedNode()->Index(), 1);
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), 3);
    Release(Cell(2, 1), user::MouseButton::Right);
    // Outside the area the right press forgets it and selects the node.
    log.clear();
    Press(Cell(5, 1), user::MouseButton::Right);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown", "BeforeNodeSelected", "NodeSelected", "AfterMouseDown"}));
    EXPECT_EQ(grid->SelectedNode()->Index(), 5);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), -8);
}

TEST_F(Mouse, CtrlOnAHeaderSortsAscendingThenDescending) {
    main->SetAutoHeaderSorted(true);
    main->SetHeaderCol_ColType(1, xColTextStreamNumeric);
    std::vector<int32_t> sorted;
    grid->Events().AfterAutoSorted = [&](SuperNodes*, int32_t col) { sorted.push_back(col); };
    // Reads column 1 in standing order. SubItem_Text takes a node index, so the standing index has
    // to be translated first.
    auto column = [&] {
        std::vector<std::u16string> v;
        for (int32_t s = 1; s <= 5; ++s)
            v.push_back(main->SubItem_Text(main->NodeIndexFromStandingIndex(s), 1));
        return v;
    };
    // The column is 1500 / 15 = 100 pixels wide, so 30 pixels in from its edge the press counts as
    // one on the header and does not start a width drag.
    const POINT header{RightEdge(1) - 30, HeaderY()};
    headless.KeyDown(VK_CONTROL);
    ClickAt(header);
    EXPECT_EQ(column(), (std::vector<std::u16string>{u"1", u"4", u"30", u"50", u"200"}));
    // The sorted state reads 2 after the ascending pass and 1 after the descending one.
    EXPECT_EQ(main->HeaderCol_Sorted(1), 2);
    headless.Advance(1000); // not a double click
    ClickAt(header);
    headless.KeyUp(VK_CONTROL);
    EXPECT_EQ(column(), (std::vector<std::u16string>{u"200", u"50", u"30", u"4", u"1"}));
    EXPECT_EQ(main->HeaderCol_Sorted(1), 1);
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 1}));
    // A colour column is not sortable: the press goes on as a header press.
    main->SetHeaderCol_ColType(2, xColColor);
    headless.Advance(1000);
    headless.KeyDown(VK_CONTROL);
    ClickAt(POINT{RightEdge(2) - 30, HeaderY()});
    headless.KeyUp(VK_CONTROL);
    // Still the two entries of column 1: the press on column 2 sorted nothing and made that column
    // active instead.
    EXPECT_EQ(sorted.size(), 2u);
    EXPECT_EQ(grid->ActiveColIndex(), 2);
}

TEST_F(Mouse, APressOnAnotherCellWhileEditingCommitsFirst) {
    main->SetHeaderCol_EditType(2, xEditText);
    ASSERT_TRUE(grid->StartEdit(main, main->Nodes(1), 2, u"", false, false, 0));
    grid->cTxt().SetText(u"77");
    grid->Events().SubItemTextChange = [this](SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&,
                                              bool&) { log.push_back("SubItemTextChange"); };
    log.clear();
    Press(Cell(3, 1));
    // The selection events of row 3 follow in the log, so only a lower bound is checked; what
    // matters is that the text change comes before MouseDown.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "SubItemTextChange");
    EXPECT_EQ(log[1], "MouseDown");
    EXPECT_EQ(main->SubItem_Text(1, 2), u"77");
    EXPECT_EQ(grid->EdittingKind(), 0);
    EXPECT_EQ(grid->SelectedNode()->Index(), 3);
}

struct ResizeCase {
    const char* name;
    int32_t col;
    int dx;          // pixels of the drag
    int32_t width;   // twips after it
};

class ColumnEdge : public Mouse, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ColumnEdge, ADragOnTheHeaderEdgeSetsTheWidthWithinItsMinimum) {
    const ResizeCase& c = GetParam();
    main->SetTreeMinWidth(450);
    // Starts at -9 because 0 is a real answer, the tree column; from 0 the column check of the
    // tree cases would hold without an event.
    int32_t raisedOld = 0, raisedNew = 0, raisedCol = -9;
    grid->Events().ColWidthResized = [&](SuperNodes*, Str, int32_t col, int32_t oldWidth, int32_t newWidth) {
        raisedCol = col;
        raisedOld = oldWidth;
        raisedNew = newWidth;
    };
    const int edge = RightEdge(c.col);
    // The press lands one pixel past the edge, yet the expected width counts from the edge itself:
    // with dx 40 the pointer travels 39 pixels and the column still grows by 40 * 15 = 600 twips,
    // to 2100.
    Drag(POINT{edge + 1, HeaderY()}, POINT{edge + c.dx, HeaderY()});
    const int32_t width = c.col == 0 ? main->TreeWidth() : main->HeaderCol_Width(c.col);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(raisedCol, c.col);
    EXPECT_EQ(raisedOld, 1500);
    EXPECT_EQ(raisedNew, c.width);
    EXPECT_FALSE(grid->ColResizing());
    EXPECT_EQ(grid->ColResizeRegion(), nullptr);
}

// A drag of -90 pixels would leave column a 1500 - 1350 = 150 twips, so it stops at its minimum of
// 600. One of -95 would leave the tree 75; it stops at 600 as well, although the test sets its
// minimum to 450, so the lower setting does not win.
INSTANTIATE_TEST_SUITE_P(Mouse, ColumnEdge,
                         ::testing::Values(ResizeCase{"ColumnWider", 1, 40, 1500 + 40 * 15},
                                           ResizeCase{"ColumnToItsMinWidth", 1, -90, 600},
                                           ResizeCase{"OtherColumnNarrower", 2, -20, 1500 - 20 * 15},
                                           ResizeCase{"TreeWider", 0, 10, 1650},
                                           ResizeCase{"TreeNotBelow600", 0, -95, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, TheFixedColumnKeepsAtLeast240Twips) {
    main->SetFixedColVisible(true);
    main->SetFixedColWidth(450);
    main->RecalcColsLayout();
    grid->DrawAllNodesObjects(true, false);
    int32_t left = 0, right = 0;
    grid->Geometry().GetFixedColLeftRight(*main, left, right);
    // 25 pixels are 375 twips, which would leave 450 - 375 = 75; the width stops at 240 instead.
    Drag(POINT{right, HeaderY()}, POINT{right - 25, HeaderY()});
    EXPECT_EQ(main->FixedColWidth(), 240);
}

TEST_F(Mouse, TheXorLineOfTheColumnDragLeavesNoTraceWhereItWas) {
    const int edge = RightEdge(1);
    // Sampled at the height of row 2, because the drag line runs down over the rows and not just
    // the header.
    const int y = Cell(2, 1).y;
    const int x1 = edge + 25, x2 = edge + 45;
    // Has to be read before the press, while there is no line. Drawing with XOR twice at the same
    // place gives the old pixel back, which the last comparison relies on.
    const COLORREF before = headless.PixelAt(grid->hWnd(), x1, y);
    Press(POINT{edge, HeaderY()});
    ASSERT_TRUE(grid->ColResizing());
    headless.MouseMove(grid->hWnd(), x1, HeaderY());
    headless.Pump();
    EXPECT_NE(headless.PixelAt(grid->hWnd(), x1, y), before) << "the line is drawn at the pointer";
    headless.MouseMove(grid->hWnd(), x2, HeaderY());
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(grid->hWnd(), x1, y), before) << "the old line is gone";
    Release(POINT{x2, HeaderY()});
}

TEST_F(Mouse, AHeldArrowOfANestedRegionsOwnBarScrollsItAtOnceAndThenEvery100ms) {
    SuperNodes* nested = grid->AddSubNodes(2, 10, 1, 4);
    ASSERT_NE(nested, nullptr);
    nested->SetCol(1, u"part", u"Part", 1200);
    nested->SetTreeWidth(1200);
    for (int32_t i = 1; i <= 10; ++i)
        nested->Add(xRelationLast, 0, u"", u"part");
    nested->RecalcColsLayout();
    ASSERT_TRUE(main->ShowSubNodesRegion(2));
    grid->RefreshMainScrollBarStatus();
    grid->DrawAllNodesObjects(true, false);
    headless.Pump();
    ASSERT_TRUE(nested->ScrollVisibleY()) << "ten rows in four";
    // Read after the region has been shown and drawn, and used as it is for the press, since it is
    // in client pixels.
    const RECT down = nested->VertScrollBar().SecondArrowRect;
    const POINT p{(down.left + down.right) / 2, (down.top + down.bottom) / 2};
    log.clear();
    // The press scrolls by one row and leaves the button down; two steps of 100 ms on the headless
    // clock then bring ScrollY to 2 and 3. A press on the bar raises no selection events.
    Press(p);
    EXPECT_EQ(nested->ScrollY(), 1) << "one row at once";
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown", "AfterMouseDown"}));
    headless.Advance(100);
    EXPECT_EQ(nested->ScrollY(), 2);
    headless.Advance(100);
    EXPECT_EQ(nested->ScrollY(), 3);
    Release(p);
    EXPECT_EQ(grid->AutoRepeatCode(), 0);
    EXPECT_EQ(log.back(), "AfterMouseDown") << "the release of a repeat raises no MouseUp";
    // Three more periods would take ScrollY to 6 if the repeat were still running.
    headless.Advance(300);
    EXPECT_EQ(nested->ScrollY(), 3);
}

TEST(IncrementTrailingNumber, TheLastDigitRunCountsOnKeepingItsWidth) {
    struct Case {
        std::u16string text;
        int32_t increment;
        std::u16string expected;
    };
    // Only the last run of digits counts: a1b2 becomes a1b3, and in A-009B the run 009 becomes 010
    // with the B kept. The width is a minimum, so 99 may grow to 100, and a minus sign comes on
    // top of it: 05 less 10 gives -05. A text without digits comes back unchanged.
    const Case cases[] = {
        {u"A-009B", 1, u"A-010B"}, {u"Item 99", 1, u"Item 100"}, {u"a1b2", 1, u"a1b3"},
        {u"7", 1, u"8"},           {u"abc", 1, u"abc"},          {u"Item 5", -10, u"Item -5"},
        {u"x05", -10, u"x-05"},    {u"", 1, u""},
        // A run beyond 32 bits is read modulo 2^32 and the sum wraps; the result is still a number.
        {u"n4294967296", 1, u"n0000000001"},
        {u"n2147483647", 1, u"n-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ramora::IncrementTrailingNumber(c.text, c.increment), c.expected)
            << std::string(c.text.begin(), c.text.end());
}

} // namespace
} // namespace tavorin::testing
