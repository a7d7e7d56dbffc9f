// The members of the grid services' theme class that copy between node
// stores; they live with the node store, above the services.
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/mdlGrid.h"
#include "gridlib/services/clsThemeColor.h"

namespace tavorin {

void clsThemeColor::CloneSubNodes(const SuperNodes& fromNodes, SuperNodes& toNodes) {
    mdlGrid::CopySuperNodes(fromNodes, toNodes);
}

void clsThemeColor::CopyNode(const SuperNodes& sourNodes, int32_t sourIndex, SuperNodes& destNodes,
                             int32_t destIndex) {
    NodeRecord record{};
    sourNodes.GetNodeRecord(sourIndex, record);
    destNodes.PutNodeRecord(record, destIndex);
}

void clsThemeColor::CopySubItem(const SuperNodes& sourNodes, int32_t sourIndex, int32_t sourCol,
                                SuperNodes& destNodes, int32_t destIndex, int32_t destCol) {
    CellRecord record{};
    sourNodes.GetCellRecord(sourIndex, sourCol, record);
    destNodes.PutCellRecord(record, destIndex, destCol);
}

} // namespace tavorin
