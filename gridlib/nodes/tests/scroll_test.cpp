// The store's region scroll bars: layout, hit-test codes, values from the
// thumb or a position (halves to even), the shared corner and painting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"

namespace tavorin::testing {
namespace {

// A vertical bar 17 x 200 at the origin, Max 50: arrows 0-18 and 182-200 and a
// track of 164 pixels, on which 50 rows at 6 pixels each leave the thumb at its
// 12-pixel minimum and (164 - 12) / 50 pixels a row.
class ScrollState : public ::testing::Test {
protected:
    void SetUp() override {
        s.Initialize(2, 1);
        s.SetVertScrollBarRectRight(17);
        s.SetVertScrollBarRectBottom(200);
        s.SetScrollMaxY(50);
        s.SetScrollY(20);
        s.DrawVertScrollBar(7, false, false);
    }
    std::shared_ptr<RecordingControl> control = RecordingControl::Create();
    SuperNodes& s = control->Main();
};

TEST_F(ScrollState, LaysOutAndPaintsThroughTheControl) {
    const ScrollBarState& bar = s.VertScrollBar();
    EXPECT_EQ(bar.FirstArrowRect.bottom, 18);
    EXPECT_EQ(s.VertScrollTrackBottom(), 182);
    EXPECT_EQ(s.VertScrollThumbLength(), 12);
    EXPECT_FLOAT_EQ(bar.PixelsPerUnit, 3.04f);
    EXPECT_EQ(s.VertScrollThumbTop(), 79); // 18 + 20 x 3.04
    EXPECT_EQ(s.VertScrollThumbBottom(), 91);
    EXPECT_EQ(s.GetVertScrollValueByThumb(), 20);
    EXPECT_THAT(control->Calls(), ::testing::Contains("DrawScrollBar(7,0,show)"));
    // Keeping the layout draws the old thumb although ScrollY changed.
    s.SetScrollY(40);
    s.DrawVertScrollBar(7, true, true);
    EXPECT_EQ(control->drawnBars.back().ThumbRect.top, 79);
    EXPECT_EQ(control->drawnBars.back().Value, 40.0f);
}

struct HitCase {
    const char* name;
    int16_t button;
    int32_t x, y;
    int32_t part;
};

const HitCase kHits[] = {
    {"RightOnThumb", 2, 8, 85, ScrollHitThumb},
    {"RightOnTrack", 2, 8, 170, ScrollHitBar},
    {"RightOnArrow", 2, 8, 5, ScrollHitBar},
    {"RightOutside", 2, 30, 100, ScrollHitNone},
    {"LeftFirstArrow", 1, 8, 5, ScrollHitFirstArrow},
    {"LeftThumb", 1, 8, 85, ScrollHitThumbPressed},
    {"LeftSecondArrow", 1, 8, 190, ScrollHitSecondArrow},
    {"LeftTrackBefore", 1, 8, 25, ScrollHitTrackBefore},
    {"LeftTrackAfter", 1, 8, 170, ScrollHitTrackAfter},
    {"LeftOutside", 1, 30, 100, ScrollHitNone},
};

class ScrollHit : public ScrollState, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ScrollHit, GivesThePartCode) {
    const HitCase& c = GetParam();
    EXPECT_EQ(s.HitTestVertScrollBar(c.button, c.x, c.y), c.part);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScrollHit, ::testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollState, TheCornerSquareHitsNothingAndSpouseIsShared) {
    s.HorzScrollBar().HaveSpouse = true;
    EXPECT_TRUE(s.ScrollBarsHaveSpouse());
    s.SetScrollBarsHaveSpouse(true);
    EXPECT_TRUE(s.VertScrollBar().HaveSpouse);
    s.DrawVertScrollBar(7, false, false);
    EXPECT_EQ(s.VertScrollBar().CornerRect.top, 183);
    EXPECT_EQ(s.HitTestVertScrollBar(1, 8, 190), ScrollHitNone);
    EXPECT_EQ(s.HitTestVertScrollBar(2, 8, 190), ScrollHitNone);
    EXPECT_EQ(s.VertScrollTrackBottom(), 165);
    s.SetScrollBarsHaveSpouse(false);
    EXPECT_FALSE(s.ScrollBarsHaveSpouse());
}

TEST_F(ScrollState, ValuesFromTheThumbRoundHalvesToEven) {
    ScrollBarState& bar = s.VertScrollBar();
    bar.PixelsPerUnit = 2;
    s.SetVertScrollThumbTop(18 + 5);
    EXPECT_EQ(s.GetVertScrollValueByThumb(), 2); // 2.5
    s.SetVertScrollThumbTop(18 + 7);
    EXPECT_EQ(s.GetVertScrollValueByThumb(), 4);     // 3.5
    EXPECT_EQ(s.GetVertScrollValueByPos(18 + 9), 4); // 4.5
    EXPECT_EQ(s.GetVertScrollValueByPos(10), -4);    // not clamped

    ScrollBarState& horz = s.HorzScrollBar();
    EXPECT_FLOAT_EQ(horz.SmallChange, 10.0f);
    s.SetHorzScrollBarRectRight(300);
    s.SetHorzScrollBarRectBottom(17);
    s.SetScrollMaxX(100);
    s.SetScrollX(30);
    s.DrawHorzScrollBar(7, false, false);
    // 100 pixels at 6 pixels per step of 10 take 60 of the 264-pixel track.
    EXPECT_EQ(s.HorzScrollThumbLength(), 204);
    EXPECT_EQ(s.HorzScrollThumbLeft(), 36);
    EXPECT_EQ(s.GetHorzScrollValueByThumb(), 30);
    EXPECT_EQ(s.GetHorzScrollValueByPos(s.HorzScrollThumbLeft()), 30);
    EXPECT_EQ(s.HitTestHorzScrollBar(1, 5, 8), ScrollHitFirstArrow);
}

TEST_F(ScrollState, ABarWithoutPixelsPerUnitKeepsItsValue) {
    // A track of 12 pixels or less leaves the thumb no room to move.
    s.SetVertScrollBarRectRight(17);
    s.SetVertScrollBarRectBottom(17 + 17 + 10);
    s.SetScrollMaxY(50);
    s.SetScrollY(7);
    s.DrawVertScrollBar(7, false, false);
    ASSERT_LE(s.VertScrollBar().PixelsPerUnit, 0.0f);
    EXPECT_EQ(s.GetVertScrollValueByThumb(), 7);
    EXPECT_EQ(s.GetVertScrollValueByPos(30), 7);

    s.SetHorzScrollBarRectRight(40);
    s.SetHorzScrollBarRectBottom(17);
    s.SetScrollMaxX(90);
    s.SetScrollX(12);
    s.DrawHorzScrollBar(7, false, false);
    ASSERT_LE(s.HorzScrollBar().PixelsPerUnit, 0.0f);
    EXPECT_EQ(s.GetHorzScrollValueByThumb(), 12);
    EXPECT_EQ(s.GetHorzScrollValueByPos(25), 12);
    s.HorzScrollBar().PixelsPerUnit = -0.5f; // a layout that went below 0
    EXPECT_EQ(s.GetHorzScrollValueByPos(25), 12);
}

} // namespace
} // namespace tavorin::testing
