// Node and cell objects handed out by a store (SuperNode, SubItem).
//
// Each object is a snapshot of one record with a weak link back to its store,
// built anew on every get of `Nodes`, `SubItems` or the selected node. A get
// reads the copy; a let stores the copy and, while the store lives, sets the
// store's indexed property of the same name for the object's node or cell,
// with every effect that property has (expanding, selecting with events,
// propagating check states). The copy is never refreshed from the store. The
// navigation members and a few others ask the store at the moment of the call
// and answer 0, no object, False or empty text once the store has ended.
#pragma once

#include <cstdint>
#include <memory>

#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/StoreRef.h"
#include "gridlib/nodes/Variant.h"

namespace tavorin {

class GridControlLink;
class SubItem;

class SuperNode {
public:
    SuperNode(NodeRecord record, StoreRef store, int32_t keyIndex, int32_t index,
              std::weak_ptr<GridControlLink> control = {})
        : record_(std::move(record)), store_(std::move(store)), control_(std::move(control)),
          keyIndex_(keyIndex), index_(index) {}

    // KeyIndex of the store the node belongs to.
    int32_t ParentNodesKeyIndex() const { return keyIndex_; }
    int32_t Index() const { return index_; }
    const NodeRecord& Record() const { return record_; }

#define NOBJ(name)                                                                                           \
    decltype(NodeRecord::name) name() const {                                                                \
        return record_.name;                                                                                 \
    }                                                                                                        \
    void Set##name(decltype(NodeRecord::name) value);
#include "gridlib/nodes/NodeObjectProperties.inc"
#undef NOBJ
    int16_t LevelBase1() const {
        return record_.LevelBase1;
    }
    int32_t maxLength() const {
        return record_.MaxLength;
    }
    void SetmaxLength(int32_t value);
    int32_t keyID() const {
        return record_.KeyID;
    }
    void SetkeyID(int32_t value);
    // The copy keeps the float; the store gets it rounded, halves to even.
    float SepFontSize() const {
        return record_.SepFontSize;
    }
    void SetSepFontSize(float value);

    // --- cells and nested region -------------------------------------------------------
    // A number (or a text that reads as one) is a column index, rounded halves
    // to even; any other text is a column key, matched exactly.
    std::shared_ptr<SubItem> SubItems(const Variant& vIndex) const;
    // The nested store of the node as the object knows it (its copied key index).
    SuperNodes* subNodes() const;
    // Hides the region when shown, unregisters it and clears the key index.
    bool DeleteSubNodes();
    SuperNodes* AddSubNodes(int32_t lPreDefinedRows, int32_t lCols, int32_t lDisplayedRowsCount);

    // --- computed from the store ----------------------------------------------------
    int32_t YoungestDescendantIndex() const;
    std::shared_ptr<SuperNode> Child() const;
    int32_t ChildIndex() const;
    std::shared_ptr<SuperNode> Root() const;
    int32_t RootIndex() const;
    std::shared_ptr<SuperNode> NextNode() const;
    int32_t LastSiblingIndex() const;
    std::shared_ptr<SuperNode> LastSibling() const;
    std::shared_ptr<SuperNode> PreviousNode() const;
    int32_t FirstSiblingIndex() const;
    std::shared_ptr<SuperNode> FirstSibling() const;
    std::shared_ptr<SuperNode> Parent() const;
    bool EnsureVisible(bool bPlaceToWindowTopIfNotSubNodes);
    // Always the empty variant, also when the store expanded the ancestors.
    Variant EnsureExpanded();
    void SetTextArray(const Str& value);
    Str TextPath(const Str& sPathDividerChar) const;

    // --- library-internal ---------------------------------------------------------------
    // The store, or nullptr once it has ended (or while unbound).
    SuperNodes* ParentNodes() const {
        return store_.Get();
    }
    SuperNodes* GetNodes() const {
        return store_.Get();
    }
    // The control that owned the store when the object was handed out.
    std::shared_ptr<GridControlLink> ParentControl() const {
        return control_.lock();
    }
    void SetLevelBase1(int16_t value);
    void SetIndex(int32_t index) {
        index_ = index;
    }
    void LetSubNodesKeyIndex_DontUpdateNodes(int32_t value) {
        record_.SubNodesKeyIndex = value;
    }
    void LetExpanded_DontUpdateNodes(bool value) {
        record_.Expanded = value;
    }
    void LetSelected_DontUpdateNodes(bool value) {
        record_.Selected = value;
    }

private:
    std::shared_ptr<SuperNode> NodeAtIndex(int32_t n) const;

    NodeRecord record_;
    StoreRef store_;
    std::weak_ptr<GridControlLink> control_;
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

#define CELL_RW(name)                                                                                        \
    decltype(CellRecord::name) name() const {                                                                \
        return record_.name;                                                                                 \
    }                                                                                                        \
    void Set##name(decltype(CellRecord::name) value);
#define CELL_INTERNAL(name) CELL_RW(name)
#include "gridlib/nodes/CellProperties.inc"
#undef CELL_RW
#undef CELL_INTERNAL
    // The object's spelling of SubItem_AlignMent.
    int32_t Alignment() const {
        return record_.AlignMent;
    }
    void SetAlignment(int32_t value) {
        SetAlignMent(value);
    }

    SuperNodes* ParentNodes() const {
        return store_.Get();
    }
    SuperNodes* GetNodes() const {
        return store_.Get();
    }

private:
    CellRecord record_;
    StoreRef store_;
    int32_t row_;
    int32_t col_;
};

} // namespace tavorin
