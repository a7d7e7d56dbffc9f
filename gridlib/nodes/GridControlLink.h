// What a node store asks of the tree-grid control that owns it.
//
// A store has no window. The control that owns it (its main, bottom, right or
// nested regions) implements this interface and hands the store a weak link to
// it; the store locks the link for the length of one call and skips every step
// that needs the control when the link is empty or the control has ended. The
// events that follow from node-model operations (BeforeNodeSelected with its
// Cancel, NodeSelected, EnsureVisible, ExpandAll ...) are raised by the control
// through the Raise* relays, with the store as the region.
//
// Lengths are twips unless a name says pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tavorin {

class Blocks;
class SuperNode;
class SuperNodes;
struct ScrollBarState;

// The control's font as a font record; the store changes the weight to measure
// bold or regular text.
struct ControlFont {
    std::u16string FaceName;
    int32_t Height = 0; // negative: character height in pixels
    int32_t Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class GridControlLink {
public:
    virtual ~GridControlLink() = default;

    // --- regions --------------------------------------------------------------
    virtual SuperNodes* MainNodes() = 0;
    // The nested store with that key index in the control's SubNodesRegions, or nullptr.
    virtual SuperNodes* SubNodesRegion(int32_t keyIndex) = 0;
    // How many nested stores SubNodesRegions holds; -1 when the control does not say.
    // A store that learns there are none skips looking for them node by node.
    virtual int32_t SubNodesRegionsCount() { return -1; }
    virtual void RemoveSubNodesRegion(int32_t keyIndex) = 0;
    // Creates the nested region of main node `parentNodeIndex` (nothing when it has one).
    virtual SuperNodes* AddSubNodes(int32_t parentNodeIndex, int32_t preDefinedRows, int32_t cols,
                                    int32_t displayedRowsCount) = 0;
    // Deletes the regions of main node `mainNodeIndex` and of its subtree; false when there is no such node.
    virtual bool DeleteSubNodes(int32_t mainNodeIndex) = 0;
    virtual void ClearSubNodesRegions() = 0;
    virtual Blocks* GetBlocks() = 0;
    virtual uint8_t SimplifiedSubNodesMode() = 0;
    virtual void SetSimplifiedSubNodes(SuperNodes* nodes) = 0;
    virtual void UpdateSubNodesRegionsMaxRight(int32_t right) = 0;

    // --- selection and the active cell ----------------------------------------
    virtual int32_t ActiveNodesKeyIndex() = 0;
    virtual int32_t ActiveColIndex() = 0;
    virtual std::u16string ActiveColKey() = 0;
    virtual std::shared_ptr<SuperNode> SelectedNode() = 0;
    virtual void SetSelectedNode(std::shared_ptr<SuperNode> node) = 0;
    virtual void SetActiveNode(int32_t nodesKeyIndex, int32_t nodeIndex, int32_t colIndex,
                               std::u16string colKey) = 0;
    virtual void SetMultiSelectedArea(SuperNodes& nodes, int32_t fromNodeIndex, int32_t toNodeIndex) = 0;
    virtual void ClearMultiSelectedArea(int32_t& designedNodesKeyIndex) = 0;
    virtual bool FindText(std::u16string_view srchStr, bool& extractMatch) = 0;

    // --- editing ----------------------------------------------------------------
    virtual bool NotifyEdittingDone(bool dontDrawAllNodesObjects, bool dontCallTextEdittingDoneProc) = 0;

    // --- events raised to the host ------------------------------------------------
    virtual void RaiseBeforeNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node,
                                         bool& cancel) = 0;
    virtual void RaiseNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node) = 0;
    virtual void RaiseEnsureVisible(SuperNodes& region, int32_t nodeIndex) = 0;
    virtual void RaiseExpand(SuperNodes& region, int32_t nodeIndex) = 0;
    virtual void RaiseExpandAll(SuperNodes& region) = 0;
    virtual void RaiseCollapseAll(SuperNodes& region) = 0;
    virtual void RaiseExpandAllFirstLevelNodes(SuperNodes& region) = 0;
    // SubItemTextFormatting: the host may change the text of a formatted cell.
    virtual void RaiseSubItemTextFormatting(SuperNodes& region, int32_t nodeIndex, std::u16string_view colKey,
                                            int32_t colIndex, std::u16string& text) = 0;

    // --- measures ---------------------------------------------------------------
    // Pixels per twip, taken when the control was initialised.
    virtual float GetFactorX() = 0;
    virtual float GetFactorY() = 0;
    virtual int32_t GetScrollSizeByPixels() = 0;
    virtual int32_t GetWidthFitScreen(const SuperNodes& nodes) = 0;
    virtual int32_t GetHeaderRowHeight() = 0;
    virtual int32_t GetSimplifiedSubNodesAreaHeight() = 0;
    virtual int32_t GetMainNodesClientHeight() = 0;
    virtual bool MainHorzScrollBarVisible() = 0;
    virtual void SetMainVertScrollValue(int32_t value) = 0;

    // --- painting ----------------------------------------------------------------
    // Paints a laid-out bar of a store into the device context; flag 0 draws a
    // track part named by the bar's hit part pressed. Sets the bar's NoRoom.
    virtual void DrawScrollBar(uint64_t hDC, ScrollBarState& bar, int32_t flag, bool hideThumb) = 0;

    // --- fonts and text ---------------------------------------------------------
    virtual ControlFont GetLogFont() = 0;
    // Width in pixels of the text drawn on the control's device context in that font.
    virtual int32_t MeasureTextWidth(const ControlFont& font, std::u16string_view text) = 0;
    // Height in pixels of the text laid out with word breaks, as an edit
    // control does, into a rectangle that wide (pixels).
    virtual int32_t MeasureWrappedTextHeight(const ControlFont& font, std::u16string_view text,
                                             int32_t width) = 0;
};

} // namespace tavorin
