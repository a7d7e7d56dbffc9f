// Merged ranges and the row and column editing of a region.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"

namespace tavorin {
namespace {

// Both counts must be positive and agree with the size of the cell storage. A region may have
// columns but no rows yet; it then has no grid, and code that indexes cells by the counts must not
// run.
bool HasGrid(const RPTRegionRecord& g) {
    return g.RowsCount > 0 && g.ColsCount > 0 && g.Cells.Rows() == g.RowsCount &&
           g.Cells.Cols() == g.ColsCount;
}

// Bounds count from 0 and include the end, so a single cell, with begin equal to end, is accepted
// while reversed bounds are not.
bool InsideGrid(const RPTRegionRecord& g, int32_t br, int32_t bc, int32_t er, int32_t ec) {
    return HasGrid(g) && br >= 0 && bc >= 0 && br <= er && bc <= ec && er < g.RowsCount && ec < g.ColsCount;
}

// shrink_to_fit asks for the memory back too, which clear alone would keep. The cells are not
// touched, so the caller sees to it that none still carries a range id.
void ReleaseRanges(RPTRegionRecord& g) {
    g.Ranges.clear();
    g.Ranges.shrink_to_fit();
    g.RangesCount = 0;
}

// Deletes range k: the ids above it move down, its cells show their own content.
void DeleteRangeAt(RPTRegionRecord& g, int32_t k) {
    // A range's id is its index in Ranges, so erasing one moves the later ones down and the cells
    // have to follow. With ranges 0, 1 and 2, deleting 1 turns cells marked 2 into 1 and cells
    // marked 1 into -1, not merged.
    for (RPTGridCell& c : g.Cells.Storage()) {
        if (c.RangeID > k)
            --c.RangeID;
        else if (c.RangeID == k)
            c.RangeID = -1;
    }
    g.Ranges.erase(g.Ranges.begin() + k);
    g.RangesCount = static_cast<int32_t>(g.Ranges.size());
    if (g.Ranges.empty())
        ReleaseRanges(g);
}

// Deletes the ranges of `ids` from the highest id down, so that the
// renumbering never touches an id still to be deleted.
void DissolveIds(RPTRegionRecord& g, std::vector<int32_t> ids) {
    // The ids may come in the order in which cells were met, so they are sorted before the walk
    // from the back. For 1 and 3, range 3 goes first; the other way round, range 3 would have
    // become 2 by the time its turn came. The ids must be distinct, or a second deletion would hit
    // a different range.
    if (ids.size() >= 2)
        mdlReport::SortLongArray(ids, false);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        DeleteRangeAt(g, *it);
}

// Writes the id into every cell the range covers; the bounds must already fit the grid as it
// stands. Cells outside the range are not reset.
void Stamp(RPTRegionRecord& g, int32_t id) {
    const RPTRangeRecord& range = g.Ranges[static_cast<std::size_t>(id)];
    for (int32_t r = range.BeginRow; r <= range.EndRow; ++r) {
        for (int32_t c = range.BeginCol; c <= range.EndCol; ++c)
            g.Cells(r, c).RangeID = id;
    }
}

void StampAll(RPTRegionRecord& g) {
    for (int32_t id = 0; id < static_cast<int32_t>(g.Ranges.size()); ++id)
        Stamp(g, id);
}

// The ids of the ranges for which `pick` holds, ascending.
template <class Pick>
std::vector<int32_t> RangesWhere(const RPTRegionRecord& g, Pick pick) {
    // `pick` sees the ranges by const reference and the ids are only collected, so no range is
    // renumbered during the walk.
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < static_cast<int32_t>(g.Ranges.size()); ++id) {
        if (pick(g.Ranges[static_cast<std::size_t>(id)]))
            ids.push_back(id);
    }
    return ids;
}

// Which bounds of a range a row or a column operation moves.
struct Axis {
    // Pointers to members let the same code move BeginRow and EndRow or BeginCol and EndCol:
    // `range.*axis.Begin` is whichever bound the axis names.
    int32_t RPTRangeRecord::*Begin;
    int32_t RPTRangeRecord::*End;
};
constexpr Axis RowAxis{&RPTRangeRecord::BeginRow, &RPTRangeRecord::EndRow};
constexpr Axis ColAxis{&RPTRangeRecord::BeginCol, &RPTRangeRecord::EndCol};

// Ranges after `count` rows or columns were inserted before `at`.
void ShiftRangesForInsert(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    // Begin and end are tested separately, so a range that starts at or behind `at` moves whole
    // and one that spans it grows. Rows 2 to 4 with 2 rows inserted before 3 become 2 to 6.
    for (RPTRangeRecord& range : g.Ranges) {
        if (range.*axis.Begin >= at)
            range.*axis.Begin += count;
        if (range.*axis.End >= at)
            range.*axis.End += count;
    }
    // The new lines arrive unmerged, so the ranges that grew must be stamped over them. This needs
    // the enlarged grid, hence the call after Rebuild.
    StampAll(g);
}

// Ranges before `count` rows or columns from `at` are removed from the grid:
// those wholly inside the block go; one that only partly overlaps it is cut
// back to the rows or columns that survive; then all shift.
void CutRangesForDelete(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    // The last line of the block, inclusive: 2 lines from 2 give 3.
    const int32_t last = at + count - 1;
    auto inside = [&](int32_t v) { return v >= at && v <= last; };
    DissolveIds(g, RangesWhere(g, [&](const RPTRangeRecord& r) {
                    return r.*axis.Begin >= at && r.*axis.End <= last;
                }));
    // For a deletion of rows 2 and 3, a range over 1 to 3 ends at 1, and one over 3 to 6 begins at
    // 4. These are still the old row numbers; ShiftRangesAfterDelete brings them to the new ones.
    // A range that spans the whole block keeps both bounds here and only shrinks in the shift.
    for (RPTRangeRecord& range : g.Ranges) {
        if (inside(range.*axis.Begin))
            range.*axis.Begin = last + 1;
        if (inside(range.*axis.End))
            range.*axis.End = at - 1;
    }
    // A range that came in with its bounds in order cannot cross here, as its other bound lies
    // outside the block. This removes those whose begin lies behind their end.
    DissolveIds(g, RangesWhere(g, [&](const RPTRangeRecord& r) { return r.*axis.Begin > r.*axis.End; }));
}

void ShiftRangesAfterDelete(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    // Runs after the cut, when no bound lies inside the block any more, so a bound is either
    // before `at` and stays or behind the block and moves. A range cut to 4 to 6 by the deletion
    // of rows 2 and 3 becomes 2 to 4.
    for (RPTRangeRecord& range : g.Ranges) {
        if (range.*axis.Begin > at)
            range.*axis.Begin -= count;
        if (range.*axis.End >= at)
            range.*axis.End -= count;
    }
    StampAll(g);
}

// A copy of `cell` for a new row or column: no text, not merged.
RPTGridCell BlankCopy(const RPTGridCell& cell) {
    // The other fields, such as the formatting, are carried over. Clearing RangeID matters because
    // a copied id would mark the new cell as merged even where no range reaches it.
    RPTGridCell c = cell;
    c.TextAt = c.TextSize = 0;
    c.RangeID = -1;
    return c;
}

// A cell of the region's grid holding what the default cell holds.
RPTGridCell DefaultCellOf(RPTRegionRecord& g) {
    return g.Cells.MakeCell(mdlReport::DefaultCell(), mdlReport::DefaultCellStyle());
}

// Size records after `count` entries were inserted before `at`: the entries
// from `at` move on, and the new ones after the first take its size.
template <class Rec>
void InsertSizes(std::vector<Rec>& sizes, int32_t oldCount, int32_t at, int32_t count, float Rec::*size) {
    // Resizing first gives the entries room to move and also brings a list of another length to
    // the expected one.
    sizes.resize(static_cast<std::size_t>(oldCount) + static_cast<std::size_t>(count));
    if (at >= oldCount) {
        // Appended: every new entry takes the size of the last existing one.
        const float last = oldCount > 0 ? sizes[static_cast<std::size_t>(oldCount - 1)].*size : 0.0f;
        // The list may have held a spare entry behind the last line, which would now become a real
        // one with old values, so the new entries are reset before they get their size.
        for (int32_t i = at; i < at + count; ++i)
            sizes[static_cast<std::size_t>(i)] = Rec{};
        for (int32_t i = at; i < at + count; ++i)
            sizes[static_cast<std::size_t>(i)].*size = last;
        return;
    }
    // Runs from the back so that no entry is overwritten before it has been moved. Heights 10, 20,
    // 30 with 2 rows inserted before row 1 become 10, 20, 20, 20, 30.
    for (int32_t i = oldCount - 1; i >= at; --i)
        sizes[static_cast<std::size_t>(i + count)] = sizes[static_cast<std::size_t>(i)];
    // Entry `at` still holds its old value and serves as the first new line, so the loop starts
    // one further on. Only the size is copied.
    for (int32_t i = at + 1; i < at + count; ++i)
        sizes[static_cast<std::size_t>(i)].*size = sizes[static_cast<std::size_t>(at)].*size;
}

template <class Rec>
void DeleteSizes(std::vector<Rec>& sizes, int32_t oldCount, int32_t at, int32_t count) {
    // The end is clipped to the list, which may be shorter than the line count; the resize then
    // gives exactly one entry per remaining line.
    const std::size_t end =
        std::min(sizes.size(), static_cast<std::size_t>(at) + static_cast<std::size_t>(count));
    if (static_cast<std::size_t>(at) < end)
        sizes.erase(sizes.begin() + at, sizes.begin() + static_cast<std::ptrdiff_t>(end));
    sizes.resize(static_cast<std::size_t>(oldCount - count));
}

} // namespace

// --- merged ranges ------------------------------------------------------------------------------

Variant RPTPages::AddRange(int32_t p, int32_t r, int32_t lBeginRow, int32_t lBeginCol, int32_t lEndRow,
                           int32_t lEndCol) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || !InsideGrid(*g, lBeginRow, lBeginCol, lEndRow, lEndCol))
        return {};
    // Ranges already touching the rectangle go first, so that no cell belongs to two ranges. This
    // also has to come before k is taken, because it shortens the list.
    DissolveRangesInRect(p, r, lBeginRow, lBeginCol, lEndRow, lEndCol);
    const int32_t k = static_cast<int32_t>(g->Ranges.size());
    RPTRangeRecord range;
    range.BeginRow = lBeginRow;
    range.BeginCol = lBeginCol;
    range.EndRow = lEndRow;
    range.EndCol = lEndCol;
    // The range takes over the content of its top left cell as a record of its own.
    range.Cell = g->Cells.Record(g->Cells.Cell(lBeginRow, lBeginCol));
    g->Ranges.push_back(std::move(range));
    g->RangesCount = k + 1;
    Stamp(*g, k);
    // The id holds only until a range with a lower id is deleted, which moves it down. A refused
    // rectangle gives an empty Variant instead.
    return Variant{k};
}

void RPTPages::DissolveRangesInRect(int32_t p, int32_t r, int32_t lBeginRow, int32_t lBeginCol,
                                    int32_t lEndRow, int32_t lEndCol) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || !InsideGrid(*g, lBeginRow, lBeginCol, lEndRow, lEndCol))
        return;
    // A range that shares even one cell with the rectangle is dissolved whole, its cells outside
    // included. It is met once per shared cell, so each id is entered once; ids outside the list
    // of ranges are passed over.
    std::vector<int32_t> ids;
    for (int32_t row = lBeginRow; row <= lEndRow; ++row) {
        for (int32_t col = lBeginCol; col <= lEndCol; ++col) {
            const int32_t id = g->Cells.Cell(row, col).RangeID;
            if (id >= 0 && id < g->RangesCount && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    DissolveIds(*g, std::move(ids));
}

Variant RPTPages::DeleteRange(int32_t p, int32_t r, int32_t lRangeID) {
    RPTRegionRecord* g = Region(p, r);
    // An id out of range is ignored, and the result is an empty Variant in either case.
    if (g && lRangeID >= 0 && lRangeID < static_cast<int32_t>(g->Ranges.size()))
        DeleteRangeAt(*g, lRangeID);
    return {};
}

int32_t RPTPages::RangesCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->RangesCount : 0;
}

// Defines one getter per bound. A missing region or range gives 0, which is also a valid bound, so
// the caller has to check the id against RangesCount to tell them apart.
#define RPT_RANGE_BOUND(name)                                                                                \
    int32_t RPTPages::Range_##name(int32_t p, int32_t r, int32_t lRangeID) const {                           \
        const RPTRegionRecord* g = RegionRecord(p, r);                                                       \
        if (!g || lRangeID < 0 || lRangeID >= static_cast<int32_t>(g->Ranges.size()))                        \
            return 0;                                                                                        \
        return g->Ranges[static_cast<std::size_t>(lRangeID)].name;                                           \
    }
RPT_RANGE_BOUND(BeginRow)
RPT_RANGE_BOUND(BeginCol)
RPT_RANGE_BOUND(EndRow)
RPT_RANGE_BOUND(EndCol)
#undef RPT_RANGE_BOUND

int32_t RPTPages::RangeID(int32_t p, int32_t r, int32_t lRow, int32_t lCol) const {
    // The bounds come from the cell storage and not from the counts, so a region without cells
    // gives -1 for every position, the same answer as for an unmerged cell.
    const RPTRegionRecord* g = RegionRecord(p, r);
    if (!g || lRow < 0 || lCol < 0 || lRow >= g->Cells.Rows() || lCol >= g->Cells.Cols())
        return -1;
    return g->Cells.Cell(lRow, lCol).RangeID;
}

// --- row and column counts, inserting and deleting rows and columns -------------------------------

namespace {

// The rows or the columns of a region ("lines"), for the operations that are
// the same along both; `other` counts the lines across.
struct RowLines {
    // Returned by reference because the line operations also set the count through it.
    static int32_t& Count(RPTRegionRecord& g) { return g.RowsCount; }
    static int32_t Other(const RPTRegionRecord& g) { return g.ColsCount; }
    static std::vector<RPTRowRecord>& Sizes(RPTRegionRecord& g) { return g.Rows; }
    static constexpr float RPTRowRecord::*Size = &RPTRowRecord::Height;
    static constexpr Axis Bounds = RowAxis;
    // Rows go before an existing row; only a region without rows accepts an insertion at its end,
    // which is row 0.
    static constexpr bool MayAppend = false;
    // Every new row copies the row before which the rows go.
    static int32_t SourceOf(int32_t at, int32_t) { return at; }
    static RPTGridCell& Cell(RPTRegionRecord& g, int32_t line, int32_t other) {
        return g.Cells.Cell(line, other);
    }
    static void Adopt(RPTRegionRecord& g, int32_t lines, int32_t others, std::vector<RPTGridCell> cells) {
        g.Cells.Adopt(lines, others, std::move(cells));
    }
};

struct ColLines {
    static int32_t& Count(RPTRegionRecord& g) { return g.ColsCount; }
    static int32_t Other(const RPTRegionRecord& g) { return g.RowsCount; }
    static std::vector<RPTColRecord>& Sizes(RPTRegionRecord& g) { return g.Cols; }
    static constexpr float RPTColRecord::*Size = &RPTColRecord::Width;
    // Columns may be appended after the last one.
    static constexpr Axis Bounds = ColAxis;
    static constexpr bool MayAppend = true;
    // Every new column copies the column that stood at its place.
    static int32_t SourceOf(int32_t at, int32_t k) { return at + k; }
    // The arguments change places so that shared code can always pass the line first; RowLines
    // hands them on as they come.
    static RPTGridCell& Cell(RPTRegionRecord& g, int32_t line, int32_t other) {
        return g.Cells.Cell(other, line);
    }
    // The grid expects rows first, so the two counts are exchanged as well.
    static void Adopt(RPTRegionRecord& g, int32_t lines, int32_t others, std::vector<RPTGridCell> cells) {
        g.Cells.Adopt(others, lines, std::move(cells));
    }
};

// The cell grid rebuilt with `lines` lines: the cell at (line, other) is
// `make(line, other)`, which may move cells out of the old grid. Cells are
// made in storage order, so a cell copied to a new place is copied before it
// is moved on.
template <class L, class Make>
void Rebuild(RPTRegionRecord& g, int32_t lines, Make make) {
    // L::Count is not read here, and the callers set it only after this call, so `make` still
    // works against the old grid until Adopt replaces it.
    const int32_t others = L::Other(g);
    std::vector<RPTGridCell> cells;
    cells.reserve(static_cast<std::size_t>(lines) * static_cast<std::size_t>(others));
    const int32_t rows = std::is_same_v<L, RowLines> ? lines : others;
    const int32_t cols = std::is_same_v<L, RowLines> ? others : lines;
    // Storage runs down each column in turn, and the order of push_back has to be the same, or
    // cells would land in other places after Adopt.
    for (int32_t c = 0; c < cols; ++c) {
        for (int32_t r = 0; r < rows; ++r)
            cells.push_back(std::is_same_v<L, RowLines> ? make(r, c) : make(c, r));
    }
    L::Adopt(g, lines, others, std::move(cells));
}

template <class L>
void ReleaseLines(RPTRegionRecord& g) {
    // The count of lines across stays, so a region emptied of rows still knows its columns and
    // gets fresh cells when rows are added again. With the cells gone, no range can remain.
    L::Count(g) = 0;
    L::Sizes(g).clear();
    L::Sizes(g).shrink_to_fit();
    g.Cells.Release();
    ReleaseRanges(g);
}

// False for a count out of range.
template <class L>
bool SetLinesCount(RPTRegionRecord& g, int32_t n) {
    // The largest value is refused so that n + 1, the length of the size list set below, stays
    // within the count's type as well.
    if (n < 0 || n == std::numeric_limits<int32_t>::max())
        return false;
    if (n == 0) {
        ReleaseLines<L>(g);
        return true;
    }
    const int32_t old = L::Count(g);
    // The grid is touched only while there are lines across.
    if (L::Other(g) > 0 && n != old) {
        if (n < old) {
            const Axis a = L::Bounds;
            // Ranges that begin in the dropped lines go, and the others are cut to the last kept
            // line: with n = 3, one over 1 to 5 becomes 1 to 2. No new stamping is needed, because
            // the kept cells already carry the right ids.
            DissolveIds(g, RangesWhere(g, [&](const RPTRangeRecord& x) { return x.*a.Begin >= n; }));
            for (RPTRangeRecord& range : g.Ranges)
                range.*a.End = std::min(range.*a.End, n - 1);
        }
        // Lines below `kept` move their old cells over. Without a usable grid it is 0, and every
        // cell starts as a default one.
        const int32_t kept = HasGrid(g) ? old : 0;
        // Made before Rebuild, since the cell is built by the grid whose cells are about to be
        // replaced.
        const RPTGridCell blank = DefaultCellOf(g);
        Rebuild<L>(g, n, [&](int32_t line, int32_t other) -> RPTGridCell {
            if (line < kept)
                return std::move(L::Cell(g, line, other));
            return blank;
        });
    }
    // One entry more than there are lines; SizeAt tests against the count and so never hands out
    // the spare one.
    L::Sizes(g).resize(static_cast<std::size_t>(n) + 1);
    L::Count(g) = n;
    return true;
}

template <class L>
bool InsertLines(RPTRegionRecord& g, int32_t at, int32_t m) {
    const int32_t n = L::Count(g);
    // Written as a subtraction so that the test itself cannot overflow. It keeps n + m below the
    // largest value, the same limit as in SetLinesCount.
    if (m < 1 || m > std::numeric_limits<int32_t>::max() - 1 - n)
        return false;
    // The highest place allowed: with 3 lines, 3 for columns but 2 for rows; with none, 0 for
    // both.
    const int32_t last = L::MayAppend || n == 0 ? n : n - 1;
    if (at < 0 || at > last)
        return false;
    const int32_t others = L::Other(g);
    if (HasGrid(g)) {
        const RPTGridCell blank = DefaultCellOf(g);
        Rebuild<L>(g, n + m, [&](int32_t line, int32_t other) -> RPTGridCell {
            // Lines before the place keep their number, and those behind it are fetched from m
            // lines earlier. Each old cell is moved once, after the blank copies have been taken
            // from it.
            if (line < at)
                return std::move(L::Cell(g, line, other));
            if (line >= at + m)
                return std::move(L::Cell(g, line - m, other));
            // A new line: a blank copy of its source, or of the default cell
            // where no line stood (columns appended).
            const int32_t source = L::SourceOf(at, line - at);
            return BlankCopy(source < n ? L::Cell(g, source, other) : blank);
        });
        ShiftRangesForInsert(g, L::Bounds, at, m);
    } else if (n == 0 && others > 0) {
        // The first lines of a region with lines across bring its cells.
        const RPTGridCell blank = DefaultCellOf(g);
        Rebuild<L>(g, m, [&](int32_t, int32_t) -> RPTGridCell { return blank; });
    }
    // The count changes last, because HasGrid and the source test above need the old one. In a
    // region without lines across, only the sizes and the count grow.
    InsertSizes(L::Sizes(g), n, at, m, L::Size);
    L::Count(g) = n + m;
    return true;
}

template <class L>
bool DeleteLines(RPTRegionRecord& g, int32_t at, int32_t count) {
    const int32_t n = L::Count(g);
    // Compared with n - count so that at + count cannot overflow. A count above n makes the right
    // side negative, which refuses every `at`.
    if (count < 1 || at < 0 || at > n - count)
        return false;
    // Here `at` can only be 0. Releasing everything also drops the ranges, so nothing has to be
    // cut.
    if (count == n) {
        ReleaseLines<L>(g);
        return true;
    }
    if (HasGrid(g)) {
        // The cut works in the old line numbers and therefore comes before Rebuild; the shift
        // stamps cells by the new numbers and therefore comes after it.
        CutRangesForDelete(g, L::Bounds, at, count);
        // Each surviving cell is asked for once, so it can be moved. With row 1 of 3 deleted, new
        // row 1 takes old row 2.
        Rebuild<L>(g, n - count, [&](int32_t line, int32_t other) {
            return std::move(L::Cell(g, line < at ? line : line + count, other));
        });
        ShiftRangesAfterDelete(g, L::Bounds, at, count);
    }
    DeleteSizes(L::Sizes(g), n, at, count);
    L::Count(g) = n - count;
    return true;
}

} // namespace

int32_t RPTPages::RowsCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->RowsCount : 0;
}

int32_t RPTPages::ColsCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->ColsCount : 0;
}

void RPTPages::SetRowsCount(int32_t p, int32_t r, int32_t n) {
    // The layout is marked only when the change was accepted; a refused count leaves the region
    // and its layout mark alone. The five methods below work the same way.
    if (RPTRegionRecord* g = Region(p, r); g && SetLinesCount<RowLines>(*g, n))
        MarkLayout(p);
}

void RPTPages::SetColsCount(int32_t p, int32_t r, int32_t n) {
    if (RPTRegionRecord* g = Region(p, r); g && SetLinesCount<ColLines>(*g, n))
        MarkLayout(p);
}

void RPTPages::InsertRows(int32_t p, int32_t r, int32_t beforeRow, int32_t lInsertedRows) {
    if (RPTRegionRecord* g = Region(p, r); g && InsertLines<RowLines>(*g, beforeRow, lInsertedRows))
        MarkLayout(p);
}

void RPTPages::InsertCols(int32_t p, int32_t r, int32_t beforeCol, int32_t lInsertedCols) {
    if (RPTRegionRecord* g = Region(p, r); g && InsertLines<ColLines>(*g, beforeCol, lInsertedCols))
        MarkLayout(p);
}

void RPTPages::DeleteRows(int32_t p, int32_t r, int32_t lBeginRow, int32_t lDeletedRows) {
    if (RPTRegionRecord* g = Region(p, r); g && DeleteLines<RowLines>(*g, lBeginRow, lDeletedRows))
        MarkLayout(p);
}

void RPTPages::DeleteCols(int32_t p, int32_t r, int32_t lBeginCol, int32_t lDeletedCols) {
    if (RPTRegionRecord* g = Region(p, r); g && DeleteLines<ColLines>(*g, lBeginCol, lDeletedCols))
        MarkLayout(p);
}

// --- sizes ------------------------------------------------------------------------------------------

namespace {
template <class Rec>
Rec* SizeAt(std::vector<Rec>& sizes, int32_t count, int32_t i) {
    // Tests the count as well as the list, since the list can be longer or shorter than the number
    // of lines. The pointer holds until the list is next resized.
    if (i < 0 || i >= count || i >= static_cast<int32_t>(sizes.size()))
        return nullptr;
    return &sizes[static_cast<std::size_t>(i)];
}
} // namespace

float RPTPages::RowHeight(int32_t p, int32_t r, int32_t lRow) const {
    // SizeAt takes a non-const list, so this const getter and the three after it go through the
    // non-const Region; nothing is written through the pointer here. A missing region or line
    // gives 0.
    auto* g = const_cast<RPTPages*>(this)->Region(p, r);
    const RPTRowRecord* row = g ? SizeAt(g->Rows, g->RowsCount, lRow) : nullptr;
    return row ? row->Height : 0.0f;
}

float RPTPages::RowTop(int32_t p, int32_t r, int32_t lRow) const {
    auto* g = const_cast<RPTPages*>(this)->Region(p, r);
    const RPTRowRecord* row = g ? SizeAt(g->Rows, g->RowsCount, lRow) : nullptr;
    return row ? row->Top : 0.0f;
}

float RPTPages::ColWidth(int32_t p, int32_t r, int32_t lCol) const {
    auto* g = const_cast<RPTPages*>(this)->Region(p, r);
    const RPTColRecord* col = g ? SizeAt(g->Cols, g->ColsCount, lCol) : nullptr;
    return col ? col->Width : 0.0f;
}

float RPTPages::ColLeft(int32_t p, int32_t r, int32_t lCol) const {
    auto* g = const_cast<RPTPages*>(this)->Region(p, r);
    const RPTColRecord* col = g ? SizeAt(g->Cols, g->ColsCount, lCol) : nullptr;
    return col ? col->Left : 0.0f;
}

void RPTPages::SetRowHeight(int32_t p, int32_t r, int32_t lRow, float value) {
    RPTRegionRecord* g = Region(p, r);
    // A line that does not exist is ignored, and the layout is then not marked either.
    if (RPTRowRecord* row = g ? SizeAt(g->Rows, g->RowsCount, lRow) : nullptr) {
        row->Height = value;
        MarkLayout(p);
    }
}

void RPTPages::SetColWidth(int32_t p, int32_t r, int32_t lCol, float value) {
    RPTRegionRecord* g = Region(p, r);
    if (RPTColRecord* col = g ? SizeAt(g->Cols, g->ColsCount, lCol) : nullptr) {
        col->Width = value;
        MarkLayout(p);
    }
}

void RPTPages::SetRowTop(int32_t p, int32_t r, int32_t lRow, float value) {
    RPTRegionRecord* g = Region(p, r);
    // Stores the value without marking the layout, unlike SetRowHeight; SetColLeft does the same
    // for columns.
    if (RPTRowRecord* row = g ? SizeAt(g->Rows, g->RowsCount, lRow) : nullptr)
        row->Top = value;
}

void RPTPages::SetColLeft(int32_t p, int32_t r, int32_t lCol, float value) {
    RPTRegionRecord* g = Region(p, r);
    if (RPTColRecord* col = g ? SizeAt(g->Cols, g->ColsCount, lCol) : nullptr)
        col->Left = value;
}

// --- region text ------------------------------------------------------------------------------------

std::u16string RPTPages::GetRegionRowTextArray(int32_t p, int32_t r, int32_t lRowIndexBase0) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    if (!g || !HasGrid(*g) || lRowIndexBase0 < 0 || lRowIndexBase0 >= g->RowsCount)
        return {};
    std::u16string text;
    for (int32_t c = 0; c < g->ColsCount; ++c) {
        if (c > 0)
            text += u'\t';
        const RPTGridCell& cell = g->Cells.Cell(lRowIndexBase0, c);
        // A merged cell leaves its field empty, even at the top left of its range, but its tab
        // stays so that the later columns keep their place. A row of "a", a merged cell and "c"
        // gives "a", two tabs and "c".
        if (cell.RangeID < 0)
            text += g->Cells.Text(cell);
    }
    return text;
}

std::u16string RPTPages::GetRegionTextArray(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    if (!g || !HasGrid(*g))
        return {};
    std::u16string text;
    for (int32_t row = 0; row < g->RowsCount; ++row) {
        // Line breaks stand between rows only, so the text does not end with one, and a region of
        // one row gives just that row's text.
        if (row > 0)
            text += u"\r\n";
        text += GetRegionRowTextArray(p, r, row);
    }
    return text;
}

} // namespace tavorin
