// The presses on the small elements drawn inside the grid: the bottom cells
// of a nested region (buttons, tabs, editable cells), the bottom elements and
// remark elements of a node, the remark elements of a cell and of a region's
// header, link cells, the drop-down mark of a tree title and the parts of a
// tree cell (expand box, nested-region mark, check box, separator icons).
// Each is one step of the press sequence of RamoraMouseDown.cpp and answers
// whether it took the press; a step that takes it raises AfterMouseDown only
// where the element reports at once.
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

// Tests a press against the small elements of the grid and answers true to end the press sequence
// or false to let it go on. Each method hit-tests through the geometry, notes what was hit in
// paint_, press_ or treeTitle_, and then either raises the host's events at once or leaves them to
// the release. A false answer can still have side effects, such as a marked bottom cell or a reset
// pointer. Rows and cell columns count from 1, and column 0 holds the tree.
constexpr int32_t HandCursor = 108;

// The right and bottom edges lie outside, so two touching rectangles never both claim a point:
// left 10 and right 20 accept x from 10 to 19. An empty rectangle accepts nothing.
bool PointIn(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

// Elements are parted by | and their fields by ^, and both are counted from 1. From "a^b^0|c",
// element 1 gives the fields a, b and 0, and element 2 gives c alone. An element out of range
// gives an entry without fields.
Ramora::RemarkEntry Ramora::ReadRemarkEntry(const Str& formatted, int32_t element) {
    RemarkEntry entry;
    std::vector<Str> elements;
    SplitText(formatted, u"|", elements);
    if (element < 1 || element > static_cast<int32_t>(elements.size()))
        return entry;
    SplitText(elements[static_cast<std::size_t>(element - 1)], u"^", entry.Fields);
    return entry;
}

// A missing field reads as the shared empty string, so callers need not check the count first. A
// reference to a field that exists is good only as long as its entry.
const Str& Ramora::RemarkEntry::Field(std::size_t i) const {
    static const Str none;
    return i >= 1 && i <= Fields.size() ? Fields[i - 1] : none;
}

// Switching off sets the default pointer, not the one shown before.
void Ramora::ShowHourglass(bool on) {
    container::Screen.SetMousePointer(on ? container::vbHourglass : container::vbDefault);
}

RECT Ramora::SuperLinkTextRect(SuperNodes& region, int32_t node, int32_t col) {
    int32_t alignment = region.SubItem_AlignMent(node, col);
    // An alignment of -1 on the cell means that the column's applies.
    if (alignment == -1)
        alignment = region.HeaderCol_Alignment(col);
    RECT link{};
    Geometry().GetSubItemTextRect(hWnd() ? hDC() : HDC{}, region, node, col, alignment, link);
    // The cell's button, when drawn, pushes the text to the left.
    const bool disabled = region.Node_Disabled(node);
    // Besides the column setting, the row must be selected and the cell's button not hidden. A
    // locked row needs its own drawing option, and a disabled row or button needs the other. These
    // tests have to agree with the drawing, or the link's hit area drifts away from its text.
    const bool buttonDrawn =
        region.HeaderCol_ShowButton(col) && region.Node_Selected(node) && !region.SubItem_ButtonInvisible(node, col) &&
        (!region.Node_Locked(node) || region.DrawSubItemButtonWhenNodeLocked()) &&
        (disabled ? region.DrawSubItemButtonWhenDisable()
                  : !region.SubItem_ButtonDisabled(node, col) || region.DrawSubItemButtonWhenDisable());
    if (buttonDrawn) {
        // Both edges move, so the width stays the same: 40 to 100 becomes 32 to 92.
        link.left -= 8;
        link.right -= 8;
    }
    return link;
}

bool Ramora::BottomCellPress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift,
                             float& X, float& Y) {
    if (Button != 1 && Button != 2)
        return false;
    if (region.KeyIndex() <= 0 || region.BottomAreaStyle() != xBottomAreaStyleCell || node != -3 || col < -3 ||
        col == -5)
        return false;
    const int32_t c = GetBottomCellIndexByXY(region, base::CLng(X), base::CLng(Y));
    if (c < 1)
        return false;
    const bool tab = region.BottomCell_Style(c) == xBottomCellTab;
    // Tabs and buttons take the press whatever their edit type; any other cell must not be locked.
    if (!tab && region.BottomCell_Style(c) != xBottomCellButton && region.BottomCell_EditType(c) == xEditLocked)
        return false;
    paint_.EdittingBottomNodesKeyIndex = region.KeyIndex();
    paint_.EdittingBottomCellIndex = c;
    paint_.BottomCellPressed = Button == 1;
    // Answers true only when the selection really changed, so pressing the selected tab again
    // raises no event, and a right press on it needs no redraw.
    auto selectTab = [&] {
        if (!tab || region.BottomCell_Selected(c))
            return false;
        region.SetSelectedBottomCell(c);
        Events().BottomCellTabSelected(&region, c);
        return true;
    };
    if (Button == 2) {
        // Only a tab takes a right press; another cell stays marked and the press goes on.
        if (!tab)
            return false;
        if (selectTab())
            InputRedraw(false, false);
        // Keeps the region and the tab for later steps of the right click.
        press_.RightTabRegion = region.Ref();
        press_.RightTabCellIndex = c;
        Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
        return true;
    }
    // The redraw does not depend on the answer here, because the pressed mark has changed even if
    // the tab has not.
    selectTab();
    InputRedraw(false, false);
    Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
    return true;
}

bool Ramora::RowElementPress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift,
                             float& X, float& Y) {
    if (node < 1)
        return false;
    const std::shared_ptr<SuperNode> object = region.Nodes(node);
    if (!object)
        return false;
    const int32_t key = region.KeyIndex();
    const TreeGridGeometry geo = Geometry();
    const int32_t x = base::CLng(X), y = base::CLng(Y);
    // Scaled before rounding, for the link rectangle only; the other hit tests take the unscaled x
    // and y.
    const int32_t px = base::CLng(static_cast<double>(X) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(Y) * factorY_);

    // The bottom elements of the node: their event comes with the release.
    if (region.Node_BottomAreaHeight(node) > 0 && !region.Node_Disabled(node) &&
        geo.IsInNodeBottomArea(region, node, x, y)) {
        Str flag;
        const int32_t e = geo.HitTestNodeBottomElements(*object, x, y, flag);
        // A miss between the elements does not end the search; the column tests below still get
        // the press.
        if (e >= 1) {
            paint_.NodeRemark = NodeRemarkHover{key, node, e, 2};
            paint_.BottomLink = BottomLinkHover{key, node, true, flag};
            SetResourceCursor(HandCursor);
            pan_.Active = false;
            return true;
        }
    }

    if (col >= 1 && col <= region.Cols()) {
        int32_t type = region.SubItem_CellType(node, col);
        // A type of -1 on the cell means that the column's type applies.
        if (type == -1)
            type = region.HeaderCol_ColType(col);
        // A link cell is decided completely here: beside the text, or on a disabled row, the press
        // goes on without its remarks being tried.
        if (type == xColSuperLink) {
            const RECT link = SuperLinkTextRect(region, node, col);
            const bool disabled = region.Node_Disabled(node);
            if (PointIn(link, px, py) && !disabled) {
                SetResourceCursor(HandCursor);
                Events().SubItemSuperLinkClick(&region, object, region.HeaderCol_Key(col), col);
                Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
                return true;
            }
            SetMousePointer(container::vbDefault);
            return false;
        }
        if (!geo.IsInSubItemRemarksRegion(region, node, col, x, y))
            return false;
        int32_t left = 0, right = 0;
        const int32_t e = geo.HitTestSubItemRemarks(region, node, col, x, y, left, right);
        if (e >= 1) {
            paint_.CellRemark = CellRemarkHover{key, node, col, e, 2};
            if (region.SubItem_FormattedRemarksFlatMode(node, col))
                SetMousePointer(container::vbDefault);
            else
                SetResourceCursor(HandCursor);
            const RemarkEntry entry = ReadRemarkEntry(region.SubItem_FormattedRemarksText(node, col), e);
            // Only a third field of "0" turns the element's event off; a missing one reads as
            // empty and leaves it on. "note^id" reports note and id, "note" reports note twice,
            // and "note^id^0" reports nothing. AfterMouseDown follows in all three cases.
            if (entry.Field(3) != u"0") {
                // The hovered element is dropped before the host's handler runs.
                paint_.CellRemark.Element = 0;
                const Str remark = entry.Field(1);
                Events().MouseDownInSubitemRemarksRegion(&region, Button, Shift, node, region.HeaderCol_Key(col),
                                                         col, remark,
                                                         entry.Fields.size() >= 2 ? entry.Field(2) : remark);
            }
            Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
        } else {
            SetMousePointer(container::vbDefault);
        }
        // A press between two elements is still taken, so it does not fall through to the cell
        // beneath, but it raises no event.
        pan_.Active = false;
        return true;
    }

    // The node's remark elements: their event comes with the release.
    if (col == 0 && props_.ShowNodeRemarksMouseStatus && !region.Node_Disabled(node) &&
        geo.IsInNodeRemarksRegion(region, node, x, y)) {
        int32_t left = 0, right = 0;
        const int32_t e = geo.HitTestNodeRemarks(*object, x, y, left, right);
        if (e >= 1) {
            paint_.NodeRemark = NodeRemarkHover{key, node, e, 2};
            // Bottom elements use NodeRemark too, with BottomLink set beside it. Clearing
            // BottomLink keeps the release from taking this remark for one of them.
            paint_.BottomLink = BottomLinkHover{};
            if (!hover_.TipShowing)
                InputRedraw(false, false);
            Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
            pan_.Active = false;
            return true;
        }
    }
    return false;
}

bool Ramora::HeaderElementPress(SuperNodes& region, int32_t col, int16_t& Button, int16_t& Shift, float& X,
                                float& Y) {
    const TreeGridGeometry geo = Geometry();
    const int32_t x = base::CLng(X), y = base::CLng(Y);
    if (geo.IsInNodesRemarksRegion(region, x, y)) {
        int32_t left = 0, right = 0;
        const int32_t e = geo.HitTestNodesRemarks(region, x, y, left, right);
        if (e >= 1) {
            SetResourceCursor(HandCursor);
            const RemarkEntry entry = ReadRemarkEntry(region.FormattedRemarksText(), e);
            // Follows the same field rules as a cell's remarks in RowElementPress.
            if (entry.Field(3) != u"0") {
                const Str remark = entry.Field(1);
                Events().MouseDownInNodesRemarksRegion(&region, Button, Shift, remark,
                                                       entry.Fields.size() >= 2 ? entry.Field(2) : remark);
            }
            Events().AfterMouseDown(&region, Button, Shift, X, Y, -1, col);
        } else {
            SetMousePointer(container::vbDefault);
        }
        pan_.Active = false;
        return true;
    }
    if (col == 0 && geo.IsOnTreeTitleDropDownArrow(region, x, y)) {
        treeTitle_.HotKeyIndex = RamoraNoHover;
        // Set before the redraw, so the mark can be drawn as pressed.
        treeTitle_.PressedKeyIndex = region.KeyIndex();
        InputRedraw(false, false);
        treeTitle_.ClickKeyIndex = region.KeyIndex();
        pan_.Active = false;
        return true;
    }
    return false;
}

bool Ramora::TreeCellPartPress(SuperNodes& region, int32_t node, int32_t col, int16_t Button, float X, float Y) {
    if (Button != 1)
        return false;
    const std::shared_ptr<SuperNode> object = region.Nodes(node);
    // A separator row answers in whatever column it is pressed; other rows only in the tree
    // column.
    if (!object || !(region.Node_IsSep(node) || col == 0))
        return false;
    const int32_t px = base::CLng(static_cast<double>(X) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(Y) * factorY_);
    const TreeCellPart part = Geometry().HitTestTreeCell(region, node, px, py);
    int32_t none = 0;
    // Ends what ShowHourglass(true) began, so each path that shows the hourglass must come through
    // here.
    auto repaint = [&] {
        UserControl_Paint();
        ShowHourglass(false);
    };
    // When the host cancels, the press is not taken and goes on to the next step.
    auto autoAdd = [&] {
        bool cancel = false;
        Events().BeforeAutoAddSubNodes(node, cancel);
        if (cancel)
            return false;
        Events().AutoAddSubNodes(node);
        return true;
    };
    switch (part) {
    case TreeCellPart::ExpandBox:
    case TreeCellPart::SepUpDownIcon:
        if (object->Child()) {
            ClearMultiSelectedArea(none);
            if (region.Node_Expanded(node)) {
                bool cancel = false;
                Events().BeforeCollapse(&region, node, cancel);
                // Only collapsing can be cancelled, and a cancelled collapse still takes the
                // press. Both Collapse and Expand are raised before the node changes, so a handler
                // that reads the node finds the old state.
                if (!cancel) {
                    ShowHourglass(true);
                    Events().Collapse(&region, node);
                    region.SetNode_Expanded(node, false);
                    repaint();
                }
            } else {
                ShowHourglass(true);
                Events().Expand(&region, node);
                region.SetNode_Expanded(node, true);
                repaint();
            }
            return true;
        }
        // A node without children can ask the host for some, but only in the main region, with
        // both settings on, and either indented out at the root or below level 1. A level 1 node
        // that is not indented out lets the press go on.
        if (region.KeyIndex() == MainNodesKeyIndex && props_.AutoAddSubNodes && region.Node_AutoAddSubNodes(node) &&
            ((region.RootIndentOut() && region.Node_RootIndentOut(node)) || region.Node_LevelBase1(node) > 1))
            return autoAdd();
        return false;
    case TreeCellPart::SubNodesMark:
        ClearMultiSelectedArea(none);
        if (region.Node_SubNodesKeyIndex(node) > 0 && props_.SimplifiedSubNodesMode == 0) {
            ShowHourglass(true);
            // Read before the event, so the switch below goes by the state at the press even if
            // the handler changes it.
            const bool shown = region.Node_SubNodesVisible(node);
            if (shown)
                Events().SubNodesCollapse(object);
            else
                Events().SubNodesExpand(object);
            region.SetNode_SubNodesVisible(node, !shown);
            repaint();
            return true;
        }
        return autoAdd();
    case TreeCellPart::CheckBox: {
        if (region.Locked() || !props_.Editable)
            return false;
        // A style of -1 on the node means that the region's applies.
        const int32_t style = region.Node_CheckBoxStyle(node) == -1 ? region.CheckBoxStyle()
                                                                     : region.Node_CheckBoxStyle(node);
        const bool option = style == xNodesCheckBoxOption;
        if (!option && !(style == xNodesCheckBoxNormal && !region.Node_Disabled(node)))
            return false;
        bool cancel = false;
        Events().BeforeNodeChecked(&region, object, cancel);
        if (!cancel) {
            // An option can only be set, never cleared, by a press. A normal box goes from 1 to 0
            // and from any other status to 1.
            const int32_t status = option || region.Node_CheckStatus(node) != 1 ? 1 : 0;
            region.SetNode_CheckStatus(node, status);
            Events().NodeChecked(&region, region.Nodes(node), status != 0);
            // With the exclusive column at 0, one checked node clears all the others in the
            // region. NodeChecked has already been raised by then, so its handler may still see
            // the earlier node checked, and the clearing raises no event here.
            if (region.ExclusiveCheckedColIndex() == 0 && status != 0)
                for (int32_t i = 1; i <= region.Count(); ++i)
                    if (i != node)
                        region.SetNode_CheckStatus(i, 0);
            ClearMultiSelectedArea(none);
            UserControl_Paint();
        }
        return true;
    }
    case TreeCellPart::SepCheckMark: {
        if (region.Locked() || !props_.Editable || region.MainNodeEditStyle() == xCtlEditStyleLocked)
            return false;
        const bool checked = !region.Node_SepChecked(node);
        // Stored before the event, so the handler reads the new state. Unlike the check box above,
        // this mark has no event that could cancel it.
        region.SetNode_SepChecked(node, checked);
        Events().SepNodeChecked(&region, region.Nodes(node), checked);
        ClearMultiSelectedArea(none);
        UserControl_Paint();
        return true;
    }
    default:
        return false;
    }
}

} // namespace tavorin
