// The region editor: a keystroke typed into an open cell editor of the
// edited region, pumped until the editor page has repainted, on a region of
// 60 columns x 40 rows beside one of 5 x 5, columns of 250 twips in both
// (target: within 1.2 times). Both editors are real region-editor windows
// over one project, shown headless.
// The pair runs interleaved and reports the median of each side and their
// ratio (project / reference).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "Pair.h"
#include "ReportBenchSupport.h"
#include "app/core/MessageService.h"
#include "app/core/ProjectStore.h"
#include "app/core/mdlMain.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/frmFooter.h"
#include "gridlib/Tavorin.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/TextBox.h"
#include "platform/db/Factory.h"
#include "platform/display/Headless.h"

namespace {

using namespace tavorin;

struct Editor {
    std::unique_ptr<ferlan::frmFooter> window;

    Editor(db::Connection& model, db::Connection& data, ferlan::MessageService& messages, int32_t rows,
           int32_t cols) {
        window = std::make_unique<ferlan::frmFooter>(model, messages);
        window->DataConn = data;
        window->ReportID = 2;
        window->IsFooter = true;
        window->Show();
        RPTPages& doc = window->xRpt.Pages();
        doc.SetRowsCount(0, RegionFooter, rows);
        doc.SetColsCount(0, RegionFooter, cols);
        for (int32_t c = 0; c < cols; ++c)
            doc.SetColWidth(0, RegionFooter, c, 250.0f);
        for (int32_t r = 0; r < rows; ++r) {
            doc.SetRowHeight(0, RegionFooter, r, 120);
            for (int32_t c = 0; c < cols; ++c)
                doc.SetText(0, RegionFooter, r, c, u"签" + base::U16(std::to_string(r * cols + c)));
        }
        UltoReport& x = window->xRpt;
        x.MakePageHorzCenterAlign(0);
        x.MakePageVertCenterAlign(0);
        x.Refresh();
        x.SetActiveFromRow(1);
        x.SetActiveToRow(1);
        x.SetActiveFromCol(1);
        x.SetActiveToCol(1);
        x.SetActiveCorners(1, 1, 1, 1);
        x.BeginCellEdit(0, RegionFooter, 1, 1, u"a", true);
    }
};

void BM_FooterKeystrokePair(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("footer_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "app");
    base::SetAppPath(folder / "app");
    ferlan::mdlReport::WriteReportTemplates(folder / "app" / "ccdata" / "Report");
    display::Headless headless;
    tavorin::Library().DllRegisterServer();
    ferlan::mdlMain::ApplyTheme(1);
    benchsupport::QuietMessages messages(ferlan::MessageResult::Second);
    {
        db::Connection model = benchsupport::Model();
        ferlan::ProjectStore store(model, u"");
        store.CreateNew();
        Editor large(model, store.DataConn(), messages, 40, 60);
        Editor small(model, store.DataConn(), messages, 5, 5);
        headless.Pump();
        auto keystroke = [&](Editor& e) {
            SetFocus(e.window->xRpt.cTxt()->EditWindow());
            headless.PressKey('B');
            headless.Pump();
        };
        benchpair::RunPair(state, [&] { keystroke(large); }, [&] { keystroke(small); });
        large.window->xRpt.NotifyEdittingDone(true);
        small.window->xRpt.NotifyEdittingDone(true);
        large.window->Unload();
        small.window->Unload();
        headless.Pump();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_FooterKeystrokePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
