// Effects of the image object: resizing, trimming, tiling, fills, grey
// scale, inversion, colour keys, mirroring, drop shadows, lightening and
// blending towards a colour. They work on the premultiplied pixels in place,
// or build a derived image whose DIB the image then takes over.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "imaging/PixelEngines.h"
#include "imaging/cPixImageEx.h"
#include "imaging/formats/cICOparser.h"
#include "imaging/modParsers.h"

namespace pixmora {

namespace {

// Changes or derives pictures through two routes: direct loops over Surface(), whose pixels are
// four bytes in the order blue, green, red, alpha, and drawing calls such as Render. Resize and
// TrimImage fill a second image from MakeDerived and swap DIBs only once it is complete, so a
// failure keeps the old picture. TileImage composes on a canvas and draws that once. Colour bytes
// are premultiplied, so they are meant to stay at or below their alpha. Methods that change what
// the alpha means, such as FillColor and MakeTransparent, also update alpha_ and imageType_, which
// have to agree with the pixels.
struct Rgb {
    int32_t r, g, b;
};
// The components of a colour reference (red in the low byte).
Rgb Components(int32_t c) {
    // For 0xFF8040 this gives red 0x40, green 0x80 and blue 0xFF.
    return {c & 255, (c / 256) & 255, (c / 65536) & 255};
}

// Calls `f(pixel)` for every pixel of the surface.
template <class F>
void ForEachPixel(const PixelSurface& s, F f) {
    uint8_t* p = s.bits;
    // Rows of 32-bit pixels have no padding, so the surface is one run of width times height
    // pixels. They come in memory order, so `f` must not depend on the position of a pixel.
    const std::size_t n = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    for (std::size_t i = 0; i < n; ++i, p += 4)
        f(p);
}

// GDI fills leave the alpha byte at 0, which would make the painted pixels invisible here, so the
// fills below end with this call.
void SetAllAlpha(const PixelSurface& s) {
    ForEachPixel(s, [](uint8_t* p) { p[3] = 255; });
}

// Copies n pixels from (sx, sy) of one surface to (dx, dy) of another (rows
// counted from the top); the caller keeps the spans inside both.
void CopyRun(const PixelSurface& from, int32_t sx, int32_t sy, const PixelSurface& to, int32_t dx, int32_t dy,
             int32_t n) {
    // A negative count would turn into a huge size in the cast below. Callers rely on this check
    // when a clipped span comes out empty.
    if (n < 1)
        return;
    std::memmove(to.TopRow(dy) + static_cast<std::size_t>(dx) * 4,
                 from.TopRow(sy) + static_cast<std::size_t>(sx) * 4, static_cast<std::size_t>(n) * 4);
}

// Selects an image's DIB into its device context for one call and takes it
// out again only when this call put it there.
class SelectedForCall {
public:
    // wasSelected_ has to be read before LoadDIBinDC(true) changes the answer, so the order of the
    // members matters.
    explicit SelectedForCall(cPixImageEx& image)
        : image_(image), wasSelected_(image.IsSelected()), dc_(image.LoadDIBinDC(true)) {}
    ~SelectedForCall() {
        if (!wasSelected_)
            image_.LoadDIBinDC(false);
    }
    SelectedForCall(const SelectedForCall&) = delete;
    SelectedForCall& operator=(const SelectedForCall&) = delete;
    HDC dc() const { return dc_; }

private:
    cPixImageEx& image_;
    bool wasSelected_;
    HDC dc_;
};

} // namespace

// Gives an image of the new size that carries over this one's alpha class, type, original bytes
// and tag, but not its pixels: the caller has to fill them before swapping. Returns null when the
// DIB cannot be made.
std::unique_ptr<cPixImageEx> cPixImageEx::MakeDerived(int32_t w, int32_t h, bool withRenderSettings) const {
    auto derived = std::make_unique<cPixImageEx>(variant_->library);
    derived->SetgdiToken(gdiToken_);
    if (!derived->InitializeDIB(w, h))
        return nullptr;
    derived->alpha_ = alpha_;
    derived->SetImageType(imageType_);
    derived->SetOriginalFormat(originalBytes_);
    derived->tag_ = tag_;
    // Wanted by Resize, which draws into the derived image; TrimImage copies finished pixels and
    // passes false.
    if (withRenderSettings) {
        derived->SetisGDIplusEnabled(isGDIplusEnabled());
        derived->highQuality_ = highQuality_;
    }
    return derived;
}

bool cPixImageEx::Resize(int32_t newWidth, int32_t newHeight) {
    if (!handle_)
        return false;
    // The smallest int32 has no positive counterpart, so std::abs below could not take it.
    if (newWidth == std::numeric_limits<int32_t>::min() || newHeight == std::numeric_limits<int32_t>::min())
        return false;
    // Zero keeps the present measure: a 100 by 50 picture resized to (0, 25) becomes 100 by 25.
    if (newWidth == 0)
        newWidth = width_;
    if (newHeight == 0)
        newHeight = height_;
    // Compared with the signs still on, so (-100, 50) on a 100 by 50 picture is not taken for the
    // same size and comes out mirrored.
    if (newWidth == width_ && newHeight == height_)
        return true;
    std::unique_ptr<cPixImageEx> derived = MakeDerived(std::abs(newWidth), std::abs(newHeight), true);
    if (!derived)
        return false;

    bool drawn = false;
    // Once this route is chosen there is no fall back to the others: without a bridge `drawn`
    // stays false and the picture is kept.
    if (isGDIplusEnabled() && highQuality_) {
        std::unique_ptr<cGDIPlus> owned;
        if (cGDIPlus* bridge = Bridge(owned)) {
            // Remembered so that a DIB already selected by the caller is still selected
            // afterwards.
            const bool wasSelected = static_cast<bool>(priorBitmap_);
            LoadDIBinDC(true);
            const HDC target = derived->LoadDIBinDC(true);
            drawn = bridge->RenderImage(*this, target, 0.0f, 100, 0, 0, newWidth, newHeight, 0, 0, width_,
                                        height_, true, eGrayScaleFormulas::gsclNone, gdiToken_, 0.0f);
            derived->LoadDIBinDC(false);
            if (!wasSelected)
                LoadDIBinDC(false);
        }
    } else if (newWidth < 0 || newHeight < 0) {
        RenderArgs args;
        args.destWidth = newWidth;
        args.destHeight = newHeight;
        args.destHostDIB = derived.get();
        drawn = Render(HDC{}, args);
    } else if (isAlphaBlendFriendly() && !highQuality_) {
        // The flag is down for this one Render only and goes back up whether or not it drew;
        // otherwise later calls would find the state of the image changed.
        systemFlags_ &= ~static_cast<uint32_t>(sfAlphaBlendFriendly);
        RenderArgs args;
        args.destWidth = newWidth;
        args.destHeight = newHeight;
        args.SetHalfTone = false;
        args.destHostDIB = derived.get();
        drawn = Render(HDC{}, args);
        systemFlags_ |= sfAlphaBlendFriendly;
    } else {
        PixelBlock out, in;
        int32_t w = newWidth, h = newHeight;
        float light = 0.0f;
        drawn = ResampleRect(out, in, derived.get(), 0, 0, width_, height_, 0, 0, w, h, light);
    }
    // A failed drawing keeps the picture rather than an empty one.
    if (!drawn)
        return false;
    SwapDIBs(derived.get());
    return true;
}

// A pixel counts as visible when its alpha is not 0. The rectangle found is reported in the old
// coordinates; with UpdateDIB false that is all that happens. After a crop it is reported again in
// the new coordinates, starting at (0, 0).
bool cPixImageEx::TrimImage(bool UpdateDIB, int32_t Method, int32_t* X, int32_t* Y, int32_t* Width,
                            int32_t* Height) {
    auto report = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (X)
            *X = x;
        if (Y)
            *Y = y;
        if (Width)
            *Width = w;
        if (Height)
            *Height = h;
    };
    if (!handle_ || Method < 0)
        return false;
    const int32_t edges = Method == trimAll ? (trimLeft | trimTop | trimRight | trimBottom) : Method;
    const PixelSurface s = Surface();
    // The first visible column of row y below `limit`, or -1.
    auto firstVisible = [&](int32_t y, int32_t limit) {
        const uint8_t* p = s.TopRow(y);
        for (int32_t x = 0; x < limit; ++x)
            if (p[x * 4 + 3] != 0)
                return x;
        return -1;
    };

    // `left` starts at the last column and only moves down, as each row is searched just below the
    // best column so far. An edge not asked for keeps its full extent.
    int32_t top = 0, bottom = height_ - 1, left = width_ - 1, right = width_ - 1;
    if (edges & trimTop) {
        top = -1;
        for (int32_t y = 0; y < height_ && top < 0; ++y) {
            const int32_t fv = firstVisible(y, width_);
            if (fv >= 0)
                top = y, left = fv;
        }
        if (top < 0)
            return report(0, 0, 0, 0), false;
    }
    // Searches upwards from the last row and stops at `top`. The rows met here already help to
    // narrow `left`.
    if (edges & trimBottom) {
        bottom = -1;
        for (int32_t y = height_ - 1; y >= top && bottom < 0; --y) {
            const int32_t fv = firstVisible(y, width_);
            if (fv >= 0)
                bottom = y, left = std::min(left, fv);
        }
        if (bottom < 0)
            return report(0, 0, 0, 0), false;
    }
    int32_t leftEdge = 0;
    if (edges & trimLeft) {
        // If the first row shows a pixel at column 3, the next is searched in columns 0 to 2 only;
        // a hit at 1 leaves 1 for the row after. At 0 nothing further left can exist and the loop
        // ends.
        for (int32_t y = top; y <= bottom && left > 0; ++y) {
            const int32_t fv = firstVisible(y, left);
            if (fv >= 0)
                left = fv;
        }
        leftEdge = left;
    }
    if (edges & trimRight) {
        right = -1;
        for (int32_t y = top; y <= bottom; ++y) {
            const uint8_t* p = s.TopRow(y);
            // Runs from the right and stops at the best column so far, so a row can only push the
            // edge outwards.
            for (int32_t x = width_ - 1; x >= leftEdge && x > right; --x) {
                if (p[x * 4 + 3] != 0) {
                    right = x;
                    break;
                }
            }
        }
        if (right < 0)
            return report(0, 0, 0, 0), false;
    }
    // Both edges are inclusive: columns 2 to 5 are 5 - 2 + 1 = 4 wide.
    const int32_t w = right - leftEdge + 1, h = bottom - top + 1;
    report(leftEdge, top, w, h);
    if ((w == width_ && h == height_) || !UpdateDIB)
        return true;

    std::unique_ptr<cPixImageEx> derived = MakeDerived(w, h, false);
    if (!derived)
        return false;
    // Both surfaces stay valid during the copy, as the DIBs change hands only after the last row.
    const PixelSurface d = derived->Surface();
    for (int32_t y = 0; y < h; ++y)
        CopyRun(s, leftEdge, top + y, d, 0, y, w);
    SwapDIBs(derived.get());
    report(0, 0, w, h);
    return true;
}

// Draws one tile into the top left corner of the target; a negative size mirrors it. Grey scale
// and light are applied here, but not the opacity, which TileImage applies once to the finished
// canvas.
bool cPixImageEx::RenderTile(cPixImageEx& target, int32_t w, int32_t h, const TileArgs& t) {
    const bool saved = highQuality_;
    if (alpha_ == AlphaTypeEnum::AlphaNone)
        highQuality_ = false;
    RenderArgs args;
    args.destWidth = w;
    args.destHeight = h;
    args.destHostDIB = &target;
    args.grayScale = t.grayScale;
    args.LightAdjustment = t.LightAdjustment;
    const bool drawn = Render(HDC{}, args);
    // highQuality_ was changed for this one call and belongs to the image, so it is put back
    // before the result is returned.
    highQuality_ = saved;
    return drawn;
}

bool cPixImageEx::TileImage(HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth,
                            int32_t destHeight, const TileArgs& argsIn) {
    if (!destinationDC || !handle_ || destWidth == 0 || destHeight == 0)
        return false;
    TileArgs t = argsIn;
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    if (t.TileWidth == kMin || t.TileHeight == kMin || t.ColumnGap == kMin || t.RowGap == kMin)
        return false;
    if (t.TileWidth == 0)
        t.TileWidth = width_;
    if (t.TileHeight == 0)
        t.TileHeight = height_;
    t.ColumnGap = std::abs(t.ColumnGap);
    t.RowGap = std::abs(t.RowGap);
    const int32_t tw = std::abs(t.TileWidth), th = std::abs(t.TileHeight);

    // When the area is smaller than a tile both ways, the whole picture is scaled into it and
    // nothing is repeated.
    if (destWidth < tw && destHeight < th) {
        RenderArgs args;
        args.destX = destX;
        args.destY = destY;
        args.destWidth = destWidth;
        args.destHeight = destHeight;
        args.Opacity = t.Opacity;
        args.grayScale = t.grayScale;
        args.LightAdjustment = t.LightAdjustment;
        return Render(destinationDC, args);
    }
    // The pitch from one tile to the next: a tile of 32 with a gap of 4 gives 36. It is summed in
    // 64 bits and held to half the int32 range, so that twice a pitch still fits.
    const int64_t P64 = int64_t{tw} + t.ColumnGap, Q64 = int64_t{th} + t.RowGap;
    if (P64 > std::numeric_limits<int32_t>::max() / 2 || Q64 > std::numeric_limits<int32_t>::max() / 2)
        return false;
    const int32_t P = static_cast<int32_t>(P64), Q = static_cast<int32_t>(Q64);

    const bool flip = t.FlipAlternateTilesX || t.FlipAlternateTilesY;
    std::unique_ptr<cPixImageEx> alternate;
    // The second tile is needed for flipping, and also for staggering on an area narrower than a
    // tile, where the canvas lacks the right part of the tile that the second row begins with.
    if (flip || (t.StaggerRows && destWidth < tw)) {
        alternate = std::make_unique<cPixImageEx>(variant_->library);
        if (!alternate->InitializeDIB(tw, th))
            return false;
        if (!RenderTile(*alternate, t.FlipAlternateTilesX ? -t.TileWidth : t.TileWidth,
                        t.FlipAlternateTilesY ? -t.TileHeight : t.TileHeight, t))
            return false;
    }
    cPixImageEx canvas(variant_->library);
    if (!canvas.InitializeDIB(destWidth, destHeight))
        return false;
    if (!RenderTile(canvas, t.TileWidth, t.TileHeight, t))
        return false;

    const PixelSurface c = canvas.Surface();
    const int32_t W = c.width, H = c.height;
    // F is the count of columns finished so far in the first band, gaps included. It begins at one
    // pitch, with the tile and its gap.
    int64_t F = P;
    if (alternate && flip) {
        // The flipped tile goes to column P, whole if it fits and cut at the edge if not. With P
        // 36, gap 4 and W 100, 2 * 36 - 4 = 68 fits, so n is 32 and F becomes 36 + 4 + 32 = 72:
        // the repeating unit is now two tiles.
        const int32_t n = 2 * int64_t{P} - t.ColumnGap < W ? tw : W - P;
        if (n > 0) {
            const PixelSurface a = alternate->Surface();
            for (int32_t r = 0; r < std::min(th, H); ++r)
                CopyRun(a, 0, r, c, P, r, n);
            F = int64_t{P} + t.ColumnGap + n;
        }
    }
    int32_t h = 0;
    if (t.StaggerRows) {
        // The rows of the second band that are on the canvas: a full tile, or what is left below
        // Q. It is below 1 when the canvas has just one band, and h then stays 0.
        const int32_t r = 2 * int64_t{Q} - t.RowGap >= H ? H - Q : th;
        if (r >= 1) {
            h = tw / 2;
            const PixelSurface from = alternate ? alternate->Surface() : c;
            // The second band opens with the right half of a tile: for a width of 32, columns 16
            // to 31 go to column 0. The count is held to the canvas and to what the source has
            // right of h.
            const int32_t n = std::min({h, W, from.width - h});
            for (int32_t i = 0; i < r; ++i)
                CopyRun(from, h, i, c, 0, Q + i, n);
        }
    }
    while (F < W) {
        const int32_t f = static_cast<int32_t>(F);
        // Each round copies what is finished, so the width doubles: from 72 with W 300 it goes to
        // 144, 288 and then 300 with a last piece of 12. As n is at most f, source and target do
        // not overlap.
        const int32_t n = 2 * F < W ? f : W - f;
        if (n < 1)
            break;
        // Just the first band is filled here; the rows below are copied from it later.
        for (int32_t r = 0; r < std::min(Q, H); ++r)
            CopyRun(c, 0, r, c, f, r, n);
        F += n;
    }
    int64_t U = Q;
    if (t.StaggerRows) {
        const int32_t r2 = 2 * int64_t{Q} < H ? Q : H - Q;
        if (r2 > 0 && W - h > 0) {
            // Where the next tile of the second band starts, after the half tile and a gap: for 32
            // and 4 it is (32 + 8) / 2 = 20, that is 16 + 4. From there the band is the first one
            // shifted right, cut to L columns.
            const int32_t s = static_cast<int32_t>((int64_t{tw} + 2 * int64_t{t.ColumnGap}) / 2);
            const int32_t L = W - s;
            for (int32_t i = 0; i < r2 && L > 0; ++i)
                CopyRun(c, 0, i, c, s, Q + i, L);
        }
        // Two bands now form the unit repeated downwards, so the staggering goes on through the
        // canvas.
        U = int64_t{Q} + r2;
    }
    while (U < H) {
        // The same doubling as across, on whole rows: the finished u rows are copied below
        // themselves, or as many as are still missing. This has to follow the filling of the
        // columns, since it repeats the full width.
        const int32_t u = static_cast<int32_t>(U);
        const int32_t n = 2 * U < H ? u : H - u;
        if (n < 1)
            break;
        // The top n rows lie together in memory, as do rows u .. u + n − 1.
        std::memcpy(c.TopRow(u + n - 1), c.TopRow(n - 1), static_cast<std::size_t>(n) * W * 4);
        U += n;
    }

    // Grey scale and light are left out, as the tiles already carry them and a second pass would
    // change them twice. The opacity is applied here for the first time.
    RenderArgs args;
    args.destX = destX;
    args.destY = destY;
    args.destWidth = destWidth;
    args.destHeight = destHeight;
    args.Opacity = t.Opacity;
    return canvas.Render(destinationDC, args);
}

int32_t cPixImageEx::SourceIconSizes(std::vector<IconSize>& sizeArray) const {
    if (!handle_)
        return 0;
    // Other image types return 0 and leave sizeArray untouched.
    switch (imageType_) {
    case eImageFormat::imgIcon:
    case eImageFormat::imgCursor:
    case eImageFormat::imgIconARGB:
    case eImageFormat::imgPNGicon:
    case eImageFormat::imgCursorARGB:
        break;
    default:
        return 0;
    }
    // Without the original bytes the one size known is that of the picture itself, kept as 32 bits
    // with alpha.
    if (originalBytes_.empty()) {
        sizeArray.assign(1, IconSize{width_, height_, 32, TRUE_COLOR_ALPHA});
        return 1;
    }
    formats::cICOparser parser;
    int32_t length = static_cast<int32_t>(originalBytes_.size());
    if (!parser.LoadStream(originalBytes_, 32, 32, nullptr, 0, length, 32, 0))
        return 0;
    const int32_t n = parser.IconCount();
    sizeArray.assign(static_cast<std::size_t>(n), IconSize{});
    // The parser counts its icons from 1, the array from 0.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t depth = parser.bitDepth(i + 1);
        int32_t colors;
        switch (depth) {
        case 1:
            colors = 2;
            break;
        case 2:
            colors = 4;
            break;
        case 4:
            colors = 16;
            break;
        case 8:
            colors = 256;
            break;
        case 24:
            colors = TRUE_COLOR;
            break;
        default:
            // A depth above 24 counts as true colour with alpha; one not listed and not above 24,
            // such as 16, as high colour.
            colors = depth > 24 ? TRUE_COLOR_ALPHA : HIGH_COLOR;
            break;
        }
        sizeArray[static_cast<std::size_t>(i)] = {parser.Width(i + 1), parser.Height(i + 1), depth, colors};
    }
    return n;
}

bool cPixImageEx::CreateCheckerBoard(int32_t CheckerSize, int32_t FirstColor, int32_t SecondColor) {
    if (!handle_ || CheckerSize < 1)
        return false;
    {
        // The inner scope takes the DIB out of the device context again before the alpha bytes are
        // written directly.
        SelectedForCall selected(*this);
        if (!selected.dc())
            return false;
        HBRUSH first = CreateSolidBrush(static_cast<COLORREF>(FirstColor));
        HBRUSH second = CreateSolidBrush(static_cast<COLORREF>(SecondColor));
        bool bandStartsFirst = true;
        // The counters are 64 bits wide, so adding a very large CheckerSize cannot overflow. The
        // last squares are cut at the edge: width 20 and size 8 give 0 to 8, 8 to 16 and 16 to 20.
        for (int64_t y = 0; y <= height_ - 1; y += CheckerSize) {
            bool useFirst = bandStartsFirst;
            for (int64_t x = 0; x <= width_ - 1; x += CheckerSize) {
                const RECT r{static_cast<LONG>(x), static_cast<LONG>(y),
                             static_cast<LONG>(std::min<int64_t>(x + CheckerSize, width_)),
                             static_cast<LONG>(std::min<int64_t>(y + CheckerSize, height_))};
                FillRect(selected.dc(), &r, useFirst ? first : second);
                useFirst = !useFirst;
            }
            // Each band starts with the other colour than the one above, whatever colour its last
            // square had.
            bandStartsFirst = !bandStartsFirst;
        }
        DeleteObject(first);
        DeleteObject(second);
    }
    SetAllAlpha(Surface());
    alpha_ = AlphaTypeEnum::AlphaNone;
    imageType_ = eImageFormat::imgCheckerBoard;
    return true;
}

bool cPixImageEx::FillColor(int32_t crColor) {
    if (!handle_)
        return false;
    {
        SelectedForCall selected(*this);
        if (!selected.dc())
            return false;
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(crColor));
        const RECT r{0, 0, width_, height_};
        FillRect(selected.dc(), &r, brush);
        DeleteObject(brush);
    }
    SetAllAlpha(Surface());
    alpha_ = AlphaTypeEnum::AlphaNone;
    // A plain fill is recorded under the same image type as a checker board.
    imageType_ = eImageFormat::imgCheckerBoard;
    return true;
}

bool cPixImageEx::MakeGrayScale(eGrayScaleFormulas Formula) {
    if (!handle_ || Formula == eGrayScaleFormulas::gsclNone)
        return false;
    float wR, wG, wB;
    modParsers::GetGrayScaleWeights(Formula, wR, wG, wB);
    ForEachPixel(Surface(), [&](uint8_t* p) {
        if (p[3] == 0)
            return;
        const float g =
            static_cast<float>(p[0]) * wB + static_cast<float>(p[1]) * wG + static_cast<float>(p[2]) * wR;
        // Weighting premultiplied colours gives a premultiplied grey. Rounding, or weights adding
        // up to a little over 1, could lift it above the alpha, so it is held to p[3]: with alpha
        // 128 a sum of 128.6 still gives 128.
        const auto v =
            static_cast<uint8_t>(std::clamp(engines::RoundEven(g), 0.0, static_cast<double>(p[3])));
        p[0] = p[1] = p[2] = v;
    });
    return true;
}

bool cPixImageEx::MakeImageInverse() {
    if (!handle_)
        return false;
    // Inverting against the alpha instead of 255 keeps the colours premultiplied: with alpha 200 a
    // byte of 50 becomes 150. Pixels with alpha 0 stay as they are.
    ForEachPixel(Surface(), [](uint8_t* p) {
        const uint8_t a = p[3];
        if (a == 0)
            return;
        // A colour byte above its alpha is not premultiplied; it inverts to 0.
        for (int i = 0; i < 3; ++i)
            p[i] = p[i] > a ? 0 : static_cast<uint8_t>(a - p[i]);
    });
    return true;
}

bool cPixImageEx::MakeTransparent(int32_t TransparentColor, bool Revert) {
    if (!handle_)
        return false;
    const Rgb c = Components(TransparentColor);
    // The key is laid out as in memory, blue first, with alpha 255. So only opaque pixels of
    // exactly this colour match; a partly transparent one does not.
    const uint8_t key[4] = {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r),
                            255};
    const PixelSurface s = Surface();
    if (!Revert) {
        bool changed = false;
        ForEachPixel(s, [&](uint8_t* p) {
            if (std::memcmp(p, key, 4) == 0) {
                std::memset(p, 0, 4);
                changed = true;
            }
        });
        // With no match the alpha class and the type stay as they were, and the call still
        // succeeds.
        if (changed) {
            alpha_ = AlphaTypeEnum::AlphaSimple;
            if (imageType_ == eImageFormat::imgBitmap)
                imageType_ = eImageFormat::imgBmpPARGB;
        }
        return true;
    }
    // Fills every pixel whose four bytes are 0 with the key, including those that were clear
    // before any colour was made transparent.
    ForEachPixel(s, [&](uint8_t* p) {
        if ((p[0] | p[1] | p[2] | p[3]) == 0)
            std::memcpy(p, key, 4);
    });
    AlphaTypeEnum alpha = alpha_;
    eImageFormat scanned = eImageFormat::imgNone; // only the alpha class is kept
    // The pixels just filled may have been the last transparent ones, so the alpha class is found
    // again from the whole surface instead of assumed.
    modParsers::ClassifyAlpha(modParsers::PixelRows::Of(s), false, alpha, scanned);
    alpha_ = alpha;
    if (alpha_ == AlphaTypeEnum::AlphaNone &&
        (imageType_ == eImageFormat::imgBmpPARGB || imageType_ == eImageFormat::imgBmpARGB))
        imageType_ = eImageFormat::imgBitmap;
    return true;
}

bool cPixImageEx::MirrorImage(bool MirrorAxisX, bool MirrorAxisY) {
    if (!handle_ || (!MirrorAxisX && !MirrorAxisY))
        return false;
    int32_t x = 0, y = 0;
    // MirrorAxisX turns the width negative and so swaps left and right; MirrorAxisY does the same
    // for top and bottom.
    int32_t w = MirrorAxisX ? -width_ : width_, h = MirrorAxisY ? -height_ : height_;
    float light = 0.0f;
    PixelBlock block;
    if (!MirrorRect(x, y, width_, height_, w, h, block, nullptr, light) || !block.HasData())
        return false;
    // The result is built in a block of its own and copied back afterwards, bounded by the smaller
    // of the two sizes. A failure before this point leaves the picture unchanged.
    std::memcpy(bits_, block.bytes.data(),
                std::min(block.bytes.size(), static_cast<std::size_t>(scanWidth()) * height_));
    return true;
}

// Averages the source alpha over a square window of d by d pixels, using running sums, so the cost
// per pixel does not grow with the blur. The result is larger than the picture by blurDepth on
// each side. A depth of 2 gives n = 4, d = 5 and area = 25; a lone opaque pixel then spreads as
// 255 / 25 = 10 over 25 pixels. Depth 0 gives the plain silhouette.
std::unique_ptr<cPixImageEx> cPixImageEx::CreateDropShadow(int32_t blurDepth, int32_t Color) const {
    if (!handle_)
        return nullptr;
    const int32_t n = 2 * std::clamp(blurDepth, 0, 10), d = n + 1;
    auto shadow = std::make_unique<cPixImageEx>(variant_->library);
    if (!shadow->InitializeDIB(width_ + n, height_ + n))
        return nullptr;
    const Rgb c = Components(Color);
    const PixelSurface src = Surface(), out = shadow->Surface();
    const int32_t area = d * d;
    // Column sums of the source rows in the window, by source column.
    std::vector<int32_t> columns(static_cast<std::size_t>(width_), 0);
    // The ring of the d column sums inside the horizontal window.
    std::vector<int32_t> ring(static_cast<std::size_t>(d), 0);
    // Rows are memory rows: the window is symmetric, so bottom-up works as top-down.
    for (int32_t R = 0; R < out.height; ++R) {
        // The row entering the window is added and the one leaving it, R - d, taken off below, so
        // `columns` holds the sums of rows R - n to R. Past the last source row nothing enters and
        // the sums run down to 0.
        if (R < height_) {
            const uint8_t* row = src.MemRow(R);
            for (int32_t x = 0; x < width_; ++x)
                columns[static_cast<std::size_t>(x)] += row[x * 4 + 3];
        }
        if (R - d >= 0 && R - d < height_) {
            const uint8_t* row = src.MemRow(R - d);
            for (int32_t x = 0; x < width_; ++x)
                columns[static_cast<std::size_t>(x)] -= row[x * 4 + 3];
        }
        std::fill(ring.begin(), ring.end(), 0);
        int32_t sum = 0;
        uint8_t* o = out.MemRow(R);
        for (int32_t x = 0; x < out.width; ++x) {
            // The ring is used in turn, so column x takes the slot of column x - d, which has just
            // left the window. Beyond the source width zeros go in and the shadow fades out.
            const std::size_t slot = static_cast<std::size_t>(x % d);
            sum -= ring[slot];
            ring[slot] = x < width_ ? columns[static_cast<std::size_t>(x)] : 0;
            sum += ring[slot];
            const int32_t a = sum / area;
            // Clear pixels are not written; they stay as InitializeDIB left them.
            if (a == 0)
                continue;
            uint8_t* p = o + static_cast<std::size_t>(x) * 4;
            if (a == 255) {
                p[0] = static_cast<uint8_t>(c.b), p[1] = static_cast<uint8_t>(c.g),
                p[2] = static_cast<uint8_t>(c.r);
            } else {
                // Colours are scaled by the alpha to be premultiplied: alpha 51 and a component of
                // 200 give 51 * 200 / 255 = 40.
                p[0] = static_cast<uint8_t>(a * c.b / 255), p[1] = static_cast<uint8_t>(a * c.g / 255),
                p[2] = static_cast<uint8_t>(a * c.r / 255);
            }
            p[3] = static_cast<uint8_t>(a);
        }
    }
    shadow->alpha_ = AlphaTypeEnum::AlphaComplex;
    shadow->imageType_ = eImageFormat::imgBmpPARGB;
    return shadow;
}

// Makes the shadow anew on each call and drops it after drawing, so a caller that draws often may
// do better to keep the result of CreateDropShadow.
bool cPixImageEx::RenderDropShadow_JIT(HDC hDC, int32_t X, int32_t Y, int32_t blurDepth, int32_t Color,
                                       int32_t Opacity, float LightAdjustment, cPixImageEx* destHostDIB) {
    std::unique_ptr<cPixImageEx> shadow = CreateDropShadow(blurDepth, Color);
    if (!shadow)
        return false;
    RenderArgs args;
    // This is the corner of the enlarged shadow, not of the silhouette, which begins blurDepth
    // pixels further in: with X 10 and depth 3 it starts at 13.
    args.destX = X;
    args.destY = Y;
    args.Opacity = Opacity;
    args.destHostDIB = destHostDIB;
    args.LightAdjustment = LightAdjustment;
    return shadow->Render(hDC, args);
}

bool cPixImageEx::MakeLighterDarker(float Percent) {
    if (!handle_)
        return false;
    // Written as a negated range test because every comparison with NaN is false. A value out of
    // range is not cut to the limit but becomes 0, so 150 changes nothing and returns false.
    if (!(Percent >= -100.0f && Percent <= 100.0f))
        Percent = 0.0f; // NaN too
    if (Percent == 0.0f)
        return false;
    PixelBlock block;
    int32_t x = 0, y = 0;
    ApplyLightAdjustment(this, Percent, block, x, y, width_, height_);
    if (!block.HasData())
        return false;
    std::memcpy(bits_, block.bytes.data(),
                std::min(block.bytes.size(), static_cast<std::size_t>(scanWidth()) * height_));
    return true;
}

bool cPixImageEx::BlendToColor(int32_t BlendColor, int32_t BlendOpacity) {
    if (!handle_)
        return false;
    // Nothing to blend counts as success, unlike the zero case of MakeLighterDarker.
    if (BlendOpacity < 1)
        return true;
    BlendOpacity = std::min(BlendOpacity, 100);
    int32_t T[256];
    // Holds each byte value's share of the mix in hundredths, so the loop multiplies by the
    // remaining opacity only 256 times.
    for (int32_t i = 0; i < 256; ++i)
        T[i] = i * (100 - BlendOpacity);
    const Rgb c = Components(BlendColor);
    const int32_t ob = BlendOpacity * c.b, og = BlendOpacity * c.g, orr = BlendOpacity * c.r;
    ForEachPixel(Surface(), [&](uint8_t* p) {
        const int32_t a = p[3];
        if (a == 0)
            return;
        // 25500 is 100 for the percentage times 255 for the alpha. For an opaque pixel with a byte
        // of 200, a blend component of 100 and 25 percent: 255 * (200 * 75 + 25 * 100) / 25500 =
        // 175. The sum in brackets is at most 25500, so the result never exceeds the alpha, which
        // itself is not changed.
        p[0] = static_cast<uint8_t>(a * (T[p[0]] + ob) / 25500);
        p[1] = static_cast<uint8_t>(a * (T[p[1]] + og) / 25500);
        p[2] = static_cast<uint8_t>(a * (T[p[2]] + orr) / 25500);
    });
    return true;
}

} // namespace pixmora
