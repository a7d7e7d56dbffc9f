/*
 * Draws a button without a window of its own: a picture and caption, or a caption-bar glyph, in a
 * normal, hover or pressed look. The normal look comes from the paint event; the other two are
 * drawn straight onto the container's window in HitRect and last until the next repaint.
 * UserControl_HitTest starts the hover and the timer, and Tick polls the pointer and ends it. The
 * timer's enabled state is thus the hover flag, which the hit test and mouse-up consult. Geometry
 * has to set HitRect and ContainerScale before anything is drawn or sized with them.
 */
#include "flatctls/frame/TransparentButton.h"

#include <algorithm>
#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"
#include "platform/container/TimerControl.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel {

using gdi::ThemeId;

namespace {

constexpr int32_t kHoverTickMs = 50;
constexpr BYTE kGb2312Charset = 134;

// A pen of one pixel and its colour selected until the object ends.
struct PenScope : gdi::SelectedObject {
    PenScope(HDC dc, int32_t colour) : SelectedObject(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour))) {}
};

// LineTo leaves out its end point, so a chain stops one pixel short unless it returns to its
// start. The list must hold at least one point.
void Chain(HDC dc, std::initializer_list<POINT> points) {
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p) {
        LineTo(dc, p->x, p->y);
    }
}

} // namespace

TransparentButton::TransparentButton() {
    SetTraits(container::ControlTraits::Windowless | container::ControlTraits::CannotGetFocus |
              container::ControlTraits::NoUIActivate);
}

void TransparentButton::UserControl_Initialize() {
    SetBackStyle(container::vbTransparent);
    SetScaleMode(container::vbPixels);
    tm_ = &Controls().Add<container::TimerControl>(u"tm");
    tm_->SetEnabled(false);
    tm_->SetInterval(kHoverTickMs);
    tm_->Timer = [this] { Tick(); };
    NormalTextColor = RGB(238, 238, 238);
    PressedTextColor = RGB(188, 188, 188);
}

void TransparentButton::UserControl_InitProperties() {
    textAlign_ = Center;
    caption_ = Ambient().DisplayName();
    FontName = u"华文细黑";
    FontBold = true;
    FontUnderline = false;
    FontSize = 12;
}

void TransparentButton::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    autoSize_ = PropBag.ReadProperty(u"AutoSize", false);
    caption_ = PropBag.ReadProperty(u"Caption", std::u16string());
    hoverPicture_ = PropBag.ReadProperty(u"HoverPicture").ToPicture();
    UserControl::SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    padding_ = static_cast<int16_t>(PropBag.ReadProperty(u"Padding", int32_t{0}));
    picture_ = PropBag.ReadProperty(u"Picture").ToPicture();
    textAlign_ = static_cast<int16_t>(PropBag.ReadProperty(u"TextAlign", int32_t{Center}));
    // Goes through the setter, because the hover and pressed colours are derived from the style
    // and are not stored.
    SetStyle(static_cast<int16_t>(PropBag.ReadProperty(u"Style", int32_t{0})));
    FontName = PropBag.ReadProperty(u"FontName", std::u16string(u"华文细黑"));
    FontSize = PropBag.ReadProperty(u"FontSize", 12.0f);
    FontBold = PropBag.ReadProperty(u"FontBold", true);
    FontUnderline = PropBag.ReadProperty(u"FontUnderline", false);
    Selected = PropBag.ReadProperty(u"Selected", false);
    Navigated = PropBag.ReadProperty(u"Navigated", false);
    Key = PropBag.ReadProperty(u"Key", std::u16string());
    Parameter = PropBag.ReadProperty(u"Parameter", std::u16string());
    Silent = PropBag.ReadProperty(u"Silent", false);
    DrawBorder = PropBag.ReadProperty(u"DrawBorder", false);
    ApplyAutoSize();
}

void TransparentButton::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"AutoSize", autoSize_, false);
    PropBag.WriteProperty(u"Caption", caption_, std::u16string());
    if (hoverPicture_) {
        PropBag.WriteProperty(u"HoverPicture", container::Variant(hoverPicture_));
    }
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Padding", padding_, int32_t{0});
    if (picture_) {
        PropBag.WriteProperty(u"Picture", container::Variant(picture_));
    }
    PropBag.WriteProperty(u"TextAlign", textAlign_, int32_t{Center});
    PropBag.WriteProperty(u"Style", int32_t{style_}, int32_t{0});
    PropBag.WriteProperty(u"FontName", FontName, std::u16string(u"华文细黑"));
    PropBag.WriteProperty(u"FontSize", FontSize, 12.0f);
    PropBag.WriteProperty(u"FontBold", FontBold, true);
    PropBag.WriteProperty(u"FontUnderline", FontUnderline, false);
    PropBag.WriteProperty(u"Selected", Selected, false);
    PropBag.WriteProperty(u"Navigated", Navigated, false);
    PropBag.WriteProperty(u"Key", Key, std::u16string());
    PropBag.WriteProperty(u"Parameter", Parameter, std::u16string());
    PropBag.WriteProperty(u"Silent", Silent, false);
    PropBag.WriteProperty(u"DrawBorder", DrawBorder, false);
}

void TransparentButton::SetStyle(int16_t value) {
    style_ = value;
    // The colours are worked out from the theme at this moment and do not follow a later theme
    // change by themselves. The xClose colours are chosen first and ignore the theme.
    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::SuiteThemeName);
    if (style_ == xClose) {
        HoverBackColor = RGB(212, 64, 39);
        PressedBackColor = RGB(178, 28, 16);
    } else if (theme.Is(ThemeId::Black)) {
        HoverBackColor = RGB(118, 118, 118);
        PressedBackColor = RGB(88, 88, 88);
    } else if (theme.Is(ThemeId::Golden)) {
        HoverBackColor = RGB(218, 108, 18);
        PressedBackColor = mdlDeclare::ScaleColor(RGB(218, 108, 18), 218);
    } else {
        HoverBackColor = mdlDeclare::LightenColor(RGB(40, 113, 213), 88);
        PressedBackColor = mdlDeclare::ScaleColor(RGB(40, 113, 213), 188);
    }
}

void TransparentButton::SetAutoSize(bool value) {
    Let(autoSize_, value, u"AutoSize");
    ApplyAutoSize();
}

void TransparentButton::SetCaption(std::u16string_view value) {
    Let(caption_, std::u16string(value), u"Caption");
    ApplyAutoSize();
}

void TransparentButton::SetEnabled(bool value) {
    UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void TransparentButton::SetTextAlign(int32_t value) {
    Let(textAlign_, value, u"TextAlign");
}

void TransparentButton::SetPadding(int32_t value) {
    Let(padding_, value, u"Padding");
    ApplyAutoSize();
}

void TransparentButton::SetPicture(container::StdPicture value) {
    Let(picture_, std::move(value), u"Picture");
    ApplyAutoSize();
}

void TransparentButton::ApplyAutoSize() {
    if (!autoSize_ || !caption_.empty() || !picture_ || !IsSited()) {
        return;
    }
    HDC dc = GetDC(HWND{});
    SIZE px = PicturePixels(dc, *picture_);
    ReleaseDC(HWND{}, dc);
    // The size is the picture plus padding on both sides, in container units: 16 pixels with
    // padding 4 at 15 units a pixel give 24 × 15 = 360.
    Extender().Move(Extender().Left(), Extender().Top(),
                    base::CLng(static_cast<double>(px.cx + 2 * padding_) * ContainerScale),
                    base::CLng(static_cast<double>(px.cy + 2 * padding_) * ContainerScale));
}

void TransparentButton::UserControl_Resize() {
    Geometry();
}

void TransparentButton::Geometry() {
    double sw = ScaleWidth();
    if (sw <= 0) {
        return;
    }
    // Container units per pixel: an Extender width of 1200 over 80 pixels gives 15. The checks
    // around it keep both divisions away from zero.
    ContainerScale = base::CLng(Extender().Width() / sw);
    if (ContainerScale <= 0) {
        return;
    }
    HitRect = RECT{0, 0, base::CLng(sw), base::CLng(ScaleHeight())};
    // HitRect is in pixels of the container; with scale 15, an Extender left of 600 moves the
    // rectangle 40 pixels to the right.
    OffsetRect(&HitRect, base::CLng(Extender().Left() / ContainerScale), base::CLng(Extender().Top() / ContainerScale));
}

void TransparentButton::UserControl_Paint() {
    RECT r{0, 0, base::CLng(ScaleWidth()), base::CLng(ScaleHeight())};
    if (style_ >= 1) {
        DrawGlyph(hDC(), r, style_);
    } else {
        // No back fill here, so the container shows through. The bar under the caption needs
        // Navigated as well as Selected, while DrawOnContainer asks only for Selected.
        DrawPictureAndCaption(hDC(), r, NormalTextColor, Navigated && Selected);
    }
}

void TransparentButton::UserControl_Terminate() {
    if (tm_) {
        tm_->SetEnabled(false);
        Controls().Remove(*tm_);
        tm_ = nullptr;
    }
}

// In design mode the whole area answers as hit. At run time the method claims only points that are
// still unclaimed; a disabled button claims them too, but shows no hover and raises no MouseMove.
void TransparentButton::UserControl_HitTest(float, float, int16_t& HitResult) {
    if (!Ambient().UserMode()) {
        HitResult = container::vbHitResultHit;
        return;
    }
    // The surface is transparent: the container's own answer for it is
    // "transparent", which stands for no claim on the point.
    if (HitResult != container::vbHitResultOutside && HitResult != container::vbHitResultTransparent) {
        return;
    }
    HitResult = container::vbHitResultHit;
    if (!Enabled()) {
        return;
    }
    // A stopped timer means the pointer has just come in, so the hover look is drawn once and not
    // at each move. Geometry runs again because the container may have moved the button without
    // resizing it.
    if (!tm_->Enabled()) {
        Geometry();
        DrawOnContainer(HoverBackColor, NormalTextColor);
        tm_->SetEnabled(true);
    }
    MouseMove();
}

void TransparentButton::Tick() {
    // The button stays while the tick runs, even when the pump below ends its form.
    BusyScope busy(*this);
    HWND window = DrawingWindow();
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    // Both sides are in the client pixels of the drawing window. The right and bottom edges count
    // as inside.
    if (p.x >= HitRect.left && p.y >= HitRect.top && p.x <= HitRect.right && p.y <= HitRect.bottom) {
        return;
    }
    // Stopping the timer ends the hover: from here a mouse-up raises no Click, and the next hit
    // starts a new hover. Refresh then wipes what was drawn onto the container.
    tm_->SetEnabled(false);
    Refresh();
    // The repaint of the normal look happens before the next queued message;
    // nothing of the button is used after the pump, which may end its form.
    container::DoEvents();
}

void TransparentButton::Press() {
    DrawOnContainer(PressedBackColor, PressedTextColor);
    MouseDown();
}

void TransparentButton::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (Button == container::vbLeftButton) {
        Press();
    }
}

void TransparentButton::UserControl_MouseUp(int16_t Button, int16_t, float, float) {
    // A release counts as a click only while the hover lasts. Once Tick, which looks every 50 ms,
    // has seen the pointer outside, letting go there raises nothing.
    if (Button != container::vbLeftButton || !tm_ || !tm_->Enabled()) {
        return;
    }
    DrawOnContainer(HoverBackColor, NormalTextColor);
    if (tm_ && tm_->Enabled()) {
        Click();
    }
}

void TransparentButton::UserControl_DblClick() {
    // Windows reports the second press of a double click as a double click and not as a
    // button-down, so the pressed look and MouseDown are supplied here.
    Press();
    DblClick();
}

void TransparentButton::DrawOnContainer(int32_t backColour, int32_t textColour) {
    HWND window = DrawingWindow();
    if (!window) {
        return;
    }
    HDC dc = GetDC(window);
    DrawState(dc, HitRect, backColour, textColour, Selected);
    ReleaseDC(window, dc);
}

void TransparentButton::DrawState(HDC dc, RECT rect, int32_t backColour, int32_t textColour, bool bar) {
    // A negative back colour or Silent leaves out the fill; the glyph, or the picture and caption,
    // is still drawn.
    if (backColour >= 0 && !Silent) {
        DrawBackground(dc, rect, backColour, style_ > 0, Navigated);
    }
    if (style_ > 0) {
        DrawGlyph(dc, rect, style_);
    } else {
        DrawPictureAndCaption(dc, rect, textColour, bar);
    }
}

void TransparentButton::DrawBackground(HDC dc, RECT rect, int32_t colour, bool glyph, bool gradient) const {
    if (gradient) {
        rect.top += 1;
        mdlDeclare::GradientFillRect(dc, rect.left, rect.top, rect.right, rect.bottom,
                                     mdlDeclare::ScaleColor(colour, 218), mdlDeclare::LightenColor(colour, 18),
                                     mdlDeclare::GradientDirection::Vertical);
        return;
    }
    if (glyph) {
        // The 5 pixels off the top and the right match the margins in DrawGlyph, so the fill sits
        // behind the glyph.
        rect = RECT{rect.left, rect.top + 5, rect.right - 5, rect.bottom};
    }
    PenScope pen(dc, colour);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    HGDIOBJ previous = SelectObject(dc, brush);
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2, 2);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

void TransparentButton::DrawGlyph(HDC dc, RECT rect, int16_t style) {
    const LONG L = rect.left, T = rect.top + 5, R = rect.right - 5, B = rect.bottom;
    PenScope pen(dc, RGB(255, 255, 255));
    switch (style) {
    case xClose:
        // In a 30 × 25 rectangle at the origin T is 5 and R is 25: one stroke runs from x 4
        // towards 21, the other from 20 towards 3. As LineTo leaves out the end, both cover 4 to
        // 20 and mirror each other.
        Chain(dc, {{L + 4, T + 4}, {R - 4, B - 4}});
        Chain(dc, {{R - 5, T + 4}, {L + 3, B - 4}});
        break;
    case xMax:
        Chain(dc, {{L + 4, T + 4}, {R - 5, T + 4}, {R - 5, B - 5}, {L + 4, B - 5}, {L + 4, T + 4}});
        break;
    case xRestore:
        Chain(dc, {{L + 4, T + 7}, {R - 8, T + 7}, {R - 8, B - 5}, {L + 4, B - 5}, {L + 4, T + 7}});
        // The rear window, 3 pixels up and to the right; the chain starts and ends on the front
        // one's outline, so the hidden part is not drawn.
        Chain(dc, {{L + 7, T + 7}, {L + 7, T + 4}, {R - 5, T + 4}, {R - 5, B - 8}, {R - 8, B - 8}});
        break;
    case xMin:
        Chain(dc, {{L + 4, B - 6}, {R - 4, B - 6}});
        break;
    case xMenu:
        Chain(dc, {{L + 4, T + 3}, {R - 4, T + 3}, {R - 4, B - 4}, {L + 4, B - 4}, {L + 4, T + 3}});
        Chain(dc, {{L + 6, T + 6}, {R - 5, T + 6}});
        Chain(dc, {{L + 6, T + 9}, {R - 5, T + 9}});
        Chain(dc, {{L + 6, T + 12}, {R - 5, T + 12}});
        break;
    default:
        break;
    }
}

void TransparentButton::DrawPictureAndCaption(HDC dc, RECT rect, int32_t textColour, bool bar) {
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (picture_) {
        SIZE px = PicturePixels(dc, *picture_);
        SIZE text{};
        if (!caption_.empty()) {
            GetTextExtentPoint32W(hDC(), reinterpret_cast<const WCHAR*>(caption_.c_str()),
                                  static_cast<int>(caption_.size()), &text);
        }
        double x = rect.left + (w - px.cx) / 2, y = rect.top + (h - px.cy) / 2;
        // Top and Left keep the text's height or width free beyond the picture, Bottom and Right
        // put the picture at the near edge, and other values centre it. With Left, a width of 100,
        // a picture of 32 and a text of 40, x is 100 - 32 - 40 = 28.
        switch (textAlign_) {
        case quensel::Top:
            y = rect.top + h - px.cy - text.cy;
            break;
        case Bottom:
            y = rect.top;
            break;
        case quensel::Left:
            x = rect.left + w - px.cx - text.cx;
            break;
        case Right:
            x = rect.left;
            break;
        default:
            break;
        }
        // Picture coordinates run upwards, so the source starts at the full height and has a
        // negative height; otherwise the image would be upside down.
        picture_->Render(dc, base::CLng(x), base::CLng(y), px.cx, px.cy, 0, picture_->Height(), picture_->Width(),
                         -picture_->Height(), nullptr);
    }
    COLORREF previousText = SetTextColor(dc, static_cast<COLORREF>(textColour));
    int previousMode = SetBkMode(dc, TRANSPARENT);
    LOGFONTA lf{};
    mdlDeclare::MakeLogFont(dc, FontName, FontSize, {FontBold, FontUnderline}, kGb2312Charset, lf);
    RECT measured = rect;
    {
        SelectedFont font(dc, lf);
        const auto* text = reinterpret_cast<const WCHAR*>(caption_.c_str());
        const int length = static_cast<int>(caption_.size());
        // textAlign_ is handed to DrawText as its format flags, so its values must be valid ones.
        // This first call only measures; the bar and the border below are placed by its result.
        DrawTextW(dc, text, length, &measured, static_cast<UINT>(textAlign_) | DT_CALCRECT);
        RECT target = rect;
        DrawTextW(dc, text, length, &target, static_cast<UINT>(textAlign_));
    }
    if (bar) {
        SolidLine(dc, rect.left + 4, measured.bottom + 2, rect.right - 4, measured.bottom + 2, textColour);
        SolidLine(dc, rect.left + 4, measured.bottom + 3, rect.right - 4, measured.bottom + 3, textColour);
    }
    if (DrawBorder) {
        PenScope pen(dc, mdlThemeColor::SuiteBorderColor);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        RoundRect(dc, measured.left, measured.top, measured.right, measured.bottom, 2, 2);
        SelectObject(dc, previous);
    }
    // The DC may belong to the container's window, so its mode and text colour are put back.
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousText);
}

} // namespace quensel
