// The region painters: rows painted twice with a frozen part and not at all
// without shown rows, the BLACK grid pen, the header's elements, sort marks and
// border insets, the tree lines carried past a nested area, and the library's
// pictures and list images as the painters get them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/Listimages.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/gdi/tests/GdiFixture.h"

namespace tavorin::testing {
namespace {

class Regions : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(5, 3);
    }
    // BeforeDrawNodes of one redraw: of the scrolled part, of the frozen one.
    std::pair<int, int> BeforeDrawNodesCounts() {
        std::pair<int, int> n{0, 0};
        grid->BeforeDrawNodes = [&](SuperNodes*, bool fixed, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t) { ++(fixed ? n.second : n.first); };
        grid->DrawAllNodesObjects(true, false);
        grid->BeforeDrawNodes = nullptr;
        return n;
    }
    SuperNodes* s = nullptr;
};

TEST_F(Regions, AFrozenPartScrolledSidewaysIsPaintedInASecondPass) {
    EXPECT_EQ(BeforeDrawNodesCounts(), std::make_pair(1, 0));
    // Columns wider than the grid, scrolled sideways, the first one frozen.
    for (int32_t c = 1; c <= 3; ++c)
        s->SetHeaderCol_Width(c, 3000);
    s->SetFixedColIndex(1);
    s->RecalcColsLayout();
    s->SetScrollX(30);
    EXPECT_EQ(BeforeDrawNodesCounts(), std::make_pair(1, 1));
    EXPECT_TRUE(s->ScrollVisibleX());
    EXPECT_EQ(s->ScrollX(), 30);
}

TEST_F(Regions, AWindowWithoutRowsRaisesNoBeforeDrawNodes) {
    s->Clear();
    s->Initialize(0, 3);
    EXPECT_EQ(BeforeDrawNodesCounts(), std::make_pair(0, 0));
}

TEST_F(Regions, UnderBlackTheGridPenIsDarker) {
    mdlThemeColor::ThemeName = u"BLACK";
    mdlThemeColor::RecalcThemeColors();
    grid->PaintState().OffscreenRecording = recording;
    grid->DrawAllNodesObjects(true, false);
    const COLORREF expected = static_cast<COLORREF>(ScaleColor(grid->GridColor(), 168));
    int lines = 0;
    for (const gdi::Record& r : recording->Records())
        lines += r.op == gdi::RecordOp::LineTo && r.state.pen.lopnColor == expected ? 1 : 0;
    EXPECT_GE(lines, 5); // at least the rows' bottom lines
}

TEST_F(Regions, TheRegionsElementsSitAtTheTreeTitlesRightEnd) {
    s->SetTreeVisible(true);
    s->RecalcColsLayout();
    s->SetFormattedRemarksText(u"more^{more}");
    grid->DrawAllNodesObjects(true, false);
    const std::vector<ElementRect> rects = ParseElementRects(s->FormattedRemarksRects());
    ASSERT_EQ(rects.size(), 1u);
    RECT tree{};
    grid->Geometry().GetTreeColHeaderRect(*s, tree);
    EXPECT_EQ(rects[0].x2, tree.right - 1 - 3);

    // Without columns they sit at the header's right end.
    s->Clear();
    s->Initialize(0, 0);
    s->SetFormattedRemarksText(u"more^{more}");
    grid->DrawAllNodesObjects(true, false);
    const std::vector<ElementRect> alone = ParseElementRects(s->FormattedRemarksRects());
    ASSERT_EQ(alone.size(), 1u);
    RECT client{};
    GetClientRect(grid->hWnd(), &client);
    // The header ends at the region's width one pixel in (the border's left
    // inset less its right one); the elements end one pixel inside it, less 3.
    EXPECT_EQ(alone[0].x2, client.right - 1 - 1 - 3);
}

TEST_F(Regions, SortMarksShowUpForUnsortedAndDownForDescending) {
    s->SetAutoHeaderSorted(true);
    s->SetHeaderCol_Sorted(1, 0);
    s->SetHeaderCol_Sorted(2, 2);
    s->SetHeaderCol_Sorted(3, 1);
    grid->DrawAllNodesObjects(true, false);
    std::vector<GridPicture> marks;
    for (const PictureLog::Call& c : pictures->calls)
        if (c.picture == GridPicture::SortUp || c.picture == GridPicture::SortDown)
            marks.push_back(c.picture);
    EXPECT_THAT(marks,
                ::testing::ElementsAre(GridPicture::SortUp, GridPicture::SortDown, GridPicture::SortUp));
}

TEST_F(Regions, WithTheBorderTheHeaderIsInsetOneAndTwoPixels) {
    grid->PaintState().OffscreenRecording = recording;
    grid->SetDrawBorder(true);
    grid->DrawAllNodesObjects(true, false);
    const gdi::Record* fill = nullptr;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::FillRect &&
            r.brush.lbColor == static_cast<COLORREF>(grid->HeaderColor())) {
            fill = &r;
            break;
        }
    ASSERT_NE(fill, nullptr);
    RECT client{};
    GetClientRect(grid->hWnd(), &client);
    EXPECT_EQ(fill->rect.left, 1);
    EXPECT_EQ(fill->rect.right, client.right - 2 + 1);
}

TEST_F(Regions, TreeLinesArePassedOnOutsideTheNestedArea) {
    s->SetTreeVisible(true);
    s->SetDrawTreeLines(true);
    const int32_t child = s->Add(xRelationChild, 1, u"c1", u"child");
    s->Add(xRelationNext, child, u"c2", u"child");
    s->SetNode_Expanded(1, true);
    s->RecalcColsLayout();
    grid->DrawAllNodesObjects(true, false);
    ASSERT_TRUE(grid->PaintState().MainTreeColVisible);
    int32_t b = 0, r = 0;
    grid->Geometry().GetExpandBoxLeftRight(*s, child, b, r);
    auto dots = [&](int32_t areaLeft, int32_t areaRight) {
        Canvas canvas(400, 200);
        RamoraPainter painter(*grid, canvas.dc);
        painter.DrawSubNodesAreaTreeLines(child, 100, 120, areaLeft, areaRight);
        int n = 0;
        for (int y = 95; y < 125; ++y)
            n += canvas.At(b + 4, y) != 0xFFFFFF ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dots(b + 40, b + 200), 11); // every second row of 100 .. 120
    EXPECT_EQ(dots(b, b + 200), 0);       // inside the area's extent
}

TEST_F(Regions, TheLibraryDrawsListImagesItHasAndLeavesOthersBlank) {
    container::ByteArray junk{1, 2, 3};
    grid->ControlListimages().Add()->SetIconBytesAndPicture(junk); // the library's default icon
    std::shared_ptr<GridPictureSource> library = LibraryPictures(*grid);
    Canvas canvas(60, 30);
    library->DrawListImage(canvas.dc, 4, 4, 1);
    library->DrawListImage(canvas.dc, 30, 4, 7);
    EXPECT_GT(testsupport::CountInk(canvas.Pixels(), gdi::Rect{4, 4, 20, 20}, 0xFFFFFF), 0);
    EXPECT_EQ(testsupport::CountInk(canvas.Pixels(), gdi::Rect{20, 0, 60, 30}, 0xFFFFFF), 0);
    library->DrawPicture(canvas.dc, GridPicture::Check1Enable, 40, 8, 14, 14);
    EXPECT_GT(testsupport::CountInk(canvas.Pixels(), gdi::Rect{40, 8, 54, 22}, 0xFFFFFF), 0);
}

} // namespace
} // namespace tavorin::testing
