/*
 * Fills node stores with predictable rows and drives a real form and grid on a desktop session
 * that belongs to one test. OpenGrid has to come first, because ShowForm goes through the form it
 * makes and Settle, CellMiddle and ShownGrid go through the grid it keeps. MaterialColumns and
 * AddItems leave RecalcColsLayout to the caller, whereas AddParts runs it itself.
 */
#include "gridlib/treegrid/tests/DesktopGridFixture.h"

#include "gridlib/Tavorin.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "testing/GridForm.h"

namespace tavorin::testing {

void MaterialColumns(SuperNodes& nodes, int32_t rows) {
    nodes.Initialize(rows, 2);
    nodes.SetCol(1, u"name", u"Material", 1500);
    nodes.SetCol(2, u"price", u"Price", 1500);
    nodes.SetTreeWidth(2400);
}

void AddItems(SuperNodes& nodes, int32_t count, std::u16string_view price) {
    for (int32_t i = 1; i <= count; ++i) {
        // The loop counter doubles as the node index for the price below, so the store has to be
        // empty on entry; otherwise the prices would land on the earlier nodes.
        nodes.Add(xRelationLast, 0, u"", u"Item " + base::CStr(int64_t{i}));
        if (!price.empty())
            nodes.SetSubItem_Text(i, 2, Str(price));
    }
}

SuperNodes* AddParts(Ramora& grid, int32_t parent, int32_t rows, int32_t width) {
    SuperNodes* nested = grid.AddSubNodes(parent, rows, 1, 4);
    if (!nested)
        return nullptr;
    nested->SetCol(1, u"part", u"Part", width);
    nested->SetTreeWidth(width);
    for (int32_t i = 1; i <= rows; ++i)
        nested->Add(xRelationLast, 0, u"", u"Part " + base::CStr(int64_t{i}));
    nested->RecalcColsLayout();
    return nested;
}

void DesktopGridTest::SetUp() {
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for " << ::testing::UnitTest::GetInstance()->current_test_suite()->name() << ": "
                     << desk.Why();
    // The theme name is global and would otherwise carry over from a previous test.
    mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(Library().DllRegisterServer(), S_OK);
}

void DesktopGridTest::TearDown() {
    // GoogleTest runs TearDown even after a skip in SetUp, and then no form exists.
    if (form) {
        form->Unload();
        desk.PumpUntilIdle();
    }
}

Ramora& DesktopGridTest::OpenGrid(std::u16string_view caption, double width, double height,
                                  const container::Placement& at, std::u16string_view name) {
    form = testsupport::GridForm(caption, {1500, 1500, width, height});
    grid_ = &testsupport::AddGrid(*form, name, at);
    return *grid_;
}

bool DesktopGridTest::ShowForm() {
    form->Show();
    return desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; });
}

void DesktopGridTest::Settle() {
    grid_->Refresh();
    desk.PumpUntilIdle();
}

POINT DesktopGridTest::CellMiddle(const SuperNodes& nodes, int32_t node, int32_t col) const {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid_->Geometry().GetSubItemRect(nodes, node, col, x1, y1, x2, y2);
    // The rectangle is relative to the grid window, so its midpoint still has to be moved to
    // screen coordinates; edges 100 and 201 give 150 before that.
    return testsupport::ScreenPoint(grid_->hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
}

std::unique_ptr<gdi::Bitmap> DesktopGridTest::ShownGrid(int32_t width, int32_t height) {
    std::unique_ptr<gdi::Bitmap> screen = desk.CaptureScreen();
    if (!screen)
        return nullptr;
    const POINT origin = testsupport::ScreenPoint(grid_->hWnd(), 0, 0);
    std::unique_ptr<gdi::Bitmap> shown =
        screen->CopyAs32(gdi::Rect{origin.x, origin.y, origin.x + width, origin.y + height});
    // Setting the top byte makes each pixel opaque, 0x00123456 becoming 0xFF123456, so that
    // comparisons don't depend on the alpha the capture delivered.
    for (int32_t y = 0; y < shown->Height(); ++y)
        for (int32_t x = 0; x < shown->Width(); ++x)
            shown->SetPixel(x, y, shown->GetPixel(x, y) | 0xFF000000u);
    return shown;
}

} // namespace tavorin::testing
