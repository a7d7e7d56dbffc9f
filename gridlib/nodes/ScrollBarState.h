// ScrollBarState of the node store: the record of one library-drawn scroll
// bar (mdlScroll, where the layout and the painters live) and the store's hit
// test of it.
//
// A store keeps two of these (vertical and horizontal) for the control that
// places and paints its regions' bars; the layout is the library's one bar
// geometry, so a region's bar looks and moves as the control's own bars do.
#pragma once

#include <cstdint>

#include "gridlib/services/mdlScroll.h"

namespace tavorin {

// The part under (x, y), the corner square giving none: with the left button
// (1) arrows, thumb pressed and track parts; with any other button the thumb
// (hovered) or the bar.
int32_t HitTestScrollBar(const ScrollBarState& bar, int16_t button, int32_t x, int32_t y);

} // namespace tavorin
