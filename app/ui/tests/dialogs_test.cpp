// The dialog frame, the message box, the small dialogs, the about window and
// the window routines, headless: boxes and dialogs answered by the modal-form
// driver (or by input posted to them), pixels probed, the file dialogs
// answered by the UI driver. Fixed-metric fonts: narrow characters 6 pixels
// wide, wide ones 12, lines 12 high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/FrameFace.h"
#include "app/ui/WindowMessages.h"
#include "app/ui/frm.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmCalcQuantities.h"
#include "app/ui/frmTheme.h"
#include "app/ui/frmTips.h"
#include "app/ui/frmValue.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBox.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/cmdbars/CommandBar.h"
#include "platform/cmdbars/CommandBarControl.h"
#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/FrameService.h"
#include "platform/container/Label.h"
#include "platform/container/Resources.h"
#include "platform/container/Screen.h"
#include "platform/container/TextBox.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/FakeContainer.h"
#include "testing/ModalFormDriver.h"
#include "testing/UiDriver.h"

namespace ferlan {
namespace {

using Close = testsupport::ModalFormDriver::Close;

// Common ground of the headless tests: fixed font metrics, so that expected sizes can be worked
// out by hand, the dark theme, and helpers for clicks and files. The members outlive TearDown,
// which still needs `headless` to pump messages.
class DialogsTest : public test::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Must be on before a dialog measures any text; the widths below count on 6 or 12 pixels a
        // character.
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
    }
    void TearDown() override {
        // Some tests leave windows open, such as the form shown by a failed splash or frame test.
        // They are unloaded and the queue is pumped here, before the metrics and the folder they
        // may use are put back.
        for (container::Form* f : container::Forms()) {
            f->Unload();
        }
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        // The pointer belongs to the shared Screen object, so an hourglass set by one test would
        // be seen by the next.
        container::Screen.SetMousePointer(container::vbDefault);
        FolderTest::TearDown();
    }
    // A left click in the middle of a windowed control.
    void ClickControl(container::Control& c) {
        RECT r{};
        GetClientRect(c.hWnd(), &r);
        headless.Click(c.hWnd(), r.right / 2, r.bottom / 2);
    }
    static COLORREF Rgb(mdlMain::Color c) { return static_cast<COLORREF>(c); }
    std::string ReadFile(const std::filesystem::path& p) {
        // Binary mode keeps \r\n as it is, which the byte-for-byte comparison of the theme file
        // needs.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    display::Headless headless;
    testsupport::UiDriver ui;
};

// --- the message box --------------------------------------------------------------

struct WidthCase {
    // `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
    // `width` is the expected outer width in twips.
    const char* name;
    int32_t buttons;
    std::u16string prompt;
    std::u16string title;
    double width;
};

class MessageBoxWidth : public DialogsTest, public ::testing::WithParamInterface<WidthCase> {};

// Loading without showing is enough, since the box has its size after Load.
TEST_P(MessageBoxWidth, FollowsTheStyleTheTitleAndThePrompt) {
    const WidthCase& c = GetParam();
    frm box;
    box.Prompt = c.prompt;
    box.Title = c.title;
    box.ButtonStyle = c.buttons;
    box.Load();
    EXPECT_DOUBLE_EQ(box.Width(), c.width);
    // One line of prompt: the caption bar and the prompt, then 360 + 480 + 900 twips.
    if (c.width < 12300) {
        EXPECT_DOUBLE_EQ(box.Height(), (GetSystemMetrics(SM_CYCAPTION) + 12) * 15.0 + 1740);
    }
}

// With a short prompt the buttons set the width: 2115 for one, 3330 for two and 4545 for three,
// 1215 more for each. Style 4 counts as one button and the unlisted style 9 gets the width of two.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxWidth,
    ::testing::Values(
        WidthCase{"OkShort", 0, u"ok", u"t", 2115}, WidthCase{"OkNoWaitShort", 4, u"ok", u"t", 2115},
        WidthCase{"OkCancelShort", 1, u"ok", u"t", 3330}, WidthCase{"YesNoShort", 2, u"ok", u"t", 3330},
        WidthCase{"UnlistedStyle", 9, u"ok", u"t", 3330}, WidthCase{"ThreeButtons", 3, u"ok", u"t", 4545},
        // 20 wide characters: 240 pixels, 3600 twips + 1680.
        WidthCase{"LongTitle", 0, u"ok", std::u16string(20, u'题'), 5280},
        // 122 narrow characters: 10980 twips, P = 11040, one line P + 1200.
        WidthCase{"WidestOneLine", 0, std::u16string(122, u'a'), u"t", 12240},
        // One more character: P = 11130 > 11100, wrapped, 12300 wide.
        WidthCase{"JustPastTheWrap", 0, std::u16string(123, u'a'), u"t", 12300}),
    [](const auto& info) { return std::string(info.param.name); });

// 60 × 5 = 300 characters of 6 pixels are 1800 pixels or 27000 twips, and 27000 / 11100 is about
// 2.4, so three lines are the least that can hold them.
TEST_F(DialogsTest, ALongPromptWrapsAt11100TwipsInABox12300Wide) {
    std::u16string prompt;
    for (int i = 0; i < 60; ++i) {
        prompt += u"word ";
    }
    frm box;
    box.Prompt = prompt;
    box.Title = u"提示消息";
    box.Load();
    EXPECT_DOUBLE_EQ(box.Width(), 12300);
    EXPECT_LE(box.lbl.Width(), 11100);
    EXPECT_GE(box.lbl.Height(), 3 * 12 * 15.0) << "300 characters take at least three lines";
    EXPECT_EQ(box.lbl.Caption(), prompt);
    // The icon follows the middle of the prompt, in whole pixels: a label 36 pixels high gives 36
    // / 2 + 8 = 26.
    EXPECT_EQ(box.IconTop(), static_cast<int32_t>(box.lbl.Height() / 15) / 2 + 8);
}

// The buttons are 1155 twips wide. A single one starts at -577.5, half its width, and so stands in
// the middle. A pair covers -1215 to -60 and 60 to 1215, the same distance on either side.
TEST_F(DialogsTest, ButtonsAreCaptionedByStyleAndPlacedAboutTheMiddle) {
    struct Case {
        int32_t style;
        std::vector<std::u16string> captions;
        std::vector<double> offsets; // left edges from half the client width
    };
    // Captions go to the buttons by position. In style 0 cmdYes reads 确定, and in style 1 it is
    // cmdNo that reads 取消, which matters for the codes in the next test.
    const Case cases[] = {{0, {u"确定"}, {-577.5}},
                          {1, {u"确定", u"取消"}, {-1215, 60}},
                          {2, {u"是", u"否"}, {-1215, 60}},
                          {3, {u"是", u"否", u"取消"}, {-1822.5, -577.5, 697.5}}};
    for (const Case& c : cases) {
        frm box;
        box.ButtonStyle = c.style;
        box.Prompt = u"?";
        box.Load();
        quensel::FlatButton* buttons[] = {&box.cmdYes, &box.cmdNo, &box.cmdCancel};
        // The client width is halved and rounded down before the offsets are added, so the
        // expected edges have to start from the same whole number.
        const double middle = std::floor(box.ScaleWidth() / 2);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("style " + std::to_string(c.style) + " button " + std::to_string(i));
            // Buttons past the end of the caption list must be hidden; for them there is no
            // caption or place to compare.
            ASSERT_EQ(buttons[i]->Visible(), i < c.captions.size());
            if (i < c.captions.size()) {
                EXPECT_EQ(buttons[i]->Caption(), c.captions[i]);
                EXPECT_NEAR(buttons[i]->Left(), middle + c.offsets[i], 15) << "placed to the pixel";
                EXPECT_NEAR(buttons[i]->Top(), box.ScaleHeight() - 645, 15);
                EXPECT_DOUBLE_EQ(buttons[i]->Width(), 1155);
            }
        }
    }
}

// The code belongs to the button and not to its caption: cmdYes gives 6, cmdNo 7, cmdCancel 2. So
// 确定 in style 0 answers 6, and 取消 in style 1, which sits on cmdNo, answers 7. The close command
// answers 2 in the styles tried.
TEST_F(DialogsTest, EachButtonAndTheCloseCommandGiveTheirCode) {
    struct Case {
        int32_t style;
        int button; // 0 yes, 1 no, 2 cancel, -1 the close command
        int16_t expected;
    };
    const Case cases[] = {{3, 0, 6}, {3, 1, 7}, {3, 2, 2}, {1, 1, 7}, {0, 0, 6}, {3, -1, 2}, {0, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " button " + std::to_string(c.button));
        testsupport::ModalFormDriver driver;
        driver.Answer<frm>(
            [&](frm& box) {
                if (c.button < 0) {
                    // Posted and not sent, so this handler returns first and the box closes from
                    // its own message loop.
                    PostMessageW(box.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
                } else {
                    quensel::FlatButton* buttons[] = {&box.cmdYes, &box.cmdNo, &box.cmdCancel};
                    ClickControl(*buttons[c.button]);
                }
            },
            Close::Leave);
        EXPECT_EQ(ShowMessageBox(u"继续吗？", IconStyle::Question, static_cast<ButtonStyle>(c.style), u"提示"),
                  c.expected);
    }
}

// The keys go in ahead of the click, so the first thing that closes the box decides the answer.
TEST_F(DialogsTest, EnterAndEscPressNothing) {
    testsupport::ModalFormDriver driver;
    driver.Answer<frm>(
        [&](frm& box) {
            headless.PressKey(VK_RETURN);
            headless.PressKey(VK_ESCAPE);
            ClickControl(box.cmdNo);
        },
        Close::Leave);
    EXPECT_EQ(ShowMessageBox(u"保存吗？", IconStyle::Question, ButtonStyle::YesNoCancel, u"提示"), 7)
        << "a 6 or a 2 would mean Enter or Esc closed the box before the click";
}

TEST_F(DialogsTest, AnAnswerByTheDriverComesBackWithTheBeepOfTheStyle) {
    testsupport::ModalFormDriver driver;
    // Without Close::Leave the driver closes the box after the handler, and the iReturn set here
    // becomes the answer. The one handler serves both boxes.
    driver.Answer<frm>([](frm& box) { box.iReturn = 6; });
    EXPECT_EQ(ShowMessageBox(u"a", IconStyle::Alert, ButtonStyle::Ok, u"t"), 6);
    EXPECT_EQ(ShowMessageBox(u"b", IconStyle::Question, ButtonStyle::YesNo, u"t"), 6);
    // The beeps are listed in the order of the calls: Alert gives the asterisk sound, Question the
    // exclamation one.
    EXPECT_EQ(ui.Beeps(), (std::vector<UINT>{MB_ICONASTERISK, MB_ICONEXCLAMATION}));
}

// Style 4 does not wait: the call returns 2 while the box is still on the screen. The driver has
// no handler and is there to show that no modal form came up.
TEST_F(DialogsTest, StyleFourShowsTopmostWithoutWaiting) {
    testsupport::ModalFormDriver driver;
    EXPECT_EQ(ShowMessageBox(u"完成", IconStyle::Information, ButtonStyle::OkNoWait, u"提示"), 2);
    EXPECT_TRUE(driver.Shown().empty());
    frm* shown = nullptr;
    for (container::Form* f : container::Forms()) {
        // The call gives no access to the box, so it is looked for among the loaded forms by its
        // type.
        shown = dynamic_cast<frm*>(f) ? static_cast<frm*>(f) : shown;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Visible());
    EXPECT_TRUE(shown->TopMost());
    ClickControl(shown->cmdYes);
    headless.Pump();
    // After the click the box may be destroyed, so the forms are searched again and `shown` is not
    // touched any more.
    bool stillThere = false;
    for (container::Form* f : container::Forms()) {
        stillThere = stillThere || dynamic_cast<frm*>(f) != nullptr;
    }
    EXPECT_FALSE(stillThere) << "its button closes it";
}

TEST_F(DialogsTest, IconStylesAreLimitedAndTheIconIsDrawnBesideThePrompt) {
    // -1 is raised to 0 and 7 lowered to 3 on loading; the limited value is written back to the
    // field, and each of the four styles has an icon.
    for (int32_t style : {-1, 0, 1, 2, 3, 7}) {
        frm box;
        box.IconStyle = style;
        box.Prompt = u"x";
        box.Load();
        EXPECT_EQ(box.IconStyle, std::clamp(style, 0, 3));
        EXPECT_TRUE(box.HasIcon()) << style;
    }
    // Shown: the error icon's red face in the middle of its 32 × 32 cell at x = 16.
    frm box;
    box.IconStyle = 1;
    box.Prompt = u"x";
    box.Show();
    headless.Pump();
    // Six pixels into the icon's cell and halfway down it. Limits are used in place of an exact
    // colour; the dark theme's back colour has a red of only 38, so a missing icon fails the first
    // check.
    const COLORREF face = headless.PixelAt(box.hWnd(), 16 + 6, box.IconTop() + 16);
    EXPECT_GT(GetRValue(face), 150);
    EXPECT_LT(GetGValue(face), 90);
}

// A picture that cannot be decoded must not stop the message: the box still comes up, only without
// an icon, and still gives its answer.
TEST_F(DialogsTest, AnIconThatDoesNotDecodeLeavesTheBoxWithoutOne) {
    // Starts with the letters of a PNG signature but goes on with bytes that do not belong to one.
    static const uint8_t bad[100] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    static const container::ResourceEntry entries[] = {{u"PNG", u"ALERTICON", bad, sizeof bad}};
    container::RegisterResources(u"appui_bad_icons", entries);
    // Sends the box to this module for its icons, where ALERTICON is the broken picture above.
    SetMessageIconModule(u"appui_bad_icons");
    testsupport::ModalFormDriver driver;
    // Starts as true, so the test fails as well if the handler never runs.
    bool hadIcon = true;
    driver.Answer<frm>([&](frm& box) { hadIcon = box.HasIcon(); });
    const int16_t answer = ShowMessageBox(u"x", IconStyle::Alert, ButtonStyle::Ok, u"t");
    // Put back straight after the call, so that later tests find the usual icons.
    SetMessageIconModule({});
    // The handler sets no answer, so the preset 2 comes back.
    EXPECT_EQ(answer, 2);
    EXPECT_FALSE(hadIcon);
    EXPECT_EQ(driver.Shown(), (std::vector<std::u16string>{u"frm"}));
}

// --- the window service ------------------------------------------------------------------

class TestWindow : public WindowMessages {
public:
    // The window under test adds nothing but this record. ShowMessage, ShowError and AskNumber are
    // inherited from WindowMessages, and the remaining overrides do nothing.
    void SetMousePointer(MousePointer p) override { pointers.push_back(p); }
    void status(std::u16string_view) override {}
    void ShowStatusValues(const StatusValues&) override {}
    void ShowContextMenu(ContextMenu) override {}
    std::vector<MousePointer> pointers;
};

// One handler answers both boxes, so the locals hold what the latest box showed: first the
// question, then the error.
TEST_F(DialogsTest, ShowMessagePutsThePointerBackAndShowErrorUsesTheBox) {
    TestWindow window;
    testsupport::ModalFormDriver driver;
    std::vector<frm*> boxes;
    int16_t pointerDuring = -1;
    std::u16string prompt, title;
    int32_t icon = -1, buttons = -1;
    driver.Answer<frm>([&](frm& box) {
        pointerDuring = container::Screen.MousePointer();
        prompt = box.Prompt;
        title = box.Title;
        icon = box.IconStyle;
        buttons = box.ButtonStyle;
        box.iReturn = 7;
    });
    // Set before the call to give ShowMessage something to put back. The handler sees the pointer
    // as it is while the box is open.
    container::Screen.SetMousePointer(container::vbHourglass);
    EXPECT_EQ(window.ShowMessage(u"删除吗？", IconStyle::Question, ButtonStyle::YesNo, u"确认"), 7);
    EXPECT_EQ(pointerDuring, container::vbDefault) << "the box's load sets the default pointer";
    EXPECT_EQ(container::Screen.MousePointer(), container::vbHourglass) << "and the pointer comes back";

    window.ShowError(base::ErrorInfo(13, u"Type mismatch", u"ProjectStore"), u"frmMain SaveProc");
    EXPECT_EQ(title, u"Error[frmMain SaveProc]");
    // ShowError puts the place into the title, and the code, the description and the source on
    // three lines of the prompt.
    EXPECT_EQ(prompt, u"代码： 13\r\n描述： Type mismatch\r\n模块： ProjectStore");
    EXPECT_EQ(icon, 0);
    EXPECT_EQ(buttons, 0);
    // The two calls together reach SetMousePointer once. The hourglass checked above cannot have
    // come back this way, because the override only records and leaves the Screen alone.
    EXPECT_EQ(window.pointers, (std::vector<MousePointer>{MousePointer::Normal}));
}

TEST_F(DialogsTest, AskNumberGivesTheConfirmedValueAndKeepsTheResultOnCancel) {
    TestWindow window;
    testsupport::ModalFormDriver driver;
    std::u16string caption;
    driver.Answer<frmValue>([&](frmValue& f) {
        caption = f.Caption();
        f.txt.SetText(u"2.5");
        f.cmdOk.Click();
    });
    // 1 is neither the value offered (9) nor the one typed (2.5), so the result shows where it
    // came from.
    double result = 1;
    EXPECT_TRUE(window.AskNumber(u"请输入税率", 9, result));
    EXPECT_EQ(caption, u"请输入税率");
    EXPECT_DOUBLE_EQ(result, 2.5);

    // This later driver answers the second dialog. The result must still be 2.5 afterwards and not
    // the 9 offered again.
    testsupport::ModalFormDriver cancelling;
    cancelling.Answer<frmValue>([&](frmValue& f) { f.cmdCancel.Click(); });
    EXPECT_FALSE(window.AskNumber(u"请输入税率", 9, result));
    EXPECT_DOUBLE_EQ(result, 2.5);
}

// --- the small dialogs ---------------------------------------------------------------------

TEST_F(DialogsTest, TheNumberDialogShowsUpToSixDecimals) {
    // A whole number gets no decimal point, 0.125 no trailing zeros, and 1/3 is cut at six
    // decimals.
    const std::pair<double, std::u16string> cases[] = {{9, u"9"}, {0.125, u"0.125"}, {1.0 / 3, u"0.333333"}};
    for (const auto& [value, shown] : cases) {
        frmValue f;
        f.Value = value;
        f.Load();
        EXPECT_EQ(f.txt.Text(), shown);
        EXPECT_EQ(f.txt.Alignment(), 1);
        EXPECT_EQ(f.txt.maxLength(), 16);
    }
}

// Two modal levels: each refused OK brings up a message box inside the click, which the first
// handler answers before Click returns to the handler of the number dialog.
TEST_F(DialogsTest, TheNumberDialogRefusesEmptyTextAndLettersAndTakesANumberWithBlanks) {
    testsupport::ModalFormDriver driver;
    std::vector<std::u16string> refusals;
    driver.Answer<frm>([&](frm& box) {
        // Text, title, icon style and button style are joined into one string, so the "20" at the
        // end of the expected text is icon style 2 followed by button style 0.
        refusals.push_back(box.Prompt + u"|" + box.Title + u"|" + base::CStr(int64_t{box.IconStyle}) +
                           base::CStr(int64_t{box.ButtonStyle}));
    });
    bool stayedOpen = true;
    driver.Answer<frmValue>([&](frmValue& f) {
        for (const char16_t* text : {u"", u"abc"}) {
            f.txt.SetText(text);
            f.cmdOk.Click();
            // Gathered over both wrong texts, so a single early close or a set retOk makes it
            // false for good.
            stayedOpen = stayedOpen && f.Loaded() && !f.retOk;
        }
        f.txt.SetText(u" 12 ");
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmValue>();
    f->Show(container::vbModal);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals, (std::vector<std::u16string>(2, u"请输入数字！|提示消息|20")));
    EXPECT_TRUE(f->retOk);
    EXPECT_DOUBLE_EQ(f->Value, 12);
}

TEST_F(DialogsTest, TheQuantityDialogUnchangedGives100And3AndRefusesANonNumber) {
    testsupport::ModalFormDriver driver;
    std::vector<std::u16string> refusals;
    // Records message boxes although none is expected: a refusal would then show up in the list
    // and not wait for an answer.
    driver.Answer<frm>([&](frm& box) { refusals.push_back(box.Prompt); });
    std::vector<std::u16string> ratios, decimals;
    std::u16string caption;
    driver.Answer<frmCalcQuantities>([&](frmCalcQuantities& f) {
        caption = f.Caption();
        for (int32_t i = 0; i < f.txt.ListCount(); ++i) {
            ratios.push_back(f.txt.List(i));
        }
        for (int32_t i = 0; i < f.cbo.ListCount(); ++i) {
            decimals.push_back(f.cbo.List(i));
        }
        // OK is pressed without a change, so the results are the preset ones. The lists have been
        // read before, while the dialog is open.
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmCalcQuantities>();
    f->Show(container::vbModal);
    EXPECT_TRUE(f->retOk);
    EXPECT_DOUBLE_EQ(f->retBiLi, 100);
    EXPECT_EQ(f->retPointLength, 3);
    EXPECT_EQ(caption, u"计算数量");
    EXPECT_EQ(ratios, (std::vector<std::u16string>{u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80",
                                                   u"90", u"100"}));
    EXPECT_EQ(decimals, (std::vector<std::u16string>{u"0", u"1", u"2", u"3", u"4", u"5", u"6"}));
    EXPECT_TRUE(refusals.empty());

    // New drivers take over for the second dialog, while `refusals` goes on collecting. It was
    // empty so far, so its single entry must come from this dialog.
    testsupport::ModalFormDriver second;
    second.Answer<frm>([&](frm& box) { refusals.push_back(box.Prompt); });
    bool stayedOpen = false;
    second.Answer<frmCalcQuantities>([&](frmCalcQuantities& g) {
        g.txt.SetText(u"半数");
        g.cmdOk.Click();
        // The wrong text has to leave the dialog open with no result; only then is a proper number
        // tried in the same dialog.
        stayedOpen = g.Loaded() && !g.retOk;
        g.txt.SetText(u"150");
        g.cmdOk.Click();
    });
    auto g = std::make_shared<frmCalcQuantities>();
    g->Show(container::vbModal);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals, (std::vector<std::u16string>{u"比例请输入数字！"}));
    EXPECT_DOUBLE_EQ(g->retBiLi, 150) << "values outside 10 … 100 are taken as typed";
}

TEST_F(DialogsTest, TheThemeDialogWritesTheChosenStyle) {
    mdlMain::ApplyTheme(1);
    testsupport::ModalFormDriver driver;
    // Both start with the opposite of what is expected, so the test cannot pass if the handler
    // never ran.
    bool lightSet = true, darkSet = false;
    driver.Answer<frmTheme>(
        [&](frmTheme& f) {
            lightSet = f.opt0.Value();
            darkSet = f.opt1.Value();
            ClickControl(f.opt0);
            ClickControl(f.cmdOk);
        },
        Close::Leave);
    auto f = std::make_shared<frmTheme>();
    f->Show(container::vbModal);
    EXPECT_FALSE(lightSet);
    EXPECT_TRUE(darkSet) << "the dark theme current opens with 墨铅护眼 set";
    EXPECT_TRUE(f->retOk);
    // ThemeStyle is the style in force and ReadThemeStyle the stored one; OK has to change both.
    EXPECT_EQ(mdlMain::ThemeStyle(), 0);
    EXPECT_EQ(mdlMain::ReadThemeStyle(), 0);
}

TEST_F(DialogsTest, CancellingTheThemeDialogLeavesTheFileByteForByte) {
    // The comment line and the \r\n endings would reveal a file that was written again, even with
    // the same style.
    const std::string stored = "; kept as it is\r\n[Theme]\r\nThemeStyle=0\r\n";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before the theme is applied.
    std::ofstream(mdlMain::ThemeFilePath(), std::ios::binary) << stored;
    // With the light style in force, the click on opt1 chooses something different, and a cancel
    // that saved it would be noticed.
    mdlMain::ApplyTheme(0);
    testsupport::ModalFormDriver driver;
    driver.Answer<frmTheme>(
        [&](frmTheme& f) {
            ClickControl(f.opt1);
            ClickControl(f.cmdCancel);
        },
        Close::Leave);
    auto f = std::make_shared<frmTheme>();
    f->Show(container::vbModal);
    EXPECT_FALSE(f->retOk);
    // Shows that the cancel threw away a real choice; without it a missed click would pass the
    // test too.
    EXPECT_EQ(f->ChosenStyle(), 1) << "the click did choose";
    EXPECT_EQ(mdlMain::ThemeStyle(), 0);
    EXPECT_EQ(ReadFile(mdlMain::ThemeFilePath()), stored);
}

// A style outside the two options is neither rejected nor reset: both options stay clear, and OK
// without a choice stores the same 7.
TEST_F(DialogsTest, AStoredStyleOtherThan0Or1SetsNoOptionAndIsWrittenBackUnchanged) {
    mdlMain::ApplyTheme(7);
    testsupport::ModalFormDriver driver;
    bool anySet = true;
    driver.Answer<frmTheme>([&](frmTheme& f) {
        anySet = f.opt0.Value() || f.opt1.Value();
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmTheme>();
    f->Show(container::vbModal);
    EXPECT_FALSE(anySet);
    EXPECT_TRUE(f->retOk);
    EXPECT_EQ(mdlMain::ReadThemeStyle(), 7);
}

TEST_F(DialogsTest, AThemeFileThatCannotBeWrittenShowsTheErrorBoxAndKeepsTheAnswer) {
    // A folder cannot be opened as a file whatever the user's rights are, so the write fails even
    // for an administrator.
    std::filesystem::create_directories(mdlMain::ThemeFilePath()); // a folder in the file's place
    mdlMain::ApplyTheme(1);
    testsupport::ModalFormDriver driver;
    std::u16string title;
    // Answers the error box that comes up inside the click on OK below; the title it keeps names
    // the place of the failure.
    driver.Answer<frm>([&](frm& box) { title = box.Title; });
    driver.Answer<frmTheme>([&](frmTheme& f) {
        f.opt0.Click();
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmTheme>();
    f->Show(container::vbModal);
    EXPECT_EQ(title, u"Error[frmTheme cmdOk_Click]");
    EXPECT_TRUE(f->retOk);
    // The chosen style takes effect for the running program although it could not be stored.
    EXPECT_EQ(mdlMain::ThemeStyle(), 0);
}

TEST_F(DialogsTest, TheTextViewerKeepsItsCaptionWithoutOneAndShowsTheTextReadOnly) {
    frmTips plain;
    // The text and the caption are set before Load, which is when the dialog takes them over.
    plain.Tips = u"第一行\r\n第二行";
    plain.Load();
    EXPECT_EQ(plain.Caption(), u"说明");
    EXPECT_EQ(plain.txt.Text(), u"第一行\r\n第二行");
    EXPECT_TRUE(plain.txt.Locked());
    frmTips named;
    named.WindowCaption = u"剪贴板内容";
    named.Load();
    EXPECT_EQ(named.Caption(), u"剪贴板内容");
    // The layout rule: the text down to 900 twips above the bottom, the button at the corner.
    named.Show();
    headless.Pump();
    // One pixel, 15 twips, is allowed because controls are placed on whole pixels.
    EXPECT_NEAR(named.txt.Height(), named.ScaleHeight() - 900, 15);
    EXPECT_NEAR(named.cmdCancel.Left() + named.cmdCancel.Width(), named.ScaleWidth() - 240, 15);
    EXPECT_NEAR(named.cmdCancel.Top(), named.ScaleHeight() - 645, 15);
}

// --- the frame ---------------------------------------------------------------------------------

class frmPlain : public container::Form {
public:
    // The smallest form that carries the frame. The control is added to the form's collection, and
    // the member is only a reference to it.
    frmPlain() : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")) {
        SetBorderStyle(container::vbFixedDialog);
        // The size is that of the client area without caption and borders; the pixel probes below
        // rely on 600 × 400.
        SetDialogClientSize(*this, 9000, 6000); // 600 × 400 pixels
    }
    std::u16string TypeName() const override { return u"frmPlain"; }
    FrameFace& FrameFace1;
};

// Follows one form from paint to frame in each theme. The band begins at row 340, 60 pixels or 900
// twips above the bottom, so row 339 still has the plain back colour.
TEST_F(DialogsTest, TheFramePaintsTheBandInBothThemesAndRaisesAfterPaint) {
    struct Case {
        int32_t style;
        COLORREF back, bandTop, border;
    };
    // The band's top row: the back colour scaled by 168 (x - 87 x / 255); the
    // frame's innermost ring: the theme's border colour at full opacity.
    const Case cases[] = {{1, RGB(38, 42, 69), RGB(26, 28, 46), RGB(13, 16, 36)},
                          {0, RGB(237, 244, 250), RGB(157, 161, 165), RGB(125, 129, 154)}};
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.style));
        mdlMain::ApplyTheme(c.style);
        auto f = std::make_shared<frmPlain>();
        int painted = 0;
        // Counts only calls that bring a device context. Set before Show, so the first paint is
        // included.
        f->FrameFace1.AfterPaintPaintHDC = [&](HDC dc) { painted += dc ? 1 : 0; };
        f->Show();
        headless.Pump();
        RECT client{};
        GetClientRect(f->hWnd(), &client);
        // The probes below are fixed points in a client area of 600 × 400, so another size ends
        // the test here.
        ASSERT_EQ(client.right, 600);
        ASSERT_EQ(client.bottom, 400);
        EXPECT_GT(painted, 0);
        EXPECT_EQ(headless.PixelAt(f->hWnd(), 300, 100), c.back);
        EXPECT_EQ(headless.PixelAt(f->hWnd(), 300, 339), c.back);
        EXPECT_EQ(headless.PixelAt(f->hWnd(), 300, 340), c.bandTop);
        EXPECT_EQ(headless.PixelAt(f->hWnd(), 5, 399), c.back);
        EXPECT_EQ(f->BackColor(), c.back);
        EXPECT_TRUE(f->Icon() && f->Icon()->IconHandle()) << "the program's icon";
        // The frame is a window of its own around the form, so its pixels are read from there and
        // not from the form.
        const HWND frame = cmdbars::WindowFrames().FrameWindow(f->hWnd());
        ASSERT_TRUE(frame);
        EXPECT_TRUE(IsWindowVisible(frame));
        RECT outer{}, inner{};
        GetWindowRect(frame, &outer);
        GetWindowRect(f->hWnd(), &inner);
        EXPECT_EQ(inner.left - outer.left, 5) << "a frame of 5 pixels";
        // Column 4 is the last of the five frame pixels, the ring next to the form.
        EXPECT_EQ(headless.PixelAt(frame, 4, 50), c.border);
        // Closed before the next theme is applied, so each round has a single new form.
        f->Unload();
    }
}

TEST_F(DialogsTest, TheFrameIsRegisteredWhileTheDialogLives) {
    auto f = std::make_shared<frmPlain>();
    f->Show();
    headless.Pump();
    // Taken before the unload, because the registry is asked about the same handle once the window
    // is gone.
    const HWND h = f->hWnd();
    EXPECT_TRUE(cmdbars::WindowFrames().IsRegistered(h));
    EXPECT_EQ(cmdbars::WindowFrames().Option(), 18);
    f->Unload();
    headless.Pump();
    EXPECT_FALSE(cmdbars::WindowFrames().IsRegistered(h));
}

TEST_F(DialogsTest, WithoutTheShadeTheDialogGetsNoBandAndTheBoxNoIcon) {
    auto f = std::make_shared<frmPlain>();
    // Set before Show, so not even the first paint draws the band.
    f->FrameFace1.SetPaintParentFormShadeRegion(false);
    int painted = 0;
    f->FrameFace1.AfterPaintPaintHDC = [&](HDC) { ++painted; };
    f->Show();
    headless.Pump();
    EXPECT_EQ(painted, 0);
    // Row 340 is the band's top row in the test above; here it keeps the back colour.
    EXPECT_EQ(headless.PixelAt(f->hWnd(), 300, 340), RGB(38, 42, 69));

    frm box;
    box.IconStyle = 1;
    box.Prompt = u"x";
    box.FrameFace1.SetPaintParentFormShadeRegion(false);
    box.Show();
    headless.Pump();
    // The same point of the error icon that was red with the shade on. Without the shade the box
    // leaves the icon out as well.
    EXPECT_EQ(headless.PixelAt(box.hWnd(), 16 + 6, box.IconTop() + 16), RGB(38, 42, 69));
}

TEST_F(DialogsTest, TheShadeSettingIsKeptInTheHostsBagAndADesignerGetsNoFrame) {
    auto host = std::make_shared<testsupport::FakeContainer>();
    container::PropertyBag off;
    off.WriteProperty(u"PaintParentFormShadeRegion", false, true);
    // Only FrameFace1 finds stored properties when it is added; FrameFace2 has none and starts
    // with the shade on.
    host->SetStored(u"FrameFace1", off);
    FrameFace& stored = host->Controls().Add<FrameFace>(u"FrameFace1");
    FrameFace& fresh = host->Controls().Add<FrameFace>(u"FrameFace2");
    EXPECT_FALSE(stored.PaintParentFormShadeRegion());
    EXPECT_TRUE(fresh.PaintParentFormShadeRegion());
    fresh.SetPaintParentFormShadeRegion(false);
    host->SaveAll();
    ASSERT_NE(host->Stored(u"FrameFace2"), nullptr);
    // The default given here is true, so a false can only come from a value that was really saved.
    EXPECT_FALSE(static_cast<bool>(host->Stored(u"FrameFace2")->ReadProperty(u"PaintParentFormShadeRegion", true)));
    EXPECT_TRUE(cmdbars::WindowFrames().IsRegistered(host->ContainerWindow())) << "at run time";
    host->Unload();

    auto designer = std::make_shared<testsupport::FakeContainer>();
    // Design mode has to be set before the control is added, as a control reads it when it joins
    // the container.
    designer->SetUserMode(false);
    // Kept for comparison, because at run time the frame gives its form the theme's back colour.
    const OLE_COLOR before = designer->BackColor();
    designer->Controls().Add<FrameFace>(u"FrameFace1");
    EXPECT_FALSE(cmdbars::WindowFrames().IsRegistered(designer->ContainerWindow()));
    EXPECT_EQ(designer->BackColor(), before);
    designer->Unload();
}

// --- the window routines ------------------------------------------------------------------------

TEST_F(DialogsTest, TheOpenDialogHasItsTitleFilterAndOptionsAndWantsAnExistingFile) {
    const std::filesystem::path file = root_ / "projects" / "a.tc";
    std::ofstream(file) << "x";
    ui.AnswerFileDialog(base::FromPath(file));
    EXPECT_EQ(mdlWindows::GetOpenFileName(), base::FromPath(file));
    ui.AnswerFileDialog(base::FromPath(root_ / "projects" / "missing.tc"));
    EXPECT_EQ(mdlWindows::GetOpenFileName(u"工程文件(*.tc)|*.tc"), u"");
    // The size is asserted because the entries are then read by index.
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    const controls::FileDialogOptions& first = ui.FileDialogs()[0].options;
    EXPECT_EQ(ui.FileDialogs()[0].kind, controls::FileDialogKind::Open);
    EXPECT_EQ(first.Title, u"打开文件");
    EXPECT_EQ(first.Filter, u"所有文件(*.*)|*.*");
    EXPECT_EQ(first.Flags, 0x1804u);
    EXPECT_EQ(ui.FileDialogs()[1].options.Filter, u"工程文件(*.tc)|*.tc");
}

TEST_F(DialogsTest, TheSaveDialogHasItsTitleNameExtensionAndOptions) {
    // The path need not exist for saving, unlike in the open dialog.
    ui.AnswerFileDialog(u"/tmp/x.tc");
    EXPECT_EQ(mdlWindows::GetSaveFileName({}, u"新工程", u"tc"), u"/tmp/x.tc");
    ui.CancelFileDialog();
    // A cancelled dialog is told to the caller by an empty name, with no message.
    EXPECT_EQ(mdlWindows::GetSaveFileName(), u"");
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    const controls::FileDialogOptions& o = ui.FileDialogs()[0].options;
    EXPECT_EQ(ui.FileDialogs()[0].kind, controls::FileDialogKind::Save);
    EXPECT_EQ(o.Title, u"保存文件");
    EXPECT_EQ(o.Filter, u"所有文件(*.*)|*.*");
    EXPECT_EQ(o.FileName, u"新工程");
    EXPECT_EQ(o.DefaultExt, u"tc");
    EXPECT_EQ(o.Flags, 0x806u);
}

// An error from the dialog does not reach the caller: it is shown in a message box, and the result
// is an empty name as after a cancel.
TEST_F(DialogsTest, AFailingFileDialogIsShownInTheMessageBox) {
    testsupport::ModalFormDriver driver;
    std::vector<std::u16string> shown;
    driver.Answer<frm>([&](frm& box) {
        shown.push_back(box.Title + u"|" + box.Prompt + u"|" + base::CStr(int64_t{box.IconStyle}) +
                        base::CStr(int64_t{box.ButtonStyle}));
    });
    ui.FailFileDialog(base::ErrorInfo(32755, u"对话框无法打开", u"FileDialog"));
    EXPECT_EQ(mdlWindows::GetOpenFileName(), u"");
    ui.FailFileDialog(base::ErrorInfo(32755, u"对话框无法打开", u"FileDialog"));
    EXPECT_EQ(mdlWindows::GetSaveFileName(), u"");
    // The title names the routine and the prompt has code and description but not the source. The
    // final "20" is again icon style 2 and button style 0.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"mdlFile:GetOpenFileName|代码： 32755\r\n描述： 对话框无法打开|20",
                                                  u"mdlFile:GetSaveFileName|代码： 32755\r\n描述： 对话框无法打开|20"}));
}

TEST_F(DialogsTest, WindowIconsGoToTheWindowAndTheTopOfItsOwnerChain) {
    auto owner = std::make_shared<frmPlain>();
    owner->Load();
    // A plain popup window owned by the form, so the form is the top of its owner chain.
    HWND tool = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, owner->hWnd(), HMENU{}, HINSTANCE{},
                                nullptr);
    ASSERT_TRUE(tool);
    // Clears the form's own icon first; otherwise it could not be told whether SetWindowIcons has
    // touched it.
    SendMessageW(owner->hWnd(), WM_SETICON, ICON_BIG, 0);
    mdlWindows::SetWindowIcons(tool, u"MAIN", false);
    const LRESULT big = SendMessageW(tool, WM_GETICON, ICON_BIG, 0);
    const LRESULT small = SendMessageW(tool, WM_GETICON, ICON_SMALL, 0);
    EXPECT_NE(big, 0);
    EXPECT_NE(small, 0);
    EXPECT_NE(big, small) << "a large and a small image";
    // With false the owner must still be without the icon just cleared.
    EXPECT_EQ(SendMessageW(owner->hWnd(), WM_GETICON, ICON_BIG, 0), 0);
    mdlWindows::SetWindowIcons(tool, u"MAIN", true);
    // With true the owner gets the very same icon handle as the popup.
    EXPECT_EQ(SendMessageW(owner->hWnd(), WM_GETICON, ICON_BIG, 0), big);
    // Not a container form, so the sweep in TearDown would not unload it.
    DestroyWindow(tool);
}

TEST_F(DialogsTest, CommandBarOptionsAndControls) {
    cmdbars::CommandBars bars;
    mdlWindows::SetCommandBarOptions(bars);
    EXPECT_EQ(bars.Options().KeyboardCuesShow(), 1);
    EXPECT_TRUE(bars.Options().ShowKeyboardTips());
    EXPECT_TRUE(bars.Options().ToolBarAccelTips());
    EXPECT_EQ(bars.Options().Font().Charset(), 134);
    EXPECT_DOUBLE_EQ(bars.Options().Font().Size(), 9);
    EXPECT_EQ(bars.Options().Font().Name(), u"宋体");
    cmdbars::CommandBar& menu = bars.ContextMenus().Add(400, u"鼠标右键菜单");
    cmdbars::CommandBarControl& c =
        mdlWindows::AddCommandBarControl(menu.Controls(), 1, 622, u"设置行高", true, u"行高", 3, u"编辑");
    // The arguments are read back one by one from the new control, and the count shows that it was
    // added once.
    EXPECT_EQ(c.Id(), 622);
    EXPECT_EQ(c.Caption(), u"设置行高");
    EXPECT_TRUE(c.BeginGroup());
    EXPECT_EQ(c.ToolTipText(), u"行高");
    EXPECT_EQ(c.Category(), u"编辑");
    EXPECT_EQ(menu.Controls().Count(), 1);
}

TEST_F(DialogsTest, ABorderBoxBlendsItsInsideAndItsEdgeAndLeavesTheCorners) {
    HDC screen = GetDC(HWND{});
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen and not from `dc`: a new memory context holds a one-bit bitmap, and one
    // compatible with it would have no greys to probe.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(HWND{}, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 20, 20};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    // Corner (2, 2) to (12, 12) with right and bottom excluded, so the last column and row are 11.
    // The inside gets 50 percent black and the edge 100.
    mdlWindows::DrawBorderBox(dc, RGB(0, 0, 0), 2, 2, 12, 12, 50, 100);
    // One channel is enough, because black over white leaves all three equal.
    auto grey = [&](int x, int y) { return GetRValue(GetPixel(dc, x, y)); };
    EXPECT_EQ(grey(2, 2), 255) << "corner";
    EXPECT_EQ(grey(11, 11), 255) << "corner";
    EXPECT_EQ(grey(6, 2), 0) << "top edge";
    EXPECT_EQ(grey(2, 6), 0) << "left edge";
    EXPECT_EQ(grey(11, 6), 0) << "right edge, the last column inside";
    // Half of 255 is 127.5; two steps either way allow for rounding in the blend.
    EXPECT_NEAR(grey(6, 6), 128, 2) << "inside at half opacity";
    EXPECT_EQ(grey(12, 6), 255) << "right excluded";
    EXPECT_EQ(grey(6, 12), 255) << "bottom excluded";
    // The old bitmap goes back in first, since a selected bitmap cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// --- the about window and the splash ---------------------------------------------------------------

TEST_F(DialogsTest, TheSplashShowsAtOnceAndAClickClosesItButNotOnTheSalesLine) {
    ShowSplash();
    frmAbout* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->Visible());
    // Kept from the open splash, to ask afterwards whether its frame was taken out of the
    // registry.
    const HWND h = splash->hWnd();
    EXPECT_TRUE(cmdbars::WindowFrames().IsRegistered(h));
    EXPECT_EQ(splash->lblVersion.Caption(), u"版本号: [1.0.0]");
    RECT rc{};
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 612);
    EXPECT_EQ(rc.bottom, 344);
    // Dark theme: the border colour 30, 33, 54 on the bottom row.
    EXPECT_EQ(headless.PixelAt(h, 300, rc.bottom - 1), RGB(30, 33, 54));

    // The same point as in the desktop test, pixel (306, 290), the middle of the line.
    headless.Click(h, (420 + 4170) / 15, (4260 + 90) / 15); // on the sales line
    headless.Pump();
    // The same window must still be there; without it the next click would have no target.
    ASSERT_EQ(SplashWindow(), splash);
    headless.Click(h, 40, 40);
    headless.Pump();
    EXPECT_EQ(SplashWindow(), nullptr);
    EXPECT_FALSE(cmdbars::WindowFrames().IsRegistered(h));
    CloseSplash(); // the main window's later close has nothing to do
    EXPECT_EQ(SplashWindow(), nullptr);
}

TEST_F(DialogsTest, TheLightSplashHasItsBorderColourAndTheMainWindowClosesIt) {
    mdlMain::ApplyTheme(0);
    ShowSplash();
    frmAbout* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    RECT rc{};
    GetClientRect(splash->hWnd(), &rc);
    EXPECT_EQ(headless.PixelAt(splash->hWnd(), 300, rc.bottom - 1), RGB(185, 190, 195));
    // "cclogo_0.png" has twelve characters. Only the end of the path is compared, as the folder
    // differs from run to run.
    EXPECT_EQ(mdlMain::Theme().LogoPicturePath.substr(mdlMain::Theme().LogoPicturePath.size() - 12),
              u"cclogo_0.png");
    // The way the program closes the splash without a click; SplashWindow must give null
    // afterwards just as it does after one.
    CloseSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
}

TEST_F(DialogsTest, TheSplashDrawsTheWallpaperUnderTheVeilAndTheLogoInTheMiddleOfItsTopTwoThirds) {
    // A red wallpaper and a green 40 × 20 logo in the program's styles folder.
    auto save = [](int w, int h, COLORREF colour, const std::u16string& path) {
        quensel::cPixImage picture;
        ASSERT_TRUE(picture.InitializeDIB(w, h));
        ASSERT_TRUE(picture.FillColor(static_cast<int32_t>(colour)));
        std::filesystem::create_directories(base::ToPath(path).parent_path());
        ASSERT_TRUE(picture.SaveToFile_PNG(path, false));
    };
    // Applied before the files are written, because the logo's path depends on the style; the
    // pictures in turn must exist before the splash is shown.
    mdlMain::ApplyTheme(1);
    save(64, 64, RGB(255, 0, 0), mdlMain::WallpaperPath());
    save(40, 20, RGB(0, 255, 0), mdlMain::Theme().LogoPicturePath);
    ShowSplash();
    ASSERT_NE(SplashWindow(), nullptr);
    const HWND h = SplashWindow()->hWnd();
    // 612 × 344 pixels: the logo at ((612 - 40) / 2, (2 × 344 / 3 - 20) / 2) = (286, 105).
    EXPECT_EQ(headless.PixelAt(h, 286, 105), RGB(0, 255, 0));
    EXPECT_EQ(headless.PixelAt(h, 325, 124), RGB(0, 255, 0));
    EXPECT_NE(headless.PixelAt(h, 285, 105), RGB(0, 255, 0));
    EXPECT_NE(headless.PixelAt(h, 286, 125), RGB(0, 255, 0));
    // Elsewhere the wallpaper shows through the veil at 14 %: red over the back colour (38, 42, 69).
    const COLORREF veiled = headless.PixelAt(h, 100, 300);
    // For red 38 × 0.86 + 255 × 0.14 = 68.4. The wallpaper has no green or blue, so these only
    // fall, to 36.1 and 59.3.
    EXPECT_NEAR(GetRValue(veiled), 38 * 0.86 + 255 * 0.14, 3);
    EXPECT_NEAR(GetGValue(veiled), 42 * 0.86, 3);
    EXPECT_NEAR(GetBValue(veiled), 69 * 0.86, 3);
    CloseSplash();
}

TEST_F(DialogsTest, TheAboutCommandShowsTheWindowModally) {
    testsupport::ModalFormDriver driver;
    // ShowAbout waits, unlike ShowSplash, so the closing click has to come from the handler.
    driver.Answer<frmAbout>([&](frmAbout& f) { headless.Click(f.hWnd(), 40, 40); }, Close::Leave);
    ShowAbout();
    EXPECT_EQ(driver.Shown(), (std::vector<std::u16string>{u"frmAbout"}));
}

} // namespace
} // namespace ferlan
