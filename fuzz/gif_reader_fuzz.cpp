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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
        !fuzzsupport::PictureSizesWithin({data, size}))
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
