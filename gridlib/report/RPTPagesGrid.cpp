// Merged ranges and the row and column editing of a region.
#include <algorithm>
#include <limits>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"

namespace tavorin {
namespace {

bool HasGrid(const RPTRegionRecord& g) {
    return g.RowsCount > 0 && g.ColsCount > 0 && g.Cells.Rows() == g.RowsCount &&
           g.Cells.Cols() == g.ColsCount;
}

bool InsideGrid(const RPTRegionRecord& g, int32_t br, int32_t bc, int32_t er, int32_t ec) {
    return HasGrid(g) && br >= 0 && bc >= 0 && br <= er && bc <= ec && er < g.RowsCount && ec < g.ColsCount;
}

void ReleaseRanges(RPTRegionRecord& g) {
    g.Ranges.clear();
    g.Ranges.shrink_to_fit();
    g.RangesCount = 0;
}

// Deletes range k: the ids above it move down, its cells show their own content.
void DeleteRangeAt(RPTRegionRecord& g, int32_t k) {
    for (RPTCellRecord& c : g.Cells.Storage()) {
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
    if (ids.size() >= 2)
        mdlReport::SortLongArray(ids, false);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        DeleteRangeAt(g, *it);
}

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
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < static_cast<int32_t>(g.Ranges.size()); ++id) {
        if (pick(g.Ranges[static_cast<std::size_t>(id)]))
            ids.push_back(id);
    }
    return ids;
}

// Which bounds of a range a row or a column operation moves.
struct Axis {
    int32_t RPTRangeRecord::*Begin;
    int32_t RPTRangeRecord::*End;
};
constexpr Axis RowAxis{&RPTRangeRecord::BeginRow, &RPTRangeRecord::EndRow};
constexpr Axis ColAxis{&RPTRangeRecord::BeginCol, &RPTRangeRecord::EndCol};

// Ranges after `count` rows or columns were inserted before `at`.
void ShiftRangesForInsert(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    for (RPTRangeRecord& range : g.Ranges) {
        if (range.*axis.Begin >= at)
            range.*axis.Begin += count;
        if (range.*axis.End >= at)
            range.*axis.End += count;
    }
    StampAll(g);
}

// Ranges before `count` rows or columns from `at` are removed from the grid:
// those wholly inside the block go; one that only partly overlaps it is cut
// back to the rows or columns that survive; then all shift.
void CutRangesForDelete(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    const int32_t last = at + count - 1;
    auto inside = [&](int32_t v) { return v >= at && v <= last; };
    DissolveIds(g, RangesWhere(g, [&](const RPTRangeRecord& r) {
                    return r.*axis.Begin >= at && r.*axis.End <= last;
                }));
    for (RPTRangeRecord& range : g.Ranges) {
        if (inside(range.*axis.Begin))
            range.*axis.Begin = last + 1;
        if (inside(range.*axis.End))
            range.*axis.End = at - 1;
    }
    DissolveIds(g, RangesWhere(g, [&](const RPTRangeRecord& r) { return r.*axis.Begin > r.*axis.End; }));
}

void ShiftRangesAfterDelete(RPTRegionRecord& g, Axis axis, int32_t at, int32_t count) {
    for (RPTRangeRecord& range : g.Ranges) {
        if (range.*axis.Begin > at)
            range.*axis.Begin -= count;
        if (range.*axis.End >= at)
            range.*axis.End -= count;
    }
    StampAll(g);
}

// A copy of `cell` for a new row or column: no text, not merged.
RPTCellRecord BlankCopy(const RPTCellRecord& cell) {
    RPTCellRecord c = cell;
    c.Text.clear();
    c.RangeID = -1;
    return c;
}

// Size records after `count` entries were inserted before `at`: the entries
// from `at` move on, and the new ones after the first take its size.
template <class Rec>
void InsertSizes(std::vector<Rec>& sizes, int32_t oldCount, int32_t at, int32_t count, float Rec::*size) {
    sizes.resize(static_cast<std::size_t>(oldCount) + static_cast<std::size_t>(count));
    if (at >= oldCount) {
        // Appended: every new entry takes the size of the last existing one.
        const float last = oldCount > 0 ? sizes[static_cast<std::size_t>(oldCount - 1)].*size : 0.0f;
        for (int32_t i = at; i < at + count; ++i)
            sizes[static_cast<std::size_t>(i)] = Rec{};
        for (int32_t i = at; i < at + count; ++i)
            sizes[static_cast<std::size_t>(i)].*size = last;
        return;
    }
    for (int32_t i = oldCount - 1; i >= at; --i)
        sizes[static_cast<std::size_t>(i + count)] = sizes[static_cast<std::size_t>(i)];
    for (int32_t i = at + 1; i < at + count; ++i)
        sizes[static_cast<std::size_t>(i)].*size = sizes[static_cast<std::size_t>(at)].*size;
}

template <class Rec>
void DeleteSizes(std::vector<Rec>& sizes, int32_t oldCount, int32_t at, int32_t count) {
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
    DissolveRangesInRect(p, r, lBeginRow, lBeginCol, lEndRow, lEndCol);
    const int32_t k = static_cast<int32_t>(g->Ranges.size());
    RPTRangeRecord range;
    range.BeginRow = lBeginRow;
    range.BeginCol = lBeginCol;
    range.EndRow = lEndRow;
    range.EndCol = lEndCol;
    range.Cell = g->Cells(lBeginRow, lBeginCol);
    g->Ranges.push_back(std::move(range));
    g->RangesCount = k + 1;
    Stamp(*g, k);
    return Variant{k};
}

void RPTPages::DissolveRangesInRect(int32_t p, int32_t r, int32_t lBeginRow, int32_t lBeginCol,
                                    int32_t lEndRow, int32_t lEndCol) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || !InsideGrid(*g, lBeginRow, lBeginCol, lEndRow, lEndCol))
        return;
    std::vector<int32_t> ids;
    for (int32_t row = lBeginRow; row <= lEndRow; ++row) {
        for (int32_t col = lBeginCol; col <= lEndCol; ++col) {
            const int32_t id = g->Cells(row, col).RangeID;
            if (id >= 0 && id < g->RangesCount && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    DissolveIds(*g, std::move(ids));
}

Variant RPTPages::DeleteRange(int32_t p, int32_t r, int32_t lRangeID) {
    RPTRegionRecord* g = Region(p, r);
    if (g && lRangeID >= 0 && lRangeID < static_cast<int32_t>(g->Ranges.size()))
        DeleteRangeAt(*g, lRangeID);
    return {};
}

int32_t RPTPages::RangesCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->RangesCount : 0;
}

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
    const RPTRegionRecord* g = RegionRecord(p, r);
    if (!g || lRow < 0 || lCol < 0 || lRow >= g->Cells.Rows() || lCol >= g->Cells.Cols())
        return -1;
    return g->Cells(lRow, lCol).RangeID;
}

// --- row and column counts -----------------------------------------------------------------------

int32_t RPTPages::RowsCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->RowsCount : 0;
}

int32_t RPTPages::ColsCount(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    return g ? g->ColsCount : 0;
}

void RPTPages::SetRowsCount(int32_t p, int32_t r, int32_t n) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || n < 0 || n == std::numeric_limits<int32_t>::max())
        return;
    if (n == 0) {
        g->RowsCount = 0;
        g->Rows.clear();
        g->Rows.shrink_to_fit();
        g->Cells.Release();
        ReleaseRanges(*g);
        MarkLayout(p);
        return;
    }
    const int32_t old = g->RowsCount;
    if (g->ColsCount > 0 && n != old) {
        if (n < old) {
            DissolveIds(*g, RangesWhere(*g, [n](const RPTRangeRecord& x) { return x.BeginRow >= n; }));
            for (RPTRangeRecord& range : g->Ranges)
                range.EndRow = std::min(range.EndRow, n - 1);
        }
        const int32_t cols = g->ColsCount;
        const int32_t keep = std::min(n, g->Cells.Rows());
        const int32_t keepCols = std::min(cols, g->Cells.Cols());
        std::vector<RPTCellRecord> cells(static_cast<std::size_t>(n) * static_cast<std::size_t>(cols),
                                         mdlReport::DefaultCell());
        for (int32_t c = 0; c < keepCols; ++c) {
            for (int32_t row = 0; row < keep; ++row)
                cells[static_cast<std::size_t>(c) * n + row] = std::move(g->Cells(row, c));
        }
        g->Cells.Adopt(n, cols, std::move(cells));
    }
    g->Rows.resize(static_cast<std::size_t>(n) + 1);
    g->RowsCount = n;
    MarkLayout(p);
}

void RPTPages::SetColsCount(int32_t p, int32_t r, int32_t n) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || n < 0 || n == std::numeric_limits<int32_t>::max())
        return;
    if (n == 0) {
        g->ColsCount = 0;
        g->Cols.clear();
        g->Cols.shrink_to_fit();
        g->Cells.Release();
        ReleaseRanges(*g);
        MarkLayout(p);
        return;
    }
    const int32_t old = g->ColsCount;
    if (g->RowsCount > 0 && n != old) {
        if (n < old) {
            DissolveIds(*g, RangesWhere(*g, [n](const RPTRangeRecord& x) { return x.BeginCol >= n; }));
            for (RPTRangeRecord& range : g->Ranges)
                range.EndCol = std::min(range.EndCol, n - 1);
        }
        // Columns are stored one after the other: the kept ones stay in place.
        const int32_t rows = g->RowsCount;
        std::vector<RPTCellRecord> cells = std::move(g->Cells.Storage());
        if (g->Cells.Rows() != rows)
            cells.clear();
        cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n), mdlReport::DefaultCell());
        g->Cells.Adopt(rows, n, std::move(cells));
    }
    g->Cols.resize(static_cast<std::size_t>(n) + 1);
    g->ColsCount = n;
    MarkLayout(p);
}

// --- inserting and deleting rows and columns -------------------------------------------------------

void RPTPages::InsertRows(int32_t p, int32_t r, int32_t b, int32_t m) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || m < 1 || m > std::numeric_limits<int32_t>::max() - 1 - g->RowsCount)
        return;
    const int32_t n = g->RowsCount;
    if (n == 0 ? b != 0 : (b < 0 || b >= n))
        return;
    const int32_t cols = g->ColsCount;
    if (HasGrid(*g)) {
        std::vector<RPTCellRecord> cells;
        cells.reserve(static_cast<std::size_t>(n + m) * static_cast<std::size_t>(cols));
        for (int32_t c = 0; c < cols; ++c) {
            for (int32_t row = 0; row < b; ++row)
                cells.push_back(std::move(g->Cells(row, c)));
            const RPTCellRecord source = BlankCopy(g->Cells(b, c));
            for (int32_t k = 0; k < m; ++k)
                cells.push_back(source);
            for (int32_t row = b; row < n; ++row)
                cells.push_back(std::move(g->Cells(row, c)));
        }
        g->Cells.Adopt(n + m, cols, std::move(cells));
        ShiftRangesForInsert(*g, RowAxis, b, m);
    } else if (n == 0 && cols > 0) {
        // The first rows of a region with columns bring its cells.
        g->Cells.Reset(m, cols, mdlReport::DefaultCell());
    }
    InsertSizes(g->Rows, n, b, m, &RPTRowRecord::Height);
    g->RowsCount = n + m;
    MarkLayout(p);
}

void RPTPages::InsertCols(int32_t p, int32_t r, int32_t c, int32_t m) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || m < 1 || m > std::numeric_limits<int32_t>::max() - 1 - g->ColsCount)
        return;
    const int32_t n = g->ColsCount;
    if (c < 0 || c > n)
        return;
    const int32_t rows = g->RowsCount;
    if (HasGrid(*g)) {
        // Each new column takes the format of the column that stood at its
        // place; where none stood (appending) it is a column of default cells.
        std::vector<RPTCellRecord> cells;
        cells.reserve(static_cast<std::size_t>(n + m) * static_cast<std::size_t>(rows));
        for (int32_t col = 0; col < c; ++col)
            for (int32_t row = 0; row < rows; ++row)
                cells.push_back(std::move(g->Cells(row, col)));
        for (int32_t k = 0; k < m; ++k) {
            for (int32_t row = 0; row < rows; ++row)
                cells.push_back(c + k < n ? BlankCopy(g->Cells(row, c + k))
                                          : BlankCopy(mdlReport::DefaultCell()));
        }
        for (int32_t col = c; col < n; ++col)
            for (int32_t row = 0; row < rows; ++row)
                cells.push_back(std::move(g->Cells(row, col)));
        g->Cells.Adopt(rows, n + m, std::move(cells));
        ShiftRangesForInsert(*g, ColAxis, c, m);
    } else if (n == 0 && rows > 0) {
        g->Cells.Reset(rows, m, mdlReport::DefaultCell());
    }
    InsertSizes(g->Cols, n, c, m, &RPTColRecord::Width);
    g->ColsCount = n + m;
    MarkLayout(p);
}

void RPTPages::DeleteRows(int32_t p, int32_t r, int32_t b, int32_t count) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || count < 1 || b < 0 || b > g->RowsCount - count)
        return;
    const int32_t n = g->RowsCount;
    if (count == n) {
        g->RowsCount = 0;
        g->Rows.clear();
        g->Rows.shrink_to_fit();
        g->Cells.Release();
        ReleaseRanges(*g);
        MarkLayout(p);
        return;
    }
    if (HasGrid(*g)) {
        CutRangesForDelete(*g, RowAxis, b, count);
        const int32_t cols = g->ColsCount;
        std::vector<RPTCellRecord> cells;
        cells.reserve(static_cast<std::size_t>(n - count) * static_cast<std::size_t>(cols));
        for (int32_t c = 0; c < cols; ++c) {
            for (int32_t row = 0; row < n; ++row) {
                if (row < b || row >= b + count)
                    cells.push_back(std::move(g->Cells(row, c)));
            }
        }
        g->Cells.Adopt(n - count, cols, std::move(cells));
        ShiftRangesAfterDelete(*g, RowAxis, b, count);
    }
    DeleteSizes(g->Rows, n, b, count);
    g->RowsCount = n - count;
    MarkLayout(p);
}

void RPTPages::DeleteCols(int32_t p, int32_t r, int32_t c, int32_t count) {
    RPTRegionRecord* g = Region(p, r);
    if (!g || count < 1 || c < 0 || c > g->ColsCount - count)
        return;
    const int32_t n = g->ColsCount;
    if (count == n) {
        g->ColsCount = 0;
        g->Cols.clear();
        g->Cols.shrink_to_fit();
        g->Cells.Release();
        ReleaseRanges(*g);
        MarkLayout(p);
        return;
    }
    if (HasGrid(*g)) {
        CutRangesForDelete(*g, ColAxis, c, count);
        const std::size_t rows = static_cast<std::size_t>(g->RowsCount);
        std::vector<RPTCellRecord>& cells = g->Cells.Storage();
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(rows * static_cast<std::size_t>(c)),
                    cells.begin() + static_cast<std::ptrdiff_t>(rows * static_cast<std::size_t>(c + count)));
        g->Cells.Adopt(g->RowsCount, n - count, std::move(cells));
        ShiftRangesAfterDelete(*g, ColAxis, c, count);
    }
    DeleteSizes(g->Cols, n, c, count);
    g->ColsCount = n - count;
    MarkLayout(p);
}

// --- sizes ------------------------------------------------------------------------------------------

namespace {
template <class Rec>
Rec* SizeAt(std::vector<Rec>& sizes, int32_t count, int32_t i) {
    if (i < 0 || i >= count || i >= static_cast<int32_t>(sizes.size()))
        return nullptr;
    return &sizes[static_cast<std::size_t>(i)];
}
} // namespace

float RPTPages::RowHeight(int32_t p, int32_t r, int32_t lRow) const {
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
        const RPTCellRecord& cell = g->Cells(lRowIndexBase0, c);
        if (cell.RangeID < 0)
            text += cell.Text;
    }
    return text;
}

std::u16string RPTPages::GetRegionTextArray(int32_t p, int32_t r) const {
    const RPTRegionRecord* g = RegionRecord(p, r);
    if (!g || !HasGrid(*g))
        return {};
    std::u16string text;
    for (int32_t row = 0; row < g->RowsCount; ++row) {
        if (row > 0)
            text += u"\r\n";
        text += GetRegionRowTextArray(p, r, row);
    }
    return text;
}

} // namespace tavorin
