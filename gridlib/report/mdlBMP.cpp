/*
 * Hands both conversions to library functions. The one check made here refuses a null picture
 * before it is dereferenced, and the caller's bytes then stay untouched.
 */
#include "gridlib/report/mdlBMP.h"

#include "imaging/modParsersPicture.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin::mdlBMP {

container::StdPicture BytesToPicture(const std::vector<uint8_t>& bytes) {
    return modParsers::BytesToPictureWhole(bytes);
}

void PictureToBytes(const container::StdPicture& picture, std::vector<uint8_t>& bytes) {
    if (!picture)
        throw base::ErrorInfo(base::Err::ObjectRequired, u"Object required", u"mdlBMP.PictureToBytes");
    bytes = container::SavePictureToBytes(*picture);
}

} // namespace tavorin::mdlBMP
