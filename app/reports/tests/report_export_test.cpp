// The export to a workbook: on the recording spreadsheet (sheet names, the
// pages one under another, the spread of title regions, margins, print areas,
// a report coming back after another, wide Main regions, refused calls), and
// a written .xlsx read back with openpyxl.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/reports/ReportExport.h"
#include "app/reports/frmPageRange.h"
#include "app/reports/tests/ReportViewFixture.h"
#include "flatctls/editors/xATextBoxA.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/Process.h"
#include "platform/sheet/RecordingSheet.h"
#include "platform/sheet/XlsxApplication.h"
#include "testing/ModalFormDriver.h"

namespace ferlan::test {
namespace {

namespace fs = std::filesystem;
using namespace tavorin;
using ::testing::Contains;
using ::testing::HasSubstr;

// A page of report `name`: a title region (Title1) of `titleCols` columns and
// one row over a Main region of `mainRows` rows and `mainCols` columns with
// grid lines; the other regions empty.
int32_t AddPage(RPTPages& doc, std::u16string_view name, int32_t mainCols = 8, int32_t titleCols = 3,
                int32_t mainRows = 2) {
    const int32_t p = doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // The page parameter carries the report's name. The export puts pages with the same name on
    // one sheet, so the tests choose the sheet through it.
    doc.SetPage_Parameter(p, std::u16string(name));
    // Every predefined region is emptied before two are filled again, so the page adds exactly 1 +
    // mainRows rows to the sheet. Leftover rows in another region would shift all the row numbers
    // expected below.
    for (int32_t r = 0; r < PredefinedRegionsCount; ++r) {
        doc.SetRowsCount(p, r, 0);
        doc.SetColsCount(p, r, 0);
    }
    doc.SetRowsCount(p, RegionTitle1, 1);
    doc.SetColsCount(p, RegionTitle1, titleCols);
    doc.SetRowsCount(p, RegionMain, mainRows);
    doc.SetColsCount(p, RegionMain, mainCols);
    doc.SetRegion_GridLines(p, RegionMain, true);
    doc.SetRegion_GridColor(p, RegionMain, 0x112233);
    for (int32_t j = 0; j < titleCols; ++j)
        doc.SetText(p, RegionTitle1, 0, j, std::u16string(name) + u"标题" + base::CStr(int64_t{j}));
    // Heights are in twips, 20 to the point: 600 becomes the row height 30 in the workbook, and
    // the 400 of the Main rows becomes 20.
    doc.SetRowHeight(p, RegionTitle1, 0, 600);
    for (int32_t i = 0; i < mainRows; ++i) {
        doc.SetRowHeight(p, RegionMain, i, 400);
        // The text tells where the cell came from: page 2, row 0, column 0 gives "200". With more
        // than ten columns, texts repeat between rows, so the wide page in these tests has a
        // single Main row.
        for (int32_t j = 0; j < mainCols; ++j)
            doc.SetText(p, RegionMain, i, j, base::CStr(int64_t{p * 100 + i * 10 + j}));
    }
    // At 130 twips to a character, 1300 gives the column width 10.
    for (int32_t j = 0; j < mainCols; ++j)
        doc.SetColWidth(p, RegionMain, j, 1300);
    // At 567 twips to the centimetre, 850.5 is exactly 1.5 cm, the figure the margin test starts
    // from.
    doc.SetPage_OffsetL(p, 850.5f);
    doc.SetPage_OffsetR(p, 850.5f);
    doc.SetPage_OffsetT(p, 850.5f);
    doc.SetPage_OffsetB(p, 850.5f);
    return p;
}

// Joins the recorded calls into one text for substring searches. Such a search proves that a call
// was made, not when it was made in relation to the others.
std::string AllLines(const sheet::RecordingApplication& app) {
    std::string all;
    for (const std::string& l : app.Lines())
        all += l + "\n";
    return all;
}

TEST(ExportSheetNames, CleanedAndCutTo31Characters) {
    EXPECT_EQ(ExportSheetName(u"Q1/Q2: [new]*"), u"Q1Q2 new");
    EXPECT_EQ(ExportSheetName(u"a\\b?c"), u"abc");
    const std::u16string forty(40, u'表');
    EXPECT_EQ(ExportSheetName(forty), std::u16string(31, u'表'));
}

// With three rows and a separator to each page, page k of a sheet starts at row 4k + 1, that is at
// 1, 5 and 9. The second report starts again at row 1 of its own sheet, although its pages are 3
// and 4 of the document. The separators at rows 4 and 8 are left out of the print area, and the
// last page gets one too, at row 12.
TEST(ExportToRecording, EachReportOneSheetPagesOneUnderAnotherWithHiddenRowsBetween) {
    RPTPages doc;
    for (int i = 0; i < 3; ++i)
        AddPage(doc, u"A");
    for (int i = 0; i < 2; ++i)
        AddPage(doc, u"Q1/Q2: [new]*");
    sheet::RecordingApplication app;
    // The result is the number of calls the spreadsheet refused, so 0 means that everything was
    // taken.
    EXPECT_EQ(ExportPagesToWorkbook(app, doc, u"0,1,2,3,4"), 0) << AllLines(app);
    // In the border lines, Excel's index 7 is the left edge, 10 the right edge, 11 the inner
    // verticals and 12 the inner horizontals; weight 2 is thin and 1 hairline. The colour 1122867
    // is the 0x112233 set by AddPage, written in decimal.
    const std::string all = AllLines(app);
    // Three rows a page: the title row and the two Main rows, then the hidden row.
    for (const char* expected :
         {"A!1:1 RowHeight = 30", "A!2:2 RowHeight = 20", "A!4:4 RowHeight = 0", "A!5:5 RowHeight = 30",
          "A!8:8 RowHeight = 0", "A!11:11 RowHeight = 20", "A!12:12 RowHeight = 0", "A!B2 Value = \"1\"",
          "A!A6 Value = \"100\"", "A!A10 Value = \"200\"", "A.PageSetup.PrintArea = \"$A$1:$H$3,$A$5:$H$7,$A$9:$H$11\"",
          "Q1Q2 new!A1 Value = \"Q1/Q2: [new]*标题0\"", "Q1Q2 new!A2 Value = \"300\"", "Q1Q2 new!A6 Value = \"400\"",
          "Q1Q2 new.PageSetup.PrintArea = \"$A$1:$H$3,$A$5:$H$7\"", "A!A:A ColumnWidth = 10"})
        EXPECT_THAT(all, HasSubstr(expected));
    // The Main region's borders: thin outside, hairline inside, in its grid colour.
    for (const char* expected : {"A!A2:H3 Borders(7).LineStyle = 1", "A!A2:H3 Borders(10).Weight = 2",
                                 "A!A2:H3 Borders(11).Weight = 1", "A!A2:H3 Borders(12).Color = 1122867"})
        EXPECT_THAT(all, HasSubstr(expected));
}

// Eight Main columns shared by three title columns give 8 / 3 = 2 to each, and the last one also
// takes the remainder: A:B, C:D and E:H. A lone title column takes all eight.
TEST(ExportToRecording, TitleRegionsSpreadOverTheMainRegionsWidth) {
    RPTPages doc;
    AddPage(doc, u"三列", 8, 3);
    AddPage(doc, u"一列", 8, 1);
    sheet::RecordingApplication app;
    ExportPagesToWorkbook(app, doc, u"0,1");
    const std::string all = AllLines(app);
    for (const char* expected : {"三列!A1:B1 Merge", "三列!C1:D1 Merge", "三列!E1:H1 Merge", "三列!C1 Value = \"三列标题1\"",
                                 "三列!E1 Value = \"三列标题2\"", "一列!A1:H1 Merge"})
        EXPECT_THAT(all, HasSubstr(expected));
}

TEST(ExportToRecording, MarginsFromTheOffsetsPortraitLessHalfACentimetreTopAndBottom) {
    const double cm15 = 1.5 * 72 / 2.54, cm10 = 1.0 * 72 / 2.54;
    for (xRPTOrientationConstants o : {xRPTPortait, xRPTLandScape}) {
        RPTPages doc;
        doc.SetOrientation(o);
        AddPage(doc, u"A");
        sheet::RecordingApplication app;
        ExportPagesToWorkbook(app, doc, u"0");
        double left = 0, top = 0, bottom = 0;
        int32_t orientation = 0, paper = 0;
        for (const sheet::RecordedCall& c : app.Calls()) {
            // The recorded value is a variant, and std::get throws when another type is stored.
            // Wrapping it in a lambda means it is read as a double only for the margin calls;
            // orientation and paper are read as integers.
            const auto number = [&] { return std::get<double>(c.Value); };
            if (c.Member == u"PageSetup.LeftMargin")
                left = number();
            if (c.Member == u"PageSetup.TopMargin")
                top = number();
            if (c.Member == u"PageSetup.BottomMargin")
                bottom = number();
            if (c.Member == u"PageSetup.Orientation")
                orientation = std::get<int32_t>(c.Value);
            if (c.Member == u"PageSetup.PaperSize")
                paper = std::get<int32_t>(c.Value);
        }
        EXPECT_NEAR(left, cm15, 1e-9);
        EXPECT_NEAR(top, o == xRPTPortait ? cm10 : cm15, 1e-9);
        EXPECT_NEAR(bottom, o == xRPTPortait ? cm10 : cm15, 1e-9);
        // Excel's own constants: 1 is portrait, 2 is landscape, and paper 9 is A4.
        EXPECT_EQ(orientation, o == xRPTPortait ? 1 : 2);
        EXPECT_EQ(paper, 9);
    }
}

// The row position is kept for each sheet and not for the whole run. When A returns after B, its
// second page starts at row 5 of sheet A, so its first Main cell, "200", lands in A6. B keeps its
// single area from row 1.
TEST(ExportToRecording, AReportComingBackContinuesBelowItsOwnSheetsLastPage) {
    RPTPages doc;
    AddPage(doc, u"A");
    AddPage(doc, u"B");
    AddPage(doc, u"A");
    sheet::RecordingApplication app;
    ExportPagesToWorkbook(app, doc, u"0,1,2");
    const std::string all = AllLines(app);
    EXPECT_THAT(all, HasSubstr("A!A6 Value = \"200\""));
    EXPECT_THAT(all, HasSubstr("B!A2 Value = \"100\""));
    EXPECT_THAT(all, HasSubstr("A.PageSetup.PrintArea = \"$A$1:$H$3,$A$5:$H$7\""));
    EXPECT_THAT(all, HasSubstr("B.PageSetup.PrintArea = \"$A$1:$H$3\""));
}

// Past column Z the letters double: 60 = 2 * 26 + 8, which is B followed by H. One title row and
// one Main row end the area at row 2.
TEST(ExportToRecording, AWideMainRegionGetsItsColumnLetters) {
    RPTPages doc;
    AddPage(doc, u"W", 60, 1, 1);
    sheet::RecordingApplication app;
    EXPECT_EQ(ExportPagesToWorkbook(app, doc, u"0"), 0);
    const std::string all = AllLines(app);
    EXPECT_THAT(all, HasSubstr("W.PageSetup.PrintArea = \"$A$1:$BH$2\""));
    EXPECT_THAT(all, HasSubstr("W!BH2 Value = \"59\""));
}

// The step is the count divided by 100, rounded half to even and at least 1: 150 gives 1.5 and so
// 2, 250 gives 2.5 and also 2, 40 gives 0.4, raised to 1. The callback runs once for each full
// step, so 150 entries make 75 calls, the last one with 150.
TEST(ExportToRecording, TheProgressStepsByAHundredthOfTheEntries) {
    for (auto [count, step] : {std::pair{150, 2}, std::pair{250, 2}, std::pair{40, 1}}) {
        RPTPages doc;
        std::u16string list;
        for (int i = 0; i < count; ++i) {
            AddPage(doc, u"A", 1, 1, 1);
            // Builds the comma-separated list of page indexes from 0 that the export takes, with
            // no comma before the first.
            list += (i ? u"," : u"") + base::CStr(int64_t{i});
        }
        sheet::RecordingApplication app;
        int32_t started = 0, steps = 0, last = 0;
        ExportProgress progress;
        // Start is told the number of entries and the step, before the first Step call.
        progress.Start = [&](int32_t n, int32_t s) {
            EXPECT_EQ(n, count);
            started = s;
        };
        progress.Step = [&](int32_t k) {
            ++steps;
            last = k;
        };
        ExportPagesToWorkbook(app, doc, list, progress);
        EXPECT_EQ(started, step) << count;
        EXPECT_EQ(steps, count / step) << count;
        EXPECT_EQ(last, count / step * step) << count;
    }
}

// Setting Font.Bold is refused once for each cell: 3 title cells and 2 * 8 = 16 Main cells on each
// of two pages, 38 in all. The export goes on after each refusal, which the value written on the
// second page shows.
TEST(ExportToRecording, RefusedCallsArePassedOverAndCounted) {
    RPTPages doc;
    AddPage(doc, u"A");
    AddPage(doc, u"A");
    sheet::RecordingApplication app;
    app.SetFailWhen([](const sheet::RecordedCall& c) { return c.Member == u"Font.Bold"; });
    EXPECT_EQ(ExportPagesToWorkbook(app, doc, u"0,1"), 2 * (3 + 16));
    EXPECT_THAT(AllLines(app), HasSubstr("A!A6 Value = \"100\""));
}

// Runs the export from the preview window, so the command, its dialog and the messages are tested
// together with the workbook.
class ExportWindowTest : public ReportViewTest {
protected:
    void SetUp() override {
        ReportViewTest::SetUp();
        // Gives the preview its six pages; the progress bar's maximum and the typed range below
        // count on them.
        ThreeUnits();
    }
    // Registers the answer ahead of time; it runs later, when the command opens the dialog, which
    // is why pages is captured by value. An empty pages leaves the dialog at the choice it opens
    // with. The handler ends the dialog itself through btnOk_Click.
    void AnswerAll(testsupport::ModalFormDriver& driver, std::u16string pages = u"") {
        driver.Answer<frmExcel>(
            [pages](frmExcel& f) {
                EXPECT_EQ(f.Caption(), u"导出到Excel…");
                if (!pages.empty())
                    f.txtScope.SetText(pages);
                f.btnOk_Click();
            },
            testsupport::ModalFormDriver::Close::Leave);
    }
};

// Many cells refuse their Font.Bold here, yet the user gets a single message saying the export is
// incomplete. The workbook is hidden while it is being filled and must be shown at the end even
// so.
TEST_F(ExportWindowTest, ARefusedCallGivesOneMessageAndTheWorkbookIsShown) {
    frmReportView& w = Open();
    sheet::RecordingApplication* recording = nullptr;
    w.SetSpreadsheetFactory([&] {
        auto app = std::make_unique<sheet::RecordingApplication>();
        app->SetFailWhen([](const sheet::RecordedCall& c) { return c.Member == u"Font.Bold"; });
        // The window takes ownership of the application, and this raw pointer is only for looking
        // at it afterwards. The checks below therefore need the window to keep the application
        // after the export has ended.
        recording = app.get();
        return app;
    });
    testsupport::ModalFormDriver driver;
    AnswerAll(driver);
    Run(ReportViewCommand::Export);
    ASSERT_NE(recording, nullptr);
    EXPECT_TRUE(recording->Visible());
    EXPECT_THAT(recording->Lines(), Contains("Application.Visible = False"));
    EXPECT_THAT(recording->Lines(), Contains("Application.ActiveWindow.Visible = True"));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_THAT(base::Utf16ToUtf8(messages_.shown[0].prompt), HasSubstr("不完整"));
    EXPECT_FALSE(w.ProgressBar()->Visible());
    // Six pages give a maximum of 6, which stays readable after the bar has been hidden.
    EXPECT_EQ(w.ProgressBar()->Max(), 6);
}

// Three runs in a row: the first is cancelled in the dialog, the second finds no spreadsheet and
// the third has no pages. Only the last two leave a message, so the order of the two prompts below
// follows the runs.
TEST_F(ExportWindowTest, NoPagesOrNoSpreadsheetSayItAndCancelExportsNothing) {
    frmReportView& w = Open();
    int made = 0;
    // Returning null stands for a computer without a spreadsheet program; made shows whether the
    // export got as far as asking for one.
    w.SetSpreadsheetFactory([&]() -> std::unique_ptr<sheet::Application> {
        ++made;
        return nullptr;
    });
    testsupport::ModalFormDriver driver;
    int shown = 0;
    driver.Answer<frmExcel>(
        [&shown](frmExcel& f) {
            // The same handler serves every dialog in this test, and the counter tells the
            // cancelled first one from the rest.
            if (++shown == 1)
                f.btnCancel_Click();
            else
                f.btnOk_Click();
        },
        testsupport::ModalFormDriver::Close::Leave);
    Run(ReportViewCommand::Export);
    // Cancelling has to end the command before the factory is called.
    EXPECT_EQ(made, 0);
    Run(ReportViewCommand::Export);
    EXPECT_EQ(made, 1);
    // Empties the document behind the window, which leaves the third run with nothing to export.
    w.xRpt.Pages().Initialize(0);
    Run(ReportViewCommand::Export);
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].prompt, u"调用Micrsoft Excel失败！\r\n\r\n请选择安装完整版的Office版本！");
    EXPECT_EQ(messages_.shown[1].prompt, u"未发现可导出的内容！");
}

// The workbook written as .xlsx and read back by an independent reader.
TEST_F(ExportWindowTest, TheWrittenWorkbookReadsBackAsExported) {
    frmReportView& w = Open();
    sheet::XlsxApplication* xlsx = nullptr;
    w.SetSpreadsheetFactory([&] {
        // The file goes below the test's own folder, which is created first.
        sheet::XlsxOptions options;
        options.OutputFolder = root_ / "xlsx";
        fs::create_directories(options.OutputFolder);
        options.HasDisplay = [] { return false; };
        auto app = std::make_unique<sheet::XlsxApplication>(options);
        xlsx = app.get();
        return app;
    });
    testsupport::ModalFormDriver driver;
    // Typed pages count from 1, so "1-4" exports the indexes 0 to 3 and leaves the owner-supplied
    // pages out.
    AnswerAll(driver, u"1-4");
    Run(ReportViewCommand::Export);
    ASSERT_NE(xlsx, nullptr);
    // No message is expected; if one does appear, its text is put into the test's output.
    for (const auto& m : messages_.shown)
        ADD_FAILURE() << base::Utf16ToUtf8(m.prompt);
    ASSERT_NE(xlsx->ActiveWorkbook(), nullptr);
    const fs::path file = xlsx->ActiveWorkbook()->File();
    ASSERT_TRUE(fs::exists(file));
    const fs::path listing = root_ / "book.txt";
    // The script turns the workbook into plain lines, each starting with a word such as sheet,
    // area, row or col, or with a cell's coordinate. The searches below match these lines
    // literally, spaces included, so a change to a format here needs the same change there. The
    // height is written with %g, which gives 30 and not 30.0.
    const std::string script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    for ws in book.worksheets:
        out.write('sheet %s\n' % ws.title)
        out.write('area %s\n' % ws.print_area)
        out.write('orientation %s paper %s\n' % (ws.page_setup.orientation, ws.page_setup.paperSize))
        out.write('merged %s\n' % ' '.join(sorted(str(r) for r in ws.merged_cells.ranges)))
        for r in sorted(ws.row_dimensions):
            d = ws.row_dimensions[r]
            if d.height is not None or d.hidden:
                out.write('row %d %s%s\n' % (r, '%g' % d.height if d.height is not None else '-', ' hidden' if d.hidden else ''))
        for c in sorted(ws.column_dimensions):
            if ws.column_dimensions[c].width is not None:
                out.write('col %s %.2f\n' % (c, ws.column_dimensions[c].width))
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    out.write('%s %s\n' % (c.coordinate, c.value))
)";
    ASSERT_EQ(base::RunAndWait({"/usr/bin/python3", "-c", script, file.string(), listing.string()}), 0)
        << "python3-openpyxl is missing (scripts/install-deps installs it)";
    std::ifstream in(listing);
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tavorin::RPTPages& doc = w.xRpt.Pages();
    // Pages 0 (summary) and 1 to 3 (self-bought: 正线路基 twice, 站场工程).
    const std::string summary = base::Utf16ToUtf8(ExportSheetName(doc.Page_Parameter(0)));
    const std::string unit = base::Utf16ToUtf8(ExportSheetName(doc.Page_Parameter(1)));
    EXPECT_THAT(book, HasSubstr("sheet " + summary + "\n")) << book;
    EXPECT_THAT(book, HasSubstr("sheet " + unit + "\n")) << book;
    EXPECT_THAT(book, HasSubstr("orientation landscape paper 9")) << book;
    EXPECT_THAT(book, HasSubstr("正线路基")) << book;
    EXPECT_THAT(book, HasSubstr("站场工程")) << book;
    EXPECT_THAT(book, HasSubstr("京沪线改造工程")) << book;
    // The summary page's rows and the hidden row after it.
    int32_t rows = 0;
    // Regions without columns take no rows on the sheet, so counting them would put the separator
    // and the end of the print area too low.
    for (int32_t r = 0; r < doc.Page_RegionsCount(0); ++r)
        if (doc.ColsCount(0, r) > 0)
            rows += doc.RowsCount(0, r);
    // The row after the page has no height (the file may also mark it hidden).
    const std::string separator = "row " + std::to_string(rows + 1) + " ";
    const std::size_t at = book.find(separator);
    ASSERT_NE(at, std::string::npos) << book;
    // Cuts the line out up to its line break, so that the comparison covers this row alone.
    const std::string line = book.substr(at, book.find('\n', at) - at);
    EXPECT_TRUE(line == separator + "0" || line.ends_with("hidden")) << line;
    const std::string letters = base::Utf16ToUtf8(sheet::ColumnLetters(doc.ColsCount(0, RegionMain)));
    // Only the start of the area list is matched, as far as the first quoted range.
    EXPECT_THAT(book, HasSubstr("area ['$A$1:$" + letters + "$" + std::to_string(rows) + "'")) << book;
    // Widths in characters; the file adds the cell padding (under one character).
    const std::size_t col = book.find("col A ");
    ASSERT_NE(col, std::string::npos) << book;
    // The 6 skips "col A ", and stod stops at the line break after the number. Like the row above,
    // this is the first sheet's column.
    const double width = std::stod(book.substr(col + 6));
    // 130 twips make one character, so a column of 1300 twips should read back as about 10.
    EXPECT_NEAR(width, doc.ColWidth(0, RegionMain, 0) / 130.0, 0.75);
    // Twips divided by 20 give points. The cast drops a fraction, and as nothing is matched after
    // the whole number, a height with decimals still passes.
    EXPECT_THAT(book, HasSubstr("row 1 " + std::to_string(static_cast<int>(doc.RowHeight(0, RegionTitle1, 0) / 20))))
        << book;
    EXPECT_THAT(book, HasSubstr("merged A1:")) << book;
}

} // namespace
} // namespace ferlan::test
