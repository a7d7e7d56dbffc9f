// Rendering of the image object onto a device context or into another image:
// the choice of path (GDI+, the system's AlphaBlend, the own blender, the
// rotated renderer) and the engine members that work on this image's pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/PixelEngines.h"
#include "imaging/cPixImageEx.h"
#include "imaging/modParsers.h"

namespace pixmora {

namespace {
// A 64-bit sum or difference brought back into the 32-bit range.
int32_t Saturate(int64_t v) {
    // Callers add and subtract in 64 bits and clamp only the result, so a position near the edge
    // of the range stays there instead of wrapping to the opposite side.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
constexpr int32_t kNoSize = INT32_MIN; // cannot be negated
} // namespace

bool cPixImageEx::MirrorRect(int32_t& srcX, int32_t& srcY, int32_t srcWidth, int32_t srcHeight,
                             int32_t& dstWidth, int32_t& dstHeight, PixelBlock& out, cPixImageEx* destImage,
                             float& light) {
    PixelSurface dest;
    // The surface stays a local of this call, and the engine gets its address only when there is a
    // destination image; a null pointer tells it to allocate the block itself.
    if (destImage)
        dest = destImage->Surface();
    return engines::MirrorRect(Surface(), srcX, srcY, srcWidth, srcHeight, dstWidth, dstHeight, out,
                               destImage ? &dest : nullptr, light);
}

bool cPixImageEx::ResampleRect(PixelBlock& out, PixelBlock& in, cPixImageEx* destImage, int32_t srcX,
                               int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t dstX, int32_t dstY,
                               int32_t& dstWidth, int32_t& dstHeight, float& light) {
    PixelSurface dest;
    if (destImage)
        dest = destImage->Surface();
    return engines::ResampleRect(Surface(), highQuality_, out, in, destImage ? &dest : nullptr, srcX, srcY,
                                 srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, light);
}

void cPixImageEx::ApplyLightAdjustment(cPixImageEx* source, float percent, PixelBlock& block, int32_t& x,
                                       int32_t& y, int32_t w, int32_t h) {
    // An image without a bitmap has no pixels to copy, so block, x and y stay as they were. A null
    // source is different: it asks for the block to be changed in place.
    if (source && !source->handle_)
        return;
    PixelSurface s;
    if (source)
        s = source->Surface();
    engines::ApplyLightAdjustment(source ? &s : nullptr, percent, block, x, y, w, h);
}

// Takes over the block: each return path releases it, on failure too, so the caller must not use
// its pixels afterwards. With a host the blend goes straight into the host's memory and
// destinationDC is not touched; without one the context's pixels are captured, blended and written
// back.
bool cPixImageEx::BlendToDestination(HDC destinationDC, PixelBlock& block, int32_t srcX, int32_t srcY,
                                     int32_t dstX, int32_t dstY, int32_t width, int32_t height,
                                     int32_t constantAlpha, cPixImageEx* host, eGrayScaleFormulas grayScale,
                                     float light) {
    const uint8_t K = static_cast<uint8_t>(std::clamp(constantAlpha, 0, 255));
    PixelSurface hostSurface;
    if (host) {
        if (!host->handle_) {
            block.Release();
            return false;
        }
        hostSurface = host->Surface();
    }
    engines::BlendSource source;
    // Clipping must come first, because it changes dstX, dstY, width and height, and the capture
    // below is sized from the clipped values. The resulting source may point into the block, so
    // the block can be released only after BlendPixels.
    if (!engines::ClipBlendSource(Surface(), block, srcX, srcY, dstX, dstY, width, height,
                                  host ? &hostSurface : nullptr, light, source)) {
        block.Release();
        return false;
    }
    if (host) {
        engines::BlendPixels(source, engines::BlendTarget::Host(hostSurface), dstX, dstY, width, height, K,
                             grayScale);
        block.Release();
        return true;
    }

    // Capture the destination's pixels in a 24-bit DIB section, blend there and
    // write the result back.
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up, the row order BlendTarget expects.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(HDC{});
    void* bits = nullptr;
    HBITMAP capture = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : HBITMAP{};
    // Either creation can fail on its own, so each handle is tested before it is freed.
    if (!memory || !capture || !bits) {
        if (capture)
            DeleteObject(capture);
        if (memory)
            DeleteDC(memory);
        block.Release();
        return false;
    }
    HGDIOBJ previous = SelectObject(memory, capture);
    // The blend needs the pixels already on the destination, so the area under the image is copied
    // into the section first.
    BitBlt(memory, 0, 0, width, height, destinationDC, dstX, dstY, SRCCOPY);
    // The bitmap is taken out of the context before the context is deleted. It outlives the
    // context, and its bits remain valid until DeleteObject.
    SelectObject(memory, previous);
    DeleteDC(memory);

    // Rows of a 24-bit DIB are padded to a multiple of four bytes: a width of 5 needs 15 bytes but
    // has a stride of 16.
    engines::BlendTarget target{static_cast<uint8_t*>(bits), width, height,
                                static_cast<std::size_t>(modParsers::AlignedScanWidth(24, width)), 3};
    // The capture already starts at dstX, dstY, so the blend begins at its own corner, 0, 0. The
    // true position returns in the write-back.
    engines::BlendPixels(source, target, 0, 0, width, height, K, grayScale);
    SetDIBitsToDevice(destinationDC, dstX, dstY, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                      0, static_cast<UINT>(height), bits, &info, DIB_RGB_COLORS);
    DeleteObject(capture);
    block.Release();
    return true;
}

bool cPixImageEx::RenderRotated(HDC destinationDC, float angle, int32_t destX, int32_t destY,
                                int32_t destWidth, int32_t destHeight, int32_t srcX, int32_t srcY,
                                int32_t srcWidth, int32_t srcHeight, int32_t opacity, cPixImageEx* host,
                                eGrayScaleFormulas grayScale, float light) {
    // GDI+ gets the first try with the arguments still unmirrored. If there is no bridge or it
    // reports failure, control falls through to the own rotation.
    if (isGDIplusEnabled()) {
        std::unique_ptr<cGDIPlus> owned;
        cGDIPlus* bridge = Bridge(owned);
        if (bridge &&
            bridge->RenderImage(*this, destinationDC, angle, opacity, destX, destY, destWidth, destHeight,
                                srcX, srcY, srcWidth, srcHeight, highQuality_, grayScale, gdiToken_, light)) {
            return true;
        }
    }
    PixelBlock source;
    // RotateRect needs positive sizes, so negative ones are mirrored away first. MirrorRect also
    // applies the light when it does work; only when it returns false is a separate adjusted copy
    // needed. Either copy sets srcX and srcY to 0, matching the new block.
    if (!MirrorRect(srcX, srcY, srcWidth, srcHeight, destWidth, destHeight, source, nullptr, light) &&
        light != 0.0f) {
        ApplyLightAdjustment(this, light, source, srcX, srcY, srcWidth, srcHeight);
        light = 0.0f;
    }
    PixelBlock canvas;
    // This surface refers to the block's memory when there is one, so the block must live until
    // RotateRect has returned.
    const PixelSurface from = source.HasData() ? source.Surface() : Surface();
    const bool made = engines::RotateRect(from, highQuality_, srcX, srcY, srcWidth, srcHeight, destWidth,
                                          destHeight, angle, canvas);
    source.Release();
    if (!made)
        return false;
    const int32_t D = canvas.width;
    // The canvas is larger than the unrotated rectangle, so it is placed with its centre on that
    // rectangle's centre. For 100 × 50 at 10, 10 the side D is 112, giving x = 10 + 50 - 56 = 4
    // and y = 10 + 25 - 56 = -21. The light is passed as 0 because it is already in the pixels.
    return BlendToDestination(destinationDC, canvas, 0, 0, Saturate(int64_t{destX} + destWidth / 2 - D / 2),
                              Saturate(int64_t{destY} + destHeight / 2 - D / 2), D, D, opacity * 255 / 100,
                              host, grayScale, 0.0f);
}

bool cPixImageEx::Render(HDC destinationDC, RenderArgs a) {
    // Normalising the arguments.
    if (variant_->renderIgnoresBlendArgument)
        a.GDIplusBlend = false;
    // A fully transparent draw counts as success when the image exists, even without a
    // destination, which is why this test precedes the others.
    if (a.Opacity < 1)
        return static_cast<bool>(handle_);
    if (!handle_)
        return false;
    if (!destinationDC && !a.destHostDIB)
        return false;
    // Rejected before the negations and std::abs calls below, which would overflow on this value.
    if (a.destWidth == kNoSize || a.destHeight == kNoSize || a.srcWidth == kNoSize ||
        a.srcHeight == kNoSize) {
        return false;
    }
    // The default is the whole image's size, not the source rectangle's. It is set before the sign
    // handling, so a negative source size can still mirror a defaulted destination.
    if (a.destWidth == 0)
        a.destWidth = width_;
    if (a.destHeight == 0)
        a.destHeight = height_;
    if (a.SrcX < 0)
        a.SrcX = 0;
    if (a.SrcY < 0)
        a.SrcY = 0;
    if (a.srcWidth == 0)
        a.srcWidth = width_;
    else if (a.srcWidth < 0)
        a.srcWidth = -a.srcWidth, a.destWidth = -a.destWidth;
    if (a.srcHeight == 0)
        a.srcHeight = height_;
    else if (a.srcHeight < 0)
        a.srcHeight = -a.srcHeight, a.destHeight = -a.destHeight;
    // Only the source is cut; the destination keeps its size, so the remaining part is stretched
    // over it. In an image 100 wide, SrcX 60 with width 100 leaves 40 source columns.
    if (static_cast<int64_t>(a.SrcX) + a.srcWidth > width_)
        a.srcWidth = width_ - a.SrcX;
    if (static_cast<int64_t>(a.SrcY) + a.srcHeight > height_)
        a.srcHeight = height_ - a.SrcY;
    // A source rectangle starting at or beyond the image's edge draws nothing.
    if (a.srcWidth < 1 || a.srcHeight < 1)
        return false;
    // Whole multiples of 360, negative ones included, count as unrotated; 0.5 or 450 takes the
    // rotated path.
    const bool rotate = std::floor(a.Angle) != a.Angle || std::fmod(a.Angle, 360.0f) != 0.0f;
    // Values above 100 wrap instead of being clamped: 150 becomes 50, while 100 and 200 give 0 and
    // are then set to 100.
    a.Opacity = std::abs(a.Opacity) % 100;
    if (a.Opacity == 0)
        a.Opacity = 100;
    if (!(a.LightAdjustment >= -100 && a.LightAdjustment <= 100))
        a.LightAdjustment = 0; // NaN too
    if (a.CenterOnDestXY) {
        // The magnitude is used because a negative size only means mirroring: destX 100 with
        // destWidth -50 starts at 75.
        a.destX = Saturate(int64_t{a.destX} - std::abs(a.destWidth) / 2);
        a.destY = Saturate(int64_t{a.destY} - std::abs(a.destHeight) / 2);
    }
    cPixImageEx* host = a.destHostDIB;
    if (host && !host->handle_)
        return false;

    if (rotate) {
        HDC dc = host ? host->LoadDIBinDC(true) : destinationDC;
        // The result is held so that the host's LoadDIBinDC(false) follows its LoadDIBinDC(true)
        // on failure as well.
        const bool result =
            RenderRotated(dc, a.Angle, a.destX, a.destY, a.destWidth, a.destHeight, a.SrcX, a.SrcY,
                          a.srcWidth, a.srcHeight, a.Opacity, host, a.grayScale, a.LightAdjustment);
        if (host)
            host->LoadDIBinDC(false);
        return result;
    }

    // Choosing the unrotated path.
    const bool mirror = a.destWidth < 1 || a.destHeight < 0;
    const bool scale = std::abs(a.destWidth) != a.srcWidth || std::abs(a.destHeight) != a.srcHeight;
    bool useAlphaBlend;
    // The system's AlphaBlend is left for the plain case: no GDI+ in use, no mirroring, grey scale
    // or light, which it cannot do. Scaling is given to it only when high quality is off.
    if (keepGDIplus_ || (gdiToken_ != 0 && isGDIplusEnabled()) || !isAlphaBlendFriendly() || mirror ||
        a.grayScale != eGrayScaleFormulas::gsclNone || a.LightAdjustment != 0.0f) {
        useAlphaBlend = false;
    } else {
        useAlphaBlend = !scale || !highQuality_;
    }

    if (isGDIplusEnabled() && a.GDIplusBlend && !useAlphaBlend) {
        cGDIPlus* bridge = heldGDIplus_.get();
        std::unique_ptr<cGDIPlus> owned;
        if (!bridge) {
            owned = NewGDIPlus();
            bridge = owned.get();
            // Moving the owner does not move the object, so the raw bridge pointer stays valid.
            // Without keepGDIplus_ the bridge lives until this block returns.
            if (owned && keepGDIplus_)
                heldGDIplus_ = std::move(owned);
        }
        if (!bridge)
            return false;
        HDC dc = host ? host->LoadDIBinDC(true) : destinationDC;
        const bool result = bridge->RenderImage(*this, dc, 0.0f, a.Opacity, a.destX, a.destY, a.destWidth,
                                                a.destHeight, a.SrcX, a.SrcY, a.srcWidth, a.srcHeight,
                                                highQuality_, a.grayScale, gdiToken_, a.LightAdjustment);
        if (host)
            host->LoadDIBinDC(false);
        // Unlike the rotated path, a GDI+ failure here is final; no other blender is tried.
        return result;
    }

    // Selecting the image into a device context for the call.
    HGDIOBJ remembered{};
    bool createdDC = false;
    // When ownDC_ exists and priorBitmap_ is set, nothing is selected, remembered stays null and
    // restore has nothing to undo.
    if (ownDC_ && !priorBitmap_) {
        remembered = SelectObject(ownDC_, handle_);
    } else if (!ownDC_) {
        ownDC_ = CreateCompatibleDC(HDC{});
        if (!ownDC_)
            return false;
        createdDC = true;
        remembered = SelectObject(ownDC_, handle_);
    }
    const HDC imageDC = ownDC_;
    // The earlier bitmap goes back before the context is deleted. Clearing ownDC_ keeps later
    // calls from using a deleted handle.
    auto restore = [&] {
        if (remembered)
            SelectObject(imageDC, remembered);
        if (createdDC) {
            DeleteDC(imageDC);
            ownDC_ = HDC{};
        }
    };

    bool result;
    if (useAlphaBlend) {
        HDC dc = host ? host->LoadDIBinDC(true) : destinationDC;
        int previousMode = 0;
        const bool halftone = a.SetHalfTone && (systemFlags_ & sfWideFileCalls);
        if (halftone)
            previousMode = SetStretchBltMode(dc, HALFTONE);
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.BlendFlags = 0;
        blend.SourceConstantAlpha = static_cast<BYTE>(a.Opacity * 255 / 100);
        // With AC_SRC_ALPHA the system expects premultiplied pixels; without it only the constant
        // alpha counts.
        blend.AlphaFormat = alpha_ > AlphaTypeEnum::AlphaNone ? AC_SRC_ALPHA : 0;
        result = AlphaBlend(dc, a.destX, a.destY, a.destWidth, a.destHeight, imageDC, a.SrcX, a.SrcY,
                            a.srcWidth, a.srcHeight, blend) != FALSE;
        // SetStretchBltMode returns 0 on failure, so only a real earlier mode is put back.
        if (halftone && previousMode)
            SetStretchBltMode(dc, previousMode);
        if (host)
            host->LoadDIBinDC(false);
    } else {
        const int32_t K = a.Opacity * 255 / 100;
        PixelBlock mirrored;
        float light = a.LightAdjustment;
        // Afterwards the destination sizes are positive, SrcX and SrcY are 0 and light is 0, so
        // both branches below can use the same variables whether or not mirroring took place.
        if (mirror)
            MirrorRect(a.SrcX, a.SrcY, a.srcWidth, a.srcHeight, a.destWidth, a.destHeight, mirrored, nullptr,
                       light);
        if (!scale) {
            result = BlendToDestination(destinationDC, mirrored, a.SrcX, a.SrcY, a.destX, a.destY,
                                        a.destWidth, a.destHeight, K, host, a.grayScale, light);
        } else {
            PixelBlock scaled;
            int32_t w = a.destWidth, h = a.destHeight;
            // Reads the mirrored block if it holds pixels, otherwise the image, and shrinks w and
            // h to the visible part. With destX -10 and width 100, w becomes 90, and the blend
            // must then start at 0, hence std::max below.
            result = ResampleRect(scaled, mirrored, nullptr, a.SrcX, a.SrcY, a.srcWidth, a.srcHeight, a.destX,
                                  a.destY, w, h, light);
            if (result) {
                result = BlendToDestination(destinationDC, scaled, 0, 0, std::max(a.destX, 0),
                                            std::max(a.destY, 0), w, h, K, host, a.grayScale, 0.0f);
            }
        }
    }
    // Each path after the selection must reach this call; an early return above would leave the
    // image selected or the temporary context alive.
    restore();
    return result;
}

} // namespace pixmora
