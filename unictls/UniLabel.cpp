/*
 * Keeps the label's state, paints it and carries it to and from a property bag. Setters store a
 * value that is already resolved against the theme where a rule applies, and painting reads the
 * stored fields, so a setter that does not refresh shows its effect at the next paint. The mouse
 * handlers turn the control's notifications into the label's own events. The theme colours must be
 * recalculated before properties are initialised or read, since the colour setters and the
 * fallback back colour depend on them.
 */
#include "unictls/UniLabel.h"

#include "platform/container/Dispatch.h"
#include "platform/gdi/SystemColours.h"
#include "unictls/BagText.h"
#include "unictls/mdlThemeColor.h"

namespace lintavo {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGrayText = static_cast<int32_t>(gdi::kGrayTextColour);

} // namespace

UniLabel::UniLabel() = default;

// --- properties ----------------------------------------------------------------------------------

void UniLabel::SetFont(container::StdFontPtr value) {
    container::UserControl::SetFont(std::move(value));
    PropertyChanged(u"Font");
}

void UniLabel::SetEnabled(bool value) {
    container::UserControl::SetEnabled(value);
    // DrawLabel picks the text colour from this copy.
    enabled_ = value;
    PropertyChanged(u"Enabled");
}

void UniLabel::SetAlignment(int16_t value) {
    // An unchanged value neither repaints nor sends a notice.
    if (value == alignment_) {
        return;
    }
    alignment_ = value;
    Refresh();
    PropertyChanged(u"Alignment");
}

void UniLabel::SetForeColor(OLE_COLOR value) {
    int32_t colour = static_cast<int32_t>(value);
    // A set high bit makes the value negative and marks a system colour whose index is in the low
    // byte: 0x80000008 becomes GetSysColor(8). This comes before the test for black, so that a
    // system colour that resolves to black also follows the dark theme.
    if (colour < 0) {
        colour = static_cast<int32_t>(GetSysColor(static_cast<int>(value & 0xFF)));
    }
    if (colour == 0 && mdlThemeColor::IsDarkTheme() && !useSelfDefinedColor_) {
        colour = mdlThemeColor::UniForeColor;
    }
    // The resolved colour is kept, so ForeColor reads back the replacement and not the value
    // written.
    foreColor_ = colour;
    container::UserControl::SetForeColor(static_cast<OLE_COLOR>(colour));
    Refresh();
    PropertyChanged(u"ForeColor");
}

void UniLabel::SetBackColor(OLE_COLOR value) {
    int32_t colour = static_cast<int32_t>(value);
    // Only exact white is replaced. Negative values are stored as they are, not looked up as
    // system colours, because DrawLabel takes any of them to mean the theme's back colour.
    if (colour == kWhite && mdlThemeColor::IsDarkTheme() && !useSelfDefinedColor_) {
        colour = mdlThemeColor::UniBackColor;
    }
    backColor_ = colour;
    PropertyChanged(u"BackColor");
}

void UniLabel::SetCaption(std::u16string_view value) {
    caption_ = value;
    Refresh();
    PropertyChanged(u"Caption");
}

// --- painting ----------------------------------------------------------------------------------

void UniLabel::UserControl_Paint() {
    HWND own = hWnd();
    if (!own) {
        return;
    }
    RECT client{};
    GetClientRect(own, &client);
    HDC target = hDC();
    // The label is drawn off screen and copied in one step, so the cleared background never shows
    // without its text. The bitmap is made from the target because a new memory DC holds only a
    // monochrome one, which would lose the colours.
    HDC buffer = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.Width(), client.Height());
    HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
    SetBkMode(buffer, TRANSPARENT);
    SetBkColor(buffer, static_cast<COLORREF>(mdlThemeColor::UniBackColor));
    DrawLabel(buffer, client);
    BitBlt(target, 0, 0, client.Width(), client.Height(), buffer, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(buffer, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

void UniLabel::DrawLabel(HDC dc, const RECT& rect) {
    // The theme colour is looked up at each painting, so a label with a negative backColor_
    // follows a recalculated theme without a new write.
    HBRUSH back =
        CreateSolidBrush(static_cast<COLORREF>(backColor_ >= 0 ? backColor_ : mdlThemeColor::UniBackColor));
    FillRect(dc, &rect, back);
    DeleteObject(back);
    // The font is borrowed from the label's own window; it is selected out again below and not
    // deleted here.
    HFONT font{static_cast<uint64_t>(SendMessageW(hWnd(), WM_GETFONT, 0, 0))};
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, static_cast<COLORREF>(mdlThemeColor::TranslateColor(enabled_ ? foreColor_ : kGrayText)));
    UINT format = alignment_ == 1 ? DT_CENTER : alignment_ == 2 ? DT_RIGHT : DT_LEFT;
    format |= multiLine_ ? (DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER) : (DT_SINGLELINE | DT_VCENTER);
    // DrawTextW takes a writable rectangle, so it gets a copy.
    RECT r = rect;
    DrawTextW(dc, caption_.c_str(), -1, &r, format);
    SelectObject(dc, oldFont);
}

void UniLabel::UserControl_Resize() {
    Refresh();
}

// --- input -----------------------------------------------------------------------------------------

void UniLabel::UserControl_MouseDown(int16_t Button, int16_t Shift, float, float) {
    // Stored before the event is raised, since the click notifications carry no button and read it
    // from here.
    lastButton_ = Button;
    MouseDown(Button, Shift);
}
void UniLabel::UserControl_MouseMove(int16_t Button, int16_t Shift, float, float) {
    MouseMove(Button, Shift);
}
void UniLabel::UserControl_MouseUp(int16_t Button, int16_t Shift, float, float) {
    MouseUp(Button, Shift);
}
void UniLabel::UserControl_Click() {
    // The event passes its argument by reference. The copy keeps a handler that changes it from
    // altering the button that a following DblClick reports.
    int16_t button = lastButton_;
    Click(button);
}
void UniLabel::UserControl_DblClick() {
    int16_t button = lastButton_;
    DblClick(button);
}

// --- the property bag --------------------------------------------------------------------------------

void UniLabel::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    container::UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::UniBackColor));
    container::UserControl::SetFont(Ambient().Font());
    // Black is the starting value; on a dark theme the setter turns it into the theme's text
    // colour.
    SetForeColor(0);
    // -1 leaves the choice of back colour to the theme.
    SetBackColor(static_cast<OLE_COLOR>(-1));
    multiLine_ = false;
}

void UniLabel::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    // Read before ForeColor, because SetForeColor consults it to decide whether black may be
    // replaced.
    useSelfDefinedColor_ = PropBag.ReadProperty(u"UseSelfDefinedColor", false);
    backColor_ = PropBag.ReadProperty(u"BackColor", int32_t{-1});
    // The base class needs a real colour, so it gets the resolved one, while backColor_ keeps -1
    // and with it the link to the theme.
    container::UserControl::SetBackColor(
        static_cast<OLE_COLOR>(backColor_ < 0 ? mdlThemeColor::UniBackColor : backColor_));
    container::UserControl::SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    // Assigned directly, so loading a caption raises no change notice, unlike the setters called
    // around it.
    caption_ = Utf8ToStr(PropBag.ReadProperty(u"Caption", u""));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    multiLine_ = PropBag.ReadProperty(u"Multiline", false);
}

void UniLabel::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"UseSelfDefinedColor", useSelfDefinedColor_, false);
    // The key names and defaults here must match those in UserControl_ReadProperties, or a saved
    // label comes back with other settings.
    PropBag.WriteProperty(u"BackColor", backColor_, int32_t{-1});
    PropBag.WriteProperty(u"Font", container::Variant(Font()));
    PropBag.WriteProperty(u"ForeColor", container::Variant(foreColor_));
    PropBag.WriteProperty(u"Caption", container::Variant(StrToUtf8(caption_)));
    PropBag.WriteProperty(u"Enabled", container::Variant(enabled_));
    PropBag.WriteProperty(u"Alignment", container::Variant(alignment_));
    PropBag.WriteProperty(u"Multiline", container::Variant(multiLine_));
}

// --- members by name --------------------------------------------------------------------------------

const container::DispatchTable* UniLabel::Members() const {
    using T = UniLabel;
    using container::Object;
    using container::Variant;
    // Built on the first call and shared by all labels. The entries receive the object as an
    // argument and cast it to UniLabel, so the table holds no instance and must be used only with
    // labels.
    static const container::DispatchTable table = [] {
        container::DispatchTable t;
        // Takes ids 1 to 6 for the font attributes, which is why the label's own members start at
        // 7. Events are numbered separately from 1.
        FontAttributes<T>::Publish(t, 1);
        t.Property<T>(u"Enabled", 7, &T::Enabled, &T::SetEnabled)
            .Property<T>(u"Alignment", 8, &T::Alignment, &T::SetAlignment)
            .Property(
                u"Font", 9, [](Object& o) { return Variant(static_cast<UniLabel&>(o).Font()); },
                [](Object& o, const Variant& v) { static_cast<UniLabel&>(o).SetFont(v.ToFont()); })
            .Property<T>(u"ForeColor", 10, &T::ForeColor, &T::SetForeColor)
            .Property(
                u"Caption", 11, [](Object& o) { return Variant(static_cast<UniLabel&>(o).Caption()); },
                [](Object& o, const Variant& v) { static_cast<UniLabel&>(o).SetCaption(v.ToString()); })
            .Method(u"Refresh", 12,
                    [](Object& o, std::span<Variant>) {
                        static_cast<UniLabel&>(o).Refresh();
                        return Variant();
                    })
            .Property<T>(u"BackColor", 13, &T::BackColor, &T::SetBackColor)
            .Property<T>(u"UseSelfDefinedColor", 14, &T::UseSelfDefinedColor, &T::SetUseSelfDefinedColor)
            .Property<T>(u"MultiLine", 15, &T::MultiLine, &T::SetMultiLine)
            .Event<T>(u"Click", 1, &T::Click)
            .Event<T>(u"DblClick", 2, &T::DblClick)
            .Event<T>(u"MouseDown", 3, &T::MouseDown)
            .Event<T>(u"MouseMove", 4, &T::MouseMove)
            .Event<T>(u"MouseUp", 5, &T::MouseUp);
        return t;
    }();
    return &table;
}

} // namespace lintavo
