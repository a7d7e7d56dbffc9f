// The drag of the focus frame's corner handle: the press that starts it, the
// dotted XOR frame that follows the pointer up or down the focus column, and
// the release that lists the target cells and, with auto-complete, fills them
// from the focus cell (a text with a trailing number counts on, one step per
// target in the order the targets were visited).
#include <cstdlib>
#include <utility>
#include <vector>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"
#include "platform/container/Surface.h"

namespace tavorin {

namespace {

constexpr int32_t CornerCursor = 109;

} // namespace

HDC Ramora::XorDragDC() {
    if (!hWnd())
        return HDC{};
    // A paint in between leaves the copy mode on the window's DC: each figure sets XOR again.
    HDC dc = hDC();
    SetROP2(dc, R2_XORPEN);
    return dc;
}

void Ramora::EndXorDrag() {
    if (hWnd())
        SetROP2(hDC(), R2_COPYPEN);
}

bool Ramora::FocusCornerPress(SuperNodes* region, int16_t Button) {
    if (!region || !region->FocusRectCornerDraggingSupport() || !props_.Editable)
        return false;
    const int32_t node = paint_.FocusRectCornerNodeIndex;
    const int32_t col = paint_.FocusRectCornerColIndex;
    if (node > 0 && col >= 0) {
        const bool refused = col == 0 ? region->MainNodeFocusRectCornerDraggingRefused()
                                      : region->HeaderCol_FocusRectCornerDraggingRefused(col);
        bool cancel = false;
        if (!refused)
            Events().BeforeFocusRectCornerDragging(region, Button, node, col, cancel);
        if (!refused && !cancel) {
            SetResourceCursor(CornerCursor);
            cornerDrag_.Active = true;
            cornerDrag_.Region = region->Ref();
            cornerDrag_.NodeIndex = node;
            cornerDrag_.ColIndex = col;
            cornerDrag_.ToNodeIndex = node;
            cornerDrag_.ToColIndex = col;
            XorDragDC();
            DrawFocusRectCornerDraggingFrame(region, node, col, node, col);
        }
    }
    pan_.Active = false;
    return true;
}

void Ramora::FocusCornerMove(float X, float Y) {
    SuperNodes* region = cornerDrag_.Region.Get();
    if (!region)
        return;
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    GetNodesPara(base::CLng(X), base::CLng(Y), key, node, col, standing, inBottomArea, headerRow);
    if (node < 1 || key != region->KeyIndex())
        return;
    if (node == cornerDrag_.ToNodeIndex && col == cornerDrag_.ToColIndex)
        return;
    // The frame spans the focus column only, whatever column the pointer is in.
    XorDragDC();
    DrawFocusRectCornerDraggingFrame(region, cornerDrag_.NodeIndex, cornerDrag_.ColIndex,
                                     cornerDrag_.ToNodeIndex, cornerDrag_.ColIndex);
    cornerDrag_.ToNodeIndex = node;
    cornerDrag_.ToColIndex = col;
    DrawFocusRectCornerDraggingFrame(region, cornerDrag_.NodeIndex, cornerDrag_.ColIndex, node,
                                     cornerDrag_.ColIndex);
}

void Ramora::FocusCornerRelease(int16_t Button) {
    SuperNodes* region = cornerDrag_.Region.Get();
    const int32_t focus = cornerDrag_.NodeIndex, col = cornerDrag_.ColIndex,
                  reached = cornerDrag_.ToNodeIndex;
    auto finish = [&] {
        cornerDrag_.Active = false;
        cornerDrag_.Region = StoreRef();
        SetMousePointer(container::vbDefault);
        EndXorDrag();
    };
    if (!region) {
        finish();
        return;
    }
    XorDragDC();
    DrawFocusRectCornerDraggingFrame(region, focus, col, reached, col);

    // The visited nodes run from the one after the focus row to the reached one; a left
    // release takes the hidden ones too. Each target's place in the visit gives its step.
    const int32_t step = reached >= focus ? 1 : -1;
    const Str colKey = col >= 1 ? region->HeaderCol_Key(col) : Str();
    std::vector<std::pair<int32_t, int32_t>> targets;
    Str list;
    int32_t place = 0;
    for (int32_t n = focus + step; reached != focus && n != reached + step; n += step) {
        if (Button != 1 && !region->Node_Visible(n))
            continue;
        ++place;
        SuperNodes* nodes = region;
        std::shared_ptr<SuperNode> node = region->Nodes(n);
        if (!node)
            continue;
        bool cancel = false;
        Str prefix;
        if (col >= 1)
            Events().BeforeSubItemEditted(nodes, node, colKey, col, cancel, prefix);
        else
            Events().BeforeNodeEditted(nodes, node, cancel, prefix);
        // A handler that takes the region or node away refuses the target as a cancel does.
        if (cancel || !nodes || !node)
            continue;
        targets.emplace_back(n, step * place);
        if (!list.empty())
            list += u'|';
        list += base::CStr(int64_t{n}) + u'_' + base::CStr(int64_t{col});
    }
    if (!targets.empty()) {
        if (!region->FocusRectCornerDraggingAutoComplete()) {
            SetMousePointer(container::vbDefault);
            Events().AfterFocusRectCornerDragging(region, Button, focus, col, focus, col, reached, col, list);
        } else {
            bool cancel = false;
            Events().BeforeFocusRectCornerDraggingAutoComplete(region, Button, focus, col, focus, col, reached, col,
                                                               list, cancel);
            if (!cancel) {
                container::Screen.SetMousePointer(container::vbHourglass);
                FillFromFocusCell(*region, cornerDrag_.NodeIndex, cornerDrag_.ColIndex, vars_.MouseButton,
                                  targets, false);
                Events().AfterFocusRectCornerDraggingAutoComplete(region, Button, focus, col, focus, col, reached,
                                                                  col, list);
                InputRedraw(false, true);
                container::Screen.SetMousePointer(container::vbDefault);
            }
        }
    }
    finish();
}

void Ramora::FillFromFocusCell(SuperNodes& region, int32_t focus, int32_t col, int16_t button,
                               const std::vector<std::pair<int32_t, int32_t>>& targets, bool byDoubleClick) {
    SuperNodes* nodes = &region;
    if (col == 0) {
        // The tree column never counts on.
        const Str source = region.Node_Text(focus);
        for (const auto& [n, step] : targets) {
            (void)step;
            std::shared_ptr<SuperNode> node = region.Nodes(n);
            if (!node)
                continue;
            Str text = source;
            bool cancel = false;
            Events().NodeTextChange(nodes, node, text, cancel);
            if (!cancel)
                region.SetNode_Text(n, text);
        }
        return;
    }
    const Str colKey = region.HeaderCol_Key(col);
    const int32_t type = region.HeaderCol_ColType(col);
    const bool text = type == xColTextStreamString || type == xColTextStreamNumeric;
    // The corner drag fills link cells with the focus cell's text; the double click leaves them.
    const bool link = type == xColSuperLink && !byDoubleClick;
    if (text || link) {
        const Str formula = link ? Str() : region.SubItem_Formula(focus, col);
        const Str source = formula.empty() ? region.SubItem_Text(focus, col) : formula;
        const int16_t sourceIndex = static_cast<int16_t>(region.SubItem_ListIndexBase0(focus, col));
        // A right button copies; a numeric column never counts on.
        const bool series = type == xColTextStreamString && button != 2 &&
                            (region.AutoCalcDraggingCellNumericText() ||
                             region.HeaderCol_CalcDraggingCellNumericText(col));
        for (const auto& [n, step] : targets) {
            std::shared_ptr<SuperNode> node = region.Nodes(n);
            if (!node)
                continue;
            Str value = series ? IncrementTrailingNumber(source, step) : source;
            int32_t editType = region.SubItem_EditType(n, col);
            if (editType == -1)
                editType = region.HeaderCol_EditType(col);
            bool cancel = false;
            if (!link && editType == xEditListIndex) {
                int16_t index = sourceIndex;
                Events().SubItemListIndexChange(nodes, node, colKey, col, index, cancel);
                if (!cancel) {
                    region.SetSubItem_Text(n, col, value);
                    region.SetSubItem_ListIndexBase0(n, col, index);
                }
            } else {
                Events().SubItemTextChange(nodes, node, colKey, col, value, cancel);
                if (!cancel)
                    region.SetSubItem_Text(n, col, value);
            }
        }
        return;
    }
    switch (type) {
    case xColCheckBox:
    case xColOption:
    case xColSwitch: {
        const bool checked = region.SubItem_Checked(focus, col);
        for (const auto& [n, step] : targets) {
            (void)step;
            std::shared_ptr<SuperNode> node = region.Nodes(n);
            if (!node)
                continue;
            bool cancel = false;
            // The double click's fill asks before each check as a click does.
            if (byDoubleClick)
                Events().BeforeSubItemCheck(nodes, node, colKey, col, cancel);
            if (!cancel)
                Events().SubItemChecked(nodes, node, colKey, col, checked, cancel);
            if (!cancel)
                region.SetSubItem_Checked(n, col, checked);
        }
        return;
    }
    case xColColor: {
        const auto colour = region.SubItem_BackColorBG(focus, col);
        for (const auto& [n, step] : targets) {
            (void)step;
            region.SetSubItem_BackColorBG(n, col, colour);
        }
        return;
    }
    default:
        // Progress, icon and text-index cells are not filled.
        return;
    }
}

} // namespace tavorin
