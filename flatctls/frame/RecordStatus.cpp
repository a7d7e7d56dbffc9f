/*
 * Builds a status caption and two link labels and keeps them in step with two numbers and a style.
 * The setters for these pass through UpdateStatus, which writes the caption, enables the links,
 * lays them out, sets the control's width and then raises StatusRefresh. A link click goes through
 * RaiseLink, which holds the control disabled during the event. UserControl_Initialize has to run
 * first, because the setters use the label pointers unchecked. Resizing fixes the height, centres
 * the labels and cuts the region.
 */
#include "flatctls/frame/RecordStatus.h"

#include <string>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/frame/HolderTools.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"

namespace quensel {

namespace {

constexpr int16_t kChineseCharset = 134;

container::StdFontPtr LabelFont(std::u16string_view face, bool underline) {
    container::StdFontPtr font = NewFont(face, 9);
    font->SetCharset(kChineseCharset);
    font->SetUnderline(underline);
    return font;
}

std::u16string Decimal(int32_t n) {
    return base::U16(std::to_string(n));
}

// The pointer over the links: the platform's hand.
container::StdPicture LinkPointer() {
    return std::make_shared<container::Picture>(LoadCursor(HINSTANCE{}, IDC_HAND), false);
}

} // namespace

RecordStatus::RecordStatus() {
    SetTraits(container::ControlTraits::CannotGetFocus);
}

// --- the labels --------------------------------------------------------------------------

void RecordStatus::UserControl_Initialize() {
    auto make = [&](std::u16string_view name, std::u16string_view text, double left, bool link) {
        container::Label& l = Controls().Add<container::Label>(name);
        l.SetAutoSize(true);
        l.SetBackStyle(container::vbTransparent);
        l.SetUseMnemonic(false);
        l.SetFont(LabelFont(u"宋体", link));
        l.SetForeColor(0);
        l.SetCaption(text);
        l.Move(left, 75);
        if (link) {
            l.SetMouseIcon(LinkPointer());
            l.SetMousePointer(container::vbCustom);
        }
        return &l;
    };
    lblStatus_ = make(u"lblStatus", u"共 100000 条,已加载 100000 条", 60, false);
    lblNext_ = make(u"lblNext", u"下一页", 2940, true);
    lblAll_ = make(u"lblAll", u"更多页", 3660, true);
    lblNext_->Click = [this] { RaiseLink(NextClick); };
    lblAll_->Click = [this] { RaiseLink(AllClick); };
}

// Both the label and the control must be enabled; during a link's event the control is not, so a
// call from the handler does nothing.
void RecordStatus::ClickNext() {
    if (lblNext_->Enabled() && Enabled()) {
        RaiseLink(NextClick);
    }
}

void RecordStatus::ClickAll() {
    if (lblAll_->Enabled() && Enabled()) {
        RaiseLink(AllClick);
    }
}

void RecordStatus::RaiseLink(container::Event<>& event) {
    // Calling the base setter skips the PropertyChanged that the control's own SetEnabled raises,
    // so a click does not report a changed property.
    UserControl::SetEnabled(false);
    event();
    UserControl::SetEnabled(true);
}

// --- status ------------------------------------------------------------------------------

void RecordStatus::SetStatusEx(int32_t thisCurrentNumber, int32_t thisCurrentTotal) {
    // Both numbers are stored before the one update; two separate setter calls would raise
    // StatusRefresh twice and show a mixed pair in between.
    currentNumber_ = thisCurrentNumber;
    currentTotal_ = thisCurrentTotal;
    UpdateStatus();
}

void RecordStatus::SetCurrentNumber(int32_t value) {
    currentNumber_ = value;
    UpdateStatus();
}

void RecordStatus::SetCurrentTotal(int32_t value) {
    currentTotal_ = value;
    UpdateStatus();
}

void RecordStatus::SetStyle(xStatusStyle value) {
    style_ = value;
    UpdateStatus();
    PropertyChanged(u"Style");
}

void RecordStatus::UpdateStatus() {
    const std::u16string unit = style_ == RecordCountStyle ? u"条" : u"页";
    lblStatus_->SetCaption(u"共 " + Decimal(currentTotal_) + u" " + unit + u",已加载 " +
                           Decimal(currentNumber_) + u" " + unit);
    // With 50 of 200 loaded both links are enabled; with 200 of 200, 0 of 0 or more loaded than
    // the total, neither is.
    const bool more = currentNumber_ < currentTotal_;
    lblNext_->SetEnabled(more);
    lblAll_->SetEnabled(more);
    // The caption must be set before this, since the label sizes itself to it. Without LeftAlign
    // the links stand at 2940 and 3600 and the width is 4200 twips; with it, a status label at 60
    // that is 1500 wide gives 1740, 2400 and 3000.
    lblNext_->SetLeft(LeftAlign ? lblStatus_->Left() + lblStatus_->Width() + 180 : 2940);
    lblAll_->SetLeft(lblNext_->Left() + 660);
    Extender().SetWidth(ToContainerX(lblAll_->Left() + 600));
    // Raised after the width is set, so a handler already sees the new layout.
    StatusRefresh();
    UserControl::Refresh();
}

double RecordStatus::ToContainerX(double twips) const {
    return ScaleX(twips, container::vbTwips, container::vbContainerSize);
}

double RecordStatus::ToContainerY(double twips) const {
    return ScaleY(twips, container::vbTwips, container::vbContainerSize);
}

// --- properties --------------------------------------------------------------------------

void RecordStatus::SetEnabled(bool value) {
    UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void RecordStatus::SetBackColor(OLE_COLOR value) {
    // The -1 itself is kept and stored, while the surface gets the theme colour of this moment, so
    // a reloaded control picks up the theme then in force.
    backColor_ = static_cast<int32_t>(value);
    UserControl::SetBackColor(backColor_ == -1 ? static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor)
                                               : value);
    PropertyChanged(u"BackColor");
}

void RecordStatus::SetForeColor(OLE_COLOR value) {
    UserControl::SetForeColor(value);
    for (container::Label* l : {lblStatus_, lblNext_, lblAll_}) {
        l->SetForeColor(value);
    }
    PropertyChanged(u"ForeColor");
}

// --- life --------------------------------------------------------------------------------

void RecordStatus::UserControl_InitProperties() {
    NoBorderShadeLine = true;
    ClipCorner = true;
    mdlThemeColor::RecalcThemeColors();
    SetBackColor(static_cast<OLE_COLOR>(-1));
    SetForeColor(0);
}

void RecordStatus::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    // SetStyle, SetCurrentNumber and SetCurrentTotal each run UpdateStatus, so StatusRefresh is
    // raised three times while reading, the first two before all values are in.
    SetStyle(static_cast<xStatusStyle>(PropBag.ReadProperty(u"Style", int32_t{0})));
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    SetCurrentNumber(PropBag.ReadProperty(u"CurrentNumber", int32_t{0}));
    SetCurrentTotal(PropBag.ReadProperty(u"CurrentTotal", int32_t{0}));
    NoBorder = PropBag.ReadProperty(u"NoBorder", false);
    SetBackColor(static_cast<OLE_COLOR>(PropBag.ReadProperty(u"BackColor", int32_t{-1})));
    SetForeColor(static_cast<OLE_COLOR>(PropBag.ReadProperty(u"ForeColor", int32_t{0})));
    LeftAlign = PropBag.ReadProperty(u"LeftAlign", false);
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    MorePageAsAll = PropBag.ReadProperty(u"MorePageAsAll", false);
    lblAll_->SetCaption(MorePageAsAll ? u"全加载" : u"更多页");
    // Only at run time does the UI font replace the one from UserControl_Initialize; the two links
    // stay underlined.
    if (Ambient().UserMode()) {
        const std::u16string face = mdlDeclare::GetUIFontName();
        for (container::Label* l : {lblStatus_, lblNext_, lblAll_}) {
            l->SetFont(LabelFont(face, l != lblStatus_));
        }
    }
}

void RecordStatus::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Each default has to equal the one in UserControl_ReadProperties, because a value equal to
    // its default is left out of the bag. NoBorderShadeLine starts true as a field but has false
    // as its stored default.
    PropBag.WriteProperty(u"Style", static_cast<int32_t>(style_), int32_t{0});
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"CurrentNumber", currentNumber_, int32_t{0});
    PropBag.WriteProperty(u"CurrentTotal", currentTotal_, int32_t{0});
    PropBag.WriteProperty(u"NoBorder", NoBorder, false);
    PropBag.WriteProperty(u"BackColor", backColor_, int32_t{-1});
    PropBag.WriteProperty(u"ForeColor", static_cast<int32_t>(ForeColor()), int32_t{0});
    PropBag.WriteProperty(u"LeftAlign", LeftAlign, false);
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
    PropBag.WriteProperty(u"MorePageAsAll", MorePageAsAll, false);
}

void RecordStatus::UserControl_Resize() {
    if (!FlexControlHeight) {
        // At 96 dpi 375 and 330 twips are 25 and 22 pixels. When the height has to change, the
        // centring and the region are left to the nested resize.
        const double height = ToContainerY(Heightened ? 375 : 330);
        if (Extender().Height() != height) {
            Extender().SetHeight(height); // resizes again
            return;
        }
    }
    const auto top = base::RoundHalfEven((ScaleHeight() - lblStatus_->Height()) / 2);
    for (container::Label* l : {lblStatus_, lblNext_, lblAll_}) {
        l->SetTop(top);
    }
    if (ClipCorner) {
        SetRoundedRegion(hWnd(), ClientPixels());
    }
}

// --- painting ----------------------------------------------------------------------------

void RecordStatus::UserControl_Paint() {
    // NoBorder leaves out the back fill as well as the border.
    if (NoBorder) {
        return;
    }
    using mdlDeclare::BorderOptions;
    HDC dc = hDC();
    const SIZE s = ClientPixels();
    RECT r{0, 0, s.cx, s.cy};
    if (NoBorderShadeLine) {
        // One pixel more on each side, so whatever is drawn along the outermost line falls outside
        // the client area and is clipped; 100 × 22 becomes (-1, -1) to (101, 23).
        r = RECT{-1, -1, s.cx + 1, s.cy + 1};
    }
    FillSolid(dc, RECT{0, 0, s.cx, s.cy},
              mdlDeclare::TranslateColor(static_cast<int32_t>(Surface::BackColor())));
    if (ClipCorner) {
        mdlDeclare::DrawRoundBorder(dc, r, BorderOptions::None, -1);
    } else {
        mdlDeclare::DrawRectBorder(dc, r, BorderOptions::None, -1);
    }
}

} // namespace quensel
