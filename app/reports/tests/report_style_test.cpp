// The report definition window and the title dialog, headless: the grid as
// loaded, titles stored stripped, the empty title refused, a title that
// changes no row, the region editor's result, the reset, and the menu acting
// on the row it was opened from.
#include <gtest/gtest.h>

#include "app/reports/frmFooter.h"
#include "app/reports/frmFooterSize.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/frmReportStyle.h"
#include "app/reports/tests/FooterFixture.h"
#include "flatctls/editors/xATextBox.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/treegrid/Ramora.h"
#include "testing/ScriptedPopups.h"

namespace ferlan::test {
namespace {

// Opens the definition window directly over the fixture's model and project data, without a main
// window. Messages go to answering_, which records what was shown and gives the prepared answers.
class ReportStyleTest : public FooterTest {
protected:
    std::unique_ptr<frmReportStyle> Open() {
        auto w = std::make_unique<frmReportStyle>(model_, answering_);
        // The connection must be in place before Show, because the grid is filled from it. Data a
        // test stores before Open() therefore appears in the grid.
        w->DataConn = Data();
        w->Show();
        headless.Pump();
        return w;
    }
    // Both indexes count from 1. The columns are 1 subtitle, 2 title, 3 period, 4 header and 5
    // footer.
    std::u16string Cell(frmReportStyle& w, int32_t row, int32_t col) {
        return w.xSg.MainNodes()->SubItem_Text(row, col);
    }
    std::u16string Stored(int32_t id, const char16_t* column) {
        db::Recordset rs = Data().OpenRecordset(u"SELECT " + std::u16string(column) +
                                                    u" FROM CCReports WHERE ReportID = ?",
                                                {id});
        return rs.Eof() ? u"<none>" : rs[0].GetValue().AsText();
    }
    void ClickLink(frmReportStyle& w, int32_t row, const char16_t* flag) {
        tavorin::SuperNodes* nodes = w.xSg.MainNodes();
        int16_t button = 1, shift = 0;
        // Raised through the grid's events and not by calling the handler, so the window's own
        // hookup is tested too.
        w.xSg.Events().MouseUpInNodeRemarksRegion(nodes, nodes->Nodes(row), button, shift, u"", int16_t{0}, flag);
    }
};

TEST_F(ReportStyleTest, TheGridShowsEveryReportWithItsState) {
    // Just the footer of report 2 is stored, so its row shows both states: the header cell at the
    // default and the footer cell as defined.
    StoreRegion(2, true, u"页脚");
    auto w = Open();
    EXPECT_EQ(w->Caption(), u"报表定义");
    tavorin::SuperNodes& nodes = *w->xSg.MainNodes();
    ASSERT_EQ(nodes.Count(), 3);
    EXPECT_EQ(nodes.Node_Key(1), u"1");
    // The links are separated by '|'. The third field of each is the flag that the click event
    // carries and ClickLink passes.
    EXPECT_EQ(nodes.Node_FormattedRemarksText(1), u"页面预览^0^ReportView^1|报表定义^1^ReportDefine^1");
    const char16_t* keys[] = {u"Subtitle", u"Title", u"PeriodDesc", u"Header", u"Footer"};
    // Columns count from 1 and the array from 0, so column 5 is compared with keys[4], "Footer".
    for (int32_t c = 1; c <= 5; ++c)
        EXPECT_EQ(nodes.GetColKey(c), keys[c - 1]);
    EXPECT_EQ(Cell(*w, 2, 2), Stored(2, u"Title"));
    EXPECT_EQ(Cell(*w, 2, 4), u"未定义, 按默认");
    EXPECT_EQ(Cell(*w, 2, 5), u"已定义");
    EXPECT_FALSE(w->xSg.Editable());
    EXPECT_TRUE(w->xSg.DrawMainNodeRemarkTextsOnlyOnHighLight());
}

TEST_F(ReportStyleTest, ATitleIsStoredAndShownWithoutSpacesAndQuotes) {
    testsupport::ModalFormDriver driver;
    int16_t type = 0;
    std::u16string given;
    driver.Answer<frmReportTitle>([&](frmReportTitle& d) {
        type = d.TitleType;
        given = d.txt.Text();
        EXPECT_EQ(d.Caption(), u"标题");
        // Two spaces at each end, one single and one double quote inside: removing them leaves the
        // 年度价差汇总 expected below in both the table and the cell.
        d.txt.SetText(u"  年度'价差\"汇总  ");
        d.cmdOk_Click();
    });
    auto w = Open();
    const std::u16string before = Cell(*w, 1, 2);
    // Button 1, row 1, column 2. The callback runs inside this call, so type and given are filled
    // when it returns. Column 2 has to arrive in the dialog as TitleType 2.
    w->xSg_DblClick(w->xSg.MainNodes(), 1, 1, 2, u"Title");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(given, before);
    EXPECT_EQ(Stored(1, u"Title"), u"年度价差汇总");
    EXPECT_EQ(Cell(*w, 1, 2), u"年度价差汇总");
    EXPECT_TRUE(w->retChanged);
}

TEST_F(ReportStyleTest, OnlySpacesAndQuotesAreRefused) {
    frmReportTitle d(model_, answering_);
    // The dialog is used on its own here. Its type and old title are set before Show because the
    // caption and the text box are filled from them.
    d.TitleType = 1;
    d.retTitle = u"旧";
    d.Show();
    headless.Pump();
    EXPECT_EQ(d.Caption(), u"副标题");
    EXPECT_EQ(d.txt.Text(), u"旧");
    // Once the spaces and both quotes are stripped nothing is left, although the text as typed is
    // not empty.
    d.txt.SetText(u"  '\"  ");
    d.cmdOk_Click();
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_EQ(answering_.shown[0].prompt, u"名称不能为空！");
    EXPECT_EQ(answering_.shown[0].title, u"提示消息");
    // A refusal must leave the dialog open and unaccepted, so that the user can correct the text.
    EXPECT_FALSE(d.retOk);
    EXPECT_TRUE(IsOpen(d));
}

TEST_F(ReportStyleTest, ATitleForAReportWithoutItsRowShowsTheErrorAndLeavesTheCell) {
    testsupport::ModalFormDriver driver;
    driver.Answer<frmReportTitle>([](frmReportTitle& d) {
        d.txt.SetText(u"新副标题");
        d.cmdOk_Click();
    });
    auto w = Open();
    const std::u16string before = Cell(*w, 3, 1);
    // Deleted after the window has loaded: the grid still has row 3, but the update for report 3
    // finds no row to change.
    Data().Execute(u"DELETE FROM CCReports WHERE ReportID = 3");
    w->SetReportTitleProc(3, 1);
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_EQ(answering_.shown[0].title, u"Error[RPTStyles SetReportTitleProc]");
    // The cell may follow only a successful store, otherwise the grid would show a title that the
    // project does not hold.
    EXPECT_EQ(Cell(*w, 3, 1), before);
    EXPECT_FALSE(w->retChanged);
}

TEST_F(ReportStyleTest, TheRegionEditorsResultMarksTheCellAndCancellingLeavesIt) {
    testsupport::ModalFormDriver driver;
    // Captured by reference, so one callback plays both parts: it cancels while this is false and
    // accepts once it is true.
    bool store = false;
    driver.Answer<frmFooter>([&](frmFooter& e) {
        EXPECT_EQ(e.ReportID, 2);
        EXPECT_TRUE(e.IsFooter);
        e.retOk = store;
    });
    auto w = Open();
    w->xSg_DblClick(w->xSg.MainNodes(), 1, 2, 5, u"Footer");
    EXPECT_EQ(Cell(*w, 2, 5), u"未定义, 按默认");
    EXPECT_FALSE(w->retChanged);
    store = true;
    w->xSg_DblClick(w->xSg.MainNodes(), 1, 2, 5, u"Footer");
    EXPECT_EQ(Cell(*w, 2, 5), u"已定义");
    EXPECT_TRUE(w->retChanged);
    // The tree column, the row-number column and the right button do nothing.
    w->xSg_DblClick(w->xSg.MainNodes(), 1, 2, 0, u"");
    w->xSg_DblClick(w->xSg.MainNodes(), 2, 2, 5, u"Footer");
    // Two editors for the first two double clicks. The row-number column and the right button must
    // have added none.
    EXPECT_EQ(driver.Shown().size(), 2u);
}

TEST_F(ReportStyleTest, ResetWithYesRestoresTheDefaultsAndWithNoChangesNothing) {
    StoreRegion(2, true, u"页脚");
    StoreRegion(2, false, u"页眉");
    Data().Execute(u"UPDATE CCReports SET Title = '自定' WHERE ReportID = 2");
    auto w = Open();
    // Second is the No button and First the Yes. The answer has to be queued before each call,
    // because the question is asked inside it.
    answering_.answers = {MessageResult::Second};
    w->ResetAsDefaultRPTStyleProc(2);
    EXPECT_EQ(Cell(*w, 2, 2), u"自定");
    EXPECT_FALSE(w->retChanged);
    answering_.answers = {MessageResult::First};
    w->ResetAsDefaultRPTStyleProc(2);
    EXPECT_EQ(answering_.shown.back().prompt,
              u"该操作将清除当前报表的所有自定义内容，并恢复为默认设置，是否继续？");
    // The expected title is read from the model's base table, so the test holds whatever the
    // default text is.
    db::Recordset base = model_.OpenRecordset(u"SELECT Title FROM base_Reports WHERE ReportID = 2");
    EXPECT_EQ(Cell(*w, 2, 2), base[0].GetValue().AsText());
    EXPECT_EQ(Stored(2, u"Title"), base[0].GetValue().AsText());
    EXPECT_EQ(Cell(*w, 2, 4), u"未定义, 按默认");
    EXPECT_EQ(Cell(*w, 2, 5), u"未定义, 按默认");
    // The cells alone would not prove the reset, so the stored lengths of both regions are checked
    // as well.
    EXPECT_EQ(Length(2, u"FooterContentLength"), 0);
    EXPECT_EQ(Length(2, u"HeaderContentLength"), 0);
    std::unique_ptr<cRPTStyle> style = mdlReport::GetReportStyle(Data(), 2, &messages_);
    EXPECT_TRUE(style->FooterFileName.empty()) << "the template's footer is used again";
    EXPECT_TRUE(w->retChanged);
}

TEST_F(ReportStyleTest, TheMenuFromRowThreeActsOnRowThree) {
    testsupport::ScriptedPopups popups;
    testsupport::ModalFormDriver driver;
    std::u16string given;
    driver.Answer<frmReportTitle>([&](frmReportTitle& d) { given = d.txt.Text(); });
    auto w = Open();
    // Row 1 is selected while the link of row 3 is clicked. A handler that went by the selection
    // would hand the dialog the title of row 1.
    w->xSg.MainNodes()->SetSelectedNodeIndex(1);
    // The choice is scripted before the click, since the menu is opened and answered inside
    // ClickLink.
    popups.Choose(662);
    ClickLink(*w, 3, u"ReportDefine");
    EXPECT_EQ(w->PopupNodeIndex(), 3);
    EXPECT_EQ(given, Cell(*w, 3, 2));
    EXPECT_EQ(driver.Shown(), std::vector<std::u16string>{u"frmReportTitle"});
    ASSERT_EQ(w->CommandBarsFrame1.ContextMenus().Count(), 1);
    cmdbars::CommandBar& menu = w->CommandBarsFrame1.ContextMenus().Item(1);
    // Entry 5 is the one the desktop test reaches with Home and four Downs, so a change of order
    // here breaks the position used there.
    ASSERT_EQ(menu.Controls().Count(), 6);
    EXPECT_EQ(menu.Controls().Item(5).Caption(), u"定义页底样式");
    EXPECT_TRUE(menu.Controls().Item(6).BeginGroup());
}

TEST_F(ReportStyleTest, ThePreviewLinkShowsTheStoredRegions) {
    StoreRegion(2, true, u"预览的页脚");
    testsupport::ModalFormDriver driver;
    std::u16string footer, file;
    driver.Answer<frmFooter_View>([&](frmFooter_View& v) {
        // Text and file name are copied while the preview is open, because the test looks at them
        // after it has closed.
        footer = v.xRpt.Pages().Text(0, tavorin::RegionFooter, 0, 0);
        file = v.FooterFileName;
    });
    auto w = Open();
    ClickLink(*w, 2, u"ReportView");
    EXPECT_EQ(footer, u"预览的页脚");
    ASSERT_FALSE(file.empty());
    // The preview works from a file of its own. The name must have been set, and the file must be
    // gone once the window has closed.
    EXPECT_FALSE(std::filesystem::exists(base::ToPath(file)));
}

} // namespace
} // namespace ferlan::test
