// A packed DIB on the clipboard (CF_DIB), arbitrary bytes, loaded by the image
// object: what loads is a proper image, the clipboard is closed again and keeps
// its data, and no drawing handle is left behind.
#include <cstddef>
#include <cstdint>

#include "fuzz/ClipboardInput.h"
#include "fuzz/GdiBalance.h"
#include "fuzz/PictureChecks.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzzsupport::InputDesktop desktop;
    fuzzsupport::PutOnClipboard(CF_DIB, {data, size});
    const fuzzsupport::GdiBalance balance;
    {
        pixmora::cPixImageEx image;
        image.SetisGDIplusEnabled(false);
        if (image.LoadPicture_ClipBoard())
            fuzzsupport::CheckImageObject(image);
    }
    balance.Check();
    Require(fuzzsupport::ClipboardClosed(), "the load closes the clipboard");
    Require(size == 0 || IsClipboardFormatAvailable(CF_DIB), "the clipboard keeps its DIB");
    return 0;
}
