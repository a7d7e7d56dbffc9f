// Tree grid: one full paint of the visible window of a grid on a form, for a
// main store of 100 rows against one of 100,000 rows. A paint is the master
// redraw with a fresh scroll layout, as the container's Paint runs it: the
// regions placed, the NodeUpdateBatch pass, the rows of the window with their
// backgrounds, cells (text, right-aligned numbers, check boxes, a formula) and
// grid lines, the tree column of a two-level tree (dotted lines, expand and
// check boxes, node texts), the fixed column numbering groups of three with
// bookmarks, the two-row header with a merged range and the double border,
// composed off screen and copied to the window. The window moves through 16 places of the store. The
// work must follow the shown rows, not the store: the pair's ratio (100,000 /
// 100) must stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Pair.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Form.h"
#include "platform/container/PropertyBag.h"
#include "platform/display/Headless.h"

namespace {

using namespace tavorin;

// A grid of 1200 × 720 pixels (about 38 shown rows) on a form of its own.
struct PaintedGrid {
    PaintedGrid(display::Headless& screen, int32_t rows) : headless(screen) {
        form->Move(0, 0, 18600, 11400);
        const container::PropertyBag empty;
        grid = &form->Controls().Add<Ramora>(u"grid", {0, 0, 18000, 10800}, &empty);
        form->Show();
        headless.Pump();
        SuperNodes& s = *grid->MainNodes();
        s.Initialize(rows, 4);
        s.SetCol(1, u"name", u"名称", 3000);
        s.SetCol(2, u"unit", u"单位", 1200);
        s.SetCol(3, u"price", u"单价", 1800, 0, xColTextStreamNumeric, xAlignRight);
        s.SetCol(4, u"ok", u"", 900, 0, xColCheckBox, xAlignCenter);
        s.SetTreeWidth(3600);
        s.SetTreeTitle(u"材料");
        s.SetFixedColWidth(600);
        s.SetAutoFillOrderNosAtFixedCol(3);
        s.SetDrawTreeLines(true);
        s.SetRootIndentOut(true);
        s.SetCheckBoxStyle(1);
        s.AddHeaderRow();
        s.MergeHeader(1, 2, 1, 3, u"价格");
        int32_t parent = 0;
        for (int32_t r = 1; r <= rows; ++r) {
            // Every tenth row a parent, the nine after it its children.
            if (r % 10 == 1) {
                parent = s.Add(xRelationLast, 0, {}, u"钢材");
                s.SetNode_Expanded(parent, true);
            } else {
                s.Add(xRelationChild, parent, {}, u"钢筋 HRB400");
            }
            s.SetNode_RootIndentOut(r, true);
            s.SetNode_CheckStatus(r, r % 4 == 0 ? 1 : 0);
            if (r % 11 == 0)
                s.SetNode_Bookmark(r, u"b");
            s.SetSubItem_Text(r, 1, u"螺纹钢 Φ" + std::u16string(1, char16_t(u'0' + r % 10)));
            s.SetSubItem_Text(r, 2, u"t");
            s.SetSubItem_Text(r, 3, u"4850.00");
            s.SetSubItem_Checked(r, 4, r % 3 == 0);
            if (r % 7 == 0)
                s.SetSubItem_Formula(r, 3, u"4800+50");
        }
        s.RecalcColsLayout();
        grid->DrawAllNodesObjects(true, false);
    }
    ~PaintedGrid() {
        form->Unload();
        headless.Pump();
    }
    // Paints the window at place `place` of 16.
    void PaintAt(int32_t place) {
        SuperNodes& s = *grid->MainNodes();
        s.SetScrollY(place * std::max(s.GetStandingRowsCount() - 40, 1) / 16);
        grid->DrawAllNodesObjects(true, false);
    }

    display::Headless& headless;
    std::shared_ptr<container::Form> form = std::make_shared<container::Form>();
    Ramora* grid = nullptr;
};

void BM_VisibleWindowPaintPair(benchmark::State& state) {
    display::Headless headless;
    PaintedGrid large(headless, 100000);
    PaintedGrid small(headless, 100);
    int32_t place = 0;
    benchpair::RunPair(
        state,
        [&] {
            for (int32_t i = 0; i < 16; ++i)
                large.PaintAt((place + i) % 16);
        },
        [&] {
            for (int32_t i = 0; i < 16; ++i)
                small.PaintAt((place + i) % 16);
            place = (place + 1) % 16;
        });
}
BENCHMARK(BM_VisibleWindowPaintPair)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
