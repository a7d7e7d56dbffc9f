// SubNodesRegions: the nested node stores of one tree-grid control.
//
// A keyed collection of stores, keyed by their key index (1, 2, 3 ... in the
// order the control created them), enumerated in creation order. It gives
// every store it creates the control's link and row height, and keeps the
// rightmost edge any nested region reached (MaxRight, raised only by the
// control). `Item` of an absent key gives no store; `Remove` of an absent key
// raises ErrorInfo(InvalidProcedureCall) and `Add` of a present one
// ErrorInfo(KeyAlreadyAssociated).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavorin {

class GridControlLink;
class SuperNodes;

class SubNodesRegions {
public:
    int32_t Count() const { return static_cast<int32_t>(order_.size()); }
    std::shared_ptr<SuperNodes> Item(int32_t KeyIndex) const;
    std::vector<std::shared_ptr<SuperNodes>> NewEnum() const;

    // Library-internal.
    std::weak_ptr<GridControlLink> ParentTreePtr() const { return control_; }
    void SetParentTreePtr(std::weak_ptr<GridControlLink> control) { control_ = std::move(control); }
    int32_t RowHeight() const { return rowHeight_; }
    void SetRowHeight(int32_t twips) { rowHeight_ = twips; }
    int32_t MaxRight() const { return maxRight_; }
    void SetMaxRight(int32_t twips) { maxRight_ = twips; }
    // A new store for owner node `parentNodeIndex`, initialised with the given
    // rows and columns; nothing when it cannot be initialised.
    std::shared_ptr<SuperNodes> Add(int32_t keyIndex, int32_t parentNodeIndex, int32_t preDefinedRows,
                                    int32_t cols, const std::u16string& key, int32_t originX,
                                    int32_t displayedRows);
    void Remove(int32_t keyIndex);
    void Clear();

private:
    std::vector<int32_t> order_;
    std::map<int32_t, std::shared_ptr<SuperNodes>> stores_;
    std::weak_ptr<GridControlLink> control_;
    int32_t rowHeight_ = 0;
    int32_t maxRight_ = 0;
};

// One nested area as the painter laid it out (twips for Left and Top, pixels
// for the area's top and bottom).
struct cRelativeNodesAbout {
    int32_t KeyIndex = 0;
    int32_t ParentNodeIndex = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t subNodesAreaTop = 0;
    int32_t subNodesAreaBottom = 0;
};

// The nested areas met by one paint, keyed by key index, in insertion order.
class cRelativeNodesAbouts {
public:
    std::shared_ptr<cRelativeNodesAbout> Add(int32_t KeyIndex, int32_t ParentNodeIndex, int32_t Left,
                                             int32_t Top, int32_t subNodesAreaTop,
                                             int32_t subNodesAreaBottom);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Remove(int32_t KeyIndex);
    std::shared_ptr<cRelativeNodesAbout> Item(int32_t KeyIndex) const;
    std::vector<std::shared_ptr<cRelativeNodesAbout>> NewEnum() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<std::shared_ptr<cRelativeNodesAbout>> items_;
};

} // namespace tavorin
