// The text box's events from its edit window's messages (keys, the mouse, the
// wheel), the context menu's entries and actions, the keyboard hook's
// navigation keys and key sending.
#include <gtest/gtest.h>

#include "platform/controls/Controls.h"
#include "testing/UiDriver.h"
#include "unictls/cSendInput.h"
#include "unictls/mdlKeyboardHook.h"
#include "unictls/tests/UniTestSupport.h"

namespace {

using lintavo::UniTextBox;
using unitest::Hosted;
using unitest::Sel;
namespace hook = lintavo::mdlKeyboardHook;
using Log = std::vector<std::u16string>;

// Widens to 64 bits because the number goes to base::CStr as an int64_t; the logs below are built
// from these texts.
std::u16string N(int v) {
    return base::CStr(int64_t{v});
}

// A box on a shown form with its key and mouse events written into a log.
class Events : public Hosted {
protected:
    // The box is shown and focused before the handlers are attached, so events raised by the
    // set-up do not get into the log. Each handler writes its entry first, and a test compares the
    // log as a whole, which checks order and number as well as values.
    void SetUp() override {
        box = &AddBox();
        Show();
        FocusEdit(*box);
        box->KeyDown = [this](int16_t& k, int16_t& s) { log.push_back(u"KeyDown " + N(k) + u" " + N(s)); };
        box->KeyUp = [this](int16_t& k, int16_t& s) { log.push_back(u"KeyUp " + N(k) + u" " + N(s)); };
        box->KeyPress = [this](int16_t& k) {
            log.push_back(u"KeyPress " + N(k));
            // Zero takes the character back. The entry is written before that, so a typed q logs
            // KeyPress 113 and still never reaches the text.
            if (k == 'q') {
                k = 0;
            }
            if (k == 'w') {
                k = 'W'; // no effect
            }
        };
        box->MouseDown = [this](int16_t& b, int16_t& s) {
            log.push_back(u"MouseDown " + N(b) + u" " + N(s));
        };
        box->MouseUp = [this](int16_t& b, int16_t& s) { log.push_back(u"MouseUp " + N(b) + u" " + N(s)); };
        box->Click = [this](int16_t& b) { log.push_back(u"Click " + N(b)); };
        box->DblClick = [this](int16_t& b) { log.push_back(u"DblClick " + N(b)); };
        box->MouseWheel = [this](int32_t lines) { log.push_back(u"MouseWheel " + N(lines)); };
        // Reads cancelMenu when the event arrives, so a test may set it at any moment before the
        // right button is released.
        box->BeforePopupMenu = [this](bool& cancel) {
            log.push_back(u"BeforePopupMenu");
            cancel = cancelMenu;
        };
    }
    // The log without the key releases.
    Log Presses() const {
        Log out;
        for (const auto& e : log) {
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix KeyUp.
            if (e.rfind(u"KeyUp", 0) != 0) {
                out.push_back(e);
            }
        }
        return out;
    }

    // Owned by the form's controls and not by the fixture, so it must not be used once a test has
    // removed the box.
    UniTextBox* box = nullptr;
    Log log;
    // False lets the menu appear; a test sets it to have BeforePopupMenu cancel the menu.
    bool cancelMenu = false;
};

// --- keys ------------------------------------------------------------------------------------------

struct KeyCase {
    const char* label;
    std::u16string typed; // through the queue, as key strokes
    // Compared with Presses() and not with the raw log, so a row need not list the releases.
    Log presses;          // the events, releases left out
    std::u16string text;  // what the edit holds afterwards
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.label;
}

class KeyEvents : public Events, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEvents, MapAsTheBoxsHostsExpect) {
    const KeyCase& c = GetParam();
    // Only queues the strokes; the events are raised while the queue is pumped on the next line.
    headless.TypeText(c.typed);
    headless.Pump();
    EXPECT_EQ(Presses(), c.presses);
    EXPECT_EQ(box->Text(), c.text);
}

// KeyDown carries the key code and KeyPress the character: a small a is 65 and then 97. A capital
// adds the Shift key as KeyDown 16 and raises no KeyPress. The Chinese character leaves no entry
// at all, so "1中" logs just KeyDown 49. Enter and Escape skip KeyDown, and neither leaves a
// character in the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEvents,
    ::testing::Values(
        KeyCase{"SmallLetterGivesKeyDownThenKeyPress", u"a", {u"KeyDown 65 0", u"KeyPress 97"}, u"a"},
        KeyCase{"CapitalLetterGivesNoKeyPress", u"A", {u"KeyDown 16 1", u"KeyDown 65 1"}, u"A"},
        KeyCase{"KeyAsciiZeroKeepsTheLetterOut",
                u"aqa",
                {u"KeyDown 65 0", u"KeyPress 97", u"KeyDown 81 0", u"KeyPress 113", u"KeyDown 65 0",
                 u"KeyPress 97"},
                u"aa"},
        KeyCase{"AnotherKeyAsciiChangesNothing", u"w", {u"KeyDown 87 0", u"KeyPress 119"}, u"w"},
        KeyCase{"DigitsAndChineseRaiseNoKeyPress", u"1中", {u"KeyDown 49 0"}, u"1中"},
        KeyCase{"EnterAndEscapeGiveKeyPressOnly", u"\r\x1b", {u"KeyPress 13", u"KeyPress 27"}, u""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Events, AHeldKeyRaisesKeyPressWithTheKeyCodeOnEveryRepeat) {
    HWND edit = box->hEditWnd();
    // The low word is the repeat count and 0x1E the scan code. Bit 30 is clear here, which marks a
    // first press; in 0x401E0001 it is set, which marks a key already held down.
    PostMessageW(edit, WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageW(edit, WM_KEYDOWN, 'A', 0x401E0001);
    PostMessageW(edit, WM_KEYDOWN, 'A', 0x401E0001);
    headless.Pump();
    // Each press also types a small a (WM_CHAR 97).
    EXPECT_EQ(log, (Log{u"KeyDown 65 0", u"KeyPress 97", u"KeyPress 65", u"KeyPress 97", u"KeyPress 65",
                        u"KeyPress 97"}));
    EXPECT_EQ(box->Text(), u"aaa");
}

// Shift counts 1 and Ctrl 2, so both together give 3. A modifier's own KeyDown already includes it
// and its KeyUp no longer does: pressing Ctrl with Shift held logs 17 3, and letting Shift go
// while Ctrl stays logs 16 2. KeyPress comes only for the last letter, typed with neither held.
TEST_F(Events, TheShiftStateFollowsShiftAndCtrl) {
    headless.KeyDown(VK_SHIFT);
    headless.PressKey('A');
    headless.KeyDown(VK_CONTROL);
    headless.PressKey('A');
    headless.KeyUp(VK_SHIFT);
    headless.PressKey('A');
    headless.KeyUp(VK_CONTROL);
    headless.PressKey('B');
    headless.Pump();
    EXPECT_EQ(log, (Log{u"KeyDown 16 1", u"KeyDown 65 1", u"KeyUp 65 1", u"KeyDown 17 3", u"KeyDown 65 3",
                        u"KeyUp 65 3", u"KeyUp 16 2", u"KeyDown 65 2", u"KeyUp 65 2", u"KeyUp 17 0",
                        u"KeyDown 66 0", u"KeyPress 98", u"KeyUp 66 0"}));
}

// --- the mouse --------------------------------------------------------------------------------------

TEST_F(Events, ADoubleClickRaisesDblClickAndSelectsNoWord) {
    box->SetText(u"one two");
    // Puts a bare caret inside the first word, so any selection found at the end must come from
    // the double click.
    SendMessageW(box->hEditWnd(), EM_SETSEL, 1, 1);
    log.clear();
    headless.Click(box->hEditWnd(), 10, 10);
    headless.Click(box->hEditWnd(), 10, 10);
    headless.Pump();
    // The second press raises DblClick in place of MouseDown, but its release still raises both
    // MouseUp and Click.
    EXPECT_EQ(log,
              (Log{u"MouseDown 1 0", u"MouseUp 1 0", u"Click 1", u"DblClick 1", u"MouseUp 1 0", u"Click 1"}));
    auto [start, end] = Sel(box->hEditWnd());
    // A plain edit control selects the word under a double click; here the selection has to stay
    // empty.
    EXPECT_EQ(start, end);
}

TEST_F(Events, APressGivesTheEditTheFocusAndMouseDownCarriesTheButtonsHeld) {
    // The set-up has focused the edit, so the focus is taken away first; otherwise the check below
    // would hold without any press.
    SetFocus(host->hWnd());
    headless.Pump();
    headless.MouseDown(box->hEditWnd(), 10, 10, user::MouseButton::Right);
    // The right button is still down, so the event carries 2 + 1 = 3: the set of buttons held and
    // not just the one pressed.
    headless.MouseDown(box->hEditWnd(), 12, 10, user::MouseButton::Left);
    headless.Pump();
    EXPECT_EQ(GetFocus(), box->hEditWnd());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], u"MouseDown 2 0");
    EXPECT_EQ(log[1], u"MouseDown 3 0");
}

TEST_F(Events, TheMouseEntersAndLeavesOnce) {
    int enters = 0, leaves = 0, moves = 0;
    box->MouseEnter = [&] { ++enters; };
    box->MouseLeave = [&] { ++leaves; };
    box->MouseMove = [&](int16_t&, int16_t&) { ++moves; };
    headless.MouseMove(box->hEditWnd(), 10, 10);
    // A second move inside the same window has to count as a move only, without another
    // MouseEnter.
    headless.MouseMove(box->hEditWnd(), 20, 10);
    headless.Pump();
    headless.MouseMove(host->hWnd(), 5, 5);
    headless.Pump();
    // The clock runs on before the counts are read, so a late or repeated MouseLeave would show
    // up.
    headless.Advance(100);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(leaves, 1);
}

// The system's wheel-scroll-lines setting is 3 here.
struct WheelCase {
    const char* label;
    bool multiLine;
    // One notch is 120; negative values turn the wheel towards the user.
    int delta;
    Log raised;
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.label;
}

class WheelEvents : public Events, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelEvents, CountNotchesTimesTheWheelLines) {
    const WheelCase& c = GetParam();
    box->SetMultiLine(c.multiLine);
    // The delta travels in the high word, and the zero low word means that no keys or buttons are
    // held. SendMessageW returns after the message is handled, so the log can be compared without
    // pumping.
    SendMessageW(box->hEditWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), 0);
    EXPECT_EQ(log, c.raised);
}

// Lines have the opposite sign of the delta: -240 is two notches, 2 × 3 = 6 lines, and 120 gives
// -3. Half a notch gives no event, and neither does a full notch in a single-line box.
INSTANTIATE_TEST_SUITE_P(Wheel, WheelEvents,
                         ::testing::Values(WheelCase{"TowardsTheUser", true, -120, {u"MouseWheel 3"}},
                                           WheelCase{"AwayFromTheUser", true, 120, {u"MouseWheel -3"}},
                                           WheelCase{"TwoNotches", true, -240, {u"MouseWheel 6"}},
                                           WheelCase{"LessThanANotch", true, -60, {}},
                                           WheelCase{"SingleLineBox", false, -120, {}}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- the context menu --------------------------------------------------------------------------------

struct MenuCase {
    const char* label;
    bool locked;
    bool hideSymbols;
    std::u16string text;
    std::pair<int, int> selection;
    std::u16string clipboard;
    // Includes the separators as "-", while the enabled list leaves them out.
    Log visible;
    Log enabled; // of the visible entries
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.label;
}

// The captions are compared in order with their separators, so moving an entry or a separator in
// the menu means changing this list too.
const Log kAll{u"剪切(&T)",
               u"复制(&C)",
               u"粘贴(&P)",
               u"删除(&D)",
               u"-",
               u"全选(&A)",
               u"-",
               u"插入平方符号",
               u"插入立方符号",
               u"-",
               u"插入平方米符号",
               u"插入立方米符号"};
// The first six entries only. The separator before the symbols has to disappear along with them,
// or the menu would end in a line.
const Log kShort{u"剪切(&T)", u"复制(&C)", u"粘贴(&P)", u"删除(&D)", u"-", u"全选(&A)"};

class MenuStates : public Events, public ::testing::WithParamInterface<MenuCase> {};

// Replaces the clipboard's content. An empty text leaves the clipboard without any text format,
// which is what the paste entry's disabled state is tested with.
void PutOnClipboard(std::u16string_view text) {
    // Keeps the clipboard open to the end of the function, as both emptying and filling it need it
    // open.
    user::OpenedClipboard clipboard;
    EmptyClipboard();
    if (!text.empty()) {
        // One more unit for the terminator, at two bytes each: "x" takes (1 + 1) * 2 = 4 bytes.
        // The clipboard requires a movable block.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
        auto* p = static_cast<char16_t*>(GlobalLock(block));
        std::copy(text.begin(), text.end(), p);
        // Readers of CF_UNICODETEXT find the end of the text by this zero.
        p[text.size()] = 0;
        GlobalUnlock(block);
        // Once this succeeds the block belongs to the system, so it is not freed here.
        SetClipboardData(CF_UNICODETEXT, block);
    }
}

TEST_P(MenuStates, ShowTheEntriesTheBoxAllows) {
    const MenuCase& c = GetParam();
    box->SetLocked(c.locked);
    box->SetHidem2m3MenuItem(c.hideSymbols);
    box->SetText(c.text);
    // Comes after SetText, because replacing the text would lose the selection.
    SendMessageW(box->hEditWnd(), EM_SETSEL, c.selection.first, c.selection.second);
    PutOnClipboard(c.clipboard);
    // Has to exist before the click, as it stands in for the user and records the menu that the
    // click opens.
    testsupport::UiDriver ui;
    headless.Click(box->hEditWnd(), 10, 10, user::MouseButton::Right);
    headless.Pump();
    // Stops the test here if no menu was recorded, because the lines below read the first one.
    ASSERT_EQ(ui.Menus().size(), 1u);
    const auto& items = ui.Menus()[0].items;
    EXPECT_EQ(testsupport::UiDriver::VisibleCaptions(items), c.visible);
    Log enabled;
    for (const auto& item : items) {
        if (item.Visible && item.Enabled && !item.IsSeparator()) {
            enabled.push_back(item.Caption);
        }
    }
    EXPECT_EQ(enabled, c.enabled);
    // The shortcut is held in a field of its own and is not part of the caption.
    EXPECT_EQ(testsupport::UiDriver::Find(items, u"剪切(&T)")->Shortcut, u"Ctrl+X");
    // The menu belongs to the box's own window, although the click went to the edit inside it.
    EXPECT_EQ(ui.Menus()[0].owner, box->hWnd());
}

// Cut, copy and delete need a selection, paste needs text on the clipboard, and select all needs
// some text in the box. A locked box keeps only copy and select all enabled and loses the symbol
// entries, even with a selection and a filled clipboard.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuStates,
    ::testing::Values(
        MenuCase{"SelectionAndClipboard",
                 false,
                 false,
                 u"abc",
                 {0, 2},
                 u"x",
                 kAll,
                 Log{u"剪切(&T)", u"复制(&C)", u"粘贴(&P)", u"删除(&D)", u"全选(&A)", u"插入平方符号",
                     u"插入立方符号", u"插入平方米符号", u"插入立方米符号"}},
        MenuCase{"NothingSelectedEmptyClipboard",
                 false,
                 false,
                 u"abc",
                 {1, 1},
                 u"",
                 kAll,
                 Log{u"全选(&A)", u"插入平方符号", u"插入立方符号", u"插入平方米符号", u"插入立方米符号"}},
        MenuCase{"EmptyText",
                 false,
                 false,
                 u"",
                 {0, 0},
                 u"x",
                 kAll,
                 Log{u"粘贴(&P)", u"插入平方符号", u"插入立方符号", u"插入平方米符号", u"插入立方米符号"}},
        MenuCase{"Locked", true, false, u"abc", {0, 2}, u"x", kShort, Log{u"复制(&C)", u"全选(&A)"}},
        MenuCase{"SymbolsHidden",
                 false,
                 true,
                 u"abc",
                 {0, 2},
                 u"x",
                 kShort,
                 Log{u"剪切(&T)", u"复制(&C)", u"粘贴(&P)", u"删除(&D)", u"全选(&A)"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Events, ARightButtonReleaseRaisesMouseUpClickAndBeforePopupMenu) {
    testsupport::UiDriver ui;
    headless.Click(box->hEditWnd(), 10, 10, user::MouseButton::Right);
    headless.Pump();
    // BeforePopupMenu comes last, so a handler for MouseUp or Click runs before the menu is
    // decided on.
    EXPECT_EQ(log, (Log{u"MouseDown 2 0", u"MouseUp 2 0", u"Click 2", u"BeforePopupMenu"}));
    EXPECT_EQ(ui.Menus().size(), 1u);
}

TEST_F(Events, ACancelledBeforePopupMenuShowsNoMenuAndTheEditsOwnNeither) {
    testsupport::UiDriver ui;
    cancelMenu = true;
    int parentMenus = 0;
    // By default an unhandled WM_CONTEXTMENU is passed up to the parent window, so the parent is
    // watched for it. Every message is handed on, so the box behaves as it would without the
    // watch.
    user::Subclass watch(box->hWnd(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        parentMenus += m == WM_CONTEXTMENU ? 1 : 0;
        return DefSubclassProc(h, m, w, l);
    });
    headless.Click(box->hEditWnd(), 10, 10, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(ui.Menus().size(), 0u);
    EXPECT_EQ(parentMenus, 0) << "the edit's WM_CONTEXTMENU is kept from it and from its parent";
}

struct MenuActionCase {
    const char* label;
    // The caption is used to look the entry up; the driver then chooses by the id found there.
    std::u16string entry;
    std::u16string text;
    std::pair<int, int> selection;
    std::u16string after;
    std::pair<int, int> selectionAfter;
};

void PrintTo(const MenuActionCase& c, std::ostream* os) {
    *os << c.label;
}

class MenuActions : public Events, public ::testing::WithParamInterface<MenuActionCase> {};

TEST_P(MenuActions, ChangeTheText) {
    const MenuActionCase& c = GetParam();
    box->SetText(c.text);
    SendMessageW(box->hEditWnd(), EM_SETSEL, c.selection.first, c.selection.second);
    // A single character, so the paste case ends with its caret just one place further on, at 3
    // after 2.
    PutOnClipboard(u"贴");
    // The first release shows the menu and closes it, to learn the entry's id.
    testsupport::UiDriver ui;
    SendMessageW(box->hEditWnd(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(ui.Menus().size(), 1u);
    // The pointer leads into the driver's list of menus, so the id is taken from it before a
    // second menu is recorded.
    const controls::PopupMenuItem* item = testsupport::UiDriver::Find(ui.Menus()[0].items, c.entry);
    ASSERT_NE(item, nullptr);
    // Set before the second release, because the choice has to be waiting when the menu opens.
    ui.ChooseMenuItem(item->Id);
    SendMessageW(box->hEditWnd(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    headless.Pump();
    EXPECT_EQ(box->Text(), c.after);
    EXPECT_EQ(Sel(box->hEditWnd()), c.selectionAfter);
}

// Inserted text replaces the selection and leaves the caret behind it: in "xabcx" with 1 to 4
// selected, "m³" takes the place of "abc" and the caret stands at 1 + 2 = 3. Cut and delete leave
// it where the selection began.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuActions,
    ::testing::Values(MenuActionCase{"CubicMetre", u"插入立方米符号", u"xabcx", {1, 4}, u"xm\u00B3x", {3, 3}},
                      MenuActionCase{
                          "SquareMetre", u"插入平方米符号", u"xabcx", {1, 4}, u"xm\u00B2x", {3, 3}},
                      MenuActionCase{"Square", u"插入平方符号", u"m", {1, 1}, u"m\u00B2", {2, 2}},
                      MenuActionCase{"Cube", u"插入立方符号", u"立方米", {3, 3}, u"立方米\u00B3", {4, 4}},
                      MenuActionCase{"Cut", u"剪切(&T)", u"材料费", {0, 2}, u"费", {0, 0}},
                      MenuActionCase{"Delete", u"删除(&D)", u"材料费", {1, 3}, u"材", {1, 1}},
                      MenuActionCase{"Paste", u"粘贴(&P)", u"材料", {2, 2}, u"材料贴", {3, 3}},
                      MenuActionCase{"SelectAll", u"全选(&A)", u"材料费", {1, 1}, u"材料费", {0, 3}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Events, CopyAndPasteGoThroughTheClipboardAndPasteKeepsTheLimit) {
    box->SetMaxLength(5);
    box->SetText(u"中文");
    SendMessageW(box->hEditWnd(), EM_SETSEL, 0, 2);
    testsupport::UiDriver ui;
    ui.ChooseMenuItem(2); // 复制
    SendMessageW(box->hEditWnd(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    // Puts the caret at the end with nothing selected, so the paste adds to the text and does not
    // replace it.
    SendMessageW(box->hEditWnd(), EM_SETSEL, 2, 2);
    PutOnClipboard(u"材料费用表");
    ui.ChooseMenuItem(3); // 粘贴
    SendMessageW(box->hEditWnd(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    headless.Pump();
    // Two characters are there and five are allowed, so only the first three of the five pasted
    // ones fit.
    EXPECT_EQ(box->Text(), u"中文材料费") << "the paste is cut to the limit";
    ASSERT_EQ(ui.Menus().size(), 2u);
    EXPECT_TRUE(testsupport::UiDriver::Find(ui.Menus()[1].items, u"粘贴(&P)")->Enabled);
}

// --- the keyboard hook -----------------------------------------------------------------------------

TEST_F(Events, InASingleLineBoxUpAndDownRaiseKeyDownAndLeaveTheCaret) {
    box->SetText(u"abc");
    // The caret stands between two letters, so a move in either direction would show.
    SendMessageW(box->hEditWnd(), EM_SETSEL, 1, 1);
    log.clear();
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_UP);
    headless.Pump();
    EXPECT_EQ(Presses(), (Log{u"KeyDown 40 0", u"KeyDown 38 0"}));
    // A plain single-line edit moves its caret by one character on these keys; here they must only
    // raise the event.
    EXPECT_EQ(Sel(box->hEditWnd()), std::pair(1, 1));
}

TEST_F(Events, OtherNavigationKeysMoveTheCaretOnce) {
    box->SetText(u"abcdef");
    SendMessageW(box->hEditWnd(), EM_SETSEL, 3, 3);
    log.clear();
    headless.PressKey(VK_LEFT);
    headless.Pump();
    // From 3 to 2 is one step. If the hook and the edit both acted on the key, the caret would end
    // at 1.
    EXPECT_EQ(Sel(box->hEditWnd()), std::pair(2, 2));
    headless.KeyDown(VK_SHIFT);
    headless.PressKey(VK_RIGHT);
    headless.KeyUp(VK_SHIFT);
    headless.PressKey(VK_HOME);
    headless.PressKey(VK_END); // never forwarded: the edit takes it as any key
    headless.Pump();
    // Home goes to 0 and End to 6, and with Shift released before them they leave no selection
    // behind.
    EXPECT_EQ(Sel(box->hEditWnd()), std::pair(6, 6));
    EXPECT_EQ(Presses(),
              (Log{u"KeyDown 37 0", u"KeyDown 16 1", u"KeyDown 39 1", u"KeyDown 36 0", u"KeyDown 35 0"}));
}

TEST_F(Events, InAMultiLineBoxDownMovesTheCaretOneLine) {
    box->SetMultiLine(true);
    // Makes the box high enough for several lines.
    box->Move(300, 300, 2400, 1500);
    box->SetText(u"one\r\ntwo\r\nthree");
    SendMessageW(box->hEditWnd(), EM_SETSEL, 1, 1);
    FocusEdit(*box);
    log.clear();
    headless.PressKey(VK_DOWN);
    headless.Pump();
    // The first line takes three letters and two line-break characters, so the second starts at 5;
    // the same column, 1, is 5 + 1 = 6.
    EXPECT_EQ(Sel(box->hEditWnd()), std::pair(6, 6));
    EXPECT_EQ(Presses(), (Log{u"KeyDown 40 0"}));
}

TEST_F(Events, NavigationKeysPressedInAnotherWindowStayThere) {
    box->SetText(u"abcdef");
    SendMessageW(box->hEditWnd(), EM_SETSEL, 3, 3);
    UniTextBox& other = AddBox(u"Other", nullptr, {300, 900, 2400, 375});
    other.SetText(u"xyz");
    // Makes the second box the last one used, so the test also shows that having been active is
    // not enough to receive the keys.
    FocusEdit(other);
    SendMessageW(other.hEditWnd(), EM_SETSEL, 1, 1);
    SetFocus(host->hWnd()); // neither box
    headless.Pump();
    log.clear();
    headless.PressKey(VK_LEFT);
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(Sel(box->hEditWnd()), std::pair(3, 3));
    EXPECT_EQ(Sel(other.hEditWnd()), std::pair(1, 1));
    // Only the first box writes to this log; the second is checked by its caret alone.
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, BoxesRegisterInOrderAndTheLastToGoRemovesTheHook) {
    UniTextBox& second = AddBox(u"Second");
    UniTextBox& third = AddBox(u"Third");
    // The box from the set-up comes first, then the others in the order they were added; no test
    // code registers them up to here.
    ASSERT_EQ(hook::TextBoxPtrs, (std::vector<UniTextBox*>{box, &second, &third}));
    // The window list runs parallel to the pointer list, so index 1 is the second box in both.
    EXPECT_EQ(hook::TextBoxHwnds[1], second.hWnd());
    EXPECT_TRUE(hook::hKeyboardHook);
    hook::RegisterTextBox(second); // twice: ignored
    EXPECT_EQ(hook::TextBoxCount(), 3);
    host->Controls().Remove(second);
    // Removing the middle box closes the gap and keeps the order of the rest.
    EXPECT_EQ(hook::TextBoxPtrs, (std::vector<UniTextBox*>{box, &third}));
    host->Controls().Remove(*box);
    host->Controls().Remove(third);
    EXPECT_EQ(hook::TextBoxCount(), 0);
    // The hook lives as long as at least one box is registered and goes with the last.
    EXPECT_FALSE(hook::hKeyboardHook);
    EXPECT_EQ(hook::ActiveTextBox, nullptr) << "an ended box is no longer the active one";
    // With no box left, a navigation key must pass without raising an event.
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, AHandlerThatRemovesTheBoxOnAForwardedKeyEndsItSafely) {
    int downs = 0;
    box->KeyDown = [&](int16_t& k, int16_t&) {
        ++downs;
        if (k == VK_DOWN) {
            // The box ends while its own event is still running. This is the handler's last step,
            // so neither the box nor the key reference is touched afterwards.
            host->Controls().Remove(*box);
        }
    };
    headless.PressKey(VK_DOWN);
    // The box is gone by the time this press is handled, so the count stays at 1.
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(hook::TextBoxCount(), 0);
}

TEST_F(Events, SendKeyPressesAndReleasesTheKeyOnce) {
    int downs = 0, ups = 0;
    // Counts the messages that reach the edit itself. The box's events would not do for this, as
    // Enter raises no KeyDown there.
    user::Subclass watch(box->hEditWnd(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        downs += m == WM_KEYDOWN && w == VK_RETURN ? 1 : 0;
        ups += m == WM_KEYUP && w == VK_RETURN ? 1 : 0;
        return DefSubclassProc(h, m, w, l);
    });
    lintavo::cSendInput keys;
    // 13 is VK_RETURN, the key the watch counts.
    keys.SendKey(13);
    headless.Pump();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Sent input gives the same single KeyPress as a typed Enter.
    EXPECT_EQ(Presses(), (Log{u"KeyPress 13"}));
}

} // namespace
