/*
 * Draws a captioned frame and fits a given control inside it. The caption sits either in a bar
 * across the full width or in a small tab at the top left, with the border stepping around the
 * tab. Tab sizes are stored in 96-dpi pixels and converted at each use, and painting and control
 * placement share the converted height so that both agree on where the title ends. A new control
 * takes its values from InitProperties and a saved one from ReadProperties; both then apply the
 * window region and refresh the theme colours that painting reads.
 */
#include "flatctls/frame/xAFrame.h"

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/frame/HolderTools.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/StdFont.h"

namespace quensel {

namespace {

// Stands in only when a saved control has no Caption entry; a new control starts with its ambient
// display name instead.
constexpr std::u16string_view kBagCaption = u"标题名称";
constexpr OLE_COLOR kWhite = RGB(255, 255, 255);

container::StdFontPtr FrameFont() {
    return NewFont(u"宋体", 9);
}

} // namespace

xAFrame::xAFrame() {
    // It holds the controls put into it and is no tab stop of its own.
    SetTraits(container::ControlTraits::ContainerForChildren | container::ControlTraits::CannotGetFocus);
}

// --- properties --------------------------------------------------------------------------

void xAFrame::SetClipCorner(bool value) {
    Let(clipCorner_, value, u"ClipCorner");
    // Must follow the assignment, because ApplyRegion reads clipCorner_ rather than taking the
    // value.
    ApplyRegion();
}

void xAFrame::SetFont(container::StdFontPtr value) {
    UserControl::SetFont(std::move(value));
    PropertyChanged(u"Font");
}

void xAFrame::SetForeColor(OLE_COLOR value) {
    UserControl::SetForeColor(value);
    PropertyChanged(u"ForeColor");
}

void xAFrame::SetBackColor(OLE_COLOR value) {
    UserControl::SetBackColor(value);
    PropertyChanged(u"BackColor");
}

// For example, the default tab width of 62 becomes 93 pixels at 144 dpi.
int32_t xAFrame::TabPixelsX() const {
    return base::PixelsAt96DpiToPixels(tabWidth_, base::Axis::X);
}

int32_t xAFrame::TabPixelsY() const {
    return base::PixelsAt96DpiToPixels(tabHeight_, base::Axis::Y);
}

// --- putting controls in -----------------------------------------------------------------

void xAFrame::AttachCtl(container::Object* Ctl) {
    // MoveObject is given twips here, while the client size and tab height are in pixels, so every
    // term is multiplied by the twips per pixel of its own axis.
    const double pX = container::TwipsPerPixel(container::Axis::X);
    const double pY = container::TwipsPerPixel(container::Axis::Y);
    const SIZE s = ClientPixels();
    const int32_t th = TabPixelsY();
    if (showTitleBar_) {
        // Leaves 4 pixels at the left, right and bottom. A 200 by 150 client with a 20-pixel title
        // puts the control at (4, 20), sized 192 by 126.
        container::MoveObject(Ctl, 4 * pX, th * pY, (s.cx - 8) * pX, (s.cy - th - 4) * pY);
    } else {
        container::MoveObject(Ctl, 4 * pX, 4 * pY, (s.cx - 8) * pX, (s.cy - 8) * pY);
    }
}

void xAFrame::ArrestObject(container::Object* Obj) {
    ArrestInto(*this, ListedIn(), Obj, [&] { AttachCtl(Obj); });
}

// --- life --------------------------------------------------------------------------------

void xAFrame::UserControl_InitProperties() {
    caption_ = Ambient().DisplayName();
    showTitleBar_ = true;
    fullTab_ = true;
    tabWidth_ = 62;
    tabHeight_ = 20;
    drawBorderLine_ = true;
    clipCorner_ = true;
    ApplyRegion();
    // Calls the base setters directly, since this class's own setters would also report a property
    // change while the control is only being set up.
    UserControl::SetBackColor(kWhite);
    UserControl::SetForeColor(0);
    UserControl::SetFont(FrameFont());
    mdlThemeColor::RecalcThemeColors();
}

void xAFrame::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    drawBorderLine_ = PropBag.ReadProperty(u"DrawBorderLine", true);
    caption_ = PropBag.ReadProperty(u"Caption", kBagCaption);
    UserControl::SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    captionAlign_ = PropBag.ReadProperty(u"CaptionAlign", int16_t{0});
    showTitleBar_ = PropBag.ReadProperty(u"ShowTitleBar", true);
    fullTab_ = PropBag.ReadProperty(u"FullTab", true);
    tabWidth_ = PropBag.ReadProperty(u"TabWidth", int32_t{62});
    tabHeight_ = PropBag.ReadProperty(u"TabHeight", int32_t{20});
    UserControl::SetBackColor(PropBag.ReadProperty(u"BackColor", kWhite));
    clipCorner_ = PropBag.ReadProperty(u"ClipCorner", true);
    ApplyRegion();
    UserControl::SetFont(PropBag.ReadProperty(u"Font", FrameFont()));
    mdlThemeColor::RecalcThemeColors();
}

void xAFrame::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Each default must equal the one in ReadProperties; otherwise a value left out of the bag for
    // matching its default would load as something else.
    PropBag.WriteProperty(u"DrawBorderLine", drawBorderLine_, true);
    PropBag.WriteProperty(u"Caption", caption_, kBagCaption);
    PropBag.WriteProperty(u"ForeColor", ForeColor(), OLE_COLOR{0});
    PropBag.WriteProperty(u"CaptionAlign", captionAlign_, int16_t{0});
    PropBag.WriteProperty(u"ShowTitleBar", showTitleBar_, true);
    PropBag.WriteProperty(u"FullTab", fullTab_, true);
    PropBag.WriteProperty(u"TabWidth", tabWidth_, int32_t{62});
    PropBag.WriteProperty(u"TabHeight", tabHeight_, int32_t{20});
    PropBag.WriteProperty(u"ClipCorner", clipCorner_, true);
    PropBag.WriteProperty(u"BackColor", BackColor(), kWhite);
    PropBag.WriteProperty(u"Font", Font(), FrameFont());
}

void xAFrame::UserControl_Resize() {
    // The region is cut from the current client size, so a new size needs a new region.
    ApplyRegion();
    Resize();
}

void xAFrame::ApplyRegion() {
    SetRoundedRegion(hWnd(), ClientPixels(), clipCorner_);
}

// --- painting ----------------------------------------------------------------------------

void xAFrame::UserControl_Paint() {
    using mdlDeclare::BorderOptions;
    HDC dc = hDC();
    const SIZE size = ClientPixels();
    const int32_t W = size.cx, H = size.cy;
    const RECT client{0, 0, W, H};
    const int32_t tw = TabPixelsX(), th = TabPixelsY();
    // An OLE_COLOR can name a system colour, so it is translated before drawing.
    const int32_t back = mdlDeclare::TranslateColor(static_cast<int32_t>(BackColor()));
    FillSolid(dc, client, back);
    // Tested before the branch below, so this same paint already uses the full-width layout. At 96
    // dpi the default tab needs a client at least 63 pixels wide.
    if (W <= tw) {
        fullTab_ = true; // for good: a later save writes it
    }
    const int32_t light = mdlThemeColor::SuiteLightColor;
    const int32_t light38 = mdlDeclare::LightenColor(light, 38);
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    const int32_t border138 = mdlDeclare::LightenColor(border, 138);
    const auto vertical = mdlDeclare::GradientDirection::Vertical;

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(mdlDeclare::TranslateColor(static_cast<int32_t>(ForeColor()))));
    // Any alignment other than 0 or 1 draws to the right.
    const UINT align = captionAlign_ == 0 ? DT_LEFT : captionAlign_ == 1 ? DT_CENTER : DT_RIGHT;
    auto drawCaption = [&](RECT r) {
        // DT_VCENTER works only together with DT_SINGLELINE. An ampersand in the caption
        // underlines the next character, as DT_NOPREFIX is not given.
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, align | DT_SINGLELINE | DT_VCENTER);
    };

    if (fullTab_) {
        mdlDeclare::DrawRoundBorder(dc, client, BorderOptions::None, -1);
        int32_t top = 2;
        if (showTitleBar_) {
            mdlDeclare::GradientFillRect(dc, 2, 2, W - 2, th, light, light38, vertical);
            drawCaption(RECT{4, 0, W - 4, th});
            top = th;
        }
        // Starts below the title bar, or at row 2 without one, and the 2-pixel inset keeps the
        // border drawn above.
        FillSolid(dc, RECT{2, top, W - 2, H - 2}, back);
    } else {
        mdlDeclare::GradientFillRect(dc, 2, 2, tw, th + 1, light, light38, vertical);
        mdlDeclare::DrawRoundBorder(dc, client, BorderOptions::None, -1);
        SolidLine(dc, tw - 1, 1, tw - 1, th - 1, border);
        SolidLine(dc, tw, th - 1, W - 1, th - 1, border);
        SolidLine(dc, tw, 1, tw, th - 2, border138);
        SolidLine(dc, tw, th - 2, W - 1, th - 2, border138);
        SolidLine(dc, 2, th + 1, tw + 2, th + 1, light38);
        drawCaption(RECT{4, 0, tw - 4, th});
        // Wipes the border's top right part so the outline follows the tab. With a tab height of
        // 20 it clears rows 0 to 17, leaving the lines at rows 18 and 19; starting at tw + 1
        // spares the tab's right edge.
        FillSolid(dc, RECT{tw + 1, 0, W, th - 2}, back);
        FillSolid(dc, RECT{2, th, W - 2, H - 2}, back);
        // The fill above starts one column further right, so this border pixel is cleared
        // separately.
        SetPixel(dc, tw, 0, static_cast<COLORREF>(back));
        SetPixel(dc, W - 1, th - 2, static_cast<COLORREF>(back));
        SetPixel(dc, tw - 1, 1, static_cast<COLORREF>(border138));
        SetPixel(dc, W - 2, th - 1, static_cast<COLORREF>(border138));
    }
    if (!drawBorderLine_) {
        FillSolid(dc, client, back);
    }
}

} // namespace quensel
