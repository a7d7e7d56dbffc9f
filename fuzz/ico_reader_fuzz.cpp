// libFuzzer target: the ICO and CUR reader on arbitrary bytes, the directory
// alone and with the entries chosen for a few requested sizes.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "imaging/formats/cICOparser.h"

using namespace pixmora::formats;

namespace {
// A PNG reader that checks the range it is given and reads nothing.
class RangeCheckingPngReader : public IIconPngReader {
public:
    bool LoadStream(std::span<const uint8_t> bytes, FormatImage&, int32_t start, int32_t length,
                    int32_t) override {
        if (start < 0 || length < 0 ||
            !Fits(bytes, static_cast<uint64_t>(start), static_cast<uint64_t>(length)))
            __builtin_trap();
        return false;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    RangeCheckingPngReader png;
    {
        cICOparser parser(&png);
        int32_t length = 0;
        if (parser.LoadStream(bytes, 0, 0, nullptr, 0, length, 32, 0)) {
            for (int32_t i = 1; i <= parser.IconCount(); ++i) {
                (void)parser.ColorCount(i);
                (void)parser.ColorByteOffset(i);
            }
        }
    }
    for (int32_t side : {16, 48}) {
        cICOparser parser(&png);
        FormatImage image;
        int32_t length = static_cast<int32_t>(size);
        parser.LoadStream(bytes, side, side, &image, 0, length, side == 16 ? 8 : 32, 0);
    }
    return 0;
}
