// The release that completes a press on one of the small elements drawn
// inside the grid: the right press on a nested region's bottom tab, a node's
// remark element or bottom element (their events come with the release), and
// the pressed look of those elements, which the release takes away.
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

bool Ramora::TabRightRelease() {
    SuperNodes* region = press_.RightTabRegion.Get();
    const int32_t cell = press_.RightTabCellIndex;
    if (!region || cell < 1)
        return false;
    press_.RightTabRegion = StoreRef();
    press_.RightTabCellIndex = 0;
    Events().BottomCellTabRMouseUp(region, cell);
    return true;
}

bool Ramora::NodeRemarkRelease(SuperNodes* region, int32_t key, int32_t node, int32_t col, int16_t& Button,
                               int16_t& Shift) {
    NodeRemarkHover& hover = paint_.NodeRemark;
    if (!props_.ShowNodeRemarksMouseStatus || col != 0 || node < 1 || hover.State <= 0 ||
        hover.NodesKeyIndex != key || hover.NodeIndex != node || !region)
        return false;
    const bool bottomElement = paint_.BottomLink.Hover && paint_.BottomLink.NodesKeyIndex == key &&
                               paint_.BottomLink.NodeIndex == node;
    const int32_t element = hover.Element;
    const bool pressed = hover.State == 2;
    // The element is done with: the next pointer move finds the hover again.
    hover.NodesKeyIndex = RamoraNoHover;
    hover.NodeIndex = 0;
    hover.State = 0;
    paint_.BottomLink = BottomLinkHover{};
    const std::shared_ptr<SuperNode> object = region->Nodes(node);
    if (pressed && !hover_.TipShowing)
        InputRedraw(false, true);
    if (!object || element < 1)
        return true;
    Str remark, flag;
    int16_t showDnArrow = 0;
    if (bottomElement) {
        std::vector<Str> texts, flags;
        SplitText(object->BottomRemarksTexts(), u"|", texts);
        SplitText(object->BottomRemarksFlags(), u"|", flags);
        const auto i = static_cast<std::size_t>(element - 1);
        remark = i < texts.size() ? texts[i] : Str();
        flag = i < flags.size() ? flags[i] : Str();
    } else {
        const RemarkEntry entry = ReadRemarkEntry(object->FormattedRemarksText(), element);
        if (entry.Fields.size() >= 4 && entry.Field(4) == u"0")
            return true;
        remark = entry.Field(1);
        showDnArrow = entry.Fields.size() >= 2 && entry.Field(2) == u"1" ? 1 : 0;
        flag = entry.Fields.size() >= 3 ? entry.Field(3) : remark;
    }
    Events().MouseUpInNodeRemarksRegion(region, object, Button, Shift, remark, showDnArrow, flag);
    return true;
}

void Ramora::ClearPressedRemarkMarks() {
    bool changed = false;
    if (paint_.NodeRemark.State == 2) {
        paint_.NodeRemark = NodeRemarkHover{};
        paint_.BottomLink = BottomLinkHover{};
        changed = true;
    }
    if (paint_.CellRemark.State == 2) {
        paint_.CellRemark = CellRemarkHover{};
        changed = true;
    }
    if (changed && !hover_.TipShowing)
        InputRedraw(false, true);
}

} // namespace tavorin
