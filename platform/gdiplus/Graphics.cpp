// Graphics on a DC, world transforms, image attributes and image drawing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdiplus/Internal.h"

namespace gdiplus {

namespace detail {

// Points are row vectors: x' = x*m11 + y*m21 + dx and y' = x*m12 + y*m22 + dy. The product applies
// first and then the second argument, so order matters: a shift of dx = 10 followed by a scale of
// 2 gives dx = 20, the reverse gives dx = 10.
Matrix Multiply(const Matrix& first, const Matrix& then) {
    Matrix r;
    r.m11 = first.m11 * then.m11 + first.m12 * then.m21;
    r.m12 = first.m11 * then.m12 + first.m12 * then.m22;
    r.m21 = first.m21 * then.m11 + first.m22 * then.m21;
    r.m22 = first.m21 * then.m12 + first.m22 * then.m22;
    r.dx = first.dx * then.m11 + first.dy * then.m21 + then.dx;
    r.dy = first.dx * then.m12 + first.dy * then.m22 + then.dy;
    return r;
}

namespace {

GraphicsObject* FindGraphics(GpGraphics graphics) {
    return State().graphics.Get(graphics.value);
}

// Sine and cosine of a clockwise angle in degrees, exact for quarter turns.
void SinCos(double degrees, double& s, double& c) {
    // fmod is exact and keeps the sign of the angle, so -90 stays -90 and the next step makes it
    // 270; the equality tests below depend on that exactness.
    double turns = std::fmod(degrees, 360.0);
    if (turns < 0)
        turns += 360.0;
    // Computed values would leave a tiny non-zero sine at 180 degrees, and GdipDrawImageRectRectI
    // takes its separable path only when m12 and m21 are exactly 0.
    if (turns == 0) {
        s = 0, c = 1;
    } else if (turns == 90) {
        s = 1, c = 0;
    } else if (turns == 180) {
        s = 0, c = -1;
    } else if (turns == 270) {
        s = -1, c = 0;
    } else {
        const double r = turns * 3.14159265358979323846 / 180.0;
        s = std::sin(r), c = std::cos(r);
    }
}

// Shared last step of the rotate and translate calls, which check only their numbers and leave the
// running, handle and order checks to this function.
Status Combine(GpGraphics graphics, const Matrix& m, MatrixOrder order) {
    if (!Running())
        return GdiplusNotInitialized;
    GraphicsObject* g = FindGraphics(graphics);
    if (!g || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return InvalidParameter;
    // Prepend makes m act on points before the existing world transform, append makes it act
    // after.
    g->world = order == MatrixOrderPrepend ? Multiply(m, g->world) : Multiply(g->world, m);
    return Ok;
}

// Filter kernels, in source pixels.
double Tent(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

// Cubic with value 1 at 0 and 0 at 1 and 2. It dips below zero between 1 and 2 (at 1.5 it is
// -0.0625), so filtered sums can leave 0..255 and Finish has to clamp them.
double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

enum class Filter { Nearest, Bilinear, Bicubic };

// Widest filter widening of the high-quality modes, in source pixels per
// destination pixel.
constexpr double MaxFilterScale = 128;

// One source pixel's share of a sample along one axis. The index is already clamped to the usable
// range, so it can go straight to the image; one index may occur in several taps.
struct Tap {
    int32_t index;
    double weight;
};

// Borrows the image for the length of a draw. x0 < x1 and y0 < y1 must hold, because AxisTaps
// clamps to lo .. hi - 1; the draw returns early when the range is empty.
struct Sampler {
    const ImageObject* image;
    int32_t x0, y0, x1, y1; // usable source pixels: x0 .. x1 - 1, y0 .. y1 - 1
    Filter filter;
    double scaleX, scaleY; // filter widening (>= 1)

    // The source pixels (clamped to lo .. hi - 1) and normalised weights that
    // make the value at the continuous coordinate c along one axis.
    void AxisTaps(double c, int32_t lo, int32_t hi, double scale, std::vector<Tap>& taps) const {
        taps.clear();
        // Far outside, every tap lands on the edge pixel anyway.
        const double reach = 2 * scale + 2;
        // The limit also keeps the casts to int32_t below within range, however far away the
        // coordinate is.
        c = std::clamp(c, lo - reach, hi + reach);
        // Pixel i covers i up to but not including i + 1, so c = 2.7 picks pixel 2.
        if (filter == Filter::Nearest) {
            taps.push_back({std::clamp(static_cast<int32_t>(std::floor(c)), lo, hi - 1), 1.0});
            return;
        }
        const double support = (filter == Filter::Bilinear ? 1.0 : 2.0) * scale;
        double (*kernel)(double) = filter == Filter::Bilinear ? Tent : CatmullRom;
        // Pixel centres lie at i + 0.5. Bilinear at scale 1 with c = 2.25 gives first = ceil(0.75)
        // = 1 and last = floor(2.75) = 2, with weights 0.25 and 0.75.
        const int32_t first = static_cast<int32_t>(std::ceil(c - 0.5 - support));
        const int32_t last = static_cast<int32_t>(std::floor(c - 0.5 + support));
        double total = 0;
        for (int32_t i = first; i <= last; ++i) {
            // Dividing by scale stretches the kernel over more source pixels, so the raw weights
            // no longer add up to about 1 and have to be normalised at the end.
            const double w = kernel((i + 0.5 - c) / scale);
            if (w == 0)
                continue;
            // Taps beyond the range repeat the edge pixel instead of being dropped, so pixels
            // outside the source rectangle never bleed in and the total is unaffected.
            taps.push_back({std::clamp(i, lo, hi - 1), w});
            total += w;
        }
        // Falls back to the nearest pixel, so that the division below cannot be by zero.
        if (taps.empty() || total == 0) {
            taps.assign(1, {std::clamp(static_cast<int32_t>(std::floor(c)), lo, hi - 1), 1.0});
            return;
        }
        for (Tap& t : taps)
            t.weight /= total;
    }

    // Premultiplied a, r, g, b at the continuous source point (u, v).
    void Sample(double u, double v, double out[4], std::vector<Tap>& tx, std::vector<Tap>& ty) const {
        // tx and ty are scratch lists owned by the caller, so a loop over many pixels reuses their
        // memory.
        AxisTaps(u, x0, x1, scaleX, tx);
        AxisTaps(v, y0, y1, scaleY, ty);
        for (int k = 0; k < 4; ++k)
            out[k] = 0;
        for (const Tap& j : ty) {
            for (const Tap& i : tx) {
                // The two-dimensional weight is the product of the axis weights, so the work per
                // pixel grows with the product of the two tap counts. The separable path in the
                // draw avoids that cost.
                const double w = i.weight * j.weight;
                const gdi::Pixel p = image->Get(i.index, j.index);
                out[0] += w * gdi::PixelA(p);
                out[1] += w * gdi::PixelR(p);
                out[2] += w * gdi::PixelG(p);
                out[3] += w * gdi::PixelB(p);
            }
        }
    }
};

// The taps of each output column (or row) along one axis; an empty list
// marks a position outside the destination.
struct AxisPlan {
    // Position i owns taps start[i] up to but not including start[i + 1]; equal neighbours mean it
    // has none.
    std::vector<std::size_t> start; // per position, into taps; size positions + 1
    std::vector<Tap> taps;
    // Start values are reversed so that the first tap replaces both; they mean nothing while taps
    // is empty.
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
};

uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Premultiplied a, r, g, b (0..255, possibly out of range) to a stored pixel,
// through the colour matrix when there is one.
gdi::Pixel Finish(const double s[4], const ColorMatrix* matrix) {
    // Alpha is clamped first because it is the upper limit for the colours: a premultiplied colour
    // must not exceed its alpha. With alpha 128, an overshoot to 140 in red becomes 128.
    double a = std::clamp(s[0], 0.0, 255.0);
    if (!matrix) {
        return gdi::MakePixel(ToByte(a), ToByte(std::clamp(s[1], 0.0, a)), ToByte(std::clamp(s[2], 0.0, a)),
                              ToByte(std::clamp(s[3], 0.0, a)));
    }
    // The order here is r, g, b, a, unlike s, which starts with alpha. The constant 1 in the fifth
    // place turns the last matrix row into an offset added to the result.
    double in[5] = {0, 0, 0, a / 255.0, 1};
    // Colour matrices work on plain colours, so alpha is divided out: alpha 128 with red 64 gives
    // 0.5. At alpha 0 the colours stay 0, which avoids dividing by zero, though the matrix may
    // still make the pixel visible.
    if (a > 0) {
        for (int k = 0; k < 3; ++k)
            in[k] = std::clamp(s[k + 1], 0.0, a) / a;
    }
    double out[4];
    // Rows are inputs and columns are outputs; the matrix's fifth column is not read.
    for (int col = 0; col < 4; ++col) {
        double v = 0;
        for (int row = 0; row < 5; ++row)
            v += in[row] * matrix->m[row][col];
        out[col] = std::clamp(v, 0.0, 1.0);
    }
    uint8_t alpha = ToByte(out[3] * 255.0);
    return gdi::Premultiply(
        gdi::Color{ToByte(out[0] * 255.0), ToByte(out[1] * 255.0), ToByte(out[2] * 255.0), alpha});
}

// Picks the kernel and reports separately whether it may widen when shrinking. Modes without a
// case of their own, HighQualityBilinear among them, use the bilinear kernel.
Filter FilterOf(InterpolationMode mode, bool& highQuality) {
    highQuality = mode == InterpolationModeHighQuality || mode == InterpolationModeHighQualityBilinear ||
                  mode == InterpolationModeHighQualityBicubic;
    switch (mode) {
    case InterpolationModeNearestNeighbor:
        return Filter::Nearest;
    case InterpolationModeHighQuality:
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBicubic:
        return Filter::Bicubic;
    default:
        return Filter::Bilinear;
    }
}

// Deletes a memory DC and its bitmap at the end of a draw.
struct BlitSource {
    HDC dc;
    HBITMAP bitmap;
    std::optional<gdi::SelectedObject> selected; // owns the bitmap once it is selected
    // The bitmap has to leave the DC before the DC is deleted, so selected is reset first. If
    // selection never happened, as on the early return in the draw, the raw bitmap handle is
    // deleted here instead.
    ~BlitSource() {
        if (selected)
            selected.reset();
        else if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
};

} // namespace

} // namespace detail

using detail::Running;

Status GdipCreateFromHDC(HDC hdc, GpGraphics* graphics) {
    if (!Running())
        return GdiplusNotInitialized;
    if (!graphics)
        return InvalidParameter;
    *graphics = GpGraphics{};
    // GetObjectType returns 0 for a value that is not a GDI handle. The output handle has been
    // cleared by now, so a failed call does not leave an old value in it.
    if (!hdc || GetObjectType(hdc) == 0)
        return InvalidParameter;
    auto object = std::make_unique<detail::GraphicsObject>();
    // Keeps the caller's DC handle itself; each draw asks it for the current clip box and blends
    // into it.
    object->dc = hdc;
    *graphics = GpGraphics(detail::State().graphics.Add(std::move(object)));
    return Ok;
}

Status GdipDeleteGraphics(GpGraphics graphics) {
    if (!Running())
        return GdiplusNotInitialized;
    return detail::State().graphics.Remove(graphics.value) ? Ok : InvalidParameter;
}

Status GdipSetInterpolationMode(GpGraphics graphics, InterpolationMode mode) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::GraphicsObject* g = detail::FindGraphics(graphics);
    // Keeps the stored mode within the known range; it takes effect at the next draw.
    if (!g || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    g->mode = mode;
    return Ok;
}

Status GdipRotateWorldTransform(GpGraphics graphics, REAL angle, MatrixOrder order) {
    if (!std::isfinite(angle))
        return InvalidParameter;
    double s, c;
    detail::SinCos(angle, s, c);
    detail::Matrix m;
    // With row vectors and y pointing down this turns clockwise: at 90 degrees (1, 0) becomes (0,
    // 1).
    m.m11 = c, m.m12 = s, m.m21 = -s, m.m22 = c;
    return detail::Combine(graphics, m, order);
}

Status GdipTranslateWorldTransform(GpGraphics graphics, REAL dx, REAL dy, MatrixOrder order) {
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return InvalidParameter;
    // Only the offsets are set, so the default Matrix has to be the identity.
    detail::Matrix m;
    m.dx = dx, m.dy = dy;
    return detail::Combine(graphics, m, order);
}

// Finds the device box, maps its pixel centres back through the inverse world transform, resamples
// the source into a layer and blends that once. The DC's pixels are untouched until that final
// blend, so an abort or an earlier error leaves no partial image.
Status GdipDrawImageRectRectI(GpGraphics graphics, GpImage image, INT dstx, INT dsty, INT dstwidth,
                              INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                              GpImageAttributes imageAttributes, DrawImageAbort callback,
                              void* callbackData) {
    if (!Running())
        return GdiplusNotInitialized;
    detail::LayerState& state = detail::State();
    detail::GraphicsObject* g = detail::FindGraphics(graphics);
    const detail::ImageObject* img = state.images.Get(image.value);
    const detail::AttributesObject* attributes = nullptr;
    // An empty attributes handle means no attributes, while a non-empty one that cannot be found
    // is an error.
    if (imageAttributes) {
        attributes = state.attributes.Get(imageAttributes.value);
        if (!attributes)
            return InvalidParameter;
    }
    if (!g || !img)
        return InvalidParameter;
    if (srcUnit != UnitPixel)
        return NotImplemented;
    if (img->locked)
        return WrongState;
    // An empty rectangle is a successful draw of nothing. Returning here also protects the later
    // divisions by dstwidth and dstheight.
    if (dstwidth == 0 || dstheight == 0 || srcwidth == 0 || srcheight == 0)
        return Ok;

    // Source pixels the samples may use: the source rectangle inside the image.
    const int64_t sxa = std::min<int64_t>(srcx, int64_t{srcx} + srcwidth);
    // 64-bit sums keep srcx + srcwidth from overflowing. Sizes may be negative to mirror: srcx =
    // 10 with srcwidth = -4 covers 6 to 10, and sampling then runs from 10 down to 6.
    const int64_t sxb = std::max<int64_t>(srcx, int64_t{srcx} + srcwidth);
    const int64_t sya = std::min<int64_t>(srcy, int64_t{srcy} + srcheight);
    const int64_t syb = std::max<int64_t>(srcy, int64_t{srcy} + srcheight);
    detail::Sampler sampler{};
    sampler.image = img;
    sampler.x0 = static_cast<int32_t>(std::max<int64_t>(sxa, 0));
    sampler.x1 = static_cast<int32_t>(std::min<int64_t>(sxb, img->width));
    sampler.y0 = static_cast<int32_t>(std::max<int64_t>(sya, 0));
    sampler.y1 = static_cast<int32_t>(std::min<int64_t>(syb, img->height));
    if (sampler.x0 >= sampler.x1 || sampler.y0 >= sampler.y1)
        return Ok;

    // The destination rectangle through the world transform, in DC units.
    const detail::Matrix& w = g->world;
    // All four corners are needed because a rotation can make any of them the outermost.
    // Converting before the addition avoids integer overflow.
    const double corners[4][2] = {{double(dstx), double(dsty)},
                                  {double(dstx) + dstwidth, double(dsty)},
                                  {double(dstx), double(dsty) + dstheight},
                                  {double(dstx) + dstwidth, double(dsty) + dstheight}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& c : corners) {
        const double x = c[0] * w.m11 + c[1] * w.m21 + w.dx;
        const double y = c[0] * w.m12 + c[1] * w.m22 + w.dy;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    RECT clip{};
    const bool clipped = GetClipBox(g->dc, &clip) != ERROR;
    // Rounded outwards so that partly covered pixels stay in the box; cutting it to the clip box
    // keeps the layer small. An empty clip box ends in the return below.
    double left = std::floor(minX), top = std::floor(minY), right = std::ceil(maxX), bottom = std::ceil(maxY);
    if (clipped) {
        left = std::max(left, double(clip.left)), top = std::max(top, double(clip.top));
        right = std::min(right, double(clip.right)), bottom = std::min(bottom, double(clip.bottom));
    }
    if (right <= left || bottom <= top)
        return Ok;
    // Tested in double, where the area cannot overflow, and before the casts to int32_t that rely
    // on it.
    if (left < INT32_MIN || right > INT32_MAX || top < INT32_MIN || bottom > INT32_MAX ||
        (right - left) * (bottom - top) > double(detail::MaxPixels)) {
        return ValueOverflow;
    }
    const int32_t bx = static_cast<int32_t>(left), by = static_cast<int32_t>(top);
    const int32_t bw = static_cast<int32_t>(right - left), bh = static_cast<int32_t>(bottom - top);

    // A zero determinant means the transform flattens the image to a line or a point, so there is
    // no inverse and nothing to draw.
    const double det = w.m11 * w.m22 - w.m12 * w.m21;
    if (det == 0 || !std::isfinite(det))
        return Ok;
    detail::Matrix inv;
    inv.m11 = w.m22 / det, inv.m12 = -w.m12 / det;
    inv.m21 = -w.m21 / det, inv.m22 = w.m11 / det;
    // The inverse offset undoes the translation after the linear part is inverted: a pure shift of
    // dx = 5 gives inv.dx = -5.
    inv.dx = -(w.dx * inv.m11 + w.dy * inv.m21);
    inv.dy = -(w.dx * inv.m12 + w.dy * inv.m22);

    // Source pixels per destination pixel, for the filter width when shrinking.
    const double ku = double(srcwidth) / dstwidth, kv = double(srcheight) / dstheight;
    bool highQuality = false;
    sampler.filter = detail::FilterOf(g->mode, highQuality);
    sampler.scaleX = sampler.scaleY = 1;
    // hypot measures how fast a source coordinate changes per device pixel, rotation included.
    // Shrinking 400 pixels to 100 without a transform gives 4, so the bicubic kernel reaches 8
    // source pixels each way. The lower bound of 1 keeps the kernel from narrowing when enlarging;
    // the other modes stay at 1.
    if (highQuality) {
        // Bounded, so that a huge shrink stays a bounded amount of work.
        sampler.scaleX = std::clamp(std::hypot(ku * inv.m11, ku * inv.m21), 1.0, detail::MaxFilterScale);
        sampler.scaleY = std::clamp(std::hypot(kv * inv.m12, kv * inv.m22), 1.0, detail::MaxFilterScale);
    }

    const ColorMatrix* matrix = nullptr;
    if (attributes) {
        // The bitmap matrix replaces the default one; the two are not combined.
        if (attributes->matrix[ColorAdjustTypeBitmap]) {
            matrix = &*attributes->matrix[ColorAdjustTypeBitmap];
        } else if (attributes->matrix[ColorAdjustTypeDefault]) {
            matrix = &*attributes->matrix[ColorAdjustTypeDefault];
        }
    }

    // The layer covers just the clipped box. Pixels outside the destination are skipped below, so
    // the blend relies on a new bitmap starting out transparent.
    std::unique_ptr<gdi::Bitmap> layer = gdi::Bitmap::Create(bw, bh, 32, gdi::RowOrder::TopDown);
    if (!layer)
        return OutOfMemory;
    std::vector<detail::Tap> tx, ty;
    // Without rotation the filter is separable: each source row is filtered
    // across once, then the rows are combined down each column.
    bool done = false;
    if (w.m12 == 0 && w.m21 == 0) {
        // Builds the taps for one axis; the same steps serve columns and rows.
        auto plan = [&](int32_t count, int32_t base, double m, double d, INT dst, INT dstSize, INT src,
                        INT srcSize, int32_t lo, int32_t hi, double scale, detail::AxisPlan& out) {
            out.start.assign(1, 0);
            for (int32_t i = 0; i < count; ++i) {
                const double device = base + i + 0.5;
                // t is the position of the pixel centre as a fraction of the destination. A
                // negative size mirrors: dst = 10, dstSize = -4 and device 7.5 give t = 0.625.
                const double t = ((device * m + d) - dst) / dstSize;
                // The upper end is excluded, so rectangles that share an edge do not both draw a
                // pixel centre lying on it.
                if (t >= 0 && t < 1) {
                    sampler.AxisTaps(src + t * srcSize, lo, hi, scale, tx);
                    for (const detail::Tap& tap : tx) {
                        out.taps.push_back(tap);
                        out.lowest = std::min(out.lowest, tap.index);
                        out.highest = std::max(out.highest, tap.index);
                    }
                }
                // Added for positions outside the destination too, so that start has count + 1
                // entries and can be indexed by position.
                out.start.push_back(out.taps.size());
            }
        };
        detail::AxisPlan cols, rows;
        plan(bw, bx, inv.m11, inv.dx, dstx, dstwidth, srcx, srcwidth, sampler.x0, sampler.x1, sampler.scaleX,
             cols);
        plan(bh, by, inv.m22, inv.dy, dsty, dstheight, srcy, srcheight, sampler.y0, sampler.y1,
             sampler.scaleY, rows);
        // No pixel centre lies inside the destination; lowest and highest would be unusable below.
        if (cols.taps.empty() || rows.taps.empty())
            return Ok;
        const std::size_t sourceRows = static_cast<std::size_t>(rows.highest - rows.lowest + 1);
        // The limit of 4,194,304 cells with four floats each keeps the buffer within 64 MiB. Above
        // it, done stays false and the per-pixel loop further down draws the image.
        if (sourceRows * static_cast<std::size_t>(bw) <= (std::size_t{1} << 22)) {
            std::vector<float> across(sourceRows * static_cast<std::size_t>(bw) * 4, 0.0f);
            for (int32_t r = rows.lowest; r <= rows.highest; ++r) {
                // Rows are stored relative to rows.lowest, since only the source rows between
                // lowest and highest are kept.
                float* out = across.data() + static_cast<std::size_t>(r - rows.lowest) * bw * 4;
                for (int32_t x = 0; x < bw; ++x, out += 4) {
                    for (std::size_t k = cols.start[x]; k < cols.start[x + 1]; ++k) {
                        const gdi::Pixel p = img->Get(cols.taps[k].index, r);
                        const float wt = static_cast<float>(cols.taps[k].weight);
                        out[0] += wt * gdi::PixelA(p);
                        out[1] += wt * gdi::PixelR(p);
                        out[2] += wt * gdi::PixelG(p);
                        out[3] += wt * gdi::PixelB(p);
                    }
                }
            }
            for (int32_t y = 0; y < bh; ++y) {
                // Asked once per output row; a non-zero answer stops the draw. The pass across has
                // already finished by the first call.
                if (callback && callback(callbackData))
                    return Aborted;
                if (rows.start[y] == rows.start[y + 1])
                    continue;
                gdi::Pixel* row = layer->Row32(y);
                for (int32_t x = 0; x < bw; ++x) {
                    if (cols.start[x] == cols.start[x + 1])
                        continue;
                    double sample[4] = {0, 0, 0, 0};
                    // Combines the filtered source rows at this column. The sums remain unclamped
                    // until Finish, so negative bicubic weights from both passes count in full.
                    for (std::size_t k = rows.start[y]; k < rows.start[y + 1]; ++k) {
                        const float* in =
                            across.data() +
                            (static_cast<std::size_t>(rows.taps[k].index - rows.lowest) * bw + x) * 4;
                        for (int c = 0; c < 4; ++c)
                            sample[c] += rows.taps[k].weight * in[c];
                    }
                    row[x] = detail::Finish(sample, matrix);
                }
            }
            done = true;
        }
    }
    // General path for rotated transforms, and for unrotated ones whose buffer would be too large.
    for (int32_t y = 0; !done && y < bh; ++y) {
        if (callback && callback(callbackData))
            return Aborted;
        gdi::Pixel* row = layer->Row32(y);
        for (int32_t x = 0; x < bw; ++x) {
            const double cx = bx + x + 0.5, cy = by + y + 0.5;
            const double wx = cx * inv.m11 + cy * inv.m21 + inv.dx;
            const double wy = cx * inv.m12 + cy * inv.m22 + inv.dy;
            const double t = (wx - dstx) / dstwidth;
            const double s = (wy - dsty) / dstheight;
            // Written as a negated test so that a NaN position is skipped as well.
            if (!(t >= 0 && t < 1 && s >= 0 && s < 1))
                continue;
            double sample[4];
            sampler.Sample(srcx + t * srcwidth, srcy + s * srcheight, sample, tx, ty);
            row[x] = detail::Finish(sample, matrix);
        }
    }

    // The layer's ownership passes to the bitmap handle here, and source frees whichever of the
    // two handles was created on each way out.
    detail::BlitSource source{CreateCompatibleDC(HDC{}), gdi::CreateBitmapHandle(std::move(layer)), {}};
    if (!source.dc || !source.bitmap)
        return OutOfMemory;
    source.selected.emplace(source.dc, source.bitmap);
    // AC_SRC_ALPHA expects premultiplied pixels, which is why Finish keeps colours at or below
    // alpha. The constant 255 leaves the per-pixel alpha as it is.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Both sizes are equal, so the blend does no scaling of its own.
    if (!AlphaBlend(g->dc, bx, by, bw, bh, source.dc, 0, 0, bw, bh, blend))
        return GenericError;
    return Ok;
}

Status GdipCreateImageAttributes(GpImageAttributes* imageattr) {
    if (!Running())
        return GdiplusNotInitialized;
    if (!imageattr)
        return InvalidParameter;
    *imageattr =
        GpImageAttributes(detail::State().attributes.Add(std::make_unique<detail::AttributesObject>()));
    return Ok;
}

Status GdipDisposeImageAttributes(GpImageAttributes imageattr) {
    if (!Running())
        return GdiplusNotInitialized;
    return detail::State().attributes.Remove(imageattr.value) ? Ok : InvalidParameter;
}

Status GdipSetImageAttributesColorMatrix(GpImageAttributes imageattr, ColorAdjustType type, BOOL enableFlag,
                                         const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags flags) {
    (void)grayMatrix; // used by ColorMatrixFlagsAltGray only
    if (!Running())
        return GdiplusNotInitialized;
    detail::AttributesObject* a = detail::State().attributes.Get(imageattr.value);
    if (!a || type < ColorAdjustTypeDefault || type > ColorAdjustTypeText)
        return InvalidParameter;
    // Disabling ignores the matrix and flags, so a null matrix is fine here. With the bitmap slot
    // cleared, draws fall back to the default slot.
    if (!enableFlag) {
        a->matrix[type].reset();
        return Ok;
    }
    if (!colorMatrix)
        return InvalidParameter;
    // Known flags that are not supported are told apart from unknown values.
    if (flags != ColorMatrixFlagsDefault) {
        return flags == ColorMatrixFlagsSkipGrays || flags == ColorMatrixFlagsAltGray ? NotImplemented
                                                                                      : InvalidParameter;
    }
    // The whole matrix is checked before anything is stored, so a rejected call keeps the previous
    // one. A NaN would pass through the clamp in Finish and reach the rounding.
    for (const auto& row : colorMatrix->m) {
        for (REAL v : row) {
            if (!std::isfinite(v))
                return InvalidParameter;
        }
    }
    // Stored as a copy, so the caller's matrix need not outlive the call.
    a->matrix[type] = *colorMatrix;
    return Ok;
}

} // namespace gdiplus
