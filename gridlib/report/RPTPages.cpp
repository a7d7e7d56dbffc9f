/*
 * Keeps the report's pages in one vector of slots, where the first PagesCount slots are pages and
 * the rest are reserved or left over from deletions. Index lookups go through Page, Region and
 * TargetCell, which answer null or an empty target out of range, so callers test the result. Both
 * insertions open a gap with MakeRoomForPages, overwrite it with the default page and then build
 * the predefined regions, in that order. Pointers into the slots or a page's region table hold
 * until that vector is resized or its records are moved.
 */
#include "gridlib/report/RPTPages.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>

#include "gridlib/report/mdlReport.h"
#include "platform/base/Text.h"

namespace tavorin {
namespace {

// The position in this table is the region index, so the order must agree with RegionMain and with
// the indices GetRegionIndexByKey returns.
constexpr std::array<std::u16string_view, PredefinedRegionsCount> PredefinedKeys = {
    u"Title1", u"Title2", u"Title3", u"Header", u"Main", u"Footer"};

constexpr int32_t RegionGridColor = 98 + 98 * 256 + 98 * 65536; // RGB(98, 98, 98)

// A region of the kind that every page and AddNewRegion start from.
RPTRegionRecord NewRegion(std::u16string_view key, bool gridLines) {
    RPTRegionRecord r;
    r.Key = key;
    r.GridLines = gridLines;
    r.BorderLineWidthBymm = 0.4f;
    r.InsideLineWidthBymm = 0.1f;
    r.GridColor = RegionGridColor;
    return r;
}

} // namespace

RPTPages::RPTPages() {
    mdlReport::InitReportDefaults();
}

// --- the document and its pages ----------------------------------------------------------

RPTPageRecord* RPTPages::Page(int32_t p) {
    // Both bounds count: a slot at or above PagesCount exists but is no page.
    if (p < 0 || p >= doc_.PagesCount || p >= PageSlotsCount())
        return nullptr;
    return &doc_.PageRecords[static_cast<std::size_t>(p)];
}

const RPTPageRecord* RPTPages::PageRecord(int32_t p) const {
    // The cast is harmless because Page only looks up and the result becomes const again.
    return const_cast<RPTPages*>(this)->Page(p);
}

const RPTPageRecord* RPTPages::PageSlot(int32_t slot) const {
    if (slot < 0 || slot >= PageSlotsCount())
        return nullptr;
    return &doc_.PageRecords[static_cast<std::size_t>(slot)];
}

RPTRegionRecord* RPTPages::Region(int32_t p, int32_t r) {
    RPTPageRecord* page = Page(p);
    if (!page || r < 0 || r >= static_cast<int32_t>(page->Regions.size()))
        return nullptr;
    return &page->Regions[static_cast<std::size_t>(r)];
}

const RPTRegionRecord* RPTPages::RegionRecord(int32_t p, int32_t r) const {
    return const_cast<RPTPages*>(this)->Region(p, r);
}

RPTPages::CellTarget RPTPages::TargetCell(int32_t p, int32_t r, int32_t row, int32_t col) {
    RPTRegionRecord* region = Region(p, r);
    if (!region || row < 0 || col < 0 || row >= region->Cells.Rows() || col >= region->Cells.Cols())
        return {};
    // A RangeID with no entry in the range table, such as -1, falls through to the cell's own
    // record in the grid.
    const int32_t id = region->Cells.Cell(row, col).RangeID;
    if (id >= 0 && id < static_cast<int32_t>(region->Ranges.size()))
        return {&region->Ranges[static_cast<std::size_t>(id)].Cell, nullptr, 0, 0};
    return {nullptr, &region->Cells, row, col};
}

void RPTPages::MarkLayout(int32_t p) {
    if (RPTPageRecord* page = Page(p))
        page->LayoutChanged = true;
}

bool RPTPages::Initialize(int32_t lPredefinedPagesCount) {
    doc_.PagesCount = 0;
    doc_.PredefinedPagesCount = lPredefinedPagesCount;
    doc_.PageRecords.clear();
    doc_.PageRecords.shrink_to_fit();
    if (lPredefinedPagesCount <= 0)
        return true;
    try {
        doc_.PageRecords.resize(static_cast<std::size_t>(lPredefinedPagesCount));
    } catch (const std::bad_alloc&) {
        // The slots stay empty here while PredefinedPagesCount keeps the requested number, which
        // is why MakeRoomForPages also compares with PageSlotsCount.
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void RPTPages::Clear() {
    doc_.PagesCount = 0;
    // Clearing before the resize destroys the old records, so the reserved slots come back as
    // fresh ones.
    doc_.PageRecords.clear();
    if (doc_.PredefinedPagesCount > 0)
        doc_.PageRecords.resize(static_cast<std::size_t>(doc_.PredefinedPagesCount));
    else
        doc_.PageRecords.shrink_to_fit();
}

Variant RPTPages::DeletePage(int32_t lPageIndexBase0) {
    if (!Page(lPageIndexBase0))
        return {};
    auto& slots = doc_.PageRecords;
    const int32_t last = doc_.PagesCount - 1;
    // With pages A B C D, deleting index 1 gives A C D D and a PagesCount of 3. Deleting the last
    // page moves nothing and just lowers the count.
    if (lPageIndexBase0 < last) {
        // Every later page moves down; the vacated last slot keeps a copy of
        // the former last page, as page-set files store it.
        std::move(slots.begin() + lPageIndexBase0 + 1, slots.begin() + last + 1,
                  slots.begin() + lPageIndexBase0);
        slots[static_cast<std::size_t>(last)] = slots[static_cast<std::size_t>(last - 1)];
    }
    doc_.PagesCount = last;
    if (doc_.PagesCount == 0 && doc_.PredefinedPagesCount <= 0) {
        slots.clear();
        slots.shrink_to_fit();
    }
    return {};
}

int32_t RPTPages::MakeRoomForPages(int32_t count, int32_t lAfterPageIndexBase0) {
    const int32_t old = doc_.PagesCount;
    // The room left is found by subtraction, because old + count could itself overflow.
    if (count < 1 || lAfterPageIndexBase0 >= old || count > std::numeric_limits<int32_t>::max() - old)
        return -1;
    const int32_t total = old + count;
    auto& slots = doc_.PageRecords;
    // The resize can also shrink: with no reserved slots, 5 slots and 3 pages, adding one page
    // resizes to 4 and drops a leftover slot. Existing pages survive, as total is above old.
    if (total > doc_.PredefinedPagesCount || total > PageSlotsCount()) {
        try {
            slots.resize(static_cast<std::size_t>(total));
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
    }
    // Set after the resize, so a failed allocation leaves the page count as it was.
    doc_.PagesCount = total;
    if (lAfterPageIndexBase0 < -1)
        return old;
    const int32_t first = lAfterPageIndexBase0 + 1;
    // Moves from the back because source and target can overlap. With 3 pages, count 2 and
    // insertion after page 0, slots 1 and 2 move to 3 and 4, and 1 is returned. The gap holds
    // moved-from records that the caller must overwrite.
    std::move_backward(slots.begin() + first, slots.begin() + old, slots.begin() + old + count);
    return first;
}

int32_t RPTPages::AddNewPage(xRPTPageTypeContants xPageType, std::u16string_view sKey, bool bEmpty,
                             int32_t lAfterPageIndexBase0) {
    const int32_t p = MakeRoomForPages(1, lAfterPageIndexBase0);
    if (p < 0)
        return -1;
    RPTPageRecord& page = doc_.PageRecords[static_cast<std::size_t>(p)];
    // Replaces the whole record, so nothing left in the slot by an earlier page shows through.
    page = mdlReport::DefaultPage();
    page.PageType = xPageType;
    page.Key = sKey;
    page.Empty = bEmpty;
    page.LayoutChanged = true;
    // Needs the page to be counted already, since it finds it through Page, and must follow the
    // assignment above, which would overwrite the regions.
    CreatePredefinedRegions(p);
    return p;
}

int32_t RPTPages::InsertMultiPages(int32_t lInsertedPagesCount, xRPTPageTypeContants xPageType, bool bEmpty,
                                   int32_t lAfterPageIndexBase0) {
    const int32_t first = MakeRoomForPages(lInsertedPagesCount, lAfterPageIndexBase0);
    if (first < 0)
        return -1;
    for (int32_t p = first; p < first + lInsertedPagesCount; ++p) {
        RPTPageRecord& page = doc_.PageRecords[static_cast<std::size_t>(p)];
        page = mdlReport::DefaultPage();
        page.PageType = xPageType;
        page.Empty = bEmpty;
        page.LayoutChanged = true;
        CreatePredefinedRegions(p);
    }
    return first;
}

// --- regions --------------------------------------------------------------------------------------

void RPTPages::CreatePredefinedRegions(int32_t lPageIndexBase0) {
    RPTPageRecord* page = Page(lPageIndexBase0);
    if (!page)
        return;
    page->Regions.clear();
    // Of the six regions, Main alone starts with grid lines.
    for (int32_t i = 0; i < PredefinedRegionsCount; ++i)
        page->Regions.push_back(NewRegion(PredefinedKeys[static_cast<std::size_t>(i)], i == RegionMain));
    page->RegionsCount = PredefinedRegionsCount;
}

int32_t RPTPages::GetRegionIndexByKey(std::u16string_view sRegionKey) {
    for (int32_t i = 0; i < PredefinedRegionsCount; ++i) {
        if (base::EqualsNoCase(sRegionKey, PredefinedKeys[static_cast<std::size_t>(i)]))
            return i;
    }
    // An unknown key gives the same index as "Title1", so callers cannot tell the two apart; the
    // key of an appended region also ends here unless it equals a predefined one.
    return 0;
}

int32_t RPTPages::AddNewRegion(int32_t lPageIndexBase0, std::u16string_view sRegionKey, bool bGridLines,
                               float thisLeft, float thisTop, int32_t thisRowsCount, int32_t thisColsCount,
                               float defRowHeightByTwips, float defColWidthByTwips) {
    RPTPageRecord* page = Page(lPageIndexBase0);
    if (!page)
        return -1;
    // The new index comes from the table itself, and RegionsCount is then set to match it.
    const int32_t r = static_cast<int32_t>(page->Regions.size());
    RPTRegionRecord region = NewRegion(sRegionKey, bGridLines);
    region.Left = thisLeft;
    region.Top = thisTop;
    page->Regions.push_back(std::move(region));
    page->RegionsCount = r + 1;
    // If either count is 0 or less the region stays without a grid, even when the other is
    // positive.
    if (thisRowsCount > 0 && thisColsCount > 0) {
        // The region must already be in the page, because the two setters address it by index; the
        // size loops below rely on the row and column tables they leave.
        SetRowsCount(lPageIndexBase0, r, thisRowsCount);
        SetColsCount(lPageIndexBase0, r, thisColsCount);
        RPTRegionRecord& added = page->Regions.back();
        for (int32_t i = 0; i < thisRowsCount; ++i)
            added.Rows[static_cast<std::size_t>(i)].Height = defRowHeightByTwips;
        for (int32_t i = 0; i < thisColsCount; ++i)
            added.Cols[static_cast<std::size_t>(i)].Width = defColWidthByTwips;
    }
    page->LayoutChanged = true;
    return r;
}

} // namespace tavorin
