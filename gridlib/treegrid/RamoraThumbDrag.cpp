// The drag of the thumb of a nested region's own scroll bar: the press that
// takes hold of it, every move that puts the thumb under the pointer (kept
// between the arrows) and scrolls the region to the value the thumb stands
// for, raising the scroll event each time, and the release that lays the bar
// out again from its value.
#include <algorithm>

#include "gridlib/services/mdlScroll.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// The thumb stays below the first arrow (its button and a pixel).
constexpr int32_t ArrowSpan = 18; // pixels

} // namespace

void Ramora::ThumbPress(SuperNodes& region, bool vertical, float X, float Y) {
    if (vertical) {
        thumbDrag_.StartY = base::CLng(Y);
        thumbDrag_.StartTop = region.VertScrollThumbTop();
        region.SetVertScrollBarHitPart(ScrollHitThumbPressed);
        thumbDrag_.Bar = 1;
    } else {
        thumbDrag_.StartX = base::CLng(X);
        thumbDrag_.StartLeft = region.HorzScrollThumbLeft();
        region.SetHorzScrollBarHitPart(ScrollHitThumbPressed);
        thumbDrag_.Bar = 2;
    }
    autoRepeat_.Region = region.Ref();
    // The bar is laid out again and drawn with its thumb pressed.
    InputRedraw(false, false);
}

int32_t Ramora::PlaceDraggedThumb(SuperNodes& region, float X, float Y) {
    if (thumbDrag_.Bar == 1) {
        const int32_t length = region.VertScrollThumbLength();
        int32_t top =
            base::CLng((static_cast<double>(Y) - thumbDrag_.StartY) * factorY_ + thumbDrag_.StartTop);
        if (top < region.VertScrollBarTop() + ArrowSpan)
            top = region.VertScrollBarTop() + ArrowSpan;
        else if (top > region.VertScrollTrackBottom() - length)
            top = region.VertScrollTrackBottom() - length;
        region.SetVertScrollThumbTop(top);
        region.SetVertScrollThumbBottom(top + length);
        const int32_t value = std::clamp(region.GetVertScrollValueByThumb(), 0, std::max(0, region.ScrollMaxY()));
        region.SetScrollY(value);
        return value;
    }
    const int32_t length = region.HorzScrollThumbLength();
    int32_t left = base::CLng((static_cast<double>(X) - thumbDrag_.StartX) * factorX_ + thumbDrag_.StartLeft);
    if (left < region.HorzScrollBarLeft() + ArrowSpan)
        left = region.HorzScrollBarLeft() + ArrowSpan;
    else if (left > region.HorzScrollTrackRight() - length)
        left = region.HorzScrollTrackRight() - length;
    region.SetHorzScrollThumbLeft(left);
    region.SetHorzScrollThumbRight(left + length);
    const int32_t value = std::clamp(region.GetHorzScrollValueByThumb(), 0, std::max(0, region.ScrollMaxX()));
    region.SetScrollX(value);
    if (props_.SimplifiedSubNodesMode != 0)
        simplified_.ScrollX = value;
    return value;
}

void Ramora::ThumbMove(float X, float Y) {
    SuperNodes* region = autoRepeat_.Region.Get();
    if (!region)
        return;
    const bool vertical = thumbDrag_.Bar == 1;
    const int32_t value = PlaceDraggedThumb(*region, X, Y);
    if (vertical)
        ScrollVert(region, value);
    else
        ScrollHorz(region, value);
    // The bars keep their layout, so the thumb stays under the pointer.
    InputRedraw(false, true);
}

void Ramora::ThumbRelease(float X, float Y) {
    SuperNodes* region = autoRepeat_.Region.Get();
    const bool vertical = thumbDrag_.Bar == 1;
    if (!region) {
        thumbDrag_.Bar = 0;
        return;
    }
    const int32_t value = PlaceDraggedThumb(*region, X, Y);
    thumbDrag_.Bar = 0;
    if (vertical) {
        region->SetVertScrollBarHitPart(ScrollHitThumb);
        ScrollVert(region, value);
    } else {
        region->SetHorzScrollBarHitPart(ScrollHitThumb);
        ScrollHorz(region, value);
    }
    InputRedraw(false, false);
    autoRepeat_.Region = StoreRef();
}

} // namespace tavorin
