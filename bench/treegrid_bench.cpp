// Tree grid: the geometry of the visible window of a main region, for a store
// of 100 rows against one of 100,000 rows. One pass lays out what a paint of
// a 40-row window needs: the visible row range and the scroll decision, the
// columns in display order and the visible column range, and for every shown
// row (walked by its place among the shown rows, as the painters walk them)
// its node, row rectangle and top and bottom, expand box, check box, icon,
// text and button ranges, and the left and right edges of its four cells. The window moves through 16 places
// of the store, so the large store is touched all over. The work must follow the shown rows, not the store:
// the pair's ratio (100,000 / 100) must stay at or below 1.2.
//
// The second pair times one key press on a price cell to the repainted grid
// with the editor shown: the edit started with the typed character (as the
// grid's key handling starts it), the master redraw, and the edit dropped
// again, at 16 places of a grid on a form, 100,000 rows against 100; the
// ratio must stay at or below 1.2 too.
//
// The third pair times one thumb move on the main vertical bar to the
// repainted grid (the bar's event relayed: the main region scrolled, the
// master redraw), at 16 places, 100,000 rows against 100; the ratio must
// stay at or below 1.1.
//
// The fourth pair times Ctrl+C of a cell block of 10,000 rows by 10 columns
// (the text built cell by cell and put on the clipboard) against a plain join
// of the same strings, read from the store, with TAB and CR LF; the ratio
// must stay at or below 2.
//
// The fifth pair times a paste of 1,000 rows by 5 cells with Ctrl+V
// into the grid behind a project session (the grid's Paste raising the cell
// events into the session, which stores and recomputes) against the same
// session's paste with a grid that calls the session's cell events directly
// for the same cells; the ratio must stay at or below 1.5.
// The sixth pair times the pointer over the grid: the hit test and the hover
// pass of a mouse move (pointer shapes, hover states, MouseMove) at 16 points
// of the grid scrolled to 16 places, 100,000 rows against 100; the ratio must
// stay at or below 1.1.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Pair.h"
#include "app/core/tests/SessionFixture.h"
#include "app/ui/UnitGrid.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/ScrollLayout.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/container/Form.h"
#include "platform/container/PropertyBag.h"
#include "platform/display/Headless.h"

namespace {

using namespace tavorin;

constexpr int32_t WindowRows = 40;
constexpr int Passes = 400;

std::unique_ptr<SuperNodes> MakeStore(int32_t rows) {
    WriteBlankRecordDefaults();
    auto s = std::make_unique<SuperNodes>();
    s->SetKeyIndex(1);
    s->Initialize(rows, 4);
    const int32_t widths[] = {1000, 1200, 900, 800};
    for (int32_t c = 1; c <= 4; ++c)
        s->SetCol(c, u"c", u"C", widths[c - 1]);
    s->SetFixedColWidth(450);
    s->SetTreeWidth(3000);
    s->SetLeft(30);
    s->SetTop(30);
    s->SetWidth(9000);
    s->SetHeight(WindowRows * 270 + 270);
    s->SetCheckBoxStyle(xNodesCheckBoxNormal);
    s->SetSplittedCols(1);
    s->SetFixedColIndex(1);
    // Groups of a parent and three children, all expanded.
    for (int32_t i = 0; i < rows; ++i) {
        if (i % 4 == 0) {
            s->Add(xRelationLast, 0, {}, u"分部");
        } else {
            s->Add(xRelationChild, s->Count() - (i % 4) + 1, {}, u"材料");
        }
    }
    for (int32_t i = 1; i <= s->Count(); ++i)
        s->SetNode_Expanded(i, true);
    s->RecalcColsLayout();
    return s;
}

GeometryContext Context() {
    GeometryContext c;
    c.InnerWidth = 9100;
    return c;
}

// One window of the store laid out at `top` (a shown-row position).
int64_t LayOutWindow(SuperNodes& s, const TreeGridGeometry& g, int32_t top) {
    int64_t sum = 0;
    s.SetScrollY(top);
    MainScrollInput in;
    in.TakeRegion(s);
    in.AvailableWidth = 9000;
    in.AvailableHeight = s.Height();
    const MainScrollDecision d = DecideMainScroll(in);
    sum += d.ScrollMaxY;
    std::vector<int32_t> cols;
    g.GetColIndexsInDisplayOrder(s, false, 1, 4, cols, false);
    int32_t first = 0, last = 0;
    bool tree = false;
    g.GetVisibleColsRange(HDC{}, s, false, first, last, tree);
    sum += first + last + static_cast<int64_t>(cols.size());
    const int32_t from = s.ScrollY() + 1;
    const int32_t to = std::min(from + WindowRows - 1, s.GetStandingRowsCount());
    for (int32_t standing = from; standing <= to; ++standing) {
        const int32_t node = s.NodeIndexFromStandingIndex(standing);
        RECT row{};
        g.GetRowRect(s, standing, row);
        int32_t top = 0, bottom = 0;
        g.GetRowTopBottom(s, standing, top, bottom);
        int32_t a = 0, b = 0;
        g.GetExpandBoxLeftRight(s, node, a, b);
        sum += a;
        g.GetNodeCheckBoxLeftRight(s, node, a, b);
        sum += b;
        g.GetNodeIconLeftRight(s, node, a, b);
        sum += a;
        g.GetNodeTextLeftRight(s, node, false, a, b);
        sum += a + b;
        g.GetNodeButtonLeftRight(s, a, b);
        sum += a;
        for (int32_t c = 1; c <= 4; ++c) {
            g.GetColLeftRight(s, c, a, b);
            sum += b - a + bottom;
        }
        sum += row.bottom + top;
    }
    return sum;
}

void Passes16(SuperNodes& s, const TreeGridGeometry& g) {
    const int32_t span = std::max(s.GetStandingRowsCount() - WindowRows, 1);
    int64_t sum = 0;
    for (int pass = 0; pass < Passes; ++pass)
        sum += LayOutWindow(s, g, (pass % 16) * span / 16);
    benchmark::DoNotOptimize(sum);
}

void BM_VisibleWindowGeometryPair(benchmark::State& state) {
    auto large = MakeStore(100000);
    auto small = MakeStore(100);
    const TreeGridGeometry g(Context());
    benchpair::RunPair(
        state, [&] { Passes16(*large, g); }, [&] { Passes16(*small, g); });
}
BENCHMARK(BM_VisibleWindowGeometryPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// A grid of about 38 shown rows on a form of its own, with a price column.
struct EditedGrid {
    EditedGrid(display::Headless& screen, int32_t rows) : headless(screen) {
        form->Move(0, 0, 18600, 11400);
        const container::PropertyBag empty;
        grid = &form->Controls().Add<Ramora>(u"grid", {0, 0, 18000, 10800}, &empty);
        form->Show();
        headless.Pump();
        SuperNodes& s = *grid->MainNodes();
        s.Initialize(rows, 3);
        s.SetCol(1, u"name", u"名称", 3000);
        s.SetCol(2, u"unit", u"单位", 1200);
        s.SetCol(3, u"price", u"单价", 1800, 0, xColTextStreamNumeric, xAlignRight, xEditText);
        s.SetTreeWidth(3600);
        for (int32_t r = 1; r <= rows; ++r) {
            s.Add(xRelationLast, 0, {}, u"钢筋 HRB400");
            s.SetSubItem_Text(r, 1, u"螺纹钢");
            s.SetSubItem_Text(r, 2, u"t");
            s.SetSubItem_Text(r, 3, u"4850.00");
        }
        s.RecalcColsLayout();
        grid->DrawAllNodesObjects(true, false);
    }
    ~EditedGrid() {
        form->Unload();
        headless.Pump();
    }
    // The key press "1" on the price cell of the window's fifth row at place `place` of 16.
    void KeyAt(int32_t place) {
        SuperNodes& s = *grid->MainNodes();
        const int32_t top = place * std::max(s.GetStandingRowsCount() - 40, 1) / 16;
        s.SetScrollY(top);
        const int32_t node = s.NodeIndexFromStandingIndex(top + 5);
        grid->StartEdit(&s, s.Nodes(node), 3, u"1", true, false, 0);
        grid->DrawAllNodesObjects(false, true);
        benchmark::DoNotOptimize(grid->cTxt().Visible());
        grid->NotifyEdittingDone(true, true);
    }

    // The thumb of the main vertical bar moved to place `place` of 16.
    void ThumbAt(int32_t place) {
        SuperNodes& s = *grid->MainNodes();
        EFSScrollBarConstants bar = efsVertical;
        float value = static_cast<float>(place * std::max(s.ScrollMaxY(), 1) / 16);
        grid->MainScrollBars()->ThumbMove(bar, value);
        benchmark::DoNotOptimize(s.ScrollY());
    }

    // The hit test and the hover pass at the window's row 5 .. 20, across the columns, at place `place` of 16.
    void PointerAt(int32_t place) {
        SuperNodes& s = *grid->MainNodes();
        s.SetScrollY(place * std::max(s.GetStandingRowsCount() - 40, 1) / 16);
        const float x = static_cast<float>(450 + place * 600);
        const float y = static_cast<float>(s.Top() + s.AllHeaderRowsHeight() + (5 + place) * 270 + 135);
        int32_t key = 0, node = 0, col = 0, standing = 0, header = 0;
        bool bottom = false;
        grid->GetNodesPara(static_cast<int32_t>(x), static_cast<int32_t>(y), key, node, col, standing, bottom,
                           header);
        grid->HoverPass(0, 0, x, y);
        benchmark::DoNotOptimize(node + col + standing);
    }

    // The press on the right header edge of the name column that starts its drag (the button stays
    // held), the form brought to the top so that the press reaches this grid.
    bool PressColumnEdge() {
        BringWindowToTop(form->hWnd());
        headless.Advance(1000); // the press is never the second of a double click
        headless.Pump();
        SuperNodes& s = *grid->MainNodes();
        int32_t left = 0, right = 0;
        grid->Geometry().GetColLeftRight(s, 1, left, right);
        edgeX = right;
        headerY = (s.Top() + s.AllHeaderRowsHeight() / 2) / 15;
        headless.MouseDown(grid->hWnd(), edgeX, headerY);
        headless.Pump();
        return grid->ColResizing();
    }
    void ReleaseColumnEdge() {
        headless.MouseUp(grid->hWnd(), edgeX, headerY);
        headless.Pump();
    }
    // The rows scrolled to place `place` of 16 and repainted.
    void ScrollTo(int32_t place) {
        SuperNodes& s = *grid->MainNodes();
        s.SetScrollY(place * std::max(s.GetStandingRowsCount() - 40, 1) / 16);
        grid->DrawAllNodesObjects(false, true);
    }
    // One pointer move of the drag until its feedback is drawn (the old XOR line erased, the new
    // one drawn): its milliseconds.
    double ColumnDragAt(int32_t place) {
        const double ms = benchpair::MillisecondsOf([&] {
            headless.MouseMove(grid->hWnd(), edgeX + 10 + place, headerY);
            headless.Pump();
        });
        benchmark::DoNotOptimize(grid->ColResizeLineX());
        return ms;
    }

    display::Headless& headless;
    std::shared_ptr<container::Form> form = std::make_shared<container::Form>();
    Ramora* grid = nullptr;
    int edgeX = 0, headerY = 0;
};

// One step of `EditedGrid` at 16 places, 100,000 rows against 100, each
// iteration starting one place further on.
void RunAt16Places(benchmark::State& state, void (EditedGrid::*step)(int32_t)) {
    display::Headless headless;
    EditedGrid large(headless, 100000);
    EditedGrid small(headless, 100);
    int32_t place = 0;
    benchpair::RunPair(
        state,
        [&] {
            for (int32_t i = 0; i < 16; ++i)
                (large.*step)((place + i) % 16);
        },
        [&] {
            for (int32_t i = 0; i < 16; ++i)
                (small.*step)((place + i) % 16);
            place = (place + 1) % 16;
        });
}

void BM_KeyToEditorPair(benchmark::State& state) {
    RunAt16Places(state, &EditedGrid::KeyAt);
}
BENCHMARK(BM_KeyToEditorPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_ThumbMovePair(benchmark::State& state) {
    RunAt16Places(state, &EditedGrid::ThumbAt);
}
BENCHMARK(BM_ThumbMovePair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- cell-block copy --------------------------------------------------------------------------------

constexpr int32_t CopyRows = 10000, CopyCols = 10;

void BM_CopyBlockPair(benchmark::State& state) {
    display::Headless headless;
    auto form = std::make_shared<container::Form>();
    form->Move(0, 0, 18600, 11400);
    const container::PropertyBag empty;
    Ramora& grid = form->Controls().Add<Ramora>(u"grid", {0, 0, 18000, 10800}, &empty);
    form->Show();
    headless.Pump();
    SuperNodes& s = *grid.MainNodes();
    s.Initialize(CopyRows, CopyCols);
    for (int32_t c = 1; c <= CopyCols; ++c)
        s.SetCol(c, u"c", u"C", 900, 0, xColTextStreamNumeric, xAlignRight, xEditText);
    s.SetMultiSelected(true);
    for (int32_t r = 1; r <= CopyRows; ++r) {
        s.Add(xRelationLast, 0, {}, u"钢筋");
        for (int32_t c = 1; c <= CopyCols; ++c)
            s.SetSubItem_Text(r, c, u"4850." + Str(1, char16_t(u'0' + c)) + u"0");
    }
    s.SetNode_Selected(1, true);
    grid.SetActiveColIndex(1);
    grid.SetMultiSelectedArea(s, 1, CopyRows);
    grid.SetMultiSelectedCols(1, CopyCols);
    benchpair::RunPair(
        state,
        [&] {
            int16_t key = 67, shift = 2;
            grid.KeyDown(key, shift);
        },
        [&] {
            Str out;
            for (int32_t r = 1; r <= CopyRows; ++r) {
                if (r > 1)
                    out += u"\r\n";
                for (int32_t c = 1; c <= CopyCols; ++c) {
                    if (c > 1)
                        out.push_back(u'\t');
                    out += s.SubItem_Text(r, c);
                }
            }
            benchmark::DoNotOptimize(out.data());
        });
    form->Unload();
    headless.Pump();
}
BENCHMARK(BM_CopyBlockPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- a paste through the project session ------------------------------------------------------------

constexpr int32_t PasteRows = 1000;

// A new project whose current unit holds `rows` rows, shown through a session
// over `grid` (message boxes and the tabs of `window`).
struct PasteProject {
    PasteProject(ferlan::MainGrid& grid, ferlan::UnitTabs& tabs, ferlan::test::FakeWindow& window, int32_t rows)
        : store(ferlan::test::DatabaseFromSql("model.sql"), u"bench") {
        store.CreateNew();
        db::Connection& c = store.DataConn();
        unit = c.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
        c.Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, Title, DH, ProvideMethod, Quantities, "
                  u"BudgetPrice, CurrentPrice) SELECT ?, 'r' || i, i, '', 1000 + i, '自购', 10, 100, 100 FROM n",
                  {db::Value(int64_t{rows}), unit});
        c.Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {unit});
        session = std::make_unique<ferlan::ProjectSession>(store, grid, tabs, window);
        session->LoadCCTabs();
        session->BuildMainGridColumns(session->GetCurrentCCKey());
        session->LoadPriceRows();
        session->SetValueProc();
    }
    ferlan::ProjectStore store;
    std::u16string unit;
    std::unique_ptr<ferlan::ProjectSession> session;
};

// Five cells from the category on (category, unit, supply method and the
// two quantities: shown, editable and in index order), one row a line.
Str PasteBlock() {
    Str text;
    for (int32_t r = 0; r < PasteRows; ++r)
        text += u"材料\tt\t自购\t12\t11\r\n";
    return text;
}

void BM_PasteThroughSessionPair(benchmark::State& state) {
    display::Headless headless;
    auto form = std::make_shared<container::Form>();
    form->Move(0, 0, 18600, 11400);
    const container::PropertyBag empty;
    Ramora& grid = form->Controls().Add<Ramora>(u"grid", {0, 0, 18000, 10800}, &empty);
    form->Show();
    headless.Pump();
    const Str block = PasteBlock();
    {
        ferlan::UnitGrid adapter(grid);
        ferlan::test::FakeWindow gridMessages;
        PasteProject project(adapter, adapter, gridMessages, PasteRows);
        adapter.Connect(*project.session);
        SuperNodes& nodes = *grid.MainNodes();
        const int32_t first = nodes.GetColIndexByColKey(u"DHClass", 1);

        ferlan::test::FakeWindow direct;
        PasteProject reference(direct, direct, direct, PasteRows);
        direct.session = reference.session.get();
        direct.selection = {1};
        direct.activeCol = direct.nodes.GetColIndexByColKey(u"DHClass", 1);
        direct.clipboard = block;

        benchpair::RunTimedPair(
            state,
            [&] {
                auto clip = mdlDeclare::GetClipboardObject();
                clip->Clear();
                clip->SetText(block);
                nodes.SetNode_Selected(1, true);
                grid.SetActiveColIndex(first);
                return benchpair::MillisecondsOf([&] {
                    int16_t key = 86, shift = 2;
                    grid.KeyDown(key, shift);
                });
            },
            [&] { return benchpair::MillisecondsOf([&] { reference.session->PasteProc(); }); });
        adapter.Disconnect();
    }
    form->Unload();
    headless.Pump();
}
BENCHMARK(BM_PasteThroughSessionPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
void BM_PointerHitTestAndHoverPair(benchmark::State& state) {
    RunAt16Places(state, &EditedGrid::PointerAt);
}
BENCHMARK(BM_PointerHitTestAndHoverPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_ColumnDragMovePair(benchmark::State& state) {
    display::Headless headless;
    EditedGrid large(headless, 100000);
    EditedGrid small(headless, 100);
    int32_t place = 0;
    bool started = true;
    auto side = [&](EditedGrid& g, bool last) {
        double ms = 0;
        g.ScrollTo(place);
        if (!g.PressColumnEdge())
            started = false;
        for (int32_t i = 0; i < 16; ++i)
            ms += g.ColumnDragAt((place + i) % 16);
        g.ReleaseColumnEdge();
        if (last)
            place = (place + 1) % 16;
        return ms;
    };
    benchpair::RunTimedPair(state, [&] { return side(large, false); }, [&] { return side(small, true); });
    if (!started)
        state.SkipWithError("the column edge drag did not start");
}
// The untimed press, repaint and release around the moves would make a time-bound run endless.
BENCHMARK(BM_ColumnDragMovePair)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
