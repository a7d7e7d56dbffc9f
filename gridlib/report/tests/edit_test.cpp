// The report page control's row and column commands, its file methods, a
// shared document and the clipped-text test.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "platform/base/BinaryFile.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin::testing {
namespace {

namespace fs = std::filesystem;
// Index of the region with the key "Main", which comes after the three titles and the header.
constexpr int32_t Main = 4;

class Edit : public ReportTest {
protected:
    // The error_code overload keeps a failed removal from throwing out of the teardown. The folder
    // goes before the base class takes down its own state.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        ReportTest::TearDown();
    }
    // Selects cells in the Main region of page p, as a user would by dragging from the first
    // corner to the second. The corners and the area are stored separately, so both are set; a
    // test can then see them drift apart.
    int32_t Area(UltoReport& r, int32_t p, int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol) {
        r.SetActivePageIndexBase0(p);
        r.SetActiveRegionIndexBase0(Main);
        r.SetActiveCorners(fromRow, fromCol, toRow, toCol);
        r.SetActiveArea(p, Main, fromRow, fromCol, toRow, toCol);
        return p;
    }
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("report_edit_" + std::to_string(::getpid()));
};

TEST_F(Edit, InsertColsMovesTheAreaWithItsCellsButNotItsMovingCorner) {
    UltoReport& r = MakeReport();
    const int32_t p = AddFilledPage(r.Pages(), 3, 6);
    r.Pages().RecalcLayout(p);
    r.InsertCols();
    EXPECT_EQ(r.Pages().ColsCount(p, Main), 6) << "no active area: nothing";
    // Columns 2 to 4 are active, so three columns go in before column 2. The count grows from 6 to
    // 9, the text of column 2 moves to 5, and the area becomes 5 to 7. The corner where the drag
    // began follows from 2 to 5, but the other stays at 4.
    Area(r, p, 0, 2, 1, 4);
    r.InsertCols();
    EXPECT_EQ(r.Pages().ColsCount(p, Main), 9);
    EXPECT_EQ(r.Pages().Text(p, Main, 0, 5), u"r0c2");
    EXPECT_EQ(r.ActiveFromCol(), 5);
    EXPECT_EQ(r.ActiveToCol(), 7);
    EXPECT_EQ(r.ActiveMouseDownCol(), 5);
    EXPECT_EQ(r.ActiveMouseUpCol(), 4);
    // The same for rows: rows 0 and 1 are active, so two rows go in on top, 3 become 5, the area
    // starts at row 2 and the moving corner stays on row 1.
    r.InsertRows();
    EXPECT_EQ(r.Pages().RowsCount(p, Main), 5);
    EXPECT_EQ(r.ActiveFromRow(), 2);
    EXPECT_EQ(r.ActiveMouseUpRow(), 1);
}

TEST_F(Edit, DeletionsRemoveTheAreaAndClearItButKeepPageAndRegion) {
    UltoReport& r = MakeReport();
    const int32_t p = AddFilledPage(r.Pages(), 4, 4);
    r.Pages().RecalcLayout(p);
    // Rows 1 and 2 of four go, so the old row 3 becomes row 1.
    Area(r, p, 1, 1, 2, 1);
    r.DeleteRows();
    EXPECT_EQ(r.Pages().RowsCount(p, Main), 2);
    EXPECT_EQ(r.Pages().Text(p, Main, 1, 0), u"r3c0");
    EXPECT_FALSE(r.HaveActiveCells());
    EXPECT_EQ(r.ActiveFromRow(), -1);
    EXPECT_EQ(r.ActiveMouseUpCol(), -1);
    EXPECT_EQ(r.ActivePageIndexBase0(), p);
    EXPECT_EQ(r.ActiveRegionIndexBase0(), Main);
    // DeleteRows has cleared the area, so this call has nothing to delete and the four columns
    // stay.
    r.DeleteCols();
    EXPECT_EQ(r.Pages().ColsCount(p, Main), 4);
    r.Pages().RecalcLayout(p);
    // Columns 1 and 2 go, which brings the old column 3 to index 1.
    Area(r, p, 0, 1, 0, 2);
    r.DeleteCols();
    EXPECT_EQ(r.Pages().ColsCount(p, Main), 2);
    EXPECT_EQ(r.Pages().Text(p, Main, 0, 1), u"r0c3");
}

TEST_F(Edit, PageRecordsBackToBackInTheHostsOpenFile) {
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t a = AddFilledPage(doc, 2, 2);
    const int32_t b = AddFilledPage(doc, 3, 1);
    doc.SetText(b, Main, 2, 0, u"第二页");
    fs::create_directories(dir);
    const int32_t n = base::FreeFile();
    base::OpenBinary(n, dir / "records.bin");
    // Positions in the file count from 1. Each save returns the position just after its record,
    // which is where the next record starts.
    const int32_t second = r.SavePageToFileNumber(a, static_cast<int16_t>(n), 1);
    ASSERT_GT(second, 1);
    const int32_t end = r.SavePageToFileNumber(b, static_cast<int16_t>(n), second);
    ASSERT_GT(end, second);

    UltoReport& q = host->Controls().Add<UltoReport>(u"xOther", {0, 0, 6000, 4500});
    // A page record is loaded into an existing page, so the second control needs two pages before
    // it reads.
    q.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    q.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // Loading returns the same end position as saving did, so a reader can walk the records
    // without a stored table of positions.
    EXPECT_EQ(q.LoadPageFromFileNumber(0, static_cast<int16_t>(n), 1), second);
    EXPECT_EQ(q.LoadPageFromFileNumber(1, static_cast<int16_t>(n), second), end);
    base::CloseFile(n);
    EXPECT_EQ(Render(q.Pages(), 0, Main), Render(doc, a, Main));
    EXPECT_EQ(q.Pages().Text(1, Main, 2, 0), u"第二页");
}

TEST_F(Edit, ARegionFileComesBackAndARefusedFileRaisesAndKeepsTheShownDocument) {
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = AddFilledPage(doc, 3, 3, {{0, 0, 1, 1}});
    fs::create_directories(dir);
    const std::u16string file = (dir / "main.region").u16string();
    r.SaveRegionToFileName(p, Main, file);
    const std::string before = Render(doc, p, Main);
    // Cuts the region to one row, so that the comparison below passes only if the load restores
    // rows, texts and the merged range.
    doc.SetRowsCount(p, Main, 1);
    r.LoadRegionFromFileName(p, Main, file);
    EXPECT_EQ(Render(doc, p, Main), before);

    // A page-set file cut short: the document raises and stays as it was.
    r.SavePagesToFileName((dir / "all.pages").u16string());
    const auto size = fs::file_size(dir / "all.pages");
    fs::resize_file(dir / "all.pages", size / 2);
    // Gives the control an active area to lose: it is cleared before the file is read, so it is
    // gone even when the load raises.
    Area(r, p, 0, 0, 0, 0);
    EXPECT_THROW(r.LoadPagesFromFileName((dir / "all.pages").u16string()), base::ErrorInfo);
    EXPECT_FALSE(r.HaveActiveCells()) << "cleared before the load";
    EXPECT_EQ(Render(r.Pages(), p, Main), before);
    EXPECT_NO_THROW(r.Refresh());
}

TEST_F(Edit, LoadExternalPagesSharesTheDocument) {
    UltoReport& r = MakeReport();
    auto external = std::make_shared<RPTPages>();
    r.LoadExternalPages(external);
    // Pages added through the control appear in the external document, and the other way round,
    // because both hold the same object and not a copy.
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    EXPECT_EQ(external->PagesCount(), 1);
    external->AddNewPage(xRPTPageGridRegion, u"", false, -2);
    EXPECT_EQ(r.Pages().PagesCount(), 2);
}

TEST_F(Edit, ATextIsClippedOnlyWhenItNeedsMoreThanItsCellsTextRoom) {
    // Test fonts at 9 points: 6 pixels a narrow character. A 1500-twip cell
    // (100 pixels) leaves 97 for the text.
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = AddFilledPage(doc, 1, 3);
    for (int32_t c = 0; c < 3; ++c) {
        doc.SetColWidth(p, Main, c, 1500);
        doc.SetFontSize(p, Main, 0, c, 9);
        doc.SetFontBold(p, Main, 0, c, false);
    }
    doc.SetPage_OffsetL(p, 0);
    doc.RecalcLayout(p);
    r.Refresh();
    std::u16string text = u"unchanged";
    doc.SetText(p, Main, 0, 0, u"");
    // An empty cell is not clipped, and the caller's string is left as it was.
    EXPECT_FALSE(r.IsCellTextClipped(p, Main, 0, 0, text));
    EXPECT_EQ(text, u"unchanged");
    int32_t x1, y1, x2, y2;
    r.GetCellRect(p, Main, 0, 1, x1, y1, x2, y2);
    // The text starts 2 pixels inside the left edge and stops 1 before the right one. For a cell
    // 100 pixels wide that leaves 97: 16 characters take 96 and fit, 17 take 102 and do not.
    const int room = (x2 - 1) - (x1 + 2);
    doc.SetText(p, Main, 0, 1, std::u16string(static_cast<std::size_t>(room / 6), u'x'));
    doc.SetText(p, Main, 0, 2, std::u16string(static_cast<std::size_t>(room / 6 + 1), u'x'));
    r.GetCellRect(p, Main, 0, 2, x1, y1, x2, y2);
    // The text lengths were worked out from column 1, so column 2 must have the same room in
    // pixels for its longer text to be a fair test.
    ASSERT_EQ((x2 - 1) - (x1 + 2), room);
    EXPECT_FALSE(r.IsCellTextClipped(p, Main, 0, 1, text));
    // The cell's text is handed back even when it is not clipped.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(room / 6));
    EXPECT_TRUE(r.IsCellTextClipped(p, Main, 0, 2, text));
}

} // namespace
} // namespace tavorin::testing
