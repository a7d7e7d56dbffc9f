// The header band of a region (fixed column title, tree title, column
// headers with their header rows and merged ranges, sort and drop-down marks,
// focus and selection highlights, grid lines and the region's own elements),
// and the text fitting that the header, rows and cells share.
#include <algorithm>

#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {

using namespace paintdetail;

// --- fitted text
// ---------------------------------------------------------------------------------------------

int32_t RamoraPainter::LineHeight() {
    // The height comes from whatever font is selected in dc_ at the time, so select the font
    // first: DrawNodesHeader does so just before calling, while DrawNodes measures with the font
    // it finds selected on entry. Two characters are enough because only the height is used. An
    // empty font name gives 0, since Extent skips empty text.
    const std::u16string name = mdlDeclare::GetUIFontName();
    return Extent(dc_, std::u16string_view(name).substr(0, 2)).cy;
}

namespace {

// Any value other than 1 or 2, negative ones included, falls back to left alignment.
UINT HorzFormat(int32_t hAlign) {
    return hAlign == 1 ? DT_CENTER : hAlign == 2 ? DT_RIGHT : DT_LEFT;
}

// The wrapped height of a text in the rectangle, at most `lines` lines.
int32_t WrappedHeight(HDC dc, std::u16string_view text, const RECT& rect, int32_t hAlign, int32_t lineHeight,
                      int32_t lines) {
    // DT_CALCRECT makes DrawTextW change the rectangle instead of drawing, so it works on a copy
    // and the caller's rectangle stays as it was.
    RECT m = rect;
    const std::u16string copy(text);
    // The break and alignment flags match those used for drawing, so the text wraps at the same
    // places in both calls and the measured height fits the drawn block.
    DrawTextW(dc, copy.c_str(), static_cast<int>(copy.size()), &m,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | HorzFormat(hAlign));
    int32_t h = m.bottom - m.top;
    // The comparison is in lines, not pixels, so a small overshoot is not cut. With a line height
    // of 16 and 2 lines allowed, 34 pixels count as 2 lines and stay 34, while 48 count as 3 and
    // are cut to 32. lineHeight must not be 0.
    if (base::CLng(static_cast<double>(h) / lineHeight) > lines)
        h = lines * lineHeight;
    return h;
}

} // namespace

// The number of whole lines that fit the rectangle decides the way of drawing. One line is left to
// DrawTextW, with an ellipsis and its own vertical alignment. Several lines are measured first and
// then placed by hand, because DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE.
void RamoraPainter::DrawFittedText(std::u16string_view text, RECT rect, int32_t lineHeight, int32_t hAlign,
                                   int32_t vAlign, int32_t topOffset) {
    // A line height below 1 asks for it to be measured in the selected font. The second test keeps
    // the divisions below from dividing by zero when the measurement also gives 0.
    if (lineHeight < 1)
        lineHeight = LineHeight();
    if (lineHeight < 1)
        lineHeight = 1;
    // topOffset is in unscaled units, hence the factor. It moves only the top edge, so it also
    // lowers the number of lines that fit.
    rect.top += base::CLng(static_cast<double>(g_.GetFactorY()) * topOffset);
    // A rectangle 40 pixels high with lines of 16 holds 2 lines. One only 10 pixels high gives 0,
    // which is raised to 1 so that the text is still drawn on a single line.
    const int32_t lines = std::max<int32_t>(1, static_cast<int32_t>((rect.bottom - rect.top) / lineHeight));
    const RECT inner{rect.left + 1, rect.top, rect.right - 1, rect.bottom};
    if (lines == 1) {
        const UINT vertical = vAlign == 1 ? DT_VCENTER : vAlign == 2 ? DT_BOTTOM : DT_TOP;
        Text(dc_, text, inner,
             DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX | HorzFormat(hAlign) | vertical);
        return;
    }
    const int32_t h = WrappedHeight(dc_, text, inner, hAlign, lineHeight, lines);
    // For a rectangle from 10 to 58 and a text height of 32, centring gives 10 + (48 - 32) / 2 =
    // 18 and bottom alignment gives 26.
    const int32_t top = vAlign == 1   ? rect.top + base::CLng((rect.bottom - rect.top - h) / 2.0)
                        : vAlign == 2 ? rect.bottom - h
                                      : rect.top;
    // The rectangle ends at the height that WrappedHeight allowed, so lines beyond the limit are
    // clipped rather than drawn in part.
    Text(dc_, text, RECT{inner.left, top, inner.right, top + h},
         DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | HorzFormat(hAlign));
}

// --- the header
// -----------------------------------------------------------------------------------------------

int32_t RamoraPainter::HeaderLineColor() const {
    return g_.HeaderSepColor();
}

namespace {

// Focus gradient of an active column's header.
void FocusGradient(HDC dc, const RECT& r, int32_t focus) {
    // The gradient turns at one third of the height. For a header from 0 to 30 the first part
    // covers 0 to 10 and the second 9 to 29. The shared row avoids a gap at the join, and the last
    // row is left free for the header's bottom line.
    const int32_t light = ShiftColorXP(focus, 118);
    const int32_t third = (r.bottom - r.top) / 3;
    VGradient(dc, r.left + 1, r.top, r.right, r.top + third, light, focus);
    VGradient(dc, r.left + 1, r.top + third - 1, r.right, r.bottom - 1, focus, light);
}

} // namespace

// Draws the title of the tree or fixed column and returns the block it was placed in, which
// DrawNodesHeader uses to set the drop-down mark level with the text. The inset affects only the
// measuring, not the position.
RECT RamoraPainter::HeaderTitle(std::u16string_view title, const RECT& h, int32_t inset, int32_t hAlign,
                                int32_t lineHeight, double headerHeight) {
    // Cut to whole lines and centred on the whole header's height.
    const RECT measure{h.left + 1, h.top + inset, h.right, h.bottom};
    // One pixel is taken off for the bottom line: a height of 41 with lines of 16 gives 40 / 16 =
    // 2. lineHeight must be at least 1, as it divides here and in WrappedHeight.
    const int32_t lines = std::max<int32_t>(1, (h.bottom - h.top - 1) / lineHeight);
    const int32_t th = WrappedHeight(dc_, title, measure, hAlign, lineHeight, lines);
    // A header 48 pixels high with a title of 32 starts the text 8 pixels below the top of the
    // rectangle.
    const int32_t offset = base::CLng((headerHeight - th) / 2);
    const RECT block{h.left + 2, h.top + offset, h.right - 1, h.top + offset + th};
    Text(dc_, title, block, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | HorzFormat(hAlign));
    return block;
}

// Paints the band from back to front, so the order of the steps matters: fills come before texts
// and marks, and the fixed column, the region's elements and the margins cover what earlier steps
// put there. When a region with frozen columns is scrolled sideways, drawFixedPart chooses between
// the frozen columns and the rest. Otherwise either value paints the full range of columns.
void RamoraPainter::DrawNodesHeader(SuperNodes& nodes, bool drawFixedPart) {
    using namespace mdlThemeColor;
    // Without header rows there is no band, so even the margins are left alone.
    if (nodes.HeaderRowsCount() <= 0)
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const int32_t key = nodes.KeyIndex();
    const bool main = key == MainNodesKeyIndex;
    const int32_t fixedW = nodes.GetVisibleFixedColWidth(), treeW = nodes.GetVisibleTreeWidth();
    const int32_t frozenW = nodes.GetFrozenColsWidth();
    const double scaleWidth = g_.ScaleWidth();
    const int32_t leftMargin = g_.LeftMargin(), rightMargin = g_.RightMargin();

    // 1-2: the header's length and rectangle.
    double W;
    // W is in unscaled units and is multiplied by fx further down. ScrollX is in pixels, so it is
    // divided by fx before it is subtracted from the column widths.
    if (nodes.HeaderLengthStyle() != 0)
        W = static_cast<double>(nodes.AllColsWidthBeforeSplit()) + nodes.AllColsWidthAfterSplit() + treeW +
            fixedW - nodes.ScrollX() / fx;
    else if (key == RightNodesKeyIndex)
        W = nodes.Width();
    else if (key == BottomNodesKeyIndex)
        W = scaleWidth - leftMargin - rightMargin -
            (g_.BottomNodesWidthStyle() != 0 ? g_.GetRightNodesAreaWidth() : 0);
    else if (key != MainNodesKeyIndex && g_.SimplifiedSubNodesMode() != 0)
        W = scaleWidth - leftMargin - rightMargin;
    else
        W = nodes.Width();
    int32_t left = base::CLng(fx * nodes.Left());
    const int32_t top = base::CLng(fy * nodes.Top());
    int32_t right = base::CLng(fx * W + left);
    const int32_t bottom = base::CLng(fy * nodes.AllHeaderRowsHeight() + top);
    // The border takes a pixel on both sides. With Left 0, W 300 and a factor of 1, left becomes 1
    // and right becomes 300 + 1 - 2 = 299. The second line needs the new left, so the order of the
    // two matters.
    if (g_.DrawBorder()) {
        left = base::CLng(fx * nodes.Left() + 1);
        right = base::CLng(fx * W + left - 2);
    }

    // 3: the margins beside the main region's header.
    RECT leftMarginRect{}, rightMarginRect{};
    if (main && leftMargin > 0)
        leftMarginRect = RECT{0, top - 1, base::CLng(fx * leftMargin), bottom};
    // The right margin belongs to the scrolling pass only. The 2 added with a border are taken off
    // again for the margin's left edge, so the margin starts where the header ended before.
    if (main && rightMargin > 0 && !drawFixedPart) {
        if (g_.DrawBorder())
            right += 2;
        rightMarginRect = RECT{right - 2, top - 1, base::CLng(fx * rightMargin + right), bottom};
        int32_t l = 0, r = 0;
        bool known = false;
        // Finds the right edge of the last thing shown: the tree column when no column follows it,
        // otherwise the last column. If that edge lies before the header's end, the header is
        // shortened to it. If the last column is hidden, or the tree column is hidden or a
        // placeholder, the width stays as calculated.
        if (nodes.Cols() < 1 || nodes.SplittedCols() >= nodes.Cols()) {
            if (nodes.TreeVisible() && !nodes.TreePlaceholder()) {
                geo_.GetTreeColLeftRight(nodes, l, r);
                known = true;
            }
        } else if (nodes.HeaderCol_Visible(nodes.Cols())) {
            geo_.GetColLeftRight(nodes, nodes.Cols(), l, r);
            known = true;
        }
        if (known && r < right)
            right = r;
    }

    // 4: the part painted.
    const bool frozenScrolled = nodes.FixedColIndex() >= 0 && nodes.ScrollVisibleX() && nodes.ScrollX() > 0;
    // k is the last frozen column. With SplittedCols 2 and FixedColIndex 0 the two columns before
    // the tree are the frozen ones, so k is 2; otherwise FixedColIndex gives it directly.
    const int32_t k = nodes.SplittedCols() != 0 && nodes.FixedColIndex() == 0 ? nodes.SplittedCols()
                                                                              : nodes.FixedColIndex();
    int32_t firstCol = 1, lastCol = nodes.Cols();
    bool treeDrawn = true;
    if (frozenScrolled && drawFixedPart) {
        lastCol = k;
        treeDrawn = nodes.IsTreeColFrozen();
        // Both passes place the edge by the same formula, as right here and as left in the other
        // branch, so their backgrounds meet without a gap. With left 0, fixedW 30, frozenW 100 and
        // a factor of 1, the edge is at 129 in both.
        right = base::CLng(fx * (fixedW + frozenW) + left - 1);
    } else if (frozenScrolled) {
        // The search by position skips columns scrolled out under the frozen part, and k + 1 as
        // the lower limit keeps a frozen column from being painted again in this pass.
        firstCol = std::max(k + 1, geo_.GetColIndexByX(nodes, frozenW));
        treeDrawn = !nodes.IsTreeColFrozen();
        left = base::CLng(fx * (fixedW + frozenW) + left - 1);
    }

    // 5-7: the background and the outer lines.
    const int32_t fillTop = main ? top - 1 : top;
    // The band takes the grid's plain background when the region turns its header colour off, or
    // when the global switch does and the region is not exempt from it.
    const bool usedBack = !nodes.DrawHeaderBackColor() ||
                          (GlobalDontDrawHeaderBackColor && !nodes.OmitGlobalHeaderAndFixedColBackColor());
    const int32_t headerFill = usedBack ? static_cast<int32_t>(g_.BackColor()) : g_.HeaderColor();
    const int32_t lineColour = HeaderLineColor();
    if (Visible(left, fillTop, right, bottom)) {
        FillSolid(RECT{left, fillTop, right, bottom}, headerFill);
        // The lines follow the fill, since the bottom line lies inside the filled band and would
        // be covered. The top line lies one pixel above the band.
        if (nodes.GridLines() || g_.FlatMode() || GlobalFlatMode) {
            if (nodes.DrawHeaderTopGridLine() != 0)
                scrollpaint::Line(dc_, left, fillTop - 1, right + 1, fillTop - 1, lineColour);
            scrollpaint::Line(dc_, left, bottom - 1, right, bottom - 1, lineColour);
        }
    }

    // 9: the header font and pen.
    ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
    // This must follow the selection of the font, because LineHeight measures with the selected
    // one. The pen made next stays selected to the end of the method, so DrawHeaderCell and
    // DrawHeaderRange draw their lines with it too.
    const int32_t lineHeight = LineHeight();
    ScopedObject pen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(lineColour)));

    // 8: the region's elements at the header's right end when it has no columns.
    const std::u16string remarks = nodes.FormattedRemarksText();
    int32_t remarkLeft = 0, remarkRight = 0;
    // Without columns the elements end at the header's right edge. With columns they move into the
    // tree column's header further down. If neither place applies, remarkRight stays 0 and step 15
    // is skipped.
    if (nodes.Cols() == 0) {
        remarkRight = right;
        remarkLeft = right - MeasureRemarkElements(remarks, false) - 6;
    }

    // 10: the edge of the frozen part.
    if (frozenScrolled) {
        const int32_t x = base::CLng(fx * (nodes.Left() + fixedW + frozenW) - 1);
        Line(x, top + 1, x, bottom - 2);
    }

    const bool active = key == g_.ActiveNodesKeyIndex();
    const int32_t activeCol = g_.ActiveColIndex();
    const int32_t focus = g_.FocusRectColor();
    const bool headerFocus = nodes.DrawHeaderFocusRect();

    // 11: the tree column's header.
    if (treeW > 0 && treeDrawn) {
        SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
        RECT h{};
        geo_.GetTreeColHeaderRect(nodes, h);
        // The gradient has to come before the title and marks, which it would otherwise cover.
        // Text on it is black.
        if (active && activeCol == 0 && headerFocus && nodes.DrawMainNodeFocusRect()) {
            FocusGradient(dc_, h, focus);
            SetTextColor(dc_, 0);
        }
        if (Visible(h.left, h.top - 1, h.right, h.bottom)) {
            if (nodes.AutoHeaderSorted()) {
                // Only 0, 1 and 2 give a mark: 2 the downward one, 0 and 1 the upward one. Larger
                // values mean that no mark is drawn.
                const uint8_t sorted = nodes.HeaderCol_Sorted(0);
                if (sorted <= 2)
                    DrawPicture(sorted == 2 ? GridPicture::SortDown : GridPicture::SortUp, h.right - 8,
                                h.top + 1, 7, 5);
            }
            if (!nodes.DontDrawHeaderGridLines() && !nodes.DontDrawTreeHeaderLine() &&
                !nodes.TreePlaceholder() && (nodes.Cols() > 0 || nodes.GridLines()))
                Line(h.right, h.top, h.right, h.bottom - 2);
            if (nodes.Cols() > 0) {
                remarkRight = h.right;
                remarkLeft = h.right - MeasureRemarkElements(remarks, false) - 6;
            }
            const RECT block = HeaderTitle(nodes.TreeTitle(), h, 1, nodes.TreeTitleAlign(), lineHeight,
                                           fy * nodes.AllHeaderRowsHeight());
            if (g_.Editable() && nodes.TreeTitleAlign() == 0 && nodes.TreeTitleEditType() == xEditList) {
                int32_t tl = 0, tr = 0, tt = 0, tb = 0;
                geo_.GetTreeTitleTextRect(nodes, tl, tr, tt, tb);
                // When the same region is both hovered and pressed, the mouse-over picture wins
                // because it is tested first.
                const GridPicture mark = g_.treeTitle_.HotKeyIndex == key       ? GridPicture::ListDnMouseOver
                                         : g_.treeTitle_.PressedKeyIndex == key ? GridPicture::ListDnMouseDown
                                                                                : GridPicture::ListDnNormal;
                // The mark is 4 pixels high, so 2 are taken off the middle of the title block. A
                // block from 10 to 42 puts it at 24, just to the right of the text.
                DrawPicture(mark, tr + 6, base::CLng((block.top + block.bottom) / 2.0 - 2), 7, 4);
            }
        }
    }

    // 12: the columns.
    SuperNodes* moving = g_.HeaderMouseMovingNodes();
    const bool selMoving = g_.IsHeaderMouseSelMoving() && moving && moving->KeyIndex() == key;
    // The drag can run either way, so the ends are put in order: from column 5 back to column 3
    // gives 3 to 5.
    const int32_t selFrom = std::min(g_.HeaderMouseMoveDownColIndex(), g_.HeaderMouseMoveUpColIndex());
    const int32_t selTo = std::max(g_.HeaderMouseMoveDownColIndex(), g_.HeaderMouseMoveUpColIndex());
    for (int32_t i = firstCol; i <= lastCol; ++i) {
        if (!nodes.HeaderCol_Visible(i))
            continue;
        // The colour is set again for each visible column because a focused one before it may have
        // left it black.
        SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
        RECT h{};
        geo_.GetColHeaderRect(nodes, i, h);
        if (selMoving && i >= selFrom && i <= selTo)
            FillSolid(RECT{h.left, h.top - 1, h.right, h.bottom - 1}, GlobalLightColor);
        if (active && activeCol == i && headerFocus && nodes.DrawSubItemsFocusRect()) {
            FocusGradient(dc_, h, focus);
            SetTextColor(dc_, 0);
        }
        const int32_t type = nodes.HeaderCol_ColType(i);
        if (nodes.AutoHeaderSorted() && ((type >= 0 && type <= 5) || type == 9)) {
            const uint8_t sorted = nodes.HeaderCol_Sorted(i);
            if (sorted <= 2)
                DrawPicture(sorted == 2 ? GridPicture::SortDown : GridPicture::SortUp, h.right - 8, h.top + 1,
                            7, 5);
        }
        // Cells that belong to a merged range are skipped here. Step 13 draws the range once as a
        // whole, after the fills of all its columns are in place.
        for (int32_t j = 1; j <= nodes.HeaderRowsCount(); ++j) {
            if (nodes.HeaderCell_RangeID(j, i) != 0)
                continue;
            if (std::shared_ptr<HeaderCell> cell = nodes.HeaderCells(j, i))
                DrawHeaderCell(nodes, *cell, lineHeight);
        }
    }

    // 13: the merged ranges, each in the pass that matches its first column.
    SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
    for (int32_t i = 1; i <= nodes.HeaderRangesCount(); ++i) {
        // A range that crosses the frozen edge is drawn in one pass only, chosen by its first
        // column, so its text does not appear twice.
        if (frozenScrolled && nodes.IsColFrozen(nodes.HeaderRange_BeginCol(i)) != drawFixedPart)
            continue;
        if (std::shared_ptr<HeaderRange> range = nodes.HeaderRanges(i))
            DrawHeaderRange(nodes, *range, lineHeight);
    }

    // 14: the fixed column's header.
    if (fixedW > 0) {
        RECT h{};
        geo_.GetFixedColHeaderRect(nodes, h);
        // One pixel is left at the bottom so that the fill does not cover the band's bottom line.
        h.bottom -= 1;
        if (main && !g_.DrawBorder())
            h.top -= 1;
        if (Visible(h)) {
            // The fixed column can keep the header colour even when the rest of the band has the
            // plain background, provided that its own switch is on and the global one does not
            // forbid it.
            int32_t fill = headerFill;
            if (usedBack && nodes.DrawFixedColBackColor() &&
                (nodes.OmitGlobalHeaderAndFixedColBackColor() || !GlobalDontDrawFixedColBackColor))
                fill = g_.HeaderColor();
            FillSolid(h, fill);
            if (!nodes.DontDrawHeaderGridLines())
                Line(h.right, h.top + 1, h.right, h.bottom - 1);
            SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
            HeaderTitle(nodes.FixedColTitle(), h, 2, nodes.FixedColAlignment(), lineHeight,
                        fy * nodes.AllHeaderRowsHeight());
        }
    }

    // 15: the region's own elements.
    if (!remarks.empty() && remarkRight > 0 && top >= 0) {
        // The area is cleared first because the elements share it with the tree title, which is
        // already drawn and may reach under them.
        FillSolid(RECT{remarkLeft, top + 1, remarkRight, bottom - 1}, headerFill);
        std::u16string rects;
        const int32_t dim = Theme().Is(ThemeId::Black) ? RGB(118, 118, 118) : Grey168;
        DrawRemarkElements(RamoraNoHover, 0, 0, remarks, 1, GlobalForeColor, dim, remarkRight - 1, top + 1,
                           remarkLeft + 1, bottom - 1, rects, false, false);
        nodes.SetFormattedRemarksRects(rects);
    }

    // 16: the margins over anything drawn there.
    if (main && (leftMargin >= 1 || rightMargin >= 1)) {
        // The margins come last so that headers reaching past the region's edges are covered. The
        // tests repeat those that set the rectangles, so no unset rectangle is filled.
        const int32_t back = static_cast<int32_t>(g_.BackColor());
        if (leftMargin > 0)
            FillSolid(leftMarginRect, back);
        if (rightMargin > 0 && !drawFixedPart)
            FillSolid(rightMarginRect, back);
    }
}

void RamoraPainter::DrawHeaderCell(SuperNodes& nodes, const HeaderCell& cell, int32_t lineHeight) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    geo_.GetHeaderCellRect(nodes, cell, x1, y1, x2, y2);
    const RECT textRect{x1 + 1, y1, x2 - 1, y2};
    if (!Visible(textRect))
        return;
    // Unless the region aligns its header cells by column, the text is centred.
    const int32_t align = nodes.HeaderCellsAlignByCols() ? nodes.HeaderCol_Alignment(cell.Col()) : 1;
    DrawFittedText(cell.Text(), textRect, lineHeight, align, 1, 0);
    if (nodes.DontDrawHeaderGridLines())
        return;
    // The last row draws no line of its own, as the band's bottom line runs there, and its
    // vertical line stops short of it. In the first row the vertical line starts one pixel higher
    // when there is a top line, so that the two meet.
    const bool lastRow = cell.Row() >= nodes.HeaderRowsCount();
    if (!lastRow)
        Line(x1, y2 - 1, x2, y2 - 1);
    if (!nodes.HeaderCol_NoHeaerVertGridLine(cell.Col())) {
        const int32_t top = cell.Row() == 1 && nodes.DrawHeaderTopGridLine() != 0 ? y1 - 1 : y1;
        Line(x2, top, x2, lastRow ? y2 - 2 : y2);
    }
}

void RamoraPainter::DrawHeaderRange(SuperNodes& nodes, const HeaderRange& range, int32_t lineHeight) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    geo_.GetHeaderRangeRect(nodes, range, x1, y1, x2, y2);
    // An empty rectangle at the origin means that the range has no place on screen, so it is
    // skipped before the visibility test.
    if ((x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) || !Visible(x1 + 1, y1, x2 - 1, y2))
        return;
    const int32_t active = g_.ActiveColIndex();
    // The range counts as focused when the active column is anywhere inside it: a range over
    // columns 2 to 4 is focused for column 3. Its text then turns black to suit the gradient that
    // the column loop painted under it.
    const bool focused = nodes.KeyIndex() == g_.ActiveNodesKeyIndex() && range.BeginCol() <= active &&
                         active <= range.EndCol() && nodes.DrawHeaderFocusRect() &&
                         nodes.DrawSubItemsFocusRect();
    SetTextColor(dc_, focused ? 0 : static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
    const int32_t align = nodes.HeaderCellsAlignByCols() ? nodes.HeaderCol_Alignment(range.BeginCol()) : 1;
    const RECT textRect{x1 + 1, y1, x2 - 1, y2};
    if (range.FontSize() > 0 || range.FontBold()) {
        LOGFONTA lf = Styled(g_.paint_.LogFont, range.FontBold(), false, false);
        // A size of 0 or less keeps the height of the control's font, so a range can be bold
        // without changing size.
        if (range.FontSize() > 0)
            lf.lfHeight = gdi::FontHeightOfPoints(range.FontSize(), GetDeviceCaps(dc_, LOGPIXELSY));
        ScopedFont font(dc_, lf);
        DrawFittedText(range.Text(), textRect, lineHeight, align, 1, 0);
    } else {
        DrawFittedText(range.Text(), textRect, lineHeight, align, 1, 0);
    }
    if (nodes.DontDrawHeaderGridLines())
        return;
    if (range.EndRow() < nodes.HeaderRowsCount())
        Line(x1, y2 - 1, x2, y2 - 1);
    // The vertical line stands at the range's right edge, so the setting of its last column
    // decides, while the alignment comes from the first.
    if (!nodes.HeaderCol_NoHeaerVertGridLine(range.EndCol())) {
        int32_t top = y1;
        if (range.BeginRow() == 1)
            top = nodes.DrawHeaderTopGridLine() != 0 ? y1 : y1 + 1;
        Line(x2, top, x2, range.EndRow() == nodes.HeaderRowsCount() ? y2 - 2 : y2);
    }
}

} // namespace tavorin
