// The auto-repeat of a region's own scroll bar held pressed: the start from
// the pressed part (direction code, limit, interval, the immediate step of an
// arrow), the limit that follows the pointer on a track press, the final step
// of a release before the first tick, and the window timer (id 1 on the
// control's window) that calls AutoScrollStep on every tick.
#include <algorithm>
#include "platform/base/Numbers.h"

#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

namespace {

constexpr int32_t ArrowInterval = 100; // ms
constexpr int32_t TrackInterval = 30;

bool IsTrackCode(int32_t code) {
    return code == 3 || code == 4 || code == 7 || code == 8;
}

} // namespace

int32_t Ramora::AutoRepeatLimitAt(SuperNodes& region, int32_t code, int32_t px, int32_t py) const {
    switch (code) {
    case 3:
        return region.GetVertScrollValueByPos(py);
    case 4:
        return region.GetVertScrollValueByPos(py - region.VertScrollThumbLength());
    case 7:
        return region.GetHorzScrollValueByPos(px);
    case 8:
        return region.GetHorzScrollValueByPos(px - region.HorzScrollThumbLength());
    default:
        return 0;
    }
}

void Ramora::StartAutoRepeat(SuperNodes& region, bool vertical, int32_t part, float X, float Y) {
    if (part < 2 || part > 5)
        return;
    autoRepeatStepped_ = false;
    if (vertical)
        region.SetVertScrollBarHitPart(part);
    else
        region.SetHorzScrollBarHitPart(part);
    const int16_t code = static_cast<int16_t>(part - 1 + (vertical ? 0 : 4));
    const bool arrow = part <= 3;
    autoRepeatInterval_ = arrow ? ArrowInterval : TrackInterval;
    autoRepeatCode_ = code;
    if (code == 1 || code == 5)
        autoRepeatLimit_ = 0;
    else if (code == 2)
        autoRepeatLimit_ = region.ScrollMaxY();
    else if (code == 6)
        autoRepeatLimit_ = region.ScrollMaxX();
    else
        autoRepeatLimit_ = AutoRepeatLimitAt(region, code, base::CLng(static_cast<double>(X) * factorX_),
                                             base::CLng(static_cast<double>(Y) * factorY_));
    scrollBarRegion_ = region.Ref();
    if (arrow)
        AutoScrollStep();
    StartAutoScrollTimer();
}

void Ramora::UpdateAutoRepeatLimit(float X, float Y) {
    SuperNodes* region = scrollBarRegion_.Get();
    if (!region || !IsTrackCode(autoRepeatCode_))
        return;
    autoRepeatLimit_ = AutoRepeatLimitAt(*region, autoRepeatCode_,
                                         base::CLng(static_cast<double>(X) * factorX_),
                                         base::CLng(static_cast<double>(Y) * factorY_));
}

void Ramora::FinalAutoScrollStep() {
    SuperNodes* region = scrollBarRegion_.Get();
    if (!region || autoRepeatCode_ < 1 || autoRepeatCode_ > 8)
        return;
    static constexpr int32_t steps[] = {0, -1, 1, -3, 3, -10, 10, -30, 30};
    const bool vertical = autoRepeatCode_ <= 4;
    const int32_t max = vertical ? region->ScrollMaxY() : region->ScrollMaxX();
    const int32_t value =
        std::clamp((vertical ? region->ScrollY() : region->ScrollX()) + steps[autoRepeatCode_], 0, std::max(max, 0));
    if (vertical) {
        region->SetVertScrollBarHitPart(1);
        region->SetScrollY(value);
        ScrollVert(region, value);
    } else {
        region->SetHorzScrollBarHitPart(1);
        region->SetScrollX(value);
        if (props_.SimplifiedSubNodesMode != 0)
            simplifiedSubNodesScrollX_ = value;
        ScrollHorz(region, value);
    }
    Refresh();
}

bool Ramora::EndAutoRepeat() {
    if (autoRepeatCode_ == 0)
        return false;
    if (!autoRepeatStepped_)
        FinalAutoScrollStep();
    StopAutoScrollTimer();
    autoRepeatCode_ = 0;
    return true;
}

void Ramora::StartAutoScrollTimer() {
    if (autoRepeatTimerId_ != 0)
        mdlTimer::StopTimer(hWnd(), autoRepeatTimerId_);
    autoRepeatTimerId_ = mdlTimer::StartRamoraTimer(hWnd(), 1, static_cast<UINT>(autoRepeatInterval_));
}

void Ramora::StopAutoScrollTimer() {
    if (autoRepeatTimerId_ != 0)
        mdlTimer::StopTimer(hWnd(), autoRepeatTimerId_);
    autoRepeatTimerId_ = 0;
    autoRepeatStepped_ = true;
    if (scrollBarRegion_.Get()) {
        scrollBarRegion_ = StoreRef();
        Refresh();
    }
}

} // namespace tavorin
