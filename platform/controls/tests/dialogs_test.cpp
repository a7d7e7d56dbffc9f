/*
 * Checks message boxes and file dialogs at three levels: the functions that work out buttons and
 * filters, calls answered by a UiDriver, and real dialog windows operated by keys and clicks. A
 * modal call blocks, so a test first queues InputScript steps, then makes the call; the steps run
 * while the dialog waits and leave what they saw in captured locals, checked after the return.
 * With a UiDriver alive, calls are answered and recorded without a window unless PassToWindows
 * lets that kind through. The file dialog tests share a fixture that fills a scratch folder before
 * each test.
 */
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/controls/UiService.h"
#include "platform/controls/tests/ControlsFixture.h"
#include "testing/InputScript.h"
#include "testing/TestFolder.h"
#include "testing/UiDriver.h"

using namespace controlstest;
using controls::FileDialogKind;
using controls::FileDialogOptions;
using controls::FileDialogResult;
using testsupport::UiKind;
namespace fs = std::filesystem;

namespace {

// Walks the direct children in sibling order, from the first child on. Callers pick controls by
// position, such as at(0) for the folder list and at(1) for the file list, so a change in the
// order of a dialog's controls changes what they get.
std::vector<HWND> ChildrenOf(HWND parent, const WCHAR* cls) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetClassNameOf(c) == cls) {
            out.push_back(c);
        }
    }
    return out;
}

// The caption must match in full, access key mark included: "否(&N)" finds the button, "否" does
// not. With no match the result is a null handle.
HWND ButtonCaptioned(HWND dialog, std::u16string_view caption) {
    for (HWND b : ChildrenOf(dialog, WC_BUTTON)) {
        if (GetWindowTextOf(b) == caption) {
            return b;
        }
    }
    return HWND{};
}

std::vector<std::u16string> ListItems(HWND list) {
    std::vector<std::u16string> out;
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        // LB_GETTEXT also writes a terminating null, hence the extra place; the resize to the
        // returned length drops it again. For "a.tc" the buffer holds 5 characters and the result
        // 4.
        std::u16string s(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
        s.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, PointerParam(s.data()))));
        out.push_back(s);
    }
    return out;
}

// --- message boxes ----------------------------------------------------------------

struct ButtonsCase {
    UINT type;
    std::vector<int> buttons;
    int defaultAnswer;
    // The answer when the box is closed without a button. It need not be one of the buttons: a
    // Yes/No box gives IDCANCEL, a box with OK alone gives IDOK.
    int closeAnswer;
};

// GoogleTest finds this by argument type and uses it to show the parameter in its output; without
// it the struct would be printed as raw bytes.
void PrintTo(const ButtonsCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

class MessageBoxButtons : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(MessageBoxButtons, ButtonsDefaultAndCloseAnswer) {
    const ButtonsCase& c = GetParam();
    EXPECT_EQ(controls::MessageBoxButtons(c.type), c.buttons);
    EXPECT_EQ(controls::MessageBoxDefault(c.type), c.defaultAnswer);
    EXPECT_EQ(controls::MessageBoxCloseAnswer(c.type), c.closeAnswer);
}

// The second MB_YESNO row asks for a third button that a two-button box lacks, so the default
// falls back to the first, IDYES. With MB_DEFBUTTON2 the same box defaults to IDNO.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MessageBoxButtons,
    ::testing::Values(ButtonsCase{MB_OK, {IDOK}, IDOK, IDOK},
                      ButtonsCase{MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
                      ButtonsCase{MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, IDCANCEL},
                      ButtonsCase{
                          MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
                      ButtonsCase{MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDCANCEL},
                      ButtonsCase{0x2 /* abort, retry, ignore: shown as OK */, {IDOK}, IDOK, IDOK}));

class Dialogs : public ControlsTest {};

// One answer is queued for two calls. The first call uses up IDYES although its default is No; the
// second finds nothing queued and gets the default of MB_DEFBUTTON2, IDNO. Both are recorded in
// call order.
TEST_F(Dialogs, TheDriverAnswersMessageBoxesAndRecordsThem) {
    testsupport::UiDriver ui;
    ui.AnswerMessageBox(IDYES);
    EXPECT_EQ(MessageBoxW(form, u"删除吗？", u"提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(MessageBoxW(form, u"again", u"提示", MB_YESNO | MB_DEFBUTTON2), IDNO)
        << "unanswered: the default";
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, u"删除吗？");
    EXPECT_EQ(ui.MessageBoxes()[0].caption, u"提示");
    EXPECT_EQ(ui.MessageBoxes()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(ui.MessageBoxes()[0].owner, form);
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
}

// A bit above the range of virtual key codes, so it can be combined with a key and masked off
// again: kShift | VK_TAB is 0x1009, and 0x1009 & ~kShift is VK_TAB.
constexpr int kShift = 0x1000;

struct BoxKeys {
    const char* name;
    UINT type;
    std::vector<int> keys; // virtual keys (kShift: with Shift held), or characters typed when negative
    int answer;
};

void PrintTo(const BoxKeys& c, std::ostream* os) {
    *os << c.name;
}

// ControlsTest already brings the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class MessageBoxWindow : public ControlsTest, public ::testing::WithParamInterface<BoxKeys> {};

TEST_P(MessageBoxWindow, IsKeyboardOperable) {
    const BoxKeys& c = GetParam();
    testsupport::InputScript script;
    // Queued before MessageBoxW, which does not return until the box is answered. No driver exists
    // here, so the box opens as a window and takes these keys.
    script.Then([&] {
        for (int k : c.keys) {
            // Negative values must be sorted out first: -'y' is -121, and in two's complement that
            // has the kShift bit set too, so the next test would take it for a shifted key.
            if (k < 0) {
                headless.TypeText(std::u16string(1, static_cast<char16_t>(-k)));
            } else if (k & kShift) {
                headless.KeyDown(VK_SHIFT);
                headless.PressKey(k & ~kShift);
                headless.KeyUp(VK_SHIFT);
            } else {
                headless.PressKey(k);
            }
        }
    });
    EXPECT_EQ(MessageBoxW(form, u"要保存对项目的更改吗？", u"提示", c.type), c.answer);
}

// The default button also starts with the focus, which gives the Tab cases their answers: from No,
// the second of three buttons, Tab reaches Cancel; in the two-button box Shift+Tab goes from No
// back to Yes.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MessageBoxWindow,
    ::testing::Values(
        BoxKeys{"EnterAnswersTheDefault", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        BoxKeys{"TabMovesToTheNextButton", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_TAB, VK_RETURN}, IDCANCEL},
        BoxKeys{"ShiftTabMovesBack", MB_YESNO | MB_DEFBUTTON2, {kShift | VK_TAB, VK_RETURN}, IDYES},
        BoxKeys{"AnAccessKeyAnswers", MB_YESNO | MB_DEFBUTTON2, {-'y'}, IDYES},
        BoxKeys{"SpaceClicksTheFocusedButton", MB_OKCANCEL, {VK_SPACE}, IDOK},
        BoxKeys{"EscapeCancels", MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        BoxKeys{"EscapeOnOkAlone", MB_OK | MB_ICONASTERISK, {VK_ESCAPE}, IDOK},
        BoxKeys{"EscapeOnYesNo", MB_YESNO | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, AMessageBoxIsADialogOverItsDisabledOwnerWithIconTextAndButtons) {
    testsupport::UiDriver ui;
    // Lets the box open as a window even though a driver exists. The driver is still wanted for
    // the beep that it records, checked at the end.
    ui.PassToWindows(UiKind::MessageBoxes);
    testsupport::InputScript script;
    bool ownerDisabled = false;
    HWND box;
    std::vector<std::u16string> captions;
    script.Then([&] {
        box = GetActiveWindow();
        // Has to be read while the box is open, since the owner is enabled again by the time
        // MessageBoxW returns.
        ownerDisabled = !IsWindowEnabled(form);
        for (HWND b : ChildrenOf(box, WC_BUTTON)) {
            captions.push_back(GetWindowTextOf(b));
        }
        headless.SavePng(box, "message_box.png");
        HWND no = ButtonCaptioned(box, u"否(&N)");
        headless.Click(no, 5, 5);
    });
    int answer =
        MessageBoxW(form, u"文件已被修改。\r\n要保存吗？", u"调差", MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(ownerDisabled);
    // Closing has to undo everything the box did to its owner: the form accepts input again, is
    // the active window, and the box itself is destroyed.
    EXPECT_TRUE(IsWindowEnabled(form));
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"是(&Y)", u"否(&N)", u"取消"}));
    EXPECT_EQ(ui.Beeps(), (std::vector<UINT>{MB_ICONQUESTION}));
}

// A Yes/No box has no Cancel button, yet a close request still ends it with IDCANCEL, so a caller
// must not read "not IDNO" as Yes.
TEST_F(Dialogs, ClosingTheBoxAnswersCancel) {
    testsupport::InputScript script;
    script.Then([&] { user::WindowManager::Instance().InjectClose(GetActiveWindow()); });
    EXPECT_EQ(MessageBoxW(form, u"x", u"y", MB_YESNO), IDCANCEL);
}

TEST_F(Dialogs, ABoxWithNothingToWaitForFailsInsteadOfHanging) {
    // Headless, with no script and no driver, the loop has no input to wait for.
    EXPECT_EQ(MessageBoxW(form, u"x", u"y", MB_OK), 0);
    // The failed call, which returns 0, must still enable the owner again, or the form would stay
    // closed to input.
    EXPECT_TRUE(IsWindowEnabled(form));
}

// --- file dialogs ------------------------------------------------------------------

struct FilterCase {
    // Descriptions and pattern lists in turn, separated by "|"; one list may hold several patterns
    // separated by ";".
    const char16_t* filter;
    std::vector<controls::FileFilter> parsed;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "\"" << base::Utf16ToUtf8(c.filter) << "\"";
}

class FileFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilters, ParseIntoDescriptionsAndPatterns) {
    std::vector<controls::FileFilter> got = controls::ParseFileFilter(GetParam().filter);
    // An ASSERT, because the loop below indexes the expected list by the size of the parsed one.
    ASSERT_EQ(got.size(), GetParam().parsed.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Description, GetParam().parsed[i].Description);
        EXPECT_EQ(got[i].Patterns, GetParam().parsed[i].Patterns);
    }
}

// Text without any "|" holds no complete pair, so both "" and "lonely" give the single all-files
// entry. "empty|" has a description but no pattern and keeps its description with *.*. The space
// after ";" does not become part of "*.png".
INSTANTIATE_TEST_SUITE_P(Dialogs, FileFilters,
                         ::testing::Values(FilterCase{u"调差文件(*.tc)|*.tc",
                                                      {{u"调差文件(*.tc)", {u"*.tc"}}}},
                                           FilterCase{u"", {{u"所有文件(*.*)", {u"*.*"}}}},
                                           FilterCase{u"lonely", {{u"所有文件(*.*)", {u"*.*"}}}},
                                           FilterCase{u"图片|*.jpg; *.png|全部|*.*",
                                                      {{u"图片", {u"*.jpg", u"*.png"}}, {u"全部", {u"*.*"}}}},
                                           FilterCase{u"empty|", {{u"empty", {u"*.*"}}}}));

// "*.*" accepts even a name without a dot, while "*.tc" needs the dot and nothing after the
// extension: "tc" and "a.tcx" both fail. Brackets and "#" in a file name are plain characters, not
// pattern syntax.
TEST(FileFilterMatch, IgnoresCaseAndStarDotStarTakesEverything) {
    controls::FileFilter tc{u"", {u"*.tc"}};
    controls::FileFilter all{u"", {u"*.*"}};
    EXPECT_TRUE(controls::MatchesFileFilter(u"A.TC", tc));
    EXPECT_FALSE(controls::MatchesFileFilter(u"a.tcx", tc));
    EXPECT_FALSE(controls::MatchesFileFilter(u"tc", tc));
    EXPECT_TRUE(controls::MatchesFileFilter(u"noextension", all));
    EXPECT_TRUE(controls::MatchesFileFilter(u"[1]#.tc", tc));
}

TEST_F(Dialogs, TheDriverAnswersFileDialogsAndAFailureCountsAsACancel) {
    testsupport::UiDriver ui;
    FileDialogOptions o;
    o.Filter = u"调差文件(*.tc)|*.tc";
    o.Title = u"保存文件";
    o.DefaultExt = u"tc";
    o.Flags = controls::OFN_OVERWRITEPROMPT | controls::OFN_PATHMUSTEXIST | controls::OFN_HIDEREADONLY;
    // The three outcomes are queued in the order in which the three calls below use them up.
    ui.AnswerFileDialog(u"/data/项目.tc");
    ui.CancelFileDialog();
    ui.FailFileDialog(base::ErrorInfo(32755, u"dialog failed", u"test"));
    FileDialogResult chosen = controls::ShowFileDialog(form, FileDialogKind::Save, o);
    FileDialogResult cancelled = controls::ShowFileDialog(form, FileDialogKind::Save, o);
    FileDialogResult failed = controls::ShowFileDialog(form, FileDialogKind::Open, o);
    EXPECT_EQ(chosen.Path, u"/data/项目.tc");
    EXPECT_TRUE(cancelled.Path.empty());
    // A cancel and a failure both leave Path empty; Failure is what tells them apart.
    EXPECT_FALSE(cancelled.Failure);
    EXPECT_TRUE(failed.Path.empty());
    ASSERT_TRUE(failed.Failure);
    EXPECT_EQ(failed.Failure->Number(), 32755);
    ASSERT_EQ(ui.FileDialogs().size(), 3u);
    EXPECT_EQ(ui.FileDialogs()[0].kind, FileDialogKind::Save);
    // The three flags set above add up to this value: 0x2 + 0x800 + 0x4 = 0x806.
    EXPECT_EQ(ui.FileDialogs()[0].options.Flags, 0x806u);
    EXPECT_EQ(ui.FileDialogs()[2].kind, FileDialogKind::Open);
}

// Gives each test a small tree: visible and hidden folders, files of two types, an upper-case
// extension and names with Chinese characters and a space. The helpers reach into the dialog that
// is open, so they belong inside script steps.
class FileDialogWindow : public ControlsTest {
protected:
    FileDialogWindow() {
        fs::create_directories(root / "sub");
        fs::create_directories(root / base::ToPath(u"数据"));
        // This folder and .secret.tc below are there to be left out: the listing test expects
        // neither in the lists, though .secret.tc fits the *.tc filter.
        fs::create_directories(root / ".hidden");
        Touch(root / "a.tc");
        Touch(root / "B.TC");
        Touch(root / "notes.txt");
        Touch(root / ".secret.tc");
        Touch(root / "sub" / "c.tc");
        Touch(root / base::ToPath(u"数据") / base::ToPath(u"调差 一.tc"));
    }
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    // Whatever window is active now, so it is the dialog only while that is open with no message
    // box in front of it.
    HWND Dialog() { return GetActiveWindow(); }
    // The second edit field takes the name; the first shows the current folder. at() throws if the
    // field is missing instead of reading past the end.
    HWND NameField() { return ChildrenOf(Dialog(), WC_EDIT).at(1); }
    // Replaces the whole name at once, then Enter accepts it. Depending on the text this opens a
    // folder, chooses a file or brings up a message.
    void TypeName(const std::u16string& name) {
        SetWindowTextW(NameField(), name.c_str());
        headless.PressKey(VK_RETURN);
    }
    // Opens the dialog window directly rather than through ShowFileDialog, so no driver setting is
    // needed for the window to appear. InitialDir is overwritten with the scratch folder; a test
    // that wants another start folder gives a FileName with a path.
    FileDialogResult Run(FileDialogKind kind, FileDialogOptions o) {
        o.InitialDir = base::FromPath(root);
        controls::FileDialogRequest r;
        r.owner = form;
        r.kind = kind;
        r.options = o;
        return controls::RunFileDialogWindow(r);
    }
    std::u16string In(const fs::path& p) { return base::FromPath(root / p); }
    testsupport::TestFolder scratch{"ferlan_filedialog"};
    // Must stay declared after scratch: members are initialized in declaration order, and this one
    // reads scratch.Path(). Both are ready before the constructor body creates the files.
    const fs::path root = scratch.Path();
};

TEST_F(FileDialogWindow, ListsFoldersAndTheFilesOfTheChosenType) {
    testsupport::InputScript script;
    std::vector<std::u16string> folders, files, allFiles;
    script.Then([&] {
        std::vector<HWND> lists = ChildrenOf(Dialog(), WC_LISTBOX);
        folders = ListItems(lists.at(0));
        files = ListItems(lists.at(1));
        HWND type = ChildrenOf(Dialog(), WC_COMBOBOX).at(0);
        SetFocus(type);
        headless.PressKey(VK_DOWN); // the next file type
    });
    // A step of its own, so the list is read after the Down key has moved the type from *.tc to
    // *.*.
    script.Then([&] {
        allFiles = ListItems(ChildrenOf(Dialog(), WC_LISTBOX).at(1));
        headless.PressKey(VK_ESCAPE);
    });
    FileDialogOptions o;
    o.Filter = u"调差文件(*.tc)|*.tc|所有文件(*.*)|*.*";
    FileDialogResult r = Run(FileDialogKind::Open, o);
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"..", u"sub", u"数据"}));
    EXPECT_EQ(files, (std::vector<std::u16string>{u"a.tc", u"B.TC"}));
    EXPECT_EQ(allFiles, (std::vector<std::u16string>{u"a.tc", u"B.TC", u"notes.txt"}));
    EXPECT_TRUE(r.Path.empty());
    // FilterIndex counts from 1, so the second type is 2. It is reported even though Escape left
    // the path empty.
    EXPECT_EQ(r.FilterIndex, 2);
}

TEST_F(FileDialogWindow, SaveAddsTheDefaultExtensionInTheFolderShown) {
    testsupport::InputScript script;
    script.Then([&] { TypeName(u"sub"); });    // a folder typed opens it
    script.Then([&] { TypeName(u"新项目"); }); // then the name
    FileDialogOptions o;
    o.Filter = u"调差文件(*.tc)|*.tc";
    o.DefaultExt = u"tc";
    o.Flags = 0x806;
    FileDialogResult r = Run(FileDialogKind::Save, o);
    // The extension is added to the typed name and the folder is the one opened by the first step:
    // "sub", then "新项目", gives sub/新项目.tc under the scratch folder.
    EXPECT_EQ(r.Path, In("sub") + u"/新项目.tc");
}

// The name "a" becomes a.tc, which exists, so each Enter asks once. The queued No keeps the dialog
// open for the second step; the queued Yes then lets the same name through.
TEST_F(FileDialogWindow, SavingOverAnExistingFileAsksFirst) {
    testsupport::UiDriver ui;
    // File dialogs alone go to windows. Message boxes stay with the driver, so the two queued
    // answers reach the overwrite question.
    ui.PassToWindows(UiKind::FileDialogs);
    ui.AnswerMessageBox(IDNO);
    ui.AnswerMessageBox(IDYES);
    testsupport::InputScript script;
    bool stayed = false;
    script.Then([&] { TypeName(u"a"); });
    script.Then([&] {
        // Read before the second TypeName, which closes the dialog. The class check makes sure
        // that the active window is a dialog and not the form behind it.
        stayed = IsWindowVisible(Dialog()) && GetClassNameOf(Dialog()) == WC_DIALOG;
        TypeName(u"a");
    });
    FileDialogOptions o;
    o.DefaultExt = u"tc";
    o.Flags = controls::OFN_OVERWRITEPROMPT;
    o.InitialDir = base::FromPath(root);
    FileDialogResult r = controls::ShowFileDialog(form, FileDialogKind::Save, o);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(r.Path, In("a.tc"));
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, u"a.tc 已存在。\r\n要替换它吗？");
    // The mask leaves the button set alone, so an icon or default button in the type does not
    // matter here.
    EXPECT_EQ(ui.MessageBoxes()[0].type & MB_TYPEMASK, MB_YESNO);
}

// File access as a user without rights to a folder: root's file access runs
// as "nobody" while the object lives (a user other than root has no rights to
// a folder of mode 000 anyway).
class WithoutRootsRights {
public:
    // setfsuid returns the previous id, kept for the destructor. On Linux the change affects the
    // calling thread alone, and leaving id 0 also takes away root's right to pass over file
    // permissions. For another user the call sets the id already in use.
    WithoutRootsRights() : previous_(static_cast<uid_t>(setfsuid(geteuid() == 0 ? 65534 : geteuid()))) {}
    ~WithoutRootsRights() { setfsuid(previous_); }
    // A copy would put the old id back when it is destroyed, while the first object still counts
    // on the changed one.
    WithoutRootsRights(const WithoutRootsRights&) = delete;
    WithoutRootsRights& operator=(const WithoutRootsRights&) = delete;

private:
    uid_t previous_;
};

TEST_F(FileDialogWindow, AFolderThatCannotBeReadSaysSoAndTheDialogStaysWhereItWas) {
    fs::create_directories(root / base::ToPath(u"无权限"));
    fs::permissions(root / base::ToPath(u"无权限"), fs::perms::none);
    testsupport::UiDriver ui;
    ui.PassToWindows(UiKind::FileDialogs);
    testsupport::InputScript script;
    std::u16string shown, name;
    script.Then([&] { TypeName(u"无权限"); });
    script.Then([&] {
        shown = GetWindowTextOf(ChildrenOf(Dialog(), WC_EDIT).at(0));
        name = GetWindowTextOf(NameField());
        headless.PressKey(VK_ESCAPE);
    });
    FileDialogOptions o;
    o.Flags = 0x806;
    {
        // The block ends the restriction before the permissions are put back below: changing a
        // folder's mode takes its owner or root, which "nobody" is not.
        WithoutRootsRights nobody;
        Run(FileDialogKind::Save, o);
    }
    fs::permissions(root / base::ToPath(u"无权限"), fs::perms::owner_all);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, In(base::ToPath(u"无权限")) + u"\r\n拒绝访问。");
    // The refused folder changes nothing in the dialog: it still shows the scratch folder, and the
    // typed name remains for correction.
    EXPECT_EQ(shown, base::FromPath(root));
    EXPECT_EQ(name, u"无权限");
}

TEST_F(FileDialogWindow, OpenNeedsAnExistingFileAndTakesUnicodeNames) {
    testsupport::UiDriver ui;
    ui.PassToWindows(UiKind::FileDialogs);
    testsupport::InputScript script;
    script.Then([&] { TypeName(u"missing.tc"); });
    // A relative path leads through a folder, and the default extension is added at its end,
    // giving 数据/调差 一.tc. The first step's missing.tc caused the one message and left the dialog
    // open for this.
    script.Then([&] { TypeName(u"数据/调差 一"); });
    FileDialogOptions o;
    o.DefaultExt = u"tc";
    o.Flags = 0x1804;
    o.InitialDir = base::FromPath(root);
    FileDialogResult r = controls::ShowFileDialog(form, FileDialogKind::Open, o);
    EXPECT_EQ(r.Path, In(base::ToPath(u"数据/调差 一.tc")));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_NE(ui.MessageBoxes()[0].text.find(u"找不到文件"), std::u16string::npos);
}

TEST_F(FileDialogWindow, ADoubleClickOnAFileChoosesIt) {
    testsupport::InputScript script;
    script.Then([&] {
        HWND files = ChildrenOf(Dialog(), WC_LISTBOX).at(1);
        int row = static_cast<int>(SendMessageW(files, LB_GETITEMHEIGHT, 0, 0));
        // One and a half row heights down is the middle of the second row: with rows of 16 that is
        // y = 24, inside 16 to 31. The sorted list has a.tc first, so this hits B.TC; the second
        // click at the same point makes it a double click.
        headless.Click(files, 10, row + row / 2);
        headless.Click(files, 10, row + row / 2);
    });
    FileDialogOptions o;
    o.Filter = u"调差文件(*.tc)|*.tc";
    FileDialogResult r = Run(FileDialogKind::Open, o);
    EXPECT_EQ(r.Path, In("B.TC"));
}

TEST_F(FileDialogWindow, CancelGivesNothingAndTheInitialNameChoosesTheFolder) {
    testsupport::InputScript script;
    std::u16string shownFolder, shownName;
    script.Then([&] {
        shownFolder = GetWindowTextOf(ChildrenOf(Dialog(), WC_EDIT).at(0));
        shownName = GetWindowTextOf(NameField());
        headless.Click(ButtonCaptioned(Dialog(), u"取消"), 5, 5);
    });
    FileDialogOptions o;
    // The path is split: its folder wins over the InitialDir that Run sets, and the last part
    // fills the name field. The file itself need not exist; the fixture creates no report.tc.
    o.FileName = In("sub/report.tc");
    FileDialogResult r = Run(FileDialogKind::Save, o);
    EXPECT_TRUE(r.Path.empty());
    EXPECT_EQ(shownFolder, In("sub"));
    EXPECT_EQ(shownName, u"report.tc");
}

} // namespace
