// The report preview on a real desktop (Xvfb with the SDL backend), tried as
// its user would over the sample project: a real click on the main window's
// "报表" button and one on its menu's "打印所有报表" open the preview; real
// clicks on its tool buttons move to the next page, drag the zoom slider, print on the
// "PDF" printer through the print dialog's "提交" and export through the
// export dialog's "提交". Screenshots are left beside the test
// (appreports_preview_desktop_*.png).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app/reports/ReportWindows.h"
#include "app/reports/frmPageRange.h"
#include "app/reports/tests/ReportViewFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmMain.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/cmdbars/Internal.h"
#include "platform/print/Printer.h"
#include "platform/sheet/XlsxApplication.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"
#include "testing/ModalFormDriver.h"
#include "testing/PdfTools.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testsupport::DesktopSession;
using testsupport::ModalFormDriver;

bool ClickAt(DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

POINT Centre(HWND window, const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

POINT ToolCentre(frmReportView& w, int32_t id) {
    for (const auto& c : w.ToolBar().Controls())
        if (c->Id() == id)
            return Centre(w.ToolBar().Window(), cmdbars::detail::ControlRect(w.ToolBar().Window(), *c));
    return {};
}

POINT ButtonCentre(container::Control& button) {
    RECT r;
    GetClientRect(button.hWnd(), &r);
    return Centre(button.hWnd(), r);
}

// The menu under a pad button, once it shows.
HWND OpenMenu() {
    for (HWND h : user::WindowManager::Instance().TopLevelWindows())
        if (GetClassNameOf(h) == cmdbars::detail::kPopupClass && IsWindowVisible(h))
            return h;
    return HWND{};
}

// Watches, from the message loop (the menu's own loop once it runs), for the
// menu to show; then a real click on its first entry, by an xdotool that runs
// without waiting, so that the menu's loop takes the input in. The preview
// then runs its own loops inside the menu's command: the watch ends with the
// click.
struct MenuWatch {
    UINT_PTR timer = 0;
    bool clicked = false;
    testsupport::DesktopSession* desk = nullptr;
    testsupport::ChildProcess xdotool;
};
MenuWatch* menuWatch = nullptr;

void WatchMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = OpenMenu();
    if (!menuWatch || !menu || menuWatch->clicked)
        return;
    KillTimer(HWND{}, menuWatch->timer);
    EXPECT_TRUE(menuWatch->desk->SaveScreenshot("appreports_preview_desktop_menu.png"));
    RECT r;
    GetWindowRect(menu, &r);
    menuWatch->clicked = menuWatch->xdotool.Start({testsupport::FindProgram("xdotool"), "mousemove",
                                                   std::to_string(r.left + 40), std::to_string(r.top + 12),
                                                   "click", "1"},
                                                  true);
}

POINT PadButtonCentre(frmMain& w, std::u16string_view key) {
    tavorin::CommonButtons& b = w.xPad().CommonButtons();
    const int32_t i = b.GetButtonIndexByKey(key);
    POINT p{b.AbsoluteLeftByPixel(i) + b.Width(i) / 30, b.AbsoluteTopByPixel(i) + b.Height(i) / 30};
    ClientToScreen(w.xPad().hWnd(), &p);
    return p;
}

// No CUPS queues: the installed printers are "PDF" alone.
class NoQueues : public print::PrinterSystem {
public:
    std::vector<std::u16string> QueueNames() override { return {}; }
    bool SendPdf(const std::u16string&, const fs::path&, const std::u16string&) override { return false; }
};

class ReportViewDesktop : public ReportViewTest {
protected:
    void SetUp() override {
        ReportViewTest::SetUp();
        gdi::SetFixedMetricFonts(false);
        saved_ = AppDialogs();
        AppMain::SetConnections(model_, DatabaseFromSql("infoprices.sql"));
        handler_ = frmMain::SetLastWindowHandler([] {});
        print::SetPrinterSystem(std::make_unique<NoQueues>());
    }
    void TearDown() override {
        print::SetPrinterSystem(nullptr);
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        ReportViewTest::TearDown();
    }
    // The sample project as the build makes it: its script, every unit
    // recomputed, saved with the program's key.
    std::u16string MakeSample() {
        std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/data/sample/sample.sql", std::ios::binary);
        std::stringstream script;
        script << in.rdbuf();
        auto w = frmMain::CreateNewProject();
        w->DataConn().Execute(base::Utf8ToUtf16(script.str()));
        for (int32_t i = w->xSg().TabsCount(); i >= 1; --i) {
            w->xSg().SetSelectedTabIndex(i);
            w->Session().TabSelect(i);
            w->RefreshCommand();
        }
        const std::u16string path = Project(u"sample.tc");
        w->Store().Save(path);
        w->SetIsDirty(false);
        w->Unload();
        return path;
    }
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};

TEST_F(ReportViewDesktop, TheUserOpensThePreviewFromTheMainWindowPagesZoomsPrintsAndExports) {
    DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the preview test: " << desk.Why();
    const std::u16string project = MakeSample();
    const fs::path pdf = root_ / "preview.pdf";
    print::CurrentPrinter().SetOutputFile(pdf);
    InstallAppDialogs();
    InstallReportWindows();

    AppMain::Main(u"\"" + project + u"\"");
    ASSERT_EQ(frmMain::LoadedWindows().size(), 1u);
    frmMain& main = *frmMain::LoadedWindows().front();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(main.hWnd()) != FALSE && main.Painted(); }, 10000ms));
    desk.PumpUntilIdle();

    bool previewSeen = false, printed = false, exported = false;
    int32_t pagesCount = 0;
    float zoomBefore = 0, zoomAfter = 0;
    int32_t pageAfterNext = -1;
    fs::path workbook;
    ModalFormDriver driver;
    driver.Answer<frmPrint>(
        [&](frmPrint& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }, 8000ms));
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_preview_desktop_print.png"));
            ASSERT_TRUE(ClickAt(desk, ButtonCentre(f.btnOk)));
            ASSERT_TRUE(desk.PumpUntil([&] { return !f.Loaded(); }, 8000ms)) << "提交 closes the dialog";
        },
        ModalFormDriver::Close::Leave);
    driver.Answer<frmExcel>(
        [&](frmExcel& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }, 8000ms));
            desk.PumpUntilIdle();
            ASSERT_TRUE(ClickAt(desk, ButtonCentre(f.btnOk)));
            ASSERT_TRUE(desk.PumpUntil([&] { return !f.Loaded(); }, 8000ms)) << "提交 closes the dialog";
        },
        ModalFormDriver::Close::Leave);
    driver.Answer<frmReportView>(
        [&](frmReportView& w) {
            previewSeen = true;
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(w.ToolBar().Window()) != FALSE; }, 10000ms));
            desk.PumpUntilIdle();
            pagesCount = w.xRpt.Pages().PagesCount();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_preview_desktop_open.png"));
            // The next page.
            ASSERT_TRUE(ClickAt(desk, ToolCentre(w, ReportViewCommand::NextPage)));
            desk.PumpUntil([&] { return w.CurrentPageIndex() == 1; }, 8000ms);
            pageAfterNext = w.CurrentPageIndex();
            // The slider dragged to the right zooms in.
            zoomBefore = w.xRpt.Zoom();
            cmdbars::CommandBarControl& slider = *w.ZoomSlider();
            const RECT r = cmdbars::detail::ControlRect(w.ToolBar().Window(), slider);
            const int32_t x =
                r.left + static_cast<int32_t>((r.right - r.left) * (slider.Pos() - slider.Min()) /
                                              static_cast<double>(slider.Max() - slider.Min()));
            POINT from{x, (r.top + r.bottom) / 2}, to{x + (r.right - r.left) / 4, from.y};
            ClientToScreen(w.ToolBar().Window(), &from);
            ClientToScreen(w.ToolBar().Window(), &to);
            ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1",
                                      "mousemove", std::to_string(from.x + 10), std::to_string(from.y), "mousemove",
                                      std::to_string(to.x), std::to_string(to.y), "mouseup", "1"}));
            desk.PumpUntil([&] { return w.xRpt.Zoom() > zoomBefore + 0.2f; }, 8000ms);
            zoomAfter = w.xRpt.Zoom();
            desk.PumpUntilIdle();
            EXPECT_TRUE(desk.SaveScreenshot("appreports_preview_desktop_zoomed.png"));
            // Print, then export, each through its dialog.
            ASSERT_TRUE(ClickAt(desk, ToolCentre(w, ReportViewCommand::Print)));
            printed = desk.PumpUntil([&] { return fs::exists(pdf); }, 20000ms);
            desk.PumpUntilIdle();
            w.SetSpreadsheetFactory([&] {
                sheet::XlsxOptions options;
                options.OutputFolder = root_ / "xlsx";
                fs::create_directories(options.OutputFolder);
                options.Open = [&](const fs::path& file) { workbook = file; };
                return std::make_unique<sheet::XlsxApplication>(options);
            });
            ASSERT_TRUE(ClickAt(desk, ToolCentre(w, ReportViewCommand::Export)));
            exported = desk.PumpUntil([&] { return !workbook.empty(); }, 20000ms);
            desk.PumpUntilIdle();
            w.Unload();
        },
        ModalFormDriver::Close::Leave);

    // A real click on the pad's "报表" button opens the report menu; once it
    // shows, a real click on its first entry ("打印所有报表").
    MenuWatch watch;
    watch.desk = &desk;
    menuWatch = &watch;
    watch.timer = SetTimer(HWND{}, 0, 50, WatchMenu);
    const POINT print = PadButtonCentre(main, u"Print");
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(print.x), std::to_string(print.y), "click", "1"}));
    const bool closed = desk.PumpUntil([&] { return previewSeen && container::Forms().size() == 1; }, 60000ms);
    KillTimer(HWND{}, watch.timer);
    menuWatch = nullptr;
    ASSERT_TRUE(watch.clicked) << "the click on 报表 shows its menu";
    std::string shown;
    for (const std::u16string& f : driver.Shown())
        shown += base::Utf16ToUtf8(f) + " ";
    std::string open;
    for (const auto& f : container::Forms())
        open += base::Utf16ToUtf8(f->TypeName()) + " ";
    ASSERT_TRUE(closed) << "the preview opened and closed; shown: " << shown << "; open: " << open;
    EXPECT_TRUE(driver.Unexpected().empty());

    EXPECT_GT(pagesCount, 1);
    EXPECT_EQ(pageAfterNext, 1) << "the next-page button";
    EXPECT_GT(zoomAfter, zoomBefore + 0.2f) << "the dragged slider zooms";
    ASSERT_TRUE(printed) << "the PDF was written";
    if (testsupport::HasPdfTools()) {
        const std::string info = testsupport::PdfInfo(pdf, root_ / "info.txt");
        EXPECT_NE(info.find("Pages:           " + std::to_string(pagesCount)), std::string::npos) << info;
        const std::string text = testsupport::PdfText(pdf, root_ / "all.txt");
        EXPECT_NE(text.find("材料价差调整汇总表"), std::string::npos) << text;
    }
    ASSERT_TRUE(exported) << "the workbook was written";
    EXPECT_TRUE(fs::exists(workbook));
    main.SetIsDirty(false);
    main.Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
