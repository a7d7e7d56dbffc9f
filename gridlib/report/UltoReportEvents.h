// The events of the report page control, in their dispatch-id order (the
// first is 1). They live apart from the control because some share their
// names with the container's own events (MouseUp, MouseDown, DblClick): a host
// reaches them as report.Events().Name. X and Y of the mouse events are
// twips; the rectangle of CustomPaintBackGroundBK is pixels of the off-screen
// image whose device context is cHDC.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Event.h"
#include "platform/container/Variant.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

struct UltoReportEvents {
    using Str = std::u16string;
    container::Event<int32_t, int32_t> ActivePageSelected;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int32_t> EndHorzRulerDragging;
    container::Event<int32_t> EndVertRulerDragging;
    container::Event<int32_t, int32_t, Str, int32_t, int32_t, bool&> BeforeTextEditted;
    container::Event<int32_t, int32_t, Str, int32_t, int32_t, Str&, bool&> TextChange;
    container::Event<int16_t> DblClick;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintBackGroundBK;
    container::Event<HDC, int32_t, float, float, float, float, float, int32_t>
        PaintOutsideConnectionDataScource;
    container::Event<int32_t> BeforePaintEmptyPage;
    container::Event<int32_t> ShowWindowCenterPage;
    container::Event<int32_t, container::Variant, int32_t, int32_t> MouseHoverOnCell;
    container::Event<int32_t, int32_t, Str, int32_t, int32_t, int32_t, int32_t, bool&> ClearText;
};

} // namespace tavorin
