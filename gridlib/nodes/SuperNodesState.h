// SuperNodesState: the private state of a node store (SuperNodes), one struct
// per concern.
//
// A store holds one member of each, laid out in place, so that the paths that
// read records, cells and visible rows reach them without an indirection.
// Each struct's comment names the files that write it. The region's row
// budget, the control link, the row height and the settings stay plain
// members of the store.
//
// Sections: the node records; the columns; the header; the bottom cells; the
// visible-row list; the selection; the nested region's place; the region's
// own scroll bars; the key lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gridlib/nodes/KeyIndex.h"
#include "gridlib/nodes/NodeTable.h"
#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/ScrollBarState.h"
#include "gridlib/nodes/StandingList.h"
#include "gridlib/nodes/Table2D.h"

namespace tavorin {

// The node records with the cells of their rows, nodes 1 .. Count; the table grows by
// whole chunks of PreDefinedRows (SuperNodes.cpp, SuperNodesTree.cpp, SuperNodesBulk.cpp).
struct StoreRecordsState {
    // Reach a record through Table[i] after an insertion, removal or move, not through a
    // reference taken before it: the record's links follow the nodes they name when it is
    // next reached.
    NodeTable Table;
    int32_t Count = 0;
    int32_t PreDefinedRows = 0;
    int16_t ExtraChunks = 0;
};

// The columns: their records 0 .. Count (0 the tree column's), how many stand left of
// the split and the frozen columns' width as the layout last found it
// (SuperNodesColumns.cpp and the column setters of SuperNodes.h; made and emptied in
// SuperNodes.cpp, put whole by SuperNodesCopy.cpp).
struct StoreColumnsState {
    std::vector<ColumnRecord> Records;
    int32_t Count = 0;
    int32_t Splitted = 0;
    int32_t FrozenWidth = 0;
};

// The header: its rows 1 .. RowsCount, their cells by row and column, the merged
// header ranges and the merged ranges of the fixed column, each list from element 1
// (SuperNodesHeader.cpp; made in SuperNodes.cpp, put whole by SuperNodesCopy.cpp;
// SuperNodesColumns.cpp writes a column's header cells and moves the cells and
// ranges with inserted and deleted columns).
struct StoreHeaderState {
    std::vector<HeaderRowRecord> Rows;
    Table2D<HeaderCellRecord> Cells;
    std::vector<HeaderRangeRecord> Ranges;
    std::vector<FixedColRangeRecord> FixedColRanges;
    int32_t RowsCount = 1;
    int32_t RangesCount = 0;
    int32_t FixedColRangesCount = 0;
};

// The bottom-area cells 1 .. Count in the order they were added (SuperNodesBottom.cpp;
// made in SuperNodes.cpp, put whole by SuperNodesCopy.cpp).
struct StoreBottomCellsState {
    std::vector<BottomCellRecord> Cells;
    int32_t Count = 0;
};

// The visible-row list: what the region shows row by row, own rows and the rows of nested
// stores, in entries 1 .. Count; it grows by whole chunks (SuperNodesStanding.cpp,
// SuperNodesSelection.cpp).
struct StoreVisibleRowsState {
    StandingList List;
    int32_t Count = 0;
    int32_t ChunkSize = 0;
    int16_t ExtraChunks = 0;
};

// The selected node: its number (0: none) and the object handed out for it (SuperNodes.cpp,
// SuperNodesMove.cpp, SuperNodesTree.cpp).
struct StoreSelectionState {
    int32_t NodeIndex = 0;
    std::shared_ptr<SuperNode> Node;
};

// Where a nested store's region stands inside the main region (twips): its origin,
// moved with its owner row and by a sideways drag, and the anchor, grid and column
// lefts the control last placed it at (through the accessors: SubNodesRegions.cpp,
// SuperNodesMove.cpp, and in the control RamoraRegionMethods.cpp, RamoraMouseUp.cpp,
// RamoraPainterNodes.cpp).
struct StoreRegionPlaceState {
    int32_t OriginX = 0;
    int32_t AnchorX = 0;
    int32_t GridLeftX = 0;
    int32_t ColsLeftX = 0;
};

// The region's own scroll bars and the rectangles the control assigns them (client
// pixels) (SuperNodesScroll.cpp and the control, through the accessors).
struct StoreRegionBarsState {
    ScrollBarState Vert = [] {
        ScrollBarState b;
        b.Vertical = true;
        b.SmallChange = 1;
        return b;
    }();
    ScrollBarState Horz = [] {
        ScrollBarState b;
        b.SmallChange = 10;
        return b;
    }();
    RECT VertRect{};
    RECT HorzRect{};
};

// The key lookup: the node blocks listed under each key, matched without
// regard to letter case, made at the first lookup and kept up to date
// from then on. Keys are hashed and compared folded letter by letter,
// without upper-cased copies; a key's first block is held in place, only
// further blocks under the same key take a vector. Blocks keep their
// address when nodes move, so only key writes change the lists; the table
// gives a block's index. A list may still name blocks
// that no longer stand among the nodes or no longer carry its key (stale
// entries); a lookup passes over them, and the lists are made anew once
// the stale entries outnumber the nodes.
struct StoreKeyLists {
    bool Built = false;
    uint64_t Generation = 0; // of the node table when built
    uint64_t Round = 0;      // counts the builds
    int64_t Stale = 0;
    tavorin::KeyIndex Lists;
};

} // namespace tavorin
