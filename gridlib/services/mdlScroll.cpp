/*
 * Turns a scroll bar's bounds, range and value into button, track and thumb rectangles, maps a
 * pixel position back to a value, and paints the result through GDI. The layout has to run before
 * the other two: it fixes the pixels-per-unit scale that the mapping divides by and the rectangles
 * that the painters read. Painting goes from back to front, track, then buttons, then thumb, so
 * later layers lie over earlier ones. Colours are looked up from the theme traits and the
 * mdlThemeColor globals at paint time, so they do not depend on the layout. All results live in
 * the caller's record; painting writes nothing there but NoRoom.
 */
#include "gridlib/services/mdlScroll.h"

#include <array>

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/gdi/Color.h"

namespace tavorin::mdlScroll {

namespace {

using gdi::ThemeId;
using scrollpaint::ToPixel;

// The arrow offsets in DrawArrowGlyph rely on this length being even; an odd one would leave the
// two arrows of a pair no longer mirror images.
constexpr int32_t kButtonLength = 18;
// Odd, so that the odd-length rows of an arrow can be centred: the 9-pixel base leaves 4 pixels on
// each side.
constexpr int32_t kButtonWidth = 17;
constexpr int32_t kMinThumb = 12;
constexpr double kPixelsPerSmallChange = 6;

constexpr RECT kEmpty{};

// A button or thumb face: the outline colour and three gradients (the fill,
// then the two halves), each from its first colour to its second.
struct Face {
    int32_t pen;
    std::array<int32_t, 6> fills; // fill, first half, second half: start and end each
};

// Start and end colours are equal in all three gradients, so the face comes out flat and the
// dividing line between its halves cannot be seen.
Face Uniform(int32_t pen, int32_t fill) {
    return {pen, {fill, fill, fill, fill, fill, fill}};
}

// The six triples keep the order of Face::fills: start and end of the fill, of the first half,
// then of the second. RGB uses the low 24 bits, so its result fits a signed 32-bit integer without
// becoming negative.
Face Fixed(std::array<int, 3> pen, std::array<std::array<int, 3>, 6> fills) {
    Face f{static_cast<int32_t>(RGB(pen[0], pen[1], pen[2])), {}};
    for (std::size_t i = 0; i < fills.size(); ++i) {
        f.fills[i] = RGB(fills[i][0], fills[i][1], fills[i][2]);
    }
    return f;
}

// Picks the colours by theme in a fixed order of tests, where the first match wins and the last
// table serves every theme not matched before. A new theme with its own colours needs its test
// ahead of any broader one that also matches it.
Face ButtonFace(const gdi::ThemeTraits& t, bool pressed) {
    using mdlThemeColor::GlobalBorderColor;
    using mdlThemeColor::GlobalLightColor;
    if (t.Is(ThemeId::Blue) || t.Is(ThemeId::Win7)) {
        return pressed ? Fixed({120, 131, 145}, {{{245, 247, 248},
                                                  {242, 244, 245},
                                                  {230, 233, 236},
                                                  {226, 228, 230},
                                                  {195, 202, 210},
                                                  {215, 220, 225}}})
                       : Fixed({140, 151, 165}, {{{251, 253, 255},
                                                  {245, 249, 255},
                                                  {244, 249, 255},
                                                  {244, 249, 255},
                                                  {207, 225, 248},
                                                  {223, 236, 252}}});
    }
    // Palette themes derive the face from the global colours at each call, so it follows a palette
    // change. Pressing alters both the outline and the fill here.
    if (t.usesPalette) {
        return pressed ? Uniform(ScaleColor(GlobalBorderColor, 188), LightenColor(GlobalLightColor, 48))
                       : Uniform(GlobalBorderColor, LightenColor(GlobalLightColor, 68));
    }
    if (t.Is(ThemeId::Black)) {
        return pressed ? Fixed({38, 38, 38}, {{{185, 185, 185},
                                               {178, 178, 178},
                                               {109, 109, 109},
                                               {87, 87, 87},
                                               {66, 66, 66},
                                               {98, 98, 98}}})
                       : Fixed({58, 58, 58}, {{{190, 190, 190},
                                               {180, 180, 180},
                                               {139, 139, 139},
                                               {117, 117, 117},
                                               {95, 95, 95},
                                               {128, 128, 128}}});
    }
    return pressed ? Fixed({108, 118, 118}, {{{245, 247, 248},
                                              {242, 244, 245},
                                              {204, 214, 234},
                                              {198, 208, 228},
                                              {182, 192, 209},
                                              {193, 203, 223}}})
                   : Fixed({158, 168, 168}, {{{251, 253, 255},
                                              {245, 249, 255},
                                              {224, 234, 248},
                                              {218, 228, 240},
                                              {202, 212, 228},
                                              {213, 223, 238}}});
}

enum class ThumbLook { Normal, Hot, Pressed };

// Uses the same order of theme tests as ButtonFace, so both pick the same theme family. Within a
// family the three looks differ in outline as well as fill, which matters once Office2016 has
// levelled the fills.
Face ThumbFace(const gdi::ThemeTraits& t, ThumbLook look) {
    using mdlThemeColor::GlobalBorderColor;
    using mdlThemeColor::GlobalLightColor;
    if (t.Is(ThemeId::Blue) || t.Is(ThemeId::Win7)) {
        switch (look) {
        case ThumbLook::Normal:
            return Fixed({117, 131, 169}, {{{233, 234, 234},
                                            {237, 240, 245},
                                            {224, 233, 242},
                                            {224, 236, 246},
                                            {203, 227, 236},
                                            {181, 213, 230}}});
        case ThumbLook::Hot:
            return Fixed({80, 130, 196}, {{{237, 238, 240},
                                           {237, 240, 245},
                                           {196, 216, 241},
                                           {214, 230, 251},
                                           {170, 203, 246},
                                           {211, 228, 250}}});
        case ThumbLook::Pressed:
            return Fixed({43, 93, 158}, {{{237, 238, 240},
                                          {237, 240, 245},
                                          {197, 214, 236},
                                          {185, 212, 248},
                                          {116, 216, 240},
                                          {181, 209, 247}}});
        }
    }
    if (t.usesPalette) {
        switch (look) {
        case ThumbLook::Normal:
            return Uniform(LightenColor(GlobalBorderColor, 30), GlobalLightColor);
        case ThumbLook::Hot:
            return Uniform(GlobalBorderColor, ScaleColor(GlobalLightColor, 248));
        case ThumbLook::Pressed:
            return Uniform(ScaleColor(GlobalBorderColor, 238), ScaleColor(GlobalLightColor, 238));
        }
    }
    if (t.Is(ThemeId::Black)) {
        switch (look) {
        case ThumbLook::Normal:
            return Fixed({38, 38, 38}, {{{120, 120, 120},
                                         {110, 110, 110},
                                         {118, 118, 118},
                                         {130, 130, 130},
                                         {107, 107, 107},
                                         {85, 85, 85}}});
        case ThumbLook::Hot:
            return Fixed({28, 28, 28}, {{{130, 130, 130},
                                         {120, 120, 120},
                                         {108, 108, 108},
                                         {126, 126, 126},
                                         {74, 74, 74},
                                         {96, 96, 96}}});
        case ThumbLook::Pressed:
            return Fixed({18, 18, 18}, {{{130, 130, 130},
                                         {120, 120, 120},
                                         {98, 98, 98},
                                         {116, 116, 116},
                                         {38, 38, 38},
                                         {58, 58, 58}}});
        }
    }
    switch (look) {
    case ThumbLook::Normal:
        return Fixed({158, 168, 168}, {{{233, 234, 234},
                                        {237, 240, 245},
                                        {214, 216, 225},
                                        {231, 238, 243},
                                        {208, 210, 222},
                                        {210, 220, 229}}});
    case ThumbLook::Hot:
        return Fixed({108, 118, 118}, {{{237, 238, 240},
                                        {237, 240, 245},
                                        {206, 216, 220},
                                        {211, 221, 228},
                                        {166, 167, 193},
                                        {206, 206, 206}}});
    case ThumbLook::Pressed:
        // Leaves the switch for the return below, so that control cannot run off the end of the
        // function without a result.
        break;
    }
    return Fixed({78, 88, 88}, {{{237, 238, 240},
                                 {237, 240, 245},
                                 {186, 196, 226},
                                 {201, 211, 233},
                                 {146, 157, 198},
                                 {196, 206, 211}}});
}

// With the Office 2016 style every gradient colour of a face is that grey.
Face Office2016(Face f) {
    if (mdlThemeColor::Office2016Style) {
        // The outline colour stays as it was. With the fills equal in all looks, it is the one
        // thing left in a face that can show a hot or pressed state.
        f.fills.fill(mdlThemeColor::Office2016GrayColor);
    }
    return f;
}

enum class Outline { Square, Rounded };

// The face: its outline, then the fill and the two halves. The gradients run
// across the bar: left to right on a vertical bar, top to bottom on a
// horizontal one; `horizontalMidShift` moves a horizontal bar's dividing line.
void DrawFace(HDC dc, const RECT& r, const Face& f, bool vertical, Outline outline,
              double horizontalMidShift) {
    if (outline == Outline::Rounded) {
        scrollpaint::OutlineRound(dc, r, 2, 2, f.pen);
    } else {
        scrollpaint::Outline(dc, r, f.pen);
    }
    // The GDI mode names the direction in which the colour changes, not the direction of the bar,
    // so a vertical bar takes the H mode.
    const ULONG mode = vertical ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V;
    // This fill is inset by 1 to spare the outline, and the halves below are inset by 2. They
    // cover its middle, so the first gradient stays visible just as a one-pixel frame inside the
    // outline; drawing it after the halves would hide them.
    mdlFunction::GradientFillRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, f.fills[0],
                                  f.fills[1], mode);
    if (vertical) {
        // Both halves use the same m, as the far edge of one and the near edge of the other, so
        // they meet without a gap or an overlap.
        const int32_t m = ToPixel((r.left + r.right) / 2.0);
        mdlFunction::GradientFillRect(dc, r.left + 2, r.top + 2, m, r.bottom - 2, f.fills[2], f.fills[3],
                                      mode);
        mdlFunction::GradientFillRect(dc, m, r.top + 2, r.right - 2, r.bottom - 2, f.fills[4], f.fills[5],
                                      mode);
    } else {
        const int32_t m = ToPixel((r.top + r.bottom) / 2.0 + horizontalMidShift);
        mdlFunction::GradientFillRect(dc, r.left + 2, r.top + 2, r.right - 2, m, f.fills[2], f.fills[3],
                                      mode);
        mdlFunction::GradientFillRect(dc, r.left + 2, m, r.right - 2, r.bottom - 2, f.fills[4], f.fills[5],
                                      mode);
    }
}

// --- glyphs ------------------------------------------------------------------------------

enum class Arrow { Up, Down, Left, Right };

using GlyphColours = std::array<int32_t, 5>; // C1 (tip) .. C5 (base)

// Outside the deep blue themes the colours darken from tip to base. The last entry doubles as the
// colour of the bar in DrawJumpGlyph, so it has to remain the base colour.
GlyphColours GlyphColoursOf(const gdi::ThemeTraits& t) {
    if (t.deepBlue) {
        const int32_t b = mdlThemeColor::GlobalBorderColor;
        return {b, b, b, b, b};
    }
    return {RGB(80, 96, 136), RGB(69, 83, 119), RGB(58, 71, 103), RGB(47, 58, 86), RGB(36, 45, 69)};
}

// Row k (0 the tip) of an arrow is 2k + 1 pixels long, centred on the axis.
void DrawArrowGlyph(HDC dc, Arrow arrow, int32_t cx, int32_t cy, const GlyphColours& c) {
    // The tip sits at -4 for Up and Left but at +3 for Down and Right because an 18-pixel button
    // has its true middle between two pixels. With the button at 0 .. 18 the centre is 9: Up fills
    // rows 5 to 9 and Down rows 12 to 8, which leaves 5 free pixels beyond each tip.
    for (int32_t k = 0; k < 5; ++k) {
        for (int32_t i = -k; i <= k; ++i) {
            switch (arrow) {
            case Arrow::Up:
                scrollpaint::Pixel(dc, cx + i, cy - 4 + k, c[k]);
                break;
            case Arrow::Down:
                scrollpaint::Pixel(dc, cx + i, cy + 3 - k, c[k]);
                break;
            case Arrow::Left:
                scrollpaint::Pixel(dc, cx - 4 + k, cy + i, c[k]);
                break;
            case Arrow::Right:
                scrollpaint::Pixel(dc, cx + 3 - k, cy + i, c[k]);
                break;
            }
        }
    }
}

// The arrows of a jump button: a bar of two base-coloured rows (or columns)
// beyond the tip, the arrow moved 2 pixels away from it.
void DrawJumpGlyph(HDC dc, Arrow arrow, int32_t cx, int32_t cy, const GlyphColours& c) {
    const int32_t base = c[4];
    switch (arrow) {
    case Arrow::Up:
        // The shift comes first, so the bar's offsets count from the moved centre, and the same
        // moved centre goes to DrawArrowGlyph at the end. For a button at 0 .. 18 the centre goes
        // from 9 to 11, the bar takes rows 5 and 6, and the arrow rows 7 to 11. The bar is 9
        // pixels long, like the arrow's base.
        cy += 2;
        for (int32_t x = cx - 4; x <= cx + 4; ++x) {
            scrollpaint::Pixel(dc, x, cy - 6, base);
            scrollpaint::Pixel(dc, x, cy - 5, base);
        }
        break;
    case Arrow::Down:
        cy -= 2;
        for (int32_t x = cx - 4; x <= cx + 4; ++x) {
            scrollpaint::Pixel(dc, x, cy + 5, base);
            scrollpaint::Pixel(dc, x, cy + 6, base);
        }
        break;
    case Arrow::Left:
        cx += 2;
        for (int32_t y = cy - 4; y <= cy + 4; ++y) {
            scrollpaint::Pixel(dc, cx - 6, y, base);
            scrollpaint::Pixel(dc, cx - 5, y, base);
        }
        break;
    case Arrow::Right:
        cx -= 2;
        for (int32_t y = cy - 4; y <= cy + 4; ++y) {
            scrollpaint::Pixel(dc, cx + 5, y, base);
            scrollpaint::Pixel(dc, cx + 6, y, base);
        }
        break;
    }
    DrawArrowGlyph(dc, arrow, cx, cy, c);
}

// The leading coordinate of a rectangle along the bar and its far one.
int32_t Lead(const ScrollBarState& s, const RECT& r) {
    return s.Vertical ? r.top : r.left;
}
// As rectangles exclude their far edge, this coordinate is the first pixel after the rectangle.
// For the first arrow that is where the track begins.
int32_t Far(const ScrollBarState& s, const RECT& r) {
    return s.Vertical ? r.bottom : r.right;
}

// Reverses the layout's step from value to position: distance from the end of the first arrow,
// divided by the scale.
float ValueAt(const ScrollBarState& s, int32_t leadingEdge) {
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // scales. The scale is zero when the track is exactly 12 pixels long and negative when it is
    // shorter, see CalcThumbLength; dividing by it would give no usable value.
    if (!(s.PixelsPerUnit > 0)) {
        return s.Value;
    }
    return static_cast<float>(
        ToPixel(static_cast<double>(leadingEdge - Far(s, s.FirstArrowRect)) / s.PixelsPerUnit));
}

} // namespace

// --- layout ----------------------------------------------------------------------------

void CalcThumbLength(ScrollBarState& s, int32_t n) {
    // Divides by SmallChange, and further down by Max, so neither may be zero.
    // RecalcScrollBarLayout raises both to at least 1 before it calls this; a direct caller has to
    // see to it.
    s.PixelsPerUnit = static_cast<float>(kPixelsPerSmallChange / s.SmallChange);
    // The thumb gets what is left after the travel for Max units. With a track of 300, SmallChange
    // 1 and Max 20 the scale is 6, the travel 120 and the thumb 180.
    s.ThumbLength = ToPixel(n - static_cast<double>(s.PixelsPerUnit) * s.Max);
    // When the range is too long for the fixed scale, the thumb stays at the minimum and the scale
    // shrinks to fit. With a track of 300 and Max 100 the first result is 300 - 600 = -300, so the
    // thumb becomes 12 and the scale 288 / 100 = 2.88. Either way Max times the scale plus the
    // thumb fills the track, up to rounding.
    if (s.ThumbLength < kMinThumb) {
        s.ThumbLength = kMinThumb;
        s.PixelsPerUnit = static_cast<float>((n - kMinThumb) / static_cast<double>(s.Max));
    }
}

// Works in coordinates along and across the bar, and turns them into x and y in one place, so both
// directions share the arithmetic. The steps build on each other: buttons, corner, range limits,
// scale and thumb length, thumb position, and last the track parts, which need the thumb's edges.
void RecalcScrollBarLayout(ScrollBarState& s) {
    const RECT& b = s.Bounds;
    const int32_t S = s.Thickness;
    // Negative when the bar is thinner than a button; the buttons then stick out on both sides of
    // the bounds.
    const int32_t c = ToPixel((S - kButtonWidth) / 2.0);
    // Along the bar: the start and end of the bounds; across it the button column.
    const int32_t lo = s.Vertical ? b.top : b.left;
    const int32_t hi = s.Vertical ? b.bottom : b.right;
    const int32_t across = (s.Vertical ? b.left : b.top) + c;
    auto span = [&](int32_t from, int32_t to) {
        return s.Vertical ? RECT{across, from, across + kButtonWidth, to}
                          : RECT{from, across, to, across + kButtonWidth};
    };

    // n is the track length handed to CalcThumbLength, a the first track pixel and e the pixel
    // after the last. For a bar at 0 .. 300 without jump buttons they are 264, 18 and 282; with
    // jump buttons 228, 36 and 264.
    int32_t n = 0;
    int32_t a = 0;
    int32_t e = 0;
    if (s.ShowMinMaxArrow) {
        s.MinButtonRect = span(lo, lo + kButtonLength);
        s.FirstArrowRect = span(lo + kButtonLength, lo + 2 * kButtonLength);
        s.SecondArrowRect = span(hi - 2 * kButtonLength, hi - kButtonLength);
        s.MaxButtonRect = span(hi - kButtonLength, hi);
        n = hi - lo - 4 * kButtonLength;
        a = lo + 2 * kButtonLength;
        e = hi - 2 * kButtonLength;
    } else {
        s.MinButtonRect = kEmpty;
        s.MaxButtonRect = kEmpty;
        s.FirstArrowRect = span(lo, lo + kButtonLength);
        s.SecondArrowRect = span(hi - kButtonLength, hi);
        n = hi - lo - 2 * kButtonLength;
        a = lo + kButtonLength;
        e = hi - kButtonLength;
    }
    if (s.HaveSpouse) {
        // The horizontal corner is one pixel taller than the bar, the vertical
        // one exactly as wide.
        s.CornerRect = s.Vertical ? RECT{b.left, b.bottom - S, b.left + S, b.bottom}
                                  : RECT{b.right - S, b.top, b.right, b.top + S + 1};
        auto moveBack = [&](RECT& r) {
            // A hidden jump button must stay the empty rectangle at the origin; moving it would
            // leave it with stray coordinates.
            if (r.IsEmpty()) {
                return;
            }
            r = s.Vertical ? r.Offset(0, -S) : r.Offset(-S, 0);
        };
        moveBack(s.SecondArrowRect);
        moveBack(s.MaxButtonRect);
        // The arrows moved back by S, but the length drops by one more, so the real gap between
        // the arrows is one pixel longer than n. The value e is not moved at all; the clamp on the
        // thumb position below makes up for both.
        n -= S + 1;
    } else {
        s.CornerRect = kEmpty;
    }

    // Has to come before CalcThumbLength, which divides by both numbers, and before Value is
    // compared with Max.
    if (s.Max < 1) {
        s.Max = 1;
    }
    if (s.SmallChange < 1) {
        s.SmallChange = 1;
    }
    CalcThumbLength(s, n);

    // At Max the thumb is set from the far end, so that it touches the second arrow whatever the
    // rounding. For a bar at 0 .. 300 with a 17-pixel corner, Max 20 and SmallChange 1, the track
    // length is 246 and the thumb 126. Then p starts as 282 - 126 = 156 and is cut to 265 - 126 =
    // 139, where the scale alone would give 138.
    int32_t p =
        s.Value == s.Max ? e - s.ThumbLength : ToPixel(a + static_cast<double>(s.Value) * s.PixelsPerUnit);
    // Read from the second arrow after it was moved back, so the limit takes the corner into
    // account where e does not.
    const int32_t lastStart = Lead(s, s.SecondArrowRect) - s.ThumbLength;
    if (p < a) {
        p = a;
    } else if (p > lastStart) {
        p = lastStart;
    }
    s.ThumbRect = span(p, p + s.ThumbLength);

    // The track parts span the whole thickness and one pixel more.
    if (s.Vertical) {
        // The parts join the arrows and the thumb without a gap, so one can have no length, as the
        // part before the thumb does at Value 0.
        s.TrackBeforeRect = {b.left, s.FirstArrowRect.bottom, b.left + S + 1, s.ThumbRect.top};
        s.TrackAfterRect = {b.left, s.ThumbRect.bottom, b.left + S + 1, s.SecondArrowRect.top};
    } else {
        s.TrackBeforeRect = {s.FirstArrowRect.right, b.top, s.ThumbRect.left, b.top + S + 1};
        s.TrackAfterRect = {s.ThumbRect.right, b.top, s.SecondArrowRect.left, b.top + S + 1};
    }
}

// Reads the rectangle and not Value, so an owner that moves ThumbRect gets the new value. When a
// unit is less than a pixel the way back is coarse: with a track of 264 and Max 1000 the scale is
// 0.252, so Value 10 lands 3 pixels in and reads back as 12. The extra pixel beside a corner can
// even give a result above Max.
float GetValueByThumb(const ScrollBarState& s) {
    return ValueAt(s, Lead(s, s.ThumbRect));
}

// Expects the place of the thumb's leading edge, so an owner dragging the thumb has to subtract
// the point where it was grabbed. Positions before the track give negative values: at scale 6, x =
// 6 with the arrow ending at 18 gives -2.
float GetValueByPos(const ScrollBarState& s, int32_t x, int32_t y) {
    return ValueAt(s, s.Vertical ? y : x);
}

// --- painting ------------------------------------------------------------------------------

void DrawScrollBar(HDC dc, ScrollBarState& s, bool idleLook, bool hideThumb) {
    // The track fills the whole bounds, so it has to be painted first or it would wipe out the
    // buttons and the thumb.
    DrawTrack(dc, s, idleLook);
    DrawArrowButtons(dc, s, false, idleLook);
    if (s.ShowMinMaxArrow) {
        DrawArrowButtons(dc, s, true, idleLook);
    }
    // Set even when the thumb is hidden, so the flag is current after every call. A thumb that
    // fills the gap exactly counts as no room too, as it could not move.
    s.NoRoom = Lead(s, s.SecondArrowRect) - Far(s, s.FirstArrowRect) <= s.ThumbLength;
    if (!hideThumb && !s.NoRoom) {
        DrawThumb(dc, s, idleLook);
    }
}

void DrawTrack(HDC dc, const ScrollBarState& s, bool idleLook) {
    using mdlThemeColor::GlobalBackColor;
    const gdi::ThemeTraits& t = scrollpaint::Theme();
    // This pen also colours the corner's outline and, in some themes, the base of its fill at the
    // end.
    int32_t pen = RGB(235, 237, 239);
    if (t.deepBlue) {
        pen = mdlThemeColor::GlobalBorderColor;
    } else if (t.Is(ThemeId::Black)) {
        pen = RGB(60, 60, 60);
    } else if (t.Is(ThemeId::GlossGreen)) {
        pen = LightenColor(GlobalBackColor, 68);
    } else if (t.Is(ThemeId::Luxury)) {
        pen = LightenColor(GlobalBackColor, 118);
    }

    // Three colour stops: the first part of the track runs from f[0] to f[1] and the second from
    // f[1] to f[2], so the two join in the same colour.
    std::array<int32_t, 3> f{RGB(252, 252, 252), RGB(238, 238, 238), RGB(240, 240, 240)};
    // The style is tested before the themes and so overrides their track colours, though not the
    // pen chosen above.
    if (mdlThemeColor::Office2016Style) {
        const int32_t grey = mdlThemeColor::Office2016GrayColor;
        f.fill(t.Is(ThemeId::Black) ? LightenColor(grey, 68) : grey);
    } else if (t.deepBlue) {
        f.fill(LightenColor(GlobalBackColor, 68));
    } else if (t.usesPalette) { // LEAD and SKY are taken above
        f.fill(LightenColor(GlobalBackColor, 18));
    } else if (t.Is(ThemeId::Black)) {
        f.fill(RGB(118, 118, 118));
    }

    const RECT& b = s.Bounds;
    scrollpaint::Outline(dc, b, pen);
    if (s.Vertical) {
        // The dividing line lies 2 pixels before the middle: for a bar at 100 .. 118 it is 109 - 2
        // = 107.
        const int32_t m = ToPixel((b.left + b.right) / 2.0 - 2);
        mdlFunction::GradientFillRect(dc, b.left + 1, b.top + 1, m, b.bottom - 1, f[0], f[1],
                                      GRADIENT_FILL_RECT_H);
        mdlFunction::GradientFillRect(dc, m, b.top + 1, b.right - 1, b.bottom - 1, f[1], f[2],
                                      GRADIENT_FILL_RECT_H);
    } else {
        const int32_t m = ToPixel((b.top + b.bottom) / 2.0 - 2);
        mdlFunction::GradientFillRect(dc, b.left + 1, b.top + 1, b.right - 1, m, f[0], f[1],
                                      GRADIENT_FILL_RECT_V);
        mdlFunction::GradientFillRect(dc, b.left + 1, m, b.right - 1, b.bottom - 1, f[1], f[2],
                                      GRADIENT_FILL_RECT_V);
    }

    if (!idleLook && (s.HitPart == ScrollHitTrackBefore || s.HitPart == ScrollHitTrackAfter)) {
        const RECT& k = s.HitPart == ScrollHitTrackBefore ? s.TrackBeforeRect : s.TrackAfterRect;
        // Derived from the stops chosen above, so the pressed part follows each theme and style
        // without a colour table of its own.
        const int32_t d0 = ScaleColor(f[0], 218);
        const int32_t d1 = ScaleColor(f[1], 218);
        const int32_t d2 = ScaleColor(f[2], 218);
        if (s.Vertical) {
            const int32_t m = ToPixel((k.left + k.right) / 2.0 - 2);
            mdlFunction::GradientFillRect(dc, k.left + 1, k.top, m, k.bottom, d0, d1, GRADIENT_FILL_RECT_H);
            mdlFunction::GradientFillRect(dc, m, k.top, k.right - 1, k.bottom, d1, d2, GRADIENT_FILL_RECT_H);
        } else {
            const int32_t m = ToPixel((k.top + k.bottom) / 2.0 - 2);
            const int32_t left = s.HitPart == ScrollHitTrackBefore ? k.left - 1 : k.left;
            mdlFunction::GradientFillRect(dc, left, k.top + 1, k.right, m, d0, d1, GRADIENT_FILL_RECT_V);
            mdlFunction::GradientFillRect(dc, k.left, m, k.right, k.bottom - 1, d1, d2, GRADIENT_FILL_RECT_V);
        }
    }

    // The corner lies within the bounds that the track has just filled, so it has to be painted
    // after it.
    if (s.HaveSpouse) {
        // ZARAR's corner is the light themes' lightened pen colour, next to its
        // tracks' colour all but the same.
        const bool paletteCorner = (t.usesPalette && !t.Is(ThemeId::Zarar));
        scrollpaint::Box(dc, s.CornerRect, pen, paletteCorner ? f[0] : LightenColor(pen, 168));
    }
}

void DrawArrowButtons(HDC dc, const ScrollBarState& s, bool minMaxPair, bool idleLook) {
    const gdi::ThemeTraits& t = scrollpaint::Theme();
    const GlyphColours glyph = GlyphColoursOf(t);
    // Refers to the rectangles in the caller's record without copying them, so a Button must not
    // outlive that record.
    struct Button {
        const RECT& rect;
        int32_t pressedCode;
        Arrow arrow;
    };
    const std::array<Button, 2> buttons{Button{minMaxPair ? s.MinButtonRect : s.FirstArrowRect,
                                               minMaxPair ? ScrollHitMinButton : ScrollHitFirstArrow,
                                               s.Vertical ? Arrow::Up : Arrow::Left},
                                        Button{minMaxPair ? s.MaxButtonRect : s.SecondArrowRect,
                                               minMaxPair ? ScrollHitMaxButton : ScrollHitSecondArrow,
                                               s.Vertical ? Arrow::Down : Arrow::Right}};
    for (const Button& button : buttons) {
        const RECT& r = button.rect;
        // Any hit part, even the thumb, gives both buttons a face, and the one whose code matches
        // gets the pressed look. On an idle bar the glyphs stand directly on the track.
        if (!idleLook && s.HitPart != ScrollHitNone) {
            const Face face = Office2016(ButtonFace(t, s.HitPart == button.pressedCode));
            DrawFace(dc, r, face, s.Vertical, Outline::Square, 0);
        }
        // Centres by integer division, the fraction dropped toward zero.
        const int32_t cx = (r.left + r.right) / 2;
        const int32_t cy = (r.top + r.bottom) / 2;
        if (minMaxPair) {
            DrawJumpGlyph(dc, button.arrow, cx, cy, glyph);
        } else {
            DrawArrowGlyph(dc, button.arrow, cx, cy, glyph);
        }
    }
}

// Draws ThumbRect without looking at NoRoom; DrawScrollBar makes that test before calling.
void DrawThumb(HDC dc, const ScrollBarState& s, bool idleLook) {
    ThumbLook look = ThumbLook::Normal;
    if (!idleLook && s.HitPart == ScrollHitThumb) {
        look = ThumbLook::Hot;
    } else if (!idleLook && s.HitPart == ScrollHitThumbPressed) {
        look = ThumbLook::Pressed;
    }
    const Face face = Office2016(ThumbFace(scrollpaint::Theme(), look));
    // The shift of -1 has an effect on a horizontal bar alone; DrawFace ignores it for a vertical
    // one.
    DrawFace(dc, s.ThumbRect, face, s.Vertical, Outline::Rounded, -1);
}

} // namespace tavorin::mdlScroll
