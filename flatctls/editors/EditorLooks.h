// What the editors and their small buttons share in looks and sizes: the
// rounding of their geometry, which themes draw dark, the glyph colour of the
// small buttons per state, the frame colours of a small button and the
// smallest size a control keeps.
#pragma once

#include <cstdint>

#include "flatctls/drawing/mdlDeclare.h"
#include "platform/container/UserControl.h"

namespace quensel::editors {

// To the nearest whole number, halves to even.
int32_t Round(double value);

// BLACK, LEAD and SKY, compared without regard to case.
bool DarkTheme();

// The colour of a small button's arrow or points: the theme's text colour on
// dark themes; on light ones the border colour scaled to 218 hot (-1), 188
// normal (0), 138 pressed (any other state).
int32_t GlyphColour(int16_t state);

using FrameColours = mdlDeclare::BorderColours;
// The outer and inner line colours of a small button's frame, from the
// theme's border colour; the inner line unlightened when `darkBorder` (not on
// GLOSSGREEN and LUXURY).
FrameColours ButtonFrameColours(bool darkBorder);

// Enlarges the control to at least `minWidth` × `minHeight` twips.
void KeepMinimumSize(container::UserControl& control, double minWidth, double minHeight);

} // namespace quensel::editors
