// The start-up of the program on a project of 100,000 price rows in one unit:
// the main window made, loaded (the project file opened into memory, tabs,
// columns and every row filled, the status values) and shown maximised until
// its bars have painted, on the headless screen - beside opening the same
// file alone through the project store. Interleaved pair (Pair.h): the
// ratio is start-up / open.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "Pair.h"
#include "app/core/ProjectStore.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/SqlScripts.h"
#include "app/ui/AppMain.h"
#include "app/ui/frmMain.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "platform/display/Headless.h"

namespace {

constexpr int Rows = 100000;

using ferlan::test::DatabaseFromSql;

struct Setting {
    std::filesystem::path folder;
    std::u16string file;
    std::unique_ptr<display::Headless> headless;

    Setting() {
        folder = std::filesystem::temp_directory_path() / ("ferlan_startup_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        headless = std::make_unique<display::Headless>();
        ferlan::AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        ferlan::AppMain::RegisterLibraries();
        ferlan::AppMain::ApplyTheme(1);
        ferlan::frmMain::SetLastWindowHandler([] {});
        // The project: one unit of 100,000 computed rows.
        ferlan::ProjectStore store(ferlan::AppMain::ModelConnection(), ferlan::mdlMain::DatabaseKey());
        store.CreateNew();
        db::Connection& c = store.DataConn();
        const std::u16string unit = c.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
        c.Execute(u"UPDATE CCMain SET CCPercent=5");
        db::Transaction t(c);
        db::PreparedStatement insert = c.PrepareStatement(
            u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Unit, ProvideMethod, Quantities, "
            u"BudgetPrice, CurrentPrice, Percent, CalcDelta, CtrlDelta, BillDelta) VALUES "
            u"(?, ?, ?, ?, ?, 't', '自购', ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= Rows; ++i) {
            const double q = 1 + i % 97, budget = 100 + i % 13, current = budget * 1.08;
            insert.Execute({unit, u"R" + base::CStr(static_cast<int64_t>(i)), i, 1000000 + i,
                            u"材料" + base::CStr(static_cast<int64_t>(i)), q, budget, current, 8.0,
                            q * (current - budget), q * budget * 0.05, q * (current - budget) - q * budget * 0.05});
        }
        t.Commit();
        file = base::FromPath(folder / "large.tc");
        store.Save(file);
    }
    ~Setting() {
        // The window manager outlives this (it ends with the process).
        (void)headless.release();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_StartupAgainstOpenPair(benchmark::State& state) {
    Setting& s = Shared();
    // Each side is timed up to the point named; closing the window and
    // releasing the store are left out.
    benchpair::RunTimedPair(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            auto window = ferlan::frmMain::OpenInNewWindow(s.file);
            while (!window->Painted())
                s.headless->Pump();
            s.headless->Pump();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (window->xSg().TabsCount() != 1 || window->Session().MainNodes().Count() != Rows)
                state.SkipWithError("the project did not open");
            window->Unload();
            s.headless->Pump();
            return ms;
        },
        [&] {
            ferlan::ProjectStore store(ferlan::AppMain::ModelConnection(), ferlan::mdlMain::DatabaseKey());
            bool upgraded = false;
            return benchpair::MillisecondsOf([&] { store.OpenFile(s.file, upgraded); });
        });
}
BENCHMARK(BM_StartupAgainstOpenPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
