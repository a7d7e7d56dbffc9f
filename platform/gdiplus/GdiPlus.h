// The 2-D imaging layer in the shape of the GDI+ flat interface.
//
// The image library reaches pictures and high-quality drawing through these
// calls: sessions started and ended by token; pictures loaded from a file or a
// stream (PNG through libpng, JPEG, BMP and GIF through the picture loader of
// platform/container); bitmaps laid over a caller's scan lines, locked and
// turned or mirrored; graphics on a device context with an interpolation mode
// and a world transform; image attributes with a colour matrix; and the PNG and
// JPEG encoders, found by MIME type, with the JPEG quality parameter.
//
// Names, structures and numeric values are the familiar ones, in namespace
// gdiplus; the status is 0 (Ok) on success. Objects are opaque 64-bit handles
// with a generation (base::HandleTable): a null, disposed or foreign handle
// gives InvalidParameter, never a crash. Every call but GdiplusStartup needs a
// running session (GdiplusNotInitialized otherwise); when the last session
// ends, the objects still alive are disposed and their handles go stale.
//
// Drawing is this layer's own code on the software GDI's pixels:
//   - pixel centres sit at half-integer coordinates, so an unscaled draw copies
//     the source exactly in every interpolation mode;
//   - a destination rectangle with a negative width or height mirrors the
//     source along that axis (so does a negative source size);
//   - samples near the source rectangle's edges repeat its edge pixels; the
//     high-quality modes widen their filter when shrinking;
//   - the colour matrix works on straight (not premultiplied) colour in 0..1;
//   - the result is blended source-over onto the DC through its origin and
//     clip (AlphaBlend with per-pixel alpha), as a GDI blit would be.
// A rotate/flip changes the bitmap's orientation, not the caller's memory: a
// bitmap over scan lines keeps reading and writing the caller's pixels.
//
// Sections: system helpers; values; structures; handles; session; images and
// bitmaps; graphics; image attributes; encoders; diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/Handle.h"
#include "platform/container/MemoryStream.h"
#include "platform/gdi/Gdi.h"

// --- system helpers ------------------------------------------------------------

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};
using CLSID = GUID;

inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits of either case)
// to a GUID; anything else gives CO_E_CLASSSTRING and a zero GUID.
HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid);
// Length of a zero-terminated wide string; 0 for a null pointer.
int lstrlenW(const WCHAR* text);

namespace gdiplus {

// --- values ----------------------------------------------------------------------

using REAL = float;
using ARGB = uint32_t;
using PixelFormat = INT;
using ULONG_PTR = uintptr_t;
using UINT32 = uint32_t;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21
};
using GpStatus = Status;

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};
using GpUnit = Unit;

// Pixel formats: index | bits << 8 | flags.
inline constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;  // 2498570
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B; // 925707

enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    RotateNoneFlipXY = Rotate180FlipNone
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4
};

enum ColorMatrixFlags {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2
};

enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8
};

// The JPEG quality parameter {1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}, one
// Long value 0..100.
inline constexpr GUID EncoderQuality{
    0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// --- structures --------------------------------------------------------------------

struct GpRect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

struct GpRectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
};

// Rows of input red, green, blue, alpha and the constant term; columns of
// output red, green, blue, alpha (the fifth column is not used).
struct ColorMatrix {
    REAL m[5][5] = {};
};

struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    ::gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName = nullptr;
    const WCHAR* DllName = nullptr;
    const WCHAR* FormatDescription = nullptr;
    const WCHAR* FilenameExtension = nullptr;
    const WCHAR* MimeType = nullptr;
    DWORD Flags = 0;
    DWORD Version = 0;
    DWORD SigCount = 0;
    DWORD SigSize = 0;
    const BYTE* SigPattern = nullptr;
    const BYTE* SigMask = nullptr;
};

struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues = 0;
    ULONG Type = 0;
    void* Value = nullptr;
};

// The header followed by Count parameters (Parameter holds the first).
struct EncoderParameters {
    UINT Count = 0;
    EncoderParameter Parameter[1];
};

enum DebugEventLevel { DebugEventLevelFatal = 0, DebugEventLevelWarning = 1 };
using DebugEventProc = void (*)(DebugEventLevel level, char* message);
using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Filled by a start-up that suppresses the background thread, which this
// layer does not provide (it has no background thread to hand over).
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

// Called during a long draw; a TRUE answer aborts it.
using DrawImageAbort = BOOL (*)(void* data);

// --- handles ---------------------------------------------------------------------

// GDI+ kinds are numbered apart from the window and drawing kinds.
template <int Kind>
using GpHandle = base::Handle<200 + Kind>;
// Every image here is a bitmap; a GpBitmap passes wherever a GpImage is taken.
using GpImage = GpHandle<1>;
struct GpBitmap : GpImage {
    constexpr GpBitmap() = default;
    constexpr explicit GpBitmap(uint64_t v) : GpImage(v) {}
    constexpr explicit GpBitmap(GpImage image) : GpImage(image.value) {}
};
using GpGraphics = GpHandle<2>;
using GpImageAttributes = GpHandle<3>;

// --- session -----------------------------------------------------------------------

// Versions 1 to 3 start a session and give it a token (never 0).
// SuppressBackgroundThread gives NotImplemented.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Ends the session of the token (unknown tokens are ignored).
void GdiplusShutdown(ULONG_PTR token);

// --- images and bitmaps ---------------------------------------------------------------

// PNG, JPEG, BMP and GIF (first frame). A missing file gives FileNotFound, an
// unknown format UnknownImageFormat, a damaged or truncated picture
// GenericError. A stream is read from its position to its end.
Status GdipLoadImageFromFile(const WCHAR* filename, GpImage* image);
Status GdipLoadImageFromStream(IStream* stream, GpImage* image);
Status GdipDisposeImage(GpImage image);
// (0, 0, width, height) in pixels (unit UnitPixel).
Status GdipGetImageBounds(GpImage image, GpRectF* rect, GpUnit* unit);
Status GdipGetImageWidth(GpImage image, UINT* width);
Status GdipGetImageHeight(GpImage image, UINT* height);
// The source's format for a loaded picture (PNG with alpha 32bppARGB, other PNG
// and JPEG 24bppRGB, GIF 8bppIndexed, BMP by its depth); the given one for a bitmap.
Status GdipGetImagePixelFormat(GpImage image, PixelFormat* format);

// A bitmap in 24bppRGB, 32bppRGB, 32bppARGB or 32bppPARGB. With `scan0` it
// reads and writes the caller's rows (first row at scan0, `stride` bytes
// apart, negative for bottom-up memory), which must outlive the bitmap;
// without, it owns zeroed rows.
Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap* bitmap);
// The rows of `rect` (null: the whole bitmap) in one of the four formats. With
// ImageLockModeUserInputBuf the caller's BitmapData gives Scan0 and Stride;
// otherwise the layer provides the buffer. One lock at a time (WrongState).
Status GdipBitmapLockBits(GpBitmap bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                          BitmapData* lockedBitmapData);
// With ImageLockModeWrite the locked rows go back into the bitmap.
Status GdipBitmapUnlockBits(GpBitmap bitmap, BitmapData* lockedBitmapData);
Status GdipImageRotateFlip(GpImage image, RotateFlipType rfType);

// --- graphics -----------------------------------------------------------------------------

// Graphics drawing into a DC (its logical coordinates). The DC must outlive it.
Status GdipCreateFromHDC(HDC hdc, GpGraphics* graphics);
Status GdipDeleteGraphics(GpGraphics graphics);
Status GdipSetInterpolationMode(GpGraphics graphics, InterpolationMode mode);
// World transform (row vectors: p' = p × M). Prepend applies the new
// operation before the current transform, append after it.
Status GdipRotateWorldTransform(GpGraphics graphics, REAL angle, MatrixOrder order);
Status GdipTranslateWorldTransform(GpGraphics graphics, REAL dx, REAL dy, MatrixOrder order);
// Draws the source rectangle (in pixels of the image as turned by its
// rotate/flip) into the destination rectangle. Signed sizes mirror; a zero
// size draws nothing. Only UnitPixel is taken for the source.
Status GdipDrawImageRectRectI(GpGraphics graphics, GpImage image, INT dstx, INT dsty, INT dstwidth,
                              INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                              GpImageAttributes imageAttributes, DrawImageAbort callback, void* callbackData);

// --- image attributes -----------------------------------------------------------------------

Status GdipCreateImageAttributes(GpImageAttributes* imageattr);
Status GdipDisposeImageAttributes(GpImageAttributes imageattr);
// Sets (enableFlag TRUE) or clears the colour matrix of one adjust type;
// drawing an image takes the Bitmap matrix, else the Default one. Only
// ColorMatrixFlagsDefault is provided (the others give NotImplemented).
Status GdipSetImageAttributesColorMatrix(GpImageAttributes imageattr, ColorAdjustType type, BOOL enableFlag,
                                         const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags flags);

// --- encoders ---------------------------------------------------------------------------------

// The encoders: "image/png" and "image/jpeg". `size` is the bytes of the
// records plus the texts they point to (which follow the records in the
// caller's buffer).
Status GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
// InsufficientBuffer when `size` is below the size above, InvalidParameter
// when the count differs.
Status GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
// Encodes the image as it appears (after its rotate/flip): PNG with alpha for
// the ARGB formats, JPEG from each pixel's straight colour (alpha dropped).
// The JPEG encoder takes EncoderQuality (Long, 0..100; 75 without it); other parameters give
// InvalidParameter, an unknown encoder UnknownImageFormat. A file is written
// beside the target and renamed over it, so a failure keeps the old file
// (Win32Error). A stream is written at its position.
Status GdipSaveImageToFile(GpImage image, const WCHAR* filename, const CLSID* clsidEncoder,
                           const EncoderParameters* encoderParams);
Status GdipSaveImageToStream(GpImage image, IStream* stream, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams);

// --- diagnostics --------------------------------------------------------------------------------

// Running sessions and live objects (images, graphics, attributes), for tests
// that catch leaks.
std::size_t LiveSessionCount();
std::size_t LiveObjectCount();

} // namespace gdiplus
