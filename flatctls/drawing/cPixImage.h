// cPixImage: the suite's public image class, the image library's object in
// the suite's own (older, smaller) form. Hosts create it as
// "Quensel.cPixImage"; the option button and the on/off switch load their
// pictures through it. A resource load that names no module reads the suite's
// own resources.
#pragma once

#include <string>
#include <string_view>

#include "imaging/cPixImageEx.h"
#include "platform/container/Object.h"

namespace quensel {

class cPixImage : public container::Object, public pixmora::cPixImageEx {
public:
    cPixImage() : cPixImageEx(pixmora::eImageVariant::Quensel) {}

    std::u16string TypeName() const override { return u"cPixImage"; }

    // As the image object's, with the suite's resources for an empty module.
    bool LoadPicture_Resource(const ResId& ResIndex, const ResId& ResSection,
                              std::u16string_view ResourceModule = {}, int32_t iconCx = 32, int32_t iconCy = 32,
                              int32_t streamStart = 0, int32_t streamLength = 0, int32_t iconBitDepth = 32) {
        return cPixImageEx::LoadPicture_Resource(ResIndex, ResSection,
                                                 ResourceModule.empty() ? kModule : ResourceModule, iconCx, iconCy,
                                                 streamStart, streamLength, iconBitDepth);
    }

    // The name the suite's resources are registered under.
    static constexpr std::u16string_view kModule = u"Quensel";
};

} // namespace quensel
