/*
 * Backs a text box control with a child edit window that fills the host window; text and selection
 * live in that edit and have no copy in the control. Properties that map to window styles are kept
 * in fields, and changing one builds a new edit from EditStyle, with text, selection and focus
 * carried over by MakeEdit. Key and mouse messages pass through a subclass procedure that raises
 * the control's events around the edit's own handling, while text changes arrive as notifications.
 * The subclass callback captures the control's pointer, so the hook has to be reset before the
 * control ends.
 */
#include "platform/container/TextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ErrorInfo.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/container/InputState.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/SystemColours.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;
constexpr UINT_PTR kEditId = 1;

// Throws, so a setter that calls this before storing anything leaves its field and the edit
// unchanged.
void Refuse() {
    throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
}

} // namespace

TextBox::TextBox() {
    SetBackColor(gdi::kWindowColour);     // window
    SetForeColor(gdi::kWindowTextColour); // window text
}

// The hook's callback captures this object, so the link has to end before the members it uses are
// destroyed.
TextBox::~TextBox() {
    editHook_.Reset();
}

// Takes in the edit control's own message block, the run from cut to undo (cut, copy, paste,
// clear, undo) and the window text messages; false for the rest.
bool TextBox::PassesOn(UINT m) const {
    return (m >= EM_GETSEL && m <= EM_CHARFROMPOS) || (m >= WM_CUT && m <= WM_UNDO) || m == WM_GETTEXT ||
           m == WM_GETTEXTLENGTH || m == WM_SETTEXT;
}

void TextBox::HeldNotification(WORD code) {
    if (code == EN_CHANGE) {
        Change();
    }
}

// Builds the complete style from the current fields, so a field has to be stored before MakeEdit
// is called. Scroll bars count for a multi-line box alone.
DWORD TextBox::EditStyle() const {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (!multiLine_) {
        style |= ES_AUTOHSCROLL;
    } else {
        // As the text box sets its edit: a line break on Enter, scrolling
        // along the bars it shows, wrapping without a horizontal bar.
        style |= ES_MULTILINE | ES_WANTRETURN;
        // Bit 1 is the horizontal bar and bit 2 the vertical one. A value of 2 gives
        // ES_AUTOVSCROLL with WS_VSCROLL, so lines wrap; a value of 1 gives ES_AUTOHSCROLL with
        // WS_HSCROLL, so long lines run on.
        style |= (scrollBars_ & 1) ? (ES_AUTOHSCROLL | WS_HSCROLL) : ES_AUTOVSCROLL;
        if (scrollBars_ & 2) {
            style |= WS_VSCROLL;
        }
    }
    if (alignment_ == vbRightJustify) {
        style |= ES_RIGHT;
    } else if (alignment_ == vbCenter) {
        style |= ES_CENTER;
    }
    if (locked_) {
        style |= ES_READONLY;
    }
    // A multi-line edit does not support the password style, so the character stays stored and
    // takes effect once the box is single-line.
    if (!passwordChar_.empty() && !multiLine_) {
        style |= ES_PASSWORD;
    }
    if (borderStyle_ == 1) {
        style |= WS_BORDER;
    }
    if (!Enabled()) {
        style |= WS_DISABLED;
    }
    return style;
}

// Replaces the edit by a new one with the current styles, as several edit styles cannot be changed
// on a live window. Without a host window it does nothing; the fields keep their values and the
// next call uses them.
void TextBox::MakeEdit() {
    HWND host = hWnd();
    if (!host) {
        return;
    }
    HWND old = Held();
    std::u16string text;
    DWORD selStart = 0, selEnd = 0;
    bool focused = false;
    // State is read while the old edit still exists. On the first call there is none, so the new
    // edit starts empty, with the caret at 0 and without taking the focus.
    if (old) {
        text = Text();
        SendMessageW(old, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
        focused = GetFocus() == old;
        // From here on, messages of the old edit no longer reach EditMessage, so its removal
        // raises no events from there.
        editHook_.Reset();
    }
    RECT c;
    GetClientRect(host, &c);
    // No parent notice: the container watches the edit once its own link is
    // in place, so that the form's KeyPreview sees a key before this box does.
    HWND edit = CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_EDIT, text.c_str(), EditStyle(), 0, 0, c.Width(),
                                c.Height(), host, ChildId(kEditId), HINSTANCE{}, nullptr);
    // The hook goes on before Hold: a subclass added later runs earlier, which lets a link made
    // afterwards see keys first.
    if (edit) {
        editHook_ = user::Subclass(
            edit, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return EditMessage(h, m, w, l); });
    }
    Hold(edit);
    if (!edit) {
        return;
    }
    // The limit is no window style, so each new edit has to be given it again. 0 asks for the
    // edit's own maximum.
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    if (!passwordChar_.empty() && !multiLine_) {
        SendMessageW(edit, EM_SETPASSWORDCHAR, passwordChar_[0], 0);
    }
    SendMessageW(edit, EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
    if (focused) {
        ::SetFocus(edit);
    }
}

// Keys raise their event before the edit acts, so a handler can change or swallow them; mouse
// messages go to the edit first and raise their event afterwards.
LRESULT TextBox::EditMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        auto code = static_cast<int16_t>(w);
        int16_t shift = ShiftState();
        BusyScope busy(*this);
        (m == WM_KEYDOWN ? KeyDown : KeyUp)(code, shift);
        // The handler may have destroyed or rebuilt the edit, for example by setting Locked, so
        // the handle is checked before it is used again. A code of 0 means the key is swallowed.
        // Changes to the shift value are not passed on.
        if (!IsWindow(h) || code == 0) {
            return 0;
        }
        return DefSubclassProc(h, m, static_cast<WPARAM>(static_cast<uint16_t>(code)), l);
    }
    case WM_CHAR: {
        auto ascii = static_cast<int16_t>(w);
        BusyScope busy(*this);
        KeyPress(ascii);
        if (!IsWindow(h) || ascii == 0) {
            return 0;
        }
        // Going through uint16_t stops sign extension: character 0xFFFD is -3 as int16_t and would
        // otherwise widen to a huge WPARAM instead of 65533.
        return DefSubclassProc(h, m, static_cast<WPARAM>(static_cast<uint16_t>(ascii)), l);
    }
    case WM_SETFOCUS: {
        // The edit handles the focus first, so that the selection made below comes last and stays.
        LRESULT r = DefSubclassProc(h, m, w, l);
        // The focus that comes by the keyboard selects the whole text.
        if (IsWindow(h) && GetKeyState(VK_TAB) < 0) {
            SendMessageW(h, EM_SETSEL, 0, -1);
        }
        return r;
    }
    default:
        if (IsMouseEventMessage(m)) {
            LRESULT r = DefSubclassProc(h, m, w, l);
            // The edit's own handling may run code that destroys it, so the window is checked
            // again before the event is raised.
            if (IsWindow(h) && Enabled()) {
                BusyScope busy(*this);
                DeliverMouse(m, w, GET_X_LPARAM(l), GET_Y_LPARAM(l));
            }
            return r;
        }
        return DefSubclassProc(h, m, w, l);
    }
}

// --- properties -------------------------------------------------------------------------

std::u16string TextBox::Text() const {
    return Held() ? GetWindowTextOf(Held()) : std::u16string();
}

// Without an edit the value is dropped, as no field keeps it. A single-line edit reports the
// change itself through HeldNotification, so calling Change for it here would raise the event
// twice.
void TextBox::SetText(std::u16string_view value) {
    if (!Held()) {
        return;
    }
    std::u16string t(value);
    SetWindowTextW(Held(), t.c_str());
    // A multi-line edit tells no change of a text set from outside.
    if (multiLine_) {
        Change();
    }
}

int32_t TextBox::SelStart() const {
    DWORD a = 0, b = 0;
    if (Held()) {
        SendMessageW(Held(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    }
    return static_cast<int32_t>(a);
}

void TextBox::SetSelStart(int32_t value) {
    if (value < 0) {
        Refuse();
    }
    if (Held()) {
        // Start and end are equal, so setting the start also collapses the selection to a caret.
        SendMessageW(Held(), EM_SETSEL, static_cast<WPARAM>(value), value);
    }
}

int32_t TextBox::SelLength() const {
    DWORD a = 0, b = 0;
    if (Held()) {
        SendMessageW(Held(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    }
    // EM_GETSEL gives the start and the position after the last selected character, so 3 and 7
    // mean a length of 4.
    return static_cast<int32_t>(b - a);
}

void TextBox::SetSelLength(int32_t value) {
    if (value < 0) {
        Refuse();
    }
    if (Held()) {
        int32_t start = SelStart();
        // Keeps the current start and moves the end: start 3 with length 4 selects from 3 to 7.
        SendMessageW(Held(), EM_SETSEL, static_cast<WPARAM>(start), start + value);
    }
}

std::u16string TextBox::SelText() const {
    std::u16string t = Text();
    auto start = static_cast<std::size_t>(SelStart());
    auto length = static_cast<std::size_t>(SelLength());
    // A caret at the end of the text has start equal to the size and gives an empty string.
    return start < t.size() ? t.substr(start, length) : std::u16string();
}

void TextBox::SetSelText(std::u16string_view value) {
    if (!Held()) {
        return;
    }
    std::u16string t(value);
    // The limit does not cut text written by the program.
    SendMessageW(Held(), EM_LIMITTEXT, 0, 0);
    // Replaces the selection, or inserts at the caret when nothing is selected; TRUE lets the user
    // undo it.
    SendMessageW(Held(), EM_REPLACESEL, TRUE, PointerParam(t.c_str()));
    SendMessageW(Held(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TextBox::SetMaxLength(int32_t value) {
    if (value < 0) {
        Refuse();
    }
    maxLength_ = value;
    if (Held()) {
        SendMessageW(Held(), EM_LIMITTEXT, static_cast<WPARAM>(value), 0);
    }
}

void TextBox::SetPasswordChar(std::u16string_view value) {
    // Keeps the first character at most, so "ab" becomes "a" and an empty value turns masking off.
    // Comparing after the cut avoids a needless rebuild.
    std::u16string next(value.substr(0, std::min<std::size_t>(1, value.size())));
    if (next == passwordChar_) {
        return;
    }
    passwordChar_ = next;
    MakeEdit();
}

void TextBox::SetLocked(bool value) {
    if (value != locked_) {
        locked_ = value;
        MakeEdit();
    }
}

void TextBox::SetAlignment(int16_t value) {
    // The range runs over the three adjoining values left, right and centre.
    if (value < vbLeftJustify || value > vbCenter) {
        Refuse();
    }
    if (value != alignment_) {
        alignment_ = value;
        MakeEdit();
    }
}

void TextBox::SetMultiLine(bool value) {
    if (value != multiLine_) {
        multiLine_ = value;
        MakeEdit();
    }
}

void TextBox::SetScrollBars(int16_t value) {
    if (value < 0 || value > 3) {
        Refuse();
    }
    if (value != scrollBars_) {
        scrollBars_ = value;
        MakeEdit();
    }
}

void TextBox::SetBorderStyle(int16_t value) {
    if (value != 0 && value != 1) {
        Refuse();
    }
    if (value != borderStyle_) {
        borderStyle_ = value;
        MakeEdit();
    }
}

// Gives the size the screen really shows, rounded to whole pixels, which may differ from the size
// set. At 96 dpi a font of 11 pixels reads as 11 * 72 / 96 = 8.25 points.
double TextBox::FontSize() const {
    const int dpi = base::ScreenDpi(base::Axis::Y);
    const double pixels = std::round(gdi::PointsToPixels(Font()->Size(), dpi));
    return pixels * 72.0 / dpi;
}

// The font object is changed in place, so ApplyFont has to follow for the edit to take it up; the
// other font setters work the same way.
void TextBox::SetFontSize(double points) {
    Font()->SetSize(points);
    ApplyFont();
}

void TextBox::SetFontName(std::u16string_view name) {
    Font()->SetName(name);
    ApplyFont();
}

void TextBox::SetFontBold(bool value) {
    Font()->SetBold(value);
    ApplyFont();
}

void TextBox::SetFontItalic(bool value) {
    Font()->SetItalic(value);
    ApplyFont();
}

void TextBox::SetFontUnderline(bool value) {
    Font()->SetUnderline(value);
    ApplyFont();
}

void TextBox::SetFontStrikethru(bool value) {
    Font()->SetStrikethrough(value);
    ApplyFont();
}

int32_t TextBox::LineCount() const {
    return Held() ? static_cast<int32_t>(SendMessageW(Held(), EM_GETLINECOUNT, 0, 0)) : 0;
}

// --- life ---------------------------------------------------------------------------------

void TextBox::UserControl_Initialize() {
    MakeEdit();
}

void TextBox::UserControl_InitProperties() {
    SetFont(Ambient().Font());
    SetText(Ambient().DisplayName());
}

// Style fields are stored directly instead of through their setters, so that one MakeEdit covers
// them all rather than one rebuild for each.
void TextBox::UserControl_ReadProperties(PropertyBag& bag) {
    alignment_ = bag.ReadProperty(u"Alignment", int16_t{vbLeftJustify});
    multiLine_ = bag.ReadProperty(u"MultiLine", false);
    scrollBars_ = bag.ReadProperty(u"ScrollBars", int16_t{0});
    std::u16string pc = bag.ReadProperty(u"PasswordChar", std::u16string());
    passwordChar_ = pc.substr(0, std::min<std::size_t>(1, pc.size()));
    // A negative stored limit becomes 0 here, where SetMaxLength would throw.
    maxLength_ = std::max(0, bag.ReadProperty(u"MaxLength", int32_t{0}));
    locked_ = bag.ReadProperty(u"Locked", false);
    borderStyle_ = bag.ReadProperty(u"BorderStyle", int16_t{1});
    SetBackColor(bag.ReadProperty(u"BackColor", uint32_t{gdi::kWindowColour}));
    SetForeColor(bag.ReadProperty(u"ForeColor", uint32_t{gdi::kWindowTextColour}));
    IntrinsicControl::SetFont(bag.ReadProperty(u"Font", Ambient().Font()));
    MakeEdit();
    // Comes after MakeEdit so that the text goes into the edit with its final styles. For a
    // multi-line box this also raises Change.
    SetText(bag.ReadProperty(u"Text", Ambient().DisplayName()));
}

// Names and defaults have to match those in UserControl_ReadProperties, or a value equal to its
// default could load as something else.
void TextBox::UserControl_WriteProperties(PropertyBag& bag) {
    bag.WriteProperty(u"Text", Text(), Ambient().DisplayName());
    bag.WriteProperty(u"Alignment", alignment_, int16_t{vbLeftJustify});
    bag.WriteProperty(u"MultiLine", multiLine_, false);
    bag.WriteProperty(u"ScrollBars", scrollBars_, int16_t{0});
    bag.WriteProperty(u"PasswordChar", passwordChar_, std::u16string());
    bag.WriteProperty(u"MaxLength", maxLength_, int32_t{0});
    bag.WriteProperty(u"Locked", locked_, false);
    bag.WriteProperty(u"BorderStyle", borderStyle_, int16_t{1});
    bag.WriteProperty(u"BackColor", BackColor(), uint32_t{gdi::kWindowColour});
    bag.WriteProperty(u"ForeColor", ForeColor(), uint32_t{gdi::kWindowTextColour});
    bag.WriteProperty(u"Font", Font(), Ambient().Font());
}

void TextBox::UserControl_Resize() {
    if (Held()) {
        RECT c;
        GetClientRect(hWnd(), &c);
        // The edit sits at the host's origin and covers its whole client area, as when MakeEdit
        // created it.
        MoveWindow(Held(), 0, 0, c.Width(), c.Height(), TRUE);
    }
}

void TextBox::UserControl_Terminate() {
    editHook_.Reset();
}

void TextBox::ControlForgotten() {
    editHook_.Reset(); // in the old state, before its link numbers come again
    BuiltInHost::ControlForgotten();
}

} // namespace container
