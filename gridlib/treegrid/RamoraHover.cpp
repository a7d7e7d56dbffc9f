// The pointer over the tree-grid without a drag: the hover pass of every
// mouse move (the lit parts of the regions' own scroll bars, the sizing,
// moving, link and corner pointers, the hover states the painters light, the
// highlighted row, the MouseMove event), and the reports of the control's
// hook object: enter and leave, the rest of the pointer that shows a tip, how
// long a tip stays, the wheel, the input-method start and the deactivation.
// The pass redraws only when something the painters show has changed.
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include <algorithm>

#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Text.h"
#include "platform/container/Surface.h"

namespace tavorin {

namespace {


constexpr int32_t MoveHandleCursor = 107;
constexpr int32_t HandCursor = 108;
constexpr int32_t CornerCursor = 109;

// The right and bottom edges are excluded, so an empty rectangle contains no point. Rectangle and
// point must be in the same unit; the callers here pass pixels.
bool PointIn(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A missing field reads as empty, so entries with fewer fields need no length check by the caller.
std::u16string Field(const std::vector<std::u16string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::u16string();
}

// The fields of element `index` (1-based) of a "|" list, split at "^".
std::vector<std::u16string> ElementFields(std::u16string_view list, int32_t index) {
    const std::vector<std::u16string> entries = base::Split(list, u"|");
    if (index < 1 || static_cast<std::size_t>(index) > entries.size())
        return {};
    // Element 2 of "a^1|b^0^x" gives the fields "b", "0" and "x"; an index outside the list has
    // already returned no fields.
    return base::Split(entries[static_cast<std::size_t>(index - 1)], u"^");
}

// The text colour of a cell or node tip: its own colour, 0 (the theme's) when negative.
int32_t OwnColour(int32_t colour) {
    return colour < 0 ? 0 : colour;
}

} // namespace

// The hover and hook code redraws through here rather than calling DrawAllNodesObjects itself,
// which keeps the InputRedraws count complete for it.
void Ramora::InputRedraw(bool recalcScrollLayout, bool keepScrollBarLayout) {
    ++hover_.InputRedraws;
    DrawAllNodesObjects(recalcScrollLayout, keepScrollBarLayout);
}

// --- the hover pass --------------------------------------------------------------------------------------

void Ramora::ClearNodeRemarkHover(bool redraw) {
    // The identity fields are reset in any case, but a redraw is due only when State was above 0,
    // that is, when something was lit. While a tip is showing, the state is dropped without a
    // redraw.
    NodeRemarkHover& hover = paint_.NodeRemark;
    hover.Element = 0;
    hover.NodesKeyIndex = RamoraNoHover;
    hover.NodeIndex = 0;
    paint_.BottomLink = BottomLinkHover{};
    if (hover.State > 0) {
        hover.State = 0;
        if (redraw && !hover_.TipShowing)
            InputRedraw(false, true);
    }
}

// Does for the cell remarks what ClearNodeRemarkHover does for the node remarks, but leaves the
// bottom link alone, since links share their state with the node remarks only.
void Ramora::ClearSubItemRemarkHover(bool redraw) {
    CellRemarkHover& hover = paint_.CellRemark;
    hover.Element = 0;
    hover.NodesKeyIndex = RamoraNoHover;
    hover.Row = 0;
    hover.Col = 0;
    if (hover.State > 0) {
        hover.State = 0;
        if (redraw && !hover_.TipShowing)
            InputRedraw(false, true);
    }
}

// Lights the bar part under the pointer and puts out the other bar of the same region. It returns
// true on every path, even without a region, because a point on a bar is settled for the pass.
bool Ramora::HoverScrollBar(SuperNodes* region, int32_t key, bool vertical, int16_t Button, float X, float Y) {
    if (!region)
        return true;
    const int32_t px = base::CLng(X * static_cast<double>(factorX_)), py = base::CLng(Y * static_cast<double>(factorY_));
    const int32_t part =
        vertical ? region->HitTestVertScrollBar(Button, px, py) : region->HitTestHorzScrollBar(Button, px, py);
    const int32_t shown = vertical ? region->VertScrollBarHitPart() : region->HorzScrollBarHitPart();
    const int32_t lit = vertical ? hover_.ScrollBarPart : hover_.HorzBarPart;
    // Both the region's own part and the one noted in hover_ must match. HoverPass zeroes the
    // region's part when the pointer leaves but keeps the note, so on re-entry the note alone
    // would look unchanged and the bar would stay unlit.
    if (part == shown && part == lit && key == hover_.ScrollBarKeyIndex)
        return true;
    if (vertical) {
        region->SetHorzScrollBarHitPart(0);
        region->SetVertScrollBarHitPart(part);
    } else {
        region->SetVertScrollBarHitPart(0);
        region->SetHorzScrollBarHitPart(part);
    }
    InputRedraw(false, false);
    hover_.ScrollBarKeyIndex = key;
    // HoverPass reads these codes on the next move to tell whether the pointer is still on this
    // bar. Just one of the two holds a bar code; the other is RamoraNoIndex.
    hover_.VertBarColCode = vertical ? -3 : RamoraNoIndex;
    hover_.HorzBarRowCode = vertical ? RamoraNoIndex : -6;
    if (vertical)
        hover_.ScrollBarPart = part;
    else
        hover_.HorzBarPart = part;
    paint_.EdittingBottomNodesKeyIndex = 0;
    paint_.EdittingBottomCellIndex = 0;
    return true;
}

// Tries the move handle, then a clickable bottom cell, then the resize edges. True means the point
// is settled and HoverPass stops, so no MouseMove event follows; false lets the row, header and
// highlight steps go on.
bool Ramora::HoverNestedRegion(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t Button,
                               float X, float Y) {
    // The factors turn twips into pixels, so the inverse is the size of one pixel in twips. The
    // distances below are pixel counts expressed in the twips of X and Y.
    const double px = 1 / static_cast<double>(factorX_), py = 1 / static_cast<double>(factorY_);
    // The move handle on the band above the region.
    if (node == -4 && props_.SimplifiedSubNodesMode == 0 && props_.CanDragSubNodes && region.Left() + px <= X &&
        X <= region.Left() + 8 * px && Y >= region.Top() - 9 * py) {
        SetResourceCursor(MoveHandleCursor);
        return true;
    }
    // A clickable bottom cell.
    if (region.BottomAreaStyle() == xBottomAreaStyleCell && node == -3 && col >= -3 && col != -5) {
        const int32_t cell = GetBottomCellIndexByXY(region, base::CLng(X), base::CLng(Y));
        // Plain text cells do not count: a cell must be editable, a tab or a button. The cell
        // noted here is also the one HoverTips later takes for its tip, without a hit test of its
        // own.
        if (cell > 0 && (region.BottomCell_EditType(cell) != 0 || region.BottomCell_Style(cell) == xBottomCellTab ||
                         region.BottomCell_Style(cell) == xBottomCellButton)) {
            const bool pressed = Button == 1;
            const bool changed = paint_.EdittingBottomNodesKeyIndex != key || paint_.EdittingBottomCellIndex != cell ||
                                 paint_.BottomCellPressed != pressed;
            paint_.EdittingBottomNodesKeyIndex = key;
            paint_.EdittingBottomCellIndex = cell;
            paint_.BottomCellPressed = pressed;
            if (changed)
                InputRedraw(false, true);
            return true;
        }
    }
    // The pointer is on no clickable cell of this region now, so the cell lit before, in whatever
    // region, is put out.
    if (paint_.EdittingBottomCellIndex != 0) {
        paint_.EdittingBottomNodesKeyIndex = 0;
        paint_.EdittingBottomCellIndex = 0;
        InputRedraw(false, false);
    }
    // The resize handles at the right and bottom edges.
    if (!props_.CanResizeSubNodes || !(node == -3 || node == -5 || col == -5))
        return false;
    const double Rt = static_cast<double>(region.Left()) + region.Width();
    // B lies one pixel past the region's bottom. At 15 twips a pixel, with Left and Top 0, width
    // 3000 and height 1500, B is 1515 and the bottom band runs from Y 1470 to 1560. Within it,
    // outside column -5, X from 2865 sizes both ways, while X between 0 and 2865 sizes the height
    // only.
    const double B = static_cast<double>(region.Top()) + region.Height() + py;
    int16_t pointer = container::vbDefault;
    if (B - 3 * py <= Y && Y <= B + 3 * py) {
        if (col == -5) {
            if (X <= Rt + 3 * px)
                pointer = container::vbSizeNWSE;
        } else if (X >= Rt - 9 * px) {
            pointer = container::vbSizeNWSE;
        } else if (region.Left() < X && X < Rt - 9 * px) {
            pointer = container::vbSizeNS;
        }
    } else if (B - 9 * py < Y && Y < B - 3 * py) {
        if ((col == -5 && X <= Rt + 3 * px) || (col != -5 && X > Rt - 9 * px))
            pointer = container::vbSizeNWSE;
    } else if (Y <= B - 9 * py && (node == -3 || node == -5)) {
        if (Rt - 3 * px <= X && X <= Rt + 3 * px)
            pointer = container::vbSizeWE;
    }
    // Beside rows other than -3 and -5, only the three pixels outside the right edge size the
    // width, so the inside of the region stays free for its own content.
    if (pointer == container::vbDefault && node != -3 && node != -5 && Rt < X && X <= Rt + 3 * px &&
        region.Top() < Y && Y <= B - 9 * py)
        pointer = container::vbSizeWE;
    SetMousePointer(pointer);
    return pointer != container::vbDefault;
}

// Tries the links of the node's bottom area, then the cell (col 1 and up) or the node's remarks
// (col 0). The geometry tests take twips, while the link text's rectangle is in pixels, hence the
// two pairs of coordinates. False leaves the point to the later steps of HoverPass.
bool Ramora::HoverNodeRow(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t Button, float X,
                          float Y) {
    const TreeGridGeometry geo = Geometry();
    const int32_t x = base::CLng(X), y = base::CLng(Y);
    const int32_t px = base::CLng(X * static_cast<double>(factorX_)), py = base::CLng(Y * static_cast<double>(factorY_));
    // State 2 stands for a hover with the left or the right button held, 1 for a plain hover; 0
    // elsewhere means nothing is lit.
    const int32_t state = Button == 1 || Button == 2 ? 2 : 1;
    // The links of the node's bottom area.
    if (region.Node_BottomAreaHeight(node) > 0 && !region.Node_Disabled(node)) {
        if (geo.IsInNodeBottomArea(region, node, x, y)) {
            Str entry;
            const int32_t index = geo.HitTestNodeBottomElements(*region.Nodes(node), x, y, entry);
            if (index > 0) {
                NodeRemarkHover& hover = paint_.NodeRemark;
                const bool changed = hover.Element != index || hover.State != state || hover.NodesKeyIndex != key ||
                                     hover.NodeIndex != node || paint_.BottomLink.RemarkFlag != entry;
                hover = NodeRemarkHover{key, node, index, state};
                paint_.BottomLink = BottomLinkHover{key, node, true, entry};
                SetResourceCursor(HandCursor);
                if (changed && !entry.empty())
                    InputRedraw(false, true);
                return true;
            }
        } else {
            ClearNodeRemarkHover(true);
        }
    }
    if (col >= 1) {
        // A cell type of -1 means the cell has none of its own and takes the type of its column.
        int32_t type = region.SubItem_CellType(node, col);
        if (type == -1)
            type = region.HeaderCol_ColType(col);
        if (type == xColSuperLink) {
            const RECT link = SuperLinkTextRect(region, node, col);
            const bool disabled = region.Node_Disabled(node);
            // Only the link's text answers with the hand, not the rest of the cell, and a disabled
            // node's link does not answer at all.
            if (PointIn(link, px, py) && !disabled) {
                SetResourceCursor(HandCursor);
                return true;
            }
            SetMousePointer(container::vbDefault);
        } else if (geo.IsInSubItemRemarksRegion(region, node, col, x, y)) {
            int32_t left = 0, right = 0;
            const int32_t index = geo.HitTestSubItemRemarks(region, node, col, x, y, left, right);
            CellRemarkHover& hover = paint_.CellRemark;
            // Inside the remarks region but on no element: the lit remark goes out, with a redraw
            // only if one was lit, and the point still counts as settled.
            if (index < 1) {
                const bool was = hover.State > 0;
                hover.State = 0;
                if (was)
                    InputRedraw(false, true);
                SetMousePointer(container::vbDefault);
                return true;
            }
            const bool changed = hover.Element != index || hover.State != state || hover.NodesKeyIndex != key ||
                                 hover.Row != node || hover.Col != col;
            // The new state is stored before the redraw, because the painters read it from paint_.
            // The comparison above must therefore come first, or no change would ever be seen.
            hover = CellRemarkHover{key, node, col, index, state};
            if (region.SubItem_FormattedRemarksFlatMode(node, col))
                SetMousePointer(container::vbDefault);
            else
                SetResourceCursor(HandCursor);
            if (changed)
                InputRedraw(false, true);
            return true;
        } else {
            ClearSubItemRemarkHover(true);
        }
    } else if (col == 0 && props_.ShowNodeRemarksMouseStatus && !region.Node_Disabled(node)) {
        if (geo.IsInNodeRemarksRegion(region, node, x, y)) {
            int32_t left = 0, right = 0;
            const int32_t index = geo.HitTestNodeRemarks(*region.Nodes(node), x, y, left, right);
            if (index > 0) {
                NodeRemarkHover& hover = paint_.NodeRemark;
                const bool changed = hover.Element != index || hover.State != state || hover.NodesKeyIndex != key ||
                                     hover.NodeIndex != node;
                hover = NodeRemarkHover{key, node, index, state};
                // Bottom links and node remarks share paint_.NodeRemark, so the link's record must
                // be emptied when a remark takes over.
                paint_.BottomLink = BottomLinkHover{};
                // While a tip is showing, the new state is kept but not drawn. A point between two
                // remarks falls through to false instead, and HoverPass then puts the lit remark
                // out.
                if (changed && !hover_.TipShowing)
                    InputRedraw(false, true);
                return true;
            }
        } else {
            ClearNodeRemarkHover(true);
        }
    }
    return false;
}

// Tests the region's remarks, then the drop-down arrow of the tree title, then the column edges.
// True stops HoverPass, so neither the row highlight nor the MouseMove event follows for such a
// point.
bool Ramora::HoverHeader(SuperNodes& region, int32_t key, int32_t node, int32_t col, float X, float Y) {
    (void)node;
    const TreeGridGeometry geo = Geometry();
    const int32_t x = base::CLng(X), y = base::CLng(Y);
    if (geo.IsInNodesRemarksRegion(region, x, y)) {
        int32_t left = 0, right = 0;
        if (geo.HitTestNodesRemarks(region, x, y, left, right) > 0)
            SetResourceCursor(HandCursor);
        else
            SetMousePointer(container::vbDefault);
        return true;
    }
    // While this region's title is held pressed, the arrow's state is left alone, so moving the
    // pointer does not turn pressed back into hot.
    if (col == 0 && treeTitle_.PressedKeyIndex != key) {
        if (geo.IsOnTreeTitleDropDownArrow(region, x, y)) {
            const bool changed = treeTitle_.HotKeyIndex != key || treeTitle_.PressedKeyIndex != RamoraNoHover;
            treeTitle_.HotKeyIndex = key;
            treeTitle_.PressedKeyIndex = RamoraNoHover;
            if (changed)
                InputRedraw(false, true);
            return true;
        }
        // The pointer has left the arrow. The redraw happens once, since both indexes are
        // RamoraNoHover afterwards.
        if (treeTitle_.HotKeyIndex >= 0 || treeTitle_.PressedKeyIndex >= 0) {
            treeTitle_.HotKeyIndex = treeTitle_.PressedKeyIndex = RamoraNoHover;
            InputRedraw(false, true);
        }
    }
    if (!props_.CanResizeColWidth)
        return false;
    // The column edges in the header: a window of 3 pixels each side, both ends excluded.
    const int32_t px = base::CLng(X * static_cast<double>(factorX_));
    // r is the right edge of a column in pixels: for r = 200, px 198 to 202 hit. A miss sets the
    // default pointer, so the search must stop at the first hit, or the next column would undo it.
    auto onEdge = [&](int32_t r) {
        if (r - 3 < px && px < r + 3) {
            SetMousePointer(container::vbSizeWE);
            return true;
        }
        SetMousePointer(container::vbDefault);
        return false;
    };
    int32_t left = 0, right = 0;
    if (region.GetVisibleFixedColWidth() > 0) {
        geo.GetFixedColLeftRight(region, left, right);
        if (onEdge(right))
            return true;
    }
    // With a remarks text the edges of the tree column and of the last column are not offered for
    // sizing.
    const bool remarks = !region.FormattedRemarksText().empty();
    if (!remarks && region.Cols() > 0 && !region.TreePlaceholder()) {
        geo.GetTreeColLeftRight(region, left, right);
        if (onEdge(right))
            return true;
    }
    for (int32_t c = 1; c <= region.Cols(); ++c) {
        if (!region.HeaderCol_Visible(c) || (remarks && c == region.Cols()))
            continue;
        geo.GetColLeftRight(region, c, left, right);
        if (onEdge(right))
            return true;
    }
    return false;
}

// Settles one mouse move. The steps run from the most special place to the most general, and the
// first to claim the point ends the pass: corner handle, scroll bars, nested region, row, header.
// Only an unclaimed point reaches the row highlight and the MouseMove event.
void Ramora::HoverPass(int16_t Button, int16_t Shift, float X, float Y) {
    paint_.BottomLink.RemarkFlag.clear();
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    GetNodesPara(base::CLng(X), base::CLng(Y), key, node, col, standing, inBottomArea, headerRow);
    const int32_t px = base::CLng(X * static_cast<double>(factorX_)), py = base::CLng(Y * static_cast<double>(factorY_));

    // The focus frame's corner handle.
    if (PointIn(paint_.FocusRectCornerRect, px, py)) {
        SuperNodes* r = GetNodesByKeyIndex(key);
        const int32_t focusCol = paint_.FocusRectCornerColIndex;
        // Column 0 asks the tree column for its refusal and columns from 1 up ask their own
        // header; a negative column refuses nothing here. An accepted handle ends the pass before
        // any other pointer can be chosen.
        const bool refused = r && (focusCol == 0   ? r->MainNodeFocusRectCornerDraggingRefused()
                                   : focusCol >= 1 ? r->HeaderCol_FocusRectCornerDraggingRefused(focusCol)
                                                   : false);
        if (r && r->FocusRectCornerDraggingSupport() && props_.Editable && !refused) {
            SetResourceCursor(CornerCursor);
            return;
        }
    } else {
        // The default pointer is set first, so the later steps need to set a pointer only where
        // they want a special one.
        SetMousePointer(container::vbDefault);
    }

    // A nested region's lit bar part the pointer has left.
    if (hover_.ScrollBarKeyIndex > 0) {
        // The pointer is still on the bar if it is in the same region and meets the same row and
        // column condition that sends a point to HoverScrollBar below; the two pairs of conditions
        // must stay alike. Zeroing the parts also keeps the next move from redrawing again.
        bool left = key != hover_.ScrollBarKeyIndex;
        if (!left && hover_.VertBarColCode == -3)
            left = col != -3 || !(node >= 1 || node == -2);
        else if (!left && hover_.HorzBarRowCode == -6)
            left = node != -6 || !(col >= 0 || col == -2);
        if (left) {
            SuperNodes* hot = GetNodesByKeyIndex(hover_.ScrollBarKeyIndex);
            if (hot && (hot->VertScrollBarHitPart() != 0 || hot->HorzScrollBarHitPart() != 0)) {
                hot->SetVertScrollBarHitPart(0);
                hot->SetHorzScrollBarHitPart(0);
                InputRedraw(false, false);
            }
        }
    }

    SuperNodes* region = GetNodesByKeyIndex(key);
    if (col == -3 && (node >= 1 || node == -2)) {
        HoverScrollBar(region, key, true, Button, X, Y);
        return;
    }
    if (node == -6 && (col >= 0 || col == -2)) {
        HoverScrollBar(region, key, false, Button, X, Y);
        return;
    }
    // While a bottom cell is held down, the region, row and header steps are skipped and each move
    // redraws; the highlight and the event below still follow.
    if (paint_.BottomCellPressed) {
        InputRedraw(false, true);
    } else {
        if (region) {
            region->SetVertScrollBarHitPart(0);
            region->SetHorzScrollBarHitPart(0);
            // Regions with a key below 1 have no move handle or resize edges here, so all that
            // remains is to put out a bottom cell lit earlier.
            if (key < 1) {
                if (paint_.EdittingBottomCellIndex != 0) {
                    paint_.EdittingBottomNodesKeyIndex = 0;
                    paint_.EdittingBottomCellIndex = 0;
                    InputRedraw(false, false);
                }
            } else if (HoverNestedRegion(*region, key, node, col, Button, X, Y)) {
                return;
            }
            if (node >= 1 && HoverNodeRow(*region, key, node, col, Button, X, Y))
                return;
        }
        // No row step claimed the point, so a remark still lit belongs to a place the pointer has
        // left. Both kinds go out with one redraw.
        if (paint_.NodeRemark.State > 0 || paint_.CellRemark.State > 0) {
            paint_.NodeRemark.State = 0;
            paint_.CellRemark.State = 0;
            InputRedraw(false, true);
        }
        if (node == -1 && region && HoverHeader(*region, key, node, col, X, Y))
            return;
    }

    // The row under the pointer lit.
    if ((mdlThemeColor::GlobalHighLightMode || props_.DrawHighlightOnMouseMove) &&
        (key != paint_.HoverNodesKeyIndex || node != paint_.HoverNodeIndex)) {
        // Region and row are both compared, because the same node index occurs in several regions.
        // They are stored before the redraw, so the painters light the new row and the next move
        // within it draws nothing.
        paint_.HoverNodesKeyIndex = key;
        paint_.HoverNodeIndex = node;
        InputRedraw(false, true);
    }
    int16_t button = Button, shift = Shift;
    float x = X, y = Y;
    // The host hears nothing of moves over scroll bars, resize edges, links or remarks that an
    // earlier step claimed. region may be null here, when the point lies in no region.
    Events().MouseMove(region, button, shift, x, y, node, col);
}

// --- the hook's reports ---------------------------------------------------------------------------------

void Ramora::ConnectHookEvents() {
    if (!hook_)
        return;
    std::weak_ptr<Ramora> self = weak_from_this();
    auto guard = [self](auto body) {
        if (auto grid = self.lock())
            body(*grid);
    };
    hook_->GotFocus = [guard] { guard([](Ramora& g) { ::SetFocus(g.hWnd()); }); };
    hook_->MouseEnter = [guard](float&, float&) { guard([](Ramora& g) { g.HookMouseEnter(); }); };
    hook_->MouseLeave = [guard] { guard([](Ramora& g) { g.HookMouseLeave(); }); };
    hook_->MouseMove = [guard](int16_t&, int16_t&, float& x, float& y) {
        guard([&](Ramora& g) { g.HookMouseMove(x, y); });
    };
    hook_->MouseHover = [guard](int16_t& button, int16_t& shift, float& x, float& y) {
        guard([&](Ramora& g) { g.HookMouseHover(button, shift, x, y); });
    };
    hook_->MouseWheel = [guard](int32_t lines) { guard([&](Ramora& g) { g.HookMouseWheel(lines); }); };
    hook_->Deactivate = [guard] { guard([](Ramora& g) { g.HookDeactivate(); }); };
    hook_->ImeStartCompositionEx = [guard](int16_t key) {
        guard([&](Ramora& g) { g.HookImeStartComposition(key); });
    };
}

// The redraw is needed only when row highlighting is on; the flag is set either way, since the
// painters may draw later for another reason.
void Ramora::HookMouseEnter() {
    paint_.MouseOutside = false;
    if (mdlThemeColor::GlobalHighLightMode || props_.DrawHighlightOnMouseMove)
        InputRedraw(false, true);
}

void Ramora::HookMouseLeave() {
    paint_.MouseOutside = true;
    if (mdlThemeColor::GlobalHighLightMode || props_.DrawHighlightOnMouseMove)
        InputRedraw(false, true);
    // The pointer may have left the grid by moving onto the tip itself, and then the tip stays.
    if (hover_.TipShowing && hover_.TipWindow && !PointerOnTip(hover_.TipWindow))
        DestroyToolTipsWindow();
}

// Ends a tip when the pointer leaves its place. The tip stays while the pointer is within
// TipBorderRect or on the tip window, so the user can move from the cell to the tip.
void Ramora::HookMouseMove(float X, float Y) {
    if (!hover_.TipShowing || !hover_.TipWindow)
        return;
    if (PointIn(hover_.TipBorderRect, static_cast<int32_t>(X), static_cast<int32_t>(Y)))
        return;
    if (!PointerOnTip(hover_.TipWindow))
        DestroyToolTipsWindow();
}

// Cuts a pixel span to the region's visible width: a cell from 50 to 250 in a region from 100 to
// 400 becomes 100 to 250. A span wholly outside comes back with left greater than right.
void Ramora::ClipToRegion(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    const TreeGridGeometry geo = Geometry();
    left = std::max(left, geo.Rx(nodes.Left()));
    right = std::min(right, geo.Rx(static_cast<double>(nodes.Left()) + geo.RegionWidth(nodes)));
}

void Ramora::HookMouseHover(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        if (hover_.TipShowing || Button != 0)
            return;
        // Only the three modifier bits count. Shift or Ctrl, alone or with others, holds the tip
        // back; Alt alone lets it through and HoverTips shows the big form.
        const int16_t m = Shift & 7;
        if (m != 0 && m != container::vbAltMask)
            return;
        HoverTips(Shift, X, Y);
    } catch (...) {
        // A failure ends the hover silently.
        base::TraceIgnoredFailure();
    }
}

// Finds the place under a resting pointer and shows at most one tip, the more specific source
// first: a tip text set by the host, then a table tip, then overflowed text, then the remarks
// event. X and Y are pixels here, unlike in HoverPass, and are turned into twips for the hit test.
void Ramora::HoverTips(int16_t Shift, float X, float Y) {
    const bool big = (Shift & 7) == container::vbAltMask;
    const bool autoShow = props_.AutoShowOverflowedTextToolTip;
    const float tx = static_cast<float>(X / static_cast<double>(factorX_));
    const float ty = static_cast<float>(Y / static_cast<double>(factorY_));
    Events().MouseHover(tx, ty);
    // The host's handler for the event above may have shown a tip of its own, which must not be
    // replaced.
    if (hover_.TipShowing)
        return;
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    const int32_t x = base::CLng(tx), y = base::CLng(ty);
    GetNodesPara(x, y, key, node, col, standing, inBottomArea, headerRow);
    SuperNodes* region = GetNodesByKeyIndex(key);
    if (!region)
        return;
    SuperNodes& nodes = *region;
    const TreeGridGeometry geo = Geometry();
    const int32_t px = static_cast<int32_t>(X), py = static_cast<int32_t>(Y);
    auto textTip = [&](int32_t l, int32_t t, int32_t r, int32_t b, const Str& text, int32_t colour) {
        ClipToRegion(nodes, l, r);
        ShowTextToolTips(l, t, r, b, px, py, u"", text, u"", 0, big, colour, false, false, true);
    };
    if (node == -3) {
        if (col == -2 || col < -3)
            return;
        if (nodes.BottomAreaStyle() != 0) {
            // The cell comes from the hover state HoverNestedRegion left, so only a clickable cell
            // that is lit at this moment can show a tip.
            const int32_t cell = paint_.EdittingBottomCellIndex;
            if (paint_.EdittingBottomNodesKeyIndex != key || cell <= 0)
                return;
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            GetBottomCellRectByTwips(nodes, cell, x1, y1, x2, y2);
            const int32_t l = geo.Rx(x1), r = l + geo.Rx(nodes.BottomCell_Width(cell));
            const int32_t t = geo.Ry(y1), b = t + geo.Ry(nodes.BottomCell_Height(cell));
            if (!nodes.BottomCell_TipText(cell).empty()) {
                textTip(l, t, r, b, nodes.BottomCell_TipText(cell), 0);
            } else if (autoShow || big) {
                Str text;
                if (IsBottomCellTextOverflowed(nodes, cell, text) || big)
                    textTip(l, t, r, b, nodes.BottomCell_Text(cell), 0);
            }
        } else if (autoShow) {
            Str text;
            if (IsBottomDescriptionOverflowed(nodes, text) || big) {
                int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                geo.GetNodesBottomRect(nodes, x1, y1, x2, y2);
                textTip(x1, y1, x2, y2, nodes.BottomAreaDescriptionText(), 0);
            }
        }
        return;
    }
    if (node < 1)
        return;
    if (col >= 1) {
        if (col > nodes.Cols())
            return;
        // No tip over the cell's usable button, so that it does not cover what the user is about
        // to press. The focus frame's corner, where it overlaps the button, does not count as the
        // button.
        if (nodes.HeaderCol_ShowButton(col) && !nodes.SubItem_ButtonDisabled(node, col) &&
            !nodes.SubItem_ButtonInvisible(node, col)) {
            int32_t bl = 0, br = 0;
            geo.GetSubItemButtonLeftRightByTwips(nodes, col, bl, br);
            if (geo.Rx(bl) <= px && px <= geo.Rx(br) && !PointIn(paint_.FocusRectCornerRect, px, py))
                return;
        }
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        geo.GetSubItemRect(nodes, node, col, x1, y1, x2, y2);
        const int32_t colour = OwnColour(nodes.SubItem_ForeColor(node, col));
        if (!nodes.SubItem_TipText(node, col).empty()) {
            textTip(x1, y1, x2, y2, nodes.SubItem_TipText(node, col), colour);
            return;
        }
        if (!nodes.SubItem_TableTipText(node, col).empty()) {
            ClipToRegion(nodes, x1, x2);
            ShowTableToolTipsFromText(x1, y1, x2, y2, px, py, u"", nodes.SubItem_TableTipText(node, col), u"", 0,
                                      big, colour);
            return;
        }
        if (autoShow) {
            Str text;
            // The call stands first because it also fills text; with Alt held the tip is shown
            // even when the call returns false.
            if (BuildFormulaToolTipText(nodes, node, col, text) || big) {
                textTip(x1, y1, x2, y2, text, colour);
                return;
            }
        }
        if (geo.IsInSubItemRemarksRegion(nodes, node, col, x, y)) {
            int32_t left = 0, right = 0;
            const int32_t i = geo.HitTestSubItemRemarks(nodes, node, col, x, y, left, right);
            if (i < 1)
                return;
            const std::vector<std::u16string> f = ElementFields(nodes.SubItem_FormattedRemarksText(node, col), i);
            const Str remark = Field(f, 0);
            // An entry reads remark, flag, enabled. "Open" alone gives the flag "Open" as well,
            // "Open^op" gives "op", and "Open^op^0" raises no event because its third field is 0.
            const Str flag = f.size() > 1 ? f[1] : remark;
            if (f.size() > 2 && base::EqualsNoCase(f[2], u"0"))
                return;
            int16_t button = 0, shift = Shift;
            Events().MouseHoverOnSubitemRemarksRegion(&nodes, button, shift, node, nodes.HeaderCol_Key(col), col,
                                                      remark, flag);
        }
        return;
    }
    if (col != 0 || inBottomArea)
        return;
    if (geo.HitTestTreeCell(nodes, node, px, py) == TreeCellPart::NodeButton)
        return;
    RECT remarks{};
    geo.GetNodeRemarksRect(nodes, node, remarks);
    int32_t rl = remarks.left, rr = remarks.right;
    ClipToRegion(nodes, rl, rr);
    if (!nodes.Node_FormattedRemarksText(node).empty() && rl <= px && px < rr && remarks.top <= py &&
        py < remarks.bottom) {
        int32_t left = 0, right = 0;
        const int32_t i = geo.HitTestNodeRemarks(*nodes.Nodes(node), x, y, left, right);
        if (i < 1)
            return;
        // The field order differs from the cell remarks: the second field is the drop-down mark,
        // where only "1" counts, and the flag comes third. The host may fill description during
        // the event, and a tip appears only if it did.
        const std::vector<std::u16string> f = ElementFields(nodes.Node_FormattedRemarksText(node), i);
        const Str remark = Field(f, 0);
        const int16_t showDn = f.size() > 1 && base::EqualsNoCase(f[1], u"1") ? 1 : 0;
        const Str flag = f.size() > 2 ? f[2] : remark;
        Str description;
        Events().MouseHoveringOnNodeRemarksRegion(&nodes, nodes.Nodes(node), remark, showDn, flag, description);
        if (!description.empty())
            ShowTextToolTips(left, remarks.top, right, remarks.bottom, px, py, u"", description, u"", 0, big, 0,
                             false, false, true);
        return;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    geo.GetNodeTextBoxRect(nodes, node, x1, y1, x2, y2);
    // Replaces the left and right of the text box with those of the tree column, so the tip is
    // placed by the whole column while top and bottom stay those of the text.
    geo.GetTreeColLeftRight(nodes, x1, x2);
    const int32_t colour = OwnColour(nodes.Node_ForeColor(node));
    if (!nodes.Node_TipText(node).empty()) {
        textTip(x1, y1, x2, y2, nodes.Node_TipText(node), colour);
        return;
    }
    if (autoShow && (IsNodeTextOverflowed(nodes, node) || big))
        textTip(x1, y1, x2, y2, nodes.Node_Note(node) + nodes.Node_Text(node) + nodes.Node_PostNote(node), colour);
}

// The wheel goes first to the nested region that holds the selected node, if the pointer is over
// it, and otherwise to the grid's own scroll bars. The hook passes only the number of lines, so
// the pointer's place is asked from the system and turned into client pixels.
void Ramora::HookMouseWheel(int32_t WheelLines) {
    try {
        if (selectedNode_ && selectedNode_->ParentNodesKeyIndex() != 0) {
            SuperNodes* nested = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex());
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(hWnd(), &cursor);
            if (nested && IsOverVisibleSubNodesRegion(*nested, cursor.x, cursor.y)) {
                if (nested->ScrollVisibleY()) {
                    // At its end the nested region swallows the wheel, so the main grid does not
                    // start to move under the pointer.
                    if ((WheelLines > 0 && nested->ScrollY() >= nested->ScrollMaxY()) ||
                        (WheelLines < 0 && nested->ScrollY() <= 0))
                        return;
                    // With ScrollY 8, a maximum of 10 and 3 lines, 11 is cut to 10. The inner max
                    // keeps the upper bound at 0 or more, as std::clamp needs bounds in order.
                    const int32_t value =
                        std::clamp(nested->ScrollY() + WheelLines, 0, std::max(nested->ScrollMaxY(), 0));
                    nested->SetScrollY(value);
                    ScrollVert(nested, value);
                    MoveVisibleEditorWithScroll();
                    InputRedraw(false, false);
                    return;
                }
                // A nested region without a vertical bar passes the wheel on to the main grid,
                // except in the simplified mode, where the wheel ends here.
                if (props_.SimplifiedSubNodesMode != 0)
                    return;
            }
        }
        if (!BarsUsable())
            return;
        SuperScrollBars& bars = Bars();
        // The vertical bar has precedence; the wheel moves the content sideways only when no
        // vertical bar is visible and the horizontal one is needed. Each line counts one
        // SmallChange.
        if (bars.Visible(efsVertical))
            bars.SetValue(efsVertical, bars.Value(efsVertical) + static_cast<float>(WheelLines * bars.SmallChange(efsVertical)));
        else if (bars.Visible(efsHorizontal) && !(mainBars_.Horz && mainBars_.Horz->ScrollIsNotNeeded()))
            bars.SetValue(efsHorizontal,
                          bars.Value(efsHorizontal) + static_cast<float>(WheelLines * bars.SmallChange(efsHorizontal)));
    } catch (...) {
        // The wheel does nothing more.
        base::TraceIgnoredFailure();
    }
}

// The tip is taken down before the edit is ended, and the grid is redrawn here only when
// NotifyEdittingDone returns false.
void Ramora::HookDeactivate() {
    if (hover_.TipShowing)
        DestroyToolTipsWindow();
    if (!NotifyEdittingDone(false, false))
        InputRedraw(false, true);
}

// Replaces the composition text with one space and then acts as if a space had been typed. The
// input context must be released to the same window it was taken from, which is why the handle is
// kept in wnd.
void Ramora::HookImeStartComposition(int16_t KeyCode) {
    if (HWND wnd = hWnd()) {
        if (HIMC context = ImmGetContext(wnd)) {
            const char space = ' ';
            ImmSetCompositionStringA(context, SCS_SETSTR, &space, 1, nullptr, 0);
            ImmReleaseContext(wnd, context);
        }
    }
    // Stored before the key press below, so that its handling can already read it. Only the low 8
    // bits are kept: 321 becomes 65.
    ImeStartKey = static_cast<uint8_t>(KeyCode);
    // The key-press handling opens the editor on the active cell for a space.
    int16_t keyAscii = 32;
    UserControl_KeyPress(keyAscii);
}

} // namespace tavorin
