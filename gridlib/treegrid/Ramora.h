// Ramora: the tree-grid control of the grid library.
//
// A hosted control with a window of its own that shows node stores
// (SuperNodes) as a tree with columns and a multi-row header: the main region,
// optional bottom and right regions, nested sub-node regions inside rows of
// the main region and the simplified sub-nodes area, with library-drawn scroll
// bars carrying sheet tabs. It owns its stores and is their control link
// (GridControlLink): the stores call back into it for the selection, the
// multi-selected block, nested regions, event relays, sizes and text measures.
// Geometry at the public interface is in twips; inside, the control works in
// pixels and converts with FactorX and FactorY (pixels per twip, measured once
// when it is created).
//
// The control's life (the container's events): Initialize makes the stores;
// InitProperties gives a new control its starting values, ReadProperties reads
// a stored one (at run time it then links the stores, hooks its window, makes
// its scroll bars and sets the window property through which its timer finds
// it); Show recomputes the theme and lays out; Resize keeps the control at
// least 360 twips each way and, once shown, refits the flexible column and
// raises Resize; Terminate unlinks and releases everything.
//
// Sections of this header: construction and interface; regions and shared
// objects; persisted properties and public state; colours; library-wide
// settings, row heights and sizes; main scroll bars and the tab-strip style;
// layout, margins and geometry; selection and nested regions; repaint and
// activation; painting; library-internal operations; the node stores'
// control link; container events; mouse input (hit test, drag figures,
// cursors, tips, hover, wheel, auto-repeat). The control's private state, one
// struct per concern, is declared in RamoraState.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/nodes/Blocks.h"
#include "gridlib/nodes/GridControlLink.h"
#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/SubNodesRegions.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/Listimages.h"
#include "gridlib/services/SuperScrollBars.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/services/ThreadMouseHooks.h"
#include "gridlib/services/mdlTimer.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "gridlib/treegrid/RamoraEvents.h"
#include "gridlib/treegrid/RamoraPaintState.h"
#include "gridlib/treegrid/RamoraState.h"
#include "gridlib/treegrid/ScrollLayout.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/UserControl.h"

namespace tavorin {

class cHookClass;
class cText;
class XPCombox;
class xASpeButton;
class xDate;

// The key code that started an input-method composition over a grid (one per
// user-interface thread); the editor start replays a letter a to z into the
// new editor and clears it.
extern thread_local uint8_t ImeStartKey;

class Ramora : public container::UserControl,
               public GridControlLink,
               public RamoraEvents,
               public AutoScrollTarget,
               public ListimagesOwner,
               public GridMouseHookClient,
               public std::enable_shared_from_this<Ramora> {
public:
    Ramora();
    ~Ramora() override;
    Ramora(const Ramora&) = delete;
    Ramora& operator=(const Ramora&) = delete;

    // --- construction and interface ----------------------------------------------------------
    std::u16string TypeName() const override { return u"Ramora"; }
    // The members and events by name and dispatch identifier (RamoraInterface.h).
    const container::DispatchTable* Members() const override;
    // The events, also those whose names are members too (AutoAddSubNodes,
    // KeyDown, KeyPress, ExpandAll, CollapseAll).
    RamoraEvents& Events() { return *this; }

    // --- regions and shared objects -------------------------------------------------------------
    SuperNodes* MainNodes() override { return mainNodes_.get(); }
    void SetMainNodes(std::shared_ptr<SuperNodes> value) { mainNodes_ = std::move(value); }
    SuperNodes* BottomNodes() const { return bottomNodes_.get(); }
    void SetBottomNodes(std::shared_ptr<SuperNodes> value) { bottomNodes_ = std::move(value); }
    SuperNodes* RightNodes() const { return rightNodes_.get(); }
    void SetRightNodes(std::shared_ptr<SuperNodes> value) { rightNodes_ = std::move(value); }
    tavorin::SubNodesRegions* SubNodesRegions() const { return subNodesRegions_.get(); }
    void SetSubNodesRegions(std::shared_ptr<tavorin::SubNodesRegions> value) {
        subNodesRegions_ = std::move(value);
    }
    // The store shown in the simplified area; no store when none (or when it has ended).
    SuperNodes* SimplifiedSubNodes() const { return simplified_.Nodes.Get(); }
    // The plain assignment of the property (SetSimplifiedSubNodes is the method of that name).
    void LetSimplifiedSubNodes(SuperNodes* value) { simplified_.Nodes = value ? value->Ref() : StoreRef(); }
    tavorin::Blocks* Blocks() const { return blocks_.get(); }
    void SetBlocks(std::shared_ptr<tavorin::Blocks> value) { blocks_ = std::move(value); }
    SuperNodes* HeaderMouseMovingNodes() const { return headerMouseMovingNodes_.Get(); }
    void SetHeaderMouseMovingNodes(SuperNodes* value) {
        headerMouseMovingNodes_ = value ? value->Ref() : StoreRef();
    }
    // The shared stores, for callers that keep them.
    std::shared_ptr<SuperNodes> SharedMainNodes() const { return mainNodes_; }
    std::shared_ptr<SuperNodes> SharedBottomNodes() const { return bottomNodes_; }
    std::shared_ptr<SuperNodes> SharedRightNodes() const { return rightNodes_; }
    std::shared_ptr<tavorin::SubNodesRegions> SharedSubNodesRegions() const { return subNodesRegions_; }
    std::shared_ptr<tavorin::Blocks> SharedBlocks() const { return blocks_; }
    // 0 MainNodes, -1 BottomNodes, -2 RightNodes, above 0 the nested store of
    // that key; no store for a key that is absent or another negative value.
    SuperNodes* GetNodesByKeyIndex(int32_t lNodesKeyIndex) const;
    // The image list; no list until it is first needed (ReadProperties finds
    // images, the icon page or a painter asks for it).
    tavorin::Listimages* Listimages() const { return listimages_.get(); }
    void SetListimages(std::shared_ptr<tavorin::Listimages> value) { listimages_ = std::move(value); }
    std::shared_ptr<tavorin::Listimages> SharedListimages() const { return listimages_; }
    tavorin::Listimages& ControlListimages() override;
    // The tool-tip window while one is shown.
    std::shared_ptr<SuperToolTips> ToolTipsWindow() const { return hover_.TipWindow; }

    // --- persisted properties and public state -------------------------------------------------
#define RAMORA_PLAIN(type, name)                                                                             \
    type name() const {                                                                                      \
        return props_.name;                                                                                  \
    }                                                                                                        \
    void Set##name(type value) {                                                                             \
        props_.name = std::move(value);                                                                      \
    }
#define RAMORA_OWN(type, name)                                                                               \
    type name() const {                                                                                      \
        return props_.name;                                                                                  \
    }                                                                                                        \
    void Set##name(type value);
#define PROP(type, name, def, newControl, kind) RAMORA_##kind(type, name)
#define RAMORA_SURFACE(type, name)
#define RAMORA_LINK(type, name) void Set##name(type value);
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
#undef RAMORA_LINK
#undef RAMORA_SURFACE
#undef RAMORA_OWN
#undef RAMORA_PLAIN
    void SetBackColor(OLE_COLOR value) override;
    void SetEnabled(bool value) override;
    uint8_t SimplifiedSubNodesMode() override {
        return props_.SimplifiedSubNodesMode;
    }
    int32_t ListimagesCount() const {
        return props_.ListimagesCount;
    }

#define VAR(type, name, initial)                                                                             \
    type name() const {                                                                                      \
        return vars_.name;                                                                                   \
    }                                                                                                        \
    void Set##name(type value) {                                                                             \
        vars_.name = std::move(value);                                                                       \
    }
#define VAR_LINK(type, name, initial)                                                                        \
    void Set##name(type value) {                                                                             \
        vars_.name = std::move(value);                                                                       \
    }
#include "gridlib/treegrid/RamoraVariables.inc"
#undef VAR_LINK
#undef VAR
    int32_t ActiveNodesKeyIndex() override {
        return vars_.ActiveNodesKeyIndex;
    }
    int32_t ActiveColIndex() override {
        return vars_.ActiveColIndex;
    }
    std::u16string ActiveColKey() override {
        return vars_.ActiveColKey;
    }

    // --- colours ------------------------------------------------------------------------------------
    // The effective colours from the library theme and the control's own settings.
    int32_t HeaderColor() const;
    int32_t HeaderSepColor() const;
    int32_t BackColorBK() const;
    int32_t BorderColor() const;
    int32_t GetGridColor() const;

    // --- library-wide settings, row heights and sizes -------------------------------------------------
    // They change every control of the thread; nothing is repainted here.
    void SetGlobalHeaderColor(int32_t newGlobalHeaderColor);
    void SetGlobalFlatMode(bool newGlobalFlatMode);
    void SetGlobalHighLightMode(bool newGlobalHighLightMode);
    // Also this control's row height (0 means 270).
    void SetGlobalRowHeight(int32_t newGlobalRowHeight);
    // The row height of the main and nested stores; a value below 1 keeps the old one.
    void SetRowHeight(int32_t newRowHeight);
    void SetHeaderRowHeight(int32_t newHeaderRowHeight);
    int32_t RowHeight() const {
        return rowHeight_;
    }
    int32_t HeaderRowHeight() const {
        return headerRowHeight_;
    }
    int32_t GetSizeXByPixels(int32_t TwipSizeX) const;
    int32_t GetSizeYByPixels(int32_t TwipSizeY) const;
    float GetFactorX() override {
        return factorX_;
    }
    float GetFactorY() override {
        return factorY_;
    }
    // The thickness the layout uses; the bars themselves never get less than 17.
    void SetScrollSize(int32_t thisSizeByPixels);
    int32_t GetScrollSizeByPixels() override {
        return scrollSize_;
    }

    // --- main scroll bars and the tab-strip style ------------------------------------------------------
    // These need the bars (run time only): without them they fail with error 91.
    bool MainHorzScrollBarVisible() override;
    bool MainVertScrollBarVisible();
    void SetMainHorzScrollValue(int32_t lValue);
    void SetMainVertScrollValue(int32_t lValue) override;
    void Scroll2End(EFSScrollBarConstants& eBar);
    // Recomputes the main region's scroll ranges for the control's present size.
    void RefreshMainScrollBarStatus();
    // The largest width of one sheet tab (nothing while the bars are missing).
    void SetTabMaxWidth(int32_t thisWidthByPixels);
    // The pair and its horizontal bar (which carries the sheet tabs); null
    // before ReadProperties at run time and after Terminate.
    SuperScrollBars* MainScrollBars() const {
        return mainBars_.Pair.get();
    }
    SuperScrollBar* MainHorzScrollBar() const {
        return mainBars_.Horz.get();
    }

    // --- sheet tabs (RamoraTabs.cpp) ------------------------------------------------------------------------
    // They forward to MainHorzScrollBar. The guarded ones read 0, False or ""
    // and write nothing while the bar is missing; AddTab, InsertTab, the
    // deletes, GetTabIndexByTabKey and EnsureTabVisible fail with error 91
    // then. A tab index outside 1 .. TabsCount reads "", 0 or False and is
    // not written; InsertTab before a tab outside 1 .. TabsCount + 1 fails
    // with error 9.
    int32_t TabsCount() const;
    int32_t AddTab(const Str& Key, const Str& Title);
    int32_t InsertTab(const Str& Key, const Str& Title, int32_t lIndexBefore);
    void DeleteTab(int32_t lTabIndex);
    void DeleteAllTabs();
    void DeleteSeletedTab();
    int32_t GetTabIndexByTabKey(const Str& TabKey) const;
    void DeleteTabByTabKey(const Str& TabKey);
    void EnsureTabVisible(int32_t lTabIndex);
    bool TabBold() const;
    void SetTabBold(bool value);
    bool DrawScrollBarTabBottomLine() const;
    void SetDrawScrollBarTabBottomLine(bool value);
    Str TabKey(int32_t lTabIndex) const;
    void SetTabKey(int32_t lTabIndex, const Str& value);
    Str TabTitle(int32_t lTabIndex) const;
    void SetTabTitle(int32_t lTabIndex, const Str& value);
    Str TabPostNote(int32_t lTabIndex) const;
    void SetTabPostNote(int32_t lTabIndex, const Str& value);
    Str TabToolTipText(int32_t lTabIndex) const;
    void SetTabToolTipText(int32_t lTabIndex, const Str& value);
    Str TabParameter(int32_t lTabIndex) const;
    void SetTabParameter(int32_t lTabIndex, const Str& value);
    Str TabTagString(int32_t lTabIndex) const;
    void SetTabTagString(int32_t lTabIndex, const Str& value);
    // 0 also for a tab whose number was never set.
    int32_t TabTagLong(int32_t lTabIndex) const;
    void SetTabTagLong(int32_t lTabIndex, int32_t value);
    int32_t SelectedTabIndex() const;
    void SetSelectedTabIndex(int32_t value);
    Str SelectedTabKey() const;
    // Selects without an event.
    void SetSelectedTabKey(const Str& value);
    Str SelectedTabTitle() const;
    // The method: selects by key, then raises TabSelect with the selected
    // index (unchanged when no tab has the key).
    void SetSelectedTabKeyAndNotify(const Str& sKey);
    int32_t StartTabIndex() const;
    void SetStartTabIndex(int32_t value);
    // The tab area's length on the horizontal bar, pixels; 0 and ignored without the bar.
    int32_t TabsAreaLength() const;
    void SetTabsAreaLength(int32_t value);

    // --- sizes and margins (RamoraTabs.cpp), twips -------------------------------------------------------
    int32_t BorderWidthByTwips() const;
    int32_t BorderHeihtByTwips() const;
    // Need the bars (error 91 without them).
    int32_t VertScrollWidthByTwips() const;
    int32_t HorzScrollHeightByTwips() const;
    // A margin of 0 or less leaves the four values as they are.
    void GetLeftMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const;
    void GetTopMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const;
    void GetRightMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const;
    void GetBottomMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const;
    void GetBottomMaginClientEx(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const;
    // Moves a host object (anything with Move) into a margin or over the
    // inner area, once; every failure is ignored.
    void AttachOjb2LeftMargin(container::Object& Obj);
    void AttachOjb2RigthMargin(container::Object& Obj);
    void AttachOjb2TopMargin(container::Object& Obj);
    void AttachOjb2BottomMargin(container::Object& Obj);
    // Also sends the object behind its siblings.
    void AttachOjb2BottomMarginEx(container::Object& Obj);
    void AttachOjb(container::Object& Obj);

    // --- layout, margins and geometry -------------------------------------------------------------------
    // The geometry for the control's present state.
    TreeGridGeometry Geometry() const;
    // Fits the main store's flexible column to the control's width.
    void SetMainNodesFlexibleColWidth();
    // The width (twips) column ColIndex (0 the tree column) must have so that
    // the main store's columns fill ContainerWidth twips.
    int32_t GetMainNodesExactColWidth(int32_t ContainerWidth, int32_t ColIndex);
    // Places the main scroll bars; ends silently on any failure.
    void RecalcMainScrollBarLayout();
    // Places them again only when their place has changed since the last time.
    void FollowMainScrollBarLayout();
    int32_t WindowContainerRowsCount() const;
    int32_t ScreenContainerRowsCount() const;
    void GetHeaderRowTop(SuperNodes& sNodes, int32_t lRow, int32_t& Y) const;
    void GetHeaderRowBottom(SuperNodes& sNodes, int32_t lRow, int32_t& Y) const;
    void GetHeaderCellRect(SuperNodes& sNodes, const HeaderCell& mCell, int32_t& x1, int32_t& y1, int32_t& X2,
                           int32_t& Y2) const;
    void GetHeaderRangeRect(SuperNodes& sNodes, const HeaderRange& mRange, int32_t& x1, int32_t& y1,
                            int32_t& X2, int32_t& Y2) const;
    void GetNodeTextBoxRect(SuperNodes& sNodes, int32_t lNodeIndex, int32_t& x1, int32_t& y1, int32_t& X2,
                            int32_t& Y2) const;
    void GetSubItemRect(SuperNodes& sNodes, int32_t lRow, int32_t lCol, int32_t& x1, int32_t& y1, int32_t& X2,
                        int32_t& Y2) const;
    void GetRect(SuperNodes& sNodes, int32_t lNodeIndex, int32_t lCol, int32_t& x1, int32_t& y1, int32_t& X2,
                 int32_t& Y2) const;
    void GetNodesBottomRect(SuperNodes& sNodes, int32_t& x1, int32_t& y1, int32_t& X2, int32_t& Y2) const;
    void GetNodesHeaderRect(SuperNodes& sNodes, int32_t& x1, int32_t& y1, int32_t& X2, int32_t& Y2) const;
    // Scrolls sideways until column lColIndex (-1 the fixed column, 0 the tree
    // column) is in view; retRightBorder gets the right edge (pixels) of the
    // area the column can be seen in. True when it scrolled (and repainted).
    bool EnsureColVisible(SuperNodes& sNodes, int32_t lColIndex, bool bLeftBorderMustBeVisible,
                          int32_t& retRightBorder);

    // --- selection and nested regions ----------------------------------------------------------------------
    std::shared_ptr<SuperNode> SelectedNode() override {
        return selectedNode_;
    }
    // Selects SelectedNode's node again after the stores changed under it, without selection events.
    void UpdateSelectedNodePara();
    void ClearActiveStatus();
    void ClearHeaderSelectedArea();
    void SetMultiSelectedArea(SuperNodes& sNodes, int32_t FromNodeIndex, int32_t ToNodeIndex) override;
    // Drops the block when the key index is its region's or 0 or below.
    void ClearMultiSelectedArea(int32_t& DesignedNodesKeyIndex) override;
    SuperNodes* MultiSelectedNodes() const {
        return multiSelectedNodes_.Get();
    }
    int32_t MultiSelectedNodesKeyIndex() const {
        return multiSelectedNodesKeyIndex_;
    }
    int32_t MultiSelectedFromStandingIndex() const {
        return multiSelectedFromStandingIndex_;
    }
    int32_t MultiSelectedToStandingIndex() const {
        return multiSelectedToStandingIndex_;
    }
    // The selected node, or with a multi-selected block every node of it
    // (hidden descendants included); retParentNodesKeyIndex gets the region's
    // key index, -8 and no node without a selected node.
    std::vector<std::shared_ptr<SuperNode>> SelectedNodes(int32_t& retParentNodesKeyIndex) const;
    // Removes the selected node, or the block's subtrees, after BeforeRemoveSelectedNodes.
    void RemoveSelectedNodes();
    // Grows the block up to a node of audit level 0 and down to one of iMaxAuditNo.
    void ExpandSelectedNodesByAudit(int16_t iMaxAuditNo);
    // Below 0 every region, 0 the main region, above 0 that nested region.
    // (The events of these names are reached through Events().)
    void ExpandAll(int32_t lNodesKeyIndex);
    void CollapseAll(int32_t lNodesKeyIndex);
    // Removes every nested region; the next one gets key index 1 again.
    void DeleteAllSubNodes();
    // Places nested regions sideways by their owner rows (xAlignConstants).
    void AlignAllSubNodes(int32_t iAlignMethod);
    void AlignSubNodes(SuperNodes& subNodes, int32_t iAlignMethod);
    SuperNodes* AddSubNodes(int32_t lParentNodeIndex, int32_t lPreDefinedRows, int32_t lCols,
                            int32_t lDisplayedRowsCount) override;
    bool DeleteSubNodes(int32_t lMainNodeIndex) override;
    void SetSimplifiedSubNodes(SuperNodes* subNodes) override;
    // Searches MainNodes for the next cell after the present one whose text
    // or formula matches, selects it and brings it into view.
    bool FindText(std::u16string_view srchStr, bool& ExtractMatch) override;
    // Ends the in-place editor that is shown; False when none is.
    bool NotifyEdittingDone(bool DontDrawAllNodesObjects, bool DontCallTextEdittingDoneProc) override;

    // --- repaint and activation
    // --------------------------------------------------------------------------------
    void Refresh() override;
    // A left click at the control's top-left corner, posted to its window.
    void Activate();
    // The same on the sheet-tab bar, with the tab style only.
    void ActivateByTab();

    // --- painting (RamoraPaint.cpp, painters in RamoraPainter.h) -------------------------------------
    // The master redraw: lays out the regions, raises the paint events and
    // composes the client area off screen, copied to the window in one go. A
    // redraw asked for while one runs is run once after it.
    void DrawAllNodesObjects(bool RecalcScrollLayout, bool KeepScrollBarLayout);
    // Raises NodeUpdateBatch for the rows about to be shown that carry Update.
    void RaiseNodeUpdateBatch(SuperNodes& region);
    // Fills the region's frozen part before it is painted again.
    void ClearFrozenPart(SuperNodes& region, HDC dc, int32_t colour);
    // The design-time frame on the control's own DC.
    void DrawThemedFrame();
    // The first and last standing index of the region inside the window (ScrollY clamped and kept).
    void GetNodesWindowStartEndStandingIndex(SuperNodes& nodes, int32_t& first, int32_t& last);
    // The control's font record (built on first use) and its device context, for measuring.
    void GetLogFontAndHDC(LOGFONTA& logFont, HDC& dc);
    RamoraPaintState& PaintState() {
        return paint_;
    }
    bool Redrawn() const {
        return paint_.Redrawn;
    }
    void SetRedrawn(bool value) {
        paint_.Redrawn = value;
    }
    bool SimplifiedAreaShown() const {
        return simplified_.Drawn;
    }

    // --- in-place editing (RamoraEditing.cpp, RamoraEditorEvents.cpp) ----------------------------------
    // Opens the editor of node sNode's text (destColIndex 0) or of its cell in
    // column destColIndex; True when an editor opened or the edit type opens
    // none, False when the edit was refused.
    bool StartEdit(SuperNodes* sNodes, std::shared_ptr<SuperNode> sNode, int32_t destColIndex,
                   const Str& DesignedText, bool DontSelectAllText, bool ForceToSetAsEmptyString,
                   int16_t RaiseByMouseEvent);
    bool StartEditEx(SuperNodes* sNodes, int32_t lNodeIndex, int32_t destColIndex, const Str& DesignedText,
                     bool DontSelectAllText, bool ForceToSetAsEmptyString, int16_t RaiseByMouseEvent);
    // An empty ColKey, or one that names no column, edits the tree column.
    bool StartEditEx2(SuperNodes* sNodes, int32_t NodeIndex, const Str& ColKey, const Str& DesignedText,
                      bool DontSelectAllText, bool ForceToSetAsEmptyString, int16_t RaiseByMouseEvent);
    // Drops the region's tree-title list down; True when the list opened.
    bool StartEditTreeTitle(SuperNodes* sNodes);
    // False when the cell is refused before BeforeBottomCellTextEditted, True otherwise.
    bool StartEditBottomCell(SuperNodes* sNodes, int32_t lCellIndex, const Str& DesignedText,
                             bool DontSelectAllText, bool ForceToSetAsEmptyString);
    // Fills the text editor's drop-down list with the parts of DropDownTexts and opens it.
    void ShowEdittingTextBoxDropDownBox(const Str& DropDownTexts, const Str& DividerChar);
    // The nested stores of the main node lParentNodeIndex and its descendants.
    std::vector<SuperNodes*> GetSubNodeses(int32_t lParentNodeIndex, bool OnlyLowestLevelNode);
    // Commits Text as the value being edited; True when a handler cancelled.
    bool CommitEdittingText(Str Text);
    void CommitEdittingListIndex(const Str& Text, int16_t ListIndex);
    // Keeps the shown editor over its cell after the grid scrolled.
    void MoveEditorWithScroll(SuperNodes& sNodes, container::Control& editor);
    void MoveVisibleEditorWithScroll();
    // The height in twips Text needs wrapped in the editor (useEditorBox) or in
    // the cell's text box, plus one pixel and one row; 0 for an empty text.
    int32_t MeasureEditTextHeight(SuperNodes& sNodes, int32_t lNodeIndex, int32_t lColIndex, const Str& Text,
                                  bool useEditorBox);
    // Ends the edit for a press outside the editor (the grid mouse hook's report).
    void OnGridMouseHookClick(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) override;
    void StartGridMouseHook();
    void StopGridMouseHook();
    // Selects the node on the next (previous) shown row of the active region.
    bool SelectNextShownRow();
    bool SelectPreviousShownRow();
    // The editors and the close button (children of the control's surface).
    tavorin::cText& cTxt() const {
        return *edit_.Text;
    }
    XPCombox& cCbo() const {
        return *edit_.Combo;
    }
    XPCombox& cList() const {
        return *edit_.List;
    }
    tavorin::xDate& xDate() const {
        return *edit_.Date;
    }
    xASpeButton& btn() const {
        return *edit_.CloseButton;
    }
    using EditorPlacementRecord = RamoraEditorPlacementRecord;
    const EditorPlacementRecord& EditorPlacement() const {
        return edit_.Placement;
    }
    SuperNodes* EdittingNodes() const {
        return edit_.Nodes.Get();
    }
    std::shared_ptr<SuperNode> EdittingNode() const {
        return edit_.Node;
    }
    int32_t EdittingColIndex() const {
        return edit_.ColIndex;
    }
    int32_t EdittingBottomCellIndex() const {
        return edit_.BottomCellIndex;
    }
    int32_t EdittingBottomNodesKeyIndex() const {
        return edit_.BottomNodesKeyIndex;
    }

    // --- keyboard, cell-block copy and paste, node moves, row navigation -------------------------------
    // (RamoraKeys.cpp, RamoraClipboard.cpp, RamoraMoveNodes.cpp, RamoraNavigation.cpp)
    // The key-down and key-press handling that the control's own keys, the
    // main scroll bars' keys and a host forwarding keys all reach. Each raises
    // the control's event of that name first: a handler may change the key,
    // or set it to 0 to swallow it.
    void KeyDown(int16_t& KeyCode, int16_t& Shift);
    void KeyPress(int16_t& KeyAscii);
    // The key-press code that opens the editor of the active cell empty.
    static constexpr int16_t ClearKeyCode = 999;
    // Spreads the clipboard block (TAB between cells, CR LF between rows) over
    // the own rows of the selected node's region from the selected row and the
    // shown columns from the active column on; every cell raises the events of
    // a typed commit. Nothing is written when the active column is not shown.
    // No redraw.
    bool Paste();
    // Spaces, then trailing CR and LF, then spaces again off both ends.
    static void TrimClipboardTextArray(Str& sClipText);
    // A non-empty text split at every delimiter (letter case ignored); an empty one gives one empty piece.
    static void SplitText(const Str& text, const Str& delimiter, std::vector<Str>& result);
    // True or False in any case, or a number (0 False); anything else False.
    static bool TextToBoolean(const Str& text);
    // One node (with its subtree) one step; True when it moved.
    bool MoveNode(SuperNodes& NodesRegion, const std::shared_ptr<SuperNode>& Node,
                  xNodeMoveDirectionConstants iDirection, bool DontRaiseEvent);
    // Equal indexes move that node; different ones move the selected run of
    // childless siblings, which then becomes the cell area.
    bool MoveNodes(SuperNodes& NodesRegion, int32_t fromIndex, int32_t toIndex, xNodeMoveDirectionConstants Direction,
                   bool DontRaiseEvent);
    bool MoveSelectedNodes(xNodeMoveDirectionConstants Direction, int32_t& retParentNodesKeyIndex);
    // The moved node, or none when it did not move; no event, no repaint.
    std::shared_ptr<SuperNode> MoveNodeLeft(const std::shared_ptr<SuperNode>& sNode);
    std::shared_ptr<SuperNode> MoveNodeRight(const std::shared_ptr<SuperNode>& sNode);
    std::shared_ptr<SuperNode> MoveNodeUp(const std::shared_ptr<SuperNode>& sNode);
    std::shared_ptr<SuperNode> MoveNodeDown(const std::shared_ptr<SuperNode>& sNode);
    // Selects the node of the next (previous) standing row of the selected
    // node's region and scrolls one row when it would leave the window.
    bool SelectNextNode();
    bool SelectPreviousNode();
    // The node indexes of the first and last rows the window shows (0 beyond the rows).
    void GetNodesWindowStartEndNodeIndex(SuperNodes& NodesRegion, int32_t& retStartNodeIndex,
                                         int32_t& retEndNodeIndex);
    // Copies one nested store into another; nothing unless both are nested.
    void CopySubNodes(SuperNodes& fromNodes, SuperNodes& toNodes);
    // The cell area's anchor and far column (either order), as mouse selection and paste leave them.
    int32_t MultiSelectedFromColIndex() const { return multiSelectedFromColIndex_; }
    int32_t MultiSelectedToColIndex() const { return multiSelectedToColIndex_; }
    void SetMultiSelectedCols(int32_t fromColIndex, int32_t toColIndex) {
        multiSelectedFromColIndex_ = fromColIndex;
        multiSelectedToColIndex_ = toColIndex;
    }

protected:
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;

private:
    void KeyDownCommand(int16_t& KeyCode, int16_t& Shift);
    void KeyPressCommand(int16_t& KeyAscii);
    void EnterCommand();
    void MoveActiveCol(bool toRight);
    void ToggleActiveCheck(SuperNodes& region, const std::shared_ptr<SuperNode>& node);
    // The clipboard commands of the keys (KeyCode becomes 0 at their end).
    void CopyRegionText(bool withHeader, int16_t& KeyCode);
    void CopyCellBlock(int16_t& KeyCode);
    void CopyFormula(int16_t& KeyCode);
    void CopyRowsOfSelection(int16_t& KeyCode);
    void CopyRegionOwnRows(bool withHeader, int16_t& KeyCode);
    void PasteKey(int16_t& KeyCode);
    // The selected node's region and the first and last node of the rows to copy; null when nothing is copied.
    SuperNodes* CopiedRows(int32_t& first, int32_t& last) const;
    static void PutOnClipboard(const Str& text);
    bool CanMoveSelectedNodes(xNodeMoveDirectionConstants Direction, int32_t& retFrom, int32_t& retTo);
    bool SelectNeighbourNode(int32_t step);

public:
    // --- library-internal operations
    // -----------------------------------------------------------------------------
    int32_t GetRightNodesAreaWidth() const;
    int32_t GetBottomNodesAreaHeight() const;
    int32_t GetHeaderRowHeight() override {
        return headerRowHeight_;
    }
    int32_t GetWidthFitScreen(const SuperNodes& nodes) override;
    int32_t GetSimplifiedSubNodesAreaHeight() override;
    int32_t GetMainNodesClientHeight() override;
    // Stores the image count and notifies the container.
    void SetListimagesCount(int32_t value) override;
    int32_t GetListimagesCount() const {
        return props_.ListimagesCount;
    }
    // The scroll ranges and bars of the main region for that space (twips).
    void RecalcMainNodesScrollRange(SuperNodes& nodes, int32_t availableWidth, int32_t availableHeight,
                                    int32_t extraWidth);
    void RecalcSubNodesRegionScrollRange(SuperNodes& nodes);
    void RecalcSimplifiedSubNodesScrollRange(SuperNodes& nodes);
    // The columns a painter of the frozen or the scrolled part draws, and
    // whether the tree column's strip shows in the DC's clip region.
    void GetVisibleColsRange(HDC dc, SuperNodes& nodes, bool frozenPart, int32_t& firstCol, int32_t& lastCol,
                             bool& treeColVisible) const;
    // The frame width B of the control, pixels.
    int32_t FrameWidth() const;
    bool Shown() const {
        return shown_;
    }
    // True while UpdateSelectedNodePara runs: no selection events then.
    bool SuppressSelectionEvents() const {
        return suppressSelectionEvents_;
    }
    int32_t EdittingKind() const {
        return edit_.Kind;
    }
    // One step of the auto-repeat of a region's own scroll bar held pressed
    // (the window timer calls it through the window property).
    void AutoScrollStep() override;
    // The dotted XOR feedback frame around the cells between two corners of
    // the focus frame, drawn straight on the window; the mouse handlers draw
    // it a second time at the same place to take it away.
    void DrawFocusRectCornerDraggingFrame(SuperNodes* nodes, int32_t node1, int32_t col1, int32_t node2,
                                          int32_t col2);

    // --- the node stores' control link
    // ---------------------------------------------------------------------------
    SuperNodes* SubNodesRegion(int32_t keyIndex) override;
    int32_t SubNodesRegionsCount() override;
    void RemoveSubNodesRegion(int32_t keyIndex) override;
    void ClearSubNodesRegions() override;
    tavorin::Blocks* GetBlocks() override {
        return blocks_.get();
    }
    void UpdateSubNodesRegionsMaxRight(int32_t x) override;
    void SetSelectedNode(std::shared_ptr<SuperNode> node) override;
    void SetActiveNode(int32_t nodesKeyIndex, int32_t nodeIndex, int32_t colIndex,
                       std::u16string colKey) override;
    void RaiseBeforeNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node, bool& cancel) override;
    void RaiseNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node) override;
    void RaiseEnsureVisible(SuperNodes& region, int32_t nodeIndex) override;
    void RaiseExpand(SuperNodes& region, int32_t nodeIndex) override;
    void RaiseExpandAll(SuperNodes& region) override;
    void RaiseCollapseAll(SuperNodes& region) override;
    void RaiseExpandAllFirstLevelNodes(SuperNodes& region) override;
    void RaiseSubItemTextFormatting(SuperNodes& region, int32_t nodeIndex, std::u16string_view colKey,
                                    int32_t colIndex, std::u16string& text) override;
    void DrawScrollBar(uint64_t hDC, ScrollBarState& bar, int32_t flag, bool hideThumb) override;
    ControlFont GetLogFont() override;
    int32_t MeasureTextWidth(const ControlFont& font, std::u16string_view text) override;
    int32_t MeasureWrappedTextHeight(const ControlFont& font, std::u16string_view text,
                                     int32_t width) override;

protected:
    // --- container events
    // ------------------------------------------------------------------------------------------
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Show() override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;

private:
    friend class RamoraPainter;

    // The property bag (RamoraPropertyBag.cpp).
    void ReadBag(const container::PropertyBag& bag);
    void WriteBag(container::PropertyBag& bag);
    void InitNewControl();
    // Run-time steps of ReadProperties: links, hook, bars, window property, resets, layout.
    void StartRunTime(const container::PropertyBag& bag);
    void ShowReadPropertiesError(const base::ErrorInfo& e);
    // The window property "VorlaRamoraCtl:ObjectPtr" through which the auto-scroll timer finds the control.
    void LinkTimerProperty();
    void UnlinkTimerProperty();
    // The control's font from a stored one: the UI font name at 9 points,
    // keeping bold, italic, underline, strikethrough and character set.
    static container::StdFontPtr UIFont(const container::StdFontPtr& stored);
    // The window region (MaximizedToParent) and the clipped corner.
    void ApplyWindowRegion();
    void ApplyClippedCorner();
    void AutoVertCenter();
    // The bars' members used with the bars present and usable.
    bool BarsUsable() const;
    SuperScrollBars& Bars() const;
    void ApplyScrollBarMinMaxButtonStyle();
    // Stores a tab-strip value, passes it to the bars at run time and notifies the container.
    template <class T>
    void SetTabStripValue(T& field, T value, void (SuperScrollBars::*pass)(T), const char16_t* name);
    // The block's region and its first and last node; null without a usable block.
    SuperNodes* BlockRegion(int32_t& first, int32_t& last) const;
    void AlignNested(const std::vector<SuperNodes*>& regions, int32_t iAlignMethod);
    // The relays of the main bars' and the sheet tabs' events (RamoraRelays.cpp).
    void ConnectScrollBarRelays();
    void OnMainBarScroll(EFSScrollBarConstants& eBar, float& lValue);
    void OnMainBarMinArrow(EFSScrollBarConstants& eBar);
    void OnMainBarMaxArrow(EFSScrollBarConstants& eBar);
    void OnTabSplitter(bool IsOnSplitter, int16_t Button, float X);
    // The tip of a hovered sheet tab: its own tip text, or its cut-off title
    // unless the host's MouseHoveOnTab takes the tip over.
    void OnMouseHoverOnTab(int32_t lTabIndex, int32_t X);
    // Every store the control owns becomes a free store (no link to the control).
    void UnlinkStores();
    double InnerWidth() const {
        return ScaleWidth();
    }
    double InnerHeight() const {
        return ScaleHeight();
    }
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // One redraw of DrawAllNodesObjects, and the box of a failed paint.
    void Redraw(bool recalcScrollLayout, bool keepScrollBarLayout);
    void Compose(bool recalcScrollLayout, bool keepScrollBarLayout, const RECT& client);
    void ShowPaintError(int32_t number, const std::u16string& description, const std::u16string& source);
    // The rest of the FindText search, from row `startRow` and column `nextCol`.
    bool FindFrom(const Str& find, bool extractMatch, int32_t startRow);
    // EnsureColVisible's scroll of one region between the limits ll and rl.
    static int32_t ScrollIntoLimits(int32_t& l, int32_t& r, int32_t ll, int32_t rl, bool leftFirst);

    // Stores and shared objects.
    std::shared_ptr<SuperNodes> mainNodes_;
    std::shared_ptr<SuperNodes> bottomNodes_;
    std::shared_ptr<SuperNodes> rightNodes_;
    std::shared_ptr<tavorin::SubNodesRegions> subNodesRegions_;
    std::shared_ptr<tavorin::Blocks> blocks_;
    RamoraSimplifiedAreaState simplified_;
    StoreRef headerMouseMovingNodes_;
    std::shared_ptr<tavorin::Listimages> listimages_;

    // Service objects of the run time.
    std::shared_ptr<cHookClass> hook_;
    using MainBarPlace = RamoraMainBarPlace;
    RamoraMainBarsState mainBars_;

    RamoraPropertyValues props_;
    RamoraVariableValues vars_;
    RamoraPaintState paint_;

    // Private state.
    float factorX_ = static_cast<float>(base::PixelsPerTwip(base::Axis::X));
    float factorY_ = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    int32_t rowHeight_ = DefaultRowHeight;
    int32_t headerRowHeight_ = DefaultRowHeight;
    int32_t scrollSize_ = DefaultScrollSize;
    std::shared_ptr<SuperNode> selectedNode_;
    StoreRef multiSelectedNodes_;
    int32_t multiSelectedNodesKeyIndex_ = RamoraNoIndex;
    int32_t multiSelectedFromStandingIndex_ = 0;
    int32_t multiSelectedToStandingIndex_ = 0;
    int32_t multiSelectedFromColIndex_ = 0;
    int32_t multiSelectedToColIndex_ = 0;
    int32_t subNodesKeyIndexCounter_ = 0;
    bool suppressSelectionEvents_ = false;
    bool shown_ = false;
    std::optional<MainBarPlace> MainScrollBarPlace();
    void PlaceMainScrollBars(const MainBarPlace& place);
    int32_t lastWidth_ = 0;
    int32_t lastHeight_ = 0;
    // The in-place edit: the editors, the edited region, node and column, the
    // editor's placement and the bottom cell being edited.
    void MakeEditors();
    void SaveEditorPlacement(SuperNodes& sNodes, int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void ReplayImeStartKey();
    void PlaceCaretAtPointer(int32_t rowTop, int32_t rowBottom);
    void CloseToolTip();
    void PlaceCloseButton();
    void HideEditor(container::Control& editor);
    // The key handling of the editors (RamoraEditorEvents.cpp).
    void ConnectEditorEvents();
    void EditorKeyPress(container::Control& editor, int16_t& KeyAscii);
    void EditorKeyDown(container::Control& editor, int16_t& KeyCode);
    void EditorListClick(XPCombox& list);
    void EditorEscape(container::Control& editor);
    void AdvanceEditor(bool next);
    bool MoveToShownRow(int32_t step);
    bool CommitTextOf(container::Control& editor);
    RamoraEditState edit_;
    RamoraFindState find_;

    // === mouse input: hit test, drag lines, cursors, tips, hover, wheel, auto-repeat ==============
    // (RamoraHitTest.cpp, RamoraDragLines.cpp, RamoraCursors.cpp, RamoraTips.cpp,
    // RamoraHover.cpp, RamoraAutoScroll.cpp.) Points are twips of the client
    // area unless a name says pixels; the hook's events come in pixels.
public:
    // --- hit test: what lies under a point ----------------------------------------------------
    // Region key, node index or row code, column code, standing index (of the
    // region's own list; -8 none), whether the point is in the node's bottom
    // area, and (only on a region's own header rows) the 1-based header row.
    // The column is written only for the main and nested regions and the
    // header row only on header rows: otherwise they keep the caller's values.
    void GetNodesPara(int32_t XByTwips, int32_t YByTwips, int32_t& retNodesKeyIndex, int32_t& retNodeIndex,
                      int32_t& retColIndex, int32_t& retStandingIndex, bool& retInNodeBottomArea,
                      int32_t& retHeaderNodeIndex);
    void hitTest(int32_t X, int32_t Y, int32_t& retNodesKeyIndex, int32_t& retNodeIndex, int32_t& retColIndex,
                 int32_t& retStandingIndex);
    // The region and row stage: key, node code, standing index; headerRow only on header rows.
    void HitTestRegionRow(int32_t x, int32_t y, int32_t& key, int32_t& node, int32_t& standing,
                          int32_t& headerRow);
    int32_t GetColIndexByX(const SuperNodes& nodes, int32_t x) const;
    // The standing row at y, clamped to 1 .. the standing rows count (used while dragging).
    int32_t GetStandingIndexByY(const SuperNodes& nodes, int32_t y) const;
    // The first bottom cell (1-based) holding the point, all edges included; 0 none.
    int32_t GetBottomCellIndexByXY(const SuperNodes& nodes, int32_t x, int32_t y);
    void GetBottomCellRectByTwips(const SuperNodes& subNodes, int32_t lCellIndex, int32_t& retX1,
                                  int32_t& retY1, int32_t& retX2, int32_t& retY2);

    // --- drag lines and selection operations ----------------------------------------------------
    // Starts a column resize when x (twips) lies within 3 pixels of borderX
    // (pixels), snapping x onto the border; the XOR line is drawn at once.
    bool StartColResize(float& x, int32_t borderX, SuperNodes& nodes, int32_t keyIndex, int32_t colIndex,
                        bool& started);
    // The XOR figures of a drag, drawn in DraglineColor; drawn twice they are gone.
    void DrawColResizeLine(HDC dc, int32_t x, int32_t top, int32_t bottom);
    void DrawSubNodesDragFrame(SuperNodes& nodes, HDC dc, int32_t x, int32_t grab, int32_t& newCoordinate);
    void DrawSubNodesResizeFrame(SuperNodes& nodes, HDC dc, int32_t mode, int32_t x0, int32_t x, int32_t y0,
                                 int32_t y, int32_t& newWidth, int32_t& newRowsCount);
    void OffsetMultiSelectedArea(int32_t lOffset);
    // Drops the block, the selected node and the simplified sub-nodes; True
    // when a node was selected.
    bool CancelNodeSelectedStatus();
    bool ColResizing() const {
        return colResize_.Active;
    }
    void SetColResizing(bool value) {
        colResize_.Active = value;
    }
    int32_t ColResizeLineX() const {
        return colResize_.LineX;
    }
    void SetColResizeLineX(int32_t value) {
        colResize_.LineX = value;
    }
    int32_t ColResizeStartX() const {
        return colResize_.StartX;
    }
    int32_t ColResizeColIndex() const {
        return colResize_.ColIndex;
    }

    // --- cursors and OLE drag ---------------------------------------------------------------------
    // The library's cursor resource `number` (101 .. 109) as the control's
    // pointer; the default pointer without an icon when there is none.
    void SetResourceCursor(int32_t number);
    // A drag from the control through the platform's drag and drop, raising
    // OLEStartDrag (the host fills the drag's data object), OLESetData (a
    // target asked for a format offered without data), OLEGiveFeedback and
    // OLECompleteDrag.
    void OLEDrag();
    // 0 takes no drops, 1 (manual) raises OLEDragOver and OLEDragDrop.
    void SetOLEDropMode(int16_t iMode);
    int16_t OLEDropMode() const { return oleDropMode_; }

    // --- tool tips ---------------------------------------------------------------------------------------
    // Pixels of the control's client area; XByPixels = YByPixels = -1 anchors at the cursor.
    void ShowToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                      int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                      xToolTipsStyleConstants ToolTipStyle, const Str& ToolTipTitle, const Str& ToolTipText,
                      const Str& ToolTipResult, container::Variant vToolTipFlag, int32_t lToolTipsMaxWidth,
                      bool BigFontMode, int32_t TipGeneralTextColor, bool ShowXYCoordinateAsRightDownCorner,
                      bool AlwaysUseOldCreatedWindow, bool ResultTextBold);
    void ShowTextToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                          int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                          const Str& ToolTipTitle, const Str& ToolTipText, const Str& ToolTipResult,
                          int32_t lToolTipsMaxWidth, bool BigFontMode, int32_t TipGeneralTextColor,
                          bool ShowXYCoordinateAsRightDownCorner, bool AlwaysUseOldCreatedWindow,
                          bool ResultTextBold);
    void ShowTableToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                           int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                           const Str& ToolTipTitle, const Str& ToolTipResult, container::Variant vToolTipFlag,
                           bool ShowXYCoordinateAsRightDownCorner, bool AlwaysUseOldCreatedWindow);
    void ShowSuperCellsToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels,
                                int32_t BorderRightByPixels, int32_t BorderBottomByPixels, int32_t XByPixels,
                                int32_t YByPixels, const Str& ToolTipTitle, const Str& ToolTipResult,
                                container::Variant vToolTipFlag, bool ShowXYCoordinateAsRightDownCorner,
                                bool AlwaysUseOldCreatedWindow);
    // Safe without a tip.
    void DestroyToolTipsWindow();
    bool ToolTipShowing() const {
        return hover_.TipShowing;
    }
    RECT ToolTipBorderRect() const {
        return hover_.TipBorderRect;
    }
    // A table tip from text: lines by CR LF (the first the header), cells by TAB.
    void ShowTableToolTipsFromText(int32_t BorderLeftByPixels, int32_t BorderTopByPixels,
                                   int32_t BorderRightByPixels, int32_t BorderBottomByPixels, int32_t XByPixels,
                                   int32_t YByPixels, const Str& ToolTipTitle, const Str& TableText,
                                   const Str& ToolTipResult, int32_t lToolTipsMaxWidth, bool BigFontMode,
                                   int32_t TipGeneralTextColor);
    // The tip of cell (node, col): its formula described, or its display text
    // when that is cut off; False when no tip is due.
    bool BuildFormulaToolTipText(SuperNodes& nodes, int32_t lNodeIndex, int32_t lColIndex, Str& text);
    // The overflow tests: the text as painted does not fit its box.
    bool IsNodeTextOverflowed(SuperNodes& nodes, int32_t lNodeIndex);
    void MeasureNodeText(SuperNodes& nodes, int32_t lNodeIndex, int32_t& left, int32_t& right);
    bool IsBottomDescriptionOverflowed(SuperNodes& nodes, Str& text);
    bool IsBottomCellTextOverflowed(SuperNodes& nodes, int32_t lCellIndex, Str& text);
    // Whether the wheel goes to this nested region: the point (client pixels)
    // lies in it and it shows inside the main region's data area.
    bool IsOverVisibleSubNodesRegion(SuperNodes& nodes, int32_t x, int32_t y);

    // --- hover pass, hover triggers and wheel ---------------------------------------------------
    // The mouse move without a drag: pointer shapes, hover states, MouseMove.
    void HoverPass(int16_t Button, int16_t Shift, float X, float Y);
    // The hook's reports (client pixels).
    void HookMouseEnter();
    void HookMouseLeave();
    void HookMouseMove(float X, float Y);
    void HookMouseHover(int16_t Button, int16_t Shift, float X, float Y);
    void HookMouseWheel(int32_t WheelLines);
    void HookDeactivate();
    void HookImeStartComposition(int16_t KeyCode);
    bool MouseOutside() const { return paint_.MouseOutside; }
    int32_t HotScrollBarKeyIndex() const {
        return hover_.ScrollBarKeyIndex;
    }
    int32_t HotVertBarPart() const {
        return hover_.ScrollBarPart;
    }
    int32_t HotHorzBarPart() const {
        return hover_.HorzBarPart;
    }
    int32_t HighlightKeyIndex() const { return paint_.HoverNodesKeyIndex; }
    int32_t HighlightNodeIndex() const { return paint_.HoverNodeIndex; }
    const NodeRemarkHover& HotNodeRemark() const { return paint_.NodeRemark; }
    const CellRemarkHover& HotSubItemRemark() const { return paint_.CellRemark; }
    bool HotNodeRemarkIsBottomElement() const { return paint_.BottomLink.Hover; }
    Str HotBottomElementEntry() const { return paint_.BottomLink.RemarkFlag; }
    int32_t HotBottomCellKeyIndex() const { return paint_.EdittingBottomNodesKeyIndex; }
    int32_t HotBottomCellIndex() const { return paint_.EdittingBottomCellIndex; }
    bool BottomCellPressed() const { return paint_.BottomCellPressed; }
    void SetBottomCellPressed(bool value) { paint_.BottomCellPressed = value; }
    int32_t HotTreeTitleArrowKeyIndex() const {
        return treeTitle_.HotKeyIndex;
    }
    int32_t PressedTreeTitleArrowKeyIndex() const {
        return treeTitle_.PressedKeyIndex;
    }
    void SetPressedTreeTitleArrowKeyIndex(int32_t value) {
        treeTitle_.PressedKeyIndex = value;
    }
    // How many master redraws the hover and wheel handling asked for (a count for tests and benches).
    int64_t InputRedraws() const {
        return hover_.InputRedraws;
    }

    // --- auto-repeat of a region's own scroll bar held pressed -------------------------------------
    // Mouse down on an arrow or the track of `region`'s bar: `part` is the
    // bar's ScrollBarHitPart (2, 3 arrows, 4, 5 track), the point in twips.
    // Arrows step at once and then every 100 ms, the track every 30 ms.
    void StartAutoRepeat(SuperNodes& region, bool vertical, int32_t part, float X, float Y);
    // Mouse move while held: a track press follows the pointer.
    void UpdateAutoRepeatLimit(float X, float Y);
    // Mouse up: one step when none was made for this press, then stop. True
    // when an auto-repeat was running (the release raises no MouseUp then).
    bool EndAutoRepeat();
    void StartAutoScrollTimer();
    void StopAutoScrollTimer();
    int16_t AutoRepeatCode() const {
        return autoRepeat_.Code;
    }
    int32_t AutoRepeatLimit() const {
        return autoRepeat_.Limit;
    }
    bool AutoRepeatStepped() const {
        return autoRepeat_.Stepped;
    }
    UINT_PTR AutoRepeatTimerId() const {
        return autoRepeat_.TimerId;
    }
    SuperNodes* ScrollBarRegion() const {
        return autoRepeat_.Region.Get();
    }

protected:
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    void ConnectHookEvents();
    // One redraw asked for by the input handling.
    void InputRedraw(bool recalcScrollLayout, bool keepScrollBarLayout);
    // The hover pass's stages; True ends the pass without MouseMove.
    bool HoverNestedRegion(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t Button,
                           float X, float Y);
    bool HoverNodeRow(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t Button, float X,
                      float Y);
    bool HoverHeader(SuperNodes& region, int32_t key, int32_t node, int32_t col, float X, float Y);
    bool HoverScrollBar(SuperNodes* region, int32_t key, bool vertical, int16_t Button, float X, float Y);
    void ClearNodeRemarkHover(bool redraw);
    void ClearSubItemRemarkHover(bool redraw);
    // The hover tips of a cell, a node text and a bottom area.
    void HoverTips(int16_t Shift, float X, float Y);
    // The region's horizontal clip of a tip rectangle (pixels).
    void ClipToRegion(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    // The width of a text in the measuring font (weight 400, upright, plain).
    int32_t MeasureTipText(std::u16string_view text, UINT flags = 0, int32_t wrapWidth = 0);
    // The limit of a track press from the pointer (pixels).
    int32_t AutoRepeatLimitAt(SuperNodes& region, int32_t code, int32_t px, int32_t py) const;
    // One step without the limit (the release before the first tick).
    void FinalAutoScrollStep();

    RamoraHoverState hover_;
    RamoraAutoRepeatState autoRepeat_;
    RamoraColResizeState colResize_;
    int16_t oleDropMode_ = 0;

    // === mouse input: presses, drag feedback and releases ======================================
    // (RamoraMouseDown.cpp, RamoraMouseUp.cpp.) Points are twips of the client area.
public:
    // The text with its last run of digits increased by Increment (32-bit,
    // wrapping), keeping at least the run's width in digits; unchanged without digits.
    static Str IncrementTrailingNumber(const Str& Text, int32_t Increment);
    bool CellAreaSelecting() const {
        return press_.CellAreaSelecting;
    }
    bool HandPanning() const {
        return pan_.Active;
    }
    SuperNodes* ColResizeRegion() const {
        return colResize_.Region.Get();
    }
    int32_t SimplifiedSubNodesParentIndex() const {
        return simplified_.ParentIndex;
    }

protected:
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    // The eventCol of a node press that ends the handling at once.
    static constexpr int32_t RamoraStopPress = INT32_MIN;
    void MouseDownDispatch(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseUpDispatch(int16_t& Button, int16_t& Shift, float& X, float& Y);
    Str ColKeyOf(SuperNodes& region, int32_t col) const;
    // A header column's right edge within 3 pixels of X: the column (-1 fixed, 0 tree) and the edge.
    bool HitColumnBorder(SuperNodes& region, float X, int32_t& col, int32_t& right) const;
    // The Ctrl sort of a header column; False when the press goes on.
    bool AutoSortPress(SuperNodes& region, int32_t col);
    void NodeSelectionPress(SuperNodes& region, int32_t key, int32_t node, int32_t standing, int16_t& Button,
                            float& X, int32_t& eventCol);
    // The height of the region's part that the drag lines span.
    int32_t DragAreaHeight(const SuperNodes& region);
    void HeaderSelectionMove(float X);
    void CellAreaMove(float X, float Y);
    void ColResizeMove(float X);
    void ColResizeRelease(float X);

    RamoraPressState press_;
    RamoraHandPanState pan_;

    // === mouse input: the focus frame's corner drag, thumb drags, nested region drag and resize ====
    // (RamoraCornerDrag.cpp, RamoraThumbDrag.cpp, RamoraRegionDrag.cpp.) Points are twips of the client area.
public:
    bool FocusCornerDragging() const {
        return cornerDrag_.Active;
    }
    int32_t FocusCornerToNodeIndex() const {
        return cornerDrag_.ToNodeIndex;
    }
    int16_t ThumbDragging() const {
        return thumbDrag_.Bar;
    }
    bool SubNodesDragging() const {
        return regionDrag_.Moving;
    }
    bool SubNodesResizing() const {
        return regionDrag_.Resizing;
    }
    int32_t SubNodesResizeMode() const {
        return regionDrag_.ResizeMode;
    }

private:
    // The window's DC in XOR mode for a drag figure (null without a window), and back to copy mode.
    HDC XorDragDC();
    void EndXorDrag();
    // A press on the focus frame's corner handle; False when the press goes on.
    bool FocusCornerPress(SuperNodes* region, int16_t Button);
    void FocusCornerMove(float X, float Y);
    void FocusCornerRelease(int16_t Button);
    // Fills the targets (node index and the step of its number series) from the focus cell.
    // Fills the targets (node, series step) from the focus cell (focus, col):
    // the corner drag's fill, and with byDoubleClick the double click's.
    void FillFromFocusCell(SuperNodes& region, int32_t focus, int32_t col, int16_t button,
                           const std::vector<std::pair<int32_t, int32_t>>& targets, bool byDoubleClick);
    // A press on the thumb of a nested region's own bar.
    void ThumbPress(SuperNodes& region, bool vertical, float X, float Y);
    // The thumb placed under the pointer, its region scrolled to the value it stands for; the value.
    int32_t PlaceDraggedThumb(SuperNodes& region, float X, float Y);
    void ThumbMove(float X, float Y);
    void ThumbRelease(float X, float Y);
    // The band above a nested region: the move handle, then the rows toggle. True stops the press.
    bool NestedRegionAbovePress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift,
                                float& X, float& Y);
    // The resize edges of a nested region; True stops the press.
    bool NestedRegionEdgePress(SuperNodes& region, int32_t node, int32_t col, float X, float Y);
    // The header of a nested region moves it sideways; True stops the press.
    bool NestedRegionHeaderPress(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t& Button,
                                 int16_t& Shift, float& X, float& Y);
    // The resize mode of a press on a nested region's edges; -1 none.
    int32_t SubNodesResizeModeAt(const SuperNodes& region, int32_t node, int32_t col, float X, float Y) const;
    void StartSubNodesDrag(SuperNodes& region, float X, bool withCursor);
    void SubNodesResizeMove(float X, float Y);
    void SubNodesDragMove(float X);
    void SubNodesResizeRelease();
    void SubNodesDragRelease();

    RamoraCornerDragState cornerDrag_;
    RamoraThumbDragState thumbDrag_;
    RamoraRegionDragState regionDrag_;
    // === element presses, click and double click ===========================================    // (RamoraElementPress.cpp, RamoraClicks.cpp.) The presses on bottom cells,
    // remark elements, links, the tree-title mark and the parts of a tree
    // cell; the click and double click that follow a press and release.
public:
    // One entry of an element list: its "^"-separated fields.
    struct RemarkEntry {
        std::vector<Str> Fields;
        // Field i (1-based), empty when the entry has fewer.
        const Str& Field(std::size_t i) const;
    };
    // Entry `element` (1-based) of a "|"-separated element list; no fields when it has none.
    static RemarkEntry ReadRemarkEntry(const Str& formatted, int32_t element);
    // The region and tab of the last right press on a bottom tab.
    SuperNodes* RightPressedTabRegion() const {
        return press_.RightTabRegion.Get();
    }
    int32_t RightPressedTabCellIndex() const {
        return press_.RightTabCellIndex;
    }
    // The region whose tree-title mark was pressed, for the click that follows (-1 none).
    int32_t TreeTitleArrowClickKeyIndex() const {
        return treeTitle_.ClickKeyIndex;
    }
    // Fills the focus cell (node f, column k of `region`) into the rows after
    // it, as the double click on the focus frame's corner handle does.
    void FocusCellAutoComplete(SuperNodes& region, int32_t f, int32_t k, int16_t button);

protected:
    void UserControl_Click() override;
    void UserControl_DblClick() override;

private:
    // Press steps; True when the step took the press.
    bool BottomCellPress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift, float& X,
                         float& Y);
    bool RowElementPress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift, float& X,
                         float& Y);
    bool HeaderElementPress(SuperNodes& region, int32_t col, int16_t& Button, int16_t& Shift, float& X, float& Y);
    bool TreeCellPartPress(SuperNodes& region, int32_t node, int32_t col, int16_t Button, float X, float Y);
    // A link cell's text rectangle (pixels), moved left by the cell's button when that is drawn.
    RECT SuperLinkTextRect(SuperNodes& region, int32_t node, int32_t col);
    // The screen's hourglass pointer, or the default one.
    static void ShowHourglass(bool on);
    void ClickDispatch();
    void DblClickDispatch();
    // The double click's expand or collapse of a node; a separator opens like a parent.
    void ToggleNodeByDblClick(SuperNodes& region, int32_t node, bool separator);
    // The region and node of the active row when a paste or an edit may start
    // there (not a separator, locked or disabled); null otherwise.
    SuperNodes* ActiveEditableRow(std::shared_ptr<SuperNode>& node);
    // A key typed while the pointer rests on a nested region's bottom cell; False when none is hovered.
    bool TypedKeyOnBottomCell(const Str& typed, bool dontSelectAll, bool forceEmpty);

    RamoraTreeTitleMarkState treeTitle_;

    // === element releases =========================================================================
    // (RamoraElementRelease.cpp.) The release that completes a pressed element
    // of the press steps above, and the clearing of the pressed marks.
private:
    // The release of a right press on a bottom tab raises BottomCellTabRMouseUp;
    // True when there was such a press.
    bool TabRightRelease();
    // A release on the node's remark element or bottom element that was
    // pressed raises MouseUpInNodeRemarksRegion; True when the release
    // belonged to such a press (then no MouseUp follows).
    bool NodeRemarkRelease(SuperNodes* region, int32_t key, int32_t node, int32_t col, int16_t& Button,
                           int16_t& Shift);
    // Pressed marks of remark elements that no release completed lose their pressed look.
    void ClearPressedRemarkMarks();

    // === mouse input: panning the content by hand ==============================================
    // (RamoraHandPan.cpp.) Points are twips of the client area.
public:
    // The region a left press may pan (null when none).
    SuperNodes* PanRegion() const {
        return pan_.Region.Get();
    }

private:
    // Whether a left press (not on a header) may pan, and which region; the press goes on.
    void HandPanPress(SuperNodes& region, int32_t key, int32_t node, int32_t col, float X, float Y);
    // The panned region following the pointer; False when no panning is under way.
    bool HandPanMove(int16_t Button, float X, float Y);
    // The plain release: default pointer, no panning.
    void EndHandPan();
};

} // namespace tavorin
