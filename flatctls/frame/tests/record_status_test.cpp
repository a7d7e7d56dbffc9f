// The record status line on a fake form: the texts for records and pages, the
// links' enabling at M = N, the width that follows the second link, the two
// fixed heights and FlexControlHeight, LeftAlign, the links' events with the
// control disabled while they run, and the bag.
#include <gtest/gtest.h>

#include <cmath>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/RecordStatus.h"
#include "platform/container/Label.h"

namespace quensel::testing {
namespace {

// Drives a RecordStatus on a hosted form and reads back its label, its two links and its size. Add
// places the control under a name, so a second one can stand beside the first, and hands over a
// property bag when the control is to start from stored values. Tests of height and clicks show
// the host first and pump the message loop before reading, while captions and link positions are
// read straight after the setter.
class Status : public Hosted {
protected:
    RecordStatus& Add(const container::PropertyBag* bag = nullptr, std::u16string_view name = u"rsList") {
        return host->Controls().Add<RecordStatus>(name, {300, 300, 4428, 336}, bag);
    }
};

TEST_F(Status, TextsForRecordsAndPagesAndTheLinksAtMEqualsN) {
    RecordStatus& s = Add();
    EXPECT_EQ(s.StatusLabel().Caption(), u"共 100000 条,已加载 100000 条")
        << "the design text of a new control";
    struct Case {
        int32_t style, number, total;
        std::u16string text;
        bool links;
    };
    // The links are on exactly while number is below total: 120 of 100 turns them off just as 100
    // of 100 does, and -3 of 0 leaves them on. Style 5 words its text as style 1 does.
    const Case cases[] = {
        {0, 20, 100, u"共 100 条,已加载 20 条", true},    {0, 100, 100, u"共 100 条,已加载 100 条", false},
        {1, 20, 100, u"共 100 页,已加载 20 页", true},    {5, 20, 100, u"共 100 页,已加载 20 页", true},
        {0, 120, 100, u"共 100 条,已加载 120 条", false}, {0, -3, 0, u"共 0 条,已加载 -3 条", true},
    };
    for (const Case& c : cases) {
        s.SetStyle(static_cast<xStatusStyle>(c.style));
        s.SetStatusEx(c.number, c.total);
        EXPECT_EQ(s.StatusLabel().Caption(), c.text);
        EXPECT_EQ(s.NextLabel().Enabled(), c.links) << c.number;
        EXPECT_EQ(s.AllLabel().Enabled(), c.links) << c.number;
    }
}

TEST_F(Status, TheWidthEndsPastTheSecondLinkAndLeftAlignMovesTheLinks) {
    RecordStatus& s = Add();
    int refreshed = 0;
    s.StatusRefresh = [&] { ++refreshed; };
    s.SetStatusEx(20, 100);
    EXPECT_EQ(refreshed, 1);
    // The places add up from here: 2940 + 660 = 3600 for the second link, and 3600 + 600 = 4200
    // for the control's width.
    EXPECT_DOUBLE_EQ(s.NextLabel().Left(), 2940);
    EXPECT_DOUBLE_EQ(s.AllLabel().Left(), 3600);
    EXPECT_DOUBLE_EQ(s.Width(), 4200);
    s.LeftAlign = true;
    s.SetCurrentTotal(100000);
    // The caption's width depends on the font, so the expected places are worked out from the
    // label's measured end.
    const double end = s.StatusLabel().Left() + s.StatusLabel().Width();
    EXPECT_DOUBLE_EQ(s.NextLabel().Left(), end + 180);
    EXPECT_DOUBLE_EQ(s.Width(), end + 180 + 660 + 600);
    EXPECT_EQ(refreshed, 2);
}

TEST_F(Status, TheTwoHeightsAndFlexControlHeight) {
    RecordStatus& s = Add();
    ShowHost();
    EXPECT_DOUBLE_EQ(s.Height(), 330);
    s.Heightened = true;
    s.SetHeight(900);
    headless.Pump();
    EXPECT_DOUBLE_EQ(s.Height(), 375);
    s.FlexControlHeight = true;
    s.SetHeight(900);
    headless.Pump();
    EXPECT_DOUBLE_EQ(s.Height(), 900);
    const double label = s.StatusLabel().Height();
    // In the default rounding mode nearbyint takes a half to the even number, so 352.5 gives 352.
    EXPECT_DOUBLE_EQ(s.StatusLabel().Top(), std::nearbyint((s.ScaleHeight() - label) / 2));
    EXPECT_DOUBLE_EQ(s.AllLabel().Top(), s.StatusLabel().Top());
}

TEST_F(Status, ALinkRaisesItsEventWithTheControlDisabledAndEnablesItAfter) {
    RecordStatus& s = Add();
    s.SetStatusEx(20, 100);
    ShowHost();
    std::vector<std::pair<std::string, bool>> seen;
    s.NextClick = [&] {
        seen.emplace_back("next", s.Enabled());
        s.SetEnabled(false);
    };
    s.AllClick = [&] {
        seen.emplace_back("all", s.Enabled());
        // Number equal to total turns both links off, which is why the third press below raises
        // nothing.
        s.SetStatusEx(100, 100);
    };
    // Real presses on the links.
    auto clickOn = [&](container::Label& l) {
        // Aims 30 twips right of and 60 below the label's corner, at 15 twips to a pixel.
        const int x = static_cast<int>((l.Left() + 30) / 15), y = static_cast<int>((l.Top() + 60) / 15);
        headless.Click(s.hWnd(), x, y);
        headless.Pump();
    };
    clickOn(s.NextLabel());
    EXPECT_TRUE(s.Enabled());
    clickOn(s.AllLabel());
    clickOn(s.AllLabel()); // disabled now: no event
    using P = std::pair<std::string, bool>;
    EXPECT_EQ(seen, (std::vector<P>{{"next", false}, {"all", false}}));
}

TEST_F(Status, TheBagRoundTripsAndMorePageAsAllNamesTheSecondLink) {
    RecordStatus& s = Add();
    s.SetStyle(PageCountStyle);
    s.SetStatusEx(3, 9);
    s.MorePageAsAll = true;
    s.Heightened = true;
    s.SetBackColor(RGB(240, 240, 200));
    host->SaveAll();
    RecordStatus& copy = Add(host->Stored(u"rsList"), u"rsCopy");
    EXPECT_EQ(copy.Style(), PageCountStyle);
    EXPECT_EQ(copy.StatusLabel().Caption(), u"共 9 页,已加载 3 页");
    EXPECT_EQ(copy.AllLabel().Caption(), u"全加载");
    EXPECT_TRUE(copy.Heightened);
    EXPECT_TRUE(copy.NoBorderShadeLine);
    EXPECT_EQ(copy.BackColor(), static_cast<int32_t>(RGB(240, 240, 200)));
    container::PropertyBag damaged;
    // Text where a number belongs reads as 0 and does not stop the control from loading.
    damaged.WriteProperty(u"CurrentTotal", container::Variant(std::u16string(u"x")));
    RecordStatus& bare = Add(&damaged, u"rsBare");
    EXPECT_EQ(bare.CurrentTotal(), 0);
    EXPECT_FALSE(bare.NoBorderShadeLine) << "absent from the bag";
    EXPECT_EQ(bare.BackColor(), -1);
    EXPECT_EQ(bare.AllLabel().Caption(), u"更多页");
}

} // namespace
} // namespace quensel::testing
