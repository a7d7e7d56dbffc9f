/*
 * Shares the behaviour of controls that show a small state glyph beside a caption: layout,
 * painting, mouse and keyboard handling, saved properties and late binding. The value itself is
 * left to hooks such as ValueOffset, UserClick, SpaceClick, ReadValue and WriteValue. CalcLayout
 * turns size, alignment, font and caption into captionRect_ and glyphRect_, and Redraw paints from
 * those two, so whatever changes an input has to run the layout before it paints. Input handlers
 * pass the look they want to Redraw, which skips repeats by comparing with lastState_ and
 * lastCaption_. pointerInside_, hasFocus_ and lastButton_ carry facts from one event to a later
 * one.
 */
#include "flatctls/drawing/CheckControlBase.h"

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"

namespace quensel {

namespace {

// Side of the square glyph in pixels, and also the distance between two state cells in the glyph
// image, so the layout and the choice of cell both depend on it.
constexpr int32_t kGlyph = 13;
constexpr int16_t kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

} // namespace

CheckControlBase::CheckControlBase() = default;

// --- properties --------------------------------------------------------------------------

void CheckControlBase::SetAlign(AlignOption value) {
    // Both rectangles swap sides with the alignment, so this goes through Refresh, which lays out
    // again, rather than through a bare Redraw.
    align_ = value;
    Refresh();
    PropertyChanged(u"Align");
}

void CheckControlBase::SetBackColor(OLE_COLOR value) {
    // The base class holds the colour and has to have it before the repaint. The paint is forced
    // because neither caption nor state has changed, and Redraw would otherwise skip it.
    UserControl::SetBackColor(value);
    Redraw(lastStateEnum(), true);
    PropertyChanged(u"BackColor");
}

void CheckControlBase::SetForeColor(OLE_COLOR value) {
    UserControl::SetForeColor(value);
    Redraw(lastStateEnum(), true);
    PropertyChanged(u"ForeColor");
}

void CheckControlBase::SetCaption(std::u16string_view value) {
    caption_ = value;
    // The layout measures the new text, so it has to run before the paint; otherwise the caption
    // would be drawn in the rectangle of the old one.
    SetAccessKey();
    CalcLayout();
    Redraw(State::Normal, true);
    PropertyChanged(u"Caption");
}

void CheckControlBase::SetEnabled(bool value) {
    // Set before the repaint, because Redraw and DrawCaption read enabled_ to pick the disabled
    // glyph cell and the grey text.
    enabled_ = value;
    Redraw(State::Normal, true);
    UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void CheckControlBase::SetFont(container::StdFontPtr value) {
    UserControl::SetFont(std::move(value));
    FontChanged();
    PropertyChanged(u"Font");
}

void CheckControlBase::FontChanged() {
    // A different font changes the wrapped height of the caption, so the text is measured again
    // before it is painted.
    CalcLayout();
    Redraw(State::Normal, true);
}

bool CheckControlBase::FontBold() const {
    return Font() && Font()->Bold();
}
void CheckControlBase::SetFontBold(bool value) {
    Font()->SetBold(value);
    FontChanged();
}
bool CheckControlBase::FontItalic() const {
    return Font() && Font()->Italic();
}
void CheckControlBase::SetFontItalic(bool value) {
    Font()->SetItalic(value);
    FontChanged();
}
bool CheckControlBase::FontUnderline() const {
    return Font() && Font()->Underline();
}
void CheckControlBase::SetFontUnderline(bool value) {
    Font()->SetUnderline(value);
    FontChanged();
}
int16_t CheckControlBase::FontSize() const {
    // The size is reported in whole points, and 0 without a font. A font of 8.25 points reads as
    // 8, so writing the result back through SetFontSize changes the font.
    return Font() ? static_cast<int16_t>(base::RoundHalfEven(Font()->Size())) : 0;
}
void CheckControlBase::SetFontSize(int16_t value) {
    Font()->SetSize(value);
    FontChanged();
}
std::u16string CheckControlBase::FontName() const {
    return Font() ? Font()->Name() : std::u16string();
}
void CheckControlBase::SetFontName(std::u16string_view value) {
    Font()->SetName(value);
    FontChanged();
}

void CheckControlBase::SetShowFocusRect(bool value) {
    showFocusRect_ = value;
    Redraw(lastStateEnum(), true);
    PropertyChanged(u"ShowFocusRect");
}

void CheckControlBase::SetMousePointer(int16_t value) {
    UserControl::SetMousePointer(value);
    PropertyChanged(u"MousePointer");
}

void CheckControlBase::SetMouseIcon(container::StdPicture value) {
    try {
        UserControl::SetMouseIcon(std::move(value));
    } catch (const std::exception&) {
        // A picture the pointer cannot use leaves the old one.
        base::TraceIgnoredFailure();
    }
    // Reported whether or not the picture was accepted.
    PropertyChanged(u"MouseIcon");
}

void CheckControlBase::Refresh() {
    CalcLayout();
    // Also switches painting on, so a call can paint a control that has not been shown yet.
    drawingEnabled_ = true;
    Redraw(lastStateEnum(), true);
}

// --- layout ------------------------------------------------------------------------------

void CheckControlBase::CalcLayout() {
    // The caption keeps clear of the glyph's side: with the glyph on the left it starts at 16,
    // three pixels after the 13 of the glyph; with the glyph on the right it ends at width_ - 15,
    // one pixel before it.
    if (align_ == AlignOption::AlignRight) {
        captionRect_ = RECT{1, 1, width_ - 15, height_ - 2};
    } else {
        captionRect_ = RECT{16, 1, width_ - 2, height_ - 2};
    }
    // DT_CALCRECT draws nothing: it fits the rectangle to the wrapped text, and the focus frame
    // later follows that fitted size. Without a device context the full-height rectangle stays.
    if (HDC dc = hDC()) {
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &captionRect_,
                  DT_CALCRECT | DT_WORDBREAK);
    }
    // Centres the measured text. With height_ 21 and text 13 high, the rectangle runs from 1 to
    // 14, down is (21 - 14) / 2 = 3, and it ends up at 4 to 17. Text taller than the control gives
    // a negative shift and sticks out at both top and bottom.
    const int32_t down = (height_ - captionRect_.bottom) / 2;
    captionRect_.top += down;
    captionRect_.bottom += down;

    const int32_t top = (height_ - kGlyph) / 2;
    if (align_ == AlignOption::AlignRight) {
        glyphRect_ = RECT{width_ - 14, top, width_, top + kGlyph};
    } else {
        glyphRect_ = RECT{0, top, kGlyph, top + kGlyph};
    }
}

void CheckControlBase::SetAccessKey() {
    // The old key is dropped here and in the base class before any early return, so a caption
    // without a mark leaves no key behind.
    accessKey_.clear();
    SetAccessKeys(u"");
    const std::u16string& c = caption_;
    if (c.size() < 2) {
        return;
    }
    // The letter after a single ampersand is the key, in lower case: "&Save" gives "s". An
    // ampersand at the very end has no letter to mark and gives none.
    std::size_t p = c.find(u'&');
    if (p == std::u16string::npos || p + 1 >= c.size()) {
        return;
    }
    if (c[p + 1] != u'&') {
        accessKey_ = base::LCase(c.substr(p + 1, 1));
    } else {
        // A doubled ampersand: the next single one, if any, marks the key.
        std::size_t q = c.find(u'&', p + 2);
        // In "R&&D &Go" the pair at 1 and 2 is skipped, the search from 3 finds the ampersand at
        // 5, and the key is "g". "A && B" has no further ampersand and gets no key.
        if (q == std::u16string::npos || q + 1 >= c.size() || c[q + 1] == u'&') {
            return;
        }
        accessKey_ = base::LCase(c.substr(q + 1, 1));
    }
    SetAccessKeys(accessKey_);
}

// --- painting ----------------------------------------------------------------------------

void CheckControlBase::Redraw(State state, bool forced) {
    // The normal look shows as hover while the pointer is inside; the look
    // shown is what is remembered, so that the pointer leaving after a
    // forced paint still brings the normal look back.
    if (state == State::Normal && pointerInside_) {
        state = State::Hover;
    }
    const uint8_t s = static_cast<uint8_t>(state);
    // Mouse moves ask for the same look again and again; an unforced call with the same caption
    // and state stops here. Forced calls pass that test, but still paint nothing while the height
    // is zero or drawing is off.
    if ((!forced && caption_ == lastCaption_ && s == lastState_) || height_ == 0 || !drawingEnabled_) {
        return;
    }
    lastState_ = s;
    lastCaption_ = caption_;
    HDC dc = hDC();
    if (!dc) {
        return;
    }
    Cls();
    // The cell is found by its vertical offset: ValueOffset() plus 13 pixels for each step of the
    // state. A disabled control ignores the state and takes the cell at 3 * 13 = 39 below that
    // start.
    int32_t cellY = ValueOffset();
    if (enabled_) {
        cellY += s * kGlyph;
    } else {
        cellY += 3 * kGlyph;
    }
    DrawGlyph(dc, cellY, glyphRect_.left, glyphRect_.top);
    DrawCaption(dc);
}

void CheckControlBase::DrawCaption(HDC dc) {
    // A disabled caption is grey whatever ForeColor says.
    const int32_t colour =
        enabled_ ? mdlDeclare::TranslateColor(static_cast<int32_t>(ForeColor())) : RGB(128, 128, 128);
    SetTextColor(dc, static_cast<COLORREF>(colour));
    SetBkMode(dc, TRANSPARENT);
    // Drawing works on a copy, so captionRect_ keeps the values from the layout for the focus
    // frame and the next paint.
    RECT r = captionRect_;
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, DT_WORDBREAK);
    if (showFocusRect_ && hasFocus_ && !caption_.empty()) {
        // A dotted frame around the caption shows where the focus is.
        SetTextColor(dc, RGB(0, 0, 0));
        RECT f{captionRect_.left - 1, captionRect_.top, captionRect_.right + 1, captionRect_.bottom};
        // DrawFocusRect inverts pixels, so a second call on the same place would erase the frame.
        // The Cls in Redraw gives each paint a fresh surface.
        DrawFocusRect(dc, &f);
    }
}

// --- life --------------------------------------------------------------------------------

void CheckControlBase::UserControl_Initialize() {
    // Mouse positions are compared directly with width_ and height_, which are in pixels, so the
    // scale has to be pixels too.
    SetScaleMode(container::vbPixels);
    SetAutoRedraw(true);
    drawingEnabled_ = true;
}

void CheckControlBase::UserControl_InitProperties() {
    // Starting values for a newly placed control. They go to the fields and the base class
    // directly, so no repaint or PropertyChanged follows from each one. InitValue adds the value's
    // own start before the key and layout are worked out from the caption.
    align_ = AlignOption::AlignLeft;
    caption_ = Ambient().DisplayName();
    enabled_ = true;
    UserControl::SetFont(Ambient().Font());
    showFocusRect_ = false;
    UserControl::SetBackColor(Ambient().BackColor());
    UserControl::SetForeColor(0);
    UserControl::SetMousePointer(container::vbDefault);
    InitValue();
    SetAccessKey();
    CalcLayout();
}

void CheckControlBase::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    align_ = static_cast<AlignOption>(PropBag.ReadProperty(u"Align", int32_t{0}));
    caption_ = PropBag.ReadProperty(u"Caption", u"");
    enabled_ = PropBag.ReadProperty(u"Enabled", true);
    UserControl::SetFont(PropBag.ReadProperty(u"Font", Font() ? Font() : Ambient().Font()));
    // A bag without this entry yields true, whereas a newly placed control starts with false.
    showFocusRect_ = PropBag.ReadProperty(u"ShowFocusRect", true);
    UserControl::SetBackColor(PropBag.ReadProperty(u"BackColor", OLE_COLOR{0xF0F0F0}));
    UserControl::SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    UserControl::SetMousePointer(PropBag.ReadProperty(u"MousePointer", int16_t{0}));
    // An icon that cannot be used must not stop the load: the value, enabled state, layout and
    // access key are still to come.
    try {
        UserControl::SetMouseIcon(PropBag.ReadProperty(u"MouseIcon", container::StdPicture{}));
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    ReadValue(PropBag);
    // Replaces the font name just read, and has to do so before CalcLayout measures the caption
    // with it.
    if (mdlThemeColor::SuiteFontStyle == 1) {
        Font()->SetName(mdlDeclare::GetUIFontName());
    }
    UserControl::SetEnabled(enabled_);
    CalcLayout();
    SetAccessKey();
}

void CheckControlBase::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    using container::Variant;
    PropBag.WriteProperty(u"Align", Variant(static_cast<int32_t>(align_)));
    PropBag.WriteProperty(u"Caption", Variant(caption_));
    PropBag.WriteProperty(u"Enabled", Variant(enabled_));
    PropBag.WriteProperty(u"Font", Variant(Font()));
    PropBag.WriteProperty(u"ShowFocusRect", Variant(showFocusRect_));
    PropBag.WriteProperty(u"BackColor", Variant(static_cast<int32_t>(BackColor())));
    PropBag.WriteProperty(u"ForeColor", Variant(static_cast<int32_t>(ForeColor())));
    PropBag.WriteProperty(u"MousePointer", Variant(MousePointer()));
    PropBag.WriteProperty(u"MouseIcon", Variant(MouseIcon()));
    // The value is saved last through the hook that pairs with ReadValue.
    WriteValue(PropBag);
}

void CheckControlBase::UserControl_Resize() {
    const SIZE s = ClientPixels();
    // The height used is at least 13 and odd, so the space around the 13-pixel glyph divides
    // evenly. A client height of 20 becomes 21 and leaves 4 pixels above and below; a height of 10
    // becomes 13 and leaves none.
    height_ = std::max<int32_t>(s.cy, kGlyph);
    if (height_ % 2 == 0) {
        ++height_; // so that the glyph sits exactly in the middle
    }
    width_ = s.cx;
    CalcLayout();
    if (height_ != 0) {
        Redraw(State::Normal, true);
    }
}

void CheckControlBase::UserControl_Show() {
    drawingEnabled_ = true;
    Redraw(State::Normal, true);
}

void CheckControlBase::UserControl_Terminate() {
    // Stops any later Redraw from painting, then gives back the mouse capture that hover tracking
    // may still hold, but only if this window is its owner.
    drawingEnabled_ = false;
    if (HWND h = hWnd(); h && GetCapture() == h) {
        ReleaseCapture();
    }
}

void CheckControlBase::UserControl_EnterFocus() {
    hasFocus_ = true;
    // Only the focus frame changes, not the state or the caption, so the paint has to be forced.
    Redraw(lastStateEnum(), true);
}

void CheckControlBase::UserControl_ExitFocus() {
    hasFocus_ = false;
    Redraw(lastStateEnum(), true);
}

// --- input -------------------------------------------------------------------------------

void CheckControlBase::UserControl_Click() {
    // A click does not say which button made it, so the one remembered from the last press
    // decides; a right click therefore does not reach UserClick.
    if (lastButton_ == container::vbLeftButton && enabled_) {
        UserClick();
    }
}

void CheckControlBase::UserControl_AccessKeyPress(int16_t&) {
    // A key press has no mouse button. Posing as the left one lets the call pass the test in
    // UserControl_Click, which also keeps a disabled control from reacting.
    lastButton_ = container::vbLeftButton;
    UserControl_Click();
}

void CheckControlBase::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    MouseDown(Button, Shift, X, Y);
    lastButton_ = static_cast<uint8_t>(Button);
    if (Button == container::vbLeftButton) {
        Redraw(State::Pressed);
    }
}

void CheckControlBase::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    MouseMove(Button, Shift, X, Y);
    const bool inside = X >= 0 && Y >= 0 && X <= width_ && Y <= height_;
    if (Button == container::vbLeftButton) {
        // While the left button is down the pressed look stays, even outside the control. Only the
        // position is noted, so that the release can settle on the hover or the normal look.
        pointerInside_ = inside;
        Redraw(State::Pressed);
        return;
    }
    TrackHover(inside);
}

void CheckControlBase::TrackHover(bool inside) {
    if (inside) {
        // Holding the capture brings the move that reports the pointer leaving.
        SetCapture(hWnd());
        pointerInside_ = true;
        Redraw(State::Hover);
    } else {
        ReleaseCapture();
        // Cleared before the repaint, because Redraw turns the normal look into hover while this
        // flag is set.
        pointerInside_ = false;
        Redraw(State::Normal);
    }
}

void CheckControlBase::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    MouseUp(Button, Shift, X, Y);
    if (Button == container::vbLeftButton) {
        // Redraw shows this as hover if the last move left the pointer inside.
        Redraw(State::Normal);
    }
    // The release ended the press's capture, and with it the hover tracking:
    // it starts again where the pointer is now, so that a pointer leaving
    // straight after the release is still noticed.
    if (GetCapture() != hWnd()) {
        TrackHover(X >= 0 && Y >= 0 && X <= width_ && Y <= height_);
    }
}

void CheckControlBase::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    KeyDown(KeyCode, Shift);
    // lastKey_ holds one byte, so larger codes are dropped before the cast: 288 would wrap to 32
    // and pass for the space bar.
    if (KeyCode < 0 || KeyCode > 255) {
        return;
    }
    lastKey_ = static_cast<uint8_t>(KeyCode);
    switch (KeyCode) {
    case kSpace:
        Redraw(State::Pressed);
        break;
    case kLeft:
    case kUp:
        // The arrow keys move the focus as Tab does, left and up backwards, right and down
        // forwards.
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Previous);
        break;
    case kRight:
    case kDown:
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
        break;
    default:
        break;
    }
}

void CheckControlBase::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) {
    KeyUp(KeyCode, Shift);
    // Space acts on release, and only if it was also the last key pressed. Space down, Down arrow,
    // Space up leaves 40 in lastKey_, so nothing is triggered.
    if (lastKey_ == kSpace && KeyCode == kSpace) {
        SpaceClick();
    }
}

} // namespace quensel

// --- late binding --------------------------------------------------------------------------

namespace quensel {

namespace {

using container::Object;
using container::Variant;
using Base = CheckControlBase;

template <class F>
container::DispatchTable::Getter Get(F f) {
    // Wraps a typed reader as a table getter. The cast is unchecked, so the table may only serve
    // objects derived from CheckControlBase.
    return [f](Object& o) { return Variant(f(static_cast<Base&>(o))); };
}
template <class F>
container::DispatchTable::Setter Put(F f) {
    // The Variant is passed on as it is; each setter lambda converts it to its own type with As.
    return [f](Object& o, const Variant& v) { f(static_cast<Base&>(o), v); };
}

} // namespace

void CheckControlBase::AddCommonMembers(container::DispatchTable& t, container::DISPID id) {
    // Ids are handed out in the order of these calls, so a property inserted in the middle
    // renumbers those after it. Starting from 10, Align gets 10 and MouseIcon 23, and 24 is kept
    // for hWnd. id is a copy, so the caller's own counter does not move.
    t.Property(u"Align", id++, Get([](Base& b) { return static_cast<int32_t>(b.Align()); }),
               Put([](Base& b, const Variant& v) { b.SetAlign(static_cast<AlignOption>(v.As<int32_t>())); }));
    t.Property(u"BackColor", id++, Get([](Base& b) { return static_cast<int32_t>(b.BackColor()); }),
               Put([](Base& b, const Variant& v) { b.SetBackColor(static_cast<OLE_COLOR>(v.As<int32_t>())); }));
    t.Property(u"ForeColor", id++, Get([](Base& b) { return static_cast<int32_t>(b.ForeColor()); }),
               Put([](Base& b, const Variant& v) { b.SetForeColor(static_cast<OLE_COLOR>(v.As<int32_t>())); }));
    t.Property(u"Caption", id++, Get([](Base& b) { return b.Caption(); }),
               Put([](Base& b, const Variant& v) { b.SetCaption(v.As<std::u16string>()); }));
    t.Property(u"Enabled", id++, Get([](Base& b) { return b.Enabled(); }),
               Put([](Base& b, const Variant& v) { b.SetEnabled(v.As<bool>()); }));
    t.Property(u"Font", id++, Get([](Base& b) { return b.Font(); }),
               Put([](Base& b, const Variant& v) { b.SetFont(v.As<container::StdFontPtr>()); }));
    t.Property(u"FontBold", id++, Get([](Base& b) { return b.FontBold(); }),
               Put([](Base& b, const Variant& v) { b.SetFontBold(v.As<bool>()); }));
    t.Property(u"FontItalic", id++, Get([](Base& b) { return b.FontItalic(); }),
               Put([](Base& b, const Variant& v) { b.SetFontItalic(v.As<bool>()); }));
    t.Property(u"FontUnderline", id++, Get([](Base& b) { return b.FontUnderline(); }),
               Put([](Base& b, const Variant& v) { b.SetFontUnderline(v.As<bool>()); }));
    t.Property(u"FontSize", id++, Get([](Base& b) { return b.FontSize(); }),
               Put([](Base& b, const Variant& v) { b.SetFontSize(v.As<int16_t>()); }));
    t.Property(u"FontName", id++, Get([](Base& b) { return b.FontName(); }),
               Put([](Base& b, const Variant& v) { b.SetFontName(v.As<std::u16string>()); }));
    t.Property(u"ShowFocusRect", id++, Get([](Base& b) { return b.ShowFocusRect(); }),
               Put([](Base& b, const Variant& v) { b.SetShowFocusRect(v.As<bool>()); }));
    t.Property(u"MousePointer", id++, Get([](Base& b) { return b.MousePointer(); }),
               Put([](Base& b, const Variant& v) { b.SetMousePointer(v.As<int16_t>()); }));
    t.Property(u"MouseIcon", id++, Get([](Base& b) { return b.MouseIcon(); }),
               Put([](Base& b, const Variant& v) { b.SetMouseIcon(v.As<container::StdPicture>()); }));
    // hWnd keeps its slot; late-bound callers reach it through the typed
    // interface, which keeps the handle whole.
    ++id;
}

void CheckControlBase::AddEvents(container::DispatchTable& t) {
    t.Event<Base>(u"Click", container::DISPID_CLICK, &Base::Click);
    t.Event<Base>(u"MouseDown", container::DISPID_MOUSEDOWN, &Base::MouseDown);
    t.Event<Base>(u"MouseMove", container::DISPID_MOUSEMOVE, &Base::MouseMove);
    t.Event<Base>(u"MouseUp", container::DISPID_MOUSEUP, &Base::MouseUp);
    t.Event<Base>(u"KeyPress", container::DISPID_KEYPRESS, &Base::KeyPress);
    t.Event<Base>(u"KeyDown", container::DISPID_KEYDOWN, &Base::KeyDown);
    t.Event<Base>(u"KeyUp", container::DISPID_KEYUP, &Base::KeyUp);
    // These two have no predefined DISPID constant here and are numbered by hand; listeners bound
    // by number depend on 1 and 2 staying as they are.
    t.Event<Base>(u"MouseEnter", 1, &Base::MouseEnter);
    t.Event<Base>(u"MouseLeave", 2, &Base::MouseLeave);
}

} // namespace quensel
