/*
 * Pins the text, number, file-name and settings helpers of mdlFunction to literal results. The
 * number formatters are checked twice: a small named table feeds a parameterised test, and a wide
 * sweep compares them with texts rebuilt through base::Format and base::RoundHalfEven. The
 * settings tests first point the program folder at a scratch folder, because the default settings
 * file is looked up from there.
 */
#include "app/core/mdlFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/mdlMain.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "testing/TestFolder.h"

namespace ferlan::mdlFunction {
namespace {

using base::U16;

// One row of the table. The formatters share the signature (double, int16_t), so a plain function
// pointer selects the one under test. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    std::u16string (*format)(double, int16_t);
    double number;
    int16_t n;
    const char16_t* expected;
};

// A count n of 0 or more sets the decimals, a negative n allows up to six and drops trailing
// zeros. Ties go away from zero: -3.25 with one decimal gives -3.3. The OrEmpty forms decide zero
// before formatting, so 0.0000000049 gives an empty text and not "0".
const FormatCase kFormats[] = {
    {"fixed_half_away", FormatFixed, 2.5, 0, u"3"},
    {"fixed_pads_zeros", FormatFixed, 1.2, 3, u"1.200"},
    {"fixed_negative_n_trims", FormatFixed, 1.2, -1, u"1.2"},
    {"fixed_negative_n_integer", FormatFixed, 7, -1, u"7"},
    {"fixed_negative_n_six_decimals", FormatFixed, 0.1234567, -1, u"0.123457"},
    {"trimmed_drops_zeros", FormatTrimmed, 1.2, 3, u"1.2"},
    {"trimmed_negative", FormatTrimmed, -3.25, 1, u"-3.3"},
    {"fixed_or_empty_tiny", FormatFixedOrEmpty, 0.000000004, 2, u""},
    {"fixed_or_empty_value", FormatFixedOrEmpty, 2.5, -1, u"2.5"},
    {"fixed_or_empty_below_eight_decimals", FormatFixedOrEmpty, 0.0000000049, -1, u""},
    {"trimmed_or_empty_zero", FormatTrimmedOrEmpty, 0, 2, u""},
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(base::Utf16ToUtf8(c.format(c.number, c.n)), base::Utf16ToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Patterns, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionsTest, FormatWithSign) {
    EXPECT_EQ(FormatWithSign(12.5), u"+12.5");
    EXPECT_EQ(FormatWithSign(-3), u"-3");
    EXPECT_EQ(FormatWithSign(0), u"");
    EXPECT_EQ(FormatWithSign(5.01), u"+5.01");
}

// The grid's number texts against their plain definition (the digit pattern
// made for the call, zero decided by rounding at eight decimals) over ties,
// negatives, values around the eight-decimal boundary, large and tiny values
// and a spread of pseudo-random ones: every text the same.
TEST(FunctionsTest, GridNumberTextsMatchTheirDefinition) {
    std::vector<double> values = {0.0, -0.0, 1e-8, -1e-8, 5e-9, -5e-9, 4.9e-9, 5.1e-9, 1.5e-8, 2.5e-8,
                                  1e-9, 1e-300, 5e-324, 0.5, 1.5, 2.5, -2.5, 0.0000005, 0.0000015,
                                  0.0000025, -0.0000035, 1.0000005, 123456.7890125, 1e14, 99999999999999.5,
                                  1e15, 1.5e15, -1e16, 1e20, 1e300, 0.1, 0.2, 0.3, 1.1, 2.675, 1.005};
    // Walks four neighbouring doubles to each side of every edge, in both signs, because a
    // shortcut for the zero test would go wrong within the last bits there.
    for (double edge : {1e-8, 5e-9, 1.5e-8}) {
        double up = edge, down = edge;
        for (int i = 0; i < 4; ++i) {
            up = std::nextafter(up, 1.0);
            down = std::nextafter(down, 0.0);
            values.insert(values.end(), {up, down, -up, -down});
        }
    }
    // Ties at every decimal count up to eight, and their neighbours.
    for (int decimals = 0; decimals <= 8; ++decimals)
        for (int k = 0; k < 50; ++k) {
            // The odd numerator puts the value halfway between two texts: one decimal and k = 3
            // give 7 / 20 = 0.35, between 0.3 and 0.4.
            const double tie = (k * 2 + 1) / (2 * std::pow(10.0, decimals));
            values.insert(values.end(), {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1.0),
                                         tie + 17, -(tie + 1234)});
        }
    // The fixed seed gives the same values on every run, so a failure can be repeated. The
    // unsigned product wraps, which is well defined.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The shift keeps the upper 53 bits, and dividing by 2 to the power 53 gives a value from
        // 0 up to but not including 1.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const int exponent = static_cast<int>((state >> 3) % 30) - 12;
        const double v = unit * std::pow(10.0, exponent);
        values.push_back((state & 1) ? -v : v);
        values.push_back(std::round(v * 100) / 100); // a price of two decimals
    }
    // The zero rule works at eight decimals while the grid pattern shows six, so a value can count
    // as non-zero and still show no digit other than 0.
    const auto isZero = [](double v) { return base::RoundHalfEven(v, 8) == 0; };
    for (double v : values) {
        const std::string at = testing::PrintToString(v);
        const std::u16string grid = base::Format(v, u"0.######");
        EXPECT_EQ(FormatFixed(v, -1), grid) << at;
        EXPECT_EQ(FormatTrimmed(v, -1), grid) << at;
        EXPECT_EQ(FormatFixedOrEmpty(v, -1), isZero(v) ? u"" : grid) << at;
        EXPECT_EQ(FormatTrimmedOrEmpty(v, -1), isZero(v) ? u"" : grid) << at;
        EXPECT_EQ(FormatFixedOrEmpty(v, 2), isZero(v) ? u"" : base::Format(v, u"0.00")) << at;
        EXPECT_EQ(FormatTrimmedOrEmpty(v, 3), isZero(v) ? u"" : base::Format(v, u"0.###")) << at;
        // The plus sign follows the eight-decimal rule, not the visible digits: 0.00000001 is not
        // zero here, so its text starts with "+".
        const std::u16string sign = isZero(v) ? u"" : (v > 0 ? u"+" + grid : grid);
        EXPECT_EQ(FormatWithSign(v), sign) << at;
    }
}

TEST(FunctionsTest, ToLongRoundsHalvesToEvenAndFailsToZero) {
    EXPECT_EQ(ToLong(u"2.5"), 2);
    EXPECT_EQ(ToLong(u"3.5"), 4);
    EXPECT_EQ(ToLong(u" -7 "), -7);
    EXPECT_EQ(ToLong(u"abc"), 0);
    EXPECT_EQ(ToLong(u""), 0);
    // One above the largest int32_t gives 0; it neither wraps nor stops at the limit.
    EXPECT_EQ(ToLong(u"2147483648"), 0);
    EXPECT_EQ(ToLong(u"2147483647"), 2147483647);
}

TEST(FunctionsTest, ToDouble) {
    EXPECT_EQ(ToDouble(u"1.5E2"), 150.0);
    // A comma is neither a decimal nor a grouping sign, and the whole text then counts as 0, not
    // as its leading 1.
    EXPECT_EQ(ToDouble(u"1,5"), 0.0);
    EXPECT_EQ(ToDouble(u"x"), 0.0);
}

TEST(FunctionsTest, StripPunctuation) {
    EXPECT_EQ(StripPunctuation(u"  他说'好\"的\"  ", false), u"他说好的");
    // With the flag set, the point and the minus go too, so a number loses its value: "1.5-2"
    // becomes "152". Without it only quotes and outer blanks are seen to go.
    EXPECT_EQ(StripPunctuation(u"1.5-2", true), u"152");
    // Round brackets, the underscore and full-width marks stay.
    EXPECT_EQ(StripPunctuation(u"`~!@#$%^&*-+={[}]|\\:;'<,>.?/\"(a_b)，", true), u"(a_b)，");
    EXPECT_EQ(StripPunctuation(u"a;b%c", false), u"a;b%c");
}

TEST(FunctionsTest, TrimTrailingNewlines) {
    std::u16string text = u"a\r\nb\r\n\n\r";
    TrimTrailingNewlines(text);
    EXPECT_EQ(text, u"a\r\nb");
    text = u"\r\n";
    TrimTrailingNewlines(text);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(WithoutTrailingNewlines(u"a\r\nb\n\r\n"), u"a\r\nb");
    EXPECT_EQ(WithoutTrailingNewlines(u"\n"), u"");
}

TEST(FunctionsTest, FileBaseName) {
    // The dot must follow the last separator, so the one in "a.b" does not count. A bare name
    // without a folder also gives an empty text.
    EXPECT_EQ(FileBaseName(u"C:\\a.b\\c"), u"");
    EXPECT_EQ(FileBaseName(u"C:\\d\\报表.备份.tc"), u"报表.备份");
    EXPECT_EQ(FileBaseName(u"/home/u/一标.tc"), u"一标");
    EXPECT_EQ(FileBaseName(u"一标.tc"), u"");
    EXPECT_EQ(FileBaseName(u"/home/u/.tc"), u"");
}

TEST(FunctionsTest, SortLongArray) {
    std::vector<int32_t> v{5, 1, 4, 1, 3};
    SortLongArray(v, false);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 1, 3, 4, 5}));
    SortLongArray(v, true);
    EXPECT_EQ(v, (std::vector<int32_t>{5, 4, 3, 1, 1}));
    std::vector<int32_t> empty;
    SortLongArray(empty, true);
    EXPECT_TRUE(empty.empty());
}

TEST(FunctionsTest, NewGuidKeyIsThirtyTwoUpperHexDigits) {
    const std::u16string a = NewGuidKey();
    ASSERT_EQ(a.size(), 32u);
    for (char16_t c : a)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    EXPECT_NE(a, NewGuidKey());
}

// scratch_ must stay declared before folder_, which is initialised from it.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override { base::SetAppPath(folder_); }
    testsupport::TestFolder scratch_{"appcore-ini"};
    const std::filesystem::path folder_ = scratch_.Path();
};

TEST_F(IniTest, SettingsFileRoundTrip) {
    EXPECT_EQ(ReadIniString(u"InfoPrices", u"SearchStr1", u"无"), u"无");
    WriteIniString(u"InfoPrices", u"SearchStr1", u"钢筋 'a' \"b\" %;");
    // Section and key are found whatever their case, and quotes, percent sign and semicolon come
    // back unchanged.
    EXPECT_EQ(ReadIniString(u"infoprices", u"searchstr1", u""), u"钢筋 'a' \"b\" %;");
    WriteIniLong(u"System", u"PageZoom", -120);
    EXPECT_EQ(ReadIniString(u"System", u"PageZoom", u""), u"-120");
    // An empty value gives the default.
    WriteIniString(u"System", u"Empty", u"");
    EXPECT_EQ(ReadIniString(u"System", u"Empty", u"d"), u"d");
    // At most 255 characters come back.
    WriteIniString(u"System", u"Long", std::u16string(300, u'长'));
    EXPECT_EQ(ReadIniString(u"System", u"Long", u"").size(), 255u);
}

TEST_F(IniTest, NamedFileIntegers) {
    const auto file = folder_ / "x.ini";
    EXPECT_EQ(ReadIniInt(file, u"Theme", u"ThemeStyle", 1), 1);
    WriteIniIntToFile(file, u"Theme", u"ThemeStyle", 0);
    // A stored 0 is a real value and must win over the default of 1.
    EXPECT_EQ(ReadIniInt(file, u"Theme", u"ThemeStyle", 1), 0);
}

} // namespace
} // namespace ferlan::mdlFunction
