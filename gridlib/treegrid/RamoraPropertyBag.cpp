// The control's property bag: the keys in the order they are written, each
// with its default (RamoraProperties.inc), the images and the font.
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

std::u16string ImageKey(int32_t i) {
    return u"ListimagePicture" + base::CStr(int64_t{i});
}

// A font with the library's default UI font name at 9 points.
container::StdFontPtr DefaultFont() {
    auto font = std::make_shared<container::StdFont>();
    font->SetName(mdlDeclare::GetUIFontName());
    font->SetSize(9);
    return font;
}

} // namespace

container::StdFontPtr Ramora::UIFont(const container::StdFontPtr& stored) {
    container::StdFontPtr font = stored ? stored->Clone() : DefaultFont();
    font->SetName(mdlDeclare::GetUIFontName());
    font->SetSize(9);
    return font;
}

void Ramora::SetListimagesCount(int32_t value) {
    props_.ListimagesCount = value;
    PropertyChanged(u"ListimagesCount");
}

void Ramora::ReadBag(const container::PropertyBag& bag) {
    SetListimagesCount(bag.ReadProperty(u"ListimagesCount", int32_t{0}));
    listimageBytes_.clear();
    for (int32_t i = 1; i <= props_.ListimagesCount; ++i)
        listimageBytes_.push_back(bag.ReadProperty(ImageKey(i), container::ByteArray()));
        // Plain values are stored, the others go through their setters; each key is read on its own.
#define PROP(type, name, def, newControl, kind)                                                              \
    Set##name(bag.ReadProperty(u## #name, static_cast<type>(def)));
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
}

void Ramora::WriteBag(container::PropertyBag& bag) {
    bag.WriteProperty(u"ListimagesCount", props_.ListimagesCount, int32_t{0});
    for (int32_t i = 1; i <= props_.ListimagesCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        bag.WriteProperty(
            ImageKey(i),
            container::Variant(k < listimageBytes_.size() ? listimageBytes_[k] : container::ByteArray()));
    }
    if (container::StdFontPtr font = Font())
        bag.WriteProperty(u"Font", font, DefaultFont());
#define PROP(type, name, def, newControl, kind)                                                              \
    bag.WriteProperty(u## #name, static_cast<type>(name()), static_cast<type>(def));
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
}

void Ramora::InitNewControl() {
    // Colours and flags are stored as they are; BackColor and MaximizedToParent go through their setters.
#define RAMORA_NEW_PLAIN(name, value) props_.name = value;
#define RAMORA_NEW_OWN(name, value) props_.name = value;
#define RAMORA_NEW_LINK(name, value) props_.name = value;
#define RAMORA_NEW_SURFACE(name, value)
#define PROP(type, name, def, newControl, kind) RAMORA_NEW_##kind(name, static_cast<type>(newControl))
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
#undef RAMORA_NEW_SURFACE
#undef RAMORA_NEW_LINK
#undef RAMORA_NEW_OWN
#undef RAMORA_NEW_PLAIN
    container::UserControl::SetEnabled(true);
    SetBackColor(0xFFFFFF);
    SetMaximizedToParent(false);
    SetFont(DefaultFont());
}

} // namespace tavorin
