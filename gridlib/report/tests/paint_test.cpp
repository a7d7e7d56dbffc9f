// The report page control's painters: the order of the paint events, the
// region grid on a recording DC (merged ranges, the border table, line widths
// at every zoom, shrinking, justified lines), the release of every object it
// makes, and a whole control compared with its hand-checked picture.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngDump.h"
#include "platform/gdi/Recording.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

// Index of the Main region. The border tests reach its neighbours as Main - 1 and Main + 1.
constexpr int32_t Main = 4;
// Pixels per twip at 96 dpi: 1440 twips to the inch / 96 = 15 twips to the pixel.
constexpr float PerTwip = 1.0f / 15;

using Paint = ReportTest;

// The records of one kind whose text is `text`.
std::vector<gdi::Record> WithText(const gdi::Recording& rec, std::u16string_view text) {
    // Copies the matching records in drawing order. An empty result means that the text was not
    // drawn, and the size tells how often it was.
    std::vector<gdi::Record> out;
    for (const gdi::Record& r : rec.Records())
        if (r.text == text)
            out.push_back(r);
    return out;
}

// A page whose Main region has rows x cols cells of 1000 x 300 twips at the
// page's top-left corner.
int32_t GridPage(RPTPages& doc, int32_t rows, int32_t cols, const std::vector<RangeSpec>& ranges = {}) {
    // The cells come filled with texts such as "r0c0", named by row and column, which the tests
    // use to find a cell among the records.
    const int32_t p = AddFilledPage(doc, rows, cols, ranges);
    for (int32_t r = 0; r < rows; ++r)
        doc.SetRowHeight(p, Main, r, 300);
    for (int32_t c = 0; c < cols; ++c)
        doc.SetColWidth(p, Main, c, 1000);
    // Last, because the positions read through ColLeft and RowTop are derived from the sizes set
    // above. A test that changes sizes later has to call it again.
    doc.RecalcLayout(p);
    return p;
}

// Owns a DC whose drawing calls end up in rec, so that a painter can be checked by its calls
// instead of its pixels. Members are initialized in the order of declaration, so rec must stay
// before dc, which is created from it.
struct Recorder {
    std::shared_ptr<gdi::Recording> rec = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(rec);
    ~Recorder() { DeleteDC(dc); }
    PageFrame Frame(int32_t page, float zoom = 1) const {
        return PageFrame{dc, page, zoom, PerTwip, PerTwip, 0, 0, 0};
    }
};

TEST_F(Paint, TheBackgroundEventComesFirstAnEmptyPageIsAnnouncedBeforeItIsPaintedAndTheCentrePageAfter) {
    UltoReport& r = MakeReport(400, 300);
    RPTPages& doc = r.Pages();
    // 3000 x 1000 twips are 200 x 67 pixels, small enough for three pages to be visible together
    // in a control of 400 x 300.
    doc.SetPageWidth(3000);
    doc.SetPageHeight(1000);
    for (int i = 0; i < 3; ++i)
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.SetPage_Empty(1, true);
    std::vector<std::string> log;
    auto rec = std::make_shared<gdi::Recording>();
    // A page counts as painted once its number text has been recorded: page index 1 draws "(2)".
    auto painted = [&](int32_t k) {
        return !WithText(*rec, u"(" + base::CStr(int64_t{k + 1}) + u")").empty();
    };
    // The recording is attached here because this event comes before any page is painted and hands
    // over the DC that the pages are then drawn on. The bool stays untouched, so the control still
    // fills the background itself.
    r.Events().CustomPaintBackGroundBK = [&](HDC& dc, int32_t, int32_t, int32_t, int32_t, bool&) {
        gdi::AttachRecording(dc, rec);
        log.push_back("background");
    };
    r.Events().BeforePaintEmptyPage = [&](int32_t k) {
        log.push_back("empty " + std::to_string(k) + (painted(k) ? " after" : " before"));
    };
    r.Events().ShowWindowCenterPage = [&](int32_t k) {
        log.push_back("centre " + std::to_string(k) + (painted(k) ? " after" : " before"));
    };
    r.Refresh();
    // Index 1 is both the page marked as empty and the middle one of three, so it causes both
    // events, one on either side of its painting.
    EXPECT_EQ(log, (std::vector<std::string>{"background", "empty 1 before", "centre 1 after"}));
    EXPECT_TRUE(painted(2));
    EXPECT_EQ(r.FirstVisiblePage(), 0);
    EXPECT_EQ(r.LastVisiblePage(), 2);
}

TEST_F(Paint, AHandledBackgroundIsNotFilledAndAnotherDcLeftInTheArgumentChangesNothing) {
    UltoReport& r = MakeReport(200, 150);
    GridPage(r.Pages(), 2, 2);
    r.Refresh();
    // Reference colours from a normal paint: the first point lies outside the page, the second on
    // it.
    const COLORREF plain = headless.PixelAt(r.hWnd(), 3, 3);
    const COLORREF page = headless.PixelAt(r.hWnd(), 100, 75);
    // Counted after a first paint and before the foreign DC exists. That DC is deleted again
    // before the second count, so the two numbers can be compared.
    const std::size_t objects = gdi::LiveGdiObjectCount();

    HDC foreign = CreateCompatibleDC(HDC{});
    r.Events().CustomPaintBackGroundBK = [&](HDC& dc, int32_t l, int32_t t, int32_t rt, int32_t b, bool& ok) {
        RECT all{l, t, rt, b};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // The fill happens before dc is replaced, so the red lands on the control's own DC.
        FillRect(dc, &all, red);
        DeleteObject(red);
        // The argument is a reference, so this tries to hand the control another DC. The control
        // must go on painting on its own and must not delete this one.
        dc = foreign;
        ok = true;
    };
    r.Refresh();
    EXPECT_EQ(headless.PixelAt(r.hWnd(), 3, 3), RGB(255, 0, 0)) << "handled: not filled";
    EXPECT_EQ(headless.PixelAt(r.hWnd(), 100, 75), page);
    // Makes sure that the normal background was not red already, which would make the first check
    // meaningless.
    EXPECT_NE(plain, RGB(255, 0, 0));
    // GetDeviceCaps gives 0 for a deleted DC, so 96 shows that the control has not released it.
    EXPECT_EQ(GetDeviceCaps(foreign, LOGPIXELSX), 96) << "the handler's DC is still alive";
    EXPECT_TRUE(DeleteDC(foreign));
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects) << "no object is left behind";
}

TEST_F(Paint, ARedrawLeavesNoObjectBehind) {
    UltoReport& r = MakeReport(300, 200);
    RPTPages& doc = r.Pages();
    const int32_t p = GridPage(doc, 3, 3, {{0, 0, 1, 1}});
    // The settings below bring in painting paths that need fonts or other objects of their own:
    // shrunk, multi-line and justified text, the page number and the watermark.
    doc.SetShrinkToFit(p, Main, 2, 2, true);
    doc.SetMultiLine(p, Main, 2, 1, true);
    doc.SetHorzAlign(p, Main, 2, 0, xHorzJustify);
    doc.SetText(p, Main, 2, 0, u"甲乙：\n丙丁");
    doc.SetPage_DrawPageNumber(p, true);
    r.SetWaterMarkString(u"样张");
    // The first paint may create objects that the control keeps, so the count is taken after it. A
    // leak would then show as growth over the three further paints.
    r.Refresh();
    const std::size_t objects = gdi::LiveGdiObjectCount();
    for (int i = 0; i < 3; ++i)
        r.Refresh();
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
}

TEST_F(Paint, AMergedRangeIsDrawnOnceOverItsWholeRectangle) {
    Recorder out;
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    // The range covers rows 0 to 1 and columns 0 to 1, that is 2 x 1000 by 2 x 300 twips. Its text
    // comes from the top-left cell, and a covered cell such as r1c1 must not be drawn.
    const int32_t p = GridPage(doc, 3, 3, {{0, 0, 1, 1}});
    r.PaintRegionCells(out.Frame(p), Main);
    const auto texts = WithText(*out.rec, u"r0c0");
    ASSERT_EQ(texts.size(), 1u);
    const int32_t left = base::CLng(doc.ColLeft(p, Main, 0) * PerTwip);
    const int32_t top = base::CLng(doc.RowTop(p, Main, 0) * PerTwip);
    // Inset 30 twips (2 pixels) left and top, 15 twips (1 pixel) right and bottom.
    EXPECT_EQ(texts[0].rect.left, left + 2);
    EXPECT_EQ(texts[0].rect.top, top + 2);
    // The sum is converted as a whole. Converting the left edge and the 2000 twips (133.3 pixels)
    // separately could round to a different pixel.
    EXPECT_EQ(texts[0].rect.right, base::CLng((doc.ColLeft(p, Main, 0) + 2000) * PerTwip) - 1);
    EXPECT_EQ(texts[0].rect.bottom, base::CLng((doc.RowTop(p, Main, 0) + 600) * PerTwip) - 1);
    EXPECT_TRUE(WithText(*out.rec, u"r1c1").empty());
    EXPECT_EQ(WithText(*out.rec, u"r2c2").size(), 1u);
}

TEST_F(Paint, WithoutGridLinesNoLineButTheUnderlineIsDrawn) {
    Recorder out;
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = GridPage(doc, 2, 2);
    doc.SetRegion_GridLines(p, Main, false);
    doc.SetCellUnderline(p, Main, 1, 1, true);
    r.PaintRegionCells(out.Frame(p), Main);
    std::vector<gdi::Record> lines;
    // Rectangles count too, because the outer border of a region can be drawn as one.
    for (const gdi::Record& rec : out.rec->Records())
        if (rec.op == gdi::RecordOp::LineTo || rec.op == gdi::RecordOp::Rectangle)
            lines.push_back(rec);
    ASSERT_EQ(lines.size(), 1u);
    const int32_t bottom = base::CLng((doc.RowTop(p, Main, 1) + 300) * PerTwip);
    // Equal y at both ends, so the underline is level, 2 pixels above the bottom of its cell.
    EXPECT_EQ(lines[0].points[0].y, bottom - 2);
    EXPECT_EQ(lines[0].points[1].y, bottom - 2);
}

// --- the border table -----------------------------------------------------------------------------------

struct BorderCase {
    // One combination of neighbours. before and after tell whether the regions above and below
    // Main have grid lines. Such a neighbour thins the shared edge from the border width to the
    // inside width: with grid lines below, the top stays at 2 pixels and the bottom becomes 1.
    const char* name;
    bool before, after;
    int32_t top, bottom; // pen widths of the top and bottom edges; 0: one rectangle
};

// Border 0.5 mm (28.35 twips, 2 pixels), inside 0.2 mm (11.34 twips, 1 pixel).
const BorderCase kBorders[] = {
    {"Alone", false, false, 0, 0},
    {"GridBelow", false, true, 2, 1},
    {"GridAbove", true, false, 1, 2},
    {"GridAboveAndBelow", true, true, 1, 1},
};

// ReportTest is already a test fixture, so just the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class Border : public ReportTest, public ::testing::WithParamInterface<BorderCase> {};

// The pen widths of the region's outer edges: the lines along y == at (or
// x == at for vertical ones).
std::vector<int32_t> EdgeWidths(const gdi::Recording& rec, bool horizontal, int32_t at) {
    // Gives one entry per line drawn, so a comparison with a one-element vector also proves that
    // the edge was drawn once.
    std::vector<int32_t> out;
    for (const gdi::Record& r : rec.Records()) {
        if (r.op != gdi::RecordOp::LineTo)
            continue;
        const POINT a = r.points[0], b = r.points[1];
        if (horizontal ? (a.y == at && b.y == at) : (a.x == at && b.x == at))
            out.push_back(r.state.pen.lopnWidth.x);
    }
    return out;
}

TEST_P(Border, OuterEdgesThinWhereANeighbourHasGridLinesAndKeepTheirWidthAtZoom2) {
    const BorderCase& c = GetParam();
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = GridPage(doc, 2, 2);
    doc.SetRegion_GridLines(p, Main - 1, c.before);
    doc.SetRegion_GridLines(p, Main + 1, c.after);
    doc.SetRegion_GridLines(p, Main, true);
    // At 15 twips to the pixel, 28.35 twips are 1.89 pixels and 11.34 are 0.76, which round to 2
    // and 1.
    doc.SetRegion_BorderLineWidthBymm(p, Main, 0.5f);
    doc.SetRegion_InsideLineWidthBymm(p, Main, 0.2f);
    // The same widths are expected at both zooms. Were they scaled, 0.5 mm would be 3.78 pixels at
    // zoom 2 and give a pen of 4.
    for (float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        Recorder out;
        r.PaintRegionCells(out.Frame(p, zoom), Main);
        // The edges come from the control's own conversion at the same zoom, because EdgeWidths
        // finds a line only at its exact pixel.
        const int32_t L = base::CLng(r.ColLeftPixels(p, Main, 0, zoom, PerTwip, 0));
        const int32_t R = base::CLng(r.ColRightPixels(p, Main, 1, zoom, PerTwip, 0));
        const int32_t T = base::CLng(r.RowTopPixels(p, Main, 0, zoom, PerTwip, 0, 0));
        const int32_t B = base::CLng(r.RowBottomPixels(p, Main, 1, zoom, PerTwip, 0, 0));
        // The inside lines: one pen of the inside width.
        const int32_t midY = base::CLng(r.RowBottomPixels(p, Main, 0, zoom, PerTwip, 0, 0));
        // Two entries, as the line between the rows is drawn once per column.
        EXPECT_EQ(EdgeWidths(*out.rec, true, midY), std::vector<int32_t>({1, 1}));
        if (c.top == 0) {
            std::vector<gdi::Record> rects;
            for (const gdi::Record& rec : out.rec->Records())
                if (rec.op == gdi::RecordOp::Rectangle)
                    rects.push_back(rec);
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_EQ(rects[0].rect.left, L);
            EXPECT_EQ(rects[0].rect.top, T);
            // GDI's Rectangle leaves out the right and bottom coordinates, so R + 1 and B + 1 put
            // the border exactly on R and B.
            EXPECT_EQ(rects[0].rect.right, R + 1);
            EXPECT_EQ(rects[0].rect.bottom, B + 1);
            EXPECT_EQ(rects[0].state.pen.lopnWidth.x, 2);
            // A hollow brush, as a filled rectangle would cover the cells inside it.
            EXPECT_EQ(rects[0].state.brush.lbStyle, static_cast<UINT>(BS_NULL));
            // The checks below look for separate lines, which do not exist when the border is one
            // rectangle.
            continue;
        }
        EXPECT_EQ(EdgeWidths(*out.rec, true, T), std::vector<int32_t>({c.top}));
        EXPECT_EQ(EdgeWidths(*out.rec, true, B), std::vector<int32_t>({c.bottom}));
        // The sides keep the full border width in every case, since the neighbouring regions
        // adjoin the top and bottom edges alone.
        EXPECT_EQ(EdgeWidths(*out.rec, false, L), std::vector<int32_t>({2}));
        EXPECT_EQ(EdgeWidths(*out.rec, false, R), std::vector<int32_t>({2}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Border, ::testing::ValuesIn(kBorders),
                         [](const auto& info) { return std::string(info.param.name); });

// --- cell texts -------------------------------------------------------------------------------------------

TEST_F(Paint, ATooWideTextShrinksItsWidthDownTo065BeforeItsSizeGoesDownByHalfPointsToFour) {
    // The test fonts draw a narrow character as wide as the font's width (half
    // the height when 0). Cells of 100 pixels leave 97 for the text; at 9
    // points the height is 12 and a character 6 pixels, at scale s 6 s.
    struct Case {
        int chars;
        LONG height, width;
    };
    // Character widths round to whole pixels, and that decides where shrinking stops. With 30
    // characters, 8.5 points give 11.33 / 2 x 0.65 = 3.68, rounded to 4, or 120 pixels; 8 points
    // give 3.47, rounded to 3, or 90, which fits in 97. The 60 characters still need 2 x 60 = 120
    // at the lower limit.
    const Case cases[] = {
        {15, -12, 0}, // 90 pixels: fits, the cell font unchanged
        {18, -12, 5}, // 108 at 6, fits at scale 0.90 (5.4 → 5): stops at the first step that fits
        {30, -11, 3}, // 4 at 0.65 is 120; 8.5 points keeps 4, 8 points gives 3: 90
        {60, -5, 2},  // never fits: 4 points (5.33) at 0.65 (1.73)
    };
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = GridPage(doc, 1, 4);
    for (int32_t c = 0; c < 4; ++c) {
        // 1500 twips are 100 pixels; the insets of 2 on the left and 1 on the right leave 97.
        doc.SetColWidth(p, Main, c, 1500);
        doc.SetText(p, Main, 0, c, std::u16string(static_cast<std::size_t>(cases[c].chars), u'x'));
        doc.SetShrinkToFit(p, Main, 0, c, true);
        doc.SetFontSize(p, Main, 0, c, 9);
        doc.SetFontBold(p, Main, 0, c, false);
    }
    doc.SetPage_OffsetL(p, 0);
    // GridPage has laid the page out with columns of 1000 twips, so the new widths and the offset
    // need another pass.
    doc.RecalcLayout(p);
    Recorder out;
    r.PaintRegionCells(out.Frame(p), Main);
    // The four texts differ in length, so each text identifies its column.
    for (int32_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(cases[c].chars);
        const auto drawn = WithText(*out.rec, std::u16string(static_cast<std::size_t>(cases[c].chars), u'x'));
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].rect.right - drawn[0].rect.left, 97);
        EXPECT_EQ(drawn[0].state.font.lfHeight, cases[c].height);
        EXPECT_EQ(drawn[0].state.font.lfWidth, cases[c].width);
        // For a text record rop holds the DrawText flags. A shrunk text gets no ellipsis, not even
        // the one that never fits.
        EXPECT_EQ(drawn[0].rop & DT_END_ELLIPSIS, 0u);
    }
}

TEST_F(Paint, AJustifiedColonLineEndsAtTheRowsRightEdgeAndTheNextLineSpreadsOverLenMinusOneGaps) {
    Recorder out;
    // A stock object, so it needs no deletion and can stay selected until the DC goes.
    SelectObject(out.dc, GetStockObject(SYSTEM_FONT));
    // Test fonts: a wide character is 12 pixels.
    UltoReport::DrawJustifiedText(out.dc, u"甲乙：\r\n丙丁戊", RECT{0, 0, 200, 100}, 0);
    // Every character is drawn by a call of its own, so its left edge shows how the free space was
    // shared out.
    std::vector<std::pair<std::u16string, LONG>> placed;
    for (const gdi::Record& r : out.rec->Records())
        if (r.op == gdi::RecordOp::DrawText)
            placed.emplace_back(r.text, r.rect.left);
    // Three characters of 12 pixels leave 164 of 200 free. In the first line the colon stays
    // attached to the character before it, so the whole 164 goes into one gap: 12 + 164 = 176,
    // then 188. The second line has two gaps of 82: 12 + 82 = 94, then 188. The line break itself
    // draws nothing.
    const std::vector<std::pair<std::u16string, LONG>> expected = {{u"甲", 0}, {u"乙", 176}, {u"：", 188},
                                                                   {u"丙", 0}, {u"丁", 94},  {u"戊", 188}};
    EXPECT_EQ(placed, expected);
}

TEST_F(Paint, ABadRegionPaintsNothingAndRaisesNothing) {
    Recorder out;
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = GridPage(doc, 2, 2);
    // Three ways to have nothing to paint: a region without rows, a region index out of range and
    // a page index out of range. Each must return before its first drawing call.
    doc.SetRowsCount(p, Main, 0);
    r.PaintRegionCells(out.Frame(p), Main);
    r.PaintRegionCells(out.Frame(p), 99);
    r.PaintRegionCells(out.Frame(7), Main);
    EXPECT_EQ(out.rec->Count(), 0u);
    EXPECT_NO_THROW(r.Refresh());
}

} // namespace
} // namespace tavorin::testing

namespace tavorin::testing {
namespace {

// Size of the control in pixels and of the bitmap copied from it, so the expected picture depends
// on both.
constexpr int PW = 260, PH = 200;

class PagePicture : public ReportTest {
protected:
    void SetUp() override {
        // The override replaces the base's SetUp, which therefore has to be called explicitly.
        ReportTest::SetUp();
        // The picture is drawn in the build's pinned CJK font.
        gdi::SetFixedMetricFonts(false);
    }
};

TEST_F(PagePicture, ALandscapePageWithItsGridBindingMarginsAndNumbersMatchesItsHandCheckedPicture) {
    UltoReport& r = MakeReport(PW, PH);
    RPTPages& doc = r.Pages();
    // 200 x 160 pixels, centred in 260 x 200: the page starts at x = 30 and y = 20. It is wider
    // than high, so the binding distance is added at the top.
    doc.SetPageWidth(3000);
    doc.SetPageHeight(2400);
    doc.SetBindingDistance(300);
    const int32_t p = GridPage(doc, 3, 3, {{0, 0, 0, 1}});
    // The four offset setters share one signature, so they can be called in a loop through member
    // pointers.
    for (auto set : {&RPTPages::SetPage_OffsetL, &RPTPages::SetPage_OffsetT, &RPTPages::SetPage_OffsetR,
                     &RPTPages::SetPage_OffsetB})
        (doc.*set)(p, 300);
    for (int32_t c = 0; c < 3; ++c)
        doc.SetColWidth(p, Main, c, 700);
    doc.SetText(p, Main, 0, 0, u"合并单元");
    doc.SetHorzAlign(p, Main, 0, 0, xHorzCenter);
    doc.SetText(p, Main, 1, 0, u"名称：");
    doc.SetHorzAlign(p, Main, 1, 0, xHorzJustify);
    doc.SetForeColor(p, Main, 2, 2, RGB(200, 0, 0));
    doc.SetRegion_BorderLineWidthBymm(p, Main, 0.5f);
    doc.SetRegion_GridColor(p, Main, RGB(0, 0, 160));
    doc.SetPage_DrawPageNumber(p, true);
    doc.SetPage_PageNumber(p, 7);
    doc.SetPage_PageNumberPrefix(p, u"第");
    doc.SetPage_PageNumberSuffix(p, u"页");
    // Needed after the offsets and column widths, which were changed since GridPage calculated the
    // layout.
    doc.RecalcLayout(p);
    r.Refresh();
    // Lets pending window messages run before pixels are read.
    headless.Pump();

    // Probes of the picture's parts: the page (left edge at 450 twips, 30
    // pixels, 200 wide), its border, the shadow's first pixel (the border
    // colour scaled by 168/255) and the region's grid colour.
    HWND w = r.hWnd();
    EXPECT_EQ(headless.PixelAt(w, 100, 150), RGB(255, 255, 255));
    // The last column of the page, 30 + 200 - 1; the shadow starts at 230. Below, it starts at y =
    // 20 + 160 = 180.
    EXPECT_EQ(headless.PixelAt(w, 229, 100), static_cast<COLORREF>(mdlThemeColor::GlobalBorderColor));
    EXPECT_EQ(headless.PixelAt(w, 230, 100),
              static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalBorderColor, 168)));
    EXPECT_EQ(headless.PixelAt(w, 100, 180),
              static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalBorderColor, 168)));
    // The top border of Main: offset and binding distance are 300 + 300 twips, or 40 pixels, below
    // the page's top at 20.
    EXPECT_EQ(headless.PixelAt(w, 100, 60), RGB(0, 0, 160));
    EXPECT_EQ(headless.PixelAt(w, 5, 5), static_cast<COLORREF>(mdlThemeColor::GlobalDarkColor));

    auto actual = gdi::Bitmap::Create(PW, PH, 32);
    ASSERT_NE(actual, nullptr);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x)
            actual->SetPixel(x, y, gdi::PixelFromColorRef(headless.PixelAt(r.hWnd(), x, y)));
    const std::string expectedPath =
        std::string(FERLAN_SOURCE_DIR) + "/gridlib/report/tests/expected/report_page.png";
    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(expectedPath);
    // Without an expected picture the drawn one is saved for checking by eye. FAIL then leaves the
    // test, so the null pointer is not dereferenced below.
    if (!expected) {
        gdi::WritePng(*actual, "report_page.actual.png", gdi::PngAlpha::Opaque);
        FAIL() << "no expected picture at " << expectedPath << "; the actual one is report_page.actual.png";
    }
    // Drawn and compared losslessly.
    EXPECT_TRUE(testsupport::ImagesMatch(*actual, *expected, 0, "report_page"));
}

} // namespace
} // namespace tavorin::testing
