// mdlScroll: the geometry and painting of one library-drawn scroll bar.
//
// The grid library draws its scroll bars itself. Everything about one bar that
// needs no window lives here: the plain record ScrollBarState (bounds, range,
// value and every laid-out rectangle), the layout that turns bounds, Max, Value
// and SmallChange into rectangles, the two conversions from a pixel position
// back to a value, and the painters that draw a bar into any DC in the colours
// of the library theme (mdlThemeColor). The module keeps no state.
//
// Two kinds of owner use it: the scroll-bar window SuperScrollBar keeps one
// record and paints it into its window; every node store keeps two for the
// small bars of nested regions, which the tree-grid paints into its surface.
// An owner sets the bounds and range, calls RecalcScrollBarLayout, reads the
// rectangles for its hit tests, stores the part under the mouse in HitPart and
// calls DrawScrollBar. The painters read the rectangles as laid out and never
// lay out again.
//
// The fixed numbers: arrow and jump buttons are 18 pixels long and 17 across,
// centred across the bar; the thumb is never shorter than 12 pixels; one unit
// of SmallChange is worth 6 pixels of track until the minimum thumb takes over.
// Values taken to the nearest integer go to the even neighbour at a half.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace tavorin {

// The part pressed or under the mouse; it chooses the look of every part.
enum ScrollBarHitPart : int32_t {
    ScrollHitNone = 0,         // the bar is idle
    ScrollHitBar = 1,          // the mouse is over the bar, not over the thumb
    ScrollHitFirstArrow = 2,   // the up or left arrow is pressed
    ScrollHitSecondArrow = 3,  // the down or right arrow is pressed
    ScrollHitTrackBefore = 4,  // the track before the thumb is pressed
    ScrollHitTrackAfter = 5,   // the track after the thumb is pressed
    ScrollHitThumb = 6,        // the mouse is over the thumb
    ScrollHitThumbPressed = 7, // the thumb is being dragged
    ScrollHitMinButton = 8,    // the jump-to-start button is pressed (bar windows only)
    ScrollHitMaxButton = 9     // the jump-to-end button is pressed (bar windows only)
};

// One bar, copied by value. Pixels in the owner's drawing space; rectangles
// exclude their right and bottom edges.
struct ScrollBarState {
    int32_t Thickness = 17;
    // Insets the window owner applies when it computes Bounds; the layout does
    // not read them.
    int32_t OffsetX1 = 0, OffsetY1 = 0, OffsetX2 = 0, OffsetY2 = 0;
    RECT Bounds{};
    bool Vertical = false;
    // The layout raises Max and SmallChange below 1 to 1 and stores them back.
    float Max = 0;
    float Value = 0;
    float SmallChange = 1;
    // Pixels of track per unit of value, computed by the layout.
    float PixelsPerUnit = 0;
    RECT FirstArrowRect{};  // up or left
    RECT SecondArrowRect{}; // down or right
    RECT TrackBeforeRect{};
    RECT TrackAfterRect{};
    int32_t ThumbLength = 0;
    RECT ThumbRect{};
    // Set by the painter when the thumb does not fit between the arrows.
    bool NoRoom = false;
    // The square kept free at the far end where the two bars of a pair meet;
    // empty without HaveSpouse.
    RECT CornerRect{};
    // Two more buttons, at both ends, that jump to the start and the end.
    bool ShowMinMaxArrow = false;
    RECT MinButtonRect{};
    RECT MaxButtonRect{};
    bool HaveSpouse = false;
    // Held for the window owner; nothing here reads it.
    bool RefuseMouseWheelMsg = false;
    int32_t HitPart = ScrollHitNone;
};

namespace mdlScroll {

// Lays the bar out from Bounds, Thickness, Vertical, ShowMinMaxArrow,
// HaveSpouse, Max, Value and SmallChange: every rectangle, ThumbLength and
// PixelsPerUnit. A Value outside 0 .. Max is not rejected; the thumb is kept
// between the arrows.
void RecalcScrollBarLayout(ScrollBarState& state);
// ThumbLength and PixelsPerUnit for a track of `trackLength` pixels.
void CalcThumbLength(ScrollBarState& state, int32_t trackLength);
// The value the present ThumbRect stands for, to the nearest integer; not
// clamped. A bar whose layout left no pixels per unit (a track too short for
// its thumb) answers its present Value.
float GetValueByThumb(const ScrollBarState& state);
// The value at which the thumb's leading edge would stand at x (horizontal)
// or y (vertical); otherwise as GetValueByThumb.
float GetValueByPos(const ScrollBarState& state, int32_t x, int32_t y);

// Paints the whole bar: track, arrows, jump buttons when shown, and the thumb
// unless `hideThumb` or it has no room (NoRoom is set here). `idleLook` draws
// the bar as if HitPart were 0.
void DrawScrollBar(HDC dc, ScrollBarState& state, bool idleLook, bool hideThumb);
// The track, the pressed track part and the corner square.
void DrawTrack(HDC dc, const ScrollBarState& state, bool idleLook);
// Two buttons: the arrows (`minMaxPair` false) or the jump buttons.
void DrawArrowButtons(HDC dc, const ScrollBarState& state, bool minMaxPair, bool idleLook);
void DrawThumb(HDC dc, const ScrollBarState& state, bool idleLook);

} // namespace mdlScroll
} // namespace tavorin
