/*
 * Routes PNG bytes to an installable decoder and all other bytes to the built-in loader; the file
 * variant reads the whole file first and then takes the same path.
 */
#include "platform/container/PictureLoading.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/container/PictureDecoders.h"

namespace container {

namespace {
// A function-local static is built on first use, so a decoder can be installed even during another
// file's static initialisation.
PictureDecoder& PngDecoder() {
    static PictureDecoder decoder;
    return decoder;
}
} // namespace

void SetPngPictureDecoder(PictureDecoder decoder) {
    PngDecoder() = std::move(decoder);
}

bool HasPngPictureDecoder() {
    return static_cast<bool>(PngDecoder());
}

StdPicture LoadAnyPicture(std::span<const uint8_t> bytes, int32_t cx, int32_t cy) {
    // PNG bytes without a decoder fall through to the built-in loader, which refuses them.
    if (DetectPictureFormat(bytes) == PictureFormat::Png && PngDecoder()) {
        StdPicture p = PngDecoder()(bytes);
        // A null result from the decoder becomes the loader's usual error.
        if (!p) {
            throw base::ErrorInfo(481, u"Invalid picture", u"container");
        }
        return p;
    }
    return LoadPictureFromBytes(bytes, cx, cy);
}

StdPicture LoadAnyPictureFile(std::u16string_view fileName, int32_t cx, int32_t cy) {
    if (fileName.empty()) {
        return std::make_shared<Picture>();
    }
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(base::ToPath(fileName));
    if (!bytes) {
        throw base::ErrorInfo(base::Err::FileNotFound, u"File not found", u"container");
    }
    return LoadAnyPicture(*bytes, cx, cy);
}

} // namespace container
