// Drawing onto DCs: exact copies, mirroring, interpolation, colour matrices
// and world transforms.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/gdiplus/tests/GdiPlusTestSupport.h"

namespace gptest {
namespace {

// A zeroed 32-bit top-down DIB section selected into a memory DC.
class Target {
public:
    // The negative height makes row 0 of the memory the top row, the order in which the tests
    // write their expected pixels. A new DIB section is all zero, so pixels that a draw doesn't
    // touch read as 0.
    Target(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(HDC{});
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The object selected before is kept, since the destructor has to put it back.
        old_ = SelectObject(dc_, bitmap_);
    }
    // The order matters: a bitmap can't be deleted while it is selected into a DC, so the old
    // object goes back first, then the bitmap is deleted, and the DC last.
    ~Target() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // Returns a copy that stays valid after the target is gone. One copy of the whole block is
    // enough, because rows of 32-bit pixels need no padding.
    Pixels pixels() const {
        Pixels p(static_cast<std::size_t>(width_) * height_);
        std::memcpy(p.data(), bits_, p.size() * 4);
        return p;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    // Points into memory owned by the DIB section, so it is valid until bitmap_ is deleted and
    // must not be freed on its own.
    void* bits_ = nullptr;
};

class GdiplusDraw : public SessionTest {
protected:
    // Draws the whole image into (x, y, w, h) of a fresh target, through attributes.
    Pixels Draw(GpImage image, int targetW, int targetH, int x, int y, int w, int h,
                InterpolationMode mode = InterpolationModeNearestNeighbor,
                GpImageAttributes attributes = {}) {
        // A new target and graphics for each call, so no mode, transform or pixel carries over
        // from one draw to the next. The caller keeps ownership of the image and the attributes.
        Target target(targetW, targetH);
        GpGraphics graphics;
        EXPECT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
        EXPECT_EQ(GdipSetInterpolationMode(graphics, mode), Ok);
        UINT iw = 0, ih = 0;
        GdipGetImageWidth(image, &iw);
        GdipGetImageHeight(image, &ih);
        // The source is the whole image. The destination sizes are passed on with their signs,
        // because a negative one asks for mirroring.
        EXPECT_EQ(GdipDrawImageRectRectI(graphics, image, x, y, w, h, 0, 0, INT(iw), INT(ih), UnitPixel,
                                         attributes, nullptr, nullptr),
                  Ok);
        // The graphics is deleted before the pixels are read, so its drawing has to be complete by
        // then.
        EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
        return target.pixels();
    }
};

// The values are premultiplied, with no channel above its alpha. Drawn over a zeroed target,
// source + target × (1 - alpha) is the source itself, so a draw can be compared bit for bit even
// where alpha is partial.
const Pixels Quad = {0xFF000001, 0x80000002, 0x00000000, 0xFF102030}; // 2 × 2, with alpha

TEST_F(GdiplusDraw, UnscaledDrawCopiesExactlyInEveryMode) {
    GpBitmap bitmap = MakeBitmap(2, 2, Quad);
    for (InterpolationMode mode :
         {InterpolationModeDefault, InterpolationModeNearestNeighbor, InterpolationModeBilinear,
          InterpolationModeBicubic, InterpolationModeHighQualityBicubic}) {
        // At the same size each target centre falls on a source centre. An interpolating filter
        // then gives that pixel full weight and its neighbours none, so even the bicubic modes
        // must not blur.
        EXPECT_EQ(Draw(bitmap, 2, 2, 0, 0, 2, 2, mode), Quad) << mode;
    }
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

struct MirrorCase {
    const char* name;
    // Destination rectangle. With a negative size, x or y is the right or bottom edge and the
    // picture extends back from there, so the mirrored cases start at 2 and still cover 0 to 2.
    int x, y, w, h;
    // Four pixels, top row first.
    Pixels expected;
};

void PrintTo(const MirrorCase& c, std::ostream* os) {
    *os << c.name;
}

class GdiplusMirror : public GdiplusDraw, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(GdiplusMirror, SignedSizesMirror) {
    const MirrorCase& c = GetParam();
    // Opaque pixels numbered 1 to 4, top row first. With x = 2 and w = -2, source column 0 lands
    // in target column 1, so the rows 1 2 and 3 4 become 2 1 and 4 3.
    GpBitmap bitmap = MakeBitmap(2, 2, {1 | 0xFF000000u, 2 | 0xFF000000u, 3 | 0xFF000000u, 4 | 0xFF000000u});
    EXPECT_EQ(Draw(bitmap, 2, 2, c.x, c.y, c.w, c.h), c.expected) << c.name;
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GdiplusMirror,
    ::testing::Values(
        MirrorCase{"Upright", 0, 0, 2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}},
        MirrorCase{"NegativeWidth", 2, 0, -2, 2, {0xFF000002, 0xFF000001, 0xFF000004, 0xFF000003}},
        MirrorCase{"NegativeHeight", 0, 2, 2, -2, {0xFF000003, 0xFF000004, 0xFF000001, 0xFF000002}},
        MirrorCase{"BothNegative", 2, 2, -2, -2, {0xFF000004, 0xFF000003, 0xFF000002, 0xFF000001}}),
    [](const auto& info) { return std::string(info.param.name); });

// Source centres lie at 0.5 and 1.5. The second target pixel, at 0.75, is a quarter of the way to
// white: 0.25 × 255 = 63.75, rounded to 64 = 0x40. The third, at 1.25, gets 0.75 × 255 = 191.25,
// or 191 = 0xBF. The outer two lie beyond the centres and keep the edge colour.
TEST_F(GdiplusDraw, NearestAndBilinearOnATwoPixelImage) {
    GpBitmap bitmap = MakeBitmap(2, 1, {0xFF000000, 0xFFFFFFFF});
    EXPECT_EQ(Draw(bitmap, 4, 1, 0, 0, 4, 1, InterpolationModeNearestNeighbor),
              (Pixels{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
    // Centres at source x 0.25, 0.75, 1.25, 1.75: edges repeat, the middle blends.
    EXPECT_EQ(Draw(bitmap, 4, 1, 0, 0, 4, 1, InterpolationModeBilinear),
              (Pixels{0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}));
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// The single target pixel has its centre at source x = 2, on the border of pixels 1 and 2. Nearest
// takes pixel 2, which is black. The smooth mode has to reach over all four pixels; a symmetric
// filter gives pixels 0 and 3 equal weights, and 1 and 2 as well, so black and white balance at
// about 127.5.
TEST_F(GdiplusDraw, HighQualityShrinkAverages) {
    GpBitmap bitmap = MakeBitmap(4, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    const Pixels nearest = Draw(bitmap, 1, 1, 0, 0, 1, 1, InterpolationModeNearestNeighbor);
    const Pixels smooth = Draw(bitmap, 1, 1, 0, 0, 1, 1, InterpolationModeHighQualityBilinear);
    EXPECT_EQ(nearest, (Pixels{0xFF000000})); // the pixel under the centre
    EXPECT_NEAR(int(gdi::PixelR(smooth[0])), 128, 2);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Only the diagonal is set; the other entries count on a new ColorMatrix being all zero. Rows
// stand for the inputs red, green, blue, alpha and a constant 1, columns for the outputs.
ColorMatrix Identity() {
    ColorMatrix m;
    for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1;
    return m;
}

struct MatrixCase {
    const char* name;
    // Applied to straight colour. The result is premultiplied afterwards, which is why expected
    // holds premultiplied pixels.
    ColorMatrix matrix;
    Pixels expected;
};

// Each output column gets the same three weights, so red, green and blue come out equal. The
// weights add up to 1, so white stays white.
ColorMatrix Gray() {
    ColorMatrix m;
    const REAL w[3] = {0.299f, 0.587f, 0.114f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m.m[row][col] = w[row];
    }
    m.m[3][3] = m.m[4][4] = 1;
    return m;
}

ColorMatrix HalfAlpha() {
    ColorMatrix m = Identity();
    m.m[3][3] = 0.5f;
    return m;
}

ColorMatrix Lighter() {
    ColorMatrix m = Identity();
    // Row 4 is multiplied by the constant 1, so its entries are offsets: 0.2 × 255 = 51 = 0x33 is
    // added to each colour channel. A channel already at 255 is held there and must not wrap.
    m.m[4][0] = m.m[4][1] = m.m[4][2] = 0.2f;
    return m;
}

void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << c.name;
}

class GdiplusColorMatrix : public GdiplusDraw, public ::testing::WithParamInterface<MatrixCase> {};

// The draw is unscaled, where the filter copies exactly, so any change of colour comes from the
// matrix. The same attributes are then used again with the matrix switched off.
TEST_P(GdiplusColorMatrix, AdjustsStraightColour) {
    const MatrixCase& c = GetParam();
    GpBitmap bitmap = MakeBitmap(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    GpImageAttributes attributes;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    // The second pointer is the matrix for greys. The same one is given twice, so white is treated
    // like the other colours.
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &c.matrix, &c.matrix,
                                                ColorMatrixFlagsDefault),
              Ok);
    EXPECT_EQ(Draw(bitmap, 2, 2, 0, 0, 2, 2, InterpolationModeHighQualityBicubic, attributes), c.expected)
        << c.name;
    // Cleared again, the attributes change nothing.
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, FALSE, nullptr, nullptr,
                                                ColorMatrixFlagsDefault),
              Ok);
    EXPECT_EQ(Draw(bitmap, 2, 2, 0, 0, 2, 2, InterpolationModeHighQualityBicubic, attributes),
              (Pixels{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    EXPECT_EQ(GdipDisposeImageAttributes(attributes), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Grey: 0.299 × 255 = 76.2, 0.587 × 255 = 149.7, 0.114 × 255 = 29.1. Half
// alpha: 127.5 rounds to 128, colour premultiplied by it. Lighter: + 0.2 = 51.
INSTANTIATE_TEST_SUITE_P(
    Table, GdiplusColorMatrix,
    ::testing::Values(MatrixCase{"Grey", Gray(), {0xFF4C4C4C, 0xFF969696, 0xFF1D1D1D, 0xFFFFFFFF}},
                      MatrixCase{"HalfAlpha", HalfAlpha(), {0x80800000, 0x80008000, 0x80000080, 0x80808080}},
                      MatrixCase{"Lighter", Lighter(), {0xFFFF3333, 0xFF33FF33, 0xFF3333FF, 0xFFFFFFFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// First the refused calls, then the rules by which a matrix set for one type of drawing reaches a
// bitmap.
TEST_F(GdiplusDraw, ColorMatrixFlagsAndTypes) {
    GpImageAttributes attributes;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    ColorMatrix m = HalfAlpha();
    // Switching a matrix on needs a matrix. Null pointers are accepted when it is switched off, as
    // the clearing call of the test above shows.
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, nullptr, nullptr,
                                                ColorMatrixFlagsDefault),
              InvalidParameter);
    // 9 lies outside the adjust types that can be set.
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustType(9), TRUE, &m, &m,
                                                ColorMatrixFlagsDefault),
              InvalidParameter);
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &m, &m,
                                                ColorMatrixFlagsSkipGrays),
              NotImplemented);
    // A pen matrix does not touch images; a default one does.
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypePen, TRUE, &m, &m,
                                                ColorMatrixFlagsDefault),
              Ok);
    GpBitmap bitmap = MakeBitmap(1, 1, {0xFFFF0000});
    EXPECT_EQ(Draw(bitmap, 1, 1, 0, 0, 1, 1, InterpolationModeNearestNeighbor, attributes),
              (Pixels{0xFFFF0000}));
    // A matrix of the default type applies to bitmaps that have none of their own. The pen matrix
    // is still set here and still has no effect on the image.
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &m, &m,
                                                ColorMatrixFlagsDefault),
              Ok);
    EXPECT_EQ(Draw(bitmap, 1, 1, 0, 0, 1, 1, InterpolationModeNearestNeighbor, attributes),
              (Pixels{0x80800000}));
    EXPECT_EQ(GdipDisposeImageAttributes(attributes), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusDraw, SeparableAndTurnedPathsAgree) {
    // A draw without rotation filters rows and columns apart; a tiny turn
    // takes the per-pixel path. Both scale 5 × 3 to 13 × 7 alike.
    Pixels source;
    // All channels fit a byte: red ends at 14 × 17 = 238, green at 255 - 126 = 129, blue at 14 ×
    // 14 = 196 and alpha at 120 + 126 = 246. Colour and alpha change together, so filtering has to
    // handle premultiplied values alike on both paths.
    for (int i = 0; i < 15; ++i) {
        source.push_back(gdi::Premultiply(
            gdi::Color{uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * i), uint8_t(120 + i * 9)}));
    }
    GpBitmap bitmap = MakeBitmap(5, 3, source);
    for (InterpolationMode mode :
         {InterpolationModeNearestNeighbor, InterpolationModeBilinear, InterpolationModeHighQualityBicubic}) {
        Pixels drawn[2];
        for (int turned = 0; turned < 2; ++turned) {
            Target target(13, 7);
            GpGraphics graphics;
            ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
            ASSERT_EQ(GdipSetInterpolationMode(graphics, mode), Ok);
            if (turned) {
                // In degrees. Over 13 pixels the turn moves a point by about 13 × 0.0000017 =
                // 0.00002 pixels, far too little to see, but the transform now has entries off its
                // diagonal.
                ASSERT_EQ(GdipRotateWorldTransform(graphics, 1e-4f, MatrixOrderPrepend), Ok);
            }
            // Drawn mirrored, so the two paths must agree on direction as well as on scale.
            // Nearest is a fair comparison too: target centres map to odd multiples of 5/26 across
            // and 3/14 down, which are never whole numbers, so none sits on a source pixel border
            // where the tiny turn could tip it over.
            ASSERT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 13, 0, -13, 7, 0, 0, 5, 3, UnitPixel,
                                             GpImageAttributes{}, nullptr, nullptr),
                      Ok);
            EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
            drawn[turned] = target.pixels();
        }
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
            for (int shift : {0, 8, 16, 24}) {
                // One step is allowed per channel, because the two paths round at different
                // points.
                EXPECT_NEAR(int(drawn[0][i] >> shift & 255), int(drawn[1][i] >> shift & 255), 1)
                    << mode << " " << i;
            }
        }
    }
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusDraw, RotationAboutTheCentreOfTheDestination) {
    // The bridge's turn by 90 degrees of a 4 × 2 picture drawn at (0, 1):
    // rotate by 270 (prepend), translate to the centre (2, 2) (append), and
    // draw (2, 1, -4, -2).
    Pixels labels;
    // Opaque pixels numbered 1 to 8, top row first, so the result shows where each one went.
    for (uint32_t n = 1; n <= 8; ++n)
        labels.push_back(0xFF000000u | n);
    GpBitmap bitmap = MakeBitmap(4, 2, labels);
    Target target(4, 4);
    GpGraphics graphics;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    // The negative sizes of the draw below turn the picture by another 180 degrees, so 270 + 180
    // leaves a net turn of 90.
    ASSERT_EQ(GdipRotateWorldTransform(graphics, 90 + 180, MatrixOrderPrepend), Ok);
    // Appended, so it acts after the rotation. Prepended, the offset itself would be turned about
    // the origin and the picture would miss its place.
    ASSERT_EQ(GdipTranslateWorldTransform(graphics, 0 + 4 / 2, 1 + 2 / 2, MatrixOrderAppend), Ok);
    // The rectangle is centred on the origin, the point the rotation turns about. Pixel 1 has its
    // centre at (1.5, 0.5) after mirroring, at (0.5, -1.5) after the 270 degrees, and at (2.5,
    // 0.5) after the translation, which is column 2 of row 0.
    ASSERT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 2, 1, -4, -2, 0, 0, 4, 2, UnitPixel,
                                     GpImageAttributes{}, nullptr, nullptr),
              Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    // Turned, the picture is 2 wide and 4 high and covers columns 1 and 2. The outer columns must
    // stay untouched.
    const Pixels e = {0, 0xFF000005, 0xFF000001, 0, //
                      0, 0xFF000006, 0xFF000002, 0, //
                      0, 0xFF000007, 0xFF000003, 0, //
                      0, 0xFF000008, 0xFF000004, 0};
    EXPECT_EQ(target.pixels(), e);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusDraw, BottomUpDibFlippedDrawsUpright) {
    // The image library's DIB keeps rows bottom-up; a bitmap over its first
    // scan line sees it upside down until flipped with Rotate180FlipX.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    // A positive height makes the DIB bottom-up: the first row in memory is the lowest one.
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib);
    const uint32_t memory[4] = {0xFF000003, 0xFF000004, 0xFF000001, 0xFF000002}; // bottom row first
    std::memcpy(bits, memory, sizeof memory);
    GpBitmap bitmap;
    // The stride of 8 is two pixels of 4 bytes. Being positive, it makes the bitmap take the first
    // row in memory as its top, which is why the picture starts out upside down.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, static_cast<BYTE*>(bits), &bitmap),
              Ok);
    // A half turn followed by a horizontal flip equals a vertical flip, so the rows swap and the
    // columns keep their order.
    ASSERT_EQ(GdipImageRotateFlip(bitmap, Rotate180FlipX), Ok);
    EXPECT_EQ(Draw(bitmap, 2, 2, 0, 0, 2, 2), (Pixels{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    // The bitmap was made over the DIB's own memory, so it has to go before the DIB is deleted.
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    DeleteObject(dib);
}

TEST_F(GdiplusDraw, BlendsOverTheTargetInsideItsClip) {
    GpBitmap bitmap = MakeBitmap(2, 1, {0x80000080, 0xFF00FF00});
    Target target(2, 1);
    RECT all{0, 0, 2, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(target.dc(), &all, red);
    DeleteObject(red);
    // Set after the fill, so that both pixels are red, and before the graphics is created, which
    // has to take the clip over from the DC.
    IntersectClipRect(target.dc(), 0, 0, 1, 1);
    GpGraphics graphics;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, GpImageAttributes{},
                                     nullptr, nullptr),
              Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    // Source over target: red keeps 255 × (1 - 128/255) = 127, and blue is the premultiplied 0x80
    // with nothing added, as the background has no blue. The second source pixel is opaque green,
    // so it would show plainly if the clip were ignored.
    const Pixels p = target.pixels();
    // Half-transparent blue over red; the second pixel is outside the clip.
    EXPECT_NEAR(int(gdi::PixelR(p[0])), 127, 1);
    EXPECT_EQ(gdi::PixelB(p[0]), 0x80);
    EXPECT_EQ(p[1], 0xFFFF0000u);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusDraw, FollowsTheDcOrigin) {
    GpBitmap bitmap = MakeBitmap(1, 1, {0xFF123456});
    Target target(3, 1);
    // The logical point (0, 0) is now device pixel 2. The draw still names (0, 0), so the image
    // must appear in the last of the three pixels.
    SetViewportOrgEx(target.dc(), 2, 0, nullptr);
    GpGraphics graphics;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, GpImageAttributes{},
                                     nullptr, nullptr),
              Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(target.pixels(), (Pixels{0, 0, 0xFF123456}));
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusDraw, AbortAndRefusedDraws) {
    GpBitmap bitmap = MakeBitmap(1, 1, {0xFFFFFFFF});
    Target target(1, 1);
    GpGraphics graphics;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    // Returning TRUE asks for the draw to stop, and the draw then reports Aborted, not Ok.
    DrawImageAbort stop = [](void*) -> BOOL { return TRUE; };
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, GpImageAttributes{},
                                     stop, nullptr),
              Aborted);
    // Source rectangles are taken in pixels. Another unit is a valid request that isn't supported,
    // hence NotImplemented and not InvalidParameter.
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, UnitInch, GpImageAttributes{},
                                     nullptr, nullptr),
              NotImplemented);
    // An empty attributes handle means no attributes and is accepted by the other draws. One that
    // isn't empty has to name a live object, which 77 does not.
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel,
                                     GpImageAttributes(77), nullptr, nullptr),
              InvalidParameter);
    EXPECT_EQ(GdipSetInterpolationMode(graphics, InterpolationModeInvalid), InvalidParameter);
    // The image is opaque white, so the zero pixel shows that neither the aborted draw nor a
    // refused one touched the target.
    EXPECT_EQ(target.pixels(), (Pixels{0}));

    // Extreme rectangles stay inside the arithmetic and the clip.
    ASSERT_EQ(GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic), Ok);
    // A huge source on a single target pixel: the filter must not walk over billions of source
    // positions, nor add up sizes in a way that overflows.
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, INT32_MAX, INT32_MAX, UnitPixel,
                                     GpImageAttributes{}, nullptr, nullptr),
              Ok);
    // The far edge is INT32_MIN + INT32_MAX = -1, so the destination ends before the target
    // begins. A draw that hits nothing still succeeds.
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN,
                                     INT32_MIN, INT32_MAX, INT32_MAX, UnitPixel, GpImageAttributes{}, nullptr,
                                     nullptr),
              Ok);
    // The offset is far beyond the range of int, where converting a float is undefined in C++.
    // Coordinates therefore have to be limited to the clip before they are converted.
    ASSERT_EQ(GdipTranslateWorldTransform(graphics, 1e30f, 0, MatrixOrderAppend), Ok);
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, GpImageAttributes{},
                                     nullptr, nullptr),
              Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

} // namespace
} // namespace gptest
