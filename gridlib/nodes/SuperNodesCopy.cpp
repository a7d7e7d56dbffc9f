// Whole records and whole tables in and out of a store, and the copies
// between stores built on them.
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/mdlGrid.h"

namespace tavorin {

// Moves whole records and tables between a store and plain containers, and builds the copy from
// one store to another on top of that. The copy reads the source into local buffers, strips what
// must not travel, initializes the destination and writes the buffers back. Writing tables does
// not set the counts; PutCounters does so afterwards and brings the cell and header tables to
// matching sizes. Element 0 of each list is reserved, so a list of n entries has n + 1 elements.
// Settings follow the counters, and the layout is recalculated last.
void SuperNodes::GetNodeRecord(int32_t n, NodeRecord& record) const {
    if (NodeAt(n))
        record = records_.Table.Copy(n);
}

// Replaces the content of row n but keeps its place in the tree, its display state, its region
// link and its formatted remarks. A record taken from another row can therefore be written here
// without breaking the parent, sibling and child links.
void SuperNodes::PutNodeRecord(const NodeRecord& record, int32_t n) {
    if (!NodeAt(n))
        return;
    // Taken before the write, as the row's own values are gone once Put has run.
    const NodeRecord saved = records_.Table.Copy(n);
    NodeRecord r = record;
    r.LevelBase1 = saved.LevelBase1;
    r.Visible = saved.Visible;
    r.Expanded = saved.Expanded;
    r.Selected = saved.Selected;
    r.ParentIndex = saved.ParentIndex;
    r.PreviousIndex = saved.PreviousIndex;
    r.NextIndex = saved.NextIndex;
    r.Children = saved.Children;
    r.SubNodesKeyIndex = saved.SubNodesKeyIndex;
    r.SubNodesVisible = saved.SubNodesVisible;
    r.SubNodesCoordinateX = saved.SubNodesCoordinateX;
    r.FormattedRemarksText = saved.FormattedRemarksText;
    r.FormattedRemarksRects = saved.FormattedRemarksRects;
    records_.Table.Put(n, std::move(r));
    // The incoming record may carry a different key, so the store is told after the new content is
    // in place.
    KeyWritten(n);
}

void SuperNodes::GetCellRecord(int32_t row, int32_t col, CellRecord& record) const {
    // Outside the table the caller's record stays as it was, so a caller that can't rule this out
    // should pass a fresh record.
    if (records_.Table.HasCell(row, col))
        record = records_.Table.CellCopy(row, col);
}

void SuperNodes::PutCellRecord(const CellRecord& record, int32_t row, int32_t col) {
    if (records_.Table.HasCell(row, col))
        records_.Table.PutCell(row, col, record);
}

// The result has the size of the whole node table, but only rows up to m and the capacity are
// filled; the others stay default records.
void SuperNodes::GetNodeRecords(std::vector<NodeRecord>& table, int32_t m) const {
    table.assign(static_cast<std::size_t>(records_.Table.Size()), NodeRecord{});
    int32_t limit = std::min(NodeCapacity(), m);
    for (int32_t i = 1; i <= limit; ++i) {
        table[i] = records_.Table.Copy(i);
        // The bookmark stays with the store's own row and is not handed out with the copy.
        table[i].Bookmark.clear();
    }
}

// Replaces the node table without changing the row count, which PutCounters sets later. Keys are
// invalidated first because every row is about to be replaced.
void SuperNodes::PutNodeRecords(const std::vector<NodeRecord>& table, int32_t m) {
    KeysRewritten();
    // At least one element remains for the reserved index 0, even if the given table is empty. The
    // number of cell columns is carried over.
    records_.Table.Reset(std::max(static_cast<int32_t>(table.size()), 1), records_.Table.CellCols());
    int32_t limit = std::min(static_cast<int32_t>(table.size()) - 1, m);
    for (int32_t i = 1; i <= limit; ++i)
        records_.Table.Put(i, table[i]);
}

// Rows past m and column 0 are not filled; they stay as Reset leaves them.
void SuperNodes::GetCellRecords(Table2D<CellRecord>& table, int32_t m) const {
    table.Reset(records_.Table.Size(), records_.Table.CellCols());
    int32_t limit = std::min(records_.Table.Size() - 1, m);
    for (int32_t r = 1; r <= limit; ++r)
        for (int32_t c = 1; c < records_.Table.CellCols(); ++c)
            table(r, c) = records_.Table.CellCopy(r, c);
}

void SuperNodes::PutCellRecords(const Table2D<CellRecord>& table, int32_t m) {
    // The cells of every row are made anew with the table's columns.
    records_.Table.RebuildCells(
        table.ColCount(), [](int32_t) { return -1; }, 0, CellRecord{});
    // Rows must exist in both tables, so PutNodeRecords has to run first; it decides how many rows
    // can receive cells.
    int32_t limit = std::min({table.RowCount() - 1, records_.Table.Size() - 1, m});
    for (int32_t r = 1; r <= limit; ++r)
        for (int32_t c = 1; c < table.ColCount(); ++c)
            records_.Table.PutCell(r, c, table(r, c));
}

void SuperNodes::GetHeaderCellRecords(Table2D<HeaderCellRecord>& table) const {
    table = header_.Cells;
}
void SuperNodes::PutHeaderCellRecords(const Table2D<HeaderCellRecord>& table) {
    header_.Cells = table;
}
void SuperNodes::GetColumnRecords(std::vector<ColumnRecord>& table) const {
    table = columns_.Records;
}
void SuperNodes::PutColumnRecords(const std::vector<ColumnRecord>& table) {
    // An empty list becomes a single reserved element, because PutCounters takes the column count
    // as the size minus one. The other list setters do the same.
    columns_.Records = table.empty() ? std::vector<ColumnRecord>(1) : table;
}
void SuperNodes::GetHeaderRowRecords(std::vector<HeaderRowRecord>& table) const {
    table = header_.Rows;
}
void SuperNodes::PutHeaderRowRecords(const std::vector<HeaderRowRecord>& table) {
    header_.Rows = table.empty() ? std::vector<HeaderRowRecord>(1) : table;
}
void SuperNodes::GetHeaderRangeRecords(std::vector<HeaderRangeRecord>& table) const {
    table = header_.Ranges;
}
void SuperNodes::PutHeaderRangeRecords(const std::vector<HeaderRangeRecord>& table) {
    header_.Ranges = table.empty() ? std::vector<HeaderRangeRecord>(1) : table;
}
void SuperNodes::GetBottomCellRecords(std::vector<BottomCellRecord>& table) const {
    table = bottom_.Cells;
}
void SuperNodes::PutBottomCellRecords(const std::vector<BottomCellRecord>& table) {
    bottom_.Cells = table.empty() ? std::vector<BottomCellRecord>(1) : table;
}
void SuperNodes::PutFixedColRangeRecords(const std::vector<FixedColRangeRecord>& table) {
    header_.FixedColRanges = table.empty() ? std::vector<FixedColRangeRecord>(1) : table;
}
// Works like GetNodeRecords: full size, but filled only up to m and the capacity.
void SuperNodes::GetStandingRows(std::vector<StandingRow>& table, int32_t m) const {
    table.assign(static_cast<std::size_t>(visible_.List.Size()), StandingRow{});
    int32_t limit = std::min(StandingCapacity(), m);
    for (int32_t i = 1; i <= limit; ++i)
        table[i] = visible_.List[i];
}
// Resizes the list and fills it up to m; visible_.Count stays as it is until PutCounters runs.
void SuperNodes::PutStandingRows(const std::vector<StandingRow>& table, int32_t m) {
    visible_.List.Reset(std::max(static_cast<int32_t>(table.size()), 1));
    int32_t limit = std::min(static_cast<int32_t>(table.size()) - 1, m);
    for (int32_t i = 1; i <= limit; ++i)
        visible_.List[i] = table[i];
}

// Closes a series of Put calls and has to come after them, since it limits the row counts to the
// capacity and derives the other counts from the table sizes. The number of rows can't be derived
// that way, because the tables may hold spare rows.
void SuperNodes::PutCounters(int32_t rows, int32_t standingRows, int32_t preDefinedRows,
                             int16_t extraNodeChunks, int32_t standingChunkSize,
                             int16_t extraStandingChunks) {
    KeysRewritten();
    records_.Count = std::clamp(rows, 0, NodeCapacity());
    visible_.Count = std::clamp(standingRows, 0, StandingCapacity());
    records_.PreDefinedRows = preDefinedRows;
    records_.ExtraChunks = extraNodeChunks;
    visible_.ChunkSize = standingChunkSize;
    visible_.ExtraChunks = extraStandingChunks;
    // A table of five elements means four columns, as element 0 is reserved.
    columns_.Count = std::max(static_cast<int32_t>(columns_.Records.size()) - 1, 0);
    // The cell and header-cell tables hold every column of the copied column table.
    if (records_.Table.CellCols() != columns_.Count + 1) {
        // Read before the rebuild, because the mapping needs the old width to tell kept columns
        // from new ones.
        const int32_t had = records_.Table.CellCols();
        records_.Table.RebuildCells(
            columns_.Count + 1, [had](int32_t c) { return c >= 1 && c < had ? c : -1; }, 0, CellRecord{});
    }
    header_.RowsCount = std::max(static_cast<int32_t>(header_.Rows.size()) - 1, 0);
    // Brings the header cells to one element more than rows and columns in each direction. The
    // overlapping part is kept, and cells beyond it are default ones.
    if (header_.Cells.RowCount() != header_.RowsCount + 1 || header_.Cells.ColCount() != columns_.Count + 1) {
        Table2D<HeaderCellRecord> cells;
        cells.Reset(header_.RowsCount + 1, columns_.Count + 1);
        for (int32_t r = 1; r < std::min(cells.RowCount(), header_.Cells.RowCount()); ++r)
            for (int32_t c = 0; c < std::min(cells.ColCount(), header_.Cells.ColCount()); ++c)
                cells(r, c) = header_.Cells(r, c);
        header_.Cells = std::move(cells);
    }
    header_.RangesCount = std::max(static_cast<int32_t>(header_.Ranges.size()) - 1, 0);
    header_.FixedColRangesCount = std::max(static_cast<int32_t>(header_.FixedColRanges.size()) - 1, 0);
    bottom_.Count = std::max(static_cast<int32_t>(bottom_.Cells.size()) - 1, 0);
}

// --- copies between stores --------------------------------------------------------------------

namespace mdlGrid {

// Fills record from row j of the source while keeping the caller's own tree position, display
// state, MaxLength, BottomElements and SortFixed. For a row that doesn't exist the record stays
// untouched.
void ReadNodeRecord(const SuperNodes& source, int32_t j, NodeRecord& record) {
    const NodeRecordRef from = source.NodeRecordAt(j);
    if (!from || j < 1 || j > source.Rows())
        return;
    // The old content is moved out only after the checks above, so an early return can't leave an
    // emptied record behind.
    NodeRecord kept = std::move(record);
    record = *from;
    record.LevelBase1 = kept.LevelBase1;
    record.Visible = kept.Visible;
    record.Expanded = kept.Expanded;
    record.Selected = kept.Selected;
    record.ParentIndex = kept.ParentIndex;
    record.PreviousIndex = kept.PreviousIndex;
    record.NextIndex = kept.NextIndex;
    record.Children = kept.Children;
    record.SubNodesVisible = kept.SubNodesVisible;
    record.MaxLength = kept.MaxLength;
    record.BottomElements = std::move(kept.BottomElements);
    record.SortFixed = kept.SortFixed;
}

void ReadCellRecord(const SuperNodes& source, int32_t j, int32_t k, CellRecord& record) {
    // Tests against the counted rows and columns, not the table size, so spare rows are never
    // read.
    if (j < 1 || j > source.Rows() || k < 1 || k > source.Cols())
        return;
    source.GetCellRecord(j, k, record);
}

// Makes dest a copy of source with its own rows, cells, headers and settings. Whatever dest held
// before is replaced.
void CopySuperNodes(const SuperNodes& source, SuperNodes& dest) {
    // Copying a store onto itself would clear its links to nested regions, so it ends here.
    if (&source == &dest)
        return;
    const int32_t r = source.Rows(), v = source.StandingRows();
    std::vector<NodeRecord> nodes;
    Table2D<CellRecord> cells;
    Table2D<HeaderCellRecord> headerCells;
    std::vector<ColumnRecord> columns;
    std::vector<HeaderRowRecord> headerRows;
    std::vector<HeaderRangeRecord> headerRanges;
    std::vector<BottomCellRecord> bottomCells;
    std::vector<StandingRow> standing;
    source.GetNodeRecords(nodes, r);
    source.GetCellRecords(cells, r);
    source.GetHeaderCellRecords(headerCells);
    source.GetColumnRecords(columns);
    source.GetHeaderRowRecords(headerRows);
    source.GetHeaderRangeRecords(headerRanges);
    source.GetBottomCellRecords(bottomCells);
    source.GetStandingRows(standing, v);
    // Taken from the size of the column table, as in PutCounters, so that Initialize and the later
    // count agree.
    const int32_t c = std::max(static_cast<int32_t>(columns.size()) - 1, 0);
    // Only the elements the source counts travel.
    headerRows.resize(static_cast<std::size_t>(source.HeaderRowsCount()) + 1);
    headerRanges.resize(static_cast<std::size_t>(source.HeaderRangesCount()) + 1);
    bottomCells.resize(static_cast<std::size_t>(source.BottomCellsCount()) + 1);

    // The copy owns no nested region: the nodes stop naming the source's
    // regions and only the own rows stand.
    for (int32_t i = 1; i <= r && i < static_cast<int32_t>(nodes.size()); ++i) {
        nodes[i].SubNodesKeyIndex = 0;
        nodes[i].SubNodesVisible = false;
    }
    // Packs the rows in place. The write position never passes the read position, so no entry is
    // lost: region keys 0, 5, 5, 0 leave entries 1 and 4, and own ends at 2.
    int32_t own = 0;
    for (int32_t e = 1; e <= v && e < static_cast<int32_t>(standing.size()); ++e)
        if (standing[e].RegionKey == 0)
            standing[++own] = standing[e];

    // Comes before the Put calls, which then replace the tables that it sets up.
    dest.Initialize(source.GetPreDefinedRowsCount(), c, 10);
    // Nodes go before cells, because this call sizes the rows that PutCellRecords fills.
    dest.PutNodeRecords(nodes, r);
    dest.PutCellRecords(cells, r);
    dest.PutHeaderCellRecords(headerCells);
    dest.PutColumnRecords(columns);
    dest.PutHeaderRowRecords(headerRows);
    dest.PutHeaderRangeRecords(headerRanges);
    dest.PutBottomCellRecords(bottomCells);
    // Passing own rather than v leaves out the leftovers behind the packed entries.
    dest.PutStandingRows(standing, own);
    // The fixed-column ranges do not travel: the copy counts none, and the
    // range ids its nodes keep read as no range.
    dest.PutCounters(r, own, source.GetPreDefinedRowsCount(), source.GetExtraNodeChunks(),
                     source.GetStandingChunkSize(), source.GetExtraStandingChunks());
    dest.SetDisplayedRowsCount(source.DisplayedRowsCount());

    // The settings that travel with the copy, in the order they are set.
#define COPY(name) dest.Set##name(source.name())
    // Each line expands to a setter fed by the getter of the same name, such as
    // dest.SetFixedColWidth(source.FixedColWidth()). A new setting travels only if it is added to
    // this list and has both functions.
    COPY(FixedColWidth);
    COPY(FixedColTitle);
    COPY(FixedColAlignment);
    COPY(DrawFixedColIcon);
    // The split decides which columns stand before the tree, so the layout pass at the end depends
    // on it.
    COPY(SplittedCols);
    COPY(TreeWidth);
    COPY(TreeTitle);
    COPY(TreeTitleAlign);
    COPY(ScrollX);
    COPY(ScrollMaxX);
    COPY(ScrollVisibleX);
    COPY(ScrollY);
    COPY(ScrollMaxY);
    COPY(ScrollVisibleY);
    COPY(MainNodeEditStyle);
    COPY(MainNodeAlignment);
    COPY(SubItemsEditStyle);
    COPY(MultiSelected);
    COPY(MultiSelectedOnlyColumns);
    COPY(CheckBoxStyle);
    COPY(DrawTreeLines);
    COPY(RootIndentOut);
    COPY(DrawMainNodeButton);
    COPY(DrawMainNodeFocusRect);
    COPY(BottomAreaDescriptionText);
    COPY(BottomRowsCount);
    COPY(TopGapDescriptionText);
    COPY(AutoFillOrderNosAtFixedCol);
    COPY(BottomAreaStyle);
    COPY(CalcMethod);
    COPY(UnitNo);
    COPY(DrawColsBackColorRibbon);
    COPY(DrawDefindedSelNodeBack);
    COPY(DrawFixedColBackColor);
    COPY(DrawNodeLockMark);
    COPY(DrawNodesBackColorRibbon);
    COPY(DrawNodeSelectedState);
    COPY(DrawPlusMarkWhenFirstLevelIndent);
    COPY(DrawSepNodeUpDnIcon);
    COPY(DrawSubItemButtonWhenDisable);
    COPY(DrawSubItemButtonWhenNodeLocked);
    COPY(DrawSubItemCheckOrOptionBoxWhenDisable);
    COPY(DrawSubItemsFocusRect);
    COPY(FlexibleColIndex);
    COPY(Key);
    COPY(MainNodeEditType);
    COPY(MainNodeSubTexts);
    COPY(MainNodeSubTextsDividerSymbol);
    COPY(ManualMoveNodeSupport);
    COPY(Tag);
    COPY(TagLong);
    COPY(TagString);
    COPY(TreeMinWidth);
    // Visibility of the fixed column and the tree enters the widths, so these two must also be set
    // before the final layout.
    COPY(FixedColVisible);
    COPY(TreeVisible);
    COPY(DrawHeaderBackColor);
    COPY(OmitNodesRelativeCheckStatusVerifying);
    COPY(FocusRectCornerDraggingSupport);
    COPY(FocusRectCornerDraggingAutoComplete);
    COPY(GridLines);
    COPY(FormattedRemarksText);
    COPY(OmitAnyTreeIndent);
    COPY(HeaderCellsAlignByCols);
    COPY(NoVertGridLines);
    COPY(TreeBackRibbonColor);
    COPY(DrawTreeBackRibbonColor);
    COPY(InterlacedGridBackColor);
    COPY(OmitSubitemsButtonPlaceholder);
    COPY(OmitSubitemsRemarkPlaceholder);
    COPY(DontDrawHeaderGridLines);
    COPY(DontDrawTreeHeaderLine);
    COPY(TreePlaceholder);
    COPY(AutoHeaderSorted);
    COPY(DrawHeaderFocusRect);
    COPY(DrawFixedColFocusRect);
    COPY(AlwaysShowSubitemsRemark);
    COPY(MainNodeFocusRectCornerDraggingRefused);
    COPY(AutoPopupMainNodeDropDownWindow);
    COPY(TreeTitleIsNumeric);
    COPY(AutoCalcDraggingCellNumericText);
    COPY(OmitAnyNoVertGridLines);
    COPY(ExclusiveCheckedColIndex);
    COPY(AlwaysDrawSubItemsUncheckedIcon);
    COPY(AlwaysDrawMainNodeUncheckedIcon);
    COPY(TreeTitleMaxLength);
    COPY(TopGapDescriptionNote);
    COPY(HideScrollBars);
#undef COPY
    // Runs after the last setting, because left edges and totals depend on the tree width, its
    // visibility and the split. The left edges that came along with the column records are
    // overwritten here.
    dest.RecalcColsLayout();
    dest.RecalcHeaderRowsLayout();
}

} // namespace mdlGrid

} // namespace tavorin
