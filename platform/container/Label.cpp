/*
 * Draws a caption and keeps three things in step with it: the access key, the size and the picture
 * on screen. The property setters store a value, measure again through Fit where the value affects
 * the text's size, then ask for a repaint. Fit and UserControl_Paint take their DrawText flags
 * from the same Format, so the measured text and the drawn text follow the same rules. Loading
 * sets the fields directly or through the base class and leaves the one measurement to SetCaption
 * at the end.
 */
#include "platform/container/Label.h"

#include "platform/base/ErrorInfo.h"
#include "platform/controls/AccessKey.h"
#include "platform/gdi/SystemColours.h"

namespace container {

Label::Label() {
    SetTraits(ControlTraits::Windowless | ControlTraits::CannotGetFocus);
    SetBackColor(gdi::kButtonFaceColour);
    SetForeColor(gdi::kButtonTextColour);
}

// The access key is taken from the new text before the label is measured and redrawn. The property
// loaders call this last, because it brings key, size and screen up to date in one go.
void Label::SetCaption(std::u16string_view value) {
    caption_ = value;
    TakeAccessKey();
    Fit();
    Refresh();
}

void Label::SetAlignment(int16_t value) {
    // An alignment out of range is refused before anything is stored, so the old one stays in
    // force. Alignment moves the text inside the label but not its extent, hence no Fit.
    if (value < vbLeftJustify || value > vbCenter) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    alignment_ = value;
    Refresh();
}

void Label::SetAutoSize(bool value) {
    autoSize_ = value;
    Fit();
    Refresh();
}

void Label::SetWordWrap(bool value) {
    wordWrap_ = value;
    Fit();
    Refresh();
}

// The flag decides both whether a key is taken and whether "&" is drawn as itself, which changes
// the text's width, so the key and the size are both renewed.
void Label::SetUseMnemonic(bool value) {
    useMnemonic_ = value;
    TakeAccessKey();
    Fit();
    Refresh();
}

void Label::TakeAccessKey() {
    const char16_t key = useMnemonic_ ? controls::AccessKeyOf(caption_) : 0;
    // A key of 0 means none and clears the access keys with an empty view. Otherwise the view
    // points at the local variable, so it holds for the duration of this call only.
    SetAccessKeys(key ? std::u16string_view(&key, 1) : std::u16string_view());
}

void Label::SetFont(StdFontPtr value) {
    IntrinsicControl::SetFont(std::move(value));
    Fit();
    Refresh();
}

void Label::SetForeColor(OLE_COLOR value) {
    IntrinsicControl::SetForeColor(value);
    Refresh();
}

void Label::SetBackColor(OLE_COLOR value) {
    IntrinsicControl::SetBackColor(value);
    Refresh();
}

UINT Label::Format() const {
    UINT f = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS;
    if (alignment_ == vbRightJustify) {
        f |= DT_RIGHT;
    } else if (alignment_ == vbCenter) {
        f |= DT_CENTER;
    }
    if (!useMnemonic_) {
        f |= DT_NOPREFIX;
    }
    return f;
}

void Label::Fit() {
    // Before the control is sited there is no container to size it in, so the call does nothing; a
    // later setter call measures again.
    if (!autoSize_ || !IsSited()) {
        return;
    }
    HDC dc = GetDC(HWND{});
    HGDIOBJ old = SelectObject(dc, FontHandle());
    SIZE now = ClientPixels();
    // With WordWrap the present width is the limit and the height grows. Without it 32767 pixels
    // stand in for no limit, and DT_WORDBREAK is removed below so that only line breaks in the
    // caption start a new line.
    RECT r{0, 0, wordWrap_ ? now.cx : 0x7FFF, 0};
    // DT_CALCRECT measures without drawing. Centre and right are dropped because alignment plays
    // no part in the extent.
    UINT f = (Format() & ~static_cast<UINT>(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
    if (!wordWrap_) {
        f &= ~static_cast<UINT>(DT_WORDBREAK);
    }
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, f);
    SelectObject(dc, old);
    ReleaseDC(HWND{}, dc);
    // A wrapped label keeps its width even if the lines came out narrower; otherwise repeated
    // fitting would shrink it step by step.
    int width = wordWrap_ ? now.cx : r.right - r.left;
    int height = r.bottom - r.top;
    Size(PixelsToTwips(width, Axis::X), PixelsToTwips(height, Axis::Y));
}

void Label::UserControl_Paint() {
    HDC dc = hDC();
    SIZE size = ClientPixels();
    RECT r{0, 0, size.cx, size.cy};
    COLORREF back = 0, fore = 0;
    OleTranslateColor(BackColor(), HPALETTE{}, &back);
    OleTranslateColor(ForeColor(), HPALETTE{}, &fore);
    if (BackStyle() == vbOpaque) {
        HBRUSH b = CreateSolidBrush(back);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The text background stays unpainted, so a transparent label shows what lies under it between
    // the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Enabled() ? fore : GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, FontHandle());
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, Format());
    SelectObject(dc, old);
}

void Label::UserControl_HitTest(float, float, int16_t& HitResult) {
    // Transparent or not, the whole label takes the mouse.
    HitResult = vbHitResultHit;
}

void Label::UserControl_InitProperties() {
    // The base setter is called to skip this class's own Fit and Refresh; SetCaption does both
    // once the font is in place.
    IntrinsicControl::SetFont(Ambient().Font());
    SetCaption(Ambient().DisplayName());
}

void Label::UserControl_ReadProperties(PropertyBag& bag) {
    alignment_ = bag.ReadProperty(u"Alignment", int16_t{vbLeftJustify});
    wordWrap_ = bag.ReadProperty(u"WordWrap", false);
    useMnemonic_ = bag.ReadProperty(u"UseMnemonic", true);
    SetBackStyle(bag.ReadProperty(u"BackStyle", int16_t{vbOpaque}));
    IntrinsicControl::SetBackColor(bag.ReadProperty(u"BackColor", uint32_t{gdi::kButtonFaceColour}));
    IntrinsicControl::SetForeColor(bag.ReadProperty(u"ForeColor", uint32_t{gdi::kButtonTextColour}));
    IntrinsicControl::SetFont(bag.ReadProperty(u"Font", Ambient().Font()));
    SetMousePointer(bag.ReadProperty(u"MousePointer", int16_t{vbDefault}));
    autoSize_ = bag.ReadProperty(u"AutoSize", false);
    // The caption comes last because SetCaption uses the mnemonic flag, font, wrapping and
    // AutoSize read above. Read earlier, it would measure with the old values.
    SetCaption(bag.ReadProperty(u"Caption", Ambient().DisplayName()));
}

void Label::UserControl_WriteProperties(PropertyBag& bag) {
    // The defaults here must stay equal to those in UserControl_ReadProperties, or a label saved
    // at its default could come back with another value.
    bag.WriteProperty(u"Caption", caption_, Ambient().DisplayName());
    bag.WriteProperty(u"Alignment", alignment_, int16_t{vbLeftJustify});
    bag.WriteProperty(u"AutoSize", autoSize_, false);
    bag.WriteProperty(u"WordWrap", wordWrap_, false);
    bag.WriteProperty(u"UseMnemonic", useMnemonic_, true);
    bag.WriteProperty(u"BackStyle", BackStyle(), int16_t{vbOpaque});
    bag.WriteProperty(u"BackColor", BackColor(), uint32_t{gdi::kButtonFaceColour});
    bag.WriteProperty(u"ForeColor", ForeColor(), uint32_t{gdi::kButtonTextColour});
    bag.WriteProperty(u"Font", Font(), Ambient().Font());
    bag.WriteProperty(u"MousePointer", MousePointer(), int16_t{vbDefault});
}

} // namespace container
