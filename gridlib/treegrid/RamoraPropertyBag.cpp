// The control's property bag: the keys in the order they are written, each
// with its default (RamoraProperties.inc), the images and the font.
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

namespace {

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

tavorin::Listimages& Ramora::ControlListimages() {
    if (!listimages_)
        listimages_ = std::make_shared<tavorin::Listimages>();
    return *listimages_;
}

void Ramora::SetListimagesCount(int32_t value) {
    props_.ListimagesCount = value;
    PropertyChanged(u"ListimagesCount");
}

void Ramora::ReadBag(const container::PropertyBag& bag) {
    // The list is made only when there are images to put in it.
    auto images = listimages_ ? listimages_ : std::make_shared<tavorin::Listimages>();
    SetListimagesCount(ReadListimages(bag, *images));
    if (images->Count() > 0)
        listimages_ = images;
        // Plain values are stored, the others go through their setters; each key is read on its own.
#define PROP(type, name, def, newControl, kind)                                                              \
    Set##name(bag.ReadProperty(u## #name, static_cast<type>(def)));
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
}

void Ramora::WriteBag(container::PropertyBag& bag) {
    WriteListimages(bag, listimages_ ? *listimages_ : tavorin::Listimages(), props_.ListimagesCount);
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
