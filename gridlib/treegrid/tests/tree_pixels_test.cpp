// A small tree painted whole, compared with its hand-checked picture: two
// levels with one node collapsed, check boxes, a file-type icon, a bookmark,
// order numbers in groups of three, a nested region with its caption, bottom
// cells and pointer, the focus frame with its handle and the double border.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/PngDump.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {

// Fills a grid with one fixed tree and checks its painted pixels against a stored picture.
// BuildSmallTree makes the content and the settings, while the test owns the window side: it
// places the control, pumps messages until the painting is done, copies the client area pixel by
// pixel into a bitmap and compares that with the PNG. The picture depends on the texts, widths and
// flags set here, so a change to the builder goes together with a new expected picture.
void BuildSmallTree(Ramora& grid) {
    SuperNodes& s = *grid.MainNodes();
    s.Initialize(8, 2);
    s.SetCol(1, u"qty", u"数量", 1100, 0, xColTextStreamNumeric, xAlignRight);
    s.SetCol(2, u"unit", u"单位", 900);
    s.SetTreeWidth(2400);
    s.SetTreeTitle(u"材料");
    s.SetFixedColWidth(450);
    s.SetAutoFillOrderNosAtFixedCol(3);
    s.SetDrawTreeLines(true);
    s.SetRootIndentOut(true);
    s.SetCheckBoxStyle(1);
    s.SetAlwaysDrawMainNodeUncheckedIcon(true);
    s.SetDrawSubItemsFocusRect(true);
    s.SetFocusRectCornerDraggingSupport(true);
    struct Row {
        int32_t relation, relative;
        const char16_t *key, *text, *qty, *unit;
    };
    const Row rows[] = {{xRelationLast, 0, u"a", u"钢材", u"", u""},
                        {xRelationChild, 1, u"a1", u"钢筋", u"12.5", u"吨"},
                        {xRelationChild, 1, u"a2", u"型钢", u"3.2", u"吨"},
                        {xRelationLast, 0, u"b", u"水泥", u"", u""},
                        {xRelationChild, 4, u"b1", u"袋装", u"40", u"袋"},
                        {xRelationLast, 0, u"c", u"清单", u"", u""},
                        {xRelationLast, 0, u"d", u"木材", u"6", u"方"}};
    // Nodes are numbered from 1 in the order of adding: a is 1, a1 is 2, b is 4, c is 6. The child
    // rows name their parents by these numbers and so do the calls below, so a row put in the
    // middle shifts every number after it.
    for (const Row& r : rows) {
        const int32_t n = s.Add(r.relation, r.relative, r.key, r.text);
        s.SetNode_RootIndentOut(n, true);
        s.SetSubItem_Text(n, 1, r.qty);
        s.SetSubItem_Text(n, 2, r.unit);
    }
    s.SetNode_Expanded(1, true);
    // Node 4 is the collapsed one, so its child b1 is in the tree but not in the picture.
    s.SetNode_Expanded(4, false);
    s.SetNode_CheckStatus(2, 1);
    s.SetNode_ImageIndex(6, std::u16string(u"xls"));
    s.SetNode_Bookmark(3, u"mark");
    s.RecalcColsLayout();

    // The nested region belongs to node 6, the number SetNode_SubNodesVisible needs again below.
    // Its own nodes count from 1 afresh, so the text for (1, 1) goes to n1.
    SuperNodes* nested = grid.AddSubNodes(6, 2, 1, 2);
    nested->SetCol(1, u"note", u"说明", 1500);
    nested->SetTreeWidth(1200);
    nested->SetTreeTitle(u"项目");
    nested->Add(xRelationLast, 0, u"n1", u"运费");
    nested->Add(xRelationLast, 0, u"n2", u"损耗");
    nested->SetSubItem_Text(1, 1, u"按里程");
    nested->SetTopGapDescriptionText(u"明细");
    nested->SetBottomRowsCount(1);
    nested->SetBottomAreaStyle(1);
    nested->AddBottomCell(60, 15, 750, 240, u"确定", 0, 1, 0, xBottomCellButton, u"ok");
    nested->AddBottomCell(900, 15, 900, 240, u"合计", 0, 1, 0, xBottomCellStyleLightBkColor, u"sum");
    nested->RecalcColsLayout();
    s.SetNode_SubNodesVisible(6, true);

    s.SetNode_Selected(2, true);
    grid.SetActiveNodesKeyIndex(0);
    grid.SetActiveNodeIndex(2);
    grid.SetActiveColIndex(1);
}

std::string SmallTreePicturePath() {
    return std::string(FERLAN_SOURCE_DIR) + "/gridlib/treegrid/tests/expected/small_tree.png";
}

namespace {

// Adds nothing of its own; it names the suite, while host, grid and headless come from
// PaintedGrid.
class SmallTree : public PaintedGrid {};

TEST_F(SmallTree, MatchesItsHandCheckedPicture) {
    host->SetUserMode(true);
    host->Move(1500, 1500, 9000, 7500); // room for the whole grid
    const container::PropertyBag empty;
    // Fifteen units make one pixel here, so 6000 by 4500 gives the 400 by 300 client area asserted
    // below.
    grid = &host->Controls().Add<PaintProbe>(u"tree", {150, 150, 6000, 4500}, &empty);
    host->Show();
    headless.Pump();
    BuildSmallTree(*grid);
    grid->Refresh();
    // Pumped again so that the painting asked for by Refresh is done before pixels are read.
    headless.Pump();

    RECT c{};
    GetClientRect(grid->hWnd(), &c);
    ASSERT_EQ(c.right, 400);
    ASSERT_EQ(c.bottom, 300);
    auto actual = gdi::Bitmap::Create(c.right, c.bottom, 32);
    ASSERT_NE(actual, nullptr);
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x)
            actual->SetPixel(x, y, gdi::PixelFromColorRef(headless.PixelAt(grid->hWnd(), x, y)));
    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(SmallTreePicturePath());
    // Without a stored picture the test fails, but first leaves the painted one in the working
    // directory to be checked by eye.
    if (!expected) {
        gdi::WritePng(*actual, "small_tree.actual.png", gdi::PngAlpha::Opaque);
        FAIL() << "no expected picture at " << SmallTreePicturePath() << "; the actual one is small_tree.actual.png";
    }
    EXPECT_TRUE(testsupport::ImagesMatch(*actual, *expected, 0, "small_tree"));
}

} // namespace
} // namespace tavorin::testing
