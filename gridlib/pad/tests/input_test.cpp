// The frame's mouse input: command-button presses and clicks (the tolerance,
// no click on a release over another button, only the left button), pad
// clicks, double-clicks, the context-menu state and the hover tips on the
// virtual clock.
#include <gtest/gtest.h>

#include "gridlib/pad/tests/PadTestSupport.h"
#include "platform/base/Text.h"
#include "platform/controls/UiService.h"
#include "testing/InputScript.h"

namespace tavorin::testing {
namespace {

// Fixture for the mouse tests on common buttons. Its handlers turn clicks and presses into plain
// lists, so a test compares a whole history at once, and an extra or repeated event fails it as
// surely as a lost one. The pointer is driven in client pixels while the frame is set up in twips,
// 15 to a pixel.
class Input : public PadTest {
protected:
    // Four caption buttons of 40 × 20 pixels at x = 20, 80, 140, 200 (y 10 to 30).
    UltoPad& Bar() {
        UltoPad& p = MakePad();
        for (int i = 0; i < 4; ++i) {
            // Keys run B1 to B4. Events and queries count the buttons from 1, so button 3 is the
            // one at x = 140, and index 0 means no button.
            const std::u16string key = u"B" + std::u16string(1, static_cast<char16_t>(u'1' + i));
            // Left, top, width and height are in twips. For i = 2 the left is (20 + 120) * 15 =
            // 2100 twips, which is pixel 140.
            p.CommonButtons().AddButtonEx(key, key, u"Caption", 0, 0, (20 + 60 * i) * 15, 150, 600, 300);
        }
        p.Events().CommonButtonClick = [this](int32_t i) { clicks.push_back(i); };
        p.Events().CommonButtonMouseDown = [this](int16_t& b, int16_t&, int32_t i) {
            // Packs the button index and the mouse button into one number: a left press (1) on
            // button 3 gives 3 * 10 + 1 = 31.
            downs.push_back(i * 10 + b);
        };
        p.Refresh();
        return p;
    }
    std::vector<int32_t> clicks, downs;
};

// Pixel 150 lies on button 3 (140 to 180) and pixel 210 on button 4 (200 to 240). The press is
// reported at once, but the click is decided at the release, which must fall on the pressed
// button. A failed click still has to clear both the pressed and the hot state, or a button would
// stay drawn as held.
TEST_F(Input, AReleaseOverAnotherButtonReleasesBothAndClicksNothing) {
    UltoPad& p = Bar();
    HWND w = p.hWnd();
    headless.MouseMove(w, 150, 20);
    headless.Pump();
    headless.MouseDown(w, 150, 20);
    headless.Pump();
    EXPECT_EQ(p.PressedCommonButton(), 3);
    EXPECT_EQ(downs, std::vector<int32_t>{31});
    headless.MouseMove(w, 210, 20);
    headless.Pump();
    headless.MouseUp(w, 210, 20);
    headless.Pump();
    headless.Pump();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(p.PressedCommonButton(), 0);
    EXPECT_EQ(p.HotCommonButton(), 0);
}

// One pointer move between press and release, in pixels, and whether a click is still expected
// after it.
struct Tolerance {
    const char* name;
    int dx, dy;
    bool clicks;
};

void PrintTo(const Tolerance& c, std::ostream* os) {
    *os << c.name;
}

class ClickTolerance : public Input, public ::testing::WithParamInterface<Tolerance> {};

// The press is at (145, 12), near the top left corner of button 3. The largest moves end at (150,
// 17) and (155, 12), both still inside the button, so a missing click comes from the distance
// moved and not from leaving the button.
TEST_P(ClickTolerance, AClickUnlessThePointerMovedTooFarBothWays) {
    UltoPad& p = Bar();
    HWND w = p.hWnd();
    headless.MouseMove(w, 145, 12);
    headless.Pump();
    headless.MouseDown(w, 145, 12);
    headless.Pump();
    headless.MouseMove(w, 145 + GetParam().dx, 12 + GetParam().dy);
    headless.Pump();
    headless.MouseUp(w, 145 + GetParam().dx, 12 + GetParam().dy);
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(clicks, GetParam().clicks ? std::vector<int32_t>{3} : std::vector<int32_t>{});
}

// The click is lost when both distances are too large, not when one is: ten pixels to the right
// alone still clicks. Four pixels on both axes pass and five on both fail, which puts the limit
// between them.
INSTANTIATE_TEST_SUITE_P(Moves, ClickTolerance,
                         ::testing::Values(Tolerance{"NotMoved", 0, 0, true},
                                           Tolerance{"FivePixelsRightAndDown", 5, 5, false},
                                           Tolerance{"TenPixelsRightOnly", 10, 0, true},
                                           Tolerance{"FourPixelsBothWays", 4, 4, true}),
                         [](const ::testing::TestParamInfo<Tolerance>& info) {
                             // gtest builds the test name from this string, so the case names are
                             // kept to letters, without spaces.
                             return std::string(info.param.name);
                         });

// The point (30, 20) is on button 1, where a left press would be recorded as 11. With the right
// button neither the pressed state nor either event may change.
TEST_F(Input, TheRightButtonNeitherPressesNorReportsAPress) {
    UltoPad& p = Bar();
    headless.MouseDown(p.hWnd(), 30, 20, user::MouseButton::Right);
    headless.Pump();
    headless.MouseUp(p.hWnd(), 30, 20, user::MouseButton::Right);
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(p.PressedCommonButton(), 0);
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(clicks.empty());
}

// The frame tells the host about a move before it makes a button hot, so the move that reaches
// button 1 is still reported. While a button is hot, moves are kept from the host, the one that
// leaves it included. Setting the last argument ends the handling of that move, and the button
// under the pointer does not become hot.
TEST_F(Input, MovesAreReportedWhileNoButtonIsHotAndTheHostCanEndThem) {
    UltoPad& p = Bar();
    std::vector<std::string> moves;
    bool stop = false;
    p.Events().MouseMove = [&](int16_t&, int16_t&, float& x, float& y, bool& dontResume) {
        // Positions reach the host in twips: pixel (5, 100) arrives as 75,1500 and pixel (30, 22)
        // as 450,330.
        moves.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        dontResume = stop;
    };
    headless.MouseMove(p.hWnd(), 5, 100);
    headless.Pump();
    headless.MouseMove(p.hWnd(), 30, 20);
    headless.Pump(); // onto button 1: it becomes hot
    headless.MouseMove(p.hWnd(), 32, 20);
    headless.Pump(); // no report while it is hot
    headless.MouseMove(p.hWnd(), 5, 100);
    headless.Pump(); // leaves the hot button: not reported either
    // From here the handler ends each move it is given. The next one lands on button 1, is
    // reported, and must leave no button hot.
    stop = true;
    headless.MouseMove(p.hWnd(), 30, 22);
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(moves, (std::vector<std::string>{"75,1500", "450,300", "450,330"}));
    EXPECT_EQ(p.HotCommonButton(), 0) << "the host ended the last move";
}

// While the popping flag is set, a move onto button 2 and the pointer's exit both leave button 1
// hot, so the button whose menu is open keeps its look. Once the flag is cleared the same two
// steps take the hot state away, which shows that the flag alone held it.
TEST_F(Input, ContextMenuPoppingIgnoresMovesAndKeepsTheHotButtonOnLeave) {
    UltoPad& p = Bar();
    HWND w = p.hWnd();
    headless.MouseMove(w, 30, 20);
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), 1);
    p.SetInCommonButtonContextMenuPopping(true);
    int moves = 0;
    // Replaces the move event with a counter, set after button 1 is already hot, so the first move
    // is not counted.
    p.Events().MouseMove = [&](int16_t&, int16_t&, float&, float&, bool&) { ++moves; };
    headless.MouseMove(w, 90, 20);
    headless.Pump();
    headless.MouseExit();
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), 1);
    EXPECT_EQ(moves, 0);
    p.SetInCommonButtonContextMenuPopping(false);
    headless.MouseMove(w, 90, 20);
    headless.Pump();
    headless.MouseExit();
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), 0) << "leaving clears the hot button";
}

// Pixel 300 is to the right of the last button, which ends at 240, so the clicks land on the bare
// band. The virtual clock is not advanced between them, so they pair into one double-click,
// reported with the left button and the place in twips: 300 * 15 = 4500 and 15 * 15 = 225.
TEST_F(Input, ADoubleClickOnTheCaptionBandReportsThePress) {
    UltoPad& p = Bar();
    std::vector<std::string> seen;
    p.Events().DblClick = [&](int16_t& b, float& x, float& y) {
        seen.push_back(std::to_string(b) + " " + std::to_string(static_cast<int>(x)) + " " +
                       std::to_string(static_cast<int>(y)));
    };
    headless.Click(p.hWnd(), 300, 15);
    headless.Pump();
    headless.Click(p.hWnd(), 300, 15);
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(seen, std::vector<std::string>{"1 4500 225"});
}

class PadInput : public PadTest {
protected:
    // Two pads 100 × 60 pixels; pad 1 at (30, 10) has an enabled and a disabled button.
    UltoPad& Grid() {
        UltoPad& p = MakePad();
        // Pads of 1500 by 900 twips with a gap of 150. Two of them take 3150 twips of the frame's
        // 6000, so pad 1 starts at 1425 twips, pixel 95, and pad 2 at pixel 95 + 100 + 10 = 205.
        // The tests below count their pointer positions from these numbers.
        p.SetPadBasePara(1500, 900, 150, 0, 0);
        p.Pads().AddPad(u"K1", u"一", u"", u"", u"", 0);
        p.Pads().AddPad(u"K2", u"二", u"", u"", u"", 0);
        const bool common = false;
        p.Pads().AddButton(1, u"Go", u"进入", u"", 150, 450, 450, 300, u"", common, -1, -1, 0);
        // The index AddButton returns is what the pad's button calls take. Buttons of a pad count
        // from 0, while the pads themselves count from 1.
        const int32_t off =
            p.Pads().AddButton(1, u"Off", u"", u"", 750, 450, 450, 300, u"", common, -1, -1, 0);
        p.Pads().SetButtonDisable(1, off, true);
        p.Events().PadClick = [this](int32_t i, std::u16string key) {
            seen.push_back("PadClick " + std::to_string(i) + " " + base::Utf16ToUtf8(key));
        };
        p.Events().PadButtonClickEx = [this](int32_t i, std::u16string, std::u16string, int32_t k,
                                             std::u16string key) {
            seen.push_back("PadButtonClickEx " + std::to_string(i) + " " + std::to_string(k) + " " +
                           base::Utf16ToUtf8(key));
        };
        p.Events().PadDblClick = [this](int32_t i, std::u16string) {
            seen.push_back("PadDblClick " + std::to_string(i));
        };
        // Recorded so that the expected lists also prove its absence: a click on a pad's button
        // raises PadButtonClickEx here and not this event.
        p.Events().PadButtonClick = [this](int32_t, std::u16string, std::u16string, std::u16string) {
            seen.push_back("PadButtonClick");
        };
        p.Refresh();
        return p;
    }
    std::vector<std::string> seen;
};

// Hit tests take twips and give the pad, from 1, and its button, from 0, with -1 when the point is
// on the pad's body. A default PadHit means nothing was hit, and a point exactly on the left edge
// counts as that.
TEST_F(PadInput, HitTestsOfPadsAndTheirButtons) {
    UltoPad& p = Grid();
    ASSERT_EQ(p.Pads().Left(1), 1425); // centred: (6000 - 3150) / 2
    const float left = static_cast<float>(p.Pads().Left(1)), top = static_cast<float>(p.Pads().Top(1));
    EXPECT_EQ(p.HitTestPad(left, top + 100), PadHit{}) << "on the edge";
    EXPECT_EQ(p.HitTestPad(left + 10, top + 100), (PadHit{1, -1}));
    // The buttons' rows: 450 twips up from the bottom, 30 twips shorter at each end.
    EXPECT_EQ(p.HitTestPad(left + 300, top + 900 - 450 + 40), (PadHit{1, 0}));
    // Twenty twips below the button's nominal top is still the pad's body and forty is on the
    // button, since the row is cut by 30 at each end.
    EXPECT_EQ(p.HitTestPad(left + 300, top + 900 - 450 + 20), (PadHit{1, -1}));
    EXPECT_EQ(p.HitTestPad(left + 900, top + 900 - 300), (PadHit{1, -1})) << "a disabled button is not hit";
    EXPECT_EQ(p.HitTestPad(left + 1500 + 150 + 10, top + 100), (PadHit{2, -1}));
}

// The clock is moved on by 1000 between the first clicks so that no two of them pair into a
// double-click. A release away from the pressed button but on the same pad counts as a click on
// the pad, and so does a click on a disabled button. A disabled pad gives no click.
TEST_F(PadInput, ClicksOnPadsAndTheirButtons) {
    UltoPad& p = Grid();
    HWND w = p.hWnd();
    const int x = p.Pads().Left(1) / 15, y = p.Pads().Top(1) / 15;
    headless.Click(w, x + 20, y + 35);
    headless.Pump(); // the enabled button
    headless.Advance(1000);
    // The press is on the button, 20 pixels in from the pad's left, and the release at 80 pixels
    // in and 10 down, above the row of buttons.
    headless.MouseDown(w, x + 20, y + 35);
    headless.Pump();
    headless.MouseUp(w, x + 80, y + 10);
    headless.Pump(); // released on the body of the same pad
    headless.Advance(1000);
    headless.Click(w, x + 60, y + 40);
    headless.Pump(); // the disabled button
    headless.Advance(1000);
    p.Pads().SetDisable(2, true);
    headless.Click(w, x + 120, y + 10);
    headless.Pump(); // the disabled pad
    // A pause of only 100 lets the next click pair with the one before it. The double-click is
    // reported for pad 2 even though the pad is disabled.
    headless.Advance(100);
    headless.Click(w, x + 120, y + 10);
    headless.Pump();
    headless.Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"PadButtonClickEx 1 0 Go", "PadClick 1 K1", "PadClick 1 K1",
                                              "PadDblClick 2"}));
}

// The pointer's shape follows what lies under it: the hand, a custom pointer with its own icon,
// over an enabled pad or a link button, the default over a disabled pad. A disabled pad still
// becomes the hot one, so HotPadIndex alone does not tell whether it can be clicked.
TEST_F(PadInput, TheHandOverEnabledPadsAndLinkButtons) {
    UltoPad& p = Grid();
    // At 60 by 3900 twips the button covers pixels 4 to 64 across and 260 to 280 down, below the
    // pads, so the point (10, 265) hits it and no pad.
    const int32_t link = p.CommonButtons().AddButtonEx(u"L", u"链接", u"", 0, 0, 60, 3900, 900, 300, -1, -1);
    p.CommonButtons().SetSuperLinkStyle(link, true);
    p.Pads().SetDisable(2, true);
    HWND w = p.hWnd();
    headless.MouseMove(w, 95 + 50, 10 + 5); // pad 1
    headless.Pump();
    EXPECT_EQ(p.HotPadIndex(), 1);
    EXPECT_EQ(p.MousePointer(), container::vbCustom);
    EXPECT_TRUE(p.MouseIcon());
    headless.MouseMove(w, 205 + 50, 10 + 5); // the disabled pad 2
    headless.Pump();
    EXPECT_EQ(p.HotPadIndex(), 2);
    EXPECT_EQ(p.MousePointer(), container::vbDefault);
    headless.MouseMove(w, 10, 265); // the link button
    headless.Pump();
    EXPECT_EQ(p.HotCommonButton(), link);
    EXPECT_EQ(p.MousePointer(), container::vbCustom);
    // With the option off, the enabled pad that gave the hand above now gives the default pointer.
    p.SetHandMouseOnActivePad(false);
    headless.MouseMove(w, 95 + 50, 10 + 5);
    headless.Pump();
    EXPECT_EQ(p.MousePointer(), container::vbDefault);
}

class Tips : public Input {
protected:
    // Rests the pointer on the second button for the hover delay.
    void RestOnTheSecondButton(UltoPad& p) {
        // Two moves are sent because the first one onto the button only enters it. Both points lie
        // inside button 2, which spans 80 to 120.
        headless.MouseMove(p.hWnd(), 90, 20);
        headless.Pump();
        headless.MouseMove(p.hWnd(), 92, 21);
        headless.Pump();
        headless.Advance(400);
        headless.Pump();
    }
};

// The whole life of a tip on a common button: shown when the delay runs out, kept while the
// pointer moves within the button, destroyed when the pointer leaves the frame.
TEST_F(Tips, ARestingPointerShowsTheButtonsTipAfterTheDelayAndLeavingHidesIt) {
    UltoPad& p = Bar();
    p.CommonButtons().SetTipText(2, u"保存文件");
    HWND w = p.hWnd();
    headless.MouseMove(w, 90, 20);
    headless.Pump();
    headless.MouseMove(w, 92, 21);
    headless.Pump();
    // 399 and then 1 more pin the delay at exactly 400 on the virtual clock.
    headless.Advance(399);
    EXPECT_FALSE(p.ToolTipShown());
    headless.Advance(1);
    headless.Pump();
    ASSERT_TRUE(p.ToolTipShown());
    ASSERT_TRUE(p.CurrentToolTip());
    EXPECT_EQ(p.CurrentToolTip()->Description(), u"保存文件");
    EXPECT_FALSE(p.CurrentToolTip()->BigFontMode());
    // The anchor is the rectangle of button 2 in the frame's client pixels, the area inside which
    // the tip stays.
    const RECT anchor = p.ToolTipAnchor();
    EXPECT_EQ(anchor.left, 80);
    EXPECT_EQ(anchor.top, 10);
    EXPECT_EQ(anchor.right, 120);
    EXPECT_EQ(anchor.bottom, 30);
    // Placed 12 pixels right of and below the hover point.
    POINT at{92 + 12, 21 + 12};
    // The tip is a window of its own placed in screen coordinates, so the client point (104, 33)
    // is converted before it is compared.
    ClientToScreen(w, &at);
    EXPECT_EQ(p.CurrentToolTip()->Left(), at.x);
    EXPECT_EQ(p.CurrentToolTip()->Top(), at.y);
    // The handle is kept because the last check needs it after the tip has gone: the window must
    // be destroyed, not just hidden.
    HWND tip = p.CurrentToolTip()->hWnd();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The tip stays while the pointer stays on the button (the second move is
    // the hook's first MouseMove after the hover).
    headless.MouseMove(w, 110, 25);
    headless.Pump();
    headless.MouseMove(w, 112, 25);
    headless.Pump();
    headless.Pump();
    EXPECT_TRUE(p.ToolTipShown());
    headless.MouseExit();
    headless.Pump();
    headless.Pump();
    EXPECT_FALSE(p.ToolTipShown());
    EXPECT_FALSE(IsWindow(tip));
}

// Closing a tip gives up the mouse capture only when the frame itself holds it. Releasing it
// without that check would take it from an open menu, which relies on the capture to see clicks
// outside itself.
TEST_F(Tips, TheTipGoesWithoutTakingTheCaptureOfAnotherWindow) {
    UltoPad& p = Bar();
    p.CommonButtons().SetTipText(2, u"保存文件");
    HWND w = p.hWnd();
    // A menu opened under the button holds the capture while the pointer
    // leaves the pad for it.
    HWND menu = CreateWindowExW(WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_VISIBLE, 2000, 2000, 80, 40,
                                HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(menu);
    RestOnTheSecondButton(p);
    ASSERT_TRUE(p.ToolTipShown());
    SetCapture(menu);
    headless.MouseExit();
    headless.Pump();
    headless.Pump();
    EXPECT_FALSE(p.ToolTipShown());
    EXPECT_EQ(GetCapture(), menu);
    // The pad's own capture is released with the tip.
    SetCapture(w);
    p.DestroyToolTipsWindow();
    EXPECT_EQ(GetCapture(), HWND{});
    DestroyWindow(menu);
}

// What the user does with a button's tip showing. A box or a menu opened
// stands while the pointer rests on the button and moves a little, as a hand
// does, for longer than the hover delay.
enum class TipEnd { Press, MenuOpens, BoxOpens, ClickOpensMenu, ClickOpensBox };

// One way for a tip to end. The name holds spaces, so it is printed through PrintTo and not used
// as a gtest name.
struct TipEndCase {
    const char* name;
    TipEnd act;
};

void PrintTo(const TipEndCase& c, std::ostream* os) {
    *os << c.name;
}

class TipEnds : public Tips, public ::testing::WithParamInterface<TipEndCase> {
protected:
    // The flag, the tip object and the real window must all agree. The order of the checks
    // matters, as the window is reached through the object.
    bool TipShows(UltoPad& p) {
        return p.ToolTipShown() && p.CurrentToolTip() && IsWindowVisible(p.CurrentToolTip()->hWnd());
    }
    // Opens a menu or a box and reports whether a tip showed while it stood.
    bool OpenAndLook(UltoPad& p, bool menu) {
        bool shown = false;
        // The steps are queued before the menu or box opens, because the call that opens it does
        // not return until it is closed. They run while it stands.
        testsupport::InputScript script;
        for (int k = 0; k < 12; ++k) {
            // k is taken by value since the step runs after the loop has moved on. The pointer
            // swings between x = 92 and 93, both on button 2.
            script.Then([&, k] {
                headless.MouseMove(p.hWnd(), 92 + k % 2, 21);
                // Once a tip has been seen the result stays true, so a tip that flashes up at one
                // step and is gone by the next still counts.
                shown = shown || TipShows(p);
            });
        }
        script.Then([&] {
            shown = shown || TipShows(p);
            // Escape closes the menu as well as the box, which lets the blocking call below
            // return.
            headless.PressKey(VK_ESCAPE);
        });
        if (menu) {
            controls::PopupMenuRequest request;
            request.owner = p.hWnd();
            for (const char16_t* caption : {u"打印当前单元报表...", u"打印当前单元明细..."}) {
                controls::PopupMenuItem item;
                item.Caption = caption;
                item.Id = static_cast<UINT>(request.items.size() + 1);
                request.items.push_back(item);
            }
            request.at = POINT{300, 300};
            controls::RunPopupMenuWindow(request);
        } else {
            controls::MessageBoxRequest box;
            box.owner = p.hWnd();
            box.text = u"另存为新文件";
            controls::RunMessageBoxWindow(box);
        }
        return shown;
    }
};

// The tip must be up before the act, or its absence afterwards would prove nothing. For the two
// click cases the menu or box is opened from inside the click event, so the frame is still
// handling the release while it stands.
TEST_P(TipEnds, WhenTheUserActs) {
    UltoPad& p = Bar();
    p.CommonButtons().SetTipText(2, u"另存为新文件");
    HWND w = p.hWnd();
    RestOnTheSecondButton(p);
    ASSERT_TRUE(TipShows(p));
    bool shownMeanwhile = false;
    const TipEnd act = GetParam().act;
    if (act == TipEnd::ClickOpensMenu || act == TipEnd::ClickOpensBox) {
        // Takes the place of the handler set by Bar. It runs at the release, after the look that
        // follows the press, and its result is the one checked at the end.
        p.Events().CommonButtonClick = [&](int32_t) {
            shownMeanwhile = OpenAndLook(p, act == TipEnd::ClickOpensMenu);
        };
    }
    switch (act) {
    case TipEnd::MenuOpens:
    case TipEnd::BoxOpens:
        shownMeanwhile = OpenAndLook(p, act == TipEnd::MenuOpens);
        break;
    case TipEnd::Press:
    case TipEnd::ClickOpensMenu:
    case TipEnd::ClickOpensBox:
        headless.MouseDown(w, 92, 21);
        headless.Pump();
        shownMeanwhile = TipShows(p);
        headless.MouseUp(w, 92, 21);
        headless.Pump();
        break;
    }
    EXPECT_FALSE(shownMeanwhile);
}

INSTANTIATE_TEST_SUITE_P(Acts, TipEnds,
                         ::testing::Values(TipEndCase{"a press on its button", TipEnd::Press},
                                           TipEndCase{"a menu opening", TipEnd::MenuOpens},
                                           TipEndCase{"a modal box opening", TipEnd::BoxOpens},
                                           TipEndCase{"a click on it opening a menu", TipEnd::ClickOpensMenu},
                                           TipEndCase{"a click on it opening a modal box", TipEnd::ClickOpensBox}));

// Shows what decides whether a resting pointer brings a tip: a button without tip text gives none,
// Ctrl held down holds it back, and Alt held down shows it in the big font. Each wait of 500 is
// longer than the delay of 400, so a missing tip is not just late.
TEST_F(Tips, ShiftStatesAndButtonsWithoutATip) {
    UltoPad& p = Bar();
    p.CommonButtons().SetTipText(2, u"保存文件");
    HWND w = p.hWnd();
    headless.MouseMove(w, 30, 20);
    headless.Pump(); // button 1 has no tip
    headless.MouseMove(w, 31, 20);
    headless.Pump();
    headless.Advance(500);
    EXPECT_FALSE(p.ToolTipShown());
    headless.KeyDown(VK_CONTROL);
    headless.MouseMove(w, 90, 20);
    headless.Pump();
    headless.MouseMove(w, 91, 20);
    headless.Pump();
    headless.Advance(500);
    EXPECT_FALSE(p.ToolTipShown()) << "Ctrl held";
    headless.KeyUp(VK_CONTROL);
    headless.KeyDown(VK_MENU);
    headless.MouseMove(w, 92, 20);
    headless.Pump();
    headless.Advance(500);
    headless.KeyUp(VK_MENU);
    ASSERT_TRUE(p.ToolTipShown()) << "Alt held";
    // Alt is already up again here, so the big font was settled when the tip was made and does not
    // follow the key.
    EXPECT_TRUE(p.CurrentToolTip()->BigFontMode());
    p.DestroyToolTipsWindow();
    EXPECT_FALSE(p.CurrentToolTip());
}

// Unlike a common button's tip, a pad's tip has no anchor to keep it up, so a move on the same pad
// is enough to close it. Where the pointer is over a pad's button, the button's own text is shown
// in place of the pad's.
TEST_F(PadInput, APadsTipGoesAtTheFirstMoveOutsideTheTipWindow) {
    UltoPad& p = Grid();
    p.Pads().SetTipText(1, u"标段一的说明");
    p.Pads().SetButtonTipText(1, 0, u"进入标段");
    HWND w = p.hWnd();
    headless.MouseMove(w, 150, 20);
    headless.MouseMove(w, 151, 20);
    headless.Advance(400);
    headless.Pump();
    ASSERT_TRUE(p.ToolTipShown());
    EXPECT_EQ(p.CurrentToolTip()->Description(), u"标段一的说明");
    const RECT anchor = p.ToolTipAnchor();
    EXPECT_TRUE(anchor.left == 0 && anchor.top == 0 && anchor.right == 0 && anchor.bottom == 0)
        << "a pad's tip has no anchor";
    // The first move after a hover is the hook's MouseEnter; the next one its
    // MouseMove, still on the pad but outside the tip.
    headless.MouseMove(w, 152, 21);
    headless.Pump();
    EXPECT_TRUE(p.ToolTipShown());
    headless.MouseMove(w, 153, 21);
    headless.Pump();
    EXPECT_FALSE(p.ToolTipShown());
    // Twenty pixels right of and 35 below the pad's corner, which is on its first button.
    headless.MouseMove(w, 115, 45); // the pad's button
    headless.Advance(400);
    headless.Pump();
    ASSERT_TRUE(p.ToolTipShown());
    EXPECT_EQ(p.CurrentToolTip()->Description(), u"进入标段");
}

} // namespace
} // namespace tavorin::testing
