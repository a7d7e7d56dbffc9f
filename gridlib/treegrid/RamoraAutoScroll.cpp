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

// Codes 1, 2, 5 and 6 belong to the arrows. Their limit is an end of the scroll range, so it never
// has to be recomputed from the pointer.
bool IsTrackCode(int32_t code) {
    return code == 3 || code == 4 || code == 7 || code == 8;
}

} // namespace

// Takes the pointer in device pixels. For codes 4 and 8 the thumb length is taken off first: with
// the pointer at 200 and a thumb of 40 the value is asked for position 160, so the far end of the
// thumb, not its near end, is matched to the pointer.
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
    autoRepeat_.Stepped = false;
    if (vertical)
        region.SetVertScrollBarHitPart(part);
    else
        region.SetHorzScrollBarHitPart(part);
    // Vertical codes run from 1 to 4 and horizontal ones from 5 to 8, so part 4 becomes 3 on a
    // vertical bar and 7 on a horizontal one.
    const int16_t code = static_cast<int16_t>(part - 1 + (vertical ? 0 : 4));
    const bool arrow = part <= 3;
    autoRepeat_.Interval = arrow ? ArrowInterval : TrackInterval;
    autoRepeat_.Code = code;
    if (code == 1 || code == 5)
        autoRepeat_.Limit = 0;
    else if (code == 2)
        autoRepeat_.Limit = region.ScrollMaxY();
    else if (code == 6)
        autoRepeat_.Limit = region.ScrollMaxX();
    else
        autoRepeat_.Limit = AutoRepeatLimitAt(region, code, base::CLng(static_cast<double>(X) * factorX_),
                                              base::CLng(static_cast<double>(Y) * factorY_));
    autoRepeat_.Region = region.Ref();
    // The step takes no arguments, so the code, limit and region have to be stored before it.
    if (arrow)
        AutoScrollStep();
    StartAutoScrollTimer();
}

void Ramora::UpdateAutoRepeatLimit(float X, float Y) {
    SuperNodes* region = autoRepeat_.Region.Get();
    if (!region || !IsTrackCode(autoRepeat_.Code))
        return;
    autoRepeat_.Limit =
        AutoRepeatLimitAt(*region, autoRepeat_.Code, base::CLng(static_cast<double>(X) * factorX_),
                          base::CLng(static_cast<double>(Y) * factorY_));
}

void Ramora::FinalAutoScrollStep() {
    SuperNodes* region = autoRepeat_.Region.Get();
    if (!region || autoRepeat_.Code < 1 || autoRepeat_.Code > 8)
        return;
    // Indexed by the code, which the check above holds within 1 to 8, so entry 0 is never used
    // here. Code 3 at scroll position 2 gives 2 - 3 = -1, which the clamp raises to 0.
    static constexpr int32_t steps[] = {0, -1, 1, -3, 3, -10, 10, -30, 30};
    const bool vertical = autoRepeat_.Code <= 4;
    const int32_t max = vertical ? region->ScrollMaxY() : region->ScrollMaxX();
    // A negative maximum is lifted to 0 because std::clamp is undefined when its upper bound lies
    // below the lower one.
    const int32_t value = std::clamp(
        (vertical ? region->ScrollY() : region->ScrollX()) + steps[autoRepeat_.Code], 0, std::max(max, 0));
    if (vertical) {
        region->SetVertScrollBarHitPart(1);
        region->SetScrollY(value);
        ScrollVert(region, value);
    } else {
        region->SetHorzScrollBarHitPart(1);
        region->SetScrollX(value);
        if (props_.SimplifiedSubNodesMode != 0)
            simplified_.ScrollX = value;
        ScrollHorz(region, value);
    }
    Refresh();
}

// Returns whether a repeat was pending. The final step must come first, since it reads the region
// and the code that the following lines drop.
bool Ramora::EndAutoRepeat() {
    if (autoRepeat_.Code == 0)
        return false;
    if (!autoRepeat_.Stepped)
        FinalAutoScrollStep();
    StopAutoScrollTimer();
    autoRepeat_.Code = 0;
    return true;
}

void Ramora::StartAutoScrollTimer() {
    if (autoRepeat_.TimerId != 0)
        mdlTimer::StopTimer(hWnd(), autoRepeat_.TimerId);
    autoRepeat_.TimerId = mdlTimer::StartRamoraTimer(hWnd(), 1, static_cast<UINT>(autoRepeat_.Interval));
}

void Ramora::StopAutoScrollTimer() {
    if (autoRepeat_.TimerId != 0)
        mdlTimer::StopTimer(hWnd(), autoRepeat_.TimerId);
    autoRepeat_.TimerId = 0;
    // The code is not cleared here, so a later EndAutoRepeat still returns true, but this flag
    // keeps it from adding a final step.
    autoRepeat_.Stepped = true;
    if (autoRepeat_.Region.Get()) {
        autoRepeat_.Region = StoreRef();
        Refresh();
    }
}

} // namespace tavorin
