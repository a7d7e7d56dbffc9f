// The caption gap above a nested or simplified region and its bottom area:
// the caption text, the description text or the bottom cells (labels,
// coloured boxes, buttons and tabs) with their resting, hot and pressed faces.
#include <algorithm>
#include <string>

#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

namespace {

// A rectangle with 2 × 2 corner ellipses, filled and outlined with a one-pixel pen.
void RoundedBox(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t outline, int32_t fill) {
    // RoundRect outlines with the selected pen and fills with the selected brush, so both objects
    // have to stay in scope until it has been called.
    ScopedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(outline)));
    ScopedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(fill)));
    RoundRect(dc, l, t, r, b, 2, 2);
}

// The colours of one button face, read by DrawButtonFace. The names ending in 1 and 2 form pairs:
// for outer, inner, upper and lower they are the start and end of a vertical gradient, for the
// pixel colours they are the top and the bottom of the button.
struct Face {
    int32_t outer1, outer2, inner1, inner2, upper1, upper2, lower1, lower2;
    int32_t side1, side2, corner1, corner2, lit1, lit2; // lit: the hot face's inner corner pixels, −1 none
};

// The gold face of a hot button and the orange one of a pressed button.
constexpr Face HotFace{RGB(208, 170, 58),  RGB(213, 184, 45),  RGB(253, 249, 233), RGB(253, 254, 237),
                       RGB(250, 237, 179), RGB(250, 226, 135), RGB(250, 226, 135), RGB(252, 250, 224),
                       RGB(234, 216, 154), RGB(237, 223, 146), RGB(208, 170, 58),  RGB(213, 184, 45),
                       RGB(253, 248, 230), RGB(253, 251, 243)};
// Both lower colours are equal, so the lower half is flat. The −1 in lit1 makes DrawButtonFace
// skip the four inner corner pixels.
constexpr Face PressedFace{RGB(194, 118, 43),
                           RGB(194, 158, 71),
                           RGB(245, 198, 100),
                           RGB(249, 213, 119),
                           RGB(250, 213, 119),
                           RGB(255, 228, 138),
                           RGB(255, 228, 138),
                           RGB(255, 228, 138),
                           RGB(208, 166, 127),
                           RGB(207, 189, 142),
                           RGB(194, 118, 43),
                           RGB(194, 158, 71),
                           -1,
                           -1};

// Paints from the outside in: each smaller gradient covers the middle of the one before, leaving a
// one-pixel ring of it visible. The single pixels come last because the gradients would overwrite
// them. For top 0 and bottom 20 the halves meet at 10, the upper running from 2 to 10 and the
// lower from 10 to 18.
void DrawButtonFace(HDC dc, const Face& f, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t m = base::CLng((top + bottom) / 2.0);
    VGradient(dc, left, top, right, bottom, f.outer1, f.outer2);
    VGradient(dc, left + 1, top + 1, right - 1, bottom - 1, f.inner1, f.inner2);
    VGradient(dc, left + 2, top + 2, right - 2, m, f.upper1, f.upper2);
    VGradient(dc, left + 2, m, right - 2, bottom - 2, f.lower1, f.lower2);
    auto px = [&](int32_t x, int32_t y, int32_t c) { scrollpaint::Pixel(dc, x, y, c); };
    // The four outermost pixels take the theme's light colour instead of the border's, which makes
    // the corners look rounded. Right and bottom are exclusive, hence the − 1.
    const int32_t corner = mdlThemeColor::GlobalLightColor2;
    px(left, top, corner);
    px(left, bottom - 1, corner);
    px(right - 1, top, corner);
    px(right - 1, bottom - 1, corner);
    // The two neighbours of each top corner get an in-between colour that softens the curve; the
    // next loop does the same at the bottom.
    for (const POINT p : {POINT{left + 1, top}, POINT{left, top + 1}, POINT{right - 2, top}, POINT{right - 1, top + 1}})
        px(p.x, p.y, f.side1);
    for (const POINT p : {POINT{left + 1, bottom - 1}, POINT{left, bottom - 2}, POINT{right - 2, bottom - 1},
                          POINT{right - 1, bottom - 2}})
        px(p.x, p.y, f.side2);
    // In both faces these colours equal outer1 and outer2, so the border is carried diagonally
    // across the inner ring at the corners.
    px(left + 1, top + 1, f.corner1);
    px(right - 2, top + 1, f.corner1);
    px(left + 1, bottom - 2, f.corner2);
    px(right - 2, bottom - 2, f.corner2);
    if (f.lit1 >= 0) {
        px(left + 2, top + 2, f.lit1);
        px(right - 3, top + 2, f.lit1);
        px(left + 2, bottom - 3, f.lit2);
        px(right - 3, bottom - 3, f.lit2);
    }
}

} // namespace

// Gives the size in unscaled units; callers multiply by the zoom factors. A nested region in
// simplified mode is measured from the control and not from its own nodes: a scale width of 600
// with margins of 10 gives 580, and a size of 200 with rows of 20 gives 180. DrawBottomArea and
// DrawBottomCells both use it, so the background and the cells stay aligned.
void RamoraPainter::BottomAreaSize(const SuperNodes& nodes, double& width, double& height) const {
    if (nodes.KeyIndex() > 0 && g_.SimplifiedSubNodesMode() != 0) {
        width = base::CLng(static_cast<double>(g_.ScaleWidth()) - g_.LeftMargin() - g_.RightMargin());
        height = static_cast<double>(g_.SimplifiedSubNodesSize()) - g_.RowHeight();
    } else {
        width = nodes.Width();
        height = nodes.Height();
    }
}

// Composes the text first and leaves early when there is none, then places it in a strip one row
// high that ends at the region's top.
void RamoraPainter::DrawRegionCaption(SuperNodes& nodes, bool isSimplifiedArea) {
    using namespace mdlThemeColor;
    const int32_t key = nodes.KeyIndex();
    std::u16string text;
    // The caption of a simplified region is taken from its parent row in the main nodes. With note
    // A, text B, post note C, gap note N and gap text T the result is "NABC | T"; an empty N or T
    // drops out, the separator going with T.
    if (key > 0 && isSimplifiedArea) {
        const SuperNodes& main = *g_.MainNodes();
        const int32_t owner = nodes.ParentNodeIndex();
        text = main.Node_Note(owner) + main.Node_Text(owner) + main.Node_PostNote(owner);
        if (!nodes.TopGapDescriptionNote().empty())
            text = nodes.TopGapDescriptionNote() + text;
        if (!nodes.TopGapDescriptionText().empty())
            text += u" | " + nodes.TopGapDescriptionText();
    } else {
        text = nodes.TopGapDescriptionText();
    }
    if (text.empty())
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const double left = nodes.Left();
    // A nested region that is not simplified starts 12 pixels right of its left edge or its
    // anchor, whichever is further right: edges at 30 and 50 give 62.
    RECT C{};
    if (key < 0 || isSimplifiedArea)
        C.left = base::CLng(g_.LeftMargin() * fx + 6);
    else
        C.left = std::max(base::CLng(left * fx), nodes.RegionAnchorX()) + 12;
    // This test looks at the control's mode, whereas the left side looks at isSimplifiedArea, so
    // the two edges can follow different rules.
    if (key <= 0 || g_.SimplifiedSubNodesMode() != 0)
        C.right = base::CLng(
            (static_cast<double>(g_.ScaleWidth()) + left - g_.LeftMargin() - g_.RightMargin()) * fx);
    else
        C.right = base::CLng((left + nodes.Width()) * fx);
    // A region top of 100 with rows of 20 at zoom 1 gives a strip from 80 to 100.
    C.bottom = base::CLng(nodes.Top() * fy);
    C.top = C.bottom - base::CLng(g_.RowHeight() * fy);
    if (!Visible(C))
        return;
    ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
    SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
    Text(dc_, text, C, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// Works up from the region's bottom edge: background, dividing line, then either the cells or the
// description text. A region without bottom rows draws nothing.
void RamoraPainter::DrawBottomArea(SuperNodes& nodes) {
    using namespace mdlThemeColor;
    const int32_t rows = nodes.BottomRowsCount();
    if (rows == 0)
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    double w = 0, h = 0;
    BottomAreaSize(nodes, w, h);
    const double left = nodes.Left(), top = nodes.Top(), rowHeight = g_.RowHeight();
    RECT A{};
    A.left = base::CLng(left * fx + 1);
    A.right = base::CLng((left + w) * fx);
    A.bottom = base::CLng((top + h) * fy);
    // The extra pixel makes room for the dividing line above the rows. With top 100, height 180
    // and two rows of 20 at zoom 1 the area runs from 239 to 280 and the line lies at 239.
    A.top = base::CLng(A.bottom - rowHeight * rows * fy - 1);
    if (!Visible(A))
        return;
    FillSolid(A, g_.HeaderColor());
    // A palette theme uses the grid colour unchanged and the black theme a scaled one; for other
    // themes the flat setting, global or the control's own, decides.
    if (nodes.GridLines()) {
        int32_t colour;
        if (Theme().usesPalette)
            colour = g_.GridColor();
        else if (Theme().Is(ThemeId::Black))
            colour = ScaleColor(g_.GridColor(), 168);
        else
            colour = GlobalFlatMode || g_.FlatMode() ? RGB(205, 212, 221) : GlobalDarkColor;
        scrollpaint::Line(dc_, A.left, A.top, A.right, A.top, colour);
    }
    // Any style other than 0 means cells, and the description text is then not drawn.
    if (nodes.BottomAreaStyle() != 0) {
        DrawBottomCells(nodes);
        return;
    }
    const std::u16string text = nodes.BottomAreaDescriptionText();
    if (text.empty())
        return;
    // The text is inset by 3 pixels on every side, so in the example above it gets 243 to 277.
    const RECT T{base::CLng(left * fx + 3), base::CLng((top + h - rows * rowHeight) * fy + 3),
                 base::CLng((left + w) * fx - 3), base::CLng((top + h) * fy - 3)};
    ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
    SetTextColor(dc_, static_cast<COLORREF>(GlobalForeColor));
    // DT_EDITCONTROL keeps a last line that fits only in part from being shown, and the ellipsis
    // marks text that was cut off.
    Text(dc_, text, T, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

// Draws the cells in index order, which matters because a selected tab reaches over the one before
// it. Each cell is scaled to pixels, given a status, painted with the matching face, and then gets
// its text and marks.
void RamoraPainter::DrawBottomCells(SuperNodes& nodes) {
    using namespace mdlThemeColor;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    double w = 0, h = 0;
    BottomAreaSize(nodes, w, h);
    const int32_t x0 = base::CLng(nodes.Left() * fx);
    const int32_t y0 =
        base::CLng((nodes.Top() + h - static_cast<double>(g_.RowHeight()) * nodes.BottomRowsCount()) * fy);
    // Right edge of the area in pixels. A cell from 280 to 340 with a limit of 300 is cut to 300,
    // and one that starts at 300 or later is skipped.
    const int32_t limit = base::CLng(w * fx + x0);
    const RamoraPaintState& state = g_.paint_;
    // The active cell index means something only together with its region; without this test the
    // same index would light up in other regions too.
    const bool activeRegion = state.EdittingBottomNodesKeyIndex == nodes.KeyIndex();
    const int32_t active = state.EdittingBottomCellIndex;
    const LOGFONTA plainRecord = Styled(g_.paint_.LogFont, false, false, false);
    ScopedFont plain(dc_, plainRecord);
    const LOGFONTA underlinedRecord = Styled(g_.paint_.LogFont, false, false, true);
    // Created once for the whole loop and not tied to a scope, so it must be deleted by hand at
    // the end.
    const HFONT underlined = CreateFontIndirectA(&underlinedRecord);
    // Has to be read after the plain font was selected, since this is the font put back after each
    // underlined cell.
    const HGDIOBJ plainFont = GetCurrentObject(dc_, OBJ_FONT);
    auto vline = [&](int32_t x, int32_t y1, int32_t y2) { mdlDeclare::DrawVertLine(dc_, x, y1, y2); };
    auto hline = [&](int32_t x1, int32_t x2, int32_t y) { mdlDeclare::DrawHorzLine(dc_, x1, x2, y); };
    for (int32_t i = 1; i <= nodes.BottomCellsCount(); ++i) {
        const int32_t cellLeft = nodes.BottomCell_Left(i), cellTop = nodes.BottomCell_Top(i);
        int32_t left = base::CLng(cellLeft * fx + x0);
        int32_t top = base::CLng(cellTop * fy + y0);
        int32_t right = base::CLng((static_cast<double>(cellLeft) + nodes.BottomCell_Width(i)) * fx + x0);
        int32_t bottom = base::CLng((static_cast<double>(cellTop) + nodes.BottomCell_Height(i)) * fy + y0);
        right = std::min(right, limit);
        if (left >= right)
            continue;
        // Taken before right is moved in for the arrow or the popdown mark, so the lock stays at
        // the cell's true right edge.
        const int32_t lockX = right - 2;
        const int32_t style = nodes.BottomCell_Style(i);
        const bool tab = style == xBottomCellTab;
        const bool button = style == xBottomCellButton;
        const int32_t sibling = nodes.BottomCell_SiblingCellIndex(i);
        // 0 is at rest, 1 a hot cell, 2 a hot button and 3 a pressed button. Tabs keep 0 and show
        // their state through Selected.
        int status = 0;
        bool showText = true;
        if (tab) {
            bottom -= 2;
            if (nodes.BottomCell_BeginGroup(i)) {
                // The group line takes up the first pixels of the tab, so its content moves 3 to
                // the right.
                vline(left + 1, top + 4, bottom - 4);
                left += 3;
            }
            if (nodes.BottomCell_Selected(i)) {
                // The selected tab grows 6 pixels to the left and 1 up. Its fill covers the edge
                // of the previous tab and also its own group line, if one was drawn.
                left -= 6;
                top -= 1;
                FillSolid(RECT{left, top, right, bottom}, GlobalBackColor);
                vline(left, top, bottom);
                vline(right - 1, top, bottom);
                hline(left, right, bottom - 1);
                hline(left, right, bottom);
            } else {
                vline(right + 1, top + 4, bottom - 4);
            }
        } else {
            top += 1;
            bottom -= 1;
            if (nodes.BottomCell_BeginGroup(i))
                vline(left + 1, top + 4, bottom - 4);
            // Siblings light up together: if button 4 names cell 3 as its sibling, it turns hot
            // while cell 3 is active, and cell 3 turns hot while button 4 is active if it names 4
            // in return. A button with a sibling hides its text when neither is active.
            if (activeRegion && i == active) {
                status = button ? (state.BottomCellPressed ? 3 : 2) : 1;
            } else if (activeRegion) {
                if (button && sibling == active && sibling > 0)
                    status = 2;
                else if (button && sibling > 0)
                    showText = false;
                else if (!button && sibling == active && sibling > 0)
                    status = 1;
            } else if (button && sibling > 0) {
                showText = false;
            }
            // The face.
            if (status == 0) {
                // Other styles have no face at rest, so a resting button is just its text on the
                // area's background.
                if (style == xBottomCellSystemBkColor)
                    RoundedBox(dc_, left, top, right, bottom, GlobalDarkColor, static_cast<int32_t>(g_.BackColor()));
                else if (style == xBottomCellStyleLightBkColor)
                    RoundedBox(dc_, left, top, right, bottom, GlobalDarkColor, ScaleColor(GlobalLightColor2, 248));
            } else if (status == 1 && style != xBottomCellLabel) {
                RoundedBox(dc_, left, top, right, bottom, GlobalDarkColor, ScaleColor(GlobalLightColor2, 248));
                VGradient(dc_, left + 2, top + 2, right - 2, top + 6, GlobalLightColor, GlobalDarkColor);
                // Starts one pixel above the end of the previous gradient, so no gap can show
                // between the two.
                VGradient(dc_, left + 2, top + 5, right - 2, bottom - 2, GlobalDarkColor, GlobalLightColor);
                const int32_t edit = nodes.BottomCell_EditType(i);
                if (edit == xEditCombo || edit == xEditList || edit == xEditListIndex) {
                    const int32_t x = right - 8, y = base::CLng((top + bottom) / 2.0) - 1;
                    ScopedObject pen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ScaleColor(GlobalBorderColor, 168))));
                    // Three nested angles build a solid arrow. Polyline leaves out its last point,
                    // so each right arm is given one step more than the left: the outer one names
                    // x + 4 but ends at x + 3, matching x − 3.
                    const POINT a[] = {{x - 3, y - 1}, {x, y + 2}, {x + 4, y - 2}};
                    const POINT b[] = {{x - 2, y - 1}, {x, y + 1}, {x + 3, y - 2}};
                    const POINT c[] = {{x - 1, y - 1}, {x, y}, {x + 2, y - 2}};
                    Polyline(dc_, a, 3);
                    Polyline(dc_, b, 3);
                    Polyline(dc_, c, 3);
                    // The face is already painted at full width; from here on right limits the
                    // text and keeps it off the arrow.
                    right -= 11;
                }
            } else if (status == 2) {
                DrawButtonFace(dc_, HotFace, left, top, right, bottom);
            } else if (status == 3) {
                DrawButtonFace(dc_, PressedFace, left, top, right, bottom);
            }
        }
        // A popdown mark takes another 11 pixels, so a hot combo cell that has one loses 22 in
        // total.
        const int16_t popdown = nodes.BottomCell_PopdownHandle(i);
        if (popdown != 0)
            right -= 11;
        if (showText) {
            const RECT T{left + 2, top, right - 2, bottom};
            // The hot and pressed faces have fixed gold and orange colours whatever the theme, so
            // their text is black instead of the theme's text colour.
            const bool dark = !tab && (status == 2 || status == 3);
            SetTextColor(dc_, static_cast<COLORREF>(dark ? 0 : GlobalForeColor));
            const int32_t alignment = nodes.BottomCell_HorzAlignment(i);
            const UINT format = DT_SINGLELINE | DT_VCENTER |
                                (alignment == 1 ? DT_CENTER : alignment == 2 ? DT_RIGHT : DT_LEFT);
            const bool underline = nodes.BottomCell_FontUnderline(i);
            if (underline)
                SelectObject(dc_, underlined);
            Text(dc_, nodes.BottomCell_Text(i), T, format);
            if (underline)
                SelectObject(dc_, plainFont);
        }
        // Right was moved in above, so the 7 × 4 mark lands inside the 11 reserved pixels, centred
        // vertically.
        if (popdown != 0)
            DrawPicture(GridPicture::PopDownNormal, right + 2, base::CLng((top + bottom) / 2.0) - 2, 7, 4);
        // Drawn after the text and on top of it, since no width is reserved for the lock. A cell
        // ending at 200 has it at 189.
        if (nodes.BottomCell_Locked(i) && !button)
            DrawPicture(GridPicture::Lock, lockX - 9, top + 2, 8, 10);
    }
    // A font must not be selected in a device context when it is deleted, so the plain one goes
    // back first.
    SelectObject(dc_, plainFont);
    DeleteObject(underlined);
}

} // namespace tavorin
