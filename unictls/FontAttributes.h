// The font attribute properties of the text box and the label (FontName,
// FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru): each reads
// or writes an attribute of the control's Font, and a write then calls the
// control's FontAttributeChanged (the text box gives the font to its edit
// window, the label repaints). The writes send no property-change notice.
// Publish adds the six to a control's members by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/container/Dispatch.h"
#include "platform/container/StdFont.h"

namespace lintavo {

template <class Control>
class FontAttributes {
public:
    std::u16string FontName() const { return Font().Name(); }
    void SetFontName(std::u16string_view value) {
        Font().SetName(value);
        Changed();
    }
    float FontSize() const { return static_cast<float>(Font().Size()); }
    void SetFontSize(float value) {
        Font().SetSize(value);
        Changed();
    }
    bool FontBold() const { return Font().Bold(); }
    void SetFontBold(bool value) {
        Font().SetBold(value);
        Changed();
    }
    bool FontItalic() const { return Font().Italic(); }
    void SetFontItalic(bool value) {
        Font().SetItalic(value);
        Changed();
    }
    bool FontUnderline() const { return Font().Underline(); }
    void SetFontUnderline(bool value) {
        Font().SetUnderline(value);
        Changed();
    }
    bool FontStrikethru() const { return Font().Strikethrough(); }
    void SetFontStrikethru(bool value) {
        Font().SetStrikethrough(value);
        Changed();
    }

    // The six properties under the ids first .. first + 5, in the order above.
    static void Publish(container::DispatchTable& table, container::DISPID first) {
        using container::Object;
        using container::Variant;
        auto self = [](Object& o) -> Control& { return static_cast<Control&>(o); };
        table.Property(
            u"FontName", first, [=](Object& o) { return Variant(self(o).FontName()); },
            [=](Object& o, const Variant& v) { self(o).SetFontName(v.ToString()); });
        table.Property(
            u"FontSize", first + 1, [=](Object& o) { return Variant(self(o).FontSize()); },
            [=](Object& o, const Variant& v) { self(o).SetFontSize(v.ToSingle()); });
        table.Property(
            u"FontBold", first + 2, [=](Object& o) { return Variant(self(o).FontBold()); },
            [=](Object& o, const Variant& v) { self(o).SetFontBold(v.ToBoolean()); });
        table.Property(
            u"FontItalic", first + 3, [=](Object& o) { return Variant(self(o).FontItalic()); },
            [=](Object& o, const Variant& v) { self(o).SetFontItalic(v.ToBoolean()); });
        table.Property(
            u"FontUnderline", first + 4, [=](Object& o) { return Variant(self(o).FontUnderline()); },
            [=](Object& o, const Variant& v) { self(o).SetFontUnderline(v.ToBoolean()); });
        table.Property(
            u"FontStrikethru", first + 5, [=](Object& o) { return Variant(self(o).FontStrikethru()); },
            [=](Object& o, const Variant& v) { self(o).SetFontStrikethru(v.ToBoolean()); });
    }

private:
    container::StdFont& Font() const { return *static_cast<const Control&>(*this).Font(); }
    void Changed() { static_cast<Control&>(*this).FontAttributeChanged(); }
};

} // namespace lintavo
