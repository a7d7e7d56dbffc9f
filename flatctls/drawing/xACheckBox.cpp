/*
 * Keeps the box's value and gives CheckControlBase the parts that depend on it: the cell offset,
 * the glyph copy, the toggling and the bag entry. Clicks and space both end in Toggle, which
 * stores the value, redraws and only then raises Click, so a handler reads the new value. SetValue
 * reports a property change instead and raises no Click.
 */
#include "flatctls/drawing/xACheckBox.h"

#include "flatctls/drawing/cPixImage.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/Resources.h"

namespace quensel {

xACheckBox::xACheckBox() = default;

void xACheckBox::UserControl_Initialize() {
    CheckControlBase::UserControl_Initialize();
    try {
        container::StdPicture picture =
            container::LoadResPicture(cPixImage::kModule, u"CHECKBOX", container::vbResBitmap);
        if (picture) {
            glyphs_.CreateFromPicture(*picture);
        }
    } catch (const std::exception&) {
        // Without its picture the box draws its caption alone.
        base::TraceIgnoredFailure();
    }
}

void xACheckBox::SetValue(eCheckBoxValue value) {
    value_ = value;
    Redraw(State::Normal, true);
    PropertyChanged(u"Value");
}

int32_t xACheckBox::ValueOffset() const {
    switch (value_) {
    case eCheckBoxValue::Unchecked:
        return 0;
    case eCheckBoxValue::Checked:
        return 52;
    // Also takes stored numbers outside the enum, such as 7. The offsets are 52 apart, four cells
    // of the 13 pixels DrawGlyph copies.
    default:
        return 104;
    }
}

void xACheckBox::DrawGlyph(HDC dc, int32_t cellY, int32_t x, int32_t y) {
    glyphs_.Draw(dc, 0, cellY, 13, 13, x, y);
}

void xACheckBox::Toggle(bool forced) {
    value_ = value_ != eCheckBoxValue::Checked ? eCheckBoxValue::Checked : eCheckBoxValue::Unchecked;
    Redraw(State::Normal, forced);
    RepaintNow();
    Click();
}

void xACheckBox::UserClick() {
    Toggle(true);
}

void xACheckBox::SpaceClick() {
    Toggle(false);
}

void xACheckBox::ReadValue(container::PropertyBag& PropBag) {
    // Stored straight into the field, so loading neither redraws nor reports a property change.
    value_ = static_cast<eCheckBoxValue>(PropBag.ReadProperty(u"Value", int32_t{0}));
}

void xACheckBox::WriteValue(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Value", container::Variant(static_cast<int32_t>(value_)));
}

const container::DispatchTable* xACheckBox::Members() const {
    // Built on the first call and shared by all instances. The common members are numbered from 1
    // and Value follows at 16, so a member added to the common ones must not run into that number.
    static const container::DispatchTable table = [] {
        container::DispatchTable t;
        AddCommonMembers(t, 1);
        t.Property(
            u"Value", 16,
            [](container::Object& o) { return container::Variant(static_cast<int32_t>(static_cast<xACheckBox&>(o).Value())); },
            [](container::Object& o, const container::Variant& v) {
                static_cast<xACheckBox&>(o).SetValue(static_cast<eCheckBoxValue>(v.As<int32_t>()));
            });
        t.Method(u"DisableRefresh", 17, [](container::Object& o, std::span<container::Variant>) {
            static_cast<xACheckBox&>(o).DisableRefresh();
            return container::Variant();
        });
        t.Method(u"Refresh", 18, [](container::Object& o, std::span<container::Variant>) {
            static_cast<xACheckBox&>(o).Refresh();
            return container::Variant();
        });
        AddEvents(t);
        return t;
    }();
    return &table;
}

} // namespace quensel
