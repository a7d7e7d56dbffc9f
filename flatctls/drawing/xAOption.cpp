/*
 * Makes options of one container exclude each other. A click or space runs Select, which clears
 * the rest of the group, sets this option, repaints and raises Click last, so a handler finds one
 * choice made. The group is found by walking the host's control list and comparing containers.
 * SetValue stays outside all this, which lets ClearGroupIn use it on the others without starting
 * another round.
 */
#include "flatctls/drawing/xAOption.h"

#include "platform/base/IgnoredFailure.h"
#include "platform/container/Object.h"

namespace quensel {

xAOption::xAOption() = default;

void xAOption::UserControl_Initialize() {
    CheckControlBase::UserControl_Initialize();
    glyphs_ = std::make_unique<cPixImage>();
    glyphs_->LoadPicture_Resource(u"OPTION", u"PNG", {}, 0, 0, 0, 0, 0);
}

void xAOption::SetValue(bool value) {
    value_ = value;
    Redraw(State::Normal, true);
    PropertyChanged(u"Value");
}

void xAOption::DrawGlyph(HDC dc, int32_t cellY, int32_t x, int32_t y) {
    if (!glyphs_) {
        return;
    }
    pixmora::RenderArgs args;
    args.destX = x;
    args.destY = y;
    args.destWidth = 13;
    args.destHeight = 13;
    args.SrcX = 0;
    args.SrcY = cellY;
    args.srcWidth = 13;
    args.srcHeight = 13;
    args.Opacity = 100;
    args.GDIplusBlend = true;
    args.SetHalfTone = true;
    glyphs_->Render(dc, args);
}

void xAOption::Select(bool forced) {
    ClearGroup();
    value_ = true;
    Redraw(State::Normal, forced);
    RepaintNow();
    Click();
}

// Finds this option's real container by looking for its own window among the listed controls. If
// the entry sits in a nested container, such as a frame, that is the group; otherwise the listing
// container itself is.
void xAOption::ClearGroup() {
    container::ControlContainer* parent = ListedIn();
    if (!parent) {
        return;
    }
    const HWND own = hWnd();
    for (container::Control* c : parent->Controls().All()) {
        try {
            if (c->TypeName() == u"xAOption" && c->Container() != parent && container::HwndOf(c) == own) {
                ClearGroupIn(c->Container());
                return;
            }
        } catch (const std::exception&) {
            // A control that cannot answer is passed by.
            base::TraceIgnoredFailure();
        }
    }
    ClearGroupIn(parent);
}

// Relies on ClearGroup having found a listing container, as it uses the pointer without testing it
// again.
void xAOption::ClearGroupIn(const container::ControlContainer* group) {
    container::ControlContainer* parent = ListedIn();
    const HWND own = hWnd();
    for (container::Control* c : parent->Controls().All()) {
        // Guarded for each control, so one that throws does not keep the rest of the group from
        // being cleared.
        try {
            if (c->TypeName() != u"xAOption" || c->Container() != group || container::HwndOf(c) == own) {
                continue;
            }
            // Options already off are skipped, which spares them a redraw and a change notice.
            if (auto* other = dynamic_cast<xAOption*>(c); other && other->Value()) {
                other->SetValue(false);
            }
        } catch (const std::exception&) {
            base::TraceIgnoredFailure();
        }
    }
}

void xAOption::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    MouseDown(Button, Shift, X, Y);
    lastButton_ = static_cast<uint8_t>(Button);
    if (Button == container::vbLeftButton) {
        Redraw(State::Pressed, true);
    }
}

// Windows reports the second press of a double click as a double click, not as a press, so it is
// replayed here to show the pressed face. The event names no button, hence the one remembered from
// the first press; the capture brings the release here even from outside the window.
void xAOption::UserControl_DblClick() {
    if (lastButton_ == container::vbLeftButton) {
        UserControl_MouseDown(container::vbLeftButton, 0, 0, 0);
        SetCapture(hWnd());
    }
}

void xAOption::UserControl_EnterFocus() {
    CheckControlBase::UserControl_EnterFocus();
    RepaintNow();
}

void xAOption::ReadValue(container::PropertyBag& PropBag) {
    value_ = PropBag.ReadProperty(u"Value", false);
}

void xAOption::WriteValue(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Value", container::Variant(value_));
}

const container::DispatchTable* xAOption::Members() const {
    static const container::DispatchTable table = [] {
        container::DispatchTable t;
        t.Property(
            u"Parameter", 1, [](container::Object& o) { return container::Variant(static_cast<xAOption&>(o).Parameter); },
            [](container::Object& o, const container::Variant& v) {
                static_cast<xAOption&>(o).Parameter = v.As<std::u16string>();
            });
        // Parameter takes number 1, so the common members start at 2 and Value moves to 17.
        AddCommonMembers(t, 2);
        t.Property(
            u"Value", 17, [](container::Object& o) { return container::Variant(static_cast<xAOption&>(o).Value()); },
            [](container::Object& o, const container::Variant& v) { static_cast<xAOption&>(o).SetValue(v.As<bool>()); });
        t.Method(u"DisableRefresh", 18, [](container::Object& o, std::span<container::Variant>) {
            static_cast<xAOption&>(o).DisableRefresh();
            return container::Variant();
        });
        t.Method(u"Refresh", 19, [](container::Object& o, std::span<container::Variant>) {
            static_cast<xAOption&>(o).Refresh();
            return container::Variant();
        });
        AddEvents(t);
        return t;
    }();
    return &table;
}

} // namespace quensel
