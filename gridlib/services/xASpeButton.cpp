/*
 * Turns mouse input into a few state flags and paints the whole button from them. The mouse
 * handlers set active_ and pressedInside_ and call Repaint, which draws into an off-screen buffer:
 * DrawFace picks one face from the flags, and DrawContent puts icon and caption on top. Hit tests
 * use the size stored by the last resize, so UserControl_Resize must have run before the mouse
 * handlers can tell inside from outside. The look given at construction decides palette, font and
 * frame throughout.
 */
#include "gridlib/services/xASpeButton.h"

#include "gridlib/services/PaintTools.h"
#include "gridlib/services/SuitePalette.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/SystemColours.h"

namespace tavorin {

namespace {

// In pixels. It is also the least height of the button, so the icon always fits.
constexpr int32_t kIconSize = 16;

// The grid library's frame and face lines lighten its border colour by this.
constexpr int32_t kGridLighten = 138;

// The two theme colours a face is built from: border for lines and frames, light for the flat fill
// and the upper end of the normal gradient.
struct Palette {
    int32_t border;
    int32_t light;
};

// Reads the theme values on each call and keeps no copy, so a recalculated theme shows at the next
// repaint.
Palette PaletteOf(SpeButtonLook look) {
    if (look == SpeButtonLook::Grid) {
        return {mdlThemeColor::GlobalBorderColor, mdlThemeColor::GlobalLightColor2};
    }
    return {mdlSuitePalette::SuiteBorderColor, mdlSuitePalette::SuiteLightColor};
}

int32_t Translated(OLE_COLOR colour) {
    return mdlFunction::TranslateColor(static_cast<int32_t>(colour));
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Rounded(double value) {
    return static_cast<int32_t>(base::RoundHalfEven(value));
}

} // namespace

SpeButtonBase::SpeButtonBase(SpeButtonLook look) : look_(look) {}
SpeButtonBase::~SpeButtonBase() = default;

// Used both to set the font and as the default when properties are read and written, so all of
// them agree for a given look.
container::StdFontPtr SpeButtonBase::DefaultFont() const {
    return NewFont(look_ == SpeButtonLook::Grid ? mdlDeclare::GetUIFontName() : u"宋体", 9);
}

// --- properties ------------------------------------------------------------------------

void SpeButtonBase::SetFont(container::StdFontPtr value) {
    UserControl::SetFont(std::move(value));
    PropertyChanged(u"Font");
}

void SpeButtonBase::SetEnabled(bool value) {
    UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
    // Needed because the caption colour and the way the icon is drawn depend on the enabled state.
    Repaint();
}

// --- life ------------------------------------------------------------------------------

void SpeButtonBase::TakeBackColor() {
    if (look_ == SpeButtonLook::Grid) {
        // The recalculation must come first, since the next line reads its result.
        mdlThemeColor::RecalcThemeColors();
        UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::GlobalBackColor));
    } else {
        mdlSuitePalette::RecalcThemeColors();
        UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlSuitePalette::SuiteBackColor));
    }
}

void SpeButtonBase::UserControl_Initialize() {
    // Calls the base setter directly, so no property change is reported while the control is being
    // set up.
    UserControl::SetFont(DefaultFont());
}

void SpeButtonBase::UserControl_InitProperties() {
    // A newly placed button starts with its own name as caption; a loaded one without a stored
    // caption starts empty.
    caption_ = Ambient().DisplayName();
    UserControl::SetFont(DefaultFont());
    TakeBackColor();
}

// The defaults here must equal those in UserControl_WriteProperties: a value equal to its default
// is left out of the bag and comes back from this list.
void SpeButtonBase::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    caption_ = PropBag.ReadProperty(u"Caption", u"");
    checked_ = PropBag.ReadProperty(u"Checked", false);
    SetIcon(PropBag.ReadProperty(u"Icon", container::StdPicture{}));
    checkedColor1_ = PropBag.ReadProperty(u"CheckedColor1", RGB(255, 195, 115));
    checkedColor2_ = PropBag.ReadProperty(u"CheckedColor2", RGB(255, 138, 66));
    mouseOverColor1_ = PropBag.ReadProperty(u"MouseOverColor1", RGB(255, 243, 206));
    mouseOverColor2_ = PropBag.ReadProperty(u"MouseOverColor2", RGB(255, 219, 165));
    foreColor_ = PropBag.ReadProperty(u"ForeColor", RGB(0, 0, 0));
    noFocus_ = PropBag.ReadProperty(u"NoFocus", false);
    drawTabBottomBorder_ = PropBag.ReadProperty(u"DrawTabBottomBorder", false);
    flatStyle_ = PropBag.ReadProperty(u"FlatStyle", false);
    SetFont(PropBag.ReadProperty(u"Font", DefaultFont()));
    // Repaints, so it follows the fields that the painting reads.
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    TakeBackColor();
}

void SpeButtonBase::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Caption", caption_, u"");
    PropBag.WriteProperty(u"Checked", checked_, false);
    PropBag.WriteProperty(u"Icon", icon_, container::StdPicture{});
    PropBag.WriteProperty(u"CheckedColor1", checkedColor1_, RGB(255, 195, 115));
    PropBag.WriteProperty(u"CheckedColor2", checkedColor2_, RGB(255, 138, 66));
    PropBag.WriteProperty(u"MouseOverColor1", mouseOverColor1_, RGB(255, 243, 206));
    PropBag.WriteProperty(u"MouseOverColor2", mouseOverColor2_, RGB(255, 219, 165));
    PropBag.WriteProperty(u"ForeColor", foreColor_, RGB(0, 0, 0));
    PropBag.WriteProperty(u"NoFocus", noFocus_, false);
    PropBag.WriteProperty(u"DrawTabBottomBorder", drawTabBottomBorder_, false);
    PropBag.WriteProperty(u"FlatStyle", flatStyle_, false);
    PropBag.WriteProperty(u"Font", Font(), DefaultFont());
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
}

void SpeButtonBase::UserControl_Resize() {
    using container::vbContainerSize;
    using container::vbPixels;
    // The icon's height converted to the container's units, because Height and Width are measured
    // in those: 16 pixels are 240 where a unit is a twip and a pixel has 15 of them.
    const double minHeight = ScaleY(kIconSize, vbPixels, vbContainerSize);
    if (Height() < minHeight) {
        SetHeight(minHeight);
    }
    // Rounded returns an integer, so this is an integer division: 240 gives 120, and an odd 25
    // would give 12.
    const double minWidth = Rounded(minHeight) / 2;
    if (Width() < minWidth) {
        SetWidth(minWidth);
    }
    // Stored after the minimums are applied, so that Within tests against the final size.
    scaleWidth_ = ScaleWidth();
    scaleHeight_ = ScaleHeight();
    if (HWND h = hWnd()) {
        const SIZE s = ClientPixels();
        // The region leaves out its right and lower edge, hence the + 1. Once SetWindowRgn
        // succeeds the system owns the region, so it must not be deleted here.
        SetWindowRgn(h, CreateRoundRectRgn(0, 0, s.cx + 1, s.cy + 1, 4, 4), TRUE);
    }
}

void SpeButtonBase::UserControl_Terminate() {
    // Hovering may have left the mouse captured; the capture is given back only if this window
    // holds it.
    if (hWnd() && GetCapture() == hWnd()) {
        ReleaseCapture();
    }
}

// --- input -----------------------------------------------------------------------------

bool SpeButtonBase::Within(float X, float Y) const {
    // The edges count as inside. X and Y must be in the same units as the stored scale size.
    return X >= 0 && X <= scaleWidth_ && Y >= 0 && Y <= scaleHeight_;
}

void SpeButtonBase::UserControl_MouseDown(int16_t Button, int16_t, float X, float Y) {
    if (noFocus_) {
        return;
    }
    if (Button != container::vbLeftButton) {
        // Another button disarms the click, so a container click that follows it is not passed on.
        clickArmed_ = false;
        return;
    }
    active_ = true;
    pressedInside_ = Within(X, Y);
    Repaint();
    clickArmed_ = true;
}

void SpeButtonBase::UserControl_MouseMove(int16_t Button, int16_t, float X, float Y) {
    if (noFocus_) {
        return;
    }
    // While the left button alone is held the face stays warm wherever the pointer goes; dragging
    // out only changes the pressed colours to the hover colours, and dragging back restores them.
    if (Button == container::vbLeftButton) {
        active_ = true;
        pressedInside_ = Within(X, Y);
    } else if (Within(X, Y)) {
        // With the mouse captured, moves beyond the edge still arrive here. That is how the branch
        // below learns that the pointer has left and can end the hover face.
        SetCapture(hWnd());
        active_ = true;
    } else {
        if (GetCapture() == hWnd()) {
            ReleaseCapture();
        }
        active_ = false;
    }
    Repaint();
}

void SpeButtonBase::UserControl_MouseUp(int16_t, int16_t, float, float) {
    if (noFocus_) {
        return;
    }
    // Clears the hover too; if the pointer is still over the button, the next move sets it again.
    active_ = false;
    pressedInside_ = false;
    Repaint();
}

void SpeButtonBase::UserControl_Click() {
    // The release does not clear clickArmed_, so it does not matter whether the container raises
    // its click before or after the mouse-up.
    if (clickArmed_) {
        Click();
    }
}

// --- painting --------------------------------------------------------------------------

void SpeButtonBase::Repaint() {
    // Setters such as SetEnabled can get here before the window exists.
    if (!hWnd()) {
        return;
    }
    HDC target = hDC();
    const SIZE size = ClientPixels();
    PaintBuffer buffer(target, size);
    HDC dc = buffer.dc();
    // Lets the gradient show through behind the caption's letters.
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 255));
    LOGFONTA lf{};
    // A missing font falls back to a default-constructed one, so the conversion below always has a
    // font to read.
    const container::StdFont font = Font() ? *Font() : container::StdFont();
    if (look_ == SpeButtonLook::Grid) {
        // The grid library's caption is always regular and upright.
        mdlFunction::StdFontToLogFont(dc, font, lf);
        lf.lfWeight = FW_NORMAL;
        lf.lfItalic = 0;
    } else {
        SuiteFontToLogFont(dc, font, lf);
    }
    // Must stay a named object: the font has to remain selected until DrawFace has drawn the
    // caption.
    SelectedFont selected(dc, lf);
    // The lowest line of the frame falls just outside the control: an open tab.
    DrawFace(dc, RECT{0, 0, size.cx, size.cy + 1});
    buffer.CopyTo(target);
}

void SpeButtonBase::DrawFace(HDC dc, RECT face) {
    const Palette palette = PaletteOf(look_);
    // The gradient is inset by two pixels on each side, so it does not paint over the frame drawn
    // just before it.
    auto warm = [&](OLE_COLOR upper, OLE_COLOR lower) {
        DrawWarmFrame(dc, face);
        mdlFunction::GradientFillRect(dc, face.left + 2, face.top + 2, face.right - 2, face.bottom - 2,
                                     ScaleColor(Translated(upper), 238), ScaleColor(Translated(lower), 238),
                                     GRADIENT_FILL_RECT_V);
    };
    // The first match wins: pointer or press, then checked, then flat, then normal. A checked
    // button under the pointer therefore shows the hover face, and a flat one is flat only at
    // rest.
    if (active_) {
        if (pressedInside_) {
            // The pressed face uses the checked colours upside down, so pressing a checked button
            // remains visible.
            warm(checkedColor2_, checkedColor1_);
        } else {
            warm(mouseOverColor2_, mouseOverColor1_);
        }
        if (look_ == SpeButtonLook::Grid) {
            // Two pixels in the upper corners just outside the gradient; in a face 24 wide they
            // are at x = 1 and x = 22. A button that is merely checked does not get them.
            SetPixelV(dc, 1, 1, static_cast<COLORREF>(palette.border));
            SetPixelV(dc, face.right - 2, 1, static_cast<COLORREF>(palette.border));
        }
    } else if (checked_) {
        warm(checkedColor1_, checkedColor2_);
    } else if (flatStyle_) {
        FillSolid(dc, face, palette.light);
    } else {
        const int32_t border = palette.border;
        const int32_t light = palette.light;
        if (look_ == SpeButtonLook::Grid) {
            SolidLine(dc, 0, face.top, face.right, face.top, LightenColor(border, kGridLighten));
            SolidLine(dc, 0, face.top + 1, face.right, face.top + 1, border);
        } else {
            SolidLine(dc, 0, face.top + 1, face.right, face.top + 1, LightenColor(border, 168));
            SolidLine(dc, 0, face.top, face.right, face.top, LightenColor(border, 98));
        }
        // Starts at row 2 to keep the two lines drawn above.
        mdlFunction::GradientFillRect(dc, 0, 2, face.right, face.bottom, light, LightenColor(light, 38),
                                     GRADIENT_FILL_RECT_V);
        if (drawTabBottomBorder_) {
            // face.bottom is one more than the control's height: a control 22 pixels high has
            // bottom 23 and last row 21. The line comes after the gradient, which would otherwise
            // cover it.
            const int32_t last = face.bottom - 2; // the control's last visible row
            SolidLine(dc, 0, last, face.right, last, border);
        }
    }
    DrawContent(dc, face);
}

void SpeButtonBase::DrawWarmFrame(HDC dc, const RECT& face) const {
    if (look_ == SpeButtonLook::Grid) {
        // The grid library's own frame: no theme exceptions, no dark variant.
        const int32_t border = PaletteOf(look_).border;
        mdlSuitePalette::DrawRoundFrame(dc, face, {LightenColor(border, kGridLighten), border}, false);
    } else {
        mdlSuitePalette::DrawRoundBorder(dc, face, mdlSuitePalette::BorderOptions::None, -1);
    }
}

void SpeButtonBase::DrawContent(HDC dc, const RECT& face) {
    const int32_t faceWidth = face.right - face.left;
    const int32_t faceHeight = face.bottom - face.top;
    // A picture may be present without an icon handle. Nothing is then drawn for it, but the
    // caption below still makes room, as that test looks at the picture.
    const HICON icon = icon_ ? icon_->IconHandle() : HICON{};
    auto drawIcon = [&](int32_t x, int32_t y, int32_t disabledWidth, int32_t disabledHeight) {
        if (!icon) {
            return;
        }
        if (Enabled()) {
            DrawIconEx(dc, x, y, icon, kIconSize, kIconSize, 0, HBRUSH{}, DI_NORMAL);
        } else {
            DrawStateW(dc, HBRUSH{}, nullptr, IconParam(icon), 0, x, y, disabledWidth, disabledHeight,
                       DST_ICON | DSS_DISABLED);
        }
    };
    // Kept as a fraction and rounded only when used: a face 23 high gives 3.5, so the icon starts
    // at row 4.
    const double top = (faceHeight - kIconSize) / 2.0;
    if (!caption_.empty()) {
        RECT text = face;
        if (icon_) {
            drawIcon(2, Rounded(top), 18, Rounded(top + kIconSize));
            // Left gap of 2, icon of 16 and another gap of 2. The caption is centred in what
            // remains: in a face 60 wide, around x = 40 instead of 30.
            text.left += 20;
        }
        const int32_t colour = Enabled() ? Translated(foreColor_) : Translated(gdi::kGrayTextColour);
        SetTextColor(dc, static_cast<COLORREF>(colour));
        // DT_NOPREFIX is not given, so an ampersand in the caption underlines the next character
        // instead of being shown.
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    } else if (icon_) {
        // Without a caption the icon is centred both ways.
        const double left = (faceWidth - kIconSize) / 2.0;
        drawIcon(Rounded(left), Rounded(top), Rounded(left + kIconSize), Rounded(top + kIconSize));
    }
}

} // namespace tavorin
