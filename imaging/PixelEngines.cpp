/*
 * Mirrors, scales, brightens, blends and rotates 32-bit pixels in plain code, reading them through
 * surface views and writing to a caller's surface or to a PixelBlock that owns its bytes. The
 * steps can be chained: a block filled by MirrorRect can be the input of ResampleRect, and
 * ClipBlendSource prepares the source and the trimmed rectangle for BlendPixels. Mirroring and
 * resampling set a light value to 0 once they have applied it, so that the next step does not
 * apply it again. Rows are stored bottom first, so much of the arithmetic converts between rows
 * counted from the top and rows in memory.
 */
#include "imaging/PixelEngines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/modParsers.h"

namespace pixmora {

// Gives the block w x h cleared pixels, which are fully transparent. The old contents are released
// first, so they are gone even when the call fails.
bool PixelBlock::Create(int32_t w, int32_t h) {
    Release();
    if (w <= 0 || h <= 0)
        return false;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // The division finds a product that wrapped around where size_t is small. The second limit
    // keeps every byte offset within int32_t: 23170 x 23170 pixels still pass, 23171 x 23171 do
    // not.
    if (n / 4 / static_cast<std::size_t>(w) != static_cast<std::size_t>(h) ||
        n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    try {
        bytes.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The size is set only after the bytes exist, so a failed allocation never leaves a size
    // without memory behind it.
    width = w;
    height = h;
    return true;
}

namespace engines {

// Uses the current rounding mode, which by default takes halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4.
double RoundEven(double value) {
    return std::nearbyint(value);
}

namespace {

inline uint8_t ClampByte(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The adjustment of one surface region written to `out` (out may be the source).
void LightPixels(const PixelSurface& src, int32_t x, int32_t y, int32_t w, int32_t h, const PixelSurface& out,
                 int32_t ox, int32_t oy, float percent) {
    // Infinity or NaN cannot be converted to an integer below, so such a value changes nothing.
    if (!std::isfinite(percent))
        return;
    // Turns the percentage into a step on the byte scale: 20 percent is 51.
    const float v = percent / 100.0f * 255.0f;
    for (int32_t j = 0; j < h; ++j) {
        const int32_t sy = y + j, ty = oy + j;
        if (sy < 0 || sy >= src.height || ty < 0 || ty >= out.height)
            continue;
        const uint8_t* s = src.TopRow(sy);
        uint8_t* d = out.TopRow(ty);
        for (int32_t i = 0; i < w; ++i) {
            const int32_t sx = x + i, tx = ox + i;
            if (sx < 0 || sx >= src.width || tx < 0 || tx >= out.width)
                continue;
            const uint8_t* sp = s + sx * 4;
            uint8_t* dp = d + tx * 4;
            const int32_t a = sp[3];
            if (a == 0)
                continue;
            // The colours are premultiplied, so the step shrinks with the alpha: at alpha 128 a
            // step of 51 gives 6528 / 255 = 25. The division truncates toward zero, for
            // brightening and darkening alike.
            const float product = static_cast<float>(a) * v;
            const int32_t m = static_cast<int32_t>(RoundEven(product));
            const int32_t delta = m / 255;
            for (int c = 0; c < 3; ++c) {
                int32_t value = sp[c] + delta;
                // Brightening stops at the alpha, not at 255, because a premultiplied channel must
                // not exceed it.
                if (v > 0 && value > a)
                    value = a;
                if (v < 0 && value < 0)
                    value = 0;
                dp[c] = ClampByte(value);
            }
            dp[3] = static_cast<uint8_t>(a);
        }
    }
}

// Bilinear sample of the source at (px, py) (py counted in memory rows from the
// bottom) into the four bytes at `out`; `lastColumn` has no right neighbour.
void BilinearSample(const PixelSurface& src, double px, double py, int32_t lastColumn, uint8_t* out) {
    const int32_t ix = static_cast<int32_t>(std::floor(px));
    const double tx = px - ix;
    const int32_t iy = static_cast<int32_t>(std::floor(py));
    const double ty = py - iy;
    int32_t cols[2] = {ix, ix + 1};
    double cw[2] = {1.0 - tx, tx};
    int ncols = 2;
    // At the last column the left pixel takes the full weight, so nothing from beyond the
    // rectangle or the surface is mixed in.
    if (ix >= lastColumn || ix + 1 >= src.width) {
        cw[0] = 1.0;
        ncols = 1;
    }
    // The second row is the one below in memory, and the fraction belongs to row iy: py = 2.25
    // takes a quarter of row 2 and three quarters of row 1. In the lowest row there is no row
    // below, so it counts alone.
    int32_t rows[2] = {iy, iy - 1};
    double rw[2] = {ty, 1.0 - ty};
    int nrows = 2;
    if (iy <= 0) {
        rows[0] = 0;
        rw[0] = 1.0;
        nrows = 1;
    }
    double sum[4] = {0, 0, 0, 0};
    for (int r = 0; r < nrows; ++r) {
        const int32_t row = std::clamp(rows[r], 0, src.height - 1);
        const uint8_t* line = src.MemRow(row);
        for (int c = 0; c < ncols; ++c) {
            const double weight = cw[c] * rw[r];
            if (weight == 0.0)
                continue;
            const uint8_t* p = line + std::clamp(cols[c], 0, src.width - 1) * 4;
            for (int b = 0; b < 4; ++b)
                sum[b] += p[b] * weight;
        }
    }
    for (int b = 0; b < 4; ++b)
        out[b] = ClampByte(static_cast<int32_t>(std::floor(sum[b])));
}

} // namespace

// The signs of dstWidth and dstHeight choose the axes; their amounts do not scale anything, and
// the result has the size of the source rectangle. Returns false when neither is negative.
// destImage must not share pixels with the image, as rows would be overwritten before they are
// read.
bool MirrorRect(const PixelSurface& image, int32_t& srcX, int32_t& srcY, int32_t srcWidth, int32_t srcHeight,
                int32_t& dstWidth, int32_t& dstHeight, PixelBlock& out, const PixelSurface* destImage,
                float& light) {
    if (dstWidth >= 0 && dstHeight >= 0)
        return false;
    if (!image.Valid())
        return false;
    const int32_t w = srcWidth, h = srcHeight, x = srcX, y = srcY;
    PixelSurface target;
    if (destImage) {
        if (!destImage->Valid() || destImage->width != w || destImage->height != h)
            return false;
        target = *destImage;
    } else {
        if (!out.Create(w, h))
            return false;
        target = out.Surface();
    }
    const bool horizontalOnly = dstHeight >= 0;
    const bool bothAxes = !horizontalOnly && dstWidth <= 0;
    for (int32_t k = 0; k < h; ++k) {
        uint8_t* d = target.MemRow(h - 1 - k);
        // The output is filled from its top row down. For a horizontal mirror the source runs down
        // as well; otherwise it runs up from the bottom. In an image 10 rows high with y = 0, the
        // first row read is memory row 9 in one case and row 0 in the other.
        const int32_t row = horizontalOnly ? image.height - 1 - (y + k) : k + y; // memory row
        if (row < 0 || row >= image.height)
            continue;
        const uint8_t* s = image.MemRow(row);
        for (int32_t i = 0; i < w; ++i) {
            int32_t col;
            // A horizontal mirror reverses the columns inside the rectangle: x = 10 and w = 5
            // start at column 14. With both axes the start is counted from the image's right edge:
            // column 89 in an image 100 wide. For the whole image both formulas agree.
            if (horizontalOnly)
                col = x + w - 1 - i;
            else if (bothAxes)
                col = image.width - 1 - x - i;
            else
                col = x + i;
            if (col < 0 || col >= image.width)
                continue;
            std::memcpy(d + i * 4, s + col * 4, 4);
        }
    }
    // Origin and sizes now describe the mirrored result, so a following step can read it from its
    // corner without mirroring once more.
    srcX = 0;
    srcY = 0;
    dstWidth = std::abs(dstWidth);
    dstHeight = std::abs(dstHeight);
    if (light != 0.0f) {
        LightPixels(target, 0, 0, w, h, target, 0, 0, light);
        light = 0.0f;
    }
    return true;
}

// Scales by nearest pixel or bilinearly. With destImage its size decides the scale and the dst
// values are ignored as input; without it the result goes to out, cut at the left and top when
// dstX or dstY is negative. On success the size really produced is returned in dstWidth and
// dstHeight, and in is released.
bool ResampleRect(const PixelSurface& image, bool highQuality, PixelBlock& out, PixelBlock& in,
                  const PixelSurface* destImage, int32_t srcX, int32_t srcY, int32_t srcWidth,
                  int32_t srcHeight, int32_t dstX, int32_t dstY, int32_t& dstWidth, int32_t& dstHeight,
                  float& light) {
    const PixelSurface source = in.HasData() ? in.Surface() : image;
    if (!source.Valid())
        return false;
    if (srcWidth == 0)
        srcWidth = image.width;
    if (srcHeight == 0)
        srcHeight = image.height;
    int32_t W, H, ox = 0;
    double xr, yr;
    if (destImage) {
        if (!destImage->Valid())
            return false;
        W = destImage->width;
        H = destImage->height;
        xr = static_cast<double>(srcWidth) / W;
        yr = static_cast<double>(srcHeight) / H;
    } else {
        W = std::abs(dstWidth);
        H = std::abs(dstHeight);
        if (W < 1 || H < 1)
            return false;
        // The ratios are taken from the full size, before the cut below, so clipping does not
        // change the scale. With 100 source columns, 200 wanted and dstX = -50, the ratio is 0.5,
        // W becomes 150, and the first output column reads source column 25.
        xr = static_cast<double>(srcWidth) / W;
        yr = static_cast<double>(srcHeight) / H;
        if (dstX <= -W || dstY <= -H)
            return false; // nothing left to show
        if (dstX < 0) {
            W -= -dstX;
            ox = -dstX;
        }
        // No row offset is needed here, unlike for the columns: output rows are produced from the
        // bottom up, so a smaller H simply leaves out the top ones.
        if (dstY < 0)
            H -= -dstY;
    }
    if (W < 1 || H < 1)
        return false;

    // The result is built apart from out, so a failure leaves out as it was and an input block
    // stays readable until the sampling is done.
    PixelBlock produced;
    PixelSurface target;
    if (destImage) {
        target = *destImage;
    } else {
        if (!produced.Create(W, H))
            return false;
        target = produced.Surface();
    }
    // Memory row of the rectangle's bottom line: a source 100 high with srcY = 10 and srcHeight =
    // 30 gives 60, and the rectangle covers memory rows 60 to 89.
    const int32_t sb = source.height - srcHeight - srcY;
    const int32_t lastColumn = srcX + srcWidth - 1;
    if (!highQuality) {
        std::vector<int32_t> columns(static_cast<std::size_t>(W));
        for (int32_t c = 0; c < W; ++c) {
            // Each output column takes the source column at or left of its position: 4 columns
            // stretched to 8 read 0, 0, 1, 1, 2, 2, 3, 3. The byte offsets are the same for all
            // rows and so are worked out once.
            const int32_t col = static_cast<int32_t>(std::floor(xr * (c + ox) + srcX));
            columns[static_cast<std::size_t>(c)] = std::clamp(col, 0, source.width - 1) * 4;
        }
        for (int32_t r = 0; r < H; ++r) {
            const int32_t row =
                std::clamp(static_cast<int32_t>(std::floor(yr * r)) + sb, 0, source.height - 1);
            const uint8_t* s = source.MemRow(row);
            uint8_t* d = target.MemRow(r);
            for (int32_t c = 0; c < W; ++c)
                std::memcpy(d + c * 4, s + columns[static_cast<std::size_t>(c)], 4);
        }
    } else {
        // The columns and their weights, once per call.
        struct Column {
            int32_t left, right; // byte offsets in a row
            double leftWeight, rightWeight;
            bool pair;
        };
        std::vector<Column> columns(static_cast<std::size_t>(W));
        for (int32_t c = 0; c < W; ++c) {
            const double px = xr * (c + ox) + srcX;
            const int32_t ix = static_cast<int32_t>(std::floor(px));
            const double tx = px - ix;
            Column& col = columns[static_cast<std::size_t>(c)];
            col.left = std::clamp(ix, 0, source.width - 1) * 4;
            // The rectangle's last column has no partner, which keeps pixels to the right of the
            // rectangle out of the mix. A position of 1.5 elsewhere takes half of column 1 and
            // half of column 2.
            col.pair = !(ix >= lastColumn || ix + 1 >= source.width);
            col.right = col.pair ? (ix + 1) * 4 : col.left;
            col.leftWeight = col.pair ? 1.0 - tx : 1.0;
            col.rightWeight = tx;
        }
        for (int32_t r = 0; r < H; ++r) {
            const double py = yr * r + sb;
            const int32_t iy = static_cast<int32_t>(std::floor(py));
            const double ty = py - iy;
            const uint8_t* lines[2];
            double rowWeights[2];
            int rowCount = 2;
            // The row weights follow the same rule as in BilinearSample: the fraction goes to row
            // iy and the rest to the row below it.
            if (iy <= 0) {
                lines[0] = source.MemRow(0);
                rowWeights[0] = 1.0;
                rowCount = 1;
            } else {
                lines[0] = source.MemRow(std::min(iy, source.height - 1));
                lines[1] = source.MemRow(std::min(iy - 1, source.height - 1));
                rowWeights[0] = ty;
                rowWeights[1] = 1.0 - ty;
            }
            uint8_t* d = target.MemRow(r);
            for (int32_t c = 0; c < W; ++c, d += 4) {
                const Column& col = columns[static_cast<std::size_t>(c)];
                double sum[4] = {0, 0, 0, 0};
                for (int k = 0; k < rowCount; ++k) {
                    const double w0 = col.leftWeight * rowWeights[k];
                    if (w0 != 0.0) {
                        const uint8_t* p = lines[k] + col.left;
                        for (int b = 0; b < 4; ++b)
                            sum[b] += p[b] * w0;
                    }
                    if (!col.pair)
                        continue;
                    const double w1 = col.rightWeight * rowWeights[k];
                    if (w1 != 0.0) {
                        const uint8_t* p = lines[k] + col.right;
                        for (int b = 0; b < 4; ++b)
                            sum[b] += p[b] * w1;
                    }
                }
                for (int b = 0; b < 4; ++b)
                    d[b] = ClampByte(static_cast<int32_t>(std::floor(sum[b])));
            }
        }
    }
    dstWidth = W;
    dstHeight = H;
    // The input is released only now, after its last pixel was read, and before out takes over the
    // new bytes. In the other order, a block used as both input and output would lose the result.
    in.Release();
    if (!destImage)
        out = std::move(produced);
    // The target still views the bytes that out now owns, so this works on the final pixels in
    // place.
    if (light != 0.0f) {
        LightPixels(target, 0, 0, W, H, target, 0, 0, light);
        light = 0.0f;
    }
    return true;
}

// With a source, an adjusted copy of its w x h rectangle is put into the block, and pixels outside
// the source stay transparent. Without one, the block itself is changed. x and y become 0 only on
// success, since the caller must then read from the block's corner.
void ApplyLightAdjustment(const PixelSurface* source, float percent, PixelBlock& block, int32_t& x,
                          int32_t& y, int32_t w, int32_t h) {
    if (percent == 0.0f || !std::isfinite(percent))
        return;
    if (source && !source->Valid())
        return;
    if (source) {
        const PixelSurface src = *source; // the block may not alias the image
        if (!block.Create(w, h))
            return;
        LightPixels(src, x, y, w, h, block.Surface(), 0, 0, percent);
    } else {
        if (!block.HasData())
            return;
        LightPixels(block.Surface(), x, y, w, h, block.Surface(), x, y, percent);
    }
    x = 0;
    y = 0;
}

// Chooses where the blend reads from and trims the rectangle to what can be drawn. dstX, dstY,
// width and height may already be changed when the result is false, so they are of no use then.
bool ClipBlendSource(const PixelSurface& image, PixelBlock& block, int32_t srcX, int32_t srcY, int32_t& dstX,
                     int32_t& dstY, int32_t& width, int32_t& height, const PixelSurface* host, float light,
                     BlendSource& source) {
    // A block that already holds pixels is taken as it is, and light is not applied to it.
    if (!block.HasData() && light != 0.0f) {
        if (width < 1 || height < 1)
            return false;
        int32_t lx = srcX, ly = srcY;
        ApplyLightAdjustment(&image, light, block, lx, ly, width, height);
        if (!block.HasData())
            return false;
    }
    if (block.HasData()) {
        source.surface = block.Surface();
        source.x = 0;
        source.y = 0;
    } else {
        source.surface = image;
        source.x = srcX;
        source.y = srcY;
    }
    if (dstX <= -width || dstY <= -height)
        return false; // nothing left to draw
    // What is cut from the target must also be skipped in the source: dstX = -10 and width = 30
    // become dstX = 0 and width = 20, reading starts 10 columns further in.
    if (dstX < 0) {
        width -= -dstX;
        source.x += -dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        height -= -dstY;
        source.y += -dstY;
        dstY = 0;
    }
    if (host) {
        // A target position beyond the host makes these negative; the last test below refuses
        // that.
        width = std::min(width, host->width - dstX);
        height = std::min(height, host->height - dstY);
    }
    // Never read outside the source.
    if (source.x < 0 || source.y < 0)
        return false;
    width = std::min(width, source.surface.width - source.x);
    height = std::min(height, source.surface.height - source.y);
    return source.surface.Valid() && width >= 1 && height >= 1;
}

// Lays premultiplied source pixels over the target, with constantAlpha as the strength of the
// whole image. A target with 3 bytes per pixel has no alpha to update. Rows and columns outside
// either side are skipped, so the loops do not rely on the rectangle having been trimmed.
void BlendPixels(const BlendSource& source, const BlendTarget& target, int32_t dstX, int32_t dstY,
                 int32_t width, int32_t height, uint8_t constantAlpha, eGrayScaleFormulas grayScale) {
    const bool gray = grayScale != eGrayScaleFormulas::gsclNone;
    float wR = 1, wG = 1, wB = 1;
    if (gray)
        modParsers::GetGrayScaleWeights(grayScale, wR, wG, wB);
    const int32_t K = constantAlpha;
    const bool host = target.bytesPerPixel == 4;
    const int32_t bpp = target.bytesPerPixel;
    for (int32_t j = 0; j < height; ++j) {
        const int32_t sy = source.y + j, ty = dstY + j;
        if (sy < 0 || sy >= source.surface.height || ty < 0 || ty >= target.height)
            continue;
        const uint8_t* srow = source.surface.TopRow(sy);
        // ty counts from the top but the target is stored bottom row first, hence the reversed row
        // number.
        uint8_t* drow = target.bits + static_cast<std::size_t>(target.height - 1 - ty) * target.stride;
        for (int32_t i = 0; i < width; ++i) {
            const int32_t sx = source.x + i, tx = dstX + i;
            if (sx < 0 || sx >= source.surface.width || tx < 0 || tx >= target.width)
                continue;
            const uint8_t* s = srow + sx * 4;
            uint8_t* d = drow + tx * bpp;
            const int32_t a = s[3];
            if (a == 0)
                continue;
            if (!gray) {
                if (K == 255 && a == 255) {
                    std::memcpy(d, s, static_cast<std::size_t>(bpp));
                } else if (K == 255) {
                    // The source already contains its alpha, so only the target is scaled: source
                    // 100 at alpha 128 over 200 gives 200 * 127 / 255 + 100 = 199.
                    const int32_t inv = 255 - a;
                    for (int c = 0; c < 3; ++c)
                        d[c] = ClampByte(d[c] * inv / 255 + s[c]);
                    if (host)
                        d[3] = ClampByte(s[3] + d[3] * inv / 255);
                } else {
                    // The strength reduces both the source colour and the coverage. With K = 128
                    // and alpha 255, k is 127, and 100 over 200 gives (200 * 127 + 100 * 128) /
                    // 255 = 149. K = 0 leaves the target unchanged.
                    const int32_t k = 255 - a * K / 255;
                    for (int c = 0; c < 3; ++c)
                        d[c] = ClampByte((d[c] * k + s[c] * K) / 255);
                    if (host)
                        d[3] = ClampByte((d[3] * k + s[3] * K) / 255);
                }
                continue;
            }
            // The weights follow the stored order of blue, green, red. The channels are
            // premultiplied, so the grey is too and needs no further scaling by alpha.
            const float g =
                static_cast<float>(s[0]) * wB + static_cast<float>(s[1]) * wG + static_cast<float>(s[2]) * wR;
            const int32_t rounded = static_cast<int32_t>(RoundEven(g));
            if (K == 255 && a == 255) {
                const uint8_t v = ClampByte(rounded);
                d[0] = d[1] = d[2] = v;
                if (host)
                    d[3] = 255;
            } else if (K == 255) {
                const int32_t G = rounded & 0xFF;
                const int32_t inv = 255 - a;
                for (int c = 0; c < 3; ++c)
                    d[c] = ClampByte(d[c] * inv / 255 + G);
                if (host)
                    d[3] = ClampByte(s[3] + d[3] * inv / 255);
            } else {
                const int32_t G = rounded & 0xFF;
                const int32_t k = 255 - a * K / 255;
                for (int c = 0; c < 3; ++c)
                    d[c] = ClampByte((d[c] * k + G * K) / 255);
                if (host)
                    d[3] = ClampByte((d[3] * k + s[3] * K) / 255);
            }
        }
    }
}

// For each canvas pixel the matching source position is worked out by turning and scaling
// backwards, so the result has no holes. The canvas is a square with the rotated picture in its
// middle, and it is left released when the arguments are refused.
bool RotateRect(const PixelSurface& source, bool highQuality, int32_t srcX, int32_t srcY, int32_t srcWidth,
                int32_t srcHeight, int32_t destWidth, int32_t destHeight, float angle, PixelBlock& canvas) {
    canvas.Release();
    if (!source.Valid() || srcWidth < 1 || srcHeight < 1 || destWidth < 1 || destHeight < 1)
        return false;
    const double xr = static_cast<double>(destWidth) / srcWidth;
    const double yr = static_cast<double>(destHeight) / srcHeight;
    // The angle is rounded to whole degrees and full turns are dropped: 725.4 becomes 5. The sign
    // is reversed on the next line because the mapping runs from the canvas back to the source.
    const double theta = std::fmod(RoundEven(angle), 360.0);
    const double phi = -theta * (4.0 * std::atan(1.0)) / 180.0;
    // Dividing by the scale of each axis undoes the resizing in the same step as the turn.
    const double cX = std::cos(phi) / xr, sX = std::sin(phi) / xr;
    const double cY = std::cos(phi) / yr, sY = std::sin(phi) / yr;
    // The diagonal of the target size is the side of the canvas, so the picture has room at any
    // angle: 300 x 400 needs 500. The range is tested before the conversion to int32_t.
    const double side = RoundEven(
        std::sqrt(static_cast<double>(destWidth) * destWidth + static_cast<double>(destHeight) * destHeight));
    if (side > std::numeric_limits<int32_t>::max())
        return false;
    const int32_t D = static_cast<int32_t>(side);
    if (!canvas.Create(D, D))
        return false;
    const PixelSurface out = canvas.Surface();
    const int32_t sb = source.height - srcHeight - srcY;
    const int32_t cx = srcX + srcWidth / 2, cy = sb + srcHeight / 2;
    // These offsets put the rectangle's centre in the middle of the canvas. For a whole 100 x 100
    // image at its own size D is 141 and ox is 20, so canvas column 70 maps to source column 50.
    const int32_t ox = (D - srcWidth) / 2 - srcX, oy = (D - srcHeight) / 2 - sb;
    const double left = srcX, right = static_cast<double>(srcX) + srcWidth;
    const double bottom = sb, top = static_cast<double>(sb) + srcHeight;
    const int32_t lastColumn = srcX + srcWidth - 1;
    for (int32_t j = 0; j < D; ++j) {
        const double u = 0.0 - ox - cx;
        const double v = static_cast<double>(j) - oy - cy;
        // The position is computed afresh for each row and then advanced by a fixed step per
        // column, so rounding errors do not build up from row to row.
        double px = cx + u * cX + v * sX;
        double py = cy + v * cY - u * sY;
        uint8_t* d = out.MemRow(j);
        for (int32_t i = 0; i < D; ++i, px += cX, py -= sY) {
            // Canvas pixels that fall outside the rectangle stay transparent, as Create cleared
            // them.
            if (!(px >= left && px < right && py >= bottom && py < top))
                continue;
            const int32_t ix = static_cast<int32_t>(std::floor(px)),
                          iy = static_cast<int32_t>(std::floor(py));
            // The rectangle itself may reach beyond the source, so passing the test above does not
            // yet prove that the pixel exists.
            if (ix < 0 || ix >= source.width || iy < 0 || iy >= source.height)
                continue;
            if (highQuality)
                BilinearSample(source, px, py, lastColumn, d + i * 4);
            else
                std::memcpy(d + i * 4, source.MemRow(iy) + ix * 4, 4);
        }
    }
    return true;
}

} // namespace engines
} // namespace pixmora
