// The reports of a project of 40 units and 20,000 price rows (half bought by
// the contractor, half owner-supplied): the summary and both unit reports
// assembled into one document through the report module (template checked,
// styles, titles and macros on every page, the rows filled), beside the same
// queries read and the same cell texts written directly into pages loaded from
// the template's bytes. The pair runs interleaved and reports the median of
// each side and their ratio (project / reference).
#include <benchmark/benchmark.h>

#include <memory>

#include "Pair.h"
#include "ReportBenchSupport.h"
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

benchsupport::SampleProject& TheProject() {
    static benchsupport::SampleProject project("reports_bench", Units, RowsPerUnit);
    return project;
}

// The same reads and cell writes, directly: pages from the template's bytes,
// the data rows' texts, no checks, styles or macros.
void AssembleDirectly(benchsupport::SampleProject& pr, RPTPages& doc) {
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
    benchsupport::SampleProject& pr = TheProject();
    int32_t pages = 0;
    benchpair::RunTimedPair(
        state,
        [&] {
            auto doc = std::make_unique<RPTPages>();
            const double ms = benchpair::MillisecondsOf([&] { benchsupport::AssembleReports(pr, *doc); });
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
