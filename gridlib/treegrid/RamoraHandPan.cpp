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
            panRegion_ = mainNodes_->Ref();
            allowed = true;
        }
    } else if (col < -1 || node < -1) {
        if (mainNodes_) {
            panRegion_ = mainNodes_->Ref();
            allowed = true;
        }
    } else {
        panRegion_ = region.Ref();
        allowed = !region.MultiSelected();
    }
    SuperNodes* target = panRegion_.Get();
    if (!allowed || !target || !(target->ScrollVisibleX() || target->ScrollVisibleY()))
        return;
    bool cancel = false;
    Events().BeforeHandMoveControl(cancel);
    if (cancel)
        return;
    // The host's handler may have dropped the region.
    target = panRegion_.Get();
    if (!target)
        return;
    handPanning_ = true;
    panStartScrollX_ = target->ScrollX();
    panStartScrollY_ = target->ScrollY();
    panStartX_ = base::CLng(X);
    panStartY_ = base::CLng(Y);
}

bool Ramora::HandPanMove(int16_t Button, float X, float Y) {
    SuperNodes* region = panRegion_.Get();
    if (!handPanning_ || (Button & 1) == 0 || !region)
        return false;
    SetMousePointer(container::vbDefault);
    const bool main = region == mainNodes_.get();
    const bool horizontal = region->ScrollVisibleX(), vertical = region->ScrollVisibleY();
    if (horizontal) {
        const double moved = (static_cast<double>(X) - panStartX_) * factorX_;
        const int32_t value =
            std::clamp(base::CLng(panStartScrollX_ - moved), 0, std::max(0, region->ScrollMaxX()));
        region->SetScrollX(value);
        if (main && mainScrollBars_)
            mainScrollBars_->Value_NoRaiseScrollEvent(efsHorizontal, static_cast<float>(value));
    }
    if (vertical && rowHeight_ > 0) {
        const double moved = (static_cast<double>(Y) - panStartY_) / rowHeight_;
        const int32_t value =
            std::clamp(base::CLng(panStartScrollY_ - moved), 0, std::max(0, region->ScrollMaxY()));
        region->SetScrollY(value);
        if (main && mainScrollBars_)
            mainScrollBars_->Value_NoRaiseScrollEvent(efsVertical, static_cast<float>(value));
    }
    if (horizontal || vertical)
        UserControl_Paint();
    return true;
}

void Ramora::EndHandPan() {
    SetMousePointer(container::vbDefault);
    handPanning_ = false;
    panRegion_ = StoreRef();
}

} // namespace tavorin
