// The "ComboBox" class and its drop-down list "ComboLBox".
//
// The combo box keeps the items; its list is a popup that exists, hidden, for
// the combo's whole life, owned by the combo's top-level window and never
// taking the activation. While the list is dropped it holds the mouse capture:
// the highlight follows the pointer, a release over a row chooses it (after a
// press in the list, or a drag into it), and a press anywhere outside the list
// closes it. While it is dropped the keyboard is the list's, wherever the
// focus is (a hidden combo's list is opened by message for another control):
// the arrows, the page keys, Home and End move the highlight, Enter chooses,
// Escape, F4 and Alt+Up/Down close, and those keys reach neither the focused
// window nor its form; the other keys go on as before. A closed combo takes
// its keys when it has the focus. A choice by the user, also of the
// current item, sends CBN_SELCHANGE and CBN_SELENDOK; any other close sends
// CBN_SELENDCANCEL; every close ends with CBN_CLOSEUP.
#include <algorithm>

#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

constexpr std::string_view kSlot = "controls.combobox";
// The slot on the list window that holds the combo's HWND; ComboOfList reads it to get from the
// list back to the state.
constexpr std::string_view kListSlot = "controls.combolbox";
constexpr UINT_PTR kEditId = 1001;
constexpr int kBoxExtra = 6; // box height over the font's height

// The state of one combo box, shared by its two windows: Handle serves the box and HandleList the
// popup. Both work on the same ListCore, where current is the chosen item and highlight the row
// lit in the dropped list; -1 stands for none. Moving the highlight changes nothing for the parent
// until Close takes it over as current.
struct Combo {
    explicit Combo(HWND h) : hwnd(h) {}
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);
    LRESULT HandleList(HWND list, UINT msg, WPARAM w, LPARAM l);

    HWND hwnd;
    HWND list;
    HWND edit;
    DWORD type = CBS_DROPDOWN;
    ListCore core;
    bool dropped = false;
    // Whether a release over a row may choose it. Drop clears it, so the release of the click that
    // opened the list does not choose the row under the pointer.
    bool armed = false;
    bool focused = false;
    // True while the combo itself writes the field's text, so that the resulting EN_CHANGE is not
    // passed on as a CBN_EDITCHANGE by the user.
    bool settingEdit = false;
    // The least width of the dropped list; at 0 the list is as wide as the box.
    int droppedWidth = 0;
    // The height asked for at creation or by a later resize. It limits the list, while boxHeight
    // is what the box itself gets.
    int dropHeight = 0;
    int boxHeight = 0;
    user::Subclass editHook;

    int ButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }
    int Count() const { return static_cast<int>(core.items.size()); }
    std::u16string Text() const;
    void SetCurrent(int index);
    RECT DropRect() const;
    void Drop();
    void Close(bool chosen, int index);
    void TakeKeyboard(bool take);
    bool Key(int vk, bool sys);
    void TypeAhead(char16_t c);
    void LayoutChildren();
    // The window takes the box's height again; the dropped height stays.
    void FitBox();
    void Paint();
};

std::shared_ptr<Combo> ComboOf(HWND hwnd) {
    return StateOf<Combo>(hwnd, kSlot);
}

// Null while the list is still being created, as its slot is set only afterwards, and when the
// combo has no state any more. Going through the handle avoids keeping a pointer to a combo that
// may be gone.
std::shared_ptr<Combo> ComboOfList(HWND list) {
    const std::any* a = user::GetWindowSlot(list, kListSlot);
    const HWND* combo = a ? std::any_cast<HWND>(a) : nullptr;
    return combo ? ComboOf(*combo) : nullptr;
}

// The keyboard of the dropped lists: the combos whose lists are dropped,
// newest last (the newest has the keys), and the key a list took last, whose
// release is the list's too, also when that key closed the list.
struct ListKeyboard {
    HHOOK hook;
    std::vector<HWND> dropped;
    int heldKey = 0;
};

ListKeyboard& Keyboard() {
    thread_local ListKeyboard k;
    // The handler is added once; the flag is set first, and the handler itself comes back through
    // this function.
    static bool resetHandlerAdded = false;
    if (!resetHandlerAdded) {
        resetHandlerAdded = true;
        // The hook goes with the window manager's state.
        user::AddResetHandler([] { Keyboard() = ListKeyboard{}; });
    }
    return k;
}

// The hook stays while a list is dropped or a key is held, because the release of a key that
// closed the last list still has to be swallowed.
void UnhookWhenIdle(ListKeyboard& k) {
    if (k.hook && k.dropped.empty() && k.heldKey == 0) {
        UnhookWindowsHookEx(k.hook);
        k.hook = HHOOK{};
    }
}

// The keyboard hook behind dropped lists. A result of 1 swallows the key; anything else goes down
// the hook chain. Escape, for example: the press sets heldKey to 27 and closes the list, but the
// hook stays; the release matches heldKey, clears it, removes the hook and is swallowed too.
LRESULT DroppedListKeys(int code, WPARAM w, LPARAM l) {
    ListKeyboard& k = Keyboard();
    // Copied first, since the handling below may unhook and clear k.hook before CallNextHookEx
    // needs it.
    const HHOOK own = k.hook;
    if (code == HC_ACTION) {
        const auto bits = static_cast<uint64_t>(l);
        // In the key data, bit 31 marks a release and bit 29 says that Alt is down.
        const bool up = (bits & 0x80000000u) != 0;
        const bool alt = (bits & (1u << 29)) != 0;
        const int vk = static_cast<int>(w);
        if (up) {
            if (vk == k.heldKey) {
                k.heldKey = 0;
                UnhookWhenIdle(k);
                return 1;
            }
        } else {
            std::shared_ptr<Combo> c;
            // From the newest to the oldest, passing over combos that are gone or whose list has
            // closed. The shared_ptr keeps the state alive should a notification sent by Key
            // destroy the window.
            for (auto it = k.dropped.rbegin(); it != k.dropped.rend() && !c; ++it) {
                if (std::shared_ptr<Combo> found = ComboOf(*it); found && found->dropped) {
                    c = found;
                }
            }
            // Held first: a key that closes the list keeps the hook for its release.
            k.heldKey = vk;
            if (c && c->Key(vk, alt)) {
                return 1;
            }
            // The list did not want the key, so its release belongs to the focused window as well.
            k.heldKey = 0;
            UnhookWhenIdle(k);
        }
    }
    return CallNextHookEx(own, code, w, l);
}

// Enters the combo into the thread's keyboard order or takes it out. Erasing first in both cases
// keeps a combo from being listed twice, moves a reopened one to the newest place and clears out
// destroyed windows.
void Combo::TakeKeyboard(bool take) {
    ListKeyboard& k = Keyboard();
    std::erase_if(k.dropped, [&](HWND h) { return h == hwnd || !IsWindow(h); });
    if (take) {
        k.dropped.push_back(hwnd);
        if (!k.hook) {
            // One hook serves all the lists; DroppedListKeys finds the right combo for each key.
            k.hook = SetWindowsHookExW(WH_KEYBOARD, DroppedListKeys, HINSTANCE{}, 0);
        }
    } else {
        UnhookWhenIdle(k);
    }
}

// With a field, its text counts, which need not match an item; without one, the current item does,
// or an empty text when there is none.
std::u16string Combo::Text() const {
    if (edit) {
        return GetWindowTextOf(edit);
    }
    return core.current >= 0 ? core.items[static_cast<std::size_t>(core.current)] : std::u16string();
}

// Makes an item current, or none with -1, and brings the field, the highlight and the scroll
// position in line. It sends no CBN_ message: callers acting for the user notify the parent
// themselves. The index must be -1 or a valid one, as it is used unchecked.
void Combo::SetCurrent(int index) {
    core.current = index;
    core.highlight = index;
    core.EnsureVisible(index);
    if (edit) {
        settingEdit = true;
        std::u16string t = index >= 0 ? core.items[static_cast<std::size_t>(index)] : std::u16string();
        SetWindowTextW(edit, t.c_str());
        settingEdit = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    if (dropped) {
        InvalidateRect(list, nullptr, FALSE);
    }
}

// Computes the list's screen rectangle from whole rows. With dropHeight 100 and rows of 16 there
// is room for 6; with 4 items the list gets 4 rows and is 4 * 16 + 2 = 66 high. An empty list
// still shows one row.
RECT Combo::DropRect() const {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int width = std::max(wr.Width(), droppedWidth);
    // The inner max keeps a row height of 0 from dividing by zero.
    int rows = std::max(1, dropHeight / std::max(1, core.itemHeight));
    rows = std::min(rows, std::max(1, Count()));
    int height = rows * core.itemHeight + 2;
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    int x = wr.left;
    int y = wr.bottom;
    // Opens upwards only if the list does not fit below and does fit above; if neither holds, it
    // stays below. For a box from 976 to 1000, a list 66 high and a work area from 0 to 1040, 1066
    // is too far down, so y becomes 910.
    if (y + height > work.bottom && wr.top - height >= work.top) {
        y = wr.top - height;
    }
    // Too far right, the list moves left, but not past the left edge of the work area.
    if (x + width > work.right) {
        x = std::max(work.left, work.right - width);
    }
    return RECT::FromSize(x, y, width, height);
}

void Combo::Drop() {
    if (dropped) {
        return;
    }
    HWND self = hwnd;
    // Sent before DropRect, so items that the parent adds in answer count for the height.
    Notify(self, CBN_DROPDOWN);
    // The parent may have destroyed the combo or opened the list in its answer. The member is read
    // only if the window still exists.
    if (!IsWindow(self) || dropped) {
        return;
    }
    RECT r = DropRect();
    SetWindowPos(list, HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(list, &client);
    // The layout needs the client area after the resize above, and EnsureVisible needs the layout.
    core.Layout(client);
    core.highlight = core.current;
    core.EnsureVisible(core.current);
    dropped = true;
    armed = false;
    TakeKeyboard(true);
    // With the capture the list also gets presses outside it, which is how HandleList knows when
    // to close.
    SetCapture(list);
    InvalidateRect(list, nullptr, FALSE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the list, taking over index if chosen is true and the index is valid; otherwise the
// current item stays. All state is settled and the list hidden before the first notification, so
// the parent finds a closed combo and may even open it again.
void Combo::Close(bool chosen, int index) {
    if (!dropped) {
        return;
    }
    // Cleared first: ReleaseCapture below sends WM_CAPTURECHANGED to the list, whose handler would
    // otherwise close a second time and report a cancel.
    dropped = false;
    armed = false;
    TakeKeyboard(false);
    core.bar.Cancel(list);
    if (GetCapture() == list) {
        ReleaseCapture();
    }
    ShowWindow(list, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    // A parent may destroy the combo in answer to any notification, so the handle is copied and
    // tested again before the next one is sent.
    HWND self = hwnd;
    if (chosen && index >= 0 && index < Count()) {
        SetCurrent(index);
        if (edit) {
            SendMessageW(edit, EM_SETSEL, 0, -1);
        }
        Notify(self, CBN_SELCHANGE);
        if (!IsWindow(self)) {
            return;
        }
        Notify(self, CBN_SELENDOK);
    } else {
        Notify(self, CBN_SELENDCANCEL);
    }
    if (IsWindow(self)) {
        Notify(self, CBN_CLOSEUP);
    }
}

// Handles a key for the open or the closed list and returns whether it was used; sys means that
// Alt is down. Called by the keyboard hook while a list is dropped, and by the key messages of the
// box and of its field.
bool Combo::Key(int vk, bool sys) {
    // VK_F1 + 3 is F4. It counts only without Alt, so Alt+F4 gets through to the window.
    if ((!sys && vk == VK_F1 + 3) || (sys && (vk == VK_DOWN || vk == VK_UP))) {
        if (dropped) {
            Close(false, -1);
        } else {
            Drop();
        }
        return true;
    }
    if (sys) {
        return false;
    }
    if (dropped) {
        if (vk == VK_RETURN) {
            // Enter with no row highlighted closes the list as a cancel.
            Close(core.highlight >= 0, core.highlight);
            return true;
        }
        if (vk == VK_ESCAPE) {
            Close(false, -1);
            return true;
        }
        // A negative result means that the key moves nothing in a list, and the key goes on to the
        // focused window.
        int to = core.Navigate(core.highlight, vk);
        if (to >= 0) {
            core.highlight = to;
            core.EnsureVisible(to);
            InvalidateRect(list, nullptr, FALSE);
            return true;
        }
        return false;
    }
    int to = core.Navigate(core.current, vk);
    if (to < 0) {
        return false;
    }
    // At the end of the list the item stays the same and the parent hears nothing, but the key
    // still counts as used.
    if (to != core.current) {
        SetCurrent(to);
        if (edit) {
            SendMessageW(edit, EM_SETSEL, 0, -1);
        }
        Notify(hwnd, CBN_SELCHANGE);
    }
    return true;
}

// Looks for an item beginning with the typed character. A dropped list only moves its highlight,
// to be confirmed later; a closed combo changes its item at once and tells the parent.
void Combo::TypeAhead(char16_t c) {
    int from = dropped ? core.highlight : core.current;
    int to = core.Find(from, std::u16string_view(&c, 1), false);
    if (to < 0) {
        return;
    }
    if (dropped) {
        core.highlight = to;
        core.EnsureVisible(to);
        InvalidateRect(list, nullptr, FALSE);
    } else if (to != core.current) {
        SetCurrent(to);
        Notify(hwnd, CBN_SELCHANGE);
    }
}

// Needs the new boxHeight to be set already: WM_WINDOWPOSCHANGING takes any other height for a new
// dropped height.
void Combo::FitBox() {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int keep = dropHeight;
    SetWindowPos(hwnd, HWND{}, 0, 0, wr.Width(), boxHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    dropHeight = keep;
}

void Combo::LayoutChildren() {
    if (!edit) {
        return;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    // The field ends where Paint begins the button. In a client area 120 wide with a button of 17,
    // the field starts at 2 and is 120 - 17 - 3 = 100 wide, and the button starts at 120 - 17 - 1
    // = 102. The max calls keep a tiny box from giving negative sizes.
    MoveWindow(edit, 2, 2, std::max(0, c.Width() - ButtonWidth() - 3), std::max(0, c.Height() - 4), TRUE);
}

void Combo::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        return;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH back = AskColors(hwnd, dc, WM_CTLCOLOREDIT, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT,
                            enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    // Read straight after AskColors, so that a text colour the parent set on the DC is the one
    // used for the item.
    COLORREF ink = GetTextColor(dc);
    FillRect(dc, &c, back);
    RECT button{c.right - ButtonWidth() - 1, c.top + 1, c.right - 1, c.bottom - 1};
    FillSolid(dc, button, dropped ? RGB(204, 228, 247) : GetSysColor(COLOR_3DLIGHT));
    SolidBrush arrow(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    int ax = button.left + button.Width() / 2, ay = button.top + button.Height() / 2 - 1;
    // Four lines, each one pixel shorter on both sides: 7, 5, 3 and 1 pixels wide, which makes a
    // triangle pointing down.
    for (int k = 0; k < 4; ++k) {
        RECT line{ax - 3 + k, ay + k, ax + 4 - k, ay + k + 1};
        FillRect(dc, &line, arrow);
    }
    if (!edit) {
        RECT field{c.left + 2, c.top + 2, button.left - 1, c.bottom - 2};
        // While the list is dropped, its highlighted row shows the selection and the box does not.
        bool lit = focused && !dropped;
        if (lit) {
            FillSolid(dc, field, GetSysColor(COLOR_HIGHLIGHT));
        }
        HGDIOBJ old = SelectObject(dc, core.font ? HGDIOBJ(core.font) : HGDIOBJ(DefaultFont()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        std::u16string t = Text();
        RECT tr = field;
        tr.left += 2;
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        if (lit) {
            DrawFocusRect(dc, &field);
        }
    }
    // Drawn last, so the fills above cannot cover the border.
    FrameSolid(dc, c, GetSysColor(COLOR_BTNSHADOW));
    EndPaint(hwnd, &ps);
}

LRESULT Combo::Handle(UINT msg, WPARAM w, LPARAM l) {
    Combo& cb = *this;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = LParamAs<CREATESTRUCTW>(l);
        // The low two bits hold the kind of combo; any kind other than CBS_DROPDOWNLIST is treated
        // as CBS_DROPDOWN, with a field.
        DWORD type = static_cast<DWORD>(cs->style) & 0x3;
        cb.type = type == CBS_DROPDOWNLIST ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
        core.border = true;
        cb.boxHeight = MetricsOf(DefaultFont()).height + kBoxExtra;
        // The height given by the creator is that of the dropped list; the box is resized to its
        // own height further down.
        cb.dropHeight = cs->cy;
        cb.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX, u"",
                                  WS_POPUP, 0, 0, 0, 0, hwnd, HMENU{}, HINSTANCE{}, nullptr);
        if (!cb.list) {
            return -1;
        }
        user::SetWindowSlot(cb.list, kListSlot, std::any(hwnd));
        HWND list = cb.list;
        // The scroll bar is part of core, so the reference lives as long as the callback. The
        // Combo must stay at its address for that.
        core.bar.Scrolled = [&c = core, list](int pos) {
            c.ScrollTo(pos);
            InvalidateRect(list, nullptr, FALSE);
        };
        if (cb.type == CBS_DROPDOWN) {
            cb.edit = CreateWindowExW(0, WC_EDIT, cs->lpszName, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0,
                                      0, 0, hwnd, ChildId(kEditId), HINSTANCE{}, nullptr);
            HWND combo = hwnd;
            // The hook captures the handle and looks the state up for each message, so a message
            // that comes after the combo's end falls through to the field itself.
            cb.editHook = user::Subclass(cb.edit, [combo](HWND e, UINT m, WPARAM ew, LPARAM el) -> LRESULT {
                std::shared_ptr<Combo> c = ComboOf(combo);
                if (c) {
                    if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) &&
                        c->Key(static_cast<int>(ew), m == WM_SYSKEYDOWN)) {
                        return 0;
                    }
                    // The characters of Enter and Escape (27) would otherwise reach the field
                    // while the list is open.
                    if (m == WM_CHAR && c->dropped && (ew == u'\r' || ew == 27)) {
                        return 0;
                    }
                    // The focus going to the combo is no reason to close, as WM_SETFOCUS hands it
                    // straight back to the field.
                    if (m == WM_KILLFOCUS && c->dropped && HwndFromParam(ew) != combo) {
                        c->Close(false, -1);
                    }
                    if (m == WM_MOUSEWHEEL && c->dropped) {
                        return SendMessageW(c->list, m, ew, el);
                    }
                    if (m == WM_GETDLGCODE && c->dropped) {
                        return DefSubclassProc(e, m, ew, el) | DLGC_WANTALLKEYS;
                    }
                }
                return DefSubclassProc(e, m, ew, el);
            });
        }
        SetWindowPos(hwnd, HWND{}, 0, 0, cs->cx, cb.boxHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        cb.LayoutChildren();
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = LParamAs<WINDOWPOS>(l);
        // A resize to any height other than the box's sets the dropped height and leaves the box
        // as it is: with boxHeight 24, a request for 200 stores 200 and puts 24 back into the
        // request.
        if (wp && !(wp->flags & SWP_NOSIZE) && wp->cy != cb.boxHeight) {
            cb.dropHeight = wp->cy;
            wp->cy = cb.boxHeight;
        }
        return 0;
    }
    case WM_SIZE:
        cb.LayoutChildren();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        // Out of the keyboard order first, so the hook does not outlast the last dropped list.
        cb.TakeKeyboard(false);
        cb.editHook.Reset();
        if (cb.list) {
            DestroyWindow(cb.list);
        }
        return 0;
    case WM_PAINT:
        cb.Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only flicker.
        return 1;
    case WM_SETFONT: {
        core.SetFont(HFONT(static_cast<uint64_t>(w)));
        cb.boxHeight = MetricsOf(core.font ? core.font : DefaultFont()).height + kBoxExtra;
        if (cb.edit) {
            SendMessageW(cb.edit, WM_SETFONT, w, l);
        }
        cb.FitBox();
        if (LOWORD(static_cast<uintptr_t>(l))) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(core.font.value);
    case WM_SETTEXT: {
        auto* s = LParamAs<const WCHAR>(l);
        std::u16string_view t = s ? s : u"";
        if (cb.edit) {
            cb.settingEdit = true;
            SetWindowTextW(cb.edit, std::u16string(t).c_str());
            cb.settingEdit = false;
            return TRUE;
        }
        // Without a field the text can only select an item that matches it; if none does, the
        // current item stays and the caller gets CB_ERR.
        int i = core.Find(-1, t, true);
        if (i < 0) {
            return CB_ERR;
        }
        cb.SetCurrent(i);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = LParamAs<WCHAR>(l);
        if (!buffer || w == 0) {
            return 0;
        }
        std::u16string t = cb.Text();
        // The size w includes the terminator: with room for 4, "Hello" gives "Hel" and returns 3.
        std::size_t n = std::min<std::size_t>(t.size(), w - 1);
        std::copy_n(t.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(cb.Text().size());
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        // The field asks the combo; the combo's parent answers for it (with
        // the field's DC and handle), as it answers for the box and the list.
        if (HWND parent = NotifyTarget(hwnd)) {
            return SendMessageW(parent, msg, w, l);
        }
        return 0;
    case WM_COMMAND:
        // Only typing by the user is reported; settingEdit filters out the combo's own writes.
        if (HwndFromParam(l) == cb.edit && HIWORD(w) == EN_CHANGE && !cb.settingEdit) {
            Notify(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    case WM_SETFOCUS:
        // The field takes the focus on behalf of the combo, so focused stays false for a combo
        // with a field.
        if (cb.edit) {
            SetFocus(cb.edit);
            if (IsWindow(cb.edit)) {
                SendMessageW(cb.edit, EM_SETSEL, 0, -1);
            }
            return 0;
        }
        cb.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        cb.focused = false;
        // The focus going to the combo's own field keeps the list; going
        // anywhere else, or nowhere (the program deactivated), closes it.
        if (cb.dropped && !(cb.edit && HwndFromParam(w) == cb.edit)) {
            cb.Close(false, -1);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        if (!w) {
            cb.Close(false, -1);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // While the list is dropped, Enter and Escape belong to it.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (cb.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HWND focus = cb.edit ? cb.edit : hwnd;
        if (GetFocus() != focus) {
            SetFocus(focus);
            if (!IsWindow(hwnd)) {
                return 0;
            }
        }
        RECT c;
        GetClientRect(hwnd, &c);
        // The same left edge as the button in Paint. With a field only the button opens the list;
        // without one the whole box does. While the list is dropped it has the capture, so a press
        // on the box arrives there as a press outside and closes it.
        bool onButton = GET_X_LPARAM(l) >= c.right - cb.ButtonWidth() - 1;
        if (!cb.edit || onButton) {
            cb.Drop();
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (cb.Key(static_cast<int>(w), msg == WM_SYSKEYDOWN)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // Control characters such as Enter, Escape or Backspace start no search.
        if (w >= 0x20) {
            cb.TypeAhead(static_cast<char16_t>(w));
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (cb.dropped) {
            return SendMessageW(cb.list, msg, w, l);
        }
        break;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        auto* s = LParamAs<const WCHAR>(l);
        int at = msg == CB_ADDSTRING ? -1 : static_cast<int>(static_cast<intptr_t>(w));
        int i = core.Insert(at, s ? std::u16string(s) : std::u16string());
        if (cb.dropped) {
            InvalidateRect(cb.list, nullptr, FALSE);
        }
        return i;
    }
    case CB_DELETESTRING: {
        int i = static_cast<int>(static_cast<intptr_t>(w));
        // Asked before Remove, after which the indices no longer tell.
        bool wasCurrent = i == core.current;
        if (!core.Remove(i)) {
            return CB_ERR;
        }
        if (wasCurrent) {
            cb.SetCurrent(-1);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return cb.Count();
    }
    case CB_RESETCONTENT:
        core.Clear();
        cb.SetCurrent(-1);
        return 0;
    case CB_GETCOUNT:
        return cb.Count();
    case CB_GETCURSEL:
        return core.current;
    case CB_SETCURSEL: {
        int i = static_cast<int>(static_cast<intptr_t>(w));
        // An index out of range, -1 included, clears the selection and returns CB_ERR. No
        // notification is sent for a change made by message.
        if (i < 0 || i >= cb.Count()) {
            cb.SetCurrent(-1);
            return CB_ERR;
        }
        cb.SetCurrent(i);
        return i;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        auto i = static_cast<intptr_t>(w);
        if (i < 0 || i >= cb.Count()) {
            return CB_ERR;
        }
        const std::u16string& s = core.items[static_cast<std::size_t>(i)];
        if (msg == CB_GETLBTEXT) {
            auto* buffer = LParamAs<WCHAR>(l);
            if (!buffer) {
                return CB_ERR;
            }
            // The message carries no buffer size: the caller must provide room for the length from
            // CB_GETLBTEXTLEN plus the terminator.
            std::copy(s.begin(), s.end(), buffer);
            buffer[s.size()] = 0;
        }
        return static_cast<LRESULT>(s.size());
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        auto* s = LParamAs<const WCHAR>(l);
        return core.Find(static_cast<int>(static_cast<intptr_t>(w)), s ? s : u"", msg == CB_FINDSTRINGEXACT);
    }
    case CB_SHOWDROPDOWN:
        if (w) {
            cb.Drop();
        } else {
            cb.Close(false, -1);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return cb.dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
        cb.droppedWidth = std::max(0, static_cast<int>(static_cast<intptr_t>(w)));
        return cb.droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        return std::max(wr.Width(), cb.droppedWidth);
    }
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* r = LParamAs<RECT>(l)) {
            *r = cb.DropRect();
            return TRUE;
        }
        return CB_ERR;
    case CB_SETITEMHEIGHT: {
        int h = static_cast<int>(LOWORD(static_cast<uintptr_t>(l)));
        if (h <= 0) {
            return CB_ERR;
        }
        // With -1 the height is that of the box's text: 20 makes the box 20 + 6 = 26 high, and
        // CB_GETITEMHEIGHT takes the 6 off again. Any other value of w sets the height shared by
        // all rows.
        if (static_cast<intptr_t>(w) == -1) {
            cb.boxHeight = h + kBoxExtra;
            cb.FitBox();
        } else {
            core.itemHeight = h;
        }
        return 0;
    }
    case CB_GETITEMHEIGHT:
        return static_cast<intptr_t>(w) == -1 ? cb.boxHeight - kBoxExtra : core.itemHeight;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

// The list window's messages, passed on by ComboLBoxProc. The point p means something only for the
// mouse button and move messages; thanks to the capture it can lie outside the client area.
LRESULT Combo::HandleList(HWND list, UINT msg, WPARAM w, LPARAM l) {
    Combo& cb = *this;
    POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    RECT client;
    GetClientRect(list, &client);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(list, &ps);
        if (dc) {
            // The list's colours are the combo's, asked of the combo's parent.
            core.Paint(hwnd, dc, false);
            EndPaint(list, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        // The scroll bar sees moves, presses and releases first, so dragging it neither moves the
        // highlight nor chooses a row.
        if (core.bar.MouseMove(p)) {
            return 0;
        }
        int i = core.ItemAt(p);
        if (i >= 0) {
            if (i != core.highlight) {
                core.highlight = i;
                InvalidateRect(list, nullptr, FALSE);
            }
            // The button held over a row arms the list, so one drag from the box into the list can
            // choose on release.
            if (w & MK_LBUTTON) {
                cb.armed = true;
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A press outside closes the list; only the left button works inside.
        if (!client.Contains(p)) {
            cb.Close(false, -1);
            return 0;
        }
        // The order matters: the scroll bar is offered left presses only.
        if (msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || core.bar.ButtonDown(list, p)) {
            return 0;
        }
        cb.armed = true;
        if (int i = core.ItemAt(p); i >= 0 && i != core.highlight) {
            core.highlight = i;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (core.bar.ButtonUp(list)) {
            return 0;
        }
        int i = core.ItemAt(p);
        // An unarmed release, or one over no row, leaves the list open.
        if (cb.armed && i >= 0) {
            cb.Close(true, i);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window has taken the capture, so presses outside would no longer be seen; the
        // list closes as cancelled.
        if (cb.dropped && HwndFromParam(l) != list) {
            cb.Close(false, -1);
        }
        return 0;
    case WM_TIMER:
        if (core.bar.Timer(list, static_cast<UINT_PTR>(w))) {
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        core.ScrollTo(core.top + WheelRows(w));
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    // The list answers as a list box does.
    case LB_GETCOUNT:
        return cb.Count();
    case LB_GETCURSEL:
        // The highlighted row, not the combo's current item, which changes only when the list
        // closes with a choice.
        return core.highlight;
    case LB_GETTOPINDEX:
        return core.top;
    case LB_SETTOPINDEX:
        core.ScrollTo(static_cast<int>(w));
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case LB_GETITEMHEIGHT:
        return core.itemHeight;
    default:
        break;
    }
    return DefWindowProcW(list, msg, w, l);
}

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return StateProc<Combo>(kSlot, hwnd, msg, w, l);
}

LRESULT ComboLBoxProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    std::shared_ptr<Combo> c = ComboOfList(hwnd);
    if (!c) {
        // Even without a combo the popup must not take the activation on a click.
        if (msg == WM_MOUSEACTIVATE) {
            return MA_NOACTIVATE;
        }
        return DefWindowProcW(hwnd, msg, w, l);
    }
    return c->HandleList(hwnd, msg, w, l);
}

} // namespace controls::detail
