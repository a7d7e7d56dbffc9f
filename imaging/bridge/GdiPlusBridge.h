// The image library's GDI+ bridge over the project's imaging layer.
//
// GdiPlusBridge is the one implementation of cGDIPlus: it starts and ends GDI+
// sessions by token, loads any picture the layer reads (from a file or from
// bytes) into an image object, draws an image onto a device context with
// interpolation, opacity, grey scale, lightening, mirroring and rotation, and
// encodes an image as PNG or JPEG (with a quality) into a file or into bytes.
//
// Sessions: a call that gets a token (GlobalToken, normally the image's
// gdiToken) works inside that running session; with 0 the bridge starts a
// session of its own the first time it needs one and keeps it until it ends.
//
// The bitmap: drawing and encoding lay one GDI+ bitmap over the image's own
// pixel memory (no copy) and keep it for later calls with the same image. The
// image keeps its rows bottom-up, so GDI+ sees it upside down until the bitmap
// is flipped vertically (rotate/flip value 6). Mirroring is done by flipping
// that bitmap (values 0, 2, 4, 6; each its own inverse, so the flip applied is
// the old value XOR the new one), and the rectangle is drawn with positive
// sizes. A bitmap laid over other memory than the image passed now (another
// image, a new DIB, a session that ended under it) is made again.
//
// Quensel's copy of the image object uses the earlier bridge's rules: for its
// images nothing is kept between calls (the bitmap is disposed and a session
// the bridge started is ended before each call returns), and its loader takes
// the alpha from the source's pixel format (32-bit ARGB or PARGB: alpha)
// instead of scanning the pixels.
//
// A bridge belongs to the thread of the image object that uses it. Loading
// replaces the target image's DIB, which releases a bridge the image holds:
// load through a bridge made for the call, never through the target's own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "imaging/GdiPlusCodec.h"
#include "imaging/formats/PixTypes.h"
#include "imaging/cGDIPlus.h"
#include "platform/gdiplus/GdiPlus.h"

namespace pixmora {

class GdiPlusBridge final : public cGDIPlus, public IGdiPlusCodec {
public:
    GdiPlusBridge() = default;
    // Disposes the bitmap and ends the bridge's own session, if any.
    ~GdiPlusBridge() override;
    GdiPlusBridge(const GdiPlusBridge&) = delete;
    GdiPlusBridge& operator=(const GdiPlusBridge&) = delete;

    // --- cGDIPlus -------------------------------------------------------------
    // True at once while the bridge runs a session of its own. Otherwise a
    // session is started into `gdiToken`; with KeepToken False it is ended again
    // (gdiToken back to 0), with True it stays and belongs to the caller.
    bool isGDIplusOk(GdiplusToken& gdiToken, bool KeepToken) override;
    // shutDown False: starts a session into `token` (0 when it will not start);
    // True when it started. shutDown True: disposes the bitmap, ends the session
    // of `token` and sets it to 0; True when there was a session to end.
    bool ManageToken(GdiplusToken& token, bool shutDown) override;
    // Opacity 0 draws nothing and gives True. Negative destination sizes mirror
    // (the source rectangle is taken from the picture as it shows unmirrored);
    // a non-zero angle turns the picture clockwise about the centre of the
    // destination rectangle. `grayScale` gsclNone: no grey conversion;
    // `lightAdjustment` in percent adds to each straight colour channel.
    bool RenderImage(cPixImageEx& image, HDC destinationDC, float angle, int32_t opacity, int32_t destX,
                     int32_t destY, int32_t destWidth, int32_t destHeight, int32_t srcX, int32_t srcY,
                     int32_t srcWidth, int32_t srcHeight, bool highQuality, eGrayScaleFormulas grayScale,
                     GdiplusToken GlobalToken, float lightAdjustment) override;

    // --- loading and encoding ---------------------------------------------------
    // A picture from the file (FileName not empty) or from the bytes into
    // `image`: a DIB of the picture's size holding its pixels, Alpha as the
    // pixels classify, ImageType imgPNG whatever the source format was. The
    // bytes are only read. False when nothing was decoded (the image untouched)
    // or when the drawing into the new DIB failed (the image emptied).
    bool LoadImage(std::u16string_view FileName, std::span<const uint8_t> inStream, cPixImageEx& image,
                   GdiplusToken GlobalToken) override;
    // The image as PNG: into the file (FileName not empty; written beside it and
    // renamed over it, so a failure keeps an old file) or else into `outStream`
    // (one-dimensional, exactly the encoded bytes; emptied on failure).
    bool SaveToPNG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost,
                   GdiplusToken GlobalToken) override;
    // The image as JPEG with Quality limited to 30..100, as SaveToPNG. An image
    // with transparent pixels is composited onto TransFillColor (COLORREF) in a
    // copy first; the bridge's own bitmap is not touched by that.
    bool SaveToJPG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost, int32_t Quality,
                   int32_t TransFillColor, GdiplusToken GlobalToken) override;

    // --- library-internal ------------------------------------------------------
    // The zero-terminated wide string at `address` (empty for none).
    static std::u16string StringFromPointer(const WCHAR* address);
    // The 0-based index of the first encoder whose MIME type equals `mimeType`
    // (ignoring case) with its class identifier; -1 when none. Needs a running
    // session.
    static int32_t GetEncoderClsid(std::u16string_view mimeType, CLSID& clsid);
    // A memory stream over a copy of bytes[start ..] (an empty, growing stream
    // for no bytes); nullptr when start lies outside the bytes.
    static std::unique_ptr<IStream> ArrayToStream(std::span<const uint8_t> bytes, int32_t start);
    // The stream's bytes up to its end, as a one-dimensional array; False for no
    // stream or an empty one.
    static bool StreamToArray(IStream* stream, ByteArray& bytes);
    // Brings the bitmap from its recorded rotate/flip state to `t` (0, 2, 4, 6);
    // nothing without a bitmap or when already there.
    void SetRotateFlip(int32_t t);

    // --- state (for tests) -------------------------------------------------------
    GdiplusToken OwnToken() const { return ownToken_; }
    int32_t RotateFlipState() const { return rotateFlipState_; }
    bool HoldsBitmap() const { return static_cast<bool>(gdipBitmap_); }

private:
    // Ends a call for the image: the earlier copy's rules drop what it made.
    class CallScope;

    // The session rule: the caller's token, else the own session, else a new
    // own session. False when none can be had.
    bool SessionFor(GdiplusToken GlobalToken);
    // The bitmap over `image`'s pixels, made when missing or laid over other
    // memory. False when the image has no DIB or the bitmap cannot be made.
    bool BitmapFor(const cPixImageEx& image);
    void DisposeBitmap();
    bool Encode(std::u16string_view FileName, ByteArray& outStream, const CLSID& encoder,
                const gdiplus::EncoderParameters* parameters);

    gdiplus::GpBitmap gdipBitmap_;
    // The memory and size the bitmap is laid over.
    const uint8_t* bitmapBits_ = nullptr;
    int32_t bitmapWidth_ = 0;
    int32_t bitmapHeight_ = 0;
    GdiplusToken ownToken_ = 0;
    int32_t rotateFlipState_ = 0;
};

// Installs the factory that gives the image objects a GdiPlusBridge (from now
// on isGDIplusEnabled can read True).
void InstallGdiPlusBridge();

} // namespace pixmora
