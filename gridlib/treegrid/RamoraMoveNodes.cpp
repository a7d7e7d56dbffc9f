// Node moving on request of the keyboard (Ctrl with an arrow in a region that
// allows manual moves) or of the host: one node with its subtree one step up,
// down, out or in, or a run of selected childless siblings, announced by a
// cancellable event, done by the node store, reported with where the nodes
// went; a moved run stays the cell area and is brought into view.
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

int32_t MoveOneNode(SuperNodes& region, int32_t index, xNodeMoveDirectionConstants direction) {
    switch (direction) {
    case xMoveLeftward:
        return region.MoveNodeLeft(index);
    case xMoveRightward:
        return region.MoveNodeRight(index);
    case xMoveUpward:
        return region.MoveNodeUp(index);
    case xMoveDownward:
        return region.MoveNodeDown(index);
    }
    return 0;
}

} // namespace

bool Ramora::MoveNode(SuperNodes& NodesRegion, const std::shared_ptr<SuperNode>& Node,
                      xNodeMoveDirectionConstants iDirection, bool DontRaiseEvent) {
    if (!Node)
        return false;
    if (!DontRaiseEvent) {
        bool cancel = false;
        BeforeManualMoveNode(&NodesRegion, Node, iDirection, cancel);
        if (cancel)
            return false;
    }
    container::Screen.SetMousePointer(container::vbHourglass);
    const int32_t before = Node->Index();
    const int32_t after = MoveOneNode(NodesRegion, before, iDirection);
    if (after > 0) {
        if (!DontRaiseEvent)
            AfterManualMoveNode(&NodesRegion, before, after, iDirection);
        NodesRegion.EnsureNodeVisible(after, false);
        UserControl_Paint();
    }
    container::Screen.SetMousePointer(container::vbDefault);
    return after > 0;
}

// The selected run may move in that direction: more than one node, all on
// one level, childless at its end, with a sibling (or parent) to move past.
// The run must lie in the region it is to be moved in.
bool Ramora::CanMoveSelectedNodes(xNodeMoveDirectionConstants Direction, int32_t& retFrom, int32_t& retTo) {
    int32_t key = 0;
    const std::vector<std::shared_ptr<SuperNode>> nodes = SelectedNodes(key);
    SuperNodes* region = GetNodesByKeyIndex(key);
    if (nodes.size() <= 1 || !region)
        return false;
    const int32_t first = nodes.front()->Index(), last = nodes.back()->Index();
    const int32_t level =
        region->Node_LevelBase1(Direction == xMoveUpward || Direction == xMoveRightward ? first : last);
    for (const std::shared_ptr<SuperNode>& n : nodes)
        if (region->Node_LevelBase1(n->Index()) != level)
            return false;
    if (region->Node_ChildIndex(last) != 0)
        return false;
    switch (Direction) {
    case xMoveUpward:
    case xMoveRightward:
        if (region->Node_PreviousIndex(first) <= 0)
            return false;
        break;
    case xMoveDownward:
        if (region->Node_NextIndex(last) <= 0)
            return false;
        break;
    case xMoveLeftward:
        if (region->Node_ParentIndex(last) <= 0)
            return false;
        break;
    default:
        return false;
    }
    retFrom = first;
    retTo = last;
    return true;
}

bool Ramora::MoveNodes(SuperNodes& NodesRegion, int32_t fromIndex, int32_t toIndex,
                       xNodeMoveDirectionConstants Direction, bool DontRaiseEvent) {
    if (fromIndex == toIndex)
        return MoveNode(NodesRegion, NodesRegion.Nodes(fromIndex), Direction, DontRaiseEvent);
    int32_t first = 0, last = 0;
    if (!CanMoveSelectedNodes(Direction, first, last))
        return false;
    int32_t key = 0;
    SelectedNodes(key);
    if (GetNodesByKeyIndex(key) != &NodesRegion)
        return false;
    if (!DontRaiseEvent) {
        bool cancel = false;
        BeforeManualMoveMultiNodes(&NodesRegion, first, last, Direction, cancel);
        if (cancel)
            return false;
    }
    int32_t destFirst = first, destLast = last;
    switch (Direction) {
    case xMoveLeftward: {
        const int32_t shift = NodesRegion.MoveNodesLeft(first, last);
        destFirst = first + shift;
        destLast = last + shift;
        break;
    }
    case xMoveRightward:
        NodesRegion.MoveNodesRight(first, last);
        break;
    case xMoveUpward: {
        const int32_t p = NodesRegion.Node_PreviousIndex(first);
        NodesRegion.MoveNodesUp(first, last);
        destFirst = p;
        destLast = p + last - first;
        break;
    }
    case xMoveDownward: {
        const int32_t q = NodesRegion.Node_NextIndex(last);
        const int32_t size = NodesRegion.GetYoungestDescendantIndex(q) + 1 - q;
        NodesRegion.MoveNodesDown(first, last);
        destFirst = first + size;
        destLast = last + size;
        break;
    }
    }
    if (!DontRaiseEvent)
        AfterManualMoveMultiNodes(&NodesRegion, first, last, destFirst, destLast, Direction);
    SetMultiSelectedArea(NodesRegion, destFirst, destLast);
    if (Direction != xMoveRightward)
        NodesRegion.EnsureNodeVisible(destFirst, false);
    UserControl_Paint();
    return true;
}

bool Ramora::MoveSelectedNodes(xNodeMoveDirectionConstants Direction, int32_t& retParentNodesKeyIndex) {
    if (!selectedNode_)
        return false;
    retParentNodesKeyIndex = selectedNode_->ParentNodesKeyIndex();
    // The run's own region: with a cell area in another region than the
    // selected node's, its indexes are that region's.
    int32_t key = 0;
    const std::vector<std::shared_ptr<SuperNode>> nodes = SelectedNodes(key);
    SuperNodes* region = GetNodesByKeyIndex(key);
    if (!region || nodes.empty())
        return false;
    return MoveNodes(*region, nodes.front()->Index(), nodes.back()->Index(), Direction, false);
}

namespace {

std::shared_ptr<SuperNode> MovedNode(const Ramora& grid, const std::shared_ptr<SuperNode>& sNode,
                                     xNodeMoveDirectionConstants direction) {
    if (!sNode)
        return nullptr;
    SuperNodes* region = grid.GetNodesByKeyIndex(sNode->ParentNodesKeyIndex());
    if (!region)
        return nullptr;
    const int32_t after = MoveOneNode(*region, sNode->Index(), direction);
    return after > 0 ? region->Nodes(after) : nullptr;
}

} // namespace

std::shared_ptr<SuperNode> Ramora::MoveNodeLeft(const std::shared_ptr<SuperNode>& sNode) {
    return MovedNode(*this, sNode, xMoveLeftward);
}

std::shared_ptr<SuperNode> Ramora::MoveNodeRight(const std::shared_ptr<SuperNode>& sNode) {
    return MovedNode(*this, sNode, xMoveRightward);
}

std::shared_ptr<SuperNode> Ramora::MoveNodeUp(const std::shared_ptr<SuperNode>& sNode) {
    return MovedNode(*this, sNode, xMoveUpward);
}

std::shared_ptr<SuperNode> Ramora::MoveNodeDown(const std::shared_ptr<SuperNode>& sNode) {
    return MovedNode(*this, sNode, xMoveDownward);
}

} // namespace tavorin
