// The write-through lets and the computed members of node and cell objects.
#include "gridlib/nodes/NodeWrappers.h"

#include <cmath>
#include <optional>

#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Numbers.h"

namespace tavorin {

// The copy is assigned before the store call because that call moves `value` away; in the other
// order a text field could leave the record with an emptied string.
#define NOBJ(name)                                                                                           \
    void SuperNode::Set##name(decltype(NodeRecord::name) value) {                                            \
        record_.name = value;                                                                                \
        if (SuperNodes* s = store_.Get())                                                                    \
            s->SetNode_##name(index_, std::move(value));                                                     \
    }
#include "gridlib/nodes/NodeObjectProperties.inc"
#undef NOBJ

// Written out because the object's name and the record's field differ in case, while the macro
// uses one name for both.
void SuperNode::SetmaxLength(int32_t value) {
    record_.MaxLength = value;
    if (SuperNodes* s = store_.Get())
        s->SetNode_MaxLength(index_, value);
}

void SuperNode::SetkeyID(int32_t value) {
    record_.KeyID = value;
    if (SuperNodes* s = store_.Get())
        s->SetNode_KeyID(index_, value);
}

// The copy and the store can differ afterwards: 8.5 stays 8.5 here but reaches the store as 8, and
// 9.5 as 10.
void SuperNode::SetSepFontSize(float value) {
    record_.SepFontSize = value;
    if (SuperNodes* s = store_.Get()) {
        // The default floating-point rounding mode takes halves to the even neighbour.
        double r = std::nearbyint(static_cast<double>(value));
        // The range test comes before the cast, since converting a double outside int32_t is
        // undefined. NaN fails both comparisons, so it too is stored as 0.
        s->SetNode_SepFontSize(index_, r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0);
    }
}

void SuperNode::SetLevelBase1(int16_t value) {
    record_.LevelBase1 = value;
    if (SuperNodes* s = store_.Get())
        s->SetNode_LevelBase1(index_, value);
}

// Every navigation member that returns a node ends here. Nodes count from 1, so an index of 0 or
// less means there is no such relative and gives no object.
std::shared_ptr<SuperNode> SuperNode::NodeAtIndex(int32_t n) const {
    SuperNodes* s = store_.Get();
    if (!s || n <= 0)
        return nullptr;
    return s->Nodes(n);
}

int32_t SuperNode::YoungestDescendantIndex() const {
    SuperNodes* s = store_.Get();
    return s ? s->GetYoungestDescendantIndex(index_) : 0;
}
int32_t SuperNode::ChildIndex() const {
    SuperNodes* s = store_.Get();
    return s ? s->Node_ChildIndex(index_) : 0;
}
std::shared_ptr<SuperNode> SuperNode::Child() const {
    return NodeAtIndex(ChildIndex());
}
int32_t SuperNode::RootIndex() const {
    SuperNodes* s = store_.Get();
    return s ? s->Node_RootIndex(index_) : 0;
}
std::shared_ptr<SuperNode> SuperNode::Root() const {
    return NodeAtIndex(RootIndex());
}
// The link comes from the copy but the node from the store, so a sibling inserted since this
// object was made is not seen. PreviousNode and Parent work alike, whereas Child, Root,
// FirstSibling and LastSibling ask the store for the index too.
std::shared_ptr<SuperNode> SuperNode::NextNode() const {
    return NodeAtIndex(record_.NextIndex);
}
int32_t SuperNode::LastSiblingIndex() const {
    SuperNodes* s = store_.Get();
    return s ? s->GetLastSiblingIndex(index_) : 0;
}
std::shared_ptr<SuperNode> SuperNode::LastSibling() const {
    return NodeAtIndex(LastSiblingIndex());
}
std::shared_ptr<SuperNode> SuperNode::PreviousNode() const {
    return NodeAtIndex(record_.PreviousIndex);
}
int32_t SuperNode::FirstSiblingIndex() const {
    SuperNodes* s = store_.Get();
    return s ? s->GetFirstSiblingIndex(index_) : 0;
}
std::shared_ptr<SuperNode> SuperNode::FirstSibling() const {
    return NodeAtIndex(FirstSiblingIndex());
}
std::shared_ptr<SuperNode> SuperNode::Parent() const {
    return NodeAtIndex(record_.ParentIndex);
}

bool SuperNode::EnsureVisible(bool bPlaceToWindowTopIfNotSubNodes) {
    SuperNodes* s = store_.Get();
    return s ? s->EnsureNodeVisible(index_, bPlaceToWindowTopIfNotSubNodes) : false;
}

Variant SuperNode::EnsureExpanded() {
    if (SuperNodes* s = store_.Get())
        s->EnsureNodeExpanded(index_);
    return Variant{};
}

// Unlike the other lets this leaves the copy untouched, so the object's own getters keep returning
// the earlier values.
void SuperNode::SetTextArray(const Str& value) {
    if (SuperNodes* s = store_.Get())
        s->SetTextArray(index_, value);
}

Str SuperNode::TextPath(const Str& divider) const {
    SuperNodes* s = store_.Get();
    return s ? s->GetTextPath(index_, divider) : Str{};
}

std::shared_ptr<SubItem> SuperNode::SubItems(const Variant& vIndex) const {
    SuperNodes* s = store_.Get();
    if (!s)
        return nullptr;
    std::optional<double> number;
    if (IsNumericVariant(vIndex)) {
        number = VariantToDouble(vIndex);
    } else if (const auto* text = std::get_if<Str>(&vIndex)) {
        number = base::ParseNumber(*text);
    }
    if (number) {
        double r = std::nearbyint(*number);
        // Negated so that NaN is refused as well. 2.5 becomes column 2, -0.5 rounds to negative
        // zero and passes as column 0, and -0.6 becomes -1 and gives no object.
        if (!(r >= 0 && r <= 2147483647.0))
            return nullptr;
        return s->SubItems(index_, static_cast<int32_t>(r));
    }
    // Reached only when no number could be read, so a column whose key is "12" cannot be found by
    // that key: the text selects column 12.
    const Str key = VariantToText(vIndex);
    // Searches upward from column 1, so of several columns with the same key the lowest wins, and
    // column 0 is never matched by key.
    for (int32_t c = 1; c <= s->Cols(); ++c)
        if (s->HeaderCol_Key(c) == key)
            return s->SubItems(index_, c);
    return nullptr;
}

SuperNodes* SuperNode::subNodes() const {
    auto control = control_.lock();
    if (!control || record_.SubNodesKeyIndex <= 0)
        return nullptr;
    return control->SubNodesRegion(record_.SubNodesKeyIndex);
}

// The order matters: the region is hidden while still registered, and the key index is cleared
// last because the lookup and the removal both need it.
bool SuperNode::DeleteSubNodes() {
    auto control = control_.lock();
    if (!control || record_.SubNodesKeyIndex <= 0)
        return false;
    SuperNodes* s = store_.Get();
    // The store's present state decides, as the copy may be out of date; the copied flag serves
    // only when the store has ended.
    if (s ? s->Node_SubNodesVisible(index_) : record_.SubNodesVisible)
        SetSubNodesVisible(false);
    if (control->SubNodesRegion(record_.SubNodesKeyIndex))
        control->RemoveSubNodesRegion(record_.SubNodesKeyIndex);
    // Clears the key in the copy and in a living store, even when the control no longer had a
    // region under it.
    SetSubNodesKeyIndex(0);
    return true;
}

// Refused when the copy already holds a key index, or when the node's own store has a nonzero one,
// so nested regions do not nest further.
SuperNodes* SuperNode::AddSubNodes(int32_t lPreDefinedRows, int32_t lCols, int32_t lDisplayedRowsCount) {
    auto control = control_.lock();
    if (!control || record_.SubNodesKeyIndex != 0 || keyIndex_ != 0)
        return nullptr;
    SuperNodes* store = control->AddSubNodes(index_, lPreDefinedRows, lCols, lDisplayedRowsCount);
    // On failure the key index stays 0, so a later call can try again.
    if (store)
        SetSubNodesKeyIndex(store->KeyIndex());
    return store;
}

#define CELL_RW(name)                                                                                        \
    void SubItem::Set##name(decltype(CellRecord::name) value) {                                              \
        record_.name = value;                                                                                \
        if (SuperNodes* s = store_.Get())                                                                    \
            s->SetSubItem_##name(row_, col_, std::move(value));                                              \
    }
// Internal cell properties get the same write-through setter as the others.
#define CELL_INTERNAL(name) CELL_RW(name)
#include "gridlib/nodes/CellProperties.inc"
#undef CELL_RW
#undef CELL_INTERNAL

} // namespace tavorin
