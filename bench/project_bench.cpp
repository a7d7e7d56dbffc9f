// A project with units of 1,000, 10,000 and 100,000 price rows:
// - opening (file -> memory) and saving (memory -> file) through the project
//   store, beside the engine's raw sqlcipher_export of the same database;
// - recomputing every row of a unit, through the record set and through the
//   unit recomputation, beside one SQL UPDATE computing the same columns;
// - editing one price in the unit of 100,000 rows through the session (the
//   row and the unit's totals recomputed), beside the single-row update and
//   one aggregate query;
// - pasting a column of 10,000 prices, beside ten pastes of 1,000 and beside
//   the recomputation of the same rows;
// - copying the unit of 100,000 rows, beside one INSERT ... SELECT;
// - writing the information prices of one period and area into a unit of
//   1,000 materials over the sample price database, beside one indexed
//   SELECT per material;
// - importing 10,000 lines of spreadsheet text, beside inserting the same
//   rows with one prepared statement.
// The pairs run interleaved, each iteration timing both sides in turn, and
// report the median of each side and their ratio (project / reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "Pair.h"
#include "app/core/PriceCalc.h"
#include "app/core/PriceDialogs.h"
#include "app/core/ProjectSession.h"
#include "app/core/ProjectStore.h"
#include "app/core/SqlExtensions.h"
#include "app/core/mdlFunction.h"
#include "app/core/tests/SqlScripts.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"
#include "platform/db/PreparedStatement.h"

namespace {

using benchpair::RunPair;
using benchpair::RunTimedPair;

constexpr const char16_t* Key = u"qaph5827";
constexpr double Band = 5;
constexpr int UnitSizes[] = {1000, 10000, 100000};
constexpr int LargeUnit = 100000;

std::u16string UnitKey(int rows) {
    return u"UNIT" + base::CStr(static_cast<int64_t>(rows));
}

// The main window as far as the session needs one: a grid store, tabs that
// show one unit, and no messages.
class BenchWindow : public ferlan::MainGrid, public ferlan::UnitTabs, public ferlan::MessageService {
public:
    tavorin::SuperNodes nodes;
    std::u16string unit;

    tavorin::SuperNodes& MainNodes() override { return nodes; }
    void Refresh() override {}
    std::vector<int32_t> SelectedNodes() override { return {}; }
    int32_t ActiveColIndex() override { return -1; }
    std::u16string ClipboardText() override { return {}; }
    bool Paste() override { return false; }
    void RemoveSelectedNodes() override {}
    void SetMainNodesFlexibleColWidth() override {}

    int32_t TabsCount() override { return 1; }
    int32_t AddTab(std::u16string_view, std::u16string_view) override { return 1; }
    void DeleteAllTabs() override {}
    std::u16string TabKey(int32_t) override { return unit; }
    int32_t SelectedTabIndex() override { return 1; }
    void SetSelectedTabIndex(int32_t) override {}
    std::u16string SelectedTabKey() override { return unit; }
    void SetSelectedTabKey(std::u16string_view) override {}
    int32_t InsertTab(int32_t, std::u16string_view, std::u16string_view) override { return 1; }
    void DeleteSeletedTab() override {}
    std::u16string SelectedTabTitle() override { return {}; }
    void SetTabTitle(int32_t, std::u16string_view) override {}
    void SetTabsAreaLength(int32_t) override {}
    void EnsureTabVisible(int32_t) override {}
    void RecalcMainScrollBarLayout() override {}

    int16_t ShowMessage(std::u16string_view, ferlan::IconStyle, ferlan::ButtonStyle,
                        std::u16string_view) override {
        return ferlan::MessageResult::Cancel;
    }
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(ferlan::MousePointer) override {}
    void status(std::u16string_view) override {}
    void ShowStatusValues(const ferlan::StatusValues&) override {}
    void ShowContextMenu(ferlan::ContextMenu) override {}
};

// A window whose grid pastes as the tree-grid does: the clipboard's lines
// go to the rows from the first selected one on, each cell raising the
// session's cell events.
class PasteWindow : public BenchWindow {
public:
    ferlan::ProjectSession* session = nullptr;
    std::u16string clipboard;
    int32_t activeCol = -1;

    std::vector<int32_t> SelectedNodes() override { return {1}; }
    int32_t ActiveColIndex() override { return activeCol; }
    std::u16string ClipboardText() override { return clipboard; }
    bool Paste() override {
        int32_t row = 1;
        std::size_t at = 0;
        const std::u16string key = nodes.HeaderCol_Key(activeCol);
        while (at < clipboard.size() && row <= nodes.Count()) {
            const std::size_t end = clipboard.find(u"\r\n", at);
            std::u16string text = clipboard.substr(at, end - at);
            bool cancel = false;
            std::u16string prefix;
            session->BeforeSubItemEditted(nodes, row, key, activeCol, cancel, prefix);
            if (!cancel)
                session->SubItemTextChange(nodes, row, key, activeCol, text, cancel);
            at = end == std::u16string::npos ? clipboard.size() : end + 2;
            ++row;
        }
        return true;
    }
};

// A session showing one unit in a pasting window.
struct PasteView {
    PasteWindow window;
    std::unique_ptr<ferlan::ProjectSession> session;
    int n = 0;

    PasteView(ferlan::ProjectStore& store, int rows) {
        window.unit = UnitKey(rows);
        session = std::make_unique<ferlan::ProjectSession>(store, window, window, window);
        window.session = session.get();
        session->BuildMainGridColumns(window.unit);
        session->LoadPriceRows();
        window.activeCol = window.nodes.GetColIndexByColKey(u"CurrentPrice", 1);
    }
    // Pastes a new current price into every row, another one each time;
    // the milliseconds of the paste alone, the clipboard's text made before.
    double Paste() {
        ++n;
        std::u16string text;
        for (int32_t i = 1; i <= window.nodes.Count(); ++i)
            text += base::CStr(100.0 + (i + n) % 50) + u"\r\n";
        window.clipboard = std::move(text);
        return benchpair::MillisecondsOf([&] { session->PasteProc(); });
    }
};

struct Fixture {
    std::filesystem::path folder;
    db::Connection model;
    std::unique_ptr<ferlan::ProjectStore> store;
    std::u16string file; // the saved project
    BenchWindow window;
    std::unique_ptr<ferlan::ProjectSession> session; // showing the large unit

    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("project_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");

        model = ferlan::test::DatabaseFromSql("model.sql");

        store = std::make_unique<ferlan::ProjectStore>(model, Key);
        store->CreateNew();
        db::Connection& c = store->DataConn();
        db::Transaction t(c);
        for (int rows : UnitSizes) {
            c.Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, CCPercent) VALUES (?, ?, 2, ?)",
                      {UnitKey(rows), UnitKey(rows), Band});
            db::PreparedStatement insert = c.PrepareStatement(
                u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, DHClass, Title, Unit, ProvideMethod, "
                u"AllQuantities, Quantities, BudgetPrice, CurrentPrice) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
            for (int i = 1; i <= rows; ++i) {
                const double budget = 50 + (i % 997) * 3.25;
                const double price = budget * (0.85 + (i % 31) * 0.01);
                insert.Execute({UnitKey(rows), UnitKey(rows) + u"K" + base::CStr(static_cast<int64_t>(i)), i,
                                1000000 + i % 4000, u"材料", u"螺纹钢 Ⅲ型", u"t",
                                i % 3 == 0 ? u"甲供" : u"自购", 12.5 + i % 7, 10.0 + i % 7, budget, price});
            }
        }
        t.Commit();
        file = base::FromPath(folder / "bench.tc");
        store->Save(file);

        window.unit = UnitKey(LargeUnit);
        session = std::make_unique<ferlan::ProjectSession>(*store, window, window, window);
        session->BuildMainGridColumns(window.unit);
        session->RefreshProc(); // computed rows, so that the grid shows their results
        session->LoadPriceRows();
        session->CalcCCTotals();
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

// One statement computing the same four columns (rounding halves away from
// zero, which only the speed comparison needs).
const std::u16string RecalcSql =
    u"UPDATE CCPrices SET "
    u"Percent = CASE WHEN BudgetPrice=0 THEN (CASE WHEN CurrentPrice=0 THEN 0 WHEN CurrentPrice>0 THEN "
    u"88888888 ELSE -88888888 END) ELSE ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2) END, "
    u"CalcDelta = ROUND((CurrentPrice-BudgetPrice)*Quantities, 2), "
    u"CtrlDelta = CASE WHEN (BudgetPrice=0 AND CurrentPrice<>0) OR (BudgetPrice<>0 AND "
    u"ABS(ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2))>ABS(?1)) THEN ROUND(BudgetPrice*?1*"
    u"(CASE WHEN CurrentPrice>BudgetPrice THEN 1 ELSE -1 END)/100*Quantities, 2) ELSE 0 END, "
    u"BillDelta = CASE WHEN (BudgetPrice=0 AND CurrentPrice<>0) OR (BudgetPrice<>0 AND "
    u"ABS(ROUND((CurrentPrice-BudgetPrice)/BudgetPrice*100, 2))>ABS(?1)) THEN ROUND(ROUND((CurrentPrice-"
    u"BudgetPrice)*Quantities, 2)-ROUND(BudgetPrice*?1*(CASE WHEN CurrentPrice>BudgetPrice THEN 1 ELSE "
    u"-1 END)/100*Quantities, 2), 2) ELSE 0 END "
    u"WHERE CCKey=?2";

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

// Opening the file of 100,000 rows through the store (the copy into memory,
// the engine's whole check, the project's checks) against the engine's own
// export of the file into a memory database, interleaved.
void BM_OpenPair(benchmark::State& state) {
    Fixture& f = F();
    ferlan::ProjectStore store(f.model, Key);
    RunTimedPair(
        state,
        [&] {
            // The keys derived as a first open of the file derives them (as
            // the engine does on the other side), not kept from the last.
            db::ForgetDerivedKeys();
            bool upgraded = false;
            return benchpair::MillisecondsOf([&] { store.OpenFile(f.file, upgraded); });
        },
        [&] {
            return benchpair::MillisecondsOf([&] {
                db::Connection file = db::Factory().NewConnection();
                file.OpenDatabase(f.file, Key);
                file.Execute(u"ATTACH DATABASE ':memory:' AS mem KEY ''");
                file.ExecuteScalar(u"SELECT sqlcipher_export('mem')");
                file.Execute(u"DETACH DATABASE mem");
            });
        });
}

// Saving the project to a new file through the store (the export, the read
// back and its checks, the sync and the rename) against the engine's own
// export of the working database into a new encrypted file, interleaved; the
// files of the iteration before are removed untimed.
void BM_SavePair(benchmark::State& state) {
    Fixture& f = F();
    const std::u16string target = base::FromPath(f.folder / "pair.tc");
    const std::u16string reference = base::FromPath(f.folder / "pair-reference.tc");
    db::Connection& c = f.store->DataConn();
    RunTimedPair(
        state,
        [&] {
            std::filesystem::remove(base::ToPath(target));
            return benchpair::MillisecondsOf([&] { f.store->Save(target); });
        },
        [&] {
            std::filesystem::remove(base::ToPath(reference));
            return benchpair::MillisecondsOf([&] {
                c.Execute(u"ATTACH DATABASE ? AS target KEY ?", {reference, Key});
                c.ExecuteScalar(u"SELECT sqlcipher_export('target')");
                c.Execute(u"DETACH DATABASE target");
            });
        });
}

// Every row of a unit through its record set: read all columns, compute, Update.
void BM_RecalcRecords(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    const std::u16string unit = UnitKey(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        db::Recordset rs =
            c.OpenRecordset(u"SELECT * FROM CCPrices WHERE CCKey=? ORDER BY SortedNo, OrderNo", {unit});
        const ferlan::PriceFields fields(rs);
        for (; !rs.Eof(); rs.MoveNext())
            ferlan::CalcPriceRecord(rs, Band, fields);
        rs.Update();
    }
}

// The unit recomputation against the one SQL UPDATE, interleaved.
void BM_RecalcUnitPair(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    const std::u16string unit = UnitKey(static_cast<int>(state.range(0)));
    RunPair(
        state, [&] { ferlan::CalcUnitPrices(c, unit, Band); },
        [&] {
            c.Execute(RecalcSql, {Band, unit});
        });
}

// One price typed into the unit of 100,000 rows: written, the row recomputed
// and refilled, the totals recomputed from the grid and stored. The reference
// is that row's update and recomputation alone plus one aggregate query.
void BM_EditOnePricePair(benchmark::State& state) {
    Fixture& f = F();
    ferlan::ProjectSession& session = *f.session;
    tavorin::SuperNodes& nodes = f.window.nodes;
    db::Connection& c = f.store->DataConn();
    const int32_t row = LargeUnit / 2;
    const std::u16string key = nodes.Node_Key(row);
    const int32_t col = nodes.GetColIndexByColKey(u"CurrentPrice", 1);
    const double budget =
        c.ExecuteScalar(u"SELECT BudgetPrice FROM CCPrices WHERE RecordKey=?", {key}).AsDouble();
    int n = 0;
    auto price = [&] { return base::CStr(budget * (n % 2 ? 1.2 : 0.9)); };
    RunPair(
        state,
        [&] {
            std::u16string text = price();
            bool cancel = false;
            session.SubItemTextChange(nodes, row, u"CurrentPrice", col, text, cancel);
        },
        [&] {
            c.Execute(u"UPDATE CCPrices SET CurrentPrice=? WHERE RecordKey=?", {price(), key});
            ferlan::CalcPriceRow(c, key, Band);
            db::Recordset totals = c.OpenRecordset(
                u"SELECT (IFNULL(ProvideMethod,'')<>'' AND ProvideMethod<>'自购') AS g, SUM(CalcDelta), "
                u"SUM(CtrlDelta), SUM(BillDelta) FROM CCPrices WHERE CCKey=? GROUP BY g",
                {f.window.unit});
            benchmark::DoNotOptimize(totals.RecordCount());
            ++n;
        });
}

// A paste of 10,000 rows against ten pastes of 1,000: a paste costs what its
// rows cost, whatever the size of the unit.
void BM_PasteRowsPair(benchmark::State& state) {
    Fixture& f = F();
    PasteView large(*f.store, 10000), small(*f.store, 1000);
    RunTimedPair(
        state, [&] { return large.Paste(); },
        [&] {
            double ms = 0;
            for (int i = 0; i < 10; ++i)
                ms += small.Paste();
            return ms;
        });
}

// A paste of 10,000 rows (the block's rows read by one query, each recomputed
// and its cells worked out from the pasted columns and the results refilled,
// each stored by one prepared statement, the totals once) against
// recomputing and storing those rows.
void BM_PasteAgainstRecalcPair(benchmark::State& state) {
    Fixture& f = F();
    PasteView large(*f.store, 10000);
    db::Connection& c = f.store->DataConn();
    RunTimedPair(
        state, [&] { return large.Paste(); },
        [&] { return benchpair::MillisecondsOf([&] { ferlan::CalcUnitPrices(c, UnitKey(10000), Band); }); });
}

// What the open's check of the in-memory copy costs: the engine's whole
// check (indexes against their tables, entry by entry) against its structural
// check plus a count of every index's entries beside its table's rows.
void BM_WholeCheckAgainstQuickAndCountsPair(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    std::vector<std::pair<std::u16string, std::u16string>> indexes;
    for (db::Recordset rs = c.OpenRecordset(u"SELECT name, tbl_name FROM sqlite_master WHERE type='index' "
                                            u"AND sql IS NOT NULL");
         !rs.Eof(); rs.MoveNext())
        indexes.emplace_back(rs.Item(0).Value().AsText(), rs.Item(1).Value().AsText());
    RunPair(
        state, [&] { benchmark::DoNotOptimize(c.ExecuteScalar(u"PRAGMA integrity_check(1)")); },
        [&] {
            benchmark::DoNotOptimize(c.ExecuteScalar(u"PRAGMA quick_check(1)"));
            for (const auto& [index, table] : indexes) {
                benchmark::DoNotOptimize(c.ExecuteScalar(u"SELECT count(*) FROM " +
                                                         db::QuoteIdentifier(table) + u" INDEXED BY " +
                                                         db::QuoteIdentifier(index)));
                benchmark::DoNotOptimize(
                    c.ExecuteScalar(u"SELECT count(*) FROM " + db::QuoteIdentifier(table)));
            }
        });
    state.counters["indexes"] = static_cast<double>(indexes.size());
}

// A window whose tabs follow the copies: the unit shown is the selected tab's.
class CopyWindow : public BenchWindow {
public:
    std::vector<std::u16string> keys;
    int32_t selected = 1;

    int32_t TabsCount() override { return static_cast<int32_t>(keys.size()); }
    int32_t AddTab(std::u16string_view key, std::u16string_view) override {
        keys.emplace_back(key);
        return TabsCount();
    }
    int32_t InsertTab(int32_t i, std::u16string_view key, std::u16string_view) override {
        keys.insert(keys.begin() + (i - 1), std::u16string(key));
        return i;
    }
    std::u16string TabKey(int32_t i) override { return keys[static_cast<std::size_t>(i - 1)]; }
    int32_t SelectedTabIndex() override { return selected; }
    std::u16string SelectedTabKey() override { return TabKey(selected); }
    void SetSelectedTabKey(std::u16string_view key) override {
        selected = static_cast<int32_t>(std::find(keys.begin(), keys.end(), key) - keys.begin()) + 1;
    }
};

// The copy of the unit of 100,000 rows that the grid shows (the unit's row,
// its rows under new keys, the new tab shown with its rows) against one INSERT ... SELECT of the
// same rows with new keys. Every iteration copies the copy made before.
void BM_CopyUnitPair(benchmark::State& state) {
    Fixture& f = F();
    db::Connection& c = f.store->DataConn();
    CopyWindow window;
    window.keys = {UnitKey(LargeUnit)};
    ferlan::ProjectSession session(*f.store, window, window, window);
    session.BuildMainGridColumns(UnitKey(LargeUnit));
    session.LoadPriceRows(); // the unit is shown, as when the user copies it
    std::u16string columns;
    for (const std::u16string& name : c.TableColumns(u"CCPrices"))
        if (name != u"CCKey" && name != u"RecordKey" && name != u"OrderNo")
            columns += u", " + name;
    int n = 0;
    RunPair(
        state, [&] { session.CopyCCProc(); },
        [&] {
            db::Transaction t(c);
            c.Execute(u"INSERT INTO CCPrices (CCKey, RecordKey" + columns +
                          u") SELECT ?, upper(hex(randomblob(16)))" + columns +
                          u" FROM CCPrices WHERE CCKey=?",
                      {u"REF" + base::CStr(static_cast<int64_t>(++n)), UnitKey(LargeUnit)});
            t.Commit();
        });
}

BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCheckAgainstQuickAndCountsPair)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverExisting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPair)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePair)->UseManualTime()->MinTime(5.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcRecords)->Arg(LargeUnit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcUnitPair)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOnePricePair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteRowsPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteAgainstRecalcPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUnitPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- information prices and import -------------------------------------------------------

constexpr const char16_t* PricePeriod = u"2025年12月";
constexpr const char16_t* PriceArea = u"北京";
constexpr int PricedUnitRows = 1000;
constexpr int ImportLines = 10000;

// The window of the price commands: the import dialog answers with its text.
class PriceWindow : public BenchWindow, public ferlan::PriceDialogs {
public:
    std::u16string clipboard;
    bool AskInfoPrice(db::Connection&, std::u16string&, std::u16string&) override { return false; }
    bool AskImport(std::u16string& text) override {
        text = clipboard;
        return true;
    }
};

// A new project whose one unit has 1,000 materials with the sample codes
// (and some codes without a price), its period and area set, shown in a
// session with the sample price database.
struct PriceFixture {
    db::Connection model = ferlan::test::DatabaseFromSql("model.sql");
    db::Connection prices = ferlan::test::DatabaseFromSql("infoprices.sql");
    std::unique_ptr<ferlan::ProjectStore> store;
    PriceWindow window;
    std::unique_ptr<ferlan::ProjectSession> session;
    std::vector<int32_t> codes;

    PriceFixture() {
        ferlan::AddSqlExtensions(prices);
        store = std::make_unique<ferlan::ProjectStore>(model, Key);
        store->CreateNew();
        db::Connection& c = store->DataConn();
        window.unit = c.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
        c.Execute(u"UPDATE CCMain SET CCPercent=?, CCInfoPricePeriod=?, CCInfoPriceArea=?",
                  {Band, PricePeriod, PriceArea});
        db::Transaction t(c);
        db::PreparedStatement insert =
            c.PrepareStatement(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Quantities, "
                               u"BudgetPrice, CurrentPrice) "
                               u"VALUES (?, ?, ?, ?, '材料', 10, 100, 100)");
        for (int i = 1; i <= PricedUnitRows; ++i) {
            const int32_t code =
                1000000 + (1 + i % 42) * 100 + 1 + i % 8; // materials 41 and 42 are not priced
            codes.push_back(code);
            insert.Execute({window.unit, u"K" + base::CStr(static_cast<int64_t>(i)), i, code});
        }
        t.Commit();
        session = std::make_unique<ferlan::ProjectSession>(*store, window, window, window);
        session->SetInfoPriceConnection(prices);
        session->SetPriceDialogs(&window);
        session->BuildMainGridColumns(window.unit);
        session->LoadPriceRows();
    }
};

PriceFixture& PF() {
    static PriceFixture fixture;
    return fixture;
}

void BM_ApplyInfoPricesPair(benchmark::State& state) {
    PriceFixture& f = PF();
    db::PreparedStatement lookup = f.prices.PrepareStatement(
        u"SELECT ROUND((MinPrice+MaxPrice)/2,3) FROM Prices WHERE Period=? AND Area=? AND DH=?");
    double sum = 0;
    RunPair(
        state,
        [&] {
            db::Transaction t(f.store->DataConn());
            f.session->ApplyInfoPrices(PricePeriod, PriceArea);
            t.Commit();
        },
        [&] {
            for (int32_t code : f.codes) {
                lookup.Reset();
                lookup.Bind({PricePeriod, PriceArea, code});
                if (lookup.Step())
                    sum += lookup.Column(0).AsDouble();
            }
            lookup.Reset();
        });
    benchmark::DoNotOptimize(sum);
}

void BM_ImportPair(benchmark::State& state) {
    PriceFixture& f = PF();
    db::Connection& c = f.store->DataConn();
    std::u16string text;
    for (int i = 1; i <= ImportLines; ++i) {
        const int32_t code = f.codes[static_cast<std::size_t>(i % PricedUnitRows)];
        text += base::CStr(static_cast<int64_t>(code)) + u"\t螺纹钢 Ⅲ型\tt\t" + (i % 3 ? u"自购" : u"甲供") +
                u"\t12.5\t10\t" + base::CStr(100.0 + i % 50) + u"\t0\t" + base::CStr(105.0 + i % 40) +
                u"\r\n";
    }
    f.window.clipboard = text;
    const int32_t shown = f.window.nodes.Count();
    // Takes the imported rows away again, untimed.
    const auto reset = [&] {
        c.Execute(u"DELETE FROM CCPrices WHERE SortedNo > ?", {PricedUnitRows});
        while (f.window.nodes.Count() > shown)
            f.window.nodes.Remove(f.window.nodes.Count());
    };
    // The reference inserts exactly the rows the import stores: the same
    // columns and values (read back from one untimed import) and new keys of
    // the same kind, made before the timing.
    std::u16string columns, marks;
    for (const char16_t* name :
         {u"CCKey", u"RecordKey", u"SortedNo", u"DH", u"Title", u"Unit", u"ProvideMethod", u"AllQuantities",
          u"Quantities", u"BudgetPrice", u"StdInfoPrice", u"CurrentInfoPrice", u"CurrentPrice",
          u"CCInfoPricePeriod", u"CCInfoPriceArea", u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"}) {
        columns += (columns.empty() ? u"" : u", ") + std::u16string(name);
        marks += marks.empty() ? u"?" : u", ?";
    }
    std::vector<db::Params> rows;
    f.session->ImportProc();
    {
        db::PreparedStatement stored =
            c.PrepareStatement(u"SELECT " + columns + u" FROM CCPrices WHERE SortedNo > ? ORDER BY SortedNo");
        stored.Bind({PricedUnitRows});
        while (stored.Step()) {
            db::Params& row = rows.emplace_back();
            for (int i = 0; i < stored.ColumnCount(); ++i)
                row.push_back(stored.Column(i));
        }
    }
    reset();
    if (rows.size() != static_cast<std::size_t>(ImportLines))
        state.SkipWithError("the import did not store every line");
    db::PreparedStatement insert =
        c.PrepareStatement(u"INSERT INTO CCPrices (" + columns + u") VALUES (" + marks + u")");
    RunTimedPair(
        state,
        [&] {
            const double ms = benchpair::MillisecondsOf([&] { f.session->ImportProc(); });
            if (f.window.nodes.Count() != shown + ImportLines)
                state.SkipWithError("the import did not append every line");
            reset();
            return ms;
        },
        [&] {
            for (db::Params& row : rows)
                row[1] = ferlan::mdlFunction::NewRecordKey();
            const double ms = benchpair::MillisecondsOf([&] {
                db::Transaction t(c);
                for (const db::Params& row : rows)
                    insert.Execute(row);
                t.Commit();
            });
            reset();
            return ms;
        });
}

BENCHMARK(BM_ApplyInfoPricesPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
