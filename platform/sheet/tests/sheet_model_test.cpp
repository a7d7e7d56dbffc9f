// The workbook model carries out the calls as the spreadsheet does.
#include "platform/sheet/XlsxApplication.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using sheet::Area;
using sheet::CellData;

// One name to clean and the result expected; the label also becomes the name of the test case.
struct NameCase {
    const char* label;
    std::u16string in;
    std::u16string out;
};

// GoogleTest finds this overload through the argument's type and prints the label in messages
// instead of the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class SheetNames : public testing::TestWithParam<NameCase> {};

TEST_P(SheetNames, AreCleanedAndCut) {
    // Both sides are turned into UTF-8 so that a failed comparison shows readable text rather than
    // lists of 16-bit units.
    EXPECT_EQ(base::Utf16ToUtf8(sheet::CleanSheetName(GetParam().in)), base::Utf16ToUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetNames,
    testing::Values(NameCase{"Report", u"Q1/Q2: [new]*", u"Q1Q2 new"},
                    NameCase{"Backslash", u"a\\b?c", u"abc"},
                    // 40 characters with every refused one: 33 remain, cut to 31.
                    NameCase{"Forty", u":/\\?*[]一二三四五六七八九十abcdefghijklmnopqrstuvw",
                             u"一二三四五六七八九十abcdefghijklmnopqrstu"},
                    // A character outside the basic plane is not cut in half.
                    NameCase{"Surrogate", std::u16string(30, u'x') + u"\U0001F600", std::u16string(30, u'x')},
                    // An unpaired high unit is a character of its own: it stays.
                    NameCase{"LoneSurrogate", std::u16string(30, u'x') + char16_t{0xD83D} + u"yz",
                             std::u16string(30, u'x') + char16_t{0xD83D}}),
    [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.label); });

// Each test gets its own application with one workbook and works on its first sheet. Calls go
// through the sheet interface, and the results are read from the model behind it.
class Model : public testing::Test {
protected:
    Model()
        : book_(app_.Workbooks().Add()), ws_(static_cast<sheet::XlsxWorksheet&>(book_.Worksheets().Item(1))) {
    }

    const sheet::SheetModel& M() const { return ws_.Model(); }
    // A cell that was never written has no entry in the map and counts as Empty, so a test can ask
    // about such a cell without failing on the lookup.
    CellData::Kind Kind(int32_t r, int32_t c) const {
        auto it = M().Cells().find({r, c});
        return it == M().Cells().end() ? CellData::Kind::Empty : it->second.Type;
    }

    // The order of these members matters: book_ and ws_ refer to objects reached through app_, so
    // app_ must be constructed first and destroyed last.
    sheet::XlsxApplication app_;
    sheet::Workbook& book_;
    sheet::XlsxWorksheet& ws_;
};

TEST_F(Model, WorksheetNameIsCleanedCutAndUnique) {
    // Refused characters go before the cut: "Q1Q2 new" has 8 characters, so 23 of the 40 z's fit
    // into the limit of 31.
    ws_.SetName(u"Q1/Q2: [new]*" + std::u16string(40, u'z'));
    EXPECT_EQ(ws_.Name(), u"Q1Q2 new" + std::u16string(23, u'z'));
    sheet::Worksheet& other = book_.Worksheets().Add(&ws_);
    EXPECT_EQ(book_.Worksheets().Count(), 2);
    EXPECT_EQ(&book_.Worksheets().Item(2), &other);
    // A name another sheet has, in any letter case, is refused and the old name stays.
    EXPECT_THROW(other.SetName(base::UCase(ws_.Name())), base::ErrorInfo);
    // Cleaning leaves nothing of this name, and an empty name is refused like a duplicate one.
    EXPECT_THROW(other.SetName(u"[]"), base::ErrorInfo);
    EXPECT_EQ(other.Name(), u"Sheet2");
    EXPECT_THROW(book_.Worksheets().Item(3), base::ErrorInfo);
}

TEST_F(Model, NumericTextBecomesANumberUnlessTheCellIsText) {
    // The text format has to be on the column before the values arrive, since it decides how an
    // entry is taken: "007" keeps its zeros in column 2.
    ws_.Columns(2).SetNumberFormatLocal(u"@");
    // Column 1 gets a number and then a text, because a comma needs three digits after it. In
    // column 3, "1e3" is stored as 1000, and the empty string leaves no value in its cell.
    ws_.Cells(1, 1).Resize(2, 3).SetValue(sheet::Array2D{{u"12.5", u"007", u"1e3"}, {u"1,5", u" 3", u""}});
    EXPECT_EQ(Kind(1, 1), CellData::Kind::Number);
    EXPECT_EQ(Kind(1, 2), CellData::Kind::Text);
    EXPECT_EQ(M().ValueText(1, 2), u"007");
    EXPECT_EQ(M().ValueText(1, 3), u"1000");
    EXPECT_EQ(Kind(2, 1), CellData::Kind::Text);
    EXPECT_EQ(Kind(2, 2), CellData::Kind::Text);
    EXPECT_EQ(Kind(2, 3), CellData::Kind::Empty);
}

// Texts the program writes that the spreadsheet takes as numbers: grouped
// digits, percentages and dates, each with the number format that shows it
// as written; everything else stays text.
struct EntryCase {
    // The label names the case in the test list and in failure messages.
    const char* label;
    std::u16string text;
    bool number;
    // Read only when number is true; the text cases leave it at 0.
    double value = 0;
    // Empty means that the entry brought no number format with it, as with plain numbers and all
    // the texts.
    std::u16string format = {}; // the cell's number format afterwards
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.label;
}

class Entries : public testing::TestWithParam<EntryCase> {};

TEST_P(Entries, BecomeWhatTheSpreadsheetMakesOfThem) {
    const EntryCase& c = GetParam();
    sheet::XlsxApplication app;
    auto& ws = static_cast<sheet::XlsxWorksheet&>(app.Workbooks().Add().Worksheets().Item(1));
    ws.Cells(1, 1).SetValue(c.text);
    // The lookup throws when the entry created no cell, so a lost value fails the test here.
    const CellData& cell = ws.Model().Cells().at({1, 1});
    if (c.number) {
        ASSERT_EQ(cell.Type, CellData::Kind::Number);
        // The comparison is exact: "12.5%" has to give the same double as the literal 0.125, with
        // no tolerance for rounding.
        EXPECT_EQ(cell.Number, c.value);
    } else {
        ASSERT_EQ(cell.Type, CellData::Kind::Text);
        EXPECT_EQ(base::Utf16ToUtf8(cell.Text), base::Utf16ToUtf8(c.text));
    }
    // Checked for texts too: an entry that is not taken as a number must leave the format empty.
    EXPECT_EQ(base::Utf16ToUtf8(ws.Model().Effective(1, 1).NumberFormat), base::Utf16ToUtf8(c.format));
    // A text column keeps every entry as text.
    ws.Columns(2).SetNumberFormatLocal(u"@");
    ws.Cells(1, 2).SetValue(c.text);
    EXPECT_EQ(ws.Model().Cells().at({1, 2}).Type, CellData::Kind::Text);
}

// The decimals and grouping of the entry carry over into the format: "1,234.56" gives two
// decimals, "12.5%" gives one. Dates become day numbers with 1900-01-01 as 1. The spreadsheet
// counts a 29 February 1900 that never was, so 1 March 1900 is 61 and not 60; every later date
// carries that extra day.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entries,
    testing::Values(
        EntryCase{"Plain", u"-12.5", true, -12.5}, EntryCase{"Exponent", u"1e3", true, 1000},
        EntryCase{"Grouped", u"1,234.56", true, 1234.56, u"#,##0.00"},
        EntryCase{"GroupedWhole", u"-1,234", true, -1234, u"#,##0"},
        EntryCase{"GroupedTwice", u"+1,234,567.5", true, 1234567.5, u"#,##0.0"},
        EntryCase{"Percent", u"50%", true, 0.5, u"0%"},
        EntryCase{"PercentWithDecimal", u"12.5%", true, 0.125, u"0.0%"},
        EntryCase{"PercentSmall", u"-0.07%", true, -0.0007, u"0.00%"},
        EntryCase{"PercentGrouped", u"1,250%", true, 12.5, u"#,##0%"},
        EntryCase{"Date", u"2024-01-05", true, 45296, u"yyyy-mm-dd"},
        EntryCase{"DateWithSlashes", u"2024/1/5", true, 45296, u"yyyy/m/d"},
        EntryCase{"LeapDay", u"2024-02-29", true, 45351, u"yyyy-mm-dd"},
        EntryCase{"FirstDayOf1900", u"1900-01-01", true, 1, u"yyyy-mm-dd"},
        EntryCase{"MarchOf1900", u"1900-03-01", true, 61, u"yyyy-mm-dd"},
        EntryCase{"GroupOfTwo", u"1,5", false}, EntryCase{"LongGroup", u"1,2345", false},
        EntryCase{"LongFirstGroup", u"1234,567", false}, EntryCase{"LeadingComma", u",123", false},
        EntryCase{"GroupedExponent", u"1,234e3", false}, EntryCase{"PercentAfterBlank", u"50 %", false},
        EntryCase{"PercentFirst", u"%50", false}, EntryCase{"PercentAlone", u"%", false},
        EntryCase{"LeadingBlank", u" 3", false}, EntryCase{"NoMonth13", u"2024-13-01", false},
        EntryCase{"NoLeapDay", u"2023-02-29", false}, EntryCase{"MixedSeparators", u"2024-01/05", false},
        EntryCase{"ShortYear", u"24-01-05", false}, EntryCase{"Before1900", u"1899-12-31", false},
        EntryCase{"Period", u"2025年10月", false}),
    [](const testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.label); });

// A cell that has a number format of its own keeps it.
TEST_F(Model, AnEntryKeepsTheFormatItsCellHas) {
    // On an unformatted cell "1,234.5" would bring the format "#,##0.0". Here the column's format
    // counts as the cell's own, so only the value is taken over.
    ws_.Columns(1).SetNumberFormatLocal(u"0.000");
    ws_.Cells(1, 1).SetValue(u"1,234.5");
    EXPECT_EQ(Kind(1, 1), CellData::Kind::Number);
    EXPECT_EQ(base::Utf16ToUtf8(M().Effective(1, 1).NumberFormat), "0.000");
}

TEST_F(Model, ArrayFillsOnlyTheRangeAndShortLinesLeaveCellsAlone) {
    ws_.Cells(5, 5).SetValue(u"keep");
    // The range is D4:E5. The third value of the first line and the whole third line fall outside
    // it and are dropped. The second line has one value, so E5 is not touched and keeps what it
    // had.
    ws_.Cells(4, 4).Resize(2, 2).SetValue(sheet::Array2D{{u"a", u"b", u"outside"}, {u"c"}, {u"outside"}});
    EXPECT_EQ(M().ValueText(4, 5), u"b");
    EXPECT_EQ(M().ValueText(4, 6), u"");
    EXPECT_EQ(M().ValueText(5, 4), u"c");
    EXPECT_EQ(M().ValueText(5, 5), u"keep");
    EXPECT_EQ(M().ValueText(6, 4), u"");
}

TEST_F(Model, StylesOfSheetRowsColumnsAndCellsCombine) {
    // This cell exists before any style is set, so the row's style has to reach cells already
    // there as well as those without an entry.
    ws_.Cells(2, 2).SetValue(u"x");
    ws_.Cells().Font().SetSize(9);
    ws_.Columns(3).Font().SetBold(true);
    ws_.Rows(2).Font().SetItalic(true);
    // The cell at the crossing keeps the column's bold and takes the row's italic.
    EXPECT_EQ(M().Effective(2, 3).FontSize, 9);
    EXPECT_TRUE(M().Effective(2, 3).Bold);
    EXPECT_TRUE(M().Effective(2, 3).Italic);
    EXPECT_TRUE(M().Effective(2, 2).Italic);
    EXPECT_FALSE(M().Effective(2, 2).Bold);
    // Nothing was written in row 7: the style of such a cell comes from its column and the sheet
    // alone.
    EXPECT_TRUE(M().Effective(7, 3).Bold);
    EXPECT_FALSE(M().Effective(7, 3).Italic);
    EXPECT_EQ(M().Effective(7, 7).FontSize, 9);
}

TEST_F(Model, MergeKeepsTheTopLeftValueAndTakesInMergedBlocks) {
    ws_.Cells(1, 1).Resize(2, 3).SetValue(sheet::Array2D{{u"a", u"b", u"c"}, {u"d", u"e", u"f"}});
    ws_.Range(ws_.Cells(1, 1), ws_.Cells(1, 2)).Merge();
    // B1:C2 overlaps the merged A1:B1, so the two grow into one block, A1:C2. The value that stays
    // is the one in A1, the corner of the grown block, although A1 is not in the range asked for.
    ws_.Range(ws_.Cells(1, 2), ws_.Cells(2, 3)).Merge();
    ASSERT_EQ(M().Merges().size(), 1u);
    EXPECT_EQ(M().Merges()[0], (Area{1, 1, 2, 3}));
    EXPECT_EQ(M().ValueText(1, 1), u"a");
    EXPECT_EQ(M().ValueText(1, 2), u"");
    EXPECT_EQ(M().ValueText(2, 3), u"");
    ws_.Cells(4, 4).Merge(); // one cell: nothing to merge
    EXPECT_EQ(M().Merges().size(), 1u);
}

TEST_F(Model, OutlineAndIndentStopAtTheSpreadsheetsLimits) {
    // Each Group call adds one level to the row, so seven calls reach the limit, and the eighth is
    // refused with the level left at 7.
    for (int i = 0; i < sheet::MaxOutlineLevel; ++i) {
        ws_.Rows(3).Group();
    }
    EXPECT_THROW(ws_.Rows(3).Group(), base::ErrorInfo);
    EXPECT_EQ(M().Rows().at(3).OutlineLevel, 7);
    // Only whole rows or columns can be grouped; a single cell does not say which of the two is
    // meant.
    EXPECT_THROW(ws_.Cells(3, 1).Group(), base::ErrorInfo);

    // Fifteen is the highest indent. It is added to the present one, so a single step more is
    // refused and 15 stays. Indenting also aligns the cell to the left, which nothing else here
    // sets.
    ws_.Cells(3, 2).InsertIndent(15);
    EXPECT_THROW(ws_.Cells(3, 2).InsertIndent(1), base::ErrorInfo);
    EXPECT_EQ(M().Effective(3, 2).IndentLevel, 15);
    EXPECT_EQ(M().Effective(3, 2).HorizontalAlignment, sheet::xlHAlignLeft);
}

TEST_F(Model, BordersGoOnTheEdgesTheyName) {
    // The block is B2:C3, so each edge touches only the cells along it: the left edge reaches B2
    // but not C2.
    sheet::Range block = ws_.Range(ws_.Cells(2, 2), ws_.Cells(3, 3));
    block.Borders(sheet::xlEdgeLeft).SetLineStyle(sheet::xlContinuous);
    // The one inner line lies between rows 2 and 3. It is kept on both sides, as the bottom of B2
    // and the top of B3.
    block.Borders(sheet::xlInsideHorizontal).SetWeight(sheet::xlHairline);
    // No line style was set on this edge; giving it a colour alone also makes the line continuous.
    block.Borders(sheet::xlEdgeBottom).SetColor(0x123456);
    EXPECT_EQ(M().Effective(2, 2).Left.LineStyle, sheet::xlContinuous);
    EXPECT_EQ(M().Effective(2, 3).Left.LineStyle, sheet::xlLineStyleNone);
    EXPECT_EQ(M().Effective(2, 2).Bottom.Weight, sheet::xlHairline);
    EXPECT_EQ(M().Effective(3, 2).Top.Weight, sheet::xlHairline);
    EXPECT_EQ(M().Effective(2, 2).Top.LineStyle, sheet::xlLineStyleNone);
    EXPECT_EQ(M().Effective(3, 3).Bottom.Color, 0x123456);
    EXPECT_EQ(M().Effective(3, 3).Bottom.LineStyle, sheet::xlContinuous);
    // Border index 5 and weight 3 are refused: neither is taken as the nearest valid value.
    EXPECT_THROW(block.Borders(5).SetLineStyle(sheet::xlContinuous), base::ErrorInfo);
    EXPECT_THROW(block.Borders(sheet::xlEdgeTop).SetWeight(3), base::ErrorInfo);
}

TEST_F(Model, SelectNeedsTheActiveSheetAndFreezingUsesTheActiveCell) {
    // Adding a sheet makes it the active one, so a selection on the first sheet fails until that
    // sheet is activated again.
    sheet::Worksheet& second = book_.Worksheets().Add(&ws_); // now active
    EXPECT_THROW(ws_.Cells(3, 1).Select(), base::ErrorInfo);
    ws_.Activate();
    // Freezing holds what lies above and to the left of the active cell. For B3 that is two rows
    // and one column, hence the pair (2, 1).
    ws_.Cells(3, 2).Select();
    app_.ActiveWindow().SetFreezePanes(true);
    EXPECT_EQ(M().Frozen(), std::make_pair(2, 1));
    EXPECT_TRUE(app_.ActiveWindow().FreezePanes());
    app_.ActiveWindow().SetFreezePanes(false);
    EXPECT_FALSE(M().Frozen().has_value());
    second.Activate();
    EXPECT_FALSE(app_.ActiveWindow().FreezePanes());
}

TEST_F(Model, RefusedValuesChangeNothing) {
    // Positions outside the sheet are refused when the range is made, before there is anything to
    // set a value on.
    EXPECT_THROW(ws_.Cells(0, 1), base::ErrorInfo);
    EXPECT_THROW(ws_.Cells(1, sheet::MaxColumns + 1), base::ErrorInfo);
    EXPECT_THROW(ws_.Cells(sheet::MaxRows, 1).Resize(2, 1), base::ErrorInfo);
    EXPECT_THROW(ws_.Columns(1).SetColumnWidth(256), base::ErrorInfo);
    EXPECT_THROW(ws_.Rows(1).SetRowHeight(-1), base::ErrorInfo);
    EXPECT_THROW(ws_.Cells(1, 1).SetHorizontalAlignment(12), base::ErrorInfo);
    // The constant is valid for horizontal alignment only; each setter checks against its own set
    // of values.
    EXPECT_THROW(ws_.Cells(1, 1).SetVerticalAlignment(sheet::xlHAlignLeft), base::ErrorInfo);
    // One character more than the 32767 a cell can hold.
    EXPECT_THROW(ws_.Cells(1, 1).SetValue(std::u16string(32768, u'x')), base::ErrorInfo);
    EXPECT_THROW(ws_.Cells().SetValue(u"x"), base::ErrorInfo); // cell by cell over the whole sheet
    // The first area is well formed, but one bad part refuses the whole list, so no print area is
    // stored.
    EXPECT_THROW(ws_.PageSetup().SetPrintArea(u"$A$1:$C$3,nonsense"), base::ErrorInfo);
    EXPECT_THROW(ws_.PageSetup().SetOrientation(3), base::ErrorInfo);
    // The setters must check before they create an entry: a refused width or alignment may not
    // leave an empty column or cell behind.
    EXPECT_TRUE(M().Cells().empty());
    EXPECT_TRUE(M().Columns().empty());
    EXPECT_TRUE(M().Page().PrintAreas.empty());
    EXPECT_EQ(M().Page().Orientation, sheet::xlPortrait);
}

TEST(SheetReferences, ColumnLettersAndAreas) {
    // Letters count from A = 1 with no zero digit, so Z is followed by AA. XFD is 24 * 676 + 6 *
    // 26 + 4 = 16384, the last column; numbers outside 1 to 16384 give an empty string.
    const std::pair<int32_t, const char16_t*> letters[] = {
        {1, u"A"},    {26, u"Z"},    {27, u"AA"},     {52, u"AZ"}, {53, u"BA"},
        {702, u"ZZ"}, {703, u"AAA"}, {16384, u"XFD"}, {0, u""},    {16385, u""}};
    for (auto [col, text] : letters) {
        EXPECT_EQ(sheet::ColumnLetters(col), text) << col;
    }
    Area a;
    ASSERT_TRUE(sheet::ParseAreaReference(u"$A$5:$BA$12", a));
    // An area lists top row, left column, bottom row and right column, so the letters of
    // "$A$5:$BA$12" come second and fourth: A is 1 and BA is 53.
    EXPECT_EQ(a, (Area{5, 1, 12, 53}));
    EXPECT_EQ(sheet::AreaReference(a), u"A5:BA12");
    // Rows start at 1, and a colon needs a second corner after it.
    EXPECT_FALSE(sheet::ParseAreaReference(u"$A$0", a));
    EXPECT_FALSE(sheet::ParseAreaReference(u"A1:", a));
    // An area of full height is written by its columns alone and one of full width by its rows
    // alone.
    EXPECT_EQ(sheet::AreaReference(Area{1, 3, sheet::MaxRows, 3}), u"C:C");
    EXPECT_EQ(sheet::AreaReference(Area{2, 1, 2, sheet::MaxColumns}), u"2:2");
}

} // namespace
