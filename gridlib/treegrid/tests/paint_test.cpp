// The paint pipeline: nothing before Show, the order of one paint's events and
// drawing, redraws asked for inside a redraw, a failing paint, the design-time
// frame, the simplified area without room and the places of nested areas.
#include <algorithm>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/gdi/DeviceContext.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Adds an event log and a search of the recorded drawing to the painted grid. Tests paint through
// UserControl_Paint, DrawAllNodesObjects or Refresh and then look at the log, the records, the
// pixels or the grid's own state. Events and drawing are kept in separate lists, so each has an
// order that can be checked, but the two are not ordered against each other.
class Pipeline : public PaintedGrid {
protected:
    // Every paint event of the grid as a line of the log.
    void LogEvents() {
        // The handlers are assigned to the grid itself, so AddGrid has to run before LogEvents.
        grid->BeginPaint = [this] { log.push_back(u"BeginPaint"); };
        grid->EndPaint = [this] { log.push_back(u"EndPaint"); };
        grid->NodeUpdateBatch = [this](SuperNodes*, Str key) { log.push_back(u"NodeUpdateBatch " + key); };
        grid->BeforeDrawNodes = [this](SuperNodes*, bool, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       int32_t) { log.push_back(u"BeforeDrawNodes"); };
        grid->NodeUpdate = [this](SuperNodes*, int32_t n) {
            log.push_back(u"NodeUpdate " + base::CStr(int64_t{n}));
        };
        grid->SubItemTextFormatting = [this](SuperNodes*, int32_t n, Str, int32_t c, Str&) {
            log.push_back(u"SubItemTextFormatting " + base::CStr(int64_t{n}) + u"." + base::CStr(int64_t{c}));
        };
    }
    // Gives the place of the first record with this operation and text; an empty text matches any.
    // When nothing matches, the result is the number of records, which is greater than every valid
    // index.
    std::size_t IndexOf(gdi::RecordOp op, std::u16string_view text = {}) const {
        const auto& records = recording->Records();
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].op == op && (text.empty() || records[i].text == text))
                return i;
        return records.size();
    }
    // A store of its own shown in the simplified area.
    std::shared_ptr<SuperNodes> AddSimplified() {
        auto sub = std::make_shared<SuperNodes>();
        sub->Initialize(3, 2);
        sub->SetKeyIndex(1);
        grid->SetSimplifiedSubNodesMode(1);
        grid->SetSimplifiedSubNodesVisible(true);
        // The grid is handed a bare pointer, so the caller keeps the returned shared_ptr for as
        // long as the grid shows this area.
        grid->LetSimplifiedSubNodes(sub.get());
        return sub;
    }
    std::vector<std::u16string> log;
};

TEST_F(Pipeline, PaintBeforeShowDrawsNothingAndRaisesNothing) {
    AddGrid(/*show=*/false);
    LogEvents();
    // Sends the off-screen drawing of a paint into the recording, so a count of 0 shows that
    // nothing was drawn.
    grid->PaintState().OffscreenRecording = recording;
    // The paint is called directly, because a window that is not shown would get no paint message.
    grid->UserControl_Paint();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(recording->Count(), 0u);
    EXPECT_FALSE(grid->Redrawn());

    host->Show();
    headless.Pump();
    // Has to stop the test here, since front() and back() are undefined on an empty vector.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), u"BeginPaint");
    EXPECT_EQ(log.back(), u"EndPaint");
    EXPECT_TRUE(grid->Redrawn());
}

TEST_F(Pipeline, OnePaintRaisesItsEventsInOrderAndComposesOffScreen) {
    AddGrid();
    SuperNodes& s = FillMain();
    // Rows 2 and 4 ask for an update and cell 3.2 for formatting. The batch event comes for both
    // rows before any row is drawn, while NodeUpdate comes as each row is reached, so the
    // formatting of 3.2 falls between the two.
    s.SetNode_Update(2, true);
    s.SetNode_Update(4, true);
    s.SetSubItem_Formatted(3, 2, true);
    grid->SetWaterMarkString(u"WM");
    // Handlers and recording are attached after the setup, so the log and the records start with
    // the paint below.
    LogEvents();
    grid->PaintState().OffscreenRecording = recording;
    grid->UserControl_Paint();

    EXPECT_THAT(log,
                ElementsAre(u"BeginPaint", u"NodeUpdateBatch r2", u"NodeUpdateBatch r4", u"BeforeDrawNodes",
                            u"NodeUpdate 2", u"SubItemTextFormatting 3.2", u"NodeUpdate 4", u"EndPaint"));
    // The image is cleared to the back colour first, the watermark lies under
    // the rows, and the header is painted over them.
    const auto& records = recording->Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().op, gdi::RecordOp::FillRect);
    // The first fill has to reach the right and bottom edges of the client area, or parts of an
    // older image could remain.
    RECT client{};
    GetClientRect(grid->hWnd(), &client);
    EXPECT_EQ(records.front().rect.right, client.right);
    EXPECT_EQ(records.front().rect.bottom, client.bottom);
    EXPECT_EQ(records.front().brush.lbColor, static_cast<COLORREF>(mdlThemeColor::GlobalBackColor));
    const std::size_t watermark = IndexOf(gdi::RecordOp::DrawText, u"WM");
    const std::size_t firstCell = IndexOf(gdi::RecordOp::DrawText, u"1.1");
    const std::size_t lastCell = IndexOf(gdi::RecordOp::DrawText, u"5.3");
    const std::size_t header = IndexOf(gdi::RecordOp::DrawText, u"C1");
    // A text that was not drawn has the index records.size(). With each index strictly below the
    // next and the last one below the size, the chain also proves that all four texts were found.
    EXPECT_LT(watermark, firstCell);
    EXPECT_LT(firstCell, lastCell);
    EXPECT_LT(lastCell, header);
    EXPECT_LT(header, records.size());
    EXPECT_TRUE(grid->Redrawn());
}

TEST_F(Pipeline, EveryRedrawSetsTheBackColourThroughItsSetter) {
    AddGrid();
    grid->SetUseDefinedBackColor(true);
    grid->SetDefinedBackColor(0x336699);
    // The setters above may have reported changes of their own. With the list emptied, an entry
    // for BackColor must come from the redraw.
    host->ClearChangedProperties();
    grid->DrawAllNodesObjects(false, true);
    EXPECT_EQ(grid->BackColor(), 0x336699u);
    // The horizontal scroll bar has to follow the same colour, or it would stand out against the
    // grid.
    EXPECT_EQ(grid->MainHorzScrollBar()->SeletedBackColor(), 0x336699u);
    EXPECT_THAT(host->ChangedProperties(), ::testing::Contains(u"grid.BackColor"));
    // A negative defined colour takes the theme's light colour.
    grid->SetDefinedBackColor(-1);
    // The defined colour reaches BackColor during a redraw, so the new value needs one before it
    // can be checked.
    grid->DrawAllNodesObjects(false, true);
    EXPECT_EQ(grid->BackColor(), static_cast<OLE_COLOR>(mdlThemeColor::GlobalLightColor));
}

TEST_F(Pipeline, ARedrawAskedForInsideARedrawRunsOnceAfterIt) {
    AddGrid();
    FillMain();
    int before = 0, ends = 0;
    grid->EndPaint = [&] { ++ends; };
    grid->BeforeDrawNodes = [&](SuperNodes*, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
        // A handler that asks again every time; the recursion would not end.
        ++before;
        // Both requests come while a redraw is running and are merged into one further run. The
        // handler asks again in that second run, yet no third follows, hence the counts of 2.
        grid->Refresh();
        grid->DrawAllNodesObjects(false, true);
    };
    grid->DrawAllNodesObjects(false, true);
    // Lets a paint message left by Refresh run before the counts are read.
    headless.Pump();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(ends, 2);
}

TEST_F(Pipeline, AFailingPaintShowsItsBoxOnceAndReleasesWhatItMade) {
    AddGrid();
    FillMain();
    // A paint that succeeds first, so that what the control makes once and keeps is there.
    grid->UserControl_Paint();
    // The event is counted together with the box, because a failing paint has to raise it once
    // too.
    int outOfMemory = 0;
    grid->OutOfMemory = [&] { ++outOfMemory; };
    grid->BeforeDrawNodes = [](SuperNodes*, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
        // The error is thrown in the middle of a paint, so whatever the paint has made by then
        // must be released on the way out. Its number, text and source all reappear in the box.
        throw base::ErrorInfo(13, u"类型不匹配", u"host");
    };
    // The box lets the window paint meanwhile, and that paint fails too.
    struct RepaintingUi : testsupport::UiDriver {
        std::function<void()> during;
        int MessageBox(const controls::MessageBoxRequest& request) override {
            // The callback is taken out before it is called, so it runs for the first box only.
            // The paint it makes fails as well, but must show no second box while the first is
            // open.
            if (auto f = std::exchange(during, nullptr))
                f();
            return UiDriver::MessageBox(request);
        }
    } boxUi;
    boxUi.during = [&] { grid->UserControl_Paint(); };
    // Pending paints are finished first, so that the object and device context counts are taken at
    // rest.
    headless.Pump();
    const std::size_t objects = gdi::LiveGdiObjectCount(), dcs = gdi::LiveDCCount();

    grid->UserControl_Paint();
    headless.Pump();
    ASSERT_EQ(boxUi.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxUi.MessageBoxes()[0].text,
              u"绘制部件时发生异常(Paint)！\r\n\r\n错误代码： 13\r\n错误描述： 类型不匹配\r\n源 ： host");
    EXPECT_EQ(boxUi.MessageBoxes()[0].caption, u"Errer Code:UserControl_Paint");
    // Only the icon bits are compared; the other flags of the box are left open.
    EXPECT_EQ(boxUi.MessageBoxes()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(outOfMemory, 1);
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
    EXPECT_EQ(gdi::LiveDCCount(), dcs);
    RECT update{};
    // If part of the window were still invalid, the system would keep sending paint messages, and
    // each would fail and bring up the box again.
    EXPECT_FALSE(GetUpdateRect(grid->hWnd(), &update, FALSE));

    // The next paint starts afresh.
    grid->UserControl_Paint();
    // The failure is not remembered: a later paint reports it again, and the callback is now
    // empty, so it adds one box and one event.
    EXPECT_EQ(boxUi.MessageBoxes().size(), 2u);
    EXPECT_EQ(outOfMemory, 2);
}

TEST_F(Pipeline, DesignTimeShowsTheTwoRingFrameWithUntouchedCorners) {
    AddGrid(/*show=*/false, /*runTime=*/false);
    // A rectangular window, so that the corners show.
    grid->SetMaximizedToParent(true);
    grid->SetWaterMarkString(u"W");
    // A zoom factor of 0 is not kept: the check after the paint expects 1.
    grid->SetWaterMarkZoomFactor(0);
    host->Show();
    headless.Pump();
    grid->Refresh();
    headless.Pump();
    EXPECT_EQ(grid->WaterMarkZoomFactor(), 1.0f);

    using namespace mdlThemeColor;
    // The outer ring has a shifted shade of the border colour and the inner ring the border colour
    // itself. Where the inner ring turns, a pixel of a third colour is expected.
    const COLORREF outer = ShiftColorXP(GlobalBorderColor, 138);
    const COLORREF inner = GlobalBorderColor;
    const COLORREF corner = ScaleColor(GlobalLightColor2, 198);
    const COLORREF back = static_cast<COLORREF>(grid->BackColor());
    HWND w = grid->hWnd();
    RECT c{};
    GetClientRect(w, &c);
    const int r = c.right, b = c.bottom;
    // Places are counted from the client edges. In a client area 300 wide, the top line is probed
    // at x 1 and 297, while 0 and 299 must keep the back colour. The list goes round each ring
    // clockwise, and the last probe lies 60 pixels below the middle, inside the frame.
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Each side is a line that leaves out its end point.
    for (const Probe& p : {Probe{0, 0, back},
                           Probe{r - 1, 0, back},
                           Probe{0, b - 1, back},
                           Probe{r - 1, b - 1, back},
                           Probe{1, 0, outer},
                           Probe{r - 3, 0, outer},
                           Probe{r - 1, 1, outer},
                           Probe{r - 1, b - 3, outer},
                           Probe{r - 2, b - 1, outer},
                           Probe{2, b - 1, outer},
                           Probe{0, b - 2, outer},
                           Probe{0, 2, outer},
                           Probe{1, 1, corner},
                           Probe{r - 2, 1, corner},
                           Probe{r - 2, b - 2, corner},
                           Probe{1, b - 2, corner},
                           Probe{2, 1, inner},
                           Probe{r - 4, 1, inner},
                           Probe{r - 2, 2, inner},
                           Probe{r - 2, b - 4, inner},
                           Probe{r - 3, b - 2, inner},
                           Probe{3, b - 2, inner},
                           Probe{1, b - 3, inner},
                           Probe{1, 3, inner},
                           Probe{r / 2, b / 2 + 60, back}})
        EXPECT_EQ(headless.PixelAt(w, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(Pipeline, ASimplifiedAreaWithoutRoomHidesTheMainRegion) {
    AddGrid();
    FillMain();
    const std::shared_ptr<SuperNodes> sub = AddSimplified();
    // Zero stands for not set. The next draw replaces both values, the row count with 12 and the
    // size with 12 times the row height, and the grid keeps them.
    grid->SetSimplifiedSubNodesRowsCount(0);
    grid->SetSimplifiedSubNodesSize(0);
    grid->DrawAllNodesObjects(true, false);
    // Twelve rows by default, both values kept.
    EXPECT_EQ(grid->SimplifiedSubNodesRowsCount(), 12);
    EXPECT_EQ(grid->SimplifiedSubNodesSize(), 12 * grid->RowHeight());
    EXPECT_TRUE(grid->SimplifiedAreaShown());

    // With room the area sits below the main region's rows, past its caption bar.
    grid->SetSimplifiedSubNodesSize(900);
    grid->DrawAllNodesObjects(true, false);
    SuperNodes& main = *grid->MainNodes();
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(sub->Top(), main.Top() + main.Height() + grid->RowHeight());

    // At 4400 twips nothing is left for the main region. It is hidden with both of its scroll
    // bars, and the area moves up to 0.
    grid->SetSimplifiedSubNodesSize(4400);
    grid->DrawAllNodesObjects(true, false);
    EXPECT_FALSE(grid->MainNodes()->Visible());
    EXPECT_EQ(sub->Top(), 0);
    EXPECT_FALSE(grid->MainScrollBars()->Visible(efsHorizontal));
    EXPECT_FALSE(grid->MainScrollBars()->Visible(efsVertical));
}

TEST_F(Pipeline, AHandlerThatTakesTheSimplifiedRegionAwayEndsItsPainting) {
    AddGrid();
    FillMain();
    const std::shared_ptr<SuperNodes> sub = AddSimplified();
    int drawn = 0;
    // The region is passed as a reference to the pointer, so setting it to null takes it from the
    // grid as well, as the check on SimplifiedSubNodes shows.
    grid->BeforePaintSimplifiedSubNodes = [](SuperNodes*& region) { region = nullptr; };
    grid->BeforeDrawNodes = [&](SuperNodes* region, bool, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t) { drawn += region == sub.get() ? 1 : 0; };
    grid->DrawAllNodesObjects(true, false);
    EXPECT_EQ(grid->SimplifiedSubNodes(), nullptr);
    EXPECT_EQ(drawn, 0);
    // Losing the region ends just its own part; the redraw as a whole still completes.
    EXPECT_TRUE(grid->Redrawn());
}

// A width of 0 is replaced by the full content, 285 + 3000 + 2000 = 5285 twips. A width of 2000 is
// less than the tree's 3000 and becomes 3000 + 960 = 3960. A width of 6000 is kept.
struct NestedWidthCase {
    int32_t width;    // twips, as the region had it
    int32_t expected; // after the paint placed it
};

class NestedWidth : public Pipeline, public ::testing::WithParamInterface<NestedWidthCase> {};

TEST_P(NestedWidth, NestedAreasGetTheirWidthAndHeight) {
    AddGrid();
    SuperNodes& main = FillMain();
    // With the tree shown, its width becomes part of what the nested area needs.
    main.SetTreeVisible(true);
    SuperNodes* nested = grid->AddSubNodes(2, 3, 2, 3);
    ASSERT_NE(nested, nullptr);
    nested->SetCol(1, u"a", u"A", 1000);
    nested->SetCol(2, u"b", u"B", 1000);
    nested->RecalcColsLayout();
    // Set after the column layout has been calculated, so this is the width that the paint finds.
    nested->SetWidth(GetParam().width);
    main.SetNode_SubNodesVisible(2, true);
    grid->DrawAllNodesObjects(true, false);
    // Makes sure that the paint placed exactly one nested area; otherwise the sizes below could be
    // those of a region it never reached.
    ASSERT_EQ(grid->PaintState().RelativeNodesAbouts.Count(), 1);
    EXPECT_EQ(nested->Width(), GetParam().expected);
    // The height is counted in whole rows, header and bottom rows included, and does not depend on
    // the width in the case.
    EXPECT_EQ(nested->Height(),
              (nested->DisplayedRowsCount() + nested->HeaderRowsCount() + nested->BottomRowsCount()) *
                  grid->RowHeight());
}

// Tree 3000 and two columns of 1000 twips; 19 pixels are 285 twips at 96 dpi.
INSTANTIATE_TEST_SUITE_P(Widths, NestedWidth,
                         ::testing::Values(NestedWidthCase{0, 285 + 3000 + 2000},
                                           NestedWidthCase{2000, 3000 + 960}, NestedWidthCase{6000, 6000}));

} // namespace
} // namespace tavorin::testing
