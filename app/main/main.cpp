// The program ferlan: `ferlan [project.tc]` opens the project, or a new one,
// in a main window; `--screenshot PATH` writes a picture of the first painted
// main window to PATH, prints PATH and ends. FERLAN_TRACE_FIRST_FRAME names a
// file the first presented frame is noted in (see AppMain::Options).
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/core/mdlMain.h"
#include "app/reports/ReportWindows.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmMain.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "platform/display/Display.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check at the program's end passes over what fontconfig (its
// configuration) and D-Bus (the desktop's connection set-up) allocate once for
// the life of the process. Their libraries carry no symbols the check can
// name, so the suppressions name the libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    using namespace ferlan;
    const AppMain::Options options = AppMain::TakeOptions(argc, argv);
    const std::u16string commandLine = mdlMain::CommandLineText(argc, argv);
    AppMain::ReadProjectAhead(commandLine);
    display::StartDisplay();
    if (options.FirstFrameTrace)
        AppMain::TraceFirstFrame(*options.FirstFrameTrace);
    frmMain::SetLastWindowHandler([] { mdlMain::EndIfNotIde(); });
    InstallAppDialogs();
    InstallReportWindows();
    if (options.ScreenshotPath)
        AppMain::AnswerUnattended();
    int code = 0;
    try {
        AppMain::Main(commandLine);
        code = AppMain::RunMessageLoop(options);
    } catch (const base::ErrorInfo& e) {
        std::fprintf(stderr, "ferlan: start-up failed: %s (%d)\n", base::Utf16ToUtf8(e.Description()).c_str(),
                     e.Number());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferlan: start-up failed: %s\n", e.what());
        code = 1;
    }
    // The windows and databases end with the process, as the last window's close ends it.
    base::EndProcess(code);
}
