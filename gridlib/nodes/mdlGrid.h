// mdlGrid: copies between node stores.
//
// The whole-store copy, and reading one node or one cell of a store field by
// field into a record (which the bulk insertion uses to append the nodes of
// another store). Writing a whole record over a node or a cell is the store's
// own PutNodeRecord and PutCellRecord.
#pragma once

#include <cstdint>

#include "gridlib/nodes/Records.h"

namespace tavorin {
class SuperNodes;
}

namespace tavorin::mdlGrid {

// The destination becomes an independent store with the source's nodes, cells,
// columns, header, merged ranges, bottom cells, visible rows and settings. It
// keeps its own control link, key index, owner and region geometry; the
// source's nested regions are not carried over (the nodes no longer name
// regions, and the visible-row list holds the own rows only).
void CopySuperNodes(const SuperNodes& source, SuperNodes& destination);

// Every field but the tree and display fields (LevelBase1, Visible, Expanded,
// Selected, ParentIndex, PreviousIndex, NextIndex, Children, SubNodesVisible),
// MaxLength, BottomElements and SortFixed, which keep the record's values.
void ReadNodeRecord(const SuperNodes& source, int32_t j, NodeRecord& record);
// Every field of the cell.
void ReadCellRecord(const SuperNodes& source, int32_t j, int32_t k, CellRecord& record);

} // namespace tavorin::mdlGrid
