// The hit test: one table of points against region keys, node and row codes,
// column codes, standing indexes and header rows; the clamped row lookup; the
// bottom cells of a nested region; the element numbers of cut-off remark
// elements; the XOR drag figures; the two selection operations.
#include <gtest/gtest.h>
#include "platform/base/Numbers.h"

#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// A main region at 0, 0 (6000 × 4000 twips, 15 twips a pixel) with the tree
// column (1500) and three columns of 1500, one header row and five rows; a
// nested region (key 1: one header row, two displayed rows, one bottom row)
// shown inline under row 1 as the standing rows 2 .. 7.
class HitTest : public HostedGrid {
protected:
    // Builds both regions through the normal calls, then overwrites sizes, scrolling and the
    // standing rows with fixed numbers. The order matters: a layout or draw call after the
    // overwriting could replace the values the tests calculate with.
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(5, 3);
        for (int32_t c = 1; c <= 3; ++c)
            main->SetCol(c, u"c" + std::u16string(1, char16_t(u'0' + c)), u"C", 1500);
        main->SetTreeWidth(1500);
        for (int32_t i = 0; i < 5; ++i)
            main->Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)), u"node");
        main->RecalcColsLayout();
        nested = grid->AddSubNodes(1, 3, 2, 2);
        ASSERT_NE(nested, nullptr);
        nested->SetBottomRowsCount(1);
        for (int32_t i = 0; i < 3; ++i)
            nested->Add(xRelationLast, 0, u"n" + std::u16string(1, char16_t(u'a' + i)), u"nested");
        grid->DrawAllNodesObjects(true, false);
        // The layout as the table expects it (the hit test only reads it).
        main->SetLeft(0);
        main->SetTop(0);
        main->SetWidth(6000);
        main->SetHeight(4000);
        main->SetScrollY(0);
        main->SetScrollX(0);
        main->SetScrollVisibleY(false);
        main->SetAllHeaderRowsHeight(270);
        const int32_t key = nested->KeyIndex();
        // Keeps only standing row 1, main node 1, and rebuilds the rest by hand to 1 + 6 + 4 = 11
        // standing rows.
        main->RemoveStandingRows(2, main->GetStandingRowsCount());
        main->InsertStandingRows({{key, -4, 1}, {key, 1, 1}, {key, 2, 1}, {key, 3, 1}, {key, 4, 1}, {key, -5, 1}},
                                 1);
        for (int32_t n = 2; n <= 5; ++n)
            main->InsertStandingRow({0, n, 0}, main->GetStandingRowsCount());
    }
    // The 99s are no code the grid answers, so a 99 left after the call shows that the output was
    // not written. bottom starts true for the same reason: a false must come from the call.
    struct Hit {
        int32_t key = 99, node = 99, col = 99, standing = 99, header = 99;
        bool bottom = true;
    };
    Hit At(int32_t x, int32_t y) {
        Hit h;
        grid->GetNodesPara(x, y, h.key, h.node, h.col, h.standing, h.bottom, h.header);
        return h;
    }
    // The twips x of a pixel.
    static int32_t Px(int32_t pixels) { return pixels * 15; }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    SuperNodes* nested = nullptr;
};

struct RowCase {
    const char* name;
    int32_t y;
    int32_t key, node, standing, header; // 99: left as passed
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name << " (y " << c.y << ")";
}

class HitTestRows : public HitTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(HitTestRows, AnswersTheRowCodes) {
    const RowCase& c = GetParam();
    const Hit h = At(2250, c.y); // inside column 1
    EXPECT_EQ(h.key, c.key);
    EXPECT_EQ(h.node, c.node);
    EXPECT_EQ(h.standing, c.standing);
    EXPECT_EQ(h.header, c.header);
    EXPECT_FALSE(h.bottom);
}

// Rows are 270 twips: standing row s covers 270 × s .. 270 × (s + 1).
INSTANTIATE_TEST_SUITE_P(
    Points, HitTestRows,
    ::testing::Values(RowCase{"YZeroGivesOnlyTheKey", 0, 0, -8, -8, 99},
                      RowCase{"InsideTheHeader", 100, 0, -1, -8, 1},
                      RowCase{"TheHeadersLowerEdgeIsAHeaderRow", 270, 0, -1, -8, 2},
                      RowCase{"JustBelowTheHeaderIsTheFirstRow", 271, 0, 1, 1, 99},
                      RowCase{"TheGripperRowAboveTheNestedRegion", 270 * 2 + 10, 1, -4, 2, 99},
                      RowCase{"TheNestedRegionsHeaderRow", 270 * 3 + 10, 1, -1, -8, 99},
                      RowCase{"TheNestedRegionsFirstRow", 270 * 4 + 10, 1, 1, 1, 99},
                      RowCase{"TheNestedRegionsSecondRow", 270 * 5 + 10, 1, 2, 2, 99},
                      RowCase{"TheNestedRegionsBottomRow", 270 * 6 + 10, 1, -3, -8, 99},
                      RowCase{"TheBorderRowBelowTheNestedRegion", 270 * 7 + 10, 1, -5, 7, 99},
                      RowCase{"AMainRowAfterTheNestedRegion", 270 * 8 + 10, 0, 2, 8, 99},
                      RowCase{"BelowTheLastRow", 270 * 13 + 10, 0, -2, -8, 99},
                      RowCase{"BelowTheControl", 4501, 0, -9, -8, 99}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTest, ANestedRegionsLastRowUnderItsHorizontalBarAnswersTheBar) {
    // The bar takes the place of the last displayed row: standing row 5, which otherwise answers
    // node 2, now gives -6 and no standing index.
    nested->SetScrollVisibleX(true);
    const Hit h = At(2250, 270 * 5 + 10);
    EXPECT_EQ(h.key, 1);
    EXPECT_EQ(h.node, -6);
    EXPECT_EQ(h.standing, -8);
    EXPECT_EQ(At(2250, 270 * 4 + 10).node, 1) << "the first row stays a row";
}

TEST_F(HitTest, TheTopMarginAndScrollingAreCounted) {
    grid->SetTopMargin(300);
    // y 100 lies within the 300-twip margin, which has a code of its own.
    EXPECT_EQ(At(2250, 100).node, -7);
    main->SetScrollY(1);
    // c = y - 300: the row below the header is standing row 2, the nested region's gripper.
    const Hit h = At(2250, 300 + 271);
    EXPECT_EQ(h.node, -4);
    EXPECT_EQ(h.standing, 2);
}

TEST_F(HitTest, ColumnsAreAnsweredByTheirPixelEdges) {
    int32_t treeLeft = 0, treeRight = 0, l1 = 0, r1 = 0, l2 = 0, r2 = 0;
    const TreeGridGeometry geo = grid->Geometry();
    geo.GetTreeColLeftRight(*main, treeLeft, treeRight);
    geo.GetColLeftRight(*main, 1, l1, r1);
    geo.GetColLeftRight(*main, 2, l2, r2);
    // The two columns share one border pixel, which makes the question of who owns it a real one
    // for the cases below.
    ASSERT_EQ(r1, l2);
    struct ColCase {
        int32_t x, col;
    };
    // A column owns the pixels after its left edge up to and including its right edge. So r1 still
    // answers column 1 and the next pixel column 2, while the tree column's left edge falls to no
    // column.
    const ColCase cases[] = {
        {0, -8},                // pixel 0
        {Px(treeLeft), -8},     // the tree column never owns its own left edge
        {Px(treeLeft) + 15, 0}, // inside the tree column
        {Px(r1), 1},            // a shared border goes to the left column
        {Px(r1) + 15, 2},
        {Px(300) + 15, -5}, // right of the region (4500 twips wide here)
        {6015, -9},         // in the right margin's place: beyond the control's width
    };
    // Narrowing to 4500 twips puts the region's right end at pixel 300, so x 4515 is past the
    // region but still inside the control, and x 6015 is past both.
    main->SetWidth(4500);
    for (const ColCase& c : cases)
        EXPECT_EQ(At(c.x, 271).col, c.col) << "x = " << c.x;
}

TEST_F(HitTest, WithOnlyTheRightRegionShownEveryPointAnswersTheMainKeyAndNoRow) {
    grid->SetRightNodesVisible(true);
    // The heights would otherwise reach the top edge, the header, the first row and the nested
    // region's border row; here they make no difference.
    for (int32_t y : {0, 100, 271, 2000}) {
        const Hit h = At(2250, y);
        EXPECT_EQ(h.key, 0);
        EXPECT_EQ(h.node, -8);
        EXPECT_EQ(h.standing, -8);
        EXPECT_EQ(h.header, 99);
    }
}

TEST_F(HitTest, TheBottomAndRightRegionsLeaveTheColumnAsPassed) {
    grid->SetBottomNodesVisible(true);
    SuperNodes* bottom = grid->BottomNodes();
    ASSERT_NE(bottom, nullptr);
    // The main region is 4000 twips high, so this point is 100 twips past the bottom region's
    // gripper. The key becomes -1 and bottom is written as false, but the column keeps its 99.
    const Hit h = At(2250, 4000 + bottom->GripperSize() + 100);
    EXPECT_EQ(h.key, -1);
    EXPECT_EQ(h.col, 99);
    EXPECT_FALSE(h.bottom);
}

TEST_F(HitTest, AHeaderRowHeightOfZeroPutsTheHeaderOnItsFirstRow) {
    grid->SetHeaderRowHeight(0);
    // Set again after the row height so that the header still covers y 200. A row height of zero
    // cannot divide that y into header rows, and the expected answer is row 1.
    main->SetAllHeaderRowsHeight(270);
    const Hit h = At(2250, 200);
    EXPECT_EQ(h.node, -1);
    EXPECT_EQ(h.header, 1);
}

TEST_F(HitTest, TheClampedRowLookupStaysWithinTheStandingRows) {
    // Unlike the hit test, this lookup answers no negative codes: points above the rows give the
    // first standing row and points below give the last. In between, 270 × 3 + 5 = 815 lies in row
    // 3.
    EXPECT_EQ(grid->GetStandingIndexByY(*main, -500), 1);
    EXPECT_EQ(grid->GetStandingIndexByY(*main, 271), 1);
    EXPECT_EQ(grid->GetStandingIndexByY(*main, 270 * 3 + 5), 3);
    EXPECT_EQ(grid->GetStandingIndexByY(*main, 99999), main->GetStandingRowsCount());
}

TEST_F(HitTest, OverlappingBottomCellsGoToTheLowerIndex) {
    nested->SetLeft(600);
    nested->SetTop(1000);
    nested->SetHeight(1350);
    // Cell positions are relative to the region's left edge and to the band of bottom rows. Cell 1
    // covers x 1200 - 600 = 600 up to 1500 and cell 2 covers 1200 to 2100, so they overlap from
    // 1200 to 1500.
    nested->AddBottomCell(0, 0, 900, 270, u"a", 0, 0, 0, 0, u"");
    nested->AddBottomCell(600, 0, 900, 270, u"b", 0, 0, 0, 0, u"");
    // The band of bottom rows starts at Top + Height - 1 × 270 = 2080.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->GetBottomCellRectByTwips(*nested, 2, x1, y1, x2, y2);
    EXPECT_EQ(x1, 1200);
    EXPECT_EQ(y1, 2080);
    EXPECT_EQ(x2, 2100);
    EXPECT_EQ(y2, 2350);
    // x 1300 lies in both cells and goes to the first. The next point has y 2350, the band's lower
    // edge, which still counts as inside; x 2200 is past both cells and gives 0.
    EXPECT_EQ(grid->GetBottomCellIndexByXY(*nested, 1300, 2100), 1);
    EXPECT_EQ(grid->GetBottomCellIndexByXY(*nested, 1600, 2350), 2);
    EXPECT_EQ(grid->GetBottomCellIndexByXY(*nested, 2200, 2100), 0);
}

TEST_F(HitTest, TheBottomEdgeOfANestedRegionSizesItOnlyWhenItMayBeResized) {
    // The region's bottom edge B = 1080 + 810 + 1 pixel lies in its border row (standing 7).
    nested->SetLeft(600);
    nested->SetTop(1080);
    nested->SetWidth(1800);
    nested->SetHeight(810);
    int moves = 0;
    // Counts the hover events that reach the host. None is raised while the pointer is over a
    // sizing edge, so the count tells an edge from an ordinary hover.
    grid->Events().MouseMove = [&](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t) { ++moves; };
    // The edge is at 1080 + 810 + 15 = 1905 twips, so y 1920 is one pixel below it and inside the
    // border row, which spans 1890 to 2160.
    ASSERT_EQ(At(1200, 1920).node, -5);
    grid->HoverPass(0, 0, 1200, 1920);
    EXPECT_EQ(grid->MousePointer(), container::vbSizeNS);
    EXPECT_EQ(moves, 0);
    // The region ends at x 600 + 1800 = 2400; 2300 is 100 twips, under 7 pixels, short of that, so
    // the corner pointer replaces the vertical one.
    grid->HoverPass(0, 0, 2300, 1920);
    EXPECT_EQ(grid->MousePointer(), container::vbSizeNWSE) << "within 9 pixels of the right end";
    // The same point as in the first pass: with resizing off it gets the default pointer and the
    // host receives its MouseMove.
    grid->SetCanResizeSubNodes(false);
    grid->HoverPass(0, 0, 1200, 1920);
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
    EXPECT_EQ(moves, 1);
}

// --- element numbers of cut-off remark elements -------------------------------------------------------

class ElementNumbers : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(3, 3);
        grid->DrawAllNodesObjects(true, false);
        // Empties the cell's own text, leaving the remark elements as its content.
        s->SetSubItem_Text(2, 2, u"");
        // Four elements in a 1200-twip cell: the last fits, the third is cut at
        // the cell's left edge, the first two are neither drawn nor recorded.
        s->SetSubItem_FormattedRemarksText(2, 2, u"WWWWWW|WWWWWW|WWWWWW|WWWWWW");
        grid->Geometry().GetColLeftRight(*s, 2, cl, cr);
    }
    // Painting also records the element rectangles that the hit test works from, so a test must
    // call this before it reads them. Clearing first leaves only the records of this one row.
    void Paint() {
        recording->Clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawRowCells(RowContext(*s, 2));
    }
    SuperNodes* s = nullptr;
    int32_t cl = 0, cr = 0;
};

TEST_F(ElementNumbers, ACutOffElementHoversHitTestsAndPaintsByItsOwnNumber) {
    Paint();
    const std::vector<ElementRect> rects = ParseElementRects(s->SubItem_FormattedRemarksRects(2, 2));
    // Only elements 3 and 4 are recorded, from left to right, so rects[0] is element 3. A number
    // taken from the position in this list would wrongly be 1.
    ASSERT_EQ(rects.size(), 2u);
    ASSERT_EQ(rects[0].x1, cl);
    // The middle of the third element, in twips.
    const double fx = grid->GetFactorX(), fy = grid->GetFactorY();
    const float X = static_cast<float>((rects[0].x1 + rects[0].x2) / 2.0 / fx);
    const float Y = static_cast<float>((rects[0].y1 + rects[0].y2) / 2.0 / fy);
    int32_t left = 0, right = 0;
    EXPECT_EQ(grid->Geometry().HitTestSubItemRemarks(*s, 2, 2, base::CLng(X), base::CLng(Y),
                                                      left, right),
              3);
    grid->HoverPass(0, 0, X, Y);
    EXPECT_EQ(grid->HotSubItemRemark().Element, 3);
    EXPECT_EQ(grid->HotSubItemRemark().State, 1);
    // The colours are read from the recording, which has to be made anew now that the hover has
    // set the hot element.
    Paint();
    // The hovered element is drawn red, the one beside it in the normal colour.
    std::vector<COLORREF> colours;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::DrawText && r.text == u"WWWWWW")
            colours.push_back(r.state.textColor);
    // Elements are drawn from the right, so the records run opposite to the rectangles: element 4
    // comes first, then element 3.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_NE(colours[0], RGB(255, 0, 0)) << "element 4, drawn first from the right";
    EXPECT_EQ(colours[1], RGB(255, 0, 0)) << "element 3";
}

// --- drag figures and selection operations -------------------------------------------------------------

class DragFigures : public HitTest {
protected:
    // The pixels of a 60 × 60 bitmap filled with a pattern.
    std::vector<COLORREF> Pixels(HDC dc) {
        // Stored row by row, so pixel x, y is at index y × 60 + x.
        std::vector<COLORREF> out;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

TEST_F(DragFigures, AnXorFigureDrawnTwiceIsGone) {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A gradient gives the pixels different colours, so a figure erased at a slightly shifted
    // place would still show up in the comparison.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            SetPixelV(dc, x, y, RGB(x * 4, y * 4, 90));
    const std::vector<COLORREF> before = Pixels(dc);
    // The pen is combined with the pixels by XOR, and applying the same value twice gives back the
    // original. The second drawing must therefore cover exactly the same pixels as the first.
    SetROP2(dc, R2_XORPEN);
    grid->DrawColResizeLine(dc, 20, 0, 60);
    const std::vector<COLORREF> drawn = Pixels(dc);
    EXPECT_NE(drawn, before);
    EXPECT_NE(drawn[5 * 60 + 20], before[5 * 60 + 20]) << "the line starts 2 pixels below the top";
    EXPECT_EQ(drawn[1 * 60 + 20], before[1 * 60 + 20]);
    grid->DrawColResizeLine(dc, 20, 0, 60);
    EXPECT_EQ(Pixels(dc), before);
    nested->SetLeft(150);
    nested->SetTop(150);
    nested->SetWidth(450);
    nested->SetHeight(450);
    int32_t coordinate = 0, width = 0, rows = 0;
    grid->DrawSubNodesDragFrame(*nested, dc, 300, 0, coordinate);
    EXPECT_NE(Pixels(dc), before);
    grid->DrawSubNodesDragFrame(*nested, dc, 300, 0, coordinate);
    // The numbers are start and end x, then start and end y. The width grows by 150 - 0 to 450 +
    // 150 = 600 twips.
    grid->DrawSubNodesResizeFrame(*nested, dc, xResizingModeBoth, 0, 150, 0, 300, width, rows);
    grid->DrawSubNodesResizeFrame(*nested, dc, xResizingModeBoth, 0, 150, 0, 300, width, rows);
    EXPECT_EQ(Pixels(dc), before);
    EXPECT_EQ(width, 600);
    // The old bitmap goes back into the DC first, because GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(DragFigures, AResizeUpwardsKeepsHeaderBottomAndTwoDisplayedRows) {
    nested->SetTop(1000);
    HDC dc = CreateCompatibleDC(HDC{});
    int32_t width = 0, rows = 0;
    // The drag goes from y 2350 up to 0, far more than the region's height, and the row count
    // stops at 2. The x movement of 900 is ignored in this mode.
    grid->DrawSubNodesResizeFrame(*nested, dc, xResizingModeVert, 0, 900, 2350, 0, width, rows);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(width, nested->Width()) << "mode 0 keeps the width";
    grid->DrawSubNodesResizeFrame(*nested, dc, xResizingModeHorz, 0, 900, 2350, 0, width, rows);
    // rows still held 2 from the call above, so the 0 is written by this one: a horizontal resize
    // reports no row count.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(width, nested->Width() + 900);
    DeleteDC(dc);
}

TEST_F(DragFigures, AColumnResizeStartsWithinTwoPixelsOfTheBorderAndSnapsOntoIt) {
    float x = static_cast<float>(Px(100 + 3));
    bool started = true;
    // Pixel 103 is three away from the border at pixel 100, one too many. started begins as true
    // so that the false is seen to be written by the call.
    EXPECT_FALSE(grid->StartColResize(x, 100, *main, 0, 1, started));
    EXPECT_FALSE(started);
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
    x = static_cast<float>(Px(100 - 2));
    // x is passed by reference and moved from 98 × 15 = 1470 to the border at 1500, so the drag
    // begins exactly on the line.
    EXPECT_TRUE(grid->StartColResize(x, 100, *main, 0, 1, started));
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(x, 1500.0f);
    EXPECT_EQ(grid->ColResizeLineX(), 1500);
    EXPECT_EQ(grid->ColResizeColIndex(), 1);
    EXPECT_TRUE(grid->ColResizing());
    EXPECT_EQ(grid->MousePointer(), container::vbSizeWE);
}

TEST_F(DragFigures, CancellingTheSelectionClearsTheBlockEvenWithoutASelectedNode) {
    int32_t all = 0;
    grid->ClearMultiSelectedArea(all);
    // The area is given in node indexes but kept as standing rows: node 2 is standing row 8,
    // because the nested region lies above it, and the offset of 2 moves the start to 10.
    grid->SetMultiSelectedArea(*main, 2, 3);
    grid->OffsetMultiSelectedArea(2);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), main->GetStandingIndexByNodeIndex(2) + 2);
    // The result only tells whether a node was selected; the block is reset to -8 either way.
    EXPECT_FALSE(grid->CancelNodeSelectedStatus());
    EXPECT_EQ(grid->MultiSelectedNodesKeyIndex(), -8);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), -8);
    // The selection is held twice, as an index in the region and as a node in the grid, so both
    // are set here and both are checked after the cancel.
    main->SetSelectedNodeIndex(2);
    grid->SetSelectedNode(main->Nodes(2));
    ASSERT_NE(grid->SelectedNode(), nullptr);
    EXPECT_TRUE(grid->CancelNodeSelectedStatus());
    EXPECT_EQ(grid->SelectedNode(), nullptr);
    EXPECT_EQ(main->GetSelectedNodeIndex(), 0);
}

} // namespace
} // namespace tavorin::testing
