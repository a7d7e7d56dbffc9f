/*
 * Checks application settings against files in a scratch folder: the theme file and its colour
 * tables, the application path, the settings file and the command line. The fixture points the
 * process-wide application path at that folder, so a test writes an ini file there and sees it
 * through the functions under test. Colours are looked at only after ApplyTheme, which sets what
 * Theme returns. The command-line cases work on text alone and need no fixture.
 */
#include "app/core/mdlMain.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/gdi/Color.h"
#include "testing/TestFolder.h"

namespace ferlan::mdlMain {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Set anew before each test, since the path is shared by the process and one test below moves
    // it to the root.
    void SetUp() override { base::SetAppPath(folder_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Each call replaces the former contents.
    void WriteTheme(const std::string& text) { std::ofstream(folder_ / "ferlantheme.ini") << text; }
    testsupport::TestFolder scratch_{"appcore-settings"};
    // Must stay below scratch_: members initialise in order of declaration, and this one calls
    // scratch_.Path().
    const std::filesystem::path folder_ = scratch_.Path();
};

TEST_F(SettingsTest, ThemeStyleFromTheThemeFile) {
    EXPECT_EQ(ThemeFilePath(), folder_ / "ferlantheme.ini");
    EXPECT_EQ(ReadThemeStyle(), 1); // missing file
    WriteTheme("[Theme]\nOther=0\n");
    EXPECT_EQ(ReadThemeStyle(), 1); // missing key
    WriteTheme("[Theme]\nThemeStyle=0\n");
    EXPECT_EQ(ReadThemeStyle(), 0);
    WriteTheme("[Theme]\nThemeStyle=2\n");
    ApplyTheme(ReadThemeStyle());
    EXPECT_EQ(Theme().WindowBackColor, RGB(38, 42, 69)); // 2 counts as dark
}

TEST_F(SettingsTest, ThemeTables) {
    ApplyTheme(0);
    ThemeValues light = Theme();
    EXPECT_EQ(ThemeStyle(), 0);
    EXPECT_EQ(light.WindowBackColor, RGB(237, 244, 250));
    EXPECT_EQ(light.BorderColor, RGB(125, 129, 154));
    EXPECT_EQ(light.CaptionBarColor, RGB(237, 244, 250));
    EXPECT_EQ(light.WindowForeColor, RGB(96, 116, 126));
    EXPECT_EQ(light.AlertForeColor, RGB(255, 0, 0));
    EXPECT_EQ(light.LibraryThemeName, u"ZARAR");
    EXPECT_EQ(light.SkinSectionFile, u"VisualStudio2015Grace.ini");
    EXPECT_EQ(light.GridColor, RGB(216, 224, 232));
    EXPECT_EQ(light.MultiSelectedBackColor, RGB(192, 192, 255));
    EXPECT_FALSE(light.ThinFocusRectLine);
    EXPECT_EQ(light.LogoPicturePath, base::FromPath(folder_ / "ccdata/Styles/cclogo_0.png"));

    ApplyTheme(1);
    const ThemeValues& dark = Theme();
    EXPECT_EQ(dark.WindowBackColor, RGB(38, 42, 69));
    EXPECT_EQ(dark.BorderColor, RGB(13, 16, 36));
    EXPECT_EQ(dark.CaptionBarColor, RGB(24, 27, 42));
    EXPECT_EQ(dark.WindowForeColor, RGB(128, 138, 198));
    EXPECT_EQ(dark.AlertForeColor, RGB(255, 0, 0));
    EXPECT_EQ(dark.LibraryThemeName, u"LEAD");
    EXPECT_EQ(dark.SkinSectionFile, u"VisualStudio2015Lead.ini");
    EXPECT_EQ(dark.GridColor, RGB(78, 82, 109));
    EXPECT_EQ(dark.MultiSelectedBackColor, RGB(95, 98, 119));
    EXPECT_TRUE(dark.ThinFocusRectLine);
    EXPECT_EQ(dark.LogoPicturePath, base::FromPath(folder_ / "ccdata/Styles/cclogo_1.png"));
    // Red lies in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201);
}

TEST_F(SettingsTest, AppPathHasNoTrailingSeparator) {
    // Appending an empty name gives the path a trailing separator to drop. The root is nothing but
    // a separator, so it becomes empty text.
    base::SetAppPath(folder_ / "");
    EXPECT_EQ(AppPath(), base::FromPath(folder_));
    EXPECT_EQ(AppPath(), AppPath());
    base::SetAppPath("/");
    EXPECT_EQ(AppPath(), u"");
}

TEST_F(SettingsTest, SettingsFileAndDatabaseKey) {
    EXPECT_EQ(SettingsFilePath(), folder_ / "ferlan.ini");
    // The built-in value, as no settings file exists yet. The entry written next must win on the
    // following call, so the first answer may not be cached.
    EXPECT_EQ(DatabaseKey(), u"qaph5827");
    std::ofstream(folder_ / "ferlan.ini") << "[System]\nDatabaseKey=abcd1234\n";
    EXPECT_EQ(DatabaseKey(), u"abcd1234");
}

struct LineCase {
    const char16_t* line;
    const char16_t* path;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << base::Utf16ToUtf8(c.line);
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, OnePairOfQuotesGoes) {
    EXPECT_EQ(base::Utf16ToUtf8(CommandLinePath(GetParam().line)), base::Utf16ToUtf8(GetParam().path));
}

// Outer blanks go first, then one pair of quotes, and only if the text both begins and ends with
// one: "a"b" gives a"b, while "/a.tc" more keeps its quotes. A lone quote gives empty text.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest,
                         ::testing::Values(LineCase{u"", u""}, LineCase{u"   ", u""}, LineCase{u"\"\"", u""},
                                           LineCase{u" \"\" ", u""}, LineCase{u"\"", u""},
                                           LineCase{u"\"/home/u/一标.tc\"", u"/home/u/一标.tc"},
                                           LineCase{u"  /a b/c.tc  ", u"/a b/c.tc"},
                                           LineCase{u"\"/a.tc\" more", u"\"/a.tc\" more"},
                                           LineCase{u"\"a\"b\"", u"a\"b"}, LineCase{u"\"x\"", u"x"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The program name is skipped and the rest joined by single blanks without quotes, so the bounds
// between arguments are lost.
TEST(CommandLineTextTest, JoinsArguments) {
    const char* argv[] = {"ferlan", "/a b", "c"};
    EXPECT_EQ(CommandLineText(3, argv), u"/a b c");
    EXPECT_EQ(CommandLineText(1, argv), u"");
}

} // namespace
} // namespace ferlan::mdlMain

namespace ferlan::mdlMain {
namespace {

// The last main window ends the process at once, with exit code 0.
TEST(ProcessEndTest, EndIfNotIdeExitsWithZero) {
    // The block runs in a child process, so the exit does not end the test run. Returning from the
    // block without exiting would fail the test.
    EXPECT_EXIT(
        {
            MainWindows().Add(u"1");
            MainWindows().Remove(u"1");
            if (MainWindows().Count() == 0)
                EndIfNotIde();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace ferlan::mdlMain
