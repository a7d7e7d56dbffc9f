// The tree-grid's geometry: rectangles at 96 dpi and at a resolution whose
// pixels fall on halves, the frozen part, the column display order, the hit
// codes of tree cells and columns, element lists and the parts of a cell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAreArray;

// Two edges on one axis, also used for top and bottom. Thanks to the printer a failed check shows
// numbers such as 40..240.
struct Span {
    int32_t left, right;
    friend bool operator==(const Span&, const Span&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Span& s) { return o << s.left << ".." << s.right; }
};
struct Box {
    int32_t x1, y1, x2, y2;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Box& b) {
        return o << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
    }
};
Box Of(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The store as LaidOutStore makes it, measured at 96 dpi, where a pixel is 15 twips (1440 / 96). A
// span's right edge is the left edge of the next column: the tree's 40..240 is followed by column
// 1 at 240..307.
class Rectangles : public ::testing::Test {
protected:
    std::unique_ptr<SuperNodes> s = LaidOutStore();
    TreeGridGeometry g{ContextAt(96)};
    Span Tree() const {
        Span r{};
        g.GetTreeColLeftRight(*s, r.left, r.right);
        return r;
    }
    Span Col(int32_t c) const {
        Span r{};
        g.GetColLeftRight(*s, c, r.left, r.right);
        return r;
    }
    Box TextBox(int32_t node) const {
        // Filled with -1 so that a value the call leaves unwritten can be told from a result.
        Box b{-1, -1, -1, -1};
        g.GetNodeTextBoxRect(*s, node, b.x1, b.y1, b.x2, b.y2);
        return b;
    }
    Span Text(int32_t node) const {
        Span r{};
        g.GetNodeTextLeftRight(*s, node, false, r.left, r.right);
        return r;
    }
};

TEST_F(Rectangles, ColumnsRowsAndHeaderAt96Dpi) {
    Span fixed{};
    g.GetFixedColLeftRight(*s, fixed.left, fixed.right);
    EXPECT_EQ(fixed, (Span{10, 40}));
    EXPECT_EQ(Tree(), (Span{40, 240}));
    EXPECT_EQ(Col(1), (Span{240, 307}));
    EXPECT_EQ(Col(2), (Span{307, 387}));
    EXPECT_EQ(Col(4), (Span{447, 500}));
    Span all{};
    g.GetAllColsLeftRight(*s, all.left, all.right);
    EXPECT_EQ(all, (Span{10, 500}));

    Span row{};
    g.GetRowTopBottom(*s, 3, row.left, row.right);
    // The header ends at 38 and rows are 18 pixels high, so row 3 starts at 38 + 2 * 18 = 74.
    EXPECT_EQ(row, (Span{74, 92}));
    g.GetRowTopBottomByTwips(*s, 3, row.left, row.right);
    EXPECT_EQ(row, (Span{1110, 1380}));
    RECT r{};
    g.GetRowRect(*s, 1, r);
    EXPECT_EQ(Of(r), (Box{10, 38, 500, 56}));

    g.GetFixedColHeaderRect(*s, r);
    EXPECT_EQ(Of(r), (Box{10, 20, 40, 38}));
    g.GetTreeColHeaderRect(*s, r);
    EXPECT_EQ(Of(r), (Box{40, 20, 240, 38}));
    g.GetColHeaderRect(*s, 2, r);
    EXPECT_EQ(Of(r), (Box{307, 20, 387, 38}));

    Box b{};
    g.GetNodesHeaderRect(*s, b.x1, b.y1, b.x2, b.y2);
    // The strip runs to the region's edge at 510, ten pixels past the end of the last column at
    // 500.
    EXPECT_EQ(b, (Box{10, 20, 510, 38}));
    g.GetNodesBottomRect(*s, b.x1, b.y1, b.x2, b.y2);
    EXPECT_EQ(b, (Box{10, 202, 510, 220}));
    g.GetSubItemRect(*s, 3, 2, b.x1, b.y1, b.x2, b.y2);
    EXPECT_EQ(b, (Box{307, 74, 387, 92}));
    // The text box starts 2 pixels inside the fixed column's edge, plus one.
    EXPECT_EQ(TextBox(3), (Box{43, 74, 240, 92}));
}

TEST_F(Rectangles, ANodeThatIsNotShownKeepsItsRowValues) {
    const int32_t hidden = s->Add(xRelationChild, 1, u"child", u"child");
    // Standing index 0 means that the node takes no row in the view.
    ASSERT_EQ(s->GetStandingIndexByNodeIndex(hidden), 0);
    Box b = TextBox(hidden);
    // Without a row the call computes only the x values and leaves the y values alone, so a caller
    // must set them beforehand.
    EXPECT_EQ(b.y1, -1);
    EXPECT_EQ(b.y2, -1);
    EXPECT_EQ(b.x1, 40 + 18 + 1); // level 2, with its final + 1
    Box cell{-1, -1, -1, -1};
    g.GetSubItemRect(*s, hidden, 1, cell.x1, cell.y1, cell.x2, cell.y2);
    EXPECT_EQ(cell, (Box{-1, -1, -1, -1}));
}

TEST_F(Rectangles, ScrolledColumnsMoveButTheFixedColumnAndTheFrozenPartStay) {
    s->SetScrollX(30);
    // A scroll of 30 moves both edges left by 30, from 40..240 to 10..210, so the tree now begins
    // under the fixed column, which ends at 40.
    EXPECT_EQ(Tree(), (Span{10, 210}));
    EXPECT_EQ(Col(1), (Span{210, 277}));
    // The text starts 2 pixels right of the fixed column's edge once its own edge is under it.
    EXPECT_EQ(Text(1), (Span{12, 210}));
    EXPECT_EQ(TextBox(1).x1, 13);

    s->SetFixedColIndex(0); // freezes the tree column
    EXPECT_EQ(Tree(), (Span{40, 240}));
    // Column 1 still scrolls, so from 210 to 240 its span overlaps that of the frozen tree.
    EXPECT_EQ(Col(1), (Span{210, 277}));
    // The text box's bound is shifted by SX whether or not the tree is frozen; the text's is not.
    EXPECT_EQ(TextBox(1).x1, 41);
    EXPECT_EQ(Text(1), (Span{42, 240}));
}

TEST_F(Rectangles, ARangeMovesWithItsFirstVisibleColumn) {
    s->SetScrollX(30);
    s->SetFixedColIndex(1); // column 1 frozen, 2 scrolls
    const int32_t id = s->MergeHeader(1, 1, 1, 2, u"合并");
    ASSERT_GT(id, 0);
    std::shared_ptr<HeaderRange> range = s->HeaderRanges(1);
    ASSERT_TRUE(range);
    Box b{-1, -1, -1, -1};
    g.GetHeaderRangeRect(*s, *range, b.x1, b.y1, b.x2, b.y2);
    // Column 1 is frozen and column 2 is not: the range keeps column 1's place.
    EXPECT_EQ(b.x1, 240);
    // 387 is column 2's right edge before the scroll. Had the range followed column 2, it would
    // lie at 210..357.
    EXPECT_EQ(b.x2, 387);
    s->SetHeaderCol_Visible(1, false);
    s->SetHeaderCol_Visible(2, false);
    Box untouched{-1, -1, -1, -1};
    // With both columns hidden there is no visible column to take a place from, and the outputs
    // keep what the caller put in.
    g.GetHeaderRangeRect(*s, *range, untouched.x1, untouched.y1, untouched.x2, untouched.y2);
    EXPECT_EQ(untouched, (Box{-1, -1, -1, -1}));
}

TEST(RoundingToHalves, HalvesGoToTheEvenPixelAndOffsetsRoundInside) {
    // 90 dpi: 16 twips a pixel, so twips land on halves of pixels.
    TreeGridGeometry g(ContextAt(90));
    auto s = LaidOutStore();
    s->SetFixedColWidth(0);
    Span fixed{};
    s->SetLeft(360); // 22.5 pixels
    g.GetFixedColLeftRight(*s, fixed.left, fixed.right);
    // 22.5 goes down to 22 and, below, 23.5 goes up to 24. Both are needed: rounding halves up
    // would give 23 here, and cutting them off would give 23 there.
    EXPECT_EQ(fixed.left, 22);
    s->SetLeft(376); // 23.5 pixels
    g.GetFixedColLeftRight(*s, fixed.left, fixed.right);
    EXPECT_EQ(fixed.left, 24);

    // A level-2 node's expand box: the offset 5 is added inside the rounding,
    // R(22.5 + 5) = 28, one more than the separately rounded 22 + 5.
    s->SetLeft(360);
    const int32_t child = s->Add(xRelationChild, 1, u"c", u"c");
    Span box{};
    g.GetExpandBoxLeftRight(*s, child, box.left, box.right);
    EXPECT_EQ(box, (Span{28, 42}));
}

// --- column display order -------------------------------------------------------------------

struct OrderCase {
    // split is the number of columns placed left of the tree column, which has index 0; with 2 the
    // order is 1, 2, 0, 3, 4. fixedIndex is the last frozen column: -1 freezes none, 0 freezes up
    // to the tree.
    int32_t split, fixedIndex;
    bool treeVisible;
    int32_t from, to;
    bool frozenPart;
    std::vector<int32_t> cols;
    friend std::ostream& operator<<(std::ostream& o, const OrderCase& c) {
        return o << "split " << c.split << " fixed " << c.fixedIndex << " " << c.from << ".." << c.to;
    }
};
class DisplayOrder : public ::testing::TestWithParam<OrderCase> {};
TEST_P(DisplayOrder, Columns) {
    const OrderCase& c = GetParam();
    auto s = LaidOutStore();
    s->SetSplittedCols(c.split);
    s->SetFixedColIndex(c.fixedIndex);
    s->SetTreeVisible(c.treeVisible);
    s->RecalcColsLayout();
    TreeGridGeometry g(ContextAt(96));
    std::vector<int32_t> cols;
    g.GetColIndexsInDisplayOrder(*s, c.frozenPart, c.from, c.to, cols, false);
    EXPECT_THAT(cols, ElementsAreArray(c.cols));
}
// The range runs by place in the display order, not by number. With split 2, from 0 to 2 gives {2,
// 0}, because 2 stands just left of the tree, and 0 to 4 gives {0, 3, 4}. A hidden tree drops out
// of the list. Columns of the other part become -8 and are not removed, so places in the list
// still match the display order.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayOrder,
                         ::testing::Values(OrderCase{2, -1, true, 1, 4, false, {1, 2, 0, 3, 4}},
                                           OrderCase{2, -1, true, 0, 2, false, {2, 0}},
                                           OrderCase{2, -1, true, 0, 0, false, {0}},
                                           OrderCase{2, -1, true, 0, 4, false, {0, 3, 4}},
                                           OrderCase{2, -1, true, 3, 4, false, {3, 4}},
                                           OrderCase{2, -1, false, 1, 4, false, {1, 2, 3, 4}},
                                           OrderCase{0, -1, true, 1, 3, false, {1, 2, 3}},
                                           // Entries outside the part asked for are marked.
                                           OrderCase{0, 2, true, 1, 4, true, {1, 2, -8, -8}},
                                           OrderCase{0, 2, true, 1, 4, false, {-8, -8, 3, 4}},
                                           OrderCase{2, 0, true, 1, 4, true, {1, 2, 0, -8, -8}}));

// --- hit codes of the tree cell -----------------------------------------------------------------

struct TreeHitCase {
    const char* what;
    // Nodes 3 to 5 are tested with y 20, which lies in row 1 and not in theirs: for them the part
    // follows from x alone, and the caller has to have chosen the node.
    int32_t node, x, y;
    TreeCellPart part;
    friend std::ostream& operator<<(std::ostream& o, const TreeHitCase& c) { return o << c.what; }
};
class TreeCellHits : public ::testing::TestWithParam<TreeHitCase> {
protected:
    // Nodes: 1 with a child 2 and a nested region, 3 childless, 4 childless
    // selected with a button, 5 a separator; tree column 0 .. 200 pixels, row
    // 1 from y 18 to 36.
    void SetUp() override {
        s = LaidOutStore(0);
        s->SetLeft(0);
        s->SetTop(0);
        // With the left edge also at zero, the tree column starts at pixel 0 and the x values of
        // the cases are offsets from it.
        s->SetFixedColWidth(0);
        s->Add(xRelationLast, 0, u"a", u"a");
        s->Add(xRelationChild, 1, u"b", u"b");
        s->Add(xRelationLast, 0, u"c", u"c");
        s->Add(xRelationLast, 0, u"d", u"d");
        s->Add(xRelationLast, 0, u"e", u"e");
        s->SetNode_IsSep(5, true);
        // Node 1 is given only the key of a nested area; no such area is added to the store.
        s->SetNode_SubNodesKeyIndex(1, 7);
        // This works only together with AutoAddSubNodes in the context, which the parameterised
        // test switches on.
        s->SetNode_AutoAddSubNodes(3, true);
        s->SetDrawMainNodeButton(true);
        // The node button is expected on the selected node, so node 3's text runs to the column's
        // edge while node 4's stops before it.
        s->SetSelectedNodeIndex(4);
        s->RecalcColsLayout();
    }
    std::unique_ptr<SuperNodes> s;
};
TEST_P(TreeCellHits, Part) {
    const TreeHitCase& c = GetParam();
    GeometryContext context = ContextAt(96);
    context.AutoAddSubNodes = true;
    TreeGridGeometry g(context);
    EXPECT_EQ(g.HitTestTreeCell(*s, c.node, c.x, c.y), c.part);
}
// The box -13..1 counts both ends, 15 pixels: the left 11, up to -3, give the expand box and the
// last 4 give nothing. With a nested area the mark takes the last 7, from -5, but only in the
// lowest 6 pixel rows, y 30 to 35 of a row ending at 36. On the selected node the button starts at
// 186.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeCellHits,
    ::testing::Values(
        // A level-1 expand box spans -13 .. 1.
        TreeHitCase{"childless, may get a region: left part", 3, -13, 20, TreeCellPart::ExpandBox},
        TreeHitCase{"childless: left 11 pixels", 3, -3, 20, TreeCellPart::ExpandBox},
        TreeHitCase{"childless: last 4 pixels", 3, -2, 20, TreeCellPart::Nothing},
        TreeHitCase{"nested region: before the last 7 pixels", 1, -6, 35, TreeCellPart::ExpandBox},
        TreeHitCase{"nested region: last 7 pixels, lowest 6 rows", 1, -5, 30, TreeCellPart::SubNodesMark},
        TreeHitCase{"nested region: last 4 pixels, lowest rows", 1, 1, 35, TreeCellPart::SubNodesMark},
        TreeHitCase{"nested region: above the lowest 6 rows", 1, -3, 29, TreeCellPart::ExpandBox},
        TreeHitCase{"nested region: last 4 pixels above", 1, -2, 29, TreeCellPart::Nothing},
        TreeHitCase{"text", 3, 100, 20, TreeCellPart::Text},
        TreeHitCase{"unselected: text up to the column's edge", 3, 200, 20, TreeCellPart::Text},
        TreeHitCase{"selected with a button: text", 4, 185, 20, TreeCellPart::Text},
        TreeHitCase{"selected with a button: the button", 4, 186, 20, TreeCellPart::NodeButton},
        TreeHitCase{"separator: up/down icon", 5, 10, 20, TreeCellPart::SepUpDownIcon},
        TreeHitCase{"separator elsewhere", 5, 60, 20, TreeCellPart::Nothing}));

// A TEST_F on a parameterised fixture shares its SetUp but has no parameter, so GetParam must not
// be called here.
TEST_F(TreeCellHits, CheckBoxIconAndAHiddenTreeColumn) {
    TreeGridGeometry g(ContextAt(96));
    s->SetCheckBoxStyle(xNodesCheckBoxNormal);
    s->SetNode_ImageIndex(3, int16_t{2});
    // The parts follow each other with 2 pixels between them: the box ends at 2 + 14 = 16, the
    // icon at 18 + 16 = 34, and the text starts at 36.
    EXPECT_EQ(g.HitTestTreeCell(*s, 3, 5, 20), TreeCellPart::CheckBox); // 2 .. 16
    EXPECT_EQ(g.HitTestTreeCell(*s, 3, 20, 20), TreeCellPart::Icon);    // 18 .. 34
    EXPECT_EQ(g.HitTestTreeCell(*s, 3, 40, 20), TreeCellPart::Text);    // from 36
    EXPECT_EQ(g.HitTestTreeCell(*s, 3, -5, 20), TreeCellPart::Nothing); // AutoAddSubNodes off
    s->SetTreeVisible(false);
    // The same point gives the up/down icon while the tree is shown, so the hidden column takes
    // precedence.
    EXPECT_EQ(g.HitTestTreeCell(*s, 5, 10, 20), TreeCellPart::TreeHidden); // also on a separator
}

// --- column codes ----------------------------------------------------------------------------------

struct ColHitCase {
    const char* what;
    // In twips, not pixels: 375 is pixel 25, inside the fixed column at 10..40.
    int32_t x;
    // Zero and above is a column, 0 being the tree; negative codes stand for the fixed column and
    // for places outside the columns.
    int32_t code;
    int32_t leftMargin = 0, rightMargin = 0;
    bool vertBar = false;
    friend std::ostream& operator<<(std::ostream& o, const ColHitCase& c) { return o << c.what; }
};
class ColumnHits : public ::testing::TestWithParam<ColHitCase> {};
TEST_P(ColumnHits, Code) {
    const ColHitCase& c = GetParam();
    auto s = LaidOutStore();
    s->SetScrollVisibleY(c.vertBar);
    GeometryContext context = ContextAt(96);
    context.LeftMargin = c.leftMargin;
    context.RightMargin = c.rightMargin;
    EXPECT_EQ(TreeGridGeometry(context).GetColIndexByX(*s, c.x), c.code);
}
// A border belongs to the column on its left: 3600 is pixel 240 and still gives the tree, 4605 is
// pixel 307 and gives column 1. 7560 is pixel 504, between the last column's end at 500 and the
// region's at 510.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnHits,
    ::testing::Values(ColHitCase{"pixel 0", 0, -8}, ColHitCase{"left of the region", 60, -4},
                      ColHitCase{"fixed column", 375, -1}, ColHitCase{"tree column", 1500, 0},
                      ColHitCase{"tree column's right edge", 3600, 0}, ColHitCase{"column 1", 4000, 1},
                      ColHitCase{"border of 1 and 2 goes left", 4605, 1}, ColHitCase{"blank area", 7560, -2},
                      ColHitCase{"right of the region", 7725, -5},
                      ColHitCase{"vertical bar band", 7500, -3, 0, 0, true},
                      ColHitCase{"left margin", 150, -7, 300}, ColHitCase{"right margin", 8950, -9, 0, 100}));

// --- element lists --------------------------------------------------------------------------------

TEST(ElementLists, EdgesHitTheElementButNotTheSpanAndAnEmptyOwnerIsNeverHit) {
    auto s = LaidOutStore();
    TreeGridGeometry g(ContextAt(96));
    s->SetNode_FormattedRemarksText(2, u"甲^f1^1|乙^f2^1");
    s->SetNode_FormattedRemarksRects(2, u"10,20,30,40|35,20,60,40");
    RECT span{};
    g.GetNodeRemarksRect(*s, 2, span);
    // The span is the box around both elements, so it also covers the gap from 30 to 35, where the
    // element test below finds nothing.
    EXPECT_EQ(Of(span), (Box{10, 20, 60, 40}));
    // Twips of pixel (59, 39) and (60, 40).
    EXPECT_TRUE(g.IsInNodeRemarksRegion(*s, 2, 59 * 15, 39 * 15));
    // The span leaves out its right and bottom edges, while the element test accepts the same
    // point as part of element 2.
    EXPECT_FALSE(g.IsInNodeRemarksRegion(*s, 2, 60 * 15, 40 * 15));
    std::shared_ptr<SuperNode> node = s->Nodes(2);
    int32_t left = -1, right = -1;
    EXPECT_EQ(g.HitTestNodeRemarks(*node, 60 * 15, 40 * 15, left, right), 2);
    EXPECT_EQ(left, 35);
    EXPECT_EQ(right, 60);
    EXPECT_EQ(g.HitTestNodeRemarks(*node, 32 * 15, 30 * 15, left, right), 0);

    s->SetNode_FormattedRemarksText(2, u"");
    // Pixel (20, 30) lies in the first element's rectangle. The test empties only the text, and
    // that is enough to end the hit.
    EXPECT_FALSE(g.IsInNodeRemarksRegion(*s, 2, 20 * 15, 30 * 15));
    RECT untouched{-1, -1, -1, -1};
    g.GetNodeRemarksRect(*s, 2, untouched);
    EXPECT_EQ(Of(untouched), (Box{-1, -1, -1, -1}));
}

TEST(ElementLists, BottomElementsGiveTheirFlagEntry) {
    auto s = LaidOutStore();
    TreeGridGeometry g(ContextAt(96));
    s->SetNode_BottomRemarksRects(1, u"10,10,20,20|30,10,40,20");
    s->SetNode_BottomRemarksFlags(1, u"first|second");
    Str entry;
    // Pixel (35, 15) is in the second rectangle, so the second flag entry is returned. Rectangles
    // and flags are matched by position and must be kept in the same order.
    EXPECT_EQ(g.HitTestNodeBottomElements(*s->Nodes(1), 35 * 15, 15 * 15, entry), 2);
    EXPECT_EQ(entry, u"second");
}

// --- parts of a cell --------------------------------------------------------------------------------

TEST(CellParts, ACheckBoxOfADisabledNodeIsGoneButTheEdgesStay) {
    auto s = LaidOutStore();
    TreeGridGeometry g(ContextAt(96));
    int32_t left = -1, right = -1, edge = -1, edge2 = -1;
    bool disabled = true;
    g.GetSubItemCheckBoxLeftRight(*s, 1, 2, left, right, edge, edge2, disabled);
    // 340, so the box is 340..354 in a cell of 307..387.
    EXPECT_EQ(left, (307 + 387 - 14) / 2); // centred without text
    EXPECT_EQ(right, left + 14);
    EXPECT_FALSE(disabled);
    s->SetNode_Disabled(1, true);
    s->SetDrawSubItemCheckOrOptionBoxWhenDisable(false);
    g.GetSubItemCheckBoxLeftRight(*s, 1, 2, left, right, edge, edge2, disabled);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(edge, 387);
    EXPECT_EQ(edge2, 387);
    // No box is drawn, so the flag stays false although the node is disabled; it cannot be read as
    // the node's own state.
    EXPECT_FALSE(disabled);
    s->SetDrawSubItemCheckOrOptionBoxWhenDisable(true);
    s->SetSubItem_Text(1, 2, u"是");
    g.GetSubItemCheckBoxLeftRight(*s, 1, 2, left, right, edge, edge2, disabled, true);
    EXPECT_EQ(left, 309); // beside the text
    EXPECT_EQ(right, 309 + 22);
    EXPECT_TRUE(disabled);
}

TEST(CellParts, AnImageWithoutTextIsCentredWithTheHalfDropped) {
    auto s = LaidOutStore();
    TreeGridGeometry g(ContextAt(96));
    int32_t left = 0, right = 0, edge = 0, edge2 = 0;
    g.GetSubItemImageLeftRight(*s, 1, 1, left, right, edge, edge2); // cell 240 .. 307
    // (240 + 307 - 16) / 2 = 265.5, cut to 265. Rounding halves to even, as for the column edges,
    // would give 266.
    EXPECT_EQ(left, 265);
    EXPECT_EQ(right, 281);
}

TEST(CellParts, TheEditorBoxLeavesTheButtonOnlyWhereItIsDrawn) {
    auto s = LaidOutStore();
    TreeGridGeometry g(ContextAt(96));
    s->SetHeaderCol_ShowButton(2, true);
    int32_t left = 0, right = 0;
    g.GetSubItemTextLeftRightByTwips(*s, 1, 2, left, right);
    EXPECT_EQ(left, 4600 + 15);
    // The button takes 225 twips, 15 pixels, from the right end of the cell 4600..5800, which
    // leaves 5575.
    EXPECT_EQ(right, 5800 - 225);
    s->SetNode_Disabled(1, true); // a disabled node keeps the space only when its button is drawn
    g.GetSubItemTextLeftRightByTwips(*s, 1, 2, left, right);
    // No button is drawn on the disabled node, so the text runs to the cell's edge.
    EXPECT_EQ(right, 5800);
    s->SetDrawSubItemButtonWhenDisable(true);
    g.GetSubItemTextLeftRightByTwips(*s, 1, 2, left, right);
    EXPECT_EQ(right, 5800 - 225);
}

} // namespace
} // namespace tavorin::testing
