// Pixel rules of the primitives at the edges that matter.
#include <functional>
#include <string>

#include "GdiFixture.h"
#include "platform/base/ScreenUnits.h"

namespace {

// Probes expect this white wherever a case must leave a pixel alone, so the table relies on a
// default Canvas starting out white.
constexpr COLORREF W = RGB(255, 255, 255);
constexpr COLORREF K = RGB(0, 0, 0);
constexpr COLORREF R = RGB(255, 0, 0);
constexpr COLORREF B = RGB(0, 0, 255);

struct Probe {
    int x, y;
    COLORREF expected;
};

// One row of the table below: draw paints on a fresh canvas and the probes then name single pixels
// and the colour each must have. The name ends up in the test name, the failure message and a PNG
// file name, so it must be unique and hold just letters, digits and underscores.
struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
};

// Runs f with a new pen selected. The previous pen is put back before the delete, so the pen is
// out of the DC when its handle goes. The cases nest WithBrush inside f, and the two then unwind
// in reverse order.
void WithPen(HDC dc, int style, int width, COLORREF color, const std::function<void()>& f) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    f();
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Takes over the brush: it is deleted on the way out, so callers pass a freshly created one
// straight in and must not use the handle again.
void WithBrush(HDC dc, HBRUSH brush, const std::function<void()>& f) {
    HGDIOBJ old = SelectObject(dc, brush);
    f();
    SelectObject(dc, old);
    DeleteObject(brush);
}

class PrimitiveTest : public ::testing::TestWithParam<Case> {};

// Each case gets its own 20 by 20 canvas, which is why a draw function may leave a null pen, a
// fill mode or a background colour behind without disturbing the next case. Valid coordinates run
// from 0 to 19.
TEST_P(PrimitiveTest, Pixels) {
    const Case& c = GetParam();
    Canvas canvas(20, 20);
    c.draw(canvas.dc);
    for (const Probe& p : c.probes) {
        // Comparing the colours as text makes a mismatch readable. EXPECT rather than ASSERT lets
        // the remaining probes run and lets the picture be written afterwards.
        EXPECT_EQ(testsupport::ColorText(canvas.At(p.x, p.y)), testsupport::ColorText(p.expected))
            << c.name << " at (" << p.x << ", " << p.y << ")";
    }
    // HasFailure also sees EXPECTs that failed inside draw, so a case that checks return values
    // gets its picture as well.
    if (HasFailure())
        gdi::WritePng(canvas.Pixels(), std::string("primitive_") + c.name + ".png");
}

const Case kCases[] = {
    {"FillRectExcludesRightAndBottom",
     [](HDC dc) {
         // Covers columns 2 to 5 and rows 3 to 7. (5, 7) is therefore the last pixel filled, while
         // (6, 7) and (5, 8) lie just past the right and bottom edges.
         RECT r{2, 3, 6, 8};
         HBRUSH b = CreateSolidBrush(R);
         FillRect(dc, &r, b);
         DeleteObject(b);
     },
     {{2, 3, R}, {5, 7, R}, {6, 7, W}, {5, 8, W}, {1, 3, W}, {2, 2, W}}},
    {"LineToExcludesEndPoint",
     [](HDC dc) {
         // From 2 to 9 the line sets seven pixels, 2 to 8.
         WithPen(dc, PS_SOLID, 1, R, [&] {
             MoveToEx(dc, 2, 5, nullptr);
             LineTo(dc, 9, 5);
         });
     },
     {{2, 5, R}, {8, 5, R}, {9, 5, W}, {1, 5, W}}},
    {"VerticalLineExcludesEndPoint",
     [](HDC dc) {
         // Drawn upwards on purpose: the pixel left out is y = 2, where the line ends, and not the
         // larger coordinate. The start at y = 9 is set.
         WithPen(dc, PS_SOLID, 1, R, [&] {
             MoveToEx(dc, 4, 9, nullptr);
             LineTo(dc, 4, 2);
         });
     },
     {{4, 9, R}, {4, 3, R}, {4, 2, W}, {4, 10, W}}},
    {"DiagonalLine",
     [](HDC dc) {
         // One pixel per step, (0, 0) to (4, 4). The probe at (1, 0) makes sure that no stair
         // pixel is added beside the diagonal.
         WithPen(dc, PS_SOLID, 1, R, [&] {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 5, 5);
         });
     },
     {{0, 0, R}, {4, 4, R}, {5, 5, W}, {1, 0, W}}},
    {"RectangleOutlineInsideBox",
     [](HDC dc) {
         // The box 2, 2, 8, 6 has its outline on columns 2 and 7 and rows 2 and 5, which leaves
         // columns 3 to 6 and rows 3 to 4 to the brush.
         WithPen(dc, PS_SOLID, 1, R,
                 [&] { WithBrush(dc, CreateSolidBrush(B), [&] { Rectangle(dc, 2, 2, 8, 6); }); });
     },
     {{2, 2, R}, {7, 2, R}, {7, 5, R}, {2, 5, R}, {3, 3, B}, {6, 4, B}, {8, 2, W}, {2, 6, W}}},
    {"RectangleWithNullPenFillsOneLess",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         // Without a pen the fill stops where the right and bottom outline would have begun:
         // columns 2 to 6 and rows 2 to 4. Column 7 and row 5 stay white, although a pen would
         // have drawn there.
         WithBrush(dc, CreateSolidBrush(B), [&] { Rectangle(dc, 2, 2, 8, 6); });
         SelectObject(dc, GetStockObject(BLACK_PEN));
     },
     {{2, 2, B}, {6, 4, B}, {7, 4, W}, {6, 5, W}}},
    {"HollowBrushKeepsInside",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         WithPen(dc, PS_SOLID, 1, R, [&] { Rectangle(dc, 2, 2, 8, 6); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{2, 2, R}, {4, 4, W}}},
    {"InsideFramePenStaysInside",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The box spans 2 to 11 and the three-pixel frame grows inwards from it: 2 to 4 on the
         // left, 9 to 11 on the right, with 5 to 8 left open. The probes at 1 and 12 check that
         // nothing spills out.
         WithPen(dc, PS_INSIDEFRAME, 3, R, [&] { Rectangle(dc, 2, 2, 12, 12); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{1, 2, W}, {2, 2, R}, {4, 4, R}, {5, 5, W}, {11, 11, R}, {9, 9, R}, {8, 8, W}, {12, 11, W}}},
    // The outline of the box 4..11 is centred on its one-pixel outline: the
    // left pen column 4 widens to 3..5, the right one 11 to 10..12.
    {"WideSolidPenStraddlesTheEdge",
     [](HDC dc) {
         // Between the widened columns the brush keeps 6 to 9. The probe at (3, 3) requires the
         // outer corner to be filled out square, with nothing beyond it at (2, 2).
         WithPen(dc, PS_SOLID, 3, R,
                 [&] { WithBrush(dc, CreateSolidBrush(B), [&] { Rectangle(dc, 4, 4, 12, 12); }); });
     },
     {{2, 6, W},
      {3, 6, R},
      {5, 6, R},
      {6, 6, B},
      {9, 9, B},
      {10, 10, R},
      {12, 8, R},
      {13, 8, W},
      {8, 12, R},
      {8, 13, W},
      {3, 3, R},
      {2, 2, W}}},
    // An even width reaches one pixel further out on the left and top.
    {"WideEvenPenStraddlesTheEdge",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // Width 4 covers two pixels before the pen column and one after it: column 4 becomes 2 to
         // 5 and column 11 becomes 9 to 12, leaving 6 to 8 open.
         WithPen(dc, PS_SOLID, 4, R, [&] { Rectangle(dc, 4, 4, 12, 12); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{1, 6, W},
      {2, 6, R},
      {5, 6, R},
      {6, 6, W},
      {8, 8, W},
      {9, 9, R},
      {12, 8, R},
      {13, 8, W},
      {8, 1, W},
      {8, 2, R}}},
    {"WideSolidPenEllipseStraddlesTheEdge",
     [](HDC dc) {
         // The box spans 4 to 14 with its centre at 9, so the probes along row and column 9 meet
         // the outline head on. Column 4 widens to 3 to 5 and column 14 to 13 to 15.
         WithPen(dc, PS_SOLID, 3, R,
                 [&] { WithBrush(dc, CreateSolidBrush(B), [&] { Ellipse(dc, 4, 4, 15, 15); }); });
     },
     {{2, 9, W}, {3, 9, R}, {9, 9, B}, {15, 9, R}, {16, 9, W}, {9, 3, R}, {9, 15, R}}},
    {"InsideFramePenEllipseStaysInside",
     [](HDC dc) {
         // The same ellipse as in the case above, but the frame may not leave the box: 3 and 15
         // must stay white here, where the solid pen paints them.
         WithPen(dc, PS_INSIDEFRAME, 3, R,
                 [&] { WithBrush(dc, CreateSolidBrush(B), [&] { Ellipse(dc, 4, 4, 15, 15); }); });
     },
     {{3, 9, W}, {4, 9, R}, {9, 9, B}, {14, 9, R}, {15, 9, W}}},
    {"WideSolidPenRoundRectStraddlesTheEdge",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The outline columns 4 and 15 widen to 3 to 5 and 14 to 16. Unlike the plain rectangle
         // with this pen, the corner pixel (3, 3) stays white because the corner is rounded.
         WithPen(dc, PS_SOLID, 3, R, [&] { RoundRect(dc, 4, 4, 16, 14, 4, 4); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{2, 8, W}, {3, 8, R}, {9, 3, R}, {9, 14, R}, {16, 8, R}, {17, 8, W}, {3, 3, W}, {9, 8, W}}},
    {"DottedPenAlternatesFromFirstPixel",
     [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         // Dots are one pixel on and one off, counted from the start of the line: 3, 5, 7 and 9
         // are set. With a transparent background the gaps keep what was there.
         WithPen(dc, PS_DOT, 1, K, [&] {
             MoveToEx(dc, 3, 4, nullptr);
             LineTo(dc, 10, 4);
         });
     },
     {{3, 4, K}, {4, 4, W}, {5, 4, K}, {6, 4, W}, {9, 4, K}, {10, 4, W}}},
    {"DottedPenGapsTakeBackColourWhenOpaque",
     [](HDC dc) {
         SetBkMode(dc, OPAQUE);
         // In opaque mode the gaps at 4 and 6 are painted in this colour. The end point (8, 4) is
         // no gap but outside the line, so it stays white.
         SetBkColor(dc, B);
         WithPen(dc, PS_DOT, 1, K, [&] {
             MoveToEx(dc, 3, 4, nullptr);
             LineTo(dc, 8, 4);
         });
     },
     {{3, 4, K}, {4, 4, B}, {7, 4, K}, {8, 4, W}}},
    {"DottedPhaseRunsOnAcrossPolyline",
     [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         // The first segment uses up three pixels, so the shared corner (5, 2) is the fourth and
         // falls in a gap. Starting the pattern afresh at the corner, or drawing the corner twice,
         // would set it.
         POINT pts[3] = {{2, 2}, {5, 2}, {5, 6}};
         WithPen(dc, PS_DOT, 1, K, [&] { Polyline(dc, pts, 3); });
     },
     // 2,2 on; 3 off; 4 on; then 5,2 off; 5,3 on; 5,4 off; 5,5 on; 5,6 excluded
     {{2, 2, K}, {3, 2, W}, {4, 2, K}, {5, 2, W}, {5, 3, K}, {5, 4, W}, {5, 5, K}, {5, 6, W}}},
    {"RoundRectTwoByTwoCutsTheCornerPixel",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The box spans 2 to 11 by 2 to 9. A 2 by 2 corner ellipse removes the corner pixel
         // alone, so both its neighbours on the outline remain, and (3, 3) shows that nothing is
         // added inside.
         WithPen(dc, PS_SOLID, 1, R, [&] { RoundRect(dc, 2, 2, 12, 10, 2, 2); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{2, 2, W}, {3, 2, R}, {2, 3, R}, {11, 2, W}, {10, 2, R}, {11, 9, W}, {11, 8, R}, {2, 9, W}, {3, 3, W}}},
    {"RoundRectFourByFour",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // A 4 by 4 corner ellipse removes three pixels, (2, 2), (3, 2) and (2, 3), and the
         // diagonal pixel (3, 3) joins the two sides. The last four probes check the same shape
         // mirrored at the right-hand corners.
         WithPen(dc, PS_SOLID, 1, R, [&] { RoundRect(dc, 2, 2, 12, 10, 4, 4); });
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
     },
     {{2, 2, W},
      {3, 2, W},
      {2, 3, W},
      {4, 2, R},
      {3, 3, R},
      {2, 4, R},
      {9, 2, R},
      {10, 2, W},
      {10, 8, R},
      {11, 8, W}}},
    {"EllipseIsSymmetric",
     [](HDC dc) {
         WithBrush(dc, CreateSolidBrush(B), [&] {
             SelectObject(dc, GetStockObject(NULL_PEN));
             // Without a pen the box 0 to 10 is filled up to 9 only. The four extremes therefore
             // lie at 0 and 9 on both axes, and column 10 stays empty.
             Ellipse(dc, 0, 0, 11, 11);
         });
     },
     {{5, 0, B}, {0, 5, B}, {9, 5, B}, {5, 9, B}, {0, 0, W}, {9, 9, W}, {10, 5, W}}},
    {"PolygonAlternateLeavesStarCentre",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         // The points are listed so that the edges cross. From (10, 10) to the right a ray meets
         // two edges, at about x = 13.2 and x = 16; an even count means outside in ALTERNATE mode.
         // From (10, 2) it meets one, so the tip is filled.
         POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
         SetPolyFillMode(dc, ALTERNATE);
         WithBrush(dc, CreateSolidBrush(B), [&] { Polygon(dc, star, 5); });
     },
     {{10, 10, W}, {10, 2, B}}},
    {"PolygonWindingFillsStarCentre",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
         // Both edges to the right of (10, 10) run downwards, so they add up to a winding number
         // of 2 instead of cancelling. Anything other than zero counts as inside.
         SetPolyFillMode(dc, WINDING);
         WithBrush(dc, CreateSolidBrush(B), [&] { Polygon(dc, star, 5); });
     },
     {{10, 10, B}, {10, 2, B}}},
    {"PolygonFillExcludesRightAndBottom",
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         // Filled are columns 2 to 7 and rows 2 to 5. Rectangle with the same corners and no pen
         // stops one pixel earlier on both axes, so the two must not share their bounds
         // unadjusted.
         POINT sq[4] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
         WithBrush(dc, CreateSolidBrush(B), [&] { Polygon(dc, sq, 4); });
     },
     {{2, 2, B}, {7, 5, B}, {8, 5, W}, {7, 6, W}}},
    {"FrameRectOnePixel",
     [](HDC dc) {
         RECT r{2, 2, 7, 7};
         HBRUSH b = CreateSolidBrush(R);
         FrameRect(dc, &r, b);
         DeleteObject(b);
     },
     {{2, 2, R}, {6, 6, R}, {3, 3, W}, {7, 7, W}}},
    {"ClipRegionLimitsDrawing",
     [](HDC dc) {
         HRGN clip = CreateRectRgn(0, 0, 5, 20);
         // The clip must go on working after its region handle is deleted on the next line. The
         // region ends at 5, so column 4 is the last one painted.
         SelectClipRgn(dc, clip);
         DeleteObject(clip);
         RECT r{0, 0, 10, 10};
         HBRUSH b = CreateSolidBrush(R);
         FillRect(dc, &r, b);
         DeleteObject(b);
         // A null region takes the clip away again.
         SelectClipRgn(dc, HRGN{});
     },
     {{4, 4, R}, {5, 4, W}}},
    {"ViewportOriginMovesDrawing",
     [](HDC dc) {
         // The origin is added to the logical coordinates: (1, 1) lands on (6, 7).
         SetViewportOrgEx(dc, 5, 6, nullptr);
         SetPixel(dc, 1, 1, R);
         SetViewportOrgEx(dc, 0, 0, nullptr);
     },
     {{6, 7, R}, {1, 1, W}}},
    {"SetPixelInsideOnly",
     [](HDC dc) {
         // SetPixel reports the colour it set, or CLR_INVALID for a point off the 20 by 20
         // surface; GetPixel refuses such points in the same way.
         EXPECT_EQ(SetPixel(dc, 19, 19, R), R);
         EXPECT_EQ(SetPixel(dc, 20, 5, R), CLR_INVALID);
         EXPECT_EQ(GetPixel(dc, 19, 19), R);
         EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
     },
     {{19, 19, R}}},
};

// Names the tests after the cases, as in Rules/PrimitiveTest.Pixels/DiagonalLine, so that a single
// rule can be run through a filter.
INSTANTIATE_TEST_SUITE_P(Rules, PrimitiveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Drawing with XOR twice gives back the surface exactly, alpha included.
TEST(Xor, TwiceRestoresTheSurface) {
    Canvas c(40, 30);
    HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
    RECT r{5, 5, 30, 20};
    FillRect(c.dc, &r, b);
    DeleteObject(b);
    // Cloned because Pixels gives the live surface, which the passes below change.
    auto before = c.Pixels().Clone();
    SetROP2(c.dc, R2_XORPEN);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    // The second pass repeats the first exactly. XOR with white turns the fill (10, 200, 30) into
    // (245, 55, 225) and then back, and pixels where shapes cross cancel out in the same way.
    for (int pass = 0; pass < 2; ++pass) {
        WithPen(c.dc, PS_SOLID, 1, RGB(255, 255, 255), [&] {
            Rectangle(c.dc, 2, 2, 35, 25);
            MoveToEx(c.dc, 0, 0, nullptr);
            LineTo(c.dc, 39, 29);
        });
        WithPen(c.dc, PS_DOT, 1, RGB(0, 128, 255), [&] { Rectangle(c.dc, 8, 8, 20, 18); });
        RECT f{3, 3, 33, 22};
        // Draws with XOR by its own rule, so it takes part in the round trip as well.
        DrawFocusRect(c.dc, &f);
        // The first pass must leave a visible change; otherwise the match at the end would also
        // hold if nothing had been drawn.
        if (pass == 0) {
            EXPECT_FALSE(testsupport::ImagesMatch(c.Pixels(), *before, 0, "xor_first"));
        }
    }
    EXPECT_TRUE(testsupport::ImagesMatch(c.Pixels(), *before, 0, "xor_twice"));
}

TEST(Rop2, NotInvertsAndCopyRestores) {
    Canvas c(4, 4, RGB(10, 20, 30));
    SetROP2(c.dc, R2_NOT);
    // R2_NOT disregards the colour passed in and inverts the surface: 255 - 10 = 245, 255 - 20 =
    // 235, 255 - 30 = 225. SetPixel thus follows the raster operation too.
    SetPixel(c.dc, 1, 1, RGB(0, 0, 0));
    EXPECT_EQ(c.At(1, 1), RGB(245, 235, 225));
    EXPECT_EQ(SetROP2(c.dc, R2_COPYPEN), R2_NOT);
    SetPixel(c.dc, 1, 1, RGB(1, 2, 3));
    EXPECT_EQ(c.At(1, 1), RGB(1, 2, 3));
}

TEST(State, SaveAndRestoreDC) {
    Canvas c(4, 4);
    SetTextColor(c.dc, R);
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SetTextColor(c.dc, B);
    HPEN pen = CreatePen(PS_SOLID, 1, R);
    HGDIOBJ stockPen = SelectObject(c.dc, pen);
    // The handle is dead from here on, yet the DC keeps the pen until RestoreDC selects the stock
    // pen again.
    EXPECT_TRUE(DeleteObject(pen)) << "a selected pen goes when it is deselected";
    // -1 means the latest saved state. Restoring also removes it from the stack, which is why
    // level 1 is gone at the end.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetTextColor(c.dc), R);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), stockPen);
    EXPECT_FALSE(DeleteObject(pen)) << "its handle died at the first DeleteObject";
    EXPECT_FALSE(RestoreDC(c.dc, 1)) << "nothing saved any more";
}

// A mode that is neither TRANSPARENT (1) nor OPAQUE (2) must not read back as itself.
TEST(State, BkModeThreeIsOpaque) {
    Canvas c(2, 2);
    SetBkMode(c.dc, 3);
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
}

TEST(State, DeviceCapsOfTheScreen) {
    Canvas c(2, 2);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc, PHYSICALOFFSETX), 0);
    gdi::DeviceCaps printer;
    printer.technology = DT_RASPRINTER;
    printer.logPixelsX = printer.logPixelsY = 600;
    printer.physicalOffsetX = 100;
    printer.physicalOffsetY = 120;
    ASSERT_TRUE(gdi::SetDeviceCaps(c.dc, printer));
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(c.dc, PHYSICALOFFSETY), 120);
}

TEST(State, TheScreenDcsReportTheConfiguredResolution) {
    // Declared before the canvas so that the setting is in force when the DC is made and outlasts
    // it. The two axes differ so that a mix-up of X and Y would show.
    base::ScopedScreenDpi dpi(120, 144);
    Canvas c(2, 2);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 144);
    HDC memory = CreateCompatibleDC(HDC{});
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 144);
    DeleteDC(memory);
    gdi::DeviceCaps printer;
    printer.logPixelsX = printer.logPixelsY = 600;
    ASSERT_TRUE(gdi::SetDeviceCaps(c.dc, printer));
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 600) << "a device of its own keeps its resolution";
}

TEST(State, ClipBoxAndRectVisible) {
    Canvas c(50, 40);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 50, 40}));
    IntersectClipRect(c.dc, 10, 10, 20, 20);
    // Taking away the left half of 10 to 20 leaves 15 to 20, still one rectangle, hence
    // SIMPLEREGION again.
    ExcludeClipRect(c.dc, 10, 10, 15, 20);
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{15, 10, 20, 20}));
    // The second rectangle is exactly the excluded half. Its right edge 15 touches the clip
    // without overlapping it, and that must count as not visible.
    RECT in{16, 11, 17, 12}, out{10, 10, 15, 20};
    EXPECT_TRUE(RectVisible(c.dc, &in));
    EXPECT_FALSE(RectVisible(c.dc, &out));
}

} // namespace

namespace {

// Coordinates far outside the surface are clipped, not walked, and nothing overflows.
TEST(BadInput, HugeCoordinatesFinishAndStayInside) {
    Canvas c(20, 20);
    // Fits in 32 bits, but the distance from -big to big is 4,000,000,000 and does not. Apart from
    // the one probe on row 10, the calls are judged by their return values and by finishing at
    // all.
    const int big = 2000000000;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, -big, 10, nullptr);
    EXPECT_TRUE(LineTo(c.dc, big, 10));
    EXPECT_EQ(c.At(5, 10), RGB(255, 0, 0));
    MoveToEx(c.dc, -big, -big, nullptr);
    LineTo(c.dc, big, big);
    EXPECT_TRUE(Ellipse(c.dc, -big, -big, big, big));
    POINT tri[3] = {{-big, -big}, {big, 0}, {0, big}};
    EXPECT_TRUE(Polygon(c.dc, tri, 3));
    EXPECT_TRUE(Rectangle(c.dc, big, big, -big, -big));
    SetViewportOrgEx(c.dc, big, big, nullptr);
    // Moves the origin by another two billion, so origin and offset together exceed 32 bits before
    // the blit and the text calls below.
    OffsetViewportOrgEx(c.dc, big, big, nullptr);
    EXPECT_TRUE(BitBlt(c.dc, big, big, big, big, c.dc, -big, -big, SRCCOPY));
    RECT r{-big, -big, big, big};
    EXPECT_GT(DrawTextW(c.dc, u"界", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    EXPECT_TRUE(TextOutW(c.dc, big, -big, u"x", 1));
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

// A wide XOR line inverts each of its pixels once.
TEST(Xor, WideLineInvertsOnce) {
    Canvas c(20, 20, RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc, pen);
    SetROP2(c.dc, R2_XORPEN);
    MoveToEx(c.dc, 3, 3, nullptr);
    LineTo(c.dc, 15, 9);
    // The middle of the line. A pixel flipped twice, by overlapping pieces of the pen, would be
    // black again.
    EXPECT_EQ(c.At(9, 6), RGB(255, 255, 255));
    EXPECT_EQ(c.At(3, 3), RGB(255, 255, 255));
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

// A wide XOR polyline or polygon is one path: where its segments meet, the
// pixels are inverted once, not once per segment.
TEST(Xor, WidePolylineAndPolygonInvertTheirJointsOnce) {
    Canvas c(30, 30, RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc, pen);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    SetROP2(c.dc, R2_XORPEN);
    // Around the corner (20, 3) the two five-pixel bands overlap. Both (20, 3) and (21, 4) lie in
    // that overlap, and would go back to black if each segment were drawn on its own.
    POINT line[3] = {{3, 3}, {20, 3}, {20, 20}};
    ASSERT_TRUE(Polyline(c.dc, line, 3));
    EXPECT_EQ(c.At(20, 3), RGB(255, 255, 255)) << "the joint";
    EXPECT_EQ(c.At(21, 4), RGB(255, 255, 255)) << "beside the joint";
    EXPECT_EQ(c.At(10, 3), RGB(255, 255, 255));
    Canvas p(30, 30, RGB(0, 0, 0));
    // The pen leaves the first DC before it goes into the second; from then on old holds the
    // second DC's previous pen.
    SelectObject(c.dc, old);
    old = SelectObject(p.dc, pen);
    SelectObject(p.dc, GetStockObject(NULL_BRUSH));
    SetROP2(p.dc, R2_XORPEN);
    POINT triangle[3] = {{4, 4}, {24, 4}, {4, 24}};
    ASSERT_TRUE(Polygon(p.dc, triangle, 3));
    for (const POINT& v : triangle)
        EXPECT_EQ(p.At(v.x, v.y), RGB(255, 255, 255)) << "vertex " << v.x << ", " << v.y;
    // Drawn again, the path takes everything back.
    Polygon(p.dc, triangle, 3);
    EXPECT_EQ(testsupport::CountInk(p.Pixels(), {0, 0, 30, 30}, RGB(0, 0, 0)), 0);
    SelectObject(p.dc, old);
    DeleteObject(pen);
}

} // namespace

namespace {

TEST(Edges, EtchedEdgeAndPushButton) {
    Canvas c(10, 8);
    RECT r{0, 0, 10, 8};
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_ETCHED, BF_RECT));
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), hilight = GetSysColor(COLOR_3DHIGHLIGHT);
    // An etched edge is two lines thick with the colours swapped: shadow outside and highlight
    // inside at the top left, the reverse at the bottom right.
    EXPECT_EQ(c.At(0, 0), shadow);
    EXPECT_EQ(c.At(9, 7), hilight);
    EXPECT_EQ(c.At(1, 1), hilight);
    EXPECT_EQ(c.At(8, 6), shadow);
    RECT adjusted{0, 0, 10, 8};
    // BF_ADJUST shrinks the rectangle by the thickness of the edge, two pixels on each side: {0,
    // 0, 10, 8} becomes {2, 2, 8, 6}.
    DrawEdge(c.dc, &adjusted, EDGE_ETCHED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(adjusted, (RECT{2, 2, 8, 6}));
    RECT button{0, 0, 10, 8};
    ASSERT_TRUE(DrawFrameControl(c.dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(c.At(5, 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.At(9, 7), GetSysColor(COLOR_3DDKSHADOW));
}

} // namespace
