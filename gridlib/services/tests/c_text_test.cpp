// The in-place text editor: its layout numbers, the defaults from an empty
// bag, the events of an edit ended with Enter and of one abandoned with
// Escape, an entry chosen from its list, and the fit width of the lists of
// both list editors.
#include "gridlib/services/cText.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "gridlib/services/XPCombox.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/tests/CellEditorTestSupport.h"
#include "testing/ControlDriver.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace {

using tavorin::cText;
using tavorin::testing::EditorTest;
using tavorin::testing::Place;
using tavorin::testing::PlaceOf;

class TextEditor : public EditorTest {
protected:
    // The sizes are in twips, 15 to the pixel, so the default editor is 200 by 27 pixels. The bag
    // has no keys, so each property read from it falls back to its default.
    cText& AddEditor(container::Placement at = {300, 300, 3000, 405}) {
        container::PropertyBag empty;
        return Add<cText>(u"cTxt", at, &empty);
    }
    // The height of a line in the font the layout measures with. It is fixed at 9 points and does
    // not follow the font set on the editor.
    static int H() { return tavorin::testing::TextHeightTwips(u"宋体", 9); }
};

// The box is 15 twips in from the left and 30 narrower than the editor, 2970 of 3000, and shares
// the height left over equally above and below. The combo box behind it spans the full width and
// ends at 435, which is where its list drops from.
TEST_F(TextEditor, ASingleLineBoxIsOneLineHighCentredAndAPixelInsideEachSide) {
    cText& t = AddEditor({300, 300, 3000, 405});
    EXPECT_FALSE(t.lblTip().Visible());
    EXPECT_EQ(PlaceOf(t.Text1()), (Place{15, (405 - H()) / 2.0, 3000 - 30, double(H())}));
    EXPECT_EQ(t.Combo1().Left(), 0);
    EXPECT_EQ(t.Combo1().Width(), 3000);
    EXPECT_EQ(t.Combo1().Top() + t.Combo1().Height(), 405 + 30) << "two pixels below the editor";

    t.SetFontSize(14);
    t.SetFontBold(true);
    // The width change makes the editor lay itself out again, so the height is checked after a
    // layout that already knows the 14 point font.
    t.SetWidth(3300);
    EXPECT_EQ(t.Text1().Height(), H()) << "the box's font does not change the measuring font";
    EXPECT_EQ(t.Text1().FontSize(), 14.0f);
}

// SetTip only shows the label; the sharing out of the width waits for a resize. At 3600 the box
// gets 3600 - 30 - (tip + 30) = 3540 - tip. Starting at 15 and with a gap of 30, the label then
// begins at 3585 - tip and ends at 3585, whatever the tip's width.
TEST_F(TextEditor, ATipShowsAtOnceButTakesItsPlaceAtTheNextResize) {
    cText& t = AddEditor({300, 300, 3000, 405});
    const double oldTipLeft = t.lblTip().Left();
    t.SetTip(u"吨");
    EXPECT_TRUE(t.lblTip().Visible());
    EXPECT_EQ(t.lblTip().Left(), oldTipLeft);
    EXPECT_EQ(t.Text1().Width(), 3000 - 30);
    t.SetWidth(3600);
    const int tip = tavorin::testing::TextWidthTwips(u"宋体", 9, u"吨");
    EXPECT_EQ(t.lblTip().Width(), tip);
    EXPECT_EQ(t.Text1().Width(), 3600 - 30 - (tip + 30));
    EXPECT_EQ(t.lblTip().Left(), t.Text1().Left() + t.Text1().Width() + 30) << "two pixels right of the box";
    EXPECT_EQ(t.lblTip().Left() + t.lblTip().Width(), 3600 - 15) << "one pixel inside the right edge";
}

TEST_F(TextEditor, AMultiLineBoxFillsTheEditorLessOnePixelOnEverySide) {
    cText& t = AddEditor({300, 300, 3000, 900});
    // Unlike a tip, this takes effect without a resize: the box goes from one centred line to 2970
    // by 870 at once.
    t.SetMultiLine(true);
    EXPECT_TRUE(t.Text1().MultiLine());
    EXPECT_EQ(PlaceOf(t.Text1()), (Place{15, 15, 3000 - 30, 900 - 30}));
}

TEST_F(TextEditor, AnEmptyBagGivesTheDefaults) {
    cText& t = AddEditor();
    EXPECT_EQ(t.Text(), u"XPText");
    EXPECT_EQ(t.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(t.ForeColor(), 0u);
    EXPECT_EQ(t.Tip(), u"");
    EXPECT_FALSE(t.lblTip().Visible());
    EXPECT_EQ(t.maxLength(), 0);
    EXPECT_EQ(t.FontName(), tavorin::mdlDeclare::GetUIFontName());
    EXPECT_EQ(t.Text1().FontName(), tavorin::mdlDeclare::GetUIFontName());
    EXPECT_EQ(t.lblTip().ForeColor(), static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT))) << "a grey tip";
    EXPECT_FALSE(t.DropDowned);
    // Values equal to their defaults are not written, so an untouched editor leaves its bag empty.
    host->SaveAll();
    EXPECT_EQ(host->Stored(u"cTxt")->Count(), 0u);
}

TEST_F(TextEditor, SavedSettingsComeBackAndTheFontNameIsNotSaved) {
    cText& t = AddEditor();
    t.SetText(u"12.5");
    // A system colour: the high bit marks it as such and the 5 is the index of COLOR_WINDOW. The
    // property keeps this form through saving and loading, and only the text box is given the
    // resolved colour.
    t.SetBackColor(0x80000005);
    t.SetAlignment(2);
    t.SetForeColor(RGB(0, 0, 128));
    t.SetTip(u"元");
    t.SetmaxLength(12);
    t.SetFontName(u"黑体");
    host->SaveAll();
    // Each property set above differs from its default, so each is written, in this order. The
    // font name is the exception: it has no key, and the loaded editor therefore has the common UI
    // font and not the one set here.
    const container::PropertyBag& saved = *host->Stored(u"cTxt");
    EXPECT_EQ(saved.Keys(), (std::vector<std::u16string>{u"Text", u"BackColor", u"Alignment", u"ForeColor",
                                                         u"Tip", u"MaxLength"}));
    // Loaded under another name and further down, so that it stands beside the first editor on the
    // same host.
    cText& loaded = Add<cText>(u"cTxt2", {300, 900, 3000, 405}, &saved);
    EXPECT_EQ(loaded.Text(), u"12.5");
    EXPECT_EQ(loaded.BackColor(), 0x80000005u);
    EXPECT_EQ(loaded.Text1().BackColor(), static_cast<int32_t>(GetSysColor(COLOR_WINDOW)))
        << "the box gets the colour's RGB value";
    EXPECT_EQ(loaded.Alignment(), 2);
    EXPECT_EQ(loaded.Tip(), u"元");
    EXPECT_EQ(loaded.maxLength(), 12);
    EXPECT_EQ(loaded.FontName(), tavorin::mdlDeclare::GetUIFontName());
}

// The host's side of an edit: it records the editor's events and ends the
// edit on Enter (taking the text) or Escape (dropping it), as the tree grid does.
class EditSession : public TextEditor {
protected:
    // Watches the events, then brings the editor to a known start: shown, its default text
    // cleared, the focus in the inner edit window. The text is read before the editor is hidden.
    // The recorder is cleared last, because emptying the text and setting the focus may raise
    // events that are no part of the edit.
    void Start(cText& t) {
        events.Watch(t.KeyPress, u"KeyPress", [&](std::span<container::Variant> args) {
            int16_t key = args[0].ToInteger();
            if (key == 13) {
                committed = t.Text();
                t.SetVisible(false);
            } else if (key == 27) {
                t.SetVisible(false);
            }
        });
        events.Watch(t.KeyDown, u"KeyDown");
        events.Watch(t.KeyUp, u"KeyUp");
        events.Watch(t.Change, u"Change");
        Show();
        t.SetText(u"");
        t.SetFocus();
        headless.Pump();
        ASSERT_EQ(GetFocus(), t.Text1().hEditWnd());
        events.Clear();
    }
    // The names with the key codes of the key events ("KeyDown 49").
    std::vector<std::string> Seen() const {
        std::vector<std::string> out;
        for (const auto& r : events.Raises()) {
            // The event names are UTF-16 but plain ASCII, so copying them character by character
            // loses nothing. Events without arguments, such as Change, are listed by name alone.
            std::string s(r.event.begin(), r.event.end());
            if (!r.args.empty()) {
                s += " " + std::to_string(r.args[0].ToInteger());
            }
            out.push_back(s);
        }
        return out;
    }
    testsupport::EventRecorder events;
    // Stands for "nothing taken". An empty string would not do, since an edit ended with Enter on
    // an empty box takes just that.
    std::u16string committed = u"(none)";
};

struct EndCase {
    const char* name;
    std::u16string typed;
    int key;
    std::u16string committed;
    std::vector<std::string> seen;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class EditEnd : public EditSession, public ::testing::WithParamInterface<EndCase> {};

// A typed digit gives KeyDown, Change and KeyUp but no KeyPress, while the ending key is seen as
// KeyPress alone. For "12" that makes two groups of three, with codes 49 and 50, and then KeyPress
// 13. After Escape the text typed so far is never read, so committed keeps its starting value.
TEST_P(EditEnd, KeysAndChangesComeInOrderAndTheLastKeyEndsTheEdit) {
    const EndCase& c = GetParam();
    cText& t = AddEditor();
    Start(t);
    headless.TypeText(c.typed);
    headless.PressKey(c.key);
    headless.Pump();
    EXPECT_EQ(committed, c.committed);
    EXPECT_FALSE(t.Visible());
    EXPECT_EQ(Seen(), c.seen);
}

INSTANTIATE_TEST_SUITE_P(TextEditor, EditEnd,
                         ::testing::Values(EndCase{"EnterTakesTheTypedText",
                                                   u"12",
                                                   VK_RETURN,
                                                   u"12",
                                                   {"KeyDown 49", "Change", "KeyUp 49", "KeyDown 50",
                                                    "Change", "KeyUp 50", "KeyPress 13"}},
                                           EndCase{"EscapeAbandonsIt",
                                                   u"7",
                                                   VK_ESCAPE,
                                                   u"(none)",
                                                   {"KeyDown 55", "Change", "KeyUp 55", "KeyPress 27"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditSession, AHandlerThatZeroesKeyDownOfUpKeepsTheCaret) {
    cText& t = AddEditor();
    Start(t);
    // Takes the place of the recorder's handler that Start installed. The key code comes by
    // reference, so writing 0 to it tells the editor to drop the key; other keys pass through
    // unchanged.
    t.KeyDown = [](int16_t& keyCode, int16_t&) {
        if (keyCode == VK_UP) {
            keyCode = 0;
        }
    };
    headless.TypeText(u"45");
    headless.PressKey(VK_HOME);
    headless.PressKey(VK_UP);
    headless.Pump();
    EXPECT_EQ(testsupport::SelectionOf(t.Text1().hEditWnd()), (testsupport::Selection{0, 0}));
    EXPECT_EQ(t.Text(), u"45");
}

// Without SetComboHeight the list of ready texts shows up to 8 rows.
TEST_F(TextEditor, AListTheHostNeverSizedShowsUpToEightRows) {
    cText& t = AddEditor();
    // Twelve entries are more than the eight rows allowed, so the height comes from the limit and
    // not from the number of entries.
    for (int i = 0; i < 12; ++i) {
        t.AddItem(u"条目");
    }
    t.ShowDropDownBox();
    // The list is measured in pixels: a row is the text height plus 4, and the frame adds 2 in
    // all. With text 12 pixels high a row would be 16 and eight rows 130.
    const int row = H() / 15 + 4;
    EXPECT_EQ(tavorin::testing::DroppedRect(t.Combo1()).Height(), 8 * row + 2);
}

// Goes through both ways of choosing, a pick in the open list and SetListIndex, which must have
// the same effect on the text. Each raises Change twice, so the count goes from 2 to 4.
TEST_F(TextEditor, ChoosingAnEntryReplacesTheWholeTextSelectsItAndRaisesChange) {
    cText& t = AddEditor();
    for (const char16_t* entry : {u"合格", u"不合格", u"待检"}) {
        t.AddItem(entry);
    }
    Show();
    t.SetText(u"旧");
    int changes = 0;
    // Set after the old text has been written, so that this write is not counted.
    t.Change = [&] { ++changes; };
    t.ShowDropDownBox();
    EXPECT_TRUE(t.DropDowned);
    // The index counts from 0, so this is the second entry. It has three characters, which is the
    // selection length expected below.
    ASSERT_TRUE(testsupport::ComboChoose(t.Combo1().hWnd(), 1));
    headless.Pump();
    EXPECT_EQ(t.Text(), u"不合格");
    // The text box raises Change for the write and for its edit's notification.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(t.SelStart(), 0);
    EXPECT_EQ(t.SelLength(), 3);
    EXPECT_EQ(GetFocus(), t.Text1().hEditWnd());
    EXPECT_TRUE(t.DropDowned) << "a choice leaves DropDowned alone";
    t.HideDropDownBox();
    EXPECT_FALSE(t.DropDowned);
    t.SetListIndex(2);
    EXPECT_EQ(t.Text(), u"待检");
    EXPECT_EQ(changes, 4);
}

TEST_F(TextEditor, SetComboHeightZeroLeavesTheListOneRowAtTheLeast) {
    cText& t = AddEditor();
    for (int i = 0; i < 5; ++i) {
        t.AddItem(u"项");
    }
    // Five entries are enough to fill the three rows asked for, so the first height is set by
    // SetComboHeight and not by a short list.
    const int row = H() / 15 + 4;
    t.SetComboHeight(3);
    t.ShowDropDownBox();
    EXPECT_EQ(tavorin::testing::DroppedRect(t.Combo1()).Height(), 3 * row + 2);
    // Closed before the height is changed, so that the next drop is made with the new one.
    t.HideDropDownBox();
    // The platform's list keeps one row where the height asks for none.
    t.SetComboHeight(0);
    t.ShowDropDownBox();
    EXPECT_EQ(tavorin::testing::DroppedRect(t.Combo1()).Height(), row + 2);
}

// --- the fit width of both list editors -------------------------------------------------------

struct FitCase {
    const char* name;
    bool combox; // the combo-box editor, else the text editor
    int entries;
    bool wide; // the widest entry is wider than the editor
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitWidth : public EditorTest, public ::testing::WithParamInterface<FitCase> {};

// Both editors are 1200 twips wide, so their lists start at 80 pixels. If the widest entry fits,
// the width stays 80 even with nine entries; otherwise it becomes the text width plus 4, and the
// width of a scroll bar is added only above eight entries.
TEST_P(FitWidth, WidensToTheWidestEntryAndAddsTheBarAboveEightEntries) {
    const FitCase& c = GetParam();
    const std::u16string widest = c.wide ? u"钢绞线（低松弛）φ15.2mm" : u"钢材";
    container::ComboBox* combo = nullptr;
    // The two editor classes are unrelated types here, so the call is wrapped; everything after
    // the branch is then the same for both.
    std::function<void()> fit;
    if (c.combox) {
        auto& e = Add<tavorin::XPCombox>(u"cCbo", {300, 300, 1200, 375});
        combo = &e.Combo1();
        // Starts at 1 because the widest entry is added after the loop and makes up the full
        // number. Coming last, it is found only if the whole list is measured.
        for (int i = 1; i < c.entries; ++i) {
            e.AddItem(u"A");
        }
        e.AddItem(widest);
        fit = [&e] { e.SetComboFitWidth(); };
    } else {
        container::PropertyBag empty;
        auto& e = Add<cText>(u"cTxt", {300, 300, 1200, 405}, &empty);
        combo = &e.Combo1();
        for (int i = 1; i < c.entries; ++i) {
            e.AddItem(u"A");
        }
        e.AddItem(widest);
        fit = [&e] { e.SetComboFitWidth(); };
    }
    const int own = tavorin::testing::DroppedWidth(*combo);
    ASSERT_EQ(own, 80);
    fit();
    const int w = tavorin::testing::TextWidthTwips(u"宋体", 9, widest) / 15;
    // Checks the case itself: the entry must really be wider or narrower than the list in the
    // measured font, or the expected width below would test the wrong branch.
    ASSERT_EQ(w > own + 4, c.wide);
    const int expected = !c.wide ? own : w + 4 + (c.entries > 8 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(tavorin::testing::DroppedWidth(*combo), expected);
}

// Eight and nine entries lie on either side of the scroll bar limit. The cases that are wide
// enough use nine, so that a bar added by mistake would show.
INSTANTIATE_TEST_SUITE_P(
    Lists, FitWidth,
    ::testing::Values(FitCase{"ComboEight", true, 8, true}, FitCase{"ComboNine", true, 9, true},
                      FitCase{"ComboWideEnough", true, 9, false}, FitCase{"TextEight", false, 8, true},
                      FitCase{"TextNine", false, 9, true}, FitCase{"TextWideEnough", false, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
