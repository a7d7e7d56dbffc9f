// The tree-grid's tool tips: one SuperToolTips window at most, shown as plain
// text, a table filled by the host, a table of merged cells, or a table built
// from tab-separated text; where it is placed on the screen; the tests that
// decide whether a cut-off text deserves a tip; the tip text of a formula
// cell; and the test by which the wheel goes to a nested region.
#include <algorithm>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Form.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace tavorin {

namespace {


// The anchor point on the screen: the cursor for (-1, -1), else the client point.
POINT AnchorOnScreen(HWND wnd, int32_t x, int32_t y) {
    POINT p{x, y};
    // The pair (-1, -1) is a marker, so that client point itself cannot serve as an anchor. With
    // no window the point comes back unconverted, which means it is taken as a screen point
    // already.
    if (x == -1 && y == -1)
        GetCursorPos(&p);
    else if (wnd)
        ClientToScreen(wnd, &p);
    return p;
}

// The text colour of a tip: the given one, the theme's text colour for 0.
int32_t TipColour(int32_t colour) {
    // 0 stands for "no colour given", so black, which is also 0, cannot be asked for explicitly: a
    // caller passing it gets the theme's colour.
    return colour == 0 ? mdlThemeColor::GlobalForeColor : colour;
}

// The long labels carry extra blanks and are used together with the longer decimals label, when
// expression, decimals and result stand on separate lines below each other.
const Str FormulaLabel = u"计 算 式: ";
const Str FormulaLabelLong = u"计 算 式:       ";
const Str DecimalsLabel = u"保留小数点位数: ";
const Str ResultLabel = u"计算结果: ";
const Str ResultLabelLong = u"计算结果:       ";
const Str InvalidLabel = u"错误的计算式: ";

} // namespace

// The text, table and merged-cell wrappers below all end here. A call during an edit or without
// text is a removal. Otherwise the anchor is fixed, the window is made or reused, its fields are
// filled (tables by the host's handlers), and only then is it measured, placed and moved.
void Ramora::ShowToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                          int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                          xToolTipsStyleConstants ToolTipStyle, const Str& ToolTipTitle, const Str& ToolTipText,
                          const Str& ToolTipResult, container::Variant vToolTipFlag, int32_t lToolTipsMaxWidth,
                          bool BigFontMode, int32_t TipGeneralTextColor, bool ShowXYCoordinateAsRightDownCorner,
                          bool AlwaysUseOldCreatedWindow, bool ResultTextBold) {
    // An empty text closes the tip that is open, so the table wrappers must pass some non-empty
    // text even though their style never reads it.
    if (edit_.Kind > 0 || ToolTipText.empty()) {
        DestroyToolTipsWindow();
        return;
    }
    // Set before the window exists, so it is already true while the messages and host events below
    // run.
    hover_.TipShowing = true;
    try {
        // Taken before messages are pumped and the host is called: a cursor that moves in the
        // meantime does not shift the tip.
        const POINT at = AnchorOnScreen(hWnd(), XByPixels, YByPixels);
        bool made = false;
        // Without AlwaysUseOldCreatedWindow every call replaces the window. With it an existing
        // window is refilled and Create is skipped; if there is none, one is made all the same.
        if (!AlwaysUseOldCreatedWindow && hover_.TipWindow) {
            hover_.TipWindow->Delete();
            container::DoEvents();
            hover_.TipWindow.reset();
        }
        if (!hover_.TipWindow) {
            hover_.TipWindow = std::make_shared<SuperToolTips>();
            made = true;
            // The host receives the new object before Create and the setters below have run, so
            // its handler cannot count on a title, style or text being there.
            Events().CreateToolTipsWindow(hover_.TipWindow);
        }
        // The local pointer keeps the tip object alive through the host events below, even if a
        // handler calls DestroyToolTipsWindow and so empties the member.
        std::shared_ptr<SuperToolTips> tip = hover_.TipWindow;
        if (made) {
            if (auto* form = dynamic_cast<container::Form*>(Parent()))
                SetForegroundWindow(form->hWnd());
        }
        hover_.TipBorderRect =
            RECT{BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels};
        if (made)
            tip->Create(hWnd());
        // These are set on every call, because a reused window still holds the values of the tip
        // shown before.
        tip->SetTitle(ToolTipTitle);
        tip->SetResult(ToolTipResult);
        tip->SetStyle(ToolTipStyle);
        tip->SetTextResultBold(ResultTextBold);
        if (ToolTipStyle == xToolTipsStyleConstants::xToolTipsStyleText) {
            // A width of 0 or less means "not given" and falls back to the grid's own property.
            // The table styles set no maximum here.
            tip->SetmaxWidth(lToolTipsMaxWidth > 0 ? lToolTipsMaxWidth : props_.ToolTipsWindowMaxWidth);
            tip->SetDescription(ToolTipText);
        } else if (ToolTipStyle == xToolTipsStyleConstants::xToolTipsStyleTable) {
            // The host's handler fills the table, told by vToolTipFlag which one is wanted.
            // ToolTipText plays no part in this branch or the next.
            Events().SetToolTipsWindowTablePara(tip, vToolTipFlag);
        } else {
            Events().SetToolTipsWindowSuperCellsPara(tip, vToolTipFlag);
        }
        tip->SetBigFontMode(BigFontMode);
        tip->SetGeneralTextColor(TipColour(TipGeneralTextColor));
        // Must follow the contents, the font mode and the style, since the Width and Height read
        // next decide the position.
        tip->CalcWindowSize();
        const int32_t W = tip->Width(), H = tip->Height();
        int32_t x = at.x, y = at.y;
        // The tip's lower right corner is put 18 pixels up and left of the anchor. Anchor (500,
        // 400) with a tip of 200 by 100 gives (282, 282). An anchor x of 150 would give -68 and is
        // held at 10; y is left to the placement below.
        if (ShowXYCoordinateAsRightDownCorner) {
            x = std::max(at.x - W - 18, 10);
            y = at.y - H - 18;
        }
        // Each axis is placed on its own from the wanted position, the tip's extent and the size
        // of the primary monitor, which is what these two metrics return.
        y = PlaceToolTipOnAxis(y, H, GetSystemMetrics(SM_CYSCREEN));
        x = PlaceToolTipOnAxis(x, W, GetSystemMetrics(SM_CXSCREEN));
        // A reused window is drawn again with its new contents before it moves; for a new one no
        // drawing is asked for here.
        if (!made)
            tip->DrawMe();
        tip->Move(x, y);
    } catch (...) {
        // The tip is given up; the showing flag stays until the next removal.
        if (hover_.TipWindow)
            hover_.TipWindow->Delete();
        container::DoEvents();
    }
}

void Ramora::ShowTextToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                              int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                              const Str& ToolTipTitle, const Str& ToolTipText, const Str& ToolTipResult,
                              int32_t lToolTipsMaxWidth, bool BigFontMode, int32_t TipGeneralTextColor,
                              bool ShowXYCoordinateAsRightDownCorner, bool AlwaysUseOldCreatedWindow,
                              bool ResultTextBold) {
    // The flag of 0 is a filler, since the text style does not read it.
    ShowToolTips(BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels, XByPixels,
                 YByPixels, xToolTipsStyleConstants::xToolTipsStyleText, ToolTipTitle, ToolTipText, ToolTipResult,
                 container::Variant(int32_t{0}), lToolTipsMaxWidth, BigFontMode, TipGeneralTextColor,
                 ShowXYCoordinateAsRightDownCorner, AlwaysUseOldCreatedWindow, ResultTextBold);
}

void Ramora::ShowTableToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                               int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                               const Str& ToolTipTitle, const Str& ToolTipResult, container::Variant vToolTipFlag,
                               bool ShowXYCoordinateAsRightDownCorner, bool AlwaysUseOldCreatedWindow) {
    // The fixed text serves to pass the empty-text test. The width of 0 is not read for this
    // style, the colour of 0 selects the theme's, and the last argument makes the result bold.
    ShowToolTips(BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels, XByPixels,
                 YByPixels, xToolTipsStyleConstants::xToolTipsStyleTable, ToolTipTitle, u"TOOLTIPSTABLE",
                 ToolTipResult, std::move(vToolTipFlag), 0, false, 0, ShowXYCoordinateAsRightDownCorner,
                 AlwaysUseOldCreatedWindow, true);
}

void Ramora::ShowSuperCellsToolTips(int32_t BorderLeftByPixels, int32_t BorderTopByPixels,
                                    int32_t BorderRightByPixels, int32_t BorderBottomByPixels, int32_t XByPixels,
                                    int32_t YByPixels, const Str& ToolTipTitle, const Str& ToolTipResult,
                                    container::Variant vToolTipFlag, bool ShowXYCoordinateAsRightDownCorner,
                                    bool AlwaysUseOldCreatedWindow) {
    // As for the plain table, but the style routes the filling to the host's merged-cells event.
    ShowToolTips(BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels, XByPixels,
                 YByPixels, xToolTipsStyleConstants::xToolTipsStyleSuperCells, ToolTipTitle,
                 u"TOOLTIPSSUPERCELLS", ToolTipResult, std::move(vToolTipFlag), 0, false, 0,
                 ShowXYCoordinateAsRightDownCorner, AlwaysUseOldCreatedWindow, true);
}

// May be called with no tip open: the flag and the border rectangle are reset all the same. No
// messages are pumped here, unlike where ShowToolTips replaces a window.
void Ramora::DestroyToolTipsWindow() {
    if (hover_.TipWindow) {
        hover_.TipWindow->Delete();
        hover_.TipWindow.reset();
    }
    hover_.TipShowing = false;
    hover_.TipBorderRect = RECT{};
}

// Builds the table without asking the host and always in a new window. The first line is the
// header and fixes the number of columns, the later lines are rows. A header "A", "B" followed by
// the lines "1", "2" and "3" alone gives two columns and two rows, with the last cell left unset.
// The maximum width is accepted but has no effect.
void Ramora::ShowTableToolTipsFromText(int32_t BorderLeftByPixels, int32_t BorderTopByPixels,
                                       int32_t BorderRightByPixels, int32_t BorderBottomByPixels,
                                       int32_t XByPixels, int32_t YByPixels, const Str& ToolTipTitle,
                                       const Str& TableText, const Str& ToolTipResult, int32_t lToolTipsMaxWidth,
                                       bool BigFontMode, int32_t TipGeneralTextColor) {
    (void)lToolTipsMaxWidth;
    if (edit_.Kind > 0 || TableText.empty()) {
        DestroyToolTipsWindow();
        return;
    }
    hover_.TipShowing = true;
    const POINT at = AnchorOnScreen(hWnd(), XByPixels, YByPixels);
    if (hover_.TipWindow) {
        hover_.TipWindow->Delete();
        container::DoEvents();
        hover_.TipWindow.reset();
    }
    const std::vector<Str> lines = base::Split(TableText, u"\r\n");
    // Reading the first line relies on the empty text having been turned away above.
    const std::size_t h = base::Split(lines.front(), u"\t").size();
    if (auto* form = dynamic_cast<container::Form*>(Parent()))
        SetForegroundWindow(form->hWnd());
    hover_.TipBorderRect =
        RECT{BorderLeftByPixels, BorderTopByPixels, BorderRightByPixels, BorderBottomByPixels};
    auto tip = std::make_shared<SuperToolTips>();
    hover_.TipWindow = tip;
    tip->Create(hWnd());
    tip->SetTitle(ToolTipTitle);
    tip->SetResult(ToolTipResult);
    tip->SetStyle(xToolTipsStyleConstants::xToolTipsStyleTable);
    tip->SetTableHeader(lines.front());
    // The header line is not a row, so a text of one line gives a table of 0 rows.
    tip->SetRows(static_cast<int32_t>(lines.size()) - 1);
    for (std::size_t k = 1; k <= h; ++k)
        tip->SetColAlignment(static_cast<int32_t>(k), 1);
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::vector<Str> cells = base::Split(lines[r], u"\t");
        // Cells beyond the header's are dropped; missing ones stay empty.
        for (std::size_t k = 1; k <= std::min(h, cells.size()); ++k)
            tip->SetCellText(static_cast<int32_t>(r), static_cast<int32_t>(k), cells[k - 1]);
    }
    tip->SetBigFontMode(BigFontMode);
    tip->SetGeneralTextColor(TipColour(TipGeneralTextColor));
    // The columns can be fitted only once all cells are in; the window size follows from them and
    // is needed for the placement below.
    tip->AutoFitColWidths();
    tip->CalcWindowSize();
    const int32_t y = PlaceToolTipOnAxis(at.y, tip->Height(), GetSystemMetrics(SM_CYSCREEN));
    const int32_t x = PlaceToolTipOnAxis(at.x, tip->Width(), GetSystemMetrics(SM_CXSCREEN));
    tip->Move(x, y);
}

// --- overflow tests ---------------------------------------------------------------------------------

int32_t Ramora::MeasureTipText(std::u16string_view text, UINT flags, int32_t wrapWidth) {
    // The result depends on flags: with 0 it is the width of the text on one line, otherwise the
    // height of the text laid out with those flags in wrapWidth.
    if (text.empty())
        return 0;
    // A memory context is enough to measure with, so this works outside of painting and without a
    // window.
    HDC dc = CreateCompatibleDC(HDC{});
    const container::StdFontPtr font = Font() ? Font() : UIFont(nullptr);
    LOGFONTA lf{};
    mdlFunction::StdFontToLogFont(dc, *font, lf);
    // 400 is the normal weight, so a bold, italic or underlined grid font is measured in its plain
    // form.
    lf.lfWeight = 400;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    HFONT hFont = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, hFont);
    RECT r{0, 0, wrapWidth, 0};
    const std::u16string copy(text);
    // DT_CALCRECT draws nothing and only sizes r. DT_NOPREFIX counts an ampersand as a character,
    // as the tree column draws it.
    DrawTextW(dc, copy.c_str(), static_cast<int>(copy.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | (flags != 0 ? flags : DT_SINGLELINE));
    // The font must leave the context before it is deleted, because GDI does not delete an object
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(hFont);
    DeleteDC(dc);
    return flags != 0 ? r.bottom - r.top : r.right - r.left;
}

// Gives the span the whole text would take if it were not cut: a start of 40 and a width of 100
// give 40 and 141, with the one-pixel inset the painter also uses. For an empty text left and
// right stay as they were, so the caller must set them beforehand.
void Ramora::MeasureNodeText(SuperNodes& nodes, int32_t lNodeIndex, int32_t& left, int32_t& right) {
    const Str text = nodes.Node_Note(lNodeIndex) + nodes.Node_Text(lNodeIndex) + nodes.Node_PostNote(lNodeIndex);
    if (text.empty())
        return;
    int32_t L = 0, Rt = 0;
    Geometry().GetNodeTextLeftRight(nodes, lNodeIndex, true, L, Rt);
    left = L;
    right = L + 1 + MeasureTipText(text);
}

// Compares the end of the uncut text with the room it has. Text from 40, 100 wide, ends at 141:
// with the column's text end at 150 and a scaled margin of 5 it fits in 145, but remarks that
// begin at 130 make it overflow.
bool Ramora::IsNodeTextOverflowed(SuperNodes& nodes, int32_t lNodeIndex) {
    const Str text = nodes.Node_Note(lNodeIndex) + nodes.Node_Text(lNodeIndex) + nodes.Node_PostNote(lNodeIndex);
    if (text.empty())
        return false;
    const TreeGridGeometry geo = Geometry();
    int32_t L = 0, Rt = 0;
    geo.GetNodeTextLeftRight(nodes, lNodeIndex, true, L, Rt);
    int32_t limit = Rt - base::CLng(static_cast<double>(factorX_) * nodes.Node_RightMargin(lNodeIndex));
    if (!nodes.Node_FormattedRemarksText(lNodeIndex).empty()) {
        // Starts as an empty span at the limit, so if the call leaves it alone the minimum below
        // changes nothing.
        RECT remarks{limit, 0, limit, 0};
        geo.GetNodeRemarksRect(nodes, lNodeIndex, remarks);
        limit = std::min<int32_t>(limit, remarks.left);
    }
    return L + 1 + MeasureTipText(text) > limit;
}

// text is filled whether or not the test succeeds. As x stands on both sides, what counts is the
// text width against the scaled cell width: 81 in a cell of 80 overflows, 80 does not.
bool Ramora::IsBottomCellTextOverflowed(SuperNodes& nodes, int32_t lCellIndex, Str& text) {
    text = nodes.BottomCell_Text(lCellIndex);
    if (text.empty())
        return false;
    const int32_t x = base::CLng(static_cast<double>(factorX_) * nodes.BottomCell_Left(lCellIndex));
    const int32_t right = x + base::CLng(static_cast<double>(factorX_) * nodes.BottomCell_Width(lCellIndex));
    return x + MeasureTipText(text) > right;
}

// This text wraps, so its height decides. An area from y 100 to 150 leaves 103 to 147 after the
// inset: a text 44 high just fits, one of 45 overflows.
bool Ramora::IsBottomDescriptionOverflowed(SuperNodes& nodes, Str& text) {
    text = nodes.BottomAreaDescriptionText();
    if (text.empty())
        return false;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Geometry().GetNodesBottomRect(nodes, x1, y1, x2, y2);
    const RECT inner{x1 + 3, y1 + 3, x2 - 3, y2 - 3};
    const int32_t height = MeasureTipText(text, DT_WORDBREAK | DT_EDITCONTROL, inner.right - inner.left);
    return inner.top + height > inner.bottom;
}

// Serves two cases. A cell with a formula gets a tip in any case, made of the formula and its
// result; a cell without one gets its own text, and true only if that text is cut off.
bool Ramora::BuildFormulaToolTipText(SuperNodes& nodes, int32_t lNodeIndex, int32_t lColIndex, Str& text) {
    const TreeGridGeometry geo = Geometry();
    int32_t L = 0, Rt = 0, cellType = 0;
    Str colKey;
    geo.GetSubItemTextLeftRight(nodes, lNodeIndex, lColIndex, L, Rt, cellType, colKey);
    Str shown = nodes.SubItem_Text(lNodeIndex, lColIndex);
    // The host may replace the text shown, so the tip has to carry the formatted one. The event
    // needs colKey, which the geometry call above has filled.
    if (nodes.SubItem_Formatted(lNodeIndex, lColIndex))
        Events().SubItemTextFormatting(&nodes, lNodeIndex, colKey, lColIndex, shown);
    const Str display = nodes.SubItem_Note(lNodeIndex, lColIndex) + shown + nodes.SubItem_PostNote(lNodeIndex, lColIndex);
    const Str formula = nodes.SubItem_Formula(lNodeIndex, lColIndex);
    if (!formula.empty()) {
        // An invalid formula is shown without a result line.
        if (nodes.SubItem_FormulaInvalid(lNodeIndex, lColIndex)) {
            text = InvalidLabel + formula;
            return true;
        }
        // The full-width semicolon is made a plain one, so either can set off the number of
        // decimals. Only a numeric part after the last one counts: "A*B;2" gives the expression
        // "A*B" and 2 decimals, while "A;B" is shown whole, in its original form.
        Str copy = base::Replace(formula, u"；", u";");
        Str expression, decimals;
        const std::size_t semi = copy.rfind(u';');
        if (semi != Str::npos && base::IsNumeric(copy.substr(semi + 1))) {
            expression = copy.substr(0, semi);
            decimals = copy.substr(semi + 1);
        }
        const bool found = semi != Str::npos && base::IsNumeric(copy.substr(semi + 1));
        if (!found)
            text = FormulaLabel + formula;
        else
            text = FormulaLabelLong + expression + u"\r\n" + DecimalsLabel + decimals;
        if (!display.empty())
            text += u"\r\n" + (found ? ResultLabelLong : ResultLabel) + display;
        return true;
    }
    if (display.empty())
        return false;
    text = display;
    // With text limits of 100 and 180 and no remarks, the text runs from 102 and may reach 179, so
    // 77 pixels fit and 78 overflow.
    L += 1;
    Rt -= 1;
    // Remarks take room from the side they stand on, plus a gap of 6 pixels: left-aligned ones
    // move the start of the text, others its end.
    if (!nodes.SubItem_FormattedRemarksText(lNodeIndex, lColIndex).empty()) {
        RECT remarks{L, 0, Rt, 0};
        geo.GetSubItemRemarksRect(nodes, lNodeIndex, lColIndex, remarks);
        if (nodes.SubItem_FormattedRemarksLeftAlignment(lNodeIndex, lColIndex))
            L = remarks.right + 6;
        else
            Rt = remarks.left - 6;
    }
    return L + 1 + MeasureTipText(display) > Rt;
}

// --- the wheel's nested region -----------------------------------------------------------------------

bool Ramora::IsOverVisibleSubNodesRegion(SuperNodes& nodes, int32_t x, int32_t y) {
    // In this mode the point is not looked at; it is enough that the simplified area is shown.
    if (props_.SimplifiedSubNodesMode != 0)
        return SimplifiedAreaShown();
    const double fx = factorX_, fy = factorY_;
    // The region's rectangle as a whole, scrolled with its own ScrollX.
    const int32_t left = base::CLng(fx * nodes.Left() - nodes.ScrollX());
    // The widths are unscaled and get the factor once, while left is in pixels already: widths of
    // 200 in total at factor 1.5 with left at 30 give 350, including the 20 extra pixels.
    const int32_t right = base::CLng(fx * (static_cast<double>(nodes.AllColsWidthAfterSplit()) +
                                  nodes.AllColsWidthBeforeSplit() + nodes.GetVisibleTreeWidth() +
                                  nodes.GetVisibleFixedColWidth()) +
                            left + 20);
    const int32_t top = base::CLng(fy * nodes.Top());
    const int32_t bottom = base::CLng(fy * nodes.Height() + top);
    // A point on the left, right or top edge is outside, one on the bottom edge is inside.
    if (!(left < x && x < right && top < y && y <= bottom))
        return false;
    // Holding the point is not enough: the rectangle must also reach into the main region's area
    // below its header rows. A region scrolled wholly behind the headers or out of view does not
    // get the wheel.
    const SuperNodes& main = *mainNodes_;
    return (main.Top() + main.AllHeaderRowsHeight()) * fy < bottom && (main.Top() + main.Height()) * fy > top &&
           main.Left() * fx < right && (main.Left() + main.Width()) * fx > left;
}

} // namespace tavorin
