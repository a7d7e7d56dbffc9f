// The image library's TGA reader on arbitrary bytes; the writer (with
// run-length coding and colour reduction, or without) then saves what was
// loaded, and the reader must read that back.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fuzz/PictureChecks.h"
#include "imaging/formats/cTGAparser.h"

using namespace pixmora::formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    cTGAparser parser;
    FormatImage image;
    if (!parser.LoadStream(bytes, image, 0, static_cast<int32_t>(size)) || !image.HasDIB())
        return 0;
    fuzzsupport::CheckFormatImage(image);
    std::vector<uint8_t> out;
    const bool flag = (size & 1) != 0;
    fuzzsupport::Require(cTGAparser().SaveTGA(u"", out, image, flag, true, !flag),
                         "a loaded picture can be written");
    FormatImage back;
    fuzzsupport::Require(cTGAparser().LoadStream(out, back, 0, static_cast<int32_t>(out.size())),
                         "a written TGA reads back");
    fuzzsupport::CheckReadBack(image, back);
    return 0;
}
