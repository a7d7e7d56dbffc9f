// A packed DIB on the clipboard (CF_DIB), arbitrary bytes, loaded by the image
// object: what loads is a proper image, the clipboard is closed again and keeps
// its data, and no drawing handle is left behind.
#include <cstddef>
#include <cstdint>

#include "fuzz/ClipboardInput.h"
#include "fuzz/GdiBalance.h"
#include "imaging/cPixImageEx.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzzsupport::InputDesktop desktop;
    fuzzsupport::PutOnClipboard(CF_DIB, {data, size});
    const fuzzsupport::GdiBalance balance;
    {
        pixmora::cPixImageEx image;
        image.SetisGDIplusEnabled(false);
        if (image.LoadPicture_ClipBoard()) {
            Require(image.Width() > 0 && image.Height() > 0 && image.BitsPointer() != nullptr,
                    "a loaded image has pixels");
            Require(fuzzsupport::PremultipliedPixels(image.BitsPointer(),
                                                     static_cast<std::size_t>(image.Width()) *
                                                         static_cast<std::size_t>(image.Height())),
                    "a loaded image's colours are premultiplied");
        }
    }
    balance.Check();
    Require(fuzzsupport::ClipboardClosed(), "the load closes the clipboard");
    Require(size == 0 || IsClipboardFormatAvailable(CF_DIB), "the clipboard keeps its DIB");
    return 0;
}
