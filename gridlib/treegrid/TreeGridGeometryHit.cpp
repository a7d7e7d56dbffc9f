// The hit geometry: what lies under a point. Two containment rules are used,
// each operation naming its own: the rectangle test of the platform's
// point-in-rectangle (left and top inclusive, right and bottom exclusive) and
// the inclusive test (all four edges inclusive). Points given in twips are
// taken to pixels as (Rx(x), Ry(y)) before they are compared.
#include <algorithm>

#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

namespace {

// Both ends belong to the range, so two parts that share an edge pixel both match there;
// HitTestTreeCell settles such a tie by the order in which it asks.
bool InRange(int32_t x, int32_t a, int32_t b) {
    return a <= x && x <= b;
}

// A rectangle of zero width or height holds no point under this rule, which InSpan relies on for
// its empty span.
bool PointInRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Neighbouring entries that share an edge both hold a point on it; HitEntry then takes the earlier
// one.
bool PointOnRect(const ElementRect& r, POINT p) {
    return r.x1 <= p.x && p.x <= r.x2 && r.y1 <= p.y && p.y <= r.y2;
}

// The span of a list: the first entry's left and top, the last entry's right and bottom.
void SpanOf(std::u16string_view list, RECT& rect) {
    // Entries between the first and the last are not looked at. "10,5,40,20|45,5,90,35" gives 10,
    // 5, 90, 35. A list without entries leaves rect as the caller set it.
    std::vector<ElementRect> rects = ParseElementRects(list);
    if (rects.empty())
        return;
    rect.left = rects.front().x1;
    rect.top = rects.front().y1;
    rect.right = rects.back().x2;
    rect.bottom = rects.back().y2;
}

// The span test of an element list whose owner text is not empty.
bool InSpan(std::u16string_view text, std::u16string_view list, POINT p) {
    if (text.empty())
        return false;
    // With an empty list the span stays all zero, and the half-open test then fails for every
    // point, (0,0) included.
    RECT span{0, 0, 0, 0};
    if (!list.empty())
        SpanOf(list, span);
    return PointInRect(span, p);
}

// The number of the first entry that holds the point (inclusive); 0 for none.
int32_t HitEntry(std::u16string_view list, POINT p, int32_t& left, int32_t& right) {
    std::vector<ElementRect> rects = ParseElementRects(list);
    // The result is the entry's own number, not its place: in "0,0,20,15,3|25,0,50,15,4" the point
    // (30,10) gives 4 with left 25 and right 50. On a miss left and right keep the caller's
    // values.
    for (std::size_t k = 0; k < rects.size(); ++k) {
        if (PointOnRect(rects[k], p)) {
            left = rects[k].x1;
            right = rects[k].x2;
            return rects[k].Element;
        }
    }
    return 0;
}

// A note or a post-note alone counts as text. The answer decides whether a box or image stands at
// the cell's left or in its middle.
bool CellShowsText(const SuperNodes& nodes, int32_t node, int32_t c) {
    return !(nodes.SubItem_Note(node, c).empty() && nodes.SubItem_Text(node, c).empty() &&
             nodes.SubItem_PostNote(node, c).empty());
}

// Whether a cell's box exists: always for an enabled node and cell; for a
// disabled one only when the region draws disabled boxes, which it then draws disabled.
bool CheckBoxShown(const SuperNodes& nodes, int32_t node, int32_t c, bool& drawnDisabled) {
    // Reset first, so an enabled box reports false whatever the caller passed in. For a disabled
    // one the flag and the result are the same value: shown and drawn disabled, or not shown at
    // all.
    drawnDisabled = false;
    if (!nodes.Node_Disabled(node) && !nodes.SubItem_CheckBoxDisabled(node, c))
        return true;
    drawnDisabled = nodes.DrawSubItemCheckOrOptionBoxWhenDisable();
    return drawnDisabled;
}

int32_t Number(const std::u16string& text) {
    auto v = base::ParseNumber(text);
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined. Written as a negated condition, the test also turns NaN into 0. The cast drops
    // the fraction: 12.7 becomes 12.
    if (!v || !(*v >= -2147483648.0 && *v <= 2147483647.0))
        return 0;
    return static_cast<int32_t>(*v);
}

} // namespace

// Short entries are accepted: a coordinate that is missing or not a number becomes 0, and the
// entry still takes its place in the list.
std::vector<ElementRect> ParseElementRects(std::u16string_view list) {
    std::vector<ElementRect> out;
    if (list.empty())
        return out;
    for (const Str& entry : base::Split(list, u"|")) {
        std::vector<Str> n = base::Split(entry, u",");
        ElementRect r;
        if (n.size() > 0)
            r.x1 = Number(n[0]);
        if (n.size() > 1)
            r.y1 = Number(n[1]);
        if (n.size() > 2)
            r.x2 = Number(n[2]);
        if (n.size() > 3)
            r.y2 = Number(n[3]);
        // out does not yet hold this entry, so size() + 1 is its 1-based place.
        // "0,0,20,15|25,0,50,15,7" yields the numbers 1 and 7.
        r.Element = n.size() > 4 ? Number(n[4]) : static_cast<int32_t>(out.size() + 1);
        out.push_back(r);
    }
    return out;
}

// --- tree cell ----------------------------------------------------------------------------------

TreeCellPart TreeGridGeometry::HitTestTreeCell(const SuperNodes& nodes, int32_t node, int32_t x,
                                               int32_t y) const {
    // x and y are pixels here, unlike the remark and bottom area tests below, which take twips.
    // The hidden column is reported before the node is looked up, so it wins even for an index
    // without a record.
    if (nodes.GetVisibleTreeWidth() <= 0)
        return TreeCellPart::TreeHidden;
    const NodeRecordRef r = nodes.NodeRecordAt(node);
    if (!r)
        return TreeCellPart::Nothing;
    int32_t a = 0, b = 0;
    // A separator row has its own parts, and this branch returns in every case, so the tests for
    // expand box, icon and text further down never see one.
    if (r->IsSep) {
        GetSepUpDownIconLeftRight(nodes, a, b);
        // The icon's span claims the point even when the region does not draw the icon; the answer
        // is then Nothing and the check box is not tried.
        if (InRange(x, a, b))
            return nodes.DrawSepNodeUpDnIcon() ? TreeCellPart::SepUpDownIcon : TreeCellPart::Nothing;
        if (!r.Get<&NodeRecord::SepCheckText>().empty()) {
            GetSepCheckBoxLeftRight(nodes, a, b);
            if (InRange(x, a, b))
                return TreeCellPart::SepCheckMark;
        }
        return TreeCellPart::Nothing;
    }
    const bool simplified = c_.SimplifiedSubNodesMode != 0;
    GetExpandBoxLeftRight(nodes, node, a, b);
    if (InRange(x, a, b)) {
        // Without children, the last four pixels of the box's span are dead: with b = 30, x from
        // 27 to 30 gives Nothing. Left of them a nested region makes the whole box its mark;
        // failing that, automatic adding of sub-nodes makes it an expand box. Simplified mode
        // turns both off.
        if (nodes.GetFirstChildIndex(node) == 0) {
            if (x > b - 4)
                return TreeCellPart::Nothing;
            if (r->SubNodesKeyIndex > 0 && !simplified)
                return TreeCellPart::SubNodesMark;
            if (c_.AutoAddSubNodes && !simplified)
                return TreeCellPart::ExpandBox;
            return TreeCellPart::Nothing;
        }
        // This is the undivided box: the node has no nested region and cannot get one, since that
        // takes the main region (KeyIndex 0), the automatic setting on both node and control, and
        // no simplified mode. A node that already has a nested region skips this branch even in
        // simplified mode.
        if (r->SubNodesKeyIndex == 0 &&
            (nodes.KeyIndex() != 0 || !r.Get<&NodeRecord::AutoAddSubNodes>() || !c_.AutoAddSubNodes || simplified))
            return x <= b - 4 ? TreeCellPart::ExpandBox : TreeCellPart::Nothing;
        // A node with children that has a nested region, or in the main region may get one.
        if (x < b - 6)
            return TreeCellPart::ExpandBox;
        // The box's lower right corner is the nested region's mark. With b = 30 and bottom = 100,
        // x below 24 expands at any height; from 24 to 30 the mark answers for y of 94 or more,
        // and above that 24 to 26 expands and 27 to 30 is Nothing. This is the method's one use of
        // y, so the caller must already have found the node by its row.
        int32_t top = 0, bottom = 0;
        GetRowTopBottom(nodes, nodes.GetStandingIndexByNodeIndex(node), top, bottom);
        if (y >= bottom - 6)
            return TreeCellPart::SubNodesMark;
        return x <= b - 4 ? TreeCellPart::ExpandBox : TreeCellPart::Nothing;
    }
    // From here the parts are asked from check box to button, and the first whose inclusive span
    // holds x wins, so a reordering would change the answer on shared edge pixels.
    if (NodeHasCheckBox(nodes, node)) {
        GetNodeCheckBoxLeftRight(nodes, node, a, b);
        if (InRange(x, a, b))
            return TreeCellPart::CheckBox;
    }
    if (NodeHasIcon(nodes, node)) {
        GetNodeIconLeftRight(nodes, node, a, b);
        if (InRange(x, a, b))
            return TreeCellPart::Icon;
    }
    // Passing false leaves the button's 15 pixels out of the text span; with the whole width, Text
    // would answer before the button test below is reached.
    GetNodeTextLeftRight(nodes, node, false, a, b);
    if (InRange(x, a, b))
        return TreeCellPart::Text;
    if (nodes.DrawMainNodeButton() && !r->ButtonDisabled && !r->ButtonInvisible) {
        GetNodeButtonLeftRight(nodes, a, b);
        if (InRange(x, a, b))
            return TreeCellPart::NodeButton;
    }
    return TreeCellPart::Nothing;
}

// --- remark elements ------------------------------------------------------------------------------

void TreeGridGeometry::GetNodeRemarksRect(const SuperNodes& nodes, int32_t node, RECT& rect) const {
    // The local copy keeps the string alive while SpanOf reads it through a view. rect is written
    // only when text and list are both non-empty, so callers should initialise it.
    const Str list = nodes.Node_FormattedRemarksRects(node);
    if (!nodes.Node_FormattedRemarksText(node).empty() && !list.empty())
        SpanOf(list, rect);
}

void TreeGridGeometry::GetSubItemRemarksRect(const SuperNodes& nodes, int32_t node, int32_t c,
                                             RECT& rect) const {
    const Str list = nodes.SubItem_FormattedRemarksRects(node, c);
    if (!nodes.SubItem_FormattedRemarksText(node, c).empty() && !list.empty())
        SpanOf(list, rect);
}

void TreeGridGeometry::GetNodesRemarksRect(const SuperNodes& nodes, RECT& rect) const {
    const Str list = nodes.FormattedRemarksRects();
    if (!nodes.FormattedRemarksText().empty() && !list.empty())
        SpanOf(list, rect);
}

bool TreeGridGeometry::IsInNodeRemarksRegion(const SuperNodes& nodes, int32_t node, int32_t x,
                                             int32_t y) const {
    // InSpan gets views of these strings, which are sure to last only until the call's full
    // expression ends; it must not keep them.
    return InSpan(nodes.Node_FormattedRemarksText(node), nodes.Node_FormattedRemarksRects(node),
                  ToPixels(x, y));
}

bool TreeGridGeometry::IsInSubItemRemarksRegion(const SuperNodes& nodes, int32_t node, int32_t c, int32_t x,
                                                int32_t y) const {
    return InSpan(nodes.SubItem_FormattedRemarksText(node, c), nodes.SubItem_FormattedRemarksRects(node, c),
                  ToPixels(x, y));
}

bool TreeGridGeometry::IsInNodesRemarksRegion(const SuperNodes& nodes, int32_t x, int32_t y) const {
    return InSpan(nodes.FormattedRemarksText(), nodes.FormattedRemarksRects(), ToPixels(x, y));
}

int32_t TreeGridGeometry::HitTestNodeRemarks(const SuperNode& node, int32_t x, int32_t y, int32_t& left,
                                             int32_t& right) const {
    // Looser than IsInNodeRemarksRegion: the owner's text is not checked, and right and bottom
    // edges count. For a single entry from x 10 to 40, the pixel x = 40 hits the element here but
    // lies outside the region there.
    return HitEntry(node.FormattedRemarksRects(), ToPixels(x, y), left, right);
}

int32_t TreeGridGeometry::HitTestSubItemRemarks(const SuperNodes& nodes, int32_t node, int32_t c, int32_t x,
                                                int32_t y, int32_t& left, int32_t& right) const {
    return HitEntry(nodes.SubItem_FormattedRemarksRects(node, c), ToPixels(x, y), left, right);
}

int32_t TreeGridGeometry::HitTestNodesRemarks(const SuperNodes& nodes, int32_t x, int32_t y, int32_t& left,
                                              int32_t& right) const {
    return HitEntry(nodes.FormattedRemarksRects(), ToPixels(x, y), left, right);
}

// --- bottom area and bottom elements ----------------------------------------------------------------

bool TreeGridGeometry::IsInNodeBottomArea(const SuperNodes& nodes, int32_t node, int32_t x, int32_t y) const {
    // The height is in twips, while the row rectangle below is in pixels.
    const int32_t h = nodes.Node_BottomAreaHeight(node);
    if (h <= 0)
        return false;
    // A node that is not shown has no bottom area on the screen.
    const int32_t s = nodes.GetStandingIndexByNodeIndex(node);
    if (s <= 0)
        return false;
    RECT row{};
    GetRowRect(nodes, s, row);
    // top must be taken from the row's full bottom before that is reduced. With bottom 100,
    // FactorY 1/15 and h 300, top becomes 80 and bottom 99; the bottom edge being exclusive, y
    // from 80 to 98 is inside.
    row.top = base::CLng(row.bottom - c_.FactorY * static_cast<double>(h));
    row.bottom -= 1;
    return PointInRect(row, ToPixels(x, y));
}

int32_t TreeGridGeometry::HitTestNodeBottomElements(const SuperNode& node, int32_t x, int32_t y,
                                                    Str& entry) const {
    // HitEntry needs these, but the x range is not passed on to the caller.
    int32_t left = 0, right = 0;
    const int32_t k = HitEntry(node.BottomRemarksRects(), ToPixels(x, y), left, right);
    if (k > 0) {
        std::vector<Str> flags = base::Split(node.BottomRemarksFlags(), u"|");
        // k is the element's own number, so it picks the right flag even when the rectangle list
        // starts at a later element. An element beyond the end of the flags gets an empty entry;
        // on a miss entry is not touched.
        entry = static_cast<std::size_t>(k) <= flags.size() ? flags[static_cast<std::size_t>(k - 1)] : Str();
    }
    return k;
}

bool TreeGridGeometry::IsOnTreeTitleDropDownArrow(const SuperNodes& nodes, int32_t x, int32_t y) const {
    if (!c_.Editable || nodes.TreeTitleAlign() != xAlignLeft || nodes.TreeTitleEditType() != xEditList ||
        nodes.TreeTitleSubTexts().empty())
        return false;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    GetTreeTitleTextRect(nodes, left, right, top, bottom);
    // The mark is 11 pixels wide, starts 4 pixels after the title text and is as high as the text:
    // with right = 120 it covers x from 124 to 134.
    const RECT mark{right + 4, top, right + 15, bottom};
    return PointInRect(mark, ToPixels(x, y));
}

// --- parts of a cell ---------------------------------------------------------------------------------

void TreeGridGeometry::CellLeftRight(const SuperNodes& nodes, int32_t c, int32_t& left,
                                     int32_t& right) const {
    GetColLeftRight(nodes, c, left, right);
}

void TreeGridGeometry::CellLeftRightByTwips(const SuperNodes& nodes, int32_t c, int32_t& left,
                                            int32_t& right) const {
    // ScrollX counts pixels, so it is divided by FactorX before it is taken from a twips value: at
    // 1/15 pixel per twip, 20 pixels are 300 twips. Frozen columns skip this step.
    left = base::CLng(static_cast<double>(nodes.HeaderCol_Left(c)) + nodes.GetVisibleFixedColWidth() +
                      nodes.Left());
    if (!nodes.IsColFrozen(c))
        left = base::CLng(left - nodes.ScrollX() / static_cast<double>(c_.FactorX));
    // Taken from the already rounded left, so the cell keeps exactly its column's width.
    right = base::CLng(static_cast<double>(left) + nodes.HeaderCol_Width(c));
}

void TreeGridGeometry::GetSubItemCheckBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t c,
                                                   int32_t& left, int32_t& right, int32_t& edge,
                                                   int32_t& edge2, bool& drawnDisabled, bool isSwitch) const {
    const int32_t w = isSwitch ? 22 : 14;
    left = right = 0;
    // Asked before any geometry because it also sets drawnDisabled, which the caller gets even
    // when there is no box.
    const bool exists = CheckBoxShown(nodes, node, c, drawnDisabled);
    int32_t cellLeft = 0, cellRight = 0;
    CellLeftRight(nodes, c, cellLeft, cellRight);
    if (exists) {
        // Beside text the box stands 2 pixels inside the cell; alone it is centred. For a cell
        // from 100 to 160 and w = 14 that gives (260 - 14) / 2 = 123, so 123 to 137. Dividing by
        // 2.0 keeps the half for CLng to round.
        left = CellShowsText(nodes, node, c) ? cellLeft + 2 : base::CLng((cellRight + cellLeft - w) / 2.0);
        right = left + w;
    }
    // Both edges get the cell's right side, also when left and right stay 0 for a missing box.
    edge = edge2 = cellRight;
}

void TreeGridGeometry::GetSubItemCheckBoxLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t c,
                                                          int32_t& left, int32_t& right, int32_t& edge,
                                                          int32_t& edge2, bool& drawnDisabled,
                                                          bool isSwitch) const {
    const double w = isSwitch ? 22 : 14;
    const double fx = c_.FactorX;
    left = right = 0;
    const bool exists = CheckBoxShown(nodes, node, c, drawnDisabled);
    int32_t cellLeft = 0, cellRight = 0;
    CellLeftRightByTwips(nodes, c, cellLeft, cellRight);
    if (exists) {
        // Pixel sizes are divided by fx to become twips. At 1/15, a 14-pixel box is 210 twips: in
        // a cell at 1000 with width 900, left is (2000 + 900 - 210) / 2 = 1345 and right 1555.
        left = CellShowsText(nodes, node, c)
                   ? base::CLng(cellLeft + 2 / fx)
                   : base::CLng((2.0 * cellLeft + nodes.HeaderCol_Width(c) - w / fx) / 2);
        right = base::CLng(w / fx + left);
    }
    edge = edge2 = cellRight;
}

void TreeGridGeometry::GetSubItemImageLeftRight(const SuperNodes& nodes, int32_t node, int32_t c,
                                                int32_t& left, int32_t& right, int32_t& edge,
                                                int32_t& edge2) const {
    int32_t cellLeft = 0, cellRight = 0;
    CellLeftRight(nodes, c, cellLeft, cellRight);
    // Without text the image is centred, the half pixel dropped.
    left = CellShowsText(nodes, node, c) ? cellLeft + 2 : (cellLeft + cellRight - 16) / 2;
    right = left + 16;
    edge = edge2 = cellRight;
}

void TreeGridGeometry::GetSubItemButtonLeftRightByTwips(const SuperNodes& nodes, int32_t c, int32_t& left,
                                                        int32_t& right) const {
    const double fx = c_.FactorX;
    // The span is worked out from the cell's right edge, without asking whether the button shows;
    // GetSubItemTextLeftRightByTwips makes that test for itself.
    right = base::CLng(static_cast<double>(nodes.HeaderCol_Width(c)) + nodes.GetVisibleFixedColWidth() +
                       nodes.HeaderCol_Left(c) + nodes.Left());
    if (!nodes.IsColFrozen(c))
        right = base::CLng(right - nodes.ScrollX() / fx);
    left = base::CLng(right - 15 / fx);
}

void TreeGridGeometry::GetSubItemTextLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t c,
                                                      int32_t& left, int32_t& right) const {
    const double fx = c_.FactorX;
    CellLeftRightByTwips(nodes, c, left, right);
    left = base::CLng(1 / fx + left);
    // The text gives up 15 pixels to the button when the column has one, the cell does not hide
    // it, and a locked node does not suppress it. A disabled node or cell gives them up only if
    // the region draws disabled buttons.
    if (nodes.HeaderCol_ShowButton(c) && !nodes.SubItem_ButtonInvisible(node, c) &&
        (!nodes.Node_Locked(node) || nodes.DrawSubItemButtonWhenNodeLocked())) {
        bool takes = true;
        if (nodes.Node_Disabled(node) || nodes.SubItem_ButtonDisabled(node, c))
            takes = nodes.DrawSubItemButtonWhenDisable();
        if (takes)
            right = base::CLng(right - 15 / fx);
    }
}

void TreeGridGeometry::GetSubItemTextLeftRight(const SuperNodes& nodes, int32_t node, int32_t c,
                                               int32_t& left, int32_t& right, int32_t& cellType,
                                               Str& colKey) const {
    int32_t cellLeft = 0, cellRight = 0;
    CellLeftRight(nodes, c, cellLeft, cellRight);
    left = cellLeft + 1;
    // right starts from left, which is already one pixel inside, so it lies one pixel past the
    // cell. That is why 16 and not 15 is taken off for the button: cell left 100 and 60 pixels of
    // width give 101 and 161, then 145, which is 15 short of the cell's end at 160. Here the
    // button counts only on a selected node.
    right = base::CLng(c_.FactorX * static_cast<double>(nodes.HeaderCol_Width(c)) + left);
    if (nodes.HeaderCol_ShowButton(c) && nodes.Node_Selected(node) &&
        (!nodes.Node_Locked(node) || nodes.DrawSubItemButtonWhenNodeLocked()))
        right -= 16;
    cellType = nodes.SubItem_CellType(node, c);
    // -1 in the cell means that the column's type applies.
    if (cellType == -1)
        cellType = nodes.HeaderCol_ColType(c);
    // Types other than the two text streams start their text 17 pixels further right. This must
    // follow the computation of right, which would otherwise move along.
    if (cellType != xColTextStreamString && cellType != xColTextStreamNumeric)
        left += 17;
    colKey = nodes.HeaderCol_Key(c);
}

} // namespace tavorin
