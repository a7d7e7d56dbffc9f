// The fixed column at the left edge of a region: its background, and per
// shown row the focus or multi-selection shading, the separator background,
// the red bookmark flag, the order number of the row's group or the node's
// own text, merged ranges drawn once over all their rows, grid lines, the
// lock mark and the OLE drag-over frame; then the column's right edge line.
#include <algorithm>
#include <string>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

namespace {

// A fixed-column text cut to 256 characters and "..." when longer.
std::u16string Cut256(std::u16string text) {
    // The limit counts UTF-16 units: a text of exactly 256 passes unchanged, while one of 257
    // comes back as 259, its first 256 plus the three dots.
    if (text.size() > 256) {
        text.resize(256);
        text += u"...";
    }
    return text;
}

} // namespace

// Positions and heights are kept unscaled and turned into pixels by the two factors just before
// drawing. The clip rectangle only narrows the background fill; the rows are chosen by the window
// of standing rows instead. A standing row is a line of the list, which may be a node or belong to
// a nested region, so its index and the node index differ.
void RamoraPainter::DrawFixedCol(SuperNodes& nodes, const RECT& clip) {
    using namespace mdlThemeColor;
    const int32_t fixedW = nodes.GetVisibleFixedColWidth();
    if (nodes.Count() == 0 || fixedW == 0)
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const double rowHeight = g_.RowHeight();
    const int32_t key = nodes.KeyIndex();
    const bool main = key == MainNodesKeyIndex;
    const double top = nodes.Top(), headerRows = nodes.AllHeaderRowsHeight();
    const int32_t xLeft = base::CLng(fx * nodes.Left());
    const int32_t xRight = base::CLng(fx * fixedW + xLeft);
    // The height of the body. Nested regions in simplified mode take the common simplified size
    // less one row in place of their own height.
    const double f = !main && g_.SimplifiedSubNodesMode() != 0
                         ? static_cast<double>(g_.SimplifiedSubNodesSize()) - rowHeight
                         : static_cast<double>(nodes.Height());
    int32_t first = 0, last = 0;
    g_.GetNodesWindowStartEndStandingIndex(nodes, first, last);
    const int32_t scrollY = nodes.ScrollY();
    const int16_t N = nodes.AutoFillOrderNosAtFixedCol();
    const int32_t headerBottom = base::CLng((top + headerRows) * fy);
    const int32_t bodyEnd = base::CLng((f + top) * fy);
    const int32_t rowPixels = base::CLng(rowHeight * fy);
    // Row scrollY + 1 lies directly under the headers: with scrollY 3, row 4 gets an offset of 0
    // and row 6 one of two rows. Each top is worked out from the scroll position and not by adding
    // rowPixels, so rounding does not pile up down the list.
    auto rowTop = [&](int32_t s) {
        return base::CLng((headerRows + (s - scrollY - 1) * rowHeight + top) * fy);
    };

    // The bottom of the column: above the bottom area of a nested or
    // simplified region; under the last shown row of the main region, less a
    // nested area that closes the whole list.
    int32_t bottom;
    if (!main) {
        bottom = base::CLng((f + top) * fy - 1) - base::CLng(rowHeight * nodes.BottomRowsCount() * fy);
    } else {
        bottom = base::CLng((headerRows + (last - scrollY) * rowHeight + top) * fy);
        const int32_t trailing = last > 0 ? nodes.GetStandingRowRegionKey(last) : 0;
        // The area is taken off only if the list's very last row belongs to the same nested region
        // as the last shown row. With 12 standing rows, all shown to the end, and rows 10 to 12 in
        // one region, the bottom moves up by three rows.
        if (trailing > 0 && nodes.GetStandingRowRegionKey(nodes.StandingRows()) == trailing)
            for (int32_t s = last; s >= 1 && nodes.GetStandingRowRegionKey(s) == trailing; --s)
                bottom -= rowPixels;
    }

    const int32_t gridColour = Theme().Is(ThemeId::Black) ? ScaleColor(g_.GridColor(), 168) : g_.GridColor();
    // The test rectangle is kept at least one pixel wide and high, so a column whose bottom has
    // risen to the headers is not tested as an empty rectangle.
    if (Visible(xLeft, headerBottom, std::max(xRight, xLeft + 1), std::max(bottom, headerBottom + 1))) {
        // Background.
        int32_t back = static_cast<int32_t>(g_.BackColor());
        if (Office2016Style)
            back = Office2016GrayColor;
        else if (nodes.DrawFixedColBackColor() &&
                 (nodes.OmitGlobalHeaderAndFixedColBackColor() || !GlobalDontDrawFixedColBackColor))
            back = g_.HeaderColor();
        RECT B{std::max<int32_t>(xLeft, clip.left), std::max<int32_t>(headerBottom, clip.top),
               std::min<int32_t>(xRight, clip.right), std::min<int32_t>(bottom, clip.bottom)};
        if (B.left < B.right && B.top < B.bottom && Visible(B)) {
            if (!g_.DrawBorder())
                B.top -= 1;
            FillSolid(B, back);
        }

        // The rows.
        const int32_t cF = mdlFunction::TranslateColor(g_.FocusRectColor());
        const int32_t cL = ShiftColorXP(cF, 118);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS;
        const int32_t alignment = nodes.FixedColAlignment();
        if (alignment == 1)
            format |= DT_CENTER;
        else if (alignment != 0)
            format |= DT_RIGHT;
        const bool areaHere = g_.multiSelectedNodesKeyIndex_ == key;
        // A multi-selection may run upwards, so the ends are put in order: from 9 to 4 becomes 4
        // to 9.
        const int32_t areaFrom = std::min(g_.multiSelectedFromStandingIndex_, g_.multiSelectedToStandingIndex_);
        const int32_t areaTo = std::max(g_.multiSelectedFromStandingIndex_, g_.multiSelectedToStandingIndex_);
        std::u16string rangesDrawn;
        ScopedObject gridPen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(gridColour)));
        ScopedFont plain(dc_, Styled(g_.paint_.LogFont, false, false, false));
        const int32_t red = Red;
        auto gridLine = [&](int32_t yBottom) { Line(xLeft, yBottom - 1, xRight + 1, yBottom - 1); };
        for (int32_t s = first; s <= last && first > 0; ++s) {
            const int32_t yTop = rowTop(s), yBottom = rowPixels + yTop;
            int32_t textColour = GlobalForeColor;
            const int32_t n = nodes.NodeIndexFromStandingIndex(s);
            if (nodes.GetStandingRowRegionKey(s) == 0 && n >= 1) {
                const int32_t r = nodes.Node_FixedColRangeID(n);
                const bool selected = nodes.Node_Selected(n);
                // Rows in a merged range or in a number group of several rows get no shading, as
                // their text spans more than the single row.
                if (r == 0 && N <= 1) {
                    if (selected && nodes.DrawFixedColFocusRect()) {
                        // The first gradient runs from light to full colour over the top 5 pixels,
                        // the second back to light over the rest; they overlap by one pixel row.
                        VGradient(dc_, xLeft, yTop, xRight, yTop + 5, cL, cF);
                        VGradient(dc_, xLeft, yTop + 4, xRight, yBottom, cF, cL);
                        textColour = 0;
                    } else if (!selected) {
                        if (areaHere && areaFrom <= s && s <= areaTo) {
                            FillSolid(RECT{xLeft, yTop, xRight, yBottom}, cL);
                            textColour = 0;
                        }
                        if ((nodes.Node_SepStyle(n) || nodes.Node_IsSep(n)) && nodes.SepBackIncludingFixedCol())
                            DrawGlossyBox(xLeft, yTop, xRight + 1, yBottom, nodes.Node_SepBackColor(n));
                    }
                }
                // The bookmark: a pole 8 pixels high with its pennant, in pure red.
                if (!nodes.Node_Bookmark(n).empty()) {
                    // The columns right of the pole are 4, 4, 3, 2 and 1 pixels high and all end
                    // at yTop + 4, which gives the pennant its point.
                    auto column = [&](int32_t x, int32_t from, int32_t to) {
                        for (int32_t y = from; y <= to; ++y)
                            SetPixelV(dc_, x, y, static_cast<COLORREF>(red));
                    };
                    column(xRight - 7, yTop + 1, yTop + 8);
                    column(xRight - 6, yTop + 1, yTop + 4);
                    column(xRight - 5, yTop + 1, yTop + 4);
                    column(xRight - 4, yTop + 2, yTop + 4);
                    column(xRight - 3, yTop + 3, yTop + 4);
                    column(xRight - 2, yTop + 4, yTop + 4);
                }
                SetTextColor(dc_, static_cast<COLORREF>(textColour));
                if (r == 0 && N > 0) {
                    // One number per group, centred over the whole group.
                    const int32_t E = n % N == 0 ? N : n % N;
                    // E is the node's place in its group, from 1 to N: with N = 3, node 4 has 1
                    // and node 6 has 3. The number is drawn at the group's first node, or at the
                    // first shown row when the group began above it.
                    if (E == 1 || s == first) {
                        RECT G{xLeft, yTop - base::CLng((E - 1) * rowHeight * fy), xRight,
                               base::CLng((N - E) * rowHeight * fy) + yBottom};
                        // The inset leaves a band one row high in the middle of the group: N = 3
                        // takes one row off each end, N = 4 one and a half. The number itself is
                        // (n - 1) / N + 1, so nodes 4 to 6 show 2.
                        const int32_t inset = base::CLng((N - 1) / 2.0 * rowHeight * fy);
                        G.top += inset;
                        G.bottom -= inset;
                        if (headerBottom < G.bottom && bodyEnd > G.top)
                            Text(dc_, base::CStr(int64_t{(n - 1) / N + 1}), G, format);
                    }
                } else if (r == 0) {
                    const std::u16string text = nodes.Node_FixedColText(n);
                    if (!text.empty()) {
                        RECT T{xLeft, yTop, xRight, yBottom};
                        // A row starting above the header's lower edge has its text moved down, so
                        // that it does not run into the headers.
                        if (T.top < headerBottom)
                            OffsetRect(&T, 0, headerBottom - T.top);
                        Text(dc_, Cut256(text), T, format);
                    }
                } else {
                    // The marks on both sides keep range 1 from being found inside range 12.
                    const std::u16string mark = u"#" + base::CStr(int64_t{r}) + u"#";
                    if (rangesDrawn.find(mark) == std::u16string::npos) {
                        rangesDrawn += mark;
                        // The rectangle is measured from the current node, so a range whose start
                        // is scrolled away keeps its full extent: at node 7 of a range 5 to 9 it
                        // reaches two rows up and two down.
                        const RECT G{
                            xLeft, yTop - base::CLng((n - nodes.FixedColRange_BeginRow(r)) * rowHeight * fy),
                            xRight,
                            base::CLng((nodes.FixedColRange_EndRow(r) - n) * rowHeight * fy) + yBottom};
                        DrawFittedText(nodes.FixedColRange_Text(r), G, 0, 1, 1, 0);
                    }
                }
                // Lines close a whole range or group, not each row in it: with N = 3 they fall
                // under nodes 3, 6 and 9.
                if (nodes.GridLines() && (r == 0 || n == nodes.FixedColRange_EndRow(r)) && (N < 1 || n % N == 0))
                    gridLine(yBottom);
                if (nodes.DrawNodeLockMark() && (nodes.Locked() || nodes.Node_Locked(n)))
                    DrawPicture(GridPicture::Lock, xLeft + 1, yTop + 1, 8, 10);
            } else if (n == -5 && nodes.GridLines() && s < nodes.StandingRows()) {
                // Such a row has no node number of its own, so the group test uses its owner's
                // index. The list's last row gets no line here.
                if (N < 1 || nodes.GetStandingRowOwnerIndex(s) % N == 0)
                    gridLine(yBottom);
            }
            // This comes last in the row, so the frame lies over the shading, text and lines.
            if (key == g_.OLEDragOverNodesKeyIndex() && n == g_.OLEDragOverNodeIndex() &&
                nodes.GetStandingRowOwnerIndex(s) == 0)
                DrawDottedRoundFrame(xLeft + 1, yTop, xRight, yBottom - 1, false, RECT{});
        }
    }

    // The right edge line.
    if (nodes.OmitGlobalHeaderAndFixedColBackColor() || !GlobalDontDrawFixedColBackColor ||
        nodes.DrawFixedColBackColor() || nodes.GridLines()) {
        // A nested region's line starts from bodyEnd, without the one pixel that bottom gives up.
        // It is drawn even when the column's area failed the visibility test.
        const int32_t end = main ? bottom : bodyEnd - base::CLng(rowHeight * nodes.BottomRowsCount() * fy);
        scrollpaint::Line(dc_, xRight, headerBottom, xRight, end, gridColour);
    }
}

} // namespace tavorin
