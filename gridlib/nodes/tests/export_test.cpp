// Spreadsheet export, checked against the recording worksheet: the bulk
// write, text formats, widths, merges, the header's look, indentation and
// outline groups, frozen panes, and failures reported to the caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "platform/sheet/RecordingSheet.h"

namespace tavorin::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Counts whole-line matches, so a step that repeats, such as one Group call for each outline
// level, can be checked by number; Contains would pass on the first hit.
int CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Each test gets its own control, store and recording application, so the lines one test reads
// hold no calls from another. Members are built in the order they are declared: control must stay
// above s, which is bound to a store inside it.
class Export : public ::testing::Test {
protected:
    void SetUp() override {
        // Columns 1 text, 2 numeric, 3 text (hidden), 4 text; a two-row header
        // with a range over 2-4; the tree column first; a fixed column.
        s.Initialize(8, 4);
        s.SetCol(1, u"c1", u"One", 1440);
        s.SetCol(2, u"c2", u"Two", 1440, 0, xColTextStreamNumeric);
        s.SetCol(3, u"c3", u"Three", 1440, 0, xColTextStreamString, xAlignLeft, xEditLocked, false, false);
        s.SetCol(4, u"c4", u"Four", 1000);
        s.SetFixedColWidth(600);
        s.AddHeaderRow();
        s.MergeHeader(1, 2, 1, 4, u"Group");
        s.Add(xRelationLast, 0, u"R", u"root");
        s.Add(xRelationChild, 1, u"a", u"child");
        // A child added below a collapsed node is hidden; expanding the root shows it, which gives
        // two node rows under the two header rows.
        s.SetNode_Expanded(1, true);
        ws = &app.Workbooks().Add().Worksheets().Item(1);
    }
    std::vector<std::string> Lines() const { return app.Lines(); }

    std::shared_ptr<RecordingControl> control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    sheet::RecordingApplication app;
    sheet::Worksheet* ws = nullptr;
};

TEST_F(Export, WritesTheGridAndFormatsItInOrder) {
    auto result = s.Export2ExcelWorksheet(*ws, true, false, true, true, 0, true, 0);
    EXPECT_TRUE(result.Ok());
    auto lines = Lines();
    // Sheet columns: A fixed, B tree, C column 1, D column 2, E column 4.
    std::vector<std::string> expected = {
        "Sheet1!Cells Font.Size = 9",           "Sheet1!B:B NumberFormatLocal = \"@\"",
        "Sheet1!C:C NumberFormatLocal = \"@\"", "Sheet1!E:E NumberFormatLocal = \"@\"",
        "Sheet1!A1:E4 Value = {4 x 5}",         "Sheet1!A1 Select",
    };
    ASSERT_GE(lines.size(), expected.size() + 1);
    // The comparison skips the first recorded line and needs the next six in exactly this order.
    // The text formats have to come before the bulk write, because Excel turns a number-like
    // string into a number when it lands in a cell without the text format. Column D gets none,
    // since column 2 is numeric.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + expected.size()), expected);
    EXPECT_THAT(lines, Contains("Sheet1!C:C ColumnWidth = 11.6064")); // 1,440 twips x 0.00806
    EXPECT_THAT(lines, Contains("Sheet1!A1:A2 Merge"));               // the fixed column's header
    EXPECT_THAT(lines, Contains("Sheet1!B1:B2 Merge"));               // the tree column's header
    EXPECT_THAT(lines, Contains("Sheet1!D1:E1 Merge"));               // 2-4 with 3 hidden
    EXPECT_THAT(lines, Contains("Sheet1!A1:F2 HorizontalAlignment = -4108"));
    EXPECT_THAT(lines, Contains("Sheet1!A1:F2 VerticalAlignment = -4108"));
    EXPECT_THAT(lines, Contains("Sheet1!A1:F2 Font.Bold = True"));
    // Rows 1 and 2 are the header and row 3 the root, so the child is row 4. It lies one level
    // below the top, hence one indent and one Group call.
    EXPECT_THAT(lines, Contains("Sheet1!B4 InsertIndent = 1"));
    EXPECT_EQ(CountOf(lines, "Sheet1!4:4 Group"), 1);
    EXPECT_THAT(lines, Not(Contains("Sheet1!3:3 Group"))); // a top-level node is not grouped
    ASSERT_GE(lines.size(), 2u);
    // Excel freezes what lies above and to the left of the selected cell, so the selection must
    // come just before the freeze; A3 holds the two header rows in place and no column.
    EXPECT_EQ(lines[lines.size() - 2], "Sheet1!A3 Select");
    EXPECT_EQ(lines.back(), "Application.ActiveWindow.FreezePanes = True");

    // The merged title stands at the first shown column of its range, D, and the range's other
    // cell, E, stays empty.
    const auto& value = std::get<sheet::Array2D>(app.Calls()[5].Value);
    EXPECT_EQ(value[0], (std::vector<std::u16string>{u"", u"", u"One", u"Group", u""}));
    EXPECT_EQ(value[3], (std::vector<std::u16string>{u"", u"child", u"", u"", u""}));
}

TEST_F(Export, AnOffsetRowFreezesNothingAndTextFormatCoversTheSheet) {
    s.SetFixedColVisible(false);
    s.Export2ExcelWorksheet(*ws, true, true, true, true, 3, true, 0);
    auto lines = Lines();
    EXPECT_THAT(lines, Contains("Sheet1!Cells NumberFormatLocal = \"@\""));
    // Four rows moved down by the offset of 3 fill rows 4 to 7, and without the fixed column four
    // columns remain.
    EXPECT_THAT(lines, Contains("Sheet1!A4:D7 Value = {4 x 4}")); // no fixed column
    EXPECT_THAT(lines, Contains("Sheet1!A4:A5 Merge"));           // the tree column is A now
    EXPECT_THAT(lines, Not(Contains("Application.ActiveWindow.FreezePanes = True")));
}

TEST_F(Export, DeepNodesAreCappedAndBaseNodesGetNoOutline) {
    s.SetNode_LevelBase1(2, 20);
    s.Export2ExcelWorksheet(*ws, false, true);
    auto lines = Lines();
    // Level 2 gave one indent in the first test, so level 20 would ask for 19. The indent stops at
    // 15 and the outline at 8 Group calls.
    EXPECT_THAT(lines, Contains("Sheet1!A2 InsertIndent = 15"));
    EXPECT_EQ(CountOf(lines, "Sheet1!2:2 Group"), 8);

    // A second application keeps the two exports' recordings apart, so the loop below sees none of
    // the indents and groups of the first.
    sheet::RecordingApplication other;
    sheet::Worksheet& ws2 = other.Workbooks().Add().Worksheets().Item(1);
    s.ExportVisibleBaseNodes2ExcelWorksheet(ws2, false, true);
    for (const auto& line : other.Lines()) {
        EXPECT_EQ(line.find("InsertIndent"), std::string::npos) << line;
        EXPECT_EQ(line.find("Group"), std::string::npos) << line;
    }
    EXPECT_THAT(other.Lines(), Contains("Sheet1!A1:D1 Value = {1 x 4}")); // only the child
}

TEST_F(Export, ALongerSeparatorLineWidensTheArray) {
    s.Add(xRelationLast, 0, u"sep", u"sep");
    s.SetNode_IsSep(3, true); // one field per column, the hidden one included
    s.Export2ExcelWorksheet(*ws, false, true, false, false);
    // The separator writes the tree field and all four columns, five fields, while the root and
    // child lines have four. The array takes the longest line's width and the shorter rows are
    // filled up with empty strings.
    EXPECT_THAT(Lines(), Contains("Sheet1!A1:E3 Value = {3 x 5}"));
    const auto& value = std::get<sheet::Array2D>(app.Calls()[3].Value);
    EXPECT_EQ(value[0].size(), 5u);
    EXPECT_EQ(value[0][4], u"");
}

TEST_F(Export, FailedCallsAreReportedAndTheExportGoesOn) {
    app.SetFailWhen([](const sheet::RecordedCall& c) { return c.Member == u"Merge"; });
    auto result = s.Export2ExcelWorksheet(*ws, true, false, true, true, 0, true, 0);
    // The three failures are the merges of A1:A2, B1:B2 and D1:E1. Each one is counted, only the
    // first error is kept, and the last step still runs.
    EXPECT_EQ(result.FailedCalls, 3);
    ASSERT_TRUE(result.FirstError.has_value());
    EXPECT_EQ(result.FirstError->Number(), sheet::ErrAutomation);
    EXPECT_EQ(Lines().back(), "Application.ActiveWindow.FreezePanes = True");
}

} // namespace
} // namespace tavorin::testing
