// The control container's picture loader on arbitrary bytes: from bytes (with
// smaller limits than the loader's, which keeps each run fast; the checks are
// the same) and, for what loads, from a stream as the platform's call reads it.
// A picture that loads is saved in its persisted form, which must load back as
// the same picture; what does not load is refused with 481 and its reason;
// no handle outlives the input. Each input runs as given and with the chunk
// CRCs of the PNGs in it (icon entries) made right (Checksums.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/Checksums.h"
#include "fuzz/GdiBalance.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Checked.h"
#include "platform/container/Picture.h"

using container::StdPicture;
using fuzzsupport::Require;

namespace {

// The largest picture the target lets the loader make: the readers' own
// limits (2^26 pixels) are covered by the tests, and runs stay fast below this.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;

void CheckPicture(const StdPicture& picture) {
    Require(picture != nullptr, "a load gives a picture");
    Require(picture->Type() == container::vbPicTypeBitmap || picture->Type() == container::vbPicTypeIcon,
            "a loaded picture is a bitmap or an icon");
    Require(picture->Handle() != 0 && picture->PixelWidth() > 0 && picture->PixelHeight() > 0,
            "a loaded picture has a handle and a size");
}

void SameSize(const StdPicture& a, const StdPicture& b, const char* rule) {
    Require(a->Type() == b->Type() && a->PixelWidth() == b->PixelWidth() &&
                a->PixelHeight() == b->PixelHeight(),
            rule);
}

StdPicture LoadOrNull(std::span<const uint8_t> bytes, int32_t cx, int32_t cy,
                      const container::LoaderLimits& limits) {
    try {
        return container::LoadPictureFromBytes(bytes, cx, cy, limits);
    } catch (const base::ErrorInfo& refused) {
        const auto* invalid = dynamic_cast<const container::InvalidPicture*>(&refused);
        Require(invalid && refused.Number() == container::ErrInvalidPicture &&
                    invalid->Reason() != base::Refusal::None,
                "bytes that do not load are refused with 481 and its reason");
        return nullptr;
    }
}

void Exercise(std::span<const uint8_t> bytes) {
    container::LoaderLimits limits;
    limits.maxPixels = kMaxFuzzPixels;
    const StdPicture picture = LoadOrNull(bytes, 0, 0, limits);
    const container::PictureFormat format = container::DetectPictureFormat(bytes);
    if (format == container::PictureFormat::Icon || format == container::PictureFormat::Cursor) {
        if (const StdPicture small = LoadOrNull(bytes, 16, 24, limits))
            CheckPicture(small);
    }
    if (!picture)
        return;
    CheckPicture(picture);

    // From a stream positioned after a few leading bytes that are not read.
    std::vector<uint8_t> framed(3 + bytes.size(), 0xA5);
    std::copy(bytes.begin(), bytes.end(), framed.begin() + 3);
    IStream stream(framed);
    Require(stream.Seek(3, STREAM_SEEK_SET, nullptr) == S_OK, "the stream moves to the picture");
    StdPicture fromStream;
    Require(OleLoadPicture(&stream, static_cast<LONG>(bytes.size()), FALSE, &fromStream) == S_OK,
            "what loads from bytes loads from a stream");
    CheckPicture(fromStream);
    SameSize(picture, fromStream, "a stream gives the picture its bytes give");

    const std::vector<uint8_t> saved = container::SavePictureToBytes(*picture);
    const StdPicture back = LoadOrNull(saved, picture->PixelWidth(), picture->PixelHeight(), {});
    Require(back != nullptr, "a saved picture loads back");
    CheckPicture(back);
    SameSize(picture, back, "a saved picture loads back at its size");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzzsupport::GdiBalance balance;
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    balance.Check();
    return 0;
}
