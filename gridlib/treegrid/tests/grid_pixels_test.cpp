// A small grid painted whole, compared with its expected picture: three
// columns (a text, a right-aligned number and a check box column), five rows
// with one selected, and a two-row header whose first row merges the first
// two columns.
#include <string>

#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/PngDump.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {

// The grid of the picture, on a shown form; the library's own pictures.
void BuildSmallGrid(Ramora& grid) {
    grid.SetDrawBorder(false);
    SuperNodes& s = *grid.MainNodes();
    s.Initialize(5, 3);
    s.SetCol(1, u"name", u"名称", 1500);
    s.SetCol(2, u"price", u"价格", 1200, 0, xColTextStreamNumeric, xAlignRight);
    s.SetCol(3, u"ok", u"", 900, 0, xColCheckBox, xAlignCenter);
    s.SetTreeVisible(false);
    s.AddHeaderRow();
    s.SetHeaderCell_Text(2, 1, u"材料");
    s.SetHeaderCell_Text(2, 2, u"单价");
    s.SetHeaderCell_Text(1, 3, u"核对");
    s.MergeHeader(1, 1, 1, 2, u"价格信息");
    const char16_t* names[] = {u"钢筋", u"水泥", u"砂石", u"木材", u"沥青"};
    const char16_t* prices[] = {u"4850.00", u"512.50", u"96.00", u"1730.25", u"3020.00"};
    for (int32_t r = 1; r <= 5; ++r) {
        s.Add(xRelationLast, 0, u"n" + std::u16string(1, char16_t(u'0' + r)), names[r - 1]);
        s.SetSubItem_Text(r, 1, names[r - 1]);
        s.SetSubItem_Text(r, 2, prices[r - 1]);
        s.SetSubItem_Checked(r, 3, r % 2 == 1);
    }
    s.RecalcColsLayout();
    s.SetNode_Selected(2, true);
}

std::string SmallGridPicturePath() {
    return std::string(FERLAN_SOURCE_DIR) + "/gridlib/treegrid/tests/expected/small_grid.png";
}

namespace {

class SmallGrid : public PaintedGrid {};

TEST_F(SmallGrid, MatchesItsHandCheckedPicture) {
    AddGrid();
    grid->PaintState().Pictures = nullptr; // the library's pictures
    BuildSmallGrid(*grid);
    grid->Refresh();
    headless.Pump();

    RECT c{};
    GetClientRect(grid->hWnd(), &c);
    auto actual = gdi::Bitmap::Create(c.right, c.bottom, 32);
    ASSERT_NE(actual, nullptr);
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x)
            actual->SetPixel(x, y, gdi::PixelFromColorRef(headless.PixelAt(grid->hWnd(), x, y)));

    const std::string expectedPath =
        std::string(FERLAN_SOURCE_DIR) + "/gridlib/treegrid/tests/expected/small_grid.png";
    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(expectedPath);
    if (!expected) {
        gdi::WritePng(*actual, "small_grid.actual.png", gdi::PngAlpha::Opaque);
        FAIL() << "no expected picture at " << expectedPath << "; the actual one is small_grid.actual.png";
    }
    // Drawn and compared losslessly; the fonts are the pinned CJK font of the build.
    EXPECT_TRUE(testsupport::ImagesMatch(*actual, *expected, 0, "small_grid"));
}

} // namespace
} // namespace tavorin::testing
