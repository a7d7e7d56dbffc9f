// The picture loader's BMP reader on arbitrary bytes.
// fuzz-sources: platform/container/BmpDecoder.cpp platform/container/PictureFormat.cpp
// platform/gdi/Bitmap.cpp platform/gdi/Color.cpp platform/base/ErrorInfo.cpp platform/base/Text.cpp
#include <cstddef>
#include <cstdint>

#include "platform/base/ErrorInfo.h"
#include "platform/container/PictureDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Smaller limits than the loader's keep each run fast; the checks are the same.
    container::LoaderLimits limits;
    limits.maxPixels = uint64_t{1} << 22;
    try {
        container::DecodeBmp({data, size}, limits);
    } catch (const base::ErrorInfo&) {
    }
    return 0;
}
