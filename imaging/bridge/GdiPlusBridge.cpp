/*
 * Draws, loads and encodes images through GDI+, keeping one GDI+ bitmap laid over the pixel memory
 * of the image used last. Drawing and saving first make sure of a session, then get that bitmap,
 * then bring it into the needed orientation; loading draws the decoded picture into a new DIB of
 * the image. The bitmap, the address and size it was made for, its orientation and the bridge's
 * own session token are shared by these calls. A session has to exist before a bitmap is made, and
 * the bitmap has to go before the session ends. For Quensel's copy both are dropped after each
 * such call, otherwise they stay for the next one.
 */
#include "imaging/bridge/GdiPlusBridge.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

#include "imaging/cPixImageEx.h"
#include "imaging/modParsers.h"
#include "platform/base/IgnoredFailure.h"

namespace pixmora {

namespace gp = gdiplus;

namespace {

// The JPEG quality parameter's identifier, as the encoder parameter names it.
constexpr WCHAR kQualityParameter[] = u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";

// Folds ASCII letters only, independent of the locale, which is enough for MIME types.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The length test comes first so that indexing b with a's positions stays in range.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// Rounded to the nearest integer, halves to the even neighbour.
int32_t RoundToInt(double v) {
    // Written as a negated range test so that NaN also ends here; converting such values to an
    // integer would be undefined. In range, 2.5 becomes 2 and 3.5 becomes 4.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int32_t>(std::nearbyint(v));
}

// A graphics handle deleted, and image attributes disposed, on leaving.
struct GraphicsGuard {
    gp::GpGraphics graphics;
    gp::GpImageAttributes attributes;
    ~GraphicsGuard() {
        if (attributes)
            gp::GdipDisposeImageAttributes(attributes);
        if (graphics)
            gp::GdipDeleteGraphics(graphics);
    }
    // Clearing the handle keeps the destructor from disposing it twice, and lets later code see
    // that there are no attributes.
    void DropAttributes() {
        if (attributes)
            gp::GdipDisposeImageAttributes(attributes);
        attributes = gp::GpImageAttributes{};
    }
};

bool EarlierCopy(const cPixImageEx& image) {
    return image.Variant().library == eImageVariant::Quensel;
}

} // namespace

// Cleans up on every way out of a call for Quensel's copy. It is declared ahead of the GDI+
// objects guarded inside the call, so those are released while the session still runs.
class GdiPlusBridge::CallScope {
public:
    CallScope(GdiPlusBridge& bridge, const cPixImageEx& image)
        : bridge_(bridge), earlier_(EarlierCopy(image)) {}
    ~CallScope() {
        if (!earlier_)
            return;
        bridge_.DisposeBitmap();
        // When the caller supplied the session, ownToken_ is normally 0 and nothing is shut down;
        // the caller's token is not touched.
        bridge_.ManageToken(bridge_.ownToken_, true);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    GdiPlusBridge& bridge_;
    bool earlier_;
};

// Ending the session also disposes the bitmap, so the destructor has nothing else to release.
GdiPlusBridge::~GdiPlusBridge() {
    try {
        ManageToken(ownToken_, true);
    } catch (const std::exception&) {
        // Nothing may leave a destructor.
        base::TraceIgnoredFailure();
    }
}

// --- sessions -------------------------------------------------------------------

bool GdiPlusBridge::ManageToken(GdiplusToken& token, bool shutDown) {
    // Starting writes the new token, or 0 on failure, over the old value, so a token whose session
    // still runs must not be passed for a start. Shutting down returns whether there was a session
    // to end and leaves the token 0.
    try {
        if (!shutDown) {
            gp::GdiplusStartupInput input; // version 1, no debug callback, background thread, external codecs
            gp::ULONG_PTR started = 0;
            if (gp::GdiplusStartup(&started, &input, nullptr) != gp::Ok)
                started = 0;
            token = started;
            return token != 0;
        }
        // GDI+ objects have to be released before GdiplusShutdown. The bitmap goes whichever token
        // is passed, even 0; BitmapFor makes a new one when it is needed.
        DisposeBitmap();
        const bool ended = token != 0;
        if (ended)
            gp::GdiplusShutdown(token);
        token = 0;
        return ended;
    } catch (const std::exception&) {
        return false;
    }
}

bool GdiPlusBridge::isGDIplusOk(GdiplusToken& gdiToken, bool KeepToken) {
    // With the bridge's own session running the answer is known, and gdiToken is left as it was
    // even if KeepToken is set.
    if (ownToken_ != 0)
        return true;
    // The imaging layer is part of the program: there is no library to look for.
    const bool ok = ManageToken(gdiToken, false);
    // Without KeepToken the start was only a trial. With it the session stays open and the caller
    // has to end it.
    if (ok && !KeepToken)
        ManageToken(gdiToken, true);
    return ok;
}

// A non-zero GlobalToken is accepted without a check. Failing that, the bridge starts its own
// session on first need and reuses it while ownToken_ is set.
bool GdiPlusBridge::SessionFor(GdiplusToken GlobalToken) {
    if (GlobalToken != 0 || ownToken_ != 0)
        return true;
    return ManageToken(ownToken_, false);
}

// --- the bitmap over the image ----------------------------------------------------

void GdiPlusBridge::DisposeBitmap() {
    // Releases only the GDI+ object; the pixels belong to the image. Address, size and orientation
    // are reset with it because they describe this bitmap alone.
    if (gdipBitmap_)
        gp::GdipDisposeImage(gdipBitmap_);
    gdipBitmap_ = gp::GpBitmap{};
    bitmapBits_ = nullptr;
    bitmapWidth_ = bitmapHeight_ = 0;
    rotateFlipState_ = 0;
}

// Reuses the bitmap when address, width and height still match, and otherwise makes a new one. A
// reused bitmap keeps the orientation of its last use, so callers set the one they need through
// SetRotateFlip.
bool GdiPlusBridge::BitmapFor(const cPixImageEx& image) {
    if (!image.Handle() || !image.BitsPointer())
        return false;
    if (gdipBitmap_) {
        UINT width = 0;
        // A handle gone stale (its session ended) no longer answers.
        const bool alive = gp::GdipGetImageWidth(gdipBitmap_, &width) == gp::Ok;
        if (alive && bitmapBits_ == image.BitsPointer() && bitmapWidth_ == image.Width() &&
            bitmapHeight_ == image.Height()) {
            return true;
        }
        DisposeBitmap();
    }
    gp::GpBitmap bitmap;
    // The rows are handed over in memory order, and the DIB stores them bottom-up. GDI+ therefore
    // sees the picture upside down until it is flipped vertically.
    if (gp::GdipCreateBitmapFromScan0(image.Width(), image.Height(), image.scanWidth(),
                                      gp::PixelFormat32bppPARGB, image.BitsPointer(), &bitmap) != gp::Ok ||
        !bitmap) {
        return false;
    }
    // The fields are set only after success, so a failed creation leaves the bridge without a
    // bitmap rather than with a wrong description.
    gdipBitmap_ = bitmap;
    bitmapBits_ = image.BitsPointer();
    bitmapWidth_ = image.Width();
    bitmapHeight_ = image.Height();
    rotateFlipState_ = 0;
    return true;
}

// The orientations in use are 0 (none), 2 (both axes), 4 (horizontal) and 6 (vertical). Each
// undoes itself and two combine by exclusive or, so the step from 6 to 2 is 4, a horizontal flip.
// The state changes only on success, which is how callers detect a failure.
void GdiPlusBridge::SetRotateFlip(int32_t t) {
    if (t == rotateFlipState_ || !gdipBitmap_)
        return;
    const int32_t step = rotateFlipState_ ^ t;
    if (gp::GdipImageRotateFlip(gdipBitmap_, static_cast<gp::RotateFlipType>(step)) == gp::Ok)
        rotateFlipState_ = t;
}

// --- drawing ---------------------------------------------------------------------------

bool GdiPlusBridge::RenderImage(cPixImageEx& image, HDC destinationDC, float angle, int32_t opacity,
                                int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                bool highQuality, eGrayScaleFormulas grayScale, GdiplusToken GlobalToken,
                                float lightAdjustment) {
    // Fully transparent drawing counts as done, before any session or bitmap is touched.
    if (opacity == 0)
        return true;
    CallScope scope(*this, image);
    try {
        if (!SessionFor(GlobalToken))
            return false;
        if (!BitmapFor(image))
            return false;
        // Sizes whose magnitude cannot be taken draw nothing.
        if (destWidth == INT32_MIN || destHeight == INT32_MIN)
            return false;

        GraphicsGuard guard;
        if (gp::GdipCreateFromHDC(destinationDC, &guard.graphics) != gp::Ok || !guard.graphics)
            return false;
        gp::GdipSetInterpolationMode(guard.graphics, highQuality ? gp::InterpolationModeHighQualityBicubic
                                                                 : gp::InterpolationModeNearestNeighbor);

        // Mirroring by the bitmap's orientation; the rectangle keeps positive sizes.
        int32_t t = destHeight >= 0 ? 6 : 0;
        // Orientation 6 shows the bottom-up rows upright. A negative width adds the horizontal
        // flip and a negative height leaves out the vertical one: both positive give 6, negative
        // width 2, negative height 0, both negative 4.
        if (destWidth < 0)
            t ^= 4;
        // The source rectangle names pixels of the unmirrored picture: in the
        // mirrored view the same pixels lie at the mirrored place.
        auto mirrored = [](int32_t size, int32_t start, int32_t length) {
            // In a picture 100 wide, a source starting at 10 with length 30 starts at 60 in the
            // mirrored view. The 64-bit sum and the clamp keep extreme arguments from overflowing.
            return static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{size} - start - length, INT32_MIN, INT32_MAX));
        };
        if (destWidth < 0)
            srcX = mirrored(image.Width(), srcX, srcWidth);
        if (destHeight < 0)
            srcY = mirrored(image.Height(), srcY, srcHeight);
        const int32_t w = std::abs(destWidth);
        const int32_t h = std::abs(destHeight);
        SetRotateFlip(t);
        // A failed flip would draw the picture in the wrong orientation, so nothing is drawn.
        if (rotateFlipState_ != t)
            return false;

        const bool gray = grayScale != eGrayScaleFormulas::gsclNone;
        gp::ColorMatrix M;
        if (gray) {
            float wr = 1, wg = 1, wb = 1;
            modParsers::GetGrayScaleWeights(grayScale, wr, wg, wb);
            // Rows are the input channels and columns the output channels. Equal weights across a
            // row give red, green and blue the same weighted sum, which is grey.
            for (int col = 0; col < 3; ++col) {
                M.m[0][col] = wr;
                M.m[1][col] = wg;
                M.m[2][col] = wb;
            }
        } else {
            M.m[0][0] = M.m[1][1] = M.m[2][2] = 1;
        }
        M.m[3][3] = 1;
        M.m[4][4] = 1;
        // The fifth row is added to the result, where 1 is full brightness: an adjustment of 20
        // adds 0.2 to each colour channel, a negative one darkens.
        if (lightAdjustment != 0.0f)
            M.m[4][0] = M.m[4][1] = M.m[4][2] = lightAdjustment / 100.0f;

        auto setMatrix = [&] {
            return gp::GdipSetImageAttributesColorMatrix(guard.attributes, gp::ColorAdjustTypeBitmap, TRUE,
                                                         &M, &M, gp::ColorMatrixFlagsDefault) == gp::Ok;
        };
        // Failure here does not end the call. The plain path below then draws without the colour
        // change, while the other path tries to create the attributes again.
        if (gray || lightAdjustment != 0.0f) {
            if (gp::GdipCreateImageAttributes(&guard.attributes) == gp::Ok && guard.attributes) {
                if (!setMatrix())
                    guard.DropAttributes();
            } else {
                guard.attributes = gp::GpImageAttributes{};
            }
        }

        gp::Status drawn;
        // With no turning and full opacity, empty attributes are fine, so an ordinary picture is
        // drawn without any colour matrix.
        if (angle == 0.0f && opacity == 100) {
            drawn = gp::GdipDrawImageRectRectI(guard.graphics, gdipBitmap_, destX, destY, w, h, srcX, srcY,
                                               srcWidth, srcHeight, gp::UnitPixel, guard.attributes, nullptr,
                                               nullptr);
        } else {
            if (!guard.attributes &&
                (gp::GdipCreateImageAttributes(&guard.attributes) != gp::Ok || !guard.attributes)) {
                return false;
            }
            // An opacity of 50 scales alpha by 0.5. Setting a matrix replaces the former one, so
            // the grey and light entries still in M are passed again with it.
            M.m[3][3] = static_cast<float>(opacity) / 100.0f;
            if (!setMatrix())
                return false;
            if (angle == 0.0f) {
                drawn = gp::GdipDrawImageRectRectI(guard.graphics, gdipBitmap_, destX, destY, w, h, srcX,
                                                   srcY, srcWidth, srcHeight, gp::UnitPixel, guard.attributes,
                                                   nullptr, nullptr);
            } else {
                // Turned by angle + 180 about the origin and moved to the centre
                // of the destination; the negative sizes turn it by 180 more.
                if (gp::GdipRotateWorldTransform(guard.graphics, angle + 180.0f, gp::MatrixOrderPrepend) ==
                    gp::Ok) {
                    // The move is appended, so it acts after the turn and in destination units.
                    // Prepended, it would be turned as well and the centre would land elsewhere.
                    gp::GdipTranslateWorldTransform(
                        guard.graphics, static_cast<float>(int64_t{destX} + w / 2),
                        static_cast<float>(int64_t{destY} + h / 2), gp::MatrixOrderAppend);
                }
                // For a width of 40 the rectangle runs from 20 to -20, so it lies around the
                // origin and the picture turns about its own centre.
                drawn = gp::GdipDrawImageRectRectI(guard.graphics, gdipBitmap_, w / 2, h / 2, -w, -h, srcX,
                                                   srcY, srcWidth, srcHeight, gp::UnitPixel, guard.attributes,
                                                   nullptr, nullptr);
            }
        }
        return drawn == gp::Ok;
    } catch (const std::exception&) {
        return false;
    }
}

// --- loading -------------------------------------------------------------------------------

bool GdiPlusBridge::LoadImage(std::u16string_view FileName, std::span<const uint8_t> inStream,
                              cPixImageEx& image, GdiplusToken GlobalToken) {
    // Declared outside the try block so that the handler can still dispose it if something throws
    // halfway.
    gp::GpImage picture;
    CallScope scope(*this, image);
    try {
        if (!SessionFor(GlobalToken))
            return false;
        // A file name takes precedence; inStream is read only when the name is empty.
        if (!FileName.empty()) {
            const std::u16string name(FileName);
            gp::GdipLoadImageFromFile(name.c_str(), &picture);
        } else if (std::unique_ptr<IStream> stream = ArrayToStream(inStream, 0)) {
            gp::GdipLoadImageFromStream(stream.get(), &picture);
        }
        // The status of the load calls is not examined; a handle that stayed empty is the sign of
        // failure.
        if (!picture)
            return false;

        // The new DIB replaces the memory a bitmap of this bridge may lie over.
        if (bitmapBits_ && bitmapBits_ == image.BitsPointer())
            DisposeBitmap();
        bool initialized = false, drawn = false;
        gp::GpRectF bounds;
        gp::GpUnit unit = gp::UnitPixel;
        if (gp::GdipGetImageBounds(picture, &bounds, &unit) == gp::Ok) {
            const int32_t w = RoundToInt(bounds.Width), h = RoundToInt(bounds.Height);
            // Set before InitializeDIB, so that an attempt that fails partway is cleared below as
            // well. If not even the bounds could be read, the image keeps its former picture.
            initialized = true;
            if (image.InitializeDIB(w, h)) {
                const HDC dc = image.LoadDIBinDC(true);
                gp::GpGraphics graphics;
                if (dc && gp::GdipCreateFromHDC(dc, &graphics) == gp::Ok && graphics) {
                    // Source and destination have the same pixel size, so the picture is copied
                    // one to one and its stored resolution does not scale it. The source starts at
                    // the bounds' own origin, which need not be 0.
                    drawn = gp::GdipDrawImageRectRectI(graphics, picture, 0, 0, w, h, RoundToInt(bounds.X),
                                                       RoundToInt(bounds.Y), w, h, gp::UnitPixel,
                                                       gp::GpImageAttributes{}, nullptr, nullptr) == gp::Ok;
                    gp::GdipDeleteGraphics(graphics);
                }
                image.LoadDIBinDC(false);
            }
        }
        // The format has to be read before the picture is disposed; it decides the alpha class
        // below.
        gp::PixelFormat format = 0;
        gp::GdipGetImagePixelFormat(picture, &format);
        gp::GdipDisposeImage(picture);
        picture = gp::GpImage{};
        if (!drawn) {
            if (initialized)
                image.DestroyDIB();
            return false;
        }
        AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
        if (EarlierCopy(image)) {
            // The earlier copy goes by the source format alone: a 32-bit source with an alpha
            // channel counts as complex even if all its pixels are opaque.
            if (format == gp::PixelFormat32bppARGB || format == gp::PixelFormat32bppPARGB) {
                alpha = AlphaTypeEnum::AlphaComplex;
            }
        } else {
            // The drawing left premultiplied pixels: classify without premultiplying.
            eImageFormat type = eImageFormat::imgPNG;
            modParsers::ClassifyAlpha(modParsers::PixelRows::Of(image.Surface()), false, alpha, type);
            // The scan counts a picture whose pixels are all transparent as one
            // without alpha (a 32-bit bitmap that leaves its alpha channel
            // unused). A source with an alpha channel means it: such a picture
            // stays transparent, with the class the own PNG reader gives it.
            const PixelSurface surface = image.Surface();
            // AlphaNone stands for both all opaque and all transparent here. The first pixel's
            // alpha byte tells them apart: 0 means that the whole picture is transparent.
            if (alpha == AlphaTypeEnum::AlphaNone && surface.Valid() && surface.bits[3] == 0 &&
                (format == gp::PixelFormat32bppARGB || format == gp::PixelFormat32bppPARGB))
                alpha = AlphaTypeEnum::AlphaComplex;
        }
        image.SetAlpha(alpha);
        // Set to PNG whatever the source format was; the type that the alpha scan wrote is not
        // used.
        image.SetImageType(eImageFormat::imgPNG);
        return true;
    } catch (const std::exception&) {
        if (picture)
            gp::GdipDisposeImage(picture);
        // After an exception the image has no picture, so a half-drawn one is never left behind.
        image.DestroyDIB();
        return false;
    }
}

// --- encoding ---------------------------------------------------------------------------------

std::u16string GdiPlusBridge::StringFromPointer(const WCHAR* address) {
    // lstrlenW returns 0 for a null pointer, so a codec record without a text gives an empty
    // string.
    const int length = lstrlenW(address);
    if (length <= 0)
        return {};
    return std::u16string(address, static_cast<std::size_t>(length));
}

// Returns the position of the first matching encoder, or -1, in which case clsid is left unset.
int32_t GdiPlusBridge::GetEncoderClsid(std::u16string_view mimeType, CLSID& clsid) {
    UINT count = 0, size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != gp::Ok || size == 0 || count == 0)
        return -1;
    // Records first, the texts they point to after them.
    std::vector<gp::ImageCodecInfo> buffer((size + sizeof(gp::ImageCodecInfo) - 1) /
                                           sizeof(gp::ImageCodecInfo));
    // The byte size is rounded up to whole records: 1050 bytes with records of 100 would make 11
    // elements. This check keeps the loop below from reading past them should the reported count
    // be larger.
    if (buffer.size() < count)
        return -1;
    if (gp::GdipGetImageEncoders(count, size, buffer.data()) != gp::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        // The MIME texts lie in the same buffer behind the records, so they are readable only
        // while it lives.
        if (SameIgnoringCase(StringFromPointer(buffer[i].MimeType), mimeType)) {
            clsid = buffer[i].Clsid;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Empty input gives a new empty stream, which Encode uses as its target, whatever start is.
// Otherwise the stream holds the bytes from start on: 8 bytes with start 3 give 5, and start 8
// gives null.
std::unique_ptr<IStream> GdiPlusBridge::ArrayToStream(std::span<const uint8_t> bytes, int32_t start) {
    try {
        if (bytes.empty())
            return std::make_unique<IStream>();
        if (start < 0 || static_cast<std::size_t>(start) >= bytes.size())
            return nullptr;
        return std::make_unique<IStream>(bytes.subspan(static_cast<std::size_t>(start)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool GdiPlusBridge::StreamToArray(IStream* stream, ByteArray& bytes) {
    if (!stream)
        return false;
    // The end of the stream, not the block under it: only the bytes written.
    uint64_t end = 0;
    // An empty stream counts as a failure, so an encoder that wrote nothing does not pass for a
    // success.
    if (stream->Seek(0, STREAM_SEEK_END, &end) != S_OK || end == 0 || end > container::MaxStreamBytes)
        return false;
    ByteArray out = ByteArray::OneD(static_cast<std::size_t>(end));
    ULONG read = 0;
    // The position is at the end after the seek above and has to go back before reading. The
    // caller's array is replaced only once every byte has arrived.
    if (stream->Seek(0, STREAM_SEEK_SET, nullptr) != S_OK ||
        stream->Read(out.data.data(), static_cast<ULONG>(end), &read) != S_OK || read != end) {
        return false;
    }
    bytes = std::move(out);
    return true;
}

// Needs an open session and a bitmap in gdipBitmap_. Orientation 6 turns the bottom-up rows
// upright, whatever a former drawing left behind.
bool GdiPlusBridge::Encode(std::u16string_view FileName, ByteArray& outStream, const CLSID& encoder,
                           const gp::EncoderParameters* parameters) {
    SetRotateFlip(6);
    if (rotateFlipState_ != 6)
        return false;
    if (!FileName.empty()) {
        // The view need not end in a null character, which the file function requires, so a copy
        // is made.
        const std::u16string name(FileName);
        return gp::GdipSaveImageToFile(gdipBitmap_, name.c_str(), &encoder, parameters) == gp::Ok;
    }
    // Cleared first, so a failed encoding leaves no former content that could be taken for the
    // result.
    outStream.Erase();
    std::unique_ptr<IStream> stream = ArrayToStream({}, 0);
    if (!stream || gp::GdipSaveImageToStream(gdipBitmap_, stream.get(), &encoder, parameters) != gp::Ok)
        return false;
    return StreamToArray(stream.get(), outStream);
}

bool GdiPlusBridge::SaveToPNG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost,
                              GdiplusToken GlobalToken) {
    CallScope scope(*this, cHost);
    try {
        if (!cHost.Handle())
            return false;
        if (!SessionFor(GlobalToken))
            return false;
        if (!BitmapFor(cHost))
            return false;
        CLSID encoder;
        if (GetEncoderClsid(u"image/png", encoder) == -1)
            return false;
        return Encode(FileName, outStream, encoder, nullptr);
    } catch (const std::exception&) {
        // The stream is cleared only when it was the target; with a file name it is left alone.
        if (FileName.empty())
            outStream.Erase();
        return false;
    }
}

// JPEG has no alpha channel, so a picture with transparency is first flattened onto the fill
// colour and encoded from a temporary bitmap. An opaque one is encoded from the bridge's bitmap
// over the image.
bool GdiPlusBridge::SaveToJPG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost,
                              int32_t Quality, int32_t TransFillColor, GdiplusToken GlobalToken) {
    // The bridge's bitmap and its state while a flattened copy is encoded.
    gp::GpBitmap setAside;
    const uint8_t* asideBits = nullptr;
    int32_t asideWidth = 0, asideHeight = 0, asideState = 0;
    bool temporary = false;
    CallScope scope(*this, cHost);
    // Puts the bridge's own bitmap back and disposes the temporary one. The flag makes it harmless
    // when nothing was set aside, or when it has already run and an exception follows.
    auto restore = [&] {
        if (!temporary)
            return;
        if (gdipBitmap_)
            gp::GdipDisposeImage(gdipBitmap_);
        gdipBitmap_ = setAside;
        bitmapBits_ = asideBits;
        bitmapWidth_ = asideWidth;
        bitmapHeight_ = asideHeight;
        rotateFlipState_ = asideState;
        temporary = false;
    };
    try {
        if (!cHost.Handle())
            return false;
        if (!SessionFor(GlobalToken))
            return false;

        AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
        eImageFormat type = eImageFormat::imgPNG;
        const PixelSurface surface = cHost.Surface();
        // Decided from the pixels themselves, not from the alpha class recorded in the image.
        modParsers::ClassifyAlpha(modParsers::PixelRows::Of(surface), false, alpha, type);

        ByteArray flattened;
        bool haveBitmap;
        if (alpha == AlphaTypeEnum::AlphaNone) {
            haveBitmap = BitmapFor(cHost);
        } else {
            modParsers::FlattenOntoColor(surface, static_cast<COLORREF>(TransFillColor), flattened, false);
            setAside = gdipBitmap_;
            asideBits = bitmapBits_;
            asideWidth = bitmapWidth_;
            asideHeight = bitmapHeight_;
            asideState = rotateFlipState_;
            temporary = true;
            gdipBitmap_ = gp::GpBitmap{};
            bitmapBits_ = nullptr;
            // The new bitmap starts unflipped. With the old state left at 6, Encode would skip the
            // flip and write the picture upside down.
            rotateFlipState_ = 0;
            // The copy is opaque (its fully transparent pixels carry the fill
            // colour with alpha 0), so its alpha bytes are not read.
            const std::size_t rowBytes = static_cast<std::size_t>(surface.width) * 4;
            // The size is checked before GDI+ gets the address, because it would read height times
            // the row length from it.
            haveBitmap = flattened.data.size() >= rowBytes * static_cast<std::size_t>(surface.height) &&
                         gp::GdipCreateBitmapFromScan0(surface.width, surface.height, cHost.scanWidth(),
                                                       gp::PixelFormat32bppRGB, flattened.data.data(),
                                                       &gdipBitmap_) == gp::Ok &&
                         gdipBitmap_;
        }
        bool result = false;
        CLSID encoder;
        if (haveBitmap && GetEncoderClsid(u"image/jpeg", encoder) != -1) {
            // A quality of 10 is raised to 30 and one of 150 lowered to 100. The parameter holds
            // only the address of this variable, so it has to live until Encode returns.
            int32_t quality = std::clamp(Quality, 30, 100);
            gp::EncoderParameters parameters;
            parameters.Count = 1;
            CLSIDFromString(kQualityParameter, &parameters.Parameter[0].Guid);
            parameters.Parameter[0].NumberOfValues = 1;
            parameters.Parameter[0].Type = gp::EncoderParameterValueTypeLong;
            parameters.Parameter[0].Value = &quality;
            result = Encode(FileName, outStream, encoder, &parameters);
        }
        // Has to come before flattened goes out of scope, since the temporary bitmap lies over its
        // memory.
        restore();
        return result;
    } catch (const std::exception&) {
        restore();
        if (FileName.empty())
            outStream.Erase();
        return false;
    }
}

// Registers the factory through which image objects get a bridge. Each one it makes has its own
// bitmap and, if needed, its own session.
void InstallGdiPlusBridge() {
    SetGDIPlusFactory([] { return std::make_unique<GdiPlusBridge>(); });
}

} // namespace pixmora
