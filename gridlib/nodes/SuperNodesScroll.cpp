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

int32_t RoundToInt(double v) {
    // The default floating-point rounding mode takes halves to the even neighbour.
    double r = std::nearbyint(v);
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

// The scroll value at `pixels` past the first arrow. A bar whose layout leaves
// no pixels per unit (a track too short for its thumb) keeps its present value.
int32_t UnitsFrom(double pixels, const ScrollBarState& bar) {
    if (!(bar.PixelsPerUnit > 0))
        return RoundToInt(bar.Value);
    return RoundToInt(pixels / bar.PixelsPerUnit);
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
    return UnitsFrom(static_cast<double>(vertBar_.Thumb.Top) - vertBar_.FirstArrow.Bottom, vertBar_);
}
int32_t SuperNodes::GetVertScrollValueByPos(int32_t y) const {
    return UnitsFrom(static_cast<double>(y) - vertBar_.FirstArrow.Bottom, vertBar_);
}
int32_t SuperNodes::GetHorzScrollValueByThumb() const {
    return UnitsFrom(static_cast<double>(horzBar_.Thumb.Left) - horzBar_.FirstArrow.Right, horzBar_);
}
int32_t SuperNodes::GetHorzScrollValueByPos(int32_t x) const {
    return UnitsFrom(static_cast<double>(x) - horzBar_.FirstArrow.Right, horzBar_);
}

} // namespace tavorin
