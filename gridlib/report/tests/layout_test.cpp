// Page and region properties, the page layout in 32-bit floats and the
// orientation.
#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"

namespace tavorin {
namespace {

// The counts are set before the sizes, so that the row and column indices of the two loops exist
// by the time they are written.
void SetGrid(RPTPages& doc, int32_t r, int32_t rows, float height, int32_t cols, float width) {
    doc.SetRowsCount(0, r, rows);
    doc.SetColsCount(0, r, cols);
    for (int32_t i = 0; i < rows; ++i)
        doc.SetRowHeight(0, r, i, height);
    for (int32_t i = 0; i < cols; ++i)
        doc.SetColWidth(0, r, i, width);
}

// The page of the example: "Title1" one 600-twip row of one 2000-twip column,
// "Main" two 300-twip rows of three 1000-twip columns, "Footer" one 300-twip
// row of two 1500-twip columns, the others empty.
class Layout : public ::testing::Test {
protected:
    // Runs before each test on a fresh doc. It leaves the layout uncalculated, so a test can still
    // change properties and then call RecalcLayout itself.
    void SetUp() override {
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        SetGrid(doc, RegionTitle1, 1, 600, 1, 2000);
        SetGrid(doc, RegionMain, 2, 300, 3, 1000);
        SetGrid(doc, RegionFooter, 1, 300, 2, 1500);
    }
    // Expects the example's positions, moved by dx and dy.
    void ExpectExample(float dx, float dy) {
        // Regions are centred on the 3000 twips of Main, the widest one: Title1 starts at 850.5 +
        // (3000 - 2000) / 2 = 1350.5, and a region without columns at 850.5 + 1500 = 2350.5.
        constexpr int32_t M = RegionMain;
        EXPECT_FLOAT_EQ(doc.Region_Left(0, M), 850.5f + dx);
        EXPECT_FLOAT_EQ(doc.ColLeft(0, M, 0), 850.5f + dx);
        EXPECT_FLOAT_EQ(doc.ColLeft(0, M, 1), 1850.5f + dx);
        EXPECT_FLOAT_EQ(doc.ColLeft(0, M, 2), 2850.5f + dx);
        EXPECT_FLOAT_EQ(doc.Region_Width(0, M), 3000);
        EXPECT_FLOAT_EQ(doc.Region_Left(0, RegionTitle1), 1350.5f + dx);
        EXPECT_FLOAT_EQ(doc.Region_Top(0, RegionTitle1), 1417.5f + dy);
        EXPECT_FLOAT_EQ(doc.Region_Height(0, RegionTitle1), 600);
        // Empty regions have no height, so the three share one top, directly below Title1 at
        // 1417.5 + 600, and Main starts there too.
        for (int32_t r : {RegionTitle2, RegionTitle3, RegionHeader}) {
            EXPECT_FLOAT_EQ(doc.Region_Left(0, r), 2350.5f + dx);
            EXPECT_FLOAT_EQ(doc.Region_Top(0, r), 2017.5f + dy);
            EXPECT_FLOAT_EQ(doc.Region_Height(0, r), 0);
        }
        EXPECT_FLOAT_EQ(doc.Region_Top(0, M), 2017.5f + dy);
        EXPECT_FLOAT_EQ(doc.RowTop(0, M, 0), 2017.5f + dy);
        EXPECT_FLOAT_EQ(doc.RowTop(0, M, 1), 2317.5f + dy);
        EXPECT_FLOAT_EQ(doc.Region_Left(0, RegionFooter), 850.5f + dx);
        EXPECT_FLOAT_EQ(doc.ColLeft(0, RegionFooter, 0), 850.5f + dx);
        EXPECT_FLOAT_EQ(doc.ColLeft(0, RegionFooter, 1), 2350.5f + dx);
        EXPECT_FLOAT_EQ(doc.Region_Top(0, RegionFooter), 2617.5f + dy);
        // The margins are the far edges of the content: 850.5 + 3000 to the right, and the
        // footer's 2617.5 + 300 below.
        EXPECT_FLOAT_EQ(doc.Page_RightMargin(0), 3850.5f + dx);
        EXPECT_FLOAT_EQ(doc.Page_BottomMargin(0), 2917.5f + dy);
        // RecalcLayout has to take the changed flag down again.
        EXPECT_FALSE(doc.Page_LayoutChanged(0));
    }
    RPTPages doc;
};

TEST_F(Layout, PlacesThePredefinedRegions) {
    doc.RecalcLayout(0);
    ExpectExample(0, 0);
}

TEST_F(Layout, PortraitMovesTheBindingToTheLeft) {
    // The binding distance of 567 twips leaves the top edge and is added on the left, hence dx =
    // 567 and dy = -567.
    doc.SetOrientation(xRPTPortait);
    EXPECT_EQ(doc.Orientation(), xRPTPortait);
    EXPECT_TRUE(doc.Page_LayoutChanged(0));
    doc.RecalcLayout(0);
    ExpectExample(567, -567);
}

TEST_F(Layout, BindingPositionOverridesTheOrientation) {
    // The page is still landscape here, yet an explicit left binding gives the positions of a
    // portrait page. The second half checks the reverse, a portrait page bound at the top.
    doc.SetBindingPosition(xBindingPositionLeft);
    doc.RecalcLayout(0);
    ExpectExample(567, -567);
    doc.SetOrientation(xRPTPortait);
    doc.SetBindingPosition(xBindingPositionTop);
    doc.RecalcLayout(0);
    ExpectExample(0, 0);
}

TEST_F(Layout, AddedRegionKeepsItsPlace) {
    // The arguments after the flag are left, top, rows, columns, row height and column width. The
    // predefined regions take indices 0 to 5, so the first added one gets 6.
    ASSERT_EQ(doc.AddNewRegion(0, u"Extra", true, 5000, 100, 1, 1, 200, 400), 6);
    // A name that differs from "Main" in case alone still makes a region of its own, and it is not
    // laid out as Main.
    ASSERT_EQ(doc.AddNewRegion(0, u"main", true, 7000, 50, 1, 1, 10, 10), 7);
    doc.RecalcLayout(0);
    EXPECT_FLOAT_EQ(doc.Region_Left(0, 6), 5000);
    EXPECT_FLOAT_EQ(doc.Region_Top(0, 6), 100);
    EXPECT_FLOAT_EQ(doc.Region_Width(0, 6), 400);
    EXPECT_FLOAT_EQ(doc.Region_Height(0, 6), 200);
    EXPECT_FLOAT_EQ(doc.Region_Left(0, 7), 7000);
    EXPECT_FLOAT_EQ(doc.Region_Top(0, 7), 50);
    // Region 7 reaches furthest right, 7000 + 10. Both added regions end above the footer, so the
    // bottom margin stays that of the example.
    EXPECT_FLOAT_EQ(doc.Page_RightMargin(0), 7010);
    EXPECT_FLOAT_EQ(doc.Page_BottomMargin(0), 2917.5f);
}

TEST_F(Layout, ColumnsOfOneRegionOnly) {
    doc.RecalcLayout(0);
    doc.SetColWidth(0, RegionMain, 0, 2000);
    doc.RecalcColsLayout(0, RegionMain);
    EXPECT_FLOAT_EQ(doc.Region_Width(0, RegionMain), 4000);
    EXPECT_FLOAT_EQ(doc.ColLeft(0, RegionMain, 1), 2850.5f);
    // Title1 keeps its old place although Main has grown to 4000, because RecalcColsLayout moves
    // the given region alone. The page therefore still counts as changed.
    EXPECT_FLOAT_EQ(doc.Region_Left(0, RegionTitle1), 1350.5f);
    EXPECT_TRUE(doc.Page_LayoutChanged(0));
    doc.RecalcColsLayout(0, RegionTitle1);
    // Centred on the new width: 850.5 + (4000 - 2000) / 2.
    EXPECT_FLOAT_EQ(doc.Region_Left(0, RegionTitle1), 1850.5f);
}

TEST(Orientation, SquareIsLandscapeAndOnlyAChangeSwaps) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // Takes the flag down by hand, so that the checks below show what the setters do to it.
    doc.SetPage_LayoutChanged(0, false);
    doc.SetOrientation(xRPTLandScape);
    EXPECT_FLOAT_EQ(doc.PageWidth(), 16839.9f);
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
    // With equal sides there is nothing to swap: asking for portrait leaves the flag down, and the
    // page still reports landscape.
    doc.SetPageHeight(doc.PageWidth());
    EXPECT_EQ(doc.Orientation(), xRPTLandScape);
    doc.SetOrientation(xRPTPortait);
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
    EXPECT_EQ(doc.Orientation(), xRPTLandScape);
}

TEST(PageProperties, OffsetsMarkTheLayoutAndRegionPlacesDoNot) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.RecalcLayout(0);
    // Region positions are results of the layout, so writing them does not ask for a new one,
    // whereas a page offset is an input to it.
    doc.SetRegion_Top(0, RegionMain, 10);
    doc.SetRegion_Left(0, RegionMain, 10);
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
    doc.SetPage_OffsetT(0, 100);
    EXPECT_TRUE(doc.Page_LayoutChanged(0));
    EXPECT_FLOAT_EQ(doc.Page_OffsetT(0), 100);
    doc.SetPage_ComposingText(0, u"text");
    doc.SetPage_Tag(0, Variant{int32_t{5}});
    EXPECT_EQ(doc.Page_ComposingText(0), u"text");
    // std::get throws if the variant holds another type, so this checks the stored type as well as
    // the value.
    EXPECT_EQ(std::get<int32_t>(doc.Page_Tag(0)), 5);
}

} // namespace
} // namespace tavorin
