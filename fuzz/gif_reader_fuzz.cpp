// The image library's GIF reader on arbitrary bytes, with the control
// container's GIF decoder behind it as the system's picture loader; the
// writer then saves what was loaded, and the reader must read that back.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fuzz/PictureChecks.h"
#include "imaging/FormatAdapters.h"
#include "imaging/formats/cGIFparser.h"

using namespace pixmora;
using namespace pixmora::formats;

namespace {

// False when a GIF's logical screen or an image descriptor (a 0x2C byte
// anywhere after the header, followed by left, top, width and height) spans
// more than `maxPixels` pixels. A few bytes of LZW data can make a large
// picture, which the loader allows; the target keeps to smaller ones.
bool GifSizesWithin(std::span<const uint8_t> bytes, uint64_t maxPixels) {
    auto le16 = [&](std::size_t at) { return uint64_t{bytes[at]} | (uint64_t{bytes[at + 1]} << 8); };
    if (bytes.size() >= 10 && le16(6) * le16(8) > maxPixels)
        return false;
    for (std::size_t i = 13; i + 9 <= bytes.size(); ++i)
        if (bytes[i] == 0x2C && (le16(i + 1) + le16(i + 5)) * (le16(i + 3) + le16(i + 7)) > maxPixels)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
        !GifSizesWithin({data, size}, uint64_t{1} << 18))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    ContainerGifLoader loader;
    cGIFparser parser;
    FormatImage image;
    if (!parser.LoadStream(bytes, image, 0, static_cast<int32_t>(size), loader) || !image.HasDIB())
        return 0;
    fuzzsupport::CheckFormatImage(image);
    std::vector<uint8_t> out;
    fuzzsupport::Require(cGIFparser().SaveAsGIF(image, u"", out, (size & 1) != 0, static_cast<uint8_t>(size)),
                         "a loaded picture can be written");
    FormatImage back;
    fuzzsupport::Require(cGIFparser().LoadStream(out, back, 0, static_cast<int32_t>(out.size()), loader),
                         "a written GIF reads back");
    fuzzsupport::CheckReadBack(image, back);
    return 0;
}
