#include "gridlib/nodes/ScrollBarState.h"

#include <algorithm>
#include <cmath>

namespace tavorin {

namespace {
int32_t RoundEven(double v) {
    double r = std::nearbyint(v);
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}
} // namespace

void RecalcScrollBarLayout(ScrollBarState& b) {
    const ScrollRect& r = b.Bounds;
    const int32_t start = b.Vertical ? r.Top : r.Left;
    int32_t end = b.Vertical ? r.Bottom : r.Right;
    if (b.HaveSpouse) {
        b.CornerSquare = b.Vertical
                             ? ScrollRect{r.Left, std::max(r.Bottom - b.Thickness, r.Top), r.Right, r.Bottom}
                             : ScrollRect{std::max(r.Right - b.Thickness, r.Left), r.Top, r.Right, r.Bottom};
        end = b.Vertical ? b.CornerSquare.Top : b.CornerSquare.Left;
    } else {
        b.CornerSquare = ScrollRect{};
    }
    const int32_t firstEnd = std::min(start + ScrollBarState::ArrowLength, end);
    const int32_t secondStart = std::max(end - ScrollBarState::ArrowLength, firstEnd);
    auto span = [&](int32_t a, int32_t z) {
        return b.Vertical ? ScrollRect{r.Left, a, r.Right, z} : ScrollRect{a, r.Top, z, r.Bottom};
    };
    b.FirstArrow = span(start, firstEnd);
    b.SecondArrow = span(secondStart, end);

    const int32_t track = secondStart - firstEnd;
    const double max = std::max(0.0, static_cast<double>(b.Max));
    b.ThumbLength = std::max(ScrollBarState::MinThumbLength, track - RoundEven(max));
    b.NoRoom = b.ThumbLength > track;
    b.PixelsPerUnit = max > 0 && !b.NoRoom ? static_cast<float>((track - b.ThumbLength) / max) : 0.0f;
    double value = std::clamp(static_cast<double>(b.Value), 0.0, max);
    int32_t thumbStart = b.NoRoom ? firstEnd : firstEnd + RoundEven(value * b.PixelsPerUnit);
    int32_t thumbEnd = b.NoRoom ? firstEnd : std::min(thumbStart + b.ThumbLength, secondStart);
    b.Thumb = span(thumbStart, thumbEnd);
    b.TrackBefore = span(firstEnd, thumbStart);
    b.TrackAfter = span(thumbEnd, secondStart);
}

int32_t HitTestScrollBar(const ScrollBarState& b, int16_t button, int32_t x, int32_t y) {
    if (b.CornerSquare.Contains(x, y))
        return ScrollHitNone;
    if (button != 1) {
        if (b.Thumb.Contains(x, y))
            return ScrollHitThumb;
        return b.Bounds.Contains(x, y) ? ScrollHitBar : ScrollHitNone;
    }
    if (b.FirstArrow.Contains(x, y))
        return ScrollHitFirstArrow;
    if (b.Thumb.Contains(x, y))
        return ScrollHitThumbPressed;
    if (b.SecondArrow.Contains(x, y))
        return ScrollHitSecondArrow;
    if (b.TrackBefore.Contains(x, y))
        return ScrollHitTrackBefore;
    if (b.TrackAfter.Contains(x, y))
        return ScrollHitTrackAfter;
    return ScrollHitNone;
}

} // namespace tavorin
