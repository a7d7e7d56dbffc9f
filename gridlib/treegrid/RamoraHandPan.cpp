// Panning the content by hand: a left press on the rows, the blank places or
// the margins of a region that shows a scroll bar lets the host refuse it
// (BeforeHandMoveControl); while the button stays down the region's content
// follows the pointer, and the plain release ends it.
#include <algorithm>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Surface.h"

namespace tavorin {

void Ramora::HandPanPress(SuperNodes& region, int32_t key, int32_t node, int32_t col, float X, float Y) {
    bool allowed = false;
    if (col == -1) {
        // The fixed column pans the whole grid from a nested region, never in the main region.
        if (key > 0 && !(region.MultiSelected() && region.MultiSelectedOnlyColumns()) && mainNodes_) {
            pan_.Region = mainNodes_->Ref();
            allowed = true;
        }
    } else if (col < -1 || node < -1) {
        if (mainNodes_) {
            pan_.Region = mainNodes_->Ref();
            allowed = true;
        }
    } else {
        pan_.Region = region.Ref();
        allowed = !region.MultiSelected();
    }
    SuperNodes* target = pan_.Region.Get();
    if (!allowed || !target || !(target->ScrollVisibleX() || target->ScrollVisibleY()))
        return;
    bool cancel = false;
    Events().BeforeHandMoveControl(cancel);
    if (cancel)
        return;
    // The host's handler may have dropped the region.
    target = pan_.Region.Get();
    if (!target)
        return;
    pan_.Active = true;
    pan_.StartScrollX = target->ScrollX();
    pan_.StartScrollY = target->ScrollY();
    pan_.StartX = base::CLng(X);
    pan_.StartY = base::CLng(Y);
}

bool Ramora::HandPanMove(int16_t Button, float X, float Y) {
    SuperNodes* region = pan_.Region.Get();
    if (!pan_.Active || (Button & 1) == 0 || !region)
        return false;
    SetMousePointer(container::vbDefault);
    const bool main = region == mainNodes_.get();
    const bool horizontal = region->ScrollVisibleX(), vertical = region->ScrollVisibleY();
    if (horizontal) {
        const double moved = (static_cast<double>(X) - pan_.StartX) * factorX_;
        const int32_t value =
            std::clamp(base::CLng(pan_.StartScrollX - moved), 0, std::max(0, region->ScrollMaxX()));
        region->SetScrollX(value);
        if (main && mainBars_.Pair)
            mainBars_.Pair->Value_NoRaiseScrollEvent(efsHorizontal, static_cast<float>(value));
    }
    if (vertical && rowHeight_ > 0) {
        const double moved = (static_cast<double>(Y) - pan_.StartY) / rowHeight_;
        const int32_t value =
            std::clamp(base::CLng(pan_.StartScrollY - moved), 0, std::max(0, region->ScrollMaxY()));
        region->SetScrollY(value);
        if (main && mainBars_.Pair)
            mainBars_.Pair->Value_NoRaiseScrollEvent(efsVertical, static_cast<float>(value));
    }
    if (horizontal || vertical)
        UserControl_Paint();
    return true;
}

void Ramora::EndHandPan() {
    SetMousePointer(container::vbDefault);
    pan_.Active = false;
    pan_.Region = StoreRef();
}

} // namespace tavorin
