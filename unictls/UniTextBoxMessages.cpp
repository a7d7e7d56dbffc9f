// The text box's edit window messages, as its hook object reports them, turned
// into the box's events; the navigation keys the keyboard hook delivers; and
// the box's own context menu.
#include "platform/container/InputState.h"
#include "platform/controls/UiService.h"
#include "unictls/UniTextBox.h"
#include "unictls/mdlKeyboardHook.h"

namespace lintavo {

namespace {

// The context menu's entries, in order; the ids are the entries' numbers.
enum MenuEntry : UINT {
    // Separators take numbers too, so mnuSelectAll is 6 and mnum3 is 12. RunMenuEntry switches on
    // these ids.
    mnuCut = 1,
    mnuCopy,
    mnuPaste,
    mnuDel,
    mnusep1,
    mnuSelectAll,
    mnusep2,
    mnu2,
    mnu3,
    mnusep3,
    mnum2,
    mnum3,
};

constexpr char16_t kSquare = u'\u00B2';
constexpr char16_t kCube = u'\u00B3';

// A clipboard that can't be opened or holds no Unicode text leaves data null; the lock then yields
// null and the answer is false. Text that starts with a NUL counts as none.
bool ClipboardHasText() {
    user::OpenedClipboard clipboard;
    HANDLE data = clipboard.IsOpen() ? GetClipboardData(CF_UNICODETEXT) : HANDLE{};
    const auto* text = static_cast<const char16_t*>(GlobalLock(data));
    // The size is tested before text[0] is read, so a block shorter than one character is not read
    // past its end.
    bool has = text && GlobalSize(data) >= sizeof(char16_t) && text[0] != 0;
    if (text) {
        GlobalUnlock(data);
    }
    return has;
}

controls::PopupMenuItem Entry(const char16_t* caption, UINT id, bool enabled = true, bool visible = true,
                              const char16_t* shortcut = u"") {
    controls::PopupMenuItem item;
    item.Caption = caption;
    item.Id = id;
    item.Enabled = enabled;
    item.Visible = visible;
    item.Shortcut = shortcut;
    return item;
}

} // namespace

// Receives messages of both the edit window and the control's own window. Setting Cancel keeps a
// message from the edit window. An event handler may terminate the box, so IsTerminated is asked
// again wherever members are still needed after an event.
void UniTextBox::m_cMT_WinMsg(HWND hWnd_, UINT uMsg, WPARAM wParam, LPARAM lParam, bool& Cancel) {
    BusyScope busy(*this);
    if (IsTerminated()) {
        return;
    }
    if (hWnd_ != hEditWnd_) {
        // The control's own window: the edit window's notifications.
        if (uMsg == WM_COMMAND && hWnd_ == hWnd()) {
            if (HIWORD(wParam) == EN_CHANGE) {
                Change();
            } else if (HIWORD(wParam) == EN_UPDATE) {
                Update();
            }
        }
        return;
    }
    int16_t button = 0;
    // Meaningful for the mouse messages only, whose wParam carries the key flags; the key events
    // use shiftState_ instead.
    int16_t shift = container::ShiftState(wParam);
    switch (uMsg) {
    case WM_SETFOCUS:
        mdlKeyboardHook::ActiveTextBox = this;
        break;
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam, Cancel);
        break;
    case WM_KEYUP: {
        // The bit is cleared before KeyUp is raised, so releasing Shift while Ctrl is held turns 3
        // into 2 and the event reports 2.
        if (wParam == VK_SHIFT) {
            shiftState_ &= ~1;
        } else if (wParam == VK_CONTROL) {
            shiftState_ &= ~2;
        }
        auto keyCode = static_cast<int16_t>(wParam);
        KeyUp(keyCode, shiftState_);
        break;
    }
    case WM_CHAR:
        // Capitals, digits and other characters pass to the edit window without an event.
        if (wParam >= 'a' && wParam <= 'z') {
            auto keyAscii = static_cast<int16_t>(wParam);
            KeyPress(keyAscii);
            Cancel = keyAscii == 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (!isHovering_) {
            TRACKMOUSEEVENT tme;
            tme.dwFlags = TME_LEAVE;
            tme.hwndTrack = hEditWnd_;
            tme.dwHoverTime = 0;
            TrackMouseEvent(&tme);
            // Set before the event, so a mouse move handled while the MouseEnter handler runs does
            // not raise it again; WM_MOUSELEAVE clears it.
            isHovering_ = true;
            MouseEnter();
            if (IsTerminated()) {
                return;
            }
        }
        button = container::ButtonState(wParam);
        MouseMove(button, shift);
        break;
    case WM_MOUSELEAVE:
        isHovering_ = false;
        MouseLeave();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        ::SetFocus(hWnd());
        if (hEditWnd_) {
            ::SetFocus(hEditWnd_);
        }
        button = container::ButtonState(wParam);
        MouseDown(button, shift);
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP: {
        // Taken from the message, because wParam on a release lists the buttons still held, not
        // the one let go.
        const int16_t released = uMsg == WM_LBUTTONUP ? 1 : 4;
        button = released;
        MouseUp(button, shift);
        if (!IsTerminated()) {
            // MouseUp took button by reference and its handler may have changed it, so Click gets
            // a fresh value.
            button = released;
            Click(button);
        }
        break;
    }
    case WM_RBUTTONUP:
        OnRightButtonUp(wParam);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // The edit window never sees a double click (no word selection).
        button = uMsg == WM_LBUTTONDBLCLK ? 1 : uMsg == WM_RBUTTONDBLCLK ? 2 : 4;
        DblClick(button);
        Cancel = true;
        break;
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam);
        break;
    default:
        // WM_KILLFOCUS raises nothing; WM_CONTEXTMENU is kept from the edit
        // window by the hook object.
        break;
    }
}

// Reached for presses dispatched to the edit window and for those ForwardNavigationKey sends;
// forwarding_ tells them apart.
void UniTextBox::OnKeyDown(WPARAM wParam, LPARAM lParam, bool& Cancel) {
    if (!forwarding_ && deliveredKey_) {
        const auto delivered = *deliveredKey_;
        // Forgotten before the comparison, so one delivered key suppresses one message at most; a
        // different key is handled normally.
        deliveredKey_.reset();
        if (delivered == std::pair{wParam, lParam}) {
            Cancel = true; // the keyboard hook gave it to the box already
            return;
        }
    }
    auto keyCode = static_cast<int16_t>(wParam);
    // Bit 30 of lParam is set when the key was already down. Holding A thus gives KeyDown with 65
    // once, then KeyPress with 65 for each repeat, besides the KeyPress of its WM_CHAR.
    if (static_cast<uint64_t>(lParam) & (1u << 30)) {
        KeyPress(keyCode); // auto-repeat: the key code
        return;
    }
    // Updated before the event, so pressing Ctrl itself already reports Shift 2.
    if (wParam == VK_SHIFT) {
        shiftState_ |= 1;
    } else if (wParam == VK_CONTROL) {
        shiftState_ |= 2;
    }
    if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        KeyPress(keyCode);
    } else {
        KeyDown(keyCode, shiftState_);
    }
}

void UniTextBox::OnMouseWheel(WPARAM wParam) {
    if (!multiLine_) {
        return;
    }
    UINT lines = 0;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // A system setting of 0 lines counts as one, since the product below would otherwise be 0.
    if (lines == 0) {
        lines = 1;
    }
    // The delta is negated and then divided in whole numbers: with 3 lines, a delta of -120 gives
    // 1 notch and raises 3, while 240 gives -2 and raises -6. A delta of 60 gives 0 and no event;
    // the remainder is not kept.
    const int notches = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    if (notches != 0) {
        MouseWheel(static_cast<int32_t>(lines) * notches);
    }
}

// Raises MouseUp, Click and BeforePopupMenu in that order and stops as soon as a handler has
// terminated the box.
void UniTextBox::OnRightButtonUp(WPARAM wParam) {
    int16_t button = 2;
    int16_t shift = container::ShiftState(wParam);
    MouseUp(button, shift);
    if (IsTerminated()) {
        return;
    }
    button = 2;
    Click(button);
    if (IsTerminated()) {
        return;
    }
    bool cancel = false;
    BeforePopupMenu(cancel);
    if (!cancel && !IsTerminated()) {
        ShowContextMenu();
    }
}

// The try block covers building and showing the menu only. The chosen entry runs after it, so
// exceptions from that action are not swallowed here.
void UniTextBox::ShowContextMenu() {
    std::optional<controls::MenuChoice> choice;
    try {
        const bool hasText = ClipboardHasText();
        const bool selected = SelLength() != 0;
        // Locking hides the symbol entries but only greys Cut, Paste and Delete; Copy and Select
        // All do not depend on it.
        const bool symbols = !(locked_ || hidem2m3MenuItem_);
        const std::vector<controls::PopupMenuItem> items{
            Entry(u"剪切(&T)", mnuCut, !locked_ && selected, true, u"Ctrl+X"),
            Entry(u"复制(&C)", mnuCopy, selected, true, u"Ctrl+C"),
            Entry(u"粘贴(&P)", mnuPaste, hasText && !locked_, true, u"Ctrl+V"),
            Entry(u"删除(&D)", mnuDel, selected && !locked_, true, u"Del"),
            Entry(u"-", mnusep1),
            Entry(u"全选(&A)", mnuSelectAll, !Text().empty()),
            Entry(u"-", mnusep2, true, symbols),
            Entry(u"插入平方符号", mnu2, true, symbols),
            Entry(u"插入立方符号", mnu3, true, symbols),
            Entry(u"-", mnusep3, true, symbols),
            Entry(u"插入平方米符号", mnum2, true, symbols),
            Entry(u"插入立方米符号", mnum3, true, symbols),
        };
        choice = controls::ShowPopupMenu(hWnd(), items);
    } catch (...) {
        return; // the menu is not shown; nothing reaches the host
    }
    // The choice is empty when nothing was picked, and the box may have been terminated while the
    // menu was open.
    if (choice && !IsTerminated()) {
        RunMenuEntry(choice->Id);
    }
}

// Clipboard and delete entries are left to the edit window's own messages, while the symbols go
// through SetSelText and so follow the rules of a Text write. Separator ids fall to the default
// and do nothing.
void UniTextBox::RunMenuEntry(UINT id) {
    if (!hEditWnd_) {
        return;
    }
    switch (id) {
    case mnuCut:
        SendMessageW(hEditWnd_, WM_CUT, 0, 0);
        break;
    case mnuCopy:
        SendMessageW(hEditWnd_, WM_COPY, 0, 0);
        break;
    case mnuPaste:
        ::SetFocus(hEditWnd_);
        SendMessageW(hEditWnd_, WM_PASTE, 0, 0);
        break;
    case mnuDel:
        SendMessageW(hEditWnd_, WM_CLEAR, 0, 0);
        break;
    case mnuSelectAll:
        SelectAll();
        break;
    case mnu2:
        SetSelText(std::u16string(1, kSquare));
        break;
    case mnu3:
        SetSelText(std::u16string(1, kCube));
        break;
    case mnum2:
        SetSelText(std::u16string{u'm', kSquare});
        break;
    case mnum3:
        SetSelText(std::u16string{u'm', kCube});
        break;
    default:
        break;
    }
}

void UniTextBox::SelectAll() {
    cachedText_ = Text();
    if (!cachedText_.empty()) {
        SetSelStart(0);
        // The length counts UTF-16 units, so a character stored as a surrogate pair adds 2.
        SetSelLength(static_cast<int32_t>(cachedText_.size()));
    }
}

void UniTextBox::ForwardNavigationKey(int16_t key, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_KEYDOWN) {
        return;
    }
    // Recorded before either branch, so that the key's own later dispatch is cancelled in
    // OnKeyDown whether the key only raised KeyDown or also moved the caret.
    deliveredKey_ = std::pair{wParam, lParam};
    if ((key == VK_UP || key == VK_DOWN) && !multiLine_) {
        int16_t keyCode = key;
        int16_t shift = 0;
        KeyDown(keyCode, shift);
        return;
    }
    if (hEditWnd_) {
        // The message sent below comes back through OnKeyDown while deliveredKey_ still matches
        // it; without the flag it would be cancelled as a duplicate and the caret would stay put.
        // The destructor clears the flag even when an exception leaves the block.
        struct Forwarding {
            bool& flag;
            explicit Forwarding(bool& f) : flag(f) { flag = true; }
            ~Forwarding() { flag = false; }
        } forwarding(forwarding_);
        SendMessageW(hEditWnd_, WM_KEYDOWN, wParam, lParam);
    }
}

} // namespace lintavo
