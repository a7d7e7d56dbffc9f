// The encoder list and saving to files and streams.
#include <cstring>
#include <string_view>

#include "platform/base/Files.h"
#include "platform/gdiplus/Internal.h"

namespace gdiplus {

namespace detail {

namespace {

enum class Codec { Png, Jpeg };

// One row of the fixed encoder table. `clsid` is what callers pass to choose the encoder, while
// `format` names the file format and is only reported. The views refer to static data, so entries
// own nothing.
struct EncoderEntry {
    Codec codec;
    CLSID clsid;
    GUID format;
    std::u16string_view name;
    std::u16string_view description;
    std::u16string_view extensions;
    std::u16string_view mime;
    std::basic_string_view<uint8_t> signature;
};

constexpr uint8_t PngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t JpegSignature[] = {0xFF, 0xD8};
constexpr DWORD ImageCodecFlagsEncoder = 0x1, ImageCodecFlagsSupportBitmap = 0x4,
                ImageCodecFlagsBuiltin = 0x10000;

const EncoderEntry Encoders[] = {
    {Codec::Png,
     {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"PNG encoder",
     u"PNG",
     u"*.PNG",
     u"image/png",
     {PngSignature, sizeof PngSignature}},
    {Codec::Jpeg,
     {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"JPEG encoder",
     u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg",
     {JpegSignature, sizeof JpegSignature}},
};
constexpr UINT EncoderCount = sizeof Encoders / sizeof Encoders[0];
constexpr int DefaultJpegQuality = 75;

// Counts the terminating zero too: "PNG" takes 4 characters, 8 bytes.
std::size_t TextBytes(std::u16string_view s) {
    return (s.size() + 1) * sizeof(WCHAR);
}

// Must add up exactly what GdipGetImageEncoders writes, because that call checks the caller's
// buffer against this sum and then copies without further checks. A text added there has to be
// added here.
std::size_t EncoderBufferSize() {
    std::size_t size = EncoderCount * sizeof(ImageCodecInfo);
    for (const EncoderEntry& e : Encoders) {
        // The signature counts twice, once for the pattern and once for its mask of equal length:
        // 16 bytes for PNG, 4 for JPEG.
        size += TextBytes(e.name) + TextBytes(u"") + TextBytes(e.description) + TextBytes(e.extensions) +
                TextBytes(e.mime) + 2 * e.signature.size();
    }
    return size;
}

// Returns a pointer into the static table, or null for an unknown id, which Encode reports as
// UnknownImageFormat.
const EncoderEntry* FindEncoder(const CLSID& clsid) {
    for (const EncoderEntry& e : Encoders) {
        if (e.clsid == clsid)
            return &e;
    }
    return nullptr;
}

// Checks the parameters and finds the JPEG quality.
Status ReadParameters(const EncoderEntry& encoder, const EncoderParameters* params, int& quality) {
    // Set before any check, so missing parameters or a zero count leave the default in force.
    quality = DefaultJpegQuality;
    if (!params || params->Count == 0)
        return Ok;
    // PNG takes no parameters, so even a quality is refused there. The cap of 16 bounds the walk
    // over the caller's array, whose real length cannot be checked.
    if (encoder.codec != Codec::Jpeg || params->Count > 16)
        return InvalidParameter;
    // The parameters follow one another past the declared first one.
    const EncoderParameter* first = params->Parameter;
    for (UINT i = 0; i < params->Count; ++i) {
        const EncoderParameter& p = first[i];
        // Every parameter must be a single Long quality. If several are given, each is checked and
        // the last one wins.
        if (!(p.Guid == EncoderQuality) || p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 ||
            !p.Value) {
            return InvalidParameter;
        }
        ULONG value;
        // Value is an untyped pointer that may not be aligned for a ULONG, so the bytes are copied
        // instead of read through a cast.
        std::memcpy(&value, p.Value, sizeof value);
        // The type is unsigned, so a negative number stored by the caller arrives as a huge one
        // and is refused here as well.
        if (value > 100)
            return InvalidParameter;
        quality = static_cast<int>(value);
    }
    return Ok;
}

// Shared by the file and stream calls. All checks come before the encoding, and the result goes to
// memory only, so a failure here has not touched the destination.
Status Encode(GpImage image, const CLSID* clsidEncoder, const EncoderParameters* encoderParams,
              std::vector<uint8_t>& bytes) {
    if (!Running())
        return GdiplusNotInitialized;
    const ImageObject* object = State().images.Get(image.value);
    if (!object || !clsidEncoder)
        return InvalidParameter;
    // While a lock is open its rows may not have been written back yet, so the image is not
    // encoded until it is unlocked.
    if (object->locked)
        return WrongState;
    const EncoderEntry* encoder = FindEncoder(*clsidEncoder);
    if (!encoder)
        return UnknownImageFormat;
    int quality = 0;
    Status status = ReadParameters(*encoder, encoderParams, quality);
    if (status != Ok)
        return status;
    bool done =
        encoder->codec == Codec::Png ? EncodePng(*object, bytes) : EncodeJpeg(*object, quality, bytes);
    return done ? Ok : GenericError;
}

} // namespace

} // namespace detail

// To be called first: the caller allocates `size` bytes and passes both values on to
// GdipGetImageEncoders.
Status GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (!detail::Running())
        return GdiplusNotInitialized;
    if (!numEncoders || !size)
        return InvalidParameter;
    *numEncoders = detail::EncoderCount;
    *size = static_cast<UINT>(detail::EncoderBufferSize());
    return Ok;
}

// Fills one caller-owned block in three parts: the records, the texts, then the signature bytes.
// The pointers in the records lead into that same block, so it must be neither moved nor freed
// while they are in use. The count must match exactly, but a larger size is accepted.
Status GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    if (!detail::Running())
        return GdiplusNotInitialized;
    if (!encoders || numEncoders != detail::EncoderCount)
        return InvalidParameter;
    if (size < detail::EncoderBufferSize())
        return InsufficientBuffer;
    // Texts after the records, then the signature bytes (texts stay aligned).
    auto* texts = reinterpret_cast<WCHAR*>(encoders + detail::EncoderCount);
    // Copies one text with its terminator, moves `texts` past it and returns where it starts. The
    // capture by reference is what carries the position from one call to the next.
    auto put = [&texts](std::u16string_view s) {
        const WCHAR* start = texts;
        std::memcpy(texts, s.data(), s.size() * sizeof(WCHAR));
        texts[s.size()] = 0;
        texts += s.size() + 1;
        return start;
    };
    for (UINT i = 0; i < detail::EncoderCount; ++i) {
        const detail::EncoderEntry& e = detail::Encoders[i];
        ImageCodecInfo& info = encoders[i];
        info = ImageCodecInfo{};
        info.Clsid = e.clsid;
        info.FormatID = e.format;
        info.CodecName = put(e.name);
        info.DllName = put(u"");
        info.FormatDescription = put(e.description);
        info.FilenameExtension = put(e.extensions);
        info.MimeType = put(e.mime);
        info.Flags = detail::ImageCodecFlagsEncoder | detail::ImageCodecFlagsSupportBitmap |
                     detail::ImageCodecFlagsBuiltin;
        info.Version = 1;
        info.SigCount = 1;
        info.SigSize = static_cast<DWORD>(e.signature.size());
    }
    // Bytes need no alignment, so they can start wherever the last text ended.
    auto* bytes = reinterpret_cast<BYTE*>(texts);
    for (UINT i = 0; i < detail::EncoderCount; ++i) {
        const detail::EncoderEntry& e = detail::Encoders[i];
        std::memcpy(bytes, e.signature.data(), e.signature.size());
        encoders[i].SigPattern = bytes;
        bytes += e.signature.size();
        // A mask of 0xFF makes each bit of the pattern count when a file's first bytes are
        // compared with it.
        std::memset(bytes, 0xFF, e.signature.size());
        encoders[i].SigMask = bytes;
        bytes += e.signature.size();
    }
    return Ok;
}

// Encodes completely in memory before the path is even built, so an image that cannot be encoded
// leaves an existing file alone.
Status GdipSaveImageToFile(GpImage image, const WCHAR* filename, const CLSID* clsidEncoder,
                           const EncoderParameters* encoderParams) {
    if (!detail::Running())
        return GdiplusNotInitialized;
    if (!filename || lstrlenW(filename) == 0)
        return InvalidParameter;
    std::vector<uint8_t> bytes;
    Status status = detail::Encode(image, clsidEncoder, encoderParams, bytes);
    if (status != Ok)
        return status;
    std::filesystem::path path =
        base::ToPath(std::u16string_view(filename, static_cast<std::size_t>(lstrlenW(filename))));
    return base::WriteFileBytes(path, bytes.data(), bytes.size()) ? Ok : Win32Error;
}

// Works like GdipSaveImageToFile up to the encoded bytes, then hands them to the stream in a
// single write.
Status GdipSaveImageToStream(GpImage image, IStream* stream, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
    if (!detail::Running())
        return GdiplusNotInitialized;
    if (!stream)
        return InvalidParameter;
    std::vector<uint8_t> bytes;
    Status status = detail::Encode(image, clsidEncoder, encoderParams, bytes);
    if (status != Ok)
        return status;
    // Tested before the write, so an oversized result puts nothing into the stream.
    if (bytes.size() > container::MaxStreamBytes)
        return ValueOverflow;
    ULONG written = 0;
    // A stream may report success after taking only part of the data; a short count is therefore a
    // failure too. Nothing here takes back bytes already written.
    if (stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written) != S_OK ||
        written != bytes.size()) {
        return Win32Error;
    }
    return Ok;
}

} // namespace gdiplus
