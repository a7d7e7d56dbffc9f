// Regions: combining, shapes, queries, data round trip and drawing.
#include <string>
#include <vector>

#include "GdiFixture.h"

namespace {

// Builds small regions with known corners and compares return codes, point membership, bounding
// boxes and painted pixels with values worked out by hand. One parameterised body runs once for
// each row of a table of combine modes, and the other tests create and delete their own handles.
// Rectangles include their left and top edges and exclude the right and bottom ones, so many of
// the probed points sit on or just past an edge.
struct CombineCase {
    const char* name;
    int mode;
    std::vector<POINT> inside;
    std::vector<POINT> outside;
    int complexity;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, Modes) {
    const CombineCase& c = GetParam();
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn replaces the contents of an existing region and does not create one, so an empty
    // region has to be made first.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    // The return value classifies the result: the overlap 5,5 to 10,10 is one rectangle and so
    // SIMPLEREGION, while Diff leaves an L shape and gives COMPLEXREGION.
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity);
    for (POINT p : c.inside)
        EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << c.name << " (" << p.x << "," << p.y << ")";
    for (POINT p : c.outside)
        EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << c.name << " (" << p.x << "," << p.y << ")";
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
}

// The last argument names each instance after its row, so names must stay unique and hold only
// characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    All, CombineTest,
    ::testing::Values(
        CombineCase{"And", RGN_AND, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}, SIMPLEREGION},
        CombineCase{"Or", RGN_OR, {{0, 0}, {14, 14}, {9, 5}}, {{14, 0}, {0, 14}}, COMPLEXREGION},
        CombineCase{"Xor", RGN_XOR, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}}, COMPLEXREGION},
        CombineCase{"Diff", RGN_DIFF, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {10, 0}}, COMPLEXREGION},
        CombineCase{"Copy", RGN_COPY, {{0, 0}, {9, 9}}, {{10, 10}}, SIMPLEREGION}),
    [](const ::testing::TestParamInfo<CombineCase>& i) { return std::string(i.param.name); });

TEST(Regions, DiffThatEmptiesIsNullRegion) {
    // b reaches one pixel past a on every side, so subtracting it leaves nothing.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(-1, -1, 5, 5), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(d, a, HRGN{}, RGN_OR), ERROR);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
}

TEST(Regions, RoundRectRegionIsOnePixelSmallerThanItsArguments) {
    HRGN r = CreateRoundRectRgn(0, 0, 11, 9, 4, 4);
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    // The box ends one short of both arguments: 11 gives 10 and 9 gives 8.
    EXPECT_EQ(box, (RECT{0, 0, 10, 8}));
    EXPECT_FALSE(PtInRegion(r, 0, 0)) << "corner cut";
    // The 4 by 4 corner ellipse makes the top row start at x = 2 and the next row at x = 1.
    EXPECT_FALSE(PtInRegion(r, 1, 0));
    EXPECT_TRUE(PtInRegion(r, 2, 0));
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    EXPECT_TRUE(PtInRegion(r, 9, 4));
    DeleteObject(r);
}

TEST(Regions, PolygonFillModes) {
    POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN wind = CreatePolygonRgn(star, 5, WINDING);
    // The centre of the star is wound twice: an even count is outside for ALTERNATE, a non-zero
    // one is inside for WINDING. The tip at (10, 3) is wound once.
    EXPECT_FALSE(PtInRegion(alt, 10, 10));
    EXPECT_TRUE(PtInRegion(wind, 10, 10));
    EXPECT_TRUE(PtInRegion(alt, 10, 3));
    DeleteObject(alt);
    DeleteObject(wind);
    EXPECT_FALSE(CreatePolygonRgn(star, 1, ALTERNATE));
}

TEST(Regions, OffsetAndRectInRegion) {
    HRGN r = CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(OffsetRgn(r, 10, 20), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(r, 10, 20));
    EXPECT_FALSE(PtInRegion(r, 14, 20));
    // After the move r covers 10,20 to 14,24. The first rectangle starts at the excluded column
    // 14, the second shares pixel (13, 23).
    RECT touching{14, 20, 16, 22}, overlapping{13, 23, 16, 30};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &overlapping));
    DeleteObject(r);
}

TEST(Regions, RegionDataRoundTrip) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(3, 3, 6, 6);
    CombineRgn(a, a, b, RGN_DIFF);
    DWORD size = GetRegionData(a, 0, nullptr);
    ASSERT_GT(size, sizeof(RGNDATAHEADER));
    std::vector<uint8_t> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    EXPECT_EQ(GetRegionData(a, size, data), size);
    // The hole splits the square into bands: one full rectangle above, two beside the hole and one
    // below, so 1 + 2 + 1 = 4.
    EXPECT_EQ(data->rdh.nCount, 4u);
    HRGN copy = ExtCreateRegion(nullptr, size, data);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(EqualRgn(a, copy));
    data->rdh.nCount = 1000; // more rectangles than bytes
    EXPECT_FALSE(ExtCreateRegion(nullptr, size, data));
    EXPECT_EQ(GetRegionData(a, size - 1, data), 0u);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(copy);
}

TEST(Regions, FillAndFrameRegion) {
    Canvas c(12, 12);
    HRGN r = CreateRectRgn(2, 2, 10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_TRUE(FillRgn(c.dc, r, red));
    // The frame must follow the fill, because its one-pixel border lies inside the region and
    // overwrites red there.
    EXPECT_TRUE(FrameRgn(c.dc, r, blue, 1, 1));
    EXPECT_EQ(c.At(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(c.At(9, 9), RGB(0, 0, 255));
    EXPECT_EQ(c.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.At(10, 10), RGB(255, 255, 255));
    // A selected clip is a copy: changing the region later does not move it.
    SelectClipRgn(c.dc, r);
    OffsetRgn(r, 100, 100);
    RECT box{};
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box, (RECT{2, 2, 10, 10}));
    DeleteObject(r);
    DeleteObject(red);
    DeleteObject(blue);
}

} // namespace
