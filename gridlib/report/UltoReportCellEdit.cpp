// In-place editing on the report page control: the three hidden editors (a
// multi-line text box, an editable combo box and a list box) placed over the
// cell at the zoom, the text box that grows with its lines, the commit with
// the host's veto and replacement, the mouse hook that ends an edit when the
// user presses outside the editor, and the cell tool tip.
#include <algorithm>

#include "gridlib/report/UltoReport.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"

namespace tavorin {

// Builds the editors on the first call and returns at once later, with cTxt_ as the marker. They
// start hidden and are reused: BeginCellEdit fills and places the one a cell needs, and
// NotifyEdittingDone hides it again.
void UltoReport::MakeEditors() {
    if (cTxt_)
        return;
    container::ControlCollection& controls = Controls();
    cTxt_ = &controls.Add<container::TextBox>(u"cTxt");
    cTxt_->SetBorderStyle(0);
    cTxt_->SetMultiLine(true);
    cTxt_->SetMousePointer(container::vbIbeam);
    cTxt_->SetFontName(u"宋体");
    cTxt_->SetFontSize(6);
    cTxt_->SetVisible(false);
    editorConnections_.push_back(cTxt_->Change.Connect([this] { cTxt_Change(); }));
    cCbo_ = &controls.Add<XPCombox>(u"cCbo");
    cCbo_->SetText(u"");
    cCbo_->SetVisible(false);
    cList_ = &controls.Add<XPCombox>(u"cList");
    cList_->SetStyle(1);
    cList_->SetText(u"");
    cList_->SetVisible(false);
}

// Returns false just when the host cancels in BeforeTextEditted. A cell outside the document, or
// an edit type without an editor, still gives true although nothing opens, so the result does not
// tell whether an edit is running.
bool UltoReport::BeginCellEdit(int32_t page, int32_t region, int32_t row, int32_t col,
                               std::u16string_view initialText, bool caretAtEnd) {
    RPTPages& doc = Pages();
    bool cancel = false;
    Events().BeforeTextEditted(page, region, doc.Region_Key(page, region), row, col, cancel);
    // The veto comes before the hook is stopped, so a refused edit leaves an editor that is
    // already open, and its hook, as they were.
    if (cancel)
        return false;
    StopReportMouseHook();
    // A cell outside the document opens no editor.
    if (!cTxt_ || !doc.RegionRecord(page, region) || !IsBetween(row, 0, doc.Region_RowsCount(page, region) - 1) ||
        !IsBetween(col, 0, doc.Region_ColsCount(page, region) - 1))
        return true;
    int32_t r0 = row, c0 = col, r1 = row, c1 = col;
    // A cell that belongs to a range gets an editor over the whole range: with columns 1 to 2 it
    // runs from the left of column 1 to the right edge of column 2. Format and text still come
    // from the row and column passed in.
    if (const int32_t id = doc.RangeID(page, region, row, col); id >= 0) {
        r0 = doc.Range_BeginRow(page, region, id);
        c0 = doc.Range_BeginCol(page, region, id);
        r1 = doc.Range_EndRow(page, region, id);
        c1 = doc.Range_EndCol(page, region, id);
    }
    const float pageTop = PagePitch() * static_cast<float>(page) + firstPageTop_;
    // Document positions are scaled by the zoom and then shifted by the page origin, which is not
    // scaled: a column at 1000 with zoom 1.5 and pagesLeft_ 200 gives 1700.
    const float left = doc.ColLeft(page, region, c0) * zoom_ + pagesLeft_;
    const float right = (doc.ColLeft(page, region, c1) + doc.ColWidth(page, region, c1)) * zoom_ + pagesLeft_;
    const float top = doc.RowTop(page, region, r0) * zoom_ + pageTop;
    const float bottom = (doc.RowTop(page, region, r1) + doc.RowHeight(page, region, r1)) * zoom_ + pageTop;
    const float tppX = 1 / pixelsPerTwipX_, tppY = 1 / pixelsPerTwipY_;
    RPTCell cell;
    doc.GetCellFormat(cell, page, region, row, col);
    // An empty initialText stands for the cell's own text, so passing an empty string does not
    // open a blank editor over a filled cell.
    const std::u16string text = initialText.empty() ? cell.Text : std::u16string(initialText);
    const auto back = static_cast<OLE_COLOR>(doc.Page_BackColor(page) & 0xFFFFFF);

    switch (cell.EditType) {
    case xCellEditText: {
        container::TextBox& box = *cTxt_;
        box.SetBackColor(back);
        box.SetFontName(cell.FontName);
        box.SetFontBold(cell.FontBold);
        box.SetFontItalic(cell.FontItalic);
        box.SetFontStrikethru(cell.FontStrikethru);
        box.SetFontUnderline(cell.FontUnderline);
        box.SetFontSize(cell.FontSize * zoom_);
        box.SetForeColor(static_cast<OLE_COLOR>(cell.ForeColor & 0xFFFFFF));
        box.SetAlignment(cell.HorzAlign == xHorzCenter  ? container::vbCenter
                         : cell.HorzAlign == xHorzRight ? container::vbRightJustify
                                                        : container::vbLeftJustify);
        const float width = right - left - 50 * zoom_;
        const float x = left + 30 * zoom_;
        // The line count is read for the text at the box's width.
        box.Move(x, top, std::max(width, 1.0f), box.Height());
        box.SetText(text);
        const int32_t n = std::max(box.LineCount(), 1);
        // A point is 20 twips, so a 9 point font gives lines of 180 twips.
        const float lineHeight = static_cast<float>(box.FontSize()) * 20;
        float dy;
        switch (cell.VertAlign) {
        case xVertCenter:
            dy = (bottom - top - lineHeight * static_cast<float>(n)) / 2;
            // editorBaseY_ is the top that a single line would have, and cTxt_Change works from
            // it. In a cell 1000 twips high with lines of 200, two lines start 300 below the
            // cell's top while editorBaseY_ lies 400 below it.
            editorBaseY_ = top + (bottom - top - lineHeight) / 2;
            break;
        case xVertBottom:
            dy = bottom - top - 20 * zoom_ - lineHeight * static_cast<float>(n);
            editorBaseY_ = bottom - lineHeight;
            break;
        default:
            dy = 20 * zoom_;
            editorBaseY_ = 0;
            break;
        }
        editorVertAlign_ = static_cast<int16_t>(cell.VertAlign);
        editorStartLineCount_ = n;
        box.Move(x, top + dy, std::max(width, 1.0f), lineHeight * static_cast<float>(n));
        const auto length = static_cast<int32_t>(box.Text().size());
        if (caretAtEnd) {
            box.SetSelStart(length);
        } else {
            box.SetSelStart(0);
            box.SetSelLength(length);
        }
        // Shown after the text, size and line count are set, because cTxt_Change ignores a hidden
        // box and so does not react while it is being filled.
        box.SetVisible(true);
        box.ZOrder(1);
        base::IgnoreFailure([&] { box.SetFocus(); });
        // 1 stands for the text box, 2 for the combo box, 3 for the list and 0 for no edit.
        // CommitEdittingText stores nothing at 0, and ShowToolTipText shows a tip at 0 alone.
        activeEditor_ = 1;
        break;
    }
    case xCellEditCombo:
    case xCellEditList: {
        const bool list = cell.EditType == xCellEditList;
        XPCombox& combo = list ? *cList_ : *cCbo_;
        combo.Clear();
        // Without this test an empty SubTexts would add one blank item, since the loop adds a
        // piece before it looks for the end. "A|B|" gives A, B and a blank item.
        if (!cell.SubTexts.empty()) {
            std::size_t from = 0;
            for (;;) {
                const std::size_t bar = cell.SubTexts.find(u'|', from);
                combo.AddItem(std::u16string_view(cell.SubTexts).substr(from, bar - from));
                if (bar == std::u16string::npos)
                    break;
                from = bar + 1;
            }
        }
        combo.SetBackColor(back);
        combo.SetFontName(cell.FontName);
        combo.SetFontSize(cell.FontSize * zoom_);
        combo.SetFontBold(cell.FontBold);
        combo.SetFontItalic(cell.FontItalic);
        combo.SetFontStrikethru(cell.FontStrikethru);
        combo.SetFontUnderline(cell.FontUnderline);
        combo.SetForeColor(static_cast<OLE_COLOR>(cell.ForeColor & 0xFFFFFF));
        combo.SetText(text);
        // Moves in by 3 pixels and takes 5 off the size, which leaves 3 pixels free at the left
        // and top and 2 at the right and bottom.
        combo.Move(left + 3 * tppX, top + 3 * tppY, right - left - 5 * tppX, bottom - top - 5 * tppY);
        if (!list) {
            const auto length = static_cast<int32_t>(combo.Text().size());
            combo.SetSelStart(caretAtEnd ? length : 0);
            if (!caretAtEnd)
                combo.SetSelLength(length);
        }
        combo.SetVisible(true);
        combo.ZOrder(1);
        base::IgnoreFailure([&] { combo.SetFocus(); });
        base::IgnoreFailure([&] { combo.SetComboFitWidth(); });
        base::IgnoreFailure([&] { combo.SetComboHeight(18); });
        activeEditor_ = list ? 3 : 2;
        break;
    }
    default:
        return true;
    }
    // Started last, once an editor is visible. The paths that open nothing have returned before
    // this, so they start no hook.
    StartReportMouseHook();
    return true;
}

void UltoReport::cTxt_Change() {
    if (!cTxt_ || !cTxt_->Visible())
        return;
    container::TextBox& box = *cTxt_;
    const int32_t m = box.LineCount();
    const int32_t lineHeight = base::CLng(box.FontSize() * 20);
    const double height = static_cast<double>(m) * lineHeight;
    // It grows with new lines and never shrinks while open.
    if (m <= editorStartLineCount_ || height <= box.Height())
        return;
    switch (editorVertAlign_) {
    case 1:
        // Half of the added height goes above the base line: with lines of 200 and a base 400
        // below the cell's top, three lines run from 200 to 800, centred in a cell of 1000.
        box.Move(box.Left(), editorBaseY_ - static_cast<double>(lineHeight) * (m - 1) / 2, box.Width(), height);
        break;
    case 2:
        // The added lines go above, so the lower edge stays one line below editorBaseY_.
        box.Move(box.Left(), editorBaseY_ - static_cast<double>(lineHeight) * (m - 1), box.Width(), height);
        break;
    default:
        box.SetHeight(height);
        break;
    }
}

// Tells whether an editor was open, not whether its text was accepted: the result of
// CommitEdittingText is dropped, so a veto in TextChange still gives true here.
bool UltoReport::NotifyEdittingDone(bool DontDrawAllCells) {
    StopReportMouseHook();
    auto focusBack = [this] {
        if (hWnd())
            ::SetFocus(hWnd());
    };
    if (cTxt_ && cTxt_->Visible()) {
        // Hidden before the commit, which raises TextChange: a handler that calls this method
        // again finds no visible editor and does not commit a second time.
        cTxt_->SetVisible(false);
        focusBack();
        CommitEdittingText(cTxt_->Text(), DontDrawAllCells);
        return true;
    }
    for (XPCombox* combo : {cCbo_, cList_}) {
        if (combo && combo->Visible()) {
            combo->HideDropDownBox();
            combo->SetVisible(false);
            focusBack();
            CommitEdittingText(combo->Text(), DontDrawAllCells);
            return true;
        }
    }
    return false;
}

// Writes to the first cell of the active area, not to a cell remembered from BeginCellEdit, so the
// active area must still lie on the edited cell. Returns false just when the host cancels.
bool UltoReport::CommitEdittingText(const std::u16string& text, bool dontDraw) {
    if (activeEditor_ >= 1 && activeEditor_ <= 3 && HaveActiveCells()) {
        RPTPages& doc = Pages();
        const std::u16string old = doc.Text(activePage_, activeRegion_, activeFromRow_, activeFromCol_);
        if (old != text) {
            std::u16string sText = text;
            bool cancel = false;
            Events().TextChange(activePage_, activeRegion_, doc.Region_Key(activePage_, activeRegion_),
                                activeFromRow_, activeFromCol_, sText, cancel);
            if (cancel) {
                activeEditor_ = 0;
                return false;
            }
            doc.SetText(activePage_, activeRegion_, activeFromRow_, activeFromCol_, sText);
            // With dontDraw the redraw is left to the caller, as for the presses handled in
            // OnReportMouseHookClick.
            if (!dontDraw)
                RedrawControl(false);
        }
    }
    activeEditor_ = 0;
    return true;
}

// --- the report mouse hook ---------------------------------------------------------------------------

void UltoReport::StartReportMouseHook() {
    ReleaseCapture();
    // The hook is given a shared pointer. When the control has no shared owner, lock gives null
    // and no hook is set.
    if (auto self = weak_from_this().lock())
        mRPTMouseHook::HookMouse(self);
}

void UltoReport::StopReportMouseHook() {
    mRPTMouseHook::UnhookMouse(*this);
}

// Takes x and y in screen pixels. True means that the press ended an edit; false means that
// editing goes on or that no editor was open.
bool UltoReport::OnReportMouseHookClick(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) {
    (void)target, (void)hitTest;
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return NotifyEdittingDone(true);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const POINT screen{x, y};
        POINT client = screen;
        ScreenToClient(hWnd(), &client);
        HWND under = WindowFromPoint(screen);
        RECT rc{};
        GetClientRect(hWnd(), &rc);
        if (PtInRect(&rc, client)) {
            // A press on the editor keeps editing; one elsewhere on the
            // control ends it through the control's own press.
            if (scrollBars_ && under &&
                (under == scrollBars_->hWnd(efsHorizontal) || under == scrollBars_->hWnd(efsVertical)))
                return NotifyEdittingDone(true);
            return false;
        }
        // Menus and the drop-down list of a combo box are windows of their own that can reach past
        // the control. A press there still belongs to the edit, so it must not end it.
        const std::u16string cls = mdlDeclare::GetWindowClassName(under);
        if (cls.find(u"#32768") != std::u16string::npos || cls.find(u"ComboLBox") != std::u16string::npos)
            return false;
        return NotifyEdittingDone(true);
    }
    default:
        return false;
    }
}

// --- the cell tool tip -----------------------------------------------------------------------------------

void UltoReport::ShowToolTipText(int32_t BorderLeftByPixels, int32_t BorderTopByPixels,
                                 int32_t BorderRightByPixels, int32_t BorderBottomByPixels, int32_t XByPixels,
                                 int32_t YByPixels, std::u16string_view ToolTipTitle,
                                 std::u16string_view ToolTipText, std::u16string_view ToolTipResult,
                                 int32_t lToolTipsMaxWidth) {
    if (activeEditor_ != 0 || ToolTipText.empty()) {
        HideCellToolTip();
        return;
    }
    toolTipShown_ = true;
    POINT at{XByPixels, YByPixels};
    ClientToScreen(hWnd(), &at);
    if (toolTip_) {
        toolTip_->Delete();
        // Lets pending messages be handled after the old tip is gone and before the new one is
        // built.
        container::DoEvents();
        toolTip_.reset();
    }
    if (ContainerForm())
        SetForegroundWindow(GetAncestor(hWnd(), GA_ROOT));
    toolTipCellRect_ = RECT{BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels};
    auto tip = std::make_shared<SuperToolTips>();
    tip->Create(hWnd());
    tip->SetTitle(ToolTipTitle);
    tip->SetResult(ToolTipResult);
    tip->SetStyle(xToolTipsStyleConstants::xToolTipsStyleText);
    tip->SetmaxWidth(lToolTipsMaxWidth > 0 ? lToolTipsMaxWidth : toolTipsWindowMaxWidth_);
    tip->SetDescription(ToolTipText);
    // The size depends on the texts and the maximum width, so it is worked out after they are set
    // and before Width and Height are read.
    tip->CalcWindowSize();
    const int32_t w = tip->Width(), h = tip->Height();
    const int32_t W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // Below the pointer if the tip fits, else above, else below after all. On a screen 1080 high,
    // a tip of 100 at 1000 would end at 1112, so it goes to 900.
    const int32_t y = at.y + h + 12 <= H ? at.y + 12 : at.y - h >= 0 ? at.y - h : at.y + 12;
    // A tip that would pass the right edge is moved back to it, and one wider than the screen
    // starts at 0.
    const int32_t x = std::max(at.x + w + 12 <= W ? at.x + 12 : W - w, 0);
    tip->Move(x, y);
    toolTip_ = std::move(tip);
}

void UltoReport::HideCellToolTip() {
    if (toolTip_) {
        toolTip_->Delete();
        toolTip_.reset();
    }
    toolTipShown_ = false;
    toolTipCellRect_ = RECT{};
}

} // namespace tavorin
