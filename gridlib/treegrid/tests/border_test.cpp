// Borders and frames: the control border by style, corner and theme, the
// nested region's frame and pointer, the focus frame with and without its
// handle, and the corner-dragging frame that a second drawing takes away.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/gdi/tests/GdiFixture.h"

namespace tavorin::testing {
namespace {

constexpr COLORREF White = 0xFFFFFF;

// Common ground of the border and focus tests: a shown grid with five rows and three columns,
// painted either on a real canvas to sample pixels or into the recording to inspect drawing calls.
// The grid measures 4500 x 3000 twips, which at 15 twips a pixel is the 300 x 200 of the canvases.
class Borders : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(5, 3);
    }
    void SetTheme(const char16_t* name) {
        mdlThemeColor::ThemeName = name;
        // Without this the painter would go on using the colours of the previous theme.
        mdlThemeColor::RecalcThemeColors();
    }
    void PaintRecorded(SuperNodes& nodes) {
        // Cleared first, so that the checks see the records of this one painting only.
        recording->Clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.PaintBorder(nodes);
    }
    // The corner sizes of the rounded outlines drawn.
    std::vector<int32_t> RoundCorners() const {
        std::vector<int32_t> out;
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::RoundRect)
                out.push_back(r.args[0]);
        return out;
    }
    SuperNodes* s = nullptr;
};

TEST_F(Borders, TheFramedControlHasADoubleLineWithoutItsFourCornerPixels) {
    // A grid not maximized to its parent gets the double line; the maximized one further down has
    // a single line.
    grid->SetMaximizedToParent(false);
    Canvas canvas(300, 200);
    RamoraPainter painter(*grid, canvas.dc);
    painter.PaintBorder(*s);
    // The three expected colours are derived from the current theme, so the test doesn't depend on
    // fixed colour values.
    const COLORREF outer = static_cast<COLORREF>(ShiftColorXP(mdlThemeColor::GlobalBorderColor, 138));
    const COLORREF inner = static_cast<COLORREF>(mdlThemeColor::GlobalBorderColor);
    const COLORREF shadow = static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalLightColor2, 198));
    // The outer line starts on row 0.
    EXPECT_EQ(canvas.At(1, 0), outer);
    EXPECT_EQ(canvas.At(150, 0), outer);
    EXPECT_EQ(canvas.At(0, 100), outer);
    EXPECT_EQ(canvas.At(299, 100), outer);
    EXPECT_EQ(canvas.At(150, 199), outer);
    // The corner pixels keep the white of the untouched canvas.
    for (const POINT p : {POINT{0, 0}, POINT{299, 0}, POINT{0, 199}, POINT{299, 199}})
        EXPECT_EQ(canvas.At(p.x, p.y), White) << p.x << "," << p.y;
    // The inner line's corners, one pixel further in, take a shadow colour of their own instead of
    // the inner one.
    for (const POINT p : {POINT{1, 1}, POINT{298, 1}, POINT{1, 198}, POINT{298, 198}})
        EXPECT_EQ(canvas.At(p.x, p.y), shadow) << p.x << "," << p.y;
    EXPECT_EQ(canvas.At(150, 1), inner);
    EXPECT_EQ(canvas.At(1, 100), inner);
    EXPECT_EQ(canvas.At(298, 100), inner);
    EXPECT_EQ(canvas.At(150, 198), inner);
    // The first pixel inside both lines is still white, so the border is two pixels thick and
    // doesn't fill the inside.
    EXPECT_EQ(canvas.At(2, 2), White);
    // Only the corner pixels stay open: the sides run up to them.
    for (const POINT p : {POINT{298, 0}, POINT{299, 1}, POINT{299, 198}, POINT{298, 199}, POINT{1, 199},
                          POINT{0, 198}, POINT{0, 1}})
        EXPECT_EQ(canvas.At(p.x, p.y), outer) << p.x << "," << p.y;
    // The shadow covers just the corner pixel; its neighbours on both sides already have the inner
    // colour.
    for (const POINT p : {POINT{297, 1}, POINT{298, 2}, POINT{298, 197}, POINT{297, 198}, POINT{2, 198},
                          POINT{1, 197}, POINT{1, 2}, POINT{2, 1}})
        EXPECT_EQ(canvas.At(p.x, p.y), inner) << p.x << "," << p.y;
}

// One combination of border settings and the rounded outlines it must produce; an empty list means
// that no rounded outline is drawn.
struct CornerCase {
    const char* name;
    const char16_t* theme;
    bool maximized;
    bool twinkling;
    int16_t light;
    int16_t clipped;
    std::vector<int32_t> corners; // the rounded outlines, in order
};

class BorderCorners : public Borders, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(BorderCorners, AreDrawnByStyleCornerAndTheme) {
    const CornerCase& c = GetParam();
    SetTheme(c.theme);
    grid->SetMaximizedToParent(c.maximized);
    grid->SetTwinklingBorder(c.twinkling);
    grid->SetLightBorder(c.light);
    grid->SetClippedCorner(c.clipped);
    PaintRecorded(*s);
    EXPECT_EQ(RoundCorners(), c.corners);
}

// A clipped corner of 3 appears as 6, because a rounded rectangle takes the full width of the
// corner ellipse, twice the radius. The double border draws it twice, the plain one once. The
// twinkling and light borders add an outline of 2 after it, and under BLACK and LEAD the light
// border keeps only that one despite the corner of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BorderCorners,
    ::testing::Values(CornerCase{"DoubleNoCorner", u"", false, false, 0, 0, {}},
                      CornerCase{"DoubleCorner3", u"", false, false, 0, 3, {6, 6}},
                      CornerCase{"TwinklingNoCorner", u"", true, true, 0, 0, {2}},
                      CornerCase{"TwinklingCorner3", u"", true, true, 0, 3, {6, 2}},
                      CornerCase{"LightCorner3", u"", true, false, 1, 3, {6, 2}},
                      CornerCase{"LightBlackOnlyTheFrame", u"BLACK", true, false, 1, 3, {2}},
                      CornerCase{"LightLeadOnlyTheFrame", u"LEAD", true, false, 1, 3, {2}},
                      CornerCase{"LightSkyOnlyTheFrame", u"SKY", true, false, 1, 0, {2}},
                      CornerCase{"PlainNoCorner", u"", true, false, 0, 0, {}},
                      CornerCase{"PlainCorner3", u"", true, false, 0, 3, {6}}),
    [](const auto& info) { return info.param.name; });

// A defined colour with its switch; themeColour tells whether the theme's border colour must win
// over it.
struct ColourCase {
    const char* name;
    bool use;
    int32_t defined;
    bool themeColour;
};

class DefinedBorderColour : public Borders, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(DefinedBorderColour, IsUsedOnlyWhenSetAndNotNegative) {
    const ColourCase& c = GetParam();
    // Maximized, so that the border is one line in a single colour.
    grid->SetMaximizedToParent(true);
    grid->SetUseDefinedBorderColor(c.use);
    grid->SetDefinedBorderColor(c.defined);
    Canvas canvas(300, 200);
    RamoraPainter painter(*grid, canvas.dc);
    painter.PaintBorder(*s);
    const COLORREF expected =
        static_cast<COLORREF>(c.themeColour ? mdlThemeColor::GlobalBorderColor : c.defined);
    // Unlike the double line, the single one includes the corner pixels, and (1, 1) shows that it
    // is one pixel thick.
    EXPECT_EQ(canvas.At(0, 0), expected);
    EXPECT_EQ(canvas.At(299, 199), expected);
    EXPECT_EQ(canvas.At(1, 1), White);
}

// A negative colour falls back to the theme although the switch is on, and a valid colour is
// ignored while the switch is off.
INSTANTIATE_TEST_SUITE_P(Cases, DefinedBorderColour,
                         ::testing::Values(ColourCase{"Defined", true, 0x00A000, false},
                                           ColourCase{"MinusOneTakesTheTheme", true, -1, true},
                                           ColourCase{"NotInUse", false, 0x00A000, true}),
                         [](const auto& info) { return info.param.name; });

// --- nested regions -----------------------------------------------------------------------------------

class NestedFrame : public Borders {
public:
    void SetUp() override {
        Borders::SetUp();
        // A region under node 2 with three rows and two columns. In pixels it lies at 40, 100 and
        // measures 200 x 80, which the expected values below build on.
        nested = s->AddSubNodes(2, 3, 2, 3);
        ASSERT_NE(nested, nullptr);
        nested->SetLeft(600);
        nested->SetTop(1500);
        nested->SetWidth(3000);
        nested->SetHeight(1200);
    }
    SuperNodes* nested = nullptr;
};

TEST_F(NestedFrame, BottomRowsMoveTheOutlineOnePixelDown) {
    // Finds the bottom edge as the greatest y among the horizontal lines, those whose two end
    // points share a y.
    auto lowestOutline = [&] {
        int32_t y = 0;
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::LineTo && r.points[0].y == r.points[1].y)
                y = std::max<int32_t>(y, r.points[0].y);
        return y;
    };
    // The case without bottom rows is the reference: (1500 + 1200) / 15 - 1 puts the edge at 179,
    // and one bottom row moves it to 180.
    nested->SetBottomRowsCount(0);
    PaintRecorded(*nested);
    const int32_t without = lowestOutline();
    nested->SetBottomRowsCount(1);
    PaintRecorded(*nested);
    EXPECT_EQ(lowestOutline(), without + 1);
    EXPECT_EQ(without, (1500 + 1200) / 15 - 1);
}

TEST_F(NestedFrame, OnlyARegionUnderAnOleDragGetsTheDottedFrame) {
    // The drag target is named by the region's key, and only the dotted frame adds a rounded
    // outline, here of size 4.
    grid->SetOLEDragOverNodesKeyIndex(nested->KeyIndex());
    PaintRecorded(*nested);
    EXPECT_EQ(RoundCorners(), std::vector<int32_t>{4});
    grid->SetOLEDragOverNodesKeyIndex(0);
    PaintRecorded(*s);
    EXPECT_TRUE(RoundCorners().empty());
}

TEST_F(NestedFrame, AnAnchorStraightAboveDrawsNoConnector) {
    // The region's left edge plus one, 41, and its top edge minus one, 99, in pixels.
    const int32_t a = 600 / 15 + 1, b = 1500 / 15 - 1;
    // The connector is drawn dot by dot in the row nine pixels above b, here row 90, so counting
    // the dots there tells whether it exists.
    auto connectorDots = [&] {
        int n = 0;
        for (const gdi::Record& r : recording->Records())
            n += r.op == gdi::RecordOp::SetPixel && r.points[0].y == b - 9;
        return n;
    };
    nested->SetRegionAnchorX(a - 1);
    recording->Clear();
    {
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawSubNodesRegionPointer(*nested);
    }
    // The pointer itself, two polygons, is drawn even when the connector is left out.
    EXPECT_EQ(Count(gdi::RecordOp::Polygon), 2);
    EXPECT_EQ(connectorDots(), 0);
    nested->SetRegionAnchorX(a + 40);
    // Drops the first pointer's records, so that only the dots of the second are counted.
    recording->Clear();
    {
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawSubNodesRegionPointer(*nested);
    }
    // From a + 4 to m + 3, every second pixel.
    EXPECT_EQ(connectorDots(), (40 + 3 - 4) / 2 + 1);
}

// --- the focus frame ---------------------------------------------------------------------------------

class FocusFrame : public Borders {
public:
    // Meets every condition for a frame on cell (2, 2): the region allows it, the node is
    // selected, and the active key, node and column point there. The cases without a frame each
    // take one of these away.
    void SetUp() override {
        Borders::SetUp();
        s->SetDrawSubItemsFocusRect(true);
        s->SetNode_Selected(2, true);
        grid->SetActiveNodesKeyIndex(0);
        grid->SetActiveNodeIndex(2);
        grid->SetActiveColIndex(2);
    }
    void Paint() {
        recording->Clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawFocusRect(*s);
    }
};

// A change to the fixture's ready state and its expected result. The handle flag counts only when
// a frame is drawn, since the test ends early otherwise.
struct FocusCase {
    const char* name;
    std::function<void(Ramora&, SuperNodes&)> setup;
    bool drawn;
    bool handle;
};

class FocusFrames : public FocusFrame, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusFrames, AreDrawnWithAHandleOnlyWhereAllowed) {
    const FocusCase& c = GetParam();
    // Starts from a rectangle that is neither empty nor right, so a painter that left it alone
    // would fail both the handle check and the empty check.
    grid->PaintState().FocusRectCornerRect = RECT{1, 1, 2, 2};
    c.setup(*grid, *s);
    Paint();
    // The frame is a rectangle when plain and made of lines when it has a handle, so either kind
    // counts as drawn.
    const int drawn = Count(gdi::RecordOp::Rectangle) + Count(gdi::RecordOp::LineTo);
    EXPECT_EQ(drawn > 0, c.drawn);
    if (!c.drawn)
        return;
    const RECT h = grid->PaintState().FocusRectCornerRect;
    int32_t l = 0, r = 0, t = 0, b = 0;
    grid->Geometry().GetColLeftRight(*s, 2, l, r);
    grid->Geometry().GetRowTopBottom(*s, 2, t, b);
    if (c.handle) {
        EXPECT_EQ(Count(gdi::RecordOp::Rectangle), 0);
        // The handle is a square of 5 pixels around the frame's lower right corner. With r at 160
        // and b at 60 it spans 158 to 163 across and 57 to 62 down, right and bottom excluded.
        EXPECT_EQ(h.left, r - 2);
        EXPECT_EQ(h.top, b - 3);
        EXPECT_EQ(h.right, r + 3);
        EXPECT_EQ(h.bottom, b + 2);
        // The painter also notes which cell the handle belongs to.
        EXPECT_EQ(grid->PaintState().FocusRectCornerNodeIndex, 2);
        EXPECT_EQ(grid->PaintState().FocusRectCornerColIndex, 2);
    } else {
        // Has to stop the test on failure, because the pointer below would stay null without a
        // rectangle.
        ASSERT_EQ(Count(gdi::RecordOp::Rectangle), 1);
        const gdi::Record* rect = nullptr;
        for (const gdi::Record& rec : recording->Records())
            if (rec.op == gdi::RecordOp::Rectangle)
                rect = &rec;
        // Across, the frame lies one pixel to the right of the column's edges; down, it matches
        // the row exactly.
        EXPECT_EQ(rect->rect.left, l + 1);
        EXPECT_EQ(rect->rect.right, r + 1);
        EXPECT_EQ(rect->rect.top, t);
        EXPECT_EQ(rect->rect.bottom, b);
        // Without a handle the stored rectangle must be emptied, so that no earlier handle remains
        // in the paint state.
        EXPECT_EQ(h.right - h.left, 0);
    }
}

// Key 77 belongs to no region here and node 99 lies beyond the five rows; both must simply draw
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusFrames,
    ::testing::Values(
        FocusCase{"Plain", [](Ramora&, SuperNodes&) {}, true, false},
        FocusCase{"HandleWhenEditable",
                  [](Ramora& g, SuperNodes& n) {
                      // The handle needs both the region's dragging support and an editable grid.
                      n.SetFocusRectCornerDraggingSupport(true);
                      g.SetEditable(true);
                  },
                  true, true},
        FocusCase{"NoHandleWhenNotEditable",
                  [](Ramora& g, SuperNodes& n) {
                      // Support stays on, so that the missing handle is due to the grid not being
                      // editable.
                      n.SetFocusRectCornerDraggingSupport(true);
                      g.SetEditable(false);
                  },
                  true, false},
        FocusCase{"NoHandleWhenTheColumnRefuses",
                  [](Ramora&, SuperNodes& n) {
                      n.SetFocusRectCornerDraggingSupport(true);
                      n.SetHeaderCol_FocusRectCornerDraggingRefused(2, true);
                  },
                  true, false},
        FocusCase{"NoneOnAnUnselectedNode", [](Ramora&, SuperNodes& n) { n.SetNode_Selected(2, false); }, false,
                  false},
        FocusCase{"NoneOnASeparator", [](Ramora&, SuperNodes& n) { n.SetNode_IsSep(2, true); }, false, false},
        FocusCase{"NoneWithoutTheRegionsFocusFrame",
                  [](Ramora&, SuperNodes& n) { n.SetDrawSubItemsFocusRect(false); }, false, false},
        FocusCase{"NoneForANoRegionKey", [](Ramora& g, SuperNodes&) { g.SetActiveNodesKeyIndex(77); }, false,
                  false},
        FocusCase{"NoneOutOfRange", [](Ramora& g, SuperNodes&) { g.SetActiveNodeIndex(99); }, false, false}),
    [](const auto& info) { return info.param.name; });

// --- the corner-dragging frame -------------------------------------------------------------------------

TEST_F(FocusFrame, TheDraggingFrameDrawnTwiceLeavesThePixelsAsTheyWere) {
    Canvas canvas(300, 200);
    // Something under the frame that is not one flat colour.
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; ++x)
            SetPixelV(canvas.dc, x, y, static_cast<COLORREF>((x * 7 + y * 13) & 0xFFFFFF));
    // A separate copy, since the canvas goes on changing while it serves as the reference.
    const std::unique_ptr<gdi::Bitmap> before = canvas.Pixels().Clone();
    RamoraPainter painter(*grid, canvas.dc);
    struct Corners {
        int32_t n1, c1, n2, c2;
    };
    // One entry for each corner order: how many pixels the frame changed and which ones.
    int changed[2] = {0, 0};
    std::vector<std::pair<int, int>> touched[2];
    int i = 0;
    // The same block of cells, nodes 2 to 4 and columns 1 to 3, given from its upper left corner
    // and then from its lower right.
    for (const Corners k : {Corners{2, 1, 4, 3}, Corners{4, 3, 2, 1}}) {
        painter.DrawFocusRectCornerDraggingFrame(*s, k.n1, k.c1, k.n2, k.c2);
        // Both passes scan row by row, so equal sets of pixels give equal lists and can be
        // compared directly.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if (canvas.Pixels().GetPixel(x, y) != before->GetPixel(x, y)) {
                    ++changed[i];
                    touched[i].push_back({x, y});
                }
        // The second drawing must restore each pixel, which also gives the next corner order the
        // same starting picture.
        painter.DrawFocusRectCornerDraggingFrame(*s, k.n1, k.c1, k.n2, k.c2);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(canvas.Pixels().GetPixel(x, y), before->GetPixel(x, y)) << x << "," << y;
        ++i;
    }
    // Guards against an empty success: a frame that drew nothing would pass the restore check and
    // leave two equal empty lists.
    EXPECT_GT(changed[0], 100);
    // Either corner order covers the same cells.
    EXPECT_EQ(touched[0], touched[1]);
}

} // namespace
} // namespace tavorin::testing
