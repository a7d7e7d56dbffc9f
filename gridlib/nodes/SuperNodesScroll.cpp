// The store's two region scroll bars: painting through the control, hit
// tests, and scroll values from the thumb or a position.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>
#include <limits>

namespace tavorin {

namespace {

// Loads the bar's stored state with the rectangle and the store's present scroll position, then
// paints it. The hit tests and value functions below read that same state, so they answer for the
// bar as last drawn here.
void DrawBar(GridControlLink* control, uint64_t hDC, ScrollBarState& bar, const RECT& rect, bool vertical,
             int32_t max, int32_t value, bool hideThumb, bool keepLayout) {
    bar.Bounds = rect;
    bar.Vertical = vertical;
    bar.Max = static_cast<float>(max);
    bar.Value = static_cast<float>(value);
    // With keepLayout the parts keep their earlier layout although bounds, maximum and value are
    // already new.
    if (!keepLayout)
        mdlScroll::RecalcScrollBarLayout(bar);
    // Without a control the state is still updated and only the painting is left out.
    if (control)
        control->DrawScrollBar(hDC, bar, 0, hideThumb);
}

// A value of the bar geometry (already whole) as a scroll value.
int32_t Units(float value) {
    // Casting a float beyond the int32_t range is undefined, so the value is clamped first: 3e9
    // becomes 2147483647. The clamp works in double because float cannot hold that limit exactly.
    return static_cast<int32_t>(
        std::clamp<double>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void SuperNodes::DrawVertScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout) {
    auto control = Control();
    DrawBar(control.get(), hDC, bars_.Vert, bars_.VertRect, true, ScrollMaxY(), ScrollY(), bHideThumb,
            bKeepLayout);
}

void SuperNodes::DrawHorzScrollBar(uint64_t hDC, bool bHideThumb, bool bKeepLayout) {
    auto control = Control();
    DrawBar(control.get(), hDC, bars_.Horz, bars_.HorzRect, false, ScrollMaxX(), ScrollX(), bHideThumb,
            bKeepLayout);
}

int32_t SuperNodes::HitTestVertScrollBar(int16_t Button, int32_t x, int32_t y) const {
    return HitTestScrollBar(bars_.Vert, Button, x, y);
}
int32_t SuperNodes::HitTestHorzScrollBar(int16_t Button, int32_t x, int32_t y) const {
    return HitTestScrollBar(bars_.Horz, Button, x, y);
}

// Worked out from the stored bar and only returned; the store's scroll position stays as it is
// until a caller sets it.
int32_t SuperNodes::GetVertScrollValueByThumb() const {
    return Units(mdlScroll::GetValueByThumb(bars_.Vert));
}
int32_t SuperNodes::GetVertScrollValueByPos(int32_t y) const {
    // Only y matters to a vertical bar, so 0 stands in for x; the horizontal version does the
    // reverse.
    return Units(mdlScroll::GetValueByPos(bars_.Vert, 0, y));
}
int32_t SuperNodes::GetHorzScrollValueByThumb() const {
    return Units(mdlScroll::GetValueByThumb(bars_.Horz));
}
int32_t SuperNodes::GetHorzScrollValueByPos(int32_t x) const {
    return Units(mdlScroll::GetValueByPos(bars_.Horz, x, 0));
}

} // namespace tavorin
