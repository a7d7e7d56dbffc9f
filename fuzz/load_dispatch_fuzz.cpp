// The image object's loading from bytes: every reader in its order (PNG, GIF,
// ICO/CUR, BMP with the picture loader, GDI+, TGA), with the GDI+ bridge off
// and on, for the library's own copy and for the copies the other libraries
// carry. A load must leave a proper image (premultiplied pixels), keep bytes
// that load again to the same size, read only its span of a larger array, and
// leave no GDI+ session or object and no drawing handle alive. Each input runs
// as given and with its PNG chunk CRCs made right (Checksums.h); pictures its
// data could make larger than 2^18 pixels are left out, to keep runs fast.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GdiBalance.h"
#include "fuzz/PictureChecks.h"
#include "imaging/bridge/GdiPlusBridge.h"
#include "imaging/cPixImageEx.h"
#include "platform/controls/UiService.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace pixmora;
using fuzzsupport::Require;

namespace {

// Nobody sits at the boxes a load shows (the PNG reader's errors): each
// answers its default button at once.
class Unattended final : public controls::UiService {
public:
    int MessageBox(const controls::MessageBoxRequest& request) override {
        return controls::MessageBoxDefault(request.type);
    }
    void Beep(UINT) override {}
    std::optional<controls::MenuChoice> PopupMenu(const controls::PopupMenuRequest&) override {
        return std::nullopt;
    }
    controls::FileDialogResult FileDialog(const controls::FileDialogRequest&) override { return {}; }
};

// One load with its checks; the kept original bytes must load again. The
// picture's size, 0 × 0 when nothing loaded.
std::pair<int32_t, int32_t> Load(const ByteArray& bytes, eImageVariant library, bool gdiplus,
                                 int32_t iconSide, int32_t iconDepth, int32_t start = 0, int32_t length = 0) {
    cPixImageEx image(library);
    image.SetisGDIplusEnabled(gdiplus);
    if (!image.LoadPicture_Stream(bytes, iconSide, iconSide, start, length, true, iconDepth))
        return {0, 0};
    fuzzsupport::CheckImageObject(image);
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    ByteArray kept;
    Require(image.GetOrginalFormat(kept), "a load that keeps its format has bytes");
    Require(image.LoadPicture_FromOrignalFormat(iconSide, iconSide, iconDepth),
            "the kept bytes of a load load again");
    fuzzsupport::CheckImageObject(image);
    Require(image.Width() == width && image.Height() == height, "the kept bytes load to the same size");
    return {width, height};
}

// The bytes inside a larger array, with other bytes before and after them.
ByteArray Framed(std::span<const uint8_t> bytes, std::size_t before, std::size_t after) {
    ByteArray framed = ByteArray::OneD(before + bytes.size() + after);
    std::fill(framed.data.begin(), framed.data.end(), uint8_t{0xFF});
    std::copy(bytes.begin(), bytes.end(), framed.data.begin() + static_cast<std::ptrdiff_t>(before));
    return framed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallGdiPlusBridge();
    controls::SetUiService(std::make_shared<Unattended>());
    return 0;
}

namespace {

void Exercise(std::span<const uint8_t> input) {
    const uint8_t* data = input.data();
    const std::size_t size = input.size();
    ByteArray bytes = ByteArray::OneD(size);
    bytes.data.assign(data, data + size);
    const auto alone = Load(bytes, eImageVariant::Pixmora, false, 32, 32);
    // A span of a larger array reads only the span.
    const auto inFrame = Load(Framed({data, size}, 7, 64), eImageVariant::Pixmora, false, 32, 32, 7,
                              static_cast<int32_t>(size));
    Require(inFrame == alone, "a span of an array loads as the same bytes alone");
    Load(bytes, eImageVariant::Pixmora, true, 32, 32);
    // The other copies differ in the spans they take, in TGA and in GDI+'s
    // rules; smaller icons of fewer colours on the way.
    Load(bytes, size % 2 == 0 ? eImageVariant::Tavorin : eImageVariant::Quensel, true, 16, 8);
    Require(gdiplus::LiveSessionCount() == 0, "no GDI+ session outlives a load");
    Require(gdiplus::LiveObjectCount() == 0, "no GDI+ object outlives a load");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (!fuzzsupport::PictureSizesWithin({data, size}))
        return 0;
    const fuzzsupport::GdiBalance balance;
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    balance.Check();
    return 0;
}
