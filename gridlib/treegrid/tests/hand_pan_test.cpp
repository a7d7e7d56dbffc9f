// Panning the content by hand on a headless grid, input posted as window
// messages: a left press and drag on the rows moves the view by the drag's
// rows and pixels and still selects the pressed node; a refused start, a
// region without a scroll bar and a multi-selected region never pan; the
// release ends the panning.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// Feeds mouse presses, moves and releases through a headless window and checks how the grid's pan
// state, scroll offsets and selection answer. Tests start from a region filled beyond its view
// both ways, so a press on a row can begin a pan; some then refill it or add a nested region. The
// event handlers append their names to a shared log, which tests clear just before the step they
// want to observe. Mouse helpers pump the message queue before returning, so a check right after
// them sees the input handled.
class HandPan : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        Fill(40, 3000);
        auto& e = grid->Events();
        // Reads refuse when the event fires, so a test can switch between allowing and refusing a
        // pan without installing a new handler.
        e.BeforeHandMoveControl = [this](bool& cancel) {
            log.push_back("BeforeHandMoveControl");
            cancel = refuse;
        };
        e.MouseMove = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) {
            log.push_back("MouseMove");
        };
        e.ScrollVert = [this](SuperNodes*, int32_t) { log.push_back("ScrollVert"); };
        e.ScrollHorz = [this](SuperNodes*, int32_t) { log.push_back("ScrollHorz"); };
        e.NodeSelected = [this](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool) {
            log.push_back("NodeSelected");
        };
    }
    // `rows` rows and two columns of `width` twips.
    void Fill(int32_t rows, int32_t width) {
        // The case table calls this repeatedly on one region, so its 5-row fill shows no vertical
        // bar only if Initialize has dropped the 40 rows before it. With 3000-twip columns the
        // content is 1500 + 2 × 3000 = 7500 twips, or 500 pixels, wide.
        main->Initialize(rows, 2);
        main->SetCol(1, u"a", u"A", width);
        main->SetCol(2, u"b", u"B", width);
        main->SetTreeWidth(1500);
        for (int32_t i = 1; i <= rows; ++i)
            main->Add(xRelationLast, 0, u"k" + base::CStr(int64_t{i}), u"node");
        Layout();
    }
    // Columns are laid out before the scroll bars are refreshed, because whether a bar is needed
    // depends on the content's width. Drawing and pumping come last, so cell rectangles read
    // afterwards match the finished layout.
    void Layout() {
        main->RecalcColsLayout();
        grid->RefreshMainScrollBarStatus();
        grid->DrawAllNodesObjects(true, false);
        headless.Pump();
    }
    // Gives the centre of the cell in window pixels, ready for the mouse helpers. The rectangle
    // follows the present layout, so tests take the point before they drag.
    POINT Cell(SuperNodes& nodes, int32_t node, int32_t col) const {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(nodes, node, col, x1, y1, x2, y2);
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // RowHeight is in twips, 15 to a pixel: a row of 270 twips gives 18 pixels.
    int RowPixels() const { return grid->RowHeight() / 15; }
    void Press(POINT p) {
        headless.MouseDown(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    void MoveTo(POINT p) {
        headless.MouseMove(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    void Release(POINT p) {
        headless.MouseUp(grid->hWnd(), p.x, p.y);
        headless.Pump();
    }
    int Count(const char* what) const {
        int n = 0;
        for (const auto& s : log)
            n += s == what;
        return n;
    }

    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    std::vector<std::string> log;
    bool refuse = false;
};

TEST_F(HandPan, ADragOnTheRowsMovesTheViewByTheDragsRowsAndPixelsAndSelectsTheNode) {
    // Both bars must show and both offsets start at zero, so the scroll values expected below are
    // simply the drag distances.
    ASSERT_TRUE(main->ScrollVisibleX());
    ASSERT_TRUE(main->ScrollVisibleY());
    ASSERT_EQ(main->ScrollY(), 0);
    ASSERT_EQ(main->ScrollX(), 0);
    const POINT from = Cell(*main, 10, 1);
    Press(from);
    EXPECT_TRUE(grid->HandPanning());
    EXPECT_EQ(grid->PanRegion(), main);
    ASSERT_NE(grid->SelectedNode(), nullptr);
    EXPECT_EQ(grid->SelectedNode()->Index(), 10) << "the press that may pan still selects";
    // The press itself logged events, and the emptiness check further down is about the moves
    // alone.
    log.clear();

    // Up by three rows and left by 40 pixels: the content follows the hand.
    MoveTo(POINT{from.x - 40, from.y - 3 * RowPixels()});
    // ScrollY counts rows while ScrollX counts pixels, so the same drag gives 3 for three row
    // heights and 40 for 40 pixels.
    EXPECT_EQ(main->ScrollY(), 3);
    EXPECT_EQ(main->ScrollX(), 40);
    // The bars have to follow the pan, yet the log stays empty: a pan updates their values without
    // raising ScrollVert or ScrollHorz.
    EXPECT_EQ(static_cast<int32_t>(grid->MainScrollBars()->Value(efsVertical)), 3);
    EXPECT_EQ(static_cast<int32_t>(grid->MainScrollBars()->Value(efsHorizontal)), 40);
    // Back down by one row from the press: the offset is from the start, not from the last move.
    MoveTo(POINT{from.x - 40, from.y - 2 * RowPixels()});
    EXPECT_EQ(main->ScrollY(), 2);
    // Far beyond the ends: held within the range.
    MoveTo(POINT{from.x + 300, from.y + 9 * RowPixels()});
    // Nine rows down from the press would mean row -9 and 300 pixels right would mean -300; both
    // are held at 0.
    EXPECT_EQ(main->ScrollY(), 0);
    EXPECT_EQ(main->ScrollX(), 0);
    MoveTo(POINT{from.x - 2000, from.y - 200 * RowPixels()});
    EXPECT_EQ(main->ScrollY(), main->ScrollMaxY());
    EXPECT_EQ(main->ScrollX(), main->ScrollMaxX());
    EXPECT_TRUE(log.empty()) << "no MouseMove and no scroll event while panning; got " << log.size();
    EXPECT_EQ(grid->SelectedNode()->Index(), 10);

    Release(POINT{from.x - 2000, from.y - 200 * RowPixels()});
    EXPECT_FALSE(grid->HandPanning());
    EXPECT_EQ(grid->PanRegion(), nullptr);
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
    // The view now rests at its lower end, so going back to the press point would scroll far up if
    // the pan were still active.
    const int32_t after = main->ScrollY();
    log.clear();
    MoveTo(from);
    EXPECT_EQ(main->ScrollY(), after) << "after the release a move only hovers";
    EXPECT_EQ(Count("MouseMove"), 1);
}

TEST_F(HandPan, APressThatCannotPanStillSelectsAndAMoveOnlyHovers) {
    struct Case {
        const char* name;
        bool refuse;
        bool multiSelected;
        int32_t width;
        int beforeEvents;
    };
    // beforeEvents tells who stops the pan: in the first case the host is asked and cancels, in
    // the other two the grid gives up without raising BeforeHandMoveControl.
    const Case cases[] = {
        {"refused by the host", true, false, 3000, 1},
        {"multi-selected region", false, true, 3000, 0},
        {"no scroll bar shown", false, false, 800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless.Advance(1000); // no double click with the last case's press
        refuse = c.refuse;
        // The width also picks the row count: 3000 goes with 40 rows and needs a bar, 800 goes
        // with 5 rows and fits both ways.
        Fill(c.width == 3000 ? 40 : 5, c.width);
        main->SetMultiSelected(c.multiSelected);
        // Confirms that the fill produced the intended situation, so a case cannot pass merely
        // because its bars are wrong.
        ASSERT_EQ(main->ScrollVisibleX() || main->ScrollVisibleY(), c.width == 3000);
        log.clear();
        const POINT from = Cell(*main, 4, 1);
        Press(from);
        EXPECT_EQ(Count("BeforeHandMoveControl"), c.beforeEvents);
        EXPECT_EQ(Count("NodeSelected"), 1);
        EXPECT_FALSE(grid->HandPanning());
        MoveTo(POINT{from.x - 40, from.y - 2 * RowPixels()});
        EXPECT_EQ(main->ScrollY(), 0);
        EXPECT_EQ(main->ScrollX(), 0);
        Release(POINT{from.x - 40, from.y - 2 * RowPixels()});
        EXPECT_FALSE(grid->HandPanning());
    }
}

TEST_F(HandPan, ANestedRegionPansItsOwnRowsAndItsFixedColumnPansTheGrid) {
    SuperNodes* nested = grid->AddSubNodes(2, 10, 1, 4);
    nested->SetCol(1, u"part", u"Part", 1200);
    nested->SetTreeWidth(1200);
    nested->SetFixedColWidth(450);
    for (int32_t i = 1; i <= 10; ++i)
        nested->Add(xRelationLast, 0, u"", u"part");
    nested->RecalcColsLayout();
    main->ShowSubNodesRegion(2);
    Layout();
    // Ten nodes are more than the region displays; without its own bar it could not pan and the
    // press would prove little.
    ASSERT_TRUE(nested->ScrollVisibleY());

    const POINT row = Cell(*nested, 3, 1);
    Press(row);
    EXPECT_EQ(grid->PanRegion(), nested);
    MoveTo(POINT{row.x, row.y - 2 * RowPixels()});
    EXPECT_EQ(nested->ScrollY(), 2);
    EXPECT_EQ(main->ScrollY(), 0);
    Release(POINT{row.x, row.y - 2 * RowPixels()});

    // The fixed column belongs to the nested region, but a press on it pans the main region. The
    // point keeps the earlier y, so only the column differs from the first press.
    int32_t left = 0, right = 0;
    grid->Geometry().GetFixedColLeftRight(*nested, left, right);
    const POINT fixed{(left + right) / 2, row.y};
    Press(fixed);
    EXPECT_EQ(grid->PanRegion(), main);
    EXPECT_TRUE(grid->HandPanning());
    Release(fixed);
}

TEST_F(HandPan, AReleaseOverNothingKeepsTheLastReleasedPlace) {
    Press(Cell(*main, 3, 1));
    Release(Cell(*main, 3, 1));
    EXPECT_EQ(grid->MouseUpNodeIndex(), 3);
    // Keeps the second press from counting as a double click with the first.
    headless.Advance(1000);
    Press(Cell(*main, 5, 1));
    // Pixel 0, 0 lies on no row, so this release has no node to report. The node stays 3 from the
    // first click, rather than becoming the pressed 5, although MouseUpX does take the new
    // position.
    MoveTo(POINT{0, 0});
    Release(POINT{0, 0});
    EXPECT_EQ(grid->MouseUpX(), 0) << "the release arrived";
    EXPECT_EQ(grid->MouseUpNodeIndex(), 3);
    EXPECT_EQ(grid->MouseUpColIndex(), 1);
    EXPECT_FALSE(grid->HandPanning());
}

} // namespace
} // namespace tavorin::testing
