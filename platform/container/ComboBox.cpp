/*
 * Drives a built-in combo window through its messages and keeps the control as high as the closed
 * box. Items, selection and text live in the combo itself; only the style, the list height and the
 * started flag are kept here. MakeCombo creates the window when the control is initialized and
 * again if the saved settings ask for another style. Any other height given to the control is
 * remembered as the height of the dropped list, and FitBox, KeepBoxHeight and SurfaceMessage bring
 * the control back to the box.
 */
#include "platform/container/ComboBox.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ErrorInfo.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/SystemColours.h"

namespace container {

namespace {

constexpr UINT_PTR kComboId = 1;

} // namespace

ComboBox::ComboBox() {
    SetBackColor(gdi::kWindowColour);
    SetForeColor(gdi::kWindowTextColour);
}

bool ComboBox::PassesOn(UINT m) const {
    return (m >= CB_ADDSTRING && m <= CB_SETDROPPEDWIDTH) || m == WM_GETTEXT || m == WM_GETTEXTLENGTH ||
           m == WM_SETTEXT;
}

void ComboBox::HeldNotification(WORD code) {
    // Taken before the events, because a handler may destroy the control; after them only this
    // local handle is used, and only if it is still a window.
    HWND self = hWnd();
    if (code == CBN_SELCHANGE) {
        Click();
    } else if (code == CBN_EDITCHANGE) {
        Change();
    } else if (code == CBN_DROPDOWN) {
        DropDown();
    }
    // The control's parent hears of the combo as of this window.
    if (IsWindow(self)) {
        if (HWND parent = GetParent(self)) {
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(self), code), HwndParam(self));
        }
    }
}

void ComboBox::SetStyle(int16_t value) {
    // The value is checked before the started flag, so a bad value gives error 380 even at run
    // time.
    if (value != vbComboDropdown && value != vbComboDropdownList) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    if (started_) {
        throw base::ErrorInfo(382, u"Set not supported at run time");
    }
    style_ = value;
}

// Gives 0 when there is no combo, which callers take as nothing to fit. For a drop-down combo the
// window rectangle is the closed box, without the list.
int ComboBox::BoxHeight() const {
    RECT r{};
    if (Held()) {
        GetWindowRect(Held(), &r);
    }
    return r.Height();
}

void ComboBox::MakeCombo() {
    HWND host = hWnd();
    if (!host) {
        return;
    }
    RECT c;
    GetClientRect(host, &c);
    // A combo's type is fixed when its window is created, so another style needs a new window.
    DWORD type = style_ == vbComboDropdownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
    HWND combo =
        CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | type, 0, 0, c.Width(),
                        std::max(dropHeight_, c.Height()), host, ChildId(kComboId), HINSTANCE{}, nullptr);
    // The container watches the combo and its edit field for focus and keys.
    Hold(combo, combo ? GetWindow(combo, GW_CHILD) : HWND{});
    FitBox();
}

void ComboBox::FitBox() {
    // A window made taller than the box (placed with the list's height) is
    // cut to the box from the start, its height kept for the list.
    HWND host = hWnd();
    const int box = BoxHeight();
    RECT c;
    // Equal heights end the fitting here, so resizing the host to the box does not start it again.
    if (!host || box <= 0 || !GetClientRect(host, &c) || c.Height() == box) {
        return;
    }
    // With a box of 21 pixels, a control 120 high stores 120 for the list and shrinks to 21. A
    // control lower than the box only grows to it.
    if (c.Height() > box) {
        dropHeight_ = c.Height();
    }
    if (Container()) {
        KeepBoxHeight();
    } else {
        SetWindowPos(host, HWND{}, 0, 0, c.Width(), box, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ComboBox::KeepBoxHeight() {
    // Converts pixels to twips and then to the container's own units. At 15 twips per pixel a box
    // of 21 is 315 twips, which is 21 units if a unit is 15 twips.
    double box = PixelsToTwips(BoxHeight(), Axis::Y) / Container()->ContainerTwipsPerUnit(Axis::Y);
    // The tolerance absorbs rounding. Without this test Move and Placed could keep calling each
    // other.
    if (std::abs(Height() - box) > 1e-9) {
        Move(Left(), Top(), Width(), box);
    }
}

void ComboBox::AddItem(std::u16string_view item, std::optional<int32_t> index) {
    // The copy supplies the terminating null that the message needs and a string view may lack.
    std::u16string s(item);
    // An index equal to ListCount is allowed and inserts after the last item.
    if (index && (*index < 0 || *index > ListCount())) {
        throw base::ErrorInfo(5, u"Invalid procedure call or argument");
    }
    SendMessageW(Held(), index ? CB_INSERTSTRING : CB_ADDSTRING, static_cast<WPARAM>(index.value_or(-1)),
                 PointerParam(s.c_str()));
}

void ComboBox::RemoveItem(int32_t index) {
    // The combo itself refuses an index outside its list, so no range check is needed first.
    if (SendMessageW(Held(), CB_DELETESTRING, static_cast<WPARAM>(index), 0) == CB_ERR) {
        throw base::ErrorInfo(5, u"Invalid procedure call or argument");
    }
}

void ComboBox::Clear() {
    SendMessageW(Held(), CB_RESETCONTENT, 0, 0);
}

std::u16string ComboBox::List(int32_t index) const {
    LRESULT n = SendMessageW(Held(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR) {
        // An index outside the list gives an empty text here, while SetList raises error 381 for
        // it.
        return {};
    }
    // The reported length leaves out the terminating null, so 3 characters need room for 4; the
    // resize below drops the extra one.
    std::u16string s(static_cast<std::size_t>(n) + 1, u'\0');
    SendMessageW(Held(), CB_GETLBTEXT, static_cast<WPARAM>(index), PointerParam(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
}

void ComboBox::SetList(int32_t index, std::u16string_view value) {
    if (index < 0 || index >= ListCount()) {
        throw base::ErrorInfo(381, u"Invalid property array index");
    }
    int32_t current = ListIndex();
    std::u16string s(value);
    // There is no message to replace an item's text, so it is deleted and inserted again at the
    // same index. Deleting the current item clears the selection, which is why it is restored
    // below, without a Click.
    SendMessageW(Held(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(Held(), CB_INSERTSTRING, static_cast<WPARAM>(index), PointerParam(s.c_str()));
    if (current == index) {
        SendMessageW(Held(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

int32_t ComboBox::ListCount() const {
    return Held() ? static_cast<int32_t>(SendMessageW(Held(), CB_GETCOUNT, 0, 0)) : 0;
}

int32_t ComboBox::ListIndex() const {
    return Held() ? static_cast<int32_t>(SendMessageW(Held(), CB_GETCURSEL, 0, 0)) : -1;
}

void ComboBox::SetListIndex(int32_t value) {
    if (value < -1 || value >= ListCount()) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so Click is raised here by hand, even when the index
    // was already current. A value of -1 clears the selection.
    SendMessageW(Held(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
    BusyScope busy(*this);
    Click();
}

std::u16string ComboBox::Text() const {
    return Held() ? GetWindowTextOf(Held()) : std::u16string();
}

void ComboBox::SetText(std::u16string_view value) {
    std::u16string s(value);
    // A list-only box cannot show free text: it selects the item that matches the whole text,
    // ignoring case, and raises no Click. The search start of -1 covers the list from its first
    // item.
    if (style_ == vbComboDropdownList) {
        LRESULT i =
            SendMessageW(Held(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerParam(s.c_str()));
        if (i == CB_ERR) {
            throw base::ErrorInfo(383, u"'Text' property is read-only");
        }
        SendMessageW(Held(), CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return;
    }
    SetWindowTextW(Held(), s.c_str());
}

void ComboBox::UserControl_Initialize() {
    MakeCombo();
}

void ComboBox::UserControl_InitProperties() {
    // From here on SetStyle refuses any change.
    started_ = true;
    SetFont(Ambient().Font());
    if (style_ == vbComboDropdown) {
        SetText(Ambient().DisplayName());
    }
}

void ComboBox::UserControl_ReadProperties(PropertyBag& bag) {
    // The style comes first, because a rebuilt combo has to exist before the font and text below
    // are applied to it. An unknown saved value is ignored and the current style stays.
    int16_t style = bag.ReadProperty(u"Style", int16_t{vbComboDropdown});
    if (style == vbComboDropdown || style == vbComboDropdownList) {
        if (style != style_) {
            style_ = style;
            MakeCombo();
        }
    }
    started_ = true;
    SetBackColor(bag.ReadProperty(u"BackColor", uint32_t{gdi::kWindowColour}));
    SetForeColor(bag.ReadProperty(u"ForeColor", uint32_t{gdi::kWindowTextColour}));
    SetFont(bag.ReadProperty(u"Font", Ambient().Font()));
    // Text is only restored for the editable style; in a list-only box SetText would fail when no
    // item matches.
    if (style_ == vbComboDropdown) {
        SetText(bag.ReadProperty(u"Text", Ambient().DisplayName()));
    }
}

void ComboBox::UserControl_WriteProperties(PropertyBag& bag) {
    // The defaults passed here have to match those in UserControl_ReadProperties, or a value left
    // out as default would read back differently.
    bag.WriteProperty(u"Style", style_, int16_t{vbComboDropdown});
    if (style_ == vbComboDropdown) {
        bag.WriteProperty(u"Text", Text(), Ambient().DisplayName());
    }
    bag.WriteProperty(u"BackColor", BackColor(), uint32_t{gdi::kWindowColour});
    bag.WriteProperty(u"ForeColor", ForeColor(), uint32_t{gdi::kWindowTextColour});
    bag.WriteProperty(u"Font", Font(), Ambient().Font());
}

void ComboBox::UserControl_Resize() {
    if (!Held()) {
        return;
    }
    RECT c;
    GetClientRect(hWnd(), &c);
    RECT box;
    GetWindowRect(Held(), &box);
    // Only the width follows the control; the combo keeps its own height.
    SetWindowPos(Held(), HWND{}, 0, 0, c.Width(), box.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ComboBox::Placed(bool resized) {
    BuiltInHost::Placed(resized);
    // The container keeps the box's height, as the window does.
    if (resized && Held() && Container()) {
        KeepBoxHeight();
    }
}

LRESULT ComboBox::SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        // A height other than the box's is the dropped list's; the window
        // keeps the box's height.
        auto* wp = LParamAs<WINDOWPOS>(lParam);
        int box = BoxHeight();
        // With SWP_NOSIZE the height in the structure means nothing and must not be taken for a
        // list height.
        if (wp && Held() && !(wp->flags & SWP_NOSIZE) && box > 0 && wp->cy != box) {
            dropHeight_ = wp->cy;
            SetWindowPos(Held(), HWND{}, 0, 0, wp->cx, dropHeight_,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // A request for 200 with a box of 21 has given the combo its list height by now, and
            // the control's window itself ends up 21 high.
            wp->cy = BoxHeight();
        }
        return BuiltInHost::SurfaceMessage(message, wParam, lParam);
    }
    default:
        return BuiltInHost::SurfaceMessage(message, wParam, lParam);
    }
}

} // namespace container
