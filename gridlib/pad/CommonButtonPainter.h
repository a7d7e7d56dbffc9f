// The painter of one command button, shared by the two hosts of a
// CommonButtons collection: the pad frame (UltoPad) and the button bar
// (SuperBar). The host computes the button's pixel rectangle and hands in its
// hot and pressed buttons, its scale and its background event; the bar's
// own rules (its icon box with switches, cut captions, group separators,
// pop-down marks and selection lines) are chosen with `bar`.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "gridlib/pad/CommonButtons.h"
#include "gridlib/services/SuperToolTips.h"
#include "platform/base/ScreenUnits.h"
#include "gridlib/services/mdlFunction.h"
#include "platform/container/UserControl.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

struct CommonButtonPaintHost {
    double fx = base::PixelsPerTwip(base::Axis::X),
           fy = base::PixelsPerTwip(base::Axis::Y); // pixels per twip
    int32_t hot = 0, pressed = 0;
    bool bar = false;
    // The pad frame's base of the background of buttons with a selection arrow.
    int32_t activeBorderColor = 0;
    // The host's CustomPaintCommonButtonBackGround: (dc, index, hot, pressed, l, t, r, b, success).
    std::function<void(HDC&, int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool&)> background;
};

// Paints button i of `buttons` in the rectangle r (pixels of dc).
void PaintCommonButton(HDC dc, CommonButtons& buttons, int32_t i, const RECT& r,
                       const CommonButtonPaintHost& host);

// A button caption (or icon text) centred in rect in the font and colour the
// caller selected: one line with a path ellipsis when only one line of a
// two-character text fits, else word-wrapped, cut to the lines that fit and
// centred vertically.
void DrawButtonCaptionText(HDC dc, std::u16string_view text, RECT rect);

// The design-time look of both hosts: an outer ring in a light border colour
// and an inner ring in the border colour, without their corner pixels; the
// inner ring's corners in a light grey.
void DrawDesignFrame(HDC dc, const RECT& rc);

} // namespace tavorin
