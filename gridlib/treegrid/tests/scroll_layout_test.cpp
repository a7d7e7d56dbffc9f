// The scroll decisions of the tree-grid's regions: which bars the main region
// needs for its space (the 60-twip rule, the sheet-tab bar, the right margin,
// the pop-up style), its ranges and clamped positions, and the ranges of a
// nested region and of the simplified area.
#include <functional>

#include <gtest/gtest.h>

#include "gridlib/treegrid/ScrollLayout.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// Five rows of 270 under a header of 270, columns and tree 6000 twips wide,
// at 96 dpi with 17-pixel bars (18 pixels, 270 twips, with their line).
MainScrollInput FiveRows() {
    MainScrollInput in;
    in.Count = 5;
    in.HeaderRowsCount = 1;
    in.AllHeaderRowsHeight = 270;
    in.StandingRows = 5;
    in.TreeWidth = 3000;
    in.ColsWidthAfterSplit = 3000;
    in.AvailableWidth = 9000;
    in.AvailableHeight = 4000;
    return in;
}

struct ScrollCase {
    const char* what;
    std::function<void(MainScrollInput&)> change;
    bool needH, needV;
    int32_t maxX, maxY; // checked only for a needed bar
    bool horzVisible;
    friend std::ostream& operator<<(std::ostream& o, const ScrollCase& c) { return o << c.what; }
};
class MainScroll : public ::testing::TestWithParam<ScrollCase> {};
TEST_P(MainScroll, Decision) {
    const ScrollCase& c = GetParam();
    MainScrollInput in = FiveRows();
    c.change(in);
    const MainScrollDecision d = DecideMainScroll(in);
    EXPECT_EQ(d.NeedH, c.needH);
    EXPECT_EQ(d.NeedV, c.needV);
    if (c.needH) {
        EXPECT_EQ(d.ScrollMaxX, c.maxX);
    }
    if (c.needV) {
        EXPECT_EQ(d.ScrollMaxY, c.maxY);
    }
    EXPECT_EQ(d.HorzVisible, c.horzVisible);
    EXPECT_EQ(d.VertVisible, c.needV);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, MainScroll,
    ::testing::Values(ScrollCase{"room for everything", [](MainScrollInput&) {}, false, false, 0, 0, false},
                      ScrollCase{"no nodes and no header rows",
                                 [](MainScrollInput& in) {
                                     in.Count = in.HeaderRowsCount = 0;
                                     in.AvailableHeight = 100;
                                 },
                                 false, false, 0, 0, false},
                      ScrollCase{"hidden bars",
                                 [](MainScrollInput& in) {
                                     in.HideScrollBars = true;
                                     in.AvailableWidth = 10;
                                 },
                                 false, false, 0, 0, false},
                      // 1350 of rows in 1410 under the header: 60 twips free bring the bar, and the
                      // remainder of exactly 60 adds one row to the range.
                      ScrollCase{"60 twips free", [](MainScrollInput& in) { in.AvailableHeight = 1680; },
                                 false, true, 0, 1, false},
                      ScrollCase{"61 twips free", [](MainScrollInput& in) { in.AvailableHeight = 1681; },
                                 false, false, 0, 0, false},
                      ScrollCase{"60 twips free, pop-up style",
                                 [](MainScrollInput& in) {
                                     in.AvailableHeight = 1680;
                                     in.PopupMenuStyle = 1;
                                 },
                                 false, false, 0, 0, false},
                      // Content (6000 + 2 frame pixels) one twip wider than the space: the
                      // horizontal bar takes 270 twips of height and brings the vertical one in.
                      ScrollCase{"one twip too wide",
                                 [](MainScrollInput& in) {
                                     in.AvailableWidth = 6029;
                                     in.AvailableHeight = 1770;
                                 },
                                 true, true, 20, 1, true},
                      ScrollCase{"one twip too wide, pop-up style takes the bar without its line",
                                 [](MainScrollInput& in) {
                                     in.AvailableWidth = 6029;
                                     in.AvailableHeight = 1770;
                                     in.PopupMenuStyle = 1;
                                 },
                                 true, true, 20, 1, true},
                      ScrollCase{"sheet tabs keep the horizontal bar",
                                 [](MainScrollInput& in) { in.TabStyle = true; }, false, false, 0, 0, true},
                      ScrollCase{"sheet tabs always take the bar's height",
                                 [](MainScrollInput& in) {
                                     in.TabStyle = true;
                                     in.AvailableHeight = 1890; // 1620 under the header, 1350 beside the tabs
                                 },
                                 false, true, 0, 1, true},
                      ScrollCase{"rows overflow: the vertical bar narrows the columns",
                                 [](MainScrollInput& in) {
                                     in.AvailableWidth = 6100;
                                     in.AvailableHeight = 1000;
                                 },
                                 true, true, 15, 4, true},
                      ScrollCase{"a right margin holds the vertical bar",
                                 [](MainScrollInput& in) {
                                     in.AvailableWidth = 6100;
                                     in.AvailableHeight = 1000;
                                     in.RightMargin = 300;
                                 },
                                 false, true, 0, 3, false},
                      ScrollCase{"nested regions reach beyond the columns",
                                 [](MainScrollInput& in) {
                                     in.AvailableWidth = 6100;
                                     in.ExtraWidth = 100; // + 4 pixels: 6190 of content
                                 },
                                 true, false, 8, 0, true}));

TEST(MainScroll, PositionsAreClampedToTheNewRangesAndResetWithoutABar) {
    MainScrollInput in = FiveRows();
    in.AvailableWidth = 6029;
    in.AvailableHeight = 1770;
    in.ScrollX = 500;
    in.ScrollY = 7;
    MainScrollDecision d = DecideMainScroll(in);
    EXPECT_EQ(d.ScrollX, 20);
    EXPECT_EQ(d.ScrollY, 1);
    in.AvailableWidth = in.AvailableHeight = 9000;
    d = DecideMainScroll(in);
    EXPECT_EQ(d.ScrollX, 0);
    EXPECT_EQ(d.ScrollY, 0);
}

TEST(MainScroll, ABorderlessFrameCountsTwoPixelsMore) {
    MainScrollInput in = FiveRows();
    in.AvailableWidth = 6029;
    in.Frame = 1; // no border: B 1, B' 3
    in.DrawBorder = false;
    const MainScrollDecision d = DecideMainScroll(in);
    ASSERT_TRUE(d.NeedH);
    EXPECT_EQ(d.ScrollMaxX, 4); // R(FactorX × (6045 - 6029) + 3)
}

TEST(RegionScroll, ANestedRegionShowingAllItsRowsStillGetsABarOfOneRow) {
    WriteBlankRecordDefaults();
    SuperNodes s;
    s.SetKeyIndex(1);
    s.Initialize(4, 0, 4);
    for (int i = 0; i < 4; ++i)
        s.Add(xRelationLast, 0, {}, u"n");
    s.SetTreeWidth(3000);
    s.SetWidth(6000);
    s.SetScrollX(40);
    RegionScrollDecision d = DecideSubNodesRegionScroll(s, 1.0f / 15, 15);
    EXPECT_TRUE(d.NeedV);
    EXPECT_EQ(d.ScrollMaxY, 1);
    EXPECT_FALSE(d.NeedH);
    EXPECT_EQ(d.ScrollX, 0);
    EXPECT_FALSE(d.HaveSpouse);
    // The vertical bar takes 19 pixels: 3000 of tree in 2700 of width scrolls.
    s.SetWidth(3000);
    d = DecideSubNodesRegionScroll(s, 1.0f / 15, 15);
    EXPECT_TRUE(d.NeedH);
    EXPECT_EQ(d.ScrollMaxX, 19);
    EXPECT_EQ(d.ScrollX, 19);
    EXPECT_TRUE(d.HaveSpouse);
}

TEST(RegionScroll, TheSimplifiedAreaLeavesItsBottomRowsAndHeader) {
    WriteBlankRecordDefaults();
    SuperNodes s;
    s.SetKeyIndex(1);
    s.Initialize(12, 0, 10);
    for (int i = 0; i < 12; ++i)
        s.Add(xRelationLast, 0, {}, u"n");
    s.SetTreeWidth(3000);
    // 3240 twips: 2430 for rows after the header and two bottom rows; 12 rows of 270 overflow.
    const RegionScrollDecision d = DecideSimplifiedScroll(s, 3240, 270, 9000, 1.0f / 15, 15, 15);
    EXPECT_TRUE(d.NeedV);
    EXPECT_FALSE(d.NeedH);
    EXPECT_EQ(d.ScrollMaxY, 12 - 2430 / 270 + 1);
    EXPECT_TRUE(d.KeepMaxWhenNotNeeded);
}

} // namespace
} // namespace tavorin::testing
