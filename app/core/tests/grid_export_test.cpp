// A grid's store as a whole: the clipboard text, the export into a workbook
// written as a file (read back from its XML), the clipboard fall-back when the
// workbook cannot be written, and the totals row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/MessageService.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/sheet/XlsxApplication.h"
#include "testing/TestFolder.h"
#include "testing/ZipMember.h"

namespace ferlan::mdlFunction {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// What the export shows: boxes, pointers and status texts, in order.
class RecordingMessages : public MessageService {
public:
    std::vector<std::u16string> boxes;    // prompt
    std::vector<std::u16string> titles;   // title
    std::vector<std::u16string> statuses; // status texts
    std::vector<MousePointer> pointers;

    // Answers at once with the first button, so a box never blocks a test; the prompt and title
    // stay at the same index in their lists.
    int16_t ShowMessage(std::u16string_view prompt, IconStyle, ButtonStyle, std::u16string_view title) override {
        boxes.emplace_back(prompt);
        titles.emplace_back(title);
        return MessageResult::First;
    }
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(MousePointer pointer) override { pointers.push_back(pointer); }
    void status(std::u16string_view text) override { statuses.emplace_back(text); }
    void ShowStatusValues(const StatusValues&) override {}
    void ShowContextMenu(ContextMenu) override {}
};

// Two columns shown with their header texts.
void ShowColumns(tavorin::SuperNodes& s) {
    s.SetCol(1, u"Amount", u"", 900);
    s.SetCol(2, u"Note", u"", 900);
    s.SetHeaderCell_Text(1, 1, u"金额");
    s.SetHeaderCell_Text(1, 2, u"备注");
}

// Lets the string matchers work on std::string, and failures print readable text.
std::string Utf8(std::u16string_view text) {
    return base::Utf16ToUtf8(text);
}


// Each test starts with two rows whose amounts, 1000 and 90, add up to the 1090 expected of the
// totals row. The clipboard is reached through a global call, so it is cleared first; otherwise a
// text left by an earlier test could satisfy a check.
class GridExport : public testing::Test {
protected:
    void SetUp() override {
        nodes_.Initialize(10, 2);
        ShowColumns(nodes_);
        AddRow(u"钢筋", u"1000", u"a");
        AddRow(u"水泥", u"90", u"b");
        tavorin::mdlDeclare::GetClipboardObject()->Clear();
    }
    void TearDown() override { fs::remove_all(folder_); }

    void AddRow(std::u16string_view text, std::u16string_view amount, std::u16string_view note) {
        // Add answers the index of the new row, which the two cell writes need.
        const int32_t row = nodes_.Add(tavorin::xRelationLast, 0, u"", std::u16string(text));
        nodes_.SetSubItem_Text(row, 1, std::u16string(amount));
        nodes_.SetSubItem_Text(row, 2, std::u16string(note));
    }

    // Builds the callback by which the export obtains its spreadsheet application. HasDisplay
    // answers true whatever the machine offers, and Open only records the path, so no program is
    // launched. The callback holds the fixture's address and must not outlive it; the output
    // folder is held by copy.
    SpreadsheetStarter Starter(fs::path output) {
        return [this, output] {
            sheet::XlsxOptions o;
            o.OutputFolder = output;
            o.HasDisplay = [] { return true; };
            o.Open = [this](const fs::path& p) { opened_.push_back(p); };
            return std::make_shared<sheet::XlsxApplication>(o);
        };
    }

    std::u16string Clipboard() { return tavorin::mdlDeclare::GetClipboardObject()->GetText(); }

    testsupport::TestFolder scratch_{"grid_export"};
    const fs::path folder_ = scratch_.Path();
    std::vector<fs::path> opened_;
    // The stores of a grid control (the grid text is read through the control).
    std::shared_ptr<tavorin::testing::RecordingControl> control_ = tavorin::testing::RecordingControl::Create();
    // A reference into the control, so control_ must be declared before it and live as long.
    tavorin::SuperNodes& nodes_ = control_->Main();
    RecordingMessages messages_;
};

TEST_F(GridExport, CopyPutsHeaderLineAndRowsOnTheClipboard) {
    ASSERT_TRUE(CopyGridTextToClipboard(nodes_));
    const std::string text = Utf8(Clipboard());
    EXPECT_THAT(text, HasSubstr("金额\t备注\r\n"));
    EXPECT_THAT(text, HasSubstr("1000\ta\r\n"));
    // The last row is matched without a line end, which leaves open whether one follows it.
    EXPECT_THAT(text, HasSubstr("90\tb"));
    EXPECT_LT(text.find("金额"), text.find("1000"));
}

TEST_F(GridExport, CopyOfAnEmptyTextReturnsFalseAndLeavesTheClipboard) {
    tavorin::mdlDeclare::GetClipboardObject()->SetText(u"kept");
    // A second store of the same control, with no columns and no rows, so its grid text is empty.
    // The earlier clipboard text must then survive.
    tavorin::SuperNodes& empty = control_->SideStore(-1);
    empty.Initialize(2, 0);
    EXPECT_FALSE(CopyGridTextToClipboard(empty));
    EXPECT_EQ(Utf8(Clipboard()), "kept");
}

TEST_F(GridExport, ExportWritesTheWorkbookNamesTheSheetAndOpensIt) {
    // 40 characters: the sheet takes the first 31.
    const std::u16string name = u"调差汇总" + std::u16string(36, u'x');
    // The recorder is passed twice: as the message service and as the optional status window,
    // which may be null.
    ExportSuperNodes2Excel(nodes_, name, messages_, &messages_, Starter(folder_));
    // Must stop the test on failure, since opened_[0] is read below.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(messages_.boxes.empty());
    const std::string book = testsupport::ZipMember(opened_[0], "xl/workbook.xml");
    // The closing quote is part of the search, so it pins the length: four characters of the title
    // and 27 of the 36 x.
    EXPECT_THAT(book, HasSubstr("name=\"" + Utf8(name.substr(0, 31)) + "\""));
    EXPECT_THAT(book, Not(HasSubstr(Utf8(name.substr(0, 32)) + "\"")));
    const std::string strings = testsupport::ZipMember(opened_[0], "xl/sharedStrings.xml");
    EXPECT_THAT(strings, HasSubstr("金额"));
    EXPECT_THAT(strings, HasSubstr("钢筋"));
    // The amount is found among the shared strings, so it is stored as text and not as a number.
    EXPECT_THAT(strings, HasSubstr("<t>1000</t>"));
    // Row 3 exists because the header line takes row 1 and the two data rows follow.
    EXPECT_THAT(testsupport::ZipMember(opened_[0], "xl/worksheets/sheet1.xml"), HasSubstr("<row r=\"3\""));
    // The whole list is compared, so an added, missing or reordered status text fails the test.
    EXPECT_EQ(messages_.statuses,
              (std::vector<std::u16string>{u"正在启动Microsoft Excel ...", u"正在导出数据，请稍候...", u"就绪"}));
    ASSERT_FALSE(messages_.pointers.empty());
    EXPECT_EQ(messages_.pointers.front(), MousePointer::Busy);
    EXPECT_EQ(messages_.pointers.back(), MousePointer::Normal);
}

TEST_F(GridExport, AFailingWriteFallsBackToTheClipboardWithBothSentences) {
    // The output folder does not exist, so starting the application works and writing the workbook
    // is what fails.
    ExportSuperNodes2Excel(nodes_, u"调差汇总", messages_, nullptr, Starter(folder_ / "missing" / "deeper"));
    EXPECT_TRUE(opened_.empty());
    EXPECT_THAT(Utf8(Clipboard()), HasSubstr("金额\t备注\r\n"));
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages_.titles[0]), "提示消息");
    EXPECT_THAT(Utf8(messages_.boxes[0]), HasSubstr("调用Micrsoft Excel失败"));
    EXPECT_THAT(Utf8(messages_.boxes[0]), HasSubstr("\r\n同时，系统已将表格内容复制到剪贴板"));
    EXPECT_TRUE(messages_.statuses.empty()); // no status window
    EXPECT_EQ(messages_.pointers.back(), MousePointer::Normal);
}

TEST_F(GridExport, WithoutASpreadsheetAnEmptyGridGivesTheFirstSentenceAlone) {
    tavorin::SuperNodes& empty = control_->SideStore(-1);
    empty.Initialize(2, 0);
    // The starter answers a null pointer, which stands for no spreadsheet program. The empty grid
    // then gives the clipboard nothing, so the sentence about the copied table must be left out.
    ExportSuperNodes2Excel(empty, u"x", messages_, &messages_, [] { return std::shared_ptr<sheet::Application>(); });
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_THAT(Utf8(messages_.boxes[0]), Not(HasSubstr("同时")));
    EXPECT_EQ(messages_.statuses.back(), u"就绪");
}

TEST_F(GridExport, AnotherFailureShowsTheErrorBox) {
    // An application that refuses to add a workbook.
    ExportSuperNodes2Excel(nodes_, u"x", messages_, &messages_, [] {
        // Starts normally and throws at the first real step, adding a workbook. The export must
        // end in its error box, not in the clipboard message.
        struct Refusing : sheet::Application {
            bool Visible() const override { return false; }
            void SetVisible(bool) override {}
            bool DisplayAlerts() const override { return true; }
            void SetDisplayAlerts(bool) override {}
            bool ScreenUpdating() const override { return true; }
            void SetScreenUpdating(bool) override {}
            sheet::Window& ActiveWindow() override { throw base::ErrorInfo(1004, u"no window"); }
            sheet::Workbook& AddWorkbook() override { throw base::ErrorInfo(1004, u"no workbook"); }
            int32_t WorkbookCount() const override { return 0; }
            sheet::Workbook& WorkbookItem(int32_t) override { throw base::ErrorInfo(9, u"none"); }
        };
        return std::make_shared<Refusing>();
    });
    ASSERT_EQ(messages_.titles.size(), 1u);
    EXPECT_EQ(Utf8(messages_.titles[0]), "Error[mdlFuntion ExportSuperNodes2Excel]");
    EXPECT_THAT(Utf8(messages_.boxes[0]), HasSubstr("no workbook"));
    // The exception leaves the export midway, so the status text and the pointer have to be
    // restored on this path as well.
    EXPECT_EQ(messages_.statuses.back(), u"就绪");
    EXPECT_EQ(messages_.pointers.back(), MousePointer::Normal);
}

TEST_F(GridExport, TotalsRowSumsTheExampleColumn) {
    // The list names the columns to sum by index; column 2 is not in it, so its total stays empty.
    AddTotalsRow(nodes_, u"1");
    ASSERT_EQ(nodes_.Count(), 3);
    EXPECT_EQ(Utf8(nodes_.Node_Text(3)), "以上合计");
    EXPECT_EQ(Utf8(nodes_.Node_Key(3)), "All");
    EXPECT_EQ(Utf8(nodes_.SubItem_Text(3, 1)), "1090");
    EXPECT_EQ(Utf8(nodes_.SubItem_Text(3, 2)), "");
}

TEST_F(GridExport, TotalsRowTwiceWithBlanksInTheListIsReplacedNotSummedAgain) {
    tavorin::SuperNodes& s = control_->SideStore(-1);
    s.Initialize(10, 5);
    // Each cell holds ten times its column plus its row, so every sum can be told apart: column 3
    // holds 31, 32 and 33.
    for (int i = 1; i <= 3; ++i) {
        const int32_t row = s.Add(tavorin::xRelationLast, 0, u"", u"r");
        for (int32_t c = 1; c <= 5; ++c)
            s.SetSubItem_Text(row, c, base::CStr(int64_t{c * 10 + i}));
    }
    s.SetSubItem_Text(2, 5, u"n/a"); // not a number: counts 0
    AddTotalsRow(s, u" 3, 5");
    // The second call must drop the old totals row before summing. Were it counted as data, column
    // 3 would give 192 instead of 96, and were it merely kept, there would be five rows.
    AddTotalsRow(s, u" 3, 5");
    ASSERT_EQ(s.Count(), 4);
    EXPECT_EQ(Utf8(s.Node_Text(4)), "以上合计");
    EXPECT_EQ(Utf8(s.SubItem_Text(4, 3)), "96");  // 31 + 32 + 33
    EXPECT_EQ(Utf8(s.SubItem_Text(4, 5)), "104"); // 51 + 0 + 53
    for (int32_t c : {1, 2, 4})
        EXPECT_EQ(Utf8(s.SubItem_Text(4, c)), "") << c;
}

TEST_F(GridExport, TotalsRowWithoutAListSumsEveryColumnAndEmptyForZero) {
    // Both values are exact in binary, so their sum is exactly 0 and the cell must be empty, not
    // "0".
    nodes_.SetSubItem_Text(1, 2, u"2.125");
    nodes_.SetSubItem_Text(2, 2, u"-2.125");
    AddTotalsRow(nodes_, u"");
    EXPECT_EQ(Utf8(nodes_.SubItem_Text(3, 1)), "1090");
    EXPECT_EQ(Utf8(nodes_.SubItem_Text(3, 2)), "");
}

} // namespace
} // namespace ferlan::mdlFunction
