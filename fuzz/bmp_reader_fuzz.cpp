// libFuzzer target: the BMP reader on arbitrary bytes, and the writer on
// whatever it loaded.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/formats/cBMPparser.h"

using namespace pixmora::formats;

namespace {
// The system's picture loader refuses everything the reader does not take
// itself.
class NoPictureLoader : public IPictureLoader {
public:
    std::unique_ptr<IPictureSource> BytesToPicture(std::span<const uint8_t>) override { return nullptr; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    NoPictureLoader loader;
    cBMPparser parser;
    FormatImage image;
    if (parser.LoadStream(bytes, image, 0, static_cast<int32_t>(size), loader) && image.HasDIB()) {
        std::vector<uint8_t> out;
        parser.SaveAsBMP(image, u"", out, (size & 1) != 0, 0xFFFFFF);
    }
    return 0;
}
