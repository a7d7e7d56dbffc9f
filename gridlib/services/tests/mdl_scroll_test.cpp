// The bar geometry (layout, thumb length, values from a position) and the
// painters: what they draw, in which order and in which theme colours.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlScroll.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/tests/ScrollBarTestSupport.h"
#include "platform/gdi/Recording.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

// Gives a bar that is not laid out yet: its rectangles, ThumbLength and PixelsPerUnit are of no
// use until RecalcScrollBarLayout has run on it.
ScrollBarState Bar(bool vertical, int32_t length, float max, float value, float smallChange = 1) {
    ScrollBarState s;
    s.Vertical = vertical;
    s.Bounds = vertical ? RECT{0, 0, 17, length} : RECT{0, 0, length, 17};
    s.Max = max;
    s.Value = value;
    s.SmallChange = smallChange;
    return s;
}

struct LayoutCase {
    const char* name;
    bool vertical;
    int32_t length;
    int32_t thickness;
    bool minMax;
    bool spouse;
    float max, value, smallChange;
    int32_t thumbLength;
    int32_t thumbStart;  // along the bar
    float pixelsPerUnit; // 0: not checked
};

// Each arrow takes 18 pixels, and each of the Max / SmallChange steps takes 6; the thumb gets the
// rest of the track, but at least 12. With SmallChange 2 there are 5 steps, so the thumb is 164 -
// 30 = 134 and a unit is 30 / 10 = 3 pixels. With a large Max the thumb stays at 12 and the scale
// shrinks instead.
const LayoutCase kLayouts[] = {
    // 200 pixels leave 164 of track; ten steps of 6 pixels take 60 of them.
    {"TheExample", false, 200, 17, false, false, 10, 5, 1, 104, 48, 6},
    {"ValueZeroSitsAtTheFirstArrow", false, 200, 17, false, false, 10, 0, 1, 104, 18, 6},
    {"BigSmallChangeMeansFewerPixels", false, 200, 17, false, false, 10, 5, 2, 134, 33, 3},
    {"LargeMaxGivesTheMinimumThumb", false, 200, 17, false, false, 10000000, 0, 1, 12, 18, 152.0f / 10000000},
    {"LargeMaxVertical", true, 300, 17, false, false, 1000, 500, 1, 12, 18 + 126, 252.0f / 1000},
    {"ValueAtMaxIsFlushWithTheSecondArrow", false, 200, 17, false, false, 1000, 1000, 1, 12, 182 - 12, 0},
    {"ValueAtMaxWithSpouseClearsTheMovedArrow", false, 200, 17, false, true, 1000, 1000, 1, 12, 165 - 12, 0},
    {"ValueAboveMaxIsKeptBeforeTheSecondArrow", false, 200, 17, false, false, 10, 50, 1, 104, 182 - 104, 0},
    {"NegativeValueIsKeptAfterTheFirstArrow", true, 200, 17, false, false, 10, -3, 1, 104, 18, 0},
    {"MinMaxButtonsShortenTheTrackBy72", true, 200, 17, true, false, 10, 0, 1, 128 - 60, 36, 6},
    {"SpouseShortensTheTrackByThicknessAndOne", false, 200, 17, false, true, 10, 0, 1, 146 - 60, 18, 6},
    {"MaxAndSmallChangeBelowOneCountAsOne", false, 200, 17, false, false, 0, 0, 0.5f, 164 - 6, 18, 6},
};

// The plain TEST(Layout, ...) cases further down share this name without using the fixture. They
// do not clash, because the parameterised suite is registered as Bars/Layout.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

// A value outside 0 to Max does not push the thumb off the track. With a spouse and the value at
// Max, the scale alone would end at 18 + 134 = 152, but the row wants 165 - 12 = 153: the thumb
// sits against the arrow, not a pixel before it.
TEST_P(Layout, PlacesTheThumb) {
    const LayoutCase& c = GetParam();
    ScrollBarState s = Bar(c.vertical, c.length, c.max, c.value, c.smallChange);
    s.Thickness = c.thickness;
    s.ShowMinMaxArrow = c.minMax;
    s.HaveSpouse = c.spouse;
    mdlScroll::RecalcScrollBarLayout(s);
    EXPECT_EQ(s.ThumbLength, c.thumbLength);
    EXPECT_EQ(c.vertical ? s.ThumbRect.top : s.ThumbRect.left, c.thumbStart);
    EXPECT_EQ(c.vertical ? s.ThumbRect.Height() : s.ThumbRect.Width(), c.thumbLength);
    if (c.pixelsPerUnit != 0) {
        EXPECT_FLOAT_EQ(s.PixelsPerUnit, c.pixelsPerUnit);
    }
    // The layout raises these two in the state itself, so Max can serve as a divisor even when 0
    // was passed in.
    EXPECT_GE(s.Max, 1.0f);
    EXPECT_GE(s.SmallChange, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Bars, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Read from the far end, the corner takes 21 pixels (289 to 310), then each button 18, down to
// 253. Across the bar the buttons keep 17 pixels, while track and corner reach 72, one past the
// bar's edge at 71. With value 0 the thumb follows the first arrow directly, so TrackBeforeRect
// has no width.
TEST(Layout, EveryRectangleOfAHorizontalBarWithJumpButtonsAndSpouse) {
    ScrollBarState s = Bar(false, 300, 10, 0);
    s.Bounds = {10, 50, 310, 71}; // 21 thick: the buttons are centred 2 pixels down
    s.Thickness = 21;
    s.ShowMinMaxArrow = true;
    s.HaveSpouse = true;
    mdlScroll::RecalcScrollBarLayout(s);
    EXPECT_EQ(s.MinButtonRect, (RECT{10, 52, 28, 69}));
    EXPECT_EQ(s.FirstArrowRect, (RECT{28, 52, 46, 69}));
    EXPECT_EQ(s.SecondArrowRect, (RECT{253, 52, 271, 69}));
    EXPECT_EQ(s.MaxButtonRect, (RECT{271, 52, 289, 69}));
    EXPECT_EQ(s.CornerRect, (RECT{289, 50, 310, 72}));
    // 300 - 72 - 22 = 206 pixels of track, 60 of them for the range.
    EXPECT_EQ(s.ThumbLength, 146);
    EXPECT_EQ(s.ThumbRect, (RECT{46, 52, 192, 69}));
    EXPECT_EQ(s.TrackBeforeRect, (RECT{46, 50, 46, 72}));
    EXPECT_EQ(s.TrackAfterRect, (RECT{192, 50, 253, 72}));
}

// The corner of a vertical bar gets no extra pixel, although its track still reaches 18 on a bar
// 17 wide.
TEST(Layout, AVerticalBarWithSpouseKeepsItsCornerExactlyAsWide) {
    ScrollBarState s = Bar(true, 200, 10, 5);
    s.HaveSpouse = true;
    mdlScroll::RecalcScrollBarLayout(s);
    EXPECT_EQ(s.CornerRect, (RECT{0, 183, 17, 200}));
    EXPECT_EQ(s.SecondArrowRect, (RECT{0, 165, 17, 183}));
    EXPECT_EQ(s.TrackAfterRect.right, 18);
    EXPECT_TRUE(s.MinButtonRect.IsEmpty());
    // Laying out the same state again has to clear the corner, or the rectangle from the first
    // layout would remain in it.
    s.HaveSpouse = false;
    mdlScroll::RecalcScrollBarLayout(s);
    EXPECT_TRUE(s.CornerRect.IsEmpty());
}

// A position is measured from the end of the first arrow, at 18, and divided by PixelsPerUnit: the
// thumb at 48 gives 30 / 6 = 5. Positions off the track give values such as -9 or 241, so the
// caller must clamp them. The 999 is the coordinate across the bar, which does not count.
TEST(Values, FromTheThumbAndFromAPositionRoundHalvesToEvenAndAreNotClamped) {
    ScrollBarState s = Bar(false, 200, 10, 5);
    mdlScroll::RecalcScrollBarLayout(s);
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByThumb(s), 5);
    // Set by hand after the layout to get halves easily: (23 - 18) / 2 = 2.5 goes to 2 and (25 -
    // 18) / 2 = 3.5 goes to 4.
    s.PixelsPerUnit = 2;
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 18 + 5, 999), 2); // 2.5
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 18 + 7, 999), 4); // 3.5
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 0, 999), -9);
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 500, 999), 241);

    ScrollBarState v = Bar(true, 200, 10, 5);
    mdlScroll::RecalcScrollBarLayout(v);
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(v, 999, 18 + 12), 2);
}

TEST(Values, ABarWithoutPixelsPerUnitAnswersItsValue) {
    // 17 + 10 + 17: a 10-pixel track is shorter than the 12-pixel thumb.
    ScrollBarState s = Bar(false, 46, 50, 7);
    mdlScroll::RecalcScrollBarLayout(s);
    // (10 - 12) / 50 is negative, and dividing by it would make values run backwards along the
    // bar. Such a bar keeps its value whatever the position.
    ASSERT_LT(s.PixelsPerUnit, 0.0f);
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByThumb(s), 7);
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 30, 0), 7);
    s.PixelsPerUnit = 0;
    EXPECT_FLOAT_EQ(mdlScroll::GetValueByPos(s, 30, 0), 7);
}

// --- painting ---------------------------------------------------------------------------------

std::vector<gdi::Record> Recorded(ScrollBarState s, bool idleLook, bool hideThumb) {
    // The recording is held by a shared pointer, so it can still be read once the device context
    // is deleted. The state comes in by value, so the caller's bar stays as it was whatever
    // drawing does.
    auto recording = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(recording);
    mdlScroll::DrawScrollBar(dc, s, idleLook, hideThumb);
    DeleteDC(dc);
    return recording->Records();
}

int Count(const std::vector<gdi::Record>& records, gdi::RecordOp op) {
    int n = 0;
    for (const gdi::Record& r : records) {
        n += r.op == op ? 1 : 0;
    }
    return n;
}

ScrollBarState LaidOut(bool vertical, int32_t length, int32_t hitPart) {
    ScrollBarState s = Bar(vertical, length, 10, 5);
    s.HitPart = hitPart;
    mdlScroll::RecalcScrollBarLayout(s);
    return s;
}

// The order matters because later drawing covers earlier drawing: a track painted after the thumb
// would hide it. The 25 pixels of an arrow are a triangle of 1 + 3 + 5 + 7 + 9.
TEST(Painting, TrackThenArrowGlyphsThenTheThumb) {
    ThemeScope theme(u"");
    const std::vector<gdi::Record> r = Recorded(LaidOut(false, 200, ScrollHitNone), false, false);
    // The next checks index the first records, so a shorter list must end the test here.
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0].op, gdi::RecordOp::Rectangle);
    EXPECT_EQ(r[0].rect, (RECT{0, 0, 200, 17}));
    EXPECT_EQ(r[1].op, gdi::RecordOp::GradientFill);
    EXPECT_EQ(r[2].op, gdi::RecordOp::GradientFill);
    // Idle: no button face, only the two arrows' 25 pixels each.
    EXPECT_EQ(Count(r, gdi::RecordOp::Rectangle), 1);
    EXPECT_EQ(Count(r, gdi::RecordOp::SetPixel), 50);
    const auto thumb = std::find_if(r.begin(), r.end(),
                                    [](const gdi::Record& x) { return x.op == gdi::RecordOp::RoundRect; });
    ASSERT_NE(thumb, r.end());
    EXPECT_EQ(thumb->rect, (RECT{48, 0, 152, 17}));
    EXPECT_EQ(r.end() - thumb, 4); // the outline and its three gradients come last
}

// One rectangle is the track; the other four are the faces of two arrows and two jump buttons. A
// jump glyph takes 43 pixels against an arrow's 25.
TEST(Painting, FacesShowOnceTheMouseIsOnTheBarAndTheJumpButtonsAddTheirGlyphs) {
    ThemeScope theme(u"");
    ScrollBarState s = Bar(true, 200, 10, 5);
    s.ShowMinMaxArrow = true;
    s.HitPart = ScrollHitBar;
    mdlScroll::RecalcScrollBarLayout(s);
    const std::vector<gdi::Record> r = Recorded(s, false, false);
    EXPECT_EQ(Count(r, gdi::RecordOp::Rectangle), 1 + 4);
    EXPECT_EQ(Count(r, gdi::RecordOp::SetPixel), 2 * 25 + 2 * 43);
    // The idle look draws as if nothing were under the mouse.
    EXPECT_EQ(Count(Recorded(s, true, false), gdi::RecordOp::Rectangle), 1);
}

TEST(Painting, APressedTrackPartIsPaintedAgainDarker) {
    ThemeScope theme(u"");
    // The count to compare with comes from a bar that has the mouse on it, because the button
    // faces bring gradients of their own. Only then is the difference of 2 due to the pressed part
    // alone.
    const int plain =
        Count(Recorded(LaidOut(false, 200, ScrollHitBar), false, false), gdi::RecordOp::GradientFill);
    const std::vector<gdi::Record> r = Recorded(LaidOut(false, 200, ScrollHitTrackAfter), false, false);
    EXPECT_EQ(Count(r, gdi::RecordOp::GradientFill), plain + 2);
    // The idle look leaves it (and the button faces) out.
    EXPECT_EQ(
        Count(Recorded(LaidOut(false, 200, ScrollHitTrackAfter), true, false), gdi::RecordOp::GradientFill),
        Count(Recorded(LaidOut(false, 200, ScrollHitNone), false, false), gdi::RecordOp::GradientFill));
}

TEST(Painting, NoRoomOrHideThumbLeaveTheThumbOut) {
    ThemeScope theme(u"");
    ScrollBarState tight = Bar(false, 46, 10, 0);
    mdlScroll::RecalcScrollBarLayout(tight);
    // Recorded would draw a copy. Here the test's own state is drawn, because NoRoom is read from
    // it afterwards.
    auto recording = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(recording);
    mdlScroll::DrawScrollBar(dc, tight, false, false);
    DeleteDC(dc);
    EXPECT_TRUE(tight.NoRoom);
    EXPECT_EQ(Count(recording->Records(), gdi::RecordOp::RoundRect), 0);
    EXPECT_EQ(Count(recording->Records(), gdi::RecordOp::SetPixel), 50); // the arrows still are

    EXPECT_EQ(Count(Recorded(LaidOut(false, 200, ScrollHitBar), false, true), gdi::RecordOp::RoundRect), 0);
}

// The unnamed namespace keeps this type apart from the struct of the same name in the colour
// arithmetic tests. Without it, two different definitions in one program would break the
// one-definition rule.
struct ColourCase {
    const char* name;
    const char16_t* theme;
    int32_t hitPart;
    int x, y;
    COLORREF colour;
};

// A horizontal bar 200 x 17, Max 10 and Value 5: the thumb spans 48 .. 152.
const ColourCase kColours[] = {
    {"TrackPenDefault", u"", ScrollHitNone, 199, 0, RGB(235, 237, 239)},
    {"TrackPenLead", u"lead", ScrollHitNone, 199, 0, RGB(13, 16, 36)},
    {"TrackPenBlack", u"BLACK", ScrollHitNone, 199, 0, RGB(60, 60, 60)},
    {"ArrowTipDefault", u"", ScrollHitNone, 5, 8, RGB(80, 96, 136)},
    {"ArrowBaseDefault", u"", ScrollHitNone, 9, 12, RGB(36, 45, 69)},
    {"ArrowGlyphSky", u"SKY", ScrollHitNone, 5, 8, RGB(13, 15, 53)},
    {"ThumbNormalDefault", u"", ScrollHitNone, 100, 0, RGB(158, 168, 168)},
    {"ThumbHotBlue", u"Blue", ScrollHitThumb, 100, 0, RGB(80, 130, 196)},
    {"ThumbPressedBlack", u"BLACK", ScrollHitThumbPressed, 100, 0, RGB(18, 18, 18)},
    {"ArrowHotFaceDefault", u"", ScrollHitBar, 0, 8, RGB(158, 168, 168)},
    {"ArrowPressedFaceDefault", u"", ScrollHitFirstArrow, 0, 8, RGB(108, 118, 118)},
    {"ArrowPressedFaceWin7", u"WIN7", ScrollHitSecondArrow, 199, 8, RGB(120, 131, 145)},
};

class Colours : public ::testing::TestWithParam<ColourCase> {};

// Each row samples a single pixel: column 199 in row 0 is the track's outline, (5, 8) an arrow's
// tip and (100, 0) the thumb's upper edge. The row with the name in small letters shows that its
// case does not matter.
TEST_P(Colours, FollowTheTheme) {
    const ColourCase& c = GetParam();
    ThemeScope theme(c.theme);
    Surface surface(200, 17);
    ScrollBarState s = LaidOut(false, 200, c.hitPart);
    mdlScroll::DrawScrollBar(surface.Dc(), s, false, false);
    EXPECT_EQ(testsupport::ColorText(surface.At(c.x, c.y)), testsupport::ColorText(c.colour));
}

INSTANTIATE_TEST_SUITE_P(Themes, Colours, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.name); });

// Both samples lie in one column of the thumb, row 8 inside it and row 0 on its outline, so a grey
// fill that also covered the edge would fail.
TEST(Painting, Office2016FillsFacesWithItsGreyAndKeepsTheirOutline) {
    ThemeScope theme(u"", true);
    Surface surface(200, 17);
    ScrollBarState s = LaidOut(false, 200, ScrollHitThumb);
    mdlScroll::DrawScrollBar(surface.Dc(), s, false, false);
    EXPECT_EQ(surface.At(100, 8), static_cast<COLORREF>(mdlThemeColor::Office2016GrayColor));
    EXPECT_EQ(surface.At(100, 0), RGB(108, 118, 118));
}

// The surface is 18 high for a 17-pixel bar because the corner reaches one pixel lower; (183, 17)
// is the bottom-left pixel of its outline.
TEST(Painting, TheCornerOfAPairIsFilledAndOutlined) {
    ThemeScope theme(u"");
    Surface surface(200, 18);
    ScrollBarState s = Bar(false, 200, 10, 5);
    s.HaveSpouse = true;
    mdlScroll::RecalcScrollBarLayout(s);
    mdlScroll::DrawScrollBar(surface.Dc(), s, false, false);
    EXPECT_EQ(surface.At(183, 17), RGB(235, 237, 239));
    // The pen colour lightened by 168 inside.
    EXPECT_EQ(surface.At(190, 8), static_cast<COLORREF>(LightenColor(RGB(235, 237, 239), 168)));
}

} // namespace
} // namespace tavorin::testing
