// The shared command-button painter: background by state, selection arrow,
// icon and caption placement, caption, marks; and the caption routine.
#include "gridlib/pad/CommonButtonPainter.h"

#include <algorithm>
#include <array>
#include <string>

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/container/Resources.h"

namespace tavorin {

namespace {

constexpr COLORREF DisabledText = RGB(168, 168, 168);

SIZE TextSize(HDC dc, const std::u16string& text) {
    SIZE s{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return s;
}

// The source rectangle starts at the picture's height and runs by minus that height, since picture
// coordinates grow upwards; the target is in pixels.
void DrawPictureAt(HDC dc, const container::Picture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
    picture.Render(dc, x, y, w, h, 0, picture.Height(), picture.Width(), -picture.Height());
}

// LineTo leaves out its end point, so the line covers x1 to x2 - 1.
void HLine(HDC dc, COLORREF colour, int32_t x1, int32_t x2, int32_t y) {
    const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, colour));
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
}

// Returns null for a style outside 1 to 4. The painter then draws no image, though a nonzero style
// still takes up its space in the bar's layout.
mdlFileTypeIcon::Image SwitchImage(int32_t style, bool on) {
    namespace f = mdlFileTypeIcon;
    switch (style) {
    case 1:
        return on ? f::ButtonSwitchOn12Image() : f::ButtonSwitchOff12Image();
    case 2:
        return on ? f::ButtonSwitchOnRound12Image() : f::ButtonSwitchOffRound12Image();
    case 3:
        return on ? f::ButtonSwitchOn10Image() : f::ButtonSwitchOff10Image();
    case 4:
        return on ? f::ButtonSwitchOnRound10Image() : f::ButtonSwitchOffRound10Image();
    default:
        return nullptr;
    }
}

// Each word is a single character, and the layout reserves the prompt's width by measuring just
// one of them; a longer word would not fit.
std::u16string SwitchWord(int32_t style, bool on) {
    const bool yesNo = style == 1 || style == 3;
    return on ? (yesNo ? u"是" : u"开") : (yesNo ? u"否" : u"关");
}

} // namespace

void DrawButtonCaptionText(HDC dc, std::u16string_view text, RECT rect) {
    const std::u16string face = mdlDeclare::GetUIFontName();
    SIZE probe{};
    // Only the height matters here, taken from the font now selected in dc. The lower limit of 1
    // guards the divisions below.
    GetTextExtentPoint32W(dc, face.c_str(), static_cast<int>(std::min<std::size_t>(face.size(), 2)), &probe);
    const int32_t lineHeight = std::max<int32_t>(probe.cy, 1);
    const int32_t height = rect.bottom - rect.top;
    const int32_t lines = std::max<int32_t>(height / lineHeight, 1);
    rect.left += 1;
    rect.right -= 1;
    std::u16string s(text);
    if (lines == 1) {
        DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &rect,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_PATH_ELLIPSIS | DT_NOPREFIX);
        return;
    }
    // DT_CALCRECT draws nothing and overwrites the rectangle with the size needed, so it works on
    // a copy. Its wrapping flags must match those of the final call, or the measured height would
    // not fit the drawn text.
    RECT measure = rect;
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &measure,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER);
    int32_t block = measure.bottom - measure.top;
    // Text that needs 48 pixels where two lines of 16 fit is limited to 32, and in a height of 40
    // it then starts 4 below the top. DT_EDITCONTROL leaves out a last line that would be only
    // partly visible.
    if (base::CLng(static_cast<double>(block) / lineHeight) > lines)
        block = lines * lineHeight;
    RECT place = rect;
    place.top = rect.top + base::CLng((height - block) / 2.0);
    place.bottom = place.top + block;
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &place, DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER);
}

// Paints one button into r in a fixed order: background, group line, icon, caption, marks. The
// layout is finished before the icon is drawn, because the icon's place can depend on the
// caption's width. host.bar selects between the rules of the button bar and those of the pad frame
// throughout.
void PaintCommonButton(HDC dc, CommonButtons& buttons, int32_t i, const RECT& r,
                       const CommonButtonPaintHost& host) {
    const bool hot = host.hot == i, pressed = host.pressed == i;
    HDC cdc = dc;
    bool success = false;
    // A handler that sets success replaces both the fill and the selection arrow; icon, caption
    // and marks are still drawn over its work.
    if (host.background)
        host.background(cdc, i, hot, pressed, r.left, r.top, r.right, r.bottom, success);
    // A handler may have changed the collection: read the record again.
    const CommonButtonRecord& btn = buttons.Button(i);
    if (!success && !btn.SuperLinkStyle) {
        int32_t colour =
            !host.bar && btn.SelectedArrow != 0 ? LightenColor(host.activeBorderColor, 68) : btn.BackColor;
        // A negative colour means no fill, and then no arrow and no hot or pressed colour either.
        // Style 0 derives those from the back colour. The other styles use fixed ones, which
        // override the lightening for Disable, and drop the fill with -1 when the button is
        // neither hot nor pressed.
        if (colour >= 0) {
            if (btn.Disable)
                colour = LightenColor(colour, 18);
            if (pressed)
                colour = btn.Style == 0   ? ScaleColor(colour, 216)
                         : btn.Style == 1 ? static_cast<int32_t>(RGB(178, 28, 16))
                                          : static_cast<int32_t>(RGB(30, 84, 158));
            else if (btn.Style == 0)
                colour = hot ? LightenColor(colour, 96) : colour;
            else if (btn.Style == 1)
                colour = hot ? static_cast<int32_t>(RGB(212, 64, 39)) : -1;
            else
                colour = hot ? static_cast<int32_t>(RGB(114, 162, 227)) : -1;
        }
        if (colour >= 0) {
            const gdi::SelectedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(colour)));
            const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
            // RoundRect leaves out the right and bottom edges, so 1 is added to each to cover
            // r.right and r.bottom.
            RoundRect(dc, r.left, r.top, r.right + 1, r.bottom + 1, 2, 2);
            const int32_t cy = base::CLng((r.top + r.bottom) / 2.0),
                          cx = base::CLng((r.left + r.right) / 2.0);
            std::array<POINT, 4> pts{};
            bool arrow = true;
            // The arrow reaches 5 pixels outside r, in the fill colour: 1 left, 2 top, 3 right, 4
            // bottom. For r.left = 20 and cy = 30, case 1 gives the points (15,29), (15,30),
            // (20,35) and (20,24).
            switch (btn.SelectedArrow) {
            case 1:
                pts = {POINT{r.left - 5, cy - 1}, {r.left - 5, cy}, {r.left, cy + 5}, {r.left, cy - 6}};
                break;
            case 2:
                pts = {POINT{cx - 1, r.top - 5}, {cx, r.top - 5}, {cx + 5, r.top}, {cx - 6, r.top}};
                break;
            case 3:
                pts = {POINT{r.right + 5, cy - 1}, {r.right + 5, cy}, {r.right, cy + 5}, {r.right, cy - 6}};
                break;
            case 4:
                pts = {
                    POINT{cx - 1, r.bottom + 5}, {cx, r.bottom + 5}, {cx + 5, r.bottom}, {cx - 6, r.bottom}};
                break;
            default:
                arrow = false;
            }
            if (arrow)
                Polygon(dc, pts.data(), 4);
        }
    }
    const double gapPixels = host.fx * buttons.Gap() / 2;
    if (host.bar && btn.BeginGroup) {
        const int32_t x = base::CLng(r.left - 2 - gapPixels);
        const double mid = (r.top + r.bottom) / 2.0;
        // With fy = 1/15 a GroupHeight of 600 is 40 pixels, and taking 4 off each end leaves a
        // line from mid - 16 to mid + 16.
        if (btn.GroupHeight > 0)
            mdlDeclare::DrawVertLine(dc, x, base::CLng(mid - host.fy * btn.GroupHeight / 2 + 4),
                                     base::CLng(mid + host.fy * btn.GroupHeight / 2 - 4));
        else
            mdlDeclare::DrawVertLine(dc, x, r.top + 4, r.bottom - 4);
    }

    LOGFONTA lf{};
    mdlFunction::MakeLogFont(dc, btn.FontName, btn.FontSize, {.Bold = btn.FontBold}, 134, lf);
    // The font stays selected to the end of the function, since the widths measured below must
    // come from the font the text is drawn with.
    const gdi::SelectedObject font(dc, CreateFontIndirectA(&lf));
    SetBkMode(dc, TRANSPARENT);

    // The icon: an icon text, else (bar) a switch, else the picture (pad
    // frame) or the 32-bit icon (the bar's second one with UseIcon2).
    enum class IconKind { None, Text, Switch, Picture, Icon32 } kind = IconKind::None;
    // With UseIcon2 a missing second icon is not replaced by the first; without an icon text or a
    // switch the button is then laid out as having no icon.
    const std::shared_ptr<c32Icon> icon32 = host.bar && btn.UseIcon2 != 0 ? btn.Icon32_2 : btn.Icon32;
    const bool topGroup = IconAboveCaption(btn.IconAlignment);
    int32_t w = 0, h = 0, promptWidth = 0;
    const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (!btn.IconText.empty()) {
        kind = IconKind::Text;
        w = TextSize(dc, btn.IconText).cx + 2;
        h = host.bar ? 32 : r.bottom - r.top;
    } else if (host.bar && btn.SwitchStyle != 0) {
        kind = IconKind::Switch;
        const bool small = btn.SwitchStyle == 3 || btn.SwitchStyle == 4;
        w = small ? 18 : 22;
        // Above the caption the switch gets a slot 32 pixels high. The later shift of iy by 11 or
        // 10, which is (32 - 10) / 2 or (32 - 12) / 2, centres the image in it.
        h = topGroup ? 32 : small ? 10 : 12;
        if (btn.SwitchOnOffPrompt) {
            int32_t pw = 0, ph = 0;
            mdlDeclare::GetMultiLineTextSize(u"开", btn.FontSize, btn.FontBold, pw, ph);
            promptWidth = pw + 2;
            w += promptWidth;
        }
    } else if (!host.bar && btn.Icon && btn.Icon->Handle() != 0) {
        kind = IconKind::Picture;
        // The picture's size is in hundredths of a millimetre, 2540 to the inch: a width of 423 at
        // 96 dpi comes to 16 pixels.
        w = base::CLng(btn.Icon->Width() * static_cast<double>(dpiX) / 2540);
        h = base::CLng(btn.Icon->Height() * static_cast<double>(dpiY) / 2540);
    } else if (icon32) {
        kind = IconKind::Icon32;
        w = icon32->Width(0);
        h = icon32->Height(0);
    }
    const SIZE captionSize = TextSize(dc, btn.Caption);
    int32_t cw = btn.Caption.empty() ? 0 : captionSize.cx + (host.bar ? 0 : 2);
    const int32_t ch = btn.Caption.empty() ? 0 : captionSize.cy;
    const bool popdown = btn.PopdownHandle != 0;
    // The bar gives a pop-down mark 11 pixels at the right of a middle-group button.
    const int32_t x2 = host.bar && popdown && kind != IconKind::None && IconBesideCaption(btn.IconAlignment)
                           ? r.right - 11
                           : r.right;
    bool cut = false;
    // The caption gets what the icon and 8 pixels of margin leave over: in an 80-pixel button with
    // a 16-pixel icon that is 56, or 45 with a pop-down mark.
    if (host.bar && kind != IconKind::None && IconBesideCaption(btn.IconAlignment) &&
        cw > x2 - r.left - w - 8) {
        cw = x2 - r.left - w - 8;
        cut = true;
    }
    RECT cap = r;
    int32_t u = 0, ix = r.left, iy = r.top;
    if (kind != IconKind::None) {
        if (topGroup) {
            // Spare height is split evenly above and below. A button 80 high with h = 32 and ch =
            // 12 has 12 to spare, so u is 6, the icon starts 10 below the top and the caption 48
            // below it. With nothing to spare u is 0.
            const int32_t room = r.bottom - r.top - ch - h - 24;
            u = room > 0 ? room / 2 : 0;
            iy = r.top + u + 4;
            cap.top = r.top + h + u + 10;
        } else {
            iy = base::CLng((r.top + r.bottom) / 2.0 - h / 2.0);
        }
        // Cases 4 to 6 set only the icon's x; the caption keeps the full width of r and is aligned
        // when it is drawn.
        switch (btn.IconAlignment) {
        case 0:
            ix = r.left + 4;
            cap.left = r.left + w + (host.bar ? 5 : 6);
            if (host.bar)
                cap.right = x2 - 4;
            break;
        case 2:
            ix = x2 - w - 4;
            cap.left = r.left + (host.bar ? 4 : 2);
            cap.right = x2 - w - 6;
            break;
        case 4:
            ix = r.left + 4;
            break;
        case 5:
            ix = base::CLng((r.left + r.right) / 2.0 - w / 2.0);
            break;
        case 6:
            ix = r.right - w - 4;
            break;
        default: // 1, and any value outside both groups
            // Icon and caption are centred as a pair. With r.left = 0, x2 = 100, w = 16 and cw =
            // 40 the bar puts the icon at 50 - 29 = 21 and the caption from 38 to 79. With no
            // caption the bar centres the icon alone.
            if (host.bar) {
                ix = cw == 0 ? base::CLng((r.left + x2) / 2.0 - w / 2.0)
                             : base::CLng((r.left + x2) / 2.0 - (cw + w + 2) / 2.0);
                cap.left = ix + w + 1;
                cap.right = ix + cw + w + 2;
            } else {
                ix = base::CLng((r.left + r.right) / 2.0 - (w + cw) / 2.0);
                cap.left = ix + w + 2;
                cap.right = ix + w + cw + 2;
            }
            break;
        }
        if (host.bar && kind == IconKind::Switch && topGroup)
            iy += btn.SwitchStyle == 3 || btn.SwitchStyle == 4 ? 11 : 10;
    } else if (host.bar) {
        // The extra 10 pixels make room for the 7-pixel pop-down mark, which is drawn at cap.right
        // + 3, here r.right - 11.
        cap.left = r.left + 4;
        cap.right = r.right - 4 - (popdown && IconBesideCaption(btn.IconAlignment) ? 10 : 0);
    }
    COLORREF colour = DisabledText;
    if (!btn.Disable) {
        // Under the pointer ActiveForeColor is used unless it is negative, otherwise ForeColor,
        // and a negative ForeColor stands for the theme's text colour. The result also colours the
        // icon text, the switch word and the selection lines.
        int32_t c = hot && btn.ActiveForeColor >= 0 ? btn.ActiveForeColor : btn.ForeColor;
        colour = static_cast<COLORREF>(c < 0 ? mdlThemeColor::GlobalForeColor : c);
    }
    SetTextColor(dc, colour);
    switch (kind) {
    case IconKind::Picture:
        DrawPictureAt(dc, *btn.Icon, ix, iy, w, h);
        break;
    case IconKind::Icon32:
        icon32->Draw(dc, ix, iy, 0, btn.Disable);
        break;
    case IconKind::Text:
        DrawButtonCaptionText(dc, btn.IconText, RECT{ix, iy, ix + w, iy + h});
        break;
    case IconKind::Switch:
        if (const mdlFileTypeIcon::Image image = SwitchImage(btn.SwitchStyle, btn.Checked)) {
            pixmora::RenderArgs args;
            args.destX = ix;
            args.destY = iy;
            args.Opacity = 100;
            image->Render(dc, args);
        }
        if (btn.SwitchOnOffPrompt) {
            const std::u16string word = SwitchWord(btn.SwitchStyle, btn.Checked);
            RECT place{ix + w - promptWidth, cap.top, ix + w, cap.bottom};
            DrawTextW(dc, word.c_str(), static_cast<int>(word.size()), &place,
                      DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        break;
    case IconKind::None:
        break;
    }
    if (!btn.Caption.empty()) {
        if (btn.WordBreak) {
            DrawButtonCaptionText(dc, btn.Caption, cap);
        } else {
            UINT format = DT_SINGLELINE;
            // A cut caption is aligned left so that its beginning stays readable; centred or
            // right-aligned text would lose its start to clipping.
            const int16_t align = cut ? int16_t{0} : btn.CaptionAlign;
            const UINT horizontal = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
            // Below an icon cap.top already fixes the vertical place, so the text goes to the top.
            // An alignment outside 0 to 2 falls back to left and top.
            if (topGroup)
                format |= horizontal | DT_TOP;
            else if (align >= 0 && align <= 2)
                format |= horizontal | DT_VCENTER;
            else
                format |= DT_LEFT | DT_TOP;
            RECT place = cap;
            if (cut)
                place.right = std::min<LONG>(place.right, place.left + cw);
            DrawTextW(dc, btn.Caption.c_str(), static_cast<int>(btn.Caption.size()), &place, format);
        }
    }
    if (popdown && (host.bar || !btn.Caption.empty())) {
        const container::StdPicture mark = host.bar && btn.Disable ? mdlFileTypeIcon::PopDownDisablePicture()
                                                                   : mdlFileTypeIcon::PopDownNormalPicture();
        if (mark) {
            // Beside the caption in the bar, otherwise centred below it. In the example of height
            // 80 with u = 6 the mark starts at 80 - 6 - 8 = 66, under a caption that ends at 60.
            if (host.bar && !topGroup)
                DrawPictureAt(dc, *mark, cap.right + 3, base::CLng((cap.top + cap.bottom) / 2.0 - 2), 7, 4);
            else
                DrawPictureAt(dc, *mark, base::CLng((cap.left + cap.right) / 2.0 - 3), cap.bottom - u - 8, 7,
                              4);
        }
    }
    if (host.bar) {
        if (btn.Selected) {
            HLine(dc, colour, cap.left, cap.right, cap.bottom - 1);
            HLine(dc, colour, cap.left, cap.right, cap.bottom);
        }
    }
    // This line is as wide as the text and sits just below it, unlike the bar's selection line,
    // which spans the caption area. A button selected in the pad frame gets a second line directly
    // under the first.
    if (!btn.Caption.empty() && ((!host.bar && btn.Selected) || btn.SuperLinkStyle)) {
        const SIZE one = captionSize;
        const int32_t x = btn.CaptionAlign == 0   ? cap.left
                          : btn.CaptionAlign == 2 ? cap.right - one.cx
                                                  : base::CLng((cap.left + cap.right) / 2.0 - one.cx / 2.0);
        const int32_t y = base::CLng((cap.top + cap.bottom) / 2.0 + one.cy / 2.0 + 1);
        HLine(dc, colour, x, x + one.cx, y);
        if (!host.bar && btn.Selected)
            HLine(dc, colour, x, x + one.cx, y + 1);
    }
    if (host.bar && btn.RGroupLine)
        mdlDeclare::DrawVertLine(dc, base::CLng(r.right + 1 + gapPixels), r.top + 1, r.bottom - 1);
}

// Draws two nested one-pixel rings inside rc, whose right and bottom edges are exclusive.
void DrawDesignFrame(HDC dc, const RECT& rc) {
    const int L = rc.left, T = rc.top, Rt = rc.right, B = rc.bottom;
    auto ring = [dc](int32_t colour, std::initializer_list<std::array<int, 4>> lines) {
        const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
        for (const auto& l : lines) {
            MoveToEx(dc, l[0], l[1], nullptr);
            LineTo(dc, l[2], l[3]);
        }
    };
    // As LineTo omits end points, the sides leave the four outermost corner pixels unpainted,
    // which rounds the frame off: for rc from (0,0) to (100,50) the top line covers x = 1 to 98.
    ring(
        LightenColor(mdlThemeColor::GlobalBorderColor, 138),
        {{L + 1, T, Rt - 1, T}, {Rt - 1, T + 1, Rt - 1, B - 1}, {Rt - 2, B - 1, L, B - 1}, {L, B - 2, L, T}});
    // These four pixels are the corners of the inner ring, which its own lines below leave out.
    const COLORREF corner = static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalLightColor2, 198));
    SetPixelV(dc, L + 1, T + 1, corner);
    SetPixelV(dc, Rt - 2, T + 1, corner);
    SetPixelV(dc, Rt - 2, B - 2, corner);
    SetPixelV(dc, L + 1, B - 2, corner);
    ring(mdlThemeColor::GlobalBorderColor, {{L + 2, T + 1, Rt - 2, T + 1},
                                            {Rt - 2, T + 2, Rt - 2, B - 2},
                                            {Rt - 3, B - 2, L + 1, B - 2},
                                            {L + 1, B - 3, L + 1, T + 1}});
}

} // namespace tavorin
