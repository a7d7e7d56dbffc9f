// The image object's loading from bytes: every reader in its order (PNG, GIF,
// ICO/CUR, BMP with the picture loader, GDI+, TGA), with the GDI+ bridge off
// and on, for the library's own copy and for the copies the other libraries
// carry. A load must leave a proper image (premultiplied pixels), keep bytes
// that load again to the same size, and leave no GDI+ session or object alive.
#include <cstddef>
#include <cstdint>

#include "fuzz/PictureChecks.h"
#include "imaging/MessageBoxService.h"
#include "imaging/bridge/GdiPlusBridge.h"
#include "imaging/cPixImageEx.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace pixmora;
using fuzzsupport::Require;

namespace {

// One load with its checks; the kept original bytes must load again.
void Load(const ByteArray& bytes, eImageVariant library, bool gdiplus, int32_t iconSide, int32_t iconDepth) {
    cPixImageEx image(library);
    image.SetisGDIplusEnabled(gdiplus);
    if (!image.LoadPicture_Stream(bytes, iconSide, iconSide, 0, 0, true, iconDepth))
        return;
    fuzzsupport::CheckImageObject(image);
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    ByteArray kept;
    Require(image.GetOrginalFormat(kept), "a load that keeps its format has bytes");
    Require(image.LoadPicture_FromOrignalFormat(iconSide, iconSide, iconDepth),
            "the kept bytes of a load load again");
    fuzzsupport::CheckImageObject(image);
    Require(image.Width() == width && image.Height() == height, "the kept bytes load to the same size");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallGdiPlusBridge();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ByteArray bytes = ByteArray::OneD(size);
    bytes.data.assign(data, data + size);
    Load(bytes, eImageVariant::Pixmora, false, 32, 32);
    Load(bytes, eImageVariant::Pixmora, true, 32, 32);
    // The other copies differ in the spans they take, in TGA and in GDI+'s
    // rules; smaller icons of fewer colours on the way.
    Load(bytes, size % 2 == 0 ? eImageVariant::Tavorin : eImageVariant::Quensel, true, 16, 8);
    DefaultMessageBox().Forget();
    Require(gdiplus::LiveSessionCount() == 0, "no GDI+ session outlives a load");
    Require(gdiplus::LiveObjectCount() == 0, "no GDI+ object outlives a load");
    return 0;
}
