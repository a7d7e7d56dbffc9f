/*
 * Takes the program from its command line to a first main window and then keeps its messages
 * flowing. TakeOptions strips the program's own switches from the arguments, ReadProjectAhead may
 * warm up the project file and the grid's memory, Main builds the window, and RunMessageLoop
 * dispatches messages until the process should end. The two database connections live in
 * function-local slots that the accessors fill on demand and SetConnections can fill beforehand.
 * TakeOptions also fixes the start time that TraceFirstFrame measures from, so it belongs at the
 * very beginning of the process.
 */
#include "app/ui/AppMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "app/core/ProjectStore.h"
#include "app/core/mdlMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frm.h"
#include "app/ui/frmMain.h"
#include "flatctls/Quensel.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "gridlib/Tavorin.h"
#include "gridlib/nodes/Slabs.h"
#include "gridlib/services/clsThemeColor.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/cmdbars/Skin.h"
#include "platform/container/Form.h"
#include "platform/container/Screen.h"
#include "platform/controls/UiService.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/WindowManager.h"

namespace ferlan::AppMain {

namespace {

// An empty slot means "not opened yet". Being a function-local static, it is built at the first
// call and so does not depend on the initialization order of other source files.
std::optional<db::Connection>& Model() {
    static std::optional<db::Connection> model;
    return model;
}

std::optional<db::Connection>& InfoPrices() {
    static std::optional<db::Connection> prices;
    return prices;
}

class UnattendedUi : public controls::UiService {
public:
    int MessageBox(const controls::MessageBoxRequest& request) override {
        std::fprintf(stderr, "ferlan: message box \"%s\": %s\n", base::Utf16ToUtf8(request.caption).c_str(),
                     base::Utf16ToUtf8(request.text).c_str());
        // The answer is worked out from the request's type alone, so the calling code goes on as
        // if the default button had been pressed.
        return controls::MessageBoxDefault(request.type);
    }
    void Beep(UINT) override {}
    std::optional<controls::MenuChoice> PopupMenu(const controls::PopupMenuRequest&) override {
        return std::nullopt;
    }
    controls::FileDialogResult FileDialog(const controls::FileDialogRequest&) override { return {}; }
};

// The forms shown modally in a run that nobody watches: the program's own
// message box is written out and closed as its close command closes it (2,
// the answer that changes nothing); any other form is closed unanswered.
void AnswerModalForm(container::Form& form) {
    // The cast tells the program's own message box, whose title and prompt are worth logging, from
    // other forms, of which just the caption is written.
    if (const frm* box = dynamic_cast<const frm*>(&form)) {
        std::fprintf(stderr, "ferlan: message box \"%s\": %s\n", base::Utf16ToUtf8(box->Title).c_str(),
                     base::Utf16ToUtf8(box->Prompt).c_str());
    } else {
        std::fprintf(stderr, "ferlan: window \"%s\" closed unanswered\n",
                     base::Utf16ToUtf8(form.Caption()).c_str());
    }
    // A form that refuses to unload is hidden, so that its modal loop still ends.
    if (form.Loaded() && !form.Unload())
        form.Hide();
}

} // namespace

// Two routes need covering: boxes, menus and file dialogs go through the UI service, while forms
// shown modally reach the hook. With one of them left out, a run without a user could wait
// forever.
void AnswerUnattended() {
    controls::SetUiService(std::make_shared<UnattendedUi>());
    container::SetModalFormHook(AnswerModalForm);
}

db::Connection& ModelConnection() {
    // The shipped file is opened when the slot is empty, so connections given through
    // SetConnections beforehand are used instead of it.
    if (!Model())
        Model() = mdlMain::OpenModelConnection();
    return *Model();
}

db::Connection& InfoPriceConnection() {
    if (!InfoPrices())
        InfoPrices() = mdlMain::OpenInfoPriceConnection();
    return *InfoPrices();
}

void SetConnections(db::Connection model, db::Connection infoPrices) {
    Model() = std::move(model);
    InfoPrices() = std::move(infoPrices);
}

void RegisterLibraries() {
    tavorin::Library().DllRegisterServer();
    quensel::Library().DllRegisterServer();
}

void ApplyTheme(int32_t style) {
    // Has to come first: the values read from Theme() below are those of the style made current
    // here.
    mdlMain::ApplyTheme(style);
    const mdlMain::ThemeValues& v = mdlMain::Theme();
    cmdbars::SetSkinTheme(v.LibraryThemeName);
    quensel::clsThemeColor::SetQuenselThemeColor(v.LibraryThemeName);
    tavorin::clsThemeColor grid;
    grid.SetTavorinThemeColor(v.LibraryThemeName);
    grid.SetTavorinGridColor(v.GridColor);
    grid.SetTavorinMultiSelectedBackColor(v.MultiSelectedBackColor);
    grid.SetTavorinDontDrawFixedColBackColor(true);
    grid.SetTavorinDontDrawHeaderBackColor(true);
    grid.SetTavorinThinFocusRectLine(v.ThinFocusRectLine);
    grid.SetTavorinOffice2016Style(false);
    grid.SetTavorinFlatMode(true);
    grid.SetTavorinHighLightMode(true);
    grid.SetTavorinNoVertGridLines(true);
    grid.SetTavorinRowHeight(330);
}

namespace {

// The clock is read once, when the first call initializes the static; later calls return that same
// moment.
std::chrono::steady_clock::time_point& MainStart() {
    static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

} // namespace

Options TakeOptions(int& argc, char** argv) {
    MainStart();
    Options options;
    if (const char* trace = std::getenv("FERLAN_TRACE_FIRST_FRAME"); trace && *trace)
        options.FirstFrameTrace = trace;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        // The switch counts when a path follows it; as the last argument it stays in the command
        // line. With several, the last path wins.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.ScreenshotPath = argv[++i];
            continue;
        }
        // Kept arguments move down over removed ones; out never passes i, so no unread entry is
        // overwritten. For example, {prog, --screenshot, a.png, p.tc} becomes {prog, p.tc} with
        // argc 2 and a null pointer at argv[2].
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return options;
}

void TraceFirstFrame(const std::string& path) {
    // The frame counts once the main window's bars have painted (as the
    // screenshot waits for) and the backend was given its pixels.
    user::WindowManager::Instance().SetPresentListener([path, done = false](HWND topLevel) mutable {
        if (done)
            return;
        const std::vector<frmMain*> windows = frmMain::LoadedWindows();
        if (windows.empty() || windows.front()->hWnd() != topLevel || !windows.front()->Painted())
            return;
        done = true;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - MainStart()).count();
        // Append mode keeps the lines of earlier runs. If the file cannot be opened the
        // measurement is dropped, as done is already set.
        if (std::FILE* f = std::fopen(path.c_str(), "a")) {
            std::fprintf(f, "first frame %.1f\n", ms);
            std::fclose(f);
        }
    });
}

// The grid's rows of a large project are written into fresh pages, which
// the system hands out and zeroes as they are first touched: a worker asks
// for them while the file is read (the rows take three to four times the
// file's bytes), so that the fill on the window's thread finds them ready.
void PrepareGridMemory(const std::u16string& path) {
    struct Preparing {
        std::thread worker;
        ~Preparing() {
            if (worker.joinable())
                worker.join();
        }
    };
    // Static, so that the worker may outlive this call; its destructor joins at process exit,
    // because destroying a joinable std::thread would terminate the program.
    static Preparing preparing;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(base::ToPath(path), ec);
    // Without a readable size there is nothing to prepare for, and a worker already started is not
    // replaced.
    if (ec || preparing.worker.joinable())
        return;
    // The size is capped at a quarter of the range before it is tripled, so the product cannot
    // overflow: a 10 MB file asks for 30 MB.
    const std::size_t bytes = static_cast<std::size_t>(std::min<std::uintmax_t>(size, SIZE_MAX / 4) * 3);
    try {
        preparing.worker = std::thread([bytes] { tavorin::PrepareNodeMemory(bytes); });
    } catch (const std::system_error&) {
        // no worker to be had: the fill takes its pages itself
    }
}

void ReadProjectAhead(const std::u16string& commandLine) {
    // Main parses its command line with the same function, so given the same text both settle on
    // the same path.
    const std::u16string path = mdlMain::CommandLinePath(commandLine);
    if (path.empty())
        return;
    ProjectStore::ReadAhead(path, mdlMain::DatabaseKey());
    PrepareGridMemory(path);
}

void Main(const std::u16string& commandLine) {
    container::Screen.SetMousePointer(container::vbHourglass);
    RegisterLibraries();
    ApplyTheme(mdlMain::ReadThemeStyle());
    if (AppDialogs().ShowSplash) {
        AppDialogs().ShowSplash();
        // Lets the splash handle its waiting messages before the databases are opened on this same
        // thread.
        container::DoEvents();
    }
    // The returned references are dropped on purpose: the calls open both databases now, and later
    // callers get the kept connections.
    ModelConnection();
    InfoPriceConnection();
    const std::u16string path = mdlMain::CommandLinePath(commandLine);
    if (!path.empty())
        frmMain::OpenInNewWindow(path);
    else
        frmMain::CreateNewProject();
}

int RunMessageLoop(const Options& options) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    constexpr UINT_PTR WakeTimer = 0x6010;
    HWND timerWindow{};
    MSG msg{};
    for (;;) {
        if (!options.ScreenshotPath) {
            // GetMessageW returns zero for WM_QUIT, whose wParam is the exit code given to
            // PostQuitMessage.
            if (!GetMessageW(&msg, HWND{}, 0, 0))
                return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        // Screenshot mode: everything waiting is handled, then the first
        // main window is looked at.
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            // PeekMessageW hands out WM_QUIT like any other message, so it has to be recognized
            // here or the loop would run on.
            if (msg.message == WM_QUIT)
                return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const std::vector<frmMain*> windows = frmMain::LoadedWindows();
        frmMain* first = windows.empty() ? nullptr : windows.front();
        if (first && !timerWindow) {
            // Set once, on the first main window found. Its ticks every 100 ms end the WaitMessage
            // below, so that the painted state and the time limit are looked at again even when no
            // other message arrives.
            timerWindow = first->hWnd();
            SetTimer(timerWindow, WakeTimer, 100, nullptr);
        }
        // Tested ahead of the time limit, so a window that is ready on the last pass still gets
        // its picture. A missing bitmap and a failed write both end with exit code 1.
        if (first && first->Painted() && IsWindowVisible(first->hWnd())) {
            HBITMAP picture = user::WindowManager::Instance().BackingBitmap(first->hWnd());
            if (picture && gdi::WritePng(picture, *options.ScreenshotPath, gdi::PngAlpha::Opaque)) {
                std::printf("%s\n", options.ScreenshotPath->c_str());
                return 0;
            }
            std::fprintf(stderr, "ferlan: the screenshot could not be written to %s\n",
                         options.ScreenshotPath->c_str());
            return 1;
        }
        if (Clock::now() - start > std::chrono::seconds(60)) {
            std::fprintf(stderr, "ferlan: no main window was painted within 60 seconds\n");
            return 1;
        }
        WaitMessage();
    }
}

} // namespace ferlan::AppMain
