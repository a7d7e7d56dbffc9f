// The region editor, headless: what it loads, the closing question, the
// store with its looks, "另存" and "提取", the preview files and the failing
// store that keeps the edits.
#include <gtest/gtest.h>

#include <fstream>

#include "app/reports/frmFooter.h"
#include "app/reports/frmFooterSize.h"
#include "app/reports/tests/FooterFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/report/UltoReport.h"
#include "testing/UiDriver.h"

namespace ferlan::test {
namespace {

using namespace tavorin;
namespace fs = std::filesystem;

// Opens the region editor on a report, edits through its report control, closes or stores, and
// then reads the database or the written file to see what arrived. The control holds the edited
// region as RegionFooter for headers too; IsFooter selects which stored content is read and
// written. Writing to the pages directly does not mark the region as changed, while the control's
// events and some commands do, so tests raise events by hand where an edit must count. retOk tells
// whether closing followed a successful store.
class FooterEditorTest : public FooterTest {
protected:
    std::unique_ptr<frmFooter> Open(int32_t reportID, bool footer) {
        auto w = std::make_unique<frmFooter>(model_, answering_);
        // The connection, report and kind are set before Show, since the window picks its region
        // by them when it loads.
        w->DataConn = Data();
        w->ReportID = reportID;
        w->IsFooter = footer;
        w->Show();
        headless.Pump();
        return w;
    }
    // The template's region of the kind, as the editor starts from it.
    std::u16string TemplateText(int32_t reportID, int32_t region) {
        RPTPages doc;
        // The page must exist before the load, which fills the page at index 0.
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        doc.LoadPageFromFileName(0, mdlReport::GetReportTemplateFile(model_, reportID));
        return doc.Text(0, region, 0, 0);
    }
    // Stands in for typing: the text is written and TextChange then raised, since SetText alone
    // leaves RegionChanged() false. The event gets its own copy of the text and a cancel flag, and
    // what it leaves in them is ignored.
    void Type(frmFooter& w, const std::u16string& text) {
        w.xRpt.Pages().SetText(0, RegionFooter, 0, 0, text);
        std::u16string t = text;
        bool cancel = false;
        w.xRpt.Events().TextChange(0, RegionFooter, text, 0, 0, t, cancel);
    }
    RPTPages StoredRegion(int32_t reportID, bool footer) {
        std::unique_ptr<cRPTStyle> style = mdlReport::GetReportStyle(Data(), reportID, nullptr);
        RPTPages doc;
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        const std::u16string& file = footer ? style->FooterFileName : style->HeaderFileName;
        EXPECT_FALSE(file.empty());
        // The expectation above records an empty name without stopping, so the load is skipped and
        // an empty page returned. A header is loaded into RegionFooter as well, so callers read
        // both kinds from the same place.
        if (!file.empty())
            doc.LoadRegionFromFileName(0, RegionFooter, file);
        return doc;
    }
};

TEST_F(FooterEditorTest, AStoredFooterOpensAndWithOnlyAHeaderTheFooterIsTheTemplates) {
    StoreRegion(2, true, u"存储的页脚");
    {
        auto w = Open(2, true);
        EXPECT_EQ(w->Caption(), u"报表签别定义");
        EXPECT_EQ(w->xRpt.Pages().Text(0, RegionFooter, 0, 0), u"存储的页脚");
        EXPECT_FALSE(w->RegionChanged());
        EXPECT_TRUE(w->xRpt.Pages().Region_GridLines(0, RegionFooter)) << "the editing look";
        // 16839.9 / 56.7 = 297 mm, the long side of A4. The main column is 15138.9 / 56.7 = 267
        // mm, 30 mm less.
        EXPECT_FLOAT_EQ(w->xRpt.Pages().PageWidth(), 16839.9f);
        EXPECT_FLOAT_EQ(w->xRpt.Pages().ColWidth(0, RegionMain, 0), 15138.9f);
        EXPECT_EQ(w->xRpt.ActiveRegionIndexBase0(), RegionFooter);
    }
    // Report 3 gets a header only, so its footer has to come from the template and not from the
    // stored header.
    StoreRegion(3, false, u"只有页眉");
    auto w = Open(3, true);
    EXPECT_EQ(w->xRpt.Pages().Text(0, RegionFooter, 0, 0), TemplateText(3, RegionFooter));
    // Keeps the comparison above from passing merely because both texts are empty.
    EXPECT_FALSE(w->xRpt.Pages().Text(0, RegionFooter, 0, 0).empty());
    EXPECT_FALSE(w->RegionChanged());
}

TEST_F(FooterEditorTest, ClosingOrConfirmingWithoutEditsAsksAndStoresNothing) {
    auto w = Open(1, true);
    EXPECT_TRUE(w->Unload());
    EXPECT_TRUE(answering_.shown.empty());
    EXPECT_FALSE(w->retOk);
    auto v = Open(1, true);
    // Without edits, confirming acts like closing: no question, no store, a stored length of 0 and
    // retOk still false.
    v->cmdOk_Click();
    EXPECT_FALSE(IsOpen(*v));
    EXPECT_FALSE(v->retOk);
    EXPECT_EQ(Length(1, u"FooterContentLength"), 0);
    EXPECT_TRUE(answering_.shown.empty());
}

TEST_F(FooterEditorTest, AfterARulerDragClosingAsksAndCancelKeepsTheEdits) {
    auto w = Open(2, true);
    w->xRpt.Pages().SetColWidth(0, RegionFooter, 0, 2500);
    // The new width alone would not count as an edit; the event at the end of a drag on the ruler
    // marks the region.
    w->xRpt.Events().EndHorzRulerDragging(0);
    EXPECT_TRUE(w->RegionChanged());
    // Cancel makes Unload return false and leaves the window, the mark and the 2500 width as they
    // were, so a second attempt can ask again.
    answering_.answers = {MessageResult::Cancel};
    EXPECT_FALSE(w->Unload());
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_EQ(answering_.shown[0].prompt, u"样式内容已经被修改，是否保存样式？");
    EXPECT_EQ(answering_.shown[0].icon, IconStyle::Question);
    EXPECT_TRUE(IsOpen(*w));
    EXPECT_TRUE(w->RegionChanged());
    EXPECT_FLOAT_EQ(w->xRpt.Pages().ColWidth(0, RegionFooter, 0), 2500);
    // "No" closes without storing: the footer's length in the database stays 0 and retOk stays
    // false.
    answering_.answers = {MessageResult::Second};
    EXPECT_TRUE(w->Unload());
    EXPECT_FALSE(w->retOk);
    EXPECT_EQ(Length(2, u"FooterContentLength"), 0);
    // Yes stores, then closes.
    auto v = Open(2, true);
    // Nothing in the region differs here. The event by itself is enough to bring the question, and
    // a yes then stores the region.
    v->xRpt.Events().EndVertRulerDragging(0);
    answering_.answers = {MessageResult::First};
    EXPECT_TRUE(v->Unload());
    EXPECT_TRUE(v->retOk);
    EXPECT_GT(Length(2, u"FooterContentLength"), 0);
}

TEST_F(FooterEditorTest, AHeaderGoesToHeaderContentInTheStoredLook) {
    auto w = Open(2, false);
    Type(*w, u"页眉文字");
    EXPECT_TRUE(w->RegionChanged());
    // The store writes the region in a different look from the one on screen, and the editor has
    // to switch back afterwards: grid lines on, a 0.1 mm border and the light grid colour.
    ASSERT_TRUE(w->SaveStyle());
    RPTPages& shown = w->xRpt.Pages();
    EXPECT_TRUE(shown.Region_GridLines(0, RegionFooter)) << "the editing look returns";
    EXPECT_FLOAT_EQ(shown.Region_BorderLineWidthBymm(0, RegionFooter), 0.1f);
    EXPECT_EQ(shown.Region_GridColor(0, RegionFooter), 0xC8C8C8);
    // The store has cleared the mark, so confirming closes without a question and still reports
    // success through retOk.
    w->cmdOk_Click();
    EXPECT_TRUE(w->retOk);
    EXPECT_FALSE(IsOpen(*w));
    EXPECT_TRUE(answering_.shown.empty()) << "no question after the store";
    EXPECT_GT(Length(2, u"HeaderContentLength"), 0);
    EXPECT_EQ(Length(2, u"FooterContentLength"), 0);
    // Read back from the database to check the other look: grid lines off, a 0.4 mm border, 0.1 mm
    // inside lines and the darker colour.
    RPTPages stored = StoredRegion(2, false);
    EXPECT_EQ(stored.Text(0, RegionFooter, 0, 0), u"页眉文字");
    EXPECT_FALSE(stored.Region_GridLines(0, RegionFooter));
    EXPECT_FLOAT_EQ(stored.Region_BorderLineWidthBymm(0, RegionFooter), 0.4f);
    EXPECT_FLOAT_EQ(stored.Region_InsideLineWidthBymm(0, RegionFooter), 0.1f);
    EXPECT_EQ(stored.Region_GridColor(0, RegionFooter), 0x626262);
}

TEST_F(FooterEditorTest, SaveAsAndThePreviewLeaveTheFlagAndExtractSetsIt) {
    testsupport::UiDriver ui;
    testsupport::ModalFormDriver driver;
    std::u16string previewFooter, previewHeader;
    bool filesThere = false;
    // Runs while the preview is open. The texts and the files' existence are copied out here
    // because the preview deletes its files on unloading and is gone afterwards.
    driver.Answer<frmFooter_View>([&](frmFooter_View& v) {
        previewFooter = v.xRpt.Pages().Text(0, RegionFooter, 0, 0);
        previewHeader = v.xRpt.Pages().Text(0, RegionHeader, 0, 0);
        filesThere = fs::exists(base::ToPath(v.FooterFileName)) && fs::exists(base::ToPath(v.HeaderFileName));
    });
    auto w = Open(2, true);
    // Written without an event, so the flag starts out false and the checks below show that
    // neither saving nor previewing sets it.
    w->xRpt.Pages().SetText(0, RegionFooter, 0, 0, u"另存的页脚");
    const fs::path saved = root_ / "mine.region";
    // The file dialog's answer is queued first, because the command opens the dialog and waits for
    // it.
    ui.AnswerFileDialog(base::FromPath(saved));
    w->RunCommand(616, nullptr);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(ui.FileDialogs().back().options.Filter, u"报表签别样式(*.region)|*.region");
    EXPECT_FALSE(w->RegionChanged());
    EXPECT_TRUE(w->xRpt.Pages().Region_GridLines(0, RegionFooter));
    RPTPages file;
    file.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    file.LoadRegionFromFileName(0, RegionFooter, base::FromPath(saved));
    EXPECT_FALSE(file.Region_GridLines(0, RegionFooter)) << "written in the stored look";

    w->cmdView_Click();
    EXPECT_EQ(driver.Shown(), std::vector<std::u16string>{u"frmFooter_View"});
    EXPECT_TRUE(filesThere);
    EXPECT_EQ(previewFooter, u"另存的页脚");
    EXPECT_EQ(previewHeader, u"") << "the header position shows empty";
    EXPECT_FALSE(w->RegionChanged());

    // The text is changed after the save, so its return proves that the command read the file.
    w->xRpt.Pages().SetText(0, RegionFooter, 0, 0, u"别的");
    ui.AnswerFileDialog(base::FromPath(saved));
    w->RunCommand(624, nullptr);
    EXPECT_EQ(w->xRpt.Pages().Text(0, RegionFooter, 0, 0), u"另存的页脚");
    EXPECT_TRUE(w->RegionChanged());
    EXPECT_TRUE(w->xRpt.Pages().Region_GridLines(0, RegionFooter));
    // Extracting has marked the region, so an answer is left for the question when the editor goes
    // at the end of the test.
    answering_.answers = {MessageResult::Second};
}

TEST_F(FooterEditorTest, APageFileReadsAsNothingAndADamagedRegionFileChangesNothing) {
    testsupport::UiDriver ui;
    auto w = Open(2, true);
    w->xRpt.Pages().SetText(0, RegionFooter, 0, 0, u"原样");
    const fs::path page = root_ / "a.page";
    // A whole page is saved where the command expects a region file. Reading it keeps the text and
    // shows no message, but the region still counts as changed.
    w->xRpt.SavePageToFileName(0, base::FromPath(page));
    ui.AnswerFileDialog(base::FromPath(page));
    w->RunCommand(624, nullptr);
    EXPECT_EQ(w->xRpt.Pages().Text(0, RegionFooter, 0, 0), u"原样");
    EXPECT_TRUE(w->RegionChanged());
    EXPECT_TRUE(answering_.shown.empty());

    // A fresh editor, because the first is already marked and could not show that a damaged file
    // leaves the mark unset.
    auto v = Open(2, true);
    v->xRpt.Pages().SetText(0, RegionFooter, 0, 0, u"原样");
    const fs::path good = root_ / "good.region", bad = root_ / "bad.region";
    v->xRpt.SaveRegionToFileName(0, RegionFooter, base::FromPath(good));
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Half of a valid region file: it begins correctly and ends too early, so the failure
        // comes from the missing part.
        bytes.resize(bytes.size() / 2);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the command reads it.
        std::ofstream(bad, std::ios::binary) << bytes;
    }
    ui.AnswerFileDialog(base::FromPath(bad));
    v->RunCommand(624, nullptr);
    ASSERT_EQ(answering_.shown.size(), 1u);
    // Unlike the page file, the damaged one is reported with an error message, while both the text
    // and the unmarked state stay as they were.
    EXPECT_NE(answering_.shown[0].title.find(u"Error["), std::u16string::npos);
    EXPECT_EQ(v->xRpt.Pages().Text(0, RegionFooter, 0, 0), u"原样");
    EXPECT_FALSE(v->RegionChanged());
    answering_.answers = {MessageResult::Second, MessageResult::Second};
}

TEST_F(FooterEditorTest, AFailingStoreKeepsTheWindowAndTheEdits) {
    auto w = Open(2, true);
    Type(*w, u"未能存储");
    // With the report's row deleted the store has nowhere to write, which makes it fail after the
    // editor has loaded normally.
    Data().Execute(u"DELETE FROM CCReports WHERE ReportID = 2");
    // The failure must end in one error message with the window open, the edits still marked and
    // retOk false, so that nothing typed is lost.
    w->cmdOk_Click();
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_NE(answering_.shown[0].title.find(u"Error["), std::u16string::npos);
    EXPECT_TRUE(IsOpen(*w));
    EXPECT_TRUE(w->RegionChanged());
    EXPECT_FALSE(w->retOk);
    EXPECT_TRUE(w->xRpt.Pages().Region_GridLines(0, RegionFooter)) << "the editing look returns";

    auto v = Open(3, true);
    Type(*v, u"无处存储");
    Data().Execute(u"DELETE FROM CCReports WHERE ReportID = 3");
    // The same failure reached by closing: the yes starts the store, and since it fails Unload
    // returns false and the window stays.
    answering_.answers = {MessageResult::First};
    EXPECT_FALSE(v->Unload()) << "yes to the question, and the store fails";
    EXPECT_TRUE(IsOpen(*v));
    EXPECT_TRUE(v->RegionChanged());
    EXPECT_FALSE(v->retOk);
    // Both editors are still open and marked, so one "no" is queued for each.
    answering_.answers = {MessageResult::Second, MessageResult::Second};
}

} // namespace
} // namespace ferlan::test
