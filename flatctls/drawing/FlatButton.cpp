/*
 * Keeps the button's look in plain fields and turns them into pixels in one place, DrawButton.
 * SetStyle fills the colour, size and face-name fields from a fixed table and the suite theme;
 * loading and Refresh both go through it. The mouse handlers do little more than switch hover_ and
 * pressed_ and repaint when they change, and the release of the left button ends in Click.
 * DrawButton paints into a buffer and copies the finished picture to the control, so a half-drawn
 * state does not show.
 */
#include "flatctls/drawing/FlatButton.h"

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel {

using gdi::ThemeId;

namespace {

using FS = xFlatButtonStyleContants;
using mdlDeclare::LightenColor;
using mdlDeclare::ScaleColor;

constexpr OLE_COLOR kWhite = RGB(255, 255, 255);
constexpr OLE_COLOR kBlack = RGB(0, 0, 0);
constexpr std::u16string_view kFaceName = u"华文细黑";

OLE_COLOR Shade(int32_t colour) {
    return static_cast<OLE_COLOR>(colour);
}

// Halves a free space for centring, with ties going to the even number: Half(5) is 2 and Half(7)
// is 4. A negative space, from an icon larger than the button, gives a negative offset, so the
// icon overhangs on both sides.
int32_t Half(double value) {
    return static_cast<int32_t>(base::RoundHalfEven(value / 2));
}

} // namespace

FlatButton::FlatButton() {
    SetTraits(container::ControlTraits::DefaultCancel);
}

// --- properties ------------------------------------------------------------------------

void FlatButton::SetCaption(std::u16string_view value) {
    caption_ = value;
    // The key is derived from the stored caption, so this has to follow the assignment.
    SetAccessKeys(AccessKeyOf(caption_));
    PropertyChanged(u"Caption");
}

// Works in layers: the table row for the style, then the overrides of the black theme, then the
// face name. A later layer wins, so their order matters.
void FlatButton::SetStyle(xFlatButtonStyleContants value) {
    style_ = value;
    auto set = [this](OLE_COLOR back, OLE_COLOR over, OLE_COLOR fore, OLE_COLOR overFore, float size,
                      bool navigated) {
        backColor_ = back;
        mouseOverBackColor_ = over;
        foreColor_ = fore;
        mouseOverForeColor_ = overFore;
        fontSize_ = size;
        // Only xGrayNavi turns this on; the other table rows clear it, including a value the host
        // set before.
        navigated_ = navigated;
    };
    const bool golden = mdlThemeColor::SuiteTheme().Is(ThemeId::Golden);
    // The golden theme replaces this pair only for xBlueButton and xBluemini; xGrayNavi and
    // xBlueCheck name their blues directly.
    const OLE_COLOR blue = golden ? RGB(238, 136, 16) : RGB(40, 113, 213);
    const OLE_COLOR blueOver = golden ? RGB(218, 108, 18) : RGB(71, 156, 235);
    switch (value) {
    case FS::xGreenButton:
        set(RGB(0, 194, 73), RGB(21, 207, 91), kWhite, kWhite, 11, false);
        break;
    case FS::xBlueButton:
        set(blue, blueOver, kWhite, kWhite, 11, false);
        break;
    case FS::xBigGreen:
        set(RGB(0, 194, 73), RGB(21, 207, 91), kWhite, kWhite, 22, false);
        break;
    case FS::xGrayNavi:
        set(RGB(40, 113, 213), RGB(71, 156, 235), RGB(198, 198, 198), kWhite, 12, true);
        break;
    case FS::xBlueCheck:
        set(backColorBK_, RGB(40, 113, 213), kBlack, kBlack, 9, false);
        break;
    case FS::xBluemini:
        set(blue, blueOver, RGB(248, 248, 248), RGB(248, 248, 248), 10, false);
        break;
    case FS::xWhiteButton:
        set(kWhite, RGB(238, 238, 238), kBlack, kBlack, 10, false);
        break;
    case FS::xOffice2010Blue:
        set(RGB(216, 229, 243), RGB(176, 196, 216), kBlack, kBlack, 10, false);
        break;
    case FS::xLeadButton: {
        const int32_t back = mdlThemeColor::SuiteBackColor;
        const OLE_COLOR fore = Shade(mdlThemeColor::SuiteForeColor);
        if (mdlThemeColor::SuiteTheme().Is(ThemeId::Lead)) {
            set(Shade(mdlThemeColor::SuiteLightColor), Shade(mdlThemeColor::SuiteBorderColor), fore,
                Shade(LightenColor(mdlThemeColor::SuiteForeColor, 30)), 10, false);
        } else if (mdlThemeColor::SuiteTheme().Is(ThemeId::Sky)) {
            set(Shade(LightenColor(back, 18)), Shade(LightenColor(back, 68)), fore, fore, 10, false);
        } else {
            set(Shade(back), Shade(ScaleColor(back, 228)), fore, fore, 10, false);
        }
        break;
    }
    default:
        break; // outside the table: the colours stay
    }
    // Runs after the switch because it has to replace what the table just set. xOffice2010Blue
    // changes only its two face colours and keeps the table's black text; the other styles get
    // light text on dark grey.
    if (mdlThemeColor::SuiteTheme().Is(ThemeId::Black)) {
        if (value == FS::xOffice2010Blue) {
            backColor_ = RGB(98, 98, 98);
            mouseOverBackColor_ = RGB(68, 68, 68);
        } else {
            backColor_ = RGB(68, 68, 68);
            mouseOverBackColor_ = RGB(38, 38, 38);
            foreColor_ = RGB(226, 226, 226);
            mouseOverForeColor_ = RGB(196, 196, 196);
        }
    }
    fontName_ = kFaceName;
    PropertyChanged(u"Style");
}

void FlatButton::SetEnabled(bool value) {
    // The base must hold the new value first, since DrawButton asks Enabled() to choose the text
    // colour.
    UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
    DrawButton();
}

void FlatButton::Refresh() {
    // Overwrites colours, font size, Navigated and face name that were set one by one since the
    // style was last assigned.
    SetStyle(style_);
    DrawButton();
}

// --- life ------------------------------------------------------------------------------

void FlatButton::UserControl_InitProperties() {
    caption_ = Ambient().DisplayName();
    SetAccessKeys(AccessKeyOf(caption_));
    backColorBK_ = kWhite;
    fontName_ = kFaceName;
    fontBold_ = true;
    fontUnderline_ = false;
    SetStyle(FS::xBlueButton);
    SetEnabled(true);
}

void FlatButton::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // The palette has to be current before SetStyle below, which takes the xLeadButton colours
    // from it.
    mdlThemeColor::RecalcThemeColors();
    // Has to be read before SetStyle, because xBlueCheck uses it as its back colour.
    backColorBK_ = PropBag.ReadProperty(u"BackColorBK", kWhite);
    checked_ = PropBag.ReadProperty(u"Checked", false);
    caption_ = PropBag.ReadProperty(u"Caption", u"");
    SetAccessKeys(AccessKeyOf(caption_));
    fontName_ = PropBag.ReadProperty(u"FontName", kFaceName);
    backColor_ = PropBag.ReadProperty(u"BackColor", RGB(0, 194, 73));
    mouseOverBackColor_ = PropBag.ReadProperty(u"MouseOverBackColor", RGB(0, 194, 73));
    foreColor_ = PropBag.ReadProperty(u"ForeColor", kWhite);
    mouseOverForeColor_ = PropBag.ReadProperty(u"MouseOverForeColor", kWhite);
    fontSize_ = PropBag.ReadProperty(u"FontSize", 13.0f);
    fontBold_ = PropBag.ReadProperty(u"FontBold", true);
    fontUnderline_ = PropBag.ReadProperty(u"FontUnderline", false);
    selected_ = PropBag.ReadProperty(u"Selected", false);
    navigated_ = PropBag.ReadProperty(u"Navigated", false);
    // Comes after the stored colours and replaces them for styles 0 to 8. With a stored style of
    // 9, say, no table row matches, so the colours read above stay in use unless the theme is
    // black.
    SetStyle(static_cast<FS>(PropBag.ReadProperty(u"Style", int32_t{1})));
    SetIcon(PropBag.ReadProperty(u"Icon", container::StdPicture{}));
    key_ = PropBag.ReadProperty(u"Key", u"");
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    iconRightAlign_ = PropBag.ReadProperty(u"IconRightAlign", false);
}

void FlatButton::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Each default here has to equal the one in UserControl_ReadProperties: a property bag leaves
    // out a value equal to its default, and loading then falls back on the reader's default.
    PropBag.WriteProperty(u"BackColorBK", backColorBK_, kWhite);
    PropBag.WriteProperty(u"Checked", checked_, false);
    PropBag.WriteProperty(u"Caption", caption_, u"");
    PropBag.WriteProperty(u"FontName", fontName_, kFaceName);
    PropBag.WriteProperty(u"BackColor", backColor_, RGB(0, 194, 73));
    PropBag.WriteProperty(u"MouseOverBackColor", mouseOverBackColor_, RGB(0, 194, 73));
    PropBag.WriteProperty(u"ForeColor", foreColor_, kWhite);
    PropBag.WriteProperty(u"MouseOverForeColor", mouseOverForeColor_, kWhite);
    PropBag.WriteProperty(u"FontSize", fontSize_, 13.0f);
    PropBag.WriteProperty(u"FontBold", fontBold_, true);
    PropBag.WriteProperty(u"FontUnderline", fontUnderline_, false);
    PropBag.WriteProperty(u"Selected", selected_, false);
    PropBag.WriteProperty(u"Navigated", navigated_, false);
    PropBag.WriteProperty(u"Style", static_cast<int32_t>(style_), int32_t{1});
    PropBag.WriteProperty(u"Icon", icon_, container::StdPicture{});
    PropBag.WriteProperty(u"Key", key_, u"");
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"IconRightAlign", iconRightAlign_, false);
}

void FlatButton::UserControl_Resize() {
    if (HWND h = hWnd()) {
        const SIZE s = ClientPixels();
        SetCutCornerRegion(h, s.cx, s.cy);
    }
}

// --- input -----------------------------------------------------------------------------

bool FlatButton::Within(float X, float Y) const {
    // Both edges count as inside: with a ScaleWidth of 80, X = 0 and X = 80 are within, X = -1 and
    // X = 81 are not.
    return X >= 0 && X <= ScaleWidth() && Y >= 0 && Y <= ScaleHeight();
}

void FlatButton::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (Button != container::vbLeftButton) {
        return;
    }
    // The pressed look is painted before the event, so a handler that takes long runs with the
    // button visibly down.
    pressed_ = true;
    DrawButton();
    LeftMouseButtonDown();
}

void FlatButton::UserControl_MouseMove(int16_t Button, int16_t, float X, float Y) {
    // While the left button is held the look is frozen, even if the pointer leaves; the release
    // then decides whether it was a click.
    if (Button == container::vbLeftButton) {
        return;
    }
    if (Within(X, Y)) {
        // The capture is how the button learns that the pointer has left.
        SetCapture(hWnd());
        // Moves arrive in quick succession, so only a change of hover_ repaints.
        if (!hover_) {
            hover_ = true;
            DrawButton();
        }
    } else {
        // Gives up the capture only if this button holds it, so that another window's capture is
        // not broken.
        if (GetCapture() == hWnd()) {
            ReleaseCapture();
        }
        if (hover_) {
            hover_ = false;
            DrawButton();
        }
    }
}

void FlatButton::UserControl_MouseUp(int16_t Button, int16_t, float X, float Y) {
    if (!hover_ && !pressed_) {
        return;
    }
    // The state is cleared and painted before Click, so the handler meets a button at rest. The
    // hover look returns with the next move inside.
    hover_ = false;
    pressed_ = false;
    DrawButton();
    if (Button == container::vbLeftButton && Within(X, Y)) {
        Click();
    }
}

// The key is not examined: whichever key the container reports here leads to the same Click,
// without a pressed look.
void FlatButton::UserControl_AccessKeyPress(int16_t&) {
    Click();
}

void FlatButton::UserControl_AmbientChanged(std::u16string_view PropertyName) {
    // The default state, which sets the frame width, is the only ambient value DrawButton reads.
    if (PropertyName == u"DisplayAsDefault") {
        DrawButton();
    }
}

// --- painting --------------------------------------------------------------------------

void FlatButton::DrawButton() {
    if (!hWnd()) {
        return;
    }
    const bool blueCheck = style_ == FS::xBlueCheck;
    // Later tests override earlier ones: normal, then hover or check state, then selected, then
    // pressed. A hovered and selected xBlueButton that is pressed therefore shows the scaled face
    // of line one's back colour, not the hover colour, while its text keeps the hover colour.
    int32_t face = SysColorToRgb(backColor_);
    if (hover_ && !pressed_) {
        face = SysColorToRgb(mouseOverBackColor_);
    } else if (blueCheck) {
        face = pressed_ ? LightenColor(SysColorToRgb(mouseOverBackColor_), 56)
                        : SysColorToRgb(checked_ ? mouseOverBackColor_ : backColorBK_);
    }
    int32_t text = SysColorToRgb(hover_ ? mouseOverForeColor_ : foreColor_);
    if (selected_) {
        face = SysColorToRgb(mouseOverBackColor_);
        text = SysColorToRgb(mouseOverForeColor_);
    }
    if (pressed_ && !blueCheck) {
        face = ScaleColor(
            SysColorToRgb(mdlThemeColor::SuiteTheme().Is(ThemeId::Sky) ? mouseOverBackColor_ : backColor_),
            218);
    }
    if (!Enabled()) {
        text = RGB(168, 168, 168);
    }

    HDC target = hDC();
    const SIZE size = ClientPixels();
    const RECT client{0, 0, size.cx, size.cy};
    PaintBuffer buffer(target, size);
    HDC dc = buffer.dc();
    SetBkMode(dc, TRANSPARENT);

    RECT faceRect = client;
    if (style_ == FS::xWhiteButton || style_ == FS::xOffice2010Blue || style_ == FS::xLeadButton) {
        // The frame is the rim of this darker or lighter fill that the smaller face leaves
        // uncovered. On an 80 × 24 default button the inset is 2, so the face covers 76 × 20
        // pixels.
        FillSolid(dc, client, ScaleColor(face, mdlThemeColor::SuiteTheme().Is(ThemeId::Blue) ? 188 : 206));
        const int inset = Ambient().DisplayAsDefault() ? 2 : 1;
        InflateRect(&faceRect, -inset, -inset);
    }
    FillSolid(dc, faceRect, face);

    LOGFONTA lf{};
    const auto charset = static_cast<BYTE>(Font() ? Font()->Charset() : GB2312_CHARSET);
    const mdlDeclare::FontStyle fontStyle{fontBold_, fontUnderline_};
    // With the system font chosen, the style's face name and size are ignored: even xBigGreen is
    // drawn at 9 instead of 22. Bold and underline still apply.
    if (mdlThemeColor::SuiteFontStyle == 1) {
        mdlDeclare::MakeLogFont(dc, mdlDeclare::GetUIFontName(), 9, fontStyle, charset, lf);
    } else {
        mdlDeclare::MakeLogFont(dc, mdlDeclare::NormalizeFontName(fontName_), fontSize_, fontStyle, charset,
                                lf);
    }
    SelectedFont font(dc, lf);
    SetTextColor(dc, static_cast<COLORREF>(text));

    const bool shifted = pressed_ && !navigated_;
    RECT textRect = client;
    if (shifted && !blueCheck) {
        // Only the left and top edges move, so text centred in the rectangle shifts by half of
        // this, one pixel right and down.
        textRect.left += 2;
        textRect.top += 2;
    }
    const HICON icon = icon_ ? icon_->IconHandle() : HICON{};
    const SIZE iconSize = icon_ ? PicturePixels(dc, *icon_) : SIZE{};
    if (caption_.empty()) {
        if (icon) {
            DrawIconEx(dc, Half(textRect.right - textRect.left - iconSize.cx),
                       Half(textRect.bottom - textRect.top - iconSize.cy), icon, iconSize.cx, iconSize.cy, 0,
                       HBRUSH{}, DI_NORMAL);
        }
    } else {
        // Tests the picture, not the icon handle: a picture that is not an icon draws nothing but
        // still takes its room from the caption.
        if (icon_) {
            // With a height of 24 and a 16-pixel icon, the top is Half(8) = 4 at rest and Half(7)
            // + 2 = 6 when pressed.
            const int32_t top = shifted ? Half(size.cy - 1 - iconSize.cy) + 2 : Half(size.cy - iconSize.cy);
            int32_t left;
            if (iconRightAlign_) {
                // Leaves two pixels on either side of the icon. For a width of 80 and an icon of
                // 16, the icon starts at 62 and the text ends at 60; on the left side the icon
                // starts at 2 and the text at 20.
                left = textRect.right - iconSize.cx - 2;
                textRect.right -= iconSize.cx + 4;
            } else {
                left = textRect.left + 2;
                textRect.left += iconSize.cx + 4;
            }
            if (icon) {
                DrawIconEx(dc, left, top, icon, iconSize.cx, iconSize.cy, 0, HBRUSH{}, DI_NORMAL);
            }
        }
        // Drawn as Unicode text, so that no character of the caption is lost.
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &textRect,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    // Drawn last, so the two bottom rows cover the face and any frame there.
    if (selected_ && !pressed_ && !IsRectEmpty(&client)) {
        SolidLine(dc, 0, size.cy - 2, size.cx, size.cy - 2, text);
        SolidLine(dc, 0, size.cy - 1, size.cx, size.cy - 1, text);
    }
    buffer.CopyTo(target);
}

} // namespace quensel
