// The tree grid's in-place editing: its editors and close button, the start of
// an edit of a node's text, a cell, a tree title or a bottom cell, the
// editor's placement and its move with the scroll, the commit of the edited
// value, the end of an edit (NotifyEdittingDone) and the grid mouse hook that
// ends it when the user presses elsewhere.
//
// An edit runs: a start fills the editing state (the region, node and column,
// EdittingKind, the placement) and shows one editor; the editor's own events
// (RamoraEditorEvents.cpp) commit or drop the value and reset the state. The
// region and node of the Before...Editted and change events are the start's
// and the commit's own variables: after each such event they are checked
// again, and a start whose region or node a handler took away is refused.
#include <algorithm>
#include <cmath>

#include "gridlib/services/LibraryControls.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/services/xDate.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/user/User.h"

namespace tavorin {

// Character code of the key that starts an edit, kept per thread. Zero means there is nothing to
// replay; ReplayImeStartKey uses the value once and sets it back to zero.
thread_local uint8_t ImeStartKey = 0;

namespace {

// Every piece between dividers, empty pieces included.
std::vector<Str> SplitAt(const Str& text, const Str& divider) {
    std::vector<Str> parts;
    // An empty divider has to leave here: find would match it at start, start would then move on
    // by zero, and the loop below would never end.
    if (divider.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(divider, start);
        if (at == Str::npos) {
            // The rest after the last divider is pushed even when it is empty, so "a|" gives "a"
            // and "", and an empty text gives one empty piece. Callers that want no entry for an
            // empty text must test for it first.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + divider.size();
    }
}

// Upper limit for the rows of a dropped list; a shorter list gets just as many rows as it has
// items.
constexpr int32_t kMaxListRows = 32;
constexpr int32_t kMaxDropDownRows = 20;

} // namespace

// --- the children ------------------------------------------------------------------------------------------

void Ramora::MakeEditors() {
    // The editors are made once and used again for each edit, and edit_ keeps plain pointers to
    // them. The start methods test one of these pointers, so a start that comes before this method
    // has run is refused.
    container::ControlCollection& controls = Controls();
    // The date editor is placed with a (blank) property bag, so that it reads
    // its settings and fills its year and month lists.
    const container::PropertyBag blank;
    edit_.Date =
        &static_cast<tavorin::xDate&>(AddControl(controls, u"RamoraLib.xDate", u"xDate", {}, &blank));
    edit_.List = &static_cast<XPCombox&>(AddControl(controls, u"RamoraLib.XPCombox", u"cList"));
    edit_.List->SetStyle(1);
    edit_.Text = &static_cast<cText&>(AddControl(controls, u"RamoraLib.cText", u"cTxt"));
    edit_.Combo = &static_cast<XPCombox&>(AddControl(controls, u"RamoraLib.XPCombox", u"cCbo"));
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(9);
    font->SetCharset(134);
    container::PropertyBag buttonBag;
    buttonBag.WriteProperty(u"Font", font);
    edit_.CloseButton = &static_cast<xASpeButton&>(
        AddControl(controls, u"RamoraLib.xASpeButton", u"btn", {0, 0, 270, 270}, &buttonBag));
    // The editors stay hidden until a start method needs one. Visibility is also how
    // NotifyEdittingDone and MoveVisibleEditorWithScroll find the editor in use, so one left
    // visible here would look like a running edit.
    for (container::Control* c : std::initializer_list<container::Control*>{
             edit_.Date, edit_.List, edit_.Text, edit_.Combo, edit_.CloseButton})
        c->SetVisible(false);
    // The events are connected last, when all five pointers are set and the setup changes above
    // are over.
    ConnectEditorEvents();
}

void Ramora::PlaceCloseButton() {
    if (!edit_.CloseButton)
        return;
    // Works in twips. The button is created 270 wide, so with right at 9000 the normal case puts
    // it at 8700 to 8970, 30 short of the edge, and the maximized case at 8715 to 8985, 15 short
    // and 15 higher. Move gets just a position, so the size stays.
    const double right = InnerWidth() - props_.RightMargin - GetRightNodesAreaWidth();
    if (props_.MaximizedToParent)
        edit_.CloseButton->Move(right - 285, props_.TopMargin - 15);
    else
        edit_.CloseButton->Move(right - 300, props_.TopMargin);
}

void Ramora::CloseToolTip() {
    // The tip state goes with the window, or no later hover would show a tip.
    DestroyToolTipsWindow();
}

// Hides an editor in the way its kind needs. The text box is also shrunk to a width of 30, which
// the Move of the next start replaces, and a combo or list closes its drop-down box first so that
// the box does not outlast its editor. The editor's text can still be read afterwards, which the
// commit in NotifyEdittingDone relies on.
void Ramora::HideEditor(container::Control& editor) {
    if (&editor == edit_.Text) {
        edit_.Text->SetVisible(false);
        edit_.Text->SetWidth(30);
    } else if (&editor == edit_.Combo || &editor == edit_.List) {
        // The cast is valid because the pointer comparison above has shown that the editor is one
        // of the two XPCombox controls.
        static_cast<XPCombox&>(editor).HideDropDownBox();
        editor.SetVisible(false);
    } else {
        editor.SetVisible(false);
    }
}

// --- the grid mouse hook ---------------------------------------------------------------------------------

void Ramora::StartGridMouseHook() {
    // Without a window there is nothing to hook. The hook gets a pointer that shares ownership of
    // this object, so the grid must itself be held by a shared_ptr when an edit starts; otherwise
    // shared_from_this fails.
    if (hWnd())
        mdlGridMouseHook::HookMouse(std::static_pointer_cast<GridMouseHookClient>(shared_from_this()), hWnd());
}

void Ramora::StopGridMouseHook() {
    mdlGridMouseHook::UnhookMouse(*this);
}

// Decides whether a button press ends the edit. A press on a non-client area does so at once; a
// client-area press message is sorted by where it landed, and other messages, such as moves and
// button releases, are ignored.
void Ramora::OnGridMouseHookClick(UINT message, HWND, int32_t x, int32_t y, int32_t) {
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        NotifyEdittingDone(true, false);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        break;
    default:
        return;
    }
    // The hook reports screen coordinates: WindowFromPoint needs them as they are, while the test
    // against the client rectangle needs them converted.
    const POINT screen{x, y};
    POINT client = screen;
    ScreenToClient(hWnd(), &client);
    RECT rect{};
    GetClientRect(hWnd(), &rect);
    const HWND under = WindowFromPoint(screen);
    if (PtInRect(&rect, client)) {
        // Inside the client area just a press on one of the two scroll bars ends the edit here;
        // other presses there are left alone. The test of under keeps a null window from matching
        // a bar handle that is null.
        if (mainBars_.Pair && under &&
            (under == mainBars_.Pair->hWnd(efsHorizontal) || under == mainBars_.Pair->hWnd(efsVertical)))
            NotifyEdittingDone(true, false);
        return;
    }
    // #32768 is the Windows class of menus and ComboLBox that of a combo's dropped list. Both can
    // reach outside the grid, and ending the edit on such a press would take the list or menu away
    // before the choice is made. Upper case makes the comparison independent of how the class name
    // is written.
    const std::u16string className = base::UCase(mdlDeclare::GetWindowClassName(under));
    if (className.find(u"#32768") != std::u16string::npos || className.find(u"COMBOLBOX") != std::u16string::npos)
        return;
    NotifyEdittingDone(true, false);
}

// --- placement ------------------------------------------------------------------------------------------------

void Ramora::SaveEditorPlacement(SuperNodes& sNodes, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    // Stores the editor's place together with the scroll positions valid at that moment.
    // MoveEditorWithScroll works from this fixed base each time, so rounding does not add up over
    // many scroll steps. It has to be called after the editor's Move and before any further
    // scrolling.
    EditorPlacementRecord& p = edit_.Placement;
    p.EditorLeft = Left;
    p.EditorTop = Top;
    p.EditorMainScrollX = mainNodes_->ScrollX();
    p.EditorMainScrollY = mainNodes_->ScrollY();
    // Key index 0 is handled with the main scroll alone, so its region part is set to zero instead
    // of keeping the values of an earlier edit in a nested region.
    if (sNodes.KeyIndex() != 0) {
        p.EditorRegionScrollX = sNodes.ScrollX();
        p.EditorRegionScrollY = sNodes.ScrollY();
    } else {
        p.EditorRegionScrollX = 0;
        p.EditorRegionScrollY = 0;
    }
    p.EditorWidth = Width;
    p.EditorHeight = Height;
}

// Shifts the editor by the scroll since SaveEditorPlacement. Horizontal scroll counts pixels, so
// it is divided by factorX_ to get twips; vertical scroll counts rows, so it is multiplied by
// rowHeight_. With rows 300 high, scrolling from 10 to 13 moves the editor up by 900. The size is
// not touched.
void Ramora::MoveEditorWithScroll(SuperNodes& sNodes, container::Control& editor) {
    const EditorPlacementRecord& p = edit_.Placement;
    double left = (p.EditorMainScrollX - mainNodes_->ScrollX()) / factorX_ + p.EditorLeft;
    double top = p.EditorTop;
    // An editor in a nested region moves with both scrolls, the region's own and that of the main
    // grid around it, so the two differences are added.
    if (sNodes.KeyIndex() != 0) {
        left += (p.EditorRegionScrollX - sNodes.ScrollX()) / factorX_;
        top += static_cast<double>(p.EditorRegionScrollY + p.EditorMainScrollY - sNodes.ScrollY() -
                                   mainNodes_->ScrollY()) *
               rowHeight_;
    } else {
        top += static_cast<double>(p.EditorMainScrollY - mainNodes_->ScrollY()) * rowHeight_;
    }
    editor.Move(left, top);
}

// Moves the editor in use, if the edit's region can still be reached. The order of the tests, and
// the way the list counts as shown by Kind 6 or by its dropped state, is the same as in
// NotifyEdittingDone; change both together, or scrolling and ending would pick different editors.
void Ramora::MoveVisibleEditorWithScroll() {
    SuperNodes* nodes = edit_.Nodes.Get();
    if (!nodes || !edit_.Text)
        return;
    if (edit_.Text->Visible())
        MoveEditorWithScroll(*nodes, *edit_.Text);
    else if (edit_.Combo->Visible())
        MoveEditorWithScroll(*nodes, *edit_.Combo);
    else if (edit_.Kind == 6 || edit_.List->DropDowned || edit_.List->Visible())
        MoveEditorWithScroll(*nodes, *edit_.List);
    else if (edit_.Date->Visible())
        MoveEditorWithScroll(*nodes, *edit_.Date);
}

// --- measuring ------------------------------------------------------------------------------------------------

int32_t Ramora::MeasureEditTextHeight(SuperNodes& sNodes, int32_t lNodeIndex, int32_t lColIndex, const Str& Text,
                                      bool useEditorBox) {
    // An empty Text stands for "measure what the cell or node holds now"; if that is empty too,
    // the result is 0. StartEdit takes the larger of this result and the row height, so 0 does no
    // harm there.
    Str text = Text;
    if (text.empty())
        text = lColIndex >= 1 ? sNodes.SubItem_Text(lNodeIndex, lColIndex) : sNodes.Node_Text(lNodeIndex);
    if (text.empty())
        return 0;
    int32_t width = 0;
    if (useEditorBox) {
        // While an editor is open its saved width counts, not the width of the cell's text area,
        // since the two can differ.
        width = base::CLng(factorX_ * edit_.Placement.EditorWidth);
    } else {
        int32_t left = 0, right = 0;
        const TreeGridGeometry geometry = Geometry();
        if (lColIndex >= 1)
            geometry.GetSubItemTextLeftRightByTwips(sNodes, lNodeIndex, lColIndex, left, right);
        else
            geometry.GetNodeTextLeftRightByTwips(sNodes, lNodeIndex, left, right);
        // Both edges are turned into pixels before the subtraction, so the width agrees with the
        // pixel edges. At 15 twips a pixel, 110 to 998 gives 67 - 7 = 60 pixels, while converting
        // the difference of 888 would give 59.
        width = base::CLng(factorX_ * right) - base::CLng(factorX_ * left);
    }
    ControlFont font = GetLogFont();
    font.Weight = 400;
    font.Italic = false;
    font.Underline = false;
    // A collapsed column can give a width of zero or less; the wrapping needs at least one pixel.
    const int32_t h = MeasureWrappedTextHeight(font, text, std::max(width, 1));
    // The pixel height plus one is turned back into twips and one whole row is added as spare
    // room. A measured height of 31 at 15 twips a pixel with rows 300 high gives 480 + 300 = 780.
    return base::CLng((h + 1) / factorY_ + rowHeight_);
}

// --- the start ------------------------------------------------------------------------------------------------

void Ramora::ReplayImeStartKey() {
    // Sends the starting key again as keyboard input, so that it arrives in the editor just
    // opened. keybd_event goes to whatever window has the focus, so this has to run after the
    // editor got it. Only the codes of the letters a to z are replayed.
    if (ImeStartKey >= 97 && ImeStartKey <= 122 && mdlDeclare::IsNewerWindows()) {
        // Noted before the key is sent, so the record is already there when the replayed key
        // arrives.
        edit_.ReplayedImeKey = ImeStartKey;
        const SHORT scan = VkKeyScanW(static_cast<WCHAR>(ImeStartKey));
        // The low byte of the VkKeyScanW result is the virtual key and the high byte the shift
        // state, which is dropped. For 'a', code 97, the virtual key is 0x41.
        const auto vk = static_cast<BYTE>(scan & 0xFF);
        const auto code = static_cast<BYTE>(MapVirtualKeyW(vk, 0) & 0xFF);
        keybd_event(vk, code, 0, 0);
        keybd_event(vk, code, KEYEVENTF_KEYUP, 0);
    }
    // Cleared even when the key was not replayed, or it would turn up in the next edit.
    ImeStartKey = 0;
}

// Lets the editor place its own caret: the mouse pointer is moved onto the text line if needed and
// a left click is sent at that point. The editor must already be visible there, or the click would
// go to the window beneath it.
void Ramora::PlaceCaretAtPointer(int32_t rowTop, int32_t rowBottom) {
    POINT pointer{};
    GetCursorPos(&pointer);
    POINT client = pointer;
    ScreenToClient(hWnd(), &client);
    const double mid = (rowTop + rowBottom) / 2.0;
    const int32_t h = mdlCellEditors::TextHeightTwips(*this, u"J");
    // The band is one text line high around the middle of the row, less two pixels at both ends.
    // For a row from 300 to 600, a text height of 180 and 15 twips a pixel it runs from 24 + 2 =
    // 26 to 36 - 2 = 34, so a pointer at 22 is moved to 26. The horizontal position, which picks
    // the character, is kept.
    const int32_t bandTop = base::CLng((mid - h / 2.0) * factorY_) + 2;
    const int32_t bandBottom = base::CLng((mid + h / 2.0) * factorY_) - 2;
    if (client.y < bandTop || client.y > bandBottom) {
        client.y = client.y < bandTop ? bandTop : bandBottom;
        POINT moved = client;
        ClientToScreen(hWnd(), &moved);
        SetCursorPos(moved.x, moved.y);
    }
    // Without a move flag mouse_event clicks at the current pointer position, so SetCursorPos has
    // to come first.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

bool Ramora::StartEditEx(SuperNodes* sNodes, int32_t lNodeIndex, int32_t destColIndex, const Str& DesignedText,
                         bool DontSelectAllText, bool ForceToSetAsEmptyString, int16_t RaiseByMouseEvent) {
    if (!sNodes)
        return false;
    return StartEdit(sNodes, sNodes->Nodes(lNodeIndex), destColIndex, DesignedText, DontSelectAllText,
                     ForceToSetAsEmptyString, RaiseByMouseEvent);
}

bool Ramora::StartEditEx2(SuperNodes* sNodes, int32_t NodeIndex, const Str& ColKey, const Str& DesignedText,
                          bool DontSelectAllText, bool ForceToSetAsEmptyString, int16_t RaiseByMouseEvent) {
    if (!sNodes)
        return false;
    // An empty key means the tree column, index 0. A negative lookup result is raised to 0 as
    // well, so such a key also leads to an edit of the tree column.
    const int32_t col = ColKey.empty() ? 0 : std::max(sNodes->GetColIndexByColKey(ColKey, 1), 0);
    return StartEditEx(sNodes, NodeIndex, col, DesignedText, DontSelectAllText, ForceToSetAsEmptyString,
                       RaiseByMouseEvent);
}

// Runs in a fixed order: refuse what cannot be edited, make the cell active and scroll it into
// view, raise the Before event, read the settings, fill and show one editor, then record the
// target. A refusal after the activation leaves the cell active. True does not prove that an
// editor is open: edit types without an editor return it too.
bool Ramora::StartEdit(SuperNodes* sNodes, std::shared_ptr<SuperNode> sNode, int32_t destColIndex,
                       const Str& DesignedText, bool DontSelectAllText, bool ForceToSetAsEmptyString,
                       int16_t RaiseByMouseEvent) {
    // A missing region or node (an index that names no node) is refused like the other checks.
    if (!sNodes || !sNode || !edit_.Text)
        return false;
    if (destColIndex < 0 || destColIndex > sNodes->Cols())
        return false;
    CloseToolTip();
    if (destColIndex != 0 && !sNodes->HeaderCol_Visible(destColIndex))
        return false;
    const int32_t nodeIndex = sNode->Index();
    if (sNodes->Locked() || sNodes->Node_Locked(nodeIndex) || sNodes->Node_Disabled(nodeIndex) ||
        !props_.Editable)
        return false;
    // The editor is placed by the node's standing index, so a node without a positive one has no
    // row to put it on.
    const int32_t standing = sNodes->GetStandingIndexByNodeIndex(nodeIndex);
    if (standing <= 0)
        return false;
    int32_t rowTop = 0, rowBottom = 0;
    Geometry().GetRowTopBottomByTwips(*sNodes, standing, rowTop, rowBottom);
    const int32_t pixelY = mdlCellEditors::PixelTwips(container::Axis::Y);

    // The cell becomes the active one before the Before event, so a handler already sees it as
    // such.
    vars_.ActiveColIndex = destColIndex;
    vars_.ActiveNodeIndex = nodeIndex;
    int32_t none = 0;
    ClearMultiSelectedArea(none);
    SetActiveNode(sNodes->KeyIndex(), nodeIndex, destColIndex,
                  destColIndex > 0 ? sNodes->HeaderCol_Key(destColIndex) : Str());
    int32_t rightBorder = 0;
    // This may scroll sideways, so the left and right of the text are measured after it. The
    // border comes back in pixels and is turned into twips to be compared with them.
    EnsureColVisible(*sNodes, destColIndex, true, rightBorder);
    const int32_t visibleRight = base::CLng(rightBorder / factorX_);

    bool cancel = false;
    Str prefix;
    int32_t left = 0, right = 0;
    int32_t editType = 0;
    if (destColIndex == 0) {
        BeforeNodeEditted(sNodes, sNode, cancel, prefix);
        if (cancel || !sNodes || !sNode)
            return false;
        // The hook is stopped once the event has let the edit go on, so that nothing done while
        // the editor is filled can end the edit. It is started again when the editor stands.
        StopGridMouseHook();
        Geometry().GetNodeTextLeftRightByTwips(*sNodes, sNode->Index(), left, right);
        editType = sNodes->MainNodeEditType();
    } else {
        if (destColIndex > sNodes->Cols())
            return false;
        int32_t cellType = sNodes->SubItem_CellType(nodeIndex, destColIndex);
        // -1 on a cell means "not set here", and the column's value counts instead. Edit type,
        // alignment and word break below follow the same rule.
        if (cellType == -1)
            cellType = sNodes->HeaderCol_ColType(destColIndex);
        if (cellType != xColTextStreamString && cellType != xColTextStreamNumeric)
            return false;
        BeforeSubItemEditted(sNodes, sNode, sNodes->HeaderCol_Key(destColIndex), destColIndex, cancel, prefix);
        // The handler may also have removed columns, so the index is checked against Cols once
        // more before it is used.
        if (cancel || !sNodes || !sNode || destColIndex > sNodes->Cols())
            return false;
        StopGridMouseHook();
        Geometry().GetSubItemTextLeftRightByTwips(*sNodes, sNode->Index(), destColIndex, left, right);
        editType = sNodes->SubItem_EditType(sNode->Index(), destColIndex);
        if (editType == -1)
            editType = sNodes->HeaderCol_EditType(destColIndex);
    }
    // The editor is cut off at the visible right border, and more than 120 twips must remain for
    // it: with left at 1000 a right of 1120 is refused and 1121 is accepted.
    if (right > visibleRight)
        right = visibleRight;
    if (right <= left + 120)
        return false;
    if (editType < 1 || editType > 6)
        return true;

    // Taken after the event, so it names the region the handler left in sNodes and not necessarily
    // the one passed in.
    SuperNodes& nodes = *sNodes;
    const int32_t n = sNode->Index();
    const int32_t c = destColIndex;
    const bool tree = c == 0;
    // The settings, read after the Before event.
    const int32_t alignment = tree ? nodes.MainNodeAlignment()
                                   : (nodes.SubItem_AlignMent(n, c) == -1 ? nodes.HeaderCol_Alignment(c)
                                                                           : nodes.SubItem_AlignMent(n, c));
    const bool bold = tree ? nodes.Node_Bold(n) : nodes.SubItem_Bold(n, c);
    const bool italic = tree ? nodes.Node_Italic(n) : nodes.SubItem_Italic(n, c);
    const bool underline = tree ? nodes.Node_Underline(n) : nodes.SubItem_Underline(n, c);
    const int32_t foreRaw = tree ? nodes.Node_ForeColor(n) : nodes.SubItem_ForeColor(n, c);
    // A negative colour counts as not set and becomes 0, which is black.
    const auto fore = static_cast<OLE_COLOR>(foreRaw < 0 ? 0 : foreRaw);
    const Str tip = tree ? Str() : nodes.SubItem_EdittingTipText(n, c);
    // For the tree column the region's title length wins when it is 1 or more; otherwise the
    // node's own length counts.
    const int32_t maxLength = tree ? (nodes.TreeTitleMaxLength() >= 1 ? nodes.TreeTitleMaxLength()
                                                                      : nodes.Node_MaxLength(n))
                                   : nodes.HeaderCol_MaxLength(c);
    bool multiLine = false;
    if (tree) {
        // The node's or cell's own setting comes first, then for cells the column's, and the
        // region's last. The region value 1 covers both kinds, 2 just the tree column and 3 just
        // the other columns.
        const auto wb = nodes.Node_WordBreak(n);
        multiLine = wb != -1 ? wb != 0 : (nodes.WordBreak() == 1 || nodes.WordBreak() == 2);
    } else {
        const auto cellWb = nodes.SubItem_WordBreak(n, c);
        const auto colWb = nodes.HeaderCol_WordBreak(c);
        multiLine = cellWb != -1 ? cellWb != 0
                                 : (colWb != -1 ? colWb != 0 : (nodes.WordBreak() == 1 || nodes.WordBreak() == 3));
    }
    // A cell with a formula is edited as the formula and not as the text it shows.
    // CommitEdittingText makes the same distinction when it writes the value back.
    const Str formula = tree ? Str() : nodes.SubItem_Formula(n, c);
    const Str current = tree ? nodes.Node_Text(n) : (!formula.empty() ? formula : nodes.SubItem_Text(n, c));
    const bool autoPopup = tree ? nodes.AutoPopupMainNodeDropDownWindow() : nodes.HeaderCol_AutoPopupDropDownWindow(c);
    std::vector<Str> items;
    if (tree) {
        items = SplitAt(nodes.MainNodeSubTexts(), nodes.MainNodeSubTextsDividerSymbol());
    } else {
        // A list set on the cell replaces the column's list, and each is split at its own divider.
        // The fixed item is put in front of either: a fixed "-" with "A|B" gives "-", "A", "B".
        const Str cellTexts = nodes.SubItem_SubTexts(n, c);
        if (!cellTexts.empty())
            items = SplitAt(cellTexts, nodes.SubItem_SubTextsDividerSymbol(n, c));
        else
            items = SplitAt(nodes.HeaderCol_SubTexts(c), nodes.HeaderCol_SubTextsDividerSymbol(c));
        const Str fixed = nodes.SubItem_FixedListItem(n, c);
        if (!fixed.empty())
            items.insert(items.begin(), fixed);
    }
    const int32_t width = right - left;
    const int32_t height = rowBottom - rowTop - pixelY;

    // The text and caret of the text box and the combo.
    auto fillText = [&](auto& editor, bool mouseCaret) {
        // The order of the cases is the priority: a forced empty text, then the handler's prefix,
        // then DesignedText, then the current value. A prefix "=" with DesignedText "A1" gives
        // "=A1" with the caret at 3; with an empty DesignedText the prefix stands alone, without
        // the current value.
        if (ForceToSetAsEmptyString) {
            editor.SetText(u"");
        } else if (!prefix.empty()) {
            const Str text = prefix + DesignedText;
            editor.SetText(text);
            editor.SetSelStart(static_cast<int32_t>(text.size()));
            editor.SetSelLength(0);
        } else {
            const Str text = DesignedText.empty() ? current : DesignedText;
            editor.SetText(text);
            if (!mouseCaret) {
                if (DontSelectAllText) {
                    editor.SetSelStart(static_cast<int32_t>(text.size()));
                    editor.SetSelLength(0);
                } else {
                    editor.SetSelStart(0);
                    editor.SetSelLength(static_cast<int32_t>(text.size()));
                }
            } else {
                // The box has to be on the screen before PlaceCaretAtPointer sends its click, so
                // it is shown here, ahead of showAndFocus.
                editor.SetVisible(true);
                editor.ZOrder(container::vbSendToBack);
                PlaceCaretAtPointer(rowTop, rowBottom);
            }
        }
    };
    auto showAndFocus = [&](container::Control& editor) {
        editor.SetVisible(true);
        editor.ZOrder(container::vbSendToBack);
        // Tab order and focus can fail without harm to the edit, so a failure in either does not
        // stop the start.
        base::IgnoreFailure([&] { editor.SetTabIndex(0); });
        base::IgnoreFailure([&] { editor.SetFocus(); });
    };
    auto listRows = [&](CellEditorList& list) {
        base::IgnoreFailure([&] { list.SetComboFitWidth(); });
        base::IgnoreFailure([&] { list.SetComboHeight(std::min(list.ListCount(), kMaxListRows)); });
    };
    // Records what a later commit will write to, and turns the hook on just after that. The region
    // is kept as a reference that is resolved at each use, so the commit can notice when it no
    // longer exists.
    auto takeTarget = [&] {
        edit_.Nodes = nodes.Ref();
        edit_.Node = sNode;
        edit_.ColIndex = c;
        StartGridMouseHook();
    };

    switch (editType) {
    case xEditText:
    case xEditTextLocked: {
        cText& box = *edit_.Text;
        box.SetAlignment(static_cast<int16_t>(alignment));
        box.SetMultiLine(multiLine);
        box.SetLocked(editType == xEditTextLocked);
        box.SetFontBold(bold);
        box.SetFontItalic(italic);
        box.SetFontUnderline(underline);
        box.SetForeColor(fore);
        box.SetBackColor(0xFFFFFF);
        box.SetTip(tip);
        box.SetmaxLength(maxLength);
        int32_t boxHeight = height;
        // A multi-line box may grow over the rows below to show its whole text, but it never gets
        // lower than the row itself.
        if (multiLine)
            boxHeight = std::max(boxHeight, MeasureEditTextHeight(nodes, n, c, DesignedText, false));
        box.Move(left, rowTop, width, boxHeight);
        // The size is read back from the control and not taken from the values asked for, so the
        // record holds what the control made of them.
        SaveEditorPlacement(nodes, left, rowTop, base::CLng(box.Width()), base::CLng(box.Height()));
        fillText(box, RaiseByMouseEvent == 2);
        showAndFocus(box);
        base::IgnoreFailure([&] { ReplayImeStartKey(); });
        takeTarget();
        edit_.Kind = 1;
        return true;
    }
    case xEditCombo: {
        XPCombox& combo = *edit_.Combo;
        combo.Clear();
        for (const Str& item : items)
            combo.AddItem(item);
        combo.SetAlignment(static_cast<int16_t>(alignment));
        combo.SetFontBold(bold);
        combo.SetFontItalic(italic);
        combo.SetFontUnderline(underline);
        combo.SetForeColor(fore);
        combo.SetBackColor(0xFFFFFF);
        combo.SetTip(tip);
        combo.SetmaxLength(maxLength);
        combo.Move(left, rowTop, width, height);
        SaveEditorPlacement(nodes, left, rowTop, base::CLng(combo.Width()), base::CLng(combo.Height()));
        // The caret is set by a click just when no list opens by itself; with autoPopup the combo
        // selects its text or puts the caret at the end, as DontSelectAllText says.
        fillText(combo, RaiseByMouseEvent == 2 && !autoPopup);
        showAndFocus(combo);
        listRows(combo);
        base::IgnoreFailure([&] { ReplayImeStartKey(); });
        takeTarget();
        if (autoPopup)
            combo.ShowDropDownBox();
        edit_.Kind = 2;
        return true;
    }
    case xEditList:
    case xEditListIndex: {
        XPCombox& list = *edit_.List;
        // Stays true from before the Clear until after the list may have dropped down, so changes
        // made by the fill can be told apart from a choice of the user.
        edit_.FillingList = true;
        // Decides how NotifyEdittingDone commits: with the index mode on, through
        // CommitEdittingListIndex, otherwise by text. The tree column has no index mode, so its
        // start turns the flag off at the end.
        if (!tree)
            edit_.ListIndexMode = editType == xEditListIndex;
        bool failed = false;
        // Runs one setup step and notes an exception without letting it out, so one bad item or
        // setting does not stop the rest. If a step up to the back colour failed, the list's
        // selection is cleared before the text is set.
        auto step = [&](auto f) {
            try {
                f();
            } catch (const std::exception&) {
                failed = true;
            }
        };
        step([&] { list.Clear(); });
        for (const Str& item : items)
            step([&] { list.AddItem(item); });
        step([&] { list.SetAlignment(static_cast<int16_t>(alignment)); });
        step([&] { list.SetFontBold(bold); });
        step([&] { list.SetFontItalic(italic); });
        step([&] { list.SetFontUnderline(underline); });
        step([&] { list.SetForeColor(fore); });
        step([&] { list.SetBackColor(0xFFFFFF); });
        if (failed)
            base::IgnoreFailure([&] { list.SetListIndex(-1); });
        step([&] { list.SetTip(tip); });
        step([&] { list.SetmaxLength(maxLength); });
        list.Move(left, rowTop, width, height);
        SaveEditorPlacement(nodes, left, rowTop, base::CLng(list.Width()), base::CLng(list.Height()));
        base::IgnoreFailure([&] { list.SetText(DesignedText.empty() ? current : DesignedText); });
        showAndFocus(list);
        listRows(list);
        takeTarget();
        if (autoPopup)
            list.ShowDropDownBox();
        edit_.Kind = 3;
        if (tree)
            edit_.ListIndexMode = false;
        edit_.FillingList = false;
        return true;
    }
    case xEditDate: {
        tavorin::xDate& date = *edit_.Date;
        // The tree column always uses alignment 0 here. The date editor takes just the current
        // value: DesignedText, the prefix and the forced empty text play no part.
        date.SetAlignment(static_cast<int16_t>(tree ? 0 : alignment));
        date.Move(left, rowTop, width, height);
        SaveEditorPlacement(nodes, left, rowTop, base::CLng(date.Width()), base::CLng(date.Height()));
        date.SetCurrentDate(current);
        showAndFocus(date);
        StartGridMouseHook();
        date.BeginEdit();
        edit_.Nodes = nodes.Ref();
        edit_.Node = sNode;
        edit_.ColIndex = c;
        edit_.Kind = 4;
        return true;
    }
    default:
        return true;
    }
}

// --- tree title and bottom cells -------------------------------------------------------------------------------

bool Ramora::StartEditTreeTitle(SuperNodes* sNodes) {
    // A title can be edited just as a list, and just when its alignment is 0 and it has texts to
    // choose from. The rest follows StartEdit: event, new check of the region, hook off, fill,
    // hook on.
    CloseToolTip();
    if (!sNodes || !edit_.List || !props_.Editable || sNodes->TreeTitleAlign() != 0 ||
        sNodes->TreeTitleEditType() != xEditList || sNodes->TreeTitleSubTexts().empty())
        return false;
    bool cancel = false;
    BeforeTreeTitleEditted(sNodes, cancel);
    if (cancel || !sNodes)
        return false;
    StopGridMouseHook();
    int32_t l = 0, r = 0, t = 0, b = 0;
    Geometry().GetTreeTitleTextRect(*sNodes, l, r, t, b);
    // The rectangle comes in pixels and the list is placed in twips, moved 3 twips to the right: a
    // left edge at 30 pixels becomes 453 at 15 twips a pixel.
    const int32_t left = base::CLng(l / factorX_ + 3), right = base::CLng(r / factorX_ + 3);
    const int32_t top = base::CLng(t / factorY_), bottom = base::CLng(b / factorY_);
    XPCombox& list = *edit_.List;
    edit_.FillingList = true;
    list.Clear();
    list.SetBackColor(0xFFFFFF);
    list.SetForeColor(0);
    for (const Str& item : SplitAt(sNodes->TreeTitleSubTexts(), u"|"))
        list.AddItem(item);
    list.Move(left, top, right - left, bottom - top);
    base::IgnoreFailure([&] { list.SetFocus(); });
    base::IgnoreFailure([&] { list.SetComboFitWidth(); });
    base::IgnoreFailure([&] { list.SetComboHeight(std::min(list.ListCount(), kMaxListRows)); });
    edit_.Nodes = sNodes->Ref();
    StartGridMouseHook();
    // SetVisible is not called on the list here, so Kind 6 is what tells NotifyEdittingDone and
    // MoveVisibleEditorWithScroll that it is in use. It is set before the list drops down.
    edit_.Kind = 6;
    list.ShowDropDownBox();
    edit_.FillingList = false;
    return true;
}

// Edits one bottom cell of a nested region. Unlike StartEdit it records the region by key index
// and the cell by number, and the commit looks the region up again from them. True also comes back
// when the handler cancels or the edit type has no editor; Kind is then 0.
bool Ramora::StartEditBottomCell(SuperNodes* sNodes, int32_t lCellIndex, const Str& DesignedText,
                                 bool DontSelectAllText, bool ForceToSetAsEmptyString) {
    if (!sNodes || !edit_.Text)
        return false;
    // Only the bottom cells of nested regions are ever committed; those of the
    // other regions would lose what the user typed.
    if (sNodes->KeyIndex() <= 0)
        return false;
    CloseToolTip();
    if (sNodes->Locked() || !props_.Editable || sNodes->BottomCell_Locked(lCellIndex))
        return false;
    const int32_t py = mdlCellEditors::PixelTwips(container::Axis::Y);
    const int32_t px = mdlCellEditors::PixelTwips(container::Axis::X);
    const int32_t h =
        props_.SimplifiedSubNodesMode != 0 ? GetSimplifiedSubNodesAreaHeight() - rowHeight_ : sNodes->Height();
    // A function and not a value, because the region's left edge changes when the main grid is
    // scrolled below and the position has to be worked out again.
    auto leftEdge = [&] { return sNodes->Left() + sNodes->BottomCell_Left(lCellIndex) + px; };
    int32_t x = leftEdge();
    const int32_t fixed = base::CLng(factorX_ * (mainNodes_->Left() + mainNodes_->GetVisibleFixedColWidth()));
    if (factorX_ * x < fixed) {
        // Brings a cell hidden behind the fixed columns back into view. With the cell at pixel 40,
        // a scroll of 100 and the fixed part ending at 90, the new scroll is 40 + 100 - 90 - 2 =
        // 48; the cell moves right by 52 to 92, two pixels clear of the fixed part.
        const int32_t scrollX = base::CLng(factorX_ * x + mainNodes_->ScrollX() - fixed - 2);
        mainNodes_->SetScrollX(scrollX);
        // The scroll bar is set to the same value, or it would show the old position.
        if (BarsUsable())
            SetMainHorzScrollValue(scrollX);
        x = leftEdge();
    }
    const int32_t right = x + sNodes->BottomCell_Width(lCellIndex) - px;
    // The bottom rows fill the end of the region, and the cell's top counts from the first of
    // them. A region at 1000 with height 3000 and two rows of 300 puts a cell with top 300 at 1000
    // + 3000 - 600 + 300 = 3700.
    const int32_t top = sNodes->Top() + h - sNodes->BottomRowsCount() * rowHeight_ + sNodes->BottomCell_Top(lCellIndex);
    const int32_t bottom = top + sNodes->BottomCell_Height(lCellIndex);

    // The state is filled before the event because the event is given the parameter and audit
    // number from it. A cancelled start therefore has to set Kind back to 0.
    edit_.Kind = 5;
    edit_.BottomNodesKeyIndex = sNodes->KeyIndex();
    edit_.BottomCellIndex = lCellIndex;
    edit_.BottomCellParameter = sNodes->BottomCell_Parameter(lCellIndex);
    edit_.BottomCellAuditNo = static_cast<int16_t>(sNodes->BottomCell_AuditNo(lCellIndex));
    // The text before the edit; CommitEdittingText raises the change event just when the new text
    // differs from it.
    edit_.BottomCellText = sNodes->BottomCell_Text(lCellIndex);
    bool cancel = false;
    BeforeBottomCellTextEditted(sNodes, lCellIndex, edit_.BottomCellParameter, edit_.BottomCellAuditNo,
                                cancel);
    if (cancel || !sNodes) {
        edit_.Kind = 0;
        return true;
    }
    StopGridMouseHook();
    const int32_t editType = sNodes->BottomCell_EditType(lCellIndex);
    const Str text = DesignedText.empty() ? sNodes->BottomCell_Text(lCellIndex) : DesignedText;
    const int32_t edTop = top + 2 * py, edWidth = right - x, edHeight = bottom - top - 4 * py;
    auto items = [&](XPCombox& combo) {
        combo.Clear();
        const Str subTexts = sNodes->BottomCell_SubTexts(lCellIndex);
        // An empty text has to be skipped, because SplitAt would turn it into one blank entry.
        if (!subTexts.empty())
            for (const Str& item : SplitAt(subTexts, sNodes->BottomCell_SubTextsDividerSymbol(lCellIndex)))
                combo.AddItem(item);
        combo.SetForeColor(0);
        combo.SetBackColor(0xFFFFFF);
        combo.SetFontBold(false);
        combo.SetFontItalic(false);
        combo.SetFontUnderline(false);
    };
    auto showCombo = [&](XPCombox& combo) {
        combo.SetVisible(true);
        combo.ZOrder(container::vbSendToBack);
        base::IgnoreFailure([&] { combo.SetTabIndex(0); });
        base::IgnoreFailure([&] { combo.SetFocus(); });
        base::IgnoreFailure([&] { combo.SetComboFitWidth(); });
        base::IgnoreFailure([&] { combo.SetComboHeight(std::min(combo.ListCount(), kMaxListRows)); });
    };
    switch (editType) {
    case xEditText: {
        // Tells which editor serves the bottom cell: 1 the text box, 2 the combo, 3 the list.
        edit_.BottomCellEditorKind = 1;
        cText& box = *edit_.Text;
        box.SetAlignment(static_cast<int16_t>(sNodes->BottomCell_HorzAlignment(lCellIndex)));
        box.SetForeColor(0);
        box.SetBackColor(0xFFFFFF);
        box.SetFontBold(false);
        box.SetFontItalic(false);
        box.SetFontUnderline(false);
        box.Move(x, edTop, edWidth, edHeight);
        SaveEditorPlacement(*sNodes, x, top, base::CLng(box.Width()), base::CLng(box.Height()));
        box.SetText(text);
        if (ForceToSetAsEmptyString) {
            box.SetText(u"");
        } else if (DontSelectAllText) {
            box.SetSelStart(static_cast<int32_t>(text.size()));
            box.SetSelLength(0);
        } else {
            // With neither flag set the caret goes to the mouse pointer, while the combo below
            // selects its whole text. The box has to be visible before the click is sent.
            box.SetVisible(true);
            box.ZOrder(container::vbSendToBack);
            PlaceCaretAtPointer(top, bottom);
        }
        box.SetTip(u"");
        box.SetmaxLength(255);
        box.SetVisible(true);
        box.ZOrder(container::vbSendToBack);
        base::IgnoreFailure([&] { box.SetFocus(); });
        StartGridMouseHook();
        return true;
    }
    case xEditCombo: {
        edit_.BottomCellEditorKind = 2;
        XPCombox& combo = *edit_.Combo;
        items(combo);
        combo.Move(x, edTop, edWidth, edHeight);
        SaveEditorPlacement(*sNodes, x, top, base::CLng(combo.Width()), base::CLng(combo.Height()));
        combo.SetText(text);
        if (ForceToSetAsEmptyString) {
            combo.SetText(u"");
        } else if (DontSelectAllText) {
            combo.SetSelStart(static_cast<int32_t>(text.size()));
            combo.SetSelLength(0);
        } else {
            combo.SetSelStart(0);
            combo.SetSelLength(static_cast<int32_t>(text.size()));
        }
        combo.SetTip(u"");
        combo.SetmaxLength(255);
        showCombo(combo);
        StartGridMouseHook();
        combo.ShowDropDownBox();
        return true;
    }
    case xEditList:
    case xEditListIndex: {
        edit_.BottomCellEditorKind = 3;
        XPCombox& list = *edit_.List;
        edit_.FillingList = true;
        items(list);
        list.SetTip(u"");
        list.SetmaxLength(255);
        list.Move(x, edTop, edWidth, edHeight);
        SaveEditorPlacement(*sNodes, x, top, base::CLng(list.Width()), base::CLng(list.Height()));
        base::IgnoreFailure([&] { list.SetText(text); });
        showCombo(list);
        StartGridMouseHook();
        list.ShowDropDownBox();
        edit_.FillingList = false;
        return true;
    }
    default:
        // No editor opens: the control does not stay in an editing state.
        edit_.Kind = 0;
        return true;
    }
}

// --- editor support -------------------------------------------------------------------------------------------------

void Ramora::ShowEdittingTextBoxDropDownBox(const Str& DropDownTexts, const Str& DividerChar) {
    // Offers suggestions under the text box while it is being edited. An empty text leaves the
    // box's present items alone. With 25 pieces the list gets 20 rows; with 5 it gets 5.
    if (DropDownTexts.empty() || !edit_.Text)
        return;
    cText& box = *edit_.Text;
    box.Clear();
    const std::vector<Str> parts = SplitAt(DropDownTexts, DividerChar);
    for (const Str& part : parts)
        box.AddItem(part);
    box.SetComboFitWidth();
    box.SetComboHeight(std::min(static_cast<int32_t>(parts.size()), kMaxDropDownRows));
    box.ShowDropDownBox();
}

// Collects the nested regions of a main-grid node and of its descendants, in index order. It
// relies on the descendants following their parent without a gap, up to the youngest one. The
// result holds plain pointers that own nothing, and an index out of range gives an empty list.
std::vector<SuperNodes*> Ramora::GetSubNodeses(int32_t lParentNodeIndex, bool OnlyLowestLevelNode) {
    std::vector<SuperNodes*> out;
    SuperNodes& main = *mainNodes_;
    if (lParentNodeIndex < 1 || lParentNodeIndex > main.Rows())
        return out;
    const int32_t last = main.GetYoungestDescendantIndex(lParentNodeIndex);
    for (int32_t i = lParentNodeIndex; i <= last; ++i) {
        // A node with a child is not on the lowest level, so its own region is left out when just
        // the lowest ones are asked for.
        if (OnlyLowestLevelNode && main.Node_ChildIndex(i) != 0)
            continue;
        if (SuperNodes* sub = main.Node_SubNodes(i))
            out.push_back(sub);
    }
    return out;
}

// --- the commit -------------------------------------------------------------------------------------------------------

bool Ramora::CommitEdittingText(Str Text) {
    // Writes an edited text back by Kind and returns whether a handler cancelled it. The line
    // breaks are put into one form first, since the comparisons below decide whether there is a
    // change at all; an unchanged text raises no event and writes nothing.
    Text = NormalizeLineBreaks(Text);
    bool cancel = false;
    // A title edit writes no text here; it just clears the title's hover and pressed marks.
    if (edit_.Kind == 6) {
        treeTitle_.HotKeyIndex = RamoraNoHover;
        treeTitle_.PressedKeyIndex = RamoraNoHover;
    } else if (edit_.Kind == 5) {
        if (edit_.BottomCellIndex > 0 && edit_.BottomNodesKeyIndex > 0 && Text != edit_.BottomCellText) {
            // The region is fetched by its key at commit time, so one removed during the edit
            // gives null and nothing is written.
            SuperNodes* region =
                subNodesRegions_ ? subNodesRegions_->Item(edit_.BottomNodesKeyIndex).get() : nullptr;
            if (region) {
                const int32_t cell = edit_.BottomCellIndex;
                BottomCellTextChange(region, cell, edit_.BottomCellParameter, edit_.BottomCellAuditNo, Text,
                                     cancel);
                if (!cancel && region)
                    region->SetBottomCell_Text(cell, Text);
            }
        }
    } else if (SuperNodes* nodes = edit_.Nodes.Get(); nodes && edit_.Node) {
        // A handler can put another region, or none, into nodes. The edit's reference has to
        // follow after each event, or later code would go on with the old one.
        auto keepRegion = [&] { edit_.Nodes = nodes ? nodes->Ref() : StoreRef(); };
        if (edit_.ColIndex == 0) {
            if (nodes->Node_Text(edit_.Node->Index()) != Text) {
                NodeTextChange(nodes, edit_.Node, Text, cancel);
                keepRegion();
                if (edit_.Node && nodes) {
                    if (!cancel) {
                        // For the tree column the text is written before the After event, so its
                        // handler finds the new text in the node.
                        nodes->SetNode_Text(edit_.Node->Index(), Text);
                        AfterNodeTextChange(nodes, edit_.Node, Text);
                        keepRegion();
                    } else {
                        NodeTextChangeCancel(nodes, edit_.Node, Text);
                        keepRegion();
                    }
                }
            }
        } else if (edit_.ColIndex >= 1 && edit_.ColIndex <= nodes->Cols()) {
            const int32_t col = edit_.ColIndex;
            const int32_t row = edit_.Node->Index();
            const Str formula = nodes->SubItem_Formula(row, col);
            // A cell that has a formula is committed as a formula, and its text is not set here. A
            // cancelled formula change raises no cancel event, unlike a cancelled text change.
            if (!formula.empty()) {
                if (formula != Text) {
                    SubItemFormulaChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, Text, cancel);
                    keepRegion();
                    if (edit_.Node && nodes && !cancel) {
                        AfterSubItemFormulaChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, Text);
                        keepRegion();
                        if (nodes && edit_.Node)
                            nodes->SetSubItem_Formula(edit_.Node->Index(), col, Text);
                    }
                }
            } else if (nodes->SubItem_Text(row, col) != Text) {
                SubItemTextChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, Text, cancel);
                keepRegion();
                if (edit_.Node && nodes) {
                    if (!cancel) {
                        // For cells the After event comes before the write, so its handler still
                        // finds the old text in the grid. Because it may take the region or node
                        // away, both are checked again before the text is set.
                        AfterSubItemTextChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, Text);
                        keepRegion();
                        if (nodes && edit_.Node)
                            nodes->SetSubItem_Text(edit_.Node->Index(), col, Text);
                    } else {
                        SubItemTextChangeCancel(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, Text);
                        keepRegion();
                    }
                }
            }
        }
        // The target is dropped just after a commit that was not cancelled; after a cancel the
        // region and node stay recorded.
        if (!cancel) {
            edit_.ClearTarget();
        }
    }
    // The editing state ends here in every case, changed, unchanged or cancelled, and any mouse
    // capture is given up with it.
    edit_.Kind = 0;
    edit_.BottomCellIndex = 0;
    edit_.BottomNodesKeyIndex = 0;
    ReleaseCapture();
    return cancel;
}

// Commits a choice from a list in index mode. Kind is cleared first, so the edit is over even when
// the region or node is gone. Column 0 writes nothing here.
void Ramora::CommitEdittingListIndex(const Str& Text, int16_t ListIndex) {
    edit_.Kind = 0;
    SuperNodes* nodes = edit_.Nodes.Get();
    if (!nodes || !edit_.Node)
        return;
    bool cancel = false;
    const int32_t col = edit_.ColIndex;
    if (col >= 1 && col <= nodes->Cols()) {
        const int32_t row = edit_.Node->Index();
        const Str formula = nodes->SubItem_Formula(row, col);
        if (!formula.empty()) {
            // Case is ignored here, unlike in CommitEdittingText: choosing "ABC" where the cell
            // holds "abc" counts as no change.
            if (base::UCase(formula) != base::UCase(Text)) {
                Str f = Text;
                SubItemFormulaChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, f, cancel);
                if (!cancel && nodes && edit_.Node) {
                    AfterSubItemFormulaChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, f);
                    if (nodes && edit_.Node)
                        nodes->SetSubItem_Formula(edit_.Node->Index(), col, f);
                }
            }
        } else if (base::UCase(nodes->SubItem_Text(row, col)) != base::UCase(Text)) {
            int16_t index = ListIndex;
            SubItemListIndexChange(nodes, edit_.Node, nodes->HeaderCol_Key(col), col, index, cancel);
            if (!cancel && nodes && edit_.Node) {
                // Text and index are written together, so the cell does not show one item while it
                // holds the index of another.
                nodes->SetSubItem_Text(edit_.Node->Index(), col, Text);
                nodes->SetSubItem_ListIndexBase0(edit_.Node->Index(), col, index);
            }
        }
    }
    if (!cancel) {
        edit_.ClearTarget();
    }
}

// --- the end --------------------------------------------------------------------------------------------------------

bool Ramora::NotifyEdittingDone(bool DontDrawAllNodesObjects, bool DontCallTextEdittingDoneProc) {
    (void)DontDrawAllNodesObjects; // the end never repaints; callers that get False repaint themselves
    // The hook goes first, even if no editor turns out to be open, so a press during the commit
    // cannot come back here through it. The result tells whether an editor was closed, not whether
    // its value was accepted: the handler's cancel is not passed on.
    StopGridMouseHook();
    if (!edit_.Text)
        return false;
    container::Control* shown = nullptr;
    if (edit_.Text->Visible())
        shown = edit_.Text;
    else if (edit_.Combo->Visible())
        shown = edit_.Combo;
    else if (edit_.Kind == 6 || edit_.List->DropDowned || edit_.List->Visible())
        shown = edit_.List;
    else if (edit_.Date->Visible())
        shown = edit_.Date;
    if (!shown)
        return false;
    // Hidden before the commit, so the change events run with the editor already off the screen.
    HideEditor(*shown);
    // Drops the value. Without Node neither commit method writes to a cell, and with Kind at 0 no
    // bottom cell is written either.
    if (DontCallTextEdittingDoneProc) {
        edit_.Kind = 0;
        edit_.Node.reset();
        return true;
    }
    if (shown == edit_.List && edit_.ListIndexMode)
        CommitEdittingListIndex(edit_.List->Text(), edit_.List->ListIndex());
    else
        CommitTextOf(*shown);
    return true;
}

// Reads the value of the given editor and passes on the cancel result of CommitEdittingText.
// Whatever is not the text box, combo or list is taken for the date editor, so a new kind of
// editor needs its own test here.
bool Ramora::CommitTextOf(container::Control& editor) {
    if (&editor == edit_.Text)
        return CommitEdittingText(edit_.Text->Text());
    if (&editor == edit_.Combo)
        return CommitEdittingText(edit_.Combo->Text());
    if (&editor == edit_.List)
        return CommitEdittingText(edit_.List->Text());
    return CommitEdittingText(edit_.Date->CurrentDate());
}

} // namespace tavorin
