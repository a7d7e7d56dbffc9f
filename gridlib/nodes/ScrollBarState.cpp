/*
 * Tells which part of a scroll bar lies under a point by testing its rectangles in a fixed order,
 * where the first match wins and the corner outranks everything.
 */
#include "gridlib/nodes/ScrollBarState.h"

namespace tavorin {

namespace {
bool Inside(const RECT& r, int32_t x, int32_t y) {
    return r.Contains({x, y});
}
} // namespace

int32_t HitTestScrollBar(const ScrollBarState& b, int16_t button, int32_t x, int32_t y) {
    if (Inside(b.CornerRect, x, y))
        return ScrollHitNone;
    if (button != 1) {
        // Tested before Bounds, or a pointer over a thumb lying inside the bar would report just
        // the bar.
        if (Inside(b.ThumbRect, x, y))
            return ScrollHitThumb;
        return Inside(b.Bounds, x, y) ? ScrollHitBar : ScrollHitNone;
    }
    if (Inside(b.FirstArrowRect, x, y))
        return ScrollHitFirstArrow;
    if (Inside(b.ThumbRect, x, y))
        return ScrollHitThumbPressed;
    if (Inside(b.SecondArrowRect, x, y))
        return ScrollHitSecondArrow;
    if (Inside(b.TrackBeforeRect, x, y))
        return ScrollHitTrackBefore;
    if (Inside(b.TrackAfterRect, x, y))
        return ScrollHitTrackAfter;
    return ScrollHitNone;
}

} // namespace tavorin
