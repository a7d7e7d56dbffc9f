/*
 * Checks the combo box and its drop-down list: searching, sizing, notifications, keyboard and
 * mouse handling, colours and item changes. Tests fill a combo through MakeCombo, reach its
 * separate list window through ComboList, and compare the codes recorded by the form in exact
 * order. Many call ForgetNotes just before the step under test, so that earlier notifications do
 * not count. Two parameterized suites cover prefix search and list height, and the last test
 * measures with real fonts instead of the fixed-metric face.
 */
#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/controls/tests/ControlsFixture.h"
#include "platform/user/WindowManager.h"
#include "testing/ControlDriver.h"
#include "testing/PixelCompare.h"

using namespace controlstest;

namespace {

class Combo : public ControlsTest {
protected:
    explicit Combo(bool fixedFonts = true) : ControlsTest(fixedFonts) {}
    // The rectangle's height is not that of the box: it sets how much room the dropped list may
    // take. Items are appended in order, so an index in `items` is also the index in the combo.
    HWND MakeCombo(DWORD style, const std::vector<std::u16string>& items,
                   RECT r = RECT::FromSize(20, 20, 150, 200)) {
        HWND c = Make(WC_COMBOBOX, style, r);
        for (const std::u16string& s : items) {
            SendMessageW(c, CB_ADDSTRING, 0, PointerParam(s.c_str()));
        }
        return c;
    }
    // Numbered(3) gives "item 0", "item 1" and "item 2", so the text names the index.
    static std::vector<std::u16string> Numbered(int n) {
        std::vector<std::u16string> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(u"item " + base::Utf8ToUtf16(std::to_string(i)));
        }
        return v;
    }
    // In screen coordinates, like the box rectangles it is compared with.
    RECT ListRect(HWND combo) {
        RECT r{};
        GetWindowRect(testsupport::ComboList(combo), &r);
        return r;
    }
};

// One search: `start` is the index after which it begins (-1 for the top), and `found` is the
// expected index or CB_ERR.
struct FindCase {
    int start;
    const char16_t* text;
    LRESULT found;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << "start " << c.start << ", found " << c.found;
}

class ComboFind : public Combo, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ComboFind, PrefixIgnoringCaseAfterTheStartWrapping) {
    // For "ap" after index 1 the search passes "Banana" and "avocado" and stops at 4, "APPLE pie";
    // after index 4 it wraps round to 0.
    HWND c = MakeCombo(CBS_DROPDOWN, {u"Apple", u"apricot", u"Banana", u"avocado", u"APPLE pie"});
    const FindCase& f = GetParam();
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, static_cast<WPARAM>(f.start), PointerParam(f.text)), f.found)
        << "start " << f.start;
}

// Start 10 lies past the last item, and the search still finds "Banana" at 2. "apple pie" after 0
// must reach 4, because "Apple" alone is shorter than the prefix asked for.
INSTANTIATE_TEST_SUITE_P(Combo, ComboFind,
                         ::testing::Values(FindCase{-1, u"ap", 0}, FindCase{0, u"ap", 1},
                                           FindCase{1, u"ap", 4}, FindCase{4, u"ap", 0},
                                           FindCase{0, u"APRI", 1}, FindCase{2, u"b", 2},
                                           FindCase{3, u"a", 4}, FindCase{-1, u"zz", CB_ERR},
                                           FindCase{10, u"ba", 2}, FindCase{0, u"apple pie", 4}));

TEST_F(Combo, FindStringExactIgnoresCaseButNotLength) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"Apple", u"apple pie"});
    // -1 searches from the first item. "app" begins both items but equals neither, so the exact
    // search fails where a prefix search would succeed.
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerParam(u"APPLE")), 0);
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerParam(u"app")), CB_ERR);
}

// `rowsAsked` sets the window height in rows, `rowsShown` is what the list should display, and
// `bar` tells whether it can scroll.
struct HeightCase {
    int items;
    int rowsAsked;
    int rowsShown;
    bool bar;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.items << " items, " << c.rowsAsked << " rows asked";
}

class ComboDropHeight : public Combo, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ComboDropHeight, TheWindowHeightGivesTheRowsOfTheList) {
    const HeightCase& h = GetParam();
    // As the grid sizes its editor's list: rows of the font's height and 4.
    HWND c = MakeCombo(CBS_DROPDOWN, Numbered(h.items));
    int row = static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
    // The fixed-metric face has a line height of 12, so a row is 16 pixels.
    ASSERT_EQ(row, 12 + 4);
    RECT before;
    GetWindowRect(c, &before);
    // 20 rows asked make a height of 320; the box ignores it and the list uses it when dropped.
    MoveWindow(c, 20, 20, 150, row * h.rowsAsked, TRUE);
    RECT box;
    GetWindowRect(c, &box);
    EXPECT_EQ(box.Height(), before.Height()) << "the box keeps its height";
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    RECT list = ListRect(c);
    // The 2 is a one-pixel border above and below: 8 rows give 8 * 16 + 2 = 130.
    EXPECT_EQ(list.Height(), h.rowsShown * row + 2);
    EXPECT_EQ(list.top, box.bottom);
    EXPECT_EQ(list.left, box.left);
    EXPECT_EQ(list.Width(), box.Width());
    HWND lb = testsupport::ComboList(c);
    // 100 is past the end in every case, so the list has to limit it. 25 items in 20 rows leave
    // room to scroll, while a list that shows all its items stays at 0.
    SendMessageW(lb, LB_SETTOPINDEX, 100, 0);
    EXPECT_EQ(SendMessageW(lb, LB_GETTOPINDEX, 0, 0) > 0, h.bar) << "scrolls only with more items than rows";
}

// Few items shrink the list (3 items with 20 rows asked show 3), but an empty list keeps one row,
// 18 pixels with its border.
INSTANTIATE_TEST_SUITE_P(Combo, ComboDropHeight,
                         ::testing::Values(HeightCase{8, 8, 8, false}, HeightCase{25, 20, 20, true},
                                           HeightCase{3, 20, 3, false}, HeightCase{0, 5, 1, false}));

TEST_F(Combo, DroppedWidthWidensButNeverNarrowsTheList) {
    HWND c = MakeCombo(CBS_DROPDOWN, Numbered(3));
    SendMessageW(c, CB_SETDROPPEDWIDTH, 260, 0);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(ListRect(c).Width(), 260);
    // The list is closed and dropped again, so the new width is judged on a fresh drop. 40 is less
    // than the box's 150, so the box's width wins.
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageW(c, CB_SETDROPPEDWIDTH, 40, 0);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(ListRect(c).Width(), 150);
}

TEST_F(Combo, SettingTheSelectionByMessageRaisesNothing) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"one", u"two", u"three"});
    ForgetNotes();
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 2, 0), 2);
    EXPECT_TRUE(CodesOf(c).empty());
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetWindowTextOf(c), u"three");
    // CB_ERR is the normal answer here: -1 clears the selection, and CB_SETCURSEL returns CB_ERR
    // for it even though it worked.
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(GetWindowTextOf(c), u"");
    EXPECT_TRUE(CodesOf(c).empty());
}

TEST_F(Combo, AChoiceTellsTheParentAndClosesUp) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"one", u"two", u"three"});
    ForgetNotes();
    ASSERT_TRUE(testsupport::ComboChoose(c, 1));
    // CBN_DROPDOWN is expected because ComboChoose opens the list itself, after the notes were
    // cleared.
    EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetWindowTextOf(c), u"two");
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(testsupport::ComboList(c)));
}

TEST_F(Combo, EscapeClosesWithoutAChoice) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST, {u"one", u"two", u"three"});
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    SetFocus(c);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    ForgetNotes();
    // The arrow only moves the highlight in the open list. No CBN_SELCHANGE may follow, and Escape
    // leaves item 0 current.
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(Combo, AClickOutsideClosesWithoutAChoice) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"one", u"two"});
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    ForgetNotes();
    // The point is inside the 500 by 400 form but well away from the combo and its short list.
    headless.Click(form, 480, 380);
    headless.Pump();
    EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
}

// Another program taking the activation (a click on its window) takes the
// focus from the combo; the list closes as on any other focus loss.
TEST_F(Combo, TheListClosesWhenTheProgramLosesTheActivation) {
    for (DWORD style : {DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}}) {
        SCOPED_TRACE(style == CBS_DROPDOWN ? "drop-down" : "drop-down list");
        HWND c = MakeCombo(style, {u"one", u"two"});
        // The previous round left the program without an active window, so the form is activated
        // again before the combo gets the focus.
        SetActiveWindow(form);
        SetFocus(c);
        SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
        ForgetNotes();
        // The null handle means that no window of this program is active any more.
        user::WindowManager::Instance().InjectActivate(HWND{});
        headless.Pump();
        EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
        EXPECT_FALSE(IsWindowVisible(testsupport::ComboList(c)));
        DestroyWindow(c);
    }
}

// The field of a drop-down combo asks the combo for its colours; the combo
// passes the request on to its own parent with the field's DC and handle, so
// that the parent's brush and text colour show in the field as in the box.
TEST_F(Combo, TheFieldTakesItsColoursFromTheCombosParent) {
    colorBrush = CreateSolidBrush(RGB(30, 33, 54));
    colorText = RGB(200, 206, 240);
    HWND c = MakeCombo(CBS_DROPDOWN, {u"one"});
    // The combo's first child window is its text field.
    HWND edit = GetWindow(c, GW_CHILD);
    ASSERT_TRUE(edit);
    SetWindowTextW(c, u"mmmm");
    // Cleared after the text change and before the Pump, so that only requests made while
    // repainting count.
    colorAskers.clear();
    headless.Pump();
    EXPECT_TRUE(std::find(colorAskers.begin(), colorAskers.end(), edit) != colorAskers.end())
        << "the parent is asked for the field";
    RECT field;
    GetClientRect(edit, &field);
    // Near the right edge and past the short text, where only the background brush shows.
    EXPECT_EQ(headless.PixelAt(edit, field.right - 2, field.bottom / 2), RGB(30, 33, 54));
    int ink = 0;
    for (int y = 0; y < field.bottom; ++y) {
        for (int x = 0; x < field.right; ++x) {
            ink += headless.PixelAt(edit, x, y) == RGB(200, 206, 240);
        }
    }
    EXPECT_GT(ink, 0) << "the text in the parent's text colour";
    DeleteObject(colorBrush);
    // FormProc hands out any non-null brush, so the deleted one must not stay here for later
    // paints.
    colorBrush = HBRUSH{};
}

TEST_F(Combo, TheHighlightFollowsTheMouseAndTheArrowKeys) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST, Numbered(6));
    SetFocus(c);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = testsupport::ComboList(c);
    int row = static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
    // The border pixel, three full rows and half a row: 1 + 48 + 8 = 57, the middle of item 3.
    headless.MouseMove(list, 10, 1 + 3 * row + row / 2);
    headless.Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR) << "the highlight is not yet a choice";
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 4);
    // The notes were never cleared in this test, so this counts every close since the combo was
    // created.
    EXPECT_EQ(Count(c, CBN_CLOSEUP), 1);
}

TEST_F(Combo, AHiddenComboDropsItsListBelowItsPlaceWithoutTakingTheActivation) {
    HWND c = Make(WC_COMBOBOX, CBS_DROPDOWN, RECT::FromSize(30, 40, 120, 200));
    // Hidden only after creation; the box keeps its rectangle, and the list must still open
    // directly under it.
    ShowWindow(c, SW_HIDE);
    for (const std::u16string& s : Numbered(4)) {
        SendMessageW(c, CB_ADDSTRING, 0, PointerParam(s.c_str()));
    }
    SetWindowTextW(c, u"typed");
    EXPECT_EQ(GetWindowTextOf(c), u"typed");
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    RECT box;
    GetWindowRect(c, &box);
    RECT list = ListRect(c);
    EXPECT_EQ(list.top, box.bottom);
    // Asking the screen which window lies there shows that the list is really on top at that
    // point, not merely given the right rectangle.
    HWND under = WindowFromPoint({list.left + 5, list.top + 5});
    EXPECT_NE(base::InStr(1, GetClassNameOf(under), u"ComboLBox", true), 0u);
    // y = 5 falls in the first row, so "item 0" replaces the typed text.
    headless.Click(under, 5, 5);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetWindowTextOf(c), u"item 0");
}

// A hidden combo's list dropped by message while an edit has the focus takes
// the keyboard: the arrows move its highlight, Enter chooses and Escape
// closes, and the edit hears none of those keys; once the list is closed the
// keys are the edit's again.
TEST_F(Combo, AListDroppedForAnotherWindowTakesTheKeys) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"one", u"two", u"three"});
    ShowWindow(c, SW_HIDE);
    HWND edit = Make(WC_EDIT, 0, RECT::FromSize(20, 260, 150, 20), u"", 2);
    int editKeys = 0;
    // Counts key messages before passing them on, so even a key the edit would ignore is noticed.
    user::Subclass counting(edit, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) {
            ++editKeys;
        }
        return DefSubclassProc(h, m, w, l);
    });
    SetFocus(edit);
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = testsupport::ComboList(c);
    ForgetNotes();
    // From item 0, two Downs highlight 2; the Up below goes back to 1, which Enter then chooses.
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    headless.PressKey(VK_UP);
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetFocus(), edit);

    // A second drop, this time cancelled: the highlight moves to 2, but the earlier choice of 1
    // has to survive Escape.
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    ForgetNotes();
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(CodesOf(c), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(editKeys, 0) << "the open list's keys reach neither the focused window nor its form";

    headless.TypeText(u"a");
    headless.Pump();
    EXPECT_EQ(GetWindowTextOf(edit), u"a") << "a closed list leaves the keys to the focus";
}

TEST_F(Combo, TheWheelScrollsALongList) {
    // A height of 160 gives 10 rows of 16 pixels for 30 items, so the list can scroll.
    HWND c = MakeCombo(CBS_DROPDOWN, Numbered(30), RECT::FromSize(20, 20, 150, 16 * 10));
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = testsupport::ComboList(c);
    // The wheel distance is in the high word of wParam, negative for turning towards the user; one
    // notch moves the list by three rows.
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
    // Rows 3 to 12 are showing, so item 25 has to be chosen from outside the visible part.
    ASSERT_TRUE(testsupport::ComboChoose(c, 25));
    EXPECT_EQ(GetWindowTextOf(c), u"item 25");
}

TEST_F(Combo, ItemsAreAddedInsertedAndRemoved) {
    HWND c = MakeCombo(CBS_DROPDOWN, {u"a", u"c"});
    EXPECT_EQ(SendMessageW(c, CB_INSERTSTRING, 1, PointerParam(u"b")), 1);
    EXPECT_EQ(testsupport::ComboItems(c), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    SendMessageW(c, CB_SETCURSEL, 2, 0);
    // CB_DELETESTRING returns the number of items left. Removing "a" moves the current "c" from
    // index 2 to 1, and the selection must move with it.
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1) << "the current item keeps its item";
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 7, 0), CB_ERR);
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

// Turns the fixed-metric face off, since clipping at the edge of a list depends on real glyph
// shapes and widths.
class ComboRealFont : public Combo {
protected:
    ComboRealFont() : Combo(false) {}
};

// The cell editors fit a list to its widest entry plus 4 pixels (the border
// and the text's margin): such a list shows that entry whole, as a wider
// list does.
TEST_F(ComboRealFont, AListFourPixelsWiderThanItsEntryShowsTheEntryWhole) {
    const std::u16string entry = u"钢绞线φ15.2mm";
    // A list is never narrower than its box, so the box has to be narrower than w + 4 for the
    // fitted width to take effect.
    HWND c = MakeCombo(CBS_DROPDOWNLIST, {entry}, RECT::FromSize(20, 20, 40, 200));
    HFONT font{static_cast<uint64_t>(SendMessageW(c, WM_GETFONT, 0, 0))};
    SIZE extent{};
    {
        HDC dc = GetDC(c);
        // A new DC does not carry the combo's font; without this the extent would be that of
        // another face. The old font goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32W(dc, entry.c_str(), static_cast<int>(entry.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
    }
    const int w = extent.cx;
    // Drops the list at the given width and returns the ink in its first row: the pixel count and
    // the bounds. The Pump lets the list paint before its pixels are read, and closing it lets the
    // next width apply to a new drop.
    auto inkOfList = [&](int width) {
        SendMessageW(c, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
        SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
        headless.Pump();
        HWND list = testsupport::ComboList(c);
        const gdi::Bitmap* pixels = headless.Pixels(list);
        std::pair<int, gdi::Rect> ink{0, {}};
        if (pixels) {
            // Starts inside the one-pixel border, which would otherwise count as ink. Nothing is
            // selected, so the row's background is the plain window colour.
            gdi::Rect row{1, 1, width - 1, 1 + static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0))};
            ink = {testsupport::CountInk(*pixels, row, GetSysColor(COLOR_WINDOW)),
                   testsupport::InkBounds(*pixels, row, GetSysColor(COLOR_WINDOW))};
        }
        SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
        return ink;
    };
    auto fitted = inkOfList(w + 4);
    auto wide = inkOfList(w + 40);
    // Two blank lists would compare equal, so the wide one must first prove that it has ink.
    EXPECT_GT(wide.first, 0);
    EXPECT_EQ(fitted.first, wide.first);
    // Equal bounds as well as equal counts rule out text that is shifted or cut off in the fitted
    // list.
    EXPECT_EQ(fitted.second, wide.second);
}

} // namespace
