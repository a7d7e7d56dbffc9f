// Printing from the preview: the print dialog's rules, the job on a test
// printer that keeps its pages (copies, page order, new pages, the failures
// at the job's opening and while pages draw), and a job on the "PDF"
// printer read back with pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include "app/reports/PageRange.h"
#include "app/reports/ReportPrinting.h"
#include "app/reports/frmPageRange.h"
#include "app/reports/tests/ReportViewFixture.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/base/Text.h"
#include "platform/gdi/Recording.h"
#include "platform/print/Printer.h"
#include "testing/ModalFormDriver.h"
#include "testing/PdfTools.h"

namespace ferlan::test {
namespace {

namespace fs = std::filesystem;
using testsupport::ModalFormDriver;

// A printer that keeps its pages: each page a recording DC; chosen calls fail.
class KeepingPrinter : public ReportPrinter {
public:
    std::vector<std::u16string> Names() override { return names; }
    // An empty printer list gives an empty name, where indexing it would read past the end; the
    // test without printers clears the list.
    std::u16string CurrentName() override { return names.empty() ? u"" : names[current]; }
    // The index is stored unchecked, so it has to be a valid position in names.
    void MakeCurrent(std::size_t index) override { current = index; }
    void SetPaperSize(int size) override {
        // Fails before the value is stored, so a refused size leaves paper at 0.
        Fail(u"PaperSize");
        paper = size;
    }
    void SetOrientation(int o) override { orientation = o; }
    void SetJobName(std::u16string_view name) override { jobName = name; }
    // Opens the job and with it the first sheet, unless a test has already made one with NewSheet.
    // A failure is thrown before anything is recorded, so a refused opening leaves neither a call
    // nor a page.
    void Print(std::u16string_view) override {
        Fail(u"Print");
        calls.push_back(u"Print");
        if (pages.empty())
            NewSheet();
    }
    // Hands out the DC of the newest sheet, so Print or NewSheet must have run before. The
    // requests are counted from 1: with failDrawAt = 2 the second page fails, and the default 0 is
    // never reached. The count rises before the throw, so the pages that follow are served again.
    HDC hDC() override {
        ++asked;
        if (asked == failDrawAt)
            throw base::ErrorInfo(7, u"Out of memory", u"Printer");
        return pages.back().second;
    }
    void NewPage() override {
        calls.push_back(u"NewPage");
        NewSheet();
    }
    void EndDoc() override { calls.push_back(u"EndDoc"); }

    // Throws when the named call is the one chosen in failAt. The number thrown is failNumber,
    // which lets a test tell the printer's own error from others.
    void Fail(std::u16string_view what) {
        if (what == failAt)
            throw base::ErrorInfo(failNumber, u"Printer error", u"Printer");
    }
    // A real "PDF" printer is made only to ask for the measures of a landscape page; the recording
    // DC takes them over, so the report lays itself out as it would on that printer. Nothing is
    // printed on it.
    void NewSheet() {
        auto rec = std::make_shared<gdi::Recording>();
        print::Printer sheet(print::PdfPrinterName);
        sheet.SetOrientation(print::OrientationLandscape);
        const gdi::DeviceCaps caps = sheet.PageCaps();
        pages.push_back({rec, gdi::CreateRecordingDC(rec, caps)});
    }
    // The texts drawn on a page, joined.
    std::u16string Texts(std::size_t page) const {
        std::u16string all;
        // The bar after each text keeps two neighbouring records from running together into a
        // match that was never drawn as one text.
        for (const gdi::Record& r : pages[page].first->Records())
            all += r.text + u"|";
        return all;
    }
    ~KeepingPrinter() override {
        // The DCs belong to this class and are deleted here; the recordings are shared pointers
        // and free themselves.
        for (auto& p : pages)
            DeleteDC(p.second);
    }

    // Two entries, so that a test can see the choice move from one printer to the other.
    std::vector<std::u16string> names = {u"Office", u"PDF"};
    std::size_t current = 0;
    int paper = 0, orientation = 0;
    std::u16string failAt, jobName;
    int32_t failNumber = base::Err::PrinterError;
    int asked = 0, failDrawAt = 0;
    // Holds Print, NewPage and EndDoc in the order they came; the setters and hDC leave no entry.
    std::vector<std::u16string> calls;
    // One entry for each sheet, in printing order: what was drawn on it and the DC that recorded
    // it.
    std::vector<std::pair<std::shared_ptr<gdi::Recording>, HDC>> pages;
};

// Gives each test the preview of three units and a fresh KeepingPrinter, which the test passes to
// Open and then inspects after the command has run.
class ReportPrintTest : public ReportViewTest {
protected:
    void SetUp() override {
        ReportViewTest::SetUp();
        ThreeUnits();
        printer = std::make_shared<KeepingPrinter>();
    }
    // Answers the print dialog with the copies and the typed pages.
    void Answer(ModalFormDriver& driver, std::u16string copies, std::u16string pages) {
        // Registered before the command runs and called when its dialog opens, hence the captures
        // by value. Empty pages keep the dialog's first choice, which is all pages.
        driver.Answer<frmPrint>(
            [copies, pages](frmPrint& f) {
                f.txtCopies.SetText(copies);
                if (!pages.empty())
                    f.txtScope.SetText(pages);
                f.btnOk_Click();
            },
            ModalFormDriver::Close::Leave);
    }
    std::shared_ptr<KeepingPrinter> printer;
};

// The loop is called without the job around it, so the test makes the first sheet itself. The list
// "0,2" in two copies is drawn as 0, 2, 0, 2 and not 0, 0, 2, 2, and four sheets need three
// NewPage calls. A result that tests false means no page failed.
TEST(PrintLoop, CopiesAreCollatedWithANewPageBeforeEveryPageButTheFirst) {
    KeepingPrinter p;
    p.NewSheet();
    std::vector<int32_t> drawn;
    EXPECT_FALSE(PrintPageList(p, u"0,2", 2, [&](HDC, int32_t page) { drawn.push_back(page); }));
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 2, 0, 2}));
    EXPECT_EQ(p.calls, (std::vector<std::u16string>{u"NewPage", u"NewPage", u"NewPage"}));
}

// Pages 1 and 2 both throw, but only the first error is returned. The failed pages still use up
// their sheets, so there are four sheets for two drawn pages.
TEST(PrintLoop, APageThatFailsIsPassedOverAndTheFirstFailureComesBack) {
    KeepingPrinter p;
    p.NewSheet();
    std::vector<int32_t> drawn;
    const auto failure = PrintPageList(p, u"0,1,2,3", 1, [&](HDC, int32_t page) {
        if (page == 1 || page == 2)
            throw base::ErrorInfo(9, u"page " + base::CStr(int64_t{page}), u"test");
        drawn.push_back(page);
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Description(), u"page 1");
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(p.pages.size(), 4u);
}

TEST_F(ReportPrintTest, TheDialogShowsThePrintersAndThePageCountAndAcceptsTheChoice) {
    frmReportView& w = Open(u"", printer);
    ModalFormDriver driver;
    // Makes "PDF" the current printer before the dialog opens; the dialog must show it as
    // selected, and choosing entry 0 must then change it.
    printer->current = 1;
    driver.Answer<frmPrint>(
        [](frmPrint& f) {
            EXPECT_EQ(f.Caption(), u"打印…");
            EXPECT_EQ(f.txtNum.Text(), u"6");
            EXPECT_EQ(f.cmbPrinter.ListCount(), 2);
            EXPECT_EQ(f.cmbPrinter.Text(), u"PDF");
            EXPECT_EQ(f.txtCopies.Text(), u"1");
            EXPECT_TRUE(f.opt[0]->Value());
            f.cmbPrinter.SetListIndex(0);
            // Odd pages are meant as counted from 1, so the six pages give the indexes 0, 2 and 4
            // and three sheets.
            f.opt_Click(PageRange::OddPages);
            // Zero copies are accepted but raised to 1, as the Copies field shows after OK.
            f.txtCopies.SetText(u"0");
            f.btnOk_Click();
            EXPECT_TRUE(f.bOk);
            EXPECT_EQ(f.Copies, 1);
            EXPECT_EQ(f.WantedPageIndexesBase0, u"0,2,4");
        },
        ModalFormDriver::Close::Leave);
    // The handler above runs inside this call, while the dialog is open.
    Run(ReportViewCommand::Print);
    EXPECT_EQ(printer->current, 0u) << "the chosen printer became current";
    EXPECT_EQ(printer->pages.size(), 3u);
    EXPECT_EQ(printer->paper, print::PaperA4);
    EXPECT_EQ(printer->orientation, print::OrientationLandscape);
    EXPECT_EQ(printer->calls.front(), u"Print") << "the empty line opens the job";
    EXPECT_EQ(printer->calls.back(), u"EndDoc");
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(driver.Unexpected().empty());
    (void)w;
}

// The print and export dialogs take the theme current when they load, body
// and group box alike, in either theme (screenshots beside the test).
TEST_F(ReportPrintTest, ThePrintAndExportDialogsShowTheThemeOfTheirLoad) {
    for (int32_t style : {0, 1}) {
        // The theme has to be set before the dialogs load, since they take their colours at that
        // moment.
        mdlMain::ApplyTheme(style);
        const COLORREF back = static_cast<COLORREF>(mdlMain::Theme().WindowBackColor);
        std::vector<std::shared_ptr<frmPageRange>> dialogs = {std::make_shared<frmPrint>(messages_, *printer),
                                                              std::make_shared<frmExcel>(messages_)};
        for (const std::shared_ptr<frmPageRange>& f : dialogs) {
            f->Show();
            // Lets the dialog paint before its pixels are read.
            headless.Pump();
            const std::string name = base::Utf16ToUtf8(f->TypeName()) + "_" + std::to_string(style);
            headless.SavePng(f->hWnd(), "appreports_page_range_" + name + ".png");
            // Left of the group box, below the dialog's top row of boxes.
            EXPECT_EQ(headless.PixelAt(f->hWnd(), 20, 160), back) << name << ": the body";
            // Inside the group box, between its options and the typed range.
            RECT group;
            GetWindowRect(f->frm.hWnd(), &group);
            // Eight pixels in from the lower left corner of the group box, first in screen
            // coordinates and then converted to the dialog's own, which PixelAt is given.
            POINT inside{group.left + 8, group.bottom - 8};
            ScreenToClient(f->hWnd(), &inside);
            EXPECT_EQ(headless.PixelAt(f->hWnd(), inside.x, inside.y), back) << name << ": the group box";
            f->Unload();
            headless.Pump();
        }
    }
    // The theme is shared by the whole process, so the loop's last setting is replaced here with a
    // fixed one for the tests that follow.
    mdlMain::ApplyTheme(1);
}

// The typed pages 1 and 3 in two copies fill four sheets: 0 and 2 hold the summary, 1 and 3 the
// other page.
TEST_F(ReportPrintTest, TwoCopiesOfTwoPagesPrintCopyAfterCopy) {
    Open(u"", printer);
    ModalFormDriver driver;
    Answer(driver, u"2", u"1,3");
    Run(ReportViewCommand::Print);
    ASSERT_EQ(printer->pages.size(), 4u);
    EXPECT_EQ(printer->calls, (std::vector<std::u16string>{u"Print", u"NewPage", u"NewPage", u"NewPage", u"EndDoc"}));
    EXPECT_EQ(printer->jobName, u"材料价差调整汇总表、自购材料价差调整明细表、甲供材料价差调整明细表")
        << "the job is named after the document's reports";
    // Page 1 is the summary, page 3 the first self-bought page of 正线路基.
    for (std::size_t k : {0u, 2u})
        EXPECT_NE(printer->Texts(k).find(u"材料价差调整汇总表"), std::u16string::npos) << k;
    for (std::size_t k : {1u, 3u}) {
        // Typed page 3 is index 2, the second of the two pages of 正线路基, which is why its footer
        // reads 第 2 页共 2 页.
        EXPECT_NE(printer->Texts(k).find(u"单元：正线路基"), std::u16string::npos) << k;
        EXPECT_NE(printer->Texts(k).find(u"第 2 页共 2 页"), std::u16string::npos) << base::Utf16ToUtf8(printer->Texts(k));
    }
}

TEST_F(ReportPrintTest, NoPrinterOrNoPagesEndsWithItsMessage) {
    frmReportView& w = Open(u"", printer);
    ModalFormDriver driver;
    printer->names.clear();
    Run(ReportViewCommand::Print);
    // With a printer back in the list, the second run lacks only pages, so the two messages come
    // from separate causes.
    printer->names = {u"PDF"};
    w.xRpt.Pages().Initialize(0);
    Run(ReportViewCommand::Print);
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].prompt, u"未发现已安装的打印机，不能打印！");
    EXPECT_EQ(messages_.shown[1].prompt, u"未发现可打印的内容！");
    EXPECT_TRUE(driver.Shown().empty()) << "no dialog";
}

// The number decides what the user sees. PrinterError while the job opens ends the command without
// a word, whereas error 70 from the paper size shows the message. In neither case is EndDoc
// called, because no job was opened.
TEST_F(ReportPrintTest, APrinterErrorAtTheJobsOpeningEndsSilentlyOtherErrorsSaySo) {
    Open(u"", printer);
    ModalFormDriver driver;
    Answer(driver, u"1", u"");
    printer->failAt = u"Print";
    Run(ReportViewCommand::Print);
    EXPECT_TRUE(messages_.shown.empty());
    printer->failAt = u"PaperSize";
    printer->failNumber = 70;
    Run(ReportViewCommand::Print);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].prompt, u"未发现打印机或打印机错误！");
    EXPECT_TRUE(printer->pages.size() <= 1u);
    EXPECT_EQ(std::count(printer->calls.begin(), printer->calls.end(), u"EndDoc"), 0);
}

// The second request for a DC fails, which is index 1, the first page of 正线路基. Its sheet stays
// empty, the other three are drawn, the job is still closed with EndDoc, and the error is shown
// once.
TEST_F(ReportPrintTest, APageThatFailsLeavesTheOthersPrintedAndOneErrorBoxAfterTheJob) {
    Open(u"", printer);
    ModalFormDriver driver;
    Answer(driver, u"1", u"1-4");
    printer->failDrawAt = 2;
    Run(ReportViewCommand::Print);
    EXPECT_EQ(printer->pages.size(), 4u);
    EXPECT_NE(printer->Texts(0).find(u"材料价差调整汇总表"), std::u16string::npos);
    EXPECT_EQ(printer->Texts(1).find(u"正线路基"), std::u16string::npos) << "the failed page drew nothing";
    EXPECT_NE(printer->Texts(2).find(u"第 2 页共 2 页"), std::u16string::npos);
    EXPECT_NE(printer->Texts(3).find(u"站场工程"), std::u16string::npos);
    EXPECT_EQ(printer->calls.back(), u"EndDoc");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, u"Error[PrintProc]");
    EXPECT_NE(messages_.shown[0].prompt.find(u"Out of memory"), std::u16string::npos);
}

// The first dialog is refused, stays open and is then cancelled; the second is closed like a
// window. Neither may reach the printer.
TEST_F(ReportPrintTest, ARefusedChoiceKeepsTheDialogOpenAndCancelPrintsNothing) {
    Open(u"", printer);
    ModalFormDriver driver;
    int shown = 0;
    driver.Answer<frmPrint>(
        [this, &shown](frmPrint& f) {
            // The handler runs for both dialogs, and the counter picks out the second.
            if (++shown == 2) {
                // Closed with its window button: bOk stays false.
                f.Unload();
                return;
            }
            // A single page leaves nothing for the even choice, which brings up the message.
            f.PagesCount = 1;
            f.opt_Click(PageRange::EvenPages);
            f.btnOk_Click();
            EXPECT_TRUE(f.Loaded()) << "the message leaves the dialog open";
            EXPECT_FALSE(f.bOk);
            EXPECT_EQ(messages_.shown.size(), 1u);
            EXPECT_EQ(messages_.shown.at(0).prompt, PageRange::TooFewForEven);
            // Typing a range moves the choice to the typed pages by itself, so opt[4] becomes set
            // and opt[3] is cleared.
            f.txtScope.SetText(u"abc");
            EXPECT_EQ(f.RangeChoice(), PageRange::TypedPages);
            EXPECT_TRUE(f.opt[4]->Value());
            EXPECT_FALSE(f.opt[3]->Value());
            // No printer entry chosen: the current one stays.
            f.cmbPrinter.SetListIndex(-1);
            f.btnCancel_Click();
        },
        ModalFormDriver::Close::Leave);
    Run(ReportViewCommand::Print);
    Run(ReportViewCommand::Print);
    EXPECT_TRUE(printer->pages.empty());
    EXPECT_TRUE(printer->calls.empty());
    EXPECT_EQ(printer->current, 0u);
}

// No CUPS queues: the installed printers are "PDF" alone.
class NoQueues : public print::PrinterSystem {
public:
    // Without queues, the list of printers does not depend on the machine that runs the test.
    std::vector<std::u16string> QueueNames() override { return {}; }
    bool SendPdf(const std::u16string&, const fs::path&, const std::u16string&) override { return false; }
};

TEST_F(ReportPrintTest, PrintedOnThePdfPrinterCopiesTimesPagesOfLandscapeA4WithTheirTexts) {
    if (!testsupport::HasPdfTools())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    // The printed page is measured with the real fonts.
    gdi::SetFixedMetricFonts(false);
    print::SetPrinterSystem(std::make_unique<NoQueues>());
    const fs::path pdf = root_ / "printed.pdf";
    // Set before the command runs, so that the job is written to this file.
    print::CurrentPrinter().SetOutputFile(pdf);
    // Unit B fills one page, so two copies make the two PDF pages checked below.
    Open(u"B");
    ModalFormDriver driver;
    Answer(driver, u"2", u"");
    Run(ReportViewCommand::Print);
    // Put back before the first ASSERT, because a failed one leaves the test at once and the
    // replacement would stay in place for later tests.
    print::SetPrinterSystem(nullptr);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(messages_.shown.empty());
    const std::string info = testsupport::PdfInfo(pdf, root_ / "info.txt");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("841.92 x 595.32 pts (A4)"), std::string::npos) << "A4 landscape\n" << info;
    const std::string text = testsupport::PdfText(pdf, root_ / "all.txt");
    const std::size_t first = text.find("站场工程");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching on from just after the first hit requires the unit's name to occur a second time.
    EXPECT_NE(text.find("站场工程", first + 1), std::string::npos) << "the second copy\n" << text;
    EXPECT_NE(text.find("第 1 页共 1 页"), std::string::npos) << text;
}

} // namespace
} // namespace ferlan::test
