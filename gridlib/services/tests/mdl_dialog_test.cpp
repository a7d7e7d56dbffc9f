// The library's file dialogs through the UI test driver: the folder rule, the
// filter text, the flags, the results and the caller's folder afterwards.
#include "gridlib/services/mdlDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "gridlib/services/clsThemeColor.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "testing/TestFolder.h"
#include "testing/UiDriver.h"

namespace {

namespace fs = std::filesystem;
using container::Variant;
using tavorin::mdlDialog::GetOpenFileName;
using tavorin::mdlDialog::GetSaveFileName;
using tavorin::mdlDialog::LibraryFolder;

// A scratch folder with a sub-folder "图标" and a file "a.ico" in it.
class FileDialogs : public ::testing::Test {
protected:
    // The members are already set up when this body runs, so root is usable here. The stream is a
    // temporary that closes at the end of its statement, so a.ico is on disk before a test starts.
    FileDialogs() {
        fs::create_directories(root / u8"图标");
        std::ofstream(root / u8"图标" / "a.ico") << "x";
    }

    // Has no trailing separator. The dialog functions write the folder back with one, which is why
    // the tests compare with Folder() + "/".
    std::u16string Folder() const { return base::FromPath(root / u8"图标"); }

    // The open dialog once (cancelled unless an answer was queued); the
    // request it made.
    controls::FileDialogRequest OpenOnce(std::u16string& iniDir, const Variant& filter = u"",
                                         const Variant& flag = int32_t{0}) {
        // Several tests open more than one dialog, so the count is taken first: exactly one more
        // request afterwards means that back() is the one this call made.
        std::size_t before = ui.FileDialogs().size();
        // The chosen path goes to the member result, replaced at each call; iniDir is both input
        // and output, so the caller sees the folder written back.
        result = GetOpenFileName(HWND{}, u"选择图标", iniDir, filter, flag);
        EXPECT_EQ(ui.FileDialogs().size(), before + 1);
        return ui.FileDialogs().back();
    }

    // googletest makes a new fixture for each test and each parameter, so queued answers, recorded
    // requests and the scratch folder don't carry over.
    testsupport::UiDriver ui;
    testsupport::TestFolder scratch{"tavorin_dialog"};
    // Must stay declared after scratch: members are initialised in order of declaration, and this
    // one reads scratch.Path().
    const fs::path root = scratch.Path();
    std::u16string result;
};

TEST(LibraryFolder, IsTheFolderOfTheLibraryFileWithoutATrailingSeparator) {
    std::u16string folder = LibraryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'/');
    // Finding the library file itself in the folder shows that it is the right one, not merely
    // some existing folder.
    EXPECT_TRUE(fs::exists(base::ToPath(folder) / "libtavorin.so")) << base::Utf16ToUtf8(folder);
}

struct FolderCase {
    const char* name;
    // What the caller gives: a path under the scratch root ("" and blanks as they are).
    std::u16string given;
    // The cases are built before any fixture exists, so they can't contain the scratch path; this
    // flag tells the test to put root in front of given.
    bool underRoot;
    // What the folder becomes: the library's folder, or the given one with
    // a trailing "/".
    bool libraryFolder;
    // googletest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the bytes of the struct.
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class FolderRule : public FileDialogs, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderRule, GivesTheDialogItsFolderAndWritesItBack) {
    const FolderCase& c = GetParam();
    std::u16string given = c.underRoot ? base::FromPath(root) + u"/" + c.given : c.given;
    std::u16string iniDir = given;
    controls::FileDialogRequest asked = OpenOnce(iniDir);
    // The two outcomes differ in their ending: the library's folder has no trailing "/", a given
    // folder has exactly one. So "图标" gains a separator and "图标/" must not gain a second.
    std::u16string expected = c.libraryFolder ? LibraryFolder() : base::FromPath(root / u8"图标") + u"/";
    EXPECT_EQ(asked.options.InitialDir, expected);
    EXPECT_EQ(iniDir, expected) << "a cancel keeps the rule's folder";
    EXPECT_TRUE(result.empty());
}

// "AFileNotAFolder" names a path that exists but is a file, so existence alone is not enough to
// keep it. The names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, FolderRule,
                         ::testing::Values(FolderCase{"Empty", u"", false, true},
                                           FolderCase{"Blank", u"   ", false, true},
                                           FolderCase{"WithoutSeparator", u"图标", true, false},
                                           FolderCase{"WithSeparator", u"图标/", true, false},
                                           FolderCase{"Missing", u"没有/", true, true},
                                           FolderCase{"AFileNotAFolder", u"图标/a.ico", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
    const char* name;
    Variant filter;
    std::u16string description;
    std::u16string pattern;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class FilterText : public FileDialogs, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterText, ShowsOneEntryFromTheStartingIndex) {
    std::u16string iniDir;
    controls::FileDialogRequest asked = OpenOnce(iniDir, GetParam().filter);
    // The filter is parsed back into entries, so the test checks what the dialog would list rather
    // than the raw text. "图标文件(*.ico)|*.ico" gives one entry, with the text before the bar as
    // description and "*.ico" as pattern.
    std::vector<controls::FileFilter> entries = controls::ParseFileFilter(asked.options.Filter);
    ASSERT_EQ(entries.size(), 1u) << base::Utf16ToUtf8(asked.options.Filter);
    EXPECT_EQ(entries[0].Description, GetParam().description);
    EXPECT_EQ(entries[0].Patterns, std::vector<std::u16string>{GetParam().pattern});
    // The index counts from 1, so this selects the only entry.
    EXPECT_EQ(asked.options.FilterIndex, 1);
    EXPECT_TRUE(asked.options.DefaultExt.empty());
}

// An empty, blank, missing or Null filter falls back to "*.*" as both description and pattern.
INSTANTIATE_TEST_SUITE_P(Dialogs, FilterText,
                         ::testing::Values(FilterCase{"Empty", Variant(u""), u"*.*", u"*.*"},
                                           FilterCase{"Blank", Variant(u"  "), u"*.*", u"*.*"},
                                           FilterCase{"Missing", Variant(), u"*.*", u"*.*"},
                                           FilterCase{"NotText", Variant::Null(), u"*.*", u"*.*"},
                                           FilterCase{"Icons", Variant(u"图标文件(*.ico)|*.ico"),
                                                      u"图标文件(*.ico)", u"*.ico"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogs, FlagsPassAsTheyAreAndAnythingThatIsNoNumberGivesNone) {
    std::u16string iniDir;
    EXPECT_EQ(OpenOnce(iniDir, u"", int32_t{0x1804}).options.Flags, 0x1804u);
    // Text that reads as a number counts as one: "6" gives 6, while "many" and Null give 0 and the
    // dialog still opens.
    EXPECT_EQ(OpenOnce(iniDir, u"", u"6").options.Flags, 6u);
    EXPECT_EQ(OpenOnce(iniDir, u"", u"many").options.Flags, 0u);
    EXPECT_EQ(OpenOnce(iniDir, u"", Variant::Null()).options.Flags, 0u);
}

TEST_F(FileDialogs, OpenGivesTheWholeUnicodePathAndKeepsItsFolder) {
    // Far longer than a short fixed buffer would take, with characters of no code page.
    std::u16string deep = Folder() + u"/" + std::u16string(120, u'长') + u"😀.ico";
    // Answers are used in the order queued: the first OpenOnce gets a.ico, the second the long
    // path.
    ui.AnswerFileDialog(Folder() + u"/a.ico");
    ui.AnswerFileDialog(deep);
    std::u16string iniDir = Folder();
    controls::FileDialogRequest asked = OpenOnce(iniDir, u"图标文件(*.ico)|*.ico");
    EXPECT_EQ(asked.kind, controls::FileDialogKind::Open);
    EXPECT_EQ(asked.options.Title, u"选择图标");
    EXPECT_TRUE(asked.options.FileName.empty());
    EXPECT_EQ(result, Folder() + u"/a.ico");
    EXPECT_EQ(iniDir, Folder() + u"/");

    // Starting from an empty folder, a successful open leaves the chosen file's folder in iniDir,
    // not the library's, which a cancel would have left.
    iniDir = u"";
    OpenOnce(iniDir);
    EXPECT_EQ(result, deep);
    EXPECT_EQ(iniDir, Folder() + u"/");
}

TEST_F(FileDialogs, AFailedDialogCountsAsACancel) {
    // The queued error must not reach the caller: the path comes back empty and iniDir still gets
    // the rule's folder, just as after a cancel.
    ui.FailFileDialog(base::ErrorInfo(32755, u"dialog failed", u"test"));
    std::u16string iniDir = Folder();
    OpenOnce(iniDir);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(iniDir, Folder() + u"/");
}

TEST_F(FileDialogs, SaveStartsWithTheNameGivenAndLeavesTheFolderAsTheRuleMadeIt) {
    ui.AnswerFileDialog(Folder() + u"/价格调整报表.region");
    ui.CancelFileDialog();
    std::u16string iniDir = Folder();
    std::u16string saved =
        GetSaveFileName(HWND{}, u"保存", iniDir, u"报表签别样式(*.region)|*.region", int32_t{0x806}, u"a");
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    const controls::FileDialogRequest& asked = ui.FileDialogs()[0];
    EXPECT_EQ(asked.kind, controls::FileDialogKind::Save);
    EXPECT_EQ(asked.options.FileName, u"a");
    EXPECT_EQ(asked.options.Flags, 0x806u);
    EXPECT_EQ(saved, Folder() + u"/价格调整报表.region");
    EXPECT_EQ(iniDir, Folder() + u"/");

    // The second save takes the queued cancel. The missing folder is still replaced by the
    // library's, so the rule is applied whatever the dialog's outcome.
    iniDir = u"/no/such/folder";
    EXPECT_TRUE(GetSaveFileName(HWND{}, u"保存", iniDir, u"", int32_t{0}, u"a").empty());
    EXPECT_EQ(iniDir, LibraryFolder());
}

TEST_F(FileDialogs, TheThemeClassPassesItsArgumentsOn) {
    tavorin::clsThemeColor theme;
    ui.AnswerFileDialog(Folder() + u"/a.ico");
    ui.AnswerFileDialog(Folder() + u"/b.tc");
    std::u16string iniDir = Folder();
    EXPECT_EQ(theme.GetGlobalOpenFileName(HWND{}, u"打开", iniDir, u"图标文件(*.ico)|*.ico", int32_t{0x1804}),
              Folder() + u"/a.ico");
    EXPECT_EQ(iniDir, Folder() + u"/");
    iniDir = u"";
    EXPECT_EQ(
        theme.GetGlobalSaveFileName(HWND{}, u"另存", iniDir, u"调差文件(*.tc)|*.tc", int32_t{0x806}, u"b"),
        Folder() + u"/b.tc");
    // Unlike open, a save does not take over the chosen file's folder: b.tc lies in Folder(), yet
    // iniDir keeps the library folder that the empty input was turned into.
    EXPECT_EQ(iniDir, LibraryFolder());
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    EXPECT_EQ(ui.FileDialogs()[0].options.Title, u"打开");
    EXPECT_EQ(ui.FileDialogs()[0].options.Flags, 0x1804u);
    EXPECT_EQ(ui.FileDialogs()[1].options.FileName, u"b");
    EXPECT_EQ(ui.FileDialogs()[1].options.Filter, u"调差文件(*.tc)|*.tc");
}

} // namespace
