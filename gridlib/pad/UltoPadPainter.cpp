// The pad painter: one pad of the frame into the paint cycle's off-screen
// image (box, picture, icon, texts or cell table, split line, the hot pad's
// buttons, bottom status and index badge), and AddPadBottomButton, which
// places pad buttons where this painter expects them.
//
// Every twips value times PixelsPerTwipX/Y is added to its pixel base before
// it is rounded to the nearest whole pixel. Pens, brushes, regions and fonts
// are made for each use and deleted right after it.
#include <algorithm>
#include <optional>

#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

namespace {

void Line(HDC dc, int32_t colour, int x1, int y1, int x2, int y2) {
    // LineTo leaves out its end point, so the pixel at x2, y2 is not painted.
    const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void FillRound(HDC dc, int l, int t, int r, int b, int32_t colour) {
    // The region stops short of its right and bottom edges, which is why callers pass these plus
    // 1.
    HRGN rgn = CreateRoundRectRgn(l, t, r, b, 2, 2);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    FillRgn(dc, rgn, brush);
    DeleteObject(brush);
    DeleteObject(rgn);
}

int Draw(HDC dc, const std::u16string& text, RECT& rect, UINT format) {
    // The length is passed explicitly, so no terminator is searched for. With DT_CALCRECT nothing
    // is painted and rect is changed to the measured size.
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

// The bottom of a text drawn with these settings in this rectangle.
int32_t MeasuredBottom(HDC dc, const std::u16string& text, RECT rect, UINT format) {
    // rect is a copy, so measuring leaves the caller's rectangle as it was.
    Draw(dc, text, rect, format | DT_CALCRECT);
    return rect.bottom;
}

// The frame's font record with the weight and height of one use, selected
// while it lives; the record keeps the changes.
class PadFont {
public:
    // lf is the frame's shared record, not a copy: each use must set every field it depends on,
    // because the last use's values are still in it.
    PadFont(HDC dc, LOGFONTA& lf, LONG weight, LONG height) : lf_(lf) {
        lf_.lfWeight = weight;
        lf_.lfHeight = height;
        font_.emplace(dc, CreateFontIndirectA(&lf_));
    }

private:
    LOGFONTA& lf_;
    // Optional because the font can be created only after the constructor body has changed the
    // record.
    std::optional<gdi::SelectedObject> font_;
};

} // namespace

void UltoPad::PaintPad(HDC dc, int32_t i) {
    // i counts from 1, and a number out of range paints nothing. The pad's Left and Top must
    // already be set for this paint, as PaintAll does just before the call.
    tavorin::Pads& pads = Pads();
    if (i < 1 || i > pads.Count())
        return;
    const PadRecord& pad = pads.Pad(i);
    const double fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
    // From here on all edges are pixels. Right and bottom are measured from the already rounded
    // left and top: at 1/15 pixel per twip a Left of 310 gives 21, and a width of 3000 then puts
    // the right edge at 221.
    const int32_t L = base::CLng(fx * pad.Left), T = base::CLng(fy * pad.Top);
    const int32_t Rt = base::CLng(L + fx * padWidth_), B = base::CLng(T + fy * padHeight_);
    const bool disabled = pad.Disable;
    // A disabled pad does not count as active even under the mouse, so it gets neither the hot
    // colours nor its buttons.
    const bool active = i == hotPadIndex_ && !disabled;
    const int32_t C = disabled ? static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT))
                               : ScaleColor(mdlThemeColor::GlobalBorderColor, 118);
    // A negative lfHeight asks for the character height without internal leading. At 96 dpi a
    // point is 4/3 pixel, so 9 points become -12.
    const LONG regular9 = -base::CLng(pixelsPerPoint_ * 9);
    SetBkMode(dc, TRANSPARENT);

    // The box.
    HDC cdc = dc;
    // The handler sets success to true when it has drawn the box itself; the same flag is cleared
    // and used again for the picture.
    bool success = false;
    Events().CustomPaintPadBackGround(cdc, i, active, L, T, Rt, B, success);
    if (!success) {
        const bool black = gdi::ThemeOf(mdlThemeColor::ThemeName).Is(gdi::ThemeId::Black);
        const int32_t amount = active ? (black ? 168 : 68) : (black ? 218 : 168);
        const gdi::SelectedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(
                                                LightenColor(mdlThemeColor::GlobalLightColor, amount))));
        const gdi::SelectedObject pen(
            dc,
            CreatePen(PS_SOLID, active ? 2 : 1,
                      static_cast<COLORREF>(active ? activeBorderColor_ : mdlThemeColor::GlobalDarkColor)));
        RoundRect(dc, L, T, Rt, B, 2, 2);
    }

    // The picture, upright over all but the bottom 32 pixels.
    if (pad.Picture && pad.Picture->Handle() != 0) {
        cdc = dc;
        success = false;
        Events().CustomPaintPadPicture(cdc, i, active, L, T, Rt, B, success);
        if (!success) {
            const container::Picture& p = *pad.Picture;
            // Starts one pixel inside the box and ends at B - 32, the height of the split line.
            // The source runs from the picture's full height downwards because its vertical axis
            // points up.
            p.Render(dc, L + 1, T + 1, Rt - L - 2, B - T - 33, 0, p.Height(), p.Width(), -p.Height());
        }
    }
    cdc = dc;
    // Raised between the background and the texts, so what a handler draws here lies under the
    // icon and the texts.
    Events().AfterPaintPadBackGround(cdc, i, active, L, T, Rt, B);

    RECT area{L + 18, T + 16, Rt - 18, B - 16};
    int32_t iw = 0;
    if (pad.IconIndex >= 1) {
        const Listimages::Entry icon =
            Listimages().Item(container::Variant(static_cast<int32_t>(pad.IconIndex)));
        if (icon && icon->Picture && icon->Picture->Handle() != 0) {
            const container::Picture& p = *icon->Picture;
            // Picture sizes are in hundredths of a millimetre, 2540 to the inch: a width of 847 at
            // 96 dpi gives 32 pixels. The texts then start 40 pixels further right, 8 of them as a
            // gap.
            const int32_t w =
                base::CLng(p.Width() * static_cast<double>(GetDeviceCaps(dc, LOGPIXELSX)) / 2540);
            const int32_t h =
                base::CLng(p.Height() * static_cast<double>(GetDeviceCaps(dc, LOGPIXELSY)) / 2540);
            p.Render(dc, area.left, area.top, w, h, 0, p.Height(), p.Width(), -p.Height());
            iw = w + 8;
        }
    }

    SetTextColor(dc, static_cast<COLORREF>(C));
    area.left += iw;
    // In this style the title is the pad's only text besides its button captions and the index
    // badge: subtitle, cells, description, split line and bottom status are all left out.
    if (pad.DoubleColumnsStyle) {
        RECT title{area.left, T, Rt, B};
        // The title gives up the right column only while the pad is active, since that is when the
        // buttons are drawn there.
        if (active)
            title.right = base::CLng(title.right - fx * pad.RightColumnWidth);
        const PadFont font(dc, padLogFont_, 700, -base::CLng(pixelsPerPoint_ * 10.5));
        Draw(dc, pad.Title, title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    } else {
        {
            // Title and subtitle share this bold font. The inner block ends its life before the
            // cells or the description select their own.
            const PadFont font(dc, padLogFont_, 700, -base::CLng(pixelsPerPoint_ * 10.5));
            if (!pad.Title.empty()) {
                // TitleAlignment counts only without an icon; beside an icon the title stays left.
                UINT align = DT_LEFT;
                if (iw == 0 && pad.TitleAlignment == 1)
                    align = DT_CENTER;
                else if (iw == 0 && pad.TitleAlignment == 2)
                    align = DT_RIGHT;
                const UINT format = DT_WORDBREAK | DT_EDITCONTROL | align;
                RECT title = area;
                Draw(dc, pad.Title, title, format);
                const int32_t tb = MeasuredBottom(dc, pad.Title, area, format);
                // area now begins 3 pixels below the measured title and is 18 pixels high. With an
                // empty title it stays as it was, and the subtitle moves up into its place.
                area = RECT{L + iw + 18, tb + 3, Rt - 18, tb + 21};
            }
            if (pad.SubTitle.empty()) {
                area.top += 8;
            } else {
                const UINT format = DT_WORDBREAK | DT_EDITCONTROL | (iw > 0 ? DT_LEFT : DT_CENTER);
                RECT sub = area;
                // Measuring first stretches the rectangle down to the whole wrapped text, which
                // would otherwise be cut at the small height of area.
                Draw(dc, pad.SubTitle, sub, format | DT_CALCRECT);
                const int32_t sb = sub.bottom;
                Draw(dc, pad.SubTitle, sub, format);
                area = RECT{L + iw + 18, sb + 12, Rt - 18, sb + 48};
            }
        }
        if (pad.CellsStyle) {
            const int32_t line = active ? ScaleColor(mdlThemeColor::GlobalLightColor, 238)
                                        : LightenColor(mdlThemeColor::GlobalLightColor, 18);
            PaintPadCells(dc, i, line, area.left, area.top);
            SetTextColor(dc, static_cast<COLORREF>(C));
        } else {
            const PadFont font(dc, padLogFont_, 400, regular9);
            const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_LEFT;
            int32_t top = area.top;
            // Tabs separate the paragraphs. Each is drawn no lower than the pad's bottom edge, but
            // the next one starts from the full measured bottom: one that ends at 130 puts the
            // next at 136.
            for (const std::u16string& paragraph : base::Split(pad.Description, u"\t")) {
                RECT measured{area.left, top, area.right, area.bottom};
                Draw(dc, paragraph, measured, format | DT_CALCRECT);
                const int32_t pb = measured.bottom;
                measured.bottom = std::min(pb, B);
                Draw(dc, paragraph, measured, format);
                top = pb + 6;
            }
        }
        if (!pad.NoBottomSplitLine)
            Line(dc,
                 active ? ScaleColor(mdlThemeColor::GlobalLightColor, 218) : mdlThemeColor::GlobalLightColor,
                 L + 4, B - 32, Rt - 4, B - 32);
    }

    // The hot pad's buttons.
    const int32_t n = static_cast<int32_t>(pad.Buttons.size());
    if (active && n >= 1) {
        const PadFont font(dc, padLogFont_, 400, regular9);
        const PadButtonRecord& last = pad.Buttons.back();
        // The width in pixels of the whole run of buttons, taken from the last one's right edge.
        // It is needed only to centre the run.
        const double G = fx * (last.Left + last.Width);
        int32_t bl = area.left;
        for (int32_t k = 0; k < n; ++k) {
            const PadButtonRecord& b = pad.Buttons[static_cast<std::size_t>(k)];
            // Left is an offset from the pad's left edge for 0, from the start of the centred run
            // for 1, and from the right edge for 2, where the first button is the rightmost. With
            // L 100, Rt 300 and two buttons ending at 1920 twips, G is 128 and the run starts at
            // 136, leaving 36 pixels on both sides. Other values keep the previous button's left
            // edge.
            if (b.HorzEdgeAlign == 0)
                bl = base::CLng(L + fx * b.Left);
            else if (b.HorzEdgeAlign == 1)
                bl = base::CLng((Rt + L - G) / 2 + fx * b.Left);
            else if (b.HorzEdgeAlign == 2)
                bl = base::CLng(Rt - fx * (b.Left + b.Width));
            const int32_t br = base::CLng(bl + fx * b.Width);
            // Top is measured upwards from the pad's bottom edge, while the height runs down from
            // there. With B 500, a Top of 410 and a Height of 330 give 473 and 495.
            const int32_t bt = base::CLng(B - fy * b.Top);
            const int32_t bb = base::CLng(bt + fy * b.Height);
            // The first button that would stick out of the pad ends the loop, so those after it
            // are not drawn either.
            if (bl < L || br > Rt)
                break;
            const bool hot = k == hotPadButtonIndex_;
            // A negative CommonBackColor means no fill, leaving the caption alone on the pad.
            if (pad.DoubleColumnsStyle && b.CommonBackColor >= 0) {
                const int32_t K = b.CommonBackColor;
                FillRound(dc, bl, bt, br + 1, bb + 1,
                          b.Disable ? LightenColor(K, 18)
                          : hot     ? ScaleColor(K, 216)
                                    : LightenColor(K, 96));
            }
            int32_t ink;
            if (b.Disable) {
                ink = RGB(198, 198, 198);
            } else if (pad.DoubleColumnsStyle) {
                ink = b.CommonForeColor;
            } else {
                ink = hot ? activeBorderColor_ : C;
                // Plain buttons look like links, with a line in the caption's colour 4 pixels
                // above their bottom. Disabled ones have no line.
                Line(dc, ink, bl, bb - 4, br, bb - 4);
            }
            SetTextColor(dc, static_cast<COLORREF>(ink));
            RECT rect{bl, bt, br, bb};
            Draw(dc, b.Caption, rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    }

    if (!pad.BottomStatus.empty() && !pad.DoubleColumnsStyle) {
        const PadFont font(dc, padLogFont_, 400, regular9);
        SetTextColor(dc, static_cast<COLORREF>(C));
        // The status takes the 32 pixels below the split line and ends in an ellipsis when it is
        // too long.
        RECT status{L + 18, B - 32, Rt, B};
        Draw(dc, pad.BottomStatus, status, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    }

    // Drawn last, so the badge lies on top of the picture, the icon and the texts.
    if (pads.DrawPadIndex)
        PaintPadIndexBadge(dc, i, L + 2, T + 2);
}

void UltoPad::PaintPadCells(HDC dc, int32_t i, int32_t lineColor, int32_t X0, int32_t Y0) {
    tavorin::Pads& pads = Pads();
    const PadRecord& pad = pads.Pad(i);
    const int32_t points = base::CLng(9 * pixelsPerPoint_);
    // Set once for the whole table; the cell loop changes only the weight.
    padLogFont_.lfHeight = gdi::FontHeightOfPoints(points, GetDeviceCaps(dc, LOGPIXELSY));
    const int32_t rows = static_cast<int32_t>(pad.Rows.size()), cols = static_cast<int32_t>(pad.Cols.size());
    // The lines below use the first and last row and column, so both must exist.
    if (rows < 1 || cols < 1)
        return;
    const double fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
    // X0 and Y0 are pixels, the table's rows and columns twips. When one column ends where the
    // next begins, both edges come from the same sum and fall on the same pixel.
    auto X = [&](int32_t x) { return base::CLng(X0 + fx * x); };
    auto Y = [&](int32_t y) { return base::CLng(Y0 + fy * y); };
    auto left = [&](int32_t c) { return X(pad.Cols[static_cast<std::size_t>(c)].Left); };
    auto right = [&](int32_t c) {
        const PadColRecord& col = pad.Cols[static_cast<std::size_t>(c)];
        return X(col.Left + col.Width);
    };
    auto top = [&](int32_t r) { return Y(pad.Rows[static_cast<std::size_t>(r)].Top); };
    auto bottom = [&](int32_t r) {
        const PadRowRecord& row = pad.Rows[static_cast<std::size_t>(r)];
        return Y(row.Top + row.Height);
    };

    // Only the top and bottom get an outer line; the left and right sides stay open.
    Line(dc, lineColor, left(0), top(0), right(cols - 1), top(0));
    Line(dc, lineColor, left(0), bottom(rows - 1), right(cols - 1), bottom(rows - 1));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (r < rows - 1)
                Line(dc, lineColor, left(c), bottom(r), right(c), bottom(r));
            // Drawn upwards, so it starts on the very pixel that the horizontal line ending there
            // leaves out.
            if (c < cols - 1)
                Line(dc, lineColor, right(c), bottom(r), right(c), top(r));
        }

    const int32_t theme = ScaleColor(mdlThemeColor::GlobalBorderColor, 118);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            // Cells are stored row by row and must number at least rows * cols: with 3 columns,
            // row 2 and column 1, both from 0, are cell 7.
            const PadCellRecord& cell = pad.Cells[static_cast<std::size_t>(r * cols + c)];
            if (cell.Text.empty())
                continue;
            padLogFont_.lfWeight = cell.Bold ? 700 : 400;
            const gdi::SelectedObject font(dc, CreateFontIndirectA(&padLogFont_));
            // A negative Color stands for the theme's text colour.
            SetTextColor(dc, static_cast<COLORREF>(cell.Color < 0 ? theme : cell.Color));
            const UINT align = cell.Alignment == 0 ? DT_LEFT : cell.Alignment == 1 ? DT_CENTER : DT_RIGHT;
            RECT rect{left(c) + 2, top(r) + 1, right(c), bottom(r) + 1};
            // DT_NOPREFIX shows an ampersand in a cell as it is; the pad's other texts are drawn
            // without this flag, so there it underlines the next character.
            Draw(dc, cell.Text, rect, DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS | DT_NOPREFIX | align);
        }
}

void UltoPad::PaintPadIndexBadge(HDC dc, int32_t i, int32_t x, int32_t y) {
    const std::u16string text = base::Utf8ToUtf16(std::to_string(i));
    const int32_t size = mdlThemeColor::UseSystemFont ? 7 : 9;
    int32_t w = 0, h = 0;
    mdlDeclare::GetMultiLineTextSize(text, static_cast<float>(size), false, w, h);
    w += 1;
    h += 1;
    // At least as wide as high, so a single digit gets a square badge and longer numbers a wider
    // one.
    w = std::max(w, h);
    FillRound(dc, x, y, x + w + 1, y + h + 1, LightenColor(RGB(108, 118, 118), 68));
    // The shared record may still ask for italics, and PadFont sets only weight and height.
    padLogFont_.lfItalic = 0;
    const PadFont font(dc, padLogFont_, 400, gdi::FontHeightOfPoints(size, GetDeviceCaps(dc, LOGPIXELSY)));
    SetTextColor(dc, RGB(248, 255, 255));
    RECT badge{x, y, x + w, y + h};
    Draw(dc, text, badge, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

int32_t UltoPad::AddPadBottomButton(int32_t lPadIndexBase1, std::u16string_view Key,
                                    std::u16string_view Caption, std::u16string_view Parameter,
                                    std::u16string_view TipText, bool CommonButtonStyle,
                                    int16_t HorzEdgeAlign) {
    container::StdFont font;
    font.SetName(mdlDeclare::GetUIFontName());
    font.SetSize(9);
    font.SetBold(true);
    // The width in pixels becomes twips, so 60 pixels at 1/15 are stored as 900. PaintPad draws
    // the caption at weight 400, so measuring it in bold usually leaves a little room.
    const int32_t width =
        base::CLng(mdlDeclare::GetTextWidth(Caption, font) / static_cast<double>(pixelsPerTwipX_));
    // Top counts upwards from the pad's bottom, as PaintPad reads it. For the common style this
    // centres the button: a pad height of 1800 gives 1080, leaving 720 twips above and below the
    // 360 of the button.
    const int32_t top = CommonButtonStyle ? base::CLng((padHeight_ + 360) / 2.0) : 410;
    const int32_t height = CommonButtonStyle ? 360 : 330;
    const int32_t spacing = CommonButtonStyle ? 60 : 120;
    tavorin::Pads& pads = Pads();
    const int32_t n = pads.ButtonsCount(lPadIndexBase1);
    int32_t left;
    if (n == 0) {
        // A centred run must start at 0, because PaintPad takes the last button's right edge as
        // the width of the run. The other alignments keep 180 twips from their edge.
        left = HorzEdgeAlign == 1 ? 0 : 180;
    } else {
        // Pads count from 1 but buttons from 0, so n - 1 is the last one. After a button at 180
        // with width 900 and spacing 120, the next starts at 1200.
        left = pads.ButtonLeft(lPadIndexBase1, n - 1) + pads.ButtonWidth(lPadIndexBase1, n - 1) + spacing;
    }
    return pads.AddButton(lPadIndexBase1, Key, Caption, Parameter, left, top, width, height, TipText,
                          CommonButtonStyle, RGB(248, 255, 255), RGB(108, 118, 118), HorzEdgeAlign);
}

} // namespace tavorin
