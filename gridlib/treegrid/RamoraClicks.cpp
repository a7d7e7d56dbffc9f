// The click and the double click of the tree-grid, both taken at the point
// where the button went down. A click toggles check, option and switch
// cells, reports the buttons of cells, nodes and bottom cells and opens the
// editors of click-style cells; a double click expands or collapses, fills
// the focus cell down its column, sizes a nested region to its content,
// opens the editors of double-click-style cells, and otherwise reaches the
// host as DblClick.
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// A click counts while the release stays this close to the press (twips, each way).
constexpr int32_t ClickSlack = 90;

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point: with left 10 and right 14, x from 10 to 13 is inside. An empty rectangle holds no point.
bool PointIn(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The cell types that share the toggle path of a click. Within it, switches are measured with
// their own flag and options can be set but not cleared by a click.
bool CheckLike(int32_t type) {
    return type == xColCheckBox || type == xColOption || type == xColSwitch;
}

} // namespace

void Ramora::UserControl_Click() {
    try {
        ClickDispatch();
    } catch (...) {
        // A failure ends the handling; what was set before stays.
        base::TraceIgnoredFailure();
    }
}

void Ramora::UserControl_DblClick() {
    try {
        DblClickDispatch();
    } catch (...) {
        // A failure ends the handling; what was set before stays.
        base::TraceIgnoredFailure();
    }
}

void Ramora::ClickDispatch() {
    // Each axis is judged on its own and the limit itself still counts: a press at x = 100
    // released at 190 is a click, released at 191 it is not.
    if (std::abs(vars_.MouseDownX - vars_.MouseUpX) > ClickSlack ||
        std::abs(vars_.MouseDownY - vars_.MouseUpY) > ClickSlack)
        return;
    // A grid that is not Editable ignores the whole click, the button cells included, since their
    // events are raised further down.
    if (vars_.MouseButton != 1 || !props_.Editable)
        return;
    const int32_t x = vars_.MouseDownX, y = vars_.MouseDownY;
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    // The position is that of the press. Negative values of node and col name zones outside the
    // nodes: below, node -3 leads to the bottom cells and node -1 with col 0 to the tree title.
    GetNodesPara(x, y, key, node, col, standing, inBottomArea, headerRow);
    // The region found now must be the one noted at the press. When the layout has changed in
    // between and another region lies under the point, the click is dropped, so nothing in that
    // region is toggled.
    if (key != vars_.MouseDnNodesKeyIndex)
        return;
    SuperNodes* region = GetNodesByKeyIndex(key);
    if (!region || region->Locked())
        return;
    const TreeGridGeometry geo = Geometry();

    if (node == -3) {
        if (region->BottomAreaStyle() != xBottomAreaStyleCell || col < -3)
            return;
        const int32_t cell = GetBottomCellIndexByXY(*region, x, y);
        if (cell < 1)
            return;
        // A button cell reports its click whatever its edit type. Other bottom cells open on a
        // single click under the double-click style too, unlike node cells, which open here just
        // under the click style.
        if (region->BottomCell_Style(cell) == xBottomCellButton) {
            Events().BottomCellButtonClick(region, cell, region->BottomCell_Parameter(cell),
                                           region->BottomCell_AuditNo(cell));
        } else if (region->BottomCell_EditType(cell) != xEditLocked &&
                   (region->MainNodeEditStyle() == xCtlEditStyleClick ||
                    region->MainNodeEditStyle() == xCtlEditStyleDblClick)) {
            StartEditBottomCell(region, cell, u"", false, false);
        }
        return;
    }
    if (node == -1 && col == 0) {
        // The title opens once for each time ClickKeyIndex has been set to this region. It is
        // reset after the editor opens, so a further click does nothing until it is set again.
        if (treeTitle_.ClickKeyIndex == key) {
            StartEditTreeTitle(region);
            treeTitle_.ClickKeyIndex = RamoraNoHover;
        }
        return;
    }
    if (node < 1)
        return;
    const std::shared_ptr<SuperNode> object = region->Nodes(node);
    // Locked, disabled and separator nodes end the click here, before either the tree column or a
    // cell is looked at, so their buttons and boxes stay silent as well.
    if (!object || region->Node_Locked(node) || region->Node_Disabled(node) || region->Node_IsSep(node))
        return;
    // The tree hit test and the focus corner rectangle use scaled coordinates, while the calls
    // ending in ByTwips use x as it is. With factorX_ at 1/15, x = 150 becomes px = 10. Mixing the
    // two makes a hit test miss.
    const int32_t px = base::CLng(static_cast<double>(x) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(y) * factorY_);

    if (col == 0) {
        // In the tree column the part under the press decides: the text opens the editor under the
        // click style, and the node button raises its event if it is drawn, enabled and visible.
        // Other parts take no action.
        const TreeCellPart part = geo.HitTestTreeCell(*region, node, px, py);
        if (part == TreeCellPart::Text && region->MainNodeEditStyle() == xCtlEditStyleClick)
            StartEdit(region, object, 0, u"", false, false, 1);
        else if (part == TreeCellPart::NodeButton && region->DrawMainNodeButton() &&
                 !region->Node_ButtonDisabled(node) && !region->Node_ButtonInvisible(node))
            Events().NodeButtonClick(region, object);
        return;
    }
    if (col < 1 || col > region->Cols())
        return;
    // A cell type of -1 means that the cell has none of its own and takes the type of its column.
    // The edit type below follows the same rule.
    int32_t type = region->SubItem_CellType(node, col);
    if (type == -1)
        type = region->HeaderCol_ColType(col);
    if (type > xColSwitch)
        return;
    int32_t editType = region->SubItem_EditType(node, col);
    if (editType == -1)
        editType = region->HeaderCol_EditType(col);
    const Str colKey = region->HeaderCol_Key(col);

    // The cell's button, unless the press was on the focus frame's corner handle.
    auto pressedButton = [&] {
        // A disabled or invisible button is treated as not there, so the press goes on to the box
        // or the text under it.
        if (!region->HeaderCol_ShowButton(col) || region->SubItem_ButtonDisabled(node, col) ||
            region->SubItem_ButtonInvisible(node, col))
            return false;
        // Just the horizontal range is tested, because node and col already fix the cell. Both
        // ends count as inside the button.
        int32_t left = 0, right = 0;
        geo.GetSubItemButtonLeftRightByTwips(*region, col, left, right);
        return left <= x && x <= right && !PointIn(paint_.FocusRectCornerRect, px, py);
    };
    // Shared by check cells and text cells. The Before event can cancel, and then the click event
    // is not raised; the press is used up either way.
    auto clickButton = [&] {
        bool cancel = false;
        Events().BeforeSubItemButtonClick(region, object, colKey, col, cancel);
        if (!cancel)
            Events().SubItemButtonClick(region, object, colKey, col);
    };

    if (CheckLike(type)) {
        // The lock comes before the button test, so the button of a locked check cell does
        // nothing. For text cells the order is the other way round: their button still works when
        // editing is locked.
        if (editType == xEditLocked)
            return;
        // The button goes before the box, so a press where the two ranges overlap raises the
        // button events and leaves the check state alone.
        if (pressedButton()) {
            clickButton();
            return;
        }
        int32_t left = 0, right = 0, edge = 0, edge2 = 0;
        bool drawnDisabled = false;
        geo.GetSubItemCheckBoxLeftRightByTwips(*region, node, col, left, right, edge, edge2, drawnDisabled,
                                               type == xColSwitch);
        // A press beside the box does not toggle it. The box must also be visible and enabled, and
        // the region's cell editing must not be locked.
        if (x < left || x > right || region->SubItem_CheckBoxInvisible(node, col) ||
            region->SubItemsEditStyle() == xCtlEditStyleLocked || region->SubItem_CheckBoxDisabled(node, col))
            return;
        bool cancel = false;
        // The host has two chances to refuse, here and in SubItemChecked, both before the state is
        // stored, so a cancelled click leaves nothing to undo.
        Events().BeforeSubItemCheck(region, object, colKey, col, cancel);
        if (cancel)
            return;
        const bool was = region->SubItem_Checked(node, col);
        Events().SubItemChecked(region, object, colKey, col, !was, cancel);
        if (cancel)
            return;
        // A check box or switch flips. An option that is already checked stays checked, since a
        // click can turn an option on but never off.
        const bool now = type == xColOption ? true : !was;
        region->SetSubItem_Checked(node, col, now);
        // With exclusive checking, setting one cell clears the column in the other nodes of the
        // region, from 1 to Count and whether shown or not. The loop itself raises no event for
        // them. Clearing a cell leaves the others as they are.
        if (now && (region->ExclusiveCheckedColIndex() == col || region->HeaderCol_ExclusiveChecked(col)))
            for (int32_t i = 1; i <= region->Count(); ++i)
                if (i != node)
                    region->SetSubItem_Checked(i, col, false);
        // The state is read back from the region instead of passing the computed value, so the
        // host sees what is stored once the exclusive pass is over.
        Events().AfterSubItemChecked(region, object, colKey, col, region->SubItem_Checked(node, col));
        DrawAllNodesObjects(false, true);
        return;
    }
    // These types end before the button test, so a button shown in such a column raises no event
    // from a single click.
    if (type == xColProgress || type == xColColor || type == xColIcon)
        return;
    if (pressedButton()) {
        clickButton();
        return;
    }
    int32_t left = 0, right = 0;
    geo.GetSubItemTextLeftRightByTwips(*region, node, col, left, right);
    // Past the button, a press counts only within the text range. Links and locked cells open no
    // editor.
    if (x < left || x > right || type == xColSuperLink || editType == xEditLocked)
        return;
    // Cells of the double-click style are left to DblClickDispatch. The last argument of StartEdit
    // is 1 from a click, 2 from a double click and 0 from the paste key.
    if (region->SubItemsEditStyle() == xCtlEditStyleClick)
        StartEdit(region, object, col, u"", false, false, 1);
}

// The tests run from special zones to ordinary cells. A branch that handles the double click
// returns; what falls through reaches the host at the end. Neither the slack nor Editable is
// checked for the whole method, so expanding and collapsing also work in a grid that cannot be
// edited.
void Ramora::DblClickDispatch() {
    const int32_t x = vars_.MouseDownX, y = vars_.MouseDownY;
    const int16_t button = vars_.MouseButton;
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    GetNodesPara(x, y, key, node, col, standing, inBottomArea, headerRow);
    // A region other than that of the press counts as none. The host still gets DblClick then,
    // with a null region and an empty column key.
    SuperNodes* region = key == vars_.MouseDnNodesKeyIndex ? GetNodesByKeyIndex(key) : nullptr;
    // The column key is looked up just for a real column. For the tree column and the negative
    // zones it stays empty.
    auto raiseDblClick = [&] {
        const Str colKey = region && col >= 1 && col <= region->Cols() ? region->HeaderCol_Key(col) : Str();
        Events().DblClick(region, button, node, col, colKey);
    };
    if (!region) {
        raiseDblClick();
        return;
    }
    const TreeGridGeometry geo = Geometry();
    const int32_t px = base::CLng(static_cast<double>(x) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(y) * factorY_);
    // The editor places its caret by a click at the pointer, which must reach
    // the editor and not this window, captured since the second press.
    auto startEdit = [&](const std::shared_ptr<SuperNode>& object, int32_t destCol) {
        // StartEdit reports whether an editor opened. Callers return on true and otherwise go on,
        // so that a refused edit can still reach the cell's button or the host.
        if (hWnd() && GetCapture() == hWnd())
            ReleaseCapture();
        return StartEdit(region, object, destCol, u"", false, false, 2);
    };

    // A double click on the remarks of a cell is swallowed: no editor opens and DblClick is not
    // raised.
    if (node >= 1 && col >= 1 && geo.IsInSubItemRemarksRegion(*region, node, col, x, y))
        return;
    if (node == -1 && col == 0 && button == 1) {
        int32_t left = 0, right = 0;
        geo.GetTreeColLeftRightByTwips(*region, left, right);
        // The left half of the tree title expands and the right half collapses. Dividing as double
        // keeps the half of an odd sum: with left 100 and right 301 the middle is 200.5, so x =
        // 200 expands and 201 collapses.
        if (x <= (static_cast<double>(left) + right) / 2)
            ExpandAll(key);
        else
            CollapseAll(key);
        UserControl_Paint();
        return;
    }
    // This stands before the test for the left button on purpose of order: FocusCellAutoComplete
    // takes button 2 as a different way to walk the rows, and a later place would cut that off.
    if (PointIn(paint_.FocusRectCornerRect, px, py) && region->FocusRectCornerDraggingSupport() &&
        props_.Editable) {
        // The focus frame is drawn around the active cell of the selected node's region.
        SuperNodes* focus = selectedNode_ ? GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex()) : nullptr;
        if (focus && paint_.FocusRectCornerNodeIndex >= 1)
            FocusCellAutoComplete(*focus, paint_.FocusRectCornerNodeIndex, paint_.FocusRectCornerColIndex, button);
        return;
    }
    // From here on just the left button acts; a double click with another one goes straight to the
    // host.
    if (button != 1) {
        raiseDblClick();
        return;
    }

    // The borders of a nested region size it to its content.
    if ((node == -5 || col == -5) && props_.CanResizeSubNodes) {
        // In simplified mode a nested region is measured by the control's width and the shared
        // size less one row, not by its own Width and Height. The border tests below depend on
        // these figures.
        const bool simplified = region->KeyIndex() > 0 && props_.SimplifiedSubNodesMode != 0;
        const double width = simplified ? ScaleWidth() : region->Width();
        const double height =
            simplified ? static_cast<double>(vars_.SimplifiedSubNodesSize) - rowHeight_ : region->Height();
        // Three pixels turned into twips. With factorX_ at 1/15 that is 45 twips, so the corner
        // test below, at three times this, reaches 135 twips in from the right edge.
        const double t3x = 3 / static_cast<double>(factorX_), t3y = 3 / static_cast<double>(factorY_);
        const double R = region->Left() + width;
        const double B = region->Top() + height + 1 / static_cast<double>(factorY_);
        // The new width has to be set first, because the right-hand reach passed on next is worked
        // out from the region's Width.
        auto fitWidth = [&] {
            region->SetWidth(region->ExactWidth());
            UpdateSubNodesRegionsMaxRight(region->RegionOriginX() + region->Width());
        };
        auto finish = [&](SubNodesResizingModeConstants mode) {
            Events().AfterResizeSubNodes(region, mode);
            DrawAllNodesObjects(true, false);
            ShowHourglass(false);
        };
        // On the bottom border the height is fitted to the standing rows plus one. Near the right
        // end the press counts as the corner, so the width is fitted too and the mode is reported
        // as both.
        if (node == -5 && col != -4) {
            ShowHourglass(true);
            region->SetDisplayedRowsCount(region->StandingRows() + 1);
            SubNodesResizingModeConstants mode = xResizingModeVert;
            if (x >= R - 3 * t3x) {
                fitWidth();
                mode = xResizingModeBoth;
            }
            finish(mode);
            return;
        }
        // The right border takes three pixels to either side of the edge. Near the bottom the
        // height is fitted as well.
        if (col == -5 && R - t3x <= x && x <= R + t3x && node != -4) {
            ShowHourglass(true);
            fitWidth();
            SubNodesResizingModeConstants mode = xResizingModeHorz;
            if (y >= B - 3 * t3y) {
                // The node count plus one, capped at 100: 40 nodes give 41 rows, 99 give 100, and
                // 250 still give 100.
                region->SetDisplayedRowsCount(region->Count() >= 100 ? 100 : region->Count() + 1);
                mode = xResizingModeBoth;
            }
            finish(mode);
            return;
        }
    }

    if (node == -3) {
        if (region->BottomAreaStyle() == xBottomAreaStyleCell && col >= -3 && col != -2) {
            const int32_t cell = GetBottomCellIndexByXY(*region, x, y);
            // A bottom cell that is locked, or whose region has another edit style, falls through
            // and is reported as DblClick.
            if (cell >= 1 && region->BottomCell_EditType(cell) != xEditLocked &&
                region->MainNodeEditStyle() == xCtlEditStyleDblClick) {
                StartEditBottomCell(region, cell, u"", false, false);
                return;
            }
        }
    } else if (node == -4 && key > 0) {
        // The gripper row above a nested region brings it back under its owner node.
        const int32_t owner = region->ParentNodeIndex();
        // The hit area is the strip one row high just above the region, its two edges excluded,
        // and more than 8 pixels right of the anchor. An offset of 0 means the region is already
        // in place, so that double click goes to the host.
        if (region->Top() - rowHeight_ < y && y < region->Top() &&
            x > (region->RegionAnchorX() + 8) / static_cast<double>(factorX_) && mainNodes_ &&
            mainNodes_->Node_SubNodesCoordinateX(owner) != 0) {
            ShowHourglass(true);
            // The offset is stored before the event, so a handler that reads it finds the region
            // already back at 0.
            mainNodes_->SetNode_SubNodesCoordinateX(owner, 0);
            Events().AfterDragSubNodes(region, 0);
            DrawAllNodesObjects(true, false);
            ShowHourglass(false);
            return;
        }
    } else if (node >= 1) {
        const std::shared_ptr<SuperNode> object = region->Nodes(node);
        if (!object) {
            raiseDblClick();
            return;
        }
        if (region->Node_IsSep(node)) {
            col = RamoraNoIndex;
            // On a separator its icon and check mark swallow the double click. Anywhere else on
            // the row toggles it, and the true argument makes it expand even without children.
            const TreeCellPart part = geo.HitTestTreeCell(*region, node, px, py);
            if (part == TreeCellPart::SepUpDownIcon || part == TreeCellPart::SepCheckMark)
                return;
            ToggleNodeByDblClick(*region, node, true);
            return;
        }
        // Guards the editors and the cell buttons below. Expanding and collapsing do not ask for
        // it, so locked nodes can still be opened and closed.
        const bool editable = !region->Locked() && props_.Editable && !region->Node_Locked(node) &&
                              !region->Node_Disabled(node);
        if (col == -1) {
            if (key == MainNodesKeyIndex && region->Node_SubNodesKeyIndex(node) > 0 &&
                props_.SimplifiedSubNodesMode == 0) {
                ShowHourglass(true);
                // The state is read once before the event, so a handler that changes the
                // visibility itself does not reverse the direction taken.
                const bool shown = region->Node_SubNodesVisible(node);
                if (shown)
                    Events().SubNodesCollapse(object);
                else
                    Events().SubNodesExpand(object);
                region->SetNode_SubNodesVisible(node, !shown);
                UserControl_Paint();
                ShowHourglass(false);
                return;
            }
        } else if (col == 0) {
            const TreeCellPart part = geo.HitTestTreeCell(*region, node, px, py);
            // The blank part and the icon toggle the node. The text goes on to remarks or the
            // editor, and the remaining parts fall through to DblClick.
            if (part == TreeCellPart::Nothing || part == TreeCellPart::Icon) {
                ToggleNodeByDblClick(*region, node, false);
                return;
            }
            if (part == TreeCellPart::Text) {
                if (geo.IsInNodeRemarksRegion(*region, node, x, y)) {
                    int32_t left = 0, right = 0;
                    const int32_t e = geo.HitTestNodeRemarks(*object, x, y, left, right);
                    if (e >= 1) {
                        // Field 1 is the remark, field 2 gives arrow 1 when it is "1", and field 3
                        // is the flag, which falls back to the remark. A fourth field of "0" keeps
                        // the event silent. An entry with just "Note" and "1" reports Note, 1,
                        // Note. DblClick follows in either case.
                        const RemarkEntry entry = ReadRemarkEntry(region->Node_FormattedRemarksText(node), e);
                        const Str remark = entry.Field(1);
                        const int16_t arrow = entry.Fields.size() >= 2 && base::LCase(entry.Field(2)) == u"1" ? 1 : 0;
                        const Str flag = entry.Fields.size() >= 3 ? entry.Field(3) : remark;
                        if (!(entry.Fields.size() >= 4 && entry.Field(4) == u"0"))
                            Events().DblClickOnNodeRemarksRegion(region, object, remark, arrow, flag);
                    }
                } else if (editable && region->MainNodeEditStyle() == xCtlEditStyleDblClick &&
                           region->MainNodeEditType() != xEditLocked &&
                           startEdit(object, 0)) {
                    return;
                }
            }
        } else if (col >= 1 && col <= region->Cols()) {
            int32_t type = region->SubItem_CellType(node, col);
            if (type == -1)
                type = region->HeaderCol_ColType(col);
            int32_t editType = region->SubItem_EditType(node, col);
            if (editType == -1)
                editType = region->HeaderCol_EditType(col);
            const Str colKey = region->HeaderCol_Key(col);
            // This flag hides the mouse button of the same name within the block; raiseDblClick
            // still reports the outer one. The pointer's place is not tested, so a double click
            // anywhere in the cell counts for its button.
            const bool button = region->HeaderCol_ShowButton(col) && !region->SubItem_ButtonDisabled(node, col) &&
                                !region->SubItem_ButtonInvisible(node, col);
            auto clickButton = [&] {
                bool cancel = false;
                Events().BeforeSubItemButtonClick(region, object, colKey, col, cancel);
                if (!cancel)
                    Events().SubItemButtonClick(region, object, colKey, col);
            };
            if (type == xColTextStreamString || type == xColTextStreamNumeric) {
                if (editable) {
                    // The editor goes first and the button is the fallback when the cell is
                    // locked, has another edit style or did not open. With neither, the host gets
                    // DblClick.
                    if (editType != xEditLocked && region->SubItemsEditStyle() == xCtlEditStyleDblClick &&
                        startEdit(object, col))
                        return;
                    if (button) {
                        clickButton();
                        return;
                    }
                }
            } else if (CheckLike(type)) {
                // A double click never toggles a box.
                if (editable && editType != xEditLocked && button) {
                    clickButton();
                    return;
                }
            }
        }
    }
    raiseDblClick();
}

// Switches one node between open and closed. The hourglass set here must be taken back on each way
// out, which is why the branch that returns early does it by itself.
void Ramora::ToggleNodeByDblClick(SuperNodes& region, int32_t node, bool separator) {
    ShowHourglass(true);
    // A node without children counts as open when its nested region is shown; one with children
    // goes by its own expanded state.
    const bool expanded =
        region.Node_Children(node) < 1 ? region.Node_SubNodesVisible(node) : region.Node_Expanded(node);
    if (expanded) {
        bool cancel = false;
        Events().BeforeCollapse(&region, node, cancel);
        if (!cancel) {
            // Collapse is raised while the node is still open. Both flags are then cleared, so
            // children and nested region close together. After a cancel the node stays open and
            // the grid is just repainted.
            Events().Collapse(&region, node);
            region.SetNode_Expanded(node, false);
            region.SetNode_SubNodesVisible(node, false);
        }
    } else if (separator || region.Node_Children(node) >= 1) {
        // Opens the whole branch, not one level: for node 4 with its youngest descendant at 9,
        // nodes 4 to 9 are expanded and their nested regions shown, before the one event for the
        // top node.
        const int32_t last = region.GetYoungestDescendantIndex(node);
        for (int32_t i = node; i <= last; ++i) {
            region.SetNode_Expanded(i, true);
            region.SetNode_SubNodesVisible(i, true);
        }
        Events().DblClickExpand(&region, node);
    } else {
        region.SetNode_Expanded(node, true);
        // A childless node shows the nested region it already has. If this does not apply, a node
        // of the main region may let the host add one.
        if (region.Node_SubNodesKeyIndex(node) > 0 && props_.SimplifiedSubNodesMode == 0) {
            region.SetNode_SubNodesVisible(node, true);
            Events().SubNodesExpand(region.Nodes(node));
        } else if (region.KeyIndex() == MainNodesKeyIndex && props_.AutoAddSubNodes &&
                   region.Node_AutoAddSubNodes(node)) {
            int32_t none = 0;
            // The marked area is dropped before the host is asked, as its handlers may add content
            // that moves the rows.
            ClearMultiSelectedArea(none);
            bool cancel = false;
            Events().BeforeAutoAddSubNodes(node, cancel);
            if (!cancel)
                Events().AutoAddSubNodes(node);
            ShowHourglass(false);
            return;
        }
    }
    UserControl_Paint();
    ShowHourglass(false);
}

// Fills from cell (f, k) downwards. Button 2 walks the standing rows and other buttons walk node
// indexes. Mode 0 runs to the last row, other modes to the youngest descendant of f. The targets
// are gathered with their events first and written afterwards.
void Ramora::FocusCellAutoComplete(SuperNodes& region, int32_t f, int32_t k, int16_t button) {
    const bool byStanding = button == 2;
    const bool toLastRow = region.DraggingAutoCompleteMode() == 0;
    int32_t from = 0, to = 0;
    if (byStanding) {
        from = region.GetStandingIndexByNodeIndex(f);
        if (toLastRow) {
            to = region.GetStandingRowsCount();
        } else {
            // Searches backwards for the last visible descendant to take its standing row. With f
            // = 3, the youngest at 8 and nodes 7 and 8 hidden, the row of node 6 ends the range.
            // Should f alone be visible, no target is left.
            for (int32_t i = region.GetYoungestDescendantIndex(f); i >= f && to < 1; --i)
                if (region.Node_Visible(i))
                    to = region.GetStandingIndexByNodeIndex(i);
        }
    } else {
        from = f;
        to = toLastRow ? region.Count() : region.GetYoungestDescendantIndex(f);
    }
    if (from < 1 || to < 1)
        return;

    // The target rows in visit order: shown rows of the region's own (the
    // rows of open nested regions are passed over) or every node after f.
    // Each target keeps its place among the rows visited: the step of the number series.
    std::vector<std::pair<int32_t, int32_t>> targets;
    int32_t visited = 0;
    Str list;
    SuperNodes* store = &region;
    const Str colKey = k >= 1 ? region.HeaderCol_Key(k) : Str();
    for (int32_t r = from + 1; r <= to; ++r) {
        int32_t j = r;
        if (byStanding) {
            if (region.GetStandingRowRegionKey(r) != region.KeyIndex())
                continue;
            j = region.NodeIndexFromStandingIndex(r);
        }
        std::shared_ptr<SuperNode> node = region.Nodes(j);
        if (j < 1 || !node)
            continue;
        // Counted before the refusals below, so a skipped row still uses up a step: of nodes 5, 6
        // and 7 with 6 cancelled, the pairs are (5, 1) and (7, 3).
        ++visited;
        bool cancel = false;
        Str prefix;
        if (k == 0) {
            // A column that refuses the fill skips each row, so the list stays empty and the
            // method ends without the dragging events.
            if (region.MainNodeFocusRectCornerDraggingRefused())
                continue;
            Events().BeforeNodeEditted(store, node, cancel, prefix);
        } else {
            if (region.HeaderCol_FocusRectCornerDraggingRefused(k))
                continue;
            Events().BeforeSubItemEditted(store, node, colKey, k, cancel, prefix);
        }
        if (cancel)
            continue;
        targets.emplace_back(j, visited);
        if (!list.empty())
            list += u"|";
        // Entries are node_column joined by bars: nodes 5 and 7 in column 2 give "5_2|7_2".
        list += base::CStr(int64_t{j}) + u"_" + base::CStr(int64_t{k});
    }
    if (targets.empty())
        return;
    // Without auto-completion no cell is filled here. The host gets the range and the target list
    // and decides for itself.
    if (!region.FocusRectCornerDraggingAutoComplete()) {
        SetMousePointer(container::vbDefault);
        Events().AfterFocusRectCornerDragging(&region, button, f, k, from, k, to, k, list);
        return;
    }
    bool cancel = false;
    // The last chance to refuse the fill as a whole; up to here no cell has been written by this
    // method.
    Events().BeforeFocusRectCornerDraggingAutoComplete(&region, button, f, k, from, k, to, k, list, cancel);
    if (cancel)
        return;
    ShowHourglass(true);
    FillFromFocusCell(region, f, k, button, targets, true);
    Events().AfterFocusRectCornerDraggingAutoComplete(&region, button, f, k, from, k, to, k, list);
    DrawAllNodesObjects(false, true);
    ShowHourglass(false);
}

// False means that no bottom cell is active and the key is still free. True means that the key
// belongs to the bottom cell, even when that cell is a button or has an edit type that takes no
// typed text.
bool Ramora::TypedKeyOnBottomCell(const Str& typed, bool dontSelectAll, bool forceEmpty) {
    const int32_t key = paint_.EdittingBottomNodesKeyIndex, cell = paint_.EdittingBottomCellIndex;
    if (key <= 0 || cell <= 0)
        return false;
    SuperNodes* region = SubNodesRegion(key);
    if (!region || region->BottomCell_Style(cell) == xBottomCellButton)
        return true;
    const int32_t edit = region->BottomCell_EditType(cell);
    if (edit == xEditText || edit == xEditCombo)
        StartEditBottomCell(region, cell, typed, dontSelectAll, forceEmpty);
    return true;
}

} // namespace tavorin
