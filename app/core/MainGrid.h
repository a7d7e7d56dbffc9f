// What the commands of a project session use of the main window's tree-grid
// beyond its main node store: the selection, the active column, repainting,
// and the grid's own paste and row removal.
//
// The tree-grid control implements it. Its `Paste` spreads the clipboard text
// over the cells from the selected row and the active column on and raises,
// for every target cell, the same events as a typed edit, which the main
// window hands to the session (`BeforeSubItemEditted`, `SubItemTextChange`,
// `NodeTextChange`); it stops at the last row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavorin {
class SuperNodes;
}

namespace ferlan {

class MainGrid {
public:
    virtual ~MainGrid() = default;

    // The store of the grid's main region: one node per price row of the current unit.
    virtual tavorin::SuperNodes& MainNodes() = 0;
    // Lays out and repaints after changes to the store.
    virtual void Refresh() = 0;
    // The selected rows of the main region, top to bottom (one contiguous
    // range); empty when no row is selected.
    virtual std::vector<int32_t> SelectedNodes() = 0;
    // The column of the focus cell; below 0 when there is none.
    virtual int32_t ActiveColIndex() = 0;
    // The text on the clipboard that `Paste` would spread.
    virtual std::u16string ClipboardText() = 0;
    virtual bool Paste() = 0;
    virtual void RemoveSelectedNodes() = 0;
    // Gives the store's flexible column the width that fills the grid.
    virtual void SetMainNodesFlexibleColWidth() = 0;
};

} // namespace ferlan
