// The image library's ICO and CUR reader on arbitrary bytes, with its own PNG
// reader for PNG entries: the directory alone, then the entry chosen for a few
// requested sizes and depths. Each input runs as given and with the chunk
// CRCs of its PNG entries made right (Checksums.h).
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/Checksums.h"
#include "fuzz/PictureChecks.h"
#include "imaging/FormatAdapters.h"
#include "imaging/formats/cICOparser.h"

using namespace pixmora;
using namespace pixmora::formats;

namespace {

void Exercise(std::span<const uint8_t> bytes) {
    const std::size_t size = bytes.size();
    IconPngReader png;
    {
        cICOparser parser(&png);
        int32_t length = 0;
        if (parser.LoadStream(bytes, 0, 0, nullptr, 0, length, 32, 0)) {
            fuzzsupport::Require(length >= 0 && static_cast<std::size_t>(length) <= size,
                                 "the icon file's length lies inside the bytes");
            for (int32_t i = 1; i <= parser.IconCount(); ++i) {
                (void)parser.Width(i);
                (void)parser.Height(i);
                (void)parser.bitDepth(i);
                (void)parser.IsIconPNG(i);
                (void)parser.ColorCount(i);
                (void)parser.ColorByteOffset(i);
            }
        }
    }
    struct Request {
        int32_t side;
        int32_t depth;
    };
    for (const Request r : {Request{16, 8}, Request{48, 32}, Request{256, 4}}) {
        cICOparser parser(&png);
        FormatImage image;
        int32_t length = static_cast<int32_t>(size);
        if (parser.LoadStream(bytes, r.side, r.side, &image, 0, length, r.depth, 0) && image.HasDIB())
            fuzzsupport::CheckFormatImage(image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    return 0;
}
