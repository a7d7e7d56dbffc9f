// The tree-grid control hosted headless: its property bag, the UI font rule,
// the minimum size, when Resize is raised, the run-time objects and the
// design-time path, the window region, row heights and scroll sizes, the main
// scroll bars' place and ranges, and the node stores' link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

class Control : public HostedGrid {};

TEST_F(Control, AnEmptyBagLoadsTheTableDefaults) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    EXPECT_TRUE(g.KeyF3CollapeAllSupport());
    EXPECT_TRUE(g.KeyF7TreeLineSwitchSupport());
    EXPECT_FLOAT_EQ(g.WaterMarkZoomFactor(), 1.0f);
    EXPECT_EQ(g.DefinedBackColor(), -1);
    EXPECT_EQ(g.WaterMarkForeColor(), -1);
    EXPECT_EQ(g.ScrollBarMinMaxButtonStyle(), 3);
    EXPECT_EQ(g.DraglineColor(), 0xBCBCBC);
    EXPECT_EQ(g.BackColor(), 0xFFFFFFu);
    EXPECT_TRUE(g.Enabled());
}

TEST_F(Control, ANewControlSavedAtOnceWritesExactlyTheKeysThatDifferFromTheirDefaults) {
    AddGrid();
    EXPECT_THAT(Saved().Keys(),
                ElementsAre(u"WaterMarkZoomFactor", u"WaterMarkForeColor", u"KeyF7TreeLineSwitchSupport",
                            u"KeyF8GridLinesSwitchSupport", u"KeyF3CollapeAllSupport",
                            u"KeyF4ExpandAllSupport", u"DefinedBackColor", u"DefinedBorderColor"));
    EXPECT_FLOAT_EQ(Saved().ReadProperty(u"WaterMarkZoomFactor", 1.0f), 0.0f);
}

TEST_F(Control, AValueOtherThanItsDefaultIsWrittenAndReadBack) {
    Ramora& g = AddGrid();
    g.SetAlertMarkColor(255);
    EXPECT_FALSE(Saved().Contains(u"AlertMarkColor"));
    g.SetAlertMarkColor(0x123456);
    g.SetTagString(u"单位");
    g.SetClippedCorner(3);
    const container::PropertyBag bag = Saved();
    host->Unload();
    host = std::make_shared<testsupport::FakeContainer>();
    Ramora& again = AddGrid(&bag);
    EXPECT_EQ(again.AlertMarkColor(), 0x123456);
    EXPECT_EQ(again.TagString(), u"单位");
    EXPECT_EQ(again.ClippedCorner(), 3);
}

TEST_F(Control, AStoredFontComesBackAsTheUIFontAtNinePointsKeepingBold) {
    container::PropertyBag bag;
    auto stored = std::make_shared<container::StdFont>();
    stored->SetName(u"DejaVu Sans");
    stored->SetSize(14);
    stored->SetBold(true);
    stored->SetItalic(true);
    bag.WriteProperty(u"Font", container::Variant(stored));
    Ramora& g = AddGrid(&bag);
    ASSERT_TRUE(g.Font());
    EXPECT_EQ(g.Font()->Name(), mdlDeclare::GetUIFontName());
    EXPECT_DOUBLE_EQ(g.Font()->Size(), 9);
    EXPECT_TRUE(g.Font()->Bold());
    EXPECT_TRUE(g.Font()->Italic());
}

TEST_F(Control, TheImagesOfTheBagComeIntoTheImageListAndNoneAreWrittenForCountZero) {
    container::PropertyBag bag;
    bag.WriteProperty(u"ListimagesCount", int32_t{2}, int32_t{0});
    bag.WriteProperty(u"ListimagePicture1", container::Variant(container::ByteArray{1, 2, 3}));
    bag.WriteProperty(u"ListimagePicture2", container::Variant(container::ByteArray{9}));
    AddGrid(&bag);
    EXPECT_EQ(Saved().ReadProperty(u"ListimagePicture1", container::ByteArray{}),
              (container::ByteArray{1, 2, 3}));
    EXPECT_EQ(Saved().ReadProperty(u"ListimagePicture2", container::ByteArray{}), (container::ByteArray{9}));
    grid->SetListimagesCount(0);
    EXPECT_FALSE(Saved().Contains(u"ListimagePicture1"));
    EXPECT_FALSE(Saved().Contains(u"ListimagesCount"));
}

TEST_F(Control, ResizingBelowTheMinimumLeavesTheControlAt360By360Twips) {
    Ramora& g = AddGrid();
    g.Size(200, 200);
    headless.Pump();
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 360);
    EXPECT_DOUBLE_EQ(g.ScaleHeight(), 360);
}

TEST_F(Control, TheFactorsAreTheContainersScaleAtAnyResolution) {
    container::ScopedScreenDpi dpi(120, 144);
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    EXPECT_FLOAT_EQ(g.GetFactorX(), 1.0f / 12);
    EXPECT_FLOAT_EQ(g.GetFactorY(), 1.0f / 10);
    EXPECT_EQ(g.GetSizeXByPixels(300), 25);
    EXPECT_EQ(g.GetSizeYByPixels(300), 30);
    // The vertical bar starts below the header: frame 2, 27 pixels of header.
    EXPECT_EQ(WindowRectOf(g.MainScrollBars()->hWnd(efsVertical)).top, 2 + 27 - 1 + 1);
}

TEST_F(Control, ResizeIsRaisedOnlyAfterShowAndASizeChange) {
    container::PropertyBag empty;
    host->SetUserMode(true);
    Ramora& g = host->Controls().Add<Ramora>(u"grid", {150, 150, 6000, 4500}, &empty);
    int resizes = 0;
    g.Resize = [&] { ++resizes; };
    g.Size(4500, 3000);
    headless.Pump();
    EXPECT_EQ(resizes, 0);
    EXPECT_FALSE(g.Shown());
    host->Show();
    headless.Pump();
    EXPECT_TRUE(g.Shown());
    EXPECT_EQ(resizes, 0); // showing is no resize
    g.Size(6000, 3000);
    headless.Pump();
    EXPECT_EQ(resizes, 1);
}

TEST_F(Control, TheFlexibleColumnIsFittedToTheControlsWidthAfterShow) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    SuperNodes& main = *g.MainNodes();
    main.Initialize(3, 2);
    main.SetCol(1, u"a", u"A", 1500);
    main.SetCol(2, u"b", u"B", 1500);
    main.SetFlexibleColIndex(2);
    main.SetTreeWidth(3000); // Show fitted the tree column, the flexible one until now
    main.RecalcColsLayout();
    int fitted = 0;
    g.AfterSetMainNodesFlexibleColWidth = [&] { ++fitted; };
    g.Size(9000, 4500);
    headless.Pump();
    EXPECT_EQ(fitted, 1);
    // 9000 less the fixed column, the tree, column 1 and the bar with 3 pixels.
    EXPECT_EQ(main.HeaderCol_Width(2), 9000 - main.GetVisibleFixedColWidth() - 3000 - 1500 - 300);
}

TEST_F(Control, TheExactWidthOfTheTreeColumnHasItsFloors) {
    Ramora& g = AddGrid();
    SuperNodes& main = *g.MainNodes();
    main.Initialize(3, 1);
    main.SetCol(1, u"a", u"A", 1500);
    main.RecalcColsLayout();
    EXPECT_EQ(g.GetMainNodesExactColWidth(2000, 0), 1680);
    main.SetTreeMinWidth(1900);
    EXPECT_EQ(g.GetMainNodesExactColWidth(2000, 0), 1900);
    EXPECT_EQ(g.GetMainNodesExactColWidth(9000, 0), 9000 - 1500 - main.GetVisibleFixedColWidth() - 300);
    EXPECT_EQ(g.GetMainNodesExactColWidth(9000, -1), 0);
    EXPECT_EQ(g.GetMainNodesExactColWidth(9000, 2), 0); // no such column
}

TEST_F(Control, AtDesignTimeTheControlMakesNoBarsNoHookAndNoStoreLink) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty, false);
    EXPECT_EQ(g.MainScrollBars(), nullptr);
    EXPECT_EQ(g.MainNodes()->ParentRamora(), nullptr);
    g.RecalcMainScrollBarLayout(); // does nothing
    try {
        (void)g.MainVertScrollBarVisible();
        FAIL() << "no error without the bars";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 91);
    }
}

TEST_F(Control, AtRunTimeTheStoresAreLinkedAndTheBarsPlaced) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty); // 400 x 300 pixels
    ASSERT_NE(g.MainScrollBars(), nullptr);
    EXPECT_EQ(g.MainNodes()->ParentRamora().get(), &g);
    EXPECT_EQ(g.SubNodesRegions()->ParentTreePtr().lock().get(), &g);
    EXPECT_EQ(g.BottomNodes()->KeyIndex(), -1);
    EXPECT_EQ(g.RightNodes()->GripperSize(), 30);
    EXPECT_EQ(g.ActiveNodeIndex(), RamoraNoIndex);
    // Frame 2; the vertical bar starts below the 18-pixel header.
    EXPECT_THAT(WindowRectOf(g.MainScrollBars()->hWnd(efsVertical)), ::testing::FieldsAre(381, 20, 398, 298));
    EXPECT_THAT(WindowRectOf(g.MainScrollBars()->hWnd(efsHorizontal)),
                ::testing::FieldsAre(2, 281, 398, 298));
    g.SetVertScrollOffsetX(150);
    g.SetTopMargin(300); // the vertical bar starts at the frame
    g.RecalcMainScrollBarLayout();
    EXPECT_THAT(WindowRectOf(g.MainScrollBars()->hWnd(efsVertical)), ::testing::FieldsAre(371, 3, 388, 298));
}

// Header rows added while the grid shows move the vertical bar's top to the
// header's bottom at the next repaint or range refresh; no resize is needed.
TEST_F(Control, TheVerticalBarFollowsHeaderRowsAddedAtRunTime) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty); // 400 x 300 pixels, frame 2, one header row of 18 pixels
    SuperNodes& main = *g.MainNodes();
    main.Initialize(40, 0);
    for (int i = 0; i < 40; ++i)
        main.Add(xRelationLast, 0, {}, u"行");
    g.Refresh();
    headless.Pump();
    auto barTop = [&] { return WindowRectOf(g.MainScrollBars()->hWnd(efsVertical)).top; };
    ASSERT_EQ(barTop(), 20);
    main.AddHeaderRow();
    g.Refresh();
    headless.Pump();
    EXPECT_EQ(barTop(), 2 + 36) << "two rows, after a repaint";
    main.AddHeaderRow();
    g.RefreshMainScrollBarStatus();
    EXPECT_EQ(barTop(), 2 + 54) << "three rows, after the ranges were refreshed";
}

TEST_F(Control, TheMainRangesReachTheBars) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty); // 4500 twips high
    SuperNodes& main = *g.MainNodes();
    main.Initialize(30, 0);
    for (int i = 0; i < 30; ++i)
        main.Add(xRelationLast, 0, {}, u"行");
    g.RefreshMainScrollBarStatus();
    EXPECT_TRUE(main.ScrollVisibleY());
    EXPECT_TRUE(g.MainVertScrollBarVisible());
    EXPECT_FALSE(g.MainHorzScrollBarVisible());
    // 4500 - 270 of header = 4230: 15 rows and 180 twips.
    EXPECT_EQ(main.ScrollMaxY(), 30 - 15);
    EXPECT_EQ(g.MainScrollBars()->Max(efsVertical), 15);
    {
        EFSScrollBarConstants bar = efsVertical;
        g.Scroll2End(bar);
        EXPECT_EQ(main.ScrollY(), 15);
        bar = efsHorizontal; // hidden: nothing
        main.SetScrollX(7);
        g.Scroll2End(bar);
        EXPECT_EQ(main.ScrollX(), 7);
    }
    g.SetTabStyle(true);
    EXPECT_TRUE(g.MainHorzScrollBarVisible());
    EXPECT_TRUE(g.MainHorzScrollBar()->ScrollIsNotNeeded());
    EXPECT_EQ(g.MainScrollBars()->GetScrollSize(), 21);
}

// A redraw that comes while a paint is pending (the window invalidated, as by
// a resize, the paint not yet delivered) validates the window in the paint's
// place, so it works the scroll bars out anew as the paint would; with no
// paint pending, such a redraw leaves them as they are.
TEST_F(Control, ARedrawInAPendingPaintsPlaceWorksTheBarsOutAnew) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty); // 4500 twips high: 15 rows show
    SuperNodes& main = *g.MainNodes();
    main.Initialize(30, 0);
    for (int i = 0; i < 30; ++i)
        main.Add(xRelationLast, 0, {}, u"行");
    g.RefreshMainScrollBarStatus();
    ASSERT_TRUE(g.MainVertScrollBarVisible());
    main.Clear();
    for (int i = 0; i < 2; ++i)
        main.Add(xRelationLast, 0, {}, u"行");
    g.DrawAllNodesObjects(false, true);
    ASSERT_TRUE(g.MainVertScrollBarVisible()) << "no paint pending: the layout stays";
    InvalidateRect(g.hWnd(), nullptr, FALSE);
    g.DrawAllNodesObjects(false, true);
    EXPECT_FALSE(g.MainVertScrollBarVisible());
    EXPECT_FALSE(GetUpdateRect(g.hWnd(), nullptr, FALSE));
}

TEST_F(Control, RowHeightsAndScrollSizes) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    g.SetRowHeight(0); // refused: every row computation divides by it
    EXPECT_EQ(g.RowHeight(), 270);
    g.SetGlobalRowHeight(0);
    EXPECT_EQ(g.RowHeight(), 270);
    EXPECT_EQ(mdlThemeColor::GlobalRowHeight, 0);
    g.SetRowHeight(300);
    EXPECT_EQ(g.MainNodes()->RowHeight(), 300);
    EXPECT_EQ(g.SubNodesRegions()->RowHeight(), 300);
    EXPECT_EQ(g.BottomNodes()->RowHeight(), 0); // the bottom and right regions keep theirs

    SuperNodes& main = *g.MainNodes();
    main.Initialize(1, 0);
    main.AddHeaderRow();
    main.AddHeaderRow();
    g.SetHeaderRowHeight(300);
    EXPECT_EQ(main.AllHeaderRowsHeight(), 900);

    g.SetScrollSize(10);
    EXPECT_EQ(g.GetScrollSizeByPixels(), 10);
    EXPECT_EQ(g.MainScrollBars()->GetScrollSize(), 17);
    EXPECT_EQ(g.GetSizeXByPixels(300), 20);
}

TEST_F(Control, TheWindowRegionFollowsMaximizedToParentAndTheClippedCorner) {
    Ramora& g = AddGrid();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(g.hWnd(), region), 0);
    EXPECT_FALSE(PtInRegion(region, 0, 0)); // rounded 4 x 4
    g.SetMaximizedToParent(true);
    GetWindowRgn(g.hWnd(), region);
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    g.SetClippedCorner(5);
    g.Size(6000, 4500 + 15);
    headless.Pump();
    GetWindowRgn(g.hWnd(), region);
    EXPECT_FALSE(PtInRegion(region, 1, 1)); // 10 x 10 corner ellipses
    EXPECT_TRUE(PtInRegion(region, 5, 5));
    DeleteObject(region);
}

TEST_F(Control, VerticalCentringNeverGivesNegativeMargins) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    g.SetAutoVertCenterAligned(true);
    SuperNodes& main = *g.MainNodes();
    main.Initialize(40, 0);
    for (int i = 0; i < 40; ++i)
        main.Add(xRelationLast, 0, {}, u"行");
    g.SetTopMargin(100);
    g.Size(6000, 4000);
    headless.Pump();
    EXPECT_EQ(g.TopMargin(), 0);
    EXPECT_EQ(g.BottomMargin(), 0);
    main.Initialize(2, 0);
    main.Add(xRelationLast, 0, {}, u"行");
    g.Size(6000, 4500);
    headless.Pump();
    // 4500 - 270 - 270 - 20 pixels of bar and line: 3660, half each way.
    EXPECT_EQ(g.TopMargin(), 1830);
    EXPECT_EQ(g.BottomMargin(), 1830);
}

TEST_F(Control, TheTreeTitleIsMeasuredOnTheControlsOwnContextAndItsMarkFollowsIt) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    SuperNodes& main = *g.MainNodes();
    main.SetTreeTitle(u"项目名称");
    const TreeGridGeometry geometry = g.Geometry();
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    geometry.GetTreeTitleTextRect(main, left, right, top, bottom);
    int32_t treeLeft = 0, treeRight = 0;
    geometry.GetTreeColLeftRight(main, treeLeft, treeRight);
    EXPECT_EQ(left, treeLeft);
    EXPECT_GT(right, left + 20); // four characters of the 9-point UI font
    RECT header{};
    geometry.GetTreeColHeaderRect(main, header);
    // Centred in the 18-pixel header (a half pixel to the even side), wherever the last paint placed it.
    EXPECT_EQ(header.bottom - header.top, 18);
    EXPECT_NEAR(top + bottom, header.top + header.bottom, 1);
    main.SetTreeTitleAlign(xAlignLeft);
    main.SetTreeTitleEditType(xEditList);
    main.SetTreeTitleSubTexts(u"甲|乙");
    const int32_t y = (top + 1) * 15;
    EXPECT_TRUE(geometry.IsOnTreeTitleDropDownArrow(main, (right + 5) * 15, y));
    EXPECT_FALSE(geometry.IsOnTreeTitleDropDownArrow(main, (right + 2) * 15, y));
    g.SetEditable(false);
    EXPECT_FALSE(g.Geometry().IsOnTreeTitleDropDownArrow(main, (right + 5) * 15, y));
}

TEST_F(Control, AStoreTheHostKeepsOutlivesTheControlAsAFreeStore) {
    container::PropertyBag empty;
    Ramora& g = AddGrid(&empty);
    std::shared_ptr<SuperNodes> kept = g.SharedMainNodes();
    kept->Initialize(3, 0);
    kept->Add(xRelationLast, 0, {}, u"a");
    kept->Add(xRelationLast, 0, {}, u"b");
    host->Unload();
    headless.Pump();
    EXPECT_EQ(kept->ParentRamora(), nullptr);
    kept->SetNode_Selected(2, true); // no call into the ended control
    EXPECT_EQ(kept->GetSelectedNodeIndex(), 2);
}

} // namespace
} // namespace tavorin::testing
