// The image object's pixel, block and region access: single pixels, blocks in
// every layout, the alpha mask, regions, copies, fitting sizes and the swap of
// bitmaps between two objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "imaging/PixelEngines.h"
#include "imaging/cPixImageEx.h"
#include "imaging/modParsers.h"
#include "platform/gdi/Color.h"

namespace pixmora {

namespace {

// Defaults and clipping of a block request; false when nothing is left.
bool ClipBlock(int32_t imageWidth, int32_t imageHeight, int32_t x, int32_t y, int32_t& w, int32_t& h) {
    // Zero asks for the full image size, which the clipping below then cuts to what lies right of
    // x and below y: x = 10 and w = 0 in an image 100 wide give 90. The callers refuse a negative
    // x or y beforehand.
    if (w == 0)
        w = imageWidth;
    if (h == 0)
        h = imageHeight;
    // The sum is taken in 64 bits because x + w can pass the 32-bit range. An x at or beyond the
    // image edge leaves w at zero or less, and a negative w stays negative, so the final test
    // refuses both.
    if (static_cast<int64_t>(x) + w > imageWidth)
        w = imageWidth - x;
    if (static_cast<int64_t>(y) + h > imageHeight)
        h = imageHeight - y;
    return w > 0 && h > 0;
}

// Alignment matters only for 24-bit rows, as four bytes per pixel already end on a 4-byte
// boundary. w may be zero or negative here, since SetDIBbits calls this even when the clipping
// left nothing.
int32_t BlockRowLength(const DIBLayout& layout, int32_t w) {
    if (layout.as32bpp)
        return 4 * w;
    return layout.asWordAligned ? modParsers::AlignedScanWidth(24, w) : 3 * w;
}

// Converts straight pixels of a rectangle to premultiplied ones.
void PremultiplyRows(const modParsers::PixelRows& rows) {
    for (int32_t r = 0; r < rows.rowCount; ++r) {
        uint8_t* p = rows.Row(r);
        for (int32_t x = 0; x < rows.rowPixels; ++x, p += 4) {
            // Colour is scaled by alpha and truncated: 200 at alpha 128 becomes 200 * 128 / 255 =
            // 100. Alpha 0 clears the whole pixel. A second run would darken the pixels again, so
            // the rows must hold straight colour on entry.
            const uint32_t a = p[3];
            if (a == 0)
                std::memset(p, 0, 4);
            else if (a != 255)
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(p[c] * a / 255);
        }
    }
}

} // namespace

// Without a bitmap, newWidth and newHeight keep the caller's values. The two fitting modes use the
// smaller ratio so that both sides fit the box: 400 x 200 into 100 x 100 has the ratios 0.25 and
// 0.5 and gives 100 x 50.
void cPixImageEx::ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& newWidth, int32_t& newHeight,
                             eScaleOptions ScaleMode) const {
    if (!handle_)
        return;
    switch (ScaleMode) {
    case eScaleOptions::ScaleToSize:
    case eScaleOptions::scaleDownAsNeeded: {
        float rx = static_cast<float>(static_cast<double>(destWidth) / width_);
        float ry = static_cast<float>(static_cast<double>(destHeight) / height_);
        // Both ratios above 1 mean that the image is smaller than the box on both sides, so it
        // keeps its size. If only one is above 1, the minimum below is at most 1 anyway and cannot
        // enlarge.
        if (ScaleMode == eScaleOptions::scaleDownAsNeeded && rx > 1 && ry > 1)
            rx = ry = 1;
        const double r = std::min(rx, ry);
        // Sizes beyond the 32-bit range are held at its ends.
        auto toSize = [](double v) {
            return static_cast<int32_t>(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
        };
        newWidth = toSize(width_ * r);
        newHeight = toSize(height_ * r);
        return;
    }
    case eScaleOptions::ScaleStretch:
        newWidth = destWidth;
        newHeight = destHeight;
        return;
    default:
        newWidth = width_;
        newHeight = height_;
        return;
    }
}

// Returns the colour with red in the low byte, although the bitmap stores blue first: red 255,
// green 128, blue 0 gives 33023. A colour uses just the low 24 bits, so -1 can only mean that
// there is no bitmap or the position lies outside it; AlphaValue is then 0.
int32_t cPixImageEx::GetPixel(int32_t X, int32_t Y, int32_t* AlphaValue, bool asPreMultiplied) const {
    if (AlphaValue)
        *AlphaValue = 0;
    if (!handle_ || X < 0 || X >= width_ || Y < 0 || Y >= height_)
        return -1;
    const uint8_t* p = Surface().TopRow(Y) + X * 4;
    const uint32_t a = p[3];
    if (AlphaValue)
        *AlphaValue = static_cast<int32_t>(a);
    uint32_t b = p[0], g = p[1], r = p[2];
    // At alpha 255 straight and premultiplied colour are the same, and at alpha 0 there is nothing
    // to divide by, so the stored bytes are returned as they are.
    if (!asPreMultiplied && a != 0 && a != 255) {
        b = gdi::UnpremultiplyTruncated(b, a);
        g = gdi::UnpremultiplyTruncated(g, a);
        r = gdi::UnpremultiplyTruncated(r, a);
    }
    return static_cast<int32_t>(r | (g << 8) | (b << 16));
}

// Stores the pixel premultiplied and returns a pointer to its four bytes inside the bitmap, or
// null when a coordinate or the alpha is out of range. The pointer is of use only while this
// object keeps the same bitmap.
uint8_t* cPixImageEx::SetPixel(int32_t X, int32_t Y, int32_t Color, int32_t AlphaValue,
                               bool isPreMultiplied) {
    if (!handle_ || AlphaValue < 0 || AlphaValue > 255 || X < 0 || X >= width_ || Y < 0 || Y >= height_) {
        return nullptr;
    }
    uint8_t* p = Surface().TopRow(Y) + X * 4;
    const uint32_t a = static_cast<uint32_t>(AlphaValue);
    if (a == 0) {
        std::memset(p, 0, 4);
    } else {
        const COLORREF c = static_cast<COLORREF>(Color);
        uint32_t rgb[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
        for (uint32_t& v : rgb) {
            if (isPreMultiplied || a == 255) {
                // A premultiplied channel cannot be larger than its alpha. One that is, such as
                // 200 at alpha 100, is treated as straight and scaled to 78; at alpha 255 this
                // never happens.
                if (v > a)
                    v = v * a / 255;
            } else {
                v = v * a / 255;
            }
        }
        p[0] = static_cast<uint8_t>(rgb[0]);
        p[1] = static_cast<uint8_t>(rgb[1]);
        p[2] = static_cast<uint8_t>(rgb[2]);
        p[3] = static_cast<uint8_t>(a);
    }
    // One translucent pixel is enough to need alpha handling. An opaque pixel leaves the class
    // alone, because only a scan of the whole image could show that no other pixel is translucent.
    if (a < 255)
        alpha_ = AlphaTypeEnum::AlphaComplex;
    return p;
}

bool cPixImageEx::GetDIBbits(ByteArray& outStream, const DIBLayout& layout, int32_t X, int32_t Y,
                             int32_t Width, int32_t Height) const {
    if (!handle_ || X < 0 || Y < 0)
        return false;
    // Changes Width and Height to the clipped size, so the array is sized for the block that is
    // really delivered, not for the one requested.
    if (!ClipBlock(width_, height_, X, Y, Width, Height))
        return false;
    const int32_t p = layout.as32bpp ? 4 : 3;
    const int32_t L = BlockRowLength(layout, Width);
    outStream = layout.as2dArray
                    ? ByteArray::TwoD(L, Height)
                    : ByteArray::OneD(static_cast<std::size_t>(L) * static_cast<std::size_t>(Height));
    // This layout is the one the bitmap has in memory, so the whole image is copied in one go.
    // Each of the conditions is needed: a partial block has shorter rows, and another format needs
    // work on every pixel.
    if (layout.as32bpp && layout.asBGRformat && layout.asBottomUp && layout.asPreMultiplied && X == 0 &&
        Y == 0 && Width == width_ && Height == height_) {
        std::memcpy(outStream.data.data(), bits_, outStream.data.size());
        return true;
    }
    const PixelSurface s = Surface();
    for (int32_t y = Y; y < Y + Height; ++y) {
        // Image rows count from the top, so a bottom-up array receives them in reverse: with Y = 5
        // and Height = 3, image row 5 goes to array row 2 and image row 7 to array row 0.
        const int32_t row = layout.asBottomUp ? Height - 1 - (y - Y) : y - Y;
        uint8_t* d = outStream.data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(L);
        const uint8_t* src = s.TopRow(y) + X * 4;
        for (int32_t x = 0; x < Width; ++x, src += 4, d += p) {
            const uint32_t a = src[3];
            uint8_t bgr[3] = {src[0], src[1], src[2]};
            if (!layout.asPreMultiplied) {
                // No colour can be recovered from alpha 0, so such a pixel is delivered as black.
                if (a == 0)
                    bgr[0] = bgr[1] = bgr[2] = 0;
                else if (a != 255)
                    for (uint8_t& c : bgr)
                        c = gdi::UnpremultiplyTruncated(c, a);
            }
            if (layout.asBGRformat) {
                d[0] = bgr[0];
                d[1] = bgr[1];
                d[2] = bgr[2];
            } else {
                d[0] = bgr[2];
                d[1] = bgr[1];
                d[2] = bgr[0];
            }
            if (p == 4)
                d[3] = static_cast<uint8_t>(a);
        }
    }
    return true;
}

// Writes the block as it comes, then examines the alpha of the whole image to decide whether the
// new pixels must be premultiplied and which class alpha_ gets. A block that lies wholly outside
// the image writes nothing, but the alpha is still examined and the result is true.
bool cPixImageEx::SetDIBbits(const ByteArray& inStream, const DIBLayout& layout, int32_t dstX, int32_t dstY,
                             int32_t dstWidth, int32_t dstHeight) {
    if (!handle_ || dstX < 0 || dstY < 0 || !inStream.HasArray())
        return false;
    const bool any = ClipBlock(width_, height_, dstX, dstY, dstWidth, dstHeight);
    const int32_t p = layout.as32bpp ? 4 : 3;
    const int32_t L = std::max(0, BlockRowLength(layout, dstWidth));
    // The array must hold as many rows as the whole image has, even when the block covers fewer. L
    // is held at zero or more above, because a negative length would turn into a huge unsigned
    // size here.
    if (inStream.ByteSize() < static_cast<std::size_t>(height_) * static_cast<std::size_t>(L))
        return false;

    const PixelSurface s = Surface();
    if (any) {
        for (int32_t r = 0; r < dstHeight; ++r) {
            // The first row of a bottom-up array is the lowest row of the block: dstY = 5 and
            // dstHeight = 3 put array row 0 into image row 7.
            const int32_t y = layout.asBottomUp ? dstY + dstHeight - 1 - r : dstY + r;
            const uint8_t* src =
                inStream.data.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(L);
            uint8_t* d = s.TopRow(y) + dstX * 4;
            for (int32_t i = 0; i < dstWidth; ++i, src += p, d += 4) {
                if (layout.asBGRformat) {
                    d[0] = src[0];
                    d[1] = src[1];
                    d[2] = src[2];
                } else {
                    d[0] = src[2];
                    d[1] = src[1];
                    d[2] = src[0];
                }
                // 24-bit input carries no alpha, so the alpha already in the bitmap stays. On an
                // image whose alpha is all zero it remains so, and the check below then makes the
                // image opaque.
                if (p == 4)
                    d[3] = src[3];
            }
        }
    }

    // Validation. Only all-0 or all-255 alpha over the whole image makes it
    // opaque; otherwise only the written block is brought into premultiplied
    // form, so pixels outside it are never premultiplied a second time.
    bool allZero = true, allOpaque = true;
    // Looks at the alpha bytes alone, at offsets 3, 7, 11 and so on, and stops as soon as the
    // image is neither all 0 nor all 255.
    for (std::size_t i = 3; i < static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
         i += 4) {
        allZero = allZero && bits_[i] == 0;
        allOpaque = allOpaque && bits_[i] == 255;
        if (!allZero && !allOpaque)
            break;
    }
    const modParsers::PixelRows whole = modParsers::PixelRows::Of(s);
    if (allZero || allOpaque) {
        AlphaTypeEnum cls{};
        eImageFormat type = eImageFormat::imgError; // skips the scan: no alpha
        modParsers::ClassifyAlpha(whole, true, cls, type);
        alpha_ = AlphaTypeEnum::AlphaNone;
        return true;
    }
    if (any) {
        // The bitmap is stored bottom row first, so the block's last image row has the lowest
        // address and is where the rows start. The stride is that of the full image, which lets
        // Row() step over the pixels beside the block.
        const modParsers::PixelRows block{s.TopRow(dstY + dstHeight - 1) + dstX * 4, dstWidth, dstHeight,
                                          static_cast<std::size_t>(width_) * 4};
        AlphaTypeEnum cls{};
        eImageFormat type = eImageFormat::imgNone;
        modParsers::ClassifyAlpha(block, false, cls, type);
        // Input that is already classified as premultiplied must not be scaled by its alpha again.
        if (type != eImageFormat::imgBmpPARGB)
            PremultiplyRows(block);
    }
    AlphaTypeEnum cls{};
    eImageFormat type = eImageFormat::imgNone;
    // Classifies the whole image again, because alpha_ describes all pixels and not just the
    // block, and must do so after the block has its final form.
    modParsers::ClassifyAlpha(whole, false, cls, type);
    alpha_ = cls;
    return true;
}

// Delivers one byte per pixel, the alpha, with the same clipping and row order as GetDIBbits. Of
// the layout only the word alignment, the array shape and the row direction count here.
bool cPixImageEx::GetAlphaMask(ByteArray& outStream, const DIBLayout& layout, int32_t X, int32_t Y,
                               int32_t Width, int32_t Height) const {
    if (!handle_ || X < 0 || Y < 0)
        return false;
    if (!ClipBlock(width_, height_, X, Y, Width, Height))
        return false;
    const int32_t M = layout.asWordAligned ? modParsers::AlignedScanWidth(8, Width) : Width;
    outStream = layout.as2dArray
                    ? ByteArray::TwoD(M, Height)
                    : ByteArray::OneD(static_cast<std::size_t>(M) * static_cast<std::size_t>(Height));
    const PixelSurface s = Surface();
    for (int32_t y = Y; y < Y + Height; ++y) {
        const int32_t row = layout.asBottomUp ? Height - 1 - (y - Y) : y - Y;
        uint8_t* d = outStream.data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(M);
        const uint8_t* src = s.TopRow(y) + X * 4;
        for (int32_t i = 0; i < Width; ++i)
            d[i] = src[i * 4 + 3];
    }
    return true;
}

// Any style value outside 0 to 2 gives an empty handle. The offset moves the finished region, so
// it does not affect which pixels are read; the handle is passed to the caller and not kept here.
HRGN cPixImageEx::CreateRegion(eRegionStyles Style, int32_t xOffset, int32_t yOffset) const {
    const auto style = static_cast<int32_t>(Style);
    if (!handle_ || style < 0 || style > 2)
        return HRGN{};
    HRGN region = modParsers::RegionFromAlpha(Surface(), alpha_, Style);
    if (region && (xOffset != 0 || yOffset != 0))
        OffsetRgn(region, xOffset, yOffset);
    return region;
}

// A size of 0 means this image's own size, and a negative one mirrors that axis. A null cDIBclass
// receives a new object with the same GDI+ settings, while an existing one gets a new bitmap only
// when its size differs. Copying an image to itself does nothing.
void cPixImageEx::CopyImageTo(std::shared_ptr<cPixImageEx>& cDIBclass, int32_t newWidth, int32_t newHeight,
                              bool CopyOriginalFormat) {
    if (!handle_ || cDIBclass.get() == this)
        return;
    if (newWidth == 0)
        newWidth = width_;
    if (newHeight == 0)
        newHeight = height_;
    const int32_t w = std::abs(newWidth), h = std::abs(newHeight);
    if (!cDIBclass) {
        cDIBclass = std::make_shared<cPixImageEx>(variant_->library);
        cDIBclass->SetgdiToken(gdiToken_);
        cDIBclass->SetisGDIplusEnabled(isGDIplusEnabled());
        cDIBclass->SetHighQualityInterpolation(highQuality_);
        cDIBclass->InitializeDIB(w, h);
    } else {
        cDIBclass->SetgdiToken(gdiToken_);
        if (cDIBclass->width_ != w || cDIBclass->height_ != h)
            cDIBclass->InitializeDIB(w, h);
    }
    cPixImageEx& target = *cDIBclass;
    if (!target.handle_)
        return;
    target.alpha_ = alpha_;
    target.SetImageType(imageType_);

    // The signed sizes are compared, so a mirrored copy of equal size does not take this shortcut
    // and goes on to the drawing branch.
    if (newWidth == width_ && newHeight == height_) {
        std::memcpy(target.bits_, bits_,
                    static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    } else {
        const uint32_t savedFlags = systemFlags_;
        // The flag is cleared just for the drawing and restored below. Every path through this
        // branch must reach that restore, so a return added in between would leave this object
        // changed.
        systemFlags_ &= ~static_cast<uint32_t>(sfAlphaBlendFriendly);
        bool drawn = false;
        if (isGDIplusEnabled()) {
            std::unique_ptr<cGDIPlus> owned;
            if (cGDIPlus* bridge = Bridge(owned)) {
                // Remembers whether the bitmap was already selected, so that a copy leaves the
                // source's DC in the state in which it found it.
                const bool wasSelected = static_cast<bool>(priorBitmap_);
                LoadDIBinDC(true);
                HDC targetDC = target.LoadDIBinDC(true);
                drawn =
                    bridge->RenderImage(*this, targetDC, 0.0f, 100, 0, 0, newWidth, newHeight, 0, 0, width_,
                                        height_, highQuality_, eGrayScaleFormulas::gsclNone, gdiToken_, 0.0f);
                target.LoadDIBinDC(false);
                if (!wasSelected)
                    LoadDIBinDC(false);
            }
        }
        // Draws with the engines when GDI+ is off, has no bridge or fails. A light of 0 makes them
        // skip the brightness step.
        if (!drawn) {
            PixelSurface dest = target.Surface();
            float light = 0.0f;
            if (newWidth < 0 || newHeight < 0) {
                int32_t x = 0, y = 0, dw = newWidth, dh = newHeight;
                if (w == width_ && h == height_) {
                    PixelBlock unused;
                    engines::MirrorRect(Surface(), x, y, width_, height_, dw, dh, unused, &dest, light);
                } else {
                    // Mirrored and scaled: mirror into a block, then scale that.
                    PixelBlock mirrored, unused;
                    engines::MirrorRect(Surface(), x, y, width_, height_, dw, dh, mirrored, nullptr, light);
                    int32_t tw = w, th = h;
                    // The filled block takes the place of the surface as the source. For a 100 x
                    // 50 image and newWidth = -200, the first step makes a mirrored 100 x 50 block
                    // and this one stretches it to 200 x 50.
                    engines::ResampleRect(Surface(), highQuality_, unused, mirrored, &dest, 0, 0, width_,
                                          height_, 0, 0, tw, th, light);
                }
            } else {
                PixelBlock unused, none;
                int32_t tw = w, th = h;
                engines::ResampleRect(Surface(), highQuality_, unused, none, &dest, 0, 0, width_, height_, 0,
                                      0, tw, th, light);
            }
        }
        systemFlags_ = savedFlags;
    }
    if (CopyOriginalFormat)
        target.SetOriginalFormat(originalBytes_);
}

// Exchanges the bitmaps and what describes them, while each object keeps its own DC and its
// settings. Nothing happens for null or for the object itself.
void cPixImageEx::SwapDIBs(cPixImageEx* SwapFromDIB) {
    if (!SwapFromDIB || SwapFromDIB == this)
        return;
    cPixImageEx& other = *SwapFromDIB;
    ReleaseHeldGDIplus();
    other.ReleaseHeldGDIplus();
    const bool mineHadDC = static_cast<bool>(ownDC_), otherHadDC = static_cast<bool>(other.ownDC_);
    // GDI allows a bitmap to be selected into one DC at a time, so both are taken out before the
    // handles change owner.
    if (mineHadDC)
        LoadDIBinDC(false);
    if (otherHadDC)
        other.LoadDIBinDC(false);
    std::swap(handle_, other.handle_);
    std::swap(bits_, other.bits_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(imageType_, other.imageType_);
    std::swap(alpha_, other.alpha_);
    std::swap(originalBytes_, other.originalBytes_);
    // An object that had a DC gets its new bitmap selected there, unless the other object had no
    // bitmap to give.
    if (mineHadDC && handle_)
        LoadDIBinDC(true);
    if (otherHadDC && other.handle_)
        other.LoadDIBinDC(true);
}

} // namespace pixmora
