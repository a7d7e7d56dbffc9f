// The text box: its state, the edit window and its re-creation, text and
// selection, fonts and colours, the property bag and the life of the control.
#include "unictls/UniTextBox.h"

#include <vector>

#include "platform/base/Text.h"
#include "platform/controls/Controls.h"
#include "unictls/BagText.h"
#include "unictls/mdlKeyboardHook.h"
#include "unictls/mdlThemeColor.h"

namespace lintavo {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// The edit window's style for the box's settings.
DWORD EditStyle(bool multiLine, int32_t scrollBars, int16_t alignment, bool locked, bool password,
                bool enabled) {
    // The style is a base chosen by line mode and scroll bars, with flags added on top. A
    // multi-line box with scrollBars 2, centred and locked, gives 0x50211044 | 0x1 | 0x800 =
    // 0x50211845. A single-line box ignores scrollBars.
    DWORD style = 0;
    if (!multiLine) {
        style = 0x50010080; // WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL
    } else {
        // A multi-line edit wraps at its width unless it has ES_AUTOHSCROLL, so values 0 and 2
        // wrap while 1 and 3 scroll sideways.
        switch (scrollBars) {
        case 0:
            style = 0x50011044; // ... | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE
            break;
        case 1:
            style = 0x50111084; // ... | WS_HSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL | ES_MULTILINE
            break;
        case 2:
            style = 0x50211044; // ... | WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE
            break;
        case 3:
            style = 0x50311084; // both bars, ES_WANTRETURN | ES_AUTOHSCROLL | ES_MULTILINE
            break;
        // Any other value gives a plain edit without ES_MULTILINE, although the box is set to
        // multi-line.
        default:
            style = 0x50010000; // WS_CHILD | WS_VISIBLE | WS_TABSTOP only
            break;
        }
    }
    if (alignment == 1) {
        style |= ES_CENTER;
    } else if (alignment == 2) {
        style |= ES_RIGHT;
    }
    if (locked) {
        style |= ES_READONLY;
    }
    if (password) {
        style |= ES_PASSWORD;
    }
    if (!enabled) {
        style |= WS_DISABLED;
    }
    return style;
}

// Black on a dark theme, and a system colour, as the edit shows them.
COLORREF EffectiveColour(OLE_COLOR colour, bool selfDefined) {
    int32_t rgb = static_cast<int32_t>(colour);
    // The system colour is resolved first, so that one which comes out black is also replaced on a
    // dark theme. 0x80000008, for example, is looked up as index 8.
    if (rgb < 0) {
        rgb = static_cast<int32_t>(GetSysColor(static_cast<int>(colour & 0xFF)));
    }
    if (rgb == 0 && mdlThemeColor::IsDarkTheme() && !selfDefined) {
        rgb = mdlThemeColor::UniForeColor;
    }
    return static_cast<COLORREF>(rgb);
}

} // namespace

UniTextBox::UniTextBox() = default;

UniTextBox::~UniTextBox() {
    // The hook's callback holds a plain pointer to this box, so hooking has to stop before the
    // object goes.
    EndEditing();
}

// --- fonts ------------------------------------------------------------------------------

void UniTextBox::SetFont(container::StdFontPtr value) {
    container::UserControl::SetFont(std::move(value));
    ApplyFont();
    PropertyChanged(u"Font");
}

void UniTextBox::ApplyFont() {
    // Before the edit window exists there is nothing to do; CreateEditWindow calls this again once
    // it does.
    if (!hEditWnd_ || !hWnd()) {
        return;
    }
    // The edit shares the font handle of the control's own window, so the base class must have
    // taken the new font before this runs.
    LRESULT font = SendMessageW(hWnd(), WM_GETFONT, 0, 0);
    SendMessageW(hEditWnd_, WM_SETFONT, static_cast<WPARAM>(font), MAKELPARAM(TRUE, 0));
}

// --- selection ----------------------------------------------------------------------------

UniTextBox::Selection UniTextBox::GetSel() const {
    DWORD start = 0, end = 0;
    if (hEditWnd_) {
        // The pointers receive full 32-bit positions; the message's return value has room for only
        // 16 bits each. Without an edit window both stay 0.
        SendMessageW(hEditWnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), PointerParam(&end));
    }
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}

int32_t UniTextBox::SelStart() const {
    return GetSel().start;
}

void UniTextBox::SetSelStart(int32_t value) {
    if (!hEditWnd_) {
        return;
    }
    Selection s = GetSel();
    // Keeps the old end if it lies beyond the new start, else collapses the selection. From 2..5,
    // writing 3 gives 3..5 and writing 8 gives 8..8.
    SendMessageW(hEditWnd_, EM_SETSEL, static_cast<WPARAM>(value),
                 static_cast<LPARAM>(s.end > value ? s.end : value));
}

int32_t UniTextBox::SelLength() const {
    Selection s = GetSel();
    return s.end - s.start;
}

void UniTextBox::SetSelLength(int32_t value) {
    if (!hEditWnd_) {
        return;
    }
    Selection s = GetSel();
    SendMessageW(hEditWnd_, EM_SETSEL, static_cast<WPARAM>(s.start), static_cast<LPARAM>(s.start + value));
}

std::u16string UniTextBox::SelText() const {
    if (!hEditWnd_) {
        return Text();
    }
    Selection s = GetSel();
    std::u16string text = Text();
    // A start beyond the text would make substr throw. An end beyond it needs no test, as substr
    // stops at the end of the text.
    if (s.start < 0 || s.end < s.start || static_cast<std::size_t>(s.start) > text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.end - s.start));
}

void UniTextBox::SetSelText(std::u16string_view value) {
    if (!hEditWnd_) {
        SetText(value);
        return;
    }
    // Replaces the selection by rebuilding the whole text. With "hello", selection 1..3 and value
    // "XY", the pieces "h", "XY" and "lo" give "hXYlo", and the caret goes to 1 + 2 = 3.
    Selection s = GetSel();
    std::u16string text = Text();
    // Positions beyond the text cut nothing; the remaining steps still run.
    std::size_t start = std::min(static_cast<std::size_t>(std::max(s.start, 0)), text.size());
    std::size_t end = std::min(static_cast<std::size_t>(std::max(s.end, s.start)), text.size());
    std::u16string joined = text.substr(0, start);
    joined += value;
    joined += text.substr(end);
    SetText(std::u16string_view(joined));
    // SetText raises Change, whose handler may end the control; nothing of it may be touched after
    // that.
    if (IsTerminated()) {
        return;
    }
    SetSelStart(static_cast<int32_t>(start + value.size()));
    // Collapses whatever the selection became during Change, leaving only a caret behind the
    // inserted text.
    SetSelLength(0);
}

// --- text -------------------------------------------------------------------------------------

std::u16string UniTextBox::TrimAtNull(std::u16string text) {
    std::size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) {
        text.resize(nul);
    }
    return text;
}

std::u16string UniTextBox::Text() const {
    if (!hEditWnd_) {
        return {};
    }
    // The edit window holds the current text, as typing does not pass through cachedText_.
    int length = GetWindowTextLengthW(hEditWnd_);
    if (length + 1 <= 1) {
        return {};
    }
    // The extra unit is for the terminator that GetWindowTextW writes. TrimAtNull then removes it,
    // which also covers a text that came out shorter than the length announced.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(hEditWnd_, buffer.data(), length + 1);
    return TrimAtNull(std::move(buffer));
}

// Cuts the caller's own string to the limit, so the caller sees what was stored. The string_view
// overload works on a copy and leaves its argument alone.
void UniTextBox::SetText(std::u16string& value) {
    if (maxLength_ > 0 && value.size() > static_cast<std::size_t>(maxLength_)) {
        // The two units of a character outside the BMP stay together.
        value.resize(base::CodePointStart(value, static_cast<std::size_t>(maxLength_)));
    }
    // Without an edit window the text only waits here, without a Change event, until
    // CreateEditWindow uses it as the initial text.
    cachedText_ = value;
    if (hEditWnd_) {
        SendMessageW(hEditWnd_, WM_SETTEXT, 0, PointerParam(cachedText_.c_str()));
        Change();
    }
}

void UniTextBox::SetText(std::u16string_view value) {
    std::u16string text(value);
    SetText(text);
}

HWND UniTextBox::hEditWnd() const {
    return hEditWnd_ ? hEditWnd_ : hWnd();
}

// --- styles -------------------------------------------------------------------------------------

void UniTextBox::SetEnabled(bool value) {
    container::UserControl::SetEnabled(value);
    enabled_ = value;
    // Rebuilds the edit window even if the value is unchanged; before editing has started this
    // does nothing, which lets ReadProperties call the setter early.
    RecreateEditWindow();
    PropertyChanged(u"Enabled");
}

void UniTextBox::SetAlignment(int16_t value) {
    if (value != alignment_) {
        alignment_ = value;
        RecreateEditWindow();
    }
    // Unlike the settings that go through WriteStyle, this one sends its notice even if the value
    // did not change.
    PropertyChanged(u"Alignment");
}

void UniTextBox::SetMaxLength(int32_t value) {
    maxLength_ = value;
    if (hEditWnd_) {
        // A limit of 0 restores the edit's own default maximum, so negative values are sent as 0.
        // The message restrains later typing only and does not shorten text already there.
        SendMessageW(hEditWnd_, EM_LIMITTEXT, static_cast<WPARAM>(std::max(value, 0)), 0);
    }
    PropertyChanged(u"MaxLength");
}

// Shared path of the settings that are fixed when an edit window is made: an unchanged value costs
// nothing, a new one is stored first because RecreateEditWindow builds the window from the fields,
// and the notice goes out last.
template <class T>
void UniTextBox::WriteStyle(T& field, const T& value, std::u16string_view name) {
    if (value == field) {
        return;
    }
    field = value;
    RecreateEditWindow();
    PropertyChanged(name);
}

void UniTextBox::SetScrollBars(int32_t value) {
    WriteStyle(scrollBars_, value, u"ScrollBars");
}

void UniTextBox::SetLocked(bool value) {
    WriteStyle(locked_, value, u"Locked");
}

void UniTextBox::SetMultiLine(bool value) {
    WriteStyle(multiLine_, value, u"MultiLine");
}

void UniTextBox::SetPasswordChar(std::u16string_view value) {
    if (value != passwordChar_) {
        // Only the first unit counts, and an empty value turns masking off. With "*" stored,
        // writing "*x" passes the outer test, is cut to "*" and is then found unchanged by
        // WriteStyle.
        WriteStyle(passwordChar_, std::u16string(value.substr(0, value.empty() ? 0 : 1)), u"PasswordChar");
    }
}

// --- colours ----------------------------------------------------------------------------------------

void UniTextBox::SetForeColor(OLE_COLOR value) {
    // The value as written is kept for ForeColor and the property bag, and the resolved one
    // separately for painting.
    foreColor_ = value;
    effectiveForeColor_ = EffectiveColour(value, useSelfDefinedColor_);
    container::UserControl::SetForeColor(effectiveForeColor_);
    InvalidateEdit();
    PropertyChanged(u"ForeColor");
}

void UniTextBox::SetBackColor(OLE_COLOR value) {
    int32_t colour = static_cast<int32_t>(value);
    if (colour == kWhite && mdlThemeColor::IsDarkTheme() && !useSelfDefinedColor_) {
        colour = mdlThemeColor::UniBackColor;
    }
    backColor_ = colour;
    // SurfaceMessage takes the edit's background from the base class's colour, so the new one has
    // to be stored there before the edit is invalidated.
    container::UserControl::SetBackColor(static_cast<OLE_COLOR>(colour));
    InvalidateEdit();
}

void UniTextBox::InvalidateEdit() {
    if (hEditWnd_) {
        InvalidateRect(hEditWnd_, nullptr, TRUE);
    }
}

// Windows asks the parent for an edit's colours: WM_CTLCOLOREDIT for an editable one,
// WM_CTLCOLORSTATIC for a read-only or disabled one. Both are answered here for the box's own
// edit; everything else goes to the base class.
LRESULT UniTextBox::SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The edit window paints in the effective text colour on the control's back
    // colour (the light colour while locked, until a BackColor write).
    if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) && hEditWnd_ &&
        HwndFromParam(lParam) == hEditWnd_) {
        HDC dc{static_cast<uint64_t>(wParam)};
        // While disabled, the edit keeps the text colour already set in the DC.
        if (IsWindowEnabled(hEditWnd_)) {
            SetTextColor(dc, effectiveForeColor_);
        }
        COLORREF back = static_cast<COLORREF>(
            mdlThemeColor::TranslateColor(static_cast<int32_t>(container::UserControl::BackColor())));
        SetBkColor(dc, back);
        SetDCBrushColor(dc, back);
        // The stock DC brush takes the colour set just above, so there is no brush to create, keep
        // or delete.
        return static_cast<LRESULT>(GetStockObject(DC_BRUSH).value);
    }
    // The base class comes first and may move the focus itself. The GetFocus test below therefore
    // passes the focus on only if it is still on the box's own window.
    LRESULT result = container::UserControl::SurfaceMessage(message, wParam, lParam);
    // The focus given to the box's own window goes on to the edit window, also
    // when it comes from the edit window itself (EnterFocus comes only for a
    // focus from outside the box).
    if (message == WM_SETFOCUS && hEditWnd_ && IsWindowEnabled(hEditWnd_) && GetFocus() == hWnd()) {
        ::SetFocus(hEditWnd_);
    }
    return result;
}

// --- the edit window ------------------------------------------------------------------------------

void UniTextBox::RecreateEditWindow() {
    // Does nothing until StartEditing has made the first window; until then the setters only
    // change fields.
    if (hEditWnd_) {
        CreateEditWindow();
    }
}

// Makes the edit window, or replaces it, since styles such as ES_MULTILINE cannot be changed on an
// existing edit. Text, selection and focus are taken from the old window while it still lives, and
// given to the new one after it is made. The caller must make sure that the control has a window
// of its own.
void UniTextBox::CreateEditWindow() {
    std::optional<Selection> selection;
    bool hadFocus = false;
    if (hEditWnd_) {
        // Unhooked first, so that the messages caused by hiding and destroying the old window do
        // not reach the box's handler.
        m_cMT->Unhook();
        cachedText_ = Text();
        selection = GetSel();
        hadFocus = GetFocus() == hEditWnd_;
        HWND old = hEditWnd_;
        // Cleared before the window is destroyed, so that code running meanwhile finds no edit
        // window instead of a dying one.
        hEditWnd_ = HWND{};
        ShowWindow(old, SW_HIDE);
        DestroyWindow(old);
    }
    RECT client{};
    GetClientRect(hWnd(), &client);
    clientRect_ = client;
    DWORD style = EditStyle(multiLine_, scrollBars_, alignment_, locked_, !passwordChar_.empty(), enabled_);
    hEditWnd_ = CreateWindowExW(0, WC_EDIT, cachedText_.c_str(), style, 0, 0, client.Width(), client.Height(),
                                hWnd(), HMENU{}, HINSTANCE{}, nullptr);
    // On failure the box stays without an edit window: the text remains in cachedText_, and
    // methods that test hEditWnd_ fall back or do nothing.
    if (!hEditWnd_) {
        return;
    }
    if (!passwordChar_.empty()) {
        SendMessageW(hEditWnd_, EM_SETPASSWORDCHAR, static_cast<WPARAM>(passwordChar_[0]), 0);
    }
    ApplyFont();
    // Chosen anew for each edit window, so it also follows a change of Locked.
    container::UserControl::SetBackColor(
        static_cast<OLE_COLOR>(locked_ ? mdlThemeColor::UniLightColor : mdlThemeColor::UniBackColor));

    // The hook object is made once and reused; only the windows it watches change with each new
    // edit.
    if (!m_cMT) {
        m_cMT = cHookClass::Create();
        m_cMT->WinMsg = [this](HWND h, UINT m, WPARAM w, LPARAM l, bool& Cancel) {
            m_cMT_WinMsg(h, m, w, l, Cancel);
        };
    }
    m_cMT->SetWindows(hEditWnd_, hWnd());
    // An edit reports its notifications to its parent as WM_COMMAND, so this message is watched on
    // the box's window and the input messages on the edit itself.
    m_cMT->AddMessage(hWnd(), WM_COMMAND);
    for (UINT m :
         {WM_CONTEXTMENU, WM_KILLFOCUS, WM_SETFOCUS, WM_KEYDOWN, WM_LBUTTONDOWN, WM_MBUTTONDOWN,
          WM_RBUTTONDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_MOUSELEAVE, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP,
          WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_CHAR, WM_MOUSEWHEEL}) {
        m_cMT->AddMessage(hEditWnd_, m);
    }
    m_cMT->Hook();

    // A window made again keeps the limit, the selection and the focus of the old one.
    if (maxLength_ > 0) {
        SendMessageW(hEditWnd_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    }
    // Only a replaced window has a selection to restore; the first one starts with the edit's
    // default.
    if (selection) {
        SendMessageW(hEditWnd_, EM_SETSEL, static_cast<WPARAM>(selection->start),
                     static_cast<LPARAM>(selection->end));
    }
    if (hadFocus) {
        ::SetFocus(hEditWnd_);
    }
}

void UniTextBox::StartEditing() {
    // There is an edit window only at run time; in design mode the box lives on its fields alone.
    if (!Ambient().UserMode() || !hWnd()) {
        return;
    }
    CreateEditWindow();
    mdlKeyboardHook::RegisterTextBox(*this);
    // Remembers the registration, so that EndEditing undoes it once although both
    // UserControl_Terminate and the destructor call it.
    registered_ = true;
}

void UniTextBox::EndEditing() {
    if (registered_) {
        mdlKeyboardHook::UnregisterTextBox(*this);
        registered_ = false;
    }
    // Runs even if the box was never registered.
    mdlKeyboardHook::ForgetTextBox(*this);
    if (m_cMT) {
        m_cMT->Unhook();
    }
}

// --- the life of the control ------------------------------------------------------------------------

void UniTextBox::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    container::UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::UniBackColor));
    container::UserControl::SetFont(Ambient().Font());
    SetForeColor(0);
    // A box made at run time edits at once, as one read from its settings does.
    StartEditing();
}

void UniTextBox::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // Has to precede SetForeColor, which uses it to decide whether black gives way to the theme's
    // text colour.
    useSelfDefinedColor_ = PropBag.ReadProperty(u"UseSelfDefinedColor", false);
    container::UserControl::SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    // These fields are set directly because no edit window exists yet; StartEditing below then
    // builds it once with all of them in place.
    locked_ = PropBag.ReadProperty(u"Locked", false);
    multiLine_ = PropBag.ReadProperty(u"MultiLine", false);
    passwordChar_ = PropBag.ReadProperty(u"PasswordChar", u"");
    scrollBars_ = PropBag.ReadProperty(u"ScrollBars", int32_t{0});
    cachedText_ = Utf8ToStr(PropBag.ReadProperty(u"Text", u""));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    hidem2m3MenuItem_ = PropBag.ReadProperty(u"Hidem2m3MenuItem", false);
    mdlThemeColor::RecalcThemeColors();
    StartEditing();
    // Follows StartEditing, so the setter sends the limit to the edit window just made. A stored
    // text longer than the limit stays whole.
    SetMaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
}

void UniTextBox::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"UseSelfDefinedColor", useSelfDefinedColor_, false);
    PropBag.WriteProperty(u"Font", Font(), Ambient().Font());
    // The colour as written is saved, not the resolved one, so black stays black in the bag and
    // the theme rule is applied afresh at each reading.
    PropBag.WriteProperty(u"ForeColor", container::Variant(foreColor_));
    PropBag.WriteProperty(u"Locked", container::Variant(locked_));
    PropBag.WriteProperty(u"MultiLine", container::Variant(multiLine_));
    PropBag.WriteProperty(u"PasswordChar", container::Variant(passwordChar_));
    PropBag.WriteProperty(u"ScrollBars", container::Variant(scrollBars_));
    PropBag.WriteProperty(u"Text", container::Variant(StrToUtf8(Text())));
    PropBag.WriteProperty(u"Enabled", container::Variant(enabled_));
    PropBag.WriteProperty(u"Alignment", container::Variant(alignment_));
    PropBag.WriteProperty(u"MaxLength", container::Variant(maxLength_));
    PropBag.WriteProperty(u"Hidem2m3MenuItem", container::Variant(hidem2m3MenuItem_));
}

void UniTextBox::UserControl_Resize() {
    GetClientRect(hWnd(), &clientRect_);
    if (hEditWnd_) {
        // The edit fills the whole client area, so it has to follow every change of size.
        MoveWindow(hEditWnd_, 0, 0, clientRect_.Width(), clientRect_.Height(), TRUE);
    }
}

void UniTextBox::UserControl_EnterFocus() {
    if (hEditWnd_) {
        ::SetFocus(hEditWnd_);
    }
}

void UniTextBox::UserControl_Terminate() {
    // Unhooks and unregisters while the edit window still exists; only then is it destroyed, with
    // the handle cleared first so that code running during the destruction does not use it.
    EndEditing();
    if (hEditWnd_) {
        HWND edit = hEditWnd_;
        hEditWnd_ = HWND{};
        DestroyWindow(edit);
    }
}

} // namespace lintavo
