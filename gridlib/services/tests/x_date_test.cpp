// The date editor: the days of a month, the date text and today for a text
// that is no date (through the clock), the year list's span, choosing from
// the lists, the presses that open them, the layout's widening and the keys.
#include "gridlib/services/xDate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gridlib/services/tests/CellEditorTestSupport.h"
#include "platform/base/Dates.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/TextBox.h"
#include "testing/ControlDriver.h"

namespace {

using tavorin::xDate;
using tavorin::testing::Dropped;
using tavorin::testing::EditorTest;

// The tests set a date as text, or act on the editor with mouse and keys, and read the result back
// from its labels, its lists and CurrentDate. Presses go to the editor's own window at pixel
// positions worked out from the labels, and the editor passes them to the part concerned. Where
// today matters, the clock must be fixed before the editor is created, because its year list and
// first date come from it. The clock is shared by the whole program, so the fixture resets it at
// the end.
struct MonthCase {
    int year, month, days;
    friend void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.year << "-" << c.month; }
};

class DaysOfMonth : public ::testing::TestWithParam<MonthCase> {};

TEST_P(DaysOfMonth, FollowTheGregorianCalendar) {
    EXPECT_EQ(xDate::DaysOfMonth(GetParam().year, GetParam().month), GetParam().days);
}

// 2000 is a leap year because 400 divides it, while 1900 is not, as 100 divides it and 400 does
// not. Months 0 and 13 pin the answer for a month out of range: 30 days.
INSTANTIATE_TEST_SUITE_P(DateEditor, DaysOfMonth,
                         ::testing::Values(MonthCase{2016, 2, 29}, MonthCase{2015, 2, 28},
                                           MonthCase{2000, 2, 29}, MonthCase{1900, 2, 28},
                                           MonthCase{2015, 13, 30}, MonthCase{2015, 0, 30},
                                           MonthCase{2015, 4, 30}, MonthCase{2015, 12, 31}));

// A date editor read from an empty bag with the clock standing at `today`.
class DateEditor : public EditorTest {
protected:
    ~DateEditor() override { base::SetClock({}); }
    void SetToday(int year, int month, int day) {
        // The half past nine makes the moment differ from midnight, so the editor has to take the
        // date alone from it.
        double now = base::DateSerial(year, month, day) + base::TimeSerial(9, 30, 0);
        // Captured by value, since the clock is called long after this method has returned.
        base::SetClock([now] { return now; });
    }
    xDate& AddEditor(container::Placement at = {300, 300, 2400, 330}) {
        container::PropertyBag empty;
        return Add<xDate>(u"xDate", at, &empty);
    }
    static std::vector<std::u16string> Items(const container::ComboBox& combo) {
        std::vector<std::u16string> items;
        for (int32_t i = 0; i < combo.ListCount(); ++i) {
            items.push_back(combo.List(i));
        }
        return items;
    }
    // Chooses the item of the list that has that text, as a user would.
    static void Choose(container::ComboBox& combo, std::u16string_view text) {
        // Searching by text spares the tests from knowing indexes: with 2016 as the current year
        // the list starts at 1986, and "2015" is item 29. A failed assertion in here ends only
        // this helper; the calling test goes on.
        for (int32_t i = 0; i < combo.ListCount(); ++i) {
            if (combo.List(i) == text) {
                ASSERT_TRUE(testsupport::ComboChoose(combo.hWnd(), i));
                return;
            }
        }
        FAIL() << "no such item";
    }
};

TEST_F(DateEditor, ShowsTheDatesPartsAndGivesTheSameTextBack) {
    xDate& d = AddEditor();
    d.SetCurrentDate(u"2015-12-06");
    EXPECT_EQ(d.lblY().Caption(), u"2015");
    EXPECT_EQ(d.lblM().Caption(), u"12");
    EXPECT_EQ(d.lblD().Caption(), u"06");
    EXPECT_EQ(d.cboD().ListCount(), 31);
    EXPECT_EQ(d.cboD().List(0), u"01");
    EXPECT_EQ(d.CurrentDate(), u"2015-12-06");
    // The list cannot offer 1900, since it starts at 1970 at the earliest, so the date given back
    // must not depend on a selected year item.
    d.SetCurrentDate(u"1900-01-01");
    EXPECT_EQ(d.CurrentDate(), u"1900-01-01") << "a year outside the list all the same";
}

TEST_F(DateEditor, ATextThatIsNoDateShowsToday) {
    SetToday(2024, 3, 9);
    xDate& d = AddEditor();
    for (const char16_t* text : {u"", u"明天", u"2015-02-30"}) {
        // A real date is set first in each round; otherwise today could be left over from the
        // round before and hide a text that was ignored.
        d.SetCurrentDate(u"2015-12-06");
        d.SetCurrentDate(text);
        EXPECT_EQ(d.CurrentDate(), u"2024-03-09") << base::Utf16ToUtf8(text);
    }
}

// `year` is the clock's year; `first` and `last` are the ends expected of the year list.
struct SpanCase {
    int year;
    int first, last;
    friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.year; }
};

class YearList : public DateEditor, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(YearList, SpansThirtyYearsEachSideOfTheCurrentOneFrom2000AtTheLeast) {
    SetToday(GetParam().year, 6, 1);
    xDate& d = AddEditor();
    std::vector<std::u16string> years = Items(d.cboY());
    // Thirty years on each side and the middle one make 61. For 1995 the middle is raised to 2000,
    // giving 1970 to 2030; for 2026 it stays, giving 1996 to 2056.
    ASSERT_EQ(years.size(), 61u);
    EXPECT_EQ(years.front(), base::U16(std::to_string(GetParam().first)));
    EXPECT_EQ(years.back(), base::U16(std::to_string(GetParam().last)));
    EXPECT_EQ(Items(d.cboM()).front(), u"01");
    EXPECT_EQ(Items(d.cboM()).back(), u"12");
    // Only the list is moved up to 2000: with the clock in 1995 the editor still shows 1995-06-01.
    EXPECT_EQ(d.CurrentDate(), base::U16(std::to_string(GetParam().year)) + u"-06-01")
        << "an empty bag shows today";
}

INSTANTIATE_TEST_SUITE_P(DateEditor, YearList,
                         ::testing::Values(SpanCase{1995, 1970, 2030}, SpanCase{2026, 1996, 2056},
                                           SpanCase{2000, 1970, 2030}));

// `shown` is the date before the choice, `result` the date after it, and `days` the length the day
// list must then have.
struct ChoiceCase {
    const char* name;
    std::u16string shown;
    bool yearList; // choose from the year list, else from the month list
    std::u16string chosen;
    std::u16string result;
    int days;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class Choices : public DateEditor, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, RebuildTheDaysAndKeepTheDayWhereItFits) {
    const ChoiceCase& c = GetParam();
    // Fixes the year list at 1986 to 2046, so that "2015" can be chosen whatever the real date is.
    SetToday(2016, 1, 1);
    xDate& d = AddEditor();
    Show();
    d.SetCurrentDate(c.shown);
    Choose(c.yearList ? d.cboY() : d.cboM(), c.chosen);
    EXPECT_EQ(d.CurrentDate(), c.result);
    EXPECT_EQ(d.cboD().ListCount(), c.days);
    // The labels are compared as well, because a day cut to fit must change on screen and not only
    // in the date given back.
    EXPECT_EQ(d.lblY().Caption() + u"-" + d.lblM().Caption() + u"-" + d.lblD().Caption(), c.result);
}

// A day past the new month's end drops to its last day: 31 January 2016 with "02" chosen becomes
// 29 February. 10 February 2016 moved to 2015 keeps its day, though the list shrinks from 29 items
// to 28.
INSTANTIATE_TEST_SUITE_P(
    DateEditor, Choices,
    ::testing::Values(ChoiceCase{"FebruaryOfALeapYear", u"2016-01-31", false, u"02", u"2016-02-29", 29},
                      ChoiceCase{"FebruaryOfACommonYear", u"2015-01-31", false, u"02", u"2015-02-28", 28},
                      ChoiceCase{"AprilFrom31", u"2015-03-31", false, u"04", u"2015-04-30", 30},
                      ChoiceCase{"YearWithoutTheLeapDay", u"2016-02-29", true, u"2015", u"2015-02-28", 28},
                      ChoiceCase{"DayThatFitsStays", u"2016-02-10", true, u"2015", u"2015-02-10", 28}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateEditor, ALeftPressOnAPartTogglesItsListAndOtherPressesOpenNothing) {
    xDate& d = AddEditor();
    Show();
    d.SetCurrentDate(u"2015-12-06");
    HWND h = d.hWnd();
    // Gives the middle of a part in pixels of the editor's window; the controls keep their places
    // in twips, while the mouse input takes pixels.
    auto at = [](const container::Control& c) {
        return std::pair<int, int>{container::TwipsToPixels(c.Left() + c.Width() / 2, container::Axis::X),
                                   container::TwipsToPixels(c.Top() + c.Height() / 2, container::Axis::Y)};
    };
    auto [mx, my] = at(d.lblM());
    headless.MouseDown(h, mx, my, user::MouseButton::Right);
    headless.MouseUp(h, mx, my, user::MouseButton::Right);
    headless.Pump();
    EXPECT_FALSE(Dropped(d.cboM())) << "the right button";
    headless.Click(h, mx, my);
    headless.Pump();
    EXPECT_TRUE(Dropped(d.cboM()));
    headless.Click(h, mx, my);
    headless.Pump();
    EXPECT_FALSE(Dropped(d.cboM())) << "a second press closes it";

    auto [sx, sy] = at(d.lbls2());
    headless.Click(h, sx, sy);
    headless.Pump();
    EXPECT_FALSE(Dropped(d.cboM()) || Dropped(d.cboD()) || Dropped(d.cboY())) << "a separator";

    // Beside the day, above the labels: the surface routes the press to the day.
    const int dx = container::TwipsToPixels(d.lblD().Left() + 15, container::Axis::X);
    // One pixel inside the day's left edge, at the very top of the editor.
    headless.Click(h, dx, 0);
    headless.Pump();
    EXPECT_TRUE(Dropped(d.cboD()));
}

// The press on a part opens its list, which takes the mouse: the release and
// the choice go to the list. The next press reaches the part under the pointer.
TEST_F(DateEditor, AfterAChoiceFromAListTheNextPressReachesThePartUnderThePointer) {
    xDate& d = AddEditor();
    Show();
    d.SetCurrentDate(u"2015-12-06");
    HWND h = d.hWnd();
    auto at = [](const container::Control& c) {
        return std::pair<int, int>{container::TwipsToPixels(c.Left() + c.Width() / 2, container::Axis::X),
                                   container::TwipsToPixels(c.Top() + c.Height() / 2, container::Axis::Y)};
    };
    auto [mx, my] = at(d.lblM());
    // Press and release are sent apart, to show that the list opens on the press and stays open
    // through the release.
    headless.MouseDown(h, mx, my);
    headless.Pump();
    ASSERT_TRUE(Dropped(d.cboM()));
    headless.MouseUp(h, mx, my);
    headless.Pump();
    HWND list = testsupport::ComboList(d.cboM().hWnd());
    ASSERT_TRUE(list);
    // Scrolls the list to its start, so that the row of an item follows from its index alone.
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    const auto row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // "02" is item 1, so its row starts one row height down, and half a row more hits its middle.
    // With rows 12 pixels high, y is 1 + 12 + 6 = 19.
    headless.Click(list, 4, 1 + row + row / 2); // "02"
    headless.Pump();
    ASSERT_FALSE(Dropped(d.cboM()));
    // The sixth exists in February too, so only the month changes.
    ASSERT_EQ(d.CurrentDate(), u"2015-02-06");

    auto [yx, yy] = at(d.lblY());
    headless.MouseDown(h, yx, yy);
    headless.Pump();
    EXPECT_TRUE(Dropped(d.cboY()));
    EXPECT_FALSE(Dropped(d.cboM())) << "the month part kept the mouse";
    headless.MouseUp(h, yx, yy);
    headless.Pump();
}

// A press on a part focuses the editor, as a press beside the parts does:
// Enter then reaches the host (the last press, on a separator, opens no list).
TEST_F(DateEditor, APressOnAPartFocusesTheEditor) {
    container::TextBox& before = Add<container::TextBox>(u"Text1", {300, 900, 1200, 300});
    xDate& d = AddEditor();
    Show();
    std::vector<int16_t> keys;
    d.KeyPress = [&](int16_t& keyAscii) { keys.push_back(keyAscii); };
    for (const container::Label* part : {&d.lblY(), &d.lblM(), &d.lblD(), &d.lbls1()}) {
        // Focus is taken away before each press, so finding it on the editor afterwards proves
        // that this press moved it.
        before.SetFocus();
        headless.Pump();
        // The text box keeps the focus in a child window of its own, so comparing with its handle
        // would fail.
        ASSERT_TRUE(IsChild(before.hWnd(), GetFocus())) << "the text box's edit";
        const int x = container::TwipsToPixels(part->Left() + part->Width() / 2, container::Axis::X);
        const int y = container::TwipsToPixels(part->Top() + part->Height() / 2, container::Axis::Y);
        headless.Click(d.hWnd(), x, y);
        headless.Pump();
        EXPECT_EQ(GetFocus(), d.hWnd()) << base::Utf16ToUtf8(part->Name());
        for (const container::ComboBox* list : {&d.cboY(), &d.cboM(), &d.cboD()}) {
            // Closes whatever list the press opened, so that the next round, and the Enter key at
            // the end, do not meet an open list.
            SendMessageW(list->hWnd(), CB_SHOWDROPDOWN, FALSE, 0);
        }
        headless.Pump();
    }
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(keys, std::vector<int16_t>{13});
}

TEST_F(DateEditor, BeginEditOpensThePartUnderThePointer) {
    xDate& d = AddEditor();
    Show();
    d.SetCurrentDate(u"2015-12-06");
    const int yx = container::TwipsToPixels(d.lblY().Left() + 30, container::Axis::X);
    // BeginEdit takes no position, so the pointer must already be over a part; this puts it two
    // pixels inside the year.
    headless.MouseMove(d.hWnd(), yx, 5);
    headless.Pump();
    d.BeginEdit();
    EXPECT_TRUE(Dropped(d.cboY()));
    EXPECT_FALSE(Dropped(d.cboM()));
    // A second press would close the list, but a second BeginEdit must leave it open.
    d.BeginEdit();
    EXPECT_TRUE(Dropped(d.cboY())) << "shown, not toggled";
}

TEST_F(DateEditor, EachHiddenComboLiesOnItsLabelAndANarrowEditorWidensItself) {
    // 300 twips are far too few for the three parts and two separators, so the editor has to grow
    // to their total width plus 15 twips on each side.
    xDate& d = AddEditor({300, 300, 300, 330});
    const double c =
        d.lblY().Width() + d.lbls1().Width() + d.lblM().Width() + d.lbls2().Width() + d.lblD().Width();
    EXPECT_EQ(d.ScaleWidth(), c + 30);
    EXPECT_EQ(d.lblY().Left(), 15);
    EXPECT_EQ(d.cboY().Left(), d.lblY().Left());
    EXPECT_EQ(d.cboY().Width(), d.lblY().Width());
    EXPECT_EQ(d.cboM().Left(), d.lblM().Left());
    EXPECT_EQ(d.cboD().Left(), d.lblD().Left());
    EXPECT_EQ(d.lblD().Left(), d.lbls2().Left() + d.lbls2().Width());
    EXPECT_EQ(d.lblD().Top(), d.lblY().Top());

    d.SetWidth(4000);
    const double W = d.ScaleWidth(); // whole pixels
    d.SetAlignment(2);
    // The parts begin 15 twips after x0, so the day's right edge is W - c + 15 + c, which is W +
    // 15.
    EXPECT_EQ(d.lblD().Left() + d.lblD().Width(), W + 15) << "right-aligned: x0 = W - c";
    d.SetAlignment(1);
    // Centring puts half of the spare width before the parts, and a half is rounded to the even
    // neighbour: 100.5 gives 100, 101.5 gives 102.
    EXPECT_EQ(d.lblY().Left(), base::RoundHalfEven((W - c) / 2) + 15);
}

// The year list scrolls; its years as wide as the year shown would lose their
// room to the scroll bar, so the list widens by the bar.
TEST_F(DateEditor, TheYearListIsWideEnoughForItsYearsBesideItsScrollBar) {
    xDate& d = AddEditor();
    const int year = tavorin::testing::TextWidthTwips(u"宋体", 9, u"2056") / 15;
    // Checks the premise: the combo is at most 4 pixels wider than a year, so a list of the same
    // width would have no room for a scroll bar.
    ASSERT_LE(d.cboY().Width() / 15, year + 4) << "the combo is as narrow as its label";
    EXPECT_GE(tavorin::testing::DroppedWidth(d.cboY()), year + 4 + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(DateEditor, EnterAndEscapeReachTheHostAsKeyPress) {
    xDate& d = AddEditor();
    Show();
    std::vector<int16_t> keys;
    d.KeyPress = [&](int16_t& keyAscii) { keys.push_back(keyAscii); };
    // Key presses go to the window with the focus, so without this step the editor would receive
    // neither key.
    d.SetFocus();
    headless.Pump();
    headless.PressKey(VK_RETURN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(keys, (std::vector<int16_t>{13, 27}));
}

TEST_F(DateEditor, TheDateIsAlwaysSavedAndTheBackColourOnlyWhenNotWhite) {
    xDate& d = AddEditor();
    d.SetCurrentDate(u"2015-12-06");
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"xDate");
    // The back colour is still white here, so the date must be the only key stored.
    EXPECT_EQ(saved->Keys(), std::vector<std::u16string>{u"CurrentDate"});
    EXPECT_EQ(saved->ReadProperty(u"CurrentDate", u""), u"2015-12-06");
    d.SetBackColor(RGB(1, 2, 3));
    host->SaveAll();
    // A second editor reads what the first one saved the second time, which shows that the colour
    // is written once it differs from white. The three unequal channels would reveal a swapped
    // order.
    xDate& loaded = Add<xDate>(u"xDate2", {300, 900, 2400, 330}, host->Stored(u"xDate"));
    EXPECT_EQ(loaded.CurrentDate(), u"2015-12-06");
    EXPECT_EQ(loaded.BackColor(), static_cast<OLE_COLOR>(RGB(1, 2, 3)));
}

} // namespace
