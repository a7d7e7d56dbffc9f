/*
 * Checks reading and writing of INI settings against real files in a test folder. Each test puts
 * exact bytes on disk or starts with no file, calls the profile functions with a path, then checks
 * the values read back. Where layout, line ends or a byte-order mark matter, it looks at the raw
 * bytes too.
 */
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/base/Text.h"
#include "testing/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace base;
namespace fs = std::filesystem;

class IniFileTest : public testing::Test {
protected:
    void SetUp() override { file_ = dir_ / "ferlan.ini"; }
    // A failed ASSERT returns from this helper alone; the calling test is marked failed but runs
    // on.
    void Write(std::string_view bytes) { ASSERT_TRUE(WriteFileBytes(file_, bytes.data(), bytes.size())); }
    // An unreadable file comes back as an empty string, the same as an empty file.
    std::string Read() {
        auto b = ReadFileBytes(file_);
        return b ? std::string(b->begin(), b->end()) : std::string();
    }
    // Members are initialised in the order declared, so folder_ must stay above dir_, which takes
    // its path.
    testsupport::TestFolder folder_{"ini_test"};
    const fs::path dir_ = folder_.Path();
    fs::path file_;
};

TEST_F(IniFileTest, MissingFileKeyOrEmptyValueGivesDefault) {
    // These two reads must stay ahead of the first Write, while there is no file yet.
    EXPECT_EQ(GetPrivateProfileString(u"Theme", u"ThemeStyle", u"1", file_), u"1");
    EXPECT_EQ(GetPrivateProfileInt(u"Theme", u"ThemeStyle", 1, file_), 1);
    Write("[Theme]\nThemeStyle=\nOther=x\n");
    EXPECT_EQ(GetPrivateProfileString(u"Theme", u"ThemeStyle", u"1", file_), u"1");
    EXPECT_EQ(GetPrivateProfileInt(u"Theme", u"ThemeStyle", 1, file_), 1);
    EXPECT_EQ(GetPrivateProfileInt(u"Theme", u"Other", 1, file_), 0); // there, but no number
    EXPECT_EQ(GetPrivateProfileString(u"Theme", u"Missing", u"d", file_), u"d");
    EXPECT_EQ(GetPrivateProfileString(u"Nope", u"Other", u"d", file_), u"d");
}

TEST_F(IniFileTest, NamesIgnoreCaseAndValuesAreCut) {
    Write("; comment\r\n[theme]\r\n themestyle = 0 \r\n[InfoPrices]\r\nSearchStr1=钢筋\r\nLong=" +
          std::string(300, 'x') + "\r\n");
    EXPECT_EQ(GetPrivateProfileInt(u"THEME", u"ThemeStyle", 1, file_), 0);
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"searchstr1", u"", file_), u"钢筋");
    // The 300 characters stored come back as the first 255 at most.
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"Long", u"", file_).size(), 255u);
}

TEST_F(IniFileTest, NonUtf8FileIsReadAsGbk) {
    // B8 can only continue a UTF-8 character, not start one, so these bytes cannot be UTF-8.
    Write("[InfoPrices]\nSearchStr1=\xB8\xD6\xBD\xEE\n"); // 钢筋 in GBK
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"SearchStr1", u"", file_), u"钢筋");
}

TEST_F(IniFileTest, WritesKeepOtherSectionsAndKeys) {
    Write("[System]\nPageZoom=100\n[InfoPrices]\nSearchStr1=a\nSearchStr2=b\n");
    // The name differs in case from the stored key, yet must replace its value "a".
    ASSERT_TRUE(WritePrivateProfileString(u"InfoPrices", u"searchstr1", u"水泥", file_));
    ASSERT_TRUE(WritePrivateProfileString(u"InfoPrices", u"SearchStr3", u"c", file_));
    ASSERT_TRUE(WritePrivateProfileString(u"Theme", u"ThemeStyle", u"0", file_));
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"SearchStr1", u"", file_), u"水泥");
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"SearchStr2", u"", file_), u"b");
    EXPECT_EQ(GetPrivateProfileString(u"InfoPrices", u"SearchStr3", u"", file_), u"c");
    EXPECT_EQ(GetPrivateProfileInt(u"System", u"PageZoom", 0, file_), 100);
    EXPECT_EQ(GetPrivateProfileInt(u"Theme", u"ThemeStyle", 1, file_), 0);
    std::string text = Read();
    // find gives npos, the largest value, for absent text: a lost SearchStr3 would pass here but
    // fail the next check.
    EXPECT_LT(text.find("SearchStr2"), text.find("SearchStr3")); // added after the section's last key
    EXPECT_LT(text.find("SearchStr3"), text.find("[Theme]"));
}

// A write rewrites the whole file: a leading byte-order mark stays, so a
// line that the mark kept from being a section (a second mark before it)
// does not turn into one.
TEST_F(IniFileTest, WriteKeepsTheByteOrderMark) {
    Write("\xEF\xBB\xBF[System]\r\nPageZoom=100\r\n");
    ASSERT_TRUE(WritePrivateProfileString(u"Theme", u"ThemeStyle", u"0", file_));
    // The added lines end in \r\n like the existing ones.
    EXPECT_EQ(Read(), "\xEF\xBB\xBF[System]\r\nPageZoom=100\r\n[Theme]\r\nThemeStyle=0\r\n");
    Write("\xEF\xBB\xBF\xEF\xBB\xBF[System]\r\nPageZoom=100\r\n");
    // The default comes back because the second mark stands before "[System]"; this must hold
    // before the write for the later check to mean anything.
    ASSERT_EQ(GetPrivateProfileString(u"System", u"PageZoom", u"-", file_), u"-");
    ASSERT_TRUE(WritePrivateProfileString(u"Theme", u"ThemeStyle", u"0", file_));
    EXPECT_EQ(GetPrivateProfileString(u"System", u"PageZoom", u"-", file_), u"-");
    // Without a mark at the start, none is added.
    Write("[System]\r\n");
    ASSERT_TRUE(WritePrivateProfileString(u"System", u"PageZoom", u"90", file_));
    EXPECT_EQ(Read(), "[System]\r\nPageZoom=90\r\n");
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(WritePrivateProfileString(u"A", u"B", u"C", dir_ / "missing" / "x.ini"));
}
