// The container's text box hosted headless on a fake container: its text and
// selection, events with writable codes, the limit, re-creation on a style
// change, colours, settings and the mouse.
#include <gtest/gtest.h>

#include "platform/container/TextBox.h"
#include "testing/HostedFixture.h"
#include "testing/ControlDriver.h"

namespace {

using container::TextBox;

// Hosts text boxes on a container of 6000 x 4500 twips, 400 x 300 pixels at 15 twips each. Add
// places a box of 200 x 20 pixels at (10, 10), and Type sends characters by way of the real focus
// and message queue.
class TextBoxTest : public testsupport::HostedTest {
protected:
    // The base runs first because the host moved here belongs to it.
    void SetUp() override {
        HostedTest::SetUp();
        host->Move(0, 0, 6000, 4500);
    }
    TextBox& Add(std::u16string_view name, const container::PropertyBag* bag = nullptr) {
        return Hosted<TextBox>(name, {150, 150, 3000, 300}, bag);
    }
    // Typed characters go to the window with the focus, so the box takes it first; the pump
    // delivers them before the caller checks anything.
    void Type(TextBox& t, const std::u16string& s) {
        t.SetFocus();
        headless.TypeText(s);
        headless.Pump();
    }
};

TEST_F(TextBoxTest, ANewBoxShowsItsNameAndTellsOfEveryChange) {
    TextBox& t = Add(u"Text1");
    EXPECT_EQ(t.Text(), u"Text1");
    int changes = 0;
    std::u16string pressed;
    t.Change = [&] { ++changes; };
    // The code comes as a signed 16-bit number and is cast back to a UTF-16 unit; 中 arrives as
    // 20013.
    t.KeyPress = [&](int16_t& k) { pressed.push_back(static_cast<char16_t>(k)); };
    t.SetText(u"");
    Type(t, u"ab中");
    EXPECT_EQ(t.Text(), u"ab中");
    EXPECT_EQ(changes, 4); // the Text write and three characters
    EXPECT_EQ(pressed, u"ab中");
    // The focus rests on the edit window inside the box, not on the box's own window.
    EXPECT_EQ(GetFocus(), t.EditWindow());
}

TEST_F(TextBoxTest, KeyHandlersChangeOrSwallowTheKey) {
    TextBox& t = Add(u"Text1");
    t.SetText(u"");
    // What the handler leaves in k is what the box inserts, and 0 inserts nothing: q is dropped, a
    // becomes A and b passes, giving "Ab".
    t.KeyPress = [](int16_t& k) {
        if (k == u'q') {
            k = 0;
        } else if (k == u'a') {
            k = u'A';
        }
    };
    // Delete is stopped at KeyDown by its key code. With the caret at 0 it would otherwise remove
    // the A.
    t.KeyDown = [](int16_t& code, int16_t& shift) {
        if (code == VK_DELETE && shift == 0) {
            code = 0;
        }
    };
    Type(t, u"qab");
    EXPECT_EQ(t.Text(), u"Ab");
    t.SetSelStart(0);
    headless.PressKey(VK_DELETE);
    headless.Pump();
    EXPECT_EQ(t.Text(), u"Ab");
}

TEST_F(TextBoxTest, SelectionWritesAndTheLimit) {
    TextBox& t = Add(u"Text1");
    t.SetText(u"abcdefg");
    t.SetSelStart(2);
    t.SetSelLength(3);
    EXPECT_EQ(t.SelText(), u"cde");
    // Replaces the selected "cde" and leaves an empty selection behind the new text: start 2 plus
    // 2 characters gives 4.
    t.SetSelText(u"XY");
    EXPECT_EQ(t.Text(), u"abXYfg");
    EXPECT_EQ(t.SelStart(), 4);
    EXPECT_EQ(t.SelLength(), 0);
    t.SetMaxLength(7);
    t.SetText(u"123456789"); // the program's text is not cut
    EXPECT_EQ(t.Text(), u"123456789");
    t.SetText(u"12345");
    // Puts the caret at the end so that typing appends. Five characters are there and the limit is
    // 7, so a and b fit and c is refused.
    t.SetSelStart(5);
    Type(t, u"abc");
    EXPECT_EQ(t.Text(), u"12345ab");
    EXPECT_THROW(t.SetMaxLength(-1), base::ErrorInfo);
}

TEST_F(TextBoxTest, AStyleChangeMakesTheEditAgainWithItsTextSelectionAndFont) {
    TextBox& t = Add(u"Text1");
    t.SetFontSize(12);
    // These are 27 characters, two more than the 25 that fit on a line, so "six" wraps once the
    // box is multiline.
    t.SetText(u"one two three four five six");
    t.SetSelStart(4);
    t.SetSelLength(3);
    HWND before = t.EditWindow();
    HGDIOBJ font = HGDIOBJ(static_cast<uint64_t>(SendMessageW(before, WM_GETFONT, 0, 0)));
    // ES_MULTILINE cannot be switched on an existing edit window, so the box destroys it and makes
    // another. A handle from EditWindow is stale after such a change and has to be fetched again.
    t.SetMultiLine(true);
    HWND after = t.EditWindow();
    EXPECT_NE(after, before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(GetWindowLongPtrW(after, GWL_STYLE) & ES_MULTILINE);
    EXPECT_EQ(t.Text(), u"one two three four five six");
    EXPECT_EQ(t.SelText(), u"two");
    // The new edit must be given the very same font object, not merely one of equal size.
    EXPECT_EQ(HGDIOBJ(static_cast<uint64_t>(SendMessageW(after, WM_GETFONT, 0, 0))), font);
    // 200 pixels hold 25 characters of 8: the text wraps.
    EXPECT_EQ(t.LineCount(), 2);
    t.SetAlignment(container::vbCenter);
    EXPECT_TRUE(GetWindowLongPtrW(t.EditWindow(), GWL_STYLE) & ES_CENTER);
    // Only the first character of the string is kept.
    t.SetPasswordChar(u"#x");
    EXPECT_EQ(t.PasswordChar(), u"#");
}

TEST_F(TextBoxTest, TheBoxWindowPassesEditMessagesOn) {
    TextBox& t = Add(u"Text1");
    // hWnd is the outer window of the box; text and edit messages sent to it must reach the edit
    // inside, so code that knows only this handle can treat it as an edit.
    SetWindowTextW(t.hWnd(), u"hello");
    EXPECT_EQ(t.Text(), u"hello");
    SendMessageW(t.hWnd(), EM_SETSEL, 1, 3);
    EXPECT_EQ(testsupport::SelectionOf(t.hWnd()), (testsupport::Selection{1, 3}));
    EXPECT_EQ(GetWindowTextOf(t.hWnd()), u"hello");
}

TEST_F(TextBoxTest, LockedRefusesTypingAndDrawsInItsColours) {
    TextBox& t = Add(u"Text1");
    t.SetText(u"");
    t.SetBackColor(RGB(10, 20, 30));
    t.SetForeColor(RGB(240, 240, 240));
    t.SetLocked(true);
    int changes = 0;
    t.Change = [&] { ++changes; };
    // A refused character must not raise Change either.
    Type(t, u"x");
    EXPECT_EQ(t.Text(), u"");
    EXPECT_EQ(changes, 0);
    t.SetLocked(false);
    Type(t, u"x");
    headless.Pump();
    RECT c;
    GetClientRect(t.EditWindow(), &c);
    // Five pixels from the right edge is far beyond the single "x", so this reads bare background.
    EXPECT_EQ(headless.PixelAt(t.EditWindow(), c.right - 5, c.bottom / 2), RGB(10, 20, 30));
    // The glyph box of "x" (fixed-metric face) in the fore colour.
    LRESULT at = SendMessageW(t.EditWindow(), EM_POSFROMCHAR, 0, 0);
    // EM_POSFROMCHAR packs x into the low word and y into the high word; the small offsets step
    // from the corner of the character onto its stroke.
    EXPECT_EQ(headless.PixelAt(t.EditWindow(), GET_X_LPARAM(at) + 2, GET_Y_LPARAM(at) + 3),
              RGB(240, 240, 240));
}

TEST_F(TextBoxTest, SettingsAreReadAndWrittenBack) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Text", std::u16string(u"保存的文字"), u"");
    bag.WriteProperty(u"MaxLength", int32_t{20}, int32_t{0});
    bag.WriteProperty(u"MultiLine", true, false);
    bag.WriteProperty(u"Alignment", int16_t{container::vbRightJustify}, int16_t{0});
    bag.WriteProperty(u"BorderStyle", int16_t{0}, int16_t{1});
    // The settings must be stored under the control's name before Add, since the box reads them
    // while it is being sited.
    host->SetStored(u"txt", bag);
    TextBox& t = Add(u"txt");
    EXPECT_EQ(t.Text(), u"保存的文字");
    EXPECT_EQ(t.MaxLength(), 20);
    EXPECT_TRUE(t.MultiLine());
    EXPECT_EQ(t.Alignment(), container::vbRightJustify);
    EXPECT_FALSE(GetWindowLongPtrW(t.EditWindow(), GWL_STYLE) & WS_BORDER);
    // The stored limit must also reach the edit window, which is what enforces it on typing.
    EXPECT_EQ(SendMessageW(t.EditWindow(), EM_GETLIMITTEXT, 0, 0), 20);
    t.SetText(u"new");
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"txt");
    ASSERT_NE(saved, nullptr);
    // The fallback passed to each of these reads differs from the expected value, so an entry
    // missing from the bag fails the check.
    EXPECT_EQ(saved->ReadProperty(u"Text", u""), u"new");
    EXPECT_EQ(saved->ReadProperty(u"MaxLength", int32_t{0}), 20);
    EXPECT_TRUE(saved->ReadProperty(u"MultiLine", false));
}

TEST_F(TextBoxTest, MouseEventsClickAndDoubleClick) {
    TextBox& t = Add(u"Text1");
    std::vector<std::u16string> seen;
    t.MouseDown = [&](int16_t b, int16_t, float x, float) {
        seen.push_back(u"down " + std::u16string(1, static_cast<char16_t>(u'0' + b)));
        EXPECT_FLOAT_EQ(x, 5 * 15.0f); // twips of the control's scale
    };
    t.MouseUp = [&](int16_t, int16_t, float, float) { seen.push_back(u"up"); };
    t.Click = [&] { seen.push_back(u"click"); };
    t.DblClick = [&] { seen.push_back(u"dblclick"); };
    headless.Click(t.EditWindow(), 5, 5);
    // No time is advanced between the clicks, so the second press counts as a double click: it
    // gives DblClick in place of MouseDown, and its release gives no Click.
    headless.Click(t.EditWindow(), 5, 5);
    headless.Pump();
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"down 1", u"up", u"click", u"dblclick", u"up"}));
}

TEST_F(TextBoxTest, FontSizeIsWholePixels) {
    TextBox& t = Add(u"Text1");
    t.SetFontSize(10);
    // At 96 dpi 10 points are 13.33 pixels, rounded to 13, and 13 * 72 / 96 is 9.75. Nine points
    // are exactly 12 pixels and come back unchanged.
    EXPECT_DOUBLE_EQ(t.FontSize(), 9.75);
    t.SetFontSize(9);
    EXPECT_DOUBLE_EQ(t.FontSize(), 9);
}

TEST_F(TextBoxTest, TabMovesBetweenBoxesAndTheFocusEventsCome) {
    TextBox& a = Add(u"Text1");
    TextBox& b = host->Controls().Add<TextBox>(u"Text2", {150, 600, 3000, 300});
    headless.Pump();
    int gotB = 0, lostA = 0;
    // The handlers are attached after the first pump, so focus changes from setting up the boxes
    // are not counted.
    a.LostFocus = [&] { ++lostA; };
    b.GotFocus = [&] { ++gotB; };
    a.SetFocus();
    headless.Pump();
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), b.EditWindow());
    EXPECT_EQ(lostA, 1);
    EXPECT_EQ(gotB, 1);
    EXPECT_EQ(b.SelLength(), static_cast<int32_t>(b.Text().size())) << "Tab selects the text it lands on";
}

} // namespace
