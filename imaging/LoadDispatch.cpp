// The image object's loading members: files, byte arrays, resources, picture
// objects and handles all meet in TryParsers, which tries the readers in their
// fixed order (PNG, GIF, ICO/CUR, BMP with the picture loader, GDI+, TGA) and
// on request keeps the image's own bytes as its original format.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "imaging/FormatAdapters.h"
#include "imaging/cPixImageEx.h"
#include "imaging/codecs/cPNGparser.h"
#include "imaging/formats/cBMPparser.h"
#include "imaging/formats/cGIFparser.h"
#include "imaging/formats/cICOparser.h"
#include "imaging/formats/cTGAparser.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/Picture.h"
#include "platform/container/Resources.h"
#include "platform/controls/UiService.h"

namespace pixmora {

namespace {

// Files of this size or less are refused before any reader runs.
constexpr int64_t kSmallestFile = 56;
// The module whose resources the library reads when no other is named.
constexpr std::u16string_view kOwnResourceModule = u"Pixmora";

// An open file, read only, closed when it ends.
class ReadOnlyFile {
public:
    // Every failure ends the same way, with fd() at -1 and Size() at 0, so callers have one test
    // to make.
    explicit ReadOnlyFile(std::u16string_view name) {
        if (name.empty())
            return;
        fd_ = ::open(base::ToPath(name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // A directory can be opened for reading too, and a pipe has neither a usable size nor
        // positioned reads, so only regular files are kept.
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)))
            Close();
        if (fd_ >= 0)
            size_ = static_cast<int64_t>(st.st_size);
    }
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int fd() const { return fd_; }
    int64_t Size() const { return size_; }

private:
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        // Reset because the destructor closes again: the number could by then belong to another
        // open file.
        fd_ = -1;
    }
    int fd_ = -1;
    int64_t size_ = 0;
};

// The first `count` bytes of an open file, read from its start.
bool ReadFromStart(int fd, int64_t count, std::vector<uint8_t>& out) {
    // The readers count positions in int32_t, so a file of 2 GiB or more is refused as a whole
    // rather than cut short.
    if (count < 0 || count > std::numeric_limits<int32_t>::max())
        return false;
    out.assign(static_cast<std::size_t>(count), 0);
    std::size_t done = 0;
    while (done < out.size()) {
        // A read may deliver less than asked, hence the loop. pread takes its own offset, so the
        // position of the shared handle neither matters nor moves.
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        // Zero means the file ended before `count` bytes, for instance because it shrank after its
        // size was taken. No partial data is handed on.
        if (n <= 0) {
            out.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Shows an error a reader left pending; the load goes on.
void ShowPendingError(std::u16string_view description) {
    MessageBoxW(HWND{}, std::u16string(description).c_str(), u"Pixmora", MB_OK | MB_ICONEXCLAMATION);
}

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, not a negative length.
int32_t ToInt32(std::size_t n) {
    return n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(n);
}

} // namespace

// The source is the file when fileHandle is 0 or more, otherwise the span with its start and
// length. The old picture is dropped at once, so a failed load does not bring it back. Success is
// judged by handle_, not by what a reader answered. Only exceptions from the PNG reader are
// handled here; others go up to the public loaders, which catch them.
bool cPixImageEx::TryParsers(int fileHandle, std::u16string_view fileName, std::span<const uint8_t> bytes,
                             int32_t iconCx, int32_t iconCy, int32_t streamStart, int32_t streamLength,
                             bool SaveFormat, int32_t iconBitDepth) {
    DestroyDIB();
    iconCx = std::max(iconCx, 0);
    iconCy = std::max(iconCy, 0);
    // A depth outside 0 to 32 becomes 32, so -1 and 64 both do; 0 is passed on as it is.
    if (iconBitDepth < 0 || iconBitDepth > 32)
        iconBitDepth = 32;
    const bool fromFile = fileHandle >= 0;
    const std::u16string name(fileName);
    // The PNG and icon readers take a 32-bit token. The GDI+ calls further down use gdiToken_
    // itself, at full width.
    const auto token32 = static_cast<int32_t>(gdiToken_);

    // PNG first: from the file itself, or from the span.
    bool lastResult = false;
    {
        cPNGparser reader;
        ImagePngTarget target(*this);
        try {
            lastResult = fromFile ? reader.LoadFile(fileHandle, name, target, token32)
                                  : reader.LoadStream(bytes, target, streamStart, streamLength, token32);
        } catch (const base::ErrorInfo& e) {
            // The assignment was never reached, so lastResult is still false and the other readers
            // get their turn.
            ShowPendingError(e.Description());
        } catch (const std::exception& e) {
            ShowPendingError(base::Utf8ToUtf16(e.what()));
        }
    }

    // Not PNG: a file is read whole and goes through the other readers as bytes.
    std::vector<uint8_t> fileBytes;
    // Records that the file is now in memory, which later makes GDI+ decode the bytes instead of
    // opening the file by name.
    bool readFile = false;
    if (!lastResult) {
        if (fromFile) {
            struct stat st {};
            if (::fstat(fileHandle, &st) != 0 || !ReadFromStart(fileHandle, st.st_size, fileBytes))
                return false;
            // From here on a file is handled like a byte array. The span points into fileBytes,
            // which is why that vector is declared outside this block: GDI+, TGA and the saving of
            // the original bytes still read through it.
            bytes = fileBytes;
            streamStart = 0;
            streamLength = ToInt32(fileBytes.size());
            readFile = true;
        }
        formats::FormatImage picture;
        formats::cGIFparser gif;
        ContainerGifLoader gifLoader;
        lastResult = gif.LoadStream(bytes, picture, streamStart, streamLength, gifLoader);
        if (!lastResult) {
            IconPngReader pngReader;
            formats::cICOparser icons(&pngReader);
            // The icon reader gets its own copy of the length, so streamLength still describes the
            // whole span for BMP, GDI+ and TGA.
            int32_t length = streamLength;
            lastResult =
                icons.LoadStream(bytes, iconCx, iconCy, &picture, streamStart, length, iconBitDepth, token32);
        }
        if (!lastResult) {
            formats::cBMPparser bmp;
            ContainerPictureLoader loader;
            lastResult = bmp.LoadStream(bytes, picture, streamStart, streamLength, loader);
        }
        // One copy serves whichever of the three readers succeeded. If it fails, handle_ stays
        // null and the GDI+ step below is entered.
        if (lastResult && picture.HasDIB())
            FromFormatImage(picture, *this);
    }

    // Nothing decoded: GDI+ (which reads any format it knows), then TGA.
    std::optional<std::vector<uint8_t>> encoded;
    bool gdiLoaded = false;
    // Tests the DIB, not lastResult: a reader that reported success but left no DIB still gives
    // GDI+ a chance, though not TGA, which also requires lastResult to be false.
    if (!handle_) {
        if (isGDIplusEnabled()) {
            // A bridge for the call: the load replaces the DIB, which would
            // release a held one under it.
            std::unique_ptr<cGDIPlus> bridge = NewGDIPlus();
            if (IGdiPlusCodec* codec = CodecOf(bridge.get())) {
                // True only when the PNG reader reported success on a file, yet no DIB exists; in
                // all other file loads the bytes were read above.
                const bool byName = fromFile && !readFile;
                const std::span<const uint8_t> view =
                    byName ? std::span<const uint8_t>{}
                           : formats::StreamView(bytes, streamStart, streamLength);
                // A non-empty name would make the codec open the file, so the name is passed only
                // in that case. With neither a name nor bytes there is nothing to decode, and the
                // call is skipped.
                if ((byName || !view.empty()) &&
                    codec->LoadImage(byName ? fileName : std::u16string_view{}, view, *this, gdiToken_) &&
                    handle_) {
                    gdiLoaded = true;
                    if (SaveFormat) {
                        // The PNG encoding goes into a buffer of its own; the
                        // caller's bytes are never written.
                        ByteArray png;
                        // When this works, the PNG encoding is kept as the original format in
                        // place of the source bytes. When it fails, `encoded` stays unset and the
                        // source bytes are kept after all.
                        if (codec->SaveToPNG(u"", png, *this, gdiToken_) && !png.data.empty())
                            encoded = std::move(png.data);
                    }
                    // Unless the variant keeps the loader's type, a picture decoded by GDI+ is
                    // labeled PNG whatever its source format was.
                    if (!variant_->gdiplusKeepsLoaderType)
                        imageType_ = eImageFormat::imgPNG;
                }
            }
        }
        // TGA comes last because the format has no signature at its start, so other data could be
        // mistaken for it. The reader's return value is not used; the DIB decides.
        if (!lastResult && !gdiLoaded && variant_->hasTgaReader) {
            formats::FormatImage picture;
            formats::cTGAparser tga;
            tga.LoadStream(bytes, picture, streamStart, streamLength);
            if (picture.HasDIB())
                FromFormatImage(picture, *this);
        }
        if (!handle_)
            return false;
    }

    if (!SaveFormat)
        return true;
    // In order of preference: the PNG encoding made above, the bytes the picture was decoded from,
    // or the file read again. `bytes` is still empty for a PNG file because the PNG reader worked
    // on the handle.
    if (encoded) {
        originalBytes_ = std::move(*encoded);
    } else if (!bytes.empty()) {
        // Exactly the image's own bytes, not the array around them.
        const std::span<const uint8_t> own = formats::StreamView(bytes, streamStart, streamLength);
        // With a start of 100 and a length of 500 in an array of 4000 bytes, 500 bytes are kept.
        originalBytes_.assign(own.begin(), own.end());
    } else if (fromFile) {
        // A PNG read straight from the file: the whole file.
        struct stat st {};
        std::vector<uint8_t> whole;
        // The picture is already loaded, so a failure here does not turn the result into false;
        // the original bytes are just not replaced.
        if (::fstat(fileHandle, &st) == 0 && ReadFromStart(fileHandle, st.st_size, whole))
            originalBytes_ = std::move(whole);
    }
    return true;
}

bool cPixImageEx::LoadPicture_File(std::u16string_view FileName, int32_t iconCx, int32_t iconCy,
                                   bool SaveFormat, int32_t iconBitDepth) {
    try {
        ReadOnlyFile file(FileName);
        // These refusals come before TryParsers, so the picture the image already holds survives
        // them.
        if (file.fd() < 0 || file.Size() <= kSmallestFile)
            return false;
        // The handle stays open for the whole call, as the file may be read several times. Start
        // and length are 0 because TryParsers sets them itself once it has read the file.
        return TryParsers(file.fd(), FileName, {}, iconCx, iconCy, 0, 0, SaveFormat, iconBitDepth);
    } catch (const std::exception&) {
        return false;
    }
}

bool cPixImageEx::LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx, int32_t iconCy,
                                     int32_t streamStart, int32_t streamLength, bool SaveFormat,
                                     int32_t iconBitDepth) {
    if (!inStream.HasArray() || (!variant_->streamAnyDimensions && inStream.dims.size() != 1))
        return false;
    const std::size_t size = inStream.ByteSize();
    if (size == 0)
        return false;
    const int64_t total = static_cast<int64_t>(size);
    int64_t start = std::max<int64_t>(streamStart, 0);
    // A length of 0 means the rest of the array: with 1000 bytes and a start of 200 it becomes
    // 800. A start of 1200 gives -200 and is refused below.
    int64_t length = streamLength == 0 ? total - start : streamLength;
    if (length < variant_->minStreamSpan)
        return false;
    // A span reaching past the end of the array is refused.
    if (start >= total || length > total - start)
        return false;
    try {
        // The handle -1 tells TryParsers to use the span; the array has to stay alive until it
        // returns.
        return TryParsers(-1, {}, std::span<const uint8_t>(inStream.data.data(), size), iconCx, iconCy,
                          static_cast<int32_t>(start), static_cast<int32_t>(length), SaveFormat,
                          iconBitDepth);
    } catch (const std::exception&) {
        DestroyDIB();
        return false;
    }
}

bool cPixImageEx::LoadPicture_FromOrignalFormat(int32_t iconCx, int32_t iconCy, int32_t iconBitDepth) {
    if (originalBytes_.empty())
        return false;
    // A copy is needed: this load saves the format again, and TryParsers would otherwise assign
    // originalBytes_ from a view into that same vector.
    ByteArray copy = ByteArray::OneD(originalBytes_.size());
    copy.data = originalBytes_;
    return LoadPicture_Stream(copy, iconCx, iconCy, 0, 0, true, iconBitDepth);
}

bool cPixImageEx::GetOrginalFormat(ByteArray& outStream) const {
    outStream = ByteArray::OneD(originalBytes_.size());
    outStream.data = originalBytes_;
    // With nothing kept, the output is erased as well, so whatever the caller passed in does not
    // remain.
    if (originalBytes_.empty())
        outStream.Erase();
    return !originalBytes_.empty();
}

bool cPixImageEx::LoadPicture_StdPicture(const std::shared_ptr<container::Picture>& Picture) {
    DestroyDIB();
    if (!Picture)
        return false;
    try {
        formats::FormatImage picture;
        // Icons and bitmaps are read through their handles, which gives access to their stored
        // pixels; other kinds can only be drawn. The converters' return values are not used, since
        // picture.HasDIB() tells whether there is something to copy.
        switch (Picture->Type()) {
        case container::vbPicTypeIcon: {
            IconHandleSource icon(Picture->IconHandle());
            formats::cICOparser converter;
            converter.ConvertstdPicTo32bpp(icon, picture);
            break;
        }
        case container::vbPicTypeBitmap: {
            BitmapHandleSource bitmap(Picture->BitmapHandle());
            formats::cBMPparser converter;
            converter.ConvertstdPicTo32bpp(nullptr, &bitmap, picture, 0);
            break;
        }
        case container::vbPicTypeNone:
            return false;
        default: {
            PictureSourceOver source(Picture);
            formats::cBMPparser converter;
            converter.ConvertstdPicTo32bpp(&source, nullptr, picture, 0);
            break;
        }
        }
        if (picture.HasDIB())
            FromFormatImage(picture, *this);
    } catch (const std::exception&) {
        DestroyDIB();
    }
    return static_cast<bool>(handle_);
}

bool cPixImageEx::LoadPicture_ByHandle(HBITMAP Handle) {
    DestroyDIB();
    if (!Handle)
        return false;
    try {
        formats::FormatImage picture;
        BitmapHandleSource bitmap(Handle);
        formats::cBMPparser converter;
        // The image is filled only after a successful conversion. The caller's bitmap is only read
        // and stays the caller's to delete.
        return converter.ConvertstdPicTo32bpp(nullptr, &bitmap, picture, 0) &&
               FromFormatImage(picture, *this);
    } catch (const std::exception&) {
        DestroyDIB();
        return false;
    }
}

bool cPixImageEx::LoadPicture_ByHandle(HICON Handle) {
    DestroyDIB();
    if (!Handle)
        return false;
    try {
        // The bitmaps the icon query makes are deleted with the source.
        IconHandleSource icon(Handle);
        bool isIcon = false;
        bool hasColor = false;
        // The query serves as a check that the handle is usable. Neither output is looked at, so
        // cursors and icons without a color bitmap go on to the converter too.
        if (!icon.GetIconInfo(isIcon, hasColor))
            return false;
        formats::FormatImage picture;
        formats::cICOparser converter;
        return converter.ConvertstdPicTo32bpp(icon, picture) && FromFormatImage(picture, *this);
    } catch (const std::exception&) {
        DestroyDIB();
        return false;
    }
}

bool cPixImageEx::LoadPicture_ByHandle(uint64_t Handle) {
    // A bare value: a live bitmap first, else an icon or cursor.
    if (GetObjectType(HBITMAP{Handle}) == OBJ_BITMAP)
        return LoadPicture_ByHandle(HBITMAP{Handle});
    // A value that is neither kind ends here as well: the icon query fails and the result is
    // false, with the image emptied.
    return LoadPicture_ByHandle(HICON{Handle});
}

bool cPixImageEx::LoadPicture_Resource(const ResId& ResIndex, const ResId& ResSection,
                                       std::u16string_view ResourceModule, int32_t iconCx, int32_t iconCy,
                                       int32_t streamStart, int32_t streamLength, int32_t iconBitDepth) {
    const std::u16string_view module = ResourceModule.empty() ? kOwnResourceModule : ResourceModule;
    auto nameOf = [](const ResId& id) {
        if (const auto* number = std::get_if<int32_t>(&id))
            return container::ResName(*number);
        return container::ResName(std::get<std::u16string>(id));
    };
    try {
        // A section given as text names raw data, which is loaded like a byte array. A number
        // selects a standard picture kind; the icon size, depth and stream range have no effect
        // then.
        if (const auto* type = std::get_if<std::u16string>(&ResSection)) {
            std::vector<uint8_t> raw =
                container::LoadResData(module, nameOf(ResIndex), container::ResName(*type));
            ByteArray array = ByteArray::OneD(raw.size());
            array.data = std::move(raw);
            // SaveFormat is false, so a resource's bytes are not kept as the original format.
            return LoadPicture_Stream(array, iconCx, iconCy, streamStart, streamLength, false,
                                      iconBitDepth) &&
                   handle_;
        } else {
            const int32_t kind = std::get<int32_t>(ResSection);
            // Checked before the cast to 16 bits, where a value such as 65537 would wrap to 1 and
            // pass for another kind.
            if (kind < container::vbResBitmap || kind > container::vbResCursor)
                return false;
            return LoadPicture_StdPicture(
                container::LoadResPicture(module, nameOf(ResIndex), static_cast<int16_t>(kind)));
        }
    } catch (const std::exception&) {
        // A missing resource or one of the wrong kind.
        return false;
    }
}

} // namespace pixmora
