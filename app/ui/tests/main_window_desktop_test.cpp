// The program on a real desktop (Xvfb with the SDL backend), tried as its
// user would: the start-up (splash and all) opens the sample project in a
// maximised main window; a real double click opens a current price's editor,
// real keys replace it and Enter commits; real arrow keys bring the active cell to a current
// price, real typed digits and Enter change it, the row and the totals are
// recomputed; a real click on the save button writes the file, which
// ProjectStore reads back with the new values. Screenshots before and
// after the change and of the open editor are left beside the test (appui_main_window_desktop_*.png).
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmMain.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Files.h"
#include "platform/cmdbars/Internal.h"
#include "platform/gdi/Bitmap.h"
#include "platform/user/WindowManager.h"
#include "app/ui/tests/ProgramDesktop.h"
#include "testing/Desktop.h"
#include "testing/InputScript.h"
#include "testing/ModalFormDriver.h"
#include "testing/ScopedEnv.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;


class MainWindowDesktop : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // The logos and the wallpaper as the build drew them, so that the
        // screenshots show the program as its users see it.
        const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
        std::filesystem::create_directories(styles);
        for (const char* name : {"cclogo_0.png", "cclogo_1.png", "wallpaper.png"})
            std::filesystem::copy_file(std::filesystem::path(FERLAN_PROGRAM_DIR) / "ccdata/Styles" / name,
                                       styles / name);
        saved_ = AppDialogs();
        AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        handler_ = frmMain::SetLastWindowHandler([this] { ++ends; });
    }
    void TearDown() override {
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        FolderTest::TearDown();
    }
    // The sample project as the build makes it: the script, every unit
    // recomputed, saved with the program's key.
    std::u16string MakeSample() {
        auto w = frmMain::CreateNewProject();
        w->DataConn().Execute(SampleProjectScript());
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
    int ends = 0;

private:
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};


double Scalar(db::Connection& c, const std::u16string& sql) {
    return c.ExecuteScalar(sql).AsDouble();
}

TEST_F(MainWindowDesktop, TheUserEditsACurrentPriceWithRealKeysAndSavesWithARealClick) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the main window test: " << desk.Why();
    const std::u16string path = MakeSample();
    // The program's own windows: the splash, the icons, the number dialog.
    InstallAppDialogs();

    // The start-up with the project on the command line.
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;
    EXPECT_EQ(SplashWindow(), nullptr) << "the first main window's load closes the splash";
    EXPECT_TRUE(w.Maximized());
    EXPECT_EQ(w.FileName(), path);
    tavorin::CommonButtons& b = w.xPad().CommonButtons();
    const std::u16string totalBefore = b.Caption(b.GetButtonIndexByKey(u"Value"));
    EXPECT_EQ(totalBefore, u"调差总价：115713.4元");
    ASSERT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_before.png"));
    std::unique_ptr<gdi::Bitmap> before = desk.CaptureScreen();

    tavorin::Ramora& grid = w.xSg();
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    const int32_t price = nodes.GetColIndexByColKey(u"CurrentPrice", 1);
    ASSERT_GT(price, 1);
    const auto activeRow = [&] { return grid.SelectedNode() ? grid.SelectedNode()->Index() : 0; };
    tavorin::cText& box = grid.cTxt();

    // A real double click on the second row's current price opens its editor
    // with the caret where the pointer is (nothing selected); real keys
    // replace the number and Enter commits it through the session.
    int32_t second = 0;
    for (int32_t i = 1; i <= nodes.Count() && second == 0; ++i)
        if (nodes.Node_Key(i) == u"S1-02")
            second = i;
    ASSERT_GT(second, 0);
    int32_t border = 0;
    grid.EnsureColVisible(nodes, price, true, border);
    desk.PumpUntilIdle();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid.Geometry().GetSubItemRect(nodes, second, price, x1, y1, x2, y2);
    POINT priceCell{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(grid.hWnd(), &priceCell);
    const std::u16string oldPrice = nodes.SubItem_Text(second, price);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(priceCell.x), std::to_string(priceCell.y), "click",
                              "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible(); }, 8000ms)) << "the double click opens the editor";
    desk.PumpUntilIdle();
    EXPECT_EQ(box.Text(), oldPrice);
    EXPECT_EQ(box.SelLength(), 0) << "a caret at the pointer, no selection";
    EXPECT_EQ(grid.EdittingColIndex(), price);
    ASSERT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_dblclick.png"));
    std::vector<std::string> erase{"key", "End"};
    for (std::size_t i = 0; i < oldPrice.size(); ++i)
        erase.push_back("BackSpace");
    ASSERT_TRUE(desk.Xdotool(erase));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "480"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Text() == u"480"; }, 8000ms)) << "the typed digits";
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return nodes.SubItem_Text(second, price) == u"480" && w.IsDirty(); }, 8000ms))
        << "Enter commits the double-clicked cell";
    ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !box.Visible(); }, 8000ms));
    desk.PumpUntilIdle();

    // Then a real click selects the first row's first cell; real keys: the
    // arrows bring the active cell to the second row's current price, the
    // typed digits open its editor, Enter commits.
    grid.Geometry().GetSubItemRect(nodes, 1, 1, x1, y1, x2, y2);
    POINT cell{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(grid.hWnd(), &cell);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(cell.x), std::to_string(cell.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return activeRow() != 0 && grid.ActiveColIndex() == 1; }, 8000ms))
        << "the click selects the cell";
    desk.PumpUntilIdle();
    ASSERT_EQ(nodes.Node_Key(activeRow()), u"S1-01");
    ASSERT_TRUE(desk.Xdotool({"key", "Down"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return activeRow() != 0 && nodes.Node_Key(activeRow()) == u"S1-02"; }, 8000ms))
        << "Down moves to the next row";
    for (int guard = 0; grid.ActiveColIndex() != price; ++guard) {
        ASSERT_LT(guard, 40) << "the arrows never reached the current price";
        const int32_t was = grid.ActiveColIndex();
        ASSERT_TRUE(desk.Xdotool({"key", was < price ? "Right" : "Left"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return grid.ActiveColIndex() != was; }, 8000ms)) << "the active cell moves";
    }
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "500"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible() && box.Text() == u"500"; }, 8000ms))
        << "the typed digits open the editor";
    const int32_t edited = activeRow();
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return nodes.SubItem_Text(edited, price) == u"500" && w.IsDirty(); }, 8000ms))
        << "Enter commits";
    // Enter went on to the next row's editor; Escape leaves it unchanged.
    ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !box.Visible(); }, 8000ms)) << "Escape closes the editor";
    desk.PumpUntilIdle();
    const std::u16string totalAfter = b.Caption(b.GetButtonIndexByKey(u"Value"));
    EXPECT_NE(totalAfter, totalBefore);

    // A real click on the save button.
    const POINT save = ButtonCentre(w, u"Save");
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(save.x), std::to_string(save.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !w.IsDirty(); }, 8000ms)) << "the save clears IsDirty";
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_after.png"));
    std::unique_ptr<gdi::Bitmap> after = desk.CaptureScreen();

    // The status bar's picture changed where the totals stand.
    ASSERT_TRUE(before && after);
    const int32_t value = b.GetButtonIndexByKey(u"Value");
    POINT at{b.AbsoluteLeftByPixel(value), b.AbsoluteTopByPixel(value)};
    ClientToScreen(w.xPad().hWnd(), &at);
    int differing = 0;
    for (int y = at.y; y < at.y + b.Height(value) / 15; ++y)
        for (int x = at.x; x < at.x + b.Width(value) / 15; ++x)
            differing += before->Row32(y)[x] != after->Row32(y)[x];
    EXPECT_GT(differing, 20) << "the totals text is drawn anew";

    // The saved file, read back. Row S1-02: 1860 t at a budget of 445, at
    // 459.965 within the band of 5 and billed nothing, now 500 (+12.36%):
    // beyond the band the bill is the whole difference less 5% of the budget.
    ProjectStore reopened(AppMain::ModelConnection(), mdlMain::DatabaseKey());
    bool upgraded = false;
    reopened.OpenFile(path, upgraded);
    db::Connection& c = reopened.DataConn();
    EXPECT_EQ(Scalar(c, u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='S1-02'"), 500);
    EXPECT_DOUBLE_EQ(Scalar(c, u"SELECT CalcDelta FROM CCPrices WHERE RecordKey='S1-02'"), 102300);
    EXPECT_DOUBLE_EQ(Scalar(c, u"SELECT CtrlDelta FROM CCPrices WHERE RecordKey='S1-02'"), 41385);
    EXPECT_DOUBLE_EQ(Scalar(c, u"SELECT BillDelta FROM CCPrices WHERE RecordKey='S1-02'"), 60915);
    const double billed = Scalar(c, u"SELECT BillTotal0 + BillTotal1 FROM CCMain WHERE SortedNo=1");
    EXPECT_EQ(totalAfter, u"调差总价：" + base::CStr(billed) + u"元");
    EXPECT_DOUBLE_EQ(billed, 115713.4 + 60915);

    // The restore button, then a drag by the caption bar: the window moves
    // and its restore place follows.
    const POINT restore = ButtonCentre(w, u"SystemRestore");
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(restore.x), std::to_string(restore.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !w.Maximized(); }, 8000ms));
    desk.PumpUntilIdle();
    const double left = w.Left(), top = w.Top();
    POINT grip{600, 30};
    ClientToScreen(w.xPad().hWnd(), &grip);
    const std::string gx = std::to_string(grip.x), gy = std::to_string(grip.y);
    ASSERT_TRUE(desk.Xdotool({"mousemove", gx, gy, "mousedown", "1", "sleep", "0.2", "mousemove",
                              std::to_string(grip.x + 30), std::to_string(grip.y + 15), "sleep", "0.2",
                              "mousemove", std::to_string(grip.x + 60), std::to_string(grip.y + 30), "sleep",
                              "0.2", "mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return w.Left() > left; }, 8000ms)) << "the drag moves the window";
    desk.PumpUntilIdle();
    EXPECT_GT(w.Top(), top);
    EXPECT_EQ(w.RestoreRect().Left, std::lround(w.Left()));
    EXPECT_EQ(w.RestoreRect().Top, std::lround(w.Top()));
    EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_restored.png"));

    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
    EXPECT_EQ(ends, 2); // the sample's own window and this one
}

// The pointer rests over the screen's middle while the program starts, as a
// user's does, and moves a little once the window shows: the grid's first
// redraws come from the pointer, before the paint of the maximised window,
// and still the five rows of the sample show with no vertical scroll bar
// (the horizontal one follows the columns against the screen's width). A screenshot is left beside the test
// (appui_main_window_desktop_no_bars.png).
TEST_F(MainWindowDesktop, ThePointerOverTheGridAtStartLeavesNoVerticalBarOverRowsThatFit) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the main window test: " << desk.Why();
    const std::u16string path = MakeSample();
    InstallAppDialogs();
    ASSERT_TRUE(desk.Xdotool({"mousemove", "400", "400"}));
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;
    ASSERT_TRUE(w.Maximized());
    ASSERT_TRUE(desk.Xdotool({"mousemove", "420", "410"}));
    desk.PumpUntilIdle();
    tavorin::Ramora& grid = w.xSg();
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    EXPECT_FALSE(nodes.ScrollVisibleY());
    EXPECT_FALSE(grid.MainVertScrollBarVisible());
    EXPECT_FALSE(IsWindowVisible(grid.MainScrollBars()->hWnd(tavorin::efsVertical)));
    EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_no_bars.png"));
    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
}

// The menu under a pad button, as a user opens it: a real click on the
// button, and once the menu shows, a real click on its first entry.
HWND OpenMenu() {
    for (HWND h : user::WindowManager::Instance().TopLevelWindows())
        if (GetClassNameOf(h) == cmdbars::detail::kPopupClass && IsWindowVisible(h))
            return h;
    return HWND{};
}

TEST_F(MainWindowDesktop, ARealClickOnTheHelpMenusFirstEntryOpensTheAboutBox) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the main window test: " << desk.Why();
    const std::u16string path = MakeSample();
    InstallAppDialogs();
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;

    bool aboutSeen = false, aboutAnswered = false;
    testsupport::ModalFormDriver driver;
    driver.Answer<frmAbout>([&](frmAbout& f) {
        aboutSeen = true;
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }, 8000ms));
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_about.png"));
        aboutAnswered = true;
    });
    // xdotool started without waiting: the menu's own loop takes the input in.
    std::vector<std::unique_ptr<testsupport::ChildProcess>> later;
    auto xdotoolLater = [&](std::vector<std::string> args) {
        args.insert(args.begin(), testsupport::FindProgram("xdotool"));
        later.push_back(std::make_unique<testsupport::ChildProcess>());
        return later.back()->Start(args, true);
    };
    const POINT help = ButtonCentre(w, u"Help");
    bool menuSeen = false;
    testsupport::InputScript script;
    script.ThenWhen([&] { return OpenMenu() != HWND{}; },
                    [&] {
                        menuSeen = true;
                        EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_help_menu.png"));
                        RECT r;
                        GetWindowRect(OpenMenu(), &r);
                        EXPECT_TRUE(xdotoolLater({"mousemove", std::to_string(r.left + 40),
                                                  std::to_string(r.top + 12), "click", "1"}));
                    });
    // The about box's own loop runs inside the menu's command: the script
    // ends with it.
    script.ThenWhen([&] { return aboutAnswered; }, [] {});
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(help.x), std::to_string(help.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return aboutSeen && !OpenMenu(); }, 20000ms));
    EXPECT_TRUE(menuSeen) << "the click on 帮助 shows its menu";
    EXPECT_TRUE(aboutSeen) << "the click on 关于本系统 opens the about box";
    EXPECT_TRUE(driver.Unexpected().empty());
    desk.PumpUntilIdle();
    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
}

TEST_F(MainWindowDesktop, ARealRightClickOnARowOpensTheRowMenuAndARealClickOnAnEntryRunsIt) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the main window test: " << desk.Why();
    const std::u16string path = MakeSample();
    InstallAppDialogs();
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;
    tavorin::Ramora& grid = w.xSg();
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    const int32_t rows = nodes.Count();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid.Geometry().GetSubItemRect(nodes, 1, 2, x1, y1, x2, y2);
    POINT cell{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(grid.hWnd(), &cell);
    const std::string cx = std::to_string(cell.x), cy = std::to_string(cell.y);
    ASSERT_TRUE(desk.Xdotool({"mousemove", cx, cy, "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.SelectedNode() != nullptr; }, 8000ms)) << "the click selects the row";
    desk.PumpUntilIdle();

    std::vector<std::unique_ptr<testsupport::ChildProcess>> later;
    bool menuSeen = false;
    testsupport::InputScript script;
    script.ThenWhen([&] { return OpenMenu() != HWND{}; },
                    [&] {
                        menuSeen = true;
                        EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_row_menu.png"));
                        // Eight rows (复制, 粘贴, 插入行, 删除行, 行上移, 行下移 and two
                        // submenus) and three separators of 7 pixels inside a 2-pixel
                        // border; 插入行 is the third row, after the first separator.
                        RECT r;
                        GetWindowRect(OpenMenu(), &r);
                        const int32_t row = (r.Height() - 4 - 3 * 7) / 8;
                        later.push_back(std::make_unique<testsupport::ChildProcess>());
                        EXPECT_TRUE(later.back()->Start({testsupport::FindProgram("xdotool"), "mousemove",
                                                         std::to_string(r.left + 40),
                                                         std::to_string(r.top + 2 + 2 * row + 7 + row / 2),
                                                         "click", "1"},
                                                        true));
                    });
    ASSERT_TRUE(desk.Xdotool({"mousemove", cx, cy, "click", "3"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return nodes.Count() == rows + 1 && !OpenMenu(); }, 20000ms))
        << "插入行 adds a row";
    EXPECT_TRUE(menuSeen) << "the right click shows the row menu";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appui_main_window_desktop_row_inserted.png"));
    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
}

// The program itself, started as from the desktop on the sample project,
// used with real keys and closed with Alt+F4: at its end the leak check runs
// (the sanitizer build), reports the one-time set-up it was told to pass over
// and finds nothing else; the program ends with status 0.
TEST_F(MainWindowDesktop, TheProgramUsedAndClosedEndsWithItsLeakCheckClean) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check is part of the sanitizer build";
#endif
    const std::u16string path = MakeSample();
    testsupport::ScopedEnv display("FERLAN_DISPLAY", "sdl");
    testsupport::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0");
    testsupport::ScopedEnv lsan("LSAN_OPTIONS", "print_suppressions=1");
    for (bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "under openbox" : "bare");
        testsupport::DesktopSession desk;
        if (!desk.Start({1280, 900, manager}))
            GTEST_SKIP() << "No desktop for the program test: " << desk.Why();
        const std::filesystem::path errors = root_ / "stderr.txt";
        testsupport::ChildProcess program;
        ASSERT_TRUE(program.Start({"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", FERLAN_PROGRAM_DIR "/ferlan",
                                   base::Utf16ToUtf8(path), errors.string()},
                                  false));
        // Its main window, given the keyboard; arrows move the active cell and
        // Alt+F4 closes the unchanged project.
        // xdotool's search fails outright when a window it walks goes meanwhile
        // (the splash closing as the main window comes): asked again, within the bound.
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        bool focused = false;
        while (!focused && std::chrono::steady_clock::now() < giveUp)
            focused = desk.Xdotool(
                {"search", "--sync", "--onlyvisible", "--name", "^Ferlan ", "windowfocus", "--sync"}, 15000ms);
        ASSERT_TRUE(focused);
        ASSERT_TRUE(desk.Xdotool({"key", "--delay", "100", "Down", "Down", "Right", "Right", "Up"}));
        ASSERT_TRUE(desk.Xdotool({"search", "--onlyvisible", "--name", "^Ferlan ", "windowfocus", "--sync", "key",
                                  "alt+F4"}));
        const std::optional<int> status = program.Wait(60000ms);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        std::ifstream in(errors);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(*status, 0) << report;
        EXPECT_EQ(report.find("LeakSanitizer"), std::string::npos) << report;
        EXPECT_NE(report.find("Suppressions used:"), std::string::npos) << "the leak check ran: " << report;
    }
}

} // namespace
} // namespace ferlan::test
