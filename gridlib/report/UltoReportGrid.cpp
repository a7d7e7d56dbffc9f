// The region grid painter of the report page control: the cells' texts with
// alignment, multi-line layout, end ellipsis, shrinking and justified CJK
// lines; the inside lines, underlines and the region border, thinner where
// the region touches another region with grid lines. Also the column and row
// edges in device pixels that hit testing and printing share.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {

namespace {

using gdi::SelectedObject;

int32_t Px(double v) {
    return base::CLng(v);
}

// WCHAR and char16_t are both 16 bits wide on Windows, so the text is passed on without a copy. A
// view need not end in a null, so callers give its length from Len along with the pointer.
const WCHAR* W(std::u16string_view s) {
    return reinterpret_cast<const WCHAR*>(s.data());
}

int Len(std::u16string_view s) {
    return static_cast<int>(s.size());
}

// LineTo leaves out the end point itself, so the pixel at x2, y2 is not painted by a thin pen.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A line drawn with its own solid pen.
void PenLine(HDC dc, int32_t width, int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SelectedObject pen(dc, CreatePen(PS_SOLID, width, static_cast<COLORREF>(colour)));
    Line(dc, x1, y1, x2, y2);
}

// Values other than centre and right, xHorzJustify among them, fall back to left.
UINT HorzFormat(xCellHorzAlignConstants a) {
    return a == xHorzCenter ? DT_CENTER : a == xHorzRight ? DT_RIGHT : DT_LEFT;
}

// DrawText heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, which is why
// PaintCellText places multi-line text by moving its rectangle.
UINT VertFormat(xCellVertAlignConstants a) {
    return a == xVertCenter ? DT_VCENTER : a == xVertBottom ? DT_BOTTOM : DT_TOP;
}

int32_t RectHeight(const RECT& r) {
    return r.bottom - r.top;
}

// The cell font of a shrink step: height from the size, width from the scale
// (0 at scale 1), the other fields as the cell font has them.
HFONT ShrunkFont(HDC dc, LOGFONTA lf, float size, float scale, float zoom) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // A negative height asks GDI for the character height without the internal leading. If the
    // size comes to 16 pixels, zoom 1 and scale 0.75 give a height of -16 and a width of 16 / 2 *
    // 0.75 = 6. Width 0 lets GDI choose the font's natural width.
    lf.lfHeight = -Px(gdi::PointsToPixels(size, dpiY) * zoom);
    lf.lfWidth = scale == 1.0f ? 0 : Px(gdi::PointsToPixels(size, dpiX) / 2 * scale * zoom);
    return CreateFontIndirectA(&lf);
}

} // namespace

// --- column and row edges
// ------------------------------------------------------------------------------------

float UltoReport::ColLeftPixels(int32_t page, int32_t region, int32_t col, float zoom, float factorX,
                                float pageLeft) {
    // Zoom applies to the column's place on the page but not to pageLeft, which is added already
    // zoomed. A column at 1200 twips with zoom 2, pageLeft 300 and factor 1/15 lies at (2400 +
    // 300) / 15 = 180 pixels. The result is left unrounded for the caller.
    return (Pages().ColLeft(page, region, col) * zoom + pageLeft) * factorX;
}

float UltoReport::ColRightPixels(int32_t page, int32_t region, int32_t col, float zoom, float factorX,
                                 float pageLeft) {
    RPTPages& doc = Pages();
    // Left and width are added before scaling, so a next column that starts at that sum gets the
    // same pixel edge, with no gap from rounding a width separately.
    return ((doc.ColLeft(page, region, col) + doc.ColWidth(page, region, col)) * zoom + pageLeft) * factorX;
}

float UltoReport::RowTopPixels(int32_t page, int32_t region, int32_t row, float zoom, float factorY,
                               float firstPageTop, int32_t slot) {
    RPTPages& doc = Pages();
    // Each slot moves down by one zoomed page height plus the shadow and spacing, which do not
    // grow with the zoom. Slot 0 starts at firstPageTop.
    return ((doc.PageHeight() * zoom + PageShadowSize + PageSpacing) * static_cast<float>(slot) +
            firstPageTop + doc.RowTop(page, region, row) * zoom) *
           factorY;
}

float UltoReport::RowBottomPixels(int32_t page, int32_t region, int32_t row, float zoom, float factorY,
                                  float firstPageTop, int32_t slot) {
    RPTPages& doc = Pages();
    return ((doc.PageHeight() * zoom + PageShadowSize + PageSpacing) * static_cast<float>(slot) +
            firstPageTop + (doc.RowTop(page, region, row) + doc.RowHeight(page, region, row)) * zoom) *
           factorY;
}

// --- the region
// ---------------------------------------------------------------------------------------------------

void UltoReport::PaintRegionCells(const PageFrame& f, int32_t region) {
    RPTPages& doc = Pages();
    const int32_t cols = doc.Region_ColsCount(f.page, region), rows = doc.Region_RowsCount(f.page, region);
    // The border code below reads left[0] and bottom[rows - 1], so a region without cells has to
    // leave here.
    if (cols <= 0 || rows <= 0)
        return;
    std::vector<int32_t> left(cols), right(cols), top(rows), bottom(rows);
    for (int32_t c = 0; c < cols; ++c) {
        left[c] = Px(ColLeftPixels(f.page, region, c, f.zoom, f.factorX, f.pageLeft));
        right[c] = Px(ColRightPixels(f.page, region, c, f.zoom, f.factorX, f.pageLeft));
    }
    for (int32_t r = 0; r < rows; ++r) {
        top[r] = Px(RowTopPixels(f.page, region, r, f.zoom, f.factorY, f.firstPageTop, f.slot));
        bottom[r] = Px(RowBottomPixels(f.page, region, r, f.zoom, f.factorY, f.firstPageTop, f.slot));
    }
    const double mm = TwipsPerMillimetre;
    // Millimetres become twips and then pixels; the zoom plays no part. A width that rounds to 0
    // still draws, as GDI makes a pen of width 0 one pixel wide.
    const int32_t insideWidth = Px(doc.Region_InsideLineWidthBymm(f.page, region) * mm * f.factorX);
    const int32_t borderWidth = Px(doc.Region_BorderLineWidthBymm(f.page, region) * mm * f.factorX);
    const bool grid = doc.Region_GridLines(f.page, region);
    const int32_t gridColour = doc.Region_GridColor(f.page, region);

    {
        SelectedObject inside(f.dc, CreatePen(PS_SOLID, insideWidth, static_cast<COLORREF>(gridColour)));
        RPTCell cell;
        // On a partial redraw a cell far from the part painted is left out:
        // its lines and single-line text stay inside it, give or take a pen.
        // Multi-line and justified text may run past its cell and is drawn.
        const bool partial = f.dc && f.dc == partCanvas_;
        RECT reach = partBox_, near{};
        InflateRect(&reach, insideWidth + 4, insideWidth + 4);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                int32_t r0 = r, c0 = c, r1 = r, c1 = c;
                const int32_t range = doc.RangeID(f.page, region, r, c);
                // A cell in a merged range takes the range's corners as its block; a negative id
                // means it stands alone. The ends are clamped so that a range reaching past the
                // region cannot index beyond the edge arrays.
                if (range >= 0) {
                    r0 = doc.Range_BeginRow(f.page, region, range);
                    c0 = doc.Range_BeginCol(f.page, region, range);
                    r1 = std::clamp(doc.Range_EndRow(f.page, region, range), r0, rows - 1);
                    c1 = std::clamp(doc.Range_EndCol(f.page, region, range), c0, cols - 1);
                }
                // Only the top left cell paints a merged block. A range over rows 2 to 3 and
                // columns 1 to 2 is drawn once, at row 2, column 1, and its other three cells are
                // passed over.
                if (r != r0 || c != c0)
                    continue;
                const RECT block{left[c0], top[r0], right[c1], bottom[r1]};
                // Blocks of 4 pixels or less in width, such as a column of width 0, get neither
                // lines nor text.
                if (block.right - block.left <= 4 || !ShownOnCanvas(f.dc, block))
                    continue;
                if (partial && !IntersectRect(&near, &block, &reach) && !doc.MultiLine(f.page, region, r, c) &&
                    doc.HorzAlign(f.page, region, r, c) != xHorzJustify)
                    continue;
                if (grid) {
                    // The region's outer edges are left to the border code after the loop. The
                    // test uses r1, the last row of the block, so a merged block that ends on the
                    // last row leaves out its bottom line too.
                    if (r1 != rows - 1 && doc.BottomBorderLine(f.page, region, r, c))
                        Line(f.dc, block.left, block.bottom, block.right, block.bottom);
                    if (c1 != cols - 1 && doc.RightBorderLine(f.page, region, r, c))
                        Line(f.dc, block.right, block.top, block.right, block.bottom);
                }
                // This line uses the inside pen and does not depend on the grid. It lies 2 pixels
                // above the block's bottom edge, apart from a grid line there.
                if (doc.CellUnderline(f.page, region, r, c))
                    Line(f.dc, block.left, block.bottom - 2, block.right, block.bottom - 2);
                // The same RPTCell serves the whole loop, so it is reset to keep values of the
                // previous cell out of this one.
                cell = RPTCell{};
                doc.GetCellFormat(cell, f.page, region, r, c);
                if (!cell.Text.empty())
                    PaintCellText(f, cell, block);
            }
        }
    }
    if (!grid)
        return;
    // The regions next to this one by index decide the border. An edge shared with a region that
    // has grid lines is drawn with the inside width, so the two do not add up to a heavy double
    // line.
    const bool before = region > 0 && doc.Region_GridLines(f.page, region - 1);
    const bool after = region + 1 < doc.Page_RegionsCount(f.page) && doc.Region_GridLines(f.page, region + 1);
    const int32_t L = left[0], T = top[0], R = right[cols - 1], B = bottom[rows - 1];
    if (!before && !after) {
        SelectedObject pen(f.dc, CreatePen(PS_SOLID, borderWidth, static_cast<COLORREF>(gridColour)));
        // The null brush keeps Rectangle from filling over the cells just painted. It is a stock
        // object, hence Ownership::Keep.
        SelectedObject brush(f.dc, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
        // Rectangle leaves out its right and bottom coordinates, so 1 is added to put the border
        // on R and B.
        Rectangle(f.dc, L, T, R + 1, B + 1);
        return;
    }
    PenLine(f.dc, borderWidth, gridColour, L, T, L, B);
    PenLine(f.dc, borderWidth, gridColour, R, T, R, B);
    PenLine(f.dc, before ? insideWidth : borderWidth, gridColour, L, T, R, T);
    PenLine(f.dc, after ? insideWidth : borderWidth, gridColour, L, B, R, B);
}

// --- cell text
// ----------------------------------------------------------------------------------------------------

void UltoReport::PaintCellText(const PageFrame& f, const RPTCell& cell, const RECT& block) {
    RPTPages& doc = Pages();
    RECT text{block.left + Px(30 * f.factorX), block.top + Px(30 * f.factorY),
              block.right - Px(15 * f.factorX), block.bottom - Px(15 * f.factorY)};
    LOGFONTA lf{};
    mdlReport::BuildCellFont(f.dc, cell, lf, doc.PageFontWidthScale(), f.zoom, fontCharset_);
    // The optional lets the shrink steps swap the font while the painter runs, and the last one is
    // released on whichever return is taken.
    std::optional<SelectedObject> font;
    font.emplace(f.dc, CreateFontIndirectA(&lf));
    const COLORREF oldColour = SetTextColor(f.dc, static_cast<COLORREF>(cell.ForeColor));
    // Puts the DC's text colour back on every way out, including the early returns for justified
    // and multi-line text.
    struct RestoreColour {
        HDC dc;
        COLORREF colour;
        ~RestoreColour() { SetTextColor(dc, colour); }
    } restore{f.dc, oldColour};

    const std::u16string_view s = cell.Text;
    // Justified text is handled first, so the shrink, multi-line and ellipsis settings have no
    // effect on it.
    if (cell.HorzAlign == xHorzJustify) {
        DrawJustifiedText(f.dc, s, text, cell.VertAlign);
        return;
    }
    const bool shrink = cell.ShrinkToFit || shrinkToFit_;
    // Rebuilds the font narrower, then smaller, until `fits` says it fits.
    auto shrinkUntil = [&](auto fits) {
        float size = cell.FontSize;
        float scale = cell.CellFontWidthScale * doc.PageFontWidthScale();
        // A scale of 0 stands for the natural width. Left at 0 it would fail the test of the first
        // loop, and the narrowing stage would be skipped.
        if (scale == 0)
            scale = 1;
        auto rebuild = [&] {
            HFONT next = ShrunkFont(f.dc, lf, size, scale, f.zoom);
            // The old font leaves the DC before the new one is selected, so each SelectedObject
            // finds and later restores the DC's original font.
            font.reset();
            font.emplace(f.dc, next);
        };
        // Narrowing comes first and keeps the height: the scale drops by 0.05 a step and stops at
        // 0.65. The fits test measures with the font selected at that moment, so each step needs
        // its rebuild before the next test.
        while (scale > 0.65f && !fits()) {
            scale = std::max(scale - 0.05f, 0.65f);
            rebuild();
        }
        bool last = false;
        // Then the size drops by half a point a step. A step that would go below 4 is set to 4 and
        // ends the loop even if the text still does not fit, so the loop is bounded.
        while (!last && !fits()) {
            size -= 0.5f;
            if (size < 4) {
                size = 4;
                last = true;
            }
            rebuild();
        }
    };

    if (cell.MultiLine) {
        const UINT format = HorzFormat(cell.HorzAlign) | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS;
        auto measure = [&] {
            // The rectangle starts with no height and the full text width; DT_CALCRECT then moves
            // its bottom down to hold the wrapped lines.
            RECT m{text.left, text.top, text.right, text.top};
            DrawTextW(f.dc, W(s), Len(s), &m, format | DT_CALCRECT);
            return RectHeight(m);
        };
        int32_t h = measure();
        // Shrinking starts only when the text is higher than the whole block, margins included.
        // With a block of 40 pixels and a text area of 37, a height of 39 is left as it is.
        if (h > RectHeight(block) && shrink) {
            shrinkUntil([&] { return measure() <= RectHeight(block); });
            // The height is measured again because the placing below needs that of the final font.
            h = measure();
        }
        RECT place = text;
        auto byAlign = [&] {
            // With a text area from 10 to 50 and h 20, centring gives 20 to 40. For bottom
            // alignment only the top moves, to 30, as the bottom is already right.
            if (cell.VertAlign == xVertCenter) {
                place.top = (text.top + text.bottom) / 2 - h / 2;
                place.bottom = place.top + h;
            } else if (cell.VertAlign == xVertBottom) {
                place.top = text.bottom - h;
            } else {
                place.bottom = text.top + h;
            }
        };
        // Here the rectangle takes the full text height even if that runs past the cell: 60 pixels
        // centred in an area from 10 to 50 reach from 0 to 60.
        if (drawAllLinesWhenMultiLine_) {
            byAlign();
        } else if (h > RectHeight(text)) {
            LOGFONTA now{};
            // The height is read back from the font in use, since shrinking may have replaced the
            // one lf describes. It is negative for a character height, hence abs, and the minimum
            // of 1 prevents a division by zero.
            GetObjectA(font->Object(), sizeof now, &now);
            const int32_t line = std::max<int32_t>(std::abs(now.lfHeight), 1);
            const int32_t t = RectHeight(text);
            // Rounds the area up to whole lines: 37 pixels with a line of 13 give 13 * (36 / 13 +
            // 1) = 39. That height is centred on the area whatever the vertical alignment, and
            // DT_END_ELLIPSIS marks the text that is cut.
            const int32_t whole = line * ((t - 1) / line + 1);
            place.top = (text.top + text.bottom) / 2 - whole / 2;
            place.bottom = place.top + whole;
        } else {
            byAlign();
        }
        DrawTextW(f.dc, W(s), Len(s), &place, format);
        return;
    }
    UINT format = HorzFormat(cell.HorzAlign) | DT_SINGLELINE | VertFormat(cell.VertAlign);
    if (shrink) {
        const int32_t room = text.right - text.left;
        // Measures the natural width of the line from an empty rectangle. It reads the font
        // selected in the DC, so shrinkUntil can call it again after each rebuild.
        auto fits = [&] {
            RECT m{0, 0, 0, 0};
            DrawTextW(f.dc, W(s), Len(s), &m, DT_SINGLELINE | DT_CALCRECT);
            return m.right - m.left <= room;
        };
        if (!fits())
            shrinkUntil(fits);
    } else if (drawEndEllipsisWhenSingleLine_) {
        // The ellipsis is added only when shrinking is off, so a shrunk line that is still too
        // wide at the smallest font is cut without one.
        format |= DT_END_ELLIPSIS;
    }
    DrawTextW(f.dc, W(s), Len(s), &text, format);
}

// Tests for any code unit from 0x80 up, so an accented Latin letter counts as well as a CJK
// character. DrawJustifiedText spreads only lines that pass this test.
bool UltoReport::HasDoubleByteChars(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch >= 0x80; });
}

void UltoReport::DrawJustifiedText(HDC dc, std::u16string_view text, RECT rect, int32_t vertAlign) {
    if (text.empty())
        return;
    // The integer comes from cell.VertAlign: 1 is centre, 2 is bottom and the rest is top.
    const UINT vflag = vertAlign == 1 ? DT_VCENTER : vertAlign == 2 ? DT_BOTTOM : DT_TOP;
    std::vector<std::u16string> lines;
    std::u16string current;
    for (char16_t ch : text) {
        // Lines end at a line feed and carriage returns are dropped, so both kinds of line ending
        // work. A feed at the end of the text leaves an empty last line, which still counts in n
        // and takes up height.
        if (ch == u'\n') {
            lines.push_back(current);
            current.clear();
        } else if (ch != u'\r') {
            current.push_back(ch);
        }
    }
    lines.push_back(current);
    const int32_t n = static_cast<int32_t>(lines.size());
    SIZE first{};
    // An empty string has no extent, so a space stands in for an empty first line. The height
    // found here is used for all lines.
    const std::u16string probe = lines[0].empty() ? std::u16string(u" ") : lines[0];
    GetTextExtentPoint32W(dc, W(probe), Len(probe), &first);
    const int32_t h = std::max<int32_t>(first.cy, 1);
    for (int32_t i = 0; i < n; ++i) {
        const std::u16string& line = lines[i];
        RECT row{rect.left, 0, rect.right, 0};
        // With a rectangle from 0 to 100 and three lines of 20, centred rows start at 20, 40 and
        // 60, and bottom rows at 40, 60 and 80.
        if (vflag == DT_VCENTER) {
            row.top = (rect.top + rect.bottom - h * n) / 2 + h * i;
            row.bottom = row.top + h;
        } else if (vflag == DT_BOTTOM) {
            row.top = rect.bottom + h * (i - n);
            row.bottom = rect.bottom + h * (i - n + 1);
        } else {
            row.top = rect.top + i * h;
            row.bottom = row.top + h;
        }
        const int len = Len(line);
        // A blank line draws nothing, but its index has already kept its row free.
        if (len == 0)
            continue;
        if (!HasDoubleByteChars(line)) {
            RECT r = row;
            DrawTextW(dc, W(line), len, &r, DT_LEFT | DT_SINGLELINE | vflag);
            continue;
        }
        // A lone character is centred. It also has to leave here because the gap below divides by
        // len - 1.
        if (len == 1) {
            RECT r = row;
            DrawTextW(dc, W(line), len, &r, DT_CENTER | DT_SINGLELINE | vflag);
            continue;
        }
        SIZE whole{};
        GetTextExtentPoint32W(dc, W(line), len, &whole);
        const double w = whole.cx;
        // Characters below 0x80 count as half as wide as the others. Two wide characters of 16 and
        // two narrow ones of 8 are 48 wide, and 48 / (4 - 1) gives back 16 for charW.
        const int singles =
            static_cast<int>(std::count_if(line.begin(), line.end(), [](char16_t ch) { return ch < 0x80; }));
        const bool colon = line.back() == u':' || line.back() == u'：';
        const double room = row.right - row.left - w;
        // Four wide characters of 16 in a row of 100 leave 36, so each of the three gaps is 12 and
        // the last character starts at 84 and ends at 100. If the text is wider than the row, the
        // gap is negative and the characters move closer together.
        const double gap = colon && len > 2 ? room / (len - 2) : room / (len - 1);
        const double charW = w / (len - singles / 2.0);
        double x = row.left;
        for (int j = 0; j < len; ++j) {
            RECT r{Px(x), row.top, row.right, row.bottom};
            DrawTextW(dc, W(line.data() + j), 1, &r, DT_LEFT | DT_SINGLELINE | vflag);
            x += charW + gap;
            // A closing colon stays against the character before it, so the gap in front of it is
            // taken back. Two wide characters and a wide colon, each 16 wide in a row of 100,
            // start at 0, 68 and 84.
            if (colon && j + 1 == len - 1)
                x -= gap;
            // The step above assumed a full width, so half of it is taken off again after a narrow
            // character.
            if (line[j] < 0x80)
                x -= charW / 2;
        }
    }
}

} // namespace tavorin
