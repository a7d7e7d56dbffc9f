// Test support: a tree-grid control stand-in that records every call a node
// store makes into it, and a fixed-width text measurer.
//
// RecordingControl owns a main store linked to it, nested stores keyed by
// their key index and the control's Blocks. It keeps the few pieces of state
// the store reads back (active cell, selected node, multi-selected area) the
// way the real control does, and forwards the selection events to optional
// host handlers. Calls() lists the calls in order, e.g.
// "ClearMultiSelectedArea(0)", "SetSelectedNode(none)",
// "RaiseBeforeNodeSelected(0,3)".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gridlib/nodes/Blocks.h"
#include "gridlib/nodes/GridControlLink.h"
#include "gridlib/nodes/SubNodesRegions.h"
#include "gridlib/nodes/SuperNodes.h"

namespace tavorin::testing {

// Every UTF-16 unit is CharWidth pixels wide, BoldCharWidth in bold (weight >= 700).
struct FixedWidthMeasurer {
    int32_t CharWidth = 7;
    int32_t BoldCharWidth = 8;
    int32_t Width(const ControlFont& font, std::u16string_view text) const {
        return static_cast<int32_t>(text.size()) * (font.Weight >= 700 ? BoldCharWidth : CharWidth);
    }
};

class RecordingControl : public GridControlLink, public std::enable_shared_from_this<RecordingControl> {
public:
    // Writes the blank-record defaults (as a control's creation does) and links the main store.
    static std::shared_ptr<RecordingControl> Create();

    SuperNodes& Main() { return *main_; }
    Blocks& TheBlocks() { return blocks_; }
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // The calls whose text starts with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // A nested store below main node `owner`, numbered from the control's counter
    // (as the control's AddSubNodes does), and showing or hiding its rows inline.
    SuperNodes* AddNested(int32_t owner, int32_t preDefinedRows, int32_t cols, int32_t displayedRows);
    void ShowNested(int32_t owner);
    // A bottom or right store linked to this control (KeyIndex -1 or -2).
    SuperNodes& SideStore(int32_t keyIndex);

    // Settable measures.
    float FactorX = 1.0f / 15, FactorY = 1.0f / 15;
    int32_t ScrollSize = 17;
    int32_t WidthFitScreen = 20000;
    int32_t HeaderRowHeight = 270;
    uint8_t Simplified = 0;
    int32_t SimplifiedAreaHeight = 0;
    int32_t MainClientHeight = 0;
    bool HorzBarVisible = false;
    FixedWidthMeasurer Measurer;
    // Host handlers of the selection events.
    std::function<void(SuperNodes&, SuperNode*, bool&)> OnBeforeNodeSelected;
    std::function<void(SuperNodes&, SuperNode*)> OnNodeSelected;
    // Host handler of SubItemTextFormatting.
    std::function<void(int32_t nodeIndex, std::u16string_view colKey, std::u16string& text)>
        OnSubItemTextFormatting;

    // State the control keeps.
    int32_t activeKeyIndex = -8, activeNodeIndex = -8, activeColIndex = -8;
    std::u16string activeColKey;
    std::shared_ptr<SuperNode> selectedNode;
    int32_t multiKey = -8;
    SuperNodes* simplifiedStore = nullptr;

    // GridControlLink
    SuperNodes* MainNodes() override { return main_.get(); }
    SuperNodes* SubNodesRegion(int32_t keyIndex) override;
    int32_t SubNodesRegionsCount() override { return regions_.Count(); }
    void RemoveSubNodesRegion(int32_t keyIndex) override;
    SuperNodes* AddSubNodes(int32_t parentNodeIndex, int32_t preDefinedRows, int32_t cols,
                            int32_t displayedRowsCount) override {
        return AddNested(parentNodeIndex, preDefinedRows, cols, displayedRowsCount);
    }
    bool DeleteSubNodes(int32_t mainNodeIndex) override;
    SubNodesRegions& Regions() { return regions_; }
    void ClearSubNodesRegions() override;
    Blocks* GetBlocks() override { return &blocks_; }
    uint8_t SimplifiedSubNodesMode() override { return Simplified; }
    void SetSimplifiedSubNodes(SuperNodes* nodes) override;
    void UpdateSubNodesRegionsMaxRight(int32_t right) override;
    int32_t ActiveNodesKeyIndex() override { return activeKeyIndex; }
    int32_t ActiveColIndex() override { return activeColIndex; }
    std::u16string ActiveColKey() override { return activeColKey; }
    std::shared_ptr<SuperNode> SelectedNode() override { return selectedNode; }
    void SetSelectedNode(std::shared_ptr<SuperNode> node) override;
    void SetActiveNode(int32_t nodesKeyIndex, int32_t nodeIndex, int32_t colIndex,
                       std::u16string colKey) override;
    void SetMultiSelectedArea(SuperNodes& nodes, int32_t from, int32_t to) override;
    void ClearMultiSelectedArea(int32_t& designedNodesKeyIndex) override;
    bool FindText(std::u16string_view srchStr, bool& extractMatch) override;
    bool NotifyEdittingDone(bool dontDraw, bool dontCallDone) override;
    void RaiseBeforeNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node, bool& cancel) override;
    void RaiseNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node) override;
    void RaiseEnsureVisible(SuperNodes& region, int32_t nodeIndex) override;
    void RaiseExpand(SuperNodes& region, int32_t nodeIndex) override;
    void RaiseExpandAll(SuperNodes& region) override;
    void RaiseCollapseAll(SuperNodes& region) override;
    void RaiseExpandAllFirstLevelNodes(SuperNodes& region) override;
    void RaiseSubItemTextFormatting(SuperNodes& region, int32_t nodeIndex, std::u16string_view colKey,
                                    int32_t colIndex, std::u16string& text) override;
    float GetFactorX() override { return FactorX; }
    float GetFactorY() override { return FactorY; }
    int32_t GetScrollSizeByPixels() override { return ScrollSize; }
    int32_t GetWidthFitScreen(const SuperNodes&) override { return WidthFitScreen; }
    int32_t GetHeaderRowHeight() override { return HeaderRowHeight; }
    int32_t GetSimplifiedSubNodesAreaHeight() override { return SimplifiedAreaHeight; }
    int32_t GetMainNodesClientHeight() override { return MainClientHeight; }
    bool MainHorzScrollBarVisible() override { return HorzBarVisible; }
    void SetMainVertScrollValue(int32_t value) override;
    void DrawScrollBar(uint64_t hDC, ScrollBarState& bar, int32_t flag, bool hideThumb) override;
    // The bars handed to DrawScrollBar, as they were laid out.
    std::vector<ScrollBarState> drawnBars;
    ControlFont GetLogFont() override { return ControlFont{u"宋体", -12, 400}; }
    int32_t MeasureTextWidth(const ControlFont& font, std::u16string_view text) override;
    // Fixed-width characters broken at the width, WrappedLineHeight pixels a line.
    int32_t MeasureWrappedTextHeight(const ControlFont& font, std::u16string_view text,
                                     int32_t width) override;
    int32_t WrappedLineHeight = 20;

private:
    RecordingControl() = default;
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    SuperNodes* RegionByKey(int32_t keyIndex);

    std::unique_ptr<SuperNodes> main_ = std::make_unique<SuperNodes>();
    SubNodesRegions regions_;
    std::map<int32_t, std::unique_ptr<SuperNodes>> side_;
    int32_t counter_ = 0;
    Blocks blocks_;
    std::vector<std::string> calls_;
};

} // namespace tavorin::testing
