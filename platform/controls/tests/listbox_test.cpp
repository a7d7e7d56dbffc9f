/*
 * Drives a list box with simulated mouse, wheel and key input and checks its selection, its scroll
 * position and the notifications its parent receives. The tests build their lists through one
 * helper, pump the messages after input, then read the state back with LB_ messages.
 */
#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/controls/tests/ControlsFixture.h"

using namespace controlstest;

namespace {

class ListBox : public ControlsTest {
protected:
    // Rows are taken as 16 pixels high, so 5 rows give 80, and a click at y = 40 in an unscrolled
    // list hits row 40 / 16 = 2.
    HWND MakeList(int items, int rows) {
        HWND l = Make(WC_LISTBOX, LBS_NOTIFY | WS_TABSTOP, RECT::FromSize(10, 10, 150, rows * 16));
        for (int i = 0; i < items; ++i) {
            std::u16string s = u"row " + base::Utf8ToUtf16(std::to_string(i));
            SendMessageW(l, LB_ADDSTRING, 0, PointerParam(s.c_str()));
        }
        return l;
    }
};

TEST_F(ListBox, TheUserSelectsByMouseKeysAndLettersAndTheParentHears) {
    HWND l = MakeList(20, 5);
    headless.Click(l, 10, 16 * 2 + 8);
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), l);
    headless.PressKey(VK_NEXT); // a page of rows less one
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 6);
    EXPECT_GT(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0) << "the selection scrolls into view";
    headless.PressKey(VK_END);
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 19);
    headless.TypeText(u"r");
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0) << "type-ahead wraps";
    // One each for the click, Page Down, End and the letter.
    EXPECT_EQ(Count(l, LBN_SELCHANGE), 4);
    ForgetNotes();
    // A selection set by message is not reported to the parent.
    SendMessageW(l, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(Count(l, LBN_SELCHANGE), 0);
}

TEST_F(ListBox, ADoubleClickTellsTheParent) {
    HWND l = MakeList(3, 5);
    headless.Click(l, 10, 8);
    headless.Click(l, 10, 8);
    headless.Pump();
    EXPECT_EQ(Count(l, LBN_DBLCLK), 1);
}

TEST_F(ListBox, ItsBarScrollsAndRepeatsWhileHeld) {
    HWND l = MakeList(40, 5);
    RECT c;
    GetClientRect(l, &c);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The bar's lower arrow: a press steps once, then repeats while held.
    headless.MouseDown(l, c.right - bar / 2, c.bottom - 3);
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 1);
    headless.Advance(400 + 50 * 3); // repeats at 400, 450, 500 and 550 ms
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 5);
    headless.MouseUp(l, c.right - bar / 2, c.bottom - 3);
    headless.Pump();
    // Longer than the 400 ms before a first repeat, so a repeat that outlived the release would
    // show.
    headless.Advance(500);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 5);
    // One notch down scrolls three rows: 5 + 3 = 8.
    headless.Wheel(l, 20, 20, -WHEEL_DELTA);
    headless.Pump();
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 8);
}

} // namespace
