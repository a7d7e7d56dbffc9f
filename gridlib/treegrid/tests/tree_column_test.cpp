// The tree column of a row on a recording DC: the tree lines of first, middle
// and last siblings, expand and check boxes by state, the image or file-type
// icon, the text cut at 600 characters, a node that draws no text, and the
// marks at the right end moved left by the node button.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "gridlib/treegrid/TreeGridGeometry.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"

namespace tavorin::testing {
namespace {

// Fixture with a small tree of six nodes whose tree column is painted one row at a time. Paint()
// records dots, texts and pictures, and the tests compare them with the positions that the grid's
// geometry reports.
class TreeColumn : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = grid->MainNodes();
        s->Initialize(8, 1);
        s->SetCol(1, u"k1", u"C1", 1200);
        s->SetRootIndentOut(true);
        s->SetDrawTreeLines(true);
        // 1 A (2 A1, 3 A2), 4 B collapsed (5 B1), 6 C
        s->Add(xRelationLast, 0, u"a", u"A");
        // The number given to Add is the parent's index. B1 has to be added before C, or C would
        // not be node 6.
        s->Add(xRelationChild, 1, u"a1", u"A1");
        s->Add(xRelationChild, 1, u"a2", u"A2");
        s->Add(xRelationLast, 0, u"b", u"B");
        s->Add(xRelationChild, 4, u"b1", u"B1");
        s->Add(xRelationLast, 0, u"c", u"C");
        for (int32_t n = 1; n <= 6; ++n)
            s->SetNode_RootIndentOut(n, true);
        s->SetNode_Expanded(1, true);
        s->SetNode_Expanded(4, false);
        // Comes last, so that the layout takes in the column, the indents and the expanded states
        // set above.
        s->RecalcColsLayout();
    }
    RowPaintContext Row(int32_t node) { return RowContext(*s, node); }
    int32_t TreeRight() {
        int32_t l = 0, r = 0;
        grid->Geometry().GetTreeColLeftRight(*s, l, r);
        return r;
    }
    // Clears both logs first, so a test may paint several times and its checks see only the latest
    // row. The painter is built anew for each call.
    void Paint(int32_t node) {
        recording->Clear();
        pictures->calls.clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawTreeColumn(Row(node), TreeRight(), 0, 0);
    }
    // The y of the dots painted in column x.
    std::vector<int32_t> DotsAt(int32_t x) const {
        std::vector<int32_t> ys;
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::SetPixel && r.points[0].x == x)
                ys.push_back(r.points[0].y);
        // Sorted so that front() and back() are the top and bottom of a line whatever order the
        // dots were drawn in.
        std::sort(ys.begin(), ys.end());
        return ys;
    }
    int32_t ExpandBoxLeft(int32_t node) {
        int32_t l = 0, r = 0;
        grid->Geometry().GetExpandBoxLeftRight(*s, node, l, r);
        return l;
    }
    SuperNodes* s = nullptr;
};

// --- tree lines ---------------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    int32_t node;
    // Where the own vertical line runs: 0 none, 1 middle to bottom, 2 top to bottom, 3 top to middle.
    int span;
};

// TreeColumn is already a GoogleTest fixture, so the parameter comes in through the interface
// alone.
class TreeLines : public TreeColumn, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TreeLines, RunWithTheParityOfTheirSiblings) {
    const LineCase& c = GetParam();
    Paint(c.node);
    const RECT row = Row(c.node).Row;
    const int32_t mid = (row.top + row.bottom) / 2;
    // The vertical line runs four pixels right of the expand box's left edge, and that column is
    // searched even when the node has no box.
    const std::vector<int32_t> dots = DotsAt(ExpandBoxLeft(c.node) + 4);
    if (c.span == 0) {
        EXPECT_TRUE(dots.empty());
        return;
    }
    ASSERT_FALSE(dots.empty());
    // The dots step by two pixels and the frame moves them one row up.
    for (std::size_t i = 1; i < dots.size(); ++i)
        EXPECT_EQ(dots[i] - dots[i - 1], 2);
    const int32_t top = dots.front(), bottom = dots.back();
    if (c.span == 1) {
        // The bounds leave a few pixels of slack, because dots on every second row, moved up by
        // one, need not land on the middle or the bottom edge itself.
        EXPECT_GE(top, mid - 2);
        EXPECT_GE(bottom, row.bottom - 3);
    } else if (c.span == 2) {
        EXPECT_LE(top, row.top);
        EXPECT_GE(bottom, row.bottom - 3);
    } else {
        EXPECT_LE(top, row.top);
        EXPECT_LE(bottom, mid);
    }
    // The horizontal stub to the box on an odd row next to the middle.
    int stub = 0;
    // Counts from just right of the vertical line up to 13 pixels from the box's left edge. That
    // is nine columns, +5 to +13, and a step of two from the first to the last gives five dots.
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::SetPixel && r.points[0].x > ExpandBoxLeft(c.node) + 4 &&
            r.points[0].x <= ExpandBoxLeft(c.node) + 13) {
            ++stub;
            EXPECT_EQ(r.points[0].y % 2, 1);
        }
    EXPECT_EQ(stub, 5);
}

// Node 1 has nothing above it, so its line starts at the middle. Node 2 is also a first sibling,
// but its line starts at the top because it joins the parent above.
INSTANTIATE_TEST_SUITE_P(Cases, TreeLines,
                         ::testing::Values(LineCase{"FirstNodeFromTheMiddleDown", 1, 1},
                                           LineCase{"MiddleSiblingTopToBottom", 4, 2},
                                           LineCase{"LastSiblingTopToMiddle", 6, 3},
                                           LineCase{"FirstChildWithASibling", 2, 2},
                                           LineCase{"LastChild", 3, 3}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TreeColumn, AChildCarriesTheLineOfAParentWithANextSibling) {
    Paint(2); // A1 under A, which has B after it
    // One level of indent is 18 pixels, so this is the column of the parent's own line.
    EXPECT_FALSE(DotsAt(ExpandBoxLeft(2) - 18 + 4).empty());
    Paint(5); // B1 under B, which has C after it
    EXPECT_FALSE(DotsAt(ExpandBoxLeft(5) - 18 + 4).empty());
    // Removing C leaves B without a next sibling, so B's line must no longer pass through the row
    // of B1.
    s->Remove(6);
    Paint(5); // B is now the last root
    EXPECT_TRUE(DotsAt(ExpandBoxLeft(5) - 18 + 4).empty());
}

// --- expand and check boxes -------------------------------------------------------------------------

TEST_F(TreeColumn, TheExpandBoxShowsTheNodesState) {
    // Flat mode picks the picture: Plus and Minus without it, CollapsedNodes for a collapsed node
    // with it.
    grid->SetFlatMode(false);
    Paint(1);
    ASSERT_EQ(pictures->Of(GridPicture::Minus).size(), 1u);
    EXPECT_EQ(pictures->Of(GridPicture::Minus)[0].x, ExpandBoxLeft(1));
    EXPECT_EQ(pictures->Of(GridPicture::Minus)[0].width, 12);
    Paint(4);
    EXPECT_EQ(pictures->Of(GridPicture::Plus).size(), 1u);
    Paint(6); // no children
    EXPECT_TRUE(pictures->calls.empty());
    grid->SetFlatMode(true);
    Paint(4);
    EXPECT_EQ(pictures->Of(GridPicture::CollapsedNodes).size(), 1u);
}

struct CheckCase {
    const char* name;
    int32_t status;
    bool disabled;
    bool alwaysUnchecked;
    int expected; // -1 none, else a GridPicture
};

class CheckBoxes : public TreeColumn, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckBoxes, ShowTheStatusOrNothing) {
    const CheckCase& c = GetParam();
    s->SetCheckBoxStyle(1);
    // With -1 on the node and style 1 on the whole set the box can appear; a 0 on the node
    // suppresses it, as a later test shows.
    s->SetNode_CheckBoxStyle(2, -1);
    s->SetNode_CheckStatus(2, c.status);
    s->SetNode_Disabled(2, c.disabled);
    s->SetAlwaysDrawMainNodeUncheckedIcon(c.alwaysUnchecked);
    Paint(2);
    std::vector<PictureLog::Call> boxes;
    // Check boxes are told from other pictures by their width of 14; the expand box is 12 wide.
    for (const PictureLog::Call& call : pictures->calls)
        if (call.width == 14)
            boxes.push_back(call);
    if (c.expected < 0) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(static_cast<int>(boxes[0].picture), c.expected);
    int32_t l = 0, r = 0;
    grid->Geometry().GetNodeCheckBoxLeftRight(*s, 2, l, r);
    EXPECT_EQ(boxes[0].x, l);
}

// Only status 1 draws a box by itself. Status 0 needs the always-unchecked setting, and disabling
// the node changes the picture, not whether it is drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoxes,
    ::testing::Values(CheckCase{"Checked", 1, false, false, static_cast<int>(GridPicture::Check1Enable)},
                      CheckCase{"UncheckedHidden", 0, false, false, -1},
                      CheckCase{"GreyHidden", 2, false, false, -1},
                      CheckCase{"UncheckedAlways", 0, false, true, static_cast<int>(GridPicture::Check0Enable)},
                      CheckCase{"CheckedDisabled", 1, true, false, static_cast<int>(GridPicture::Check1Disable)}),
    [](const auto& info) { return info.param.name; });

// Same styles and status as the Checked case except for the node's own 0, so that value alone must
// keep the box away.
TEST_F(TreeColumn, ANodeWithStyleZeroHasNoBoxWhateverTheRegionSays) {
    s->SetCheckBoxStyle(1);
    s->SetNode_CheckBoxStyle(2, 0);
    s->SetNode_CheckStatus(2, 1);
    Paint(2);
    for (const PictureLog::Call& call : pictures->calls)
        EXPECT_NE(call.picture, GridPicture::Check1Enable);
}

// --- image and text -------------------------------------------------------------------------------------

TEST_F(TreeColumn, AnIndexDrawsAListImageAndATextAFileTypeIcon) {
    int32_t l = 0, r = 0;
    grid->Geometry().GetNodeIconLeftRight(*s, 6, l, r);
    // The type of the value decides: an integer is an index into the image list, a string is a
    // file extension. Node 6 has no children, so no expand box adds to the picture count.
    s->SetNode_ImageIndex(6, int16_t{3});
    Paint(6);
    ASSERT_EQ(pictures->calls.size(), 1u);
    EXPECT_EQ(pictures->calls[0].listIndex, 3);
    EXPECT_EQ(pictures->calls[0].x, l + 1);
    s->SetNode_ImageIndex(6, std::u16string(u"xls"));
    Paint(6);
    ASSERT_EQ(pictures->calls.size(), 1u);
    EXPECT_EQ(pictures->calls[0].extension, u"xls");
    s->SetNode_ImageIndex(6, std::u16string(u""));
    Paint(6);
    EXPECT_TRUE(pictures->calls.empty());
}

TEST_F(TreeColumn, ALongTextIsCutAt600CharactersWithAnEllipsis) {
    const std::u16string head(600, u'甲');
    // The note is joined to the text, so it is cleared to leave the 600 characters exact.
    s->SetNode_Note(6, u"");
    // 750 characters come out as the first 600 plus three dots; exactly 600 stay uncut.
    s->SetNode_Text(6, head + std::u16string(150, u'乙'));
    Paint(6);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], head + u"...");
    s->SetNode_Text(6, head);
    Paint(6);
    EXPECT_EQ(Texts()[0], head);
}

TEST_F(TreeColumn, TheTextJoinsNoteTextAndPostNoteWithTheAlertMark) {
    s->SetNode_Note(6, u"[");
    s->SetNode_PostNote(6, u"]");
    s->SetNode_AlertMark(6, true);
    Paint(6);
    ASSERT_NE(FindText(u"[C]"), nullptr);
    int32_t tl = 0, tr = 0;
    grid->Geometry().GetNodeTextLeftRight(*s, 6, false, tl, tr);
    EXPECT_EQ(FindText(u"[C]")->rect.left, tl + 1);
    int alert = 0;
    // Counts pixels of the mark's color in the five columns from the left edge of the text region.
    // The whole condition is evaluated first and adds 0 or 1.
    for (const gdi::Record& r : recording->Records())
        alert += r.op == gdi::RecordOp::SetPixel && r.points[0].x >= tl && r.points[0].x < tl + 5 &&
                 r.color == static_cast<COLORREF>(grid->AlertMarkColor());
    EXPECT_EQ(alert, 15);
}

TEST_F(TreeColumn, ANodeThatDrawsNoTextKeepsLinesButtonAndMarks) {
    // Node 4 has a child and would normally show a Plus, so its absence proves that the box goes
    // along with the text. The comment set below must not be drawn as text either.
    s->SetNode_DontDrawText(4, true);
    s->SetNode_AcceptMark(4, true);
    s->SetNode_Comment(4, u"注");
    s->SetNode_CommentUnderNodeText(4, true);
    s->SetDrawMainNodeButton(true);
    // The button needs both the setting and a selected node.
    s->SetNode_Selected(4, true);
    Paint(4);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(pictures->Of(GridPicture::Plus).empty());
    EXPECT_EQ(pictures->Of(GridPicture::Accept).size(), 1u);
    EXPECT_FALSE(DotsAt(ExpandBoxLeft(4) + 4).empty());
    // The node button's rounded outline.
    int round = 0;
    for (const gdi::Record& r : recording->Records())
        round += r.op == gdi::RecordOp::RoundRect;
    EXPECT_EQ(round, 1);
}

TEST_F(TreeColumn, TheNodeButtonMovesTheMarks16PixelsLeft) {
    s->SetNode_AcceptMark(6, true);
    s->SetNode_QuestionMark(6, true);
    // The setting alone moves nothing while the node is unselected: Question stands at edge - 6
    // and Accept 10 further left, at edge - 16.
    s->SetDrawMainNodeButton(true);
    Paint(6);
    const int32_t edge = TreeRight();
    ASSERT_EQ(pictures->Of(GridPicture::Accept).size(), 1u);
    EXPECT_EQ(pictures->Of(GridPicture::Question)[0].x, edge - 6);
    EXPECT_EQ(pictures->Of(GridPicture::Accept)[0].x, edge - 6 - 10);
    // Selecting the node brings in the button, and both marks shift by 16, to edge - 22 and edge -
    // 32, keeping their distance of 10.
    s->SetNode_Selected(6, true);
    Paint(6);
    EXPECT_EQ(pictures->Of(GridPicture::Question)[0].x, edge - 16 - 6);
    EXPECT_EQ(pictures->Of(GridPicture::Accept)[0].x, edge - 16 - 6 - 10);
}

} // namespace
} // namespace tavorin::testing
