// Row navigation: the selection moves one standing row down or up in the
// selected node's region, scrolling that region (and, for a nested region,
// the main region around it) by one row when the new row would leave the
// window; the node indexes of a region's window rows; and the copy of one
// nested store into another.
#include "gridlib/nodes/mdlGrid.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

bool Ramora::SelectNextNode() {
    return SelectNeighbourNode(1);
}

bool Ramora::SelectPreviousNode() {
    return SelectNeighbourNode(-1);
}

bool Ramora::SelectNeighbourNode(int32_t step) {
    int32_t none = 0;
    ClearMultiSelectedArea(none);
    if (!selectedNode_)
        return false;
    SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex());
    if (!region)
        return false;
    const int32_t b = region->GetStandingIndexByNodeIndex(selectedNode_->Index());
    if (b <= 0)
        return false;
    const int32_t target = region->NodeIndexFromStandingIndex(b + step);
    if (target <= 0)
        return false;
    // A handler may refuse the selection; the window still follows the key.
    region->SetNode_Selected(target, true);
    const bool down = step > 0;
    const bool mainVert = BarsUsable() && MainVertScrollBarVisible();
    const auto mainWindowRows = [this](int32_t& first, int32_t& last) {
        GetNodesWindowStartEndStandingIndex(*mainNodes_, first, last);
        if (MainHorzScrollBarVisible())
            --last;
    };
    if (region->KeyIndex() == MainNodesKeyIndex) {
        if (mainVert) {
            int32_t first = 0, last = 0;
            mainWindowRows(first, last);
            if (down ? b + 1 >= last : b - 1 < first) {
                region->SetScrollY(region->ScrollY() + step);
                SetMainVertScrollValue(region->ScrollY());
            }
        }
    } else {
        int32_t first = 0, last = 0;
        GetNodesWindowStartEndStandingIndex(*region, first, last);
        if (region->ScrollVisibleY() && (down ? b + 1 > last : b - 1 < first))
            region->SetScrollY(region->ScrollY() + step);
        if (mainVert) {
            int32_t mainFirst = 0, mainLast = 0;
            mainWindowRows(mainFirst, mainLast);
            const int32_t f = mainNodes_->GetStandingIndexByNodeIndex(region->ParentNodeIndex());
            const int32_t g = region->ScrollY();
            if (down ? b + f - g + 3 >= mainLast : b + f - g + 1 < mainFirst) {
                mainNodes_->SetScrollY(mainNodes_->ScrollY() + step);
                SetMainVertScrollValue(mainNodes_->ScrollY());
            }
        }
    }
    UserControl_Paint();
    return true;
}

void Ramora::GetNodesWindowStartEndNodeIndex(SuperNodes& NodesRegion, int32_t& retStartNodeIndex,
                                             int32_t& retEndNodeIndex) {
    int32_t first = 0, last = 0;
    GetNodesWindowStartEndStandingIndex(NodesRegion, first, last);
    retStartNodeIndex = NodesRegion.NodeIndexFromStandingIndex(first);
    retEndNodeIndex = NodesRegion.NodeIndexFromStandingIndex(last);
}

void Ramora::CopySubNodes(SuperNodes& fromNodes, SuperNodes& toNodes) {
    if (fromNodes.KeyIndex() > 0 && toNodes.KeyIndex() > 0)
        mdlGrid::CopySuperNodes(fromNodes, toNodes);
}

} // namespace tavorin
