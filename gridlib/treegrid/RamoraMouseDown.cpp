// A press of a mouse button on the tree-grid: the in-place edit ends, the
// point is hit-tested and the host hears MouseDown; then one fixed sequence
// of press kinds runs, and the first that applies takes the press: the header
// selection, a Shift range, a Ctrl formula copy, whole-column and header
// selection, the Ctrl sort of a column, the own scroll bars of a nested
// region, the blank places, the header (active column, the column edge drag)
// and the selection of a node and column with its cell area.
#include <cmath>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"
#include "platform/container/Surface.h"

namespace tavorin {

namespace {

// The modifier mask that the commands compare with one exact value.
int16_t Mask(int16_t shift) {
    return static_cast<int16_t>(shift & 7);
}

bool Between(int32_t value, int32_t a, int32_t b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// Strictly within 3 pixels of a right edge.
bool NearEdge(double x, int32_t right) {
    return right - 3 < x && x < right + 3;
}

} // namespace

void Ramora::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        MouseDownDispatch(Button, Shift, X, Y);
    } catch (...) {
        // A failure ends the handling; what was set before stays.
        base::TraceIgnoredFailure();
    }
}

Str Ramora::ColKeyOf(SuperNodes& region, int32_t col) const {
    return col >= 1 ? region.HeaderCol_Key(col) : Str();
}

bool Ramora::HitColumnBorder(SuperNodes& region, float X, int32_t& col, int32_t& right) const {
    const TreeGridGeometry geometry = Geometry();
    const double x = static_cast<double>(X) * factorX_;
    int32_t left = 0;
    if (region.GetVisibleFixedColWidth() > 0) {
        geometry.GetFixedColLeftRight(region, left, right);
        if (NearEdge(x, right)) {
            col = -1;
            return true;
        }
    }
    const bool remarks = !region.FormattedRemarksText().empty();
    if (!(remarks || region.HeaderColsCount() == 0 || region.TreePlaceholder())) {
        geometry.GetTreeColLeftRight(region, left, right);
        if (NearEdge(x, right)) {
            col = 0;
            return true;
        }
    }
    const int32_t cols = region.HeaderColsCount();
    for (int32_t c = 1; c <= cols; ++c) {
        if (!region.HeaderCol_Visible(c) || (remarks && c == cols))
            continue;
        geometry.GetColLeftRight(region, c, left, right);
        if (NearEdge(x, right)) {
            col = c;
            return true;
        }
    }
    return false;
}

void Ramora::MouseDownDispatch(int16_t& Button, int16_t& Shift, float& X, float& Y) {
    NotifyEdittingDone(false, false);
    if (hover_.TipShowing)
        DestroyToolTipsWindow();
    press_.Redrawn = false;
    vars_.MouseDownX = base::CLng(X);
    vars_.MouseDownY = base::CLng(Y);
    vars_.MouseButton = Button;

    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    GetNodesPara(base::CLng(X), base::CLng(Y), key, node, col, standing, inBottomArea, headerRow);
    if (key == RamoraNoIndex)
        return;
    vars_.MouseDnNodesKeyIndex = key;
    vars_.MouseDnNodeIndex = node;
    vars_.MouseDnColIndex = col;
    SuperNodes* region = GetNodesByKeyIndex(key);
    Events().MouseDown(region, Button, Shift, X, Y, node, col);

    // 1. A left press always clears the header selection; another button inside it keeps it.
    if (props_.HeaderMouseMultiSelectedSupported) {
        const bool keep = node == -1 && col >= -1 && Button != 1 && vars_.IsHeaderMouseSelMoving &&
                          HeaderMouseMovingNodes() && col >= 1 &&
                          Between(col, vars_.HeaderMouseMoveDownColIndex, vars_.HeaderMouseMoveUpColIndex);
        if (!keep)
            ClearHeaderSelectedArea();
    }
    if (!region)
        return;
    const int16_t mask = Mask(Shift);
    int32_t eventCol = col;
    auto afterMouseDown = [&] { Events().AfterMouseDown(region, Button, Shift, X, Y, node, eventCol); };
    auto epilogue = [&] {
        afterMouseDown();
        if (!press_.Redrawn)
            InputRedraw(false, false);
    };

    // 3. Shift extends the cell area from the selected node.
    if (mask == 1 && Button == 1 && node >= 1 && region->MultiSelected()) {
        const std::shared_ptr<SuperNode> selected = selectedNode_;
        if (selected && selected->ParentNodesKeyIndex() == region->KeyIndex() && selected->Index() != node) {
            multiSelectedToColIndex_ = col;
            SetMultiSelectedArea(*region, selected->Index(), node);
            InputRedraw(false, false);
            return;
        }
    } else if (mask == 2 && Button == 1 && node >= 1 && col >= 1 && !region->SubItem_Formula(node, col).empty()) {
        // 4. Ctrl on a cell with a formula copies the formula; each step runs whatever the others did.
        auto attempt = [](auto&& step) {
            try {
                step();
            } catch (...) {
                base::TraceIgnoredFailure();
            }
        };
        attempt([&] { vars_.ActiveNodesKeyIndex = key; });
        attempt([&] { vars_.ActiveColIndex = col; });
        attempt([&] { vars_.ActiveColKey = region->HeaderCol_Key(col); });
        attempt([&] { region->SetNode_Selected(node, true); });
        attempt([&] { InputRedraw(false, false); });
        attempt([&] { PutOnClipboard(region->SubItem_Formula(node, col)); });
        return;
    }

    // 5. Header column selection.
    if (node == -1 && col >= -1 && mask == 0 && Button == 1) {
        int32_t borderCol = 0, right = 0;
        const bool onBorder = props_.CanResizeColWidth && HitColumnBorder(*region, X, borderCol, right);
        if (!onBorder && region->MultiSelected() && region->Count() > 0) {
            region->SetNode_Selected(region->NodeIndexFromStandingIndex(region->ScrollY() + 1), true);
            region->EnsureNodeExpanded(region->Count());
            multiSelectedFromColIndex_ = multiSelectedToColIndex_ = col;
            vars_.ActiveColIndex = col;
            SetMultiSelectedArea(*region, 1, region->Count());
            InputRedraw(false, false);
            pan_.Active = false;
            return;
        }
        if (!onBorder && !region->MultiSelected() && props_.HeaderMouseMultiSelectedSupported) {
            vars_.IsHeaderMouseSelMoving = true;
            SetHeaderMouseMovingNodes(region);
            vars_.HeaderMouseMoveDownColIndex = vars_.HeaderMouseMoveUpColIndex = col;
            // A merged header cell of the main region selects all the columns it spans.
            const int32_t range = key == MainNodesKeyIndex && col >= 1 ? region->HeaderCell_RangeID(headerRow, col) : 0;
            if (range > 0) {
                vars_.HeaderMouseMoveDownColIndex = region->HeaderRange_BeginCol(range);
                vars_.HeaderMouseMoveUpColIndex = region->HeaderRange_EndCol(range);
            }
            InputRedraw(false, false);
            pan_.Active = false;
            return;
        }
    }

    // 6. Ctrl on a header sorts the column, toggling its mark between 2 and 1.
    if (region->AutoHeaderSorted() && Button == 1 && node == -1 && mask == 2 && AutoSortPress(*region, col))
        return;

    // 7. Away from the focus frame's corner handle the pointer is the default one.
    const int32_t px = base::CLng(static_cast<double>(X) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(Y) * factorY_);
    const RECT& corner = paint_.FocusRectCornerRect;
    if (!(px >= corner.left && px < corner.right && py >= corner.top && py < corner.bottom))
        SetMousePointer(container::vbDefault);
    else if (FocusCornerPress(region, Button))
        return;

    // 8. The own scroll bars of a nested region.
    if (key > 0 && Button == 1) {
        const bool vertical = col == -3 && (node >= 1 || node == -2);
        const bool horizontal = !vertical && node == -6 && (col >= 0 || col == -2);
        if (vertical || horizontal) {
            const int32_t part = vertical ? region->HitTestVertScrollBar(Button, px, py)
                                          : region->HitTestHorzScrollBar(Button, px, py);
            if (part == ScrollHitThumbPressed)
                ThumbPress(*region, vertical, X, Y);
            else
                StartAutoRepeat(*region, vertical, part, X, Y);
            afterMouseDown();
            return;
        }
    }

    // 9, 10.2. The bottom cells of a nested region.
    if (BottomCellPress(*region, node, col, Button, Shift, X, Y))
        return;
    // 10. The band above a nested region and its edges.
    if (key > 0 && Button == 1 && node == -4 && NestedRegionAbovePress(*region, node, col, Button, Shift, X, Y))
        return;
    if (key > 0 && Button == 1 && (node == -3 || node == -5 || col == -5) &&
        NestedRegionEdgePress(*region, node, col, X, Y))
        return;
    // 10.4 - 10.6. The bottom elements and remark elements of a row, link cells.
    if (Button == 1 && RowElementPress(*region, node, col, Button, Shift, X, Y))
        return;

    // 10.7. A left press off the header may pan the content by hand; it goes on to select.
    if (Button == 1 && node != -1)
        HandPanPress(*region, key, node, col, X, Y);
    // 10.8. The header's remark elements and the tree title's mark.
    if (Button == 1 && node == -1 && HeaderElementPress(*region, col, Button, Shift, X, Y))
        return;

    // 11.
    if (node == -2) {
        if (Button == 1) {
            bool scrollDown = false;
            Events().MouseLeftDownOnBottomBlankArea(region, scrollDown);
            if (scrollDown) {
                vars_.MouseButton = -1;
                region->SetScrollY(region->ScrollY() + 1);
                InputRedraw(false, false);
            } else if (props_.AutoCancelNodeSelectedStatus && CancelNodeSelectedStatus()) {
                InputRedraw(false, false);
            }
        }
        afterMouseDown();
        return;
    }
    if (node == -3 || node == -4 || node == -5) {
        if (Button == 1) {
            Events().MouseLeftDownOnOtherBlankArea(region);
            if (props_.AutoCancelNodeSelectedStatus && CancelNodeSelectedStatus())
                InputRedraw(false, false);
            afterMouseDown();
        }
        return;
    }
    if (node == -1) {
        if (Button == 1 && props_.CanResizeColWidth) {
            int32_t borderCol = 0, right = 0;
            if (HitColumnBorder(*region, X, borderCol, right)) {
                afterMouseDown();
                bool started = false;
                StartColResize(X, right, *region, key, borderCol, started);
                colResize_.Region = region->Ref();
                pan_.Active = false;
                return;
            }
        }
        if (Button == 1 && NestedRegionHeaderPress(*region, key, node, col, Button, Shift, X, Y))
            return;
        vars_.ActiveNodesKeyIndex = key;
        vars_.ActiveColIndex = col;
        vars_.ActiveColKey = ColKeyOf(*region, col);
        InputRedraw(false, false);
        epilogue();
        return;
    }
    if (node >= 1 && region->Nodes(node)) {
        if (TreeCellPartPress(*region, node, col, Button, X, Y))
            return;
        NodeSelectionPress(*region, key, node, standing, Button, X, eventCol);
        if (eventCol == RamoraStopPress)
            return;
    }
    epilogue();
}

bool Ramora::AutoSortPress(SuperNodes& region, int32_t col) {
    int32_t style = xSortByTextString;
    if (col < 0)
        return false;
    if (col >= 1) {
        const int32_t type = region.HeaderCol_ColType(col);
        if (type == xColColor || type == xColIcon)
            return false;
        if (type == xColTextStreamNumeric || type == xColTextIndex)
            style = xSortByNumeric;
    }
    bool cancel = false;
    Events().BeforeAutoSorted(&region, col, cancel);
    if (cancel)
        return false;
    container::Screen.SetMousePointer(container::vbHourglass);
    const uint8_t mark = region.HeaderCol_Sorted(col);
    region.Sort(col, true, style, mark == 2);
    const uint8_t next = mark == 2 ? 1 : 2;
    region.SetHeaderCol_Sorted(col, next);
    Events().AfterAutoSorted(&region, col);
    Refresh();
    container::Screen.SetMousePointer(container::vbDefault);
    return true;
}

void Ramora::NodeSelectionPress(SuperNodes& region, int32_t key, int32_t node, int32_t standing,
                                int16_t& Button, float& X, int32_t& eventCol) {
    if (Button == 2 && region.MultiSelected()) {
        if (Between(standing, multiSelectedFromStandingIndex_, multiSelectedToStandingIndex_)) {
            eventCol = RamoraStopPress;
            return;
        }
        press_.CellAreaSelecting = false;
        multiSelectedFromStandingIndex_ = multiSelectedToStandingIndex_ = RamoraNoIndex;
    }
    if (Button == 1)
        multiSelectedFromStandingIndex_ = standing;
    const int32_t col = GetColIndexByX(region, base::CLng(X));
    eventCol = col;
    const Str colKey = ColKeyOf(region, col);
    const std::shared_ptr<SuperNode> nodeObject = region.Nodes(node);
    bool cancel = false;
    Events().BeforeNodeSelected(&region, nodeObject, col, colKey, cancel);
    if (cancel)
        return;

    bool simplifiedChanged = false;
    if (key == MainNodesKeyIndex && props_.SimplifiedSubNodesMode != 0) {
        if (SuperNodes* nested = region.Node_SubNodes(node)) {
            if (SimplifiedSubNodes() != nested)
                simplified_.Nodes = nested->Ref();
            simplified_.ParentIndex = node;
            simplifiedChanged = true;
        } else {
            simplifiedChanged = SimplifiedSubNodes() != nullptr;
            simplified_.Nodes = StoreRef();
            simplified_.ParentIndex = 0;
        }
    }
    SetActiveNode(key, node, col, colKey);
    if (region.MultiSelected()) {
        if (Button == 1) {
            press_.CellAreaSelecting = true;
            multiSelectedNodes_ = region.Ref();
            multiSelectedNodesKeyIndex_ = key;
            multiSelectedToStandingIndex_ = multiSelectedFromStandingIndex_;
            SetMultiSelectedCols(col, col);
        }
    } else {
        int32_t none = 0;
        ClearMultiSelectedArea(none);
    }
    vars_.LastNodeSelectedMouseDownButton = Button;
    Events().NodeSelected(&region, nodeObject, col, colKey, true);
    if (simplifiedChanged) {
        RecalcMainScrollBarLayout();
        if (simplified_.ParentIndex > 0) {
            mainNodes_->EnsureNodeVisible(simplified_.ParentIndex, false);
            pan_.Active = false;
        }
    }
    InputRedraw(simplifiedChanged, true);
}

} // namespace tavorin
