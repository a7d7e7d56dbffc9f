// The plain BMP stream of the earlier copy of the image object (Quensel's
// SaveToStream): the pixel memory as 32-bit rows when the image has
// transparency, otherwise 24-bit rows, with no fill colour applied.
#include <cstring>

#include "imaging/cPixImageEx.h"

namespace pixmora {

namespace {

void Put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    Put16(at, v);
    Put16(at + 2, v >> 16);
}

} // namespace

bool cPixImageEx::SaveToStream(ByteArray& outStream) const {
    outStream.Erase();
    if (!handle_)
        return false;
    std::vector<uint8_t> rows;
    uint32_t bits;
    if (HasTransparency()) {
        bits = 32;
        rows.assign(bits_, bits_ + static_cast<std::size_t>(scanWidth()) * static_cast<std::size_t>(height_));
    } else {
        bits = 24;
        ByteArray block;
        DIBLayout layout;
        layout.as32bpp = false;
        if (!GetDIBbits(block, layout))
            return false;
        rows = std::move(block.data);
    }
    const uint64_t total = 54 + static_cast<uint64_t>(rows.size());
    if (total > static_cast<uint64_t>(INT32_MAX))
        return false;
    ByteArray out = ByteArray::OneD(static_cast<std::size_t>(total));
    uint8_t* h = out.data.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<uint32_t>(total));
    Put32(h + 10, 54);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<uint32_t>(width_));
    Put32(h + 22, static_cast<uint32_t>(height_));
    Put16(h + 26, 1);
    Put16(h + 28, bits);
    Put32(h + 34, static_cast<uint32_t>(rows.size()));
    std::memcpy(h + 54, rows.data(), rows.size());
    outStream = std::move(out);
    return true;
}

} // namespace pixmora
