// The image object: one raster image as a 32-bit DIB section with
// premultiplied alpha, and optionally its own memory device context.
//
// Pixel storage: a DIB section of Width × Height pixels whose rows are stored
// bottom-up (memory row r holds picture row Height − 1 − r), 4 × Width bytes a
// row without padding; pixel (x, y), y from the top, starts at byte
// (x + (Height − y − 1) × Width) × 4 from BitsPointer. Each pixel is blue,
// green, red, alpha with the colours premultiplied (c × a \ 255), so no colour
// byte exceeds its alpha and a transparent pixel is four zero bytes. Colours
// passed in and out as integers are COLORREF values (red in the low byte).
//
// No member raises an error for a missing image or bad input: reads give 0 or
// -1, the Boolean members False. The object is used by the thread that made it.
//
// Sections: construction and lifetime; properties; device context; GDI+
// tokens; pixel, block and region access; rendering.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/PixTypes.h"
#include "imaging/cGDIPlus.h"
#include "platform/gdi/Gdi.h"

namespace pixmora {

// The system version the object reads at construction (platform 1 is the
// 9x family, any other the NT family).
struct SystemVersion {
    int32_t platformId = 2;
    int32_t majorVersion = 6;
    int32_t minorVersion = 1;
    int32_t servicePackMajor = 0;
};

// The layout of a pixel block read or written by GetDIBbits, SetDIBbits and
// GetAlphaMask (the mask reads as2dArray, asWordAligned and asBottomUp only).
struct DIBLayout {
    bool as2dArray = true;
    bool asBGRformat = true;
    bool as32bpp = true;
    bool asWordAligned = true;
    bool asBottomUp = true;
    bool asPreMultiplied = true;
};

// The optional arguments of Render.
struct RenderArgs {
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destWidth = 0;   // 0 = Width; negative mirrors
    int32_t destHeight = 0;  // 0 = Height; negative mirrors
    int32_t SrcX = 0;
    int32_t SrcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    int32_t Opacity = 100;
    bool GDIplusBlend = false;
    bool SetHalfTone = true;
    cPixImageEx* destHostDIB = nullptr;
    eGrayScaleFormulas grayScale = eGrayScaleFormulas::gsclNone;
    float LightAdjustment = 0.0f;
    float Angle = 0.0f;
    bool CenterOnDestXY = false;
};

class cPixImageEx {
public:
    // --- construction and lifetime -------------------------------------------
    cPixImageEx();
    explicit cPixImageEx(const SystemVersion& version);
    ~cPixImageEx();
    cPixImageEx(const cPixImageEx&) = delete;
    cPixImageEx& operator=(const cPixImageEx&) = delete;

    // A blank Width × |Height| image (all bytes 0, imgNone, AlphaSimple); the
    // object is emptied first, so a failure leaves it empty.
    bool InitializeDIB(int32_t Width, int32_t Height);
    void DestroyDIB();
    // Every pixel transparent black, imgNone, AlphaSimple (with an image).
    void EraseDIB();

    // --- properties ------------------------------------------------------------
    AlphaTypeEnum Alpha() const { return alpha_; }
    void SetAlpha(AlphaTypeEnum value) { alpha_ = value; }
    bool HighQualityInterpolation() const { return highQuality_; }
    void SetHighQualityInterpolation(bool value) { highQuality_ = value; }
    eImageFormat ImageType() const { return imageType_; }
    bool ManageOwnDC() const { return manageOwnDC_; }
    void SetManageOwnDC(bool value);
    bool isAlphaBlendFriendly() const { return (systemFlags_ & sfAlphaBlendFriendly) != 0; }
    void SetisAlphaBlendFriendly(bool value);
    bool isGDIplusEnabled() const { return (systemFlags_ & sfGDIplusEnabled) != 0; }
    void SetisGDIplusEnabled(bool value);
    GdiplusToken gdiToken() const { return gdiToken_; }
    void SetgdiToken(GdiplusToken token);
    // A free value for the caller: an object held by std::shared_ptr is kept by
    // reference, anything else by copy.
    const std::any& Tag() const { return tag_; }
    void SetTag(std::any value) { tag_ = std::move(value); }
    bool KeepGDIplusActive() const { return keepGDIplus_; }
    void SetKeepGDIplusActive(bool value);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t* BitsPointer() const { return bits_; }
    int32_t scanWidth() const { return width_ * 4; }
    HBITMAP Handle() const { return handle_; }
    // True when the zlib shared library can be loaded with its "crc32" export.
    bool isZlibEnabled() const;
    uint32_t SystemFlags() const { return systemFlags_; }

    // --- device context ----------------------------------------------------------
    // True: the own DC with the DIB selected (0 without an image). False: the
    // DIB is taken out again and the DC deleted unless ManageOwnDC; returns 0.
    HDC LoadDIBinDC(bool bLoad);

    // --- GDI+ tokens -----------------------------------------------------------------
    // Starts GDI+ and leaves it running; the token, or 0 when it cannot start.
    GdiplusToken CreateGDIplusToken();
    bool DestroyGDIplusToken(GdiplusToken Token);

    // --- pixel, block and region access -------------------------------------------------
    void ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& newWidth, int32_t& newHeight,
                    eScaleOptions ScaleMode = eScaleOptions::scaleDownAsNeeded) const;
    // COLORREF of the pixel (straight colour unless asPreMultiplied), -1 outside.
    int32_t GetPixel(int32_t X, int32_t Y, int32_t* AlphaValue = nullptr, bool asPreMultiplied = false) const;
    bool GetDIBbits(ByteArray& outStream, const DIBLayout& layout = {}, int32_t X = 0, int32_t Y = 0,
                    int32_t Width = 0, int32_t Height = 0) const;
    // The address of the pixel written, nullptr when nothing was written.
    uint8_t* SetPixel(int32_t X, int32_t Y, int32_t Color, int32_t AlphaValue = 255, bool isPreMultiplied = false);
    // `layout.asPreMultiplied` is not read: the block's colour is classified.
    bool SetDIBbits(const ByteArray& inStream, const DIBLayout& layout = {}, int32_t dstX = 0, int32_t dstY = 0,
                    int32_t dstWidth = 0, int32_t dstHeight = 0);
    bool GetAlphaMask(ByteArray& outStream, const DIBLayout& layout = {}, int32_t X = 0, int32_t Y = 0,
                      int32_t Width = 0, int32_t Height = 0) const;
    // The visible pixels as a region the caller owns; 0 without an image.
    HRGN CreateRegion(eRegionStyles Style = eRegionStyles::regionBounds, int32_t xOffset = 0, int32_t yOffset = 0) const;
    // A copy into `cDIBclass` (a new object when it is empty) at the same or a
    // new size; negative sizes mirror.
    void CopyImageTo(std::shared_ptr<cPixImageEx>& cDIBclass, int32_t newWidth = 0, int32_t newHeight = 0,
                     bool CopyOriginalFormat = false);
    void SwapDIBs(cPixImageEx* SwapFromDIB);

    // --- rendering ------------------------------------------------------------------------
    bool Render(HDC destinationDC, RenderArgs args = {});

    // --- library-internal -------------------------------------------------------------------
    void SetImageType(eImageFormat value) { imageType_ = value; }
    void SetOriginalFormat(const std::vector<uint8_t>& bytes) { originalBytes_ = bytes; }
    const std::vector<uint8_t>& OriginalBytes() const { return originalBytes_; }
    HDC OwnDC() const { return ownDC_; }
    bool HoldsGDIplus() const { return heldGDIplus_ != nullptr; }
    PixelSurface Surface() const { return {bits_, width_, height_}; }

private:
    // The pixel engines on this image's pixels (see PixelEngines.h).
    bool MirrorRect(int32_t& srcX, int32_t& srcY, int32_t srcWidth, int32_t srcHeight, int32_t& dstWidth,
                    int32_t& dstHeight, PixelBlock& out, cPixImageEx* destImage, float& light);
    bool ResampleRect(PixelBlock& out, PixelBlock& in, cPixImageEx* destImage, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, int32_t dstX, int32_t dstY, int32_t& dstWidth,
                      int32_t& dstHeight, float& light);
    void ApplyLightAdjustment(cPixImageEx* source, float percent, PixelBlock& block, int32_t& x, int32_t& y,
                              int32_t w, int32_t h);
    bool BlendToDestination(HDC destinationDC, PixelBlock& block, int32_t srcX, int32_t srcY, int32_t dstX,
                            int32_t dstY, int32_t width, int32_t height, int32_t constantAlpha, cPixImageEx* host,
                            eGrayScaleFormulas grayScale, float light);
    bool RenderRotated(HDC destinationDC, float angle, int32_t destX, int32_t destY, int32_t destWidth,
                       int32_t destHeight, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                       int32_t opacity, cPixImageEx* host, eGrayScaleFormulas grayScale, float light);
    // The bridge for one call: the held one, else a new one kept in `owned`.
    cGDIPlus* Bridge(std::unique_ptr<cGDIPlus>& owned);
    void ReleaseHeldGDIplus() { heldGDIplus_.reset(); }

    std::any tag_;
    bool highQuality_ = false;
    HBITMAP handle_{};
    uint8_t* bits_ = nullptr;
    int32_t height_ = 0;
    int32_t width_ = 0;
    HDC ownDC_{};
    HGDIOBJ priorBitmap_{};
    uint32_t systemFlags_ = 0;
    eImageFormat imageType_ = eImageFormat::imgError;
    bool manageOwnDC_ = false;
    AlphaTypeEnum alpha_ = AlphaTypeEnum::AlphaNone;
    GdiplusToken gdiToken_ = 0;
    std::vector<uint8_t> originalBytes_;
    std::unique_ptr<cGDIPlus> heldGDIplus_;
    bool keepGDIplus_ = false;
};

} // namespace pixmora
