// SuperNodes: the node store behind one region of a tree-grid.
//
// A store holds a tree of nodes as one flat table in pre-order with explicit
// parent and sibling links, a row of cells per node, the columns, a multi-row
// header with merged ranges, merged fixed-column ranges, bottom cells and the
// visible-row list that says what the region shows row by row. It has no
// window: a tree-grid control owns its stores and gives each a weak link to
// itself (GridControlLink); a store without one is a free store, used as a
// plain tree table, that skips every step that needs a control.
//
// Sections: creation and store state; settings; node properties; cell
// properties; tree structure; visible rows and lookups; expansion, selection
// and check states; bringing nodes into view; columns and widths; header rows
// and merged ranges; column properties and objects; column insertion; moving
// and sorting; copying; bulk insertion; nested sub-node regions; bottom-area
// cells; region scroll bars; grid text; spreadsheet export; remarks and
// bottom elements. The store's private state, one struct per concern, is
// declared in SuperNodesState.h.
//
// Element numbers are checked everywhere: an out-of-range read gives the empty
// answer (0, empty text, False or no object) and an out-of-range write or
// operation changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gridlib/nodes/GridControlLink.h"
#include "gridlib/nodes/KeyIndex.h"
#include "gridlib/nodes/NodeTable.h"
#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/ScrollBarState.h"
#include "gridlib/nodes/StandingList.h"
#include "gridlib/nodes/StoreRef.h"
#include "gridlib/nodes/SuperNodesState.h"
#include "gridlib/nodes/Table2D.h"
#include "gridlib/nodes/Variant.h"
#include "platform/base/ErrorInfo.h"

namespace sheet {
class Worksheet;
}

namespace tavorin {

class HeaderCell;
class HeaderCol;
class HeaderRange;
class HeaderRow;

class SuperNodes {
public:
    SuperNodes();
    ~SuperNodes();
    SuperNodes(const SuperNodes&) = delete;
    SuperNodes& operator=(const SuperNodes&) = delete;

    // --- creation and store state ------------------------------------------------
    bool Initialize(int32_t lPreDefinedRows, int32_t lCols, int32_t lDisplayedRowsCount = 10);
    bool EnlargePredefinedRows(int32_t lNewPredefinedRows);
    void Clear();

    std::shared_ptr<SuperNode> SelectedNode() const { return selection_.Node; }
    std::shared_ptr<SuperNode> Nodes(int32_t lIndex) const;
    std::shared_ptr<SubItem> SubItems(int32_t lRow, int32_t lCol) const;
    std::shared_ptr<HeaderRow> HeaderRows(int32_t lRow) const;
    std::shared_ptr<HeaderRange> HeaderRanges(int32_t lIndex) const;
    std::shared_ptr<HeaderCell> HeaderCells(int32_t lRow, int32_t lCol) const;
    std::shared_ptr<HeaderCol> HeaderCols(int32_t lCol) const;
    std::shared_ptr<GridControlLink> ParentRamora() const { return control_.lock(); }

    int32_t Rows() const { return records_.Count; }
    int32_t Count() const { return records_.Count; }
    int32_t Cols() const { return columns_.Count; }
    int32_t HeaderColsCount() const { return columns_.Count; }
    int32_t StandingRows() const { return visible_.Count; }
    int32_t HeaderRowsCount() const { return header_.RowsCount; }
    int32_t HeaderRangesCount() const { return header_.RangesCount; }
    int32_t FixedColRangesCount() const { return header_.FixedColRangesCount; }
    int32_t BottomCellsCount() const { return bottom_.Count; }
    int32_t PreDefinedRowsCount() const { return records_.PreDefinedRows; }
    int32_t RowHeight() const { return rowHeight_; }

    // Library-internal.
    void SetRowHeight(int32_t twips) { rowHeight_ = twips; }
    int32_t GetSelectedNodeIndex() const { return selection_.NodeIndex; }
    void SetSelectedNodeIndex(int32_t n);
    void ClearSelectedNode();
    int32_t GetPreDefinedRowsCount() const { return records_.PreDefinedRows; }
    int16_t GetExtraNodeChunks() const { return records_.ExtraChunks; }
    int32_t GetStandingChunkSize() const { return visible_.ChunkSize; }
    int16_t GetExtraStandingChunks() const { return visible_.ExtraChunks; }
    std::weak_ptr<GridControlLink> ParentTreePtr() const { return control_; }
    void SetParentTreePtr(std::weak_ptr<GridControlLink> control) { control_ = std::move(control); }
    // Node capacity: records 0 .. NodeCapacity() exist.
    int32_t NodeCapacity() const { return records_.Table.Size() - 1; }
    int32_t StandingCapacity() const { return visible_.List.Size() - 1; }
    // The link that wrapper objects keep to this store.
    StoreRef Ref() const { return StoreRef(anchor_); }
    // Nested-region geometry (twips).
    int32_t RegionOriginX() const { return regionPlace_.OriginX; }
    void SetRegionOriginX(int32_t v) { regionPlace_.OriginX = v; }
    int32_t RegionAnchorX() const { return regionPlace_.AnchorX; }
    void SetRegionAnchorX(int32_t v) { regionPlace_.AnchorX = v; }
    int32_t RegionGridLeftX() const { return regionPlace_.GridLeftX; }
    void SetRegionGridLeftX(int32_t v) { regionPlace_.GridLeftX = v; }
    int32_t RegionColsLeftX() const { return regionPlace_.ColsLeftX; }
    void SetRegionColsLeftX(int32_t v) { regionPlace_.ColsLeftX = v; }

    // --- settings ------------------------------------------------------------------
#define SETTING(type, name, def)                                                                             \
    type name() const {                                                                                      \
        return setting_##name##_;                                                                            \
    }                                                                                                        \
    void Set##name(type value) {                                                                             \
        setting_##name##_ = std::move(value);                                                                \
    }
#include "gridlib/nodes/StoreSettings.inc"
#undef SETTING

    // --- node properties -------------------------------------------------------------
#define NODE_ACCESSORS(name)                                                                                 \
    decltype(NodeRecord::name) Node_##name(int32_t lIndex) const {                                           \
        if (lIndex < 0 || lIndex >= records_.Table.Size())                                                   \
            return {};                                                                                       \
        return records_.Table.NodeField<&NodeRecord::name>(lIndex);                                          \
    }                                                                                                        \
    void SetNode_##name(int32_t lIndex, decltype(NodeRecord::name) value) {                                  \
        WriteNodeField<&NodeRecord::name>(lIndex, std::move(value));                                         \
    }
#define NODE_RW(name) NODE_ACCESSORS(name)
#define NODE_RO(name) NODE_ACCESSORS(name)
#define NODE_INTERNAL(name) NODE_ACCESSORS(name)
#define NODE_CUSTOM(name)
#include "gridlib/nodes/NodeProperties.inc"
#undef NODE_RW
#undef NODE_RO
#undef NODE_INTERNAL
#undef NODE_CUSTOM
#undef NODE_ACCESSORS

    // Depth widened to 32 bits; the let is library-internal.
    int32_t Node_LevelBase1(int32_t lIndex) const;
    void SetNode_LevelBase1(int32_t lIndex, int32_t value);
    // The let stores the value and carries it to the descendants and ancestors.
    int32_t Node_CheckStatus(int32_t lIndex) const;
    void SetNode_CheckStatus(int32_t lIndex, int32_t value);
    // Kept as a float; the store's interface rounds it to an integer, halves to even.
    int32_t Node_SepFontSize(int32_t lIndex) const;
    void SetNode_SepFontSize(int32_t lIndex, int32_t value);
    // The float itself, as the node objects see it.
    float GetNodeSepFontSizeExact(int32_t lIndex) const;
    void SetNodeSepFontSizeExact(int32_t lIndex, float value);
    bool Node_Expanded(int32_t lIndex) const;
    void SetNode_Expanded(int32_t lIndex, bool value);
    bool Node_Selected(int32_t lIndex) const;
    void SetNode_Selected(int32_t lIndex, bool value);
    void LetNodeSelected_DontRaiseSelectedEvent(int32_t lIndex, bool lSelected,
                                                bool bDontClearMultiSelectedArea);
    int32_t Node_ChildIndex(int32_t lIndex) const {
        return GetFirstChildIndex(lIndex);
    }
    int32_t Node_RootIndex(int32_t lIndex) const {
        return GetRootIndex(lIndex);
    }
    int32_t Node_FirstSiblingIndex(int32_t lIndex) const {
        return GetFirstSiblingIndex(lIndex);
    }
    int32_t Node_LastSiblingIndex(int32_t lIndex) const {
        return GetLastSiblingIndex(lIndex);
    }
    int32_t Node_SiblingPosition(int32_t lIndex, int32_t TillRootIndex = 0) const {
        return GetSiblingPosition(lIndex, TillRootIndex);
    }

    // --- cell properties ---------------------------------------------------------------
#define CELL_ACCESSORS(name)                                                                                 \
    decltype(CellRecord::name) SubItem_##name(int32_t lRow, int32_t lCol) const {                            \
        return records_.Table.HasCell(lRow, lCol) ? records_.Table.CellField<&CellRecord::name>(lRow, lCol)  \
                                                  : decltype(CellRecord::name){};                            \
    }                                                                                                        \
    void SetSubItem_##name(int32_t lRow, int32_t lCol, decltype(CellRecord::name) value) {                   \
        if (records_.Table.HasCell(lRow, lCol))                                                              \
            records_.Table.SetCellField<&CellRecord::name>(lRow, lCol, std::move(value));                    \
    }
#define CELL_RW(name) CELL_ACCESSORS(name)
#define CELL_INTERNAL(name) CELL_ACCESSORS(name)
#include "gridlib/nodes/CellProperties.inc"
#undef CELL_RW
#undef CELL_INTERNAL
    // The texts of several cells of row lRow at once, as SetSubItem_Text of
    // each would write them: the cell of column cols[k] takes text(k), a Str.
    template <class TextOf>
    void SetSubItemTexts(int32_t lRow, std::span<const int32_t> cols, TextOf text) {
        if (!records_.Table.HasCell(lRow, 0))
            return;
        CellSlot* const cells = records_.Table.RowCells(lRow);
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (records_.Table.HasCell(lRow, cols[k]))
                cells[cols[k]].Text = text(k);
    }
#undef CELL_ACCESSORS

    // --- tree structure -------------------------------------------------------------------
    int32_t Add(int32_t Relationship = xRelationLast, int32_t RelativeIndex = 0, const Str& Key = {},
                const Str& Text = {}, const Variant& ImageIndex = int16_t{0});
    int32_t Remove(int32_t lNodeIndex);
    int32_t RemoveChildren(int32_t lNodeIndex);
    int32_t GetYoungestDescendantIndex(int32_t NodeIndex) const;
    int32_t GetFirstSiblingIndex(int32_t lNodeIndex) const;
    int32_t GetLastSiblingIndex(int32_t lNodeIndex) const;
    int32_t GetSiblingPosition(int32_t lNodeIndex, int32_t TillRootIndex = 0) const;
    Str GetSiblingPath(int32_t lNodeIndex, const Str& sPathDividerChar = u"\\",
                       int32_t TillRootIndex = 0) const;
    Str GetTextPath(int32_t lNodeIndex, const Str& sPathDividerChar) const;
    // Library-internal.
    int32_t GetFirstChildIndex(int32_t n) const;
    int32_t GetRootIndex(int32_t n) const;
    void ShiftNodeLinks(int32_t P, int32_t d);

    // --- visible rows and lookups --------------------------------------------------------
    int32_t NodeIndexFromStandingIndex(int32_t lStandingIndex) const;
    int32_t GetStandingIndexByNodeIndex(int32_t lNodeIndex) const;
    int32_t DisplayedRowsCount() const {
        return displayedRowsCount_;
    }
    void SetDisplayedRowsCount(int32_t value);
    int32_t BottomRowsCount() const {
        return bottomRowsCount_;
    }
    void SetBottomRowsCount(int32_t value);
    int32_t GetNodeIndexByNodeKey(const Str& sNodeKey, int32_t lBeginIndex = 1,
                                  bool bIncreasingDirection = true) const;
    int32_t GetNodeIndexByNodeParameter(const Str& sNodeParameter, int32_t lBeginIndex = 1,
                                        bool bIncreasingDirection = true) const;
    int32_t GetNodeIndexByNodeTagString(const Str& sNodeTagString, int32_t lBeginIndex = 1,
                                        bool bIncreasingDirection = true) const;
    int32_t GetNodeIndexByNodeTagStringSpe(const Str& sNodeTagStringSpe, int32_t lBeginIndex = 1,
                                           bool bIncreasingDirection = true) const;
    int32_t GetNodeIndexByNodeTagLongSpe(int32_t lTagLongSpe, int32_t lBeginIndex = 1,
                                         bool bIncreasingDirection = true) const;
    int32_t GetNodeIndexByNodeRowID(int32_t lRowID, int32_t lBeginIndex = 1,
                                    bool bIncreasingDirection = true) const;
    // Library-internal.
    int32_t GetStandingRowsCount() const {
        return visible_.Count;
    }
    int32_t GetStandingRowRegionKey(int32_t i) const;
    int32_t GetStandingRowOwnerIndex(int32_t i) const;
    StandingRow GetStandingRow(int32_t i) const;
    // `rows` is the list to insert (its element 0 is not used in the 1-based
    // original; here all elements go in); they become entries a+1 ...
    void InsertStandingRows(const std::vector<StandingRow>& rows, int32_t a);
    void InsertStandingRow(const StandingRow& row, int32_t a);
    void RemoveStandingRows(int32_t a, int32_t b);
    void RemoveNodeStandingRows(int32_t n);
    void GetRegionStandingRange(int32_t n, int32_t& first, int32_t& last) const;
    int32_t GetStandingIndexAboveRegion(int32_t i, int32_t o) const;
    void FitRegionStandingRows();

    // --- expansion, selection and check states ----------------------------------------
    void ExpandAll();
    void CollapseAll();
    void ExpandAllFirstLevelNodes();
    void Display(int32_t lNodeIndex);
    bool Locked() const;
    void SelectAll();
    void SetMultiSelectedArea(int32_t FromNodeIndex, int32_t ToNodeIndex);
    // Library-internal.
    void PropagateCheckStatus(int32_t n, int32_t status, bool onlyRelatives);
    void GetSubtreeStandingRange(int32_t n, int32_t& first, int32_t& last) const;

    // --- bringing nodes into view -------------------------------------------------------
    bool EnsureNodeExpanded(int32_t lNodeIndex);
    bool EnsureNodeVisible(int32_t lNodeIndex, bool bPlaceToWindowTopIfNotSubNodes);
    void GetRelativeNodeIndexsWhenEnsureVisible(int32_t lNodeIndex, int32_t& retStartIndex,
                                                int32_t& retEndIndex) const;
    // Library-internal.
    bool ScrollNodeIntoView(GridControlLink& control, int32_t n, bool reserve, bool scroll, bool placeTop);
    int32_t GetRowHeightPixels(float& factorX, float& factorY) const;
    void ExpandNodeAndAncestors(int32_t n);

    // --- columns and widths ----------------------------------------------------------------
    int32_t SplittedCols() const {
        return columns_.Splitted;
    }
    void SetSplittedCols(int32_t v) {
        columns_.Splitted = v;
    }
    int32_t SetCol(int32_t lCol, const Str& Key, const Str& Text, int32_t Width, int32_t MinWidth = 0,
                   int32_t ColType = xColTextStreamString, int32_t Alignment = xAlignLeft,
                   int32_t EditType = xEditLocked, bool ShowButton = false, bool Visible = true,
                   int32_t maxLength = 0, int32_t BackColorBK = -1,
                   bool FocusRectCornerDraggingRefused = false, bool NoVertGridLine = false,
                   int16_t WordBreak = -1);
    void RecalcLayout();
    Str GetColListTextByListIndex(int32_t lCol, int16_t iListIndex) const;
    int16_t GetColListIndexByListText(int32_t lCol, const Str& sListText) const;
    int32_t ExactWidth() const;
    int32_t WidthFitScreen() const;
    int32_t SetTreeFitableWidth(bool IncludingBottomDescription, bool bFontBold);
    int32_t SetColFitableWidth(SuperNodes* sNodes, int32_t ColIndex, bool bFontBold = false);
    int32_t ConvertAsRealColIndex(int32_t lIndex) const;
    int32_t GetColIndexByColKey(const Str& sColKey, int32_t StartColIndex = 1) const;
    int32_t GetColIndex2(const Str& ColKey, const Str& TagString, int32_t StartColIndex = 1) const;
    int32_t GetColIndexRev(const Str& ColKey) const;
    Str SubItemText(int32_t lRow, const Str& ColKey) const {
        return SubItemTextEx(lRow, ColKey);
    }
    Str SubItemTextEx(int32_t lRow, const Str& ColKey) const;
    void SetSubItemTextEx(int32_t lRow, const Str& ColKey, const Str& value);
    Str SubItemTagString(int32_t lRow, const Str& ColKey) const;
    void SetSubItemTagString(int32_t lRow, const Str& ColKey, const Str& value);
    Str SubItemFormula(int32_t lRow, const Str& ColKey) const;
    void SetSubItemFormula(int32_t lRow, const Str& ColKey, const Str& value);
    bool SubItemChecked(int32_t lRow, const Str& ColKey) const;
    void SetSubItemChecked(int32_t lRow, const Str& ColKey, bool value);
    Str SubItemText2(int32_t lRow, const Str& ColKey, const Str& TagString) const;
    void SetSubItemText2(int32_t lRow, const Str& ColKey, const Str& TagString, const Str& value);
    Str SubItemTagString2(int32_t lRow, const Str& ColKey, const Str& ColTagString) const;
    void SetSubItemTagString2(int32_t lRow, const Str& ColKey, const Str& ColTagString, const Str& value);
    Str SubItemParameter2(int32_t lRow, const Str& ColKey, const Str& TagString) const;
    void SetSubItemParameter2(int32_t lRow, const Str& ColKey, const Str& TagString, const Str& value);
    // Library-internal.
    int32_t GetLastVisibleColBeforeSplit() const;
    int32_t GetFirstVisibleColAfterSplit() const;
    int32_t GetPrevVisibleCol(int32_t n) const;
    int32_t GetNextVisibleCol(int32_t n) const;
    Str GetColKey(int32_t n) const;
    bool IsTreeColFrozen() const;
    bool IsColFrozen(int32_t n) const;
    void RecalcColsLayout();
    int32_t GetVisibleFixedColWidth() const {
        return FixedColVisible() ? FixedColWidth() : 0;
    }
    int32_t GetVisibleTreeWidth() const {
        return TreeVisible() ? TreeWidth() : 0;
    }
    int32_t GetFrozenColsWidth() const {
        return FixedColIndex() >= 0 ? columns_.FrozenWidth : 0;
    }
    // Widest text in pixels: an empty text measures as its offset alone.
    int32_t MeasureMaxTextWidth(GridControlLink& control, ControlFont font, const std::vector<Str>& texts,
                                const std::vector<int32_t>& offsets, bool bold) const;

    // --- header rows and merged ranges -------------------------------------------------
    int32_t AddHeaderRow(bool bSetDisplayedRowsCountAbout = false);
    void ClearAllHeader();
    int32_t HeaderRow_Top(int32_t lRow) const;
    int32_t HeaderRow_Height(int32_t lRow) const;
    Str HeaderCell_Text(int32_t lRow, int32_t lCol) const;
    void SetHeaderCell_Text(int32_t lRow, int32_t lCol, const Str& value);
    int32_t HeaderCell_RangeID(int32_t lRow, int32_t lCol) const;
    int32_t MergeHeader(int32_t BeginRow, int32_t BeginCol, int32_t EndRow, int32_t EndCol,
                        const Str& Text = {}, bool bFontBold = false, float sFontSize = -1);
    void ClearMergedHeader();
    void MergeAllHeaderRowByCol();
    void MergeThroughHeaderRow(int32_t lCol);
    int32_t HeaderRange_BeginRow(int32_t lIndex) const;
    int32_t HeaderRange_EndRow(int32_t lIndex) const;
    int32_t HeaderRange_BeginCol(int32_t lIndex) const;
    int32_t HeaderRange_EndCol(int32_t lIndex) const;
    int32_t HeaderRange_RangeID(int32_t lIndex) const;
    Str HeaderRange_Text(int32_t lIndex) const;
    void SetHeaderRange_Text(int32_t lIndex, const Str& value);
    bool HeaderRange_FontBold(int32_t lIndex) const;
    void SetHeaderRange_FontBold(int32_t lIndex, bool value);
    float HeaderRange_FontSize(int32_t lIndex) const;
    void SetHeaderRange_FontSize(int32_t lIndex, float value);
    int32_t MergeFixedCol(int32_t BeginRow, int32_t EndRow, const Str& Text);
    void ClearMergedFixedCol();
    int32_t FixedColRange_BeginRow(int32_t lIndex) const;
    int32_t FixedColRange_EndRow(int32_t lIndex) const;
    int32_t FixedColRange_RangeID(int32_t lIndex) const;
    Str FixedColRange_Text(int32_t lIndex) const;
    void SetFixedColRange_Text(int32_t lIndex, const Str& value);
    // Library-internal.
    void RecalcHeaderRowsLayout();
    void SetHeaderRowTop(int32_t r, int32_t v);
    void SetHeaderRowHeight(int32_t r, int32_t v);
    void SetHeaderCellRangeID(int32_t r, int32_t c, int32_t v);
    void SetHeaderRangeBeginRow(int32_t i, int32_t v);
    void SetHeaderRangeEndRow(int32_t i, int32_t v);
    void SetHeaderRangeBeginCol(int32_t i, int32_t v);
    void SetHeaderRangeEndCol(int32_t i, int32_t v);
    void SetHeaderRangeRangeID(int32_t i, int32_t v);
    void RemoveHeaderRange(int32_t i);
    void SetFixedColRangeBeginRow(int32_t i, int32_t v);
    void SetFixedColRangeEndRow(int32_t i, int32_t v);
    void SetFixedColRangeRangeID(int32_t i, int32_t v);
    // Elements 1 .. size-1 of the given table (element 0 unused).
    void SetFixedColRanges(const std::vector<FixedColRangeRecord>& table);
    void GetFixedColRanges(std::vector<FixedColRangeRecord>& table) const;

    // --- column properties ---------------------------------------------------------------
#define COL_GET(type, name)                                                                                  \
    type HeaderCol_##name(int32_t lCol) const {                                                              \
        const ColumnRecord* c = ColumnAt(lCol);                                                              \
        return c ? c->name : type{};                                                                         \
    }
#define COL_FIELD_RW(type, name)                                                                             \
    COL_GET(type, name)                                                                                      \
    void SetHeaderCol_##name(int32_t lCol, type value) {                                                     \
        if (ColumnRecord* c = ColumnAt(lCol))                                                                \
            c->name = std::move(value);                                                                      \
    }
#define COL_FIELD_RO(type, name) COL_GET(type, name)
#define COL_FIELD_PARAM(type, name) COL_FIELD_RW(type, name)
#define COL_FIELD_MAXLEN(type, name) COL_FIELD_RW(type, name)
#define COL_FIELD(type, name, access) COL_FIELD_##access(type, name)
#include "gridlib/nodes/ColumnFields.inc"
#undef COL_FIELD
#undef COL_FIELD_RO
#undef COL_FIELD_PARAM
#undef COL_FIELD_MAXLEN
#undef COL_FIELD_RW
#undef COL_GET
    // Library-internal: the layout's value, written through by column objects.
    void SetColLeft(int32_t c, int32_t v);

    // --- column insertion and deletion ------------------------------------------------------
    void AddCols(int32_t AddedCols);
    void InsertColsAfter(int32_t LocationCol, int32_t InsertedCols);
    void InsertColsBefore(int32_t LocationCol, int32_t InsertedCols);
    void DeleteCols(int32_t BeginCol, int32_t DeletedCols);

    // --- moving and sorting -------------------------------------------------------------------
    // The node's new index (MoveNodeRight: its unchanged index), 0 when nothing moved
    // or the store has no control.
    int32_t MoveNodeUp(int32_t lNodeIndex);
    int32_t MoveNodeDown(int32_t lNodeIndex);
    int32_t MoveNodeLeft(int32_t lNodeIndex);
    int32_t MoveNodeRight(int32_t lNodeIndex);
    void MoveToFirstRow();
    void MoveToLastRow();
    bool Sort(int32_t ColIndex, bool IncludingNotes, int32_t xSortStyle, bool DownSorted);
    int32_t GetDescentants(int32_t lNodeIndex) const;
    // Library-internal: runs of consecutive siblings first .. last.
    void MoveNodesUp(int32_t first, int32_t last);
    void MoveNodesDown(int32_t first, int32_t last);
    void MoveNodesRight(int32_t first, int32_t last);
    int32_t MoveNodesLeft(int32_t first, int32_t last);
    void RebuildStandingRows();
    // Library-internal: records move to the order given (order[k] = old index of
    // the record at k) under the parents given by old index; links, levels,
    // visible rows, the selection and nested owners follow. Gives what it saw
    // of the records as it wrote them, by new index. keepStanding false leaves
    // the visible rows as they stand, for a caller that makes them anew before
    // anything reads them. Its working arrays and what it gives are made in
    // `scratch` (nullptr: the heap).
    struct ReorderedNodes {
        std::pmr::vector<bool> visible;   // visible[k]: node k shows
        int32_t firstSelected = 0;        // the first node Selected, 0 for none
        std::pmr::vector<int32_t> nested; // the nodes that own a nested store, ascending
    };
    ReorderedNodes ApplyNodeOrder(std::span<const int32_t> order, std::span<const int32_t> parentOf,
                                  bool keepStanding = true, std::pmr::memory_resource* scratch = nullptr);

    // --- copying -------------------------------------------------------------------------------
    // Library-internal: whole records and tables (element 0 unused; m limits the rows copied).
    void GetNodeRecord(int32_t n, NodeRecord& record) const;
    // The node keeps its place in the tree, its display state, its nested region and remarks.
    void PutNodeRecord(const NodeRecord& record, int32_t n);
    void GetCellRecord(int32_t row, int32_t col, CellRecord& record) const;
    void PutCellRecord(const CellRecord& record, int32_t row, int32_t col);
    // Bookmarks are emptied in the copy.
    void GetNodeRecords(std::vector<NodeRecord>& table, int32_t m) const;
    void PutNodeRecords(const std::vector<NodeRecord>& table, int32_t m);
    void GetCellRecords(Table2D<CellRecord>& table, int32_t m) const;
    void PutCellRecords(const Table2D<CellRecord>& table, int32_t m);
    void GetHeaderCellRecords(Table2D<HeaderCellRecord>& table) const;
    void PutHeaderCellRecords(const Table2D<HeaderCellRecord>& table);
    void GetColumnRecords(std::vector<ColumnRecord>& table) const;
    void PutColumnRecords(const std::vector<ColumnRecord>& table);
    void GetHeaderRowRecords(std::vector<HeaderRowRecord>& table) const;
    void PutHeaderRowRecords(const std::vector<HeaderRowRecord>& table);
    void GetHeaderRangeRecords(std::vector<HeaderRangeRecord>& table) const;
    void PutHeaderRangeRecords(const std::vector<HeaderRangeRecord>& table);
    void PutFixedColRangeRecords(const std::vector<FixedColRangeRecord>& table);
    void GetBottomCellRecords(std::vector<BottomCellRecord>& table) const;
    void PutBottomCellRecords(const std::vector<BottomCellRecord>& table);
    void GetStandingRows(std::vector<StandingRow>& table, int32_t m) const;
    void PutStandingRows(const std::vector<StandingRow>& table, int32_t m);
    // Counts and growth fields; the table counts follow the tables' upper bounds.
    void PutCounters(int32_t rows, int32_t standingRows, int32_t preDefinedRows, int16_t extraNodeChunks,
                     int32_t standingChunkSize, int16_t extraStandingChunks);

    // --- bulk insertion --------------------------------------------------------------------------
    // Tree fields of the new nodes in pre-order, elements 1 .. count (element 0
    // unused); indexes are final positions. StandingNodeIndex lists the
    // positions that stand as rows.
    struct QuickAddNodesArrays {
        std::vector<int16_t> LevelBase1;
        std::vector<int32_t> ParentIndex, PreviousIndex, NextIndex, Children;
        std::vector<int16_t> SubNodesVisible;
        std::vector<int32_t> maxLength;
        std::vector<int16_t> Visible, Expanded;
        std::vector<int32_t> StandingNodeIndex;
    };
    // The first new node's position; 0 for an unknown relationship, -1 on failure.
    int32_t QuickAddNodes(int32_t Relationship, int32_t RelativeIndex, int32_t AddedNodesCount,
                          const QuickAddNodesArrays& arrays);
    void AddNodes(int32_t Relationship, int32_t RelativeIndex, const SuperNodes& sourNodes);

    // --- blank nodes appended in one step (SuperNodesBulk.cpp) ------------------------------
    // Appends `count` top-level nodes at the end, each holding exactly what
    // Add(xRelationLast) writes into a new node (no key, no text, image 0);
    // no event is raised, as none is for one. The index of the first; 0 for a
    // count below 1, -1 when memory runs out (then nothing is added).
    int32_t AppendBlankNodes(int32_t count);
    // The new nested store, owned by the control; nullptr for a store other than a main one.
    SuperNodes* AddSubNodes(int32_t lParentNodeIndex, int32_t lPreDefinedRows, int32_t lCols,
                            int32_t lDisplayedRowsCount = 10);
    Str ParentNodeText() const;

    // --- nested sub-node regions -------------------------------------------------------------
    // Only main-store nodes own regions; the stores belong to the control.
    SuperNodes* Node_AddSubNodes(int32_t lIndex, int32_t lPreDefinedRows, int32_t lCols,
                                 int32_t lDisplayedRowsCount);
    SuperNodes* Node_SubNodes(int32_t lIndex) const;
    void Node_DeleteSubNodes(int32_t lIndex);
    // Library-internal: the region's n + 2 rows in or out of the visible-row list.
    bool ShowSubNodesRegion(int32_t n);
    bool HideSubNodesRegion(int32_t n);

    // --- region scroll bars ------------------------------------------------------------------
    // Library-internal, for the control: the rectangles it assigns (client
    // pixels), painting through the control, hit tests and values from the thumb.
#define SCROLL_RECT(bar, rect, Side, side)                                                                   \
    int32_t bar##ScrollBarRect##Side() const {                                                               \
        return rect.side;                                                                                    \
    }                                                                                                        \
    void Set##bar##ScrollBarRect##Side(int32_t v) {                                                          \
        rect.side = v;                                                                                       \
    }
    SCROLL_RECT(Vert, bars_.VertRect, Left, left)
    SCROLL_RECT(Vert, bars_.VertRect, Top, top)
    SCROLL_RECT(Vert, bars_.VertRect, Right, right)
    SCROLL_RECT(Vert, bars_.VertRect, Bottom, bottom)
    SCROLL_RECT(Horz, bars_.HorzRect, Left, left)
    SCROLL_RECT(Horz, bars_.HorzRect, Top, top)
    SCROLL_RECT(Horz, bars_.HorzRect, Right, right)
    SCROLL_RECT(Horz, bars_.HorzRect, Bottom, bottom)
#undef SCROLL_RECT
    void DrawVertScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout);
    void DrawHorzScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout);
    int32_t HitTestVertScrollBar(int16_t Button, int32_t x, int32_t y) const;
    int32_t HitTestHorzScrollBar(int16_t Button, int32_t x, int32_t y) const;
    int32_t VertScrollBarHitPart() const {
        return bars_.Vert.HitPart;
    }
    void SetVertScrollBarHitPart(int32_t v) {
        bars_.Vert.HitPart = v;
    }
    int32_t HorzScrollBarHitPart() const {
        return bars_.Horz.HitPart;
    }
    void SetHorzScrollBarHitPart(int32_t v) {
        bars_.Horz.HitPart = v;
    }
    // Not clamped to 0 .. Max; a bar laid out without pixels per unit (a track
    // too short for its thumb) answers its present value.
    int32_t GetVertScrollValueByThumb() const;
    int32_t GetHorzScrollValueByThumb() const;
    int32_t GetVertScrollValueByPos(int32_t y) const;
    int32_t GetHorzScrollValueByPos(int32_t x) const;
    int32_t VertScrollThumbLength() const {
        return bars_.Vert.ThumbLength;
    }
    void SetVertScrollThumbLength(int32_t v) {
        bars_.Vert.ThumbLength = v;
    }
    int32_t HorzScrollThumbLength() const {
        return bars_.Horz.ThumbLength;
    }
    void SetHorzScrollThumbLength(int32_t v) {
        bars_.Horz.ThumbLength = v;
    }
    int32_t VertScrollThumbTop() const {
        return bars_.Vert.ThumbRect.top;
    }
    void SetVertScrollThumbTop(int32_t v) {
        bars_.Vert.ThumbRect.top = v;
    }
    int32_t VertScrollThumbBottom() const {
        return bars_.Vert.ThumbRect.bottom;
    }
    void SetVertScrollThumbBottom(int32_t v) {
        bars_.Vert.ThumbRect.bottom = v;
    }
    int32_t HorzScrollThumbLeft() const {
        return bars_.Horz.ThumbRect.left;
    }
    void SetHorzScrollThumbLeft(int32_t v) {
        bars_.Horz.ThumbRect.left = v;
    }
    int32_t HorzScrollThumbRight() const {
        return bars_.Horz.ThumbRect.right;
    }
    void SetHorzScrollThumbRight(int32_t v) {
        bars_.Horz.ThumbRect.right = v;
    }
    int32_t VertScrollBarTop() const {
        return bars_.Vert.Bounds.top;
    }
    void SetVertScrollBarTop(int32_t v) {
        bars_.Vert.Bounds.top = v;
    }
    int32_t VertScrollTrackBottom() const {
        return bars_.Vert.SecondArrowRect.top;
    }
    void SetVertScrollTrackBottom(int32_t v) {
        bars_.Vert.SecondArrowRect.top = v;
    }
    int32_t HorzScrollBarLeft() const {
        return bars_.Horz.Bounds.left;
    }
    void SetHorzScrollBarLeft(int32_t v) {
        bars_.Horz.Bounds.left = v;
    }
    int32_t HorzScrollTrackRight() const {
        return bars_.Horz.SecondArrowRect.left;
    }
    void SetHorzScrollTrackRight(int32_t v) {
        bars_.Horz.SecondArrowRect.left = v;
    }
    bool ScrollBarsHaveSpouse() const {
        return bars_.Vert.HaveSpouse || bars_.Horz.HaveSpouse;
    }
    void SetScrollBarsHaveSpouse(bool v) {
        bars_.Vert.HaveSpouse = bars_.Horz.HaveSpouse = v;
    }
    // The rectangles of the store's own header remarks, as last drawn.
    Str FormattedRemarksRects() const {
        return formattedRemarksRects_;
    }
    void SetFormattedRemarksRects(Str v) {
        formattedRemarksRects_ = std::move(v);
    }
    ScrollBarState& VertScrollBar() {
        return bars_.Vert;
    }
    ScrollBarState& HorzScrollBar() {
        return bars_.Horz;
    }

    // --- bottom-area cells ---------------------------------------------------------------------
    // Cells are numbered 1 .. BottomCellsCount in the order they were added.
    int32_t AddBottomCell(int32_t Left, int32_t Top, int32_t Width, int32_t Height, const Str& Text,
                          int32_t EditType, int32_t HorzAlignment, int16_t AuditNo, int32_t Style,
                          const Str& Parameter, bool Locked = false, int32_t SiblingCellIndex = 0,
                          const Str& SubTexts = {}, const Variant& SubTextsDividerSymbol = Str(u"|"),
                          bool FontUnderline = false);
    // A tab after the last cell: Left chained, Width measured from the text.
    int32_t AddBottomCellEx(const Str& Text, int32_t Style, const Str& Parameter, bool BeginGroup,
                            int16_t PopdownHandle, const Str& TipText = {});
    Variant ClearBottomCells();
#define BOTTOM_CELL(type, name)                                                                              \
    type BottomCell_##name(int32_t Index) const {                                                            \
        const BottomCellRecord* c = BottomCellAt(Index);                                                     \
        return c ? c->name : type{};                                                                         \
    }                                                                                                        \
    void SetBottomCell_##name(int32_t Index, type value) {                                                   \
        if (BottomCellRecord* c = BottomCellAt(Index))                                                       \
            c->name = std::move(value);                                                                      \
    }
    BOTTOM_CELL(Str, Text)
    BOTTOM_CELL(int32_t, Left)
    BOTTOM_CELL(int32_t, Top)
    BOTTOM_CELL(int32_t, Width)
    BOTTOM_CELL(int32_t, Height)
    BOTTOM_CELL(int32_t, HorzAlignment)
    BOTTOM_CELL(int32_t, EditType)
    BOTTOM_CELL(Str, SubTexts)
    BOTTOM_CELL(Str, SubTextsDividerSymbol)
    BOTTOM_CELL(int16_t, AuditNo)
    BOTTOM_CELL(Str, Parameter)
    BOTTOM_CELL(int32_t, Style)
    BOTTOM_CELL(bool, Locked)
    BOTTOM_CELL(int32_t, SiblingCellIndex)
    BOTTOM_CELL(Str, TipText)
    BOTTOM_CELL(bool, FontUnderline)
    BOTTOM_CELL(int16_t, PopdownHandle)
    BOTTOM_CELL(bool, Selected)
    BOTTOM_CELL(bool, BeginGroup)
#undef BOTTOM_CELL
    int32_t GetBottomCellIndexByParameter(const Str& sParameter) const;
    int32_t SelectedBottomCellIndex() const;
    void SetSelectedBottomCellIndex(int32_t value);
    Str SelectedBottomCellText() const;
    void SetSelectedBottomCellText(const Str& value);
    Str SelectedBottomCellParameter() const;
    void SetSelectedBottomCellParameter(const Str& value);
    void DeleteAllBottomCellTabs();
    void DeleteSelectedBottomCell();
    void RecalcBottomCellsTabSize();
    void AutoFitBottomText();
    // Library-internal.
    void SetSelectedBottomCell(int32_t n);

    // --- grid text ------------------------------------------------------------------------
    // Fields joined by TAB, lines by CR LF; no quoting: writers drop TABs from fields.
    void SetTextArray(int32_t lNodeIndex, const Str& value);
    void SetTextArrayEx(int32_t lNodeIndex, int32_t BeginColIndex, const Str& value);
    int32_t AddItem(const Str& sItem = {}, const Str& Key = {}, const Variant& ImageIndex = int16_t{0});
    int32_t ImportFromTextStream(const Str& sTextStream);
    Str GetHeaderColsTextArray(bool IncludingFixedCol = false) const;
    Str GetNodesRegionTextArray(int32_t fromRowIndex = 0, int32_t toRowIndex = 0,
                                bool IncludingNodesHeaderTexts = true,
                                bool AddIndentBlankCharAtNodeText = false,
                                bool IncludingOnlyVisibleNodes = false,
                                bool IncludingOnlyBottomBaseNodes = false, bool IncludingFixedCol = false,
                                bool IncludingSepNodes = true, bool SubitemFormulaFirst = false);
    // Library-internal.
    bool IsRowExported(int32_t n, bool onlyVisible, bool onlyBottom) const;
    bool TreeColumnShows() const;
    static bool TextToBoolean(const Str& text);

    // --- spreadsheet export ----------------------------------------------------------------
    // The worksheet calls that failed are counted and the first failure kept; the
    // export carries on with the next step after each.
    struct SheetExportResult {
        int32_t FailedCalls = 0;
        std::optional<base::ErrorInfo> FirstError;
        bool Ok() const { return FailedCalls == 0; }
    };
    SheetExportResult Export2ExcelWorksheet(sheet::Worksheet& Worksheet, bool IncludingHeaderTexts,
                                            bool SetNumberFormatLocalAsText, bool SetTreeTextIndent = true,
                                            bool SetTreeTextGroup = true, int32_t OffsetRow = 0,
                                            bool IncludingFixedCol = false, int32_t OffsetColumn = 0);
    SheetExportResult
    ExportVisibleNodes2ExcelWorksheet(sheet::Worksheet& Worksheet, bool IncludingHeaderTexts,
                                      bool SetNumberFormatLocalAsText, bool SetTreeTextIndent = true,
                                      bool SetTreeTextGroup = true, int32_t OffsetRow = 0,
                                      bool IncludingFixedCol = false, int32_t OffsetColumn = 0);
    SheetExportResult
    ExportVisibleBaseNodes2ExcelWorksheet(sheet::Worksheet& Worksheet, bool IncludingHeaderTexts,
                                          bool SetNumberFormatLocalAsText, bool SetTreeTextIndent = true,
                                          bool SetTreeTextGroup = true, int32_t OffsetRow = 0,
                                          bool IncludingFixedCol = false, int32_t OffsetColumn = 0);

    // --- remarks and bottom elements ---------------------------------------------------------
    // Remark lists: entries joined by "|", fields by "^"; bottom elements joined by "||", fields by "!".
    void AddNodeFormattedRemark(int32_t lNodeIndex, const Str& Remark, int16_t ShowDnArrow,
                                const Str& RemarkFlag, int16_t Enabled = 1);
    void AddSubitemFormattedRemark(int32_t lRow, int32_t lCol, const Str& Remark, const Str& RemarkFlag,
                                   int16_t Enabled = 1);
    Str GetRemarkString(int32_t lNodeIndex, const Str& RemarkFlag) const;
    void ClearNodeBottomElements(int32_t lNodeIndex);
    void AddNodeBottomElement(int32_t lNodeIndex, int32_t lLeft, int32_t lWidth, const Str& sDescription,
                              const Str& sFormattedRemarksText, int16_t iRemarkTextsAlignment);
    void SetNodeBottomComment(int32_t lNodeIndex, const Str& sComment, int32_t TopMargin = 90);
    void SetNodeForeColor(int32_t lNodeIndex, int32_t crColor);
    void SetNodeBold(int32_t lNodeIndex, bool bBold);
    void SetNodeItalic(int32_t lNodeIndex, bool bItalic);
    void SetNodeUnderline(int32_t lNodeIndex, bool bUnderline);

    // Read access to the records (null outside the table): `->` reaches the
    // core fields in place (NodeCore.h), Get<&NodeRecord::F>() any field and
    // `*` gives the whole record.
    NodeRecordRef NodeRecordAt(int32_t i) const {
        return NodeRecordRef(NodeAt(i));
    }
    const ColumnRecord* ColumnRecordAt(int32_t c) const {
        return ColumnAt(c);
    }
    // The cells of row i in place, for a reader of many cells: Get<&CellRecord::F>(c)
    // reads what SubItem_F(i, c) gives, without a copy.
    RowCellsRef CellsAt(int32_t i) const {
        return RowCellsRef(records_.Table.Block(i), records_.Table.CellCols());
    }

private:
    // Writers go through the accessors, which keep the key index in step.
    const NodeCore* NodeAt(int32_t i) const;
    NodeCore* NodeAt(int32_t i);
    const ColumnRecord* ColumnAt(int32_t c) const;
    ColumnRecord* ColumnAt(int32_t c);
    template <class F>
    void ForEachStandingRef(int32_t from, int32_t to, F&& f);
    void CompactAfter(int32_t n, int32_t last, int32_t count, GridControlLink* control);
    // The node references of the visible-row entries from .. StandingRows move by d.
    void ShiftStandingRefsFrom(int32_t from, int32_t d);
    // Expanding and collapsing whole trees: SetNode_Expanded with `near`
    // where node n's own row likely stands in the visible-row list (0:
    // unknown), giving where it stood (0: not shown or nothing changed);
    // the entry of node n, tried at `near` first; whether the list holds
    // own rows in node order, each followed by nested rows only; every node
    // expanded and shown with the list made anew in one walk.
    int32_t SetExpanded(int32_t n, bool value, int32_t near);
    int32_t StandingIndexNear(int32_t n, int32_t near) const;
    bool StandingInNodeOrder(int32_t& ownRows) const;
    void ShowAllExpanded();
    // The capacity GrowStanding(s) gives the visible-row list (growth fields updated).
    int32_t StandingCapacityFor(int32_t s);
    // True unless the control says that it holds no nested stores.
    static bool MayHaveNestedStores(GridControlLink* control) {
        return control && control->SubNodesRegionsCount() != 0;
    }
    void MakeRoom(int32_t P, const Str& key, const Str& text, const Variant& image);
    // Nodes P on moved d indexes with their blocks (their records' links
    // follow by themselves): what names them by index outside the records,
    // the selection and the nested stores' owners, moves with them.
    void NodesMovedBy(int32_t P, int32_t d);
    void VisibleRowsAfterNextOrChild(int32_t P, int32_t sBefore);
    SuperNodes* SubNodesStore(int32_t n) const;
    // The plain let of a node field; SubNodesVisible shows or hides the region.
    template <auto Field>
    static constexpr bool IsSubNodesVisibleField() {
        if constexpr (std::is_same_v<decltype(Field), bool NodeRecord::*>)
            return Field == &NodeRecord::SubNodesVisible;
        else
            return false;
    }
    template <auto Field, class T>
    void WriteNodeField(int32_t lIndex, T value) {
        if constexpr (IsSubNodesVisibleField<Field>()) {
            LetSubNodesVisible(lIndex, value);
        } else if (lIndex >= 0 && lIndex < records_.Table.Size()) {
            records_.Table.SetNodeField<Field>(lIndex, std::move(value));
            NodeFieldWritten(Field, lIndex);
        }
    }
    void LetSubNodesVisible(int32_t n, bool value);
    template <class T>
    void NodeFieldWritten(T NodeRecord::*field, int32_t n) {
        if constexpr (std::is_same_v<T, Str>) {
            if (field == &NodeRecord::Key)
                KeyWritten(n);
        }
    }
    std::shared_ptr<GridControlLink> Control() const {
        return control_.lock();
    }
    bool IsNode(int32_t i) const {
        return i >= 1 && i <= records_.Count;
    }
    std::shared_ptr<SuperNode> MakeNodeObject(int32_t n) const;
    void GrowNodes(int32_t r);
    void GrowStanding(int32_t s);
    // The key lookup follows the records: KeyWritten after the key of node n
    // (or the whole record) was written, KeysRewritten after records were
    // written wholesale.
    void KeyWritten(int32_t n);
    void KeysRewritten();
    bool KeyListsUsable() const;
    void ListKey(int32_t n) const;
    void BuildKeyLists() const;
    void SetNodeBlank(int32_t p);
    void RemoveNestedRegions(GridControlLink& control, int32_t from, int32_t to, bool& selectionLost);
    void SelectAfterRemoval(int32_t newSelected);
    void ApplyActiveCell(GridControlLink& control, int32_t n);
    int32_t FindNodeLinear(int32_t lBeginIndex, bool up,
                           const std::function<bool(const NodeCore&)>& match) const;
    HeaderCellRecord* HeaderCellAt(int32_t r, int32_t c) {
        return header_.Cells.At(r, c);
    }
    const HeaderCellRecord* HeaderCellAt(int32_t r, int32_t c) const {
        return header_.Cells.At(r, c);
    }
    HeaderRangeRecord* RangeAt(int32_t i);
    const HeaderRangeRecord* RangeAt(int32_t i) const;
    FixedColRangeRecord* FixedRangeAt(int32_t i);
    const FixedColRangeRecord* FixedRangeAt(int32_t i) const;
    void MarkRangeCells(int32_t i);
    std::vector<int32_t> ShiftRangesForInsert(int32_t L, int32_t n);
    void RebuildColumns(int32_t newCols, const std::function<int32_t(int32_t)>& oldColOf);

    // bottom cells
    BottomCellRecord* BottomCellAt(int32_t i);
    const BottomCellRecord* BottomCellAt(int32_t i) const;
    int32_t TabWidthTwips(const Str& text, int32_t extraPixels) const;

    // moves
    int32_t IndentTwips(GridControlLink& control) const;
    void ShiftNestedRegions(GridControlLink& control, int32_t from, int32_t to, int32_t dx);
    void ReselectAfterRunMove(int32_t oldSelected, int32_t from, int32_t to);
    void TakeVisibilityFromPlace(int32_t from, int32_t to);
    int32_t FirstStandingAtOrAfter(int32_t node) const;
    // Appends the sorted order of the level below `parent` (with the levels
    // below it) to `order` and the parent of each node it reaches to
    // parentOf; whether the level has a node that is not fixed. Its working
    // arrays are made where `order`'s are.
    bool SortLevel(int32_t parent, int32_t col, bool notes, int32_t style, bool down,
                   std::pmr::vector<int32_t>& order, std::pmr::vector<int32_t>& parentOf);
    // As RebuildStandingRows, from what a reordering saw of the nodes when
    // `seen` (the nodes unchanged since).
    void RebuildStandingRows(const ReorderedNodes* seen);

    // grid text and export
    Str HeaderTextForExport(int32_t r, int32_t j) const;
    Str CellValueText(GridControlLink& control, int32_t n, int32_t j, bool formulaFirst);
    Str GetNodesRowsTextArray(int32_t from, int32_t to, bool indent, bool onlyVisible, bool onlyBottom,
                              bool fixed, bool sepNodes, bool formulaFirst);
    SheetExportResult ExportWorker(sheet::Worksheet& ws, bool header, bool asText, bool indent, bool group,
                                   int32_t offsetRow, bool includingFixed, int32_t offsetColumn,
                                   bool onlyVisible, bool onlyBottom);

    // The store's state, one struct per concern (SuperNodesState.h).
    StoreRecordsState records_;
    StoreColumnsState columns_;
    StoreHeaderState header_;
    StoreBottomCellsState bottom_;
    StoreVisibleRowsState visible_;

    // The region's row budget, apart from the list it sizes: the rows it shows and its
    // bottom rows (SuperNodesStanding.cpp; reset in SuperNodes.cpp).
    int32_t bottomRowsCount_ = 1;
    int32_t displayedRowsCount_ = 0;

    StoreSelectionState selection_;
    std::weak_ptr<GridControlLink> control_;
    int32_t rowHeight_ = 0;
    StoreRegionPlaceState regionPlace_;
    StoreRegionBarsState bars_;
    Str formattedRemarksRects_;
    // Made at the first lookup, kept up to date by the key writes (SuperNodesStanding.cpp).
    mutable StoreKeyLists keys_;

#define SETTING(type, name, def) type setting_##name##_ = def;
#include "gridlib/nodes/StoreSettings.inc"
#undef SETTING

    std::shared_ptr<SuperNodes* const> anchor_;
};

// Calls f with the node number of each entry from .. to of the visible-row
// list: an own row's node, a nested row's owner.
template <class F>
void SuperNodes::ForEachStandingRef(int32_t from, int32_t to, F&& f) {
    if (from < 1)
        from = 1;
    if (to > visible_.Count)
        to = visible_.Count;
    for (int32_t e = from; e <= to; ++e) {
        StandingRow& s = visible_.List[e];
        f(s.RegionKey == 0 ? s.Row : s.OwnerNodeIndex);
    }
}

} // namespace tavorin
