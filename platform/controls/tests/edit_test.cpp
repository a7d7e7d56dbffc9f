/*
 * Drives edit controls in a headless window system with simulated keys, characters, mouse moves
 * and a clipboard, then checks the text, selection, caret, notifications, pixels and beeps that
 * result. Two tables feed parameterized tests: one plays a list of user steps on a fresh edit, the
 * other checks caret positions around Tabs. The remaining tests set up their own edit and send
 * messages directly. Most expected numbers rest on a fixed-metric font, 6 pixels for a narrow
 * character, 12 for a Chinese one and 12 for a line, plus a one-pixel left margin. Text positions
 * count UTF-16 units, so a line break takes two. Tests that inject mouse input pump the queue
 * before they read the result.
 */
#include <gtest/gtest.h>

#include "platform/controls/tests/ControlsFixture.h"
#include "testing/ControlDriver.h"
#include "testing/PixelCompare.h"
#include "testing/UiDriver.h"

using namespace controlstest;
using testsupport::Mods;
using testsupport::Selection;

namespace {

constexpr DWORD kSingle = ES_AUTOHSCROLL;
// Has no ES_AUTOHSCROLL, so a long line wraps at the box's width instead of scrolling sideways.
constexpr DWORD kMultiReturn = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;

// One thing the user does to the edit.
struct Step {
    // The kind decides which other fields count: text for Type and Paste, vk and mods for Key,
    // both a and b for Sel and Drag, and a alone for DoubleClick, ShiftClick and Limit.
    enum class Kind { Type, Key, Sel, Paste, Drag, DoubleClick, ShiftClick, Limit } kind;
    std::u16string text;
    int vk = 0;
    Mods mods = Mods::None;
    int a = 0;
    int b = 0;
};
// This helper and the ones below fill Step by position, so reordering its fields would silently
// put a value in the wrong place or stop the code from compiling.
Step Type(std::u16string t) {
    return {Step::Kind::Type, std::move(t)};
}
Step Key(int vk, Mods m = Mods::None) {
    return {Step::Kind::Key, {}, vk, m};
}
Step Sel(int a, int b) {
    return {Step::Kind::Sel, {}, 0, Mods::None, a, b};
}
Step Paste(std::u16string clip) {
    return {Step::Kind::Paste, std::move(clip)};
}
// Both numbers are character indexes, not pixels; Run turns them into points when the step is
// played, so they refer to the text as the earlier steps left it.
Step Drag(int from, int to) {
    return {Step::Kind::Drag, {}, 0, Mods::None, from, to};
}
Step DoubleClick(int at) {
    return {Step::Kind::DoubleClick, {}, 0, Mods::None, at};
}
Step ShiftClick(int at) {
    return {Step::Kind::ShiftClick, {}, 0, Mods::None, at};
}
Step Limit(int n) {
    return {Step::Kind::Limit, {}, 0, Mods::None, n};
}

// The first four fields set the scene; text, sel and changes are what must hold after the last
// step, not after each one. The number of changes is the total over all steps and is checked
// against EN_CHANGE and EN_UPDATE alike.
struct Case {
    const char* name;
    DWORD style;
    std::u16string initial;
    std::vector<Step> steps;
    std::u16string text;
    Selection sel;
    int changes;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in failure
// messages instead of a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class EditSteps : public ControlsTest, public ::testing::WithParamInterface<Case> {
protected:
    // EM_POSFROMCHAR returns the character's top left corner packed into one value, x in the low
    // word and y in the high word. The 3 added to y moves the point off the line's top edge and
    // into the line, so a click there hits it.
    POINT At(HWND edit, int index) {
        LRESULT p = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return {GET_X_LPARAM(p), GET_Y_LPARAM(p) + 3};
    }
    // Plays one step through the same route a user's action takes: Type and Key as input to the
    // edit, the mouse steps through the headless desktop. Sel and Limit are plain messages, as
    // they only prepare the state for other steps.
    void Run(HWND edit, const Step& s) {
        switch (s.kind) {
        case Step::Kind::Type:
            testsupport::SendText(edit, s.text);
            break;
        case Step::Kind::Key:
            testsupport::SendKey(edit, s.vk, s.mods);
            break;
        case Step::Kind::Sel:
            SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(s.a), s.b);
            break;
        case Step::Kind::Paste:
            // The clipboard is filled first and the paste is then asked for with Ctrl+V, so the
            // key handling is tested along with the paste itself. A read-only edit must refuse it
            // on this path.
            PutClipboard(s.text);
            testsupport::SendKey(edit, 'V', Mods::Ctrl);
            break;
        case Step::Kind::Drag: {
            // Both points are taken before the button goes down, since selecting could scroll the
            // text and shift the positions.
            POINT a = At(edit, s.a), b = At(edit, s.b);
            headless.MouseDown(edit, a.x, a.y);
            // A move halfway comes before the one to the end, so the selection has to follow the
            // mouse over more than one move.
            headless.MouseMove(edit, (a.x + b.x) / 2, b.y);
            headless.MouseMove(edit, b.x, b.y);
            headless.MouseUp(edit, b.x, b.y);
            headless.Pump();
            break;
        }
        case Step::Kind::DoubleClick: {
            POINT a = At(edit, s.a);
            // The point lies 2 pixels inside the character, not on the border it shares with the
            // one before, so the word is chosen without doubt. The clock does not advance between
            // the two clicks, which lets them count as a pair.
            headless.Click(edit, a.x + 2, a.y);
            headless.Click(edit, a.x + 2, a.y);
            headless.Pump();
            // Moves the clock on so that a click in a later step is not taken as a continuation of
            // this pair.
            headless.Advance(1000);
            break;
        }
        case Step::Kind::ShiftClick: {
            POINT a = At(edit, s.a);
            // Shift must be down before the click, because that is what makes the click extend the
            // selection. It is released afterwards so that the following steps start without it.
            headless.KeyDown(VK_SHIFT);
            headless.Click(edit, a.x, a.y);
            headless.KeyUp(VK_SHIFT);
            headless.Pump();
            break;
        }
        case Step::Kind::Limit:
            SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(s.a), 0);
            break;
        }
    }
};

TEST_P(EditSteps, TextSelectionAndChangeCount) {
    const Case& c = GetParam();
    HWND edit = Make(WC_EDIT, c.style, RECT::FromSize(10, 10, 300, 60), c.initial);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    headless.Pump();
    // Drops the notifications recorded while the edit was created and focused, so that the counts
    // below come from the steps alone.
    ForgetNotes();
    for (const Step& s : c.steps) {
        Run(edit, s);
    }
    EXPECT_EQ(GetWindowTextOf(edit), c.text);
    EXPECT_EQ(testsupport::SelectionOf(edit), c.sel);
    EXPECT_EQ(Count(edit, EN_CHANGE), c.changes);
    // Both notifications must come equally often: a change announced by one without the other
    // fails here.
    EXPECT_EQ(Count(edit, EN_UPDATE), c.changes);
}

// A typed character that is accepted counts as one change, and so does a whole paste, cut or undo.
// Typing "abc" after "x" and undoing it gives 3 + 1 = 4, because one undo takes back the whole
// run. Refused input counts nothing. A surrogate pair is one change but two units, so "a" and a
// pair end at 3. In the price case, index 9 is the 5 after the decimal point; the number runs from
// 3 up to 11, with comma and point inside it and the blanks outside.
const Case kCases[] = {
    {"TypingInsertsAtTheCaret", kSingle, u"", {Type(u"abc")}, u"abc", {3, 3}, 3},
    {"TypingReplacesTheSelection", kSingle, u"hello", {Sel(1, 4), Type(u"a")}, u"hao", {2, 2}, 1},
    {"BackspaceAtZeroDoesNothing", kSingle, u"abc", {Sel(0, 0), Key(VK_BACK)}, u"abc", {0, 0}, 0},
    {"BackspaceDeletesTheCharacterBefore", kSingle, u"abc", {Sel(3, 3), Key(VK_BACK)}, u"ab", {2, 2}, 1},
    {"DeleteRemovesTheCharacterAfter", kSingle, u"abc", {Sel(1, 1), Key(VK_DELETE)}, u"ac", {1, 1}, 1},
    {"ShiftEndSelectsToTheEnd",
     kSingle,
     u"hello world",
     {Sel(2, 2), Key(VK_END, Mods::Shift)},
     u"hello world",
     {2, 11},
     0},
    {"ShiftHomeSelectsBackToTheStart",
     kSingle,
     u"hello",
     {Sel(3, 3), Key(VK_HOME, Mods::Shift)},
     u"hello",
     {0, 3},
     0},
    {"LeftCollapsesASelectionToItsStart", kSingle, u"hello", {Sel(1, 4), Key(VK_LEFT)}, u"hello", {1, 1}, 0},
    {"CtrlLeftGoesToTheWordStarts",
     kSingle,
     u"one two three",
     {Sel(13, 13), Key(VK_LEFT, Mods::Ctrl), Key(VK_LEFT, Mods::Ctrl)},
     u"one two three",
     {4, 4},
     0},
    {"CtrlShiftRightSelectsAWordAndItsBlank",
     kSingle,
     u"one two",
     {Sel(0, 0), Key(VK_RIGHT, Mods::Ctrl | Mods::Shift)},
     u"one two",
     {0, 4},
     0},
    {"CtrlVPastesCjkText", kSingle, u"ab", {Sel(1, 1), Paste(u"中文字")}, u"a中文字b", {4, 4}, 1},
    {"LimitCutsAPaste", kSingle, u"ab", {Limit(5), Sel(2, 2), Paste(u"cdefgh")}, u"abcde", {5, 5}, 1},
    {"LimitRefusesTyping", kSingle, u"abc", {Limit(3), Sel(3, 3), Type(u"d")}, u"abc", {3, 3}, 0},
    {"ZeroLimitLiftsTheLimit",
     kSingle,
     u"abc",
     {Limit(3), Limit(0), Sel(3, 3), Type(u"d")},
     u"abcd",
     {4, 4},
     1},
    {"SingleLineTakesTheFirstLineOfAPaste", kSingle, u"", {Paste(u"one\r\ntwo")}, u"one", {3, 3}, 1},
    {"ReadOnlyRefusesInput",
     kSingle | ES_READONLY,
     u"abc",
     {Sel(1, 2), Type(u"x"), Key(VK_BACK), Key(VK_DELETE), Paste(u"zz"), Key('X', Mods::Ctrl)},
     u"abc",
     {1, 2},
     0},
    {"WantReturnBreaksTheLine",
     kMultiReturn,
     u"",
     {Type(u"a"), Key(VK_RETURN), Type(u"b")},
     u"a\r\nb",
     {4, 4},
     3},
    {"BackspaceJoinsLinesAtOnce",
     kMultiReturn,
     u"",
     {Type(u"a"), Key(VK_RETURN), Key(VK_BACK)},
     u"a",
     {1, 1},
     3},
    {"SingleLineIgnoresEnter", kSingle, u"ab", {Sel(2, 2), Key(VK_RETURN)}, u"ab", {2, 2}, 0},
    {"CutAndUndo",
     kSingle,
     u"hello",
     {Sel(1, 4), Key('X', Mods::Ctrl), Key('Z', Mods::Ctrl)},
     u"hello",
     {1, 4},
     2},
    {"UndoTakesBackATypedRunAtOnce",
     kSingle,
     u"x",
     {Sel(1, 1), Type(u"abc"), Key('Z', Mods::Ctrl)},
     u"x",
     {1, 1},
     4},
    {"ASurrogatePairIsOneCharacter",
     kSingle,
     u"",
     {Type(u"a\U0001F600"), Key(VK_LEFT), Key(VK_RIGHT, Mods::Shift)},
     u"a\U0001F600",
     {1, 3},
     2},
    {"BackspaceRemovesAWholePair", kSingle, u"a\U0001F600", {Sel(3, 3), Key(VK_BACK)}, u"a", {1, 1}, 1},
    {"DragSelects", kSingle, u"hello world", {Drag(0, 5)}, u"hello world", {0, 5}, 0},
    {"DragBackwardsSelects", kSingle, u"hello world", {Drag(8, 2)}, u"hello world", {2, 8}, 0},
    {"DoubleClickSelectsAWord", kSingle, u"hello world", {DoubleClick(7)}, u"hello world", {6, 11}, 0},
    {"DoubleClickSelectsAWholeNumber",
     kSingle,
     u"单价 1,212.50 元",
     {DoubleClick(9)},
     u"单价 1,212.50 元",
     {3, 11},
     0},
    {"ShiftClickExtends", kSingle, u"hello world", {Sel(2, 2), ShiftClick(8)}, u"hello world", {2, 8}, 0},
    {"CtrlASelectsTheWholeText", kSingle, u"hello", {Sel(2, 2), Key('A', Mods::Ctrl)}, u"hello", {0, 5}, 0},
    {"CtrlAThenTypingReplacesEverything",
     kMultiReturn,
     u"one\r\ntwo",
     {Sel(1, 1), Key('A', Mods::Ctrl), Type(u"x")},
     u"x",
     {1, 1},
     1},
    {"CtrlASelectsInAReadOnlyEdit", kSingle | ES_READONLY, u"abc", {Key('A', Mods::Ctrl)}, u"abc", {0, 3}, 0},
    {"OtherControlCharactersAreNotInserted",
     kMultiReturn,
     u"",
     {Type(u"a\x02\x0b\x1b\x7f"), Key('B', Mods::Ctrl)},
     u"a",
     {1, 1},
     1},
    {"AMultiLineEditTakesATypedTab",
     kMultiReturn,
     u"",
     {Type(u"a"), Key(VK_TAB), Type(u"b")},
     u"a\tb",
     {3, 3},
     3},
    {"ASingleLineTakesNoTypedTab", kSingle, u"", {Type(u"a"), Key(VK_TAB)}, u"a", {1, 1}, 1},
    {"APastedRowKeepsItsTabs",
     kMultiReturn,
     u"",
     {Paste(u"a\tb\r\nc\td\r\n")},
     u"a\tb\r\nc\td\r\n",
     {10, 10},
     1},
};

// The case names become part of the test names, so they must be unique and hold letters, digits or
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Edit, EditSteps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Edit : public ControlsTest {};

// --- Tabs in a multi-line edit --------------------------------------------------------------
//
// The fixed-metric font's average width is 6 pixels, so the default stops lie
// every 48 pixels and a dialog unit is 1.5 pixels. Every x is from the line's
// left edge (the client x less the one-pixel margin).

constexpr DWORD kMultiWide = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

// The outer list of tabStops may be empty, which sends no message at all. An empty list inside it
// does send one, with a count of zero, and that brings back the default stops.
struct TabCase {
    const char* name;
    DWORD style;
    std::u16string text;
    std::vector<std::vector<INT>> tabStops;  // EM_SETTABSTOPS sent with each, in turn
    std::vector<std::pair<int, int>> carets; // index, x
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.name;
}

class EditTabs : public ControlsTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(EditTabs, TheCaretStandsWhereTheTabsEnd) {
    const TabCase& c = GetParam();
    HWND edit = Make(WC_EDIT, c.style, RECT::FromSize(10, 10, 400, 60), c.text);
    SetFocus(edit);
    for (const std::vector<INT>& stops : c.tabStops) {
        LRESULT r = SendMessageW(edit, EM_SETTABSTOPS, stops.size(), PointerParam(stops.data()));
        // A multi-line edit accepts the stops and returns nonzero; a single-line one must refuse
        // them with zero.
        EXPECT_EQ(r != 0, (c.style & ES_MULTILINE) != 0);
    }
    for (auto [index, x] : c.carets) {
        // An empty selection at the index puts the caret there, and the caret's x then shows where
        // the text before it ends.
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(index), index);
        POINT caret;
        ASSERT_TRUE(GetCaretPos(&caret));
        EXPECT_EQ(caret.x - 1, x) << "at " << index;
    }
}

// In the first case "ab" ends at 12 and the Tab reaches 48; "c" ends at 54 and the next Tab
// reaches 96. Eight digits then end at 144, exactly on a stop, and the Tab after them goes on to
// 192 instead of taking no room. A single stop of 16 units is 16 * 1.5 = 24 pixels and repeats.
// Stops 10 and 40 lie at 15 and 60; past the last one the default multiples of 48 apply, so from
// 66 the Tab goes to 96. In the single-line case the Tab has no width.
const TabCase kTabCases[] = {
    {"DefaultStopsEveryEightAverageWidths",
     kMultiWide,
     u"ab\tc\t12345678\tx",
     {},
     {{0, 0}, {2, 12}, {3, 48}, {4, 54}, {5, 96}, {13, 144}, {14, 192}, {15, 198}}},
    {"EveryLineCountsFromItsLeftEdge", kMultiWide, u"abcdefghij\r\n\tx", {}, {{12, 0}, {13, 48}, {14, 54}}},
    {"OneStopIsTheSpacing", kMultiWide, u"a\tb\t\tc", {{16}}, {{2, 24}, {3, 30}, {4, 48}, {5, 72}, {6, 78}}},
    {"SeveralStopsThenTheDefaultSpacing",
     kMultiWide,
     u"\ta\tb\tc",
     {{10, 40}},
     {{1, 15}, {2, 21}, {3, 60}, {4, 66}, {5, 96}, {6, 102}}},
    {"NoStopsIsTheDefaultAgain", kMultiWide, u"a\tb", {{16}, {}}, {{2, 48}}},
    {"ASingleLineShowsATabAsItsFontDoes", kSingle, u"a\tb", {{16}}, {{1, 6}, {2, 6}, {3, 12}}},
};

INSTANTIATE_TEST_SUITE_P(Edit, EditTabs, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The middle of the gap is 30, so a click at 20 puts the caret before the Tab (index 2) and one at
// 40 puts it after (index 3). The 1 added to each x is the left margin.
TEST_F(Edit, AClickInATabsGapLandsAtItsNearerEdge) {
    // The Tab runs from 12 to 48.
    HWND edit = Make(WC_EDIT, kMultiWide, RECT::FromSize(10, 10, 400, 60), u"ab\tc");
    headless.Click(edit, 1 + 20, 5);
    headless.Pump();
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{2, 2}));
    headless.Click(edit, 1 + 40, 5);
    headless.Pump();
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{3, 3}));
}

TEST_F(Edit, TheTextAndTheSelectionAreDrawnWhereTheTabsEnd) {
    HWND edit = Make(WC_EDIT, kMultiWide, RECT::FromSize(10, 10, 400, 60), u"ab\tcd");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 1, 4); // "b", the Tab and "c"
    headless.Pump();
    // Glyphs are boxes over the rows above the baseline (10 of the 12), inset by one pixel.
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), paper = GetSysColor(COLOR_WINDOW);
    COLORREF high = GetSysColor(COLOR_HIGHLIGHT), highInk = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The x values are the middles of the 6-pixel cells: "a" covers 0 to 6, "c" 48 to 54 and "d"
    // 54 to 60, so 64 is past the text. Row 5 lies within the glyph boxes and shows the ink; row
    // 11 lies below the baseline and shows the background.
    EXPECT_EQ(headless.PixelAt(edit, 1 + 3, 5), ink) << "a";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 30, 5), high) << "the selected Tab's room";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 51, 5), highInk) << "c, after the Tab";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 51, 11), high) << "under c";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 57, 5), ink) << "d";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 57, 11), paper) << "under d, not selected";
    EXPECT_EQ(headless.PixelAt(edit, 1 + 64, 5), paper) << "after the text";
}

TEST_F(Edit, ATabbedLineWrapsAfterItsTabAndTheNextLineCountsItsOwnStops) {
    // 62 pixels: 60 for the text. "abc" and the Tab reach 48; "f" would end at 66.
    HWND edit =
        Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL, RECT::FromSize(10, 10, 62, 100), u"abc\tdefgh\tz");
    SetFocus(edit);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    // The Tab at index 3 stays on the first line, so the second one starts with "d" at index 4.
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 4);
    auto caretAt = [&](int index) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(index), index);
        POINT p{};
        GetCaretPos(&p);
        return p;
    };
    EXPECT_EQ(caretAt(3).x, 1 + 18);
    EXPECT_EQ(caretAt(4).x, 1) << "the wrap point starts the second line";
    POINT z = caretAt(10);
    EXPECT_EQ(z.x, 1 + 48) << "the second Tab runs from 30 on its own line to its first stop";
    EXPECT_EQ(z.y, 12);
    // On the second line "defgh" ends at 30 and the Tab reaches 48. The click at 44 is past the
    // middle, 39, so the caret lands after the Tab, at index 10.
    headless.Click(edit, 1 + 44, 12 + 5);
    headless.Pump();
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{10, 10}));
}

TEST_F(Edit, AScrolledTabbedLineIsDrawnUnderItsCaret) {
    // The Tabs take "b" to 144..150, past the 60 pixels of the box; the line scrolls to show the caret after
    // it.
    HWND edit = Make(WC_EDIT, kMultiWide, RECT::FromSize(10, 10, 62, 40), u"");
    SetFocus(edit);
    testsupport::SendText(edit, u"a\t\t\tb");
    headless.Pump();
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    // The caret belongs at 150 in the text but must stand inside the 62-pixel box. With it at 60,
    // "b" covers 54 to 60, so 3 pixels back is the middle of "b" and 9 pixels back is in the Tab's
    // gap.
    EXPECT_EQ(caret.x, 60);
    EXPECT_EQ(headless.PixelAt(edit, caret.x - 3, 5), GetSysColor(COLOR_WINDOWTEXT)) << "b, before the caret";
    EXPECT_EQ(headless.PixelAt(edit, caret.x - 9, 5), GetSysColor(COLOR_WINDOW)) << "the last Tab's room";
}

TEST_F(Edit, EveryWrappedLineShowsItsPartOfTheSelection) {
    // Ten narrow characters a line: "aaaa bbbb ", "cccc dddd ", "eeee".
    HWND edit = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL, RECT::FromSize(10, 10, 62, 100),
                     u"aaaa bbbb cccc dddd eeee");
    SetFocus(edit);
    testsupport::SendKey(edit, 'A', testsupport::Mods::Ctrl);
    headless.Pump();
    // Wrapping adds no characters: 10 + 10 + 4 units make 24, the length of the text.
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{0, 24}));
    for (int line = 0; line < 3; ++line) {
        // Row 11 of each 12-pixel line is below the baseline, so the highlight shows there without
        // a glyph over it.
        EXPECT_EQ(headless.PixelAt(edit, 1 + 3, line * 12 + 11), GetSysColor(COLOR_HIGHLIGHT))
            << "line " << line;
    }
}

TEST_F(Edit, CopyPutsTheSelectionOnTheClipboardUnlessItIsAPassword) {
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 200, 20), u"secret");
    SendMessageW(edit, EM_SETSEL, 1, 4);
    PutClipboard(u"before");
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), u"ecr");
    SendMessageW(edit, EM_SETPASSWORDCHAR, u'*', 0);
    // The clipboard is filled again so that a copy that did nothing can be told from the "ecr"
    // left by the copy before.
    PutClipboard(u"before");
    SendMessageW(edit, WM_COPY, 0, 0);
    // The cut must fail as a whole: neither the clipboard nor the text may change.
    SendMessageW(edit, WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardText(), u"before");
    EXPECT_EQ(GetWindowTextOf(edit), u"secret");
}

TEST_F(Edit, SetTextTellsOfTheChangeOnASingleLineOnly) {
    HWND single = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 200, 20));
    HWND multi = Make(WC_EDIT, kMultiReturn, RECT::FromSize(10, 40, 200, 60), u"", 2);
    ForgetNotes();
    SetWindowTextW(single, u"x");
    SetWindowTextW(multi, u"x");
    // The order matters as well as the codes: EN_UPDATE comes before EN_CHANGE.
    EXPECT_EQ(CodesOf(single), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(CodesOf(multi).empty());
    EXPECT_EQ(testsupport::SelectionOf(single), (Selection{0, 0}));
}

// The limit holds for what the user enters, not for text the program sets. Four characters go in
// despite a limit of 2, and the limit itself stays as it was.
TEST_F(Edit, SetTextIgnoresTheLimit) {
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 200, 20));
    SendMessageW(edit, EM_LIMITTEXT, 2, 0);
    SetWindowTextW(edit, u"abcd");
    EXPECT_EQ(GetWindowTextOf(edit), u"abcd");
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 2);
}

TEST_F(Edit, WithoutAutoScrollTheTextMustFitTheBox) {
    // 60 pixels less the margins hold 9 narrow characters of 6 pixels.
    HWND edit = Make(WC_EDIT, 0, RECT::FromSize(10, 10, 60, 20));
    SetFocus(edit);
    testsupport::SendText(edit, u"abcdefghijkl");
    // The margins leave 58 pixels. Nine characters take 54 and a tenth would need 60, so it and
    // those after it are refused.
    EXPECT_EQ(GetWindowTextOf(edit), u"abcdefghi");
}

TEST_F(Edit, WrapsMultiLineTextAtBlanksAndCountsLines) {
    // 62 pixels: 60 for the text, room for ten narrow characters a line.
    HWND edit = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL, RECT::FromSize(10, 10, 62, 100), u"");
    SetWindowTextW(edit, u"aaaa bbbb cccc\r\ndd");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
    // The first line is "aaaa bbbb " with its trailing blank, 10 units. "cccc" fills 10 to 13 and
    // the line break 14 and 15, which puts "dd" at 16.
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 10);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 2, 0), 16);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 12, 0), 1);
    // CJK text breaks between any two characters: 12 pixels each, five a line.
    SetWindowTextW(edit, u"中文字符测试一下");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 5);
}

TEST_F(Edit, TheVerticalBarAndTheWheelScrollAMultiLineEdit) {
    HWND edit = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, RECT::FromSize(10, 10, 120, 36),
                     u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    RECT c;
    GetClientRect(edit, &c);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The click lies inside the client rectangle, half a bar's width from its right edge: the bar
    // is part of the client area here.
    headless.Click(edit, c.right - bar / 2, c.bottom - 3); // the lower arrow
    headless.Pump();
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    headless.Wheel(edit, 10, 10, -WHEEL_DELTA);
    headless.Pump();
    // One wheel notch moves three lines, from 1 to 4. A second would reach 7, but eight lines in a
    // box that shows three allow no first line beyond 5.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    headless.Wheel(edit, 10, 10, -WHEEL_DELTA);
    headless.Pump();
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5) << "no further than the last page";
    SendMessageW(edit, EM_SETSEL, 0, 0);
    // EM_SETSEL alone must do this; no EM_SCROLLCARET is sent.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the caret scrolls into view";
}

TEST_F(Edit, WithoutVerticalScrollingTheLinesMustFitTheBox) {
    // The style of a multi-line box with a horizontal bar only: three lines of 12 fit in 40 pixels
    // less the bar.
    HWND edit = Make(WC_EDIT, ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_HSCROLL,
                     RECT::FromSize(10, 10, 120, 36 + GetSystemMetrics(SM_CYHSCROLL)));
    SetFocus(edit);
    // A typed carriage return breaks the line as Enter does. The third one would need a fourth
    // line and is dropped, yet the "d" after it still fits on the third line, which gives "cd".
    testsupport::SendText(edit, u"a\rb\rc\rd");
    EXPECT_EQ(GetWindowTextOf(edit), u"a\r\nb\r\ncd") << "the fourth line is refused";
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(Edit, UpAndDownKeepTheColumn) {
    HWND edit = Make(WC_EDIT, kMultiReturn, RECT::FromSize(10, 10, 200, 100), u"abcdef\r\nab\r\nabcdef");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 5, 5);
    testsupport::SendKey(edit, VK_DOWN);
    // Column 5 does not exist on the short line, so the caret stops at its end, index 10. The
    // wanted column is kept all the same: the next Down reaches 12 + 5 = 17.
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{10, 10}));
    testsupport::SendKey(edit, VK_DOWN);
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{17, 17}));
}

TEST_F(Edit, TheCaretSitsInsideTheTextAndScrollsIntoView) {
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 62, 20), u"");
    SetFocus(edit);
    testsupport::SendText(edit, u"abcdefghijklmnopqrst");
    POINT caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, 62);
    // For a single-line edit this message returns the index of the first visible character, so a
    // value above zero shows that the text has scrolled. Twenty characters need 120 pixels and the
    // box has 62.
    EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    testsupport::SendKey(edit, VK_HOME);
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, 1);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Edit, PasswordShowsItsCharacterForEveryCharacter) {
    // This plain edit with three asterisks is the reference picture. The password edit below has
    // the same size, and its text must look the same although its middle character is twice as
    // wide as the others.
    ASSERT_TRUE(Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 100, 20), u"***"));
    HWND secret = Make(WC_EDIT, kSingle | ES_PASSWORD, RECT::FromSize(10, 40, 100, 20), u"abc", 2);
    EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
    SetWindowTextW(secret, u"a中c");
    headless.Pump();
    const gdi::Bitmap* pixels = headless.Pixels(form);
    ASSERT_TRUE(pixels);
    // Cuts one edit's 100 by 20 box out of the form's picture. Both edits start at x 10 and differ
    // only in their top, 10 for the reference and 40 for the password.
    auto crop = [&](int top) {
        auto b = gdi::Bitmap::Create(100, 20, 32);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 100; ++x) {
                b->SetPixel(x, y, pixels->GetPixel(10 + x, top + y));
            }
        }
        return b;
    };
    EXPECT_TRUE(testsupport::ImagesMatch(*crop(40), *crop(10), 0, "edit_password"));
    // Without the character the text itself shows.
    SendMessageW(secret, EM_SETPASSWORDCHAR, 0, 0);
    // Taking the character away must clear the style bit as well, so that the two cannot disagree.
    EXPECT_FALSE(GetWindowLongPtrW(secret, GWL_STYLE) & ES_PASSWORD);
}

TEST_F(Edit, TakesItsColoursFromTheParentAndPaintsTheSelection) {
    colorBrush = CreateSolidBrush(RGB(10, 20, 30));
    colorText = RGB(250, 250, 250);
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 200, 20), u"mmmm    ");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, 2);
    headless.Pump();
    // The back colour after the text, the parent's text colour on an
    // unselected character, and the highlight under and on the selected ones.
    // The line (12 pixels) sits 4 pixels down in the 20-pixel box; the
    // fixed-metric glyphs are boxes from its top to the baseline (10 rows).
    EXPECT_EQ(headless.PixelAt(edit, 190, 9), RGB(10, 20, 30));
    // Pixel 21 falls in the fourth "m", which covers 19 to 25 with the margin and is outside the
    // selection of the first two. Row 9 is within the glyph rows 4 to 13, and row 15, used next,
    // is below them but still in the line.
    EXPECT_EQ(headless.PixelAt(edit, 21, 9), RGB(250, 250, 250));
    EXPECT_EQ(headless.PixelAt(edit, 3, 15), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(headless.PixelAt(edit, 3, 9), GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(headless.PixelAt(edit, 3, 2), RGB(10, 20, 30)) << "above the line";
    // The handle is cleared along with the brush, so that a later paint is not answered with a
    // deleted one.
    DeleteObject(colorBrush);
    colorBrush = HBRUSH{};
}

// Tests on this fixture measure the text with a device context instead of counting on cells of 6
// and 12 pixels.
class EditRealFont : public ControlsTest {
protected:
    EditRealFont() : ControlsTest(false) {}
};

TEST_F(EditRealFont, CaretFollowsTheFontsAdvances) {
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"宋体");
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 300, 24), u"");
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
    SetFocus(edit);
    std::u16string text = u"Wi中文,x";
    testsupport::SendText(edit, text);
    HDC dc = GetDC(edit);
    // The same font must be selected here as in the edit, or the extents below would be those of
    // another font.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // Runs up to and including the text's length, so the caret after the last character is checked
    // too. At 0 the extent is 0 and the caret stands at the margin.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        SendMessageW(edit, EM_SETSEL, i, i);
        POINT caret;
        ASSERT_TRUE(GetCaretPos(&caret));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &extent);
        EXPECT_EQ(caret.x, 1 + extent.cx) << "at " << i;
        EXPECT_EQ(caret.y, (24 - tm.tmHeight) / 2) << "a single line sits in the middle";
    }
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    // The edit goes before the font, because WM_SETFONT leaves the font with the caller and the
    // edit uses it as long as it lives.
    DestroyWindow(edit);
    DeleteObject(font);
}

TEST_F(Edit, CharactersFromTheInputMethodArriveAsCharacters) {
    // The desktop's text input (an input method's committed text included)
    // reaches the focus as WM_CHAR, which the edit inserts.
    HWND edit = Make(WC_EDIT, kSingle, RECT::FromSize(10, 10, 200, 20));
    SetFocus(edit);
    for (char16_t c : std::u16string(u"中文")) {
        user::WindowManager::Instance().InjectChar(c);
    }
    headless.Pump();
    EXPECT_EQ(GetWindowTextOf(edit), u"中文");
}

// Ctrl+A changes nothing in the text, so a read-only edit must obey it and not treat it as refused
// typing, which beeps as the next test shows.
TEST_F(Edit, CtrlASelectsAReadOnlyEditWithoutABeep) {
    testsupport::UiDriver ui;
    HWND edit = Make(WC_EDIT, kMultiReturn | ES_READONLY, RECT::FromSize(10, 10, 200, 40), u"a\r\nb");
    testsupport::SendKey(edit, 'A', Mods::Ctrl);
    EXPECT_EQ(testsupport::SelectionOf(edit), (Selection{0, 4}));
    EXPECT_TRUE(ui.Beeps().empty());
}

TEST_F(Edit, ReadOnlyTypingBeeps) {
    testsupport::UiDriver ui;
    HWND edit = Make(WC_EDIT, kSingle | ES_READONLY, RECT::FromSize(10, 10, 200, 20), u"abc");
    testsupport::SendText(edit, u"x");
    // One refused character gives exactly one beep.
    EXPECT_EQ(ui.Beeps().size(), 1u);
}

} // namespace
