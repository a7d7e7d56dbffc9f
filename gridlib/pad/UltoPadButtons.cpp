// The command buttons of the pad frame: their rectangles, the painter of one
// button, the hit test, the system buttons with their themed icons and the
// placing of a group of buttons along the frame's edges and centre.
#include <algorithm>
#include <array>

#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Resources.h"

namespace tavorin {

namespace {

int32_t R(double v) {
    return base::CLng(v);
}

constexpr COLORREF DisabledText = RGB(168, 168, 168);

SIZE TextSize(HDC dc, const std::u16string& text) {
    SIZE s{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return s;
}

void DrawPictureAt(HDC dc, const container::Picture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
    picture.Render(dc, x, y, w, h, 0, picture.Height(), picture.Width(), -picture.Height());
}

} // namespace

// --- the rectangle and the hit test ------------------------------------------------------------------

RECT UltoPad::CommonButtonRect(int32_t i, const RECT& client) const {
    const CommonButtonRecord& b = buttons_ ? buttons_->Button(i) : EmptyCommonButton();
    const double fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
    RECT r{};
    const double x = fx * (b.Left + b.OffsetX);
    r.left = b.HorzEdgeAlign == 1   ? R(x + (client.left + client.right) / 2.0)
             : b.HorzEdgeAlign == 2 ? R(client.right - x)
                                    : R(x);
    if (b.HorzEdgeAlign == 2 && b.Style == 0 && b.Top >= topMargin_ && scrollBars_ &&
        scrollBars_->Visible(efsVertical))
        r.left -= 18;
    r.right = R(fx * b.Width + r.left);
    const double y = fy * (b.Top + b.OffsetY);
    r.top = b.VertEdgeAlign == 1   ? R(y + (client.top + client.bottom) / 2.0)
            : b.VertEdgeAlign == 2 ? R(client.bottom - y)
                                   : R(y);
    r.bottom = R(fy * b.Height + r.top);
    return r;
}

int32_t UltoPad::HitTestCommonButton(float x, float y) const {
    if (!buttons_)
        return 0;
    const double w = ClientWidthTwips(), h = ClientHeightTwips();
    const bool barShown = scrollBars_ && scrollBars_->Visible(efsVertical);
    for (int32_t i = 1; i <= buttons_->Count(); ++i) {
        const CommonButtonRecord& b = buttons_->Button(i);
        if (b.Invisible || b.Disable)
            continue;
        const double ty = b.Top + b.OffsetY, tx = b.Left + b.OffsetX;
        const double top = b.VertEdgeAlign == 1 ? h / 2 + ty : b.VertEdgeAlign == 2 ? h - ty : ty;
        double left = b.HorzEdgeAlign == 1 ? w / 2 + tx : b.HorzEdgeAlign == 2 ? w - tx : tx;
        if (b.HorzEdgeAlign == 2 && b.Style == 0 && b.Top >= topMargin_ && barShown)
            left -= 18.0 / pixelsPerTwipX_;
        if (top < y && y < top + b.Height && left < x && x < left + b.Width)
            return i;
    }
    return 0;
}

// --- painting one button -------------------------------------------------------------------------------

void UltoPad::DrawCommonButton(HDC dc, int32_t i, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    tavorin::CommonButtons& buttons = CommonButtons();
    const CommonButtonRecord& b = buttons.Button(i);
    if (b.Invisible || i < 1 || i > buttons.Count())
        return;
    const RECT client{left, top, right, bottom};
    const RECT r = CommonButtonRect(i, client);
    buttons.SetAbsoluteLeftByPixel(i, r.left);
    buttons.SetAbsoluteTopByPixel(i, r.top);
    const bool hot = hotCommonButton_ == i, pressed = pressedCommonButton_ == i;

    HDC cdc = dc;
    bool success = false;
    Events().CustomPaintCommonButtonBackGround(cdc, i, hot, pressed, r.left, r.top, r.right, r.bottom,
                                               success);
    // A handler may have changed the collection: read the record again.
    const CommonButtonRecord& btn = buttons.Button(i);
    if (!success && !btn.SuperLinkStyle) {
        int32_t colour = btn.SelectedArrow != 0 ? LightenColor(activeBorderColor_, 68) : btn.BackColor;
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
            const scrollpaint::Selected brush(dc, CreateSolidBrush(static_cast<COLORREF>(colour)));
            const scrollpaint::Selected pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
            RoundRect(dc, r.left, r.top, r.right + 1, r.bottom + 1, 2, 2);
            const int32_t cy = R((r.top + r.bottom) / 2.0), cx = R((r.left + r.right) / 2.0);
            std::array<POINT, 4> pts{};
            bool arrow = true;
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

    LOGFONTA lf{};
    mdlFunction::MakeLogFont(dc, btn.FontName, btn.FontSize, {.Bold = btn.FontBold}, 134, lf);
    const scrollpaint::Selected font(dc, CreateFontIndirectA(&lf));
    SetBkMode(dc, TRANSPARENT);

    // The icon: an icon text, else the picture, else the 32-bit icon.
    enum class IconKind { None, Text, Picture, Icon32 } kind = IconKind::None;
    int32_t w = 0, h = 0;
    const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (!btn.IconText.empty()) {
        kind = IconKind::Text;
        w = TextSize(dc, btn.IconText).cx + 2;
        h = r.bottom - r.top;
    } else if (btn.Icon && btn.Icon->Handle() != 0) {
        kind = IconKind::Picture;
        w = R(btn.Icon->Width() * static_cast<double>(dpiX) / 2540);
        h = R(btn.Icon->Height() * static_cast<double>(dpiY) / 2540);
    } else if (btn.Icon32) {
        kind = IconKind::Icon32;
        w = btn.Icon32->Width(0);
        h = btn.Icon32->Height(0);
    }
    const SIZE captionSize = TextSize(dc, btn.Caption);
    const int32_t cw = btn.Caption.empty() ? 0 : captionSize.cx + 2, ch = captionSize.cy;
    const bool topGroup = IconAboveCaption(btn.IconAlignment);
    RECT cap = r;
    int32_t u = 0, ix = r.left, iy = r.top;
    if (kind != IconKind::None) {
        if (topGroup) {
            const int32_t room = r.bottom - r.top - ch - h - 24;
            u = room > 0 ? room / 2 : 0;
            iy = r.top + u + 4;
            cap.top = r.top + h + u + 10;
        } else {
            iy = R((r.top + r.bottom) / 2.0 - h / 2.0);
        }
        switch (btn.IconAlignment) {
        case 0:
            ix = r.left + 4;
            cap.left = r.left + w + 6;
            break;
        case 2:
            ix = r.right - w - 4;
            cap.left = r.left + 2;
            cap.right = r.right - w - 6;
            break;
        case 4:
            ix = r.left + 4;
            break;
        case 5:
            ix = R((r.left + r.right) / 2.0 - w / 2.0);
            break;
        case 6:
            ix = r.right - w - 4;
            break;
        default: // 1, and any value outside both groups
            ix = R((r.left + r.right) / 2.0 - (w + cw) / 2.0);
            cap.left = ix + w + 2;
            cap.right = ix + w + cw + 2;
            break;
        }
    }
    COLORREF colour = DisabledText;
    if (!btn.Disable) {
        int32_t c = hot && btn.ActiveForeColor >= 0 ? btn.ActiveForeColor : btn.ForeColor;
        colour = static_cast<COLORREF>(c < 0 ? mdlThemeColor::GlobalForeColor : c);
    }
    SetTextColor(dc, colour);
    switch (kind) {
    case IconKind::Picture:
        DrawPictureAt(dc, *btn.Icon, ix, iy, w, h);
        break;
    case IconKind::Icon32:
        btn.Icon32->Draw(dc, ix, iy, 0, btn.Disable);
        break;
    case IconKind::Text:
        DrawButtonCaption(dc, btn.IconText, RECT{ix, iy, ix + w, iy + h});
        break;
    case IconKind::None:
        break;
    }
    if (!btn.Caption.empty()) {
        if (btn.WordBreak) {
            DrawButtonCaption(dc, btn.Caption, cap);
        } else {
            UINT format = DT_SINGLELINE;
            const UINT horizontal = btn.CaptionAlign == 1   ? DT_CENTER
                                    : btn.CaptionAlign == 2 ? DT_RIGHT
                                                            : DT_LEFT;
            if (topGroup)
                format |= horizontal | DT_TOP;
            else if (btn.CaptionAlign >= 0 && btn.CaptionAlign <= 2)
                format |= horizontal | DT_VCENTER;
            else
                format |= DT_LEFT | DT_TOP;
            RECT place = cap;
            DrawTextW(dc, btn.Caption.c_str(), static_cast<int>(btn.Caption.size()), &place, format);
        }
        if (btn.PopdownHandle != 0) {
            if (container::StdPicture mark = mdlFileTypeIcon::PopDownNormalPicture())
                DrawPictureAt(dc, *mark, R((cap.left + cap.right) / 2.0 - 3), cap.bottom - u - 8, 7, 4);
        }
        if (btn.Selected || btn.SuperLinkStyle) {
            const SIZE one = captionSize;
            const int32_t x = btn.CaptionAlign == 0   ? cap.left
                              : btn.CaptionAlign == 2 ? cap.right - one.cx
                                                      : R((cap.left + cap.right) / 2.0 - one.cx / 2.0);
            const int32_t y = R((cap.top + cap.bottom) / 2.0 + one.cy / 2.0 + 1);
            const scrollpaint::Selected pen(dc, CreatePen(PS_SOLID, 1, colour));
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + one.cx, y);
            if (btn.Selected) {
                MoveToEx(dc, x, y + 1, nullptr);
                LineTo(dc, x + one.cx, y + 1);
            }
        }
    }
}

// --- system buttons
// -----------------------------------------------------------------------------------------

namespace {

struct SystemKey {
    std::u16string_view key;
    std::u16string_view plain; // the icon of the plain set
};
constexpr std::array<SystemKey, 5> SystemKeys{{
    {u"SystemClose", u"PAD_CLOSE"},
    {u"SystemMax", u"PAD_MAX"},
    {u"SystemRestore", u"PAD_RESTORE"},
    {u"SystemMin", u"PAD_MIN"},
    {u"SystemSystem", u"PAD_SYSTEM"},
}};

container::StdPicture SystemIcon(std::u16string_view key) {
    const std::u16string name = UltoPad::SystemButtonIconName(key);
    return container::LoadResPicture(LibraryResourceModule, std::u16string_view(name), container::vbResIcon);
}

} // namespace

std::u16string UltoPad::SystemButtonIconName(std::u16string_view key) {
    std::u16string_view plain;
    for (const SystemKey& k : SystemKeys)
        if (k.key == key)
            plain = k.plain;
    if (plain.empty())
        return {};
    const std::u16string theme = base::UCase(mdlThemeColor::ThemeName);
    if (theme == u"BLUE" || theme == u"OLIVE" || theme == u"GLOSSGREEN" || theme == u"LUXURY" ||
        theme == u"GOLDEN")
        return u"BLUE_" + std::u16string(plain);
    if (theme == u"LEAD" || theme == u"SKY")
        return u"LEAD_" + std::u16string(plain);
    if (theme == u"ZARAR")
        return plain == u"PAD_SYSTEM" ? std::u16string(u"RIRED_ADI_ZOVUDU")
                                      : u"GRACE_" + std::u16string(plain);
    return std::u16string(plain);
}

void UltoPad::AddSystemButton(std::u16string_view key, int32_t left, int16_t style, std::u16string_view tip) {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t i = b.AddButton(key, u"", 2, left, 30, 285, 285, tavorin::CommonButtons::DefaultForeColor,
                                  tavorin::CommonButtons::DefaultBackColor, 9, false, style);
    b.SetIcon(i, SystemIcon(key));
    b.SetTipText(i, std::u16string(tip));
}

void UltoPad::AddSystemButtons(bool CloseButton, bool MaxButton, bool MinButton, bool SystemButton) {
    int32_t n = 1;
    if (CloseButton) {
        AddSystemButton(u"SystemClose", 315 * n, 1, u"关闭");
        ++n;
    }
    if (MaxButton) {
        AddSystemButton(u"SystemMax", 315 * n, 2, u"最大化");
        CommonButtons().SetInvisible(CommonButtons().Count(), true);
        AddSystemButton(u"SystemRestore", 315 * n, 2, u"");
        ++n;
    }
    if (MinButton) {
        AddSystemButton(u"SystemMin", 315 * n, 2, u"最小化");
        ++n;
    }
    if (SystemButton)
        AddSystemButton(u"SystemSystem", 315 * n, 2, u"系统菜单");
}

void UltoPad::RefreshSystemButtonIcons() {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t count = b.Count();
    for (int32_t i = 1; i <= count; ++i) {
        try {
            const std::u16string key = b.Key(i);
            if (SystemButtonIconName(key).empty())
                continue;
            b.SetIcon(i, nullptr);
            b.SetIcon(i, SystemIcon(key));
        } catch (...) {
            // A missing icon leaves that button without one; the walk goes on.
        }
    }
}

void UltoPad::CalcButtonsPostion(std::u16string_view ParameterGroup) {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t g = R(3 / pixelsPerTwipX_);
    auto member = [&](int32_t i) { return b.Parameter(i) == ParameterGroup && !b.Invisible(i); };
    for (int32_t i = 1; i <= b.Count(); ++i)
        if (member(i))
            b.SetButtonFitableWidthEx(i, true);
    for (int16_t vert = 0; vert <= 2; ++vert) {
        auto inRow = [&](int32_t i, int16_t horz) {
            return member(i) && b.HorzEdgeAlign(i) == horz && b.VertEdgeAlign(i) == vert;
        };
        int32_t x = 120;
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 0)) {
                if (b.BeginGroup(i))
                    x += g;
                b.SetLeft(i, x);
                x += b.Width(i) + 60;
            }
        int32_t total = 0, members = 0;
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 1)) {
                total += b.Width(i) + (b.BeginGroup(i) ? g : 0) + (members > 0 ? 60 : 0);
                ++members;
            }
        x = R(-total / 2.0);
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 1)) {
                if (b.BeginGroup(i))
                    x += g;
                b.SetLeft(i, x);
                x += b.Width(i) + 60;
            }
        x = 120;
        for (int32_t i = b.Count(); i >= 1; --i)
            if (inRow(i, 2)) {
                x += b.Width(i) + 60;
                b.SetLeft(i, x);
                if (b.BeginGroup(i))
                    x += g;
            }
    }
}

} // namespace tavorin
