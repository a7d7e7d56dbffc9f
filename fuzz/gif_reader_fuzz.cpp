// libFuzzer target: the GIF reader on arbitrary bytes. The picture loader is
// replaced by one that checks the rebuilt one-frame GIF and answers with a
// bitmap made from its bytes, so that the reader's index and drawing paths
// see arbitrary values; the writer then saves what was loaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/formats/cGIFparser.h"

using namespace pixmora::formats;

namespace {
class SyntheticLoader : public IGifPictureLoader {
public:
    bool LoadPicture(std::span<const uint8_t> gif, GifFramePicture& picture) override {
        if (gif.size() < 14 || gif.back() != 0x3B)
            __builtin_trap();
        picture.Width = std::clamp<int32_t>(Le16(gif, 6) % 67, 1, 66);
        picture.Height = std::clamp<int32_t>(Le16(gif, 8) % 67, 1, 66);
        static constexpr int32_t kDepths[5] = {1, 2, 4, 8, 24};
        picture.BitsPerPixel = kDepths[gif[gif.size() / 2] % 5];
        const auto rowBytes = static_cast<std::size_t>(AlignedScanWidth(picture.BitsPerPixel, picture.Width));
        // Sometimes one byte short, as a broken loader might answer.
        const std::size_t bits = rowBytes * static_cast<std::size_t>(picture.Height) - (gif[12] == 7 ? 1 : 0);
        picture.Bits.resize(bits);
        for (std::size_t i = 0; i < bits; ++i)
            picture.Bits[i] = gif[i % gif.size()];
        picture.Rendered.resize(static_cast<std::size_t>(picture.Width) *
                                static_cast<std::size_t>(picture.Height) * 4);
        for (std::size_t i = 0; i < picture.Rendered.size(); ++i)
            picture.Rendered[i] = gif[(i * 7) % gif.size()];
        return gif[11] != 0xEE;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::span<const uint8_t> bytes(data, size);
    SyntheticLoader loader;
    cGIFparser parser;
    FormatImage image;
    if (parser.LoadStream(bytes, image, 0, static_cast<int32_t>(size), loader) && image.HasDIB()) {
        std::vector<uint8_t> out;
        cGIFparser writer;
        writer.SaveAsGIF(image, u"", out, (size & 1) != 0, static_cast<uint8_t>(size));
    }
    return 0;
}
