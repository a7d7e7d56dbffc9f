/*
 * Paints the switch with its caption and prompt, and turns mouse releases on it into value
 * changes. DrawSwitch works out the layout from the current properties and leaves the switch's
 * place in switchRect_; UserControl_MouseUp tests against that, so a click is judged by the last
 * painted layout. The setters store first and refresh after, because the paint reads the fields.
 * New controls get their defaults in UserControl_InitProperties, loaded ones in
 * UserControl_ReadProperties, and the two sets differ.
 */
#include "flatctls/drawing/xOnOff.h"

#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/drawing/pcMemDC.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel {

using gdi::ThemeId;

namespace {

// Resource names of the two pictures and their common size in pixels. Null names with a zero size
// mean that there is no picture.
struct SwitchPicture {
    const char16_t* off;
    const char16_t* on;
    int32_t width, height;
};

SwitchPicture PictureOf(xSwitchIconSize size) {
    switch (size) {
    case xSwitchIconSize::xSwitchIcon12:
        return {u"OFF12", u"ON12", 22, 12};
    case xSwitchIconSize::xSwitchIcon16:
        return {u"OFF16", u"ON16", 30, 16};
    case xSwitchIconSize::xSwitchIcon20:
        return {u"OFF20", u"ON20", 38, 20};
    case xSwitchIconSize::xSwitchRoundIcon12:
        return {u"ROUNDOFF12", u"ROUNDON12", 22, 12};
    case xSwitchIconSize::xSwitchRoundIcon16:
        return {u"ROUNDOFF16", u"ROUNDON16", 30, 16};
    case xSwitchIconSize::xSwitchRoundIcon20:
        return {u"ROUNDOFF20", u"ROUNDON20", 38, 20};
    }
    // Reached by numbers outside the enum, which the setter and the bag let through. The zero size
    // then gives an empty switch rectangle and no picture is drawn.
    return {nullptr, nullptr, 0, 0};
}

void DrawAnsi(HDC dc, std::u16string_view text, RECT r, UINT format) {
    // The length passed on counts bytes, not characters: "开" is one UTF-16 unit but two bytes in
    // GBK.
    const std::string bytes = base::Utf16ToGbk(text);
    DrawTextA(dc, bytes.c_str(), static_cast<int>(bytes.size()), &r, format);
}

// Takes over the region and deletes it, so callers can pass a newly created one directly and must
// not use it afterwards.
void FillRegion(HDC dc, HRGN region, int32_t colour) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    FillRgn(dc, region, brush);
    DeleteObject(brush);
    DeleteObject(region);
}

} // namespace

xOnOff::xOnOff() = default;

// --- properties --------------------------------------------------------------------------

void xOnOff::Refresh() {
    UserControl::Refresh();
}

void xOnOff::SetEnabled(bool value) {
    enabled_ = value;
    UserControl::SetEnabled(value);
    Refresh();
    PropertyChanged(u"Enabled");
}

// Keeps any number as given, so 5 stays 5 and is saved as 5; painting and clicking treat all but
// xOff as on.
void xOnOff::SetValue(xOnOffConstants value) {
    value_ = value;
    Refresh();
    PropertyChanged(u"Value");
}

void xOnOff::SetSwithcIconSize(xSwitchIconSize value) {
    iconSize_ = value;
    Refresh();
    PropertyChanged(u"SwithcIconSize");
}

void xOnOff::SetRightAlignment(int16_t value) {
    rightAlignment_ = value;
    Refresh();
    PropertyChanged(u"RightAlignment");
}

void xOnOff::SetShowOnOffPrompt(bool value) {
    showPrompt_ = value;
    Refresh();
    PropertyChanged(u"ShowOnOffPrompt");
}

void xOnOff::SetOnOffPromptMode(xOnOffPromptConstants value) {
    promptMode_ = value;
    Refresh();
    PropertyChanged(u"OnOffPromptMode");
}

// --- painting ----------------------------------------------------------------------------

void xOnOff::DrawSwitch(HDC target) {
    if (!target) {
        return;
    }
    const bool on = value_ != xOnOffConstants::xOff;
    int32_t text = RGB(168, 168, 168);
    if (enabled_) {
        text = ButtonStyle ? mdlThemeColor::SuiteForeColor : ForeColor;
    }
    const SIZE client = ClientPixels();
    const int32_t W = client.cx, H = client.cy;
    pcMemDC mem;
    mem.SetWidth(W);
    mem.SetHeight(H);
    HDC dc = mem.hdc();
    // Without a memory context nothing is drawn and switchRect_ keeps the place from the last
    // successful paint.
    if (!dc) {
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, static_cast<COLORREF>(BackColor));
    // Filled even under the button face, whose rounded corners leave bits of this colour showing.
    FillSolid(dc, RECT{0, 0, W, H}, BackColor);

    const int32_t m = ButtonStyle ? 8 : 2;
    if (ButtonStyle) {
        const int32_t face = mdlThemeColor::SuiteTheme().Is(ThemeId::Lead) ? mdlThemeColor::SuiteLightColor
                                                                           : mdlThemeColor::SuiteBackColor;
        FillRegion(dc, CreateRoundRectRgn(0, 0, W + 1, H + 1, 2, 2), mdlDeclare::ScaleColor(face, 206));
        // Covers columns 1 to W - 1 and rows 1 to H - 1, so the darker or lighter shade of the
        // first fill stays only along the top row and the left column.
        FillRegion(dc, CreateRectRgn(1, 1, W, H), face);
    }
    const SwitchPicture picture = PictureOf(iconSize_);
    const int32_t sw = picture.width, sh = picture.height;
    // Distance from the switch to the right edge: the margin, plus room for the prompt word when
    // it is shown.
    int32_t b = m;
    if (showPrompt_) {
        // Measured in the context's own font, whatever the control's.
        const std::string open = base::Utf16ToGbk(u"开");
        SIZE extent{};
        GetTextExtentPoint32A(dc, open.c_str(), static_cast<int>(open.size()), &extent);
        b += extent.cx;
    }
    int32_t left = 0;
    RECT prompt{}, caption{};
    UINT captionFormat = DT_VCENTER | DT_SINGLELINE;
    // Zero puts the switch at the right and the caption at the left; any other number swaps them.
    // With W 120, a 38-pixel picture, margin 2 and a 12-pixel prompt, b is 14, the switch starts
    // at 120 - 38 - 14 = 68, the prompt takes 108 to 120 and the caption 2 to 66.
    if (rightAlignment_ == 0) {
        left = W - sw - b;
        prompt = RECT{W - b + 2, 0, W, H};
        caption = RECT{m, 0, left - 2, H};
        captionFormat |= DT_LEFT;
    } else {
        // With the same numbers the switch starts at 2, the prompt takes 42 to 54 and the caption
        // is set against the right margin at 118.
        left = m;
        prompt = RECT{m + sw + 2, 0, m + sw + b, H};
        caption = RECT{prompt.left, 0, W - m, H};
        captionFormat |= DT_RIGHT;
    }
    // Negative when the control is lower than the picture: height 12 with a 20-pixel picture gives
    // -4, and the switch is cut evenly above and below.
    const int32_t top = (H - sh) / 2;
    switchRect_ = RECT{left, top, left + sw, top + sh};

    {
        // Font style 1 of the suite overrides the control's own FontName with the interface font.
        const std::u16string face =
            mdlThemeColor::SuiteFontStyle == 1 ? mdlDeclare::GetUIFontName() : mdlDeclare::NormalizeFontName(FontName);
        // Without a font object the charset falls back to 1, GDI's DEFAULT_CHARSET.
        const BYTE charset = static_cast<BYTE>(Font() ? Font()->Charset() : 1);
        LOGFONTA lf{};
        mdlDeclare::MakeLogFont(dc, face, FontSize, {FontBold, FontUnderline}, charset, lf);
        SelectedFont font(dc, lf);
        SetTextColor(dc, static_cast<COLORREF>(text));
        if (!Caption.empty()) {
            DrawAnsi(dc, Caption, caption, captionFormat);
        }
        if (showPrompt_) {
            const bool yesNo = promptMode_ == xOnOffPromptConstants::xYesNo;
            const char16_t* word = yesNo ? (on ? u"是" : u"否") : (on ? u"开" : u"关");
            DrawAnsi(dc, word, prompt, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (picture.on) {
        cPixImage image;
        // Loaded anew on each paint, by the value of the moment. If loading fails, the background
        // already filled in stays visible.
        if (image.LoadPicture_Resource(on ? picture.on : picture.off, u"PNG", {}, 0, 0, 0, 0, 0)) {
            pixmora::RenderArgs args;
            args.destX = switchRect_.left;
            args.destY = switchRect_.top;
            args.destWidth = sw;
            args.destHeight = sh;
            args.GDIplusBlend = true;
            args.SetHalfTone = true;
            image.Render(dc, args);
        }
        image.DestroyDIB();
    }
    // Copied in one go at the end, so the half-finished stages never reach the screen.
    mem.Draw(target, 0, 0, W, H, 0, 0);
}

// --- life --------------------------------------------------------------------------------

void xOnOff::UserControl_InitProperties() {
    Caption = Ambient().DisplayName();
    Parameter.clear();
    FontName = u"宋体";
    BackColor = mdlDeclare::TranslateColor(static_cast<int32_t>(Ambient().BackColor()));
    ForeColor = 0;
    FontSize = 9;
    FontBold = false;
    FontUnderline = false;
    ButtonStyle = false;
    enabled_ = true;
    rightAlignment_ = 0;
    iconSize_ = xSwitchIconSize::xSwitchIcon20;
    showPrompt_ = false;
    value_ = xOnOffConstants::xOff;
    promptMode_ = xOnOffPromptConstants::xOnOff;
}

void xOnOff::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    Caption = PropBag.ReadProperty(u"Caption", u"");
    Parameter = PropBag.ReadProperty(u"Parameter", u"");
    FontName = PropBag.ReadProperty(u"FontName", u"宋体");
    BackColor = PropBag.ReadProperty(u"BackColor", static_cast<int32_t>(Ambient().BackColor()));
    // System colours carry the top bit and are therefore negative as int32_t, while a plain RGB
    // value is at most 0xFFFFFF and passes unchanged.
    if (BackColor < 0) {
        // A missing key gives the ambient system colour, which the paint
        // would take as an RGB value: it is translated once here.
        BackColor = mdlDeclare::TranslateColor(BackColor);
    }
    ForeColor = PropBag.ReadProperty(u"ForeColor", int32_t{0});
    FontSize = PropBag.ReadProperty(u"FontSize", 9.0f);
    FontBold = PropBag.ReadProperty(u"FontBold", true);
    FontUnderline = PropBag.ReadProperty(u"FontUnderline", false);
    ButtonStyle = PropBag.ReadProperty(u"ButtonStyle", false);
    enabled_ = PropBag.ReadProperty(u"Enabled", true);
    rightAlignment_ = PropBag.ReadProperty(u"RightAlignment", int16_t{0});
    iconSize_ = static_cast<xSwitchIconSize>(PropBag.ReadProperty(u"SwithcIconSize", int32_t{2}));
    showPrompt_ = PropBag.ReadProperty(u"ShowOnOffPrompt", false);
    value_ = static_cast<xOnOffConstants>(PropBag.ReadProperty(u"Value", int32_t{0}));
    promptMode_ = static_cast<xOnOffPromptConstants>(PropBag.ReadProperty(u"OnOffPromptMode", int32_t{0}));
    // The base class holds its own enabled state. It is set directly here because SetEnabled would
    // also refresh and report a change during loading.
    UserControl::SetEnabled(enabled_);
}

// A value equal to its default is left out, so each default has to match the one in
// UserControl_ReadProperties or the value would change on reload.
void xOnOff::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Caption", Caption, u"");
    PropBag.WriteProperty(u"Parameter", Parameter, u"");
    PropBag.WriteProperty(u"FontName", FontName, u"宋体");
    // The default is the untranslated ambient colour. If that is a system colour, the translated
    // RGB value in BackColor differs from it and gets written.
    PropBag.WriteProperty(u"BackColor", BackColor, static_cast<int32_t>(Ambient().BackColor()));
    PropBag.WriteProperty(u"ForeColor", ForeColor, int32_t{0});
    PropBag.WriteProperty(u"FontSize", FontSize, 9.0f);
    PropBag.WriteProperty(u"FontBold", FontBold, true);
    PropBag.WriteProperty(u"FontUnderline", FontUnderline, false);
    PropBag.WriteProperty(u"ButtonStyle", ButtonStyle, false);
    PropBag.WriteProperty(u"Enabled", enabled_, true);
    PropBag.WriteProperty(u"RightAlignment", rightAlignment_, int16_t{0});
    PropBag.WriteProperty(u"SwithcIconSize", static_cast<int32_t>(iconSize_), int32_t{2});
    PropBag.WriteProperty(u"ShowOnOffPrompt", showPrompt_, false);
    PropBag.WriteProperty(u"Value", static_cast<int32_t>(value_), int32_t{0});
    PropBag.WriteProperty(u"OnOffPromptMode", static_cast<int32_t>(promptMode_), int32_t{0});
}

void xOnOff::UserControl_Resize() {
    // The window region is cut for one size, so it has to be made again on each resize; before the
    // window exists there is nothing to cut.
    if (HWND h = hWnd()) {
        const SIZE s = ClientPixels();
        SetCutCornerRegion(h, s.cx, s.cy);
    }
}

// --- the mouse ---------------------------------------------------------------------------

bool xOnOff::PointInRect(const RECT& r, int32_t x, int32_t y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

void xOnOff::UserControl_MouseDown(int16_t Button, int16_t, float X, float Y) {
    if (Button == container::vbLeftButton) {
        mouseDown_ = true;
        downX_ = X;
        downY_ = Y;
    }
}

void xOnOff::UserControl_MouseUp(int16_t Button, int16_t, float X, float Y) {
    // Mouse positions arrive in twips, so the 6-pixel tolerance is converted: at 15 twips to the
    // pixel it is 90 either way.
    const double dx = 6 * container::TwipsPerPixel(container::Axis::X);
    const double dy = 6 * container::TwipsPerPixel(container::Axis::Y);
    if (std::fabs(X - downX_) <= dx && std::fabs(Y - downY_) <= dy && Button == container::vbLeftButton &&
        mouseDown_) {
        const int32_t px = container::TwipsToPixels(X, container::Axis::X);
        const int32_t py = container::TwipsToPixels(Y, container::Axis::Y);
        // Only the release has to be on the switch. A press at column 76 released at 82 counts for
        // a switch starting at 80.
        if (PointInRect(switchRect_, px, py)) {
            bool cancel = false;
            BeforeClick(cancel);
            if (!cancel) {
                // Compared with xOff, so a stored 5 turns to xOff. The value is set before Click,
                // whose handler can already read it.
                SetValue(value_ == xOnOffConstants::xOff ? xOnOffConstants::xOn : xOnOffConstants::xOff);
                Click();
            }
        }
    }
    // Runs for any button: releasing the right one while the left is held also ends the left
    // press, and its later release no longer clicks.
    mouseDown_ = false;
    downX_ = -8;
    downY_ = -8;
}

} // namespace quensel
