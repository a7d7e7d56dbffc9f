// The store's two region scroll bars: painting through the control, hit
// tests, and scroll values from the thumb or a position.
#include "gridlib/nodes/SuperNodes.h"

#include <cmath>

namespace tavorin {

namespace {

void DrawBar(GridControlLink* control, uint64_t hDC, ScrollBarState& bar, const ScrollRect& rect,
             bool vertical, int32_t max, int32_t value, bool hideThumb, bool keepLayout) {
    bar.Bounds = rect;
    bar.Vertical = vertical;
    bar.Max = static_cast<float>(max);
    bar.Value = static_cast<float>(value);
    if (!keepLayout)
        RecalcScrollBarLayout(bar);
    if (control)
        control->DrawScrollBar(hDC, bar, 0, hideThumb);
}

// Halves to the even neighbour; a bar without pixels per unit answers 0.
int32_t UnitsFrom(double pixels, float perUnit) {
    if (perUnit == 0)
        return 0;
    double r = std::nearbyint(pixels / perUnit);
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

} // namespace

void SuperNodes::DrawVertScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout) {
    auto control = Control();
    DrawBar(control.get(), hDC, vertBar_, vertRect_, true, ScrollMaxY(), ScrollY(), bHideThumb, bKeepLayout);
}

void SuperNodes::DrawHorzScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout) {
    auto control = Control();
    DrawBar(control.get(), hDC, horzBar_, horzRect_, false, ScrollMaxX(), ScrollX(), bHideThumb, bKeepLayout);
}

int32_t SuperNodes::HitTestVertScrollBar(int16_t Button, int32_t x, int32_t y) const {
    return HitTestScrollBar(vertBar_, Button, x, y);
}
int32_t SuperNodes::HitTestHorzScrollBar(int16_t Button, int32_t x, int32_t y) const {
    return HitTestScrollBar(horzBar_, Button, x, y);
}

int32_t SuperNodes::GetVertScrollValueByThumb() const {
    return UnitsFrom(static_cast<double>(vertBar_.Thumb.Top) - vertBar_.FirstArrow.Bottom,
                     vertBar_.PixelsPerUnit);
}
int32_t SuperNodes::GetVertScrollValueByPos(int32_t y) const {
    return UnitsFrom(static_cast<double>(y) - vertBar_.FirstArrow.Bottom, vertBar_.PixelsPerUnit);
}
int32_t SuperNodes::GetHorzScrollValueByThumb() const {
    return UnitsFrom(static_cast<double>(horzBar_.Thumb.Left) - horzBar_.FirstArrow.Right,
                     horzBar_.PixelsPerUnit);
}
int32_t SuperNodes::GetHorzScrollValueByPos(int32_t x) const {
    return UnitsFrom(static_cast<double>(x) - horzBar_.FirstArrow.Right, horzBar_.PixelsPerUnit);
}

} // namespace tavorin
