// The program ferlan: `ferlan [project.tc]` opens the project, or a new one,
// in a main window; `--screenshot PATH` writes a picture of the first painted
// main window to PATH, prints PATH and ends.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/core/mdlMain.h"
#include "app/reports/ReportWindows.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmMain.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/display/Display.h"

int main(int argc, char** argv) {
    using namespace ferlan;
    const AppMain::Options options = AppMain::TakeOptions(argc, argv);
    display::StartDisplay();
    frmMain::SetLastWindowHandler([] { mdlMain::EndIfNotIde(); });
    InstallAppDialogs();
    InstallReportWindows();
    if (options.ScreenshotPath)
        AppMain::AnswerUnattended();
    int code = 0;
    try {
        AppMain::Main(mdlMain::CommandLineText(argc, argv));
        code = AppMain::RunMessageLoop(options);
    } catch (const base::ErrorInfo& e) {
        std::fprintf(stderr, "ferlan: start-up failed: %s (%d)\n", base::Utf16ToUtf8(e.Description()).c_str(),
                     e.Number());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferlan: start-up failed: %s\n", e.what());
        code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The windows and databases end with the process, as the last window's close ends it.
    std::_Exit(code);
}
