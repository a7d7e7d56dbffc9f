// Report page-set files of 500 pages, each a page of a price-difference report
// (a title, a header of two rows, a main region of 30 rows by 8 columns with
// merged cells and a footer):
// - saving the document (records encoded field by field, written through a
//   temporary file renamed over the target) beside writing the file's bytes
//   in one block through the same replace-file helper;
// - loading it (read a window at a time, decoded through the bounded reader
//   and checked) beside reading the file's bytes in one block.
// And the report page control (1200 x 720 pixels on a headless form) showing
// such pages at zoom 1:
// - a full redraw with 300 pages beside the same redraw with 1 page (target:
//   within 1.5 times: only the visible pages are painted);
// - a scroll by one page down and back up (each a redraw by the bar's scroll
//   event) with 300 pages beside the same with 1 page (target: within 1.1
//   times).
// And its input:
// - composing a text of 200 pages (PageComposingTextEx) beside measuring the
//   same characters with GetTextExtentExPoint alone: the whole text once and
//   each line's piece of at most the chunk (2.5 average lines) once, lines
//   ending at a paragraph's carriage return, as the composition measures them
//   (target: within 1.5 times);
// - a keystroke in an open cell editor, pumped until the control has
//   repainted, with 300 pages beside 1 page (target: within 1.1 times).
// And the same file of 2,000 pages (four times the 500) saved and loaded,
// beside the 500-page file saved or loaded four times (target: within 1.1
// times: the cost is linear in pages).
// The pairs run interleaved and report the median of each side and their
// ratio (project / reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/Pair.h"
#include "gridlib/report/RPTPages.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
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
    explicit Fixture(int32_t pages = Pages) {
        folder = std::filesystem::temp_directory_path() /
                 ("report_bench_" + std::to_string(::getpid()) + "_" + std::to_string(pages));
        std::filesystem::create_directories(folder);
        for (int32_t p = 0; p < pages; ++p) {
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

// The same pages four times over.
Fixture& F4() {
    static Fixture fixture(4 * Pages);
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

// Cost linear in pages: a file of 2,000 pages saved and loaded beside the
// 500-page file saved or loaded four times.
void BM_SavePages2000Pair(benchmark::State& state) {
    Fixture& f = F();
    Fixture& f4 = F4();
    const std::u16string large = base::FromPath(f4.folder / "saved.pages");
    const std::u16string small = base::FromPath(f.folder / "saved.pages");
    benchpair::RunPair(
        state, [&] { f4.doc.SavePagesToFileName(large); },
        [&] {
            for (int i = 0; i < 4; ++i)
                f.doc.SavePagesToFileName(small);
        });
}

void BM_LoadPages2000Pair(benchmark::State& state) {
    Fixture& f = F();
    Fixture& f4 = F4();
    const std::u16string large = base::FromPath(f4.folder / "pages.pages");
    const std::u16string small = base::FromPath(f.folder / "pages.pages");
    RPTPages loaded;
    benchpair::RunPair(
        state,
        [&] {
            loaded.LoadPagesFromFileName(large);
            benchmark::DoNotOptimize(loaded.PagesCount());
        },
        [&] {
            for (int i = 0; i < 4; ++i) {
                loaded.LoadPagesFromFileName(small);
                benchmark::DoNotOptimize(loaded.PagesCount());
            }
        });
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

// A text of about 200 pages of the default A4 page: paragraphs of 300
// characters, Chinese and digits mixed.
std::u16string LongText() {
    std::u16string paragraph;
    while (paragraph.size() < 300)
        paragraph += u"钢筋混凝土桥梁工程材料价差调整1234567890，";
    std::u16string text;
    for (int i = 0; i < 1500; ++i)
        text += paragraph + u"\r\n";
    return text;
}

void BM_ComposePair(benchmark::State& state) {
    display::Headless headless;
    ShownReport shown(headless, 1);
    tavorin::UltoReport& r = *shown.report;
    const std::u16string text = LongText();
    std::u16string paragraphs = text; // as composed: a line feed counts as a carriage return
    std::replace(paragraphs.begin(), paragraphs.end(), u'\n', u'\r');
    std::vector<std::u16string> texts, lists;
    int32_t pages = 0;
    // The reference: the same font and width, each line's characters measured once.
    HDC screen = GetDC(HWND{});
    HDC mem = CreateCompatibleDC(screen);
    tavorin::RPTCell cell;
    cell.FontName = tavorin::mdlReport::DefaultPage().ComposingFontName;
    cell.FontSize = 9;
    cell.CellFontWidthScale = 1;
    LOGFONTA lf{};
    tavorin::mdlReport::BuildCellFont(mem, cell, lf, 1, 1, 134);
    HGDIOBJ old = SelectObject(mem, CreateFontIndirectA(&lf));
    const float width = (r.Pages().PageWidth() - 2 * 850.5f - r.Pages().BindingDistance()) * r.PixelsPerTwipX();
    benchpair::RunPair(
        state,
        [&] {
            pages = r.PageComposingTextEx(u"", u"", 18, true, false, text, 0, cell.FontName, 9, false, false, 850.5f,
                                          850.5f, 850.5f, 850.5f, r.Pages().BindingDistance(), texts, lists);
        },
        [&] {
            SIZE whole{};
            GetTextExtentPoint32W(mem, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()),
                                  &whole);
            const double lines = std::round(whole.cx / width + 1);
            const auto chunk = static_cast<std::size_t>(std::max(std::round(text.size() / lines * 2.5), 1.0));
            std::size_t at = 0;
            while (at < text.size()) {
                INT fit = 0;
                SIZE size{};
                const int n = static_cast<int>(std::min(chunk, text.size() - at));
                GetTextExtentExPointW(mem, reinterpret_cast<const WCHAR*>(paragraphs.data() + at), n,
                                      static_cast<int>(width), &fit, nullptr, &size);
                // A line ends after a paragraph's carriage return.
                const std::u16string_view line(paragraphs.data() + at, static_cast<std::size_t>(std::max(fit, 1)));
                const std::size_t cr = line.find(u'\r');
                at += cr == std::u16string_view::npos ? line.size() : cr + 1;
            }
            benchmark::DoNotOptimize(at);
        });
    DeleteObject(SelectObject(mem, old));
    DeleteDC(mem);
    ReleaseDC(HWND{}, screen);
    state.counters["pages"] = pages;
}

void BM_EditKeystrokePair(benchmark::State& state) {
    display::Headless headless;
    ShownReport large(headless, 300);
    ShownReport small(headless, 1);
    auto open = [](tavorin::UltoReport& r) {
        r.SetEditable(true);
        r.SetActivePageIndexBase0(0);
        r.SetActiveRegionIndexBase0(tavorin::RegionMain);
        r.SetActiveCorners(3, 1, 3, 1);
        r.SetActiveArea(0, tavorin::RegionMain, 3, 1, 3, 1);
        r.BeginCellEdit(0, tavorin::RegionMain, 3, 1, u"a", true);
    };
    open(*large.report);
    open(*small.report);
    auto keystroke = [&](tavorin::UltoReport& r) {
        SetFocus(r.cTxt()->EditWindow());
        headless.PressKey('B');
        headless.Pump();
    };
    benchpair::RunPair(
        state, [&] { keystroke(*large.report); }, [&] { keystroke(*small.report); });
    large.report->NotifyEdittingDone(true);
    small.report->NotifyEdittingDone(true);
}

BENCHMARK(BM_ComposePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditKeystrokePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPagePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePagesPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPagesPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePages2000Pair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPages2000Pair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
