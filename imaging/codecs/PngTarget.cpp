/*
 * Ties the picture's alpha class and PNG mark to its pixel memory, so all three reset together.
 */
#include "imaging/codecs/PngTarget.h"

namespace pixmora::codecs {

bool PngPixelBuffer::InitializeDIB(int32_t Width, int32_t Height) {
    DestroyDIB();
    return pixels_.Allocate(Width, Height);
}

void PngPixelBuffer::DestroyDIB() {
    pixels_.Release();
    alpha_ = AlphaTypeEnum::AlphaNone;
    isPng_ = false;
}

} // namespace pixmora::codecs
