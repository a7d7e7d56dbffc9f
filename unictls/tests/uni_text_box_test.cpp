// The text box: text and its length limit, selection, the edit window's
// styles and its re-creation, colours on the themes, the property bag, and
// creation by registered name.
#include <gtest/gtest.h>

#include "platform/container/ControlRegistry.h"
#include "platform/container/Dispatch.h"
#include "platform/controls/Controls.h"
#include "testing/PixelCompare.h"
#include "unictls/BagText.h"
#include "unictls/Lintavo.h"
#include "unictls/mdlThemeColor.h"
#include "unictls/tests/UniTestSupport.h"

namespace {

using lintavo::UniTextBox;
using unitest::Hosted;
using unitest::Sel;
namespace theme = lintavo::mdlThemeColor;

// --- text and MaxLength ---------------------------------------------------------------------

struct TextCase {
    const char* label;
    bool editWindow; // run mode (else design mode: no edit window)
    // Zero means no limit: the NoLimit case writes seven units with 0 here and keeps seven. The
    // limit counts UTF-16 units, not characters.
    int32_t maxLength;
    std::u16string written;
    std::u16string kept; // what the caller's variable and the next window hold
    int changes;         // the write's own Change and the edit's notification
};

// googletest finds this overload by argument-dependent lookup and names the case by its label in
// failure messages, where it would otherwise dump the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

class TextWrites : public Hosted, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextWrites, AreCutToMaxLengthAndRaiseChange) {
    const TextCase& c = GetParam();
    // The mode has to be set before AddBox, because it decides whether the box gets an edit window
    // of its own.
    host->SetUserMode(c.editWindow);
    UniTextBox& box = AddBox();
    Show();
    box.SetMaxLength(c.maxLength);
    int changes = 0;
    // The handler is attached after SetMaxLength, so the count covers what SetText raises and
    // nothing earlier.
    box.Change = [&] { ++changes; };
    // SetText cuts the caller's string in place, so the write needs a named variable. With a limit
    // of 3, "abcdefg" leaves this variable holding "abc".
    std::u16string variable = c.written;
    box.SetText(variable);
    EXPECT_EQ(variable, c.kept);
    // Text() gives what the edit window holds. In design mode it reads empty, although the
    // caller's variable has still been cut to the limit.
    EXPECT_EQ(box.Text(), c.editWindow ? c.kept : u"");
    EXPECT_EQ(changes, c.changes);
    // A box without an edit window answers hEditWnd() with its own handle, so equality of the two
    // handles is the sign that no edit exists.
    EXPECT_EQ(box.hEditWnd() == box.hWnd(), !c.editWindow);
}

// U+20000 is the pair D840 DC00. After the two units of 中文 it sits at units 2 and 3, so a limit of
// 3 falls inside it and two units are kept, while a limit of 4 keeps the pair. In the
// lone-surrogate case the hex escape ends before the x, since x is no hex digit, so the string is
// four units long and the cut at 3 leaves D840 last.
INSTANTIATE_TEST_SUITE_P(
    Text, TextWrites,
    ::testing::Values(TextCase{"NoLimit", true, 0, u"abcdefg", u"abcdefg", 2},
                      TextCase{"LongerThanTheLimit", true, 3, u"abcdefg", u"abc", 2},
                      TextCase{"LimitWithoutEditWindow", false, 3, u"abcdefg", u"abc", 0},
                      TextCase{"ChineseWithinTheLimit", true, 6, u"中文材料²", u"中文材料²", 2},
                      // U+20000 takes two units: a cut between them keeps the pair out whole.
                      TextCase{"CutBeforeAPairOutsideTheBmp", true, 3, u"中文\U00020000x", u"中文", 2},
                      TextCase{"CutAfterAPairOutsideTheBmp", true, 4, u"中文\U00020000x", u"中文\U00020000",
                               2},
                      // An unpaired high unit is no pair to keep together: it stays.
                      TextCase{"CutAfterALoneSurrogate", true, 3, u"中文\xD840x", u"中文\xD840", 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Hosted, TextWrittenBeforeTheEditWindowIsItsFirstText) {
    host->SetUserMode(false);
    UniTextBox& design = AddBox(u"Design");
    design.SetText(u"保存前");
    // With no edit window the getters fall back to empty text and a selection of 0, and writing
    // the selection start is accepted without effect.
    EXPECT_EQ(design.Text(), u"");
    EXPECT_EQ(design.SelText(), u"");
    EXPECT_EQ(design.SelStart(), 0);
    design.SetSelStart(2); // nothing to select in
    EXPECT_EQ(design.SelLength(), 0);
}

// --- selection -----------------------------------------------------------------------------------

struct SelectionCase {
    const char* label;
    // Start and end of the selection in UTF-16 units, end exclusive, in the order EM_SETSEL takes
    // them. They are not a start and a length: {1, 5} selects four units.
    std::pair<int, int> before;
    int32_t selStart;  // -1: not written
    int32_t selLength; // -1: not written
    std::pair<int, int> after;
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.label;
}

class SelectionWrites : public Hosted, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionWrites, MoveTheStartOrTheEnd) {
    const SelectionCase& c = GetParam();
    UniTextBox& box = AddBox();
    Show();
    box.SetText(u"abcdefg");
    // The starting selection is sent straight to the window, so it does not rest on the setters
    // being tested.
    SendMessageW(box.hEditWnd(), EM_SETSEL, c.before.first, c.before.second);
    if (c.selStart >= 0) {
        box.SetSelStart(c.selStart);
    }
    // The length is written after the start because it is measured from it; the reverse order
    // would give other results in StartThenLength.
    if (c.selLength >= 0) {
        box.SetSelLength(c.selLength);
    }
    EXPECT_EQ(Sel(box.hEditWnd()), c.after);
    EXPECT_EQ(box.SelStart(), c.after.first);
    EXPECT_EQ(box.SelLength(), c.after.second - c.after.first);
}

// A new start leaves the end alone unless it passes it: {1, 5} with start 3 gives {3, 5}, with
// start 6 it collapses to {6, 6}. A new length moves the end. StartThenLength goes from {0, 7} to
// {1, 7} by the start, then to {1, 3} by the length of 2.
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionWrites,
    ::testing::Values(SelectionCase{"StartBeforeTheEndKeepsTheEnd", {1, 5}, 3, -1, {3, 5}},
                      SelectionCase{"StartBeyondTheEndCollapses", {1, 5}, 6, -1, {6, 6}},
                      SelectionCase{"LengthKeepsTheStart", {2, 2}, -1, 3, {2, 5}},
                      SelectionCase{"StartThenLength", {0, 7}, 1, 2, {1, 3}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Hosted, SelTextReplacesTheSelectionAndPutsTheCaretAfterIt) {
    UniTextBox& box = AddBox();
    Show();
    box.SetText(u"abcdefg");
    box.SetSelStart(2);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelText(), u"cde");
    int changes = 0;
    box.Change = [&] { ++changes; };
    box.SetSelText(u"中²");
    EXPECT_EQ(box.Text(), u"ab中²fg");
    // The caret stands behind the inserted text: the selection began at 2 and two units went in,
    // so start and end are both 4.
    EXPECT_EQ(Sel(box.hEditWnd()), std::pair(4, 4));
    // Just a lower bound, so the test does not fix how many notifications one replacement raises.
    EXPECT_GE(changes, 1);

    box.SetMaxLength(7);
    // The text has six units and the caret is at 4. Inserting three gives "ab中²XYZfg", nine units,
    // and the limit of 7 then drops "fg" from the end of the whole text, not from the inserted
    // part.
    box.SetSelText(u"XYZ"); // through Text: cut to the limit
    EXPECT_EQ(box.Text(), u"ab中²XYZ");
}

// --- styles and re-creation -----------------------------------------------------------------------

struct StyleCase {
    const char* label;
    bool multiLine;
    int32_t scrollBars;
    int16_t alignment;
    bool locked;
    std::u16string passwordChar;
    bool enabled;
    // The complete GWL_STYLE value, compared for equality, so an extra style bit fails the case
    // just as a missing one does.
    DWORD style;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.label;
}

class EditStyles : public Hosted, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(EditStyles, FollowTheBoxsSettings) {
    const StyleCase& c = GetParam();
    // The settings come from a bag at creation, so these cases check the first edit window that is
    // made, not one made again by a setter.
    container::PropertyBag bag;
    bag.WriteProperty(u"MultiLine", container::Variant(c.multiLine));
    bag.WriteProperty(u"ScrollBars", container::Variant(c.scrollBars));
    bag.WriteProperty(u"Alignment", container::Variant(c.alignment));
    bag.WriteProperty(u"Locked", container::Variant(c.locked));
    bag.WriteProperty(u"PasswordChar", container::Variant(c.passwordChar));
    bag.WriteProperty(u"Enabled", container::Variant(c.enabled));
    UniTextBox& box = AddBox(u"Text1", &bag);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(box.hEditWnd(), GWL_STYLE)), c.style);
}

// The shared part 0x50010000 is WS_CHILD, WS_VISIBLE and WS_TABSTOP. Single line adds
// ES_AUTOHSCROLL (0x80). Multi-line adds ES_MULTILINE and ES_WANTRETURN (0x1004), then
// ES_AUTOVSCROLL (0x40) so that lines wrap, or ES_AUTOHSCROLL in its place when there is a
// horizontal bar. An unlisted ScrollBars value such as 7 adds no edit style at all, while an
// unlisted Alignment falls back to left.
INSTANTIATE_TEST_SUITE_P(
    Styles, EditStyles,
    ::testing::Values(StyleCase{"SingleLine", false, 0, 0, false, u"", true, 0x50010080},
                      StyleCase{"SingleLineIgnoresScrollBars", false, 3, 0, false, u"", true, 0x50010080},
                      StyleCase{"MultiLine", true, 0, 0, false, u"", true, 0x50011044},
                      StyleCase{"MultiLineHorizontal", true, 1, 0, false, u"", true, 0x50111084},
                      StyleCase{"MultiLineVertical", true, 2, 0, false, u"", true, 0x50211044},
                      StyleCase{"MultiLineBoth", true, 3, 0, false, u"", true, 0x50311084},
                      StyleCase{"MultiLineOtherScrollBarsIsNotMultiLine", true, 7, 0, false, u"", true,
                                0x50010000},
                      StyleCase{"Centred", false, 0, 1, false, u"", true, 0x50010081},
                      StyleCase{"Right", false, 0, 2, false, u"", true, 0x50010082},
                      StyleCase{"OtherAlignmentIsLeft", false, 0, 5, false, u"", true, 0x50010080},
                      StyleCase{"Locked", false, 0, 0, true, u"", true, 0x50010880},
                      StyleCase{"Password", false, 0, 0, false, u"*", true, 0x500100A0},
                      StyleCase{"Disabled", false, 0, 0, false, u"", false, 0x58010080}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Hosted, ChangingAStyleMakesTheEditAgainWithTextSelectionFocusAndLimit) {
    UniTextBox& box = AddBox();
    Show();
    box.SetMaxLength(6);
    // Five units under a limit of 6, so the limit does not shorten the text. The selection from 1
    // to 4 below covers "文ab".
    box.SetText(u"中文abc");
    SendMessageW(box.hEditWnd(), EM_SETSEL, 1, 4);
    FocusEdit(box);
    HWND first = box.hEditWnd();

    box.SetLocked(true);
    // A style change replaces the window, so a handle taken earlier goes stale. Code that keeps
    // one must ask hEditWnd() again after such a write.
    HWND second = box.hEditWnd();
    EXPECT_NE(second, first);
    // The old window is required to be gone only once the pending messages have run.
    headless.Pump();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(box.Text(), u"中文abc");
    EXPECT_EQ(Sel(second), std::pair(1, 4));
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(SendMessageW(second, EM_GETLIMITTEXT, 0, 0), 6);

    // A second change starts from an edit that was itself made again, which shows that text and
    // selection survive repeated re-creation.
    box.SetAlignment(2);
    EXPECT_NE(box.hEditWnd(), second);
    EXPECT_EQ(Sel(box.hEditWnd()), std::pair(1, 4));
    EXPECT_EQ(box.Text(), u"中文abc");
}

TEST_F(Hosted, FocusGivenToTheBoxGoesOnToItsEditAlsoFromTheEditItself) {
    UniTextBox& box = AddBox();
    AddBox(u"Text2", nullptr, {300, 900, 2400, 375});
    Show();
    box.SetFocus();
    headless.Pump();
    EXPECT_EQ(GetFocus(), box.hEditWnd());
    // The edit already has the focus here. The box has to hand it back at once: no messages are
    // pumped before the check.
    box.SetFocus();
    EXPECT_EQ(GetFocus(), box.hEditWnd()) << "typing must still reach the edit";
}

TEST_F(Hosted, WritingTheValueABoxHasMakesNothingAgainButAlignmentAndEnabledNotify) {
    UniTextBox& box = AddBox();
    Show();
    HWND edit = box.hEditWnd();
    // Cleared after the box is made and shown, so the list below holds nothing from its creation.
    host->ClearChangedProperties();
    box.SetLocked(false);
    box.SetMultiLine(false);
    box.SetScrollBars(0);
    box.SetPasswordChar(u"");
    box.SetAlignment(0);
    EXPECT_EQ(box.hEditWnd(), edit);
    // Of the five writes of unchanged values, Alignment alone notifies the host. The list is
    // compared before SetEnabled and says nothing about it.
    EXPECT_EQ(host->ChangedProperties(), (std::vector<std::u16string>{u"Text1.Alignment"}));
    box.SetEnabled(true); // always made again
    EXPECT_NE(box.hEditWnd(), edit);
}

TEST_F(Hosted, PasswordCharKeepsItsFirstCharacterAndEmptyEndsMasking) {
    UniTextBox& box = AddBox();
    Show();
    box.SetPasswordChar(u"#*!");
    EXPECT_EQ(box.PasswordChar(), u"#");
    EXPECT_EQ(SendMessageW(box.hEditWnd(), EM_GETPASSWORDCHAR, 0, 0), u'#');
    box.SetPasswordChar(u"");
    // The handle is read afresh because ending the masking may replace the window, and the style
    // bit has to be checked on the current one.
    EXPECT_EQ(GetWindowLongPtrW(box.hEditWnd(), GWL_STYLE) & ES_PASSWORD, 0);
}

TEST_F(Hosted, TheEditFillsTheControlAndFollowsItsSize) {
    UniTextBox& box = AddBox();
    Show();
    RECT r;
    GetWindowRect(box.hEditWnd(), &r);
    EXPECT_EQ(r.Width(), 160);
    EXPECT_EQ(r.Height(), 25);
    // Move takes twips, 15 to a pixel here: 3000 / 15 = 200 wide and 600 / 15 = 40 high, as
    // checked below.
    box.Move(300, 300, 3000, 600);
    GetWindowRect(box.hEditWnd(), &r);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 40);
}

TEST_F(Hosted, TheFontWritesReachTheEditWindow) {
    UniTextBox& box = AddBox();
    Show();
    box.SetFontSize(18);
    box.SetFontBold(true);
    LOGFONTW lf{};
    HFONT font{static_cast<uint64_t>(SendMessageW(box.hEditWnd(), WM_GETFONT, 0, 0))};
    ASSERT_TRUE(GetObjectW(font, sizeof(lf), &lf));
    // Points become pixels at 96 dpi: 18 * 96 / 72 = 24. The minus sign makes it the character
    // height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(box.FontBold());
}

// --- colours -----------------------------------------------------------------------------------------

TEST_F(Hosted, OnADarkThemeBlackTextAndWhiteBacksBecomeThemeColoursUnlessSelfDefined) {
    // The theme is set before the boxes are made. The expected values are read from the theme's
    // variables afterwards, so no colour of LEAD is fixed in the test.
    lintavo::clsThemeColor::SetLintavoThemeColor(u"LEAD");
    UniTextBox& box = AddBox();
    UniTextBox& own = AddBox(u"Own");
    own.SetUseSelfDefinedColor(true);
    Show();
    box.SetForeColor(0);
    box.SetBackColor(0xFFFFFF);
    own.SetForeColor(0);
    own.SetBackColor(0xFFFFFF);
    // ForeColor returns the value as written and EffectiveForeColor the one used for drawing.
    // BackColor differs: the getter itself already returns the theme's colour in place of white.
    EXPECT_EQ(box.ForeColor(), 0u);
    EXPECT_EQ(box.EffectiveForeColor(), static_cast<COLORREF>(theme::UniForeColor));
    EXPECT_EQ(box.BackColor(), theme::UniBackColor);
    EXPECT_EQ(own.EffectiveForeColor(), 0u);
    EXPECT_EQ(own.BackColor(), 0xFFFFFF);

    box.SetForeColor(0x80000008); // the window-text system colour: translated, and black becomes the theme's
    EXPECT_EQ(box.ForeColor(), 0x80000008u);
    EXPECT_EQ(box.EffectiveForeColor(), static_cast<COLORREF>(theme::UniForeColor));
}

TEST_F(Hosted, TheEditPaintsTheThemesBackAndTheLightColourWhileLocked) {
    lintavo::clsThemeColor::SetLintavoThemeColor(u"SKY");
    UniTextBox& box = AddBox();
    Show();
    // The point lies near the right end of the field, which is 160 pixels wide, and close to its
    // top, where the back colour shows.
    EXPECT_EQ(headless.PixelAt(box.hEditWnd(), 150, 3), static_cast<COLORREF>(theme::UniBackColor));
    box.SetLocked(true);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(box.hEditWnd(), 150, 3), static_cast<COLORREF>(theme::UniLightColor));
    box.SetBackColor(RGB(200, 10, 10)); // until the next re-creation
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(box.hEditWnd(), 150, 3), RGB(200, 10, 10));
}

TEST_F(Hosted, TheTextIsDrawnInTheEffectiveColour) {
    lintavo::clsThemeColor::SetLintavoThemeColor(u"LEAD");
    UniTextBox& box = AddBox();
    Show();
    box.SetText(u"中中中");
    headless.Pump();
    const gdi::Bitmap* pixels = headless.Pixels(host->hWnd());
    ASSERT_NE(pixels, nullptr);
    POINT at{0, 0};
    ClientToScreen(box.hEditWnd(), &at);
    POINT origin{0, 0};
    ClientToScreen(host->hWnd(), &origin);
    // The bitmap is the host's, so the edit's place in it is the difference of the two client
    // origins on the screen. The area covers the left 60 pixels, where the text begins.
    gdi::Rect area{at.x - origin.x, at.y - origin.y, at.x - origin.x + 60, at.y - origin.y + 25};
    COLORREF back = static_cast<COLORREF>(theme::UniBackColor);
    EXPECT_GT(testsupport::CountInk(*pixels, area, back), 20);
    // The strongest ink is the theme's text colour (smoothed edges lie between
    // it and the back colour), never the black that was written.
    int best = 1000;
    // The distance is the sum of the three channel differences, at most 3 * 255 = 765, so the
    // starting value of 1000 is beaten by the first pixel looked at.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = testsupport::Probe(*pixels, x, y);
            COLORREF f = static_cast<COLORREF>(theme::UniForeColor);
            int d = std::abs(GetRValue(c) - GetRValue(f)) + std::abs(GetGValue(c) - GetGValue(f)) +
                    std::abs(GetBValue(c) - GetBValue(f));
            best = std::min(best, d);
        }
    }
    // Thirty in total, for instance 10 in each channel, leaves room for smoothing even in the
    // strongest ink.
    EXPECT_LE(best, 30) << "the nearest pixel to the text colour";
}

class ThemeFields : public Hosted, public ::testing::WithParamInterface<std::u16string> {};

// A box left at its default colours paints its field in the theme's back
// colour; the text on it has to read there (3:1 at least), the deep blue SKY
// field included.
TEST_P(ThemeFields, TheDefaultTextReadsOnTheBoxsField) {
    lintavo::clsThemeColor::SetLintavoThemeColor(GetParam());
    UniTextBox& box = AddBox();
    Show();
    box.SetText(u"中中中");
    SetFocus(host->hWnd()); // no caret over the field
    headless.Pump();
    const gdi::Bitmap* pixels = headless.Pixels(host->hWnd());
    ASSERT_NE(pixels, nullptr);
    POINT at{0, 0}, origin{0, 0};
    ClientToScreen(box.hEditWnd(), &at);
    ClientToScreen(host->hWnd(), &origin);
    const gdi::Rect area{at.x - origin.x, at.y - origin.y, at.x - origin.x + 60, at.y - origin.y + 25};
    const COLORREF field = static_cast<COLORREF>(theme::UniBackColor);
    // Probed 100 pixels in, outside the 60 of the text area. If the field were painted in another
    // colour, the contrast below would be measured against the wrong back, so the test stops here.
    ASSERT_EQ(testsupport::Probe(*pixels, area.left + 100, area.top + 3), field);
    EXPECT_GE(testsupport::InkContrast(*pixels, area, field), 3.0)
        << "text " << testsupport::ColorText(box.EffectiveForeColor()) << " on "
        << testsupport::ColorText(field);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeFields, ::testing::ValuesIn(unitest::ThemeNames()),
                         unitest::ThemeLabel);

// --- the property bag ---------------------------------------------------------------------------------

TEST(BagText, IsTheUtf8BytesOneUnitAByteAndComesBackWhole) {
    const std::u16string text = u"中\u00B2";
    const std::u16string stored = lintavo::StrToUtf8(text);
    // 中 is U+4E2D, in UTF-8 the bytes E4 B8 AD, and ² is U+00B2, the bytes C2 B2. Each byte
    // becomes one 16-bit unit, so two characters are stored as five units.
    EXPECT_EQ(stored, (std::u16string{0xE4, 0xB8, 0xAD, 0xC2, 0xB2}));
    EXPECT_EQ(lintavo::Utf8ToStr(stored), text);
    EXPECT_EQ(lintavo::StrToUtf8(u""), u"");
    EXPECT_EQ(lintavo::Utf8ToStr(u""), u"");
    EXPECT_EQ(lintavo::Utf8ToStr(u"中"), u""); // no byte string
    // FF fits into a byte, so it gets past the check that rejects 中, but it can never occur in
    // UTF-8 and decodes to the replacement character.
    EXPECT_EQ(lintavo::Utf8ToStr(u"\u00FF"), u"\uFFFD");
}

TEST_F(Hosted, ASavedBoxReadsBackItsTextAndSettings) {
    UniTextBox& box = AddBox();
    Show();
    box.SetText(u"中文材料m\u00B2 \U00020000");
    box.SetMultiLine(true);
    box.SetScrollBars(2);
    box.SetMaxLength(40);
    box.SetPasswordChar(u"*");
    box.SetHidem2m3MenuItem(true);
    box.SetForeColor(0x80000008);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"Text1");
    ASSERT_NE(saved, nullptr);
    // Compared as a sequence, so the order of writing counts too. Locked, Enabled and Alignment
    // are stored though this test leaves them alone; BackColor and Font are absent.
    EXPECT_EQ(saved->Keys(), (std::vector<std::u16string>{u"ForeColor", u"Locked", u"MultiLine",
                                                          u"PasswordChar", u"ScrollBars", u"Text", u"Enabled",
                                                          u"Alignment", u"MaxLength", u"Hidem2m3MenuItem"}));
    EXPECT_EQ(saved->ReadProperty(u"Text", u""), lintavo::StrToUtf8(u"中文材料m\u00B2 \U00020000"));

    // The saved bag goes into a second box, which checks reading against what was really written.
    // The last line also asks the edit window, since the limit must reach it and not just the
    // property.
    UniTextBox& again = AddBox(u"Again", saved);
    EXPECT_EQ(again.Text(), u"中文材料m\u00B2 \U00020000");
    EXPECT_TRUE(again.MultiLine());
    EXPECT_EQ(again.ScrollBars(), 2);
    EXPECT_EQ(again.MaxLength(), 40);
    EXPECT_EQ(again.PasswordChar(), u"*");
    EXPECT_TRUE(again.Hidem2m3MenuItem());
    EXPECT_EQ(again.ForeColor(), 0x80000008u);
    EXPECT_EQ(SendMessageW(again.hEditWnd(), EM_GETLIMITTEXT, 0, 0), 40);
}

TEST_F(Hosted, ABoxSavedInDesignModeStoresAnEmptyText) {
    host->SetUserMode(false);
    container::PropertyBag bag;
    bag.WriteProperty(u"Text", container::Variant(lintavo::StrToUtf8(u"设计")));
    UniTextBox& box = AddBox(u"Text1", &bag);
    host->SaveAll();
    // The default "?" tells a stored empty text from a missing key. The text is empty because it
    // is read from an edit window, which design mode lacks, so the one loaded from the bag is not
    // written back.
    EXPECT_EQ(host->Stored(u"Text1")->ReadProperty(u"Text", u"?"), u"");
    EXPECT_EQ(box.hEditWnd(), box.hWnd());
}

TEST_F(Hosted, AFontOtherThanTheAmbientOneIsSavedAndSelfDefinedColourOnlyWhenSet) {
    UniTextBox& box = AddBox();
    Show();
    host->SaveAll();
    EXPECT_FALSE(host->Stored(u"Text1")->Contains(u"Font"));
    EXPECT_FALSE(host->Stored(u"Text1")->Contains(u"UseSelfDefinedColor"));
    box.SetFontName(u"宋体");
    box.SetFontSize(14);
    box.SetUseSelfDefinedColor(true);
    host->SaveAll();
    // An assertion that stops the test, because the next line would otherwise dereference the null
    // font given as default.
    ASSERT_TRUE(host->Stored(u"Text1")->Contains(u"Font"));
    EXPECT_EQ(host->Stored(u"Text1")->ReadProperty(u"Font", container::StdFontPtr())->Size(), 14);
    EXPECT_TRUE(host->Stored(u"Text1")->ReadProperty(u"UseSelfDefinedColor", false));
}

// --- by registered name --------------------------------------------------------------------------------

TEST_F(Hosted, ABoxMadeByItsNameIsCalledByMemberName) {
    // Registration comes first: the Add below looks the class up by its registered name.
    lintavo::Library().DllRegisterServer();
    container::Control& control =
        host->Controls().Add(u"Lintavo.UniTextBox", u"Text1", {300, 300, 2400, 375});
    Show();
    // A cast to a reference throws when the type does not match, so a wrong class behind the name
    // fails the test here.
    auto& box = dynamic_cast<UniTextBox&>(control);
    EXPECT_NE(box.hEditWnd(), box.hWnd()); // a new box edits at once
    container::CallByName(box, u"Text", container::VbLet, {container::Variant(u"材料")});
    // Read with a small t after being written with a capital one: member names are matched without
    // regard to case.
    EXPECT_EQ(container::CallByName(box, u"text", container::VbGet).ToString(), u"材料");
    std::vector<std::u16string> raised;
    // Connected after the Text write, so whatever is recorded comes from the SelText write below.
    auto c = container::ConnectEventByName(
        box, u"Change", [&](std::span<container::Variant>) { raised.push_back(u"Change"); });
    container::CallByName(box, u"SelText", container::VbLet, {container::Variant(u"x")});
    EXPECT_FALSE(raised.empty());
    EXPECT_EQ(box.Members()->EventNames().front(), u"Change");
    EXPECT_EQ(box.Members()->EventNames().back(), u"MouseWheel");
    EXPECT_EQ(lintavo::Library().DllUnregisterServer(), S_OK);
}

} // namespace
