// Node and cell objects handed out by a store: snapshots of one record with a
// weak link back to their store, built anew on every get.
//
// This is the part the store itself needs (its selected node, the node passed
// with the selection events, `Nodes` and `SubItems`): the snapshot, the
// locating numbers and the link. The properties that write through to the
// store belong to the node and cell object classes built on top of these.
#pragma once

#include <cstdint>
#include <memory>

#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/StoreRef.h"

namespace tavorin {

class SuperNode {
public:
    SuperNode(NodeRecord record, StoreRef store, int32_t keyIndex, int32_t index)
        : record_(std::move(record)), store_(std::move(store)), keyIndex_(keyIndex), index_(index) {}

    int32_t Index() const { return index_; }
    // KeyIndex of the store the node belongs to.
    int32_t ParentNodesKeyIndex() const { return keyIndex_; }
    const NodeRecord& Record() const { return record_; }
    const Str& Key() const { return record_.Key; }
    const Str& Text() const { return record_.Text; }
    // The store, or nullptr once it has ended.
    SuperNodes* ParentNodes() const { return store_.Get(); }

    // Library-internal: the store renumbers its selected node's object.
    void SetIndex(int32_t index) { index_ = index; }

private:
    NodeRecord record_;
    StoreRef store_;
    int32_t keyIndex_;
    int32_t index_;
};

class SubItem {
public:
    SubItem(CellRecord record, StoreRef store, int32_t row, int32_t col)
        : record_(std::move(record)), store_(std::move(store)), row_(row), col_(col) {}

    int32_t Row() const { return row_; }
    int32_t Col() const { return col_; }
    const CellRecord& Record() const { return record_; }
    const Str& Text() const { return record_.Text; }
    SuperNodes* ParentNodes() const { return store_.Get(); }

private:
    CellRecord record_;
    StoreRef store_;
    int32_t row_;
    int32_t col_;
};

} // namespace tavorin
