// The region scroll bars the control paints for its stores, and the
// auto-repeat step of such a bar held pressed.
#include <algorithm>

#include "gridlib/services/mdlScroll.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

void Ramora::DrawScrollBar(uint64_t hDC, ScrollBarState& bar, int32_t flag, bool hideThumb) {
    // Flag 0 draws the part named by the bar's hit part in its pressed or hot look.
    mdlScroll::DrawScrollBar(HDC(hDC), bar, flag != 0, hideThumb);
}

void Ramora::AutoScrollStep() {
    SuperNodes* region = autoRepeat_.Region.Get();
    if (!region || autoRepeat_.Code < 1 || autoRepeat_.Code > 8) {
        autoRepeat_.Stepped = true;
        return;
    }
    // The step of each direction code: rows for 1 to 4, pixels for 5 to 8.
    static constexpr int32_t steps[] = {0, -1, 1, -3, 3, -10, 10, -30, 30};
    const bool vertical = autoRepeat_.Code <= 4;
    const bool backwards = autoRepeat_.Code % 2 == 1;
    int32_t value = (vertical ? region->ScrollY() : region->ScrollX()) + steps[autoRepeat_.Code];
    value = backwards ? std::max(value, autoRepeat_.Limit) : std::min(value, autoRepeat_.Limit);
    const int32_t max = vertical ? region->ScrollMaxY() : region->ScrollMaxX();
    if (value > max)
        value = max;
    else if (value < 0)
        value = 0;
    if (vertical) {
        region->SetScrollY(value);
        ScrollVert(region, value);
    } else {
        region->SetScrollX(value);
        if (props_.SimplifiedSubNodesMode != 0)
            simplified_.ScrollX = value;
        ScrollHorz(region, value);
    }
    Refresh();
    autoRepeat_.Stepped = true;
}

} // namespace tavorin
