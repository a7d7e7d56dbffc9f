/*
 * Colour translation and shading, rectangle gradients and font records are handed on to the grid
 * library, so both libraries compute them alike. The triangle gradient, the default face name, the
 * work area and the synthetic Tab key are worked out here with GDI and USER calls. The only state
 * kept between calls is the face name, held per thread: GetUIFontName fills it on demand from the
 * suite's font style and ResetUIFontName empties it. Whoever changes that style must reset the
 * name before the new face is seen.
 */
#include "flatctls/drawing/mdlDeclare.h"

#include "flatctls/drawing/mdlThemeColor.h"
#include "gridlib/services/PaintTools.h"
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

// Empty means not computed yet, so a name that normalises to nothing is looked up again at the
// next call.
thread_local std::u16string CachedUIFontName;

// A failed query gives an empty name, which GetUIFontName still passes through NormalizeFontName.
std::u16string IconTitleFace() {
    LOGFONTA iconTitle{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0)) {
        return {};
    }
    return gdi::FaceName(iconTitle);
}

// Rounds once, after the multiplication: at 15 twips per pixel, 1040 pixels give 15600.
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
        // Colours must already be RGB values: a system colour is negative, so its three channels
        // become 0 and that corner turns black.
        ColorToVertex(colours[i], vertices[i].Red, vertices[i].Green, vertices[i].Blue);
        vertices[i].Alpha = 0;
    }
    // The three numbers are indices into `vertices`, not coordinates.
    const GRADIENT_TRIANGLE triangle{0, 1, 2};
    GradientFill(dc, vertices, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
}

// --- font records --------------------------------------------------------------------

std::u16string NormalizeFontName(std::u16string_view name) {
    return tavorin::mdlDeclare::NormalizeFontName(name);
}

std::u16string GetUIFontName() {
    if (CachedUIFontName.empty()) {
        // The temporary string made by either branch lives until the full expression ends, so the
        // view passed to NormalizeFontName stays valid.
        CachedUIFontName = NormalizeFontName(mdlThemeColor::SuiteFontStyle == 1 ? IconTitleFace() : u"宋体");
    }
    return CachedUIFontName;
}

void ResetUIFontName() {
    // Clears the calling thread's copy only; other threads keep theirs.
    CachedUIFontName.clear();
}

void StdFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf) {
    tavorin::SuiteFontToLogFont(dc, font, lf);
}

void MakeLogFont(HDC dc, std::u16string_view name, float size, FontStyle style, BYTE charset, LOGFONTA& lf) {
    gdi::FontRecordSpec spec{.name = name,
                             .points = size,
                             .weight = style.Bold ? FW_BOLD : FW_NORMAL,
                             .underline = style.Underline,
                             .charset = charset,
                             .quality = CLEARTYPE_QUALITY,
                             .flagOn = 255};
    // The height depends on the DC's vertical resolution: 9 points at 96 dots per inch give -12.
    gdi::FillFontRecord(lf, spec, GetDeviceCaps(dc, LOGPIXELSY));
    // A width left in `lf` by the caller would stretch or squeeze the glyphs; 0 lets GDI choose
    // the one that suits the height.
    lf.lfWidth = 0;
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
    // A work area starting left of or above the origin is reported as starting at 0; the size
    // below still comes from the unclamped edges.
    left = std::max(0, Twips(area.left, Axis::X));
    top = std::max(0, Twips(area.top, Axis::Y));
    width = Twips(area.right - area.left, Axis::X);
    height = Twips(area.bottom - area.top, Axis::Y);
    // Each extent is checked by itself, so an unusable width falls back to the screen's without
    // discarding a good height.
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
    // Four entries cover the longest sequence: Shift down, Tab down, Tab up, Shift up. Next fills
    // three of them.
    INPUT inputs[4];
    UINT n = 0;
    if (direction == TabDirection::Previous) {
        inputs[n++] = key(VK_SHIFT, false);
    }
    inputs[n++] = key(VK_TAB, false);
    inputs[n++] = key(VK_TAB, true);
    inputs[n++] = key(VK_SHIFT, true);
    // One call inserts the whole batch, so no other input can fall between Shift and Tab.
    SendInput(n, inputs, sizeof(INPUT));
}

} // namespace quensel::mdlDeclare
