// Report page-set files of 500 pages, each a page of a price-difference report
// (a title, a header of two rows, a main region of 30 rows by 8 columns with
// merged cells and a footer):
// - saving the document (records encoded field by field, written through a
//   temporary file renamed over the target) beside writing the file's bytes
//   in one block through the same replace-file helper;
// - loading it (read whole, decoded field by field through the bounded reader
//   and checked) beside reading the file's bytes in one block.
// And the report page control (1200 x 720 pixels on a headless form) showing
// such pages at zoom 1:
// - a full redraw with 300 pages beside the same redraw with 1 page (target:
//   within 1.5 times: only the visible pages are painted);
// - a scroll by one page down and back up (each a redraw by the bar's scroll
//   event) with 300 pages beside the same with 1 page (target: within 1.1
//   times).
// The pairs run interleaved and report the median of each side and their
// ratio (project / reference).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/Pair.h"
#include "gridlib/report/RPTPages.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Files.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "platform/container/Form.h"
#include "platform/container/PropertyBag.h"
#include "platform/display/Headless.h"

namespace {

using tavorin::RPTPages;
constexpr int32_t Pages = 500;
constexpr int32_t Rows = 30;
constexpr int32_t Cols = 8;

void FillPage(RPTPages& doc, int32_t p) {
    using namespace tavorin;
    doc.SetRowsCount(p, RegionTitle1, 1);
    doc.SetColsCount(p, RegionTitle1, 1);
    doc.SetText(p, RegionTitle1, 0, 0, u"材料价差调整汇总表");
    doc.SetFontSize(p, RegionTitle1, 0, 0, 18);
    doc.SetRowsCount(p, RegionHeader, 2);
    doc.SetColsCount(p, RegionHeader, 6);
    doc.SetText(p, RegionHeader, 0, 0, u"建设项目：某铁路工程");
    doc.AddRange(p, RegionHeader, 0, 0, 0, 5);
    doc.SetRowsCount(p, RegionMain, Rows);
    doc.SetColsCount(p, RegionMain, Cols);
    for (int32_t r = 0; r < Rows; ++r) {
        doc.SetRowHeight(p, RegionMain, r, 300);
        doc.SetText(p, RegionMain, r, 0, base::U16(std::to_string(r + 1)));
        doc.SetText(p, RegionMain, r, 1, u"钢筋 HRB400");
        doc.SetText(p, RegionMain, r, 2, u"t");
        for (int32_t c = 3; c < Cols; ++c)
            doc.SetText(p, RegionMain, r, c, base::U16(std::to_string(1000 + r * 37 + c) + ".25"));
    }
    for (int32_t c = 0; c < Cols; ++c)
        doc.SetColWidth(p, RegionMain, c, 1200);
    doc.AddRange(p, RegionMain, 0, 0, 1, 0);
    doc.AddRange(p, RegionMain, 0, 3, 0, 5);
    doc.SetRowsCount(p, RegionFooter, 1);
    doc.SetColsCount(p, RegionFooter, 4);
    doc.SetText(p, RegionFooter, 0, 0, u"编制：");
    doc.SetPage_Parameter(p, u"材料价差调整汇总表");
    doc.RecalcLayout(p);
}

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("report_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (int32_t p = 0; p < Pages; ++p) {
            doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
            FillPage(doc, p);
        }
        bytes = doc.PagesFileBytes();
        doc.SavePagesToFileName(base::FromPath(folder / "pages.pages"));
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    RPTPages doc;
    std::vector<uint8_t> bytes;
};

Fixture& F() {
    static Fixture fixture;
    return fixture;
}

void BM_SavePagesPair(benchmark::State& state) {
    Fixture& f = F();
    const std::u16string project = base::FromPath(f.folder / "saved.pages");
    const std::filesystem::path reference = f.folder / "block.pages";
    benchpair::RunPair(
        state, [&] { f.doc.SavePagesToFileName(project); },
        [&] { base::ReplaceFile(reference, [&](base::ReplacementFile& file) { file.Write(f.bytes); }); });
    state.counters["file_MB"] = static_cast<double>(f.bytes.size()) / 1e6;
}

void BM_LoadPagesPair(benchmark::State& state) {
    Fixture& f = F();
    const std::filesystem::path path = f.folder / "pages.pages";
    const std::u16string name = base::FromPath(path);
    RPTPages loaded;
    benchpair::RunPair(
        state,
        [&] {
            loaded.LoadPagesFromFileName(name);
            benchmark::DoNotOptimize(loaded.PagesCount());
        },
        [&] { benchmark::DoNotOptimize(base::ReadFileBytes(path)); });
}

// A report control of 1200 x 720 pixels on a form of its own, `pages` pages.
struct ShownReport {
    ShownReport(display::Headless& screen, int32_t pages) : headless(screen) {
        form->Move(0, 0, 18600, 11400);
        const container::PropertyBag empty;
        report = &form->Controls().Add<tavorin::UltoReport>(u"report", {0, 0, 18000, 10800}, &empty);
        form->Show();
        headless.Pump();
        RPTPages& doc = report->Pages();
        for (int32_t p = 0; p < pages; ++p) {
            doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
            FillPage(doc, p);
        }
        report->Refresh();
        headless.Pump();
    }
    ~ShownReport() {
        form->Unload();
        headless.Pump();
    }
    ShownReport(const ShownReport&) = delete;
    ShownReport& operator=(const ShownReport&) = delete;
    display::Headless& headless;
    std::shared_ptr<container::Form> form = std::make_shared<container::Form>();
    tavorin::UltoReport* report = nullptr;
};

void BM_RedrawPair(benchmark::State& state) {
    display::Headless headless;
    ShownReport large(headless, 300);
    ShownReport small(headless, 1);
    benchpair::RunPair(
        state, [&] { large.report->Refresh(); }, [&] { small.report->Refresh(); });
}

void BM_ScrollPagePair(benchmark::State& state) {
    display::Headless headless;
    ShownReport large(headless, 300);
    ShownReport small(headless, 1);
    auto downAndUp = [](tavorin::UltoReport& r) {
        r.ScrollPageDn();
        r.ScrollPageUp();
    };
    benchpair::RunPair(
        state, [&] { downAndUp(*large.report); }, [&] { downAndUp(*small.report); });
}

BENCHMARK(BM_RedrawPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPagePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePagesPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPagesPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
