// The report preview over a project of 40 units and 4,000 price rows: the
// window opened (its tool bar, the three reports assembled into its page
// control, the first paint) beside the assembly alone into a document; and
// 300 pages exported into the workbook model beside the same cells, looks,
// merges and row heights written to it directly. Each pair runs interleaved
// and reports the median of each side and their ratio (project / reference).
#include <benchmark/benchmark.h>

#include <memory>

#include "Pair.h"
#include "ReportBenchSupport.h"
#include "app/core/MessageService.h"
#include "app/core/mdlMain.h"
#include "app/reports/ReportExport.h"
#include "app/reports/frmReportView.h"
#include "gridlib/report/RPTPages.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Text.h"
#include "platform/display/Headless.h"
#include "platform/sheet/XlsxApplication.h"

namespace {

using namespace tavorin;

constexpr int Units = 40;
constexpr int RowsPerUnit = 100;

benchsupport::SampleProject& TheProject() {
    static benchsupport::SampleProject project("preview_bench", Units, RowsPerUnit);
    return project;
}

void BM_PreviewOpenPair(benchmark::State& state) {
    display::Headless headless;
    ferlan::mdlMain::ApplyTheme(1);
    benchsupport::SampleProject& pr = TheProject();
    benchsupport::QuietMessages messages(ferlan::MessageResult::First);
    int32_t pages = 0;
    benchpair::RunTimedPair(
        state,
        [&] {
            auto w = std::make_shared<ferlan::frmReportView>(pr.model, messages);
            w->DataConn = pr.store->DataConn();
            const double ms = benchpair::MillisecondsOf([&] {
                w->Load();
                w->Show();
                headless.Pump();
            });
            pages = w->xRpt.Pages().PagesCount();
            w->Unload();
            headless.Pump();
            return ms;
        },
        [&] {
            auto doc = std::make_unique<RPTPages>();
            return benchpair::MillisecondsOf([&] { benchsupport::AssembleReports(pr, *doc); });
        });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewOpenPair)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 300 pages of one report: a title row of 3 columns over a Main region of 20
// rows and 13 columns with grid lines.
constexpr int ExportPages = 300, MainRows = 20, MainCols = 13;

RPTPages& ExportDocument() {
    static RPTPages doc = [] {
        RPTPages d;
        for (int k = 0; k < ExportPages; ++k) {
            const int32_t p = d.AddNewPage(xRPTPageGridRegion, u"", false, -2);
            d.SetPage_Parameter(p, u"材料价差调整明细表");
            for (int32_t r = 0; r < PredefinedRegionsCount; ++r) {
                d.SetRowsCount(p, r, 0);
                d.SetColsCount(p, r, 0);
            }
            d.SetRowsCount(p, RegionTitle1, 1);
            d.SetColsCount(p, RegionTitle1, 3);
            d.SetRowsCount(p, RegionMain, MainRows);
            d.SetColsCount(p, RegionMain, MainCols);
            d.SetRegion_GridLines(p, RegionMain, true);
            for (int j = 0; j < 3; ++j)
                d.SetText(p, RegionTitle1, 0, j, u"标题");
            for (int i = 0; i < MainRows; ++i)
                for (int j = 0; j < MainCols; ++j)
                    d.SetText(p, RegionMain, i, j, base::CStr(int64_t{k * 1000 + i * 20 + j}));
        }
        return d;
    }();
    return doc;
}

std::u16string AllPages() {
    std::u16string list;
    for (int k = 0; k < ExportPages; ++k)
        list += (k ? u"," : u"") + base::CStr(int64_t{k});
    return list;
}

// The same cells with the same looks, row heights, widths and merges written
// straight to one worksheet, without the page rules.
void WriteDirectly(sheet::Application& app, const RPTPages& doc) {
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    int32_t row = 0;
    for (int32_t p = 0; p < doc.PagesCount(); ++p) {
        for (int32_t c = 0; c < MainCols; ++c)
            ws.Columns(c + 1).SetColumnWidth(doc.ColWidth(p, RegionMain, c) / 130.0);
        for (int32_t r : {RegionTitle1, RegionMain}) {
            const int32_t f = r == RegionMain ? 1 : MainCols / 3;
            for (int32_t i = 0; i < doc.RowsCount(p, r); ++i) {
                ++row;
                ws.Rows(row).SetRowHeight(doc.RowHeight(p, r, i) / 20.0);
                for (int32_t j = 0; j < doc.ColsCount(p, r); ++j) {
                    const sheet::Range cell = ws.Cells(row, f * j + 1);
                    cell.SetValue(doc.Text(p, r, i, j));
                    const sheet::Font font = cell.Font();
                    font.SetName(doc.FontName(p, r, i, j));
                    font.SetSize(doc.FontSize(p, r, i, j));
                    font.SetItalic(false);
                    font.SetBold(false);
                    font.SetUnderline(false);
                    font.SetStrikethrough(false);
                    font.SetColor(doc.ForeColor(p, r, i, j));
                    cell.SetHorizontalAlignment(-4131);
                    cell.SetVerticalAlignment(-4108);
                    cell.SetShrinkToFit(false);
                    cell.SetWrapText(false);
                    if (f > 1)
                        ws.Range(cell, ws.Cells(row, j == 2 ? MainCols : f * (j + 1))).Merge();
                }
            }
        }
        ws.Rows(++row).SetRowHeight(0);
    }
}

void BM_ExportPair(benchmark::State& state) {
    const RPTPages& doc = ExportDocument();
    const std::u16string list = AllPages();
    benchpair::RunTimedPair(
        state,
        [&] {
            sheet::XlsxApplication app;
            return benchpair::MillisecondsOf([&] { ferlan::ExportPagesToWorkbook(app, doc, list); });
        },
        [&] {
            sheet::XlsxApplication app;
            return benchpair::MillisecondsOf([&] { WriteDirectly(app, doc); });
        });
    state.counters["pages"] = ExportPages;
}
BENCHMARK(BM_ExportPair)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
