// Creation, initialisation, growth and clearing of a store, its selected node
// without events, the wrapper getters and the node properties that convert.
#include "gridlib/nodes/SuperNodes.h"

#include <cmath>

#include "gridlib/nodes/Blocks.h"
#include "gridlib/nodes/HeaderObjects.h"
#include "platform/base/Numbers.h"

namespace tavorin {

// The anchor holds this object's address, which stays right because the store cannot be copied. It
// dies with the store, and from then on each StoreRef resolves to nullptr. Tables are numbered
// from 1 with element 0 as a spare, so a size of 1 means empty, while the header starts with one
// real row.
SuperNodes::SuperNodes() : anchor_(std::make_shared<SuperNodes* const>(this)) {
    header_.Rows.resize(2);
    header_.Rows[1].Top = 0;
    header_.Rows[1].Height = 270;
    header_.Ranges.resize(1);
    columns_.Records.resize(1);
    header_.FixedColRanges.resize(1);
    bottom_.Cells.resize(1);
    records_.Table.Reset(1, 0);
    visible_.List.Reset(1);
}

SuperNodes::~SuperNodes() = default;

// The bound is the table size, not Count: element 0 and the reserved records above Count can be
// reached too.
const NodeCore* SuperNodes::NodeAt(int32_t i) const {
    return i >= 0 && i < records_.Table.Size() ? &records_.Table[i] : nullptr;
}
NodeCore* SuperNodes::NodeAt(int32_t i) {
    return i >= 0 && i < records_.Table.Size() ? &records_.Table[i] : nullptr;
}
const ColumnRecord* SuperNodes::ColumnAt(int32_t c) const {
    return c >= 0 && c < static_cast<int32_t>(columns_.Records.size()) ? &columns_.Records[c] : nullptr;
}
ColumnRecord* SuperNodes::ColumnAt(int32_t c) {
    return c >= 0 && c < static_cast<int32_t>(columns_.Records.size()) ? &columns_.Records[c] : nullptr;
}

// Sets the store back to no nodes with lCols blank columns and one header row. A negative row
// count is kept in PreDefinedRows but reserves nothing; GrowNodes takes a value below 1 to mean
// growth to the exact size.
bool SuperNodes::Initialize(int32_t lPreDefinedRows, int32_t lCols, int32_t lDisplayedRowsCount) {
    if (lCols < 0)
        lCols = 0;
    int32_t chunk = lPreDefinedRows < 0 ? 0 : lPreDefinedRows;
    try {
        header_.RowsCount = 1;
        bottomRowsCount_ = 1;
        header_.Rows.assign(2, HeaderRowRecord{});
        // A store that was given no row height falls back to 270 twips; nested stores normally
        // receive theirs from SubNodesRegions::Add.
        if (rowHeight_ == 0)
            rowHeight_ = 270;
        header_.Rows[1].Top = 0;
        // Key 0 is the main store, whose header layout is computed; a nested store takes the row
        // height for its header instead.
        if (KeyIndex() != 0) {
            header_.Rows[1].Height = rowHeight_;
            SetAllHeaderRowsHeight(rowHeight_);
        } else {
            RecalcHeaderRowsLayout();
        }
        header_.RangesCount = 0;
        header_.FixedColRangesCount = 0;
        header_.Ranges.assign(1, HeaderRangeRecord{});
        header_.FixedColRanges.assign(1, FixedColRangeRecord{});

        records_.PreDefinedRows = lPreDefinedRows;
        records_.ExtraChunks = 0;
        visible_.ChunkSize = lPreDefinedRows;
        visible_.ExtraChunks = 0;
        columns_.Count = lCols;
        records_.Count = 0;
        selection_.NodeIndex = 0;
        visible_.Count = 0;
        KeysRewritten();

        // One extra element each way for the unused index 0: 100 rows and 5 columns make 101
        // records of 6 cells.
        records_.Table.Reset(chunk + 1, lCols + 1);
        visible_.List.Reset(chunk + 1);

        // Only a store that has a selected node object touches the control here, so initialising a
        // new nested store leaves the control's selection alone.
        if (selection_.Node) {
            if (auto control = Control()) {
                if (KeyIndex() >= 0) {
                    if (KeyIndex() == 0)
                        control->ClearSubNodesRegions();
                    int32_t zero = 0;
                    control->ClearMultiSelectedArea(zero);
                    control->SetSelectedNode(nullptr);
                }
            }
        }
        selection_.Node.reset();

        header_.Cells.Reset(2, lCols + 1);
        columns_.Records.assign(static_cast<std::size_t>(lCols) + 1, ColumnRecord{});

        SetDisplayedRowsCount(lDisplayedRowsCount);

        SetBottomAreaCellsRowsCount(1);
        bottom_.Count = 0;
        bottom_.Cells.assign(1, BottomCellRecord{});
        return true;
    } catch (const std::bad_alloc&) {
        // The counts are already reset when an allocation fails, so false does not mean that the
        // earlier content is still there.
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// n must exceed the planned rows and both used counts, so the resized tables still cover the
// entries in use.
bool SuperNodes::EnlargePredefinedRows(int32_t n) {
    if (n <= records_.PreDefinedRows || n <= records_.Count || n <= visible_.Count)
        return false;
    // The growth fields change only after both tables were resized, so a failure leaves them as
    // they were.
    try {
        records_.Table.Resize(n + 1);
        visible_.List.Resize(n + 1);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // The whole size becomes one chunk. With chunks of 100 and 2 extra, n = 500 gives a chunk of
    // 500 and no extras, and node 501 then grows the table to 1000.
    records_.ExtraChunks = 0;
    records_.PreDefinedRows = n;
    visible_.ChunkSize = n;
    visible_.ExtraChunks = 0;
    return true;
}

// Drops the nodes but keeps the columns, header and planned sizes. Sort marks go too, since no
// rows are left for them to describe. A store without a control stops there, apart from its own
// selection.
void SuperNodes::Clear() {
    records_.Count = 0;
    selection_.NodeIndex = 0;
    visible_.Count = 0;
    records_.ExtraChunks = 0;
    visible_.ExtraChunks = 0;
    KeysRewritten();
    int32_t chunk = records_.PreDefinedRows < 0 ? 0 : records_.PreDefinedRows;
    int32_t schunk = visible_.ChunkSize < 0 ? 0 : visible_.ChunkSize;
    records_.Table.Reset(chunk + 1, columns_.Count + 1);
    visible_.List.Reset(schunk + 1);
    for (auto& c : columns_.Records)
        c.Sorted = 0;

    if (auto control = Control()) {
        int32_t key = KeyIndex();
        control->ClearMultiSelectedArea(key);
        if (KeyIndex() != 0) {
            auto sel = control->SelectedNode();
            // A nested store clears the control's selected node only if that node belongs to it;
            // the selection may lie in another region.
            if (sel && KeyIndex() > 0 && sel->ParentNodesKeyIndex() == KeyIndex())
                control->SetSelectedNode(nullptr);
        } else {
            bool extract = false;
            control->FindText(u"", extract);
            // Nested regions belong to nodes of the main store, so they cannot outlast its
            // records.
            control->ClearSubNodesRegions();
            control->SetSelectedNode(nullptr);
            if (Blocks* blocks = control->GetBlocks())
                blocks->Clear();
        }
    }
    selection_.Node.reset();
}

// Makes room for node r in whole chunks. With PreDefinedRows 100 and r = 250, ExtraChunks rises
// from 0 to 2 and the capacity becomes 300.
void SuperNodes::GrowNodes(int32_t r) {
    int32_t capacity;
    if (records_.PreDefinedRows < 1) {
        capacity = r;
    } else {
        // Multiplied in 64 bits so that the comparison with r cannot overflow.
        int64_t product = static_cast<int64_t>(records_.ExtraChunks + 1) * records_.PreDefinedRows;
        // Both tests are needed: the product is what the growth fields promise, NodeCapacity what
        // the table really holds.
        if (r <= product && r <= NodeCapacity())
            return;
        while (static_cast<int64_t>(records_.ExtraChunks + 1) * records_.PreDefinedRows < r)
            ++records_.ExtraChunks;
        capacity = (records_.ExtraChunks + 1) * records_.PreDefinedRows;
    }
    if (capacity > NodeCapacity()) {
        records_.Table.Resize(capacity + 1);
        // Room in the visible-row list for every node to be shown.
        visible_.List.Reserve(capacity + 1);
    }
}

void SuperNodes::GrowStanding(int32_t s) {
    const int32_t capacity = StandingCapacityFor(s);
    // Without a chunk size the answer is s itself, which may be below the present capacity; this
    // test keeps the list from shrinking.
    if (capacity > StandingCapacity())
        visible_.List.Resize(capacity + 1);
}

// Besides answering, this advances ExtraChunks, so the caller must go on to resize the list. With
// a chunk of 50 and a capacity of 50, s = 120 gives 2 extra chunks and 150.
int32_t SuperNodes::StandingCapacityFor(int32_t s) {
    if (visible_.ChunkSize < 1)
        return s;
    if (s <= StandingCapacity())
        return StandingCapacity();
    while (static_cast<int64_t>(visible_.ExtraChunks + 1) * visible_.ChunkSize < s)
        ++visible_.ExtraChunks;
    return (visible_.ExtraChunks + 1) * visible_.ChunkSize;
}

// The object gets a copy of the record together with the store link and index n.
std::shared_ptr<SuperNode> SuperNodes::MakeNodeObject(int32_t n) const {
    return std::make_shared<SuperNode>(records_.Table.Copy(n), Ref(), KeyIndex(), n, control_);
}

// Moves the selection within this store without telling the control. An n outside 1 .. Count is
// still stored as the index, but marks no node and leaves no node object.
void SuperNodes::SetSelectedNodeIndex(int32_t n) {
    selection_.Node.reset();
    // The old index is checked again because nodes may have been removed since it was set.
    if (selection_.NodeIndex >= 1 && selection_.NodeIndex <= records_.Count)
        records_.Table[selection_.NodeIndex].Selected = false;
    selection_.NodeIndex = n;
    if (n >= 1 && n <= records_.Count) {
        // Set before the object is made, so that its copy of the record shows the node as
        // selected.
        records_.Table[n].Selected = true;
        selection_.Node = MakeNodeObject(n);
    }
}

void SuperNodes::ClearSelectedNode() {
    selection_.Node.reset();
    if (selection_.NodeIndex >= 1 && selection_.NodeIndex <= records_.Count)
        records_.Table[selection_.NodeIndex].Selected = false;
    SetSelectedNodeIndex(0);
}

// Bounded by Count, unlike the Node_ getters, so reserved records never get an object.
std::shared_ptr<SuperNode> SuperNodes::Nodes(int32_t lIndex) const {
    if (lIndex < 1 || lIndex > records_.Count)
        return nullptr;
    return MakeNodeObject(lIndex);
}

std::shared_ptr<SubItem> SuperNodes::SubItems(int32_t lRow, int32_t lCol) const {
    if (lRow < 1 || lRow > records_.Count || lCol < 1 || lCol > columns_.Count)
        return nullptr;
    if (!records_.Table.HasCell(lRow, lCol))
        return nullptr;
    return std::make_shared<SubItem>(records_.Table.CellCopy(lRow, lCol), Ref(), lRow, lCol);
}

// --- node properties that convert -----------------------------------------------------

int32_t SuperNodes::Node_LevelBase1(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r ? r->LevelBase1 : 0;
}
void SuperNodes::SetNode_LevelBase1(int32_t lIndex, int32_t value) {
    // Kept in 16 bits, so a level must not exceed 32767.
    if (NodeCore* r = NodeAt(lIndex))
        r->LevelBase1 = static_cast<int16_t>(value);
}

int32_t SuperNodes::Node_CheckStatus(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r ? r->CheckStatus : 0;
}
void SuperNodes::SetNode_CheckStatus(int32_t lIndex, int32_t value) {
    NodeCore* r = NodeAt(lIndex);
    if (!r)
        return;
    // The node's own status is written before the change is carried to its relatives.
    r->CheckStatus = value;
    PropagateCheckStatus(lIndex, value, false);
}

// Halves go to the even number: 10.5 reads as 10 and 11.5 as 12.
int32_t SuperNodes::Node_SepFontSize(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r ? base::CLng(r->Get<&NodeRecord::SepFontSize>()) : 0;
}
// Writing back a size read through the rounded getter loses the fraction: 10.5 would become 10.
// Use the Exact pair to keep it.
void SuperNodes::SetNode_SepFontSize(int32_t lIndex, int32_t value) {
    if (NodeAt(lIndex))
        records_.Table.SetNodeField<&NodeRecord::SepFontSize>(lIndex, static_cast<float>(value));
}
float SuperNodes::GetNodeSepFontSizeExact(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r ? r->Get<&NodeRecord::SepFontSize>() : 0.0f;
}
void SuperNodes::SetNodeSepFontSizeExact(int32_t lIndex, float value) {
    if (NodeAt(lIndex))
        records_.Table.SetNodeField<&NodeRecord::SepFontSize>(lIndex, value);
}

bool SuperNodes::Node_Expanded(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r && r->Expanded;
}
// Reads the flag in the record, which SetSelectedNodeIndex moves along with the selected index.
bool SuperNodes::Node_Selected(int32_t lIndex) const {
    const NodeCore* r = NodeAt(lIndex);
    return r && r->Selected;
}

} // namespace tavorin
