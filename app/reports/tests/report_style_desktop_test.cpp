// The report definition window on a real desktop (Xvfb with the SDL
// backend), tried as its user would over the sample project of a main
// window: the main window's report-style command opens it; a real double
// click on the "页脚样式" cell of the self-bought report opens the region
// editor, a real click and typed text fill a footer cell and a real click on
// "提交" stores it; the grid shows "已定义" and the project is marked changed;
// the report's pages printed on "PDF" carry the text (pdftotext). From the
// title dialog the macro list opens and a real click on a row's "复制" puts
// the macro on the X clipboard (read back with xclip). Screenshots are left
// beside the test (appreports_report_style_desktop_*.png).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/reports/ReportWindows.h"
#include "app/reports/frmFooter.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/frmReportStyle.h"
#include "app/core/tests/SqlScripts.h"
#include "app/reports/tests/ReportFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frm.h"
#include "app/ui/frmMain.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/Tavorin.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Process.h"
#include "platform/print/Printer.h"
#include "testing/Desktop.h"
#include "testing/FakeContainer.h"
#include "testing/ModalFormDriver.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;
using Close = testsupport::ModalFormDriver::Close;


// Reads in binary so the bytes come back unchanged, which matters for the UTF-8 comparison with
// the clipboard. A file that cannot be opened gives an empty string, so the caller's check fails
// instead of an exception being thrown.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds the real desktop to the report fixture: pointer and key helpers, and the global settings
// saved around the test. The helpers return bool so that the test can assert on each input step.
class ReportStyleDesktop : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // AppDialogs() is shared state that InstallAppDialogs() works on later, so the copy has to
        // be taken here, before the test body runs.
        saved_ = AppDialogs();
        AppMain::SetConnections(model_, DatabaseFromSql("infoprices.sql"));
        // The setter returns the previous handler, kept for TearDown. The empty one makes
        // unloading the test's main window harmless to the test process.
        handler_ = frmMain::SetLastWindowHandler([] {});
        const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
        std::filesystem::create_directories(styles);
        // The target directory must exist before the first copy, because copy_file does not create
        // it. With overwrite_existing a style the fixture has already placed there raises no
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(FERLAN_STYLES_DIR))
            std::filesystem::copy_file(e.path(), styles / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        // Both globals go back before the base class tears down, the reverse of the order in
        // SetUp.
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        ReportTest::TearDown();
    }
    // A real click (or double click) at a window's client point.
    bool ClickAt(HWND window, POINT p, int count = 1) {
        // xdotool moves the pointer in screen coordinates. The point is a by-value copy, so the
        // caller's client point stays as it was.
        ClientToScreen(window, &p);
        // One xdotool call carries the whole chain of move, pause and click. The 0.2 s lets the
        // window notice the pointer before the button goes down.
        std::vector<std::string> args{"mousemove", std::to_string(p.x), std::to_string(p.y), "sleep", "0.2", "click"};
        if (count > 1)
            args.insert(args.end(), {"--repeat", std::to_string(count), "--delay", "120"});
        // The button number follows the options. A count of 2 ends the chain with "click --repeat
        // 2 --delay 120 1", a count of 1 with "click 1".
        args.push_back("1");
        return desk.Xdotool(args);
    }
    bool ClickButton(quensel::FlatButton& b) {
        RECT r{};
        // The window rectangle is already in screen coordinates, so there is no conversion as in
        // ClickAt. A button from x 100 to 180 is clicked at 140.
        GetWindowRect(b.hWnd(), &r);
        return desk.Xdotool({"mousemove", std::to_string((r.left + r.right) / 2),
                             std::to_string((r.top + r.bottom) / 2), "sleep", "0.2", "click", "1"});
    }
    POINT CellCentre(tavorin::Ramora& grid, int32_t row, int32_t col) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The result is in the grid's client coordinates, ready for ClickAt. Rows and columns
        // count from 1 here, unlike the cells of a report page.
        grid.Geometry().GetSubItemRect(*grid.MainNodes(), row, col, x1, y1, x2, y2);
        return {(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // Opens the definition menu of the row as a press on its "报表定义" link
    // does, and chooses the entry at `position` (1-based) with real keys.
    bool ChooseFromMenu(frmReportStyle& w, int32_t row, int position) {
        // The keys come from a child process started before the menu opens, because the handler
        // call below is busy with the menu until an entry is chosen. The 1.5 s pause gives the
        // menu time to appear. Home goes to the first entry, so position 5 needs four Downs and
        // position 1 none.
        std::vector<std::string> argv{testsupport::FindProgram("xdotool"), "sleep", "1.5", "key", "Home"};
        for (int k = 1; k < position; ++k)
            argv.push_back("Down");
        argv.push_back("Return");
        testsupport::ChildProcess keys;
        if (!keys.Start(argv, true))
            return false;
        tavorin::SuperNodes* nodes = w.xSg.MainNodes();
        // The handler is called directly with the link's flag, so this way needs neither the
        // link's position nor a pointer.
        w.xSg_MouseUpInNodeRemarksRegion(nodes, nodes->Nodes(row), 1, u"ReportDefine");
        return keys.Wait(10000ms) == 0;
    }
    bool Shows(container::Form& f) {
        // Loaded() is tested first, so an unloaded form is not asked for its window handle.
        return f.Loaded() && IsWindowVisible(f.hWnd()) != FALSE;
    }
    // Started by the test body and not by SetUp, so that a machine without a desktop skips the
    // test.
    testsupport::DesktopSession desk;

private:
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};

// The windows nest: the command opens the definition window, whose callback opens the footer
// editor and then the title dialog, whose callback opens the macro list. Each callback works its
// own window with real input and sets a flag that the outer one waits for while pumping messages.
// The printing part then uses the footer that was stored.
TEST_F(ReportStyleDesktop, AFooterTypedInTheEditorIsStoredPrintedAndAMacroIsCopied) {
    if (!desk.Start())
        GTEST_SKIP() << desk.Why();
    // Run just to learn whether the program can be started; any exit code from 0 up will do.
    // Otherwise the PDF part is left out and the rest of the test still runs.
    const bool havePdf = base::RunAndWait({"pdftotext", "-v"}) >= 0;
    const bool haveXclip = !testsupport::FindProgram("xclip").empty();
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    InstallAppDialogs();
    InstallReportWindows();

    std::shared_ptr<frmMain> main = frmMain::CreateNewProject();
    main->DataConn().Execute(SampleProjectScript());
    // Cleared after the sample data has gone in, so that the IsDirty check near the end speaks for
    // the work done in the windows.
    main->SetIsDirty(false);
    ASSERT_TRUE(desk.PumpUntil([&] { return Shows(*main); }, 10000ms));

    const std::vector<mdlReport::MacroRow> macros = mdlReport::ReadMacros(model_, true);
    std::string copied;
    bool editorOpened = false, macrosOpened = false, titleOpened = false, openedByMenu = false;
    testsupport::ModalFormDriver driver;
    bool noticeShown = false;
    driver.Answer<frm>([&](frm&) { noticeShown = true; }); // the notice after the copy
    // The handlers with Close::Leave close their window themselves by a real click, so that the
    // closing is tested as well.
    driver.Answer<frmMacroVariable>(
        [&](frmMacroVariable& m) {
            macrosOpened = true;
            // A failing ASSERT in a callback returns from that lambda alone, not from the test.
            // The flag is therefore set before it, and the outer callback does not wait in vain.
            ASSERT_TRUE(desk.PumpUntil([&] { return Shows(m); }, 8000ms));
            desk.PumpUntilIdle();
            // Over the second row its link shows; a real click on it copies.
            const POINT row = CellCentre(m.xSg, 2, 1);
            ASSERT_TRUE(ClickAt(m.xSg.hWnd(), row));
            // The link's rectangle is asked for once row 2 is selected, since the link is drawn
            // for the highlighted row.
            ASSERT_TRUE(desk.PumpUntil(
                [&] { return m.xSg.SelectedNode() && m.xSg.SelectedNode()->Index() == 2; }, 8000ms));
            RECT link{};
            m.xSg.Geometry().GetNodeRemarksRect(*m.xSg.MainNodes(), 2, link);
            // An empty rectangle would mean that no link is laid out, and the click at its centre
            // would then test nothing.
            ASSERT_GT(link.right, link.left);
            ASSERT_TRUE(ClickAt(m.xSg.hWnd(), {(link.left + link.right) / 2, (link.top + link.bottom) / 2}));
            EXPECT_TRUE(desk.PumpUntil([&] { return noticeShown; }, 8000ms)) << "the copy says so";
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_report_style_desktop_macros.png"));
            if (haveXclip) {
                const std::string file = (root_ / "clip.txt").string();
                // The shell writes the clipboard to a file, which is read back as raw bytes. The
                // path is quoted in case the test root contains spaces.
                EXPECT_TRUE(desk.Shell("xclip -o -selection clipboard > '" + file + "'"));
                copied = ReadFile(file);
            }
            ASSERT_TRUE(ClickButton(m.cmdClose));
            EXPECT_TRUE(desk.PumpUntil([&] { return !m.Loaded(); }, 8000ms)) << "返回 closes the macro list";
        },
        Close::Leave);
    driver.Answer<frmReportTitle>(
        [&](frmReportTitle& t) {
            titleOpened = true;
            ASSERT_TRUE(desk.PumpUntil([&] { return Shows(t); }, 8000ms));
            desk.PumpUntilIdle();
            ASSERT_TRUE(ClickButton(t.cmdMacro));
            ASSERT_TRUE(desk.PumpUntil([&] { return macrosOpened; }, 8000ms));
            desk.PumpUntilIdle();
            // Left through cancel, so that the footer remains the one change this test stores.
            ASSERT_TRUE(ClickButton(t.cmdCancel));
            EXPECT_TRUE(desk.PumpUntil([&] { return !t.Loaded(); }, 8000ms)) << "取消 closes the title dialog";
        },
        Close::Leave);
    driver.Answer<frmFooter>(
        [&](frmFooter& e) {
            editorOpened = true;
            ASSERT_TRUE(desk.PumpUntil([&] { return Shows(e); }, 8000ms));
            desk.PumpUntilIdle();
            tavorin::RPTPages& doc = e.xRpt.Pages();
            // Report cells count from 0, and the test types into row 0, column 1. That needs at
            // least one row and two columns in the footer.
            ASSERT_GT(doc.RowsCount(0, tavorin::RegionFooter), 0);
            ASSERT_GT(doc.ColsCount(0, tavorin::RegionFooter), 1);
            e.xRpt.Refresh();
            desk.PumpUntilIdle();
            const RECT cell = e.xRpt.GetCellPixelRect(0, tavorin::RegionFooter, 0, 1);
            ASSERT_TRUE(ClickAt(e.xRpt.hWnd(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
            // Typed keys go to whatever has the focus, so the cell must be active before the first
            // one is sent.
            ASSERT_TRUE(desk.PumpUntil([&] { return e.xRpt.HaveActiveCells(); }, 8000ms)) << "the click selects";
            ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "Footer2026"}));
            // The cell's text box may not exist yet, hence the null test first. The keys arrive
            // one by one at 80 ms, so the wait is for the complete text.
            ASSERT_TRUE(desk.PumpUntil(
                [&] { return e.xRpt.cTxt() && e.xRpt.cTxt()->Visible() && e.xRpt.cTxt()->Text() == u"Footer2026"; },
                8000ms))
                << "the typed text opens the cell's editor";
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_report_style_desktop_editor.png"));
            // A press outside the editor ends the edit; 提交 then stores and closes.
            ASSERT_TRUE(ClickButton(e.cmdOk));
            // The first click may do no more than end the cell edit. If the window is still open
            // after 3 s, the text must have reached the cell, and a second click does the storing.
            if (!desk.PumpUntil([&] { return !e.Loaded(); }, 3000ms)) {
                EXPECT_EQ(doc.Text(0, tavorin::RegionFooter, 0, 1), u"Footer2026");
                ASSERT_TRUE(ClickButton(e.cmdOk));
            }
            EXPECT_TRUE(desk.PumpUntil([&] { return !e.Loaded(); }, 8000ms)) << "提交 stores and closes";
            EXPECT_TRUE(e.retOk);
        },
        Close::Leave);
    driver.Answer<frmReportStyle>(
        [&](frmReportStyle& w) {
            ASSERT_TRUE(desk.PumpUntil([&] { return Shows(w); }, 8000ms));
            desk.PumpUntilIdle();
            tavorin::SuperNodes& nodes = *w.xSg.MainNodes();
            // The row is looked up by node key, which is the report's id, so the test does not
            // depend on the order of the list.
            const int32_t row = nodes.GetNodeIndexByNodeKey(u"2", 1);
            ASSERT_GT(row, 0);
            const int32_t footer = nodes.GetColIndexByColKey(u"Footer", 1);
            // The cell must start as undefined, or the later wait for "已定义" would pass without the
            // editor having stored anything.
            ASSERT_EQ(nodes.SubItem_Text(row, footer), u"未定义, 按默认");
            ASSERT_TRUE(ClickAt(w.xSg.hWnd(), CellCentre(w.xSg, row, footer), 2));
            if (!desk.PumpUntil([&] { return editorOpened; }, 3000ms)) {
                // The grid raises no double click yet: "定义页底样式" from the menu.
                openedByMenu = true;
                ASSERT_TRUE(ChooseFromMenu(w, row, 5));
            }
            ASSERT_TRUE(desk.PumpUntil([&] { return editorOpened; }, 8000ms)) << "the region editor opens";
            // editorOpened is set as soon as the editor's callback starts. The cell changes after
            // the editor has returned its result, so it needs a wait of its own.
            ASSERT_TRUE(desk.PumpUntil([&] { return nodes.SubItem_Text(row, footer) == u"已定义"; }, 8000ms));
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_report_style_desktop_grid.png"));
            // The title dialog and from it the macro list.
            const int32_t title = nodes.GetColIndexByColKey(u"Title", 1);
            ASSERT_TRUE(ClickAt(w.xSg.hWnd(), CellCentre(w.xSg, row, title), 2));
            if (!desk.PumpUntil([&] { return titleOpened; }, 3000ms)) {
                ASSERT_TRUE(ChooseFromMenu(w, row, 2)); // "定义标题"
            }
            // The longer limit covers a chain of two windows, as the title dialog has to be up
            // before its macro button can be clicked.
            ASSERT_TRUE(desk.PumpUntil([&] { return macrosOpened; }, 15000ms));
            desk.PumpUntilIdle();
            ASSERT_TRUE(ClickButton(w.cmdCancel));
            EXPECT_TRUE(desk.PumpUntil([&] { return !w.Loaded(); }, 8000ms)) << "返回 closes the window";
        },
        Close::Leave);

    // The main window's report-style command.
    main->Session().ReportStyleProc();
    if (openedByMenu)
        std::printf("[ NOTE     ] the grid raised no double click: the editor and the title dialog were "
                    "opened from the definition menu with real keys\n");
    EXPECT_TRUE(driver.Unexpected().empty());
    EXPECT_TRUE(main->IsDirty()) << "a stored footer marks the project as changed";
    if (haveXclip) {
        // The vector counts from 0 and the grid from 1, so macros[1] is the row 2 that was
        // clicked. The grid's UTF-16 text is converted to match the clipboard's UTF-8 bytes.
        EXPECT_EQ(copied, base::Utf16ToUtf8(macros[1].Macro));
    }

    // The report printed on the PDF printer carries the footer.
    if (havePdf) {
        auto host = std::make_shared<testsupport::FakeContainer>();
        // Passed by address, so it is static and outlives the control that receives it.
        static const container::PropertyBag empty;
        host->Move(0, 0, 8000, 6000);
        tavorin::UltoReport& report = host->Controls().Add<tavorin::UltoReport>(u"xReport", {0, 0, 7000, 5000}, &empty);
        host->Show();
        mdlReport::cReport entry;
        for (mdlReport::cReport& r : mdlReport::ReadReportList(model_))
            if (r.ReportID == 2)
                entry = r;
        // The style is read again through the project's connection, so the printed footer comes
        // from the stored data and not from an object the editor left behind.
        entry.RPTStyle = mdlReport::GetReportStyle(main->DataConn(), 2, &messages_);
        mdlReport::FillUnitReport(report.Pages(), model_, main->DataConn(), entry, u"自购", &messages_);
        ASSERT_GT(report.Pages().PagesCount(), 0);
        const std::filesystem::path pdf = root_ / "footer.pdf";
        {
            // EndDoc finishes the document and the block then destroys the printer, both before
            // pdftotext opens the file.
            print::Printer printer(print::PdfPrinterName);
            printer.SetOrientation(print::OrientationLandscape);
            printer.SetOutputFile(pdf);
            HDC dc = printer.hDC();
            report.PrintReport(dc, 0, 1);
            printer.EndDoc();
        }
        const std::filesystem::path txt = root_ / "footer.txt";
        ASSERT_EQ(base::RunAndWait({"pdftotext", pdf.string(), txt.string()}), 0);
        EXPECT_NE(ReadFile(txt).find("Footer2026"), std::string::npos) << ReadFile(txt);
        host->Unload();
    }
    // With the mark cleared, unloading the main window has no unsaved change to ask about.
    main->SetIsDirty(false);
    main->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
