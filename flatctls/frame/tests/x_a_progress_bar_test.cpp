// The two progress bars on a fake form: the Max / Value invariants (a value
// above a later-lowered maximum stays), the caption strings for one and two
// bars, the mean colours where two bars overlap, an empty bar for Max 0, and
// the bag.
#include <gtest/gtest.h>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xAProgressBar.h"

namespace quensel::testing {
namespace {

// Drives both progress bars through the setters they share and checks the numbers they keep, the
// caption they compose and the pixels they paint. A value is cut against the maximum in force when
// it is set, so the order of SetMax and SetValue matters throughout. What is set before ShowHost
// appears in the first paint; later changes are followed by RedrawProgress and a pump before
// pixels are read.
class Progress : public Hosted {
protected:
    // Both bar types get the same 200 × 24 pixels, so one percent is two pixels wide and the
    // expected ends can be worked out by hand.
    template <class Bar>
    Bar& Add(std::u16string_view name = u"prgLoad", const container::PropertyBag* bag = nullptr) {
        return host->Controls().Add<Bar>(name, {300, 300, 200 * 15, 24 * 15}, bag);
    }
    COLORREF Px(container::Control& c, int x, int y) { return headless.PixelAt(c.hWnd(), x, y); }
};

TEST_F(Progress, MaximumsStayAboveZeroAndValuesAreCutOnlyWhenSet) {
    xAProgressBar& p = Add<xAProgressBar>();
    EXPECT_EQ(p.Max(), 100);
    EXPECT_EQ(p.Value(), 100);
    for (int32_t bad : {0, -5}) {
        p.SetMax(bad);
        p.SetMax2(bad);
        EXPECT_EQ(p.Max(), 1) << bad;
        EXPECT_EQ(p.Max2(), 1) << bad;
    }
    // The loop left the maximum at 1; without raising it first, 150 would be cut to 1 instead of
    // 100.
    p.SetMax(100);
    p.SetValue(150);
    EXPECT_EQ(p.Value(), 100);
    p.SetValue(-7);
    EXPECT_EQ(p.Value(), -7) << "no lower bound";
    p.SetValue(100);
    // Only SetValue cuts, so 100 of 50 stays, which gives the 200% caption below and a bar twice
    // as long as its frame.
    p.SetMax(50);
    EXPECT_EQ(p.Value(), 100) << "lowering the maximum leaves the value";
    xProgressbarCaptionStyleContant style = xCaptionPercent;
    p.SetCaptionStyle(style);
    EXPECT_EQ(p.CaptionText(), u"200%");
    ShowHost();
    // Near the right end the test asks only for clearly more green than red, not for one exact
    // colour.
    const COLORREF edge = Px(p, 197, 16);
    EXPECT_GT(GetGValue(edge), GetRValue(edge) + 100) << "the green bar runs on past the right edge";
    EXPECT_EQ(Text(Px(p, 40, 1)), Rgb(205, 255, 205)) << "the bar's light top";
}

TEST_F(Progress, CaptionStringsForOneAndTwoBars) {
    ThinProgressBar& p = Add<ThinProgressBar>();
    struct Case {
        int32_t style;
        bool two;
        int32_t value, max, value2, max2;
        std::u16string caption;
    };
    // The second pair is set in the one-bar rows too, but their captions ignore it. Style 7 reads
    // like style 2.
    const Case cases[] = {
        {1, false, 45, 100, 0, 1, u"45%"},
        {2, false, 45, 100, 0, 1, u"45/100"},
        {7, false, 45, 100, 0, 1, u"45/100"},
        {0, false, 45, 100, 0, 1, u""},
        {1, false, 1, 8, 0, 1, u"13%"}, // 12.5 away from zero
        {1, false, -1, 8, 0, 1, u"-13%"},
        {1, true, 45, 100, 3, 10, u"当前:45%,总:30%"},
        {2, true, 45, 100, 3, 10, u"当前:45/100,总:3/10"},
    };
    for (const Case& c : cases) {
        auto style = static_cast<xProgressbarCaptionStyleContant>(c.style);
        p.SetCaptionStyle(style);
        p.SetShowProgress2(c.two);
        // The maximum goes first: the first two-bar row follows one with a maximum of 8, so
        // setting 45 earlier would cut it to 8 and the caption would say 8%.
        p.SetMax(c.max);
        p.SetValue(c.value);
        p.SetMax2(c.max2);
        p.SetValue2(c.value2);
        EXPECT_EQ(p.CaptionText(), c.caption) << c.style << " " << c.value;
    }
}

TEST_F(Progress, TwoBarsShowTheMeanColoursWhereTheyOverlap) {
    xAProgressBar& glossy = Add<xAProgressBar>(u"prgA");
    ThinProgressBar& thin = host->Controls().Add<ThinProgressBar>(u"prgB", {300, 900, 200 * 15, 24 * 15});
    for (ProgressBarBase* p : std::initializer_list<ProgressBarBase*>{&glossy, &thin}) {
        p->SetShowProgress2(true);
        p->SetValue(50);
        // 3 of 4 ends at 150 pixels while 50 of 100 ends at 100, so x 50 lies in both bars and x
        // 120 in the second alone.
        p->SetMax2(4);
        p->SetValue2(3);
    }
    ShowHost();
    // Ends at 100 and 150: the common part to 100, then the second bar alone.
    EXPECT_EQ(Text(Px(glossy, 50, 1)), Rgb(162, 241, 226));
    EXPECT_EQ(Text(Px(glossy, 120, 1)), Rgb(120, 227, 248));
    // Row 1 of the glossy bar is lightened; by row 7 it shows the same mean colour as the thin bar
    // has in row 1.
    EXPECT_EQ(Text(Px(glossy, 50, 7)), Rgb(0, 180, 107));
    EXPECT_EQ(Text(Px(thin, 50, 1)), Rgb(0, 180, 107));
    EXPECT_EQ(Text(Px(thin, 120, 1)), Rgb(1, 150, 174));
    EXPECT_EQ(Text(Px(thin, 160, 1)), Rgb(209, 209, 209)) << "the frame's inside past both bars";
    // Equal ends: only the mean colours.
    thin.SetValue2(2);
    thin.SetMax2(4);
    thin.RedrawProgress();
    headless.Pump();
    // 2 of 4 and 50 of 100 both end at 100, so 98 and 101 lie just inside and just outside, and no
    // strip of a single bar may remain between them.
    EXPECT_EQ(Text(Px(thin, 98, 1)), Rgb(0, 180, 107));
    EXPECT_EQ(Text(Px(thin, 101, 1)), Rgb(209, 209, 209));
}

TEST_F(Progress, MaxZeroDrawsAnEmptyBar) {
    ThinProgressBar& p = Add<ThinProgressBar>();
    // The 0 is raised to 1, so the painted share is 0 of 1; the value must be set as well because
    // it starts at 100.
    p.SetMax(0);
    p.SetValue(0);
    ShowHost();
    for (int x = 1; x < 199; x += 7) {
        EXPECT_EQ(Text(Px(p, x, 1)), Rgb(209, 209, 209)) << x;
    }
    p.SetValue(1);
    p.RedrawProgress();
    headless.Pump();
    EXPECT_EQ(Text(Px(p, 100, 1)), Rgb(0, 210, 40)) << "1 of 1 fills the bar";
}

TEST_F(Progress, TheBagRoundTripsAndADamagedBagReadsDefaults) {
    xAProgressBar& p = Add<xAProgressBar>();
    p.SetMax(40);
    p.SetValue(30);
    p.SetStatus(u"正在加载");
    p.SetShowProgress2(true);
    auto style = xCaptionValueOfMax;
    p.SetCaptionStyle(style);
    host->SaveAll();
    xAProgressBar& copy = Add<xAProgressBar>(u"prgCopy", host->Stored(u"prgLoad"));
    EXPECT_EQ(copy.Max(), 40);
    EXPECT_EQ(copy.Value(), 30);
    EXPECT_EQ(copy.Status(), u"正在加载");
    EXPECT_TRUE(copy.ShowProgress2());
    EXPECT_EQ(copy.CaptionStyle(), xCaptionValueOfMax);
    container::PropertyBag damaged;
    damaged.WriteProperty(u"Max", container::Variant(std::u16string(u"lots")));
    // Loading raises a maximum below 1 just as the setter does, yet leaves Value2 at 9, above the
    // resulting maximum of 1.
    damaged.WriteProperty(u"Max2", container::Variant(int32_t{-4}));
    damaged.WriteProperty(u"Value2", container::Variant(int32_t{9}));
    ThinProgressBar& bare = Add<ThinProgressBar>(u"prgBare", &damaged);
    EXPECT_EQ(bare.Max(), 100);
    EXPECT_EQ(bare.Max2(), 1);
    EXPECT_EQ(bare.Value2(), 9) << "read straight in, not cut";
}

} // namespace
} // namespace quensel::testing
