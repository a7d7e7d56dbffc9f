// Cell access by region key, format snapshots, the page layout and the
// orientation.
#include <algorithm>
#include <array>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"

namespace tavorin {
namespace {

// The layout treats a region by its key, letter case included.
bool IsPredefinedKey(std::u16string_view key) {
    static constexpr std::array<std::u16string_view, 6> Keys = {u"Title1", u"Title2", u"Title3",
                                                                u"Header", u"Main",   u"Footer"};
    return std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

// The regions centred over "Main".
bool IsCentredKey(std::u16string_view key) {
    return key != u"Main" && IsPredefinedKey(key);
}

// Both limits matter: `Cols` may hold a spare entry past `ColsCount`, which must not add to the
// width, and an unsized `Cols` must not be read at all.
float SumOfWidths(const RPTRegionRecord& g) {
    float sum = 0;
    for (int32_t i = 0; i < g.ColsCount && i < static_cast<int32_t>(g.Cols.size()); ++i)
        sum += g.Cols[static_cast<std::size_t>(i)].Width;
    return sum;
}

// Columns placed one after the other from the region's left edge; `right`
// takes every column's right edge that exceeds it.
void PlaceColumns(RPTRegionRecord& g, float& right) {
    // `g.Left` has to be final before this runs. With Left 100 and widths 50 and 70 the columns
    // start at 100 and 150, and `right` becomes at least 220.
    float x = g.Left;
    for (int32_t i = 0; i < g.ColsCount && i < static_cast<int32_t>(g.Cols.size()); ++i) {
        RPTColRecord& col = g.Cols[static_cast<std::size_t>(i)];
        col.Left = x;
        x += col.Width;
        right = std::max(right, x);
    }
}

} // namespace

// --- cells by region key, snapshots -------------------------------------------------------------------

std::u16string RPTPages::TextByRegionKey(int32_t p, std::u16string_view key, int32_t lRow,
                                         int32_t lCol) const {
    // The index found for the key goes straight to Text, so an unknown key is dealt with there and
    // not here.
    return Text(p, GetRegionIndexByKey(key), lRow, lCol);
}

void RPTPages::SetTextByRegionKey(int32_t p, std::u16string_view key, int32_t lRow, int32_t lCol,
                                  std::u16string value) {
    SetText(p, GetRegionIndexByKey(key), lRow, lCol, std::move(value));
}

std::u16string RPTPages::ParameterByRegionKey(int32_t p, std::u16string_view key, int32_t lRow,
                                              int32_t lCol) const {
    return Parameter(p, GetRegionIndexByKey(key), lRow, lCol);
}

void RPTPages::SetParameterByRegionKey(int32_t p, std::u16string_view key, int32_t lRow, int32_t lCol,
                                       std::u16string value) {
    SetParameter(p, GetRegionIndexByKey(key), lRow, lCol, std::move(value));
}

// When the target is neither a range nor a grid cell, `snapshot` keeps what it held, so a caller
// should pass one with usable defaults.
void RPTPages::GetCellFormat(RPTCell& snapshot, int32_t p, int32_t r, int32_t lRow, int32_t lCol) const {
    // TargetCell is not const, hence the cast; the target is only read here.
    const CellTarget t = const_cast<RPTPages*>(this)->TargetCell(p, r, lRow, lCol);
    if (t.Range) {
        mdlReport::CopyCellFormat(*t.Range, snapshot);
    } else if (t.Grid) {
        // Text and style are read where the grid keeps them, which spares building a whole cell
        // record.
        const RPTGridCell& cell = t.Grid->Cell(t.Row, t.Col);
        mdlReport::CopyCellFormat(t.Grid->Text(cell), t.Grid->Style(cell), snapshot);
    }
}

// A missing page leaves `snapshot` as it was.
void RPTPages::GetComposingTextFormat(RPTCell& snapshot, int32_t p) const {
    if (const RPTPageRecord* page = PageRecord(p))
        mdlReport::CopyComposingTextFormat(*page, snapshot);
}

void RPTPages::GetComposingTitleFormat(RPTCell& snapshot, int32_t p) const {
    if (const RPTPageRecord* page = PageRecord(p))
        mdlReport::CopyComposingTitleFormat(*page, snapshot);
}

// --- layout ---------------------------------------------------------------------------------------------

namespace {

// The layout origin: the binding strip lies along the left edge (binding left,
// or automatic on a portrait page) or the top edge.
void Origin(const RPTPageRecord& page, float pageWidth, float pageHeight,
            xRptPageBindingPositionContants binding, float distance, float& x0, float& y0) {
    // A square page is not portrait, so automatic binding puts the strip along its top edge. This
    // agrees with Orientation, which calls a square page landscape.
    const bool portrait = pageWidth < pageHeight;
    const bool left = binding == xBindingPositionLeft || (binding == xBindingPositionAuto && portrait);
    x0 = left ? page.OffsetL + distance : page.OffsetL;
    y0 = left ? page.OffsetT : page.OffsetT + distance;
}

} // namespace

// Works in one pass over the regions, with "Main" placed beforehand because the centred regions
// need its final width. Column edges and row bottoms are collected on the way and become the
// page's extents.
void RPTPages::RecalcLayout(int32_t p) {
    RPTPageRecord* page = Page(p);
    // A page with fewer than five regions has no "Main" to centre on; it is left alone and its
    // `LayoutChanged` flag stays as it is.
    if (!page || page->Regions.size() <= static_cast<std::size_t>(RegionMain))
        return;
    float x0 = 0, y0 = 0;
    Origin(*page, doc_.PageWidth, doc_.PageHeight, doc_.BindingPosition, doc_.BindingDistance, x0, y0);
    RPTRegionRecord& main = page->Regions[RegionMain];
    float right = 0;
    main.Left = x0 + main.HorzOffset;
    PlaceColumns(main, right);
    main.Width = SumOfWidths(main);

    float y = y0;
    // Kept apart from `y` because a region with a Top of its own may end higher than one placed
    // before it.
    float bottom = 0;
    for (std::size_t j = 0; j < page->Regions.size(); ++j) {
        RPTRegionRecord& g = page->Regions[j];
        // "Main" is skipped by index as it already has its columns; its rows are still placed
        // below.
        if (j != static_cast<std::size_t>(RegionMain)) {
            g.Width = SumOfWidths(g);
            // With `x0` 100, no offset, "Main" 1000 wide and this region 600, Left is 300. A
            // region wider than "Main" sticks out equally on both sides. Regions with other keys
            // keep their own Left.
            if (IsCentredKey(g.Key))
                g.Left = x0 + g.HorzOffset + (main.Width - g.Width) / 2.0f;
            PlaceColumns(g, right);
        }
        // Predefined regions stack below whatever came before; another region keeps its Top and
        // moves `y` there. If it has Top 2000 and rows of 300 in all, a predefined region after it
        // starts at 2300.
        if (IsPredefinedKey(g.Key))
            g.Top = y;
        else
            y = g.Top;
        float height = 0;
        for (int32_t k = 0; k < g.RowsCount && k < static_cast<int32_t>(g.Rows.size()); ++k) {
            RPTRowRecord& row = g.Rows[static_cast<std::size_t>(k)];
            row.Top = y;
            y += row.Height;
            height += row.Height;
            bottom = std::max(bottom, y);
        }
        g.Height = height;
    }
    // Both margins are positions of the furthest right and bottom edges, not widths of blank
    // strips.
    page->RightMargin = right;
    page->BottomMargin = bottom;
    page->LayoutChanged = false;
}

// Redoes only the horizontal placing of one region: row tops, page margins and `LayoutChanged`
// stay untouched. A centred region relies on the stored width of "Main", so "Main" has to be
// recalculated before it.
void RPTPages::RecalcColsLayout(int32_t p, int32_t r) {
    RPTPageRecord* page = Page(p);
    RPTRegionRecord* g = Region(p, r);
    if (!page || !g || page->Regions.size() <= static_cast<std::size_t>(RegionMain))
        return;
    float x0 = 0, y0 = 0;
    Origin(*page, doc_.PageWidth, doc_.PageHeight, doc_.BindingPosition, doc_.BindingDistance, x0, y0);
    float unused = 0;
    if (r == RegionMain) {
        g->Left = x0 + g->HorzOffset;
        PlaceColumns(*g, unused);
        g->Width = SumOfWidths(*g);
        return;
    }
    g->Width = SumOfWidths(*g);
    if (IsCentredKey(g->Key))
        g->Left = x0 + g->HorzOffset + (page->Regions[RegionMain].Width - g->Width) / 2.0f;
    PlaceColumns(*g, unused);
}

xRPTOrientationConstants RPTPages::Orientation() const {
    return doc_.PageWidth >= doc_.PageHeight ? xRPTLandScape : xRPTPortait;
}

// Any value other than landscape is handled as portrait. A square page is never swapped, so it
// goes on reporting landscape.
void RPTPages::SetOrientation(xRPTOrientationConstants value) {
    const bool swap =
        value == xRPTLandScape ? doc_.PageWidth < doc_.PageHeight : doc_.PageWidth > doc_.PageHeight;
    if (!swap)
        return;
    std::swap(doc_.PageWidth, doc_.PageHeight);
    // The page size decides where automatic binding puts its strip, so the origin of every page
    // may have moved.
    for (int32_t p = 0; p < doc_.PagesCount; ++p)
        MarkLayout(p);
}

} // namespace tavorin
