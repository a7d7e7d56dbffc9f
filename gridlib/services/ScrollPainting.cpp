/*
 * Draws lines, pixels, outlines and fills straight onto the caller's DC, and turns computed
 * positions into whole pixels. Colours are cast to COLORREF unchanged, so system colours must be
 * translated before they get here. The SelectedObject locals put the DC's earlier pen and brush
 * back when each function returns.
 */
#include "gridlib/services/ScrollPainting.h"

#include <cmath>
#include <limits>

#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin::scrollpaint {

namespace {

COLORREF Ref(int32_t colour) {
    return static_cast<COLORREF>(colour);
}

} // namespace

// Looked up by name on each call, so a changed ThemeName counts from the next call on.
const gdi::ThemeTraits& Theme() {
    return gdi::ThemeOf(mdlThemeColor::ThemeName);
}

int32_t ToPixel(double value) {
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // NaN fails both comparisons below and would reach CLng unclamped, so it is caught first. A
    // value such as 1e12 becomes 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    return base::CLng(value < lo ? lo : value > hi ? hi : value);
}

void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, Ref(colour)));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void Pixel(HDC dc, int32_t x, int32_t y, int32_t colour) {
    SetPixelV(dc, x, y, Ref(colour));
}

void Outline(HDC dc, const RECT& r, int32_t colour) {
    gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, Ref(colour)));
    // The hollow brush is a stock object that belongs to the system, hence Keep: it is deselected
    // but not deleted.
    gdi::SelectedObject brush(dc, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void OutlineRound(HDC dc, const RECT& r, int32_t ew, int32_t eh, int32_t colour) {
    gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, Ref(colour)));
    gdi::SelectedObject brush(dc, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, ew, eh);
}

void Box(HDC dc, const RECT& r, int32_t pen, int32_t fill) {
    gdi::SelectedObject p(dc, CreatePen(PS_SOLID, 1, Ref(pen)));
    gdi::SelectedObject b(dc, CreateSolidBrush(Ref(fill)));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void Fill(HDC dc, const RECT& r, int32_t colour) {
    HBRUSH brush = CreateSolidBrush(Ref(colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace tavorin::scrollpaint
