// The build's tool that makes the sample project: `ferlan_make_sample
// script.sql out.tc` runs the script on a new project in a main window of
// the headless display, recomputes every unit's rows and totals as the
// "Refresh" command does, and saves the project with the program's key.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ui/AppMain.h"
#include "app/ui/frmMain.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/display/Display.h"

int main(int argc, char** argv) {
    using namespace ferlan;
    if (argc != 3) {
        std::fprintf(stderr, "usage: ferlan_make_sample script.sql out.tc\n");
        return 2;
    }
    int code = 0;
    try {
        display::StartDisplay(display::BackendKind::Headless);
        std::ifstream in(argv[1], std::ios::binary);
        std::stringstream script;
        script << in.rdbuf();
        if (!in)
            throw base::ErrorInfo(base::Err::FileNotFound, u"no script " + base::Utf8ToUtf16(argv[1]));
        AppMain::RegisterLibraries();
        AppMain::ApplyTheme(1);
        auto window = std::make_shared<frmMain>();
        window->Store().CreateNew();
        window->DataConn().Execute(base::Utf8ToUtf16(script.str()));
        window->Show();
        ProjectSession& session = window->Session();
        tavorin::Ramora& grid = window->xSg();
        const int32_t units = grid.TabsCount();
        for (int32_t i = units; i >= 1; --i) {
            grid.SetSelectedTabIndex(i);
            session.TabSelect(i);
            window->RefreshCommand();
        }
        window->Store().Save(base::Utf8ToUtf16(argv[2]));
        window->SetIsDirty(false);
        window->Unload();
    } catch (const base::ErrorInfo& e) {
        std::fprintf(stderr, "ferlan_make_sample: %s\n", base::Utf16ToUtf8(e.Description()).c_str());
        code = 1;
    }
    std::fflush(stderr);
    std::_Exit(code);
}
