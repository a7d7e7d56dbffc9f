/*
 * Builds the fixed inputs of the tree-grid tests: a store with known measures, a geometry for a
 * given resolution, and a grid hosted on a fake container. The hosted tests call AddGrid first,
 * then may read the saved bag or a child window's place.
 */
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

#include "gridlib/services/mdlThemeColor.h"

namespace tavorin::testing {

std::unique_ptr<SuperNodes> LaidOutStore(int32_t rows, int32_t keyIndex) {
    WriteBlankRecordDefaults();
    auto s = std::make_unique<SuperNodes>();
    s->SetKeyIndex(keyIndex);
    s->Initialize(rows, 4);
    const int32_t widths[] = {1000, 1200, 900, 800};
    for (int32_t c = 1; c <= 4; ++c)
        s->SetCol(c, u"c" + std::u16string(1, char16_t(u'0' + c)), u"C", widths[c - 1]);
    s->SetFixedColWidth(450);
    s->SetTreeWidth(3000);
    s->SetLeft(150);
    s->SetTop(300);
    s->SetWidth(7500);
    s->SetHeight(3000);
    s->SetAllHeaderRowsHeight(270);
    // Keys run "ka", "kb" and so on, one character per row, so they stay letters up to 26 rows.
    for (int32_t i = 0; i < rows; ++i)
        s->Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)), u"node");
    s->RecalcColsLayout();
    return s;
}

GeometryContext ContextAt(int dpi) {
    GeometryContext c;
    c.TwipsPerPixelX = c.TwipsPerPixelY = 1440.0 / dpi;
    // The factor is the inverse of the twips per pixel: 144 dpi gives 10 twips a pixel and a
    // factor of 0.1.
    c.FactorX = c.FactorY = static_cast<float>(dpi / 1440.0);
    c.InnerWidth = 9000;
    return c;
}

void HostedGrid::TearDown() {
    if (host->Loaded())
        host->Unload();
    host.reset();
    headless.Pump();
    // The row height is global, so it is reset for the next test.
    mdlThemeColor::GlobalRowHeight = 0;
}

Ramora& HostedGrid::AddGrid(const container::PropertyBag* bag, bool runTime) {
    host->SetUserMode(runTime);
    grid = &host->Controls().Add<Ramora>(u"grid", {150, 150, 6000, 4500}, bag);
    host->Show();
    headless.Pump();
    return *grid;
}

const container::PropertyBag& HostedGrid::Saved() {
    host->SaveAll();
    const container::PropertyBag* bag = host->Stored(u"grid");
    EXPECT_NE(bag, nullptr);
    // Static, so that the reference stays valid after the return; a missing bag is thus reported
    // as a failure without a null being dereferenced.
    static const container::PropertyBag none;
    return bag ? *bag : none;
}

RECT HostedGrid::WindowRectOf(HWND child) const {
    RECT r{};
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(GetParent(child), &origin);
    // Subtracting the parent's client origin turns screen coordinates into the parent's own: a
    // left edge at 110 with the origin at 100 gives 10.
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

} // namespace tavorin::testing
