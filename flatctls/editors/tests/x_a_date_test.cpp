// The date editor on a fake form with the clock fixed: the day list per
// month, the day brought into a shorter month, the year list around the
// clock's year, the long-term state, the quarter style, the styles' widths,
// caption presses and the stored date.
#include "flatctls/editors/xADate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/Dates.h"
#include "platform/base/Numbers.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/ScaleUnits.h"
#include "platform/controls/Controls.h"

namespace quensel::testing {
namespace {

using tavorin::mdlCellEditors::ListDropped;

// The editor takes today from a clock shared by the whole program, so the tests fix it before they
// build one. The clock is a rule of order here: the year list and the default date are made from
// its value at loading.
class DateEditor : public Hosted {
protected:
    // Takes the fixed clock away again, so that a date set by one test does not leak into the
    // next.
    ~DateEditor() override { base::SetClock({}); }
    static void SetToday(int year, int month, int day) {
        // The time of day is deliberate: the tests expect whole dates, so an editor that kept the
        // 9:30 of the clock would fail.
        const double now = base::DateSerial(year, month, day) + base::TimeSerial(9, 30, 0);
        // Captures the value by copy, because the function is kept after SetToday has returned.
        base::SetClock([now] { return now; });
    }
    // A stored editor with every key at its default, read with the clock at 2014-08-18.
    xADate& Add(const container::PropertyBag* bag = nullptr, std::u16string_view name = u"dtpStart") {
        // With a bag the clock is left alone, so a test that loads settings must fix the day
        // itself and can choose a different one from the day of saving.
        if (!bag) {
            SetToday(2014, 8, 18);
        }
        return host->Controls().Add<xADate>(name, {300, 300, 2400, 330}, bag ? bag : &empty_);
    }
    // Presses the left (or another) button in the middle of a control of the editor.
    void Press(xADate& d, const container::Control& c, user::MouseButton button = user::MouseButton::Left) {
        // The press goes to the editor's own window at the caption's middle, turned from twips
        // into pixels. A year caption at 60 and 540 wide is pressed at 330 twips, pixel 22.
        const int x = container::TwipsToPixels(c.Left() + c.Width() / 2, container::Axis::X);
        const int y = container::TwipsToPixels(c.Top() + c.Height() / 2, container::Axis::Y);
        headless.MouseDown(d.hWnd(), x, y, button);
        headless.MouseUp(d.hWnd(), x, y, button);
        headless.Pump();
    }
    // The list must hold at least one row, or the index would be -1.
    static std::u16string Last(const container::ComboBox& c) { return c.List(c.ListCount() - 1); }
    container::PropertyBag empty_;
};

// --- the day list ------------------------------------------------------------------------------

struct DaysCase {
    int year, month;
    // The expected number of rows, which is also the number of the last day.
    int days;
};

class DayList : public DateEditor, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(DayList, HoldsTheDaysOfTheMonthAndKeepsTheDayWithin) {
    const DaysCase& c = GetParam();
    xADate& d = Add();
    // Starting on day 31 makes every shorter month pull the day back to its own last day.
    d.SetCurrentDate(base::DateSerial(2014, 1, 31));
    d.FillDayList(c.year, c.month);
    // Stops the test when the count is wrong, before single rows are read.
    ASSERT_EQ(d.cboD().ListCount(), c.days);
    EXPECT_EQ(d.cboD().List(0), u"01日");
    EXPECT_EQ(Last(d.cboD()), base::Format(c.days, u"00") + u"日");
    EXPECT_EQ(d.lblD().Caption(), Last(d.cboD())) << "day 31 brought to the last day";
}

// 2000 is a leap year because 400 divides it; 1900 and 2100 are not, being divisible by 100 only.
// Month 13 goes straight to FillDayList and yields 30 days, whereas SetCurrentMonth takes 13 as
// 12.
INSTANTIATE_TEST_SUITE_P(Months, DayList,
                         ::testing::Values(DaysCase{2000, 2, 29}, DaysCase{2012, 2, 29}, DaysCase{1900, 2, 28},
                                           DaysCase{2013, 2, 28}, DaysCase{2100, 2, 28}, DaysCase{2014, 4, 30},
                                           DaysCase{2014, 12, 31}, DaysCase{2014, 13, 30}),
                         [](const auto& info) {
                             return std::to_string(info.param.year) + "_" + std::to_string(info.param.month);
                         });

TEST_F(DateEditor, ADayTextThatIsNoNumberCountsAsDayOne) {
    xADate& d = Add();
    // The text keeps the day suffix but has no digits in front of it, so there is no number to
    // read.
    d.cboD().SetText(u"日");
    d.FillDayList(2014, 5);
    EXPECT_EQ(d.lblD().Caption(), u"01日");
}

// --- the lets of year and month ------------------------------------------------------------------

TEST_F(DateEditor, YearAndMonthBringTheDayIntoTheNewMonthWithoutAnEvent) {
    xADate& d = Add();
    int changes = 0;
    d.Change = [&] { ++changes; };
    d.SetCurrentDate(base::DateSerial(2014, 1, 31));
    // The 31st does not exist in April, so caption, list and date must all move to 30 together.
    d.SetCurrentMonth(4);
    EXPECT_EQ(d.lblM().Caption(), u"04月");
    EXPECT_EQ(d.lblD().Caption(), u"30日");
    EXPECT_EQ(d.cboD().ListCount(), 30);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 4, 30));
    d.SetCurrentYear(2013);
    d.SetCurrentMonth(2);
    EXPECT_EQ(d.lblY().Caption(), u"2013年");
    EXPECT_EQ(d.lblD().Caption(), u"28日");
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2013, 2, 28));
    // The day given up earlier does not come back: the date began on the 31st, was cut to 28 in
    // February and stays 28 in March.
    d.SetCurrentMonth(3);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2013, 3, 28)) << "a longer month keeps the day";
    d.SetCurrentMonth(13);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2013, 12, 28)) << "month 13 taken as 12";
    // Month 0 is taken as 1, the counterpart of 13 taken as 12.
    d.SetCurrentMonth(0);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2013, 1, 28));
    d.SetCurrentDate(base::DateSerial(2012, 2, 29));
    // Changing the year alone must check the day again, since only the length of February depends
    // on it.
    d.SetCurrentYear(2013);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2013, 2, 28)) << "29 February of a common year";
    EXPECT_EQ(changes, 0);
}

// --- the year list ------------------------------------------------------------------------------

struct YearsCase {
    int today;
    std::u16string first, last;
};

class YearList : public DateEditor, public ::testing::WithParamInterface<YearsCase> {};

TEST_P(YearList, RunsThirtyYearsEitherSideOfTheClocksYear) {
    // The editor is added directly here, because the fixture's Add would set the clock back to
    // 2014.
    SetToday(GetParam().today, 6, 1);
    xADate& d = host->Controls().Add<xADate>(u"dtp", {300, 300, 2400, 330}, &empty_);
    // 61 rows are thirty years, the middle year and thirty more.
    ASSERT_EQ(d.cboY().ListCount(), 61);
    EXPECT_EQ(d.cboY().List(0), GetParam().first);
    EXPECT_EQ(Last(d.cboY()), GetParam().last);
    EXPECT_EQ(d.cboM().ListCount(), 12);
    EXPECT_EQ(d.cboM().List(7), u"08月");
    EXPECT_EQ(d.cboQ().List(3), u"4季度");
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(GetParam().today, 6, 1)) << "a missing date reads as today";
    EXPECT_EQ(d.CurrentQuarter(), 2);
}

// For 2014 the list runs from 2014 - 30 = 1984 to 2014 + 30 = 2044. For 1995 it runs from 1970 to
// 2030, thirty years either side of 2000 and not of the clock's year.
INSTANTIATE_TEST_SUITE_P(Clock, YearList,
                         ::testing::Values(YearsCase{1995, u"1970年", u"2030年"},
                                           YearsCase{2014, u"1984年", u"2044年"}),
                         [](const auto& info) { return std::to_string(info.param.today); });

// --- dates ---------------------------------------------------------------------------------------

TEST_F(DateEditor, TheLongTermStateShowsOneCaptionDropsNothingAndEndsWithAnOrdinaryDate) {
    xADate& d = Add();
    ShowHost();
    d.SetMaxDay();
    EXPECT_EQ(d.lblY().Caption(), u"长期");
    EXPECT_EQ(d.lblM().Caption(), u"");
    EXPECT_EQ(d.lblD().Caption(), u"");
    // The month and day captions are blank in this state, so year, month and quarter cannot be
    // read from them and must still answer as 9999-12-31.
    EXPECT_EQ(d.CurrentYear(), 9999);
    EXPECT_EQ(d.CurrentMonth(), 12);
    EXPECT_EQ(d.CurrentQuarter(), 4);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(9999, 12, 31));
    EXPECT_EQ(d.cboD().ListCount(), 31) << "the day list of December 9999";
    Press(d, d.lblY());
    EXPECT_FALSE(ListDropped(d.cboY())) << "a press on the caption does nothing";
    // Ignored without an error: only a new date ends the state, not a new month.
    d.SetCurrentMonth(3);
    EXPECT_EQ(d.CurrentMonth(), 12) << "the lets leave the state";

    // 0.75 is six in the evening. The date must end the long-term state, refill all four captions
    // and drop the fraction.
    d.SetCurrentDate(base::DateSerial(2014, 8, 18) + 0.75);
    EXPECT_FALSE(d.LongTerm());
    EXPECT_EQ(d.lblY().Caption(), u"2014年");
    EXPECT_EQ(d.lblM().Caption(), u"08月");
    EXPECT_EQ(d.lblD().Caption(), u"18日");
    EXPECT_EQ(d.lblQ().Caption(), u"3季度");
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 8, 18));
    d.SetCurrentDate(base::DateSerial(9999, 12, 31) + 0.5);
    EXPECT_TRUE(d.LongTerm()) << "a time of day on the last date counts";
}

TEST_F(DateEditor, TheNoneDateAndDatesUpToItsFourthDayChangeNothingButAreReported) {
    xADate& d = Add();
    d.SetCurrentDate(base::DateSerial(2014, 8, 18));
    // Clears the report of the date just set, so that the count below covers the four refused
    // dates only, one report for each.
    host->ClearChangedProperties();
    for (double none : {base::DateSerial(1900, 1, 1), base::DateSerial(1900, 1, 4), 0.0, -700.0}) {
        d.SetCurrentDate(none);
    }
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 8, 18));
    EXPECT_EQ(std::count(host->ChangedProperties().begin(), host->ChangedProperties().end(), u"dtpStart.CurrentDate"), 4);
    // The first day past the refused range, which ends with 4 January 1900.
    d.SetCurrentDate(base::DateSerial(1900, 1, 5));
    EXPECT_EQ(d.lblY().Caption(), u"1900年");
}

TEST_F(DateEditor, TheQuarterStyleChoosesAQuarterAndKeepsTheDate) {
    xADate& d = Add();
    ShowHost();
    d.SetDateStyle(xDateStyleYearQuarter);
    d.SetCurrentDate(base::DateSerial(2014, 8, 18));
    EXPECT_TRUE(d.lblQ().Visible());
    EXPECT_FALSE(d.lblM().Visible());
    int changes = 0;
    d.Change = [&] { ++changes; };
    // Index 0 is the first quarter, though the date stays in August. The chosen quarter is thus
    // held apart from the date, and CurrentQuarter follows the choice.
    d.cboQ().SetListIndex(0);
    EXPECT_EQ(d.lblQ().Caption(), u"1季度");
    EXPECT_EQ(d.CurrentQuarter(), 1);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 8, 18));
    EXPECT_EQ(changes, 1);
    // Under this style the editor answers with the none date, 1 January 1900, whatever date was
    // set before.
    d.SetDateStyle(dDateStyleNone);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(1900, 1, 1));
}

TEST_F(DateEditor, ChoosingAMonthRebuildsTheDaysAndRaisesChange) {
    xADate& d = Add();
    ShowHost();
    d.SetCurrentDate(base::DateSerial(2014, 1, 31));
    int changes = 0;
    d.Change = [&] { ++changes; };
    // Rows count from 0, so 1 is February. Picking it in the inner list stands for the user's
    // choice and, unlike SetCurrentMonth, raises Change.
    d.cboM().SetListIndex(1);
    EXPECT_EQ(d.lblM().Caption(), u"02月");
    EXPECT_EQ(d.lblD().Caption(), u"28日");
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 2, 28));
    // The list starts at 1984, so row 28 is 2012, a leap year, and February grows to 29 days.
    d.cboY().SetListIndex(30 - 2); // 2012
    EXPECT_EQ(d.lblY().Caption(), u"2012年");
    EXPECT_EQ(d.cboD().ListCount(), 29);
    // One event for each choice; rebuilding the day list and moving the day from 31 to 28 add none
    // of their own.
    EXPECT_EQ(changes, 2);
}

// --- presses ------------------------------------------------------------------------------------

TEST_F(DateEditor, ALeftPressOnACaptionTogglesItsListUnlessLocked) {
    xADate& d = Add();
    ShowHost();
    Press(d, d.lblM(), user::MouseButton::Right);
    EXPECT_FALSE(ListDropped(d.cboM())) << "the right button";
    Press(d, d.lblM());
    EXPECT_TRUE(ListDropped(d.cboM()));
    Press(d, d.lblM());
    EXPECT_FALSE(ListDropped(d.cboM())) << "a second press closes it";
    // Left of the year caption, in the margin: the surface hands it to the year.
    headless.Click(d.hWnd(), 1, 2);
    headless.Pump();
    EXPECT_TRUE(ListDropped(d.cboY()));
    // Closes the year list again, so that the locked check starts with no list open.
    headless.Click(d.hWnd(), 1, 2);
    headless.Pump();
    d.SetLocked(true);
    Press(d, d.lblD());
    EXPECT_FALSE(ListDropped(d.cboD())) << "locked";
    EXPECT_TRUE(d.Down1().Locked());
}

TEST_F(DateEditor, TheListsDropWithEighteenTwelveAndEighteenRowsOfTheControlsFont) {
    xADate& d = Add();
    ShowHost();
    const int row = 12 + 4; // the test font's line and 4 pixels
    // The list has to be open while it is measured and is closed afterwards, so each one is
    // measured alone. The rectangle's height is all that is used.
    auto droppedHeight = [&](container::ComboBox& list) {
        tavorin::mdlCellEditors::DropList(list, true);
        RECT r{};
        SendMessageW(list.hWnd(), CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&r));
        tavorin::mdlCellEditors::DropList(list, false);
        return r.bottom - r.top;
    };
    // A row is 16 pixels, so 18 rows and 2 more pixels make 290, and the 12 months make 194. The
    // 61 years and the 31 days exceed 18 rows and have to scroll.
    EXPECT_EQ(droppedHeight(d.cboY()), 18 * row + 2);
    EXPECT_EQ(droppedHeight(d.cboM()), 12 * row + 2);
    EXPECT_EQ(droppedHeight(d.cboD()), 18 * row + 2);
}

// --- layout -------------------------------------------------------------------------------------

struct StyleCase {
    int16_t style;
    bool autoSize;
    double startWidth;
    double width; // -1: the captions' own
};

class StyleWidth : public DateEditor, public ::testing::WithParamInterface<StyleCase> {};

// The test font: "2014年" 4 × 6 + 12 pixels, "08月" and "18日" 2 × 6 + 12,
// "3季度" 6 + 24; the year caption starts at 60.
TEST_P(StyleWidth, FollowsTheLastCaptionOfTheStyle) {
    const StyleCase& c = GetParam();
    xADate& d = Add();
    // AutoSize and the starting width come before the style, because setting the style is what
    // works out the final width.
    d.AutoSize = c.autoSize;
    d.SetWidth(c.startWidth);
    d.SetDateStyle(c.style);
    EXPECT_EQ(d.Width(), c.width);
    EXPECT_EQ(d.Height(), 330);
}

// At 15 twips a pixel the year caption is 36 * 15 = 540 wide, month and day 24 * 15 = 360 and the
// quarter 30 * 15 = 450, with 60 at each end. Style 4 shows no caption and has width 0. Without
// AutoSize a width of 2400 stays, but 600 is raised to the 1380 the captions need.
INSTANTIATE_TEST_SUITE_P(Styles, StyleWidth,
                         ::testing::Values(StyleCase{0, true, 2400, 60 + 540 + 360 + 360 + 60},
                                           StyleCase{1, true, 2400, 60 + 540 + 360 + 60},
                                           StyleCase{2, true, 2400, 60 + 540 + 450 + 60},
                                           StyleCase{3, true, 2400, 60 + 540 + 60},
                                           StyleCase{4, true, 2400, 0},
                                           StyleCase{0, false, 2400, 2400},
                                           StyleCase{0, false, 600, 60 + 540 + 360 + 360 + 60}));

TEST_F(DateEditor, ATipPushesTheCaptionsAndTheButtonWidensTheControl) {
    xADate& d = Add();
    ShowHost();
    const double plain = d.Width();
    EXPECT_EQ(d.lblY().Left(), 60);
    EXPECT_EQ(d.lblY().Top(), (330 - 180) / 2);
    d.SetTip(u"起始");
    // The captions start after the tip's width, 4 pixels of 15 twips, another 30 and the usual 60;
    // the month then follows directly on the year.
    EXPECT_EQ(d.lblY().Left(), d.lblTip().Width() + 4 * 15 + 30 + 60);
    EXPECT_EQ(d.lblM().Left(), d.lblY().Left() + d.lblY().Width());
    EXPECT_EQ(d.cboY().Top(), 60);
    EXPECT_EQ(d.cboM().Top(), 330 - 300);
    // The tip goes first, so that the width compared with the plain one differs by the button's
    // 210 alone.
    d.SetTip(u"");
    d.SetShowSuspensionPointsButton(true);
    EXPECT_EQ(d.Width(), plain + 210);
    EXPECT_TRUE(d.Down1().Visible());
    EXPECT_EQ(d.Down1().Left(), d.Width() - 240);
    int clicks = 0;
    d.SuspensionPointsButtonClick = [&] { ++clicks; };
    d.Down1().Click();
    EXPECT_EQ(clicks, 1);
}

// --- settings -----------------------------------------------------------------------------------

TEST_F(DateEditor, ADateSavedOnOneDayReadsBackTheSameOnAnother) {
    // No date is set here, so the editor holds today, 18 August 2014. Were that left out of the
    // bag as a default, loading in 2015 would give the new day instead.
    xADate& d = Add();
    d.SetDateStyle(xDateStyleYearMonth);
    d.SetTip(u"起始");
    d.SetLocked(true);
    d.AutoSize = false;
    host->SaveAll();
    container::PropertyBag saved = *host->Stored(u"dtpStart");
    EXPECT_TRUE(saved.Contains(u"CurrentDate")) << "today's date is stored too";
    EXPECT_FALSE(saved.Contains(u"CurrentQuarter"));
    SetToday(2015, 3, 2);
    xADate& loaded = Add(&saved, u"dtpCopy");
    EXPECT_EQ(loaded.CurrentDate(), base::DateSerial(2014, 8, 18));
    EXPECT_EQ(loaded.DateStyle(), xDateStyleYearMonth);
    EXPECT_EQ(loaded.Tip(), u"起始");
    EXPECT_TRUE(loaded.Locked());
    EXPECT_FALSE(loaded.AutoSize);
    // The date comes from the bag but the years do not: 2015 - 30 = 1985.
    EXPECT_EQ(loaded.cboY().List(0), u"1985年") << "the lists follow the day of loading";
}

TEST_F(DateEditor, AStoredDateThatIsNoDateReadsAsToday) {
    // Needed because Add does not fix the clock when it is given a bag.
    SetToday(2014, 8, 18);
    container::PropertyBag bag;
    // A word in place of a date; loading must fall back to the clock's day as it does for a
    // missing key.
    bag.WriteProperty(u"CurrentDate", container::Variant(std::u16string(u"明天")));
    xADate& d = Add(&bag);
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 8, 18));
}

TEST_F(DateEditor, ANewEditorShowsTodayWithEmptyListsButItsDays) {
    SetToday(2014, 8, 18);
    // No bag at all, unlike the empty one the other tests pass: a new editor does not fill its
    // year list, while one loaded from an empty bag has 61 years.
    xADate& d = host->Controls().Add<xADate>(u"dtpNew", {300, 300, 2400, 330});
    ShowHost();
    EXPECT_EQ(d.CurrentDate(), base::DateSerial(2014, 8, 18));
    EXPECT_EQ(d.CurrentQuarter(), 3);
    EXPECT_EQ(d.cboY().ListCount(), 0);
    EXPECT_EQ(d.cboD().ListCount(), 31);
    EXPECT_TRUE(d.ClipCorner);
    EXPECT_TRUE(d.AutoSize);
}

} // namespace
} // namespace quensel::testing
