/*
 * Makes picture objects from three sources: a span of bytes, an existing bitmap or icon handle,
 * and PNG data. Failures come back as an empty picture, and loader exceptions derived from
 * std::exception are caught in BytesToPicture. PNG data passes through a cPixImageEx into a
 * separate bitmap, which PictureFromHandle then wraps. That PNG route is registered with the
 * container during static initialisation.
 */
#include "imaging/modParsersPicture.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <span>

#include "imaging/cPixImageEx.h"
#include "platform/container/PictureLoading.h"
#include "platform/gdi/DeviceContext.h"

namespace modParsers {

container::StdPicture BytesToPicture(const std::vector<uint8_t>& bytes, int32_t start, int32_t length) {
    // Negative values are refused before the casts, which would turn them into huge numbers. The
    // sum is formed in 64 bits, so it cannot overflow.
    if (start < 0 || length <= 0 ||
        static_cast<uint64_t>(start) + static_cast<uint64_t>(length) > bytes.size()) {
        return nullptr;
    }
    try {
        return container::LoadPictureFromBytes(std::span<const uint8_t>(bytes).subspan(
            static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

container::StdPicture BytesToPictureWhole(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    return BytesToPicture(bytes, 0, static_cast<int32_t>(bytes.size()));
}

// TRUE in the call below hands the handle over to the picture. For another kind the function
// returns before that, and the handle stays with the caller.
container::StdPicture PictureFromHandle(uint64_t handle, int32_t kind) {
    PICTDESC desc;
    desc.picType = static_cast<UINT>(kind);
    if (kind == PICTYPE_BITMAP)
        desc.hbitmap = HBITMAP(handle);
    else if (kind == PICTYPE_ICON)
        desc.hicon = HICON(handle);
    else
        return nullptr;
    container::StdPicture picture;
    if (OleCreatePictureIndirect(&desc, TRUE, &picture) != S_OK)
        return nullptr;
    return picture;
}

container::StdPicture PngBytesToPicture(std::span<const uint8_t> bytes) {
    pixmora::cPixImageEx image;
    pixmora::ByteArray stream{std::vector<uint8_t>(bytes.begin(), bytes.end()),
                              {static_cast<int32_t>(bytes.size())}};
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) || !image.LoadPicture_Stream(stream) ||
        image.Width() <= 0 || image.Height() <= 0) {
        return nullptr;
    }
    // The picture owns a copy of the pixels: the image object ends here.
    std::unique_ptr<gdi::Bitmap> copy = gdi::Bitmap::Create(image.Width(), image.Height(), 32);
    if (!copy) {
        return nullptr;
    }
    // One block copy is enough because 32-bit rows have no padding, so equal width and height mean
    // equal layout.
    std::memcpy(copy->Bits(), image.BitsPointer(), copy->ByteSize());
    HBITMAP handle = gdi::CreateBitmapHandle(std::move(copy));
    return handle ? PictureFromHandle(handle.value, PICTYPE_BITMAP) : nullptr;
}

namespace {
// Linking the image library gives the control host's pictures its PNG reader.
const bool pngDecoderInstalled = [] {
    container::SetPngPictureDecoder(PngBytesToPicture);
    return true;
}();
} // namespace

} // namespace modParsers
