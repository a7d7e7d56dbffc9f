#include "imaging/modParsersPicture.h"

#include <cstdint>
#include <exception>
#include <span>

namespace modParsers {

container::StdPicture BytesToPicture(const std::vector<uint8_t>& bytes, int32_t start, int32_t length) {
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

} // namespace modParsers
