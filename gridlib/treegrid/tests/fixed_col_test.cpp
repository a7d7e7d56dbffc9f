// The fixed column on a recording DC: order numbers per group, also for a
// group that starts above the view; merged ranges drawn once with one grid
// line; no shading on numbered rows; the fixed text's cut; the bookmark flag;
// the background of the Office 2016 style and without the border.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/base/Numbers.h"

namespace tavorin::testing {
namespace {

// Base for the tests below. SetUp recalculates the layout before it reads xRight, so a test that
// moves the column's right edge must read xRight again.
class FixedCol : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(12, 2);
        s->SetFixedColWidth(600);
        s->RecalcColsLayout();
        int32_t l = 0;
        grid->Geometry().GetFixedColLeftRight(*s, l, xRight);
    }
    void TearDown() override {
        // The style flag is shared by the whole program; left on, it would change the colours
        // painted by later tests.
        mdlThemeColor::Office2016Style = false;
        PaintedGrid::TearDown();
    }
    // Calls the painter directly, so the records hold the fixed column alone. Both recordings are
    // emptied first, so counts cover one paint, and a Record pointer kept from an earlier Paint
    // must not be used afterwards.
    void Paint() {
        recording->Clear();
        pictures->calls.clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawFixedCol(*s, RECT{0, 0, 300, 200});
    }
    // Top and bottom of the row of node n (its standing index).
    std::pair<int32_t, int32_t> RowOf(int32_t n) {
        int32_t t = 0, b = 0;
        grid->Geometry().GetRowTopBottom(*s, s->GetStandingIndexByNodeIndex(n), t, b);
        return {t, b};
    }
    // The y of the horizontal grid lines drawn across the column.
    std::vector<int32_t> GridLines() const {
        std::vector<int32_t> ys;
        // A grid line is told from other strokes by its right end. LineTo leaves out its end
        // point, so a line to xRight + 1 still colours pixel xRight.
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::LineTo && r.points[0].y == r.points[1].y && r.points[1].x == xRight + 1)
                ys.push_back(r.points[0].y);
        return ys;
    }
    SuperNodes* s = nullptr;
    int32_t xRight = 0;
};

TEST_F(FixedCol, GroupsOfThreeShowOneNumberEachWithALineUnderTheGroup) {
    s->SetAutoFillOrderNosAtFixedCol(3);
    Paint();
    int32_t first = 0, last = 0;
    grid->GetNodesWindowStartEndStandingIndex(*s, first, last);
    ASSERT_GE(last, 9);
    std::vector<std::u16string> numbers = Texts();
    ASSERT_GE(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], u"1");
    EXPECT_EQ(numbers[1], u"2");
    EXPECT_EQ(numbers[2], u"3");
    // Centred over its group: the rectangle is the middle row.
    const gdi::Record* two = FindText(u"2");
    // Group 2 holds nodes 4 to 6, so node 5 is its middle row.
    EXPECT_EQ(two->rect.top, RowOf(5).first);
    EXPECT_EQ(two->rect.bottom, RowOf(5).second);
    // Bottoms are exclusive, so the line under a row lies on bottom - 1. Only the last rows of the
    // groups may have one.
    for (const int32_t y : GridLines())
        EXPECT_TRUE(y == RowOf(3).second - 1 || y == RowOf(6).second - 1 || y == RowOf(9).second - 1 ||
                    y == RowOf(12).second - 1)
            << y;
    // Without this count the loop above would also pass when no line was drawn.
    EXPECT_GE(GridLines().size(), 3u);
}

struct ScrollCase {
    // Counted in rows: after a scroll of 1 the first row shown is 2.
    int32_t scrollY;
    bool firstGroupShown;
};

class GroupAboveTheView : public FixedCol, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(GroupAboveTheView, IsStillCentredOverItsWholeGroup) {
    s->SetAutoFillOrderNosAtFixedCol(3);
    // A paint lays out the scroll range the view is scrolled in.
    grid->Refresh();
    headless.Pump();
    s->SetScrollY(GetParam().scrollY);
    Paint();
    int32_t first = 0, last = 0;
    grid->GetNodesWindowStartEndStandingIndex(*s, first, last);
    // Makes sure the scroll was accepted as asked; a view clamped to another row would make the
    // expectations meaningless.
    ASSERT_EQ(first, GetParam().scrollY + 1);
    const gdi::Record* one = FindText(u"1");
    if (!GetParam().firstGroupShown) {
        // Scrolled by 2, row 3 of the group is still shown, but the number belongs to row 2 and is
        // not drawn.
        EXPECT_EQ(one, nullptr);
        return;
    }
    ASSERT_NE(one, nullptr);
    // Row 2 is the group's middle, wherever the view starts.
    int32_t t = 0, b = 0;
    grid->Geometry().GetRowTopBottom(*s, 2, t, b);
    EXPECT_EQ(one->rect.top, t);
    EXPECT_EQ(one->rect.bottom, b);
    EXPECT_NE(FindText(u"2"), nullptr);
}

// Scrolled by one the middle row is the first shown; by two it lies under the header.
INSTANTIATE_TEST_SUITE_P(Scrolls, GroupAboveTheView,
                         ::testing::Values(ScrollCase{0, true}, ScrollCase{1, true}, ScrollCase{2, false}));

TEST_F(FixedCol, ARangeOverRowsFiveToNineIsDrawnOnceWithOneGridLine) {
    const int32_t range = s->MergeFixedCol(5, 9, u"合并");
    ASSERT_GT(range, 0);
    Paint();
    int drawn = 0;
    const gdi::Record* text = nullptr;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::DrawText && r.text == u"合并")
            ++drawn, text = &r;
    ASSERT_EQ(drawn, 1);
    // Centred over the five rows.
    const int32_t mid = (RowOf(5).first + RowOf(9).second) / 2;
    EXPECT_LE(text->rect.top, mid);
    EXPECT_GE(text->rect.bottom, mid);
    const std::vector<int32_t> lines = GridLines();
    // Rows 5 to 8 lie inside the range and have no line under them. The line under row 9 closes
    // the range, and row 4 keeps its own. Counting to exactly 1 also catches a line drawn twice.
    for (int32_t n = 5; n <= 8; ++n)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), RowOf(n).second - 1), 0) << n;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), RowOf(9).second - 1), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), RowOf(4).second - 1), 1);
}

TEST_F(FixedCol, OnlyARowWithoutNumberOrRangeGetsTheSelectionShading) {
    s->SetNode_Selected(2, true);
    Paint();
    // One selected row gives two gradient fills, the base value for the two zeros below.
    EXPECT_EQ(Count(gdi::RecordOp::GradientFill), 2);
    s->SetAutoFillOrderNosAtFixedCol(3);
    Paint();
    EXPECT_EQ(Count(gdi::RecordOp::GradientFill), 0);
    // Numbering goes off first, so the last zero can only come from the range, which covers the
    // selected node 2.
    s->SetAutoFillOrderNosAtFixedCol(0);
    s->MergeFixedCol(1, 3, u"R");
    Paint();
    EXPECT_EQ(Count(gdi::RecordOp::GradientFill), 0);
}

TEST_F(FixedCol, AFixedTextIsCutAt256CharactersAndTheNumberingWins) {
    s->SetNode_FixedColText(1, std::u16string(300, u'x'));
    Paint();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], std::u16string(256, u'x') + u"...");
    // For a text record, rop carries the DrawText format flags.
    EXPECT_NE(FindText(Texts()[0])->rop & DT_PATH_ELLIPSIS, 0u);
    s->SetAutoFillOrderNosAtFixedCol(1);
    Paint();
    EXPECT_EQ(FindText(std::u16string(256, u'x') + u"..."), nullptr);
    EXPECT_NE(FindText(u"1"), nullptr);
}

TEST_F(FixedCol, ABookmarkIsARedFlagWithAPoleEightPixelsHigh) {
    s->SetNode_Bookmark(3, u"b");
    Paint();
    const int32_t top = RowOf(3).first;
    std::vector<POINT> red;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::SetPixel && r.color == RGB(255, 0, 0))
            red.push_back(r.points[0]);
    // 22 pixels: 8 for the pole and 14 for the cloth, which lies in the five columns from xRight -
    // 6 to xRight - 2. A pixel set twice would be counted twice and fail here.
    EXPECT_EQ(red.size(), 8u + 4 + 4 + 3 + 2 + 1);
    int pole = 0;
    for (const POINT p : red) {
        EXPECT_GE(p.x, xRight - 7);
        EXPECT_LE(p.x, xRight - 2);
        EXPECT_GT(p.y, top);
        pole += p.x == xRight - 7;
    }
    EXPECT_EQ(pole, 8);
}

TEST_F(FixedCol, TheBackgroundFollowsTheStyleAndTheBorder) {
    // The first FillRect of the latest paint is taken as the background. It is looked up anew
    // after each Paint, since the records are replaced.
    auto fill = [&]() -> const gdi::Record* {
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::FillRect)
                return &r;
        return nullptr;
    };
    grid->SetDrawBorder(true);
    Paint();
    ASSERT_NE(fill(), nullptr);
    const int32_t top = fill()->rect.top;
    EXPECT_EQ(fill()->brush.lbColor, static_cast<COLORREF>(grid->HeaderColor()));
    grid->SetDrawBorder(false);
    Paint();
    EXPECT_EQ(fill()->rect.top, top - 1);
    mdlThemeColor::Office2016Style = true;
    // The grey is expected with the style on and the column's own back colour off, so both are set
    // before the paint.
    s->SetDrawFixedColBackColor(false);
    Paint();
    EXPECT_EQ(fill()->brush.lbColor, static_cast<COLORREF>(mdlThemeColor::Office2016GrayColor));
}

TEST_F(FixedCol, ANestedAreaClosingTheListIsLeftOutOfBackgroundAndEdge) {
    // Four nodes, the last one's nested area open under it, all in view.
    s->Clear();
    s->Initialize(4, 2);
    s->SetCol(1, u"k1", u"C1", 1200);
    s->SetCol(2, u"k2", u"C2", 1200);
    s->SetTreeVisible(false);
    // Same width as in SetUp, since xRight is not read again and the edge is searched for at that
    // x below.
    s->SetFixedColWidth(600);
    for (int32_t r = 1; r <= 4; ++r)
        s->Add(xRelationLast, 0, u"n" + base::CStr(int64_t{r}), u"node");
    s->RecalcColsLayout();
    SuperNodes* nested = grid->AddSubNodes(4, 2, 1, 2);
    ASSERT_NE(nested, nullptr);
    s->SetNode_SubNodesVisible(4, true);
    // The last standing row must belong to the nested area, otherwise nothing would lie below node
    // 4 to be left out.
    ASSERT_GT(s->GetStandingRowRegionKey(s->StandingRows()), 0);
    Paint();
    const gdi::Record* fill = nullptr;
    int32_t edgeBottom = 0;
    for (const gdi::Record& r : recording->Records()) {
        if (r.op == gdi::RecordOp::FillRect && !fill)
            fill = &r;
        // The edge is a vertical line at xRight; if it is drawn in pieces, the end of the last
        // piece counts.
        if (r.op == gdi::RecordOp::LineTo && r.points[0].x == xRight && r.points[1].x == xRight)
            edgeBottom = r.points[1].y;
    }
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect.bottom, RowOf(4).second);
    EXPECT_EQ(edgeBottom, RowOf(4).second);
}

TEST_F(FixedCol, ALockedNodeShowsTheLockMark) {
    s->SetNode_Locked(4, true);
    Paint();
    ASSERT_EQ(pictures->Of(GridPicture::Lock).size(), 1u);
    EXPECT_EQ(pictures->Of(GridPicture::Lock)[0].y, RowOf(4).first + 1);
    // The node stays locked and only the mark is switched off. Paint empties the picture list, so
    // the earlier mark cannot be found again.
    s->SetDrawNodeLockMark(false);
    Paint();
    EXPECT_TRUE(pictures->Of(GridPicture::Lock).empty());
}

} // namespace
} // namespace tavorin::testing
