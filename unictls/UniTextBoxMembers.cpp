// The text box's members and events by name, for hosts that call it late-bound.
// The window handles (hWnd, hEditWnd) are not among them: a Variant holds no
// 64-bit handle, so hosts take them from container::HwndOf or the class.
#include "platform/container/Dispatch.h"
#include "unictls/UniTextBox.h"

namespace lintavo {

namespace {

using container::Object;
using container::Variant;

// The cast is unchecked: the accessors below must be handed an object that really is a UniTextBox.
UniTextBox& Box(Object& o) {
    return static_cast<UniTextBox&>(o);
}

} // namespace

// One table serves all boxes. Its entries keep member pointers or captureless lambdas and receive
// the object with each call, so nothing in it may depend on one instance.
const container::DispatchTable* UniTextBox::Members() const {
    using T = UniTextBox;
    // Built on the first call by the lambda run in place; the language guards this initialisation,
    // so later or concurrent calls get the finished table.
    static const container::DispatchTable table = [] {
        container::DispatchTable t;
        // Properties and events are numbered apart: 1 is this property and also the event Change.
        t.Property<T>(u"Hidem2m3MenuItem", 1, &T::Hidem2m3MenuItem, &T::SetHidem2m3MenuItem);
        // The font attributes are numbered from 2 and SelLength follows at 8, so they have to fit
        // in 2 to 7.
        FontAttributes<T>::Publish(t, 2);
        // SelText, PasswordChar, Font and Text use lambdas that convert to and from Variant by
        // hand; for Text, a bare &T::SetText would also name two overloads. The numbers 21 and 22
        // are not used.
        t.Property<T>(u"SelLength", 8, &T::SelLength, &T::SetSelLength)
            .Property<T>(u"SelStart", 9, &T::SelStart, &T::SetSelStart)
            .Property(
                u"SelText", 10, [](Object& o) { return Variant(Box(o).SelText()); },
                [](Object& o, const Variant& v) { Box(o).SetSelText(v.ToString()); })
            .Property<T>(u"Enabled", 11, &T::Enabled, &T::SetEnabled)
            .Property<T>(u"Alignment", 12, &T::Alignment, &T::SetAlignment)
            .Property<T>(u"MaxLength", 13, &T::MaxLength, &T::SetMaxLength)
            .Property<T>(u"ScrollBars", 14, &T::ScrollBars, &T::SetScrollBars)
            .Property<T>(u"Locked", 15, &T::Locked, &T::SetLocked)
            .Property<T>(u"MultiLine", 16, &T::MultiLine, &T::SetMultiLine)
            .Property(
                u"PasswordChar", 17, [](Object& o) { return Variant(Box(o).PasswordChar()); },
                [](Object& o, const Variant& v) { Box(o).SetPasswordChar(v.ToString()); })
            .Property(
                u"Font", 18, [](Object& o) { return Variant(Box(o).Font()); },
                [](Object& o, const Variant& v) { Box(o).SetFont(v.ToFont()); })
            .Property<T>(u"ForeColor", 19, &T::ForeColor, &T::SetForeColor)
            .Property(
                u"Text", 20, [](Object& o) { return Variant(Box(o).Text()); },
                [](Object& o, const Variant& v) { Box(o).SetText(v.ToString()); })
            .Property<T>(u"BackColor", 23, &T::BackColor, &T::SetBackColor)
            .Property<T>(u"UseSelfDefinedColor", 24, &T::UseSelfDefinedColor, &T::SetUseSelfDefinedColor)
            .Event<T>(u"Change", 1, &T::Change)
            .Event<T>(u"Update", 2, &T::Update)
            .Event<T>(u"Click", 3, &T::Click)
            .Event<T>(u"DblClick", 4, &T::DblClick)
            .Event<T>(u"KeyDown", 5, &T::KeyDown)
            .Event<T>(u"KeyPress", 6, &T::KeyPress)
            .Event<T>(u"KeyUp", 7, &T::KeyUp)
            .Event<T>(u"MouseDown", 8, &T::MouseDown)
            .Event<T>(u"MouseEnter", 9, &T::MouseEnter)
            .Event<T>(u"MouseLeave", 10, &T::MouseLeave)
            .Event<T>(u"MouseMove", 11, &T::MouseMove)
            .Event<T>(u"MouseUp", 12, &T::MouseUp)
            .Event<T>(u"BeforePopupMenu", 13, &T::BeforePopupMenu)
            .Event<T>(u"ImeEndComposition", 14, &T::ImeEndComposition)
            .Event<T>(u"MouseWheel", 15, &T::MouseWheel);
        return t;
    }();
    // The table has static storage, so the pointer outlives the box and the caller must not free
    // it.
    return &table;
}

} // namespace lintavo
