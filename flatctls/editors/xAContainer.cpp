/*
 * Draws a themed border and an optional tip caption around a control that the host places inside.
 * The theme colours are recalculated when the box is made new or read from its settings, and
 * showing the box takes the surface colour from them. A new tip or size ends in Layout, which
 * places the tip and clips the corners but does not touch the inner control; only AttachObject
 * moves that, using the size and tip of the moment.
 */
#include "flatctls/editors/xAContainer.h"

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/EditorFrame.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

constexpr OLE_COLOR kDesignTipColour = RGB(192, 192, 192);

} // namespace

xAContainer::xAContainer() {
    // It holds the control it dresses and is no tab stop of its own.
    SetTraits(container::ControlTraits::ContainerForChildren | container::ControlTraits::CannotGetFocus);
}

xAContainer::~xAContainer() = default;

void xAContainer::UserControl_Initialize() {
    SuiteControl::SetBackColor(gdi::kWindowColour);
    lblTip_ = &Controls().Add<container::Label>(u"lblTip");
    lblTip_->SetAutoSize(true);
    lblTip_->SetBackStyle(container::vbTransparent);
    lblTip_->SetForeColor(kDesignTipColour);
    lblTip_->SetCaption(u"");
    lblTip_->SetVisible(false);
}

// --- members ---------------------------------------------------------------------------------

void xAContainer::SetTip(std::u16string_view value) {
    tip_ = value;
    PutTipCaption(*lblTip_, *this, tip_);
    Layout();
    PropertyChanged(u"Tip");
}

int32_t xAContainer::BackColorBK() const {
    return mdlThemeColor::SuiteBackColor;
}

double xAContainer::PixelX() const {
    return tavorin::mdlCellEditors::PixelTwips(container::Axis::X);
}

double xAContainer::PixelY() const {
    return tavorin::mdlCellEditors::PixelTwips(container::Axis::Y);
}

void xAContainer::AttachObject(container::Object* Obj) {
    if (!Obj) {
        return;
    }
    // Fallbacks for the reads below, each of which may fail alone: 15 twips is one pixel at 96
    // dpi, and a W or H left at 0 makes the width or height negative, so the object is not moved.
    double p = 15, q = 15, W = 0, H = 0, t = 0;
    base::IgnoreFailure([&] { p = PixelX(); });
    base::IgnoreFailure([&] { q = PixelY(); });
    base::IgnoreFailure([&] { H = base::RoundHalfEven(ScaleHeight()); });
    base::IgnoreFailure([&] { W = base::RoundHalfEven(ScaleWidth()); });
    base::IgnoreFailure([&] { t = tip_.empty() ? 0 : base::RoundHalfEven(lblTip_->Width() + 4 * p); });
    // With 15 twips to a pixel, a box of 3000 by 330 and a tip 810 wide, t is 810 + 60 = 870; the
    // object goes to 930, 60 with a width of 3000 - 120 - 870 = 2010 and a height of 330 - 120 =
    // 210.
    const double width = W - 8 * p - t, height = H - 8 * q;
    if (width < 0 || height < 0) {
        return;
    }
    base::IgnoreFailure([&] {
        container::CallByName(*Obj, u"Move", container::VbMethod, {4 * p + t, 4 * q, width, height});
    });
}

// --- layout and painting -------------------------------------------------------------------------

void xAContainer::Layout() {
    // The label is null until UserControl_Initialize has added it, so an earlier resize must stop
    // here.
    if (!lblTip_) {
        return;
    }
    base::IgnoreFailure([&] { lblTip_->Move(4 * PixelX(), 4 * PixelY()); });
    // Guarded apart from the move above, so that a failure there does not keep the corners from
    // being clipped.
    base::IgnoreFailure([&] {
        if (ClipCorner && hWnd()) {
            ClipEditorCorners(hWnd(), ClientPixels());
        }
    });
}

void xAContainer::UserControl_Paint() {
    // No focus flag: with NoBorderShadeLine the outer line always falls outside.
    PaintEditorBorder(hDC(), ClientPixels(), mdlDeclare::TranslateColor(static_cast<int32_t>(BackColor())),
                      NoBorderShadeLine, DrawDarkBorder, ClipCorner);
}

// --- the control's life ------------------------------------------------------------------------

void xAContainer::UserControl_InitProperties() {
    ClipCorner = true;
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
}

void xAContainer::UserControl_Show() {
    const auto colour = static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor);
    SuiteControl::SetBackColor(colour);
    lblTip_->SetBackColor(colour);
}

void xAContainer::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    // Read before the tip, because SetTip runs Layout, which clips the corners by this value.
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    const bool run = Ambient().UserMode();
    if (run) {
        base::IgnoreFailure([&] {
            const std::u16string name = mdlDeclare::GetUIFontName();
            auto renamed = [&](const container::StdFontPtr& font) {
                return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
            };
            lblTip_->SetFont(renamed(lblTip_->Font()));
            SuiteControl::SetFont(renamed(Font()));
        });
    }
    lblTip_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
    if (run) {
        Layout();
    }
}

void xAContainer::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // The defaults here must equal those in UserControl_ReadProperties, or a value left out of the
    // bag as a default would come back changed.
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"Tip", tip_, u"");
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
}

} // namespace quensel
