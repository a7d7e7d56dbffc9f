#include "flatctls/drawing/mdlDeclare.h"

#include "flatctls/drawing/mdlThemeColor.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "platform/base/Numbers.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"
#include "platform/user/User.h"

namespace quensel::mdlDeclare {

namespace {

thread_local std::u16string CachedUIFontName;

// One pen, and the fill brush or the hollow one, selected for one border and
// put back and deleted when the border is drawn.
class BorderTools {
public:
    BorderTools(HDC dc, bool fill) : dc_(dc) {
        if (fill) {
            brush_ = CreateSolidBrush(static_cast<COLORREF>(mdlThemeColor::SuiteBackColor));
        }
        oldBrush_ = SelectObject(dc_, fill ? HGDIOBJ(brush_) : GetStockObject(HOLLOW_BRUSH));
    }
    ~BorderTools() {
        SelectObject(dc_, oldBrush_);
        if (oldPen_) {
            SelectObject(dc_, oldPen_);
        }
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    BorderTools(const BorderTools&) = delete;
    BorderTools& operator=(const BorderTools&) = delete;

    void Pen(int32_t colour) {
        HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
        HGDIOBJ previous = SelectObject(dc_, pen);
        if (!oldPen_) {
            oldPen_ = previous;
        }
        DeleteObject(pen_);
        pen_ = pen;
    }

private:
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
};

LONG PointsToHeight(HDC dc, double points) {
    const auto whole = static_cast<int32_t>(base::RoundHalfEven(points));
    return -base::MulDiv(whole, GetDeviceCaps(dc, LOGPIXELSY), 72);
}

constexpr BYTE Flag(bool on) {
    return on ? 255 : 0;
}

std::u16string IconTitleFace() {
    LOGFONTA iconTitle{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0)) {
        return {};
    }
    return gdi::FaceName(iconTitle);
}

int32_t Twips(LONG pixels, container::Axis axis) {
    return static_cast<int32_t>(base::RoundHalfEven(pixels * container::TwipsPerPixel(axis)));
}

} // namespace

// --- colours ----------------------------------------------------------------------

int32_t TranslateColor(int32_t colour, HPALETTE palette) {
    return tavorin::mdlFunction::TranslateColor(colour, palette);
}

int32_t LightenColor(int32_t colour, int32_t amount) {
    return tavorin::LightenColor(colour, amount);
}

int32_t ScaleColor(int32_t colour, int32_t amount) {
    return tavorin::ScaleColor(colour, amount);
}

void ColorToVertex(int32_t colour, USHORT& red, USHORT& green, USHORT& blue) {
    tavorin::mdlFunction::ColorToVertex(colour, red, green, blue);
}

// --- gradients ----------------------------------------------------------------------

void GradientFillRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour1,
                      int32_t colour2, GradientDirection direction) {
    tavorin::mdlFunction::GradientFillRect(dc, left, top, right, bottom, colour1, colour2,
                                           direction == GradientDirection::Vertical ? GRADIENT_FILL_RECT_V
                                                                                    : GRADIENT_FILL_RECT_H);
}

void GradientFillTriangle(HDC dc, int32_t x1, int32_t y1, int32_t colour1, int32_t x2, int32_t y2,
                          int32_t colour2, int32_t x3, int32_t y3, int32_t colour3) {
    TRIVERTEX vertices[3];
    const int32_t xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3}, colours[3] = {colour1, colour2, colour3};
    for (int i = 0; i < 3; ++i) {
        vertices[i].x = xs[i];
        vertices[i].y = ys[i];
        ColorToVertex(colours[i], vertices[i].Red, vertices[i].Green, vertices[i].Blue);
        vertices[i].Alpha = 0;
    }
    const GRADIENT_TRIANGLE triangle{0, 1, 2};
    GradientFill(dc, vertices, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
}

// --- borders ------------------------------------------------------------------------

BorderColours ThemeBorderColours(int32_t borderColour, BorderOptions options) {
    bool explicitColour = borderColour >= 0;
    bool plainInner = Has(options, BorderOptions::DarkBorder);
    int32_t base = borderColour;
    if (borderColour < 0) {
        const int32_t theme = mdlThemeColor::SuiteBorderColor;
        if (mdlThemeColor::ThemeIs(u"BLUE")) {
            base = ScaleColor(theme, 118);
        } else if (mdlThemeColor::ThemeIs(u"GLOSSGREEN")) {
            base = ScaleColor(theme, 236);
            explicitColour = true;
            plainInner = false;
        } else if (mdlThemeColor::ThemeIs(u"LUXURY")) {
            base = LightenColor(theme, 58);
            explicitColour = true;
            plainInner = false;
        } else {
            base = theme;
        }
    }
    BorderColours out;
    out.outer = explicitColour ? base : LightenColor(base, 98);
    out.inner = plainInner ? base : LightenColor(base, explicitColour ? 78 : 168);
    return out;
}

void DrawRoundBorder(HDC dc, const RECT& r, BorderOptions options, int32_t borderColour) {
    const BorderColours colours = ThemeBorderColours(borderColour, options);
    BorderTools tools(dc, Has(options, BorderOptions::Fill));
    tools.Pen(colours.outer);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
    tools.Pen(colours.inner);
    Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const auto outer = static_cast<COLORREF>(colours.outer);
    SetPixelV(dc, r.left + 1, r.top + 1, outer);
    SetPixelV(dc, r.right - 2, r.top + 1, outer);
    SetPixelV(dc, r.right - 2, r.bottom - 2, outer);
    SetPixelV(dc, r.left + 1, r.bottom - 2, outer);
}

void DrawRectBorder(HDC dc, RECT& r, BorderOptions options, int32_t borderColour) {
    const BorderColours colours = ThemeBorderColours(borderColour, options);
    BorderTools tools(dc, Has(options, BorderOptions::Fill));
    if (!Has(options, BorderOptions::NoOuterLine)) {
        tools.Pen(colours.outer);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    InflateRect(&r, -1, -1);
    tools.Pen(colours.inner);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

// --- font records --------------------------------------------------------------------

std::u16string NormalizeFontName(std::u16string_view name) {
    return tavorin::mdlDeclare::NormalizeFontName(name);
}

std::u16string GetUIFontName() {
    if (CachedUIFontName.empty()) {
        CachedUIFontName = NormalizeFontName(mdlThemeColor::SuiteFontStyle == 1 ? IconTitleFace() : u"宋体");
    }
    return CachedUIFontName;
}

void ResetUIFontName() {
    CachedUIFontName.clear();
}

void StdFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf) {
    tavorin::mdlFunction::StdFontToLogFont(dc, font, lf);
    lf.lfItalic = Flag(font.Italic());
    lf.lfWeight = font.Bold() ? FW_BOLD : FW_NORMAL;
}

void MakeLogFont(HDC dc, std::u16string_view name, float size, FontStyle style, BYTE charset, LOGFONTA& lf) {
    gdi::SetFaceName(lf, name);
    lf.lfHeight = PointsToHeight(dc, size);
    lf.lfWidth = 0;
    lf.lfItalic = 0;
    lf.lfWeight = style.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = Flag(style.Underline);
    lf.lfStrikeOut = 0;
    lf.lfCharSet = charset;
    lf.lfQuality = CLEARTYPE_QUALITY;
}

// --- screen and keys -------------------------------------------------------------------

void GetScreenValidArea(int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
    const auto screenWidth = static_cast<int32_t>(base::RoundHalfEven(container::Screen.Width()));
    const auto screenHeight = static_cast<int32_t>(base::RoundHalfEven(container::Screen.Height()));
    RECT area{};
    if (!SystemParametersInfoUser(SPI_GETWORKAREA, 0, &area, 0)) {
        left = top = 0;
        width = screenWidth;
        height = screenHeight;
        return;
    }
    using container::Axis;
    left = std::max(0, Twips(area.left, Axis::X));
    top = std::max(0, Twips(area.top, Axis::Y));
    width = Twips(area.right - area.left, Axis::X);
    height = Twips(area.bottom - area.top, Axis::Y);
    if (width > screenWidth || width <= 0) {
        width = screenWidth;
    }
    if (height > screenHeight || height <= 0) {
        height = screenHeight;
    }
}

void SendTabKey(TabDirection direction) {
    auto key = [](WORD vk, bool up) {
        INPUT in;
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return in;
    };
    INPUT inputs[4];
    UINT n = 0;
    if (direction == TabDirection::Previous) {
        inputs[n++] = key(VK_SHIFT, false);
    }
    inputs[n++] = key(VK_TAB, false);
    inputs[n++] = key(VK_TAB, true);
    inputs[n++] = key(VK_SHIFT, true);
    SendInput(n, inputs, sizeof(INPUT));
}

} // namespace quensel::mdlDeclare
