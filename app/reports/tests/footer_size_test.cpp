// The size dialogs and the page preview, headless: millimetres at 56.7
// twips, the selected columns written, a dialog without a selection that
// cannot confirm, and the preview's titles, regions and file deletion.
#include <gtest/gtest.h>

#include "app/reports/frmFooterSize.h"
#include "app/reports/tests/FooterFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "gridlib/report/UltoReport.h"
#include "testing/FakeContainer.h"

namespace ferlan::test {
namespace {

using namespace tavorin;

// Checks the conversion between twips and millimetre text on its own, then the two size dialogs
// against a report control in a fake container, and last the preview window. A dialog gets the
// control through its xRpt pointer; Load fills the text box from the active area and Confirm
// writes the text back to it, so the area must be set or cleared before Load. The preview takes a
// title and two region files before Show, and removes those files when it unloads.
TEST(FooterSizeText, MillimetresAtFiftySixPointSevenTwips) {
    EXPECT_EQ(mdlFooter::TwipsToMillimetreText(1701), u"30");
    EXPECT_EQ(mdlFooter::TwipsToMillimetreText(340.2f), u"6");
    EXPECT_EQ(mdlFooter::TwipsToMillimetreText(850.5f), u"15");
    // 100 / 56.7 = 1.7637, shown with two decimals. Whole results such as 1701 / 56.7 = 30 carry
    // no decimals.
    EXPECT_EQ(mdlFooter::TwipsToMillimetreText(100), u"1.76");
    const struct {
        // Zero and negative numbers convert like others: -2 × 56.7 = -113.4. 1e38 fits a float,
        // but times 56.7 it is about 5.7e39, past the float limit of about 3.4e38, so it gives no
        // value, like text that is not a number.
        const char16_t* text;
        std::optional<float> twips;
    } cases[] = {{u"12.5", 708.75f}, {u"20", 1134.0f}, {u"0", 0.0f}, {u"-2", -113.4f},
                 {u"abc", std::nullopt}, {u"", std::nullopt}, {u"1e38", std::nullopt}};
    for (const auto& c : cases) {
        const std::optional<float> got = mdlFooter::MillimetreTextToTwips(c.text);
        ASSERT_EQ(got.has_value(), c.twips.has_value()) << base::Utf16ToUtf8(c.text);
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.twips) << base::Utf16ToUtf8(c.text);
        }
    }
}

// Hosts the report control without an editor window, so the dialogs can be tried against row and
// column sizes that the fixture fixes itself.
class FooterSizeTest : public FooterTest {
protected:
    void SetUp() override {
        FooterTest::SetUp();
        host = std::make_shared<testsupport::FakeContainer>();
        // Static, so the address passed to Add stays valid after SetUp returns.
        static const container::PropertyBag empty;
        report = &host->Controls().Add<UltoReport>(u"xRpt", {0, 0, 7000, 5000}, &empty);
        host->Show();
        RPTPages& doc = report->Pages();
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        doc.SetRowsCount(0, RegionFooter, 3);
        doc.SetColsCount(0, RegionFooter, 4);
        for (int32_t c = 0; c < 4; ++c)
            doc.SetColWidth(0, RegionFooter, c, 500);
        // Column 0 is 30 mm and row 1 is 6 mm, unlike their neighbours, so a test can tell which
        // column or row a dialog has read.
        doc.SetColWidth(0, RegionFooter, 0, 1701);
        doc.SetRowHeight(0, RegionFooter, 1, 340.2f);
        // The dialogs are handed nothing but the control, so the page and region they work on have
        // to be the active ones.
        report->SetActivePageIndexBase0(0);
        report->SetActiveRegionIndexBase0(RegionFooter);
    }
    void TearDown() override {
        // The report pointer refers to a control held by the host and must not be used once the
        // host is gone.
        host->Unload();
        host.reset();
        FooterTest::TearDown();
    }
    void Select(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        report->SetActiveFromRow(r1);
        report->SetActiveToRow(r2);
        report->SetActiveFromCol(c1);
        report->SetActiveToCol(c2);
        report->SetActiveCorners(r1, c1, r2, c2);
    }
    std::shared_ptr<testsupport::FakeContainer> host;
    UltoReport* report = nullptr;
};

TEST_F(FooterSizeTest, TheColumnWidthOfTheFirstSelectedColumnShowsAndGoesToAllOfThem) {
    Select(0, 0, 0, 2);
    frmFooter_ColWidth dialog;
    dialog.xRpt = report;
    dialog.Load();
    EXPECT_EQ(dialog.Caption(), u"列宽");
    EXPECT_EQ(dialog.txt.ToolTipText(), u"列宽(mm) ");
    // The text comes from column 0 alone; columns 1 and 2 are 500 wide and do not affect it.
    EXPECT_EQ(dialog.txt.Text(), u"30");
    dialog.txt.SetText(u"20");
    dialog.Confirm();
    // 20 × 56.7 = 1134 twips goes to the selected columns 0 to 2. Column 3 lies outside the area
    // and keeps its 500.
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(report->Pages().ColWidth(0, RegionFooter, c), 1134.0f) << c;
    EXPECT_FLOAT_EQ(report->Pages().ColWidth(0, RegionFooter, 3), 500.0f);
    EXPECT_FALSE(dialog.Loaded());
}

TEST_F(FooterSizeTest, TheRowHeightTakesZero) {
    Select(1, 0, 2, 0);
    {
        frmFooter_RowHeight dialog;
        dialog.xRpt = report;
        dialog.Load();
        EXPECT_EQ(dialog.Caption(), u"行高");
        EXPECT_EQ(dialog.txt.Text(), u"6");
        // 12.5 × 56.7 = 708.75 twips, written to both selected rows.
        dialog.txt.SetText(u"12.5");
        dialog.Confirm();
        EXPECT_FLOAT_EQ(report->Pages().RowHeight(0, RegionFooter, 1), 708.75f);
        EXPECT_FLOAT_EQ(report->Pages().RowHeight(0, RegionFooter, 2), 708.75f);
    }
    // Confirming unloads a dialog, so a new one is opened for the next value. The selection of
    // rows 1 and 2 still stands.
    frmFooter_RowHeight dialog;
    dialog.xRpt = report;
    dialog.Load();
    dialog.txt.SetText(u"0");
    dialog.Confirm();
    EXPECT_FLOAT_EQ(report->Pages().RowHeight(0, RegionFooter, 1), 0.0f);
    report->Refresh(); // a zero height draws
}

TEST_F(FooterSizeTest, WithoutASelectionTheDialogCannotConfirm) {
    report->ClearActiveArea();
    frmFooter_ColWidth dialog;
    dialog.xRpt = report;
    dialog.Load();
    EXPECT_FALSE(dialog.cmdOk.Enabled());
    EXPECT_EQ(dialog.txt.Text(), u"0");
    dialog.txt.SetText(u"5");
    // Called directly, past the disabled button: Confirm itself must also write nothing without a
    // selection, so column 0 keeps its 1701.
    dialog.Confirm();
    EXPECT_FLOAT_EQ(report->Pages().ColWidth(0, RegionFooter, 0), 1701.0f);
}

TEST_F(FooterSizeTest, ThePreviewShowsTitlesAndRegionsAndDeletesBothFiles) {
    const std::filesystem::path footer = root_ / "a.footer", header = root_ / "a.header";
    report->Pages().SetText(0, RegionFooter, 0, 0, u"页脚文字");
    // Both files come from the same control. Its header region was given no rows, which is why the
    // preview must show a header of 0 rows beside the footer's text.
    report->SaveRegionToFileName(0, RegionFooter, base::FromPath(footer));
    report->SaveRegionToFileName(0, RegionHeader, base::FromPath(header));
    frmFooter_View view(model_, messages_);
    view.ReportID = 2;
    // The macro in braces is expected to appear as written; the preview does not replace it.
    view.Title = u"标题{单元名称}";
    view.FooterFileName = base::FromPath(footer);
    view.HeaderFileName = base::FromPath(header);
    view.Show();
    headless.Pump();
    EXPECT_EQ(view.Caption(), u"报表页面预览");
    RPTPages& doc = view.xRpt.Pages();
    ASSERT_EQ(doc.PagesCount(), 1);
    EXPECT_EQ(doc.Text(0, RegionTitle2, 0, 0), u"标题{单元名称}");
    EXPECT_EQ(doc.Text(0, RegionFooter, 0, 0), u"页脚文字");
    EXPECT_EQ(doc.RowsCount(0, RegionHeader), 0);
    EXPECT_GT(doc.RowsCount(0, RegionMain), 0) << "the template page";
    EXPECT_EQ(view.xRpt.PageBrowseStyle(), xPageBrowseHandMove);
    EXPECT_TRUE(messages_.shown.empty());
    // The preview owns the files it was given: unloading deletes both, so a caller must pass
    // copies it can lose.
    view.Unload();
    EXPECT_FALSE(std::filesystem::exists(footer));
    EXPECT_FALSE(std::filesystem::exists(header));
}

} // namespace
} // namespace ferlan::test
