// libFuzzer target: the TGA reader on arbitrary bytes, and the writer (with
// run-length coding and colour reduction) on whatever it loaded.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/formats/cTGAparser.h"

using namespace pixmora::formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    cTGAparser parser;
    FormatImage image;
    if (parser.LoadStream(bytes, image, 0, static_cast<int32_t>(size)) && image.HasDIB()) {
        std::vector<uint8_t> out;
        const bool flag = (size & 1) != 0;
        if (parser.SaveTGA(u"", out, image, flag, true, !flag)) {
            FormatImage back;
            cTGAparser again;
            again.LoadStream(out, back, 0, static_cast<int32_t>(out.size()));
        }
    }
    return 0;
}
