/*
 * Paints a group box behind the controls placed in it and loads and stores its settings. The
 * setters and the property bag fill the fields, and UserControl_Paint reads them at the next
 * paint: background first, then the border or divider line, then the caption over a gap cleared in
 * it. A new group gets its values from UserControl_InitProperties, a loaded one from
 * UserControl_ReadProperties, and both refresh the shared theme colours used in painting.
 */
#include "flatctls/frame/xAGroup.h"

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/container/StdFont.h"

namespace quensel {

namespace {

constexpr std::u16string_view kBagCaption = u"标题名称";

container::StdFontPtr GroupFont() {
    return NewFont(u"宋体", 9);
}

// An exact half goes to the even neighbour: 6.5 gives 6, 7.5 gives 8.
int32_t HalfToEven(double value) {
    return static_cast<int32_t>(base::RoundHalfEven(value));
}

} // namespace

xAGroup::xAGroup() {
    // It frames the controls inside it and is no tab stop of its own.
    SetTraits(container::ControlTraits::ContainerForChildren | container::ControlTraits::CannotGetFocus);
}

void xAGroup::SetForeColor(OLE_COLOR value) {
    UserControl::SetForeColor(value);
    PropertyChanged(u"ForeColor");
}

void xAGroup::SetFont(container::StdFontPtr value) {
    UserControl::SetFont(std::move(value));
    PropertyChanged(u"Font");
}

void xAGroup::SetBackColor(OLE_COLOR value) {
    UserControl::SetBackColor(value);
    PropertyChanged(u"BackColor");
}

// --- life ------------------------------------------------------------------------------

void xAGroup::UserControl_Initialize() {
    UserControl::SetFont(GroupFont());
    UserControl::SetBackColor(RGB(255, 255, 255));
    UserControl::SetForeColor(0);
}

// The qualified base setters bypass this class's overrides, so filling in starting values does not
// go through their PropertyChanged calls.
void xAGroup::UserControl_InitProperties() {
    caption_ = Ambient().DisplayName();
    UserControl::SetForeColor(0);
    UserControl::SetBackColor(RGB(255, 255, 255));
    captionOffset_ = 3;
    style_ = xStyleConstant::xNormal;
    clipCorner_ = true;
    UserControl::SetFont(GroupFont());
    definedBorderColor_ = -1;
    mdlThemeColor::RecalcThemeColors();
}

void xAGroup::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    caption_ = PropBag.ReadProperty(u"Caption", kBagCaption);
    UserControl::SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    captionOffset_ = PropBag.ReadProperty(u"CaptionOffset", int32_t{3});
    // The number is not checked: painting compares it with xDivider alone, so any other value
    // draws the box.
    style_ = static_cast<xStyleConstant>(PropBag.ReadProperty(u"Style", int32_t{0}));
    UserControl::SetBackColor(PropBag.ReadProperty(u"BackColor", RGB(255, 255, 255)));
    noBorderShadeLine_ = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    noBoder_ = PropBag.ReadProperty(u"NoBoder", false);
    definedBorderColor_ = PropBag.ReadProperty(u"DefinedBorderColor", int32_t{-1});
    clipCorner_ = PropBag.ReadProperty(u"ClipCorner", true);
    // Renames the face in the font object already held, so the size stays; at design time the name
    // is left alone.
    if (Ambient().UserMode()) {
        Font()->SetName(mdlDeclare::GetUIFontName());
    }
    mdlThemeColor::RecalcThemeColors();
}

void xAGroup::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Caption", caption_, kBagCaption);
    PropBag.WriteProperty(u"ForeColor", ForeColor(), OLE_COLOR{0});
    PropBag.WriteProperty(u"CaptionOffset", captionOffset_, int32_t{3});
    PropBag.WriteProperty(u"Style", static_cast<int32_t>(style_), int32_t{0});
    PropBag.WriteProperty(u"BackColor", BackColor(), RGB(255, 255, 255));
    PropBag.WriteProperty(u"NoBorderShadeLine", noBorderShadeLine_, false);
    PropBag.WriteProperty(u"NoBoder", noBoder_, false);
    PropBag.WriteProperty(u"DefinedBorderColor", definedBorderColor_, int32_t{-1});
    PropBag.WriteProperty(u"ClipCorner", clipCorner_, true);
    PropBag.WriteProperty(u"Font", Font(), GroupFont());
}

void xAGroup::UserControl_Resize() {
    if (Ambient().UserMode()) {
        ApplyCornerRegion();
    }
    Resize();
}

// Runs for both values of ClipCorner, as the helper gets the flag along with the size; without a
// window it does nothing.
void xAGroup::ApplyCornerRegion() {
    if (HWND h = hWnd()) {
        const SIZE s = ClientPixels();
        SetCutCornerRegion(h, s.cx, s.cy, clipCorner_);
    }
}

// --- painting --------------------------------------------------------------------------

void xAGroup::UserControl_Paint() {
    using mdlDeclare::BorderOptions;
    HDC dc = hDC();
    const SIZE size = ClientPixels();
    const RECT client{0, 0, size.cx, size.cy};
    const int32_t background = mdlDeclare::TranslateColor(static_cast<int32_t>(BackColor()));
    FillSolid(dc, client, background);
    // Returns before the caption too, so the background is all that shows.
    if (noBoder_) {
        return;
    }
    // Serves the divider line; the box helpers take definedBorderColor_ itself, -1 included.
    const int32_t border = definedBorderColor_ >= 0 ? definedBorderColor_ : mdlThemeColor::SuiteBorderColor;
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &extent);
    const int32_t tw = extent.cx, th = extent.cy;
    SetTextColor(dc, static_cast<COLORREF>(mdlDeclare::TranslateColor(static_cast<int32_t>(ForeColor()))));
    SetBkMode(dc, TRANSPARENT);

    if (style_ != xStyleConstant::xDivider) {
        // The top border runs through the middle of the caption: with text 14 pixels high the box
        // starts at 7.
        RECT box{0, caption_.empty() ? 0 : th / 2, size.cx, size.cy};
        if (!noBorderShadeLine_) {
            mdlDeclare::DrawRoundBorder(dc, box, BorderOptions::None, definedBorderColor_);
        } else {
            if (caption_.empty()) {
                InflateRect(&box, 1, 1);
            }
            mdlDeclare::DrawRectBorder(dc, box, BorderOptions::NoOuterLine, definedBorderColor_);
        }
        if (!caption_.empty()) {
            // Clears a gap in the border already drawn, then writes the text into it. With an
            // offset of 3 and text 40 pixels wide the gap runs from 9 to 53, two pixels wider than
            // the text on each side.
            RECT captionBox{captionOffset_ + 6, 1, tw + captionOffset_ + 10, th + 1};
            FillSolid(dc, captionBox, background);
            DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &captionBox,
                      DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        return;
    }
    const int32_t y = HalfToEven(th / 2.0);
    SolidLine(dc, 0, y, size.cx, y, border);
    if (!noBorderShadeLine_) {
        // For text 14 pixels high the main line is at 7 and this shade at 6.
        const int32_t shade = HalfToEven(th / 2.0 - 1);
        SolidLine(dc, 1, shade, size.cx + 1, shade, mdlDeclare::LightenColor(border, 138));
    }
    if (!caption_.empty()) {
        // Starts at the left edge, so CaptionOffset has no effect on a divider; the two extra
        // pixels keep the line off the text.
        RECT captionBox{0, 0, tw + 2, th};
        FillSolid(dc, captionBox, background);
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &captionBox,
                  DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    }
}

} // namespace quensel
