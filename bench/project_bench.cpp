// A project with one unit of 100,000 price rows:
// - opening (file -> memory) and saving (memory -> file) through the project
//   store, beside the engine's raw sqlcipher_export of the same database;
// - recomputing every row of the unit through the record set, beside one SQL
//   UPDATE computing the same columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/core/PriceCalc.h"
#include "app/core/ProjectStore.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"

namespace {

constexpr int Rows = 100000;
constexpr const char16_t* Key = u"qaph5827";
constexpr double Band = 5;

struct Fixture {
    std::filesystem::path folder;
    db::Connection model;
    std::unique_ptr<ferlan::ProjectStore> store;
    std::u16string unit;
    std::u16string file; // the saved project

    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("project_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");

        std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/data/ccdata/model.sql", std::ios::binary);
        std::stringstream sql;
        sql << in.rdbuf();
        model = db::Factory().NewConnection();
        model.CreateDatabase(u":memory:", u"");
        model.Execute(base::Utf8ToUtf16(sql.str()));

        store = std::make_unique<ferlan::ProjectStore>(model, Key);
        store->CreateNew();
        db::Connection& c = store->DataConn();
        unit = c.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
        db::Transaction t(c);
        for (int i = 1; i <= Rows; ++i) {
            const double budget = 50 + (i % 997) * 3.25;
            const double price = budget * (0.85 + (i % 31) * 0.01);
            c.Execute(
                u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, DHClass, Title, Unit, ProvideMethod, "
                u"AllQuantities, Quantities, BudgetPrice, CurrentPrice) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                {unit, u"K" + base::CStr(static_cast<int64_t>(i)), i, 1000000 + i % 4000, u"材料",
                 u"螺纹钢 Ⅲ型", u"t", i % 3 == 0 ? u"甲供" : u"自购", 12.5 + i % 7, 10.0 + i % 7, budget,
                 price});
        }
        t.Commit();
        file = base::FromPath(folder / "bench.tc");
        store->Save(file);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& F() {
    static Fixture fixture;
    return fixture;
}

void BM_OpenFile(benchmark::State& state) {
    Fixture& f = F();
    ferlan::ProjectStore store(f.model, Key);
    for (auto _ : state) {
        bool upgraded = false;
        store.OpenFile(f.file, upgraded);
    }
}

// The engine alone: the file's connection exports itself into a memory database.
void BM_OpenReference(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(f.file, Key);
        file.Execute(u"ATTACH DATABASE ':memory:' AS mem KEY ''");
        file.ExecuteScalar(u"SELECT sqlcipher_export('mem')");
        file.Execute(u"DETACH DATABASE mem");
    }
}

void BM_SaveNewFile(benchmark::State& state) {
    Fixture& f = F();
    const std::u16string target = base::FromPath(f.folder / "save.tc");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(base::ToPath(target));
        state.ResumeTiming();
        f.store->Save(target);
    }
}

// The same save over an existing file, with its backup copy.
void BM_SaveOverExisting(benchmark::State& state) {
    Fixture& f = F();
    const std::u16string target = base::FromPath(f.folder / "over.tc");
    f.store->Save(target);
    for (auto _ : state)
        f.store->Save(target);
}

// The engine alone: the working database exports itself into a new encrypted file.
void BM_SaveReference(benchmark::State& state) {
    Fixture& f = F();
    const std::u16string target = base::FromPath(f.folder / "reference.tc");
    db::Connection& c = f.store->DataConn();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(base::ToPath(target));
        state.ResumeTiming();
        c.Execute(u"ATTACH DATABASE ? AS target KEY ?", {target, Key});
        c.ExecuteScalar(u"SELECT sqlcipher_export('target')");
        c.Execute(u"DETACH DATABASE target");
    }
}

void BM_RecalcRecords(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    for (auto _ : state) {
        db::Recordset rs =
            c.OpenRecordset(u"SELECT * FROM CCPrices WHERE CCKey=? ORDER BY SortedNo, OrderNo", {f.unit});
        const ferlan::PriceFields fields(rs);
        for (; !rs.Eof(); rs.MoveNext())
            ferlan::CalcPriceRecord(rs, Band, fields);
        rs.Update();
    }
}

// One statement computing the same four columns (rounding halves away from
// zero, which only the speed comparison needs).
void BM_RecalcSql(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    const std::u16string sql =
        u"UPDATE CCPrices SET "
        u"Percent = CASE WHEN BudgetPrice=0 THEN (CASE WHEN CurrentPrice=0 THEN 0 WHEN CurrentPrice>0 THEN "
        u"88888888 "
        u"ELSE -88888888 END) ELSE ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2) END, "
        u"CalcDelta = ROUND((CurrentPrice-BudgetPrice)*Quantities, 2), "
        u"CtrlDelta = CASE WHEN (BudgetPrice=0 AND CurrentPrice<>0) OR (BudgetPrice<>0 AND "
        u"ABS(ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2))>ABS(?1)) THEN ROUND(BudgetPrice*?1*"
        u"(CASE WHEN CurrentPrice>BudgetPrice THEN 1 ELSE -1 END)/100*Quantities, 2) ELSE 0 END, "
        u"BillDelta = CASE WHEN (BudgetPrice=0 AND CurrentPrice<>0) OR (BudgetPrice<>0 AND "
        u"ABS(ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2))>ABS(?1)) THEN ROUND(ROUND((CurrentPrice-"
        u"BudgetPrice)*Quantities, 2)-ROUND(BudgetPrice*?1*(CASE WHEN CurrentPrice>BudgetPrice THEN 1 ELSE "
        u"-1 END)"
        u"/100*Quantities, 2), 2) ELSE 0 END "
        u"WHERE CCKey=?2";
    for (auto _ : state)
        c.Execute(sql, {Band, f.unit});
}

BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverExisting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcSql)->Unit(benchmark::kMillisecond);

} // namespace
