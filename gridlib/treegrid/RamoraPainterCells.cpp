// The cells of one row: per cell the browse button, the remark elements, the
// back colour, the content by cell type (text with its formula, check, option
// and switch boxes, link, progress bar, colour, icon, row number), the alert
// mark and the right grid line.
#include <algorithm>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

// The limit counts UTF-16 units and the dots come on top of it: 600 units pass unchanged, 601 come
// back as 603.
std::u16string RamoraPainter::Cut600(std::u16string text) {
    if (text.size() > 600) {
        text.resize(600);
        text += u"...";
    }
    return text;
}

// Draws with the font and text colour the caller has already selected; the check box and icon
// branches of DrawCell use it for the text beside their picture. The rectangle comes by value, so
// the one-pixel inset on each side stays local.
void RamoraPainter::DrawPlainLine(std::u16string_view text, RECT rect) {
    rect.left += 1;
    rect.right -= 1;
    Text(dc_, Cut600(std::u16string(text)), rect,
         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
}

// Note and post-note are joined on after the formatting event, so a handler is given only the
// middle part. It works on a local copy: the text stored in the node is not changed by painting
// through here.
std::u16string RamoraPainter::FormattedCellText(SuperNodes& nodes, int32_t node, int32_t j) {
    std::u16string text = nodes.SubItem_Text(node, j);
    if (nodes.SubItem_Formatted(node, j))
        g_.RaiseSubItemTextFormatting(nodes, node, nodes.HeaderCol_Key(j), j, text);
    return nodes.SubItem_Note(node, j) + text + nodes.SubItem_PostNote(node, j);
}

// Both ends are included, so the default StartCol 1 and EndCol 0 draw nothing. The context must
// carry a region, as Nodes is dereferenced without a test.
void RamoraPainter::DrawRowCells(const RowPaintContext& row) {
    SuperNodes& nodes = *row.Nodes;
    for (int32_t j = row.StartCol; j <= row.EndCol; ++j)
        if (nodes.HeaderCol_Visible(j))
            DrawCell(row, j);
}

// The steps share the rectangle T, which the button and the remark elements narrow before the back
// colour and the content use it, so their order matters. The alert mark and grid line come last
// and lie over the content. R0 stays the full row and serves for vertical centring. The caller
// must have the grid pen selected.
void RamoraPainter::DrawCell(const RowPaintContext& row, int32_t j) {
    using namespace mdlThemeColor;
    SuperNodes& nodes = *row.Nodes;
    const int32_t node = row.NodeIndex;
    const RECT& R0 = row.Row;
    const bool disabled = nodes.Node_Disabled(node);
    const bool selected = nodes.Node_Selected(node);
    // A negative colour means none was set; 0 is a real colour (black) and is returned as it is.
    auto foreRule = [&](int32_t colour) {
        if (colour >= 0)
            return colour;
        return row.Highlighted ? row.HighlightForeColor : GlobalForeColor;
    };
    // Differs from foreRule in one case: an unset colour on a separator-style node with back
    // colour 0 under a dark theme gives 0. An explicit colour still passes through. Only the text
    // and formula branch uses it.
    auto sepAware = [&](int32_t colour) {
        if (colour < 0 && nodes.Node_SepStyle(node) && nodes.Node_SepBackColor(node) == 0 && Theme().dark)
            return 0;
        return foreRule(colour);
    };
    // 1-2: the text colour and the text rectangle.
    SetTextColor(dc_, static_cast<COLORREF>(disabled ? Grey168 : foreRule(nodes.Node_ForeColor(node))));
    int32_t cl = 0, cr = 0;
    geo_.GetColLeftRight(nodes, j, cl, cr);
    // The right side is outside the rectangle, so pixel column cr stays free for the grid line of
    // the last step.
    RECT T{cl + 1, R0.top, cr, R0.bottom};

    // 3: the browse button.
    bool buttonShown = false;
    const bool locked = nodes.Locked() || nodes.Node_Locked(node);
    // Only the selected node shows a button. A lock on the region or on the node hides it unless
    // the region asks for buttons on locked nodes too.
    if (nodes.HeaderCol_ShowButton(j) && selected && !nodes.SubItem_ButtonInvisible(node, j) &&
        (!locked || nodes.DrawSubItemButtonWhenNodeLocked())) {
        const bool omit =
            nodes.OmitSubitemsButtonPlaceholder() || nodes.SubItem_OmitButtonPlaceholder(node, j);
        if (disabled || nodes.SubItem_ButtonDisabled(node, j)) {
            if (nodes.DrawSubItemButtonWhenDisable()) {
                DrawEllipsisButton(cr - 15, R0.top + 1, cr - 1, R0.bottom - 1, false);
                if (!omit)
                    T.right -= 15;
                buttonShown = true;
            }
        } else {
            DrawEllipsisButton(cr - 15, R0.top + 1, cr - 1, R0.bottom - 1, true);
            if (omit)
                T.right -= 15;
            buttonShown = true;
        }
        if (buttonShown)
            T.right -= 16;
    }

    // 4: the cell type.
    int32_t type = nodes.SubItem_CellType(node, j);
    // In type and alignment, -1 on the cell means "take the column's". From here on alignment 0 is
    // left, 1 centre and 2 right.
    if (type == -1)
        type = nodes.HeaderCol_ColType(j);
    int32_t alignment = nodes.SubItem_AlignMent(node, j);
    if (alignment == -1)
        alignment = nodes.HeaderCol_Alignment(j);

    // 5: the remark elements.
    const std::u16string remarks = nodes.SubItem_FormattedRemarksText(node, j);
    // The elements are laid out before the content because the room they take decides how wide the
    // text may be.
    if (!remarks.empty()) {
        const bool flat = nodes.SubItem_FormattedRemarksFlatMode(node, j);
        int32_t x = T.right;
        const int32_t colour =
            nodes.Node_SepStyle(node) && nodes.Node_SepBackColor(node) == 0 ? 0 : GlobalForeColor;
        const int32_t dim = Theme().Is(ThemeId::Black) ? Grey168 : RGB(118, 118, 118);
        LOGFONTA lf = Styled(g_.paint_.LogFont, false, false, false);
        lf.lfStrikeOut = 0;
        // The font has to be selected before the measuring below, since MeasureRemarkElements
        // works in the selected font; drawing then uses the same one, so the widths agree.
        ScopedFont font(dc_, lf);
        const bool leftAligned = nodes.SubItem_FormattedRemarksLeftAlignment(node, j);
        // DrawRemarkElements lays out from right to left, so left alignment needs a right edge
        // computed from the measured width. With cl = 100 and a width of 40 it starts at 140, or
        // at 138 in flat mode, and runs back towards cl.
        if (leftAligned) {
            x = cl + MeasureRemarkElements(remarks, flat) - (flat ? 2 : 0);
        } else {
            // In a centred cell without any text the elements themselves are centred. With cl =
            // 100, x = 200 and a width of 40, m is (140 + 200) / 2 = 170, so they span 130 to 170.
            // A list too wide for the cell gives m at or beyond cr and keeps the old edge.
            if (nodes.SubItem_Note(node, j).empty() && nodes.SubItem_Text(node, j).empty() &&
                nodes.SubItem_PostNote(node, j).empty() && alignment == 1) {
                const int32_t m = base::CLng((cl + MeasureRemarkElements(remarks, flat) + x) / 2.0);
                if (m < cr)
                    x = m;
            }
            if (flat)
                x += 3;
            if (nodes.HeaderCol_NoVertGridLine(j) || nodes.SubItem_NoVertGridLine(node, j))
                x += 1;
        }
        // Any one of these conditions is enough to show the elements. When none holds they are
        // still laid out below, only not drawn, so their rectangles are stored either way.
        const bool hidden = !(selected || row.HoverNode || nodes.AlwaysShowSubitemsRemark() ||
                              nodes.SubItem_FormattedRemarksAlwaysDisplayed(node, j) ||
                              !g_.DrawSubItemsRemarkTextsOnlyOnHighLight());
        const int16_t vertAlign = nodes.SubItem_FormattedRemarksTextVertAlign(node, j);
        std::u16string rects;
        const int32_t leftEnd = DrawRemarkElements(nodes.KeyIndex(), node, j, remarks, vertAlign, colour, dim,
                                                   x, R0.top, cl, R0.bottom, rects, hidden, flat);
        // The text makes room only for elements that are really drawn, have vertical alignment 0
        // or 1 and have no omit flag on the region or cell. Otherwise T keeps its width and the
        // text may share the space with them.
        if (!hidden && (vertAlign == 0 || vertAlign == 1) && !nodes.OmitSubitemsRemarkPlaceholder() &&
            !nodes.SubItem_OmitRemarkPlaceholder(node, j)) {
            if (leftAligned)
                T.left = x;
            else
                T.right = leftEnd;
        }
        nodes.SetSubItem_FormattedRemarksRects(node, j, rects);
    }

    // 6: the back colour.
    int32_t back = nodes.SubItem_BackColorBG(node, j);
    // The column's colour fills in only when the cell has none; testing for below 0 lets black (0)
    // count as set.
    if (back < 0)
        back = nodes.HeaderCol_BackColorBG(j);
    // The fill is one pixel wider than T on both sides: with cl = 100 and cr = 180 an uncut T is
    // 101 to 180, and the fill covers pixels 100 to 180. That includes the grid line's column, so
    // the line has to be drawn after this step.
    if (back >= 0)
        FillSolid(RECT{T.left - 1, T.top, T.right + 1, T.bottom}, back);

    // 7: the content.
    auto cellFont = [&] {
        return Styled(g_.paint_.LogFont, nodes.SubItem_Bold(node, j), nodes.SubItem_Italic(node, j),
                      nodes.SubItem_Underline(node, j));
    };
    // These are the stored parts before formatting. The box and icon branches test them for
    // emptiness, so the formatting event is not raised there for a cell without text.
    const std::u16string shown =
        nodes.SubItem_Note(node, j) + nodes.SubItem_Text(node, j) + nodes.SubItem_PostNote(node, j);
    switch (type) {
    case xColCheckBox:
    case xColOption:
    case xColSwitch: {
        // Leaves the whole content step, so a cell with an invisible box shows no text either.
        if (nodes.SubItem_CheckBoxInvisible(node, j))
            break;
        int32_t b0 = 0, b1 = 0, cellRight = 0, edge2 = 0;
        bool boxDisabled = false;
        geo_.GetSubItemCheckBoxLeftRight(nodes, node, j, b0, b1, cellRight, edge2, boxDisabled,
                                         type == xColSwitch);
        if (b0 > 0 && b1 > 0) {
            const bool on = nodes.SubItem_Checked(node, j);
            // A checked box is always drawn; an unchecked one needs the region's flag, the
            // selection or the mouse over the node.
            if (on || nodes.AlwaysDrawSubItemsUncheckedIcon() || selected || row.HoverNode) {
                // The picture's height is taken off before halving to centre it: in a row from 20
                // to 40, a 14-pixel box starts at 23 and a 12-pixel switch at 24.
                if (type == xColCheckBox)
                    DrawPicture(boxDisabled ? (on ? GridPicture::Check1Disable : GridPicture::Check0Disable)
                                            : (on ? GridPicture::Check1Enable : GridPicture::Check0Enable),
                                b0, base::CLng((R0.top + R0.bottom - 14) / 2.0), 14, 14);
                else if (type == xColOption)
                    DrawPicture(boxDisabled ? (on ? GridPicture::Option1Disable : GridPicture::Option0Disable)
                                            : (on ? GridPicture::Option1Enable : GridPicture::Option0Enable),
                                b0, base::CLng((R0.top + R0.bottom - 14) / 2.0));
                else
                    DrawPicture(
                        boxDisabled
                            ? (on ? GridPicture::CellSwitchOnDisable12 : GridPicture::CellSwitchOffDisable12)
                            : (on ? GridPicture::CellSwitchOn12 : GridPicture::CellSwitchOff12),
                        b0, base::CLng((R0.top + R0.bottom - 12) / 2.0));
            }
        }
        if (shown.empty())
            break;
        // Grey follows the box's own disabled state as the geometry call reported it, not the
        // node's flag read at the top.
        SetTextColor(
            dc_, static_cast<COLORREF>(boxDisabled ? Grey168 : foreRule(nodes.SubItem_ForeColor(node, j))));
        ScopedFont font(dc_, cellFont());
        DrawPlainLine(FormattedCellText(nodes, node, j),
                      RECT{b1 + 2, R0.top, cellRight - (buttonShown ? 15 : 0), R0.bottom});
        break;
    }
    case xColSuperLink: {
        if (!(selected || row.ShowLinkAlways || row.HoverNode))
            break;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS;
        if (alignment == 1)
            format |= DT_CENTER;
        else if (alignment == 2)
            format |= DT_RIGHT;
        const int32_t colour = disabled ? Grey168 : foreRule(nodes.SubItem_ForeColor(node, j));
        SetTextColor(dc_, static_cast<COLORREF>(colour));
        ScopedFont font(dc_, cellFont());
        // An empty link takes the column's text, and this is written into the cell, so painting
        // changes the store here. It must come before GetSubItemTextRect, which has to find the
        // text that will be drawn.
        if (nodes.SubItem_Text(node, j).empty())
            nodes.SetSubItem_Text(node, j, nodes.HeaderCol_Text(j));
        const int32_t cellAlign = nodes.SubItem_AlignMent(node, j);
        RECT t{};
        geo_.GetSubItemTextRect(dc_, nodes, node, j,
                                cellAlign >= 0 ? cellAlign : nodes.HeaderCol_Alignment(j), t);
        if (buttonShown) {
            t.left -= 8;
            t.right -= 8;
        }
        // The underline is drawn by hand along the measured text, in the link's colour and apart
        // from the font's underline style.
        scrollpaint::Line(dc_, t.left, t.bottom, t.right, t.bottom, colour);
        RECT L{T.left + 1, T.top, T.right - 1, T.bottom};
        Text(dc_, Cut600(nodes.SubItem_Text(node, j)), L, format);
        const std::u16string note = nodes.SubItem_Note(node, j);
        if (!note.empty()) {
            UINT noteFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS;
            // The note goes on the side the link leaves free: left of a right-aligned link, ending
            // 4 pixels before it, otherwise from 4 pixels after the link to the cell's right end.
            // Only the left-hand note gets an icon, and it then starts 17 pixels further right.
            if ((format & DT_RIGHT) != 0) {
                L.right = t.left - 4;
                const int16_t icon = nodes.SubItem_IconIndex(node, j);
                if (icon >= 1) {
                    DrawListImage(L.left, (R0.top + R0.bottom - 16) / 2, icon);
                    L.left += 17;
                }
            } else {
                L.left = t.right + 4;
                noteFormat |= DT_RIGHT;
            }
            Text(dc_, Cut600(note), RECT{L.left + 1, L.top, L.right - 1, L.bottom}, noteFormat);
        }
        break;
    }
    case xColProgress:
        // Undoes T's one-pixel inset, so an uncut cell gives x = cl and width cr - cl. In a row
        // from 20 to 40, y becomes 25 and the 8-pixel bar runs from 26 to 34, centred on 30.
        DrawPercentBar(T.left - 1, T.right - T.left + 1, base::CLng((T.top + T.bottom) / 2.0 - 5),
                       nodes.SubItem_ProgressValueByPercent(node, j));
        break;
    case xColColor:
        // The back colour step has already painted the colour. The text appears when the cell has
        // no colour of its own, even if the column supplied one.
        if (nodes.SubItem_BackColorBG(node, j) < 0) {
            ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
            Text(dc_, u"自动", RECT{T.left + 1, T.top, T.right - 1, T.bottom},
                 DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS);
        }
        break;
    case xColIcon: {
        int32_t i0 = 0, i1 = 0, cellRight = 0, edge2 = 0;
        geo_.GetSubItemImageLeftRight(nodes, node, j, i0, i1, cellRight, edge2);
        const int16_t icon = nodes.SubItem_IconIndex(node, j);
        if (icon > 0)
            DrawListImage(i0, (R0.top + R0.bottom - 16) / 2, icon);
        if (shown.empty())
            break;
        SetTextColor(dc_,
                     static_cast<COLORREF>(disabled ? Grey168 : foreRule(nodes.SubItem_ForeColor(node, j))));
        ScopedFont font(dc_, cellFont());
        DrawPlainLine(FormattedCellText(nodes, node, j),
                      RECT{i1 + 1, R0.top, cellRight - (buttonShown ? 15 : 0), R0.bottom});
        break;
    }
    case xColTextIndex:
    case xColTextStreamString:
    case xColTextStreamNumeric: {
        // The row number is stored as the cell's text on each paint, ahead of the emptiness test
        // below, which would otherwise skip a cell not yet filled.
        if (type == xColTextIndex)
            nodes.SetSubItem_Text(node, j, base::CStr(int64_t{node}));
        const std::u16string formula = nodes.SubItem_Formula(node, j);
        if (nodes.SubItem_DontDrawText(node, j) || (nodes.SubItem_Text(node, j).empty() && formula.empty()))
            break;
        // With a formula shown, formula and text share T: the formula is drawn at its top and the
        // text at its bottom. The changes to T made here therefore also move the text.
        const bool formulaStep = !formula.empty() && nodes.DrawSubItemsFormula();
        if (formulaStep) {
            if (UseSystemFont != 0) {
                T.top -= 2;
                T.bottom += 2;
            } else {
                T.bottom -= 1;
            }
            const int16_t fa = nodes.SubItem_FormulaAlignment(node, j);
            // Another alignment value draws no formula, yet the text still goes to the bottom of
            // the adjusted rectangle.
            if (fa >= 0 && fa <= 2) {
                // An invalid formula is red even on a disabled node, because that test comes
                // first.
                const int32_t colour = nodes.SubItem_FormulaInvalid(node, j) ? Red
                                       : disabled                            ? Grey168
                                                  : sepAware(nodes.SubItem_ForeColor(node, j));
                SetTextColor(dc_, static_cast<COLORREF>(colour));
                LOGFONTA lf = Styled(g_.paint_.LogFont, false, false, false);
                lf.lfHeight = g_.paint_.FormulaFontHeight;
                // Released at the end of this block, before the cell font is selected for the
                // text.
                ScopedFont font(dc_, lf);
                Text(dc_, Cut600(formula), T,
                     DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_TOP |
                         (fa == 1   ? DT_CENTER
                          : fa == 2 ? DT_RIGHT
                                    : DT_LEFT));
            }
        }
        UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | (formulaStep ? DT_BOTTOM : DT_VCENTER);
        if (alignment == 1)
            format |= DT_CENTER;
        else if (alignment != 0)
            format |= DT_RIGHT;
        if (nodes.HeaderCol_EndEllipsis(j))
            format |= DT_END_ELLIPSIS;
        SetTextColor(dc_,
                     static_cast<COLORREF>(disabled ? Grey168 : sepAware(nodes.SubItem_ForeColor(node, j))));
        ScopedFont font(dc_, cellFont());
        // Cutting comes after formatting, so the event handler sees the full text and its result
        // is limited as well.
        const std::u16string text = Cut600(FormattedCellText(nodes, node, j));
        T.right -= 2;
        T.left += 1;
        // The first level that is set decides: cell, then column, then region, where modes 1 and 3
        // wrap. A cell at -1 with a column at 0 stays on one line even if the region wraps.
        int16_t wrap = nodes.SubItem_WordBreak(node, j);
        bool wraps;
        if (wrap != -1)
            wraps = wrap != 0;
        else if ((wrap = nodes.HeaderCol_WordBreak(j)) != -1)
            wraps = wrap != 0;
        else
            wraps = nodes.WordBreak() == 1 || nodes.WordBreak() == 3;
        if (wraps)
            DrawFittedText(text, T, row.LineHeight, alignment == 0 || alignment == 1 ? alignment : 2,
                           formula.empty() ? 1 : 2, 0);
        else
            Text(dc_, text, T, format);
        break;
    }
    default:
        break;
    }

    // 8: the alert mark.
    if (nodes.SubItem_AlertMark(node, j) || nodes.HeaderCol_AlertMark(j)) {
        if (alignment == 1 || alignment == 2)
            DrawAlertMarkTopRight(g_.AlertMarkColor(), cr, R0.top);
        else
            DrawAlertMarkTopLeft(g_.AlertMarkColor(), cl, R0.top);
    }

    // 9: the right grid line (the grid pen is selected).
    const bool noVert = nodes.HeaderCol_NoVertGridLine(j) || nodes.SubItem_NoVertGridLine(node, j);
    // OmitAnyNoVertGridLines overrides only the region's and the global switch. A cell or column
    // marked as having no line still gets one while the node is neither selected nor under the
    // mouse, if the control asks for it.
    if (nodes.GridLines() &&
        (nodes.OmitAnyNoVertGridLines() || !(nodes.NoVertGridLines() || GlobalNoVertGridLines)) &&
        (!noVert || (!selected && !row.HoverNode && g_.DrawSubItemVertLineWhenNoHightLight())))
        Line(cr, R0.top, cr, R0.bottom);
}

} // namespace tavorin
