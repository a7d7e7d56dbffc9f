// The reports of a project of 40 units and 20,000 price rows (half bought by
// the contractor, half owner-supplied): the summary and both unit reports
// assembled into one document through the report module (template checked,
// styles, titles and macros on every page, the rows filled), beside the same
// queries read and the same cell texts written directly into pages loaded from
// the template's bytes. The pair runs interleaved and reports the median of
// each side and their ratio (project / reference).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "Pair.h"
#include "ReportBenchSupport.h"
#include "app/core/ProjectStore.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/mdlReport.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"

namespace {

using namespace tavorin;
namespace mr = ferlan::mdlReport;

constexpr int Units = 40;
constexpr int RowsPerUnit = 500;

struct Project {
    std::filesystem::path folder;
    db::Connection model;
    std::unique_ptr<ferlan::ProjectStore> store;

    Project() {
        folder = std::filesystem::temp_directory_path() / ("reports_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        mr::WriteReportTemplates(folder / "app" / "ccdata" / "Report");
        model = benchsupport::Model();
        store = std::make_unique<ferlan::ProjectStore>(model, u"");
        store->CreateNew();
        db::Connection& data = store->DataConn();
        data.Execute(u"DELETE FROM CCMain");
        data.Execute(u"UPDATE CCInfos SET ProjectName = '京沪线改造工程', SegmentName = '第三标段'");
        data.BeginTrans();
        db::PreparedStatement unit =
            data.PrepareStatement(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, CalcTotal0, BillTotal0, "
                                  u"CCTax0, CalcTotal1, BillTotal1, "
                                  u"CCTax1) VALUES (?, ?, ?, 1, 2, 0.18, 3, 4, 0.36)");
        db::PreparedStatement price =
            data.PrepareStatement(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Unit, "
                                  u"ProvideMethod, AllQuantities, "
                                  u"Quantities, BudgetPrice, CurrentInfoPrice, CurrentPrice, Percent, "
                                  u"CalcDelta, CtrlDelta, BillDelta) "
                                  u"VALUES (?, ?, ?, ?, '螺纹钢 HRB400', 't', ?, 12.5, 12.5, 3500, 3800, "
                                  u"3800, 8.571429, 3750, 1250, "
                                  u"1250)");
        for (int u = 0; u < Units; ++u) {
            const std::u16string key = u"U" + base::U16(std::to_string(u));
            unit.Execute({key, u"单元" + base::U16(std::to_string(u)), u + 1});
            for (int r = 0; r < RowsPerUnit; ++r)
                price.Execute({key, key + u"-" + base::U16(std::to_string(r)), r + 1, 1000 + r,
                               r % 2 ? u"甲供" : u"自购"});
        }
        data.CommitTrans();
    }
    ~Project() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Project& TheProject() {
    static Project project;
    return project;
}

// The report module's road, as the preview takes it.
void AssembleThroughModule(Project& pr, RPTPages& doc) {
    std::vector<mr::cReport> list = mr::ReadReportList(pr.model);
    for (mr::cReport& r : list) {
        r.RPTStyle = mr::GetReportStyle(pr.store->DataConn(), r.ReportID, nullptr);
        if (r.ReportID == mr::SummaryReportID)
            mr::FillSummaryReport(doc, pr.model, pr.store->DataConn(), r, nullptr);
        else
            mr::FillUnitReport(doc, pr.model, pr.store->DataConn(), r,
                               r.ReportID == mr::SelfBoughtReportID ? u"自购" : u"甲供", nullptr);
    }
}

// The same reads and cell writes, directly: pages from the template's bytes,
// the data rows' texts, no checks, styles or macros.
void AssembleDirectly(Project& pr, RPTPages& doc) {
    db::Connection& data = pr.store->DataConn();
    for (const mr::cReport& r : mr::ReadReportList(pr.model)) {
        const std::vector<uint8_t> tmpl =
            *base::ReadFileBytes(base::ToPath(mr::GetReportFolder() + r.FileName));
        int32_t cursor = r.BeginRowIndex, page = -1;
        auto write = [&](const std::vector<std::u16string>& cells) {
            if (cursor == r.BeginRowIndex) {
                page = doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
                doc.LoadPageFromBytes(page, tmpl);
            }
            for (std::size_t c = 0; c < cells.size(); ++c)
                doc.SetText(page, RegionMain, cursor, static_cast<int32_t>(c), cells[c]);
            if (++cursor > r.EndRowIndex)
                cursor = r.BeginRowIndex;
        };
        if (r.ReportID == mr::SummaryReportID) {
            db::Recordset rs =
                data.OpenRecordset(u"SELECT CCName, CalcTotal0, BillTotal0, CCTax0, CalcTotal1, "
                                   u"BillTotal1, CCTax1 FROM CCMain ORDER BY SortedNo");
            for (; !rs.Eof(); rs.MoveNext()) {
                std::vector<std::u16string> cells{u"1", rs[0].GetValue().AsText()};
                for (int c = 1; c <= 6; ++c)
                    cells.push_back(mr::FormatAmount(rs[c].GetValue().AsDouble()));
                for (int c = 1; c <= 6; ++c)
                    cells.push_back(mr::FormatAmount(rs[c].GetValue().AsDouble()));
                write(cells);
            }
            continue;
        }
        db::Recordset units = data.OpenRecordset(u"SELECT CCKey FROM CCMain ORDER BY SortedNo");
        for (; !units.Eof(); units.MoveNext()) {
            db::Recordset prices = data.OpenRecordset(
                u"SELECT DH, Title, Unit, AllQuantities, Quantities, BudgetPrice, CurrentInfoPrice, "
                u"CurrentPrice, "
                u"Percent, CalcDelta, CtrlDelta, BillDelta FROM CCPrices WHERE CCKey = ? AND ProvideMethod = "
                u"? "
                u"ORDER BY SortedNo",
                {units[0].GetValue(), r.ReportID == mr::SelfBoughtReportID ? u"自购" : u"甲供"});
            cursor = r.BeginRowIndex;
            int j = 0;
            for (; !prices.Eof(); prices.MoveNext())
                write({base::U16(std::to_string(++j)), mr::FormatCode(prices[0].GetValue().AsDouble()),
                       prices[1].GetValue().AsText(), prices[2].GetValue().AsText(),
                       mr::FormatAmount(prices[3].GetValue().AsDouble()),
                       mr::FormatAmount(prices[4].GetValue().AsDouble()),
                       mr::FormatAmount(prices[5].GetValue().AsDouble()),
                       mr::FormatAmount(prices[6].GetValue().AsDouble()),
                       mr::FormatAmount(prices[7].GetValue().AsDouble()),
                       mr::FormatPercent(prices[8].GetValue().AsDouble()),
                       mr::FormatAmount(prices[9].GetValue().AsDouble()),
                       mr::FormatAmount(prices[10].GetValue().AsDouble()),
                       mr::FormatAmount(prices[11].GetValue().AsDouble())});
            for (int k = 0; k < 3; ++k)
                write({u"", u"", u"以上合计", u"", u"", u"", u"", u"", u"", u"", u"1", u"2", u"3"});
        }
    }
}

void BM_ThreeReportsPair(benchmark::State& state) {
    Project& pr = TheProject();
    int32_t pages = 0;
    benchpair::RunTimedPair(
        state,
        [&] {
            auto doc = std::make_unique<RPTPages>();
            const double ms = benchpair::MillisecondsOf([&] { AssembleThroughModule(pr, *doc); });
            pages = doc->PagesCount();
            return ms;
        },
        [&] {
            auto doc = std::make_unique<RPTPages>();
            return benchpair::MillisecondsOf([&] { AssembleDirectly(pr, *doc); });
        });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ThreeReportsPair)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
