// The program as a whole on a real desktop (Xvfb, with and without openbox,
// the SDL backend, real xdotool input): a changed project closed by the
// window manager is asked about first, the program idles without taking the
// processor, and it ends when its display ends.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/MessageService.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frm.h"
#include "app/ui/frmCCName.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmProperty.h"
#include "app/ui/tests/ProgramDesktop.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Text.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"
#include "testing/ModalFormDriver.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFolder.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;

class ProgramDesktop : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        saved_ = AppDialogs();
        AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        handler_ = frmMain::SetLastWindowHandler([this] { ++ends; });
    }
    void TearDown() override {
        for (frmMain* w : frmMain::LoadedWindows()) {
            w->SetIsDirty(false);
            w->Unload();
        }
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        FolderTest::TearDown();
    }
    // The sample project opened as from the command line, with the
    // program's own windows.
    frmMain* Start(testsupport::DesktopSession& desk) {
        const std::u16string path = Project(u"sample.tc");
        SaveSampleProject(path);
        InstallAppDialogs();
        frmMain* w = nullptr;
        StartProgramOn(desk, path, w);
        return w;
    }
    int ends = 0;

private:
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};

// Alt+F4 is the window manager's here: openbox closes the window it has
// focused, as its close button would. The program asks about the changes as
// for every close, and nothing else ends it: 取消 keeps the window and the
// message loop, 否 closes it.
TEST_F(ProgramDesktop, AChangedProjectClosedByTheWindowManagerAsksFirst) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1280, .height = 800, .windowManager = true}))
        GTEST_SKIP() << "No desktop with a window manager: " << desk.Why();
    frmMain* started = Start(desk);
    ASSERT_TRUE(started);
    frmMain& w = *started;
    w.SetIsDirty(true);
    const int before = ends; // the sample's own window ended once
    testsupport::ModalFormDriver forms;
    std::vector<std::u16string> asked;
    // Whether the loop was told to end by the time the question came (the
    // test's pumping drops WM_QUIT, so it is looked for right then).
    std::vector<bool> quitting;
    int16_t answer = MessageResult::Cancel;
    forms.Answer<frm>([&](frm& box) {
        asked.push_back(box.Prompt);
        MSG m;
        quitting.push_back(PeekMessageW(&m, HWND{}, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE);
        box.iReturn = answer;
    });
    const std::string title = base::Utf16ToUtf8(GetWindowTextOf(w.hWnd()));
    ASSERT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == title; }, 10000ms))
        << "openbox focuses the main window";

    ASSERT_TRUE(desk.Xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !asked.empty(); }, 10000ms)) << "the close asks";
    EXPECT_EQ(asked.front(), u"文件内容已修改，是否保存？");
    desk.PumpUntilIdle();
    EXPECT_TRUE(w.Loaded()) << "取消 keeps the window";
    EXPECT_EQ(ends, before);

    answer = MessageResult::Second;
    ASSERT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == title; }, 10000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return ends == before + 1; }, 10000ms)) << "否 closes the project";
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(quitting, (std::vector<bool>{false, false})) << "the close ends no message loop";
}

// The question a close asks, opened from the program's own message loop by
// a real Alt+F4 (the program's bare, openbox's under it), reaches the screen:
// the root window's pixels over the box are the box's own, and they hold its
// text. It is looked at from a timer, which the box's own modal loop runs.
class ProgramCloseQuestion : public ProgramDesktop, public ::testing::WithParamInterface<bool> {};

struct QuestionOnScreen {
    testsupport::DesktopSession* desk = nullptr;
    std::chrono::steady_clock::time_point giveUp;
    bool done = false;
    gdi::Rect where;
    std::unique_ptr<gdi::Bitmap> own, screen;
    // Pixels of the box that the screen shows otherwise, and of the box's
    // own that are not its background (its text and icon).
    int differing = -1, ink = 0;
};
QuestionOnScreen* question = nullptr;

void LookAtTheQuestion(HWND, UINT, UINT_PTR, DWORD) {
    QuestionOnScreen& q = *question;
    if (q.done)
        return;
    HWND box{};
    for (HWND h : user::WindowManager::Instance().TopLevelWindows())
        if (IsWindowVisible(h) && GetWindowTextOf(h) == u"文件修改存盘…")
            box = h;
    if (!box || GetUpdateRect(box, nullptr, FALSE))
        return; // not up yet, or not painted yet
    RECT r{};
    GetWindowRect(box, &r);
    q.where = r;
    HBITMAP backing = user::WindowManager::Instance().BackingBitmap(box);
    const gdi::Bitmap* own = backing ? gdi::BitmapFromHandle(backing) : nullptr;
    q.screen = q.desk->CaptureScreen(false);
    if (!own || !q.screen)
        return;
    q.differing = 0;
    q.ink = 0;
    const gdi::Pixel background = own->Row32(own->Height() / 2)[own->Width() - 3];
    for (int y = 0; y < own->Height(); ++y)
        for (int x = 0; x < own->Width(); ++x) {
            const gdi::Pixel mine = own->Row32(y)[x] & 0xFFFFFF;
            q.differing += (q.screen->Row32(r.top + y)[r.left + x] & 0xFFFFFF) != mine;
            q.ink += mine != (background & 0xFFFFFF);
        }
    // The screen may lag a moment behind the box's first paint.
    if (q.differing == 0 || std::chrono::steady_clock::now() > q.giveUp) {
        q.own = gdi::Bitmap::Create(own->Width(), own->Height(), 32);
        for (int y = 0; q.own && y < own->Height(); ++y)
            std::copy(own->Row32(y), own->Row32(y) + own->Width(), q.own->Row32(y));
        q.done = true;
        PostMessageW(box, WM_CLOSE, 0, 0); // 取消: the window stays
    }
}

TEST_P(ProgramCloseQuestion, TheBoxOpenedByARealAltF4ReachesTheScreenPainted) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1280, .height = 800, .windowManager = GetParam()}))
        GTEST_SKIP() << "No desktop: " << desk.Why();
    frmMain* started = Start(desk);
    ASSERT_TRUE(started);
    frmMain& w = *started;
    const std::string title = base::Utf16ToUtf8(GetWindowTextOf(w.hWnd()));
    ASSERT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == title; }, 10000ms))
        << "the main window has the keyboard";
    w.SetIsDirty(true);
    QuestionOnScreen q;
    q.desk = &desk;
    q.giveUp = std::chrono::steady_clock::now() + 15s;
    question = &q;
    const UINT_PTR timer = SetTimer(HWND{}, 0, 50, LookAtTheQuestion);
    ASSERT_TRUE(desk.Xdotool({"key", "alt+F4"}));
    const bool seen = desk.PumpUntil([&] { return q.done; }, 20000ms);
    KillTimer(HWND{}, timer);
    question = nullptr;
    ASSERT_TRUE(seen) << "the close asks";
    desk.PumpUntilIdle();
    EXPECT_TRUE(w.Loaded()) << "取消 keeps the window";
    const std::string name =
        std::string("appui_close_question_") + (GetParam() ? "openbox" : "bare") + ".png";
    ASSERT_TRUE(q.screen && q.own);
    gdi::WritePng(*q.screen, name, gdi::PngAlpha::Opaque);
    EXPECT_EQ(q.differing, 0) << "pixels of the box the screen does not show, of " << q.where.Width() << "x"
                              << q.where.Height() << " (" << name << ")";
    EXPECT_GT(q.ink, 500) << "the box's text and icon are drawn";
}

INSTANTIATE_TEST_SUITE_P(BareAndOpenbox, ProgramCloseQuestion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Openbox" : "Bare";
                         });

// Under openbox, a dialog opened by a real click on a button of the main
// window's caption bar has the keyboard: the keys typed next are its own, and
// after a real click on 取消 they are the main window's again.
TEST_F(ProgramDesktop, DialogsOpenedFromTheCaptionBarTakeTheKeysUnderAWindowManager) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1280, .height = 800, .windowManager = true}))
        GTEST_SKIP() << "No desktop with a window manager: " << desk.Why();
    frmMain* started = Start(desk);
    ASSERT_TRUE(started);
    frmMain& w = *started;
    const std::string title = base::Utf16ToUtf8(GetWindowTextOf(w.hWnd()));
    auto mainHasTheKeys = [&] {
        return desk.PumpUntil([&] { return desk.FocusedWindowTitle() == title; }, 10000ms);
    };
    ASSERT_TRUE(mainHasTheKeys()) << "openbox focuses the main window";

    // Each dialog: where the keys went (the X focus's title and the text of
    // the control that had the program's focus after "abc" was typed).
    std::string focused;
    std::u16string typedInto;
    auto tryDialog = [&](container::Form& f, quensel::FlatButton& cancel) {
        const std::string caption = base::Utf16ToUtf8(f.Caption());
        desk.PumpUntil([&] { return desk.FocusedWindowTitle() == caption; }, 10000ms);
        focused = desk.FocusedWindowTitle();
        ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "abc"}));
        desk.PumpUntil([&] { return GetWindowTextOf(GetFocus()).find(u"abc") != std::u16string::npos; },
                       5000ms);
        typedInto = IsChild(f.hWnd(), GetFocus()) ? GetWindowTextOf(GetFocus()) : u"";
        RECT r{};
        GetClientRect(cancel.hWnd(), &r);
        const POINT at = testsupport::ScreenPoint(cancel.hWnd(), r.right / 2, r.bottom / 2);
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    };
    testsupport::ModalFormDriver forms;
    forms.Answer<frmProperty>([&](frmProperty& f) { tryDialog(f, f.cmdCancel); },
                              testsupport::ModalFormDriver::Close::Leave);
    forms.Answer<frmCCName>([&](frmCCName& f) { tryDialog(f, f.cmdCancel); },
                            testsupport::ModalFormDriver::Close::Leave);
    const std::vector<std::pair<std::u16string, std::string>> buttons{{u"Property", "属性"},
                                                                      {u"AddUnit", "单元名称"}};
    for (const auto& [key, caption] : buttons) {
        SCOPED_TRACE(caption);
        focused.clear();
        typedInto.clear();
        const POINT at = ButtonCentre(w, key);
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
        ASSERT_TRUE(desk.PumpUntil([&] { return !focused.empty(); }, 10000ms))
            << "the click opens the dialog";
        EXPECT_EQ(focused, caption) << "the dialog has the X focus";
        EXPECT_NE(typedInto.find(u"abc"), std::u16string::npos) << "the typed keys are the dialog's";
        EXPECT_TRUE(mainHasTheKeys()) << "取消 gives the keyboard back";
    }
    EXPECT_TRUE(forms.Unexpected().empty());
}

// Right after the start a real Down key is the grid's: the keyboard is the
// grid's without a first click, with and without a window manager.
class ProgramStartKeys : public ProgramDesktop, public ::testing::WithParamInterface<bool> {};

TEST_P(ProgramStartKeys, ARealDownKeyReachesTheGridRightAfterTheStart) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1280, .height = 800, .windowManager = GetParam()}))
        GTEST_SKIP() << "No desktop: " << desk.Why();
    frmMain* started = Start(desk);
    ASSERT_TRUE(started);
    tavorin::Ramora& grid = started->xSg();
    if (GetParam()) {
        const std::string title = base::Utf16ToUtf8(GetWindowTextOf(started->hWnd()));
        ASSERT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == title; }, 10000ms))
            << "openbox focuses the main window";
    }
    std::vector<int16_t> keys;
    auto probe = grid.Events().KeyDown.Connect([&](int16_t& code, int16_t&) { keys.push_back(code); });
    ASSERT_TRUE(desk.Xdotool({"key", "Down"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !keys.empty(); }, 5000ms)) << "the grid takes Down";
    EXPECT_EQ(keys, std::vector<int16_t>{VK_DOWN});
}

INSTANTIATE_TEST_SUITE_P(BareAndOpenbox, ProgramStartKeys, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Openbox" : "Bare";
                         });

// Runs the message loop as the program does (GetMessage waits in the
// backend) for `span`, and answers the processor time it took meanwhile.
std::chrono::microseconds ProcessorTimeOfLoop(std::chrono::milliseconds span) {
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    static bool over = false;
    over = false;
    const UINT_PTR timer = SetTimer(HWND{}, 0, static_cast<UINT>(span.count()),
                                    [](HWND, UINT, UINT_PTR, DWORD) { over = true; });
    const auto before = cpu();
    MSG m;
    while (!over && GetMessageW(&m, HWND{}, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    const auto after = cpu();
    KillTimer(HWND{}, timer);
    return std::chrono::duration_cast<std::chrono::microseconds>(after - before);
}

// With nothing happening the program takes well under one per cent of a
// core, with the grid alone and with a cell editor's caret blinking: what
// it takes is counted in processor time, so a busy machine does not change
// the measure.
TEST_F(ProgramDesktop, IdleTakesUnderOnePerCentOfACoreWithAndWithoutABlinkingCaret) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1600, .height = 1000}))
        GTEST_SKIP() << "No desktop: " << desk.Why();
    frmMain* started = Start(desk);
    ASSERT_TRUE(started);
    frmMain& w = *started;
    constexpr auto span = 10000ms;
    constexpr auto bound = std::chrono::duration_cast<std::chrono::microseconds>(span) / 100;
    desk.PumpUntilIdle();
    EXPECT_LT(ProcessorTimeOfLoop(span), bound) << "the grid alone";

    tavorin::Ramora& grid = w.xSg();
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    const int32_t price = nodes.GetColIndexByColKey(u"CurrentPrice", 1);
    ASSERT_GT(price, 1);
    ASSERT_GT(nodes.Count(), 1);
    int32_t border = 0;
    grid.EnsureColVisible(nodes, price, true, border);
    desk.PumpUntilIdle();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid.Geometry().GetSubItemRect(nodes, 1, price, x1, y1, x2, y2);
    POINT cell{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(grid.hWnd(), &cell);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(cell.x), std::to_string(cell.y), "click",
                              "--repeat", "2", "--delay", "80", "1"}));
    tavorin::cText& box = grid.cTxt();
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible(); }, 8000ms)) << "the double click opens the editor";
    desk.PumpUntilIdle();
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret)) << "the editor's caret";
    EXPECT_LT(ProcessorTimeOfLoop(span), bound) << "with the caret blinking";
    EXPECT_TRUE(GetCaretPos(&caret));
}

// The program outlives no display: when its X server ends under it, it ends
// too, saying why on its standard error.
TEST(ProgramProcess, EndsWithALineOnStandardErrorWhenItsDisplayEnds) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop: " << desk.Why();
    const std::string program = std::string(FERLAN_PROGRAM_DIR) + "/ferlan";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    const testsupport::TestFolder scratch("ferlan_display_ends");
    const std::string output = (scratch.Path() / "stderr.txt").string();
    testsupport::ScopedEnv backend("FERLAN_DISPLAY", "sdl");
    testsupport::ChildProcess ferlan;
    ASSERT_TRUE(ferlan.Start({program}, false, output));
    // Up and in its message loop: its new project's main window has the
    // keyboard focus of the bare server.
    ASSERT_TRUE(
        desk.PumpUntil([&] { return !desk.FocusedWindowTitle().empty() || !ferlan.Running(); }, 60000ms));
    ASSERT_TRUE(ferlan.Running()) << "the program ended on its own";
    desk.Stop();
    const std::optional<int> status = ferlan.Wait(20000ms);
    ASSERT_TRUE(status) << "the program still runs after its display ended";
    EXPECT_NE(*status, 0);
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("the connection to the display " + std::string(":")), std::string::npos) << said;
}

// The processor time a process took so far, in clock ticks (user and
// system); -1 when it cannot be read.
long TicksOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the name: state, then fields 4 .. 13, then utime and stime.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long utime = -1, stime = -1;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// The program itself on its sample project, left alone: over ten seconds it
// takes under one per cent of a core, counted in the processor ticks it used.
TEST(ProgramProcess, LeftAloneOnItsSampleTakesUnderOnePerCentOfACore) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 1600, .height = 1000}))
        GTEST_SKIP() << "No desktop: " << desk.Why();
    const std::string folder = std::string(FERLAN_PROGRAM_DIR);
    const testsupport::TestFolder scratch("ferlan_idle");
    const std::string project = (scratch.Path() / "sample.tc").string();
    std::filesystem::copy_file(folder + "/samples/sample.tc", project,
                               std::filesystem::copy_options::overwrite_existing);
    testsupport::ScopedEnv backend("FERLAN_DISPLAY", "sdl");
    testsupport::ChildProcess ferlan;
    ASSERT_TRUE(ferlan.Start({folder + "/ferlan", project}, true));
    ASSERT_TRUE(
        desk.PumpUntil([&] { return !desk.FocusedWindowTitle().empty() || !ferlan.Running(); }, 60000ms));
    ASSERT_TRUE(ferlan.Running());
    const long perSecond = sysconf(_SC_CLK_TCK);
    auto ticksOver = [&](std::chrono::milliseconds span) {
        const long before = TicksOf(ferlan.Pid());
        desk.PumpUntil([] { return false; }, span);
        return TicksOf(ferlan.Pid()) - before;
    };
    // Its start-up over: a second in which it took next to nothing.
    bool settled = false;
    for (int i = 0; i < 60 && !settled && ferlan.Running(); ++i)
        settled = ticksOver(1000ms) <= perSecond / 100;
    ASSERT_TRUE(settled) << "the program never came to rest";
    constexpr auto span = 10000ms;
    EXPECT_LE(ticksOver(span), perSecond * 10 / 100) << "ticks of " << perSecond << " a second";
    EXPECT_TRUE(ferlan.Running());
}

} // namespace
} // namespace ferlan::test
