// ScrollBarState: one library-drawn scroll bar of a node store, its layout
// and its hit test.
//
// A store keeps two of these (vertical and horizontal) for the control that
// places and paints its regions' bars. The layout puts 18-pixel arrow buttons
// at both ends, the corner square at the far end when the bar meets the other
// bar (HaveSpouse), and a thumb that shrinks by one pixel per scroll unit down
// to MinThumbLength, sliding over the track between the arrows. Painting
// belongs to the control (GridControlLink::DrawScrollBar). Pixels throughout.
#pragma once

#include <cstdint>

namespace tavorin {

struct ScrollRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const ScrollRect&) const = default;
};

enum ScrollBarHitPart : int32_t {
    ScrollHitNone = 0,
    ScrollHitBar = 1,
    ScrollHitFirstArrow = 2,
    ScrollHitSecondArrow = 3,
    ScrollHitTrackBefore = 4,
    ScrollHitTrackAfter = 5,
    ScrollHitThumb = 6,
    ScrollHitThumbPressed = 7
};

struct ScrollBarState {
    static constexpr int32_t ArrowLength = 18;
    static constexpr int32_t MinThumbLength = 8;

    int32_t Thickness = 17;
    ScrollRect Bounds;
    bool Vertical = false;
    float Max = 0;
    float Value = 0;
    float SmallChange = 1;
    float PixelsPerUnit = 0;
    ScrollRect FirstArrow;
    ScrollRect SecondArrow;
    ScrollRect TrackBefore;
    ScrollRect TrackAfter;
    int32_t ThumbLength = 0;
    ScrollRect Thumb;
    bool NoRoom = false;
    ScrollRect CornerSquare;
    bool HaveSpouse = false;
    int32_t HitPart = ScrollHitNone;
};

// Lays the bar out from its bounds, vertical flag, Max and Value.
void RecalcScrollBarLayout(ScrollBarState& bar);
// The part under (x, y): with the left button (1) arrows, thumb pressed and
// track parts; with any other button the thumb (hovered) or the bar.
int32_t HitTestScrollBar(const ScrollBarState& bar, int16_t button, int32_t x, int32_t y);

} // namespace tavorin
