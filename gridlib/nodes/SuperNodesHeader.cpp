// Header rows and their layout, header cells, merged header ranges and merged
// fixed-column ranges, and the getters of the column and header objects.
#include "gridlib/nodes/SuperNodes.h"

#include "gridlib/nodes/HeaderObjects.h"

namespace tavorin {

// Keeps the header as tables of rows, cells and merged ranges that are addressed from 1, with slot
// 0 of the row and range tables as a placeholder. A merge appends a range and stamps its index
// into the covered cells or nodes, and that stamp later leads from a header cell to the text of
// its range. Lookups go through bounds-checked helpers, so an unknown index reads as zero, empty
// or null and a write to it is ignored. Adding a row also renews the row positions and the total
// header height.
HeaderRangeRecord* SuperNodes::RangeAt(int32_t i) {
    return i >= 1 && i <= header_.RangesCount && i < static_cast<int32_t>(header_.Ranges.size())
               ? &header_.Ranges[i]
               : nullptr;
}
// The cast only reuses the bounds check of the other overload; nothing is written and the result
// is const again.
const HeaderRangeRecord* SuperNodes::RangeAt(int32_t i) const {
    return const_cast<SuperNodes*>(this)->RangeAt(i);
}
// Checks both the count and the table size, because SetFixedColRanges can leave the two different.
// Slot 0 gives null.
FixedColRangeRecord* SuperNodes::FixedRangeAt(int32_t i) {
    return i >= 1 && i <= header_.FixedColRangesCount &&
                   i < static_cast<int32_t>(header_.FixedColRanges.size())
               ? &header_.FixedColRanges[i]
               : nullptr;
}
const FixedColRangeRecord* SuperNodes::FixedRangeAt(int32_t i) const {
    return const_cast<SuperNodes*>(this)->FixedRangeAt(i);
}

// Gives the rows one common height and stacks them from 0. Three rows of 300 get tops 0, 300 and
// 600 and a total of 900. The height comes from rowHeight_ or, when KeyIndex() is 0, from the
// control.
void SuperNodes::RecalcHeaderRowsLayout() {
    int32_t height;
    if (KeyIndex() != 0) {
        height = rowHeight_;
    } else {
        auto control = Control();
        if (!control) {
            // Without a control only the total is reset; the rows keep their old Height and Top.
            SetAllHeaderRowsHeight(0);
            return;
        }
        height = control->GetHeaderRowHeight();
    }
    int32_t top = 0;
    for (int32_t r = 1; r <= header_.RowsCount && r < static_cast<int32_t>(header_.Rows.size()); ++r) {
        header_.Rows[r].Height = height;
        header_.Rows[r].Top = top;
        top += height;
    }
    SetAllHeaderRowsHeight(top);
}

// Appends a row below the others whose cells start with the texts of the row above. Heights are
// recalculated for all rows, which overwrites values set through SetHeaderRowTop or
// SetHeaderRowHeight.
int32_t SuperNodes::AddHeaderRow(bool bSetDisplayedRowsCountAbout) {
    ++header_.RowsCount;
    // One more than the count, since rows are numbered from 1 and slot 0 stays a placeholder.
    header_.Rows.resize(static_cast<std::size_t>(header_.RowsCount) + 1);
    if (header_.Cells.ColCount() < columns_.Count + 1) {
        // A store that was never initialised has no header-cell table yet.
        header_.Cells.Reset(header_.RowsCount + 1, columns_.Count + 1);
    } else {
        header_.Cells.ResizeRows(header_.RowsCount + 1);
    }
    int32_t r = header_.RowsCount;
    for (int32_t c = 1; c <= columns_.Count; ++c) {
        HeaderCellRecord& cell = header_.Cells(r, c);
        cell = HeaderCellRecord{};
        // Copies the cell's own text, not that of a merged range it belongs to. The first row has
        // no real row above it and stays blank.
        if (r > 1)
            cell.Text = header_.Cells(r - 1, c).Text;
    }
    RecalcHeaderRowsLayout();
    // Comes after the layout, so the new total header height is already set.
    if (bSetDisplayedRowsCountAbout)
        FitRegionStandingRows();
    return 0;
}

// Ranges go first, so none is left that spans removed rows. The row and cell tables shrink to
// their slot 0, ready for AddHeaderRow to grow them again.
void SuperNodes::ClearAllHeader() {
    ClearMergedHeader();
    header_.RowsCount = 0;
    header_.Rows.assign(1, HeaderRowRecord{});
    header_.Cells.ResizeRows(1);
    SetAllHeaderRowsHeight(0);
}

int32_t SuperNodes::HeaderRow_Top(int32_t r) const {
    return r >= 1 && r <= header_.RowsCount && r < static_cast<int32_t>(header_.Rows.size())
               ? header_.Rows[r].Top
               : 0;
}
int32_t SuperNodes::HeaderRow_Height(int32_t r) const {
    return r >= 1 && r <= header_.RowsCount && r < static_cast<int32_t>(header_.Rows.size())
               ? header_.Rows[r].Height
               : 0;
}

// A merged cell shows the text of its range, and its own text stays hidden underneath. If RangeID
// names no existing range the result is empty, not the cell's own text.
Str SuperNodes::HeaderCell_Text(int32_t r, int32_t c) const {
    if (r < 1 || c < 1 || r > header_.RowsCount || c > columns_.Count)
        return {};
    const HeaderCellRecord* cell = HeaderCellAt(r, c);
    if (!cell)
        return {};
    if (cell->RangeID != 0) {
        const HeaderRangeRecord* range = RangeAt(cell->RangeID);
        return range ? range->Text : Str{};
    }
    return cell->Text;
}

// Writing to a merged cell changes the range text and so the text of every cell stamped with that
// range. The cell's own text is left alone and shows again once the merge is cleared.
void SuperNodes::SetHeaderCell_Text(int32_t r, int32_t c, const Str& value) {
    if (r < 1 || c < 1 || r > header_.RowsCount || c > columns_.Count)
        return;
    HeaderCellRecord* cell = HeaderCellAt(r, c);
    if (!cell)
        return;
    if (cell->RangeID != 0) {
        if (HeaderRangeRecord* range = RangeAt(cell->RangeID))
            range->Text = value;
        return;
    }
    cell->Text = value;
}

// 0 means the cell is not merged, or that there is no such cell.
int32_t SuperNodes::HeaderCell_RangeID(int32_t r, int32_t c) const {
    if (r < 1 || c < 1 || r > header_.RowsCount || c > columns_.Count)
        return 0;
    const HeaderCellRecord* cell = HeaderCellAt(r, c);
    return cell ? cell->RangeID : 0;
}

// Clips the range to the existing rows and columns; a range over columns 3 to 9 in a grid of 5
// stamps columns 3 to 5. Where ranges overlap, the one marked last owns the shared cells.
void SuperNodes::MarkRangeCells(int32_t i) {
    const HeaderRangeRecord* range = RangeAt(i);
    if (!range)
        return;
    for (int32_t r = std::max(range->BeginRow, 1); r <= range->EndRow && r <= header_.RowsCount; ++r)
        for (int32_t c = std::max(range->BeginCol, 1); c <= range->EndCol && c <= columns_.Count; ++c)
            if (HeaderCellRecord* cell = HeaderCellAt(r, c))
                cell->RangeID = i;
}

// Stores the bounds as given, without clipping or an overlap check, and returns the index of the
// new range. RemoveHeaderRange can shift that index later.
int32_t SuperNodes::MergeHeader(int32_t BeginRow, int32_t BeginCol, int32_t EndRow, int32_t EndCol,
                                const Str& Text, bool bFontBold, float sFontSize) {
    ++header_.RangesCount;
    // Growing the table may move its records, so a pointer obtained earlier from RangeAt must not
    // be used after a merge.
    header_.Ranges.resize(static_cast<std::size_t>(header_.RangesCount) + 1);
    int32_t i = header_.RangesCount;
    HeaderRangeRecord& range = header_.Ranges[i];
    range = HeaderRangeRecord{};
    range.BeginRow = BeginRow;
    range.BeginCol = BeginCol;
    range.EndRow = EndRow;
    range.EndCol = EndCol;
    range.RangeID = i;
    range.FontBold = bFontBold;
    range.FontSize = sFontSize;
    // An empty Text falls back to the own text of the top left cell, provided that cell exists.
    if (!Text.empty()) {
        range.Text = Text;
    } else if (BeginRow >= 1 && BeginRow <= header_.RowsCount && BeginCol >= 1 &&
               BeginCol <= columns_.Count) {
        if (const HeaderCellRecord* cell = HeaderCellAt(BeginRow, BeginCol))
            range.Text = cell->Text;
    }
    MarkRangeCells(i);
    return i;
}

// Resets the stamps over the whole cell table, slot 0 included, because a stamp left behind would
// later point at an unrelated new range.
void SuperNodes::ClearMergedHeader() {
    if (header_.RangesCount > 0) {
        for (int32_t r = 0; r < header_.Cells.RowCount(); ++r)
            for (int32_t c = 0; c < header_.Cells.ColCount(); ++c)
                header_.Cells(r, c).RangeID = 0;
    }
    header_.RangesCount = 0;
    header_.Ranges.assign(1, HeaderRangeRecord{});
}

// Joins all header rows of one column and keeps the text of the bottom row. With "A" above "B" the
// merged cell reads "B"; if the bottom text is empty, MergeHeader falls back to row 1. Needs at
// least two rows.
void SuperNodes::MergeThroughHeaderRow(int32_t c) {
    if (header_.RowsCount < 2 || c < 1 || c > columns_.Count)
        return;
    Str text;
    if (const HeaderCellRecord* cell = HeaderCellAt(header_.RowsCount, c))
        text = cell->Text;
    MergeHeader(1, c, header_.RowsCount, c, text, false, -1);
}

// Adds one range per column, hidden columns included. Cells that already belonged to another range
// pass to the new one.
void SuperNodes::MergeAllHeaderRowByCol() {
    if (header_.RowsCount < 2)
        return;
    for (int32_t c = 1; c <= columns_.Count; ++c)
        MergeThroughHeaderRow(c);
}

int32_t SuperNodes::HeaderRange_BeginRow(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->BeginRow : 0;
}
int32_t SuperNodes::HeaderRange_EndRow(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->EndRow : 0;
}
int32_t SuperNodes::HeaderRange_BeginCol(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->BeginCol : 0;
}
int32_t SuperNodes::HeaderRange_EndCol(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->EndCol : 0;
}
int32_t SuperNodes::HeaderRange_RangeID(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->RangeID : 0;
}
Str SuperNodes::HeaderRange_Text(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->Text : Str{};
}
void SuperNodes::SetHeaderRange_Text(int32_t i, const Str& v) {
    if (auto r = RangeAt(i))
        r->Text = v;
}
bool SuperNodes::HeaderRange_FontBold(int32_t i) const {
    return RangeAt(i) && RangeAt(i)->FontBold;
}
void SuperNodes::SetHeaderRange_FontBold(int32_t i, bool v) {
    if (auto r = RangeAt(i))
        r->FontBold = v;
}
float SuperNodes::HeaderRange_FontSize(int32_t i) const {
    return RangeAt(i) ? RangeAt(i)->FontSize : 0.0f;
}
void SuperNodes::SetHeaderRange_FontSize(int32_t i, float v) {
    if (auto r = RangeAt(i))
        r->FontSize = v;
}

// Keeps the bounds as given but stamps only existing nodes: rows 3 to 10 in a store of 8 nodes
// mark nodes 3 to 8. Unlike MergeHeader, an empty Text stays empty.
int32_t SuperNodes::MergeFixedCol(int32_t BeginRow, int32_t EndRow, const Str& Text) {
    ++header_.FixedColRangesCount;
    header_.FixedColRanges.resize(static_cast<std::size_t>(header_.FixedColRangesCount) + 1);
    int32_t i = header_.FixedColRangesCount;
    header_.FixedColRanges[i] = FixedColRangeRecord{i, BeginRow, EndRow, Text};
    for (int32_t n = std::max(BeginRow, 1); n <= EndRow && n <= records_.Count; ++n)
        records_.Table.SetNodeField<&NodeRecord::FixedColRangeID>(n, i);
    return i;
}

// Visits the nodes only when there are ranges, which spares a pass over the whole store otherwise.
void SuperNodes::ClearMergedFixedCol() {
    if (header_.FixedColRangesCount > 0)
        for (int32_t n = 1; n <= records_.Count; ++n)
            records_.Table.SetNodeField<&NodeRecord::FixedColRangeID>(n, 0);
    header_.FixedColRangesCount = 0;
    header_.FixedColRanges.assign(1, FixedColRangeRecord{});
}

int32_t SuperNodes::FixedColRange_BeginRow(int32_t i) const {
    return FixedRangeAt(i) ? FixedRangeAt(i)->BeginRow : 0;
}
int32_t SuperNodes::FixedColRange_EndRow(int32_t i) const {
    return FixedRangeAt(i) ? FixedRangeAt(i)->EndRow : 0;
}
int32_t SuperNodes::FixedColRange_RangeID(int32_t i) const {
    return FixedRangeAt(i) ? FixedRangeAt(i)->RangeID : 0;
}
Str SuperNodes::FixedColRange_Text(int32_t i) const {
    return FixedRangeAt(i) ? FixedRangeAt(i)->Text : Str{};
}
void SuperNodes::SetFixedColRange_Text(int32_t i, const Str& v) {
    if (auto r = FixedRangeAt(i))
        r->Text = v;
}

// Sets this one value only. Neighbouring rows and the total height do not follow, and the next
// RecalcHeaderRowsLayout replaces it.
void SuperNodes::SetHeaderRowTop(int32_t r, int32_t v) {
    if (r >= 1 && r <= header_.RowsCount && r < static_cast<int32_t>(header_.Rows.size()))
        header_.Rows[r].Top = v;
}
void SuperNodes::SetHeaderRowHeight(int32_t r, int32_t v) {
    if (r >= 1 && r <= header_.RowsCount && r < static_cast<int32_t>(header_.Rows.size()))
        header_.Rows[r].Height = v;
}
// Writes the stamp without checking that range v exists; HeaderCell_Text gives an empty text for a
// stamp without a range.
void SuperNodes::SetHeaderCellRangeID(int32_t r, int32_t c, int32_t v) {
    if (r < 1 || c < 1 || r > header_.RowsCount || c > columns_.Count)
        return;
    if (HeaderCellRecord* cell = HeaderCellAt(r, c))
        cell->RangeID = v;
}
// Moves the bound only. The cells keep their stamps, so text lookup, which goes by stamp, does not
// change; the same holds for the other three bounds.
void SuperNodes::SetHeaderRangeBeginRow(int32_t i, int32_t v) {
    if (auto r = RangeAt(i))
        r->BeginRow = v;
}
void SuperNodes::SetHeaderRangeEndRow(int32_t i, int32_t v) {
    if (auto r = RangeAt(i))
        r->EndRow = v;
}
void SuperNodes::SetHeaderRangeBeginCol(int32_t i, int32_t v) {
    if (auto r = RangeAt(i))
        r->BeginCol = v;
}
void SuperNodes::SetHeaderRangeEndCol(int32_t i, int32_t v) {
    if (auto r = RangeAt(i))
        r->EndCol = v;
}
// Changes the stored field only. Ranges are looked up by table position, so this does not renumber
// anything.
void SuperNodes::SetHeaderRangeRangeID(int32_t i, int32_t v) {
    if (auto r = RangeAt(i))
        r->RangeID = v;
}

// Closes the gap in the table and adapts the cell stamps to it. With ranges 1 to 3, removing 2
// turns stamps of 2 into 0 and stamps of 3 into 2.
void SuperNodes::RemoveHeaderRange(int32_t i) {
    if (!RangeAt(i))
        return;
    for (int32_t r = 0; r < header_.Cells.RowCount(); ++r) {
        for (int32_t c = 0; c < header_.Cells.ColCount(); ++c) {
            int32_t& id = header_.Cells(r, c).RangeID;
            if (id == i)
                id = 0;
            else if (id > i)
                --id;
        }
    }
    // Indexes above i now name the next range, so a caller removing several should go from the
    // highest down.
    header_.Ranges.erase(header_.Ranges.begin() + i);
    --header_.RangesCount;
}

void SuperNodes::SetFixedColRangeBeginRow(int32_t i, int32_t v) {
    if (auto r = FixedRangeAt(i))
        r->BeginRow = v;
}
void SuperNodes::SetFixedColRangeEndRow(int32_t i, int32_t v) {
    if (auto r = FixedRangeAt(i))
        r->EndRow = v;
}
void SuperNodes::SetFixedColRangeRangeID(int32_t i, int32_t v) {
    if (auto r = FixedRangeAt(i))
        r->RangeID = v;
}

// Replaces the records but neither the count nor the nodes' stamps. Entry 0 of the table is
// ignored. With a count of 3 and a table holding only entry 1, blank records fill up slots 2 and
// 3; entries beyond the count are stored but FixedRangeAt does not return them.
void SuperNodes::SetFixedColRanges(const std::vector<FixedColRangeRecord>& table) {
    header_.FixedColRanges.assign(1, FixedColRangeRecord{});
    for (std::size_t i = 1; i < table.size(); ++i)
        header_.FixedColRanges.push_back(table[i]);
    // The count stays; it never names a range beyond the table.
    if (header_.FixedColRangesCount > static_cast<int32_t>(header_.FixedColRanges.size()) - 1)
        header_.FixedColRanges.resize(static_cast<std::size_t>(header_.FixedColRangesCount) + 1);
}

// The copy includes the placeholder in slot 0, which is the layout SetFixedColRanges expects.
void SuperNodes::GetFixedColRanges(std::vector<FixedColRangeRecord>& table) const {
    table = header_.FixedColRanges;
}

// --- column and header objects --------------------------------------------------------------

std::shared_ptr<HeaderRow> SuperNodes::HeaderRows(int32_t r) const {
    if (r < 1 || r > header_.RowsCount || r >= static_cast<int32_t>(header_.Rows.size()))
        return nullptr;
    std::shared_ptr<HeaderRow> object;
    // The pointer starts out null, so the fill call has to create the object before Bind is called
    // on it.
    FillHeaderRowObject(header_.Rows[r], object);
    object->Bind(*this, r);
    return object;
}

// Returns null for an index without a range, so callers must test the result.
std::shared_ptr<HeaderRange> SuperNodes::HeaderRanges(int32_t i) const {
    const HeaderRangeRecord* range = RangeAt(i);
    if (!range)
        return nullptr;
    std::shared_ptr<HeaderRange> object;
    FillHeaderRangeObject(*range, object);
    object->Bind(*this, i);
    return object;
}

std::shared_ptr<HeaderCell> SuperNodes::HeaderCells(int32_t r, int32_t c) const {
    if (r < 1 || r > header_.RowsCount || c < 1 || c > columns_.Count)
        return nullptr;
    const HeaderCellRecord* cell = HeaderCellAt(r, c);
    // The counts can be valid while the cell table has no such cell, hence the second test.
    if (!cell)
        return nullptr;
    std::shared_ptr<HeaderCell> object;
    FillHeaderCellObject(*cell, object);
    object->Bind(*this, r, c);
    return object;
}

// Built from the column record, so it depends on the column count and works without any header
// row.
std::shared_ptr<HeaderCol> SuperNodes::HeaderCols(int32_t c) const {
    if (c < 1 || c > columns_.Count)
        return nullptr;
    std::shared_ptr<HeaderCol> object;
    FillHeaderColObject(columns_.Records[c], object);
    object->Bind(*this, c);
    return object;
}

} // namespace tavorin
