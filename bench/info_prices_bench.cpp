// The information-price browser's search over the sample price database: a
// title search ("钢") in one period and area, from the search button to the
// filled price grid (the history updated, the statement run with its bound
// values, one grid row per price with its four cells) - beside running the
// same bound SELECT alone and reading every value of its rows. With the
// browser shown the search ends in the grid's paint; hidden, it does not.
// Interleaved pair (Pair.h): the ratio is search / SELECT.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Pair.h"
#include "app/core/SqlExtensions.h"
#include "app/core/tests/SqlScripts.h"
#include "app/ui/AppMain.h"
#include "app/ui/frmInfoPrices.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/display/Headless.h"

namespace {

using ferlan::test::DatabaseFromSql;

struct Browser {
    std::filesystem::path folder;
    std::unique_ptr<display::Headless> headless;
    std::shared_ptr<ferlan::frmInfoPrices> window;

    explicit Browser(bool shown) {
        folder = std::filesystem::temp_directory_path() / ("ferlan_info_prices_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        headless = std::make_unique<display::Headless>();
        db::Connection prices = DatabaseFromSql("infoprices.sql");
        ferlan::AddSqlExtensions(prices);
        ferlan::AppMain::SetConnections(DatabaseFromSql("model.sql"), prices);
        ferlan::AppMain::ApplyTheme(1);
        window = std::make_shared<ferlan::frmInfoPrices>();
        window->Show();
        headless->Pump();
        if (!shown) {
            window->Hide();
            headless->Pump();
        }
        // The period "2025年12月" (second, newest first) and the first area, "安徽".
        // chosen by a click on its text.
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        window->xSg0.Geometry().GetNodeTextBoxRect(*window->xSg0.MainNodes(), 2, x1, y1, x2, y2);
        const LPARAM at = MAKELPARAM((x1 + x2) / 2, (y1 + y2) / 2);
        PostMessageW(window->xSg0.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(window->xSg0.hWnd(), WM_LBUTTONUP, 0, at);
        headless->Pump();
        if (!window->xSg0.SelectedNode() || window->xSg.MainNodes()->Count() == 0)
            throw std::runtime_error("the period was not chosen");
    }
    ~Browser() {
        window->Unload();
        headless->Pump();
        window.reset();
        headless.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// state.range(0): 1 with the browser on the screen (the grid repaints after
// each search), 0 with it hidden (the search without the paint).
void BM_SearchPair(benchmark::State& state) {
    Browser b(state.range(0) != 0);
    db::Connection& conn = ferlan::AppMain::InfoPriceConnection();
    const std::u16string sql = u"SELECT DH, Title, Unit, Brand, MinPrice, MaxPrice FROM Prices "
                               u"WHERE Period=? AND (Area=? OR LENGTH(Area)=0) AND Title LIKE '*' || ? || '*' "
                               u"ORDER BY DH";
    std::size_t read = 0;
    int32_t shown = 0;
    benchpair::RunPair(
        state,
        [&] {
            b.window->cboSearch.SetText(u"钢");
            b.window->cboSearch.SearchButtonClick();
            shown = b.window->xSg.MainNodes()->Count();
        },
        [&] {
            for (db::Recordset rs = conn.OpenRecordset(sql, {u"2025年12月", u"安徽", u"钢"}); !rs.Eof(); rs.MoveNext())
                for (int i = 0; i < 6; ++i)
                    read += rs.Item(i).Value().AsText().size();
        });
    state.counters["rows"] = shown;
    state.counters["reference_chars"] = static_cast<double>(read);
    benchmark::DoNotOptimize(read);
}

BENCHMARK(BM_SearchPair)->Arg(1)->Arg(0)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

} // namespace

